// Output bounded by the input: subsection entries that point many times at
// the same data (at one subsection, at subsections shifted by a record,
// sections of many types at one table, block lists and blocks shared under
// many entries, model entries at one model, name-list entries at one long
// string) decode that data once (or refuse it), and no
// run writes more than 64 bytes per input byte plus 64 KiB, the XML, the MDL
// files and the console together; the densest records, with the widest
// numbers, stay within that bound too.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/byte_builder.h"
#include "tests/support/fsx_airport_records.h"
#include "tests/support/fsx_builder.h"
#include "tests/support/fsx_object_records.h"
#include "tests/support/fsx_waypoint_records.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/xml_check.h"

namespace {

using fixture::Bytes;
using fixture::FsxBuilder;

constexpr uint64_t kBytesPerInputByte = 64;
constexpr uint64_t kFixedAllowance = 64 * 1024;

Bytes Exclusions(size_t n) {
  fixture::ByteBuilder b;
  for (size_t i = 0; i < n; ++i) b.raw(fixture::ExclusionRecord(0x07F0, {0xFFFFFFFF, 0, 0xFFFFFFFF, 0}));
  return b.bytes();
}

// A built file and the entries whose damage its run must report.
struct Built {
  Bytes bytes;
  std::vector<uint32_t> damagedEntries;  // file offsets of the entries
};

// An exclusion section of many subsection entries at one subsection, or
// (shifted) at subsections that start one record later each.
Built SubsectionEntriesAtOneSubsection(bool shifted) {
  constexpr uint32_t kEntries = 300, kRecords = 400;
  FsxBuilder file;
  auto& s = file.AddSection(0x2E);
  FsxBuilder::AddSubsection(s, 0, kRecords, Exclusions(kRecords));
  for (uint32_t i = 1; i < kEntries; ++i) FsxBuilder::AddSubsection(s, 0, 0, {});
  Built b{file.Build(), {}};
  uint32_t table = file.subsectionTableOffsets[0];
  uint32_t data = file.dataOffsets[0][0];
  for (uint32_t i = 1; i < kEntries; ++i) {
    uint32_t skip = shifted ? i % kRecords : 0;
    fixture::Put32(b.bytes, table + 16 * i + 4, kRecords - skip);
    fixture::Put32(b.bytes, table + 16 * i + 8, data + 20 * skip);
    fixture::Put32(b.bytes, table + 16 * i + 12, 20 * (kRecords - skip));
  }
  b.damagedEntries = {table + 16};
  return b;
}

// Section entries of every type with a handler, all at the subsection table
// of one exclusion section.
Built SectionsOfEveryTypeAtOneTable() {
  FsxBuilder file;
  auto& s = file.AddSection(0x2E);
  FsxBuilder::AddSubsection(s, 0, 400, Exclusions(400));
  for (uint32_t type : {0x03u, 0x13u, 0x17u, 0x18u, 0x22u, 0x25u, 0x27u, 0x2Bu, 0x2Cu}) file.AddSection(type);
  Built b{file.Build(), {}};
  for (size_t i = 1; i < file.sectionEntryOffsets.size(); ++i) {
    fixture::Put32(b.bytes, file.sectionEntryOffsets[i] + 0x08, 1);
    fixture::Put32(b.bytes, file.sectionEntryOffsets[i] + 0x0C, file.subsectionTableOffsets[0]);
  }
  return b;
}

// A boundary section of many entries, each listing all of its blocks.
Built BlockListsSharedByManyEntries() {
  constexpr uint32_t kEntries = 2000, kBlocks = 2000;
  fixture::Boundary boundary;
  boundary.type = 4;
  boundary.name = "Shared";
  std::vector<Bytes> blocks(kBlocks, fixture::BoundaryRecord(boundary));
  FsxBuilder file;
  auto& s = file.AddTwoLevelSection(0x20);
  FsxBuilder::AddBlocks(s, blocks);
  for (uint32_t i = 1; i < kEntries; ++i) FsxBuilder::AddBlocks(s, {});
  Built b{file.Build(), {}};
  uint32_t table = file.subsectionTableOffsets[0];
  for (uint32_t i = 1; i < kEntries; ++i) {
    fixture::Put32(b.bytes, table + 16 * i + 4, kBlocks);
    fixture::Put32(b.bytes, table + 16 * i + 8, 0);
  }
  return b;
}

// A boundary section whose blocks name one long boundary record, each block
// 4 bytes further in: every block after the first shares its bytes.
Built BlocksShiftedIntoOneRecord() {
  constexpr uint32_t kBlocks = 1000;
  fixture::Boundary boundary;
  boundary.type = 4;
  boundary.name = std::string(16000, 'B');
  Bytes record = fixture::BoundaryRecord(boundary);
  FsxBuilder file;
  auto& s = file.AddTwoLevelSection(0x20);
  std::vector<Bytes> blocks(kBlocks);
  blocks[0] = record;
  FsxBuilder::AddBlocks(s, blocks);
  Built b{file.Build(), {}};
  uint32_t blockTable = file.subsectionTableOffsets[0] + 16;
  uint32_t data = file.dataOffsets[0][0];
  for (uint32_t i = 1; i < kBlocks; ++i) {
    fixture::Put32(b.bytes, blockTable + 8 * i, data + 4 * i);
    fixture::Put32(b.bytes, blockTable + 8 * i + 4, static_cast<uint32_t>(record.size()) - 4 * i);
  }
  b.damagedEntries = {blockTable + 8};
  return b;
}

// A model-data subsection whose index entries all name one model.
Built ModelEntriesAtOneModel() {
  constexpr uint32_t kEntries = 300;
  std::vector<fixture::IndexedModel> models;
  models.push_back({{}, fixture::MdlModel({}, "big", 8, 32768)});
  for (uint32_t i = 1; i < kEntries; ++i) models.push_back({{}, {}});
  Bytes data = fixture::ModelDataSubsection(models);
  for (uint32_t i = 1; i < kEntries; ++i) {
    fixture::Put32(data, 24 * i + 0x10, 24 * kEntries);
    fixture::Put32(data, 24 * i + 0x14, static_cast<uint32_t>(models[0].model.size()));
  }
  FsxBuilder file;
  FsxBuilder::AddSubsection(file.AddSection(0x2B), 0, kEntries, data);
  return Built{file.Build(), {}};
}

// Many airports of one ident, whose name-list entries all lead to one long
// city string.
Built AirportsSharingALongCityName() {
  constexpr int kAirports = 400;
  fixture::AirportFileParts parts;
  fixture::NameList names;
  names.regions = {"R"};
  names.countries = {"C"};
  names.states = {"S"};
  names.cities = {std::string(60000, 'c')};
  names.names = {"N"};
  for (int i = 0; i < kAirports; ++i) {
    fixture::AirportFields airport;
    airport.ident = fixture::packed::Ident("KSEA");
    parts.airports.push_back(fixture::AirportRecordBytes(airport, {}));
    fixture::NameListIdent entry;
    entry.ident = airport.ident;
    names.idents.push_back(entry);
  }
  parts.nameList = names;
  return Built{fixture::AirportFile(parts), {}};
}

// The densest records, with the widest numbers: boundary circles of 10
// bytes and delete entries of 4.
Built DenseBoundaryCircles() {
  fixture::Boundary boundary;
  boundary.type = 0xFF;
  boundary.altitudeTypes = 0x22;
  boundary.minimumMillimetres = boundary.maximumMillimetres = 0xFFFFFFFF;
  boundary.name = "";
  boundary.outline = std::vector<fixture::OutlineEntry>(3000, fixture::CircleEntry(0xFFFFFFFF, -3.4028235e38f));
  FsxBuilder file;
  FsxBuilder::AddBlocks(file.AddTwoLevelSection(0x20), {fixture::BoundaryRecord(boundary)});
  return Built{file.Build(), {}};
}

Built DenseDeleteEntries() {
  fixture::DeleteAirport d;
  d.flags1 = d.flags2 = 0xFF;
  d.runways.assign(255, {0xFF, 0xFF, 0xFF});
  d.starts.assign(255, {0xFF, 0xFF, 0xFF});
  d.frequencies.assign(255, 0xFFFFFFFF);
  std::vector<Bytes> subrecords(20, fixture::DeleteAirportSubrecord(d));
  fixture::AirportFields airport;
  airport.ident = fixture::packed::Ident("KSEA");
  fixture::AirportFileParts parts;
  parts.airports = {fixture::AirportRecordBytes(airport, subrecords)};
  parts.names = {"KSEA"};
  return Built{fixture::AirportFile(parts), {}};
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

uint64_t OutputSize(const fixture::TempDir& dir, const fixture::TarnwickResult& r) {
  uint64_t total = r.out.size() + r.err.size();
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().filename() != "in.bgl") total += entry.file_size();
  return total;
}

std::string Damage(const char* what, uint32_t offset) {
  char text[128];
  std::snprintf(text, sizeof text, "Tarnwick: Error: damaged %s at offset 0x%X, skipped\n", what, offset);
  return text;
}

TEST(OutputBound, SharedDataIsDecodedOnceAndTheOutputStaysWithinItsBound) {
  struct Case {
    const char* name;
    std::function<Built()> build;
    const char* element;  // counted in the XML, or null
    size_t written;
    const char* damage;   // what the damaged entries are reported as
  };
  const Case cases[] = {
      {"subsection entries at one subsection", [] { return SubsectionEntriesAtOneSubsection(false); },
       "<ExclusionRectangle", 400, "subsection"},
      {"subsection entries shifted by a record", [] { return SubsectionEntriesAtOneSubsection(true); },
       "<ExclusionRectangle", 400, "subsection"},
      {"sections of every type at one table", SectionsOfEveryTypeAtOneTable, nullptr, 0, ""},
      {"block lists shared by many entries", BlockListsSharedByManyEntries, "<Boundary", 2000, ""},
      {"blocks shifted into one record", BlocksShiftedIntoOneRecord, "<Boundary", 1, "subsection block"},
      {"model entries at one model", ModelEntriesAtOneModel, "<ModelData", 1, ""},
      {"airports sharing a long city name", AirportsSharingALongCityName, "city=\"cc", 0, ""},
      {"dense boundary circles", DenseBoundaryCircles, "<Circle", 3000, ""},
      {"dense delete entries", DenseDeleteEntries, "<DeleteFrequency", 20 * 255, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Built built = c.build();
    for (bool fs9 : {false, true}) {
      SCOPED_TRACE(fs9 ? "-fs9" : "FSX");
      fixture::TempDir dir;
      auto r = fixture::RunTarnwickOn(dir, built.bytes, fs9 ? std::vector<std::string>{"-fs9"}
                                                              : std::vector<std::string>{});
      EXPECT_EQ(r.exitCode, 0);
      if (c.element) {
        EXPECT_EQ(Occurrences(r.xml, c.element), c.written);
      }
      for (uint32_t offset : built.damagedEntries)
        EXPECT_NE(r.err.find(Damage(c.damage, offset)), std::string::npos) << r.err.substr(0, 2000);
      EXPECT_LE(OutputSize(dir, r), kBytesPerInputByte * built.bytes.size() + kFixedAllowance)
          << "input " << built.bytes.size();
      if (!fs9) {
        std::string report;
        EXPECT_TRUE(fixture::XmlIsWellFormed(r.xml, &report)) << report;
      }
    }
  }
}

// A name-list text of 255 bytes is kept; one byte more is refused: the
// entry is reported and its text left empty.
TEST(OutputBound, NameListTextsOfUpTo255BytesAreKept) {
  for (size_t length : {size_t{255}, size_t{256}}) {
    SCOPED_TRACE(length);
    fixture::AirportFileParts parts;
    fixture::NameList names = fixture::SingleAirportNameList("KSEA", "N", std::string(length, 'c'), "S", "C", "R");
    parts.nameList = names;
    fixture::AirportFields airport;
    airport.ident = fixture::packed::Ident("KSEA");
    parts.airports = {fixture::AirportRecordBytes(airport, {})};
    fixture::TempDir dir;
    auto r = fixture::RunTarnwickOn(dir, fixture::AirportFile(parts));
    EXPECT_EQ(r.exitCode, 0);
    bool kept = length <= 255;
    EXPECT_EQ(r.xml.find("city=\"" + std::string(length, 'c') + "\"") != std::string::npos, kept);
    EXPECT_EQ(r.xml.find("city=\"\"") != std::string::npos, !kept);
    EXPECT_EQ(r.err.find("Tarnwick: Error: damaged name list entry at offset") != std::string::npos, !kept) << r.err;
  }
}

}  // namespace

// Output bounded by the input: entries of a hostile file that point many
// times at the same data (directory entries at one table, LatInfo entries at
// one band or at bands shifted by a record, references at one geopol line,
// model entries at one model, runway ends at one ILS, airports of one ident,
// a long name shared through the name index) decode that data once, and no
// run writes more than 64 bytes per input byte plus 64 KiB, the XML, the MDL
// files and the console together; the densest records, with the widest
// numbers, stay within that bound too.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/corvane/airport_fixture.h"
#include "tests/support/byte_builder.h"
#include "tests/support/corvane_runner.h"
#include "tests/support/fs9_builder.h"
#include "tests/support/fs9_navaid_records.h"
#include "tests/support/fs9_object_records.h"
#include "tests/support/xml_check.h"

namespace {

using fixture::ByteBuilder;
using fixture::Bytes;

constexpr uint64_t kBytesPerInputByte = 64;
constexpr uint64_t kFixedAllowance = 64 * 1024;

// A facility header announcing `entries` directory entries.
ByteBuilder Header(uint32_t entries) {
  ByteBuilder b;
  b.u8(1).u8(2).zeros(14).u32(fixture::kFs9FormatMark).u32(entries).zeros(32);
  return b;
}

void DirectoryEntry(ByteBuilder& b, uint32_t type, uint32_t groupCount, uint32_t tableOffset, uint32_t tableSize) {
  b.u32(type).u32(0).u32(groupCount).u32(tableOffset).u32(tableSize);
}

void LatInfo(ByteBuilder& b, uint32_t count, uint32_t offset, uint32_t length) {
  b.u32(0x0008D000).u32(count).u32(offset).u32(length);
}

// Exclusion records that write every flag line.
Bytes Exclusions(size_t n) {
  ByteBuilder b;
  for (size_t i = 0; i < n; ++i) b.raw(fixture::Fs9Exclusion(0x07F0, -1, -1, -1, -1));
  return b.bytes();
}

// Many directory entries whose group tables are all the same one LatInfo
// entry, at one band of exclusion records.
Bytes DirectoryEntriesAtOneTable() {
  constexpr uint32_t kEntries = 300, kRecords = 400;
  uint32_t table = 0x38 + kEntries * 20;
  uint32_t band = table + 16;
  ByteBuilder b = Header(kEntries);
  for (uint32_t i = 0; i < kEntries; ++i) DirectoryEntry(b, 0x2E, 1, table, 16);
  LatInfo(b, kRecords, band, kRecords * 20);
  b.raw(Exclusions(kRecords));
  return b.bytes();
}

// One group whose LatInfo entries all name one band, or (shifted) bands that
// start one record later each and run to the same end.
Bytes LatInfoEntriesAtOneBand(bool shifted) {
  constexpr uint32_t kEntries = 400, kRecords = 400;
  uint32_t table = 0x38 + 20;
  uint32_t band = table + kEntries * 16;
  ByteBuilder b = Header(1);
  DirectoryEntry(b, 0x2E, kEntries, table, kEntries * 16);
  for (uint32_t i = 0; i < kEntries; ++i) {
    uint32_t skip = shifted ? i % kRecords : 0;
    LatInfo(b, kRecords - skip, band + 20 * skip, (kRecords - skip) * 20);
  }
  b.raw(Exclusions(kRecords));
  return b.bytes();
}

// A geopol group whose references name one long line, each one vertex
// further in and one vertex shorter.
Bytes GeopolReferencesIntoOneLine() {
  constexpr uint32_t kReferences = 1000, kVertices = 2000;
  fixture::Fs9Geopol g;
  g.flags = 0x80;
  for (uint32_t i = 0; i < kVertices; ++i) g.vertices.push_back({45.0 + i * 1e-4, 9.0});
  Bytes line = fixture::Fs9GeopolRecord(g);
  uint32_t table = 0x38 + 20;
  uint32_t tableSize = 16 + kReferences * 8;
  uint32_t record = table + tableSize;
  ByteBuilder b = Header(1);
  DirectoryEntry(b, 0x23, 1, table, tableSize);
  LatInfo(b, 1, record, static_cast<uint32_t>(line.size()));
  for (uint32_t i = 0; i < kReferences; ++i) b.u32(record + 8 * i).u32(static_cast<uint32_t>(line.size()) - 8 * i);
  b.raw(line);
  return b.bytes();
}

// Model entries that all name the bytes of one model.
Bytes ModelEntriesAtOneModel() {
  constexpr uint32_t kEntries = 300;
  std::vector<fixture::Fs9Model> models;
  for (uint32_t i = 0; i < kEntries; ++i) models.push_back({{i + 1, 2, 3, 4}, i == 0 ? Bytes(32768, 0x5A) : Bytes{}});
  Bytes band = fixture::Fs9ModelBand(models);
  for (uint32_t i = 1; i < kEntries; ++i) {
    fixture::Put32(band, 24 * i + 16, 24 * kEntries);
    fixture::Put32(band, 24 * i + 20, 32768);
  }
  fixture::Fs9Builder builder;
  fixture::Fs9Builder::AddBand(builder.AddGroup(0x2B), 0, kEntries, band);
  return builder.Build();
}

// Many runways, both of whose ends name one ILS with a long name.
Bytes RunwaysNamingOneIls() {
  fixture::Fs9Ils ils;
  ils.identField = fixture::Fs9IdentField("IZH");
  ils.subrecords = fixture::Fs9NameSubrecord(std::string(4000, 'N'));
  fixture::Fs9Airport airport;
  airport.identField = fixture::Fs9IdentField("LSZH");
  airport.name = "Zurich";
  fixture::Fs9Runway runway;
  runway.number = 14;
  runway.primaryIls = runway.secondaryIls = fixture::Fs9IdentNumber("IZH");
  for (int i = 0; i < 300; ++i) {
    Bytes r = fixture::Fs9RunwaySubrecord(runway);
    airport.subrecords.insert(airport.subrecords.end(), r.begin(), r.end());
  }
  airport_test::Parts parts;
  parts.ils = {fixture::Fs9IlsRecord(ils)};
  parts.airports = {fixture::Fs9AirportRecord(airport)};
  return airport_test::Build(parts).bytes;
}

// Many airports of one ident, and many terminal waypoints of that ident.
Bytes AirportsOfOneIdentWithTheirWaypoints() {
  fixture::Fs9Airport airport;
  airport.identField = fixture::Fs9IdentField("LSZH");
  airport_test::Parts parts;
  for (int i = 0; i < 200; ++i) parts.airports.push_back(fixture::Fs9AirportRecord(airport));
  fixture::Fs9Waypoint w;
  w.type = 6;
  w.identField = fixture::Fs9IdentField("ZH001", 6);
  w.regionField = fixture::Fs9IdentField("LSZH") << 6;
  for (int i = 0; i < 200; ++i) parts.waypoints.push_back(fixture::Fs9WaypointRecord(w));
  return airport_test::Build(parts).bytes;
}

// Many airports whose index entries all lead to one long city name.
Bytes AirportsSharingALongCityName() {
  uint32_t ident = fixture::Fs9IdentField("LSZH");
  fixture::Fs9Airport airport;
  airport.identField = ident;
  airport_test::Parts parts;
  parts.nameList = fixture::Fs9NameListRecord({"LS"}, {"Switzerland"}, {"Zurich"}, {std::string(60000, 'c')},
                                              {{0, 0, 0, 0, ident}});
  for (int i = 0; i < 400; ++i) parts.airports.push_back(fixture::Fs9AirportRecord(airport));
  return airport_test::Build(parts).bytes;
}

// The densest records, with the widest numbers: taxiway signs of 14 bytes
// at the largest floats, boundary circles of 10 bytes, delete entries of 4.
constexpr float kWidest = -3.4028235e38f;

Bytes DenseTaxiwaySigns() {
  fixture::Fs9Placement place;
  place.latitude = fixture::Fs9RawLatitude(47.8125);
  place.longitude = fixture::Fs9RawLongitude(8.4375);
  std::vector<fixture::Fs9Sign> signs(3000, fixture::Fs9Sign{kWidest, kWidest, 65535, 255, 255, ""});
  fixture::Fs9Airport airport;
  airport.identField = fixture::Fs9IdentField("LSZH");
  airport.subrecords = fixture::Fs9ComSubrecord(6, 118100000, "Tower");  // signs follow a first subrecord
  airport_test::Parts parts;
  parts.objects = {fixture::Fs9TaxiwaySigns(place, signs, 0x38 + 2 * 20 + 16)};
  parts.airports = {fixture::Fs9AirportRecord(airport)};
  return airport_test::Build(parts).bytes;
}

Bytes DenseBoundaryCircles() {
  std::vector<fixture::Fs9BoundaryPoint> points(3000, fixture::Fs9BoundaryPoint{6, 255, -90, 0, kWidest});
  fixture::Fs9Boundary boundary;
  boundary.altitudeTypes = 0x21;
  boundary.minimumMm = boundary.maximumMm = INT32_MIN;
  boundary.subrecords = fixture::Fs9PointList(points);
  Bytes record = fixture::Fs9BoundaryRecord(boundary);
  uint32_t table = 0x38 + 20;
  uint32_t at = table + 16 + 8;
  ByteBuilder b = Header(1);
  DirectoryEntry(b, 0x20, 1, table, 16 + 8);
  LatInfo(b, 1, at, static_cast<uint32_t>(record.size()));
  b.u32(at).u32(static_cast<uint32_t>(record.size()));
  b.raw(record);
  return b.bytes();
}

Bytes DenseDeleteEntries() {
  fixture::Fs9DeleteAirport d;
  d.flags = 0xFF;
  d.runways.assign(255, {0xFF, 0xFF, 0xFF});
  d.starts.assign(255, {0xFF, 0xFF, 0xFF});
  d.frequencies.assign(255, {0x0FFFFFFF, 0xF});
  fixture::Fs9Airport airport;
  airport.identField = fixture::Fs9IdentField("LSZH");
  for (int i = 0; i < 20; ++i) {
    Bytes sub = fixture::Fs9DeleteAirportSubrecord(d);
    airport.subrecords.insert(airport.subrecords.end(), sub.begin(), sub.end());
  }
  airport_test::Parts parts;
  parts.airports = {fixture::Fs9AirportRecord(airport)};
  return airport_test::Build(parts).bytes;
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// Everything a run left in its directory besides its inputs, and the console.
uint64_t OutputSize(const fixture::TempDir& dir, const fixture::CorvaneResult& r) {
  uint64_t total = r.out.size();
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    std::string name = entry.path().filename().string();
    if (name != "in.bgl" && name != "objfile.txt") total += entry.file_size();
  }
  return total;
}

TEST(OutputBound, SharedDataIsDecodedOnceAndTheOutputStaysWithinItsBound) {
  struct Case {
    const char* name;
    std::function<Bytes()> build;
    const char* element;    // counted in the XML
    size_t written;         // how often
    std::string reported;   // a line the console must hold, or nothing
  };
  using airport_test::Warning;
  const uint32_t kGeopolRecord = 0x38 + 20 + 16 + 1000 * 8;
  const Case cases[] = {
      {"directory entries at one table", DirectoryEntriesAtOneTable, "<ExclusionRectangle", 400,
       Warning("object table", 0x38 + 300 * 20)},
      {"LatInfo entries at one band", [] { return LatInfoEntriesAtOneBand(false); }, "<ExclusionRectangle", 400,
       Warning("band", 0x38 + 20 + 16)},
      {"LatInfo entries at bands shifted by a record", [] { return LatInfoEntriesAtOneBand(true); },
       "<ExclusionRectangle", 400, Warning("band", 0x38 + 20 + 16)},
      {"references into one geopol line", GeopolReferencesIntoOneLine, "<Vertex", 2000,
       Warning("geopol record", kGeopolRecord + 8)},
      {"model entries at one model", ModelEntriesAtOneModel, "<ModelData", 1, "Warning: damaged model at offset"},
      {"runway ends naming one ILS", RunwaysNamingOneIls, "<Ils ", 1, ""},
      {"airports of one ident and their waypoints", AirportsOfOneIdentWithTheirWaypoints, "<Waypoint", 200, ""},
      {"airports sharing a long city name", AirportsSharingALongCityName, "city=", 0,
       "Warning: damaged name list at offset"},
      {"dense taxiway signs", DenseTaxiwaySigns, "<TaxiwaySign", 3000, ""},
      {"dense boundary circles", DenseBoundaryCircles, "<Circle", 3000, ""},
      {"dense delete entries", DenseDeleteEntries, "<DeleteFrequency", 20 * 255, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bgl = c.build();
    for (const char* switches : {"", "-dfm"}) {
      SCOPED_TRACE(switches);
      fixture::TempDir dir;
      auto r = fixture::RunCorvaneOn(dir, bgl, *switches ? std::vector<std::string>{switches}
                                                          : std::vector<std::string>{});
      EXPECT_EQ(r.exitCode, 0);
      EXPECT_EQ(Occurrences(r.xml, c.element), c.written);
      if (!c.reported.empty()) {
        EXPECT_NE(r.out.find(c.reported), std::string::npos) << r.out.substr(0, 2000);
      }
      EXPECT_LE(OutputSize(dir, r), kBytesPerInputByte * bgl.size() + kFixedAllowance) << "input " << bgl.size();
      std::string report;
      EXPECT_TRUE(fixture::XmlIsWellFormed(r.xml, &report)) << report;
    }
  }
}

// Entries whose data do not overlap are all decoded: two directory entries
// of one type at two tables, two bands, two models.
TEST(OutputBound, DataThatAreNotSharedAreAllDecoded) {
  fixture::Fs9Builder builder;
  for (int g = 0; g < 2; ++g) {
    auto& group = builder.AddGroup(0x2E);
    fixture::Fs9Builder::AddBand(group, 0, 2, Exclusions(2));
    fixture::Fs9Builder::AddBand(group, 0, 3, Exclusions(3));
  }
  fixture::Fs9Builder::AddBand(builder.AddGroup(0x2B), 0, 2,
                               fixture::Fs9ModelBand({{{1, 2, 3, 4}, Bytes(40, 1)}, {{5, 6, 7, 8}, Bytes(40, 2)}}));
  fixture::TempDir dir;
  auto r = fixture::RunCorvaneOn(dir, builder.Build(), {"-t"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(Occurrences(r.xml, "<ExclusionRectangle"), 10u);
  EXPECT_EQ(Occurrences(r.xml, "<ModelData"), 2u);
  EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
}

// A name-list name of 255 bytes is kept; one byte more is reported and
// ends its list, so the airport gets no city.
TEST(OutputBound, NameListNamesOfUpTo255BytesAreKept) {
  uint32_t ident = fixture::Fs9IdentField("LSZH");
  for (size_t length : {size_t{255}, size_t{256}}) {
    SCOPED_TRACE(length);
    fixture::Fs9Airport airport;
    airport.identField = ident;
    airport_test::Parts parts;
    parts.nameList = fixture::Fs9NameListRecord({"LS"}, {"Switzerland"}, {"Zurich"}, {std::string(length, 'c')},
                                                {{0, 0, 0, 0, ident}});
    parts.airports = {fixture::Fs9AirportRecord(airport)};
    auto r = airport_test::Decode(airport_test::Build(parts).bytes, {"-t"});
    bool kept = length <= 255;
    EXPECT_EQ(r.xml.find("city=\"" + std::string(length, 'c') + "\"") != std::string::npos, kept);
    EXPECT_EQ(r.console.find("Warning: damaged name list at offset") != std::string::npos, !kept) << r.console;
  }
}

}  // namespace

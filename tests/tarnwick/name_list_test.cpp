/*
 * Checks how the name list and the airport summary are read into the lists of the run state, and
 * what is reported when their data is damaged. Most tests build a record in memory, change some of
 * its bytes, place it at a known offset of an input image and call the section handler on it
 * directly. The collected entries are then copied into plain structs and compared, and the alerts
 * are compared as whole texts with their offsets. The last test runs the program on a complete
 * file, to show that both sections are read without writing anything.
 */
#include "tarnwick/airports/airport_summary_section.h"
#include "tarnwick/airports/name_list_section.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tarnwick/driver/run_state.h"
#include "tests/support/tarnwick_direct_run.h"
#include "tests/support/fsx_builder.h"
#include "tests/support/fsx_waypoint_records.h"
#include "tests/support/tarnwick_runner.h"

namespace tarnwick {
namespace {

using fixture::Bytes;
namespace packed = fixture::packed;

// The data of one subsection placed at kDataAt of an otherwise empty input
// image, with the alerts of the run caught in memory.
constexpr uint32_t kDataAt = 0x40;

// The data starts at 0x40 and not at 0, so an alert that gave an offset within the subsection
// instead of the input would not match the expected text.
class DirectRun : public fixture::DirectRun {
 public:
  explicit DirectRun(const Bytes& data) : fixture::DirectRun(Placed(data), false), dataSize_(data.size()) {}
  uint32_t dataSize() const { return static_cast<uint32_t>(dataSize_); }
  // Joins both output streams, so an empty result means that the handler printed nothing on either
  // of them.
  std::string Alerts() { return Out() + Err(); }

 private:
  // Has to be static: it runs to make the argument of the base constructor, when no object exists
  // yet.
  static Bytes Placed(const Bytes& data) {
    Bytes bytes(kDataAt, 0);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
  }
  size_t dataSize_;
};

// Holds its own copies of the texts; the defaulted comparison lets whole vectors be compared in
// one step, order included.
struct Names {
  std::string ident, name, city, state, country, region;
  bool operator==(const Names&) const = default;
};

std::vector<Names> Collected(const RunState& run) {
  std::vector<Names> out;
  for (const auto& e : run.NameListEntries.Entries())
    out.push_back(Names{e.Ident, std::string(e.Name), std::string(e.City), std::string(e.State),
                        std::string(e.Country), std::string(e.Region)});
  return out;
}

// Found by the test library through the argument's namespace; without it a failed comparison would
// show raw bytes in place of the texts.
void PrintTo(const Names& n, std::ostream* os) {
  *os << "{" << n.ident << "|" << n.name << "|" << n.city << "|" << n.state << "|" << n.country << "|" << n.region
      << "}";
}

std::vector<Names> ReadNameList(DirectRun& direct) {
  NameListSection handler(direct.run, ByteView());
  handler.DisassembleSubsection(2, 1, kDataAt, direct.dataSize());
  return Collected(direct.run);
}

// Three airports over shared tables; KSEA is listed twice.
fixture::NameList ThreeAirports() {
  fixture::NameList list;
  list.regions = {"North America", "Europe"};
  list.countries = {"United States", "Spain"};
  list.states = {"Washington", "Madrid", "Oregon", "Idaho"};
  list.cities = {"Seattle", "Arganda del Rey"};
  list.names = {"Seattle-Tacoma Intl", "Boeing Field", "A&M <Field>", "Pista de aviaci\xc3\xb3n"};
  // The values are region, country, state word, city and name, then the packed ident. The state
  // index sits in bits 4-15: 0x0035 gives 3 for Idaho and 0x0020 gives 2 for Oregon. The 0x1F
  // packed with the second KSEA must not change the ident that is read.
  list.idents = {
      // State word 0x0035: bits 0-3 are not part of the index, which is 3.
      {0, 0, 0x0035, 0, 0, packed::Ident("KSEA")},
      {1, 1, 0x0010, 1, 3, packed::Ident("LEAR")},
      {0, 0, 0x0000, 0, 1, packed::Ident("KSEA", 0x1F)},
      {0, 0, 0x0020, 0, 2, packed::Ident("K2S9")},
  };
  return list;
}

TEST(NameList, EntriesInFileOrderWithDuplicateIdentsKept) {
  DirectRun direct(fixture::NameListRecord(ThreeAirports()));
  std::vector<Names> expected = {
      {"KSEA", "Seattle-Tacoma Intl", "Seattle", "Idaho", "United States", "North America"},
      {"LEAR", "Pista de aviaci\xc3\xb3n", "Arganda del Rey", "Madrid", "Spain", "Europe"},
      {"KSEA", "Boeing Field", "Seattle", "Washington", "United States", "North America"},
      // Texts are kept as stored; the airport writer escapes them.
      {"K2S9", "A&M <Field>", "Seattle", "Oregon", "United States", "North America"},
  };
  EXPECT_EQ(ReadNameList(direct), expected);
  EXPECT_EQ(direct.Alerts(), "");
}

TEST(NameList, OnlyTheFirstRecordOfASubsectionIsRead) {
  Bytes data = fixture::NameListRecord(fixture::SingleAirportNameList("KSEA", "Sea", "Sea", "WA", "US", "NA"));
  Bytes second = fixture::NameListRecord(fixture::SingleAirportNameList("KBFI", "Bfi", "Sea", "WA", "US", "NA"));
  // The subsection size handed to the handler covers both records, so the second one is in reach
  // and is still left alone.
  data.insert(data.end(), second.begin(), second.end());
  DirectRun direct(data);
  std::vector<Names> expected = {{"KSEA", "Sea", "Sea", "WA", "US", "NA"}};
  EXPECT_EQ(ReadNameList(direct), expected);
}

// Damaged name lists: one field of ThreeAirports' record is broken.
struct DamageCase {
  const char* what;
  // Gets a fresh copy of the good record, so the damage of one case does not carry over to the
  // next.
  std::function<void(Bytes&)> breakIt;
  std::vector<Names> expected;
  std::string alerts;
};

// Reads four bytes, low byte first, without a range check. The high byte is widened before its
// shift, since a byte of 0x80 or more moved up by 24 would not fit in an int.
uint32_t At(const Bytes& b, size_t off) {
  return b[off] | b[off + 1] << 8 | b[off + 2] << 16 | uint32_t(b[off + 3]) << 24;
}

std::string Report(const char* what, uint32_t offset) {
  char line[160];
  std::snprintf(line, sizeof line, "Tarnwick: Error: damaged %s at offset 0x%X, skipped\n", what, offset);
  return line;
}

TEST(NameList, DamagedListsGiveEmptyTextsAndOneReport) {
  const Bytes good = fixture::NameListRecord(ThreeAirports());
  // The field at 0x26 holds the offset of the ident list from the start of the record; kDataAt is
  // added to get the offset that alerts show.
  const uint32_t idents = At(good, 0x26);
  const uint32_t entry0 = kDataAt + idents;
  const std::vector<Names> all = {
      {"KSEA", "Seattle-Tacoma Intl", "Seattle", "Idaho", "United States", "North America"},
      {"LEAR", "Pista de aviaci\xc3\xb3n", "Arganda del Rey", "Madrid", "Spain", "Europe"},
      {"KSEA", "Boeing Field", "Seattle", "Washington", "United States", "North America"},
      {"K2S9", "A&M <Field>", "Seattle", "Oregon", "United States", "North America"},
  };
  // Changes a copy, so that a case states just how it differs from the undamaged result.
  auto with = [&](const std::function<void(std::vector<Names>&)>& change) {
    std::vector<Names> v = all;
    change(v);
    return v;
  };
  // Ident entries are 20 bytes apart: entry 2 is reported at entry0 + 40.
  auto entryReport = [&](int i) { return Report("name list entry", entry0 + 20 * static_cast<uint32_t>(i)); };

  // A bad index or string empties the texts concerned and keeps the entry, with one report per
  // entry. A bad table is reported once at its own start, and a bad ident list or head once for
  // the list. The limits are tight: region 2 of two, state 0x0044 >> 4 = 4 of four, and a head of
  // 0x29 bytes whose last field, at 0x26, needs four.
  const DamageCase cases[] = {
      {"region index past its table", [&](Bytes& b) { b[idents + 0] = 2; },
       with([](auto& v) { v[0].region = ""; }), entryReport(0)},
      {"state index from bits 4-15 past its table", [&](Bytes& b) { fixture::Put16(b, idents + 2, 0x0044); },
       with([](auto& v) { v[0].state = ""; }), entryReport(0)},
      {"several bad indices of one entry are reported once",
       [&](Bytes& b) {
         // Offsets 4 and 6 of the second entry are its city and name indices. Both are out of
         // range, yet a single report is expected.
         fixture::Put16(b, idents + 20 + 4, 7);
         fixture::Put16(b, idents + 20 + 6, 0xFFFF);
       },
       with([](auto& v) { v[1].city = v[1].name = ""; }), entryReport(1)},
      {"string offset past the name list", [&](Bytes& b) { fixture::Put32(b, At(b, 0x1E), 0x10000); },
       with([](auto& v) { v[0].city = v[2].city = v[3].city = ""; }),
       entryReport(0) + entryReport(2) + entryReport(3)},
      {"string without a zero byte before the end of the name list",
       [&](Bytes& b) {
         // Points the name table at bytes added behind the record: four string offsets of 0, then
         // letters without a closing zero. The four names thus share one string that runs into the
         // end of the data.
         fixture::Put32(b, 0x22, static_cast<uint32_t>(b.size()));
         fixture::ByteBuilder tail;
         tail.u32(0).u32(0).u32(0).u32(0).text("ABC");
         b.insert(b.end(), tail.bytes().begin(), tail.bytes().end());
       },
       with([](auto& v) { for (auto& n : v) n.name = ""; }),
       entryReport(0) + entryReport(1) + entryReport(2) + entryReport(3)},
      {"string table past the name list", [&](Bytes& b) { fixture::Put16(b, 0x0A, 0xFFFF); },
       with([](auto& v) { for (auto& n : v) n.state = ""; }),
       Report("name list string table", kDataAt + At(good, 0x1A))},
      {"ident list longer than the name list keeps the whole entries", [&](Bytes& b) { fixture::Put16(b, 0x10, 5); },
       all, Report("name list ident list", entry0)},
      {"ident list offset past the name list", [&](Bytes& b) { fixture::Put32(b, 0x26, 0x7FFFFFFF); }, {},
       Report("name list ident list", kDataAt + 0x7FFFFFFF)},
      {"record shorter than its head", [&](Bytes& b) { b.resize(0x29); }, {},
       Report("name list record", kDataAt)},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes data = good;
    c.breakIt(data);
    DirectRun direct(data);
    EXPECT_EQ(ReadNameList(direct), c.expected);
    EXPECT_EQ(direct.Alerts(), c.alerts);
  }
}

// --- Airport summary ---

struct Summary {
  std::string ident;
  // Tells two entries with the same ident apart, and proves that the entry refers to its own
  // record and not to the first of that name.
  uint32_t recordOffset;
  uint32_t fuel;
  bool operator==(const Summary&) const = default;
};

void PrintTo(const Summary& s, std::ostream* os) { *os << "{" << s.ident << " @" << s.recordOffset << " " << s.fuel << "}"; }

std::vector<Summary> ReadSummaries(DirectRun& direct) {
  AirportSummarySection handler(direct.run, ByteView());
  handler.DisassembleSubsection(0, 0, kDataAt, direct.dataSize());
  std::vector<Summary> out;
  for (const auto& e : direct.run.AirportSummaryEntries.Entries())
    out.push_back(Summary{e.Ident, static_cast<uint32_t>(e.Record.fileOffset()),
                          e.Record.u32(AirportSummaryRecord::kFuelAvailability)});
  return out;
}

Bytes Concat(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// An entry is made when the whole fuel word is not 0, so the LEAR record counts although it has
// nothing but bits 26-31 set. The skipped KBFI record still takes its 0x2C bytes, which puts the
// second KSEA at 0x40 + 2 * 0x2C = 0x98.
TEST(AirportSummary, OneEntryPerAirportWithFuelInFileOrder) {
  DirectRun direct(Concat({
      fixture::AirportSummaryRecord(packed::Ident("KSEA"), 0x0000000D),
      fixture::AirportSummaryRecord(packed::Ident("KBFI"), 0),  // no fuel: no entry
      fixture::AirportSummaryRecord(packed::Ident("KSEA"), 0x03FFFFFF),
      fixture::AirportSummaryRecord(packed::Ident("LEAR"), 0xFC000000),  // only bits that are not read
  }));
  std::vector<Summary> expected = {
      {"KSEA", kDataAt, 0x0D}, {"KSEA", kDataAt + 2 * 0x2C, 0x03FFFFFF}, {"LEAR", kDataAt + 3 * 0x2C, 0xFC000000}};
  EXPECT_EQ(ReadSummaries(direct), expected);
  EXPECT_EQ(direct.Alerts(), "");
}

// The next record is found through the size of the current one. With a bad size the place of the
// third is unknown, so the entry before the damage is kept and LEAR is not looked for.
TEST(AirportSummary, DamagedRecordsEndTheWalk) {
  const Bytes first = fixture::AirportSummaryRecord(packed::Ident("KSEA"), 1);
  struct Case {
    const char* what;
    uint32_t secondSize;  // size field of the second record
    std::string alerts;
  };
  // The true size is 0x2C, so the last two cases miss it by one byte on either side.
  const Case cases[] = {
      {"size 0", 0, Report("airport summary record", kDataAt + 0x2C)},
      {"size below the head", 5, Report("airport summary record", kDataAt + 0x2C)},
      {"size below the fuel field", 0x2B, Report("airport summary record", kDataAt + 0x2C)},
      {"size past the subsection", 0x2D, Report("airport summary record", kDataAt + 0x2C)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes second = fixture::AirportSummaryRecord(packed::Ident("KBFI"), 2);
    fixture::Put32(second, 2, c.secondSize);
    Bytes third = fixture::AirportSummaryRecord(packed::Ident("LEAR"), 3);
    // A second record that runs past the subsection must be its last one.
    DirectRun direct(c.secondSize == 0x2D ? Concat({first, second}) : Concat({first, second, third}));
    std::vector<Summary> expected = {{"KSEA", kDataAt, 1}};
    EXPECT_EQ(ReadSummaries(direct), expected);
    EXPECT_EQ(direct.Alerts(), c.alerts);
  }
}

// A whole run with an (empty) airport section: the name list and the summary
// are read in the airport pass and write nothing.
TEST(NameList, WholeRunWritesNothingForTheIndexSections) {
  fixture::FsxBuilder file;
  file.AddSection(0x03);
  fixture::FsxBuilder::AddSubsection(file.AddSection(0x27), 2, 1, fixture::NameListRecord(ThreeAirports()));
  fixture::FsxBuilder::AddSubsection(file.AddSection(0x2C), 2, 1,
                                     fixture::AirportSummaryRecord(packed::Ident("KSEA"), 0x0D));
  fixture::TempDir dir;
  auto result = fixture::RunTarnwickOn(dir, file.Build());
  std::string in = dir.file("in.bgl");
  EXPECT_EQ(result.exitCode, 0);
  // The airport section is the one section announced here; the two index sections are read without
  // a line of their own.
  EXPECT_EQ(result.out, "Program Tarnwick  version 2006-12-01\nAnalyzing file " + in + "\nFile contains airport data\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.xml, fixture::TarnwickPrologue(in) + fixture::TarnwickEpilogue());
}

}  // namespace
}  // namespace tarnwick

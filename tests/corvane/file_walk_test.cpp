// The header check, the directory walk in descending type order with its
// comments, damaged directories, tables and bands, and the name list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/driver/file_walk.h"
#include "corvane/driver/output.h"
#include "corvane/driver/run_state.h"
#include "tests/support/corvane_runner.h"
#include "tests/support/fs9_builder.h"
#include "tests/support/xml_check.h"

namespace {

using fixture::Bytes;
using fixture::CorvaneCrlf;
using fixture::Fs9Builder;

// The check takes 56 bytes and refuses 55, wants a 1 in byte 0 or byte 1, and wants the format
// mark at 0x10. Each refused row breaks a single condition and keeps the other two, so a failing
// row points straight at the condition that changed.
TEST(HeaderIsValid, NeedsLengthFirstBytesAndMark) {
  Bytes valid = Fs9Builder().Build();
  // A builder without groups yields the bare header. The rows rest on this size, since one byte
  // less must already be refused. 56 is also 0x38, where the directory entries patched in the
  // later tests begin.
  ASSERT_EQ(valid.size(), 56u);
  struct Case {
    const char* name;
    size_t size;
    uint8_t byte0, byte1;
    uint32_t mark;
    bool ok;
  };
  const Case cases[] = {
      {"56 bytes, byte 0 is 1", 56, 1, 2, fixture::kFs9FormatMark, true},
      {"byte 1 is 1", 56, 0, 1, fixture::kFs9FormatMark, true},
      {"FSX header start", 56, 0x01, 0x02, fixture::kFs9FormatMark, true},
      {"55 bytes", 55, 1, 2, fixture::kFs9FormatMark, false},
      {"neither byte is 1", 56, 2, 0, fixture::kFs9FormatMark, false},
      {"wrong mark", 56, 1, 1, 0x08051804, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy keeps one row's changes out of the next. Both sizes still hold the four mark
    // bytes at 0x10 to 0x13, so the writes after the resize stay inside the buffer.
    Bytes bytes = valid;
    bytes.resize(c.size);
    bytes[0] = c.byte0;
    bytes[1] = c.byte1;
    fixture::Put32(bytes, 0x10, c.mark);
    EXPECT_EQ(corvane::HeaderIsValid(corvane::ByteView(bytes.data(), bytes.size())), c.ok);
  }
}

TEST(WalkFile, NoDirectoryEntriesGiveHeaderAndClosingOnly) {
  fixture::TempDir dir;
  // An empty directory is a normal run and not damage: exit code 0, no warning on the console, and
  // a complete XML frame with nothing in it.
  auto r = fixture::RunCorvaneOn(dir, Fs9Builder().Build());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, fixture::CorvaneConsole(dir.file("in.bgl"), dir.file("out.xml")));
  EXPECT_EQ(r.xml, fixture::CorvaneXmlHeader() + fixture::CorvaneClosing());
}

// Five types in an order that is neither ascending nor descending; the
// layout is fixed by the builder and checked first. The bands of decoded
// types announce no records and 0x2D has no decoder, so only the walk's
// comments are written. Airport bands are walked by their length, not their
// count: the 8 zero bytes of the airport band are a damaged record.
Bytes SeveralTypes() {
  // Five directory entries of 20 bytes follow the header, so the first table starts at 56 + 5 * 20
  // = 156 = 0x9C. A table takes 16 bytes per band and its band data follow directly: 0x9C + 16 =
  // 0xAC for the airport band, and 8 data bytes later the next table starts at 0xB4.
  Fs9Builder b;
  Fs9Builder::AddBand(b.AddGroup(0x03, 1), 0x11, 0, Bytes(8, 0));
  Fs9Builder::AddBand(b.AddGroup(0x2C, 2), 0x21, 1, Bytes(4, 0));
  Fs9Builder::AddBand(b.AddGroup(0x13, 3), 0x31, 0, Bytes(4, 0));
  // Even with five empty lists this record takes 0x2C bytes. That moves the next table from 0xEC
  // to 0x118 and shows up as the length in the LatInfo comment.
  Fs9Builder::AddBand(b.AddGroup(0x27, 4), 0x41, 1, fixture::Fs9NameListRecord({}, {}, {}, {}, {}));
  auto& exclusions = b.AddGroup(0x2D, 5);
  Fs9Builder::AddBand(exclusions, 0x51, 0, Bytes(4, 0));
  Fs9Builder::AddBand(exclusions, 0x52, 0, Bytes(4, 0));
  Bytes bytes = b.Build();
  // The literal offsets in kSeveralTypesComments depend on this layout, so a failure here means
  // the builder moved something, not that the walk went wrong. EXPECT is used because a fatal
  // ASSERT does not compile in a function that returns a value.
  EXPECT_EQ(b.tableOffsets, (std::vector<uint32_t>{0x9C, 0xB4, 0xC8, 0xDC, 0x118}));
  EXPECT_EQ(b.bandOffsets, (std::vector<std::vector<uint32_t>>{{0xAC}, {0xC4}, {0xD8}, {0xEC}, {0x138, 0x13C}}));
  return bytes;
}

// The types come as 0x2D, 0x2C, 0x27, 0x13, 0x03, while the bands inside one type keep their table
// order, 0x51 before 0x52. The table size is 16 times the group count. Lines end in a bare \n here
// and pass through CorvaneCrlf before they are compared.
const char* const kSeveralTypesComments =
    "<!--\n\tObject type: 0x0000002D\n\toffset: 0x00000118\n\tgroup count: 2\n\tunknown1: 0x00000005\n"
    "\ttable size: 0x00000020\n-->\n"
    "<!--\n\tLatInfo: 0x00000051, offset: 0x00000138, length: 0x00000004, count: 0\n-->\n"
    "<!--\n\tLatInfo: 0x00000052, offset: 0x0000013C, length: 0x00000004, count: 0\n-->\n"
    "<!--\n\tObject type: 0x0000002C\n\toffset: 0x000000B4\n\tgroup count: 1\n\tunknown1: 0x00000002\n"
    "\ttable size: 0x00000010\n-->\n"
    "<!--\n\tLatInfo: 0x00000021, offset: 0x000000C4, length: 0x00000004, count: 1\n-->\n"
    "<!--\n\tObject type: 0x00000027\n\toffset: 0x000000DC\n\tgroup count: 1\n\tunknown1: 0x00000004\n"
    "\ttable size: 0x00000010\n-->\n"
    "<!--\n\tLatInfo: 0x00000041, offset: 0x000000EC, length: 0x0000002C, count: 1\n-->\n"
    "<!--\n\tObject type: 0x00000013\n\toffset: 0x000000C8\n\tgroup count: 1\n\tunknown1: 0x00000003\n"
    "\ttable size: 0x00000010\n-->\n"
    "<!--\n\tLatInfo: 0x00000031, offset: 0x000000D8, length: 0x00000004, count: 0\n-->\n"
    "<!--\n\tObject type: 0x00000003\n\toffset: 0x0000009C\n\tgroup count: 1\n\tunknown1: 0x00000001\n"
    "\ttable size: 0x00000010\n-->\n"
    "<!--\n\tLatInfo: 0x00000011, offset: 0x000000AC, length: 0x00000008, count: 0\n-->\n";

// The warning names 0xAC, the start of the airport band's data, and is expected although that band
// announces a count of 0. It does not stop the run, so the closing lines follow as usual. The
// tests with and without -t share this text.
std::string SeveralTypesConsole(const fixture::TempDir& dir) {
  return "Corvane version 1.7 / WIN32\nAnalyzing " + dir.file("in.bgl") +
         "...\nWarning: damaged airport record at offset 0xAC, skipped\nDone!\nOutput saved as " +
         dir.file("out.xml") + "\n";
}

TEST(WalkFile, TypesAreWalkedInDescendingOrderWithTheirComments) {
  fixture::TempDir dir;
  auto r = fixture::RunCorvaneOn(dir, SeveralTypes());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, SeveralTypesConsole(dir));
  EXPECT_EQ(r.xml, fixture::CorvaneXmlHeader() + CorvaneCrlf(kSeveralTypesComments) + fixture::CorvaneClosing());
  // The exact comparison above would accept malformed XML if the expected text had the same
  // mistake, so the result is parsed as well. The report shows the parser's reason when that
  // fails.
  std::string report;
  EXPECT_TRUE(fixture::XmlIsWellFormed(r.xml, &report)) << report;
}

TEST(WalkFile, TerseOutputDropsTheComments) {
  fixture::TempDir dir;
  // The switch takes the object type and LatInfo comments out of the XML, but the console text
  // stays the same, including the airport warning. The structures are therefore still walked and
  // checked.
  auto r = fixture::RunCorvaneOn(dir, SeveralTypes(), {"-t"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, SeveralTypesConsole(dir));
  EXPECT_EQ(r.xml, fixture::CorvaneXmlHeader() + fixture::CorvaneClosing());
}

TEST(WalkFile, EntriesOfTheSameTypeAreAllWalked) {
  Fs9Builder b;
  // Bands without data take no space. The first table is at 56 + 2 * 20 = 0x60 and its band at
  // 0x70, which is also where the second table starts. The second band's offset, 0x80, equals the
  // file size. Entries of equal type come out in directory order, unknown1 7 before 8.
  Fs9Builder::AddBand(b.AddGroup(0x2C, 7), 0x61, 0, {});
  Fs9Builder::AddBand(b.AddGroup(0x2C, 8), 0x62, 0, {});
  fixture::TempDir dir;
  auto r = fixture::RunCorvaneOn(dir, b.Build());
  EXPECT_EQ(r.xml, fixture::CorvaneXmlHeader() +
                       CorvaneCrlf("<!--\n\tObject type: 0x0000002C\n\toffset: 0x00000060\n\tgroup count: 1\n"
                                   "\tunknown1: 0x00000007\n\ttable size: 0x00000010\n-->\n"
                                   "<!--\n\tLatInfo: 0x00000061, offset: 0x00000070, length: 0x00000000, count: 0\n-->\n"
                                   "<!--\n\tObject type: 0x0000002C\n\toffset: 0x00000070\n\tgroup count: 1\n"
                                   "\tunknown1: 0x00000008\n\ttable size: 0x00000010\n-->\n"
                                   "<!--\n\tLatInfo: 0x00000062, offset: 0x00000080, length: 0x00000000, count: 0\n-->\n") +
                       fixture::CorvaneClosing());
}

// Damaged structures: each is reported once on the console, the walk goes on
// with the next structure, and the XML stays well-formed.
struct DamageCase {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing. The
  // function patches the finished bytes of TwoGroups, so the offsets it writes to are fixed file
  // offsets.
  void (*damage)(Bytes& bytes);
  std::string warnings;  // console lines between "Analyzing" and "Done!"
  std::string comments;  // the XML between header and closing line
};

// Two groups of an unknown type: the first at 0x38 with its table at 0x60 and
// two bands at 0x80 and 0x84, the second at 0x4C with its table at 0x88 and
// one band at 0x98.
Bytes TwoGroups() {
  // The directory order already matches the descending walk, 0x2D before 0x2C, so an undamaged
  // file gives the first group first. The last band ends at 0x98 + 4 = 0x9C, the file size against
  // which the damaged offsets and lengths are measured.
  Fs9Builder b;
  auto& first = b.AddGroup(0x2D);
  Fs9Builder::AddBand(first, 0xA1, 1, Bytes(4, 0xAA));
  Fs9Builder::AddBand(first, 0xA2, 1, Bytes(4, 0xBB));
  Fs9Builder::AddBand(b.AddGroup(0x2C), 0xB1, 1, Bytes(4, 0xCC));
  Bytes bytes = b.Build();
  EXPECT_EQ(b.tableOffsets, (std::vector<uint32_t>{0x60, 0x88}));
  EXPECT_EQ(b.bandOffsets, (std::vector<std::vector<uint32_t>>{{0x80, 0x84}, {0x98}}));
  return bytes;
}

// These strings are built at run time in the order of their definitions, so they must stay above
// kDamageCases, which joins them into its expected texts.
const std::string kFirstGroupHead =
    "<!--\n\tObject type: 0x0000002D\n\toffset: 0x00000060\n\tgroup count: 2\n\tunknown1: 0x00000000\n"
    "\ttable size: 0x00000020\n-->\n";
const std::string kFirstBands =
    "<!--\n\tLatInfo: 0x000000A1, offset: 0x00000080, length: 0x00000004, count: 1\n-->\n"
    "<!--\n\tLatInfo: 0x000000A2, offset: 0x00000084, length: 0x00000004, count: 1\n-->\n";
const std::string kSecondGroup =
    "<!--\n\tObject type: 0x0000002C\n\toffset: 0x00000088\n\tgroup count: 1\n\tunknown1: 0x00000000\n"
    "\ttable size: 0x00000010\n-->\n"
    "<!--\n\tLatInfo: 0x000000B1, offset: 0x00000098, length: 0x00000004, count: 1\n-->\n";

// A directory entry has its type at +0, band count at +8, table offset at +12 and table size at
// +16. A band entry has its data offset at +8 and length at +12. So 0x38 + 12 is the first group's
// table offset and 0x70 + 12 the second band's length. The comment for a structure appears even
// when the structure is damaged, with the values as they are stored.
const DamageCase kDamageCases[] = {
    {"intact", [](Bytes&) {}, "", kFirstGroupHead + kFirstBands + kSecondGroup},
    {"directory count beyond the file",
     [](Bytes& b) {
       // The count is not trusted beyond what fits: (0x60 - 0x38) / 20 gives two entries, and the
       // directory warning names 0x60, where a third would begin. Both tables now start at or
       // after the end of the file, so each group gets its comment and a warning of its own but no
       // bands.
       fixture::Put32(b, 0x14, 0xFFFFFFFF);
       // Without this cut, the 60 bytes from 0x60 to 0x9C would still be there to be read as three
       // more entries.
       b.resize(0x60);  // only the two entries are left
     },
     "Warning: damaged object directory at offset 0x60, skipped\n"
     "Warning: damaged object table at offset 0x60, skipped\n"
     "Warning: damaged object table at offset 0x88, skipped\n",
     "<!--\n\tObject type: 0x0000002D\n\toffset: 0x00000060\n\tgroup count: 2\n\tunknown1: 0x00000000\n"
     "\ttable size: 0x00000020\n-->\n"
     "<!--\n\tObject type: 0x0000002C\n\toffset: 0x00000088\n\tgroup count: 1\n\tunknown1: 0x00000000\n"
     "\ttable size: 0x00000010\n-->\n"},
    {"table outside the file", [](Bytes& b) { fixture::Put32(b, 0x38 + 12, 0xFFFFFF00); },
     "Warning: damaged object table at offset 0xFFFFFF00, skipped\n",
     "<!--\n\tObject type: 0x0000002D\n\toffset: 0xFFFFFF00\n\tgroup count: 2\n\tunknown1: 0x00000000\n"
     "\ttable size: 0x00000020\n-->\n" + kSecondGroup},
    {"table size past the end", [](Bytes& b) { fixture::Put32(b, 0x38 + 16, 0xFFFFFFFF); },
     "Warning: damaged object table at offset 0x60, skipped\n",
     "<!--\n\tObject type: 0x0000002D\n\toffset: 0x00000060\n\tgroup count: 2\n\tunknown1: 0x00000000\n"
     "\ttable size: 0xFFFFFFFF\n-->\n" + kSecondGroup},
    {"more bands than the table holds", [](Bytes& b) { fixture::Put32(b, 0x38 + 8, 3); },
     "Warning: damaged object table at offset 0x60, skipped\n",
     "<!--\n\tObject type: 0x0000002D\n\toffset: 0x00000060\n\tgroup count: 3\n\tunknown1: 0x00000000\n"
     "\ttable size: 0x00000020\n-->\n" + kFirstBands + kSecondGroup},
    {"band outside the file", [](Bytes& b) { fixture::Put32(b, 0x60 + 8, 0x7FFFFFFF); },
     "Warning: damaged band at offset 0x60, skipped\n",
     kFirstGroupHead + "<!--\n\tLatInfo: 0x000000A1, offset: 0x7FFFFFFF, length: 0x00000004, count: 1\n-->\n" +
         "<!--\n\tLatInfo: 0x000000A2, offset: 0x00000084, length: 0x00000004, count: 1\n-->\n" + kSecondGroup},
    {"band length past the end", [](Bytes& b) { fixture::Put32(b, 0x70 + 12, 0xFFFFFFFD); },
     "Warning: damaged band at offset 0x70, skipped\n",
     kFirstGroupHead + "<!--\n\tLatInfo: 0x000000A1, offset: 0x00000080, length: 0x00000004, count: 1\n-->\n" +
         "<!--\n\tLatInfo: 0x000000A2, offset: 0x00000084, length: 0xFFFFFFFD, count: 1\n-->\n" + kSecondGroup},
    {"two entries with one bad table report it once",
     [](Bytes& b) {
       // Both entries now point to one bad offset. The second gives no new console line, since
       // that offset has been reported already, yet both object type comments are written.
       fixture::Put32(b, 0x38 + 12, 0x7FFFFFF0);
       fixture::Put32(b, 0x4C + 12, 0x7FFFFFF0);
     },
     "Warning: damaged object table at offset 0x7FFFFFF0, skipped\n",
     "<!--\n\tObject type: 0x0000002D\n\toffset: 0x7FFFFFF0\n\tgroup count: 2\n\tunknown1: 0x00000000\n"
     "\ttable size: 0x00000020\n-->\n"
     "<!--\n\tObject type: 0x0000002C\n\toffset: 0x7FFFFFF0\n\tgroup count: 1\n\tunknown1: 0x00000000\n"
     "\ttable size: 0x00000010\n-->\n"},
    {"boundary table outside the file",
     [](Bytes& b) {
       // The new type is below 0x2C, so the second group is now walked first and the expected XML
       // starts with kSecondGroup.
       fixture::Put32(b, 0x38, 0x20);
       // 0x60 + 0x100 ends at 0x160, past the file's 0x9C. The table is dropped as a whole: no
       // LatInfo comment appears, although both band entries lie inside the file. A band count of
       // 3 is treated differently, as the two entries that fit the table are still walked.
       fixture::Put32(b, 0x38 + 16, 0x100);
     },
     "Warning: damaged object table at offset 0x60, skipped\n",
     kSecondGroup + "<!--\n\tObject type: 0x00000020\n\toffset: 0x00000060\n\tgroup count: 2\n"
                    "\tunknown1: 0x00000000\n\ttable size: 0x00000100\n-->\n"},
};

// Some rows need end offsets that do not wrap at 32 bits. A length of 0xFFFFFFFD at 0x84 ends at
// 0x100000081, which cut to 32 bits would be 0x81 and look as if it were inside the file. The
// table size 0xFFFFFFFF at 0x60 would wrap to 0x5F in the same way. A bad band is reported by the
// place of its band entry, 0x60 or 0x70, not by its data offset.
TEST(WalkFile, DamagedStructuresAreReportedAndSkipped) {
  for (const DamageCase& c : kDamageCases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = TwoGroups();
    c.damage(bytes);
    fixture::TempDir dir;
    auto r = fixture::RunCorvaneOn(dir, bytes);
    std::string in = dir.file("in.bgl");
    std::string out = dir.file("out.xml");
    // Damage does not make the run fail. The exit code and the closing console lines are the same
    // as for the intact row.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Corvane version 1.7 / WIN32\nAnalyzing " + in + "...\n" + c.warnings +
                         "Done!\nOutput saved as " + out + "\n");
    EXPECT_EQ(r.xml, fixture::CorvaneXmlHeader() + CorvaneCrlf(c.comments) + fixture::CorvaneClosing());
  }
}

// Walks `bytes` in a run of its own and hands the run to `check`.
template <typename Check>
void WalkInProcess(const Bytes& bytes, std::string* console, Check check) {
  // Locals are destroyed in reverse order, so the run goes first, then the capture whose stream it
  // writes to, and the directory with the output file last. Keep the three in this order.
  fixture::TempDir dir;
  fixture::ConsoleCapture capture;
  corvane::RunState run;
  run.Stdout = capture.stream();
  run.Settings.terseOutput = true;
  run.File = corvane::ByteView(bytes.data(), bytes.size());
  // The tables and the output must exist before the walk starts. A failing ASSERT leaves just this
  // helper: `check` does not run and `console` is not set, but the calling test goes on.
  ASSERT_TRUE(corvane::CreateLookupTables(run));
  ASSERT_TRUE(corvane::OpenOutput(run, dir.file("out.xml")));
  corvane::WalkFile(run);
  // The output is closed before `check` looks at what the walk left in the run state. The console
  // text is taken after `check`, so it also covers calls made in there.
  EXPECT_TRUE(corvane::CloseOutput(run));
  check(run);
  *console = capture.Take();
}

std::vector<std::pair<std::string, uint32_t>> Names(const corvane::SortedTable& table) {
  // The pairs keep the table's own order, which is by key. That is why the expected lists have
  // Oregon before Washington although the record stores them the other way round.
  std::vector<std::pair<std::string, uint32_t>> names;
  for (const auto& e : corvane::Entries(table)) names.emplace_back(e.key, e.value);
  return names;
}

// The ident number sits above five low bits. The index tests compare the whole shifted field, not
// the bare number.
const uint32_t kSea = fixture::Fs9IdentNumber("KSEA") << 5;
const uint32_t kPdx = fixture::Fs9IdentNumber("KPDX") << 5;

Bytes OneNameList(uint32_t* bandOffset) {
  Fs9Builder b;
  // With one group and one band, the band entry is at 0x38 + 20 = 0x4C and the record at 0x5C. The
  // braces of an index entry give the region, country, state and city positions and then the ident
  // field.
  Fs9Builder::AddBand(b.AddGroup(0x27), 0, 1,
                      fixture::Fs9NameListRecord({"K1", "K2"}, {"United States"}, {"Washington", "Oregon"},
                                                 {"Seattle", "Portland", "Seattle"},
                                                 {{1, 0, 18, 1, kSea}, {0, 0, 0, 0, kPdx}}));
  Bytes bytes = b.Build();
  *bandOffset = b.bandOffsets[0][0];
  return bytes;
}

TEST(DecodeNameList, FillsTheFourTablesAndTheIndex) {
  uint32_t at = 0;
  Bytes bytes = OneNameList(&at);
  std::string console;
  WalkInProcess(bytes, &console, [at](corvane::RunState& run) {
    // Names at their file offsets: regions from +50, countries +60,
    // states +82, cities +112 (the repeated Seattle takes no place).
    using N = std::vector<std::pair<std::string, uint32_t>>;
    // The offsets follow from a 42-byte head and, for each list, four bytes per name followed by
    // the zero-terminated names. The regions start at 42 + 2 * 4 = 50, and K1 with its zero takes
    // three bytes, so K2 is at 53. The cities start at 100 + 3 * 4 = 112, and Seattle takes eight
    // bytes, so Portland is at 120.
    EXPECT_EQ(Names(run.RegionNames), (N{{"K1", at + 50}, {"K2", at + 53}}));
    EXPECT_EQ(Names(run.CountryNames), (N{{"United States", at + 60}}));
    EXPECT_EQ(Names(run.StateNames), (N{{"Oregon", at + 93}, {"Washington", at + 82}}));
    EXPECT_EQ(Names(run.CityNames), (N{{"Portland", at + 120}, {"Seattle", at + 112}}));
    ASSERT_EQ(run.IcaoIndex.size(), 2u);
    const corvane::IcaoIndexEntry& sea = run.IcaoIndex[0];
    EXPECT_EQ(sea.regionPosition, 1u);
    EXPECT_EQ(sea.countryPosition, 0u);
    // The record has just two states, so 18 matches none of them. The position is kept as stored
    // and not checked against the list, so code that uses it has to allow for that.
    EXPECT_EQ(sea.statePosition, 18u);
    EXPECT_EQ(sea.cityPosition, 1u);
    EXPECT_EQ(sea.identField, kSea);
    // Read low byte first, the two bytes form 0x0120, which is 18 << 4. The state position
    // therefore lies above the lowest four bits of its field.
    EXPECT_EQ(sea.raw[2], 0x20);
    EXPECT_EQ(sea.raw[3], 0x01);
    EXPECT_EQ(run.IcaoIndex[1].identField, kPdx);

    corvane::ReleaseLookupTables(run);
    EXPECT_EQ(corvane::EntryCount(run.CityNames), 0u);
    EXPECT_TRUE(run.IcaoIndex.empty());
  });
  EXPECT_EQ(console, "");
}

TEST(DecodeNameList, SecondListReplacesTheIndexAndAddsNames) {
  Fs9Builder b;
  auto& group = b.AddGroup(0x27);
  Fs9Builder::AddBand(group, 0, 1, fixture::Fs9NameListRecord({"K1"}, {}, {}, {"Seattle"}, {{0, 0, 0, 0, kSea}}));
  Fs9Builder::AddBand(group, 0, 1,
                      fixture::Fs9NameListRecord({"K1"}, {}, {}, {"Boise"}, {{0, 0, 0, 0, kPdx}, {0, 0, 0, 0, 7}}));
  Bytes bytes = b.Build();
  std::string console;
  WalkInProcess(bytes, &console, [](corvane::RunState& run) {
    // The index holds the second record's two entries, not three from both. The names are merged
    // instead: Boise joins Seattle and sorts before it, and K1, which is in both records, counts
    // once.
    ASSERT_EQ(run.IcaoIndex.size(), 2u);
    EXPECT_EQ(run.IcaoIndex[0].identField, kPdx);
    ASSERT_EQ(corvane::EntryCount(run.CityNames), 2u);
    EXPECT_EQ(corvane::Entries(run.CityNames)[0].key, "Boise");
    EXPECT_EQ(corvane::EntryCount(run.RegionNames), 1u);
  });
  EXPECT_EQ(console, "");
}

TEST(DecodeNameList, DamagedListsAreReportedAndTheRestIsKept) {
  struct Case {
    const char* name;
    size_t field;    // offset in the record of the field to break; kBandLength: the band's length
    uint32_t value;  // its new value
    std::string warning;
    size_t regions, cities, index;
  };
  // The record lies at 0x5C in the file and is 140 + 2 * 20 bytes long; the
  // city list at +100, the index at +140.
  const size_t kBandLength = 999;
  // At length 135 the third city name, at +129 to +136, is cut, but Seattle and Portland are
  // already in, and the index at +140 is out of reach. A count of 60000 needs 240000 bytes of
  // offsets, so no city is read. Of nine index entries, (180 - 140) / 20 = 2 fit and are kept. The
  // last row's offset is 0x5C + 0xFFFFFFF0 = 0x10000004C, reported without wrapping.
  const Case cases[] = {
      {"last city name cut by the band's end", kBandLength, 135,
       "Warning: damaged name list at offset 0xC0, skipped\nWarning: damaged ICAO index at offset 0xE8, skipped\n", 2, 2,
       0},
      {"city list outside the band", 30, 5000, "Warning: damaged name list at offset 0x13E4, skipped\n", 2, 0, 2},
      {"city count beyond the band", 12, 60000, "Warning: damaged name list at offset 0xC0, skipped\n", 2, 0, 2},
      {"index past the band", 16, 9, "Warning: damaged ICAO index at offset 0xE8, skipped\n", 2, 2, 2},
      {"index offset outside", 38, 0xFFFFFFF0, "Warning: damaged ICAO index at offset 0x10000004C, skipped\n", 2, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t at = 0;
    Bytes bytes = OneNameList(&at);
    ASSERT_EQ(at, 0x5Cu);
    // 999 is past the end of the 180-byte record, so it cannot be mistaken for a field offset. The
    // band's length is in the band entry at 0x4C, outside the record. The counts at 12 and 16 are
    // 16 bits wide, and a 32-bit write would also overwrite the two bytes after them.
    if (c.field == kBandLength)
      fixture::Put32(bytes, 0x4C + 12, c.value);
    else if (c.field == 12 || c.field == 16)
      fixture::Put16(bytes, at + c.field, static_cast<uint16_t>(c.value));
    else
      fixture::Put32(bytes, at + c.field, c.value);
    std::string console;
    WalkInProcess(bytes, &console, [&c](corvane::RunState& run) {
      EXPECT_EQ(corvane::EntryCount(run.RegionNames), c.regions);
      // The states are complete in every row: a broken city list or index takes nothing away from
      // the other lists.
      EXPECT_EQ(corvane::EntryCount(run.StateNames), 2u);
      EXPECT_EQ(corvane::EntryCount(run.CityNames), c.cities);
      EXPECT_EQ(run.IcaoIndex.size(), c.index);
    });
    EXPECT_EQ(console, c.warning);
  }
}

TEST(DecodeNameList, RecordShorterThanItsHeadIsSkipped) {
  Fs9Builder b;
  // The head ends with the four-byte index offset at +38, so it needs 42 bytes and this record is
  // one short. Nothing is read from it, and one warning names the start of the record.
  Fs9Builder::AddBand(b.AddGroup(0x27), 0, 1, Bytes(41, 0));
  Bytes bytes = b.Build();
  std::string console;
  WalkInProcess(bytes, &console, [](corvane::RunState& run) { EXPECT_TRUE(run.IcaoIndex.empty()); });
  EXPECT_EQ(console, "Warning: damaged name list at offset 0x5C, skipped\n");
}

}  // namespace

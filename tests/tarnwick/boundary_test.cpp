/*
 * Runs Tarnwick on small scenery files built in memory and compares its XML and error output with
 * the expected text. Helper functions describe boundaries whose XML is known; the tests turn them
 * into record bytes, sometimes patch ids, sizes or table entries, and pack them into blocks of a
 * two-level section. RunFile then builds the file and runs the program on it, and ExpectXml checks
 * the outcome. Offsets inside the built file belong to the builder and are read after Build,
 * either in the patch callback or once RunFile has returned.
 */
#include "tarnwick/navaids/boundary_section.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/fsx_builder.h"
#include "tests/support/fsx_waypoint_records.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/xml_check.h"

namespace tarnwick {
namespace {

using fixture::Bytes;
using fixture::Crlf;

// A latitude code counts down from the north pole: degrees are 90 - code * 90 / 2^28. Code 0 is
// N90, 2^28 is the equator, and 100000000 gives 56.4724 degrees, or N56 28.34.
constexpr uint32_t kLat1 = 100000000;  // N56 28.34324
// A longitude code counts east from W180: degrees are code * 180 / 402653184 - 180, so 500000000
// gives 43.5174, or E043 31.05.
constexpr uint32_t kLon1 = 500000000;  // E043 31.04507
constexpr uint32_t kLat0 = 268435456;  // N00 0.00000
constexpr uint32_t kLon0 = 402653184;  // E000 0.00000

Bytes Concat(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The offset is a position in the whole file, in upper-case hex, so callers add the start of the
// block to a position inside it.
std::string Report(const char* what, size_t offset) {
  char line[160];
  std::snprintf(line, sizeof line, "Tarnwick: Error: damaged %s at offset 0x%zX, skipped\n", what, offset);
  return line;
}

// A class C airspace with every kind of outline entry, an unknown one among them.
fixture::Boundary ClassC() {
  fixture::Boundary b;
  b.type = 4;
  // The low nibble is the type of the minimum altitude and the high nibble that of the maximum:
  // 0x31 gives 1, MEAN_SEA_LEVEL, and 3, UNLIMITED.
  b.altitudeTypes = 0x31;
  b.minimumMillimetres = 1500000;
  b.maximumMillimetres = 3048000;
  // Holds the characters that XML must escape inside a quoted attribute: angle brackets, ampersand
  // and double quotes.
  b.name = "Seattle <C> & \"D\"";
  // Type 9 is the unknown entry: it writes nothing, raises no error and uses up no index. Arcs and
  // circles share one index counter, so the two arcs get 0 and 1 and the two circles 2 and 3,
  // whatever stands between them.
  b.outline = std::vector<fixture::OutlineEntry>{
      {1, kLat1, kLon1}, {2, kLat0, kLon0}, {3, 0, 0},     {4, kLat1, kLon0}, {9, kLat1, kLon1},
      {5, kLat0, kLon1}, fixture::CircleEntry(kLat1, 5000.5f), {2, kLat1, kLon1}, fixture::CircleEntry(0, 0.25f)};
  return b;
}

// Compared character by character, so the uneven indents and tabs inside Circle are part of what
// is expected. A circle shows its radius to one decimal (0.25 becomes 0.2) and repeats the
// altitudes of the record, but not its first coordinate.
const char* const kClassCXml =
    "<Boundary\n"
    "  type=\"CLASS_C\"\n"
    "  name=\"Seattle &lt;C&gt; &amp; &quot;D&quot;\">\n"
    "  <BoundaryStart\n"
    "    lat=\"N56 28.34324\"\n"
    "    lon=\"E043 31.04507\"\n"
    "    minimumAltitudeType=\"MEAN_SEA_LEVEL\"\n"
    "    altitudeMinimum=\"1500.00\"\n"
    "    maximumAltitudeType=\"UNLIMITED\"\n"
    "    altitudeMaximum=\"3048.00\"/>\n"
    "  <Line\n"
    "    lat=\"N00 0.00000\"\n"
    "    lon=\"E000 0.00000\"/>\n"
    "  <Origin\n"
    "    lat=\"N90 0.00000\"\n"
    "    lon=\"W180 0.00000\"/>\n"
    "  <Arc\n"
    "    type=\"CLOCKWISE\"\n"
    "    index=\"0\"\n"
    "    lat=\"N56 28.34324\"\n"
    "    lon=\"E000 0.00000\"/>\n"
    "  <Arc\n"
    "    type=\"COUNTER_CLOCKWISE\"\n"
    "    index=\"1\"\n"
    "    lat=\"N00 0.00000\"\n"
    "    lon=\"E043 31.04507\"/>\n"
    "  <Circle\n"
    "    index=\"2\"\n"
    "    radius=\"5000.5\"\n"
    "    minimumAltitudeType=\"MEAN_SEA_LEVEL\"\n"
    "    altitudeMinimum=\"1500.00\"\n"
    "   maximumAltitudeType=\"UNLIMITED\"\n"
    "\t\taltitudeMaximum=\"3048.00\"/>\n"
    "  <Line\n"
    "    lat=\"N56 28.34324\"\n"
    "    lon=\"E043 31.04507\"/>\n"
    "  <Circle\n"
    "    index=\"3\"\n"
    "    radius=\"0.2\"\n"
    "    minimumAltitudeType=\"MEAN_SEA_LEVEL\"\n"
    "    altitudeMinimum=\"1500.00\"\n"
    "   maximumAltitudeType=\"UNLIMITED\"\n"
    "\t\taltitudeMaximum=\"3048.00\"/>\n"
    "</Boundary>\n\n";

// Unnamed, without an outline, with types outside their tables.
fixture::Boundary Unnamed() {
  fixture::Boundary b;
  // 24 is the first airspace type without a keyword; its attribute is still written, with an empty
  // value.
  b.type = 24;
  // Both nibbles, 15 and 4, lie outside the keyword table, but without an outline no altitude is
  // written at all.
  b.altitudeTypes = 0x4F;
  return b;
}

const char* const kUnnamedXml =
    "<Boundary\n"
    "  type=\"\"\n"
    "  name=\"\">\n"
    "</Boundary>\n\n";

// A restricted area with one circle; its altitude types are outside the table.
fixture::Boundary Restricted() {
  fixture::Boundary b;
  b.type = 15;
  b.altitudeTypes = 0x52;
  // Read as a signed number this would be -1 mm and print near zero; unsigned it is 4294967.295 m,
  // printed as 4294967.29. The maximum of 1 mm below rounds to 0.00.
  b.minimumMillimetres = 0xFFFFFFFF;  // unsigned
  b.maximumMillimetres = 1;
  b.name = "R-6701";
  b.outline = std::vector<fixture::OutlineEntry>{{3, kLat1, kLon1}, fixture::CircleEntry(kLat1, 1852.0f)};
  return b;
}

const char* const kRestrictedXml =
    "<Boundary\n"
    "  type=\"RESTRICTED\"\n"
    "  name=\"R-6701\">\n"
    "  <Origin\n"
    "    lat=\"N56 28.34324\"\n"
    "    lon=\"E043 31.04507\"/>\n"
    "  <Circle\n"
    "    index=\"0\"\n"
    "    radius=\"1852.0\"\n"
    "    minimumAltitudeType=\"ABOVE_GROUND_LEVEL\"\n"
    "    altitudeMinimum=\"4294967.29\"\n"
    "   maximumAltitudeType=\"\"\n"
    "\t\taltitudeMaximum=\"0.00\"/>\n"
    "</Boundary>\n\n";

// Keeps the input path beside the result because the program's console text names it and the
// expected XML is built from it.
struct FileRun {
  fixture::TarnwickResult result;
  std::string in;
};

// The patch runs on the finished bytes, after Build and before the program sees them, so it can
// use offsets the builder has worked out and make files the builder would not produce itself.
FileRun RunFile(fixture::FsxBuilder& file, const std::function<void(Bytes&)>& patch = {}) {
  Bytes bgl = file.Build();
  if (patch) patch(bgl);
  fixture::TempDir dir;
  FileRun r;
  r.result = fixture::RunTarnwickOn(dir, bgl);
  r.in = dir.file("in.bgl");
  return r;
}

// The exit code must be 0 for damaged input too: damage is reported and skipped, not fatal.
// Console and error text are left to the caller.
void ExpectXml(const FileRun& r, const std::string& body) {
  EXPECT_EQ(r.result.exitCode, 0);
  EXPECT_EQ(r.result.xml, fixture::TarnwickXml(r.in, body));
  std::string report;
  EXPECT_TRUE(fixture::XmlIsWellFormed(r.result.xml, &report)) << report;
}

TEST(Boundary, RecordsWithEveryOutlineEntryAndNamesThatDoNotCarryOver) {
  fixture::FsxBuilder file;
  auto& section = file.AddTwoLevelSection(0x20);
  // Unnamed follows ClassC within one block, so a name or outline kept from the record before
  // would show up in its XML. Restricted sits in a second block to check that reading goes on
  // there.
  fixture::FsxBuilder::AddBlocks(
      section, {Concat({fixture::BoundaryRecord(ClassC()), fixture::BoundaryRecord(Unnamed())}),
                fixture::BoundaryRecord(Restricted())});
  FileRun r = RunFile(file);
  EXPECT_EQ(r.result.out,
            "Program Tarnwick  version 2006-12-01\nAnalyzing file " + r.in + "\nFile contains boundary data\n");
  EXPECT_EQ(r.result.err, "");
  ExpectXml(r, std::string(kClassCXml) + kUnnamedXml + kRestrictedXml);
}

TEST(Boundary, BlockListedUnderThreeSubsectionEntriesIsWrittenOnce) {
  // Entry 0 lists block A; entry 1 lists A and B; entry 2 lists A. The
  // blocks X and C that the builder placed are listed by no entry.
  fixture::FsxBuilder file;
  auto& section = file.AddTwoLevelSection(0x20);
  Bytes a = Concat({fixture::BoundaryRecord(ClassC()), fixture::BoundaryRecord(Unnamed())});
  Bytes b = fixture::BoundaryRecord(Restricted());
  fixture::Boundary other = Unnamed();
  other.name = "never listed";
  // The blocks are placed in the order of these calls: A is 0, B is 1, and the two copies of the
  // boundary named "never listed" are 2 and 3. That name would appear in the XML if blocks were
  // read by placement instead of through the table.
  fixture::FsxBuilder::AddBlocks(section, {a});
  fixture::FsxBuilder::AddBlocks(section, {b, fixture::BoundaryRecord(other)});
  fixture::FsxBuilder::AddBlocks(section, {fixture::BoundaryRecord(other)});
  FileRun r = RunFile(file, [&](Bytes& bgl) {
    // Entries are 16 bytes long; the patch sets the block count at +4 and the first block index at
    // +8. Entry 1 becomes blocks 0 and 1, and entry 2 points back to block 0, so A is listed three
    // times and B once.
    uint32_t table = file.subsectionTableOffsets[0];
    // Block indices count from the end of the table: A is 0, B is 1.
    fixture::Put32(bgl, table + 16 * 1 + 8, 0);
    fixture::Put32(bgl, table + 16 * 1 + 4, 2);
    fixture::Put32(bgl, table + 16 * 2 + 8, 0);
  });
  EXPECT_EQ(r.result.err, "");
  ExpectXml(r, std::string(kClassCXml) + kUnnamedXml + kRestrictedXml);
}

TEST(Boundary, BlockThatDoesNotStartWithABoundaryRecordIsSkipped) {
  fixture::FsxBuilder file;
  auto& section = file.AddTwoLevelSection(0x20);
  Bytes notBoundary = fixture::BoundaryRecord(Restricted());
  // Changes the low byte of the id in the first record of the block, which is enough to skip the
  // whole block without a report. The empty block is passed over just as quietly, and the third is
  // still written.
  notBoundary[0] = 0x21;
  fixture::FsxBuilder::AddBlocks(section, {notBoundary, Bytes{}, fixture::BoundaryRecord(Unnamed())});
  FileRun r = RunFile(file);
  EXPECT_EQ(r.result.err, "");
  ExpectXml(r, kUnnamedXml);
}

TEST(Boundary, UnknownSubrecordsAreReportedAndALaterOutlineWins) {
  fixture::Boundary b = Restricted();
  fixture::ByteBuilder extra;
  size_t at = extra.beginRecord(0x0050);
  extra.u32(7);
  extra.endRecord(at);
  fixture::Boundary first = ClassC();
  // Without a name, everything after the fixed part of this record is its outline, which can then
  // be cut out as one piece.
  first.name.reset();
  first.outline = std::vector<fixture::OutlineEntry>{{2, kLat0, kLon0}};
  // Restricted's name and outline follow an unknown subrecord and an earlier outline.
  Bytes earlier = fixture::BoundaryRecord(first);
  Bytes record = fixture::BoundaryRecord(b);
  // Insert the earlier outline and the unknown subrecord right after the fixed part.
  Bytes head(record.begin(), record.begin() + 0x20);
  Bytes subrecords(record.begin() + 0x20, record.end());
  Bytes outline(earlier.begin() + 0x20, earlier.end());
  // The fixed part comes from Restricted, so type and altitudes are its own. The single Line of
  // the earlier outline must not appear in the XML: a later outline replaces an earlier one and is
  // not added to it. The unknown subrecord stands in the middle and at the end, hence two reports.
  Bytes combined = Concat({head, outline, extra.bytes(), subrecords, extra.bytes()});
  // The record size at offset 2 must cover the inserted subrecords, or the walk through them would
  // stop at the old length.
  fixture::Put32(combined, 2, static_cast<uint32_t>(combined.size()));

  fixture::FsxBuilder file;
  fixture::FsxBuilder::AddBlocks(file.AddTwoLevelSection(0x20), {combined});
  FileRun r = RunFile(file);
  EXPECT_EQ(r.result.err, "Tarnwick: Error: unknown subrecord in Boundary\n"
                          "Tarnwick: Error: unknown subrecord in Boundary\n");
  ExpectXml(r, kRestrictedXml);
}

TEST(Boundary, DamagedRecordsAndSubrecords) {
  const Bytes classC = fixture::BoundaryRecord(ClassC());
  const Bytes unnamed = fixture::BoundaryRecord(Unnamed());
  // A subrecord starts with a 2-byte id and a 4-byte size; the name adds its text and a closing
  // zero. The 17 characters here make 24 bytes, so the outline starts at 0x20 + 24 = 0x38 in the
  // record.
  const size_t nameSize = 6 + ClassC().name->size() + 1;
  const size_t outlineAt = 0x20 + nameSize;
  auto patched32 = [](Bytes b, size_t at, uint32_t v) {
    fixture::Put32(b, at, v);
    return b;
  };
  auto patched16 = [](Bytes b, size_t at, uint16_t v) {
    fixture::Put16(b, at, v);
    return b;
  };
  // ClassC cut after its fourth outline entry, its count left at nine.
  Bytes cut = patched32(classC, outlineAt + 2, 8 + 4 * 10);
  cut.resize(outlineAt + 8 + 4 * 10);
  fixture::Put32(cut, 2, static_cast<uint32_t>(cut.size()));
  std::string classCFirstFour(kClassCXml);
  // The fourth entry is the clockwise arc, so the XML is cut just before the counter-clockwise one
  // and closed again. Entries that fit are kept even though the outline is reported.
  classCFirstFour = classCFirstFour.substr(0, classCFirstFour.find("  <Arc\n    type=\"COUNTER")) + "</Boundary>\n\n";
  std::string classCNoOutline = "<Boundary\n  type=\"CLASS_C\"\n  name=\"Seattle &lt;C&gt; &amp; &quot;D&quot;\">\n"
                                "</Boundary>\n\n";
  // Size 6 covers id and size but leaves no room for the count, so no entry is read.
  Bytes tinyOutline = patched32(classC, outlineAt + 2, 6);
  tinyOutline.resize(outlineAt + 6);
  fixture::Put32(tinyOutline, 2, static_cast<uint32_t>(tinyOutline.size()));

  struct Case {
    const char* what;
    Bytes block;
    std::string xml;
    const char* damaged;  // what the report names
    size_t at;            // its offset in the block
  };
  // Damage inside a subrecord costs the rest of that record's subrecords at most, as the sound
  // record size still leads to the next record. A bad record size ends the block, since the next
  // start is then unknown: in the 0x1F case the third record is never written. Size 0x21 is one
  // byte more than the 0x20 left in the block.
  const Case cases[] = {
      {"outline count past the subrecord", Concat({cut, unnamed}), classCFirstFour + kUnnamedXml,
       "boundary outline", outlineAt},
      {"outline too small for its count", Concat({tinyOutline, unnamed}), classCNoOutline + kUnnamedXml,
       "boundary outline", outlineAt},
      {"subrecord size 0 ends the subrecords", Concat({patched32(classC, outlineAt + 2, 0), unnamed}),
       classCNoOutline + kUnnamedXml, "boundary subrecord", outlineAt},
      {"subrecord past the record", Concat({patched32(classC, outlineAt + 2, 0x1000), unnamed}),
       classCNoOutline + kUnnamedXml, "boundary subrecord", outlineAt},
      {"record smaller than its fixed part ends the block", Concat({unnamed, patched32(classC, 2, 0x1F), unnamed}),
       kUnnamedXml, "boundary record", unnamed.size()},
      {"record past the block", Concat({unnamed, patched32(unnamed, 2, 0x21)}), kUnnamedXml, "boundary record",
       unnamed.size()},
      {"record id low byte is not examined after the first record",
       Concat({unnamed, patched16(unnamed, 0, 0x0099)}), std::string(kUnnamedXml) + kUnnamedXml, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::FsxBuilder file;
    fixture::FsxBuilder::AddBlocks(file.AddTwoLevelSection(0x20), {c.block});
    FileRun r = RunFile(file);
    // Known only after RunFile has built the file; the reported offset is this block start plus
    // the position given in the case.
    size_t blockAt = file.dataOffsets[0][0];
    EXPECT_EQ(r.result.err, c.damaged ? Report(c.damaged, blockAt + c.at) : "");
    ExpectXml(r, c.xml);
  }
}

TEST(Boundary, EveryAirspaceAndAltitudeTypeKeyword) {
  // Airspace types 0 to 25 (24 and 25 have no keyword), each record with one
  // boundary start whose altitude-type byte pairs minimum type i with maximum
  // type 15 - i.
  const char* const kAirspaces[] = {"NONE",     "CENTER",     "CLASS_A",   "CLASS_B",    "CLASS_C",
                                    "CLASS_D",  "CLASS_E",    "CLASS_F",   "CLASS_G",    "TOWER",
                                    "CLEARANCE", "GROUND",    "DEPARTURE", "APPROACH",   "MOA",
                                    "RESTRICTED", "PROHIBITED", "WARNING", "ALERT",      "DANGER",
                                    "NATIONAL_PARK", "MODEC", "RADAR",     "TRAINING",   "",
                                    ""};
  const char* const kAltitudes[] = {"UNKNOWN", "MEAN_SEA_LEVEL", "ABOVE_GROUND_LEVEL", "UNLIMITED", "", "", "", "",
                                    "",        "",               "",                   "",          "", "", "", ""};
  Bytes block;
  std::string xml;
  for (unsigned i = 0; i < std::size(kAirspaces); ++i) {
    fixture::Boundary b;
    b.type = static_cast<uint8_t>(i);
    // The nibbles add up to 15, so the first 16 records try each value on both sides: i = 1 gives
    // 0xE1, MEAN_SEA_LEVEL with an empty maximum. From i = 16 on the pairs repeat while the
    // airspace type goes on.
    unsigned low = i % 16, high = 15 - i % 16;
    b.altitudeTypes = static_cast<uint8_t>(low | high << 4);
    b.outline = std::vector<fixture::OutlineEntry>{{1, kLat0, kLon0}};
    Bytes record = fixture::BoundaryRecord(b);
    block.insert(block.end(), record.begin(), record.end());
    xml += std::string("<Boundary\n  type=\"") + kAirspaces[i] +
           "\"\n  name=\"\">\n"
           "  <BoundaryStart\n"
           "    lat=\"N00 0.00000\"\n"
           "    lon=\"E000 0.00000\"\n"
           "    minimumAltitudeType=\"" + kAltitudes[low] + "\"\n"
           "    altitudeMinimum=\"0.00\"\n"
           "    maximumAltitudeType=\"" + kAltitudes[high] + "\"\n"
           "    altitudeMaximum=\"0.00\"/>\n"
           "</Boundary>\n\n";
  }
  fixture::FsxBuilder file;
  fixture::FsxBuilder::AddBlocks(file.AddTwoLevelSection(0x20), {block});
  FileRun r = RunFile(file);
  EXPECT_EQ(r.result.err, "");
  ExpectXml(r, xml);
}

TEST(Geopol, SectionIsNamedAndWritesNothing) {
  fixture::FsxBuilder file;
  // The block holds a valid boundary record, so the empty XML comes from the section type 0x23 and
  // not from unreadable data.
  fixture::FsxBuilder::AddBlocks(file.AddTwoLevelSection(0x23), {fixture::BoundaryRecord(ClassC())});
  FileRun r = RunFile(file);
  EXPECT_EQ(r.result.out,
            "Program Tarnwick  version 2006-12-01\nAnalyzing file " + r.in + "\nFile contains geopol data\n");
  EXPECT_EQ(r.result.err, "");
  ExpectXml(r, "");
}

}  // namespace
}  // namespace tarnwick

// VOR/ILS section: top-level Vor elements with their Dme, ILS records
// collected in the airport pass and written through FindIls / WriteIls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarnwick/driver/run_state.h"
#include "tarnwick/navaids/ils_writer.h"
#include "tarnwick/navaids/vor_ils_section.h"
#include "tests/support/fsx_builder.h"
#include "tests/support/fsx_navaid_records.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/xml_check.h"
#include "tests/support/tarnwick_direct_run.h"

namespace fixture {
namespace {

// The section type handed to OneSectionFile. A VOR/ILS record opens with the same value, as the
// cut-off head in DamagedRecordsEndTheWalk shows.
constexpr uint32_t kVorIlsType = 0x13;

// A high VOR with name "Seattle" at N56 28.34324 E043 31.04507.
VorIlsFields SeattleVor() {
  VorIlsFields f;
  f.type = 3;
  f.flags = 0x01;
  // Raw latitude counts down from the north pole, with 268435456 at the equator: 90 - 100000000 *
  // 90 / 268435456 = 56.4724 degrees, which prints as N56 28.34324.
  f.latitude = 100000000;
  // Raw longitude counts east from 180 W, with 402653184 at Greenwich: 500000000 * 180 / 402653184
  // - 180 = 43.5174 degrees, which prints as E043 31.04507.
  f.longitude = 500000000;
  f.altitudeMm = 123456;
  f.frequencyHz = 113900000;
  f.rangeM = 370400.0f;  // not written for a Vor
  f.magvar = -15.5f;
  f.ident = PackIdent("SEA");
  f.region = PackRegion("K1");
  return f;
}

// Longitude comes before latitude here, the reverse of the XML: 402653184 and 268435456 are the
// two zero points. Altitude is in millimetres and range in metres, so the range prints as 185200 /
// 1852 = 100.00N.
DmeFields SeattleDme() { return DmeFields{402653184, 268435456, 45678, 185200.0f}; }

// The localizer of ISEA at KSEA, with back course.
VorIlsFields SeattleIls(std::string_view ident = "ISEA", std::string_view airport = "KSEA") {
  VorIlsFields f;
  // Type 4 makes the record an ILS, which is kept out of the top-level output. Even unknown types
  // such as 0 and 6 still go the Vor way.
  f.type = 4;
  // Bit 2 is the back course flag. PrimaryEndWithoutSubrecords sets bits 0 and 1 instead and
  // expects FALSE.
  f.flags = 0x04;
  f.latitude = 123456789;
  f.longitude = 300000000;
  f.altitudeMm = -1234;
  f.frequencyHz = 110300000;
  f.rangeM = 27780.0f;
  f.magvar = 3.5f;
  f.ident = PackIdent(ident);
  // The airport ident is packed into the region field beside the region. FindIls later matches on
  // it, so the two default arguments belong together.
  f.region = PackRegion("K1", airport);
  f.heading = 123.45f;
  f.width = 4.2f;
  return f;
}

// Longitude first again, then latitude, millimetres, metres and the pitch in degrees. The range
// prints as 18520 / 1852 = 10.0N.
GlideSlopeFields SeattleGlideSlope() { return GlideSlopeFields{350000000, 200000000, 56789, 18520.0f, 2.75f}; }
DmeFields SeattleIlsDme() { return DmeFields{450000000, 250000000, 15000, 46300.0f}; }

// The Vor of SeattleVor() with name and DME.
const char* const kSeattleVorXml =
    "<Vor\n"
    "  lat=\"N56 28.34324\"\n"
    "  lon=\"E043 31.04507\"\n"
    "  alt=\"123.46M\"\n"
    "  type=\"HIGH\"\n"
    "  frequency=\"113.900\"\n"
    "  magvar=\"-15.50\"\n"
    "  region=\"K1\"\n"
    "  ident=\"SEA\"\n"
    "  name=\"Seattle\"\n"
    "  nav=\"TRUE\"\n"
    "  dmeOnly=\"FALSE\"\n"
    "  dme=\"TRUE\">\n"
    "  <Dme\n"
    "    lat=\"N00 0.00000\"\n"
    "    lon=\"E000 0.00000\"\n"
    "    alt=\"45.678\"\n"
    "    range=\"100.00N\" />\n"
    "</Vor>\n\n";

// The head of SeattleVor() up to the name, for cases that vary the rest.
std::string VorHead(const std::string& type, const std::string& name = "Seattle") {
  // Type and name go into the text unchanged, so a caller must pass the name already escaped. The
  // element stays open after the name; the caller appends one of the nav texts and one of the end
  // texts.
  return "<Vor\n"
         "  lat=\"N56 28.34324\"\n"
         "  lon=\"E043 31.04507\"\n"
         "  alt=\"123.46M\"\n"
         "  type=\"" + type + "\"\n"
         "  frequency=\"113.900\"\n"
         "  magvar=\"-15.50\"\n"
         "  region=\"K1\"\n"
         "  ident=\"SEA\"\n"
         "  name=\"" + name + "\"\n";
}

// The two attributes are opposites driven by one flag, bit 0 of the record's flags, so they are
// kept as a pair.
const char* const kNavOn = "  nav=\"TRUE\"\n  dmeOnly=\"FALSE\"\n";
const char* const kNavOff = "  nav=\"FALSE\"\n  dmeOnly=\"TRUE\"\n";
// Without a Dme the element closes with one line break, with a Dme there is a blank line after it.
// Tests that put elements in a row depend on this difference.
const char* const kNoDmeEnd = "  dme=\"FALSE\">\n</Vor>\n";
// VorHead("HIGH") + kNavOn + this text gives exactly kSeattleVorXml, so a change to one has to be
// made in the other as well.
const char* const kSeattleDmeEnd =
    "  dme=\"TRUE\">\n"
    "  <Dme\n"
    "    lat=\"N00 0.00000\"\n"
    "    lon=\"E000 0.00000\"\n"
    "    alt=\"45.678\"\n"
    "    range=\"100.00N\" />\n"
    "</Vor>\n\n";

// The expected document depends on the input path, so `dir` has to be the directory the run itself
// used.
std::string WholeXml(const TempDir& dir, const std::string& body) {
  return fixture::TarnwickXml(dir.file("in.bgl"), body);
}

// Capital hex digits, right-aligned in 16 columns.
std::string PaddedHex(uint32_t value) {
  // A 32-bit value has at most 8 hex digits, so the buffer is large enough and the subtraction
  // below cannot go under zero. For 0xC8 the result is 14 spaces and "C8".
  char digits[16];
  std::snprintf(digits, sizeof digits, "%X", value);
  std::string hex = digits;
  return std::string(16 - hex.size(), ' ') + hex;
}

// Compares a fragment written inside an open element exactly, and checks
// that it is well-formed there.
void ExpectFragment(const std::string& xml, const std::string& expected) {
  // The exact comparison includes indentation and line ends. The wrapper is needed for the second
  // check because a fragment may hold several sibling elements, while an XML document has one
  // root.
  EXPECT_EQ(xml, expected);
  std::string report;
  EXPECT_TRUE(XmlIsWellFormed("<Airport>" + xml + "</Airport>", &report)) << report;
}

// The checker fills the report, and the assertion prints it if the text is not well-formed.
void ExpectWellFormed(const std::string& xml) {
  std::string report;
  EXPECT_TRUE(XmlIsWellFormed(xml, &report)) << report;
}

// Runs one record per case through the whole program and varies type, nav bit and DME. An unknown
// type is no reason to drop the record: the type attribute is left empty, one alert is shown and
// the rest is written as usual.
TEST(VorIlsSection, VorTypesNavFlagAndDme) {
  struct Case {
    const char* name;
    uint8_t type;
    uint8_t flags;
    bool dme;
    const char* typeText;
    const char* alerts;
  };
  const Case cases[] = {
      {"terminal", 1, 0x01, false, "TERMINAL", ""},
      {"low with DME", 2, 0x01, true, "LOW", ""},
      {"high, nav clear, with DME", 3, 0x00, true, "HIGH", ""},
      {"VOT, nav clear", 5, 0x00, false, "VOT", ""},
      {"other flag bits do not count as nav", 1, 0xFE, false, "TERMINAL", ""},
      {"type 0", 0, 0x01, false, "", "Tarnwick: Error: unknown VOR Type\n"},
      {"type 6 with DME", 6, 0x01, true, "", "Tarnwick: Error: unknown VOR Type\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VorIlsFields f = SeattleVor();
    f.type = c.type;
    f.flags = c.flags;
    std::vector<Bytes> subs = {NameSubrecord("Seattle")};
    if (c.dme) subs.push_back(DmeSubrecord(SeattleDme()));
    TempDir dir;
    TarnwickResult r = RunTarnwickOn(dir, OneSectionFile(kVorIlsType, VorIlsRecord(f, subs), 1));
    EXPECT_EQ(r.exitCode, 0);
    // The expected nav text follows bit 0 alone. For flags 0xFE, 0xFE & 1 is 0, so kNavOff is
    // expected although all other bits are set.
    std::string body = VorHead(c.typeText) + ((c.flags & 1) ? kNavOn : kNavOff) + (c.dme ? kSeattleDmeEnd : kNoDmeEnd);
    EXPECT_EQ(r.xml, WholeXml(dir, body));
    EXPECT_EQ(r.err, c.alerts);
    ExpectWellFormed(r.xml);
  }
}

// The plain record stands first so that the single line break after its closing tag is seen
// directly before the next Vor.
TEST(VorIlsSection, VorWithoutDmeIsFollowedDirectlyByTheNextElement) {
  VorIlsFields plain = SeattleVor();
  plain.type = 2;
  Bytes data = Concat({VorIlsRecord(plain, {NameSubrecord("Seattle")}),
                       VorIlsRecord(SeattleVor(), {NameSubrecord("Seattle"), DmeSubrecord(SeattleDme())})});
  TempDir dir;
  TarnwickResult r = RunTarnwickOn(dir, OneSectionFile(kVorIlsType, data, 2));
  EXPECT_EQ(r.xml, WholeXml(dir, VorHead("LOW") + kNavOn + "  dme=\"FALSE\">\n</Vor>\n" + kSeattleVorXml));
  // The section is announced once on standard output, although it holds two records.
  EXPECT_EQ(r.out, "Program Tarnwick  version 2006-12-01\nAnalyzing file " + dir.file("in.bgl") +
                       "\nFile contains VOR/ILS data\n");
  EXPECT_EQ(r.err, "");
  ExpectWellFormed(r.xml);
}

// Checks how the subrecords behind the fixed part shape the element. They are all read before the
// attributes are settled, since name and dme are attributes of the opening tag.
TEST(VorIlsSection, VorSubrecords) {
  struct Case {
    const char* name;
    std::vector<Bytes> subrecords;
    // Kept per case because the last case adds airport bits to the region; the others use the
    // plain region of SeattleVor().
    uint32_t region;
    std::string body;
    const char* alerts;
  };
  VorIlsFields f = SeattleVor();
  DmeFields otherDme = SeattleDme();
  // Values that differ from SeattleDme(), so the output shows which DME was taken: -500 mm prints
  // as -0.500 and 1852 m as 1.00N.
  otherDme.altitudeMm = -500;
  otherDme.rangeM = 1852.0f;
  // The two unterminated names stand back to back on purpose: if reading ran past the end of the
  // first or last one, foreign bytes would show up in the name. 0x19 is the id of the name
  // subrecord; 0x15 and 0x42 are ids a VOR does not know, and each occurrence gives its own alert.
  const Case cases[] = {
      {"no subrecords: empty name, no DME", {}, f.region, VorHead("HIGH", "") + kNavOn + kNoDmeEnd, ""},
      {"name texts are escaped",
       {NameSubrecord("A&M \"Big\" <VOR>")},
       f.region,
       VorHead("HIGH", "A&amp;M &quot;Big&quot; &lt;VOR&gt;") + kNavOn + kNoDmeEnd,
       ""},
      {"the last name and the last DME win",
       {NameSubrecord("First"), DmeSubrecord(otherDme), NameSubrecord("Seattle"), DmeSubrecord(SeattleDme())},
       f.region,
       kSeattleVorXml,
       ""},
      {"an earlier DME stays when a later one is absent",
       {DmeSubrecord(otherDme), NameSubrecord("Seattle")},
       f.region,
       VorHead("HIGH") + kNavOn +
           "  dme=\"TRUE\">\n  <Dme\n    lat=\"N00 0.00000\"\n    lon=\"E000 0.00000\"\n    alt=\"-0.500\"\n"
           "    range=\"1.00N\" />\n</Vor>\n\n",
       ""},
      {"unknown subrecords are reported and skipped",
       {OtherSubrecord(0x15, Bytes(22, 0)), NameSubrecord("Seattle"), OtherSubrecord(0x42)},
       f.region,
       VorHead("HIGH") + kNavOn + kNoDmeEnd,
       "Tarnwick: Internal Error: unknown subrecord in VOR\nTarnwick: Internal Error: unknown subrecord in VOR\n"},
      {"a name without zero byte ends with its subrecord",
       {OtherSubrecord(0x19, {'S', 'e', 'a', 't', 't', 'l', 'e'}), OtherSubrecord(0x19, {'S', 'e', 'a', 't', 't', 'l', 'e'})},
       f.region,
       VorHead("HIGH") + kNavOn + kNoDmeEnd,
       ""},
      {"airport bits of the region field are not part of the region",
       {NameSubrecord("Seattle")},
       PackRegion("K1", "KSEA"),
       VorHead("HIGH") + kNavOn + kNoDmeEnd,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VorIlsFields g = f;
    g.region = c.region;
    TempDir dir;
    TarnwickResult r = RunTarnwickOn(dir, OneSectionFile(kVorIlsType, VorIlsRecord(g, c.subrecords), 1));
    EXPECT_EQ(r.xml, WholeXml(dir, c.body));
    EXPECT_EQ(r.err, c.alerts);
    ExpectWellFormed(r.xml);
  }
}

// The announced count is a check and not a limit: records beyond it give a warning and are still
// processed.
TEST(VorIlsSection, MoreRecordsThanAnnouncedWarnInEachPass) {
  struct Case {
    const char* name;
    uint32_t count;
    bool airportPass;
    int warnings;
  };
  // The data holds three records, so a pass warns 3 - count times. With count 1 that is two
  // warnings, and with the airport pass running as well it is four.
  const Case cases[] = {
      {"count matches", 3, false, 0},
      {"one too many, normal pass only", 2, false, 1},
      {"one too many, both passes", 2, true, 2},
      {"two too many, both passes", 1, true, 4},
      {"count 0", 0, false, 3},
  };
  // Two VORs around an ILS: the ILS is counted too.
  Bytes data = Concat({VorIlsRecord(SeattleVor(), {NameSubrecord("Seattle"), DmeSubrecord(SeattleDme())}),
                       VorIlsRecord(SeattleIls()),
                       VorIlsRecord(SeattleVor(), {NameSubrecord("Seattle"), DmeSubrecord(SeattleDme())})});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TarnwickResult r = RunTarnwickOn(dir, OneSectionFile(kVorIlsType, data, c.count, c.airportPass));
    // The XML is the same in all cases: both VORs appear however small the count is, and the ILS
    // between them does not.
    EXPECT_EQ(r.xml, WholeXml(dir, std::string(kSeattleVorXml) + kSeattleVorXml));
    std::string expected;
    for (int i = 0; i < c.warnings; ++i) expected += "Tarnwick: Warning: more records in Navaid section than expected\n";
    EXPECT_EQ(r.err, expected);
  }
}

// An NDB record between two VORs is well-formed but has a foreign id. The walk stops there instead
// of skipping it, so the second VOR is not written.
TEST(VorIlsSection, IllegalRecordEndsTheSubsection) {
  Bytes vor = VorIlsRecord(SeattleVor(), {NameSubrecord("Seattle"), DmeSubrecord(SeattleDme())});
  Bytes stray = NdbRecord(NdbFields{});
  Bytes data = Concat({vor, stray, vor});
  for (bool airportPass : {false, true}) {
    SCOPED_TRACE(airportPass ? "with airport pass" : "normal pass only");
    FsxBuilder file;
    Bytes bgl = OneSectionFile(kVorIlsType, data, 3, airportPass, &file);
    // The offsets become available once OneSectionFile has filled the builder. back() picks the
    // navaid section with or without an airport pass, and the stray record begins where the first
    // VOR ends.
    uint32_t at = file.dataOffsets.back()[0] + static_cast<uint32_t>(vor.size());
    std::string line = "Tarnwick: Error: ilegal record in navaid section at " + PaddedHex(at) + "\n";
    TempDir dir;
    TarnwickResult r = RunTarnwickOn(dir, bgl);
    EXPECT_EQ(r.xml, WholeXml(dir, kSeattleVorXml));
    // Both passes walk the subsection and stop at the same record, so the line appears twice when
    // the airport pass runs.
    EXPECT_EQ(r.err, airportPass ? line + line : line);
    ExpectWellFormed(r.xml);
  }
  // A small offset is right-aligned in 16 columns.
  FsxBuilder file;
  Bytes bgl = OneSectionFile(kVorIlsType, stray, 1, false, &file);
  TempDir dir;
  TarnwickResult r = RunTarnwickOn(dir, bgl);
  // The stray record is the first one here, so the reported place is the start of the data itself.
  EXPECT_EQ(r.err, "Tarnwick: Error: ilegal record in navaid section at " + PaddedHex(file.dataOffsets.back()[0]) + "\n");
}

// ILS records stand before and after the VOR, so skipping one must leave the walk at the right
// place for the next.
TEST(VorIlsSection, IlsIsNeverWrittenAtTopLevel) {
  Bytes data = Concat({VorIlsRecord(SeattleIls(), {GlideSlopeSubrecord(SeattleGlideSlope()), NameSubrecord("ILS")}),
                       VorIlsRecord(SeattleVor(), {NameSubrecord("Seattle"), DmeSubrecord(SeattleDme())}),
                       VorIlsRecord(SeattleIls("IBFI", "KBFI"))});
  for (bool airportPass : {false, true}) {
    SCOPED_TRACE(airportPass ? "with airport pass" : "normal pass only");
    TempDir dir;
    TarnwickResult r = RunTarnwickOn(dir, OneSectionFile(kVorIlsType, data, 3, airportPass));
    EXPECT_EQ(r.xml, WholeXml(dir, kSeattleVorXml));
    // With the airport pass the two ILS records are collected and no airport takes them; entries
    // left over raise no alert.
    EXPECT_EQ(r.err, "");
    ExpectWellFormed(r.xml);
  }
}

// Looks at the list the airport pass leaves behind. An ILS without airport ident is collected as
// well, with an empty AirportIdent, and the VOR is passed over.
TEST(VorIlsSection, AirportPassCollectsEveryIlsAndWritesNothing) {
  VorIlsFields orphan = SeattleIls("IXYZ", "");
  Bytes data = Concat({VorIlsRecord(SeattleIls()), VorIlsRecord(SeattleVor()), VorIlsRecord(orphan),
                       VorIlsRecord(SeattleIls("IBFI", "KBFI"))});
  FsxBuilder file;
  DirectRun direct(OneSectionFile(kVorIlsType, data, 4, true, &file));
  // The last argument selects the airport pass, the one that fills IlsEntries.
  direct.Process(tarnwick::HandlerSlot::VorIls, 1);
  ASSERT_EQ(direct.run.IlsEntries.size(), 3u);
  const std::vector<tarnwick::IlsEntry> entries = direct.run.IlsEntries.Entries();
  auto it = entries.begin();
  uint32_t base = file.dataOffsets.back()[0];
  // The records carry no subrecords and the idents are packed into fixed fields, so all three ILS
  // records have the same size.
  size_t ilsSize = VorIlsRecord(SeattleIls()).size(), vorSize = VorIlsRecord(SeattleVor()).size();
  struct Want {
    const char* ident;
    const char* airport;
    size_t offset;
  };
  // Entries keep file order. With 0x38 bytes for an ILS and 0x28 for a VOR, the offsets are base,
  // base + 96 and base + 152.
  const Want wants[] = {{"ISEA", "KSEA", base},
                        {"IXYZ", "", base + ilsSize + vorSize},
                        {"IBFI", "KBFI", base + 2 * ilsSize + vorSize}};
  for (const Want& w : wants) {
    // The size check above guarantees one entry for each expected row, so the iterator stays in
    // range.
    const tarnwick::IlsEntry& e = *it++;
    EXPECT_EQ(e.Ident, w.ident);
    EXPECT_EQ(e.AirportIdent, w.airport);
    EXPECT_EQ(e.Record.fileOffset(), w.offset);
    EXPECT_EQ(e.Record.size(), ilsSize);
  }
  EXPECT_EQ(direct.Xml(), "");
  EXPECT_EQ(direct.Err(), "");
}

// The element as it stands inside a runway, hence the indentation. Units differ from the top-level
// form: the Dme altitude has two decimals and an M, and ranges have one decimal, for example 27780
// / 1852 = 15.0N. Callers convert the line ends with Crlf.
const char* const kSeattleIlsXml =
    "    <Ils end=\"SECONDARY\" ident=\"ISEA\"\n"
    "      lat=\"N48 36.47316\"\n"
    "      lon=\"W045 53.37296\"\n"
    "      alt=\"-1.23M\"\n"
    "      frequency=\"110.300\"\n"
    "      range=\"15.0N\"\n"
    "      magvar=\"3.50\"\n"
    "      backCourse=\"TRUE\"\n"
    "      heading=\"123.45\"\n"
    "      width=\"4.20\"\n"
    "      name=\"Seattle ILS &amp; 16R\">\n"
    "      <GlideSlope\n"
    "        lat=\"N22 56.68648\"\n"
    "        lon=\"W023 32.26845\"\n"
    "        alt=\"56.79M\"\n"
    "        pitch=\"2.75\"\n"
    "        range=\"10.0N\"/>\n"
    "      <Dme\n"
    "        lat=\"N06 10.85810\"\n"
    "        lon=\"E021 9.94057\"\n"
    "        alt=\"15.00M\"\n"
    "        range=\"25.0N\"/>\n"
    "    </Ils>\n\n";

// Collects the ILS records of `data` in the airport pass of a direct run.
struct CollectedIls {
  // Forces an airport pass into the file and runs just that pass, so nothing has been written to
  // the XML when a test makes its own WriteIls or FindIls calls.
  explicit CollectedIls(const Bytes& data, uint32_t count) : direct(OneSectionFile(kVorIlsType, data, count, true)) {
    direct.Process(tarnwick::HandlerSlot::VorIls, 1);
  }
  DirectRun direct;
};

TEST(WriteIls, WholeElementWithGlideSlopeAndDme) {
  CollectedIls c(VorIlsRecord(SeattleIls(), {NameSubrecord("Seattle ILS & 16R"), GlideSlopeSubrecord(SeattleGlideSlope()),
                                             DmeSubrecord(SeattleIlsDme())}),
                 1);
  ASSERT_EQ(c.direct.run.IlsEntries.size(), 1u);
  // The last argument is the runway end: false gives SECONDARY, true gives PRIMARY. WriteIls does
  // not remove the entry; taking it out of the list is left to FindIls.
  tarnwick::WriteIls(c.direct.run, c.direct.run.IlsEntries.front(), false);
  ExpectFragment(c.direct.Xml(), Crlf(kSeattleIlsXml));
  EXPECT_EQ(c.direct.Err(), "");
}

TEST(WriteIls, PrimaryEndWithoutSubrecords) {
  VorIlsFields f = SeattleIls();
  f.flags = 0x03;  // bits 0 and 1 say nothing about the back course
  CollectedIls c(VorIlsRecord(f), 1);
  ASSERT_EQ(c.direct.run.IlsEntries.size(), 1u);
  tarnwick::WriteIls(c.direct.run, c.direct.run.IlsEntries.front(), true);
  // A missing name is written as an empty attribute, and the element keeps separate opening and
  // closing tags even with no children.
  ExpectFragment(c.direct.Xml(), Crlf("    <Ils end=\"PRIMARY\" ident=\"ISEA\"\n"
                                 "      lat=\"N48 36.47316\"\n"
                                 "      lon=\"W045 53.37296\"\n"
                                 "      alt=\"-1.23M\"\n"
                                 "      frequency=\"110.300\"\n"
                                 "      range=\"15.0N\"\n"
                                 "      magvar=\"3.50\"\n"
                                 "      backCourse=\"FALSE\"\n"
                                 "      heading=\"123.45\"\n"
                                 "      width=\"4.20\"\n"
                                 "      name=\"\">\n"
                                 "    </Ils>\n\n"));
  EXPECT_EQ(c.direct.Err(), "");
}

// Each kind occurs twice, and the earlier one carries a value that would show in the output if it
// were used: pitch 9.0, range 1 m and the name "old".
TEST(WriteIls, LastSubrecordOfEachKindWinsAndUnknownOnesAreSilent) {
  GlideSlopeFields firstSlope = SeattleGlideSlope();
  firstSlope.pitch = 9.0f;
  DmeFields firstDme = SeattleIlsDme();
  firstDme.rangeM = 1.0f;
  // The DME stands before the glide slope here, yet the expected text has GlideSlope first: the
  // order of the children does not follow the record. Subrecord 0x33 gives no alert, whereas an
  // unknown one in a VOR does.
  CollectedIls c(VorIlsRecord(SeattleIls(), {DmeSubrecord(firstDme), GlideSlopeSubrecord(firstSlope),
                                             NameSubrecord("old"), OtherSubrecord(0x33, Bytes(4, 0xEE)),
                                             NameSubrecord("Seattle ILS & 16R"), GlideSlopeSubrecord(SeattleGlideSlope()),
                                             DmeSubrecord(SeattleIlsDme())}),
                 1);
  ASSERT_EQ(c.direct.run.IlsEntries.size(), 1u);
  tarnwick::WriteIls(c.direct.run, c.direct.run.IlsEntries.front(), false);
  ExpectFragment(c.direct.Xml(), Crlf(kSeattleIlsXml));
  EXPECT_EQ(c.direct.Err(), "");
}

// Distinguishes the ILS records of the FindIls cases by their frequency.
VorIlsFields IlsAt(std::string_view ident, std::string_view airport, uint32_t frequencyHz) {
  // The frequency is what a test reads back, so entries with equal idents can still be told apart.
  VorIlsFields f = SeattleIls(ident, airport);
  f.frequencyHz = frequencyHz;
  return f;
}

std::string FrequencyOf(const std::string& xml) {
  // Reads the first frequency in the text: the search string is 11 characters long and a value
  // such as 108.300 is 7. Without a match the result is empty, which fails the comparison in the
  // caller.
  size_t at = xml.find("frequency=\"");
  return at == std::string::npos ? "" : xml.substr(at + 11, 7);
}

// The first two entries each agree in one ident only, so a match on either alone would take the
// wrong record. The last two agree in both, which shows that file order decides.
TEST(FindIls, MatchesIdentAndAirportIdent) {
  CollectedIls c(Concat({VorIlsRecord(IlsAt("ISEA", "KBFI", 108100000)), VorIlsRecord(IlsAt("IBFI", "KSEA", 108200000)),
                         VorIlsRecord(IlsAt("ISEA", "KSEA", 108300000), {NameSubrecord("Seattle ILS & 16R"),
                                                                          GlideSlopeSubrecord(SeattleGlideSlope()),
                                                                          DmeSubrecord(SeattleIlsDme())}),
                         VorIlsRecord(IlsAt("ISEA", "KSEA", 108400000))}),
                 4);
  auto& run = c.direct.run;
  // The airport ident is passed as text and the ILS ident in packed form. A match is written and
  // taken out of the list.
  tarnwick::FindIls(run, "KSEA", PackIdentUnshifted("ISEA"), false);
  // The first entry with both idents equal was taken; the others stay in order.
  ASSERT_EQ(run.IlsEntries.size(), 3u);
  std::vector<uint32_t> left;
  // The frequency is at offset 0x14 of the record. 108.3 is the one missing from the list.
  for (const auto& e : run.IlsEntries.Entries()) left.push_back(e.Record.u32(0x14));
  EXPECT_EQ(left, (std::vector<uint32_t>{108100000, 108200000, 108400000}));
  std::string xml = c.direct.Xml();
  EXPECT_EQ(FrequencyOf(xml), "108.300");
  std::string expected = kSeattleIlsXml;
  // Apart from the frequency the record equals the one behind kSeattleIlsXml, so one replacement
  // gives the expected text.
  expected.replace(expected.find("110.300"), 7, "108.300");
  ExpectFragment(xml, Crlf(expected));
  EXPECT_EQ(c.direct.Err(), "");
}

// Follows the list from two entries down to none, because the alert depends on whether anything is
// left in it.
TEST(FindIls, NotFoundAlertOnlyWhileTheListHoldsEntries) {
  CollectedIls c(Concat({VorIlsRecord(IlsAt("ISEA", "KSEA", 108300000)), VorIlsRecord(IlsAt("IBFI", "KBFI", 108200000))}),
                 2);
  auto& run = c.direct.run;
  // Same ident at another airport, another ident at the same airport, and
  // idents compared case-sensitively: none is taken.
  tarnwick::FindIls(run, "KBFI", PackIdentUnshifted("ISEA"), true);
  tarnwick::FindIls(run, "KSEA", PackIdentUnshifted("IBFI"), true);
  tarnwick::FindIls(run, "ksea", PackIdentUnshifted("ISEA"), true);
  // A miss leaves the list as it was.
  EXPECT_EQ(run.IlsEntries.size(), 2u);
  // The first runway end takes ISEA; a second end naming it gets the alert
  // while IBFI is still in the list.
  tarnwick::FindIls(run, "KSEA", PackIdentUnshifted("ISEA"), true);
  // ISEA was taken by the call before, so this one misses. IBFI keeps the list from being empty,
  // and that is why the alert appears.
  tarnwick::FindIls(run, "KSEA", PackIdentUnshifted("ISEA"), false);
  // Takes the last entry; from here on misses are silent.
  tarnwick::FindIls(run, "KBFI", PackIdentUnshifted("IBFI"), false);
  EXPECT_TRUE(run.IlsEntries.empty());
  // With the list empty, nothing is written and nothing is shown.
  tarnwick::FindIls(run, "KSEA", PackIdentUnshifted("ISEA"), true);
  tarnwick::FindIls(run, "KXYZ", PackIdentUnshifted("IXYZ"), false);

  std::string xml = c.direct.Xml();
  // Position 4 is just behind the indentation, so the three misses before wrote nothing.
  EXPECT_EQ(xml.find("<Ils end=\"PRIMARY\" ident=\"ISEA\""), 4u);
  EXPECT_EQ(FrequencyOf(xml), "108.300");
  size_t second = xml.find("<Ils end=\"SECONDARY\" ident=\"IBFI\"");
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(FrequencyOf(xml.substr(second)), "108.200");
  // Two calls matched, so there is no third element.
  EXPECT_EQ(xml.find("<Ils", second + 1), std::string::npos);
  std::string report;
  EXPECT_TRUE(XmlIsWellFormed("<Runway>" + xml + "</Runway>", &report)) << report;
  // Four alerts in call order: the three misses at the start and the second request for ISEA. The
  // two calls on the empty list add none.
  EXPECT_EQ(c.direct.Err(),
            "Tarnwick: ILS ISEA of airport KBFI not found\n"
            "Tarnwick: ILS IBFI of airport KSEA not found\n"
            "Tarnwick: ILS ISEA of airport ksea not found\n"
            "Tarnwick: ILS ISEA of airport KSEA not found\n");
}

TEST(FindIls, EmptyListIsSilent) {
  // A lone VOR gives the airport pass something to walk but nothing to collect.
  DirectRun direct(OneSectionFile(kVorIlsType, VorIlsRecord(SeattleVor()), 1, true));
  direct.Process(tarnwick::HandlerSlot::VorIls, 1);
  ASSERT_TRUE(direct.run.IlsEntries.empty());
  tarnwick::FindIls(direct.run, "KSEA", PackIdentUnshifted("ISEA"), true);
  EXPECT_EQ(direct.Xml(), "");
  EXPECT_EQ(direct.Err(), "");
}

// Damage has two reaches. A damaged record ends the walk of the subsection, because the place of
// the next record is unknown. A damaged subrecord ends only the walk inside its record: the Vor is
// written with what was read so far, and the next record follows.
TEST(VorIlsSection, DamagedRecordsEndTheWalk) {
  Bytes vor = VorIlsRecord(SeattleVor(), {NameSubrecord("Seattle"), DmeSubrecord(SeattleDme())});
  struct Case {
    const char* name;
    Bytes second;       // the record after one good VOR
    // Records and subrecords both start with a 2-byte id and then a 4-byte size, so the size field
    // is at the start of the structure plus 2.
    size_t sizeAt;      // where in `second` to patch a size field (npos: keep)
    uint32_t size;
    size_t damageAt;    // offset of the damaged structure within `second`
    const char* what;
    std::string body;   // XML written for `second`
  };
  Bytes ils = VorIlsRecord(SeattleIls());
  Bytes named = VorIlsRecord(SeattleVor(), {NameSubrecord("Seattle"), DmeSubrecord(SeattleDme())});
  size_t nameSize = NameSubrecord("Seattle").size();
  const size_t npos = std::string::npos;
  // Sizes sit just outside what is accepted: 5 is one below the 6-byte head, 0x27 and 0x37 are one
  // below the fixed parts 0x28 and 0x38, and 2 * vor.size() + 1 is one more than the bytes left
  // for the second and third VOR. With the name subrecord damaged, name and DME are both lost.
  const Case cases[] = {
      {"record size 0", vor, 2, 0, 0, "VOR/ILS record", ""},
      {"record size below its head", vor, 2, 5, 0, "VOR/ILS record", ""},
      {"record runs past the subsection", vor, 2, static_cast<uint32_t>(2 * vor.size() + 1), 0, "VOR/ILS record", ""},
      {"VOR shorter than its fixed part", vor, 2, 0x27, 0, "VOR/ILS record", ""},
      {"ILS shorter than its fixed part", ils, 2, 0x37, 0, "VOR/ILS record", ""},
      {"head cut off by the subsection end", Bytes{0x13, 0x00, 0x30}, npos, 0, 0, "VOR/ILS record", ""},
      {"subrecord runs past its record", named, 0x28 + nameSize + 2, 0x40, 0x28 + nameSize, "VOR subrecord",
       VorHead("HIGH") + kNavOn + kNoDmeEnd},
      {"subrecord size 0", named, 0x28 + 2, 0, 0x28, "VOR subrecord", VorHead("HIGH", "") + kNavOn + kNoDmeEnd},
      {"DME subrecord shorter than its fields", named, 0x28 + nameSize + 2, 0x14, 0x28 + nameSize, "DME subrecord",
       VorHead("HIGH") + kNavOn + kNoDmeEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes second = c.second;
    // Patches the copy, so the good VORs around it keep their size.
    if (c.sizeAt != npos) Put32(second, c.sizeAt, c.size);
    FsxBuilder file;
    // A good VOR before the damaged record, and one after it that is never reached
    // when the damage is in the record itself.
    Bytes data = Concat({vor, second, vor});
    // The cut-off head has to be the last thing in the subsection; bytes of a following VOR would
    // complete it.
    if (c.sizeAt == npos) data = Concat({vor, second});
    Bytes bgl = OneSectionFile(kVorIlsType, data, 3, false, &file);
    size_t at = file.dataOffsets.back()[0] + vor.size() + c.damageAt;
    bool recordDamage = std::string(c.what) == "VOR/ILS record";
    TempDir dir;
    TarnwickResult r = RunTarnwickOn(dir, bgl);
    // The good VOR comes first in all cases; the third one is expected only when the damage stayed
    // inside a record.
    std::string body = std::string(kSeattleVorXml) + c.body + (recordDamage ? "" : kSeattleVorXml);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.xml, WholeXml(dir, body));
    char line[128];
    std::snprintf(line, sizeof line, "Tarnwick: Error: damaged %s at offset 0x%zX, skipped\n", c.what, at);
    // The one alert is the damage itself. Finding fewer records than the three announced is not
    // reported.
    EXPECT_EQ(r.err, line);
    ExpectWellFormed(r.xml);
  }
}

// The opening tag stays valid when the walk stops early: children read before the damage are kept,
// later ones are dropped, and the closing tag follows.
TEST(WriteIls, DamagedSubrecordEndsTheWalkAndTheElementIsClosed) {
  struct Case {
    const char* name;
    std::vector<Bytes> subrecords;
    size_t sizeAt;  // offset of the patched size field from the first subrecord
    uint32_t size;
    const char* what;
    const char* children;
  };
  Bytes slope = GlideSlopeSubrecord(SeattleGlideSlope());
  const char* slopeXml =
      "      <GlideSlope\n"
      "        lat=\"N22 56.68648\"\n"
      "        lon=\"W023 32.26845\"\n"
      "        alt=\"56.79M\"\n"
      "        pitch=\"2.75\"\n"
      "        range=\"10.0N\"/>\n";
  // In the second case the DME behind the short glide slope is intact, but it is not written
  // either, because the walk ends at the first damage.
  const Case cases[] = {
      {"subrecord past the record", {slope, DmeSubrecord(SeattleIlsDme())}, slope.size() + 2, 0x100, "ILS subrecord",
       slopeXml},
      {"glide slope shorter than its fields", {slope, DmeSubrecord(SeattleIlsDme())}, 2, 0x18, "glide slope subrecord",
       ""},
      {"DME shorter than its fields", {slope, DmeSubrecord(SeattleIlsDme())}, slope.size() + 2, 0x10, "DME subrecord",
       slopeXml},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes record = VorIlsRecord(SeattleIls(), c.subrecords);
    // The subrecords of an ILS begin at 0x38, right behind its fixed part.
    Put32(record, 0x38 + c.sizeAt, c.size);
    FsxBuilder file;
    DirectRun direct(OneSectionFile(kVorIlsType, record, 1, true, &file));
    direct.Process(tarnwick::HandlerSlot::VorIls, 1);
    // The record's own size is still right, so the airport pass collects it despite the bad
    // subrecord.
    ASSERT_EQ(direct.run.IlsEntries.size(), 1u);
    tarnwick::FindIls(direct.run, "KSEA", PackIdentUnshifted("ISEA"), true);
    ExpectFragment(direct.Xml(), Crlf(std::string("    <Ils end=\"PRIMARY\" ident=\"ISEA\"\n"
                                             "      lat=\"N48 36.47316\"\n"
                                             "      lon=\"W045 53.37296\"\n"
                                             "      alt=\"-1.23M\"\n"
                                             "      frequency=\"110.300\"\n"
                                             "      range=\"15.0N\"\n"
                                             "      magvar=\"3.50\"\n"
                                             "      backCourse=\"TRUE\"\n"
                                             "      heading=\"123.45\"\n"
                                             "      width=\"4.20\"\n"
                                             "      name=\"\">\n") +
                                 c.children + "    </Ils>\n\n"));
    char line[128];
    // sizeAt points at the size field, and the alert names the start of the subrecord, 2 bytes
    // earlier. For the glide slope that is 0x38 + 2 - 2 = 0x38 into the record.
    std::snprintf(line, sizeof line, "Tarnwick: Error: damaged %s at offset 0x%zX, skipped\n", c.what,
                  file.dataOffsets.back()[0] + 0x38 + c.sizeAt - 2);
    EXPECT_EQ(direct.Err(), line);
  }
}

TEST(VorTypeName, NamesAndAlert) {
  // The section is empty because nothing is processed; the run is there to receive the alerts.
  DirectRun direct(OneSectionFile(kVorIlsType, {}, 0));
  EXPECT_EQ(tarnwick::VorTypeName(direct.run, 1), "TERMINAL");
  EXPECT_EQ(tarnwick::VorTypeName(direct.run, 2), "LOW");
  EXPECT_EQ(tarnwick::VorTypeName(direct.run, 3), "HIGH");
  EXPECT_EQ(tarnwick::VorTypeName(direct.run, 5), "VOT");
  EXPECT_EQ(direct.Err(), "");
  // 4 is the type of an ILS record and counts as unknown here, like 255. Each of the two calls
  // adds one alert.
  EXPECT_EQ(tarnwick::VorTypeName(direct.run, 4), "");
  EXPECT_EQ(tarnwick::VorTypeName(direct.run, 255), "");
  EXPECT_EQ(direct.Err(), "Tarnwick: Error: unknown VOR Type\nTarnwick: Error: unknown VOR Type\n");
}

}  // namespace
}  // namespace fixture

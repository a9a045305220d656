// NDB section (top-level NDBs, airport NDBs collected and written through
// WriteAirportNdb) and marker section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarnwick/driver/run_state.h"
#include "tarnwick/navaids/ndb_section.h"
#include "tests/support/fsx_builder.h"
#include "tests/support/fsx_navaid_records.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/xml_check.h"
#include "tests/support/tarnwick_direct_run.h"

namespace fixture {
namespace {

constexpr uint32_t kNdbType = 0x17;
constexpr uint32_t kMarkerType = 0x18;

// With an ident the NDB belongs to that airport, because region and airport are packed into one
// word; without one it is a top-level NDB. The raw values are chosen to show the conversions:
// 46300 m are 25.0 nautical miles, 350000 Hz are 350.000 kHz, and latitude 123456789 is 90 -
// 123456789 * 180 / 2^29 = 48.608 degrees, or N48 36.47316.
NdbFields SequimNdb(std::string_view airport = {}) {
  NdbFields f;
  f.type = 1;
  f.frequencyHz = 350000;
  f.latitude = 123456789;
  f.longitude = 450000000;
  f.altitudeMm = 56789;
  f.rangeM = 46300.0f;
  f.magvar = 2.75f;
  f.ident = PackIdent("SQ");
  f.region = PackRegion("K1", airport);
  return f;
}

// The type line is passed in whole, with indentation and line break, because its form differs for
// unknown types. The name must be given as it stands in the XML, already escaped.
std::string TopNdb(const std::string& typeLine, const std::string& name = "Sequim") {
  return "<Ndb\n"
         "  lat=\"N48 36.47316\"\n"
         "  lon=\"E021 9.94057\"\n"
         "  alt=\"56.7890M\"\n" +
         typeLine +
         "  frequency=\"350.000\"\n"
         "  range=\"25.0N\"\n"
         "  magvar=\"2.75\"\n"
         "  region=\"K1\"\n"
         "  ident=\"SQ\"\n"
         "  name=\"" + name + "\">\n"
         "</Ndb>\n\n";
}

// Not just the top-level text moved in by two blanks: the altitude has two decimals instead of
// four, so 56789 mm read 56.79M, and the element closes itself instead of having an end tag.
std::string AirportNdb(const std::string& typeLine, const std::string& name = "Sequim") {
  return "  <Ndb\n"
         "    lat=\"N48 36.47316\"\n"
         "    lon=\"E021 9.94057\"\n"
         "    alt=\"56.79M\"\n" +
         typeLine +
         "    frequency=\"350.000\"\n"
         "    range=\"25.0N\"\n"
         "    magvar=\"2.75\"\n"
         "    region=\"K1\"\n"
         "    ident=\"SQ\"\n"
         "    name=\"" + name + "\"/>\n\n";
}

// The input path is part of the output, so the directory must be the one the program was run in.
std::string WholeXml(const TempDir& dir, const std::string& body) {
  return fixture::TarnwickXml(dir.file("in.bgl"), body);
}

// Compares a fragment written inside an open element exactly, and checks
// that it is well-formed there.
void ExpectFragment(const std::string& xml, const std::string& expected) {
  EXPECT_EQ(xml, expected);
  std::string report;
  // A fragment can hold several elements side by side, which is no document by itself; the outer
  // element gives it the single root that the check needs.
  EXPECT_TRUE(XmlIsWellFormed("<Airport>" + xml + "</Airport>", &report)) << report;
}

void ExpectWellFormed(const std::string& xml) {
  std::string report;
  EXPECT_TRUE(XmlIsWellFormed(xml, &report)) << report;
}

// Right-aligns the number in 16 places with blanks, the form used by alerts about illegal records:
// 0x1A0 becomes 13 blanks and "1A0". A 64-bit value has at most 16 digits, so the padding length
// cannot go below 0.
std::string PaddedHex(size_t value) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%zX", value);
  std::string hex = digits;
  return std::string(16 - hex.size(), ' ') + hex;
}

// Alerts about damage show the offset with 0x and without padding, unlike those about illegal
// records.
std::string DamageLine(const char* what, size_t at) {
  char line[128];
  std::snprintf(line, sizeof line, "Tarnwick: Error: damaged %s at offset 0x%zX, skipped\n", what, at);
  return line;
}

struct NdbTypeCase {
  uint16_t type;
  const char* topLine;
  const char* airportLine;
};
const NdbTypeCase kNdbTypes[] = {
    {0, "  type=\"COMPASS_POINT\"\n", "    type=\"COMPASS_POINT\"\n"},
    {1, "  type=\"MH\"\n", "    type=\"MH\"\n"},
    {2, "  type=\"H\"\n", "    type=\"H\"\n"},
    {3, "  type=\"HH\"\n", "    type=\"HH\"\n"},
    // Unknown types: the empty text without alert, at top-level indentation in both forms.
    {4, "  type=\"\"\n", "  type=\"\"\n"},
    {0xFFFF, "  type=\"\"\n", "  type=\"\"\n"},
};

// The record count announced is the one present, so a warning about extra records would show up as
// an unexpected alert.
TEST(NdbSection, TopLevelNdbOfEveryType) {
  for (const NdbTypeCase& c : kNdbTypes) {
    SCOPED_TRACE(c.type);
    NdbFields f = SequimNdb();
    f.type = c.type;
    TempDir dir;
    TarnwickResult r = RunTarnwickOn(dir, OneSectionFile(kNdbType, NdbRecord(f, {NameSubrecord("Sequim")}), 1));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.xml, WholeXml(dir, TopNdb(c.topLine)));
    EXPECT_EQ(r.out, "Program Tarnwick  version 2006-12-01\nAnalyzing file " + dir.file("in.bgl") +
                         "\nFile contains NDB data\n");
    EXPECT_EQ(r.err, "");
    ExpectWellFormed(r.xml);
  }
}

TEST(NdbSection, TopLevelSubrecords) {
  struct Case {
    const char* name;
    std::vector<Bytes> subrecords;
    std::string body;
    const char* alerts;
  };
  // Names are gathered over the whole record before the element is written, which is why the last
  // one counts. Each unknown subrecord gives its own alert, and the walk goes on to the name
  // behind the first one.
  const Case cases[] = {
      {"no name", {}, TopNdb("  type=\"MH\"\n", ""), ""},
      {"escaped name", {NameSubrecord("Q&A <\"NDB\">")}, TopNdb("  type=\"MH\"\n", "Q&amp;A &lt;&quot;NDB&quot;&gt;"), ""},
      {"last name wins", {NameSubrecord("Old"), NameSubrecord("Sequim")}, TopNdb("  type=\"MH\"\n"), ""},
      {"unknown subrecords are reported and skipped",
       {OtherSubrecord(0x16, Bytes(18, 0)), NameSubrecord("Sequim"), OtherSubrecord(0x1A)},
       TopNdb("  type=\"MH\"\n"),
       "Tarnwick: Error: unknown subrecord in NDB\nTarnwick: Error: unknown subrecord in NDB\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TarnwickResult r = RunTarnwickOn(dir, OneSectionFile(kNdbType, NdbRecord(SequimNdb(), c.subrecords), 1));
    EXPECT_EQ(r.xml, WholeXml(dir, c.body));
    EXPECT_EQ(r.err, c.alerts);
    ExpectWellFormed(r.xml);
  }
}

// NDB records of two airports and two without airport, in mixed order.
Bytes MixedNdbs() {
  // The types differ from record to record, so a result tells which record it came from: 0, 1, 7,
  // 3 and 2 in file order. Type 7 has no text.
  NdbFields seattle1 = SequimNdb("KSEA"), seattle2 = SequimNdb("KSEA"), boeing = SequimNdb("KBFI");
  seattle1.type = 0;
  seattle2.type = 3;
  boeing.type = 7;
  NdbFields free1 = SequimNdb(), free2 = SequimNdb();
  free2.type = 2;
  return Concat({NdbRecord(seattle1, {NameSubrecord("Seattle one")}), NdbRecord(free1, {NameSubrecord("Sequim")}),
                 NdbRecord(boeing, {NameSubrecord("Boeing & Co")}), NdbRecord(seattle2, {NameSubrecord("Seattle two")}),
                 NdbRecord(free2, {NameSubrecord("Sequim")})});
}

// NDBs that belong to an airport are left to that airport's writer. This file has no airport to
// claim them, so they are absent from the output in both runs, and that raises no alert.
TEST(NdbSection, AirportNdbsAreNeverWrittenAtTopLevel) {
  for (bool airportPass : {false, true}) {
    SCOPED_TRACE(airportPass ? "with airport pass" : "normal pass only");
    TempDir dir;
    TarnwickResult r = RunTarnwickOn(dir, OneSectionFile(kNdbType, MixedNdbs(), 5, airportPass));
    EXPECT_EQ(r.xml, WholeXml(dir, TopNdb("  type=\"MH\"\n") + TopNdb("  type=\"H\"\n")));
    EXPECT_EQ(r.err, "");
    ExpectWellFormed(r.xml);
  }
}

TEST(NdbSection, AirportPassCollectsAirportNdbsInFileOrder) {
  FsxBuilder file;
  // The builder is handed out too, as the test needs the offset at which it placed the section
  // data.
  DirectRun direct(OneSectionFile(kNdbType, MixedNdbs(), 5, true, &file));
  direct.Process(tarnwick::HandlerSlot::Ndb, 1);
  EXPECT_EQ(direct.Xml(), "");
  EXPECT_EQ(direct.Err(), "");
  ASSERT_EQ(direct.run.AirportNdbEntries.size(), 3u);
  std::vector<std::string> airports;
  std::vector<uint16_t> types;
  for (const auto& e : direct.run.AirportNdbEntries.Entries()) {
    airports.push_back(e.AirportIdent);
    types.push_back(e.Record.u16(0x06));
    // Collecting keeps the record and the airport ident; the name subrecord is not read until the
    // entry is written.
    EXPECT_EQ(e.Name, "");
  }
  EXPECT_EQ(airports, (std::vector<std::string>{"KSEA", "KBFI", "KSEA"}));
  EXPECT_EQ(types, (std::vector<uint16_t>{0, 7, 3}));
  // Entries point back to their record by its offset in the file. The first KSEA record is the
  // first of the subsection, so both offsets must agree.
  EXPECT_EQ(direct.run.AirportNdbEntries.front().Record.fileOffset(), file.dataOffsets.back()[0]);
}

TEST(WriteAirportNdb, EveryTypeOneLevelDeeper) {
  for (const NdbTypeCase& c : kNdbTypes) {
    SCOPED_TRACE(c.type);
    NdbFields f = SequimNdb("KSEA");
    f.type = c.type;
    DirectRun direct(OneSectionFile(kNdbType, NdbRecord(f, {NameSubrecord("Sequim")}), 1, true));
    direct.Process(tarnwick::HandlerSlot::Ndb, 1);
    ASSERT_EQ(direct.run.AirportNdbEntries.size(), 1u);
    // A copy is enough here: the writer takes the entry by reference and fills in its name, which
    // is checked below on this same copy.
    tarnwick::NdbEntry entry = direct.run.AirportNdbEntries.front();
    tarnwick::WriteAirportNdb(direct.run, entry);
    EXPECT_EQ(entry.Name, "Sequim");
    // The fragment is compared with the CR LF line ends the writer produces, so the expected text
    // is converted first.
    ExpectFragment(direct.Xml(), Crlf(AirportNdb(c.airportLine)));
    EXPECT_EQ(direct.Err(), "");
  }
}

TEST(WriteAirportNdb, TwoNdbsOfOneAirportInListOrder) {
  DirectRun direct(OneSectionFile(kNdbType, MixedNdbs(), 5, true));
  direct.Process(tarnwick::HandlerSlot::Ndb, 1);
  // As the airport writer does: every entry of its airport, taken out.
  auto& list = direct.run.AirportNdbEntries;
  // Hands over the entries of one airport in list order and removes them, so the KBFI entry, which
  // stood between the two, is the one left.
  list.TakeAll("KSEA", [&](tarnwick::NdbEntry& ndb) { tarnwick::WriteAirportNdb(direct.run, ndb); });
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.front().AirportIdent, "KBFI");
  ExpectFragment(direct.Xml(), Crlf(AirportNdb("    type=\"COMPASS_POINT\"\n", "Seattle one") +
                               AirportNdb("    type=\"HH\"\n", "Seattle two")));
  EXPECT_EQ(direct.Err(), "");
}

TEST(WriteAirportNdb, SubrecordsAndEscaping) {
  Bytes record = NdbRecord(SequimNdb("KSEA"), {NameSubrecord("Old"), OtherSubrecord(0x33, Bytes(2, 0)),
                                               NameSubrecord("Boeing & \"Co\"")});
  DirectRun direct(OneSectionFile(kNdbType, record, 1, true));
  direct.Process(tarnwick::HandlerSlot::Ndb, 1);
  ASSERT_EQ(direct.run.AirportNdbEntries.size(), 1u);
  tarnwick::NdbEntry entry = direct.run.AirportNdbEntries.front();
  tarnwick::WriteAirportNdb(direct.run, entry);
  // The entry keeps the name as stored; escaping is applied to the XML text alone.
  EXPECT_EQ(entry.Name, "Boeing & \"Co\"");
  ExpectFragment(direct.Xml(), Crlf(AirportNdb("    type=\"MH\"\n", "Boeing &amp; &quot;Co&quot;")));
  EXPECT_EQ(direct.Err(), "Tarnwick: Error: unknown subrecord in NDB\n");
}

// The announced count is no limit. Records beyond it are still written, with one warning for each:
// three records against a count of 1 give two warnings. The airport's NDB counts as well, although
// it is not written. A record of another type, by contrast, ends the subsection, so the NDB behind
// the marker is lost.
TEST(NdbSection, MoreRecordsThanAnnouncedAndIllegalRecords) {
  Bytes ndb = NdbRecord(SequimNdb(), {NameSubrecord("Sequim")});
  Bytes owned = NdbRecord(SequimNdb("KSEA"));
  Bytes marker = MarkerRecord(MarkerFields{});
  struct Case {
    const char* name;
    Bytes data;
    uint32_t count;
    bool airportPass;
    std::string body;
    size_t illegalAt;  // offset in the data of the illegal record, npos: none
    int warnings;      // per pass
  };
  const size_t npos = std::string::npos;
  const Case cases[] = {
      {"two announced, three present", Concat({ndb, owned, ndb}), 2, false, TopNdb("  type=\"MH\"\n") + TopNdb("  type=\"MH\"\n"), npos, 1},
      {"both passes warn", Concat({ndb, owned, ndb}), 1, true, TopNdb("  type=\"MH\"\n") + TopNdb("  type=\"MH\"\n"), npos, 2},
      {"illegal record ends the subsection", Concat({ndb, marker, ndb}), 3, false, TopNdb("  type=\"MH\"\n"), ndb.size(), 0},
      {"illegal record in both passes", Concat({ndb, marker, ndb}), 3, true, TopNdb("  type=\"MH\"\n"), ndb.size(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FsxBuilder file;
    Bytes bgl = OneSectionFile(kNdbType, c.data, c.count, c.airportPass, &file);
    // Collects the alerts of one pass over the section. A run with the airport pass walks the same
    // data twice and repeats them in full, one set after the other.
    std::string pass;
    for (int i = 0; i < c.warnings; ++i) pass += "Tarnwick: Warning: more records in NDB section than expected\n";
    if (c.illegalAt != npos)
      pass += "Tarnwick: Error: ilegal record in NDB section at " + PaddedHex(file.dataOffsets.back()[0] + c.illegalAt) + "\n";
    TempDir dir;
    TarnwickResult r = RunTarnwickOn(dir, bgl);
    EXPECT_EQ(r.xml, WholeXml(dir, c.body));
    EXPECT_EQ(r.err, c.airportPass ? pass + pass : pass);
    ExpectWellFormed(r.xml);
  }
}

// What matters is whether the next record can still be found. A bad record size ends the walk with
// nothing written for that record. A bad subrecord size costs just the name: the record is written
// with an empty one, and the third NDB follows as usual.
TEST(NdbSection, DamagedRecordsAndSubrecords) {
  Bytes ndb = NdbRecord(SequimNdb(), {NameSubrecord("Sequim")});
  size_t nameSize = NameSubrecord("Sequim").size();
  struct Case {
    const char* name;
    size_t sizeAt;  // size field patched in the second record
    uint32_t size;
    size_t damageAt;
    const char* what;
    std::string body;  // what the second record writes
    bool walkGoesOn;
  };
  // The sizes lie at the limits: 0x27 is one below the fixed part of 0x28 bytes, and 2 * size + 1
  // is one more than the second and third records have together. A subrecord of size 5 cannot even
  // hold its own id and size field, which take 6 bytes.
  const Case cases[] = {
      {"record size 0", 2, 0, 0, "NDB record", "", false},
      {"record size 1", 2, 1, 0, "NDB record", "", false},
      {"record shorter than its fixed part", 2, 0x27, 0, "NDB record", "", false},
      {"record past the subsection", 2, static_cast<uint32_t>(2 * ndb.size() + 1), 0, "NDB record", "", false},
      {"name subrecord past the record", 0x28 + 2, static_cast<uint32_t>(nameSize + 1), 0x28, "NDB subrecord",
       TopNdb("  type=\"MH\"\n", ""), true},
      {"name subrecord size 5", 0x28 + 2, 5, 0x28, "NDB subrecord", TopNdb("  type=\"MH\"\n", ""), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes second = ndb;
    Put32(second, c.sizeAt, c.size);
    FsxBuilder file;
    Bytes bgl = OneSectionFile(kNdbType, Concat({ndb, second, ndb}), 3, false, &file);
    TempDir dir;
    TarnwickResult r = RunTarnwickOn(dir, bgl);
    std::string top = TopNdb("  type=\"MH\"\n");
    EXPECT_EQ(r.xml, WholeXml(dir, top + c.body + (c.walkGoesOn ? top : "")));
    EXPECT_EQ(r.err, DamageLine(c.what, file.dataOffsets.back()[0] + ndb.size() + c.damageAt));
    ExpectWellFormed(r.xml);
  }
}

// An outer marker "OM" in region K1 at N22 56.68648 W023 32.26845.
MarkerFields OuterMarker() {
  // Those positions follow from the raw values, and a heading of 128 is 128 * 360 / 256 = 180.0
  // degrees. The altitude is in millimetres, so -3000 gives -3.0000M.
  MarkerFields f;
  f.heading = 128;
  f.type = 2;
  f.latitude = 200000000;
  f.longitude = 350000000;
  f.altitudeMm = -3000;
  f.ident = PackIdent("OM");
  f.region = static_cast<uint16_t>(PackRegion("K1"));
  return f;
}

TEST(MarkerSection, TypesHeadingIdentAndRegion) {
  struct Case {
    const char* name;
    uint8_t type;
    uint8_t heading;
    const char* ident;
    uint16_t region;
    std::string body;
  };
  const std::string head =
      "<Marker\n"
      "  lat=\"N22 56.68648\"\n"
      "  lon=\"W023 32.26845\"\n"
      "  alt=\"-3.0000M\"\n";
  const uint16_t k1 = static_cast<uint16_t>(PackRegion("K1"));
  // Heading 255 gives 255 * 360 / 256 = 358.59, written as 358.6. A missing ident drops its line
  // and nothing else. A missing region also changes the end of the element, which is then indented
  // and has no blank line after it. The value 0xF800 sets bits 11-15 alone and has the same effect
  // as region 0.
  const Case cases[] = {
      {"inner", 0, 128, "OM", k1, head + "  type=\"INNER\"\n  heading=\"180.0\"\n  ident=\"OM\"\n  region=\"K1\"\n/>\n\n"},
      {"middle", 1, 0, "OM", k1, head + "  type=\"MIDDLE\"\n  heading=\"0.0\"\n  ident=\"OM\"\n  region=\"K1\"\n/>\n\n"},
      {"outer, heading 255", 2, 255, "OM", k1,
       head + "  type=\"OUTER\"\n  heading=\"358.6\"\n  ident=\"OM\"\n  region=\"K1\"\n/>\n\n"},
      {"back course", 3, 128, "OM", k1, head + "  type=\"BACKCOURSE\"\n  heading=\"180.0\"\n  ident=\"OM\"\n  region=\"K1\"\n/>\n\n"},
      {"unknown type", 4, 128, "OM", k1, head + "  type=\"\"\n  heading=\"180.0\"\n  ident=\"OM\"\n  region=\"K1\"\n/>\n\n"},
      {"no ident", 2, 128, "", k1, head + "  type=\"OUTER\"\n  heading=\"180.0\"\n  region=\"K1\"\n/>\n\n"},
      {"no region", 2, 128, "OM", 0, head + "  type=\"OUTER\"\n  heading=\"180.0\"\n  ident=\"OM\"\n  />\n"},
      {"bits above the region code are not read", 2, 128, "OM", static_cast<uint16_t>(0xF800),
       head + "  type=\"OUTER\"\n  heading=\"180.0\"\n  ident=\"OM\"\n  />\n"},
      {"neither ident nor region", 2, 128, "", 0, head + "  type=\"OUTER\"\n  heading=\"180.0\"\n  />\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MarkerFields f = OuterMarker();
    f.type = c.type;
    f.heading = c.heading;
    f.ident = PackIdent(c.ident);
    f.region = c.region;
    TempDir dir;
    TarnwickResult r = RunTarnwickOn(dir, OneSectionFile(kMarkerType, MarkerRecord(f), 1));
    EXPECT_EQ(r.xml, WholeXml(dir, c.body));
    EXPECT_EQ(r.out, "Program Tarnwick  version 2006-12-01\nAnalyzing file " + dir.file("in.bgl") +
                         "\nFile contains marker data\n");
    EXPECT_EQ(r.err, "");
    ExpectWellFormed(r.xml);
  }
}

TEST(MarkerSection, CounterIllegalAndDamagedRecords) {
  Bytes marker = MarkerRecord(OuterMarker());
  const std::string markerXml =
      "<Marker\n"
      "  lat=\"N22 56.68648\"\n"
      "  lon=\"W023 32.26845\"\n"
      "  alt=\"-3.0000M\"\n"
      "  type=\"OUTER\"\n"
      "  heading=\"180.0\"\n"
      "  ident=\"OM\"\n"
      "  region=\"K1\"\n"
      "/>\n\n";
  Bytes shortMarker = marker;
  // Too small for the fixed part of a marker, while the bytes behind the size field stay complete:
  // the size field alone decides.
  Put32(shortMarker, 2, 0x19);
  Bytes zeroMarker = marker;
  Put32(zeroMarker, 2, 0);
  Bytes ndb = NdbRecord(SequimNdb());
  struct Case {
    const char* name;
    Bytes data;
    uint32_t count;
    std::string body;
    std::string alerts;  // {AT} stands for the file offset of the second record
  };
  // As with NDBs, markers beyond the announced count are written with a warning each, while an
  // illegal or damaged second record ends the walk after the first. In the last case the record is
  // one byte short and its size field still gives the full length, so it runs past the subsection.
  const Case cases[] = {
      {"three present, one announced", Concat({marker, marker, marker}), 1, markerXml + markerXml + markerXml,
       "Tarnwick: Warning: more records in Marker section than expected\n"
       "Tarnwick: Warning: more records in Marker section than expected\n"},
      {"illegal record", Concat({marker, ndb, marker}), 3, markerXml,
       "Tarnwick: Error: illegal record in Marker section at {AT}\n"},
      {"record shorter than its fixed part", Concat({marker, shortMarker, marker}), 3, markerXml,
       "Tarnwick: Error: damaged marker record at offset 0x{AT}, skipped\n"},
      {"record size 0", Concat({marker, zeroMarker, marker}), 3, markerXml,
       "Tarnwick: Error: damaged marker record at offset 0x{AT}, skipped\n"},
      {"record cut by the subsection end", Concat({marker, Bytes(marker.begin(), marker.end() - 1)}), 2, markerXml,
       "Tarnwick: Error: damaged marker record at offset 0x{AT}, skipped\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FsxBuilder file;
    Bytes bgl = OneSectionFile(kMarkerType, c.data, c.count, false, &file);
    // The first marker is intact in each case, so the second record starts one marker length into
    // the data. The offset is known once the file is built, hence the placeholder in the expected
    // alerts.
    size_t at = file.dataOffsets.back()[0] + marker.size();
    std::string alerts = c.alerts;
    size_t mark = alerts.find("{AT}");
    if (mark != std::string::npos) {
      // The two kinds of alert write the offset differently: padded to 16 places for an illegal
      // record, bare digits after 0x for a damaged one. The case with warnings has no placeholder
      // and skips this.
      bool illegal = alerts.find("illegal") != std::string::npos;
      char hex[24];
      std::snprintf(hex, sizeof hex, "%zX", at);
      alerts.replace(mark, 4, illegal ? PaddedHex(at) : std::string(hex));
    }
    TempDir dir;
    TarnwickResult r = RunTarnwickOn(dir, bgl);
    EXPECT_EQ(r.xml, WholeXml(dir, c.body));
    EXPECT_EQ(r.err, alerts);
    ExpectWellFormed(r.xml);
  }
}

// Two orders are checked at once: the lines on standard output follow the sections as they lie in
// the file, marker, NDB, then VOR, while the XML has them the other way round.
TEST(Navaids, AllThreeSectionsInOneFileKeepTheirOrder) {
  // Marker section first in the file: still written after the NDBs, which come
  // after the VORs.
  FsxBuilder file;
  FsxBuilder::AddSubsection(file.AddSection(kMarkerType), 0, 1, MarkerRecord(OuterMarker()));
  FsxBuilder::AddSubsection(file.AddSection(kNdbType), 0, 1, NdbRecord(SequimNdb(), {NameSubrecord("Sequim")}));
  // Fields not set here keep their defaults, and the expected text shows the position they give,
  // N90 W180. With flags 0 both nav and dme are FALSE and dmeOnly is TRUE.
  VorIlsFields vor;
  vor.type = 5;
  vor.flags = 0;
  vor.ident = PackIdent("VOT");
  FsxBuilder::AddSubsection(file.AddSection(0x13), 0, 1, VorIlsRecord(vor));
  TempDir dir;
  TarnwickResult r = RunTarnwickOn(dir, file.Build());
  EXPECT_EQ(r.xml, WholeXml(dir,
                            "<Vor\n"
                            "  lat=\"N90 0.00000\"\n"
                            "  lon=\"W180 0.00000\"\n"
                            "  alt=\"0.00M\"\n"
                            "  type=\"VOT\"\n"
                            "  frequency=\"0.000\"\n"
                            "  magvar=\"0.00\"\n"
                            "  region=\"\"\n"
                            "  ident=\"VOT\"\n"
                            "  name=\"\"\n"
                            "  nav=\"FALSE\"\n"
                            "  dmeOnly=\"TRUE\"\n"
                            "  dme=\"FALSE\">\n"
                            "</Vor>\n" +
                                TopNdb("  type=\"MH\"\n") +
                                "<Marker\n"
                                "  lat=\"N22 56.68648\"\n"
                                "  lon=\"W023 32.26845\"\n"
                                "  alt=\"-3.0000M\"\n"
                                "  type=\"OUTER\"\n"
                                "  heading=\"180.0\"\n"
                                "  ident=\"OM\"\n"
                                "  region=\"K1\"\n"
                                "/>\n\n"));
  EXPECT_EQ(r.out, "Program Tarnwick  version 2006-12-01\nAnalyzing file " + dir.file("in.bgl") +
                       "\nFile contains marker data\nFile contains NDB data\nFile contains VOR/ILS data\n");
  EXPECT_EQ(r.err, "");
  ExpectWellFormed(r.xml);
}

}  // namespace
}  // namespace fixture

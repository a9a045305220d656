// Airports of the newest simulator (record 0x0056): the head and tower, the
// name-list texts, starts, frequencies, helipads, the delete instructions
// with the delete records of the navaid sections, the containers of aprons,
// painted elements and edge lights, the airport's own Ils, and damaged
// records and subrecords.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fsx_airport_records.h"
#include "tests/support/fsx_msfs_records.h"
#include "tests/support/fsx_navaid_records.h"
#include "tests/tarnwick/msfs_fixture.h"

namespace fixture::msfs {
namespace {

using airports::DamageLine;
using airports::ExpectWellFormed;

// --- Head and tower ---

TEST(MsfsAirport, HeadTowerAndTrafficScalar) {
  struct Case {
    const char* what;
    // Raw position values. A stored zero pair decodes to a real place, N90 W180, so a zero
    // position cannot by itself mean that there is no tower. The element is left out only when
    // longitude, latitude and altitude are all zero; the case with altitude -5 alone still expects
    // a Tower.
    uint32_t towerLongitude, towerLatitude;
    // In thousandths of the unit written, with three decimals kept: 12345 gives "12.345" and -5
    // gives "-0.005", so the sign has to survive values smaller than one whole unit.
    int32_t towerAltitude;
    // 0xFF stands for no value and leaves the attribute out. Other values are written as a
    // fraction of 255 with three decimals: 0x80 is 128 / 255 = 0.50196, written "0.502". Zero is a
    // real value and is written as "0.000".
    uint8_t traffic;
    // Goes to HeadXml as the end of the airport's attribute list. It starts with its own line
    // break and indent and has no line break at its end, in step with how the attributes are laid
    // out.
    const char* headExtra;
    const char* children;
  };
  const Case cases[] = {
      {"no tower: twelve zero bytes, no traffic scalar", 0, 0, 0, 0xFF, "", ""},
      {"tower with a position", kLongitude, kLatitude, 12345, 0xFF, "",
       "  <Tower lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"\n    alt=\"12.345\"/>\n\n"},
      {"tower with only an altitude", 0, 0, -5, 0xFF, "",
       "  <Tower lat=\"N90 0.00000\"\n    lon=\"W180 0.00000\"\n    alt=\"-0.005\"/>\n\n"},
      {"traffic scalar 128/255", 0, 0, 0, 0x80, "\n  trafficScalar=\"0.502\"", ""},
      {"traffic scalar 0", 0, 0, 0, 0x00, "\n  trafficScalar=\"0.000\"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AirportHead head = Head();
    head.towerLongitude = c.towerLongitude;
    head.towerLatitude = c.towerLatitude;
    head.towerAltitudeMm = c.towerAltitude;
    head.traffic = c.traffic;
    // No subrecords are given, so whatever stands between the head and the closing tag can only
    // come from the tower fields of the head.
    MsfsRun r({}, Parts({}, head));
    EXPECT_EQ(r.Xml(), r.run.Xml(airports::kSubsection + HeadXml("LSZE", c.headExtra) + c.children + "</Airport>\n\n"));
    EXPECT_EQ(r.Err(), "");
    ExpectWellFormed(r.Xml());
  }
}

// The name list is passed as name, city, region, country and one more text, but the XML has
// country, city, name. The expected text is compared whole, so it fixes that order too. Both empty
// texts, the region and the last one, must leave no attribute behind, not an empty one.
TEST(MsfsAirport, NameListTextsAsStoredEscapedAndLeftOutWhenEmpty) {
  AirportFileParts parts = Parts({});
  // A double-encoded "Kägiswil" stays as it is; an empty region is not written.
  parts.nameList = SingleAirportNameList("LSZE", "K\xC3\x83\xC2\xA4giswil", "A&B <\"C\">", "", "Switzerland", "");
  MsfsRun r({}, parts);
  EXPECT_EQ(r.Xml(), r.run.Xml(std::string(airports::kSubsection) +
                               "<Airport ident=\"LSZE\"\n"
                               "  country=\"Switzerland\"\n"
                               "  city=\"A&amp;B &lt;&quot;C&quot;&gt;\"\n"
                               "  name=\"K\xC3\x83\xC2\xA4giswil\"\n"
                               "  lat=\"N56 28.34324\"\n  lon=\"E043 31.04507\"\n  alt=\"489.532\"\n  magvar=\"3\">\n\n"
                               "</Airport>\n\n"));
  EXPECT_EQ(r.Err(), "");
  ExpectWellFormed(r.Xml());
}

// The airport without an entry comes first and the one with an entry second. The second is left
// out as well, which shows that the failed lookup ends the whole subsection and does not just skip
// one airport. The message goes to standard output after the usual console lines; standard error
// stays empty.
TEST(MsfsAirport, WithoutNameListEntryNothingOfTheSubsectionIsWritten) {
  AirportFileParts parts;
  parts.airports = {AirportRecord(Head("LSGC")), AirportRecord(Head())};
  parts.names = {"LSZE"};
  airports::AirportRun run(parts);
  EXPECT_EQ(run.result.xml, run.Xml(airports::kSubsection));
  EXPECT_EQ(run.result.out, run.Console() + "Error: no namelist entry for ICAO identifier LSGC\n");
  EXPECT_EQ(run.result.err, "");
}

// --- Starts, frequencies and helipads ---

TEST(MsfsAirport, StartsComsAndHelipadsWithTheirCodes) {
  // A start is given as number, designator, type, position, altitude and heading. {30, 2, 2}
  // therefore reads as runway 30, designator RIGHT, type WATER, and its altitude of -1 becomes
  // "-0.001". The third start has an unknown code in all three places. A frequency is stored in
  // hertz: 123505000 is written "123.505", while 118125001 needs all six decimals and is written
  // "118.125001".
  std::vector<Bytes> subs = {
      StartSubrecord({12, 0, 1, kLongitude, kLatitude, 489241, 119.4f}),
      StartSubrecord({30, 2, 2, kLongitude, kLatitude, -1, 299.4f}),
      StartSubrecord({45, 7, 4, kLongitude, kLatitude, 0, 0.0f}),
      ComSubrecord({3, 123505000, "Bad Ragaz"}),
      ComSubrecord({6, 118125001, "A&B"}),
      ComSubrecord({0x0700, 120000000, "x", false}),  // the byte after the type is not part of it
      HelipadSubrecord({0, 0x13, kLongitude, kLatitude, 695020, 7.35f, 7.35f, 92.999962f}),
      HelipadSubrecord({3, 0x25, kLongitude, kLatitude, 0, 1.0f, 2.0f, 3.0f}),
  };
  // The second helipad byte packs three things: the low four bits are the type, 0x10 is
  // transparent and 0x20 is closed. So 0x13 is a transparent CIRCLE, and 0x25 is a closed helipad
  // of the unknown type 5. The floats are stored as length, width, heading but written with the
  // heading first, which the values 1, 2 and 3 of the last helipad make visible.
  MsfsRun r(subs);
  // An unknown code never drops the element. A comment with the code goes before it and only the
  // attribute concerned is missing, so the third Start begins directly with its lat. Several
  // unknown codes give one comment each, in the order in which their attributes would have been
  // written.
  EXPECT_EQ(r.Xml(), r.Expected(
                         "  <Start type=\"RUNWAY\"\n    number=\"12\"\n    designator=\"NONE\"\n"
                         "    lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"\n    alt=\"489.241\"\n    heading=\"119.4\"/>\n\n"
                         "  <Start type=\"WATER\"\n    number=\"30\"\n    designator=\"RIGHT\"\n"
                         "    lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"\n    alt=\"-0.001\"\n    heading=\"299.4\"/>\n\n"
                         "  <!-- unknown start type code 4 -->\n"
                         "  <!-- unknown runway number code 45 -->\n"
                         "  <!-- unknown runway designator code 7 -->\n"
                         "  <Start lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"\n    alt=\"0.000\"\n    heading=\"0\"/>\n\n"
                         "  <Com frequency=\"123.505\"\n    type=\"UNICOM\"\n    name=\"Bad Ragaz\"/>\n\n"
                         "  <Com frequency=\"118.125001\"\n    type=\"TOWER\"\n    name=\"A&amp;B\"/>\n\n"
                         "  <!-- unknown frequency type code 0 -->\n"
                         "  <Com frequency=\"120.000\"\n    name=\"x\"/>\n\n"
                         "  <Helipad lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"\n    alt=\"695.020\"\n"
                         "    surface=\"CONCRETE\"\n    heading=\"92.99996\"\n    length=\"7.35\"\n    width=\"7.35\"\n"
                         "    type=\"CIRCLE\"\n    closed=\"FALSE\"\n    transparent=\"TRUE\"/>\n\n"
                         "  <!-- unknown surface code 3 -->\n"
                         "  <!-- unknown helipad type code 5 -->\n"
                         "  <Helipad lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"\n    alt=\"0.000\"\n"
                         "    heading=\"3\"\n    length=\"1\"\n    width=\"2\"\n"
                         "    closed=\"TRUE\"\n    transparent=\"FALSE\"/>\n\n"));
  EXPECT_EQ(r.Err(), "");
}

// --- Delete instructions ---

constexpr const char* kStandardFlags =
    "  <DeleteAirport deleteAllApproaches=\"FALSE\"\n    deleteAllApronLights=\"TRUE\"\n"
    "    deleteAllAprons=\"TRUE\"\n    deleteAllFrequencies=\"TRUE\"\n    deleteAllHelipads=\"TRUE\"\n"
    "    deleteAllRunways=\"TRUE\"\n    deleteAllStarts=\"TRUE\"\n    deleteAllTaxiways=\"TRUE\"\n"
    "    deleteAllBlastFences=\"TRUE\"\n    deleteAllBoundaryFences=\"TRUE\"\n    deleteAllJetways=\"TRUE\"\n"
    "    deleteAllControlTowers=\"TRUE\"\n";
// What the flag byte at 0x0B gives when it is 0x1C, binary 11100: bits 0 and 1, departures and
// arrivals, are clear, and bits 2 to 4, painted elements, light supports and taxiway signs, are
// set.
constexpr const char* kNewFlags1C =
    "    deleteAllDepartures=\"FALSE\"\n    deleteAllArrivals=\"FALSE\"\n    deleteAllPaintedElements=\"TRUE\"\n"
    "    deleteAllLightSupports=\"TRUE\"\n    deleteAllTaxiwaySigns=\"TRUE\"\n";

// The last three attributes of DeleteAirport. They do not come from the flag bytes of the
// subrecord but from delete records in other sections of the file. The text ends without a bracket
// or line break, so that a caller can close the element at once with "/>" or open it with ">" for
// entries.
std::string Sections(bool ils, bool waypoints, bool ndbs) {
  auto b = [](bool v) { return v ? "TRUE" : "FALSE"; };
  return std::string("    deleteAllILSs=\"") + b(ils) + "\"\n    deleteAllTerminalWaypoints=\"" + b(waypoints) +
         "\"\n    deleteAllTerminalNDBs=\"" + b(ndbs) + "\"";
}

// Section type 0x13 stands for the ILS attribute, 0x17 for the NDB one and 0x22 for the waypoint
// one. A record counts only for the airport it names: in the last case all three sections are
// present but name LSGC, so LSZE gets FALSE three times.
TEST(MsfsAirport, DeleteAirportFlagsAndTheDeleteRecordsOfTheNavaidSections) {
  struct Case {
    const char* what;
    std::vector<uint32_t> sectionTypes;  // sections of delete records
    const char* named;                    // the airport they name
    bool ils, waypoints, ndbs;
  };
  const Case cases[] = {
      {"no delete records", {}, "LSZE", false, false, false},
      {"ILS section", {0x13}, "LSZE", true, false, false},
      {"NDB and waypoint sections", {0x17, 0x22}, "LSZE", false, true, true},
      {"all three, for another airport", {0x13, 0x17, 0x22}, "LSGC", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteAirport d;
    // Only bit 0, the approaches, is clear. Together with the low four bits of flags2 this gives
    // the twelve values in kStandardFlags. The next test uses the complement of all three flag
    // bytes, so between them the two tests see each flag both set and clear.
    d.flags1 = 0xFE;
    d.flags2 = 0x0F;
    Bytes del = DeleteAirportSubrecord(d);
    // The third flag byte is written straight into the finished subrecord. Offset 0x0B is the last
    // byte before the entries begin at 0x0C.
    del.at(0x0B) = 0x1C;
    AirportFileParts parts = Parts({del});
    // 1681 subsections of one record each in the compiled files; three here.
    for (uint32_t type : c.sectionTypes) {
      // Both records name the same airport, which must still give a single attribute. The count of
      // 2 in the next statement has to match the number of records joined here.
      Bytes records = Concat({NavaidDeleteRecord(packed::Ident(c.named)), NavaidDeleteRecord(packed::Ident(c.named))});
      parts.countedSections.push_back({type, 2, records});
    }
    MsfsRun r({del}, parts);
    EXPECT_EQ(r.Xml(), r.Expected(kStandardFlags + std::string(kNewFlags1C) + Sections(c.ils, c.waypoints, c.ndbs) +
                                  "/>\n\n"));
    // The records are neither navaids nor damage: no alert, nothing at top level.
    EXPECT_EQ(r.Err(), "");
  }
}

// Entries turn the self-closing element into one with children: the expected text opens it with
// ">" and ends it with its own closing tag. The children follow in the order runways, starts,
// frequencies.
TEST(MsfsAirport, DeleteAirportEveryFlagByteAndItsEntries) {
  DeleteAirport d;
  d.flags1 = 0x01;
  d.flags2 = 0xF0;  // bits 4-7 are not flags
  // Surface, number, designator: {4, 9, 2} is ASPHALT, 9, RIGHT. In the second entry number 45 and
  // designator 9 are unknown, so two comments precede a DeleteRunway that has only its surface.
  d.runways = {{4, 9, 2}, {1, 45, 9}};
  d.starts = {{36, 1, 1}};
  // The top four bits hold the type and the lower 28 bits the frequency in hertz. 0x6 with
  // 118300000 is TOWER at "118.300"; 0xF is the unknown type 15, and 1000 Hz is written "0.001".
  // The 28 bits reach 268435455, so a frequency up to about 268 MHz does not run into the type.
  d.frequencies = {0x60000000u | 118300000u, 0xF0000000u | 1000u};
  Bytes del = DeleteAirportSubrecord(d);
  del.at(0x0B) = 0xE3;  // departures, arrivals; bits 5-7 are not flags
  MsfsRun r({del});
  EXPECT_EQ(r.Xml(), r.Expected(
                         "  <DeleteAirport deleteAllApproaches=\"TRUE\"\n    deleteAllApronLights=\"FALSE\"\n"
                         "    deleteAllAprons=\"FALSE\"\n    deleteAllFrequencies=\"FALSE\"\n"
                         "    deleteAllHelipads=\"FALSE\"\n    deleteAllRunways=\"FALSE\"\n"
                         "    deleteAllStarts=\"FALSE\"\n    deleteAllTaxiways=\"FALSE\"\n"
                         "    deleteAllBlastFences=\"FALSE\"\n    deleteAllBoundaryFences=\"FALSE\"\n"
                         "    deleteAllJetways=\"FALSE\"\n    deleteAllControlTowers=\"FALSE\"\n"
                         "    deleteAllDepartures=\"TRUE\"\n    deleteAllArrivals=\"TRUE\"\n"
                         "    deleteAllPaintedElements=\"FALSE\"\n    deleteAllLightSupports=\"FALSE\"\n"
                         "    deleteAllTaxiwaySigns=\"FALSE\"\n" +
                         Sections(false, false, false) + ">\n" +
                         "    <DeleteRunway surface=\"ASPHALT\"\n      number=\"9\"\n      designator=\"RIGHT\"/>\n"
                         "    <!-- unknown runway number code 45 -->\n"
                         "    <!-- unknown runway designator code 9 -->\n"
                         "    <DeleteRunway surface=\"GRASS\"/>\n"
                         "    <DeleteStart type=\"RUNWAY\"\n      number=\"36\"\n      designator=\"LEFT\"/>\n"
                         "    <DeleteFrequency frequency=\"118.300\"\n      type=\"TOWER\"/>\n"
                         "    <!-- unknown frequency type code 15 -->\n"
                         "    <DeleteFrequency frequency=\"0.001\"/>\n"
                         "  </DeleteAirport>\n\n"));
  EXPECT_EQ(r.Err(), "");
  ExpectWellFormed(r.Xml());
}

// The airport has no DeleteAirport subrecord, yet the element appears because a delete record
// names the airport. It then has only the three section attributes and none of the flag
// attributes.
TEST(MsfsAirport, DeleteRecordsWithoutDeleteAirportStillGiveItsThreeAttributes) {
  AirportFileParts parts = Parts({});
  parts.countedSections.push_back({0x17, 1, NavaidDeleteRecord(packed::Ident("LSZE"))});
  MsfsRun r({}, parts);
  // The first attribute stands on the element's own line here, so substr(4) cuts off the four
  // spaces of indent that Sections puts in front of it.
  EXPECT_EQ(r.Xml(), r.Expected("  <DeleteAirport " + Sections(false, false, true).substr(4) + "/>\n\n"));
  EXPECT_EQ(r.Err(), "");
}

// The records are well formed, so the output must have no navaid element and no damage line. The
// expected XML body is empty in both settings, so the airport section that airportPass adds must
// not write anything of its own either.
TEST(MsfsAirport, DeleteRecordsAreNotReadAsNavaidsInEitherPass) {
  // Without an airport section only the normal pass runs; with one, both.
  for (bool airportPass : {false, true}) {
    for (uint32_t type : {0x13u, 0x17u, 0x22u}) {
      SCOPED_TRACE(std::to_string(type) + (airportPass ? " with the airport pass" : ""));
      Bytes data = Concat({NavaidDeleteRecord(packed::Ident("LSZE")), NavaidDeleteRecord(packed::Ident("LSZE"))});
      TempDir dir;
      TarnwickResult r = RunTarnwickOn(dir, OneSectionFile(type, data, 2, airportPass));
      EXPECT_EQ(r.xml, TarnwickXml(dir.file("in.bgl"), ""));
      EXPECT_EQ(r.err, "");
    }
  }
}

TEST(MsfsAirport, DeleteRecordTooShortForItsAirportIsReported) {
  // Builds a delete record by hand with only four bytes after its head, too few to hold the
  // airport it should name.
  ByteBuilder b;
  size_t at = b.beginRecord(0x00DB);
  b.u16(0).u16(0);
  b.endRecord(at);
  FsxBuilder layout;
  TempDir dir;
  TarnwickResult r = RunTarnwickOn(dir, OneSectionFile(0x13, b.bytes(), 1, true, &layout));
  // The file layout is handed out through the last argument so that the expected offset can be
  // looked up instead of worked out by hand. Index [2][0] is the first subsection of the third
  // section, where the short record starts.
  EXPECT_EQ(r.err, DamageLine("navaid delete record", layout.dataOffsets[2][0]));
}

// --- Containers ---

TEST(MsfsAirport, ApronsPaintedElementsAndEdgeLightsGatheredInTheirContainers) {
  Apron apron;
  apron.flags = 0x03;
  // The order is the point of this list. Neighbours of one kind share a container, and a subrecord
  // of another kind closes it. The third apron comes after a Com and therefore opens a second
  // Aprons element instead of joining the first.
  std::vector<Bytes> subs = {
      ApronSubrecord(apron),
      ApronSubrecord(apron),
      PaintedLineSubrecord(0, 0, {}, {}),
      HatchedAreaSubrecord(0, 0.0f, 2.0f, {}),
      PaintedLineSubrecord(1, 0, {}, {}),
      EdgeLightsSubrecord(60.96f, {}),
      EdgeLightsSubrecord(60.96f, {}),
      ComSubrecord({3, 123505000, "A"}),
      ApronSubrecord(apron),
  };
  // Flags 0x03 set the first two attributes, drawSurface and drawDetail; the rest are what the
  // default Apron gives. The indent is one level deeper than for a direct child of the airport,
  // because the element stands inside its container.
  const std::string kApron =
      "    <Apron drawSurface=\"TRUE\"\n      drawDetail=\"TRUE\"\n      localUV=\"FALSE\"\n      stretchUV=\"FALSE\"\n"
      "      priority=\"0\"\n      tiling=\"0\"\n      heading=\"0\"\n      falloff=\"0\"\n      opacity=\"255\"\n"
      "      groundMerging=\"TRUE\"\n      excludeVegetationAround=\"TRUE\"\n      excludeVegetationInside=\"TRUE\"/>\n";
  const std::string kEdgeLights = "    <EdgeLights spacing=\"60.96\"/>\n";
  MsfsRun r(subs);
  EXPECT_EQ(r.Xml(), r.Expected("  <Aprons>\n" + kApron + kApron + "  </Aprons>\n\n"
                                "  <PaintedElements>\n"
                                "    <PaintedLine type=\"DEFAULT\"\n      trueAngle=\"NONE\"/>\n"
                                "    <PaintedHatchedArea heading=\"0\"\n      spacing=\"2\"\n      type=\"DEFAULT\"/>\n"
                                "  </PaintedElements>\n\n"
                                // A line after a hatched area needs a container of its own.
                                "  <PaintedElements>\n"
                                "    <PaintedLine type=\"HOLD_SHORT_FORWARD\"\n      trueAngle=\"NONE\"/>\n"
                                "  </PaintedElements>\n\n"
                                "  <ApronEdgeLights>\n" + kEdgeLights + kEdgeLights + "  </ApronEdgeLights>\n\n"
                                "  <Com frequency=\"123.505\"\n    type=\"UNICOM\"\n    name=\"A\"/>\n\n"
                                "  <Aprons>\n" + kApron + "  </Aprons>\n\n"));
  EXPECT_EQ(r.Err(), "");
  ExpectWellFormed(r.Xml());
}

// --- The airport's own Ils ---

TEST(MsfsAirport, IlsRecordsOfTheAirportThatNoRunwayNamesAreItsChildren) {
  VorIlsFields ils;
  ils.type = 4;
  ils.flags = 0x15;
  ils.longitude = kLongitude;
  ils.latitude = kLatitude;
  ils.altitudeMm = 1026599;
  ils.frequencyHz = 108150000;
  ils.rangeM = 50017.0f;
  ils.ident = PackIdent("ICF");
  ils.region = PackRegion("", "LSZE");
  ils.heading = 234.3f;
  ils.width = 5.0f;
  Bytes own = VorIlsRecord(ils, {DmeSubrecord({kLongitude, kLatitude, 1027500, 50016.8f}), NameSubrecord("ILS 24")});
  // Copied after all fields are set, then changed only in its ident and its region. The position
  // and frequency stay the same, so only the airport in the region can be the reason why this
  // record is left out of the expected text.
  VorIlsFields other = ils;
  other.ident = PackIdent("OTH");
  other.region = PackRegion("", "LSGC");
  Bytes foreign = VorIlsRecord(other);
  AirportFileParts parts = Parts({});
  // Both records lie in one section, the count of 2 covering them, so the airport has to pick its
  // own record out of a mixed list.
  parts.countedSections.push_back({0x13, 2, Concat({own, foreign})});
  MsfsRun r({}, parts);
  EXPECT_EQ(r.Xml(), r.Expected("  <Ils ident=\"ICF\"\n    lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"\n"
                                "    alt=\"1026.599\"\n    heading=\"234.3\"\n    frequency=\"108.150\"\n"
                                "    range=\"50017\"\n    magvar=\"0\"\n    width=\"5\"\n    name=\"ILS 24\"\n"
                                "    backCourse=\"TRUE\">\n"
                                "    <Dme lat=\"N56 28.34324\"\n      lon=\"E043 31.04507\"\n      alt=\"1027.500\"\n"
                                "      range=\"50016.8\"/>\n"
                                "  </Ils>\n\n"));
  EXPECT_EQ(r.Err(), "");
  ExpectWellFormed(r.Xml());
}

// --- Damage and unknown subrecords ---

TEST(MsfsAirport, UnknownSubrecordsAreNamedInAComment) {
  // Two subrecords, but the expected text has a comment for 0x0004 alone. 0x0019 is passed over
  // without a comment and without a damage line, so not each subrecord that gives no element is
  // reported as unknown.
  std::vector<Bytes> subs = {AirportSubrecord(0x0004, Bytes(10, 0)), AirportSubrecord(0x0019, {'A', 0})};
  MsfsRun r(subs);
  char comment[128];
  std::snprintf(comment, sizeof comment,
                "<!-- unknown type of subrecord in airport, Id = 4, Offset = %zX, size = 10 -->\n", r.Offset(0));
  EXPECT_EQ(r.Xml(), r.Expected(comment));
  EXPECT_EQ(r.Err(), "");
}

// A stated size that cannot hold the head drops the airport: the subsection is written without it,
// and the damage line gives the offset of the record itself. The sizes run from zero, over a bare
// id and size field, up to 0x43.
TEST(MsfsAirport, RecordShorterThanItsHeadIsReported) {
  for (uint32_t size : {0u, 6u, 0x43u}) {
    SCOPED_TRACE(size);
    AirportFileParts parts = Parts({});
    Put32(parts.airports[0], 2, size);
    // Cuts the bytes to the size just stated, so that the record is short and does not merely
    // claim to be. Six bytes are kept at least, because the id takes two and the size field four,
    // and the size must still be there to be read.
    parts.airports[0].resize(size < 6 ? 6 : size);
    airports::AirportRun run(parts);
    EXPECT_EQ(run.result.xml, run.Xml(airports::kSubsection));
    EXPECT_EQ(run.result.err, DamageLine("airport record", run.airportsAt));
  }
}

// After such a size the start of the next subrecord is unknown, and a size of 0 would keep the
// walk on the same spot, so the walk ends there. The Aprons container opened by the first
// subrecord must still be closed, or the XML would not be well formed.
TEST(MsfsAirport, SubrecordsThatDoNotFitEndTheWalkAndOpenContainersAreClosed) {
  Apron apron;
  struct Case {
    const char* what;
    uint32_t size;  // of the second subrecord
  };
  const Case cases[] = {{"size 0", 0}, {"size below the head", 5}, {"one byte past the airport", 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The second subrecord takes 7 bytes, a head of 6 and one byte of data, and is the last in the
    // airport. A stated size of 8 therefore reaches exactly one byte past the end, while 5 does
    // not even cover the head.
    std::vector<Bytes> subs = {ApronSubrecord(apron), AirportSubrecord(0x0012, {0})};
    Put32(subs[1], 2, c.size);
    MsfsRun r(subs);
    EXPECT_EQ(r.Xml(), r.Expected(
                           "  <Aprons>\n"
                           "    <Apron drawSurface=\"FALSE\"\n      drawDetail=\"FALSE\"\n      localUV=\"FALSE\"\n"
                           "      stretchUV=\"FALSE\"\n      priority=\"0\"\n      tiling=\"0\"\n      heading=\"0\"\n"
                           "      falloff=\"0\"\n      opacity=\"255\"\n      groundMerging=\"TRUE\"\n"
                           "      excludeVegetationAround=\"TRUE\"\n      excludeVegetationInside=\"TRUE\"/>\n"
                           "  </Aprons>\n\n"));
    EXPECT_EQ(r.Err(), DamageLine("airport subrecord", r.Offset(1)));
    ExpectWellFormed(r.Xml());
  }
}

// Unlike a size that does not fit, these sizes are consistent with the airport and only too small
// for the fields of their kind. The walk can step over such a subrecord, which the Com behind it
// proves by still being written.
TEST(MsfsAirport, SubrecordsShorterThanTheirFieldsAreReportedAndTheWalkGoesOn) {
  struct Case {
    uint16_t id;
    size_t size;  // one byte below the fields
    // Serves as the trace text and also as the name expected in the damage line, so a change of
    // wording here changes what the test demands.
    const char* what;
  };
  const Case cases[] = {
      {0x0011, 0x17, "start subrecord"},          {0x0012, 0x0B, "com subrecord"},
      {0x0026, 0x23, "helipad subrecord"},        {0x0033, 0x0B, "delete airport subrecord"},
      {0x00CE, 0x5F, "runway subrecord"},         {0x00D3, 0x2F, "apron subrecord"},
      {0x00CF, 0x1B, "painted line subrecord"},   {0x00D8, 0x13, "painted hatched area subrecord"},
      {0x0031, 0x17, "apron edge lights subrecord"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The head takes 6 bytes of the size, hence c.size - 6 bytes of data. For the container kinds
    // the expected text has no Aprons, PaintedElements or ApronEdgeLights either: a rejected
    // subrecord must not leave an empty container.
    std::vector<Bytes> subs = {AirportSubrecord(c.id, Bytes(c.size - 6, 0)), ComSubrecord({3, 123505000, "A"})};
    MsfsRun r(subs);
    EXPECT_EQ(r.Xml(), r.Expected("  <Com frequency=\"123.505\"\n    type=\"UNICOM\"\n    name=\"A\"/>\n\n"));
    EXPECT_EQ(r.Err(), DamageLine(c.what, r.Offset(0)));
    ExpectWellFormed(r.Xml());
  }
}

TEST(MsfsAirport, DeleteEntriesPastTheSubrecordAreReportedAndTheElementClosed) {
  DeleteAirport d;
  d.runways = {{4, 9, 2}};
  Bytes del = DeleteAirportSubrecord(d);
  // Byte 0x09 is the number of start entries. Only the count is raised and no bytes are added, so
  // the runway entry is still complete and must be written before the missing start is noticed.
  del.at(0x09) = 1;  // one start entry more than there is room for
  MsfsRun r({del});
  EXPECT_EQ(r.Xml(), r.Expected(
                         "  <DeleteAirport deleteAllApproaches=\"FALSE\"\n    deleteAllApronLights=\"FALSE\"\n"
                         "    deleteAllAprons=\"FALSE\"\n    deleteAllFrequencies=\"FALSE\"\n"
                         "    deleteAllHelipads=\"FALSE\"\n    deleteAllRunways=\"FALSE\"\n"
                         "    deleteAllStarts=\"FALSE\"\n    deleteAllTaxiways=\"FALSE\"\n"
                         "    deleteAllBlastFences=\"FALSE\"\n    deleteAllBoundaryFences=\"FALSE\"\n"
                         "    deleteAllJetways=\"FALSE\"\n    deleteAllControlTowers=\"FALSE\"\n"
                         "    deleteAllDepartures=\"FALSE\"\n    deleteAllArrivals=\"FALSE\"\n"
                         "    deleteAllPaintedElements=\"FALSE\"\n    deleteAllLightSupports=\"FALSE\"\n"
                         "    deleteAllTaxiwaySigns=\"FALSE\"\n" +
                         Sections(false, false, false) + ">\n" +
                         "    <DeleteRunway surface=\"ASPHALT\"\n      number=\"9\"\n      designator=\"RIGHT\"/>\n"
                         "  </DeleteAirport>\n\n"));
  // The entries begin at 0x0C and the one runway entry takes 4 bytes, so the missing start entry
  // would lie at 0x0C + 4 = 0x10, which is also the end of the subrecord. The damage line gives
  // the place of the entry, not that of the subrecord.
  EXPECT_EQ(r.Err(), DamageLine("delete airport entry", r.Offset(0) + 0x10));
  ExpectWellFormed(r.Xml());
}

}  // namespace
}  // namespace fixture::msfs

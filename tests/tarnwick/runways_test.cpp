// Runways: the Runway element with its pattern flags, markings, lights, the
// detail subrecords and the Ils of both ends, written by the runway writer
// for one runway subrecord of an airport.
#include "tarnwick/airports/runways.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tarnwick/airports/airport_section.h"
#include "tarnwick/driver/run_state.h"
#include "tests/support/fsx_airport_records.h"
#include "tests/support/fsx_navaid_records.h"
#include "tests/support/fsx_runway_records.h"
#include "tests/support/tarnwick_direct_run.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/xml_check.h"
#include "tests/tarnwick/airport_fixture.h"

namespace fixture {
namespace {

// Section type of the small file that RunwayRun builds from ILS records. The whole-run test below
// passes the same value, 0x13, directly in its countedSections.
constexpr uint32_t kVorIlsType = 0x13;
// A non-zero base lets the damage messages prove that they report file offsets and not offsets
// inside the subrecord: a runway too short for its fields is expected at 0x2000, and one of its
// details at 0x2000 + 0x34 + the size of the details before it.
constexpr size_t kRunwayFileOffset = 0x2000;  // where the tests place the runway subrecord

// Runway 16R, asphalt, at N56 28.34324 E043 31.04507, without flags.
RunwayFields Runway16R() {
  // The values are chosen so that every conversion shows in the text. Surface 4 gives ASPHALT and
  // designator 2 gives RIGHT. Tests copy these fields and change a few, so a change here must be
  // matched in RunwayHead().
  RunwayFields f;
  f.surface = 4;
  f.number = 16;
  f.designator = 2;
  // The expected text fits raw units counted from the north pole: 90 - 100000000 * 180 / 2^29 =
  // 56.47239 degrees, which is N56 28.343.
  f.latitude = 100000000;
  // Longitude counts eastward from 180 degrees west: 500000000 * 360 / (3 * 2^28) - 180 = 43.51742
  // degrees, which is E043 31.045.
  f.longitude = 500000000;
  // Millimetres, written as metres with two decimals: 123456 becomes 123.46M, so the last digit
  // also checks the rounding.
  f.altitudeMm = 123456;
  f.length = 3000.5f;
  f.width = 45.25f;
  f.heading = 163.7f;
  // Metres in the record but feet in the XML: 304.8 / 0.3048 = 1000.0F, the default argument of
  // RunwayHead().
  f.patternAltitude = 304.8f;
  return f;
}

// The start tag of Runway16R() with the given pattern lines.
std::string RunwayHead(const std::string& patternLines, const std::string& patternAltitude = "1000.0") {
  // Everything but the pattern lines and the pattern altitude is fixed text. The tag is closed
  // with ">" because the children of the runway follow, and kRunwayEnd must be appended after them
  // even when there are none.
  return "  <Runway number=\"16\" designator=\"RIGHT\"\n"
         "    lat=\"N56 28.34324\"\n"
         "    lon=\"E043 31.04507\"\n"
         "    alt=\"123.46M\"\n"
         "    length=\"3000.50M\"\n    width=\"45.25M\"\n"
         "    heading=\"163.70\"\n    surface=\"ASPHALT\"\n" +
         patternLines + "    patternAltitude=\"" + patternAltitude + "F\">\n";
}

// What a pattern byte of 0 gives. The flags work as negations: a set bit turns a YES into NO or a
// LEFT into RIGHT, so a runway without flags is open for takeoff and landing at both ends.
const char* const kPatternDefault =
    "    primaryTakeoff=\"YES\"\n"
    "    primaryLanding=\"YES\"\n"
    "    primaryPattern=\"LEFT\"\n"
    "    secondaryTakeoff=\"YES\"\n"
    "    secondaryLanding=\"YES\"\n"
    "    secondaryPattern=\"LEFT\"\n";

const char* const kRunwayEnd = "  </Runway>\n\n";

// An ILS record at airport `airport`; the frequency tells the records apart.
VorIlsFields Ils(std::string_view ident, std::string_view airport, uint32_t frequencyHz) {
  VorIlsFields f;
  // Apart from the ident, the airport and the frequency, these values are the same for every
  // record, and IlsXml() holds their text. For example, the range 27780 m / 1852 gives 15.0N, and
  // the altitude -1234 mm gives -1.23M. Both functions must change together.
  f.type = 4;
  f.flags = 0x00;
  f.latitude = 123456789;
  f.longitude = 300000000;
  f.altitudeMm = -1234;
  f.frequencyHz = frequencyHz;
  f.rangeM = 27780.0f;
  f.magvar = 3.5f;
  f.ident = PackIdent(ident);
  // The region field also carries the airport's ident. The runway writer needs it to tell two ILS
  // with the same ident apart, as the KSEA and KBFI cases below show.
  f.region = PackRegion("K1", airport);
  f.heading = 123.45f;
  f.width = 4.2f;
  return f;
}

// The Ils element that Ils(ident, ..., frequency) gives for one end.
std::string IlsXml(const std::string& end, const std::string& ident, const std::string& frequency) {
  // The frequency is given as text in MHz with three decimals, so 110300000 Hz is passed as
  // "110.300". The name stays empty in every expected element.
  return "    <Ils end=\"" + end + "\" ident=\"" + ident +
         "\"\n"
         "      lat=\"N48 36.47316\"\n"
         "      lon=\"W045 53.37296\"\n"
         "      alt=\"-1.23M\"\n"
         "      frequency=\"" + frequency +
         "\"\n"
         "      range=\"15.0N\"\n"
         "      magvar=\"3.50\"\n"
         "      backCourse=\"FALSE\"\n"
         "      heading=\"123.45\"\n"
         "      width=\"4.20\"\n"
         "      name=\"\">\n"
         "    </Ils>\n\n";
}

// A direct run with an airport handler for KSEA; the ILS records of
// `ilsRecords`, if any, are collected first as the airport pass does.
class RunwayRun {
 public:
  // Without ILS records the run gets empty input and its list of ILS entries stays empty. With
  // records, they are wrapped in a file with one section whose count is the number of records.
  explicit RunwayRun(const std::vector<Bytes>& ilsRecords = {})
      : direct(ilsRecords.empty() ? Bytes{}
                                  : OneSectionFile(kVorIlsType, Concat(ilsRecords),
                                                   static_cast<uint32_t>(ilsRecords.size()), true),
               !ilsRecords.empty()),
        airport(direct.run, tarnwick::ByteView{}) {
    // This has to come before Write(): it fills run.IlsEntries, the list in which the runway
    // writer looks up the idents of both ends.
    if (!ilsRecords.empty()) direct.Process(tarnwick::HandlerSlot::VorIls, 1);
    // The ILS lookup compares this ident with the airport stored in each ILS record, and the "not
    // found" messages print it.
    airport.ident = "KSEA";
  }

  // Writes the runway subrecord placed at kRunwayFileOffset; returns the XML.
  std::string Write(const Bytes& runway) {
    // The third argument tells the view where its first byte lies in the file, which is what the
    // writer needs to put file offsets in its messages.
    tarnwick::WriteRunway(airport, tarnwick::ByteView(runway.data(), runway.size(), kRunwayFileOffset));
    return direct.Xml();
  }

  // Must stay declared before `airport`: members are constructed in declaration order, and the
  // initialiser of `airport` uses direct.run.
  DirectRun direct;
  tarnwick::AirportSection airport;
};

// The XML of one runway element must be exact and well-formed inside an airport.
void ExpectRunwayXml(const std::string& xml, const std::string& expected) {
  // The writer ends its lines with CR LF while the expected strings here use a bare \n, so Crlf()
  // converts them before the exact comparison.
  EXPECT_EQ(xml, Crlf(expected));
  std::string report;
  EXPECT_TRUE(XmlIsWellFormed("<Airport>" + xml + "</Airport>", &report)) << report;
}

// Bits 0 to 5 stand for primary takeoff, landing and pattern, then the same three for the
// secondary end. 0x15 sets bits 0, 2 and 4, and 0x2A sets bits 1, 3 and 5, so two neighbouring
// bits read in the wrong order would fail both cases.
TEST(Runway, HeadAttributesAndPatternFlags) {
  struct Case {
    const char* name;
    uint8_t pattern;
    float patternAltitude;
    std::string patternLines;
    const char* patternAltitudeText;
  };
  const Case cases[] = {
      {"no flag: takeoff and landing at both ends, left pattern", 0x00, 304.8f, kPatternDefault, "1000.0"},
      {"all six flags", 0x3F, 304.8f,
       "    primaryTakeoff=\"NO\"\n"
       "    primaryLanding=\"NO\"\n"
       "    primaryPattern=\"RIGHT\"\n"
       "    secondaryTakeoff=\"NO\"\n"
       "    secondaryLanding=\"NO\"\n"
       "    secondaryPattern=\"RIGHT\"\n",
       "1000.0"},
      {"every other flag", 0x15, 0.0f,
       "    primaryTakeoff=\"NO\"\n"
       "    primaryLanding=\"YES\"\n"
       "    primaryPattern=\"RIGHT\"\n"
       "    secondaryTakeoff=\"YES\"\n"
       "    secondaryLanding=\"NO\"\n"
       "    secondaryPattern=\"LEFT\"\n",
       "0.0"},
      {"the other flags", 0x2A, 457.2f,
       "    primaryTakeoff=\"YES\"\n"
       "    primaryLanding=\"NO\"\n"
       "    primaryPattern=\"LEFT\"\n"
       "    secondaryTakeoff=\"NO\"\n"
       "    secondaryLanding=\"YES\"\n"
       "    secondaryPattern=\"RIGHT\"\n",
       "1500.0"},
      {"bits 6 and 7 are not read", 0xC0, 304.8f, kPatternDefault, "1000.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunwayFields f = Runway16R();
    f.pattern = c.pattern;
    f.patternAltitude = c.patternAltitude;
    // Each case needs a new run, since the XML and the messages are read from the run as a whole.
    RunwayRun run;
    ExpectRunwayXml(run.Write(RunwaySubrecord(f)), RunwayHead(c.patternLines, c.patternAltitudeText) + kRunwayEnd);
    EXPECT_EQ(run.direct.Err(), "");
  }
}

TEST(Runway, NumberDesignatorSurfaceAndValues) {
  RunwayFields f = Runway16R();
  // Numbers above 36 are compass names, not runway numbers. A designator without a name falls back
  // to hexadecimal text, while a surface without a name still writes the attribute, with an empty
  // value.
  f.number = 39;      // EAST
  f.designator = 7;   // no name: "%#x"
  f.surface = 3;      // empty text
  f.altitudeMm = -2500;
  // 0.125 has an exact float value and lies halfway between two results. The expected 0.12 shows
  // that the formatting picks the even digit and does not round up to 0.13.
  f.length = 0.125f;
  // Rounds up to 360.00 in the text; the heading is not wrapped back to 0.00.
  f.heading = 359.996f;
  RunwayRun run;
  ExpectRunwayXml(run.Write(RunwaySubrecord(f)),
                  std::string("  <Runway number=\"EAST\" designator=\"0x7\"\n"
                              "    lat=\"N56 28.34324\"\n"
                              "    lon=\"E043 31.04507\"\n"
                              "    alt=\"-2.50M\"\n"
                              "    length=\"0.12M\"\n    width=\"45.25M\"\n"
                              "    heading=\"360.00\"\n    surface=\"\"\n") +
                      kPatternDefault + "    patternAltitude=\"1000.0F\">\n" + kRunwayEnd);
}

TEST(Runway, MarkingsAndLights) {
  struct Case {
    const char* name;
    // The two marking bytes and the light byte. The light byte is shared: bits 0-1 are the edge
    // level, bits 2-3 the center level (1 LOW, 2 MEDIUM, 3 HIGH), bit 4 is centerRed, and bits 5-7
    // are three more markings.
    uint8_t a, b, lights;
    bool fs9;
    std::string children;  // between the start tag and the end tag
  };
  const std::string allMarkings =
      "      edges=\"TRUE\"\n"
      "      threshold=\"TRUE\"\n"
      "      fixedDistance=\"TRUE\"\n"
      "      touchdown=\"TRUE\"\n"
      "      dashes=\"TRUE\"\n"
      "      ident=\"TRUE\"\n"
      "      precision=\"TRUE\"\n"
      "      edgePavement=\"TRUE\"\n"
      "      singleEnd=\"TRUE\"\n"
      "      primaryClosed=\"TRUE\"\n"
      "      primaryStol=\"TRUE\"\n"
      "      secondaryStol=\"TRUE\"\n";
  // Markings that FS9 mode puts in a comment. The first three come from the top bits of the second
  // marking byte, the other three from bits 5-7 of the light byte.
  const std::string fsxOnlyMarkings =
      "      alternateThreshold=\"TRUE\"\n"
      "      alternateFixedDistance=\"TRUE\"\n"
      "      alternateTouchdown=\"TRUE\"\n"
      "      alternatePrecision=\"TRUE\"\n"
      "      leadingZeroIdent=\"TRUE\"\n"
      "      noThresholdEndArrows=\"TRUE\"\n";
  const std::string allLights = "    <Lights\n      edge=\"HIGH\"\n      center=\"HIGH\"\n      centerRed=\"TRUE\"/>\n";
  // Markings opens when either marking byte is non-zero, and Lights opens when the light byte is
  // non-zero, whichever bits are set. So 0xE0 alone gives Lights without levels and no Markings. A
  // level of 0 leaves its attribute out, but centerRed is written in every Lights element. Traced
  // for 0x16, binary 0001 0110: edge is 2 (MEDIUM), center is 1 (LOW) and bit 4 gives centerRed
  // TRUE.
  const Case cases[] = {
      {"no flags: neither element", 0, 0, 0, false, ""},
      {"marking bits in the light byte alone give no Markings, but Lights", 0, 0, 0xE0, false,
       "    <Lights\n      centerRed=\"FALSE\"/>\n"},
      {"every bit but secondaryClosed", 0xFF, 0xFB, 0xFF, false,
       "    <Markings\n" + allMarkings + fsxOnlyMarkings + "      />\n" + allLights},
      {"FS9 mode puts the FSX-only markings in a comment", 0xFF, 0xFB, 0xFF, true,
       "    <Markings\n" + allMarkings + "<!--\n" + fsxOnlyMarkings + "-->\n      />\n" + allLights},
      {"FS9 mode without FSX-only markings keeps an empty comment", 0x01, 0x00, 0x00, true,
       "    <Markings\n      edges=\"TRUE\"\n<!--\n-->\n      />\n"},
      {"an FSX-only marking alone opens Markings", 0x00, 0x20, 0x00, false,
       "    <Markings\n      alternateThreshold=\"TRUE\"\n      />\n"},
      {"secondaryClosed, then a marking bit of the light byte", 0x00, 0x04, 0x40, false,
       "    <Markings\n      secondaryClosed=\"TRUE\"\n      leadingZeroIdent=\"TRUE\"\n      />\n"
       "    <Lights\n      centerRed=\"FALSE\"/>\n"},
      {"edge MEDIUM, center LOW, center red", 0, 0, 0x16, false,
       "    <Lights\n      edge=\"MEDIUM\"\n      center=\"LOW\"\n      centerRed=\"TRUE\"/>\n"},
      {"edge LOW, no center lights", 0, 0, 0x01, false, "    <Lights\n      edge=\"LOW\"\n      centerRed=\"FALSE\"/>\n"},
      {"center MEDIUM, no edge lights", 0, 0, 0x08, false,
       "    <Lights\n      center=\"MEDIUM\"\n      centerRed=\"FALSE\"/>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunwayFields f = Runway16R();
    f.markingsA = c.a;
    f.markingsB = c.b;
    f.lights = c.lights;
    RunwayRun run;
    // Has to be set before Write(), because the mode decides while Markings is being written
    // whether the FSX-only attributes are wrapped in a comment.
    run.direct.run.Fs9Mode = c.fs9;
    std::string xml = run.Write(RunwaySubrecord(f));
    std::string expected = RunwayHead(kPatternDefault) + c.children + kRunwayEnd;
    if (c.fs9) {
      EXPECT_EQ(xml, Crlf(expected));  // FS9 mode writes comments inside start tags on purpose
    } else {
      ExpectRunwayXml(xml, expected);
    }
    EXPECT_EQ(run.direct.Err(), "");
  }
}

TEST(Runway, DetailsInFileOrderAndUnexpectedSubrecords) {
  RunwayFields f = Runway16R();
  // Edge level 3 alone, so that a Lights element shows that the runway's own lights are written
  // before the details.
  f.lights = 0x03;
  // The types 0x0005 to 0x0010 all occur once, out of numeric order, so the output can match only
  // if file order is kept. Each type fixes the element and its end, and for Vasi the side too.
  // 0x0003 and 0x0011 are not runway details: one has a payload and the other is a bare head, and
  // both must be stepped over by their size without losing the detail that follows.
  Bytes runway = RunwaySubrecord(
      f, {ApproachLightsDetail(0x0010, 0xE3, 3), PavementDetail(0x0005, 0, 100.5f, 45.25f),
          AirportSubrecord(0x0003, Bytes(4, 0xFF)), PavementDetail(0x0006, 24, 50.0f, 40.0f),
          PavementDetail(0x0007, 1, 60.0f, 30.0f), PavementDetail(0x0008, 23, 0.0f, 0.0f),
          VasiDetail(0x000B, 8, -20.5f, 300.25f, 10.0f, 3.0f), AirportSubrecord(0x0011, {}),
          PavementDetail(0x0009, 12, 150.0f, 45.0f), PavementDetail(0x000A, 3, 150.0f, 45.0f),
          VasiDetail(0x000C, 1, 20.5f, 300.25f, 0.0f, 2.5f), VasiDetail(0x000D, 13, 0, 0, 0, 0),
          VasiDetail(0x000E, 7, 1, 2, 3, 3.25f), ApproachLightsDetail(0x000F, 0x0D, 0)});
  RunwayRun run;
  ExpectRunwayXml(run.Write(runway),
                  RunwayHead(kPatternDefault) +
                      "    <Lights\n      edge=\"HIGH\"\n      centerRed=\"FALSE\"/>\n"
                      "    <ApproachLights end=\"SECONDARY\"\n"
                      "      system=\"MALSR\"\n"
                      "      strobes=\"3\"\n"
                      "      endLights=\"TRUE\"\n"
                      "      reil=\"TRUE\"\n"
                      "      touchdown=\"TRUE\"/>\n"
                      "    <OffsetThreshold end=\"PRIMARY\"\n"
                      "      length=\"100.50M\"\n      width=\"45.25M\"\n"
                      "      surface=\"CONCRETE\"/>\n"
                      "    <OffsetThreshold end=\"SECONDARY\"\n"
                      "      length=\"50.00M\"\n      width=\"40.00M\"\n"
                      "      surface=\"UNKNOWN\"/>\n"
                      "    <BlastPad end=\"PRIMARY\"\n"
                      "      length=\"60.00M\"\n      width=\"30.00M\"\n"
                      "      surface=\"GRASS\"/>\n"
                      "    <BlastPad end=\"SECONDARY\"\n"
                      "      length=\"0.00M\"\n      width=\"0.00M\"\n"
                      "      surface=\"TARMAC\"/>\n"
                      "    <Vasi end=\"PRIMARY\" side=\"LEFT\"\n"
                      "      type=\"PAPI4\"\n"
                      "      biasX=\"-20.50M\"\n      biasZ=\"300.25M\"\n"
                      "      spacing=\"10.00M\"\n      pitch=\"3.00\"/>\n"
                      "    <Overrun end=\"PRIMARY\"\n"
                      "      length=\"150.00M\"\n      width=\"45.00M\"\n"
                      "      surface=\"DIRT\"/>\n"
                      "    <Overrun end=\"SECONDARY\"\n"
                      "      length=\"150.00M\"\n      width=\"45.00M\"\n"
                      "      surface=\"\"/>\n"
                      "    <Vasi end=\"PRIMARY\" side=\"RIGHT\"\n"
                      "      type=\"VASI21\"\n"
                      "      biasX=\"20.50M\"\n      biasZ=\"300.25M\"\n"
                      "      spacing=\"0.00M\"\n      pitch=\"2.50\"/>\n"
                      "    <Vasi end=\"SECONDARY\" side=\"LEFT\"\n"
                      "      type=\"APAP\"\n"
                      "      biasX=\"0.00M\"\n      biasZ=\"0.00M\"\n"
                      "      spacing=\"0.00M\"\n      pitch=\"0.00\"/>\n"
                      "    <Vasi end=\"SECONDARY\" side=\"RIGHT\"\n"
                      "      type=\"PAPI2\"\n"
                      "      biasX=\"1.00M\"\n      biasZ=\"2.00M\"\n"
                      "      spacing=\"3.00M\"\n      pitch=\"3.25\"/>\n"
                      "    <ApproachLights end=\"PRIMARY\"\n"
                      "      system=\"NONE\"\n"
                      "      strobes=\"0\"\n"
                      "      endLights=\"FALSE\"\n"
                      "      reil=\"FALSE\"\n"
                      "      touchdown=\"FALSE\"/>\n" +
                      kRunwayEnd);
  // One message per unexpected subrecord; the runway goes on after each.
  EXPECT_EQ(run.direct.Err(), "Unexpected subrecord of runway\nUnexpected subrecord of runway\n");
  // The messages about unexpected subrecords go to the error stream only; standard output stays
  // empty.
  EXPECT_EQ(run.direct.Out(), "");
}

TEST(Runway, VasiTypesAndApproachLightSystems) {
  struct Case {
    const char* name;
    Bytes detail;
    std::string xml;
  };
  // All four distances and angles are zero in these cases, so only the type text varies.
  auto vasi = [](const char* type) {
    return std::string("    <Vasi end=\"PRIMARY\" side=\"LEFT\"\n      type=\"") + type +
           "\"\n      biasX=\"0.00M\"\n      biasZ=\"0.00M\"\n      spacing=\"0.00M\"\n      pitch=\"0.00\"/>\n";
  };
  // Strobes are passed as text because the count is printed as an unsigned number: 255 must not
  // come out as -1.
  auto lights = [](const char* system, const char* strobes, const char* end, const char* reil, const char* touch) {
    return std::string("    <ApproachLights end=\"PRIMARY\"\n      system=\"") + system + "\"\n      strobes=\"" +
           strobes + "\"\n      endLights=\"" + end + "\"\n      reil=\"" + reil + "\"\n      touchdown=\"" + touch +
           "\"/>\n";
  };
  // The low four bits of the approach light flags select the system, and bits 5, 6 and 7 are end
  // lights, REIL and touchdown. So 0x46 is system 6 (ALSF1) with REIL, and 0x1A is system 10
  // (CALVERT2) with the unread bit 4 set. VASI types 0, 14 and 0xFFFF lie outside the named range
  // of 1 to 13 and must give empty text, not a lookup past the names.
  const Case cases[] = {
      {"VASI type 0 has no name", VasiDetail(0x000B, 0, 0, 0, 0, 0), vasi("")},
      {"VASI type 2", VasiDetail(0x000B, 2, 0, 0, 0, 0), vasi("VASI31")},
      {"VASI type 12", VasiDetail(0x000B, 12, 0, 0, 0, 0), vasi("BALL")},
      {"VASI type 14 has no name", VasiDetail(0x000B, 14, 0, 0, 0, 0), vasi("")},
      {"VASI type 0xFFFF has no name", VasiDetail(0x000B, 0xFFFF, 0, 0, 0, 0), vasi("")},
      {"system 13 is a second NONE", ApproachLightsDetail(0x000F, 13, 1), lights("NONE", "1", "FALSE", "FALSE", "FALSE")},
      {"system 14", ApproachLightsDetail(0x000F, 14, 255), lights("SSALS", "255", "FALSE", "FALSE", "FALSE")},
      {"system 15 has no name", ApproachLightsDetail(0x000F, 15, 2), lights("", "2", "FALSE", "FALSE", "FALSE")},
      {"bit 4 is not read", ApproachLightsDetail(0x000F, 0x1A, 2), lights("CALVERT2", "2", "FALSE", "FALSE", "FALSE")},
      {"end lights alone", ApproachLightsDetail(0x000F, 0x21, 0), lights("ODALS", "0", "TRUE", "FALSE", "FALSE")},
      {"REIL alone", ApproachLightsDetail(0x000F, 0x46, 0), lights("ALSF1", "0", "FALSE", "TRUE", "FALSE")},
      {"touchdown alone", ApproachLightsDetail(0x000F, 0x88, 0), lights("RAIL", "0", "FALSE", "FALSE", "TRUE")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunwayRun run;
    ExpectRunwayXml(run.Write(RunwaySubrecord(Runway16R(), {c.detail})),
                    RunwayHead(kPatternDefault) + c.xml + kRunwayEnd);
    EXPECT_EQ(run.direct.Err(), "");
  }
}

TEST(Runway, DamagedSubrecords) {
  // Also the smallest runway that is accepted: one cut to 0x33 bytes is refused below.
  const size_t details = 0x34;  // offset of the first detail in the runway
  Bytes pavement = PavementDetail(0x0005, 0, 100.0f, 40.0f);
  const std::string pavementXml =
      "    <OffsetThreshold end=\"PRIMARY\"\n"
      "      length=\"100.00M\"\n      width=\"40.00M\"\n"
      "      surface=\"CONCRETE\"/>\n";
  struct Case {
    const char* name;
    Bytes runway;
    std::string xml;   // the whole output
    std::string err;
  };
  // The offset is that of the damaged detail's head, in uppercase hexadecimal without leading
  // zeros.
  auto damaged = [](size_t at) {
    char line[96];
    std::snprintf(line, sizeof line, "Tarnwick: Error: damaged subrecord of runway at offset 0x%zX, skipped\n", at);
    return std::string(line);
  };
  // A runway whose second detail has its size field set to `size`.
  auto withSecondSize = [&](const Bytes& second, uint32_t size) {
    // The third detail is intact on purpose. Its absence from the output shows that the writer
    // gives up the rest of the runway at the first damaged detail and does not try to find the
    // next one.
    Bytes r = RunwaySubrecord(Runway16R(), {pavement, second, pavement});
    // A detail starts with a two-byte type, then a four-byte size that counts the whole detail
    // including this head of 6 bytes. Hence the + 2, and hence a size of 5 is too small; a size of
    // 0 would never move the reader forward.
    Put32(r, details + pavement.size() + 2, size);
    return r;
  };
  // The size field is lowered along with the data here and in the three cut details below. Size
  // and data therefore agree, and what is tested is the check against the fields that the writer
  // needs.
  Bytes shortRunway = RunwaySubrecord(Runway16R());
  shortRunway.resize(0x33);
  Put32(shortRunway, 2, 0x33);
  Bytes vasiCut = VasiDetail(0x000B, 8, 0, 0, 0, 0);
  vasiCut.resize(0x14);
  Put32(vasiCut, 2, 0x14);
  // Seven bytes leave one byte after the head, too few for both the flags and the strobe count.
  Bytes lightsCut = ApproachLightsDetail(0x0010, 0xE3, 3);
  lightsCut.resize(7);
  Put32(lightsCut, 2, 7);
  Bytes pavementCut = pavement;
  pavementCut.resize(0x0F);
  Put32(pavementCut, 2, 0x0F);
  // File offset of the second detail, where every damaged detail in the cases is placed: the
  // runway's place in the file, its fixed fields, then one intact pavement detail.
  const size_t second = kRunwayFileOffset + details + pavement.size();
  // What is written before the damage. It stays in the output, and the cases add kRunwayEnd
  // because the element must still be closed after a damaged detail.
  const std::string whole = RunwayHead(kPatternDefault) + pavementXml;
  // A size of twice the pavement makes the second detail cover the third as well and end exactly
  // at the runway end. That is valid: the extra bytes are ignored and just one more
  // OffsetThreshold appears. One byte more runs past the end and is damage. Only the runway that
  // is too short itself gives no XML at all, not even a start tag.
  const Case cases[] = {
      {"runway shorter than its fields", shortRunway, "",
       "Tarnwick: Error: damaged runway subrecord at offset 0x2000, skipped\n"},
      {"detail size 0", withSecondSize(pavement, 0), whole + kRunwayEnd, damaged(second)},
      {"detail size below its head", withSecondSize(pavement, 5), whole + kRunwayEnd, damaged(second)},
      {"detail runs past the runway", withSecondSize(pavement, static_cast<uint32_t>(2 * pavement.size() + 1)),
       whole + kRunwayEnd, damaged(second)},
      {"detail exactly up to the runway end", withSecondSize(pavement, static_cast<uint32_t>(2 * pavement.size())),
       whole + pavementXml + kRunwayEnd, ""},
      {"offset threshold shorter than its fields", RunwaySubrecord(Runway16R(), {pavement, pavementCut, pavement}),
       whole + kRunwayEnd, damaged(second)},
      {"VASI shorter than its fields", RunwaySubrecord(Runway16R(), {pavement, vasiCut, pavement}),
       whole + kRunwayEnd, damaged(second)},
      {"approach lights shorter than their fields", RunwaySubrecord(Runway16R(), {pavement, lightsCut, pavement}),
       whole + kRunwayEnd, damaged(second)},
      {"a detail head cut off by the runway end", [&] {
         // Adds a type and the first byte of a size, three bytes where a head needs six, and
         // raises the runway's size to include them. The reader must check that a full head is
         // left before it reads the size.
         Bytes r = RunwaySubrecord(Runway16R(), {pavement});
         r.insert(r.end(), {0x05, 0x00, 0x10});
         Put32(r, 2, static_cast<uint32_t>(r.size()));
         return r;
       }(),
       whole + kRunwayEnd, damaged(second)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunwayRun run;
    std::string xml = run.Write(c.runway);
    if (c.xml.empty()) {
      EXPECT_EQ(xml, "");
    } else {
      ExpectRunwayXml(xml, c.xml);
    }
    EXPECT_EQ(run.direct.Err(), c.err);
  }
}

TEST(Runway, IlsOfBothEndsAfterTheDetails) {
  struct Case {
    const char* name;
    std::vector<Bytes> ilsRecords;
    const char* primary;    // ILS idents named by the runway ("": none)
    const char* secondary;
    std::string ils;        // the Ils elements written
    std::string err;
    // Entries still in run.IlsEntries afterwards. An ILS that is written is taken off the list, so
    // this shows which lookups succeeded.
    size_t entriesLeft;
  };
  const Bytes isea = VorIlsRecord(Ils("ISEA", "KSEA", 110300000));
  const Bytes iseb = VorIlsRecord(Ils("ISEB", "KSEA", 110500000));
  const Bytes iseaElsewhere = VorIlsRecord(Ils("ISEA", "KBFI", 108100000));
  // An ILS matches if both ident and airport agree. The first match is written and removed, so
  // when both ends name ISEA the second lookup fails. A miss is reported only while the list still
  // has entries: in that case ISEB is left, so the message appears, whereas an empty list stays
  // silent. Primary is handled before secondary whatever the order of the records.
  const Case cases[] = {
      {"both ends found, primary first", {iseb, isea}, "ISEA", "ISEB",
       IlsXml("PRIMARY", "ISEA", "110.300") + IlsXml("SECONDARY", "ISEB", "110.500"), "", 0},
      {"secondary end only", {isea, iseb}, "", "ISEB", IlsXml("SECONDARY", "ISEB", "110.500"), "", 1},
      {"primary found, secondary not in the list", {isea, iseaElsewhere}, "ISEA", "ISEC",
       IlsXml("PRIMARY", "ISEA", "110.300"), "Tarnwick: ILS ISEC of airport KSEA not found\n", 1},
      {"another airport's ILS with the same ident is not taken", {iseaElsewhere}, "ISEA", "",
       "", "Tarnwick: ILS ISEA of airport KSEA not found\n", 1},
      {"the other airport's ILS comes first in the list", {iseaElsewhere, isea}, "ISEA", "",
       IlsXml("PRIMARY", "ISEA", "110.300"), "", 1},
      {"both ends name the same ILS: the second end gets the alert while other entries remain", {isea, iseb}, "ISEA", "ISEA",
       IlsXml("PRIMARY", "ISEA", "110.300"), "Tarnwick: ILS ISEA of airport KSEA not found\n", 1},
      {"list empty: nothing written, nothing shown", {}, "ISEA", "ISEB", "", "", 0},
      {"both codes zero ask for nothing", {isea}, "", "", "", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunwayFields f = Runway16R();
    // An empty ident becomes code 0, which means that this end has no ILS. The runway holds its
    // idents in the unshifted packing while Ils() uses PackIdent(), so the lookup has to match the
    // two forms.
    f.primaryIls = *c.primary ? PackIdentUnshifted(c.primary) : 0;
    f.secondaryIls = *c.secondary ? PackIdentUnshifted(c.secondary) : 0;
    RunwayRun run(c.ilsRecords);
    // The VASI is there to show the order: Ils elements come after the details, just before the
    // end tag.
    std::string xml = run.Write(RunwaySubrecord(f, {VasiDetail(0x000B, 8, 0, 0, 0, 3.0f)}));
    ExpectRunwayXml(xml, RunwayHead(kPatternDefault) +
                             "    <Vasi end=\"PRIMARY\" side=\"LEFT\"\n"
                             "      type=\"PAPI4\"\n"
                             "      biasX=\"0.00M\"\n      biasZ=\"0.00M\"\n"
                             "      spacing=\"0.00M\"\n      pitch=\"3.00\"/>\n" +
                             c.ils + kRunwayEnd);
    EXPECT_EQ(run.direct.Err(), c.err);
    EXPECT_EQ(run.direct.run.IlsEntries.size(), c.entriesLeft);
  }
}


// --- Whole runs: the runway writer called by the airport dispatch ---

TEST(RunwayInAirport, EachEndFindsTheIlsOfItsOwnAirport) {
  // Both airports have an ISEA, and KSEA is written first. It takes its own 110.300 record and
  // leaves KBFI's two in the list, so the miss of IXXX is reported. KBFI then finds both of its
  // records.
  RunwayFields sea = Runway16R();
  sea.primaryIls = PackIdentUnshifted("ISEA");
  sea.secondaryIls = PackIdentUnshifted("IXXX");
  RunwayFields bfi = Runway16R();
  bfi.primaryIls = PackIdentUnshifted("ISEA");
  bfi.secondaryIls = PackIdentUnshifted("IBFI");
  AirportFileParts parts;
  parts.airports = {
      AirportRecordBytes(airports::Airport("KSEA"), {RunwaySubrecord(sea, {ApproachLightsDetail(0x000F, 0x03, 7)})}),
      AirportRecordBytes(airports::Airport("KBFI"), {RunwaySubrecord(bfi)})};
  parts.names = {"KSEA", "KBFI"};
  // KBFI's localizer ISEA comes first in the list; KSEA must not take it.
  parts.countedSections = {{0x13, 3,
                            Concat({VorIlsRecord(Ils("ISEA", "KBFI", 108100000)),
                                    VorIlsRecord(Ils("ISEA", "KSEA", 110300000)),
                                    VorIlsRecord(Ils("IBFI", "KBFI", 110500000))})}};
  airports::AirportRun run(parts);
  EXPECT_EQ(run.result.exitCode, 0);
  const std::string seaRunway = RunwayHead(kPatternDefault) +
                                "    <ApproachLights end=\"PRIMARY\"\n"
                                "      system=\"MALSR\"\n"
                                "      strobes=\"7\"\n"
                                "      endLights=\"FALSE\"\n"
                                "      reil=\"FALSE\"\n"
                                "      touchdown=\"FALSE\"/>\n" +
                                IlsXml("PRIMARY", "ISEA", "110.300") + kRunwayEnd;
  const std::string bfiRunway = RunwayHead(kPatternDefault) + IlsXml("PRIMARY", "ISEA", "108.100") +
                                IlsXml("SECONDARY", "IBFI", "110.500") + kRunwayEnd;
  // The Ils elements are expected inside their runways, in the order of the airport records, not
  // in the order of the ILS section.
  EXPECT_EQ(run.result.xml, run.Xml(airports::kSubsection + airports::AirportXml(seaRunway, "KSEA") +
                                    airports::AirportXml(bfiRunway, "KBFI")));
  EXPECT_EQ(run.result.err, "Tarnwick: ILS IXXX of airport KSEA not found\n");
  EXPECT_EQ(run.result.out, run.Console("File contains airport data\nFile contains VOR/ILS data\n"));
  airports::ExpectWellFormed(run.result.xml);
}

TEST(RunwayInAirport, UnexpectedAndDamagedDetailsStayInsideTheirRunway) {
  // The first detail is unexpected but well formed, a bare head of 6 bytes, so the blast pad
  // starts at 0x34 + 6 = 0x3A and its size field lies at 0x3C. Both kinds of message are thus due
  // from one runway.
  Bytes damaged = RunwaySubrecord(Runway16R(), {AirportSubrecord(0x0011, {}), PavementDetail(0x0007, 1, 60.0f, 30.0f)});
  Put32(damaged, 0x34 + 6 + 2, 3);  // the blast pad's size below its head
  std::vector<Bytes> subrecords = {damaged, RunwaySubrecord(Runway16R())};
  airports::AirportRun run(airports::SeattleParts(subrecords));
  // The damaged runway loses its blast pad but is still closed, and the second runway is written
  // in full: damage inside a runway does not stop the reading of the airport's other subrecords.
  EXPECT_EQ(run.result.xml, run.Xml(airports::kSubsection +
                                    airports::AirportXml(RunwayHead(kPatternDefault) + kRunwayEnd +
                                                         RunwayHead(kPatternDefault) + kRunwayEnd)));
  // The messages come in file order. The second one gives the blast pad's place in the whole file:
  // the offset of the first runway plus 0x3A.
  EXPECT_EQ(run.result.err, "Unexpected subrecord of runway\n" +
                                airports::DamageLine("subrecord of runway",
                                                     airports::SubrecordOffset(run, subrecords, 0) + 0x34 + 6));
  airports::ExpectWellFormed(run.result.xml);
}

}  // namespace
}  // namespace fixture

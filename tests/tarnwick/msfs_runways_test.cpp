// Runways of the newest simulator's airports (subrecord 0x00CE): the head
// with its flags and material, the children in the schema's order, the Ils
// of each end, unknown children and damaged ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/fsx_msfs_records.h"
#include "tests/support/fsx_navaid_records.h"
#include "tests/tarnwick/msfs_fixture.h"

namespace fixture::msfs {
namespace {

using airports::DamageLine;
using airports::ExpectWellFormed;

// The runway that the tests start from. Its values are printed literally in RunwayHead() and the
// kStandard... strings below, so a changed field here needs the same change there.
Runway StandardRunway() {
  Runway r;
  r.number = 12;
  r.longitude = kLongitude;
  r.latitude = kLatitude;
  // Whole millimetres, written as metres with three decimals: 489233 becomes alt="489.233".
  r.altitudeMm = 489233;
  r.length = 495.0f;
  r.width = 11.5f;
  r.heading = 119.4f;
  r.patternAltitude = 792.0f;
  // Comes out as the {2E0DE83F-...} GUID in the surface attribute, whereas the empty material that
  // some children get comes out as all zeros.
  r.material = Material();
  return r;
}

// The head of StandardRunway() with the lines that a case changes.
std::string RunwayHead(const std::string& surfaceToNumber, const std::string& designatorToFalloff,
                       const std::string& pattern, const std::string& biases) {
  // Position and altitude are the same in all cases, so they are fixed here. The tag is still open
  // after the pattern lines; the text passed as `biases` has to end with the closing ">".
  return "  <Runway lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"\n    alt=\"489.233\"\n" + surfaceToNumber +
         designatorToFalloff + pattern + biases;
}

// The attributes from surface to number form one piece, because a case that changes the
// transparent flag or the number has to replace the whole run of lines in its place.
const std::string kStandardSurface =
    "    surface=\"{2E0DE83F-B79A-4435-905C-DCBBEAC55C59}\"\n    transparent=\"FALSE\"\n    heading=\"119.4\"\n"
    "    length=\"495\"\n    width=\"11.5\"\n    number=\"12\"\n";
// Has no falloff line: the cases expect none for a falloff of -1, but falloff="0" for 0, so zero
// counts as a given value. Where there is one, it follows patternAltitude.
const std::string kStandardDesignator = "    designator=\"NONE\"\n    patternAltitude=\"792\"\n";
// What a pattern byte of 0 gives. Its bits work as negations: clear means takeoff and landing
// allowed and a left pattern, set means FALSE or RIGHT.
const std::string kStandardPattern =
    "    primaryTakeoff=\"TRUE\"\n    primaryLanding=\"TRUE\"\n    primaryPattern=\"LEFT\"\n"
    "    secondaryTakeoff=\"TRUE\"\n    secondaryLanding=\"TRUE\"\n    secondaryPattern=\"LEFT\"\n";
// The biases are 0 when the runway has no marking bias child. groundMerging comes from the pattern
// byte as well, so 0x7F turns it to FALSE. The ">" ends the Runway start tag.
const std::string kNoBiases = "    primaryMarkingBias=\"0\"\n    secondaryMarkingBias=\"0\"\n    groundMerging=\"TRUE\">\n";

// Markings and lights with all bits clear.
const std::string kPlainMarkings =
    "    <Markings edges=\"FALSE\"\n      threshold=\"FALSE\"\n      fixedDistance=\"FALSE\"\n"
    "      touchdown=\"FALSE\"\n      dashes=\"FALSE\"\n      ident=\"FALSE\"\n      precision=\"FALSE\"\n"
    "      edgePavement=\"FALSE\"\n      singleEnd=\"FALSE\"\n      primaryClosed=\"FALSE\"\n"
    "      secondaryClosed=\"FALSE\"\n      primaryStol=\"FALSE\"\n      secondaryStol=\"FALSE\"\n"
    "      alternateThreshold=\"FALSE\"\n      alternateFixedDistance=\"FALSE\"\n      alternateTouchdown=\"FALSE\"\n"
    "      alternatePrecision=\"FALSE\"\n      leadingZeroIdent=\"FALSE\"\n      noThresholdEndArrows=\"FALSE\"/>\n";
// Both this element and Markings are expected even when their bytes are zero, so no runway here
// goes without them.
const std::string kPlainLights = "    <Lights edge=\"NONE\"\n      center=\"NONE\"\n      centerRed=\"FALSE\"/>\n";
// The blank line belongs to the expected text, since the output is compared as a whole string.
const std::string kEnd = "  </Runway>\n\n";

// The deformations come last in the file but first in the output, and the marking bias child turns
// into two attributes of the Runway tag itself. The children therefore have to be read before the
// head can be written.
TEST(MsfsRunways, ChildrenInTheSchemasOrderWhateverTheirOrderInTheFile) {
  Runway runway = StandardRunway();
  // Alpha is the top byte, then red, green and blue: 0xFF102030 gives alpha 255, red 16, green 32
  // and blue 48.
  runway.colour = 0xFF102030;
  // The compiler's order: marking bias, thresholds, overruns, VASIs, deformations.
  std::vector<Bytes> children = {
      MarkingBiasChild(39.8f, 38.5f),
      PavementChild(0x0006, {}, 32.0f, 30.0f),
      PavementChild(0x0005, {}, 38.0f, 30.0f, 4),
      PavementChild(0x0009, Material(), 20.0f, 18.0f),
      PavementChild(0x000A, Material(), 29.0f, 18.0f),
      VasiChild(0x000B, 13, 30.237349f, 411.385986f, 90.0f, 4.3f),
      VasiChild(0x000E, 14, 10.0f, 100.0f, 10.0f, 6.3f),
      DeformationChild(0.0f, 490.5f),
      DeformationChild(0.20202f, 491.1f, 1.5f, -2.25f),
  };
  MsfsRun r({RunwaySubrecord(runway, children)});
  // Children of one kind keep their file order, so the secondary threshold (0x0006) stays ahead of
  // the primary one (0x0005). An unknown surface code adds a comment above its element, and VASI
  // type 14 also loses its type attribute. Control points left out of a deformation give no
  // attributes. Floats are printed briefly, 411.385986 as 411.386.
  EXPECT_EQ(r.Xml(), r.Expected(
                         RunwayHead(kStandardSurface, kStandardDesignator, kStandardPattern,
                                    "    primaryMarkingBias=\"39.8\"\n    secondaryMarkingBias=\"38.5\"\n"
                                    "    groundMerging=\"TRUE\">\n") +
                         "    <RunwayDeformation ratio=\"0\"\n      alt=\"490.5\"/>\n"
                         "    <RunwayDeformation ratio=\"0.20202\"\n      alt=\"491.1\"\n"
                         "      controlPointBefore=\"1.5\"\n      controlPointAfter=\"-2.25\"/>\n"
                         "    <Coloration red=\"16\"\n      green=\"32\"\n      blue=\"48\"\n      alpha=\"255\"/>\n" +
                         kPlainMarkings + kPlainLights +
                         "    <OffsetThreshold end=\"SECONDARY\"\n      length=\"32\"\n      width=\"30\"\n"
                         "      surface=\"{00000000-0000-0000-0000-000000000000}\"/>\n"
                         "    <!-- unknown surface code 4 -->\n"
                         "    <OffsetThreshold end=\"PRIMARY\"\n      length=\"38\"\n      width=\"30\"\n"
                         "      surface=\"{00000000-0000-0000-0000-000000000000}\"/>\n"
                         "    <Overrun end=\"PRIMARY\"\n      length=\"20\"\n      width=\"18\"\n"
                         "      surface=\"{2E0DE83F-B79A-4435-905C-DCBBEAC55C59}\"/>\n"
                         "    <Overrun end=\"SECONDARY\"\n      length=\"29\"\n      width=\"18\"\n"
                         "      surface=\"{2E0DE83F-B79A-4435-905C-DCBBEAC55C59}\"/>\n"
                         "    <Vasi end=\"PRIMARY\"\n      side=\"LEFT\"\n      type=\"APAP\"\n      biasX=\"30.237349\"\n"
                         "      biasZ=\"411.386\"\n      spacing=\"90\"\n      pitch=\"4.3\"/>\n"
                         "    <!-- unknown VASI type code 14 -->\n"
                         "    <Vasi end=\"SECONDARY\"\n      side=\"RIGHT\"\n      biasX=\"10\"\n"
                         "      biasZ=\"100\"\n      spacing=\"10\"\n      pitch=\"6.3\"/>\n" +
                         kEnd));
  // Unknown codes are noted as comments in the XML and are not errors, so nothing is reported
  // here.
  EXPECT_EQ(r.Err(), "");
  ExpectWellFormed(r.Xml());
}

// Each case sets the raw bytes of the runway head and gives the text expected for them, in pieces
// that follow the order of the output.
TEST(MsfsRunways, HeadFlagsCodesFalloffAndMarkings) {
  struct Case {
    const char* what;
    // Raw bytes. In `surface`, 0x80 is the transparent flag and the low bits are a surface code:
    // 0x05 gives transparent="FALSE" and a comment about code 5.
    uint8_t surface, number, designator, pattern, markingsA, markingsB, lights;
    float falloff;
    std::string surfaceToNumber, designatorToFalloff, patternLines, biases, markings, lightsLine;
  };
  // In the last case markingsA 0x32 has bits 1, 4 and 5 set, which give threshold, dashes and
  // ident. The lights byte 0x46 holds edge 2 (MEDIUM) in its lowest two bits and centre 1 (LOW) in
  // the next two; its bit 0x40 accounts for leadingZeroIdent, as markingsB is zero.
  const Case cases[] = {
      {"no flags", 0, 12, 0, 0, 0, 0, 0, -1.0f, kStandardSurface, kStandardDesignator, kStandardPattern, kNoBiases,
       kPlainMarkings, kPlainLights},
      {"transparent, a falloff, takeoff and landing off, right patterns, no ground merging", 0x80, 8, 3, 0x7F, 0, 0, 0,
       50.0f,
       "    surface=\"{2E0DE83F-B79A-4435-905C-DCBBEAC55C59}\"\n    transparent=\"TRUE\"\n    heading=\"119.4\"\n"
       "    length=\"495\"\n    width=\"11.5\"\n    number=\"8\"\n",
       "    designator=\"CENTER\"\n    patternAltitude=\"792\"\n    falloff=\"50\"\n",
       "    primaryTakeoff=\"FALSE\"\n    primaryLanding=\"FALSE\"\n    primaryPattern=\"RIGHT\"\n"
       "    secondaryTakeoff=\"FALSE\"\n    secondaryLanding=\"FALSE\"\n    secondaryPattern=\"RIGHT\"\n",
       "    primaryMarkingBias=\"0\"\n    secondaryMarkingBias=\"0\"\n    groundMerging=\"FALSE\">\n", kPlainMarkings,
       kPlainLights},
      {"codes without keywords and a surface code", 0x05, 45, 7, 0x80, 0, 0, 0, 0.0f,
       "    surface=\"{2E0DE83F-B79A-4435-905C-DCBBEAC55C59}\"\n    transparent=\"FALSE\"\n    heading=\"119.4\"\n"
       "    length=\"495\"\n    width=\"11.5\"\n",
       "    patternAltitude=\"792\"\n    falloff=\"0\"\n", kStandardPattern, kNoBiases, kPlainMarkings, kPlainLights},
      {"every marking and light bit", 0, 12, 0, 0, 0xFF, 0xFF, 0xFF, -1.0f, kStandardSurface, kStandardDesignator,
       kStandardPattern, kNoBiases,
       "    <Markings edges=\"TRUE\"\n      threshold=\"TRUE\"\n      fixedDistance=\"TRUE\"\n"
       "      touchdown=\"TRUE\"\n      dashes=\"TRUE\"\n      ident=\"TRUE\"\n      precision=\"TRUE\"\n"
       "      edgePavement=\"TRUE\"\n      singleEnd=\"TRUE\"\n      primaryClosed=\"TRUE\"\n"
       "      secondaryClosed=\"TRUE\"\n      primaryStol=\"TRUE\"\n      secondaryStol=\"TRUE\"\n"
       "      alternateThreshold=\"TRUE\"\n      alternateFixedDistance=\"TRUE\"\n      alternateTouchdown=\"TRUE\"\n"
       "      alternatePrecision=\"TRUE\"\n      leadingZeroIdent=\"TRUE\"\n      noThresholdEndArrows=\"TRUE\"/>\n",
       "    <Lights edge=\"HIGH\"\n      center=\"HIGH\"\n      centerRed=\"TRUE\"/>\n"},
      {"some marking bits, medium edge and low centre lights", 0, 12, 0, 0, 0x32, 0x00, 0x46, -1.0f, kStandardSurface,
       kStandardDesignator, kStandardPattern, kNoBiases,
       "    <Markings edges=\"FALSE\"\n      threshold=\"TRUE\"\n      fixedDistance=\"FALSE\"\n"
       "      touchdown=\"FALSE\"\n      dashes=\"TRUE\"\n      ident=\"TRUE\"\n      precision=\"FALSE\"\n"
       "      edgePavement=\"FALSE\"\n      singleEnd=\"FALSE\"\n      primaryClosed=\"FALSE\"\n"
       "      secondaryClosed=\"FALSE\"\n      primaryStol=\"FALSE\"\n      secondaryStol=\"FALSE\"\n"
       "      alternateThreshold=\"FALSE\"\n      alternateFixedDistance=\"FALSE\"\n      alternateTouchdown=\"FALSE\"\n"
       "      alternatePrecision=\"FALSE\"\n      leadingZeroIdent=\"TRUE\"\n      noThresholdEndArrows=\"FALSE\"/>\n",
       "    <Lights edge=\"MEDIUM\"\n      center=\"LOW\"\n      centerRed=\"FALSE\"/>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runway runway = StandardRunway();
    runway.surface = c.surface;
    runway.number = c.number;
    runway.designator = c.designator;
    runway.pattern = c.pattern;
    runway.markingsA = c.markingsA;
    runway.markingsB = c.markingsB;
    runway.lights = c.lights;
    runway.falloff = c.falloff;
    MsfsRun r({RunwaySubrecord(runway)});
    std::string comments;
    // The number 45 picks out the case with the unknown codes. Another case using 45 would get
    // these three comments too, so it would need the same surface and designator codes.
    if (c.number == 45)
      comments = "  <!-- unknown runway surface code 5 -->\n  <!-- unknown runway number code 45 -->\n"
                 "  <!-- unknown runway designator code 7 -->\n";
    // The comments stand before the Runway tag, as no comment can stand among its attributes.
    // Number and designator are then left out of the tag, while surface still shows the material.
    EXPECT_EQ(r.Xml(), r.Expected(comments + RunwayHead(c.surfaceToNumber, c.designatorToFalloff, c.patternLines, c.biases) +
                                  c.markings + c.lightsLine + kEnd));
    EXPECT_EQ(r.Err(), "");
  }
}

// --- The Ils of each end ---

Bytes Ils(const char* ident, const char* airport) {
  // Two records made here with the same ident differ just in the airport packed into their region
  // field. The frequency in hertz is written in megahertz, 110300000 as 110.300.
  VorIlsFields f;
  f.type = 4;
  f.flags = 0x01;
  f.longitude = kLongitude;
  f.latitude = kLatitude;
  f.altitudeMm = 500000;
  f.frequencyHz = 110300000;
  f.rangeM = 46300.0f;
  f.magvar = -2.0f;
  f.ident = PackIdent(ident);
  f.region = PackRegion("LS", airport);
  f.heading = 119.4f;
  f.width = 4.5f;
  return VorIlsRecord(f, {GlideSlopeSubrecord({kLongitude, kLatitude, 501000, 18520.0f, 3.0f})});
}

// The runway head names an Ils for each end by ident, and the records themselves lie in a separate
// section of the file. The Ils that is found is written inside the runway; the one that is not
// found gives a message and no element.
TEST(MsfsRunways, EachEndsIlsInsideTheRunwayAndAMissingOneShownAsAnAlert) {
  Runway runway = StandardRunway();
  // The runway head holds the ident in the unshifted packing, unlike the Ils record, which uses
  // PackIdent(). The lookup has to bring the two forms together.
  runway.primaryIls = PackIdentUnshifted("IBR");
  runway.secondaryIls = PackIdentUnshifted("IXX");
  AirportFileParts parts = Parts({RunwaySubrecord(runway)});
  // The 2 is the number of records in the section and must agree with the list beside it. Both are
  // called IBR, yet a single Ils is expected in the runway.
  parts.countedSections.push_back({0x13, 2, Concat({Ils("IBR", "LSZE"), Ils("IBR", "LSGC")})});
  MsfsRun r({RunwaySubrecord(runway)}, parts);
  EXPECT_EQ(r.Xml(), r.Expected(RunwayHead(kStandardSurface, kStandardDesignator, kStandardPattern, kNoBiases) +
                                kPlainMarkings + kPlainLights +
                                "    <Ils ident=\"IBR\"\n      lat=\"N56 28.34324\"\n      lon=\"E043 31.04507\"\n"
                                "      alt=\"500.000\"\n      heading=\"119.4\"\n      frequency=\"110.300\"\n"
                                "      end=\"PRIMARY\"\n      range=\"46300\"\n      magvar=\"-2\"\n      width=\"4.5\"\n"
                                "      name=\"\"\n      backCourse=\"FALSE\">\n"
                                "      <GlideSlope lat=\"N56 28.34324\"\n        lon=\"E043 31.04507\"\n"
                                "        alt=\"501.000\"\n        pitch=\"3\"\n        range=\"18520\"/>\n"
                                "    </Ils>\n" +
                                kEnd));
  // IXX is in no record, so the secondary end is reported by ident and airport. The rest of the
  // runway is still written in full.
  EXPECT_EQ(r.Err(), "Tarnwick: ILS IXX of airport LSZE not found\n");
  ExpectWellFormed(r.Xml());
}

// --- Damage and unknown children ---

TEST(MsfsRunways, UnknownChildrenAreNamedAndDamagedOnesReported) {
  struct Case {
    const char* what;
    Bytes child;
    bool sizeToZero;
    const char* damage;  // null: none
  };
  // A VASI child takes 0x18 bytes. Cutting off the last one and storing 0x17 in the size field at
  // offset 2 keeps the size true to the bytes present, so the next child is still found.
  Bytes shortVasi = VasiChild(0x000C, 1, 0, 0, 0, 0);
  shortVasi.resize(0x17);
  Put32(shortVasi, 2, 0x17);
  const Case cases[] = {
      {"blast pad", PavementChild(0x0007, {}, 10.0f, 10.0f), false, nullptr},
      {"VASI one byte short", shortVasi, false, "subrecord of runway"},
      {"size 0", DeformationChild(1.0f, 2.0f), true, "subrecord of runway"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes child = c.child;
    // A size of 0 gives no distance to the next child, so the reading of children has to stop here
    // instead of looping on the spot.
    if (c.sizeToZero) Put32(child, 2, 0);
    // The deformation after the tested child shows whether reading went on past it.
    Bytes runway = RunwaySubrecord(StandardRunway(), {child, DeformationChild(0.5f, 490.0f)});
    MsfsRun r({runway});
    // The runway head is 0x60 bytes long, so the first child starts right behind it. Offset(0) is
    // where the runway lies in the file.
    size_t childAt = r.Offset(0) + 0x60;
    // It is lost after the size of 0, but kept after the unknown child and the short VASI, whose
    // sizes still lead to it.
    std::string deformation = c.sizeToZero ? "" : "    <RunwayDeformation ratio=\"0.5\"\n      alt=\"490\"/>\n";
    char comment[128] = "";
    // The unknown child gets a comment in the XML and no message; the damaged ones get a message
    // and no comment. The array therefore stays an empty string for those.
    if (!c.damage)
      std::snprintf(comment, sizeof comment,
                    "    <!-- unknown type of subrecord in runway, Id = 7, Offset = %zX, size = 20 -->\n", childAt);
    // The unknown child is first in the file, but its comment comes after the lights, behind the
    // known children.
    EXPECT_EQ(r.Xml(), r.Expected(RunwayHead(kStandardSurface, kStandardDesignator, kStandardPattern, kNoBiases) +
                                  deformation + kPlainMarkings + kPlainLights + comment + kEnd));
    EXPECT_EQ(r.Err(), c.damage ? DamageLine(c.damage, childAt) : "");
    ExpectWellFormed(r.Xml());
  }
}

TEST(MsfsRunways, ChildPastTheRunwayEndsTheChildren) {
  Bytes runway = RunwaySubrecord(StandardRunway(), {DeformationChild(0.5f, 490.0f), DeformationChild(1.0f, 491.0f)});
  // The head takes 0x60 bytes and the first child 0x18, and the size field is 2 bytes into a
  // child, so this writes at 0x7A. The second child really has 0x18 bytes and ends exactly with
  // the runway.
  Put32(runway, 0x60 + 0x18 + 2, 0x19);  // the second child one byte past the runway
  MsfsRun r({runway});
  // The child before the bad one is kept, and the runway is still closed properly with its
  // markings and lights.
  EXPECT_EQ(r.Xml(), r.Expected(RunwayHead(kStandardSurface, kStandardDesignator, kStandardPattern, kNoBiases) +
                                "    <RunwayDeformation ratio=\"0.5\"\n      alt=\"490\"/>\n" + kPlainMarkings +
                                kPlainLights + kEnd));
  // The damage is reported at the start of the second child, not at its size field or at the end
  // of the runway.
  EXPECT_EQ(r.Err(), DamageLine("subrecord of runway", r.Offset(0) + 0x60 + 0x18));
}

}  // namespace
}  // namespace fixture::msfs

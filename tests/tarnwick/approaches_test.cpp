// Approaches: the Approach element, its transitions with DME arcs, the
// approach and missed-approach legs and the attribute groups of each leg
// type, written by the approach writer for one approach subrecord.
#include "tarnwick/airports/approaches.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tarnwick/driver/run_state.h"
#include "tests/support/fsx_airport_records.h"
#include "tests/support/fsx_approach_records.h"
#include "tests/support/fsx_waypoint_records.h"
#include "tests/support/tarnwick_direct_run.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/xml_check.h"
#include "tests/tarnwick/airport_fixture.h"

namespace fixture {
namespace {

// The value only has to be distinctive: alerts print file offsets, so a non-zero base shows that
// the writer adds it. The first child of an approach is then expected at 0xABC0 + 0x20 = 0xABE0.
constexpr size_t kApproachFileOffset = 0xABC0;  // where the tests place the approach subrecord

// The ILS approach to runway 16L over the SEA VOR, with GPS overlay.
ApproachFields Ils16L() {
  // The type byte holds three values. For 0x94 the low four bits give 4, ILS; the next three bits
  // give 1, designator LEFT; the top bit is set, so the GPS overlay is TRUE. Altitudes are in
  // metres and come out in feet: 304.8 as 1000.00F and 609.6 as 2000.00F.
  ApproachFields f;
  f.runway = 16;
  f.typeByte = 0x94;
  f.fix = packed::Ident("SEA", 2);
  f.fixRegion = packed::Region("K1");
  f.altitude = 304.8f;
  f.heading = 163.5f;
  f.missedAltitude = 609.6f;
  return f;
}

// The start tag of Ils16L() up to the fix ident, and the rest of it.
const std::string kIls16LTop =
    "  <Approach\ttype=\"ILS\"\n"
    "    gpsOverlay=\"TRUE\"\n"
    "    runway=\"16\"\n    designator=\"LEFT\"\n"
    "    fixType=\"VOR\"\n    fixIdent=\"SEA\"\n";
// Kept apart from the top because the head test varies only the attributes up to the fix ident.
// The last line closes the start tag, so children or the end tag can follow directly.
const std::string kIls16LRest =
    "    fixRegion=\"K1\"\n"
    "    heading=\"163.50\"\n"
    "    altitude=\"1000.00F\"\n"
    "    missedAltitude=\"2000.00F\">\n";
// Built from the two strings above during dynamic initialization, which runs in order of
// definition within a source file. Moving this above either of them would join a string that is
// not yet constructed.
const std::string kIls16LHead = kIls16LTop + kIls16LRest;

const char* const kApproachEnd = "  </Approach>\n\n";

// Holds both outputs of one call as separate strings, so they remain usable after the run that
// produced them is gone.
struct ApproachOutput {
  std::string xml;
  std::string err;
};

// Calls the writer without a whole program run. The view is given a pointer into `approach`
// together with the file offset to report, so the bytes must stay alive and unresized during the
// call. Each call makes its own DirectRun, so text from one case cannot show up in the next.
ApproachOutput WriteApproachOf(const Bytes& approach) {
  DirectRun direct;
  tarnwick::WriteApproach(direct.run, tarnwick::ByteView(approach.data(), approach.size(), kApproachFileOffset));
  return {direct.Xml(), direct.Err()};
}

// Exact, and well-formed inside an airport.
void ExpectApproachXml(const std::string& xml, const std::string& expected) {
  // Expected texts in these tests are written with plain \n and pass through Crlf here. Tabs,
  // blank lines and attribute order all count in this comparison.
  EXPECT_EQ(xml, Crlf(expected));
  std::string report;
  // The wrapper supplies the single root element that a well-formed document needs, whatever
  // number of top-level elements the fragment has.
  EXPECT_TRUE(XmlIsWellFormed("<Airport>" + xml + "</Airport>", &report)) << report;
}

// The XML of an approach of Ils16L() whose only child is an ApproachLegs
// subrecord with `legs`.
std::string ApproachLegsXml(const std::string& legs) {
  // `legs` must bring its own indentation and line ends; an empty string gives an element with
  // only its two tags.
  return kIls16LHead + "    <ApproachLegs>\n" + legs + "    </ApproachLegs>\n" + kApproachEnd;
}

// Each case changes the suffix, runway, type byte and fix of Ils16L() and leaves region, heading
// and altitudes alone, so the tail of the start tag is the same for all of them. Without children
// the end tag follows the start tag at once.
TEST(Approach, HeadAttributes) {
  struct Case {
    const char* name;
    uint8_t suffix, runway, typeByte;
    // The packed word carries both the ident and the fix type: the second argument of
    // packed::Ident selects fixType, for instance 2 for VOR and 3 for NDB.
    uint32_t fix;
    std::string top;  // the start tag up to the fix ident; the rest is that of Ils16L()
  };
  const uint32_t sea = packed::Ident("SEA", 2);
  // The type bytes split as in Ils16L(). 0x7B gives type 11, designator 7 and no overlay; 0xAF
  // gives type 15, designator 2 (RIGHT) and overlay. An unnamed approach or fix type yields an
  // empty attribute, while an unnamed designator is written as a hex number. The suffix line is
  // left out altogether for both '0' and a zero byte.
  const Case cases[] = {
      {"ILS, designator LEFT, GPS overlay; suffix 0 means none", '0', 16, 0x94, sea, kIls16LTop},
      {"a zero suffix byte means none as well", 0, 16, 0x94, sea, kIls16LTop},
      {"localizer without overlay or designator, suffix A", 'A', 34, 0x05, packed::Ident("ALPHA", 6),
       "  <Approach\ttype=\"LOCALIZER\"\n"
       "    gpsOverlay=\"FALSE\"\n"
       "    runway=\"34\"\n    designator=\"NONE\"\n"
       "    suffix=\"A\"\n"
       "    fixType=\"TERMINAL_WAYPOINT\"\n    fixIdent=\"ALPHA\"\n"},
      {"back course, designator 7 has no name, compass runway", '0', 37, 0x7B, packed::Ident("SEA", 3),
       "  <Approach\ttype=\"LOCALIZER_BACKCOURSE\"\n"
       "    gpsOverlay=\"FALSE\"\n"
       "    runway=\"NORTH\"\n    designator=\"0x7\"\n"
       "    fixType=\"NDB\"\n    fixIdent=\"SEA\"\n"},
      {"approach type 12 has no name; fix type 9 is the runway compilers store", '0', 16, 0x0C,
       packed::Ident("RW16", 9),
       "  <Approach\ttype=\"\"\n"
       "    gpsOverlay=\"FALSE\"\n"
       "    runway=\"16\"\n    designator=\"NONE\"\n"
       "    fixType=\"RUNWAY\"\n    fixIdent=\"RW16\"\n"},
      {"fix types 7 and 8 have no name", '0', 16, 0x04, packed::Ident("RW16", 8),
       "  <Approach\ttype=\"ILS\"\n"
       "    gpsOverlay=\"FALSE\"\n"
       "    runway=\"16\"\n    designator=\"NONE\"\n"
       "    fixType=\"\"\n    fixIdent=\"RW16\"\n"},
      {"approach type 15, fix type 1", '0', 16, 0xAF, packed::Ident("SEA", 1),
       "  <Approach\ttype=\"\"\n"
       "    gpsOverlay=\"TRUE\"\n"
       "    runway=\"16\"\n    designator=\"RIGHT\"\n"
       "    fixType=\"\"\n    fixIdent=\"SEA\"\n"},
      {"a suffix that needs escaping", '&', 16, 0x01, packed::Ident("SEA", 5),
       "  <Approach\ttype=\"GPS\"\n"
       "    gpsOverlay=\"FALSE\"\n"
       "    runway=\"16\"\n    designator=\"NONE\"\n"
       "    suffix=\"&amp;\"\n"
       "    fixType=\"WAYPOINT\"\n    fixIdent=\"SEA\"\n"},
  };
  // The case name goes into the trace because the comparison itself is the same line for every
  // case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ApproachFields f = Ils16L();
    f.suffix = c.suffix;
    f.runway = c.runway;
    f.typeByte = c.typeByte;
    f.fix = c.fix;
    ApproachOutput out = WriteApproachOf(ApproachSubrecord(f, {}));
    ExpectApproachXml(out.xml, c.top + kIls16LRest + kApproachEnd);
    EXPECT_EQ(out.err, "");
  }
}

// The attribute groups of every leg type, with all fields set and with all
// fields empty (the two forms tell apart the groups that are always written
// and those written only for set values).
TEST(Approach, AttributeGroupsOfEveryLegType) {
  // Each string below is one attribute group as it stands in a leg, so a row of the table reads as
  // the ordered list of groups that the leg type writes. The pairs with an empty or zero form
  // belong to groups that some leg types write even when nothing is set.
  const std::string fix = "        fixType=\"WAYPOINT\"\n        fixRegion=\"K1\"\n        fixIdent=\"ALPHA\"\n";
  const std::string emptyFix = "        fixType=\"\"\n        fixRegion=\"\"\n        fixIdent=\"\"\n";
  const std::string flyOver = "        flyOver=\"TRUE\"\n";
  const std::string noFlyOver = "        flyOver=\"FALSE\"\n";
  const std::string turn = "        turnDirection=\"R\"\n";
  const std::string rec =
      "        recommendedType=\"VOR\"\n        recommendedRegion=\"K2\"\n        recommendedIdent=\"SEA\"\n";
  const std::string theta = "        theta=\"12.5\"\n";
  const std::string zeroTheta = "        theta=\"0.0\"\n";
  const std::string rho = "        rho=\"3.25\"\n";
  const std::string zeroRho = "        rho=\"0.00\"\n";
  const std::string course = "        trueCourse=\"163.5\"\n";
  const std::string magnetic = "        magneticCourse=\"90.0\"\n";
  const std::string time = "        time=\"1.50\"\n";
  const std::string distance = "        distance=\"2.25\"\n";
  const std::string alt =
      "        altitudeDescriptor=\"+\"\n        altitude1=\"1000.00F\"\n        altitude2=\"2000.00F\"\n";

  // Every value here has to differ from its default, or a group could be missing unnoticed. In the
  // flags, bit 0 selects trueCourse over magneticCourse, bit 1 selects time over distance, and bit
  // 2 is flyOver; 0x07 sets all three.
  LegFields full;
  full.altitudeDescriptor = 2;
  full.turnDirection = 2;
  full.flags = 0x07;
  full.fix = packed::Ident("ALPHA", 5);
  full.fixRegion = packed::Region("K1");
  full.recommended = packed::Ident("SEA", 2);
  full.recommendedRegion = packed::Region("K2");
  full.theta = 12.5f;
  full.rho = 3.25f;
  full.course = 163.5f;
  full.timeOrDistance = 1.5f;
  full.altitude1 = 304.8f;
  full.altitude2 = 609.6f;
  // Course and distance are filled in although the rest is empty: with flags 0 they must come out
  // as magneticCourse 90.0 and distance 2.25, which shows both that the flags choose the attribute
  // name and that the value is read from the record.
  LegFields bare;
  bare.course = 90.0f;
  bare.timeOrDistance = 2.25f;

  struct Case {
    uint8_t type;
    const char* text;
    // Groups stand in output order: fix, flyOver, turn, recommended navaid, theta, rho, course,
    // time or distance, altitudes. A new row has to keep that order, since the comparison is
    // exact.
    std::string full;  // attribute lines of the leg with every field set
    std::string bare;  // and of the leg with empty fields
  };
  // Comparing the two columns shows which groups are conditional. Only CF, DF and FC write
  // flyOver="FALSE"; other types with that group write it only when the flag is set. VM omits an
  // empty fix, VR and type 31 omit a zero theta. Types 0, 24, 30, 32 and 255 have neither a name
  // nor attributes, but still produce a Leg element, whereas type 31 has attributes without a
  // name.
  const Case cases[] = {
      {0, "", "", ""},
      {1, "AF", fix + flyOver + turn + rec + theta + rho + course + alt, emptyFix + zeroTheta + zeroRho + magnetic},
      {2, "CA", turn + course + alt, magnetic},
      {3, "CD", turn + rec + course + time + alt, magnetic + distance},
      {4, "CF", fix + flyOver + turn + rec + theta + rho + course + time + alt,
       emptyFix + noFlyOver + zeroTheta + zeroRho + magnetic + distance},
      {5, "CI", flyOver + turn + rec + course + time + alt, magnetic + distance},
      {6, "CR", flyOver + turn + rec + course + time + alt, magnetic + distance},
      // The turn direction of a DF leg is kept: compilers store one.
      {7, "DF", fix + flyOver + turn + rec + theta + rho + alt, emptyFix + noFlyOver + zeroTheta + zeroRho},
      {8, "FA", fix + turn + rec + theta + rho + course + alt, emptyFix + zeroTheta + zeroRho + magnetic},
      {9, "FC", fix + flyOver + turn + rec + theta + rho + course + time + alt,
       emptyFix + noFlyOver + zeroTheta + zeroRho + magnetic + distance},
      {10, "FD", fix + flyOver + turn + rec + theta + rho + course + time + alt,
       emptyFix + zeroTheta + zeroRho + magnetic + distance},
      {11, "FM", fix + turn + rec + theta + rho + course + alt, emptyFix + zeroTheta + zeroRho + magnetic},
      {12, "HA", fix + turn + rec + theta + rho + course + time + alt,
       emptyFix + zeroTheta + zeroRho + magnetic + distance},
      {13, "HF", fix + turn + rec + theta + rho + course + time + alt,
       emptyFix + zeroTheta + zeroRho + magnetic + distance},
      {14, "HM", fix + turn + rec + theta + rho + course + time + alt,
       emptyFix + zeroTheta + zeroRho + magnetic + distance},
      {15, "IF", fix + rec + theta + rho + alt, emptyFix + zeroTheta + zeroRho},
      {16, "PI", fix + turn + rec + theta + rho + course + time + alt,
       emptyFix + zeroTheta + zeroRho + magnetic + distance},
      {17, "RF", "", ""},
      {18, "TF", fix + flyOver + turn + rec + theta + rho + course + time + alt,
       emptyFix + zeroTheta + zeroRho + magnetic + distance},
      {19, "VA", turn + course + alt, magnetic},
      {20, "VD", turn + rec + course + time + alt, magnetic + distance},
      {21, "VI", flyOver + turn + rec + course + alt, magnetic},
      {22, "VM", fix + turn + course + alt, magnetic},
      {23, "VR", flyOver + turn + rec + theta + course + alt, magnetic},
      {24, "", "", ""},
      {30, "", "", ""},
      {31, "", fix + flyOver + turn + rec + theta + course + time + alt, emptyFix + magnetic + distance},
      {32, "", "", ""},
      {255, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Both legs go into one subrecord, so every case also checks that the writer steps from the
    // first leg to the second, including for types that write no attributes.
    LegFields f = full, b = bare;
    f.type = b.type = c.type;
    ApproachOutput out = WriteApproachOf(ApproachSubrecord(Ils16L(), {LegsSubrecord(0x002D, {f, b})}));
    std::string head = std::string("      <Leg type=\"") + c.text + "\"\n";
    ExpectApproachXml(out.xml, ApproachLegsXml(head + c.full + "        />\n" + head + c.bare + "        />\n"));
    EXPECT_EQ(out.err, "");
  }
}

// Looks at single fields where the value decides what is written: type codes at the edges of their
// tables, bits that are ignored, zero values that suppress a line, and rounding. Each case has one
// leg that is default apart from the fields it names.
TEST(Approach, LegFieldValues) {
  struct Case {
    const char* name;
    LegFields leg;
    std::string lines;  // between the type line and the end line
    std::string err;
  };
  // Everything but the type keeps its default, so any line in the expected text beyond the type's
  // unconditional groups comes from the change made by the case.
  auto leg = [](uint8_t type) {
    LegFields f;
    f.type = type;
    return f;
  };
  // Takes the leg by value and returns the changed copy, which lets a table row be written as one
  // expression. The generic parameter accepts any of the lambdas below.
  auto with = [](LegFields f, auto change) {
    change(f);
    return f;
  };
  // What a CF leg with default fields writes after its fix lines. Theta, rho and distance appear
  // with zero values because this type writes them unconditionally; the flags of 0 give
  // magneticCourse and distance.
  const std::string cfTail = "        flyOver=\"FALSE\"\n        theta=\"0.0\"\n        rho=\"0.00\"\n"
                             "        magneticCourse=\"0.0\"\n        distance=\"0.00\"\n";
  const std::string vmTail = "        magneticCourse=\"0.0\"\n";
  // The course line alone, which is all that a default CA leg writes. The CD cases use it too and
  // add their distance line after it.
  const std::string caTail = "        magneticCourse=\"0.0\"\n";
  // The fix and the recommended navaid follow different rules. A fix group that is written has all
  // three lines, with empty values if need be. The recommended group is dropped for types 0, 7 and
  // 9, kept for type 1 with an empty name, and leaves out only the region line when no region is
  // set.
  const Case cases[] = {
      {"VM leg with fix type 0 has no fix lines", with(leg(22), [](LegFields& f) {
         // Ident and region are set on purpose: for a VM leg the fix type alone decides, so with
         // type 0 neither of them may appear.
         f.fix = packed::Ident("ALPHA", 0);
         f.fixRegion = packed::Region("K1");
       }),
       vmTail, ""},
      {"VM leg with fix type 5 has all three", with(leg(22), [](LegFields& f) {
         f.fix = packed::Ident("ALPHA", 5);
         f.fixRegion = packed::Region("K1");
       }),
       "        fixType=\"WAYPOINT\"\n        fixRegion=\"K1\"\n        fixIdent=\"ALPHA\"\n" + vmTail, ""},
      {"VM leg with fix type 12 counts as type 0", with(leg(22), [](LegFields& f) { f.fix = packed::Ident("ALPHA", 12); }),
       vmTail, ""},
      {"fix type 9 in a leg is a runway", with(leg(4), [](LegFields& f) {
         f.fix = packed::Ident("RW16L", 9);
         f.fixRegion = packed::Region("K1");
       }),
       "        fixType=\"RUNWAY\"\n        fixRegion=\"K1\"\n        fixIdent=\"RW16L\"\n" + cfTail, ""},
      {"leg fix type 7 has no name", with(leg(4), [](LegFields& f) { f.fix = packed::Ident("X", 7); }),
       "        fixType=\"\"\n        fixRegion=\"\"\n        fixIdent=\"X\"\n" + cfTail, ""},
      {"leg fix type 31 counts as 0", with(leg(4), [](LegFields& f) { f.fix = packed::Ident("X", 31); }),
       "        fixType=\"\"\n        fixRegion=\"\"\n        fixIdent=\"X\"\n" + cfTail, ""},
      {"recommended NDB without region", with(leg(3), [](LegFields& f) { f.recommended = packed::Ident("SE", 3); }),
       "        recommendedType=\"NDB\"\n        recommendedIdent=\"SE\"\n" + caTail + "        distance=\"0.00\"\n",
       ""},
      {"recommended localizer with region and ident", with(leg(8), [](LegFields& f) {
         // Code 8 means LOCALIZER for a recommended navaid, whereas the same code in the fix of an
         // approach head has no name. The two tables must not be merged.
         f.recommended = packed::Ident("AR07", 8);
         f.recommendedRegion = packed::Region("LE");
       }),
       "        fixType=\"\"\n        fixRegion=\"\"\n        fixIdent=\"\"\n"
       "        recommendedType=\"LOCALIZER\"\n        recommendedRegion=\"LE\"\n        recommendedIdent=\"AR07\"\n"
       "        theta=\"0.0\"\n        rho=\"0.00\"\n        magneticCourse=\"0.0\"\n",
       ""},
      {"recommended type 1 has the empty name", with(leg(3), [](LegFields& f) {
         // Type 1 has no name, yet it counts as a navaid being present, so region and ident are
         // still written after the empty type.
         f.recommended = packed::Ident("SEA", 1);
         f.recommendedRegion = packed::Region("K1");
       }),
       "        recommendedType=\"\"\n        recommendedRegion=\"K1\"\n        recommendedIdent=\"SEA\"\n" + caTail +
           "        distance=\"0.00\"\n",
       ""},
      {"recommended type 7: no recommended navaid", with(leg(3), [](LegFields& f) { f.recommended = packed::Ident("SEA", 7); }),
       caTail + "        distance=\"0.00\"\n", ""},
      {"recommended type 9: no recommended navaid", with(leg(3), [](LegFields& f) { f.recommended = packed::Ident("SEA", 9); }),
       caTail + "        distance=\"0.00\"\n", ""},
      {"recommended type 0: no recommended navaid", with(leg(3), [](LegFields& f) { f.recommended = packed::Ident("SEA", 0); }),
       caTail + "        distance=\"0.00\"\n", ""},
      {"turn left", with(leg(2), [](LegFields& f) { f.turnDirection = 1; }), "        turnDirection=\"L\"\n" + caTail, ""},
      {"turn either", with(leg(2), [](LegFields& f) { f.turnDirection = 3; }), "        turnDirection=\"E\"\n" + caTail, ""},
      {"turn direction 4 writes nothing", with(leg(2), [](LegFields& f) { f.turnDirection = 4; }), caTail, ""},
      {"flag bits 3 to 7 are not read", with(leg(4), [](LegFields& f) { f.flags = 0xF8; }),
       "        fixType=\"\"\n        fixRegion=\"\"\n        fixIdent=\"\"\n" + cfTail, ""},
      {"descriptor A", with(leg(2), [](LegFields& f) {
         // 30.48 m is 100 ft. The second altitude stays 0 and gets no line.
         f.altitudeDescriptor = 1;
         f.altitude1 = 30.48f;
       }),
       caTail + "        altitudeDescriptor=\"A\"\n        altitude1=\"100.00F\"\n", ""},
      {"descriptor + with altitude 1 only", with(leg(2), [](LegFields& f) {
         f.altitudeDescriptor = 2;
         f.altitude1 = 304.8f;
       }),
       caTail + "        altitudeDescriptor=\"+\"\n        altitude1=\"1000.00F\"\n", ""},
      {"descriptor - with altitude 2 only", with(leg(2), [](LegFields& f) {
         // The altitudes are independent of each other, and the test for a set value is non-zero
         // and not positive: -3.048 m is written as -10.00F, without an altitude1 line before it.
         f.altitudeDescriptor = 3;
         f.altitude2 = -3.048f;
       }),
       caTail + "        altitudeDescriptor=\"-\"\n        altitude2=\"-10.00F\"\n", ""},
      {"descriptor B without altitudes", with(leg(2), [](LegFields& f) { f.altitudeDescriptor = 4; }),
       caTail + "        altitudeDescriptor=\"B\"\n", ""},
      {"descriptor 5: warning, the altitudes are still written", with(leg(2), [](LegFields& f) {
         // A descriptor above 4 costs only its own line and raises one warning; 304.8 m and 609.6
         // m still come out as 1000.00F and 2000.00F.
         f.altitudeDescriptor = 5;
         f.altitude1 = 304.8f;
         f.altitude2 = 609.6f;
       }),
       caTail + "        altitude1=\"1000.00F\"\n        altitude2=\"2000.00F\"\n",
       "Tarnwick: Warning: altitude descriptor > 4\n"},
      {"descriptor 255", with(leg(2), [](LegFields& f) { f.altitudeDescriptor = 255; }), caTail,
       "Tarnwick: Warning: altitude descriptor > 4\n"},
      {"a leg without altitude groups never warns", with(leg(17), [](LegFields& f) { f.altitudeDescriptor = 9; }), "",
       ""},
      {"VR leg with theta 0.0 has no theta line", leg(23), vmTail, ""},
      {"VR leg with theta", with(leg(23), [](LegFields& f) { f.theta = -0.25f; }),
       "        theta=\"-0.2\"\n" + vmTail, ""},
      {"AF leg with theta 0.0 has the line", leg(1),
       "        fixType=\"\"\n        fixRegion=\"\"\n        fixIdent=\"\"\n"
       "        theta=\"0.0\"\n        rho=\"0.00\"\n        magneticCourse=\"0.0\"\n",
       ""},
      {"time instead of distance, true course", with(leg(3), [](LegFields& f) {
         // Rounding happens after any range: 359.95 is written with one decimal as 360.0 and is
         // not wrapped to 0.0. The time 0.125 lies exactly between 0.12 and 0.13 and goes to the
         // even digit, 0.12, just as theta -0.25 becomes -0.2 above.
         f.flags = 0x03;
         f.course = 359.95f;
         f.timeOrDistance = 0.125f;
       }),
       "        trueCourse=\"360.0\"\n        time=\"0.12\"\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ApproachOutput out = WriteApproachOf(ApproachSubrecord(Ils16L(), {LegsSubrecord(0x002D, {c.leg})}));
    // The type name is taken from the writer's own table, so this test cannot detect a wrong name;
    // the literal names in the table of the leg type test do that.
    std::string type = std::string(tarnwick::LegTypeName(c.leg.type));
    ExpectApproachXml(out.xml, ApproachLegsXml("      <Leg type=\"" + type + "\"\n" + c.lines + "        />\n"));
    EXPECT_EQ(out.err, c.err);
  }
}

// An IF leg at ALPHA: the leg of the transition and order tests.
LegFields InitialFix(const char* ident) {
  // Type 15 is the IF leg, which has no course, turn or time group, so its text stays short. The
  // ident is the caller's, which makes every leg in a list recognizable in the output.
  LegFields f;
  f.type = 15;
  f.fix = packed::Ident(ident, 5);
  f.fixRegion = packed::Region("K1");
  return f;
}

// Must stay in step with InitialFix(). The zero theta and rho lines belong to an IF leg even when
// unset, while the recommended navaid and the altitudes are absent.
std::string InitialFixXml(const char* ident) {
  return std::string("      <Leg type=\"IF\"\n"
                     "        fixType=\"WAYPOINT\"\n"
                     "        fixRegion=\"K1\"\n"
                     "        fixIdent=\"") +
         ident +
         "\"\n"
         "        theta=\"0.0\"\n"
         "        rho=\"0.00\"\n"
         "        />\n";
}

// Children are written in the order in which they are stored, not grouped by kind: the missed
// approach legs come first here, and a second ApproachLegs element follows the transitions.
TEST(Approach, TransitionsAndChildOrder) {
  TransitionFields full;
  full.type = 1;
  full.fix = packed::Ident("SEA", 2);
  full.fixRegion = packed::Region("K1");
  full.altitude = 914.4f;
  // Type 2 is the only one of the three that gets a DmeArc element. Its distance 12.25 is written
  // with one decimal as 12.2, again rounding a tie to the even digit, and has no unit suffix.
  TransitionFields dme;
  dme.type = 2;
  dme.fix = packed::Ident("ALPHA", 6);
  dme.fixRegion = packed::Region("K2");
  dme.dmeIdent = packed::Ident("SEA");
  dme.dmeRegion = packed::Region("K1");
  dme.radial = 270;
  dme.distance = 12.25f;
  // An unnamed transition type or fix type leaves the attribute empty but does not stop the
  // transition from being written.
  TransitionFields odd;
  odd.type = 3;  // no name and no DME arc
  odd.fix = packed::Ident("BRAVO", 7);  // a fix type without a name

  // ID 0x002E holds missed approach legs and 0x002D approach legs. The 0x0030 record in the middle
  // is not a known child: it adds an alert but no XML, and the walk goes on after it. The two
  // empty leg lists check that both kinds of list element keep their tags without any leg.
  Bytes approach = ApproachSubrecord(
      Ils16L(), {LegsSubrecord(0x002E, {InitialFix("MISS")}), LegsSubrecord(0x002D, {InitialFix("FINAL")}),
                 AirportSubrecord(0x0030, Bytes(2, 0)), TransitionSubrecord(dme, {InitialFix("ARC"), InitialFix("ARC2")}),
                 TransitionSubrecord(full, {InitialFix("FULL")}), TransitionSubrecord(odd, {}),
                 LegsSubrecord(0x002D, {})});
  ApproachOutput out = WriteApproachOf(approach);
  ExpectApproachXml(out.xml,
                    kIls16LHead +
                        "    <MissedApproachLegs>\n" + InitialFixXml("MISS") +
                        "    </MissedApproachLegs>\n"
                        "    <ApproachLegs>\n" + InitialFixXml("FINAL") +
                        "    </ApproachLegs>\n"
                        "    <Transition transitionType=\"DME\"\n"
                        "      fixType=\"TERMINAL_WAYPOINT\"\n"
                        "      fixRegion=\"K2\"\n      fixIdent=\"ALPHA\"\n"
                        "      altitude=\"0.00F\">\n"
                        "      <DmeArc\n"
                        "        radial=\"270\"\n"
                        "        distance=\"12.2\"\n"
                        "        dmeRegion=\"K1\"\n"
                        "        dmeIdent=\"SEA\"/>\n"
                        "      <TransitionLegs>\n" + InitialFixXml("ARC") + InitialFixXml("ARC2") +
                        "      </TransitionLegs>\n    </Transition>\n\n"
                        "    <Transition transitionType=\"FULL\"\n"
                        "      fixType=\"VOR\"\n"
                        "      fixRegion=\"K1\"\n      fixIdent=\"SEA\"\n"
                        "      altitude=\"3000.00F\">\n"
                        "      <TransitionLegs>\n" + InitialFixXml("FULL") +
                        "      </TransitionLegs>\n    </Transition>\n\n"
                        "    <Transition transitionType=\"\"\n"
                        "      fixType=\"\"\n"
                        "      fixRegion=\"\"\n      fixIdent=\"BRAVO\"\n"
                        "      altitude=\"0.00F\">\n"
                        "      <TransitionLegs>\n"
                        "      </TransitionLegs>\n    </Transition>\n\n"
                        "    <ApproachLegs>\n"
                        "    </ApproachLegs>\n" +
                        kApproachEnd);
  // The unexpected subrecord follows the two legs subrecords of 0x34 bytes each.
  EXPECT_EQ(out.err, "Tarnwick: Error: unexpected ID in approach at ac48\n");
}

// Checks how far the writer gets with sizes and counts that do not fit. Damage inside a child with
// a usable size costs only that child's remaining content, and the walk continues behind it; a
// child whose own size cannot be used, or that is too short for its fields, ends the walk. The
// approach's end tag is written in both situations.
TEST(Approach, DamagedSubrecords) {
  // The fixed part of an approach takes 0x20 bytes, so this is the file offset of its first child,
  // 0xABE0.
  const size_t children = kApproachFileOffset + 0x20;
  // These alerts print the offset in capitals with a 0x prefix, unlike the "unexpected ID" alert,
  // which uses lower case and no prefix.
  auto damaged = [](const char* what, size_t at) {
    char line[120];
    std::snprintf(line, sizeof line, "Tarnwick: Error: damaged %s at offset 0x%zX, skipped\n", what, at);
    return std::string(line);
  };
  // An AF leg writes fix, theta, rho and course lines even with default fields, so every leg that
  // was read leaves visible text.
  LegFields af;
  af.type = 1;
  TransitionFields dme;
  dme.type = 2;
  dme.radial = 90;
  const std::string afXml =
      "      <Leg type=\"AF\"\n        fixType=\"\"\n        fixRegion=\"\"\n        fixIdent=\"\"\n"
      "        theta=\"0.0\"\n        rho=\"0.00\"\n        magneticCourse=\"0.0\"\n        />\n";
  // Ends with the opening TransitionLegs tag: the writer is expected to open and close that
  // element even when the legs subrecord inside cannot be used.
  const std::string dmeHead =
      "    <Transition transitionType=\"DME\"\n"
      "      fixType=\"\"\n"
      "      fixRegion=\"\"\n      fixIdent=\"\"\n"
      "      altitude=\"0.00F\">\n"
      "      <DmeArc\n        radial=\"90\"\n        distance=\"0.0\"\n        dmeRegion=\"\"\n        dmeIdent=\"\"/>\n"
      "      <TransitionLegs>\n";
  const std::string dmeEnd = "      </TransitionLegs>\n    </Transition>\n\n";
  const std::string legsOfAf = "    <ApproachLegs>\n" + afXml + "    </ApproachLegs>\n";

  struct Case {
    const char* name;
    Bytes approach;
    // An empty string would mean an approach with tags but no content, so the case in which not
    // even the start tag appears needs its own marker.
    std::string body;  // between the approach's start tag and its end tag; "-": nothing written at all
    std::string err;
  };
  // Cuts one byte off the 0x20 that the fields need. The size at offset 2 is changed to match, so
  // the record is consistent in itself and only its shortness can be the reason for the alert.
  Bytes tooShort = ApproachSubrecord(Ils16L(), {});
  tooShort.resize(0x1F);
  Put32(tooShort, 2, 0x1F);

  // Three legs announced, two present.
  Bytes overCount = LegsSubrecord(0x002D, {af, af});
  // The leg count stands at offset 6, behind the 2-byte ID and the 4-byte size. The legs begin at
  // offset 8, which is where the "leg list" alert points.
  Put16(overCount, 6, 3);
  // A legs subrecord cut inside its count.
  Bytes legsCut = AirportSubrecord(0x002D, {0x01});
  // A DME transition that ends before its DME arc block does.
  Bytes transitionCut = TransitionSubrecord(dme, {});
  // The DME arc block reaches up to 0x24, so 0x20 bytes cut into it. The stored size agrees with
  // the new length again, which keeps the following sibling at the right place.
  transitionCut.resize(0x20);
  Put32(transitionCut, 2, 0x20);
  // A DME transition whose legs subrecord has size 0.
  Bytes legsSizeZero = TransitionSubrecord(dme, {af});
  // In a DME transition the legs subrecord starts at 0x24, so its size is at 0x26. The size of the
  // transition itself stays intact, and the next child of the approach can still be found.
  Put32(legsSizeZero, 0x24 + 2, 0);
  // A transition with no room for a legs subrecord.
  Bytes noLegs = TransitionSubrecord(dme, {});
  // Cutting at 0x24 keeps the arc block whole, so the DmeArc element is still expected, followed
  // by an empty TransitionLegs element.
  noLegs.resize(0x24);
  Put32(noLegs, 2, 0x24);
  // A transition whose legs subrecord announces more legs than it holds.
  Bytes transitionOverCount = TransitionSubrecord(dme, {af});
  // Two legs are announced and one is there. The one leg is written, and the alert points at the
  // start of the list, 0x24 + 8 into the transition.
  Put16(transitionOverCount, 0x24 + 6, 2);

  // An intact subrecord of 0x34 bytes: 8 for ID, size and count and 0x2C for the leg. Placed
  // behind a damaged one, it shows by its presence or absence in the XML whether the walk went on.
  const Bytes legs = LegsSubrecord(0x002D, {af});
  const Case cases[] = {
      {"approach shorter than its fields", tooShort, "-", damaged("approach subrecord", kApproachFileOffset)},
      {"more legs announced than present: the whole legs are written",
       ApproachSubrecord(Ils16L(), {overCount, legs}),
       "    <ApproachLegs>\n" + afXml + afXml + "    </ApproachLegs>\n" + legsOfAf,
       damaged("leg list", children + 8)},
      {"legs subrecord too short for its count", ApproachSubrecord(Ils16L(), {legsCut, legs}),
       "    <ApproachLegs>\n    </ApproachLegs>\n" + legsOfAf, damaged("legs subrecord", children)},
      {"child size 0 ends the walk", [&] {
         Bytes a = ApproachSubrecord(Ils16L(), {legs, legs});
         // Overwrites the size of the second child, at 0x20 + 0x34 + 2 = 0x56. A size of 0 would
         // never advance the walk, so it has to stop there; the alert names that child's start,
         // 0xABE0 + 0x34 = 0xAC14.
         Put32(a, 0x20 + legs.size() + 2, 0);
         return a;
       }(),
       legsOfAf, damaged("subrecord of approach", children + legs.size())},
      {"child running past the approach ends the walk", [&] {
         Bytes a = ApproachSubrecord(Ils16L(), {legs, legs});
         // One more than the bytes that are left: the size says 0x35 where 0x34 remain. This is
         // the smallest overrun, so it tests the exact limit of the bounds check.
         Put32(a, 0x20 + legs.size() + 2, static_cast<uint32_t>(legs.size() + 1));
         return a;
       }(),
       legsOfAf, damaged("subrecord of approach", children + legs.size())},
      {"DME transition shorter than its arc ends the walk", ApproachSubrecord(Ils16L(), {legs, transitionCut, legs}),
       legsOfAf, damaged("subrecord of approach", children + legs.size())},
      {"transition legs subrecord with size 0", ApproachSubrecord(Ils16L(), {legsSizeZero, legs}),
       dmeHead + dmeEnd + legsOfAf, damaged("legs subrecord", children + 0x24)},
      {"transition without legs subrecord", ApproachSubrecord(Ils16L(), {noLegs, legs}),
       dmeHead + dmeEnd + legsOfAf, damaged("legs subrecord", children + 0x24)},
      {"transition legs announced beyond the transition", ApproachSubrecord(Ils16L(), {transitionOverCount, legs}),
       dmeHead + afXml + dmeEnd + legsOfAf, damaged("leg list", children + 0x24 + 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ApproachOutput out = WriteApproachOf(c.approach);
    if (c.body == "-") {
      // With no XML at all there is nothing to check for being well-formed, so the plain
      // comparison is enough.
      EXPECT_EQ(out.xml, "");
    } else {
      ExpectApproachXml(out.xml, kIls16LHead + c.body + kApproachEnd);
    }
    EXPECT_EQ(out.err, c.err);
  }
}


// --- Whole runs: the approach writer called by the airport dispatch ---

TEST(ApproachInAirport, ApproachesInFileOrderWithTheirAlertsAtFileOffsets) {
  // This leg combines several rules in one: a runway fix, a localizer without region, whose region
  // line is left out, a true course from flag bit 0, and descriptor 7, which gives a warning while
  // the altitude of 2000 ft is kept.
  LegFields localizer;
  localizer.type = 8;
  localizer.altitudeDescriptor = 7;
  localizer.fix = packed::Ident("RW16L", 9);
  localizer.fixRegion = packed::Region("K1");
  localizer.recommended = packed::Ident("ISEA", 8);
  localizer.flags = 0x01;
  localizer.course = 163.5f;
  localizer.altitude1 = 609.6f;
  // Type byte 0x01 is GPS with designator 0 and no overlay, so the second approach differs visibly
  // from the first; the rest of its start tag is shared.
  ApproachFields gps = Ils16L();
  gps.typeByte = 0x01;
  gps.suffix = 'Z';
  // Places unknown IDs at two levels. 0x0031 inside the approach leads to an alert, whereas 0x0003
  // directly in the airport leads to a comment in the XML, and both approaches are still written.
  std::vector<Bytes> subrecords = {
      ApproachSubrecord(Ils16L(), {AirportSubrecord(0x0031, {}), LegsSubrecord(0x002E, {localizer})}),
      AirportSubrecord(0x0003, {}), ApproachSubrecord(gps, {})};
  airports::AirportRun run(airports::SeattleParts(subrecords));
  // Neither the error alert nor the warning changes the exit code.
  EXPECT_EQ(run.result.exitCode, 0);
  size_t first = airports::SubrecordOffset(run, subrecords, 0);
  char unknown[80];
  // The offset is taken from the finished file and not written as a literal, because it depends on
  // everything placed before the subrecord. The size of 6 is the bare header, ID and size, without
  // any content.
  std::snprintf(unknown, sizeof unknown, "<!-- unknown type of subrecord in airport, Id = 3, Offset = %zX, size = 6 -->\n",
                airports::SubrecordOffset(run, subrecords, 1));
  EXPECT_EQ(run.result.xml,
            run.Xml(airports::kSubsection +
                    airports::AirportXml(kIls16LHead +
                                         "    <MissedApproachLegs>\n"
                                         "      <Leg type=\"FA\"\n"
                                         "        fixType=\"RUNWAY\"\n"
                                         "        fixRegion=\"K1\"\n"
                                         "        fixIdent=\"RW16L\"\n"
                                         "        recommendedType=\"LOCALIZER\"\n"
                                         "        recommendedIdent=\"ISEA\"\n"
                                         "        theta=\"0.0\"\n"
                                         "        rho=\"0.00\"\n"
                                         "        trueCourse=\"163.5\"\n"
                                         "        altitude1=\"2000.00F\"\n"
                                         "        />\n"
                                         "    </MissedApproachLegs>\n" +
                                         kApproachEnd + unknown +
                                         "  <Approach\ttype=\"GPS\"\n"
                                         "    gpsOverlay=\"FALSE\"\n"
                                         "    runway=\"16\"\n    designator=\"NONE\"\n"
                                         "    suffix=\"Z\"\n"
                                         "    fixType=\"VOR\"\n    fixIdent=\"SEA\"\n" +
                                         kIls16LRest + kApproachEnd)));
  char alert[80];
  // The unknown record is the first child, so it stands directly behind the 0x20 bytes of fixed
  // fields. Offsets in alerts thus count from the start of the file and not from the start of the
  // approach.
  std::snprintf(alert, sizeof alert, "Tarnwick: Error: unexpected ID in approach at %zx\n", first + 0x20);
  // The error comes before the warning because the unknown child precedes the legs subrecord. The
  // unknown airport subrecord adds nothing here.
  EXPECT_EQ(run.result.err, std::string(alert) + "Tarnwick: Warning: altitude descriptor > 4\n");
  airports::ExpectWellFormed(run.result.xml);
}

}  // namespace
}  // namespace fixture

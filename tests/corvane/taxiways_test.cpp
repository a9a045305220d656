// The taxiway and apron writers: taxiway points, parking spots with their
// name codes, push-back, types, numbers and airline codes, taxiway paths of
// runways and taxiways with their line flags, taxi names, aprons with the
// draw flags of the subrecord that follows them, apron edge lights, the
// switches, and damaged subrecords and counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/decoders/taxiways.h"
#include "tests/corvane/airport_writer_fixture.h"
#include "tests/support/fs9_navaid_records.h"
#include "tests/support/fs9_taxiway_records.h"

namespace {

using airport_writer_test::Bytes;
using airport_writer_test::ExpectXml;
using airport_writer_test::Join;
using airport_writer_test::kSubrecordAt;
using airport_writer_test::kTerse;
using airport_writer_test::RunWriter;
using airport_writer_test::Size;
using airport_writer_test::Switches;
using airport_writer_test::Warning;
using airport_writer_test::WriterRun;

// The second place is -d and the last two are -f and -m. The first, which leaves out the offset
// comment, stays off in both sets, so their expected texts begin with that comment.
constexpr Switches kDegreesMinutes{false, true, false, false};
constexpr Switches kFeetAndMiles{false, false, true, true};

// Positions that the coordinate codes hold exactly, and their texts.
const fixture::Fs9LatLon kP1 = {47.8125, 8.4375};
// South and west, so both signs are covered. The first and third positions share a latitude and
// differ in longitude, which shows up a writer that mixes entries.
const fixture::Fs9LatLon kP2 = {-33.75, -118.125};
const fixture::Fs9LatLon kP3 = {47.8125, 7.5};
// The two texts of a position without their attribute names. They are spelled out by hand, so the
// expectations do not depend on the number formatting under test.
struct PositionText {
  const char* lat;
  const char* lon;
};
// Picks the text by comparing with the known positions. Anything that is neither kP1 nor kP2 gets
// the text of kP3, so a new position needs a branch of its own. In degrees and minutes the
// fraction is multiplied by 60 and the sign stays with the degrees: 47.8125 gives 47 and 48.75,
// and -118.125 gives -118 and 7.5.
PositionText Text(const fixture::Fs9LatLon& p, bool degreesMinutes = false) {
  if (p == kP1) return degreesMinutes ? PositionText{"47 48.75000", "8 26.25000"} : PositionText{"47.812500", "8.437500"};
  if (p == kP2)
    return degreesMinutes ? PositionText{"-33 45.00000", "-118 7.50000"} : PositionText{"-33.750000", "-118.125000"};
  return degreesMinutes ? PositionText{"47 48.75000", "7 30.00000"} : PositionText{"47.812500", "7.500000"};
}
std::string LatLon(const fixture::Fs9LatLon& p, bool degreesMinutes = false) {
  PositionText t = Text(p, degreesMinutes);
  return std::string("lat=\"") + t.lat + "\" lon=\"" + t.lon + "\"";
}

// The line a writer puts ahead of its elements unless -t is given. Its offset is fixed to
// kSubrecordAt, the place that the warnings for a damaged subrecord also name.
std::string Comment(const char* name) { return fixture::Fs9OffsetComment(name, kSubrecordAt); }

// ---- Taxiway points ---------------------------------------------------------------

std::string Point(int index, const char* type, const char* orientation, const fixture::Fs9LatLon& p,
                  bool degreesMinutes = false) {
  // Type and orientation are passed as texts rather than codes, so each test states the mapping
  // itself and a wrong table in the writer cannot be repeated here.
  return "\t\t<TaxiwayPoint index=\"" + std::to_string(index) + "\" type=\"" + type + "\"\n\t\t\torientation=\"" +
         orientation + "\" " + LatLon(p, degreesMinutes) + " />\n";
}

TEST(TaxiwayPoints, TypesOrientationAndIndexOfEveryPoint) {
  Bytes bytes = fixture::Fs9TaxiwayPoints(
      {{1, 0, kP1.first, kP1.second}, {2, 1, kP2.first, kP2.second}, {3, 2, kP3.first, kP3.second},
       {4, 1, kP1.first, kP1.second}, {0, 0, kP2.first, kP2.second}, {5, 255, kP3.first, kP3.second}});
  // The count is not used: every whole entry of the subrecord is written.
  fixture::Put16(bytes, 6, 1);
  // The type codes come out in the order 1, 2, 3, 4, 0, 5: code 3 gives a single space, while 0
  // and 5, outside the named range, give an empty text. Orientation is REVERSE for the value 1; 0,
  // 2 and 255 all give FORWARD. The index is the place in the list, not a stored value.
  auto points = [](bool dm) {
    return Point(0, "NORMAL", "FORWARD", kP1, dm) + Point(1, "HOLD_SHORT", "REVERSE", kP2, dm) +
           Point(2, " ", "FORWARD", kP3, dm) + Point(3, "ILS_HOLD_SHORT", "REVERSE", kP1, dm) +
           Point(4, "", "FORWARD", kP2, dm) + Point(5, "", "FORWARD", kP3, dm);
  };
  struct Case {
    const char* name;
    Switches switches;
    std::string xml;
  };
  const Case cases[] = {
      {"default", {}, Comment("TaxiwayPoint") + points(false)},
      {"-t", kTerse, points(false)},
      {"-d", kDegreesMinutes, Comment("TaxiwayPoint") + points(true)},
      {"-f -m change nothing", kFeetAndMiles, Comment("TaxiwayPoint") + points(false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterRun r = RunWriter(corvane::WriteTaxiwayPoints, "TaxiwayPoint", bytes, c.switches);
    ExpectXml(r, c.xml);
    // The advance is how far the caller moves on. It covers the whole subrecord, although the
    // stored count of 1 would account for just one of the six points.
    EXPECT_EQ(r.advance, Size(bytes));
    EXPECT_EQ(r.console, "");
  }
}

TEST(TaxiwayPoints, NoPointsLeavesTheCommentOnly) {
  Bytes bytes = fixture::Fs9TaxiwayPoints({});
  WriterRun r = RunWriter(corvane::WriteTaxiwayPoints, "TaxiwayPoint", bytes);
  ExpectXml(r, Comment("TaxiwayPoint"));
  // Eight bytes are the fixed head: a two-byte id, a four-byte size at offset 2 and the count at
  // offset 6. Entries start right after it.
  EXPECT_EQ(r.advance, 8u);
}

// ---- Taxiway parking --------------------------------------------------------------

fixture::Fs9Parking Gate(uint8_t nameCode = 14, uint8_t pushBack = 0) {
  // The base spot that the cases vary. Name code 14 is written as GATE_C and type 3 as
  // RAMP_GA_MEDIUM; heading, radius and position match the default arguments of Parking below, so
  // a change here needs the same change there.
  fixture::Fs9Parking s;
  s.pushBack = pushBack;
  s.nameCode = nameCode;
  s.type = 3;
  s.number = 18;
  s.radius = 18;
  s.heading = 270.5f;
  s.lat = kP1.first;
  s.lon = kP1.second;
  return s;
}

// Builds the expected element of one spot. Heading and radius travel as one text because most
// cases leave both at the values that Gate sets.
std::string Parking(const char* pushBack, const char* name, const char* type, int number, int index,
                    const std::string& codes = "", const fixture::Fs9LatLon& p = kP1, bool degreesMinutes = false,
                    const char* headingAndRadius = "heading=\"270.50\" radius=\"18.00\"") {
  std::string xml = std::string("\t\t<TaxiwayParking pushBack=\"") + pushBack + "\" " + LatLon(p, degreesMinutes) +
                    "\n\t\t\t" + headingAndRadius + " name=\"" + name + "\" type=\"" + type + "\"\n\t\t\tnumber=\"" +
                    std::to_string(number) + "\" index=\"" + std::to_string(index) + "\"";
  // With no airline codes the whole attribute is missing, together with its line break, rather
  // than being written empty.
  if (!codes.empty()) xml += "\n\t\t\tairlineCodes=\"" + codes + "\"";
  return xml + " />\n";
}

TEST(TaxiwayParking, NameCodesPushBackTypesNumbersAndAirlineCodes) {
  struct Case {
    const char* name;
    fixture::Fs9Parking spot;
    std::string xml;
  };
  // Works on its own copy of the spot and returns it, so a change stays within one case. The
  // lambdas passed in capture nothing, which is what lets them convert to a plain function
  // pointer.
  auto with = [](fixture::Fs9Parking s, void (*change)(fixture::Fs9Parking&)) {
    change(s);
    return s;
  };
  // The gate letters run on from name code 12: GATE_A is 12, GATE_C is 14 and GATE_Z is 12 + 25 =
  // 37. Codes 38 and 63 lie past the names and leave the name empty, while the spot itself is
  // still written. Push-back combines two bits, 1 for left and 2 for right, so 3 is BOTH and 0 is
  // NONE.
  const Case cases[] = {
      {"name code 14, push-back bits 11", Gate(14, 3), Parking("BOTH", "GATE_C", "RAMP_GA_MEDIUM", 18, 0)},
      {"push-back left", Gate(14, 1), Parking("LEFT", "GATE_C", "RAMP_GA_MEDIUM", 18, 0)},
      {"push-back right", Gate(14, 2), Parking("RIGHT", "GATE_C", "RAMP_GA_MEDIUM", 18, 0)},
      {"no push-back", Gate(14, 0), Parking("NONE", "GATE_C", "RAMP_GA_MEDIUM", 18, 0)},
      {"name code 0", Gate(0), Parking("NONE", "NONE", "RAMP_GA_MEDIUM", 18, 0)},
      {"name code 1", Gate(1), Parking("NONE", "PARKING", "RAMP_GA_MEDIUM", 18, 0)},
      {"name code 2", Gate(2), Parking("NONE", "N_PARKING", "RAMP_GA_MEDIUM", 18, 0)},
      {"name code 9", Gate(9), Parking("NONE", "NW_PARKING", "RAMP_GA_MEDIUM", 18, 0)},
      {"name code 10", Gate(10), Parking("NONE", "GATE", "RAMP_GA_MEDIUM", 18, 0)},
      {"name code 11", Gate(11), Parking("NONE", "DOCK", "RAMP_GA_MEDIUM", 18, 0)},
      {"name code 12", Gate(12), Parking("NONE", "GATE_A", "RAMP_GA_MEDIUM", 18, 0)},
      {"name code 37", Gate(37, 3), Parking("BOTH", "GATE_Z", "RAMP_GA_MEDIUM", 18, 0)},
      {"name code 38 has no name", Gate(38), Parking("NONE", "", "RAMP_GA_MEDIUM", 18, 0)},
      {"name code 63 has no name", Gate(63, 3), Parking("BOTH", "", "RAMP_GA_MEDIUM", 18, 0)},
      {"type 1, number 0", with(Gate(), [](fixture::Fs9Parking& s) {
         s.type = 1;
         s.number = 0;
       }),
       Parking("NONE", "GATE_C", "RAMP_GA", 0, 0)},
      {"type 10, number 4095", with(Gate(), [](fixture::Fs9Parking& s) {
         s.type = 10;
         // 4095 is twelve set bits, so a number field read too narrowly would come out smaller.
         s.number = 4095;
       }),
       Parking("NONE", "GATE_C", "GATE_HEAVY", 4095, 0)},
      {"type 11", with(Gate(), [](fixture::Fs9Parking& s) { s.type = 11; }),
       Parking("NONE", "GATE_C", "DOCK_GA", 18, 0)},
      {"type 0 has no name", with(Gate(), [](fixture::Fs9Parking& s) { s.type = 0; }),
       Parking("NONE", "GATE_C", "", 18, 0)},
      {"type 12 has no name", with(Gate(), [](fixture::Fs9Parking& s) { s.type = 12; }),
       Parking("NONE", "GATE_C", "", 18, 0)},
      {"two airline codes", with(Gate(), [](fixture::Fs9Parking& s) { s.airlineCodes = {"AAL", "UAL"}; }),
       Parking("NONE", "GATE_C", "RAMP_GA_MEDIUM", 18, 0, "AAL,UAL")},
      {"a code of four characters has no terminator",
       with(Gate(), [](fixture::Fs9Parking& s) { s.airlineCodes = {"SWIS", "LH"}; }),
       Parking("NONE", "GATE_C", "RAMP_GA_MEDIUM", 18, 0, "SWIS,LH")},
      {"markup characters in codes are escaped",
       with(Gate(), [](fixture::Fs9Parking& s) { s.airlineCodes = {"A&B", "<\">"}; }),
       Parking("NONE", "GATE_C", "RAMP_GA_MEDIUM", 18, 0, "A&amp;B,&lt;&quot;&gt;")},
      {"an empty code keeps its place", with(Gate(), [](fixture::Fs9Parking& s) { s.airlineCodes = {"", "X"}; }),
       Parking("NONE", "GATE_C", "RAMP_GA_MEDIUM", 18, 0, ",X")},
      {"negative heading, fractional radius", with(Gate(), [](fixture::Fs9Parking& s) {
         // Both values are exact in binary. 7.125 lies midway between 7.12 and 7.13, and the tie
         // goes to the even last digit, hence 7.12 in the expected text.
         s.heading = -0.25f;
         s.radius = 7.125f;
         s.lat = kP2.first;
         s.lon = kP2.second;
       }),
       Parking("NONE", "GATE_C", "RAMP_GA_MEDIUM", 18, 0, "", kP2, false, "heading=\"-0.25\" radius=\"7.12\"")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One spot per subrecord keeps the index at 0 in these cases, and -t drops the offset comment,
    // so the text to compare is the element alone.
    Bytes bytes = fixture::Fs9TaxiwayParking({c.spot});
    WriterRun r = RunWriter(corvane::WriteTaxiwayParking, "TaxiwayParking", bytes, kTerse);
    ExpectXml(r, c.xml);
    EXPECT_EQ(r.advance, Size(bytes));
  }
}

TEST(TaxiwayParking, EveryEntryWithItsIndexTheNextAfterTheAirlineCodes) {
  // Entries differ in length: 20 fixed bytes plus 4 for each airline code. The first spot takes 20
  // + 3 * 4 = 32 bytes, the second, without codes, 20, and the third starts 52 bytes into the
  // list. A writer that stepped by a fixed size would read the second spot out of the first one's
  // codes.
  fixture::Fs9Parking first = Gate(12, 1);
  first.airlineCodes = {"AAL", "DAL", "UAL"};
  fixture::Fs9Parking second = Gate(1, 2);
  second.lat = kP2.first;
  second.lon = kP2.second;
  fixture::Fs9Parking third = Gate(37, 0);
  third.airlineCodes = {"SWR"};
  Bytes bytes = fixture::Fs9TaxiwayParking({first, second, third});
  auto spots = [](bool dm) {
    return Parking("LEFT", "GATE_A", "RAMP_GA_MEDIUM", 18, 0, "AAL,DAL,UAL", kP1, dm) +
           Parking("RIGHT", "PARKING", "RAMP_GA_MEDIUM", 18, 1, "", kP2, dm) +
           Parking("NONE", "GATE_Z", "RAMP_GA_MEDIUM", 18, 2, "SWR", kP1, dm);
  };
  struct Case {
    const char* name;
    Switches switches;
    std::string xml;
  };
  // Of the switches, -t drops the comment and -d changes the coordinates. The radius keeps its
  // value under -f and -m.
  const Case cases[] = {
      {"default", {}, Comment("TaxiwayParking") + spots(false)},
      {"-t", kTerse, spots(false)},
      {"-d", kDegreesMinutes, Comment("TaxiwayParking") + spots(true)},
      {"-f -m change nothing", kFeetAndMiles, Comment("TaxiwayParking") + spots(false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterRun r = RunWriter(corvane::WriteTaxiwayParking, "TaxiwayParking", bytes, c.switches);
    ExpectXml(r, c.xml);
    EXPECT_EQ(r.advance, Size(bytes));
    EXPECT_EQ(r.console, "");
  }
}

TEST(TaxiwayParking, CountZeroWritesNothingAtAll) {
  // Entry bytes are present, but the count says none.
  Bytes bytes = fixture::Fs9TaxiwayParking({Gate()});
  // Offset 6 holds the count. Unlike taxiway points, parking goes by it, so the entry that follows
  // is not written.
  fixture::Put16(bytes, 6, 0);
  WriterRun r = RunWriter(corvane::WriteTaxiwayParking, "TaxiwayParking", bytes);
  // No -t is given here, and still even the offset comment is left out. An empty list of points or
  // names does get its comment, so the writers differ on this.
  EXPECT_EQ(r.xml, "");
  EXPECT_EQ(r.console, "");
  // The step still covers the unread entry, because it follows the stored size and not the count.
  EXPECT_EQ(r.advance, Size(bytes));
}

// ---- Taxiway paths ----------------------------------------------------------------

fixture::Fs9TaxiwayPath Taxi() {
  // The base path that the cases vary. It draws its surface, has no line flags and leaves the
  // remaining fields at the fixture's own defaults, which the defaults of PathText have to match.
  fixture::Fs9TaxiwayPath p;
  p.type = 1;
  p.start = 3;
  p.end = 4;
  p.drawSurface = true;
  p.numberOrName = 2;
  p.surface = 4;
  p.width = 22.5f;
  return p;
}

// The expected element cut into its six output lines, so that a case replaces just the line its
// change affects. The defaults describe the path made by Taxi and must be kept in step with it.
struct PathText {
  std::string head = "type=\"TAXI\" start=\"3\" end=\"4\"";
  std::string surface = "surface=\"ASPHALT\" width=\"22.50\" weightLimit=\"0\"";
  std::string draw = "drawSurface=\"TRUE\" drawDetail=\"FALSE\"";
  std::string center = "centerLine=\"FALSE\" centerLineLighted=\"FALSE\" leftEdge=\"NONE\"";
  std::string edges = "leftEdgeLighted=\"FALSE\" rightEdgeLighted=\"FALSE\" rightEdge=\"NONE\"";
  // The trailing space belongs to the text: PathXml adds the closing mark directly after it.
  // Replacements for this line have to end with a space as well.
  std::string last = "name=\"2\" ";
};
std::string PathXml(const PathText& t) {
  return "\t\t<TaxiwayPath " + t.head + "\n\t\t\t" + t.surface + "\n\t\t\t" + t.draw + "\n\t\t\t" + t.center +
         "\n\t\t\t" + t.edges + "\n\t\t\t" + t.last + "/>\n";
}

TEST(TaxiwayPaths, RunwayPathsAndOtherPathsWithTheirFlags) {
  struct Case {
    const char* name;
    void (*change)(fixture::Fs9TaxiwayPath&);
    void (*expect)(PathText&);
  };
  // Each case pairs a change to the path with the matching change to the expected lines; the other
  // lines must stay at their defaults. Type 6 is a telling one: it shares a bit with runway type
  // 2, so a writer testing bits instead of equality would give it a number and designator.
  const Case cases[] = {
      {"taxi path", [](fixture::Fs9TaxiwayPath&) {}, [](PathText&) {}},
      {"runway path: number and designator",
       [](fixture::Fs9TaxiwayPath& p) {
         // Type 2 replaces the name with a number and a designator. The number is padded to two
         // digits, so 9 is written as 09. The end index of 4095, twelve set bits, has to come out
         // whole beside a designator that is not zero.
         p.type = 2;
         p.numberOrName = 9;
         p.designator = 1;
         p.end = 4095;
       },
       [](PathText& t) {
         t.head = "type=\"RUNWAY\" start=\"3\" end=\"4095\"";
         t.last = "number=\"09\" designator=\"LEFT\" ";
       }},
      {"runway 0 both", [](fixture::Fs9TaxiwayPath& p) {
         p.type = 2;
         // Runway number 0 is written as 36, not as 00.
         p.numberOrName = 0;
         p.designator = 5;
       },
       [](PathText& t) {
         t.head = "type=\"RUNWAY\" start=\"3\" end=\"4\"";
         t.last = "number=\"36\" designator=\"BOTH\" ";
       }},
      {"runway north, designator 6 without a name", [](fixture::Fs9TaxiwayPath& p) {
         p.type = 2;
         // 37 is past the numbered runways and is written as a word. Designator 6 has no name, yet
         // its attribute stays in place with an empty value.
         p.numberOrName = 37;
         p.designator = 6;
       },
       [](PathText& t) {
         t.head = "type=\"RUNWAY\" start=\"3\" end=\"4\"";
         t.last = "number=\"NORTH\" designator=\"\" ";
       }},
      {"designator bits of a taxi path do not reach the end index", [](fixture::Fs9TaxiwayPath& p) {
         // All four low bits are set. On a taxi path the designator is not written, and it must
         // not enlarge the end index either: 77 stays 77.
         p.designator = 15;
         p.end = 77;
       },
       [](PathText& t) { t.head = "type=\"TAXI\" start=\"3\" end=\"77\""; }},
      {"parking path, start 65535", [](fixture::Fs9TaxiwayPath& p) {
         p.type = 3;
         // The largest value sixteen bits hold must come out as a positive number, not as -1.
         p.start = 65535;
         p.numberOrName = 255;
       },
       [](PathText& t) {
         t.head = "type=\"PARKING\" start=\"65535\" end=\"4\"";
         t.last = "name=\"255\" ";
       }},
      {"path", [](fixture::Fs9TaxiwayPath& p) { p.type = 4; },
       [](PathText& t) { t.head = "type=\"PATH\" start=\"3\" end=\"4\""; }},
      {"closed", [](fixture::Fs9TaxiwayPath& p) { p.type = 5; },
       [](PathText& t) { t.head = "type=\"CLOSED\" start=\"3\" end=\"4\""; }},
      {"type 0 has no name", [](fixture::Fs9TaxiwayPath& p) { p.type = 0; },
       [](PathText& t) { t.head = "type=\"\" start=\"3\" end=\"4\""; }},
      {"type 6 has no name and is not a runway", [](fixture::Fs9TaxiwayPath& p) { p.type = 6; },
       [](PathText& t) { t.head = "type=\"\" start=\"3\" end=\"4\""; }},
      {"detail drawn, surface not", [](fixture::Fs9TaxiwayPath& p) {
         p.drawSurface = false;
         // The two draw flags are independent: detail can be on while the surface is off.
         p.drawDetail = true;
       },
       [](PathText& t) { t.draw = "drawSurface=\"FALSE\" drawDetail=\"TRUE\""; }},
      {"centre line", [](fixture::Fs9TaxiwayPath& p) { p.lineFlags = 0x01; },
       [](PathText& t) { t.center = "centerLine=\"TRUE\" centerLineLighted=\"FALSE\" leftEdge=\"NONE\""; }},
      {"centre line lighted", [](fixture::Fs9TaxiwayPath& p) { p.lineFlags = 0x02; },
       [](PathText& t) { t.center = "centerLine=\"FALSE\" centerLineLighted=\"TRUE\" leftEdge=\"NONE\""; }},
      {"left edge solid", [](fixture::Fs9TaxiwayPath& p) { p.lineFlags = 0x04; },
       [](PathText& t) { t.center = "centerLine=\"FALSE\" centerLineLighted=\"FALSE\" leftEdge=\"SOLID\""; }},
      {"left edge dashed", [](fixture::Fs9TaxiwayPath& p) { p.lineFlags = 0x08; },
       [](PathText& t) { t.center = "centerLine=\"FALSE\" centerLineLighted=\"FALSE\" leftEdge=\"DASHED\""; }},
      {"left edge style 3", [](fixture::Fs9TaxiwayPath& p) { p.lineFlags = 0x0C; },
       [](PathText& t) {
         // The left edge style takes the two bits 0x04 and 0x08 as one number: 1 is solid, 2 is
         // dashed and 3, both bits set, is SOLID_DASHED. The right edge is coded alike in 0x20 and
         // 0x40. The single bits 0x01 and 0x02 are the centre line and its lights, 0x10 and 0x80
         // the lights of the left and right edge.
         t.center = "centerLine=\"FALSE\" centerLineLighted=\"FALSE\" leftEdge=\"SOLID_DASHED\"";
       }},
      {"left edge lighted", [](fixture::Fs9TaxiwayPath& p) { p.lineFlags = 0x10; },
       [](PathText& t) { t.edges = "leftEdgeLighted=\"TRUE\" rightEdgeLighted=\"FALSE\" rightEdge=\"NONE\""; }},
      {"right edge solid", [](fixture::Fs9TaxiwayPath& p) { p.lineFlags = 0x20; },
       [](PathText& t) { t.edges = "leftEdgeLighted=\"FALSE\" rightEdgeLighted=\"FALSE\" rightEdge=\"SOLID\""; }},
      {"right edge dashed", [](fixture::Fs9TaxiwayPath& p) { p.lineFlags = 0x40; },
       [](PathText& t) { t.edges = "leftEdgeLighted=\"FALSE\" rightEdgeLighted=\"FALSE\" rightEdge=\"DASHED\""; }},
      {"right edge lighted", [](fixture::Fs9TaxiwayPath& p) { p.lineFlags = 0x80; },
       [](PathText& t) { t.edges = "leftEdgeLighted=\"FALSE\" rightEdgeLighted=\"TRUE\" rightEdge=\"NONE\""; }},
      {"every line flag", [](fixture::Fs9TaxiwayPath& p) { p.lineFlags = 0xFF; },
       [](PathText& t) {
         // With the whole byte set, both edges show style 3 and every switch of the byte is TRUE,
         // so neighbouring fields are seen not to disturb each other.
         t.center = "centerLine=\"TRUE\" centerLineLighted=\"TRUE\" leftEdge=\"SOLID_DASHED\"";
         t.edges = "leftEdgeLighted=\"TRUE\" rightEdgeLighted=\"TRUE\" rightEdge=\"SOLID_DASHED\"";
       }},
      {"surface byte 254", [](fixture::Fs9TaxiwayPath& p) { p.surface = 254; },
       [](PathText& t) { t.surface = "surface=\"UNKNOWN\" width=\"22.50\" weightLimit=\"0\""; }},
      {"surface 23", [](fixture::Fs9TaxiwayPath& p) { p.surface = 23; },
       [](PathText& t) { t.surface = "surface=\"TARMAC\" width=\"22.50\" weightLimit=\"0\""; }},
      {"surface 25 has no name", [](fixture::Fs9TaxiwayPath& p) { p.surface = 25; },
       [](PathText& t) { t.surface = "surface=\"\" width=\"22.50\" weightLimit=\"0\""; }},
      {"weight limits", [](fixture::Fs9TaxiwayPath& p) {
         // The weight limit is signed, so -5 keeps its sign. The width of 0.125 is an exact tie at
         // two decimals and is written as 0.12, the even digit.
         p.weightLimit = -5;
         p.width = 0.125f;
         p.surface = 0;
       },
       [](PathText& t) { t.surface = "surface=\"CONCRETE\" width=\"0.12\" weightLimit=\"-5\""; }},
      {"largest weight limit", [](fixture::Fs9TaxiwayPath& p) { p.weightLimit = 2147483647; },
       [](PathText& t) { t.surface = "surface=\"ASPHALT\" width=\"22.50\" weightLimit=\"2147483647\""; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Path and expected text are made anew for each case, so no change carries over to the next
    // one.
    fixture::Fs9TaxiwayPath path = Taxi();
    c.change(path);
    PathText text;
    c.expect(text);
    Bytes bytes = fixture::Fs9TaxiwayPaths({path});
    WriterRun r = RunWriter(corvane::WriteTaxiwayPaths, "TaxiwayPath", bytes, kTerse);
    ExpectXml(r, PathXml(text));
    EXPECT_EQ(r.advance, Size(bytes));
  }
}

TEST(TaxiwayPaths, EveryCountedPathAndTheSwitches) {
  // A runway path between two taxi paths: its different last line and its width must not spill
  // into the path after it.
  fixture::Fs9TaxiwayPath runway = Taxi();
  runway.type = 2;
  runway.numberOrName = 27;
  runway.designator = 2;
  runway.width = 45;
  Bytes bytes = fixture::Fs9TaxiwayPaths({Taxi(), runway, Taxi()});
  PathText runwayText;
  runwayText.head = "type=\"RUNWAY\" start=\"3\" end=\"4\"";
  runwayText.surface = "surface=\"ASPHALT\" width=\"45.00\" weightLimit=\"0\"";
  runwayText.last = "number=\"27\" designator=\"RIGHT\" ";
  // Paths carry no index attribute, so the first and third elements are the same text and the
  // order shows in the middle one.
  std::string paths = PathXml(PathText{}) + PathXml(runwayText) + PathXml(PathText{});
  struct Case {
    const char* name;
    Switches switches;
    std::string xml;
  };
  const Case cases[] = {
      {"default", {}, Comment("TaxiwayPath") + paths},
      {"-t", kTerse, paths},
      {"-d -f -m change nothing", {false, true, true, true}, Comment("TaxiwayPath") + paths},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterRun r = RunWriter(corvane::WriteTaxiwayPaths, "TaxiwayPath", bytes, c.switches);
    ExpectXml(r, c.xml);
    EXPECT_EQ(r.advance, Size(bytes));
  }
}

// ---- Taxi names ---------------------------------------------------------------------

TEST(TaxiNames, EveryNameWithItsIndex) {
  // The names cover an empty one, which keeps its index, one with markup characters, which are
  // escaped, and TAXIWAYS, whose eight characters fill an entry completely and leave no room for a
  // terminator. A writer looking for a NUL there would run on into the next name.
  Bytes names = fixture::Fs9TaxiNames({"A", "", "TAXIWAYS", "B&C<\"", "K7"});
  Bytes none = fixture::Fs9TaxiNames({});
  // The index counts entries from 0 and includes the empty name, so later names keep the numbers
  // that taxiway paths can refer to.
  const std::string written =
      "\t\t<TaxiName index=\"0\" name=\"A\" />\n"
      "\t\t<TaxiName index=\"1\" name=\"\" />\n"
      "\t\t<TaxiName index=\"2\" name=\"TAXIWAYS\" />\n"
      "\t\t<TaxiName index=\"3\" name=\"B&amp;C&lt;&quot;\" />\n"
      "\t\t<TaxiName index=\"4\" name=\"K7\" />\n";
  struct Case {
    const char* name;
    Bytes bytes;
    Switches switches;
    std::string xml;
  };
  const Case cases[] = {
      {"default", names, {}, Comment("TaxiName") + written},
      {"-t", names, kTerse, written},
      {"-d -f -m change nothing", names, {false, true, true, true}, Comment("TaxiName") + written},
      {"no names: the comment is still written", none, {}, Comment("TaxiName")},
      {"no names with -t", none, kTerse, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterRun r = RunWriter(corvane::WriteTaxiNames, "TaxiName", c.bytes, c.switches);
    ExpectXml(r, c.xml);
    // An empty list still advances by its own size, since the head alone makes up the subrecord.
    EXPECT_EQ(r.advance, Size(c.bytes));
    EXPECT_EQ(r.console, "");
  }
}

// ---- Aprons ----------------------------------------------------------------------------

std::string Apron(const char* surface, const char* drawSurface, const char* drawDetail,
                  const std::vector<fixture::Fs9LatLon>& vertices, bool degreesMinutes = false) {
  // The expected text of a single apron, with its wrapping element. Each call yields a complete
  // wrapper, also when there are no vertices.
  std::string xml = std::string("\t\t<Aprons>\n\t\t\t<Apron surface=\"") + surface + "\" drawSurface=\"" +
                    drawSurface + "\" drawDetail=\"" + drawDetail + "\">\n";
  for (const auto& v : vertices) xml += "\t\t\t\t<Vertex " + LatLon(v, degreesMinutes) + " />\n";
  return xml + "\t\t\t</Apron>\n\t\t</Aprons>\n";
}

TEST(Aprons, DrawFlagsFromTheSubrecordThatFollows) {
  const std::vector<fixture::Fs9LatLon> vertices = {kP1, kP2, kP3};
  // The apron stays the same in all cases and just the bytes after it change, so any difference in
  // the draw flags or the advance comes from those bytes.
  Bytes apron = fixture::Fs9Apron(4, vertices);
  // A companion with id 0x30 and a stored size of 7, one byte less than a usable one. Its last
  // byte has every bit set, so reading flags from it anyway would turn both draw attributes to
  // TRUE.
  Bytes tooSmall = {0x30, 0x00, 7, 0, 0, 0, 0xFF};
  Bytes pastTheFile = fixture::Fs9ApronFlags(3);
  // The companion has 8 bytes but claims 9, so it reaches one byte past the end of the file.
  fixture::Put32(pastTheFile, 2, 9);
  struct Case {
    const char* name;
    Bytes after;
    uint32_t advance;
    const char* drawSurface;
    const char* drawDetail;
  };
  const uint32_t alone = Size(apron);
  // Bit 1 of the flags is the surface and bit 2 the detail; 0xFC sets all the others and draws
  // neither. A usable companion is consumed along with the apron, which adds its 8 bytes, or 20
  // with 12 extra ones. Where it is missing or unusable, both flags read FALSE and the advance
  // covers the apron alone.
  const Case cases[] = {
      {"flags 2: detail only", fixture::Fs9ApronFlags(2), alone + 8, "FALSE", "TRUE"},
      {"flags 1: surface only", fixture::Fs9ApronFlags(1), alone + 8, "TRUE", "FALSE"},
      {"flags 3: both", fixture::Fs9ApronFlags(3), alone + 8, "TRUE", "TRUE"},
      {"other bits of the flags", fixture::Fs9ApronFlags(0xFC), alone + 8, "FALSE", "FALSE"},
      {"a longer companion is passed over whole", fixture::Fs9ApronFlags(3, 12), alone + 20, "TRUE", "TRUE"},
      {"the apron ends the file", {}, alone, "FALSE", "FALSE"},
      {"another subrecord follows", fixture::Fs9ApronEdgeLights({kP1}), alone, "FALSE", "FALSE"},
      {"a companion without room for the flags is left to the airport walk", tooSmall, alone, "FALSE", "FALSE"},
      {"a companion reaching past the file is left to the airport walk", pastTheFile, alone, "FALSE", "FALSE"},
      {"a companion head cut by the file", Bytes{0x30, 0x00, 8, 0}, alone, "FALSE", "FALSE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last argument lies directly behind the apron in the file. The writer has to look ahead
    // to it, because the draw flags are not part of the apron's own bytes.
    WriterRun r = RunWriter(corvane::WriteApron, "Apron", apron, kTerse, c.after);
    ExpectXml(r, Apron("ASPHALT", c.drawSurface, c.drawDetail, vertices));
    // The advance matters as much as the text: one that included a refused companion would hide it
    // from the airport walk, and one that left out a used companion would have it visited twice.
    EXPECT_EQ(r.advance, c.advance);
    EXPECT_EQ(r.console, "");
  }
}

TEST(Aprons, SurfacesVertexCountsAndSwitches) {
  struct Case {
    const char* name;
    uint8_t surface;
    std::vector<fixture::Fs9LatLon> vertices;
    Switches switches;
    std::string xml;
  };
  // Every case is followed by flags 1, hence TRUE and FALSE throughout. Surface 254 has a name of
  // its own, UNKNOWN, while 30 has none and gives an empty attribute.
  const Case cases[] = {
      {"default", 1, {kP1, kP3}, {}, Comment("Apron") + Apron("GRASS", "TRUE", "FALSE", {kP1, kP3})},
      {"-d", 1, {kP1, kP3}, kDegreesMinutes, Comment("Apron") + Apron("GRASS", "TRUE", "FALSE", {kP1, kP3}, true)},
      {"-f -m change nothing", 1, {kP1, kP3}, kFeetAndMiles,
       Comment("Apron") + Apron("GRASS", "TRUE", "FALSE", {kP1, kP3})},
      {"surface byte 254", 254, {kP2}, kTerse, Apron("UNKNOWN", "TRUE", "FALSE", {kP2})},
      {"surface 30 has no name", 30, {kP2}, kTerse, Apron("", "TRUE", "FALSE", {kP2})},
      {"no vertices", 0, {}, kTerse, Apron("CONCRETE", "TRUE", "FALSE", {})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes apron = fixture::Fs9Apron(c.surface, c.vertices);
    WriterRun r = RunWriter(corvane::WriteApron, "Apron", apron, c.switches, fixture::Fs9ApronFlags(1));
    ExpectXml(r, c.xml);
    // The 8 added bytes are the flags subrecord behind the apron, consumed even when the apron has
    // no vertices.
    EXPECT_EQ(r.advance, Size(apron) + 8);
  }
}

// ---- Apron edge lights --------------------------------------------------------------------

std::string EdgeLights(const std::vector<fixture::Fs9LatLon>& vertices, bool degreesMinutes = false) {
  // Both opening tags share a line and so do both closing ones, and the vertices sit one tab less
  // deep than those of an apron.
  std::string xml = "\t\t<ApronEdgeLights><EdgeLights>\n";
  for (const auto& v : vertices) xml += "\t\t\t<Vertex " + LatLon(v, degreesMinutes) + " />\n";
  return xml + "\t\t</EdgeLights></ApronEdgeLights>\n";
}

TEST(ApronEdgeLights, VerticesAndSwitches) {
  // The fixed part is 24 bytes long, with the count at offset 8 and the first vertex at 24. The
  // bytes overwritten next lie around those fields, so a count read at the wrong offset or too
  // wide would show.
  Bytes lights = fixture::Fs9ApronEdgeLights({kP1, kP2, kP3});
  // The bytes the writer does not read.
  for (size_t at : {6, 7, 10, 23}) lights[at] = 0xA5;
  Bytes none = fixture::Fs9ApronEdgeLights({});
  struct Case {
    const char* name;
    Bytes bytes;
    Switches switches;
    std::string xml;
  };
  // With no vertices the wrapping elements are still written, as they are for an apron.
  const Case cases[] = {
      {"default", lights, {}, Comment("ApronEdgeLights") + EdgeLights({kP1, kP2, kP3})},
      {"-t", lights, kTerse, EdgeLights({kP1, kP2, kP3})},
      {"-d", lights, kDegreesMinutes, Comment("ApronEdgeLights") + EdgeLights({kP1, kP2, kP3}, true)},
      {"-f -m change nothing", lights, kFeetAndMiles, Comment("ApronEdgeLights") + EdgeLights({kP1, kP2, kP3})},
      {"no vertices", none, kTerse, EdgeLights({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterRun r = RunWriter(corvane::WriteApronEdgeLights, "ApronEdgeLights", c.bytes, c.switches);
    ExpectXml(r, c.xml);
    EXPECT_EQ(r.advance, Size(c.bytes));
    EXPECT_EQ(r.console, "");
  }
}

// ---- Damage ----------------------------------------------------------------------------------

TEST(DamagedTaxiways, SubrecordsSmallerThanTheirFixedFieldsOrPastTheFile) {
  // One row per writer. The fixed size is what a subrecord needs before its first entry: 8 bytes
  // for the lists, 9 for an apron and 24 for edge lights. The last field is the wording the
  // warning uses for the subrecord as a whole.
  struct Case {
    const char* name;
    corvane::SubrecordWriter writer;
    const char* element;
    Bytes bytes;
    uint32_t fixedSize;
    const char* what;
  };
  const Case cases[] = {
      {"points", corvane::WriteTaxiwayPoints, "TaxiwayPoint", fixture::Fs9TaxiwayPoints({{1, 0, 0, 0}}), 8,
       "taxiway point subrecord"},
      {"parking", corvane::WriteTaxiwayParking, "TaxiwayParking", fixture::Fs9TaxiwayParking({Gate()}), 8,
       "taxiway parking subrecord"},
      {"paths", corvane::WriteTaxiwayPaths, "TaxiwayPath", fixture::Fs9TaxiwayPaths({Taxi()}), 8,
       "taxiway path subrecord"},
      {"names", corvane::WriteTaxiNames, "TaxiName", fixture::Fs9TaxiNames({"A"}), 8, "taxi name subrecord"},
      {"apron", corvane::WriteApron, "Apron", fixture::Fs9Apron(4, {kP1}), 9, "apron subrecord"},
      {"edge lights", corvane::WriteApronEdgeLights, "ApronEdgeLights", fixture::Fs9ApronEdgeLights({kP1}), 24,
       "apron edge lights subrecord"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string warning = Warning(c.what, kSubrecordAt);
    // Sizes of 0 and 5 are smaller than the six-byte head, the third is one short of the fixed
    // fields and the fourth ends one byte past the file. 0xFFFFFFFF would wrap around in 32 bits
    // if it were added to an offset before being compared.
    for (uint32_t size : {0u, 5u, c.fixedSize - 1, Size(c.bytes) + 1, 0xFFFFFFFFu}) {
      SCOPED_TRACE(size);
      Bytes bytes = c.bytes;
      // Just the stored size is changed; the bytes themselves stay complete. A refusal therefore
      // comes from the size check and not from missing data.
      fixture::Put32(bytes, 2, size);
      WriterRun r = RunWriter(c.writer, c.element, bytes);
      // Skipped by its stored size, which the airport walk checks.
      EXPECT_EQ(r.advance, size);
      // No -t is given, so the empty text shows that the check comes ahead of the offset comment.
      EXPECT_EQ(r.xml, "");
      EXPECT_EQ(r.console, warning);
    }
    // Cut inside the head by the end of the file.
    WriterRun cut = RunWriter(c.writer, c.element, Bytes(c.bytes.begin(), c.bytes.begin() + 5));
    EXPECT_EQ(cut.advance, 0u);
    EXPECT_EQ(cut.xml, "");
    EXPECT_EQ(cut.console, warning);
  }
}

TEST(DamagedTaxiways, CountsAndEntriesThatReachPastTheSubrecord) {
  constexpr uint32_t kEntries = kSubrecordAt + 8;  // file offset of the first entry of a list
  struct Case {
    const char* name;
    corvane::SubrecordWriter writer;
    const char* element;
    Bytes bytes;
    std::string xml;
    std::string console;
  };
  // Takes the bytes by value and changes the copy, so one list can serve several cases. The stored
  // size stays right; just the count at offset 6 is wrong.
  auto withCount = [](Bytes b, uint16_t count) {
    fixture::Put16(b, 6, count);
    return b;
  };
  // Adds zero bytes and raises the stored size to match, which leaves a sound subrecord with a
  // tail too short for another entry: 11 bytes for a 12-byte point, 19 for a 20-byte path and 7
  // for an 8-byte name.
  auto longer = [](Bytes b, size_t extra) {
    b.insert(b.end(), extra, 0);
    fixture::Put32(b, 2, static_cast<uint32_t>(b.size()));
    return b;
  };
  fixture::Fs9Parking coded = Gate(14, 3);
  coded.airlineCodes = {"AAL", "UAL"};
  Bytes parking = fixture::Fs9TaxiwayParking({Gate(), coded});
  // The second entry's two codes end 1 byte after the subrecord.
  Bytes codesPast = parking;
  // Dropping one byte and storing the new size keeps the subrecord sound, while the last airline
  // code now lacks its fourth byte. The count still says two.
  codesPast.pop_back();
  fixture::Put32(codesPast, 2, static_cast<uint32_t>(codesPast.size()));
  Bytes apron = fixture::Fs9Apron(4, {kP1, kP2});
  // An apron's count sits at offset 7, after the surface byte, not at 6 as in the lists. Three
  // vertices are announced and two are there.
  fixture::Put16(apron, 7, 3);
  Bytes lights = fixture::Fs9ApronEdgeLights({kP1, kP2});
  // Five vertices are announced and two are there; the warning still comes once, for the first one
  // missing.
  fixture::Put16(lights, 8, 5);

  // Whole entries before the damage are written, and the warning names the offset of the first one
  // that does not fit. For the third parking spot that is 20 bytes for the plain spot plus 28 for
  // the one with two codes. A spot whose codes run over is dropped entirely, fixed fields
  // included. For the third apron vertex it is the 9 fixed bytes plus two vertices of 8.
  const Case cases[] = {
      {"a point cut by the end of the subrecord", corvane::WriteTaxiwayPoints, "TaxiwayPoint",
       longer(fixture::Fs9TaxiwayPoints({{1, 0, kP1.first, kP1.second}}), 11),
       Point(0, "NORMAL", "FORWARD", kP1), Warning("taxiway point", kEntries + 12)},
      {"more parking spots announced than present", corvane::WriteTaxiwayParking, "TaxiwayParking",
       withCount(parking, 3),
       Parking("NONE", "GATE_C", "RAMP_GA_MEDIUM", 18, 0) +
           Parking("BOTH", "GATE_C", "RAMP_GA_MEDIUM", 18, 1, "AAL,UAL"),
       Warning("taxiway parking", kEntries + 20 + 28)},
      {"airline codes past the subrecord", corvane::WriteTaxiwayParking, "TaxiwayParking", codesPast,
       Parking("NONE", "GATE_C", "RAMP_GA_MEDIUM", 18, 0), Warning("taxiway parking", kEntries + 20)},
      {"more paths announced than present", corvane::WriteTaxiwayPaths, "TaxiwayPath",
       withCount(fixture::Fs9TaxiwayPaths({Taxi()}), 2), PathXml(PathText{}), Warning("taxiway path", kEntries + 20)},
      {"a path cut by the end of the subrecord", corvane::WriteTaxiwayPaths, "TaxiwayPath",
       withCount(longer(fixture::Fs9TaxiwayPaths({Taxi()}), 19), 2), PathXml(PathText{}),
       Warning("taxiway path", kEntries + 20)},
      {"more names announced than present", corvane::WriteTaxiNames, "TaxiName",
       withCount(longer(fixture::Fs9TaxiNames({"A"}), 7), 2), "\t\t<TaxiName index=\"0\" name=\"A\" />\n",
       Warning("taxi name", kEntries + 8)},
      {"more apron vertices announced than present", corvane::WriteApron, "Apron", apron,
       Apron("ASPHALT", "FALSE", "FALSE", {kP1, kP2}), Warning("apron vertex", kSubrecordAt + 9 + 16)},
      {"more edge light vertices announced than present", corvane::WriteApronEdgeLights, "ApronEdgeLights", lights,
       EdgeLights({kP1, kP2}), Warning("edge light vertex", kSubrecordAt + 24 + 16)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterRun r = RunWriter(c.writer, c.element, c.bytes, kTerse);
    // Damage inside a list does not break the markup: an apron or edge light element that runs out
    // of vertices still gets its closing tags.
    ExpectXml(r, c.xml);
    EXPECT_EQ(r.console, c.console);
    // The subrecord's own size is sound: the airport walk goes on after it.
    EXPECT_EQ(r.advance, Size(c.bytes));
  }
}

}  // namespace

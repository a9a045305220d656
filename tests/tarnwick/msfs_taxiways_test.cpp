// The taxiway network of the newest simulator's airports: taxiway points,
// parkings (0x00E7) and paths (0x00D4) with one index space for points and
// parkings, the paths after the taxi names, and lists that run past their
// subrecords.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fsx_airport_records.h"
#include "tests/support/fsx_msfs_records.h"
#include "tests/tarnwick/msfs_fixture.h"

namespace fixture::msfs {
namespace {

using airports::DamageLine;
using airports::ExpectWellFormed;

// Ends without a line break or closing mark, so that a point can close the element right after it
// and a parking can go on with further attributes.
const std::string kPosition = "    lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"";

// Type codes 1 and 2 have names and 9 has none. The second value is the orientation: 0 reads
// FORWARD, while both 1 and 2 read REVERSE.
Bytes ThreePoints() {
  return TaxiwayPointsSubrecord({{1, 0, kLongitude, kLatitude}, {2, 1, kLongitude, kLatitude}, {9, 2, kLongitude, kLatitude}});
}

// An unknown type code costs the element its type attribute and puts a comment in front of it. The
// first "  <!--" in this text therefore marks the start of the third point, and the tests below
// cut there to get the first two.
const std::string kThreePoints =
    "  <TaxiwayPoint index=\"0\"\n    type=\"NORMAL\"\n    orientation=\"FORWARD\"\n" + kPosition + "/>\n\n" +
    "  <TaxiwayPoint index=\"1\"\n    type=\"HOLD_SHORT\"\n    orientation=\"REVERSE\"\n" + kPosition + "/>\n\n" +
    "  <!-- unknown taxiway point type code 9 -->\n"
    "  <TaxiwayPoint index=\"2\"\n    orientation=\"REVERSE\"\n" + kPosition + "/>\n\n";

// The first parking has known codes and the second has a name and a type without text, so its
// expected element lacks both attributes. Entry 1 of teeOffsets comes out as teeOffset2; the
// offsets not set here give no attribute.
Bytes TwoParkings() {
  Parking first;
  first.name = 4;
  first.type = 3;
  first.number = 21;
  first.radius = 14.0f;
  first.heading = 341.75f;
  first.teeOffsets[1] = 2.5f;
  first.longitude = kLongitude;
  first.latitude = kLatitude;
  first.numberBiasX = 0.5f;
  first.numberBiasZ = -1.0f;
  first.numberHeading = 257.0f;
  first.airlineCodes = {"SWR", "EZYS"};
  Parking second;
  second.name = 40;
  second.type = 14;
  second.pushBack = 3;
  second.longitude = kLongitude;
  second.latitude = kLatitude;
  return ParkingsSubrecord({first, second});
}

// The two parkings numbered after three points.
const std::string kTwoParkings =
    "  <TaxiwayParking index=\"3\"\n" + kPosition +
    "\n    heading=\"341.75\"\n    radius=\"14\"\n    type=\"RAMP_GA_MEDIUM\"\n    name=\"E_PARKING\"\n"
    "    number=\"21\"\n    pushBack=\"NONE\"\n    teeOffset2=\"2.5\"\n    airlineCodes=\"SWR, EZYS\"\n"
    "    numberBiasX=\"0.5\"\n    numberBiasZ=\"-1\"\n    numberHeading=\"257\"/>\n\n"
    "  <!-- unknown parking type code 14 -->\n"
    "  <!-- unknown parking name code 40 -->\n"
    "  <TaxiwayParking index=\"4\"\n" + kPosition +
    "\n    heading=\"0\"\n    radius=\"0\"\n    number=\"0\"\n    pushBack=\"BOTH\"\n"
    "    numberBiasX=\"0\"\n    numberBiasZ=\"0\"\n    numberHeading=\"0\"/>\n\n";

// The kind byte holds the type together with flags: 0x63 reads PARKING with drawSurface and
// drawDetail, 0x42 reads RUNWAY with drawDetail alone, and 0x17 reads ROAD with neither of them
// but with enhanced.
Bytes FourPaths() {
  Path parking;
  parking.start = 2;
  // Stored as an index into the parkings; written as 3 points + 1 = 4. The ends of the runway and
  // the road are point indices and are written unchanged.
  parking.end = 1;  // the second parking
  parking.kind = 0x63;
  parking.width = 6.0f;
  parking.material = Material();
  // From the high byte down this is alpha 0x80 = 128, red 0x48 = 72, green 0x3A = 58 and blue 0x64
  // = 100, the values of the Coloration element.
  parking.colour = 0x80483A64;
  parking.merging = 0x01;
  Path runway;
  runway.start = 0;
  runway.end = 1;
  runway.kind = 0x42;
  // The same field is written as the number of a runway path, next to its designator, and as the
  // name of the other paths.
  runway.numberOrName = 26;
  runway.designator = 1;
  runway.lines = 0xFF;
  runway.width = 30.0f;
  runway.weightLimit = 30000;
  Path road;
  road.start = 1;
  road.end = 2;
  road.kind = 0x17;
  road.numberOrName = 5;
  // A code without a text: the path keeps its other attributes, loses surface and gets a comment
  // in front.
  road.surfaceCode = 5;
  road.width = 4.0f;
  // Bit 0 turns groundMerging on, but the two bits set here work the other way round: set, they
  // make both excludeVegetation attributes FALSE. The parking path above, with 0x01, has them
  // TRUE.
  road.merging = 0x06;
  Path unknown;
  unknown.kind = 0x04;
  return PathsSubrecord({parking, runway, road, unknown});
}

const std::string kFourPaths =
    "  <TaxiwayPath start=\"2\"\n    end=\"4\"\n    type=\"PARKING\"\n    name=\"0\"\n"
    "    surface=\"{2E0DE83F-B79A-4435-905C-DCBBEAC55C59}\"\n    width=\"6\"\n    weightLimit=\"0\"\n"
    "    drawSurface=\"TRUE\"\n    drawDetail=\"TRUE\"\n    centerLine=\"FALSE\"\n    centerLineLighted=\"FALSE\"\n"
    "    leftEdge=\"NONE\"\n    leftEdgeLighted=\"FALSE\"\n    rightEdge=\"NONE\"\n    rightEdgeLighted=\"FALSE\"\n"
    "    enhanced=\"FALSE\"\n    groundMerging=\"TRUE\"\n    excludeVegetationAround=\"TRUE\"\n"
    "    excludeVegetationInside=\"TRUE\">\n"
    "    <Coloration red=\"72\"\n      green=\"58\"\n      blue=\"100\"\n      alpha=\"128\"/>\n"
    "  </TaxiwayPath>\n\n"
    "  <TaxiwayPath start=\"0\"\n    end=\"1\"\n    type=\"RUNWAY\"\n    number=\"26\"\n    designator=\"LEFT\"\n"
    "    width=\"30\"\n    weightLimit=\"30000\"\n"
    "    drawSurface=\"FALSE\"\n    drawDetail=\"TRUE\"\n    centerLine=\"TRUE\"\n    centerLineLighted=\"TRUE\"\n"
    "    leftEdge=\"SOLID_DASHED\"\n    leftEdgeLighted=\"TRUE\"\n    rightEdge=\"SOLID_DASHED\"\n"
    "    rightEdgeLighted=\"TRUE\"\n    enhanced=\"FALSE\"\n    groundMerging=\"FALSE\"\n"
    "    excludeVegetationAround=\"TRUE\"\n    excludeVegetationInside=\"TRUE\"/>\n\n"
    "  <!-- unknown surface code 5 -->\n"
    "  <TaxiwayPath start=\"1\"\n    end=\"2\"\n    type=\"ROAD\"\n    name=\"5\"\n    width=\"4\"\n"
    "    weightLimit=\"0\"\n    drawSurface=\"FALSE\"\n    drawDetail=\"FALSE\"\n    centerLine=\"FALSE\"\n"
    "    centerLineLighted=\"FALSE\"\n    leftEdge=\"NONE\"\n    leftEdgeLighted=\"FALSE\"\n    rightEdge=\"NONE\"\n"
    "    rightEdgeLighted=\"FALSE\"\n    enhanced=\"TRUE\"\n    groundMerging=\"FALSE\"\n"
    "    excludeVegetationAround=\"FALSE\"\n    excludeVegetationInside=\"FALSE\"/>\n\n"
    "  <!-- unknown taxiway path type code 4 -->\n"
    "  <TaxiwayPath start=\"0\"\n    end=\"0\"\n    name=\"0\"\n    width=\"0\"\n"
    "    weightLimit=\"0\"\n    drawSurface=\"FALSE\"\n    drawDetail=\"FALSE\"\n    centerLine=\"FALSE\"\n"
    "    centerLineLighted=\"FALSE\"\n    leftEdge=\"NONE\"\n    leftEdgeLighted=\"FALSE\"\n    rightEdge=\"NONE\"\n"
    "    rightEdgeLighted=\"FALSE\"\n    enhanced=\"FALSE\"\n    groundMerging=\"FALSE\"\n"
    "    excludeVegetationAround=\"TRUE\"\n    excludeVegetationInside=\"TRUE\"/>\n\n";

const std::string kTwoNames = "  <TaxiName index=\"0\" name=\"\"/>\n\n  <TaxiName index=\"1\" name=\"A\"/>\n\n";

// The order of the output does not follow the order of the subrecords for paths: they come out
// last, after the names and even after parkings that follow them in the file. Points and parkings
// keep their file order, yet the parkings start at index 3 in the second case too, so the points
// must be counted before the first parking is written.
TEST(MsfsTaxiways, ParkingsAreNumberedAfterThePointsAndPathsFollowTheNames) {
  struct Case {
    const char* what;
    std::vector<Bytes> subs;
    std::string expected;
  };
  const Case cases[] = {
      {"the compiler's order", {ThreePoints(), TwoParkings(), FourPaths(), TaxiNamesSubrecord({"", "A"})},
       kThreePoints + kTwoParkings + kTwoNames + kFourPaths},
      {"parkings before the points", {TwoParkings(), ThreePoints(), FourPaths(), TaxiNamesSubrecord({"", "A"})},
       kTwoParkings + kThreePoints + kTwoNames + kFourPaths},
      {"no taxi names after the paths", {ThreePoints(), FourPaths(), TwoParkings()},
       kThreePoints + kTwoParkings + kFourPaths},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MsfsRun r(c.subs);
    EXPECT_EQ(r.Xml(), r.Expected(c.expected));
    // Unknown codes are told in comments of the XML and raise no alert.
    EXPECT_EQ(r.Err(), "");
    ExpectWellFormed(r.Xml());
  }
}

TEST(MsfsTaxiways, ListsThatRunPastTheirSubrecordAreWrittenAsFarAsTheyAreWhole) {
  Bytes points = ThreePoints();
  points.resize(points.size() - 1);
  // The size field is lowered with the data, so the subrecord itself stays whole and just its list
  // of three points runs over the end.
  Put32(points, 2, static_cast<uint32_t>(points.size()));
  Bytes parkings = TwoParkings();
  // Neither parking is expected in the output: the second one starts after the codes of the first,
  // so its place is lost with them.
  parkings.at(0x08 + 3) = 200;  // 200 airline codes in the first parking
  Bytes paths = FourPaths();
  // The count goes up while the data stays at four paths of 48 bytes. The fifth would start at
  // 0x08 + 4 * 48 = 0xC8, which is where the damage is reported.
  Put16(paths, 6, 5);
  Bytes noCount = AirportSubrecord(0x00D4, {});
  struct Case {
    const char* what;
    std::vector<Bytes> subs;
    std::string expected;
    const char* damage;
    size_t damagedSub;  // the subrecord that holds the damage
    size_t damageAt;    // from the start of that subrecord
  };
  // What is whole before the damage is still written. In the third case the file has no parkings
  // at all, and the parking path still ends at 4: the index is the sum of point count and stored
  // value, whether or not such a parking exists.
  const Case cases[] = {
      {"third point one byte short", {points}, kThreePoints.substr(0, kThreePoints.find("  <!--")), "taxiway point",
       0, 0x08 + 2 * 12},
      {"airline codes past the subrecord", {parkings}, "", "taxiway parking", 0, 0x08},
      {"five paths announced, four there", {ThreePoints(), paths}, kThreePoints + kFourPaths, "taxiway path", 1,
       0x08 + 4 * 48},
      {"no path count", {noCount}, "", "taxiway path subrecord", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MsfsRun r(c.subs);
    EXPECT_EQ(r.Xml(), r.Expected(c.expected));
    // The alert gives an offset in the file, so the place within the subrecord is added to where
    // that subrecord starts.
    EXPECT_EQ(r.Err(), DamageLine(c.damage, r.Offset(c.damagedSub) + c.damageAt));
    ExpectWellFormed(r.Xml());
  }
}

TEST(MsfsTaxiways, OnlyWholePointsCountBeforeTheParkings) {
  Bytes points = ThreePoints();
  Put16(points, 6, 2);  // two points announced: the third is not in the list
  // With the parkings first, their numbers depend on a count that stands later in the file: two
  // points, so they become 2 and 3.
  MsfsRun r({TwoParkings(), points});
  std::string parkings = kTwoParkings;
  parkings.replace(parkings.find("index=\"3\""), 9, "index=\"2\"");
  parkings.replace(parkings.find("index=\"4\""), 9, "index=\"3\"");
  EXPECT_EQ(r.Xml(), r.Expected(parkings + kThreePoints.substr(0, kThreePoints.find("  <!--"))));
  EXPECT_EQ(r.Err(), "");
}

}  // namespace
}  // namespace fixture::msfs

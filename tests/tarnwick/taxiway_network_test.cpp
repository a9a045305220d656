// The taxiway network of an airport: points, paths, taxi names and parking
// spots, the paths held back until the next taxi names, and entry lists that
// do not fit their subrecord.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fsx_airport_records.h"
#include "tests/tarnwick/airport_fixture.h"

namespace fixture::airports {
namespace {

// --- Points ---

TEST(TaxiwayPoints, TypesAndOrientations) {
  // The orientation byte works as a flag: 0 gives FORWARD, and the nonzero values tried here (1, 2
  // and 0xFF) all give REVERSE. Types 0 and 3 have no name, and the element then keeps an empty
  // type attribute rather than losing it.
  struct Case {
    uint8_t type, orientation;
    const char* typeText;
    const char* orientationText;
  };
  const Case cases[] = {
      {0, 0, "", "FORWARD"},
      {1, 1, "NORMAL", "REVERSE"},
      {2, 2, "HOLD_SHORT", "REVERSE"},
      {3, 0xFF, "", "REVERSE"},
      {4, 0, "ILS_HOLD_SHORT", "FORWARD"},
      {5, 0, "HOLD_SHORT_NO_DRAW", "FORWARD"},
      {6, 0, "ILS_HOLD_SHORT_NO_DRAW", "FORWARD"},
      // Types above 6 count as 0.
      {7, 0, "", "FORWARD"},
      {9, 0, "", "FORWARD"},
      {255, 0, "", "FORWARD"},
  };
  // All ten points go into one subrecord at one position, so the elements differ in index, type
  // and orientation alone.
  std::vector<TaxiwayPoint> points;
  std::string expected;
  for (const Case& c : cases) {
    points.push_back({c.type, c.orientation, kLongitude, kLatitude});
    // The point is already in the vector at this step, so its index is size() - 1: 0 for the first
    // point and 9 for the tenth.
    expected += "  <TaxiwayPoint index=\"" + std::to_string(points.size() - 1) + "\"\n    type=\"" + c.typeText +
                "\"\n    orientation=\"" + c.orientationText +
                "\"\n    lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"/>\n\n";
  }
  // The index starts again at 0 in the next subrecord.
  SeattleRun r({TaxiwayPointsSubrecord(points), TaxiwayPointsSubrecord({{1, 0, kMeridian, kEquator}})});
  EXPECT_EQ(r.run.result.xml,
            r.Expected(expected +
                       "  <TaxiwayPoint index=\"0\"\n    type=\"NORMAL\"\n    orientation=\"FORWARD\"\n"
                       "    lat=\"N00 0.00000\"\n    lon=\"E000 0.00000\"/>\n\n"));
  EXPECT_EQ(r.run.result.err, "");
  ExpectWellFormed(r.run.result.xml);
}

// --- Paths ---

struct PathCase {
  const char* name;
  // Initialised in the order start, end, designator, type, name index or runway number, flag byte,
  // surface, width, weight limit. The fifth value is written as a runway number for type 2 and as
  // the bare taxi name index for the other types; it is not replaced by the name's text.
  TaxiwayPath path;
  std::string xml;  // the element in normal mode
  bool fs9Comment;  // enclosed in a comment in -fs9 mode
};

// The flag byte holds 0x01 for the centre line, 0x02 for its lights, bits 2-3 for the left edge,
// 0x10 for its lights, bits 5-6 for the right edge and 0x80 for its lights. An edge value of 0 is
// NONE, 1 SOLID, 2 DASHED and 3 SOLID_DASHED. So 0x44 holds 1 on the left and 2 on the right,
// SOLID and DASHED, and 0x28 is the reverse.
std::vector<PathCase> PathCases() {
  // `lines` brings whole attribute lines with their own indent and newline, because their number
  // varies with the flag byte.
  auto tail = [](const char* surface, const char* width, const char* weight, const std::string& lines) {
    return std::string("    surface=\"") + surface + "\"\n    width=\"" + width + "\"\n    weightLimit=\"" + weight +
           "\"\n" + lines + "    />\n";
  };
  // The two edge attributes are written even when no edge bit is set, while the centre line and
  // lighting attributes appear only when their bit is set.
  const std::string noEdges = "    leftEdge=\"NONE\"\n    rightEdge=\"NONE\"\n";
  // The weight limit is 32 bits printed as a signed number, so 0xFFFFFFFF becomes -1 and
  // 0x80000000 becomes -2147483648. The type is the low four bits of its byte: 0xF5 is type 5,
  // CLOSED. Unknown types are printed in hexadecimal, so 12 reads "unknown type c", and their type
  // line is indented by five spaces instead of four; the comparison is exact, so that space
  // counts.
  return {
      {"taxi path with its name index; designator bits are not read",
       {3, 0x0FFF, 0xF, 1, 7, 0x00, 4, 22.86f, 0},
       "  <TaxiwayPath start=\"3\" end=\"4095\"\n    type=\"TAXI\"\n    name=\"7\"\n" +
           tail("ASPHALT", "22.86M", "0", noEdges),
       false},
      {"runway path with every flag",
       {0, 1, 1, 2, 9, 0xFF, 23, 45.0f, 0xFFFFFFFF},
       "  <TaxiwayPath start=\"0\" end=\"1\"\n    type=\"RUNWAY\"\n    number=\"9\"  designator=\"LEFT\"\n" +
           tail("TARMAC", "45.00M", "-1",
                "    centerLine=\"TRUE\"\n    centerLineLighted=\"TRUE\"\n"
                "    leftEdge=\"SOLID_DASHED\"\n    leftEdgeLighted=\"TRUE\"\n"
                "    rightEdge=\"SOLID_DASHED\"\n    rightEdgeLighted=\"TRUE\"\n"),
       false},
      {"runway path with a direction and an unnamed designator",
       {1, 2, 7, 2, 37, 0x01, 0, 30.0f, 1},
       "  <TaxiwayPath start=\"1\" end=\"2\"\n    type=\"RUNWAY\"\n    number=\"NORTH\"  designator=\"0x7\"\n" +
           tail("CONCRETE", "30.00M", "1", "    centerLine=\"TRUE\"\n" + noEdges),
       false},
      {"parking path with one edge of each side",
       {2, 3, 0, 3, 255, 0x44, 24, 0.5f, 0x80000000},
       "  <TaxiwayPath start=\"2\" end=\"3\"\n    type=\"PARKING\"\n    name=\"255\"\n" +
           tail("UNKNOWN", "0.50M", "-2147483648", "    leftEdge=\"SOLID\"\n    rightEdge=\"DASHED\"\n"),
       false},
      {"path of type 0 with an unnamed surface",
       {4, 5, 0, 0, 0, 0x02, 3, 1.0f, 12345},
       "  <TaxiwayPath start=\"4\" end=\"5\"\n    type=\"\"\n    name=\"0\"\n" +
           tail("", "1.00M", "12345", "    centerLineLighted=\"TRUE\"\n" + noEdges),
       false},
      {"path", {5, 6, 0, 4, 1, 0x28, 1, 2.0f, 0},
       "  <TaxiwayPath start=\"5\" end=\"6\"\n    type=\"PATH\"\n    name=\"1\"\n" +
           tail("GRASS", "2.00M", "0", "    leftEdge=\"DASHED\"\n    rightEdge=\"SOLID\"\n"),
       false},
      {"closed path, high bits of the type byte not read", {6, 7, 0, 0xF5, 2, 0x10, 2, 3.0f, 0},
       "  <TaxiwayPath start=\"6\" end=\"7\"\n    type=\"CLOSED\"\n    name=\"2\"\n" +
           tail("WATER", "3.00M", "0",
                "    leftEdge=\"NONE\"\n    leftEdgeLighted=\"TRUE\"\n    rightEdge=\"NONE\"\n"),
       false},
      {"vehicle path", {7, 8, 0, 6, 3, 0x00, 12, 4.0f, 0},
       "  <TaxiwayPath start=\"7\" end=\"8\"\n    type=\"VEHICLE\"\n    name=\"3\"\n" +
           tail("DIRT", "4.00M", "0", noEdges),
       true},
      {"unknown type 7", {8, 9, 0, 7, 4, 0x00, 14, 5.0f, 0},
       "  <TaxiwayPath start=\"8\" end=\"9\"\n     type=\"unknown type 7\"\n    name=\"4\"\n" +
           tail("GRAVEL", "5.00M", "0", noEdges),
       true},
      {"unknown type 12", {9, 10, 0, 12, 5, 0x00, 21, 6.0f, 0},
       "  <TaxiwayPath start=\"9\" end=\"10\"\n     type=\"unknown type c\"\n    name=\"5\"\n" +
           tail("SAND", "6.00M", "0", noEdges),
       true},
  };
}

TEST(TaxiwayPaths, EveryTypeEdgeAndFlagInBothModes) {
  for (bool fs9 : {false, true}) {
    SCOPED_TRACE(fs9 ? "-fs9" : "normal mode");
    // The paths share one subrecord, so an entry read with the wrong length would also spoil the
    // ones after it. No taxi names follow them, so they are written when the airport ends.
    std::vector<TaxiwayPath> paths;
    std::string expected;
    for (const PathCase& c : PathCases()) {
      paths.push_back(c.path);
      // The comment encloses one element at a time: the vehicle path and the two unknown types
      // stand side by side and still give three separate comments.
      expected += fs9 && c.fs9Comment ? "<!--\n" + c.xml + "-->\n" : c.xml;
    }
    SeattleRun r({TaxiwayPathsSubrecord(paths)}, fs9);
    EXPECT_EQ(r.run.result.xml, r.Expected(expected));
    EXPECT_EQ(r.run.result.err, "");
    if (!fs9) ExpectWellFormed(r.run.result.xml);
  }
}

// --- Taxi names ---

TEST(TaxiNames, UpToEightCharactersEscaped) {
  // A stored name takes eight bytes, so "ABCDEFGH" fills its entry and leaves no room for a
  // closing zero; reading on to the next zero would run into the name after it. The empty name
  // still gets an element, since paths refer to names by index and skipping it would shift the
  // later ones.
  SeattleRun r({TaxiNamesSubrecord({"A", "", "TWY B12", "ABCDEFGH", "Q&<\">"})});
  EXPECT_EQ(r.run.result.xml, r.Expected("  <TaxiName index=\"0\" name=\"A\"/>\n\n"
                                         "  <TaxiName index=\"1\" name=\"\"/>\n\n"
                                         "  <TaxiName index=\"2\" name=\"TWY B12\"/>\n\n"
                                         "  <TaxiName index=\"3\" name=\"ABCDEFGH\"/>\n\n"
                                         "  <TaxiName index=\"4\" name=\"Q&amp;&lt;&quot;&gt;\"/>\n\n"));
  EXPECT_EQ(r.run.result.err, "");
  ExpectWellFormed(r.run.result.xml);
}

// --- Parking ---

TEST(TaxiwayParking, NamesTypesTeeOffsetsAndAirlineCodes) {
  // The word packs the name in the low six bits, the type from bit 8 and the number from bit 12:
  // 10 + 9 * 256 + 18 * 4096 = 0x1290A.
  TaxiwayParking gate;  // the word 0x0001290A
  gate.name = 10;
  gate.type = 9;
  gate.number = 18;
  gate.radius = 40.1f;
  gate.heading = 177.40551f;
  gate.latitude = kLatitude;
  gate.longitude = kLongitude;
  // Checks the packing of the test data before the writer is judged by it; the other three
  // parkings are copies of this one.
  ASSERT_EQ(ParkingWord(gate), 0x0001290Au);

  // A tee offset equal to zero gives no attribute, and -0.0f compares equal to zero, so teeOffset2
  // is absent here. Attributes count from 1, array elements from 0: teeOffsets[3] becomes
  // teeOffset4.
  TaxiwayParking coded = gate;
  coded.name = 37;
  coded.type = 13;
  coded.pushBack = 3;
  coded.number = 0;
  coded.teeOffsets[0] = 1.5f;
  coded.teeOffsets[1] = -0.0f;
  coded.teeOffsets[3] = -2.25f;
  coded.airlineCodes = {"AAL", "UAL"};

  // Starts 44 bytes after `coded`; codes without a name give the empty text.
  TaxiwayParking unnamed = gate;
  unnamed.name = 38;
  unnamed.type = 14;
  unnamed.pushBack = 1;
  // The largest value of the twelve-bit number, printed as 4095.
  unnamed.number = 0xFFF;
  // Not zero, so the attribute is written although it rounds to "0.00": the test for zero comes
  // before the rounding.
  unnamed.teeOffsets[2] = 0.004f;
  unnamed.airlineCodes = {"ABCD", "X&Y"};

  // Sets every bit of the name and type fields. It follows two entries with airline codes, so it
  // is read correctly only if the step from entry to entry includes the codes.
  TaxiwayParking last = gate;
  last.name = 63;
  last.type = 15;
  last.pushBack = 2;

  SeattleRun r({TaxiwayParkingSubrecord({gate, coded, unnamed, last})});
  // `optional` holds the tee offset and airline code lines, which stand between the radius and
  // pushBack. Position, heading and radius are fixed because all four parkings take them from
  // `gate`.
  auto parking = [](int index, const char* type, const char* name, const char* number, const std::string& optional,
                    const char* pushBack) {
    return "  <TaxiwayParking index=\"" + std::to_string(index) + "\"\n    type=\"" + type + "\"\n    name=\"" + name +
           "\"\n    number=\"" + number +
           "\"\n    lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"\n    heading=\"177.41\"\n    radius=\"40.1M\"\n" +
           optional + "    pushBack=\"" + pushBack + "\"/>\n\n";
  };
  EXPECT_EQ(r.run.result.xml,
            r.Expected(parking(0, "GATE_MEDIUM", "GATE", "18", "", "NONE") +
                       parking(1, "VEHICLE", "GATE_Z", "0",
                               "    teeOffset1=\"1.50\"\n    teeOffset4=\"-2.25\"\n    airlineCodes=\"AAL, UAL\"\n",
                               "BOTH") +
                       parking(2, "", "", "4095", "    teeOffset3=\"0.00\"\n    airlineCodes=\"ABCD, X&amp;Y\"\n",
                               "LEFT") +
                       parking(3, "", "", "18", "", "RIGHT")));
  EXPECT_EQ(r.run.result.err, "");
  ExpectWellFormed(r.run.result.xml);
}

// --- Paths wait for the next taxi names ---

TEST(PendingTaxiwayPaths, WrittenAfterTheNextTaxiNamesOrAtTheEnd) {
  const Bytes paths = TaxiwayPathsSubrecord({{0, 1, 0, 1, 0, 0, 0, 10.0f, 0}});
  const Bytes morePaths = TaxiwayPathsSubrecord({{1, 2, 0, 1, 1, 0, 0, 10.0f, 0}});
  const Bytes names = TaxiNamesSubrecord({"A", "B"});
  // A subrecord of an unknown type with nothing but its six-byte head. Its comment in the output
  // contains its file offset, which shows where the paths land relative to each marker.
  const Bytes marker = AirportSubrecord(0x0005, {});
  const std::string pathsXml =
      "  <TaxiwayPath start=\"0\" end=\"1\"\n    type=\"TAXI\"\n    name=\"0\"\n    surface=\"CONCRETE\"\n"
      "    width=\"10.00M\"\n    weightLimit=\"0\"\n    leftEdge=\"NONE\"\n    rightEdge=\"NONE\"\n    />\n";
  const std::string morePathsXml =
      "  <TaxiwayPath start=\"1\" end=\"2\"\n    type=\"TAXI\"\n    name=\"1\"\n    surface=\"CONCRETE\"\n"
      "    width=\"10.00M\"\n    weightLimit=\"0\"\n    leftEdge=\"NONE\"\n    rightEdge=\"NONE\"\n    />\n";
  const std::string namesXml = "  <TaxiName index=\"0\" name=\"A\"/>\n\n  <TaxiName index=\"1\" name=\"B\"/>\n\n";
  struct Case {
    const char* name;
    std::vector<Bytes> subrecords;
    // The children, with "#n" standing for the unknown-subrecord comment of subrecord n.
    std::vector<std::string> children;
  };
  // Pending paths are written straight after the names that release them, before the following
  // subrecord. In the first case the marker between paths and names is therefore written ahead of
  // both.
  const Case cases[] = {
      {"paths before the names follow the names", {paths, marker, names, marker},
       {"#1", namesXml, pathsXml, "#3"}},
      {"paths after the last names come after the last subrecord", {names, paths, marker},
       {namesXml, "#2", pathsXml}},
      {"two path subrecords before the names are both kept, in file order", {paths, morePaths, names, marker},
       {namesXml, pathsXml, morePathsXml, "#3"}},
      {"names without pending paths", {names, marker}, {namesXml, "#1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeattleRun r(c.subrecords);
    std::string expected;
    for (const std::string& child : c.children) {
      if (child[0] == '#') {
        // One digit is read, so a case can refer to subrecords 0 to 9. The offset is known only
        // once the run has been built, hence the placeholder in the table.
        size_t index = static_cast<size_t>(child[1] - '0');
        expected += UnknownComment(0x0005, r.Offset(index), 6);
      } else {
        expected += child;
      }
    }
    EXPECT_EQ(r.run.result.xml, r.Expected(expected));
    EXPECT_EQ(r.run.result.err, "");
    ExpectWellFormed(r.run.result.xml);
  }
}

TEST(PendingTaxiwayPaths, NeverReachTheNextAirport) {
  // KSEA's paths have no names after them: they close KSEA. KBFI has names
  // and no paths of its own.
  AirportFileParts parts = SeattleParts({TaxiwayPathsSubrecord({{0, 1, 0, 1, 0, 0, 0, 10.0f, 0}})});
  // The airport record and its name go into two parallel lists, so both need an entry in the same
  // order.
  parts.airports.push_back(AirportRecordBytes(Airport("KBFI"), {TaxiNamesSubrecord({"A"})}));
  parts.names.push_back("KBFI");
  AirportRun run(parts);
  // Paths still waiting when KSEA ends must be written and dropped there. If they stayed pending,
  // KBFI's taxi names would release them inside the wrong airport.
  EXPECT_EQ(run.result.xml,
            run.Xml(kSubsection +
                    AirportXml("  <TaxiwayPath start=\"0\" end=\"1\"\n    type=\"TAXI\"\n    name=\"0\"\n"
                               "    surface=\"CONCRETE\"\n    width=\"10.00M\"\n    weightLimit=\"0\"\n"
                               "    leftEdge=\"NONE\"\n    rightEdge=\"NONE\"\n    />\n") +
                    AirportXml("  <TaxiName index=\"0\" name=\"A\"/>\n\n", "KBFI")));
  EXPECT_EQ(run.result.err, "");
  ExpectWellFormed(run.result.xml);
}

// --- Entry lists that do not fit ---

TEST(TaxiwayNetworkDamage, WholeEntriesAreWrittenAndTheFirstMissingOneReported) {
  const std::string point =
      "  <TaxiwayPoint index=\"0\"\n    type=\"NORMAL\"\n    orientation=\"FORWARD\"\n"
      "    lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"/>\n\n";
  const std::string path =
      "  <TaxiwayPath start=\"0\" end=\"1\"\n    type=\"TAXI\"\n    name=\"0\"\n    surface=\"CONCRETE\"\n"
      "    width=\"10.00M\"\n    weightLimit=\"0\"\n    leftEdge=\"NONE\"\n    rightEdge=\"NONE\"\n    />\n";
  // Left at its defaults apart from the position and the codes. With two airline codes the entry
  // is 44 bytes long, the figure used for the offsets below.
  TaxiwayParking p;
  p.latitude = kLatitude;
  p.longitude = kLongitude;
  p.airlineCodes = {"AAL", "UAL"};
  const std::string parking =
      "  <TaxiwayParking index=\"0\"\n    type=\"\"\n    name=\"NONE\"\n    number=\"0\"\n"
      "    lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"\n    heading=\"0.00\"\n    radius=\"0.0M\"\n"
      "    airlineCodes=\"AAL, UAL\"\n    pushBack=\"NONE\"/>\n\n";

  // One more entry announced than there are bytes for; the subrecord's
  // entries start 8 bytes after its head.
  auto announceOneMore = [](Bytes b) {
    // The count is a 16-bit number at offset 6, behind the six-byte head. The size in the head
    // stays as it was, so the following marker can still be found.
    Put16(b, 6, static_cast<uint16_t>(b[6] + 1));
    return b;
  };
  // A parking whose code count asks for three codes where two are stored.
  Bytes codesCut = TaxiwayParkingSubrecord({p, p});
  // The second parking starts at 8 + 44, and its byte 3 is the top byte of the little-endian word,
  // which holds the code count. Three codes would reach past the end of the subrecord, so that
  // parking is left out while the first one is still written.
  codesCut[8 + 44 + 3] = 3;
  struct Case {
    const char* name;
    Bytes subrecord;
    std::string xml;
    const char* what;
    size_t at;  // offset of the damage in the subrecord
  };
  // The offset is that of the first entry that cannot be read: 8 plus the length of the one whole
  // entry, which is 12 bytes for a point, 20 for a path, 8 for a name and 44 for this parking.
  // When the count itself is incomplete, the subrecord's own start is reported and no element is
  // written.
  const Case cases[] = {
      {"points", announceOneMore(TaxiwayPointsSubrecord({{1, 0, kLongitude, kLatitude}})), point, "taxiway point",
       8 + 12},
      {"paths", announceOneMore(TaxiwayPathsSubrecord({{0, 1, 0, 1, 0, 0, 0, 10.0f, 0}})), path, "taxiway path",
       8 + 20},
      {"names", announceOneMore(TaxiNamesSubrecord({"A"})), "  <TaxiName index=\"0\" name=\"A\"/>\n\n", "taxi name",
       8 + 8},
      {"parkings", announceOneMore(TaxiwayParkingSubrecord({p})), parking, "taxiway parking", 8 + 44},
      {"airline codes past the subrecord", codesCut, parking, "taxiway parking", 8 + 44},
      {"points without their count", AirportSubrecord(0x001A, {0}), "", "taxiway point subrecord", 0},
      {"parkings without their count", AirportSubrecord(0x003D, {}), "", "taxiway parking subrecord", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The paths are written at the end of the airport, after the marker.
    std::vector<Bytes> subs = {c.subrecord, AirportSubrecord(0x0005, {})};
    SeattleRun r(subs);
    std::string marker = UnknownComment(0x0005, r.Offset(1), 6);
    // The first byte is the low byte of the subrecord's type, and 0x1C is the path subrecord.
    bool pathsLast = c.subrecord[0] == 0x1C;
    EXPECT_EQ(r.run.result.xml, r.Expected(pathsLast ? marker + c.xml : c.xml + marker));
    // The whole error text is compared, so a second report for the same subrecord would fail.
    EXPECT_EQ(r.run.result.err, DamageLine(c.what, r.Offset(0) + c.at));
    ExpectWellFormed(r.run.result.xml);
  }
}

}  // namespace
}  // namespace fixture::airports

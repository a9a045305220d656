// The taxiway network of current editors and newer compilers: paths 0x0040
// and 0x00AE (held back for the taxi names like 0x001C, with their draw
// flags, flatten and surfaceQuery), points 0x00AC and parkings 0x00AD with
// their altitudes, bytes of unknown meaning, and counts that do not fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fsx_newer_records.h"
#include "tests/tarnwick/newer_fixture.h"

namespace fixture::newer {
namespace {

// --- Paths ---

struct PathCase {
  const char* name;
  NewerTaxiwayPath path;
  std::string xml;  // normal mode, without comments
  // Comments before the element: offset in the entry, bytes.
  std::vector<std::pair<size_t, std::string>> unknown;
};

// The positional values of the classic entry are start, end, designator, type, name or number,
// edge flags, surface, width and weight limit. Fields not set here keep their defaults, and
// callers change them afterwards.
NewerTaxiwayPath Path(TaxiwayPath classic, bool drawSurface, bool drawDetail) {
  NewerTaxiwayPath p;
  p.path = classic;
  p.drawSurface = drawSurface;
  p.drawDetail = drawDetail;
  return p;
}

// The cases that both path kinds share: the draw flags and the 20 bytes
// after the classic entry.
std::vector<PathCase> SharedPathCases() {
  // The bytes show in file order, low byte first: 0x01020304 at offset 16 becomes 04 03 02 01. The
  // block starts at 20, so block[3] is byte 23 of the entry, and this one non-zero byte brings all
  // 16 into the comment.
  NewerTaxiwayPath unknownBytes = Path({4, 5, 0, 4, 1, 0x00, 0, 4.0f, 0}, false, true);
  unknownBytes.bytes16 = 0x01020304;
  unknownBytes.block[3] = 0xFF;
  // In the first case flags 0x05 give a centerLine and a SOLID left edge. With flags 0x00 the
  // centerLine attribute is left out, while both edges are still written as NONE.
  return {
      {"taxi path drawn with its detail", Path({0, 1, 0, 1, 7, 0x05, 4, 22.86f, 300000}, true, true),
       "  <TaxiwayPath start=\"0\" end=\"1\"\n    type=\"TAXI\"\n    name=\"7\"\n    surface=\"ASPHALT\"\n"
       "    drawSurface=\"TRUE\"\n    drawDetail=\"TRUE\"\n"
       "    width=\"22.86M\"\n    weightLimit=\"300000\"\n"
       "    centerLine=\"TRUE\"\n    leftEdge=\"SOLID\"\n    rightEdge=\"NONE\"\n    />\n",
       {}},
      {"runway path, designator from bits 12-15, surface not drawn",
       Path({1, 2, 2, 2, 25, 0x00, 0, 60.0f, 500000}, false, true),
       "  <TaxiwayPath start=\"1\" end=\"2\"\n    type=\"RUNWAY\"\n    number=\"25\"  designator=\"RIGHT\"\n"
       "    surface=\"CONCRETE\"\n    drawSurface=\"FALSE\"\n    drawDetail=\"TRUE\"\n"
       "    width=\"60.00M\"\n    weightLimit=\"500000\"\n    leftEdge=\"NONE\"\n    rightEdge=\"NONE\"\n    />\n",
       {}},
      {"path drawn without detail", Path({2, 3, 0, 4, 0, 0x00, 14, 0.0f, 0}, true, false),
       "  <TaxiwayPath start=\"2\" end=\"3\"\n    type=\"PATH\"\n    name=\"0\"\n    surface=\"GRAVEL\"\n"
       "    drawSurface=\"TRUE\"\n    drawDetail=\"FALSE\"\n"
       "    width=\"0.00M\"\n    weightLimit=\"0\"\n    leftEdge=\"NONE\"\n    rightEdge=\"NONE\"\n    />\n",
       {}},
      {"bytes 16-19 and the 16 added bytes are named", unknownBytes,
       "  <TaxiwayPath start=\"4\" end=\"5\"\n    type=\"PATH\"\n    name=\"1\"\n    surface=\"CONCRETE\"\n"
       "    drawSurface=\"FALSE\"\n    drawDetail=\"TRUE\"\n"
       "    width=\"4.00M\"\n    weightLimit=\"0\"\n    leftEdge=\"NONE\"\n    rightEdge=\"NONE\"\n    />\n",
       {{16, "04 03 02 01"}, {20, "00 00 00 FF 00 00 00 00 00 00 00 00 00 00 00 00"}}},
  };
}

// The cases of the four bytes that only 0x00AE entries have.
std::vector<PathCase> NewerPathCases() {
  // The base path has name 1, so a nameCopy of 1 is a true copy. A nameCopy of 0 is also passed
  // over without a comment, as the second case shows; 0x0102 is neither and is reported.
  auto with = [](uint8_t flatten, uint8_t byte37, uint16_t nameCopy) {
    NewerTaxiwayPath p = Path({3, 4, 0, 3, 1, 0x00, 4, 18.0f, 150000}, true, true);
    p.flatten = flatten;
    p.byte37 = byte37;
    p.nameCopy = nameCopy;
    return p;
  };
  // The flatten lines are the last attributes, directly before the closing mark. An empty string
  // stands for both values at their defaults, when neither attribute is written.
  auto xml = [](const std::string& flattenLines) {
    return "  <TaxiwayPath start=\"3\" end=\"4\"\n    type=\"PARKING\"\n    name=\"1\"\n    surface=\"ASPHALT\"\n"
           "    drawSurface=\"TRUE\"\n    drawDetail=\"TRUE\"\n"
           "    width=\"18.00M\"\n    weightLimit=\"150000\"\n    leftEdge=\"NONE\"\n    rightEdge=\"NONE\"\n" +
           flattenLines + "    />\n";
  };
  // Byte 36 holds two codes, flatten in the low half and surfaceQuery in the high half: 0x12 is
  // FLATTEN with ELEVATION_AND_TYPE. In 0x31 the low 1 is written as NONE, and only the unknown
  // high half is reported, as 30. In 0x03 it is the low half that is unknown, so no flatten line
  // appears.
  return {
      {"flatten and surfaceQuery at their defaults; bytes 38-39 copy the name", with(0x00, 0, 1), xml(""), {}},
      {"flatten NONE", with(0x01, 0, 0), xml("    flatten=\"NONE\"\n"), {}},
      {"flatten FLATTEN with surfaceQuery ELEVATION_AND_TYPE", with(0x12, 0, 1),
       xml("    flatten=\"FLATTEN\"\n    surfaceQuery=\"ELEVATION_AND_TYPE\"\n"), {}},
      {"codes not known are named, the known half is written", with(0x31, 0, 1), xml("    flatten=\"NONE\"\n"),
       {{36, "30"}}},
      {"byte 37, and bytes 38-39 that are no copy of the name", with(0x03, 0x40, 0x0102), xml(""),
       {{36, "03"}, {37, "40"}, {38, "02 01"}}},
  };
}

TEST(NewerTaxiwayPaths, DrawFlagsFlattenAndUnknownBytesAfterTheTaxiNames) {
  struct Kind {
    uint16_t id;
    std::vector<PathCase> cases;
    size_t entrySize;
  };
  // Entries of 0x00AE must pass the shared cases as well as their own. Those of 0x0040 end after
  // the added block, at 36 bytes, so the cases for bytes 36 to 39 cannot apply to them.
  std::vector<PathCase> newer = SharedPathCases();
  for (const PathCase& c : NewerPathCases()) newer.push_back(c);
  const Kind kinds[] = {{0x0040, SharedPathCases(), 36}, {0x00AE, newer, 40}};
  for (const Kind& kind : kinds) {
    for (Record record : {Record::Classic, Record::Newer}) {
      // The id is printed in decimal, so a failure names 0x0040 as 64 and 0x00AE as 174.
      SCOPED_TRACE(std::to_string(kind.id) + " in " + RecordName(record));
      std::vector<NewerTaxiwayPath> paths;
      for (const PathCase& c : kind.cases) paths.push_back(c.path);
      // The paths wait for the taxi names that follow them.
      KseaRun r(record, {NewerTaxiwayPathsSubrecord(kind.id, paths), TaxiNamesSubrecord({"A"})});
      // The names subrecord is second in the file but its element comes first. The path names 7, 0
      // and 1 are written as numbers, even though the list holds index 0 alone.
      std::string expected = "  <TaxiName index=\"0\" name=\"A\"/>\n\n";
      for (size_t i = 0; i < kind.cases.size(); ++i) {
        // Entries begin 8 bytes into the subrecord, after id, size and a two-byte count. With
        // 40-byte entries, the third one starts at 8 + 2 * 40 = 88. A wrong stride would show up
        // in the offsets of the comments as well as in the values.
        size_t entry = r.Offset(0) + 8 + i * kind.entrySize;
        for (const auto& [offset, hex] : kind.cases[i].unknown) expected += UnknownBytes(entry + offset, hex);
        expected += kind.cases[i].xml;
      }
      EXPECT_EQ(r.Xml(), r.Expected(expected));
      EXPECT_EQ(r.Err(), "");
      airports::ExpectWellFormed(r.Xml());
    }
  }
}

TEST(NewerTaxiwayPaths, Fs9ModeCommentsTheNewAttributesOrTheWholePath) {
  // There is no taxi names subrecord in this run, so it also covers held-back paths that have no
  // names to wait for.
  NewerTaxiwayPath taxi = Path({0, 1, 0, 1, 0, 0x00, 4, 10.0f, 0}, true, false);
  taxi.flatten = 0x12;
  NewerTaxiwayPath vehicle = Path({1, 2, 0, 6, 0, 0x00, 4, 5.0f, 0}, false, false);
  // With 0x02 the high half is at its default, so the vehicle path gets a flatten line but no
  // surfaceQuery line.
  vehicle.flatten = 0x02;
  KseaRun r(Record::Newer, {NewerTaxiwayPathsSubrecord(0x00AE, {taxi, vehicle})}, true);
  // XML comments cannot be nested. The vehicle path is one comment from start to end, so its new
  // attributes carry no marks of their own, unlike those of the taxi path.
  EXPECT_EQ(r.Xml(), r.Expected("  <TaxiwayPath start=\"0\" end=\"1\"\n    type=\"TAXI\"\n    name=\"0\"\n"
                                "    surface=\"ASPHALT\"\n"
                                "<!--\n    drawSurface=\"TRUE\"\n    drawDetail=\"FALSE\"\n-->\n"
                                "    width=\"10.00M\"\n    weightLimit=\"0\"\n    leftEdge=\"NONE\"\n"
                                "    rightEdge=\"NONE\"\n"
                                "<!--\n    flatten=\"FLATTEN\"\n    surfaceQuery=\"ELEVATION_AND_TYPE\"\n-->\n"
                                "    />\n"
                                // The FS9 compiler knows no vehicle paths: one comment holds it all.
                                "<!--\n"
                                "  <TaxiwayPath start=\"1\" end=\"2\"\n    type=\"VEHICLE\"\n    name=\"0\"\n"
                                "    surface=\"ASPHALT\"\n"
                                "    drawSurface=\"FALSE\"\n    drawDetail=\"FALSE\"\n"
                                "    width=\"5.00M\"\n    weightLimit=\"0\"\n    leftEdge=\"NONE\"\n"
                                "    rightEdge=\"NONE\"\n"
                                "    flatten=\"FLATTEN\"\n"
                                "    />\n"
                                "-->\n"));
  EXPECT_EQ(r.Err(), "");
}

TEST(NewerTaxiwayPaths, EntriesThatDoNotFitTheirStrideAreReported) {
  NewerTaxiwayPath p = Path({0, 1, 0, 1, 0, 0x00, 4, 10.0f, 0}, true, true);
  const std::string one =
      "  <TaxiwayPath start=\"0\" end=\"1\"\n    type=\"TAXI\"\n    name=\"0\"\n    surface=\"ASPHALT\"\n"
      "    drawSurface=\"TRUE\"\n    drawDetail=\"TRUE\"\n"
      "    width=\"10.00M\"\n    weightLimit=\"0\"\n    leftEdge=\"NONE\"\n    rightEdge=\"NONE\"\n    />\n";
  struct Case {
    const char* name;
    uint16_t id;
    Bytes subrecord;
    size_t written;
    size_t damagedAt;  // offset in the subrecord
  };
  // The size is corrected after the cut, which leaves the second entry as the only damage. It
  // still has 36 bytes, enough for an 0x0040 entry, so a reader with the wrong stride would accept
  // it.
  Bytes cut = NewerTaxiwayPathsSubrecord(0x00AE, {p, p});
  cut.resize(cut.size() - 4);  // the second entry lacks its last four bytes
  Put32(cut, 2, static_cast<uint32_t>(cut.size()));
  // With a count of three, the missing entry would start at 8 + 72 = 80, exactly the end of the
  // subrecord. Without room for the count no entry can be located, so the damage is put at the
  // subrecord itself, offset 0.
  const Case cases[] = {
      {"a count of three with two 0x0040 entries", 0x0040, NewerTaxiwayPathsSubrecord(0x0040, {p, p}, 3), 2,
       8 + 2 * 36},
      {"an 0x00AE entry cut short", 0x00AE, cut, 1, 8 + 40},
      {"no room for the count", 0x0040, AirportSubrecord(0x0040, {}), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KseaRun r(Record::Newer, {c.subrecord});
    std::string expected;
    // Both entries are the same path, so the whole entries before the damage give repeated copies
    // of one text.
    for (size_t i = 0; i < c.written; ++i) expected += one;
    EXPECT_EQ(r.Xml(), r.Expected(expected));
    // The wording depends on what is damaged: the whole subrecord when its count cannot be read,
    // otherwise a single entry.
    const char* what = c.written == 0 ? "taxiway path subrecord" : "taxiway path";
    EXPECT_EQ(r.Err(), airports::DamageLine(what, r.Offset(0) + c.damagedAt));
    airports::ExpectWellFormed(r.Xml());
  }
}

// --- Points and parkings ---

TEST(NewerTaxiwayPoints, AltitudeAndUnknownBytesInBothModes) {
  // Altitudes are in millimetres and written with three decimals: 199500 gives 199.500M. The value
  // -1 gives -0.001M, which checks that the sign survives when the whole metres are zero.
  NewerTaxiwayPoint hold{{2, 1, airports::kLongitude, airports::kLatitude}, 0, 199500};
  NewerTaxiwayPoint odd{{1, 0, airports::kMeridian, airports::kEquator}, 0x0102, -1};
  for (bool fs9 : {false, true}) {
    SCOPED_TRACE(fs9 ? "-fs9" : "normal");
    KseaRun r(Record::Newer, {NewerTaxiwayPointsSubrecord({hold, odd})}, fs9);
    // The altitude is the last attribute of a point. In fs9 mode the closing mark therefore moves
    // to a line after the comment; left on the altitude line, it would be commented out with it.
    const std::string alt1 = fs9 ? "\n<!--\n    alt=\"199.500M\"\n-->\n    />\n\n" : "\n    alt=\"199.500M\"/>\n\n";
    const std::string alt2 = fs9 ? "\n<!--\n    alt=\"-0.001M\"\n-->\n    />\n\n" : "\n    alt=\"-0.001M\"/>\n\n";
    // The unknown word is at offset 2 of the 16-byte entry, after type and orientation. For the
    // second point that is 8 + 16 + 2, and 0x0102 reads 02 01. The first point has zero there and
    // gets no comment.
    EXPECT_EQ(r.Xml(), r.Expected("  <TaxiwayPoint index=\"0\"\n    type=\"HOLD_SHORT\"\n"
                                  "    orientation=\"REVERSE\"\n"
                                  "    lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"" +
                                  alt1 + UnknownBytes(r.Offset(0) + 8 + 16 + 2, "02 01") +
                                  "  <TaxiwayPoint index=\"1\"\n    type=\"NORMAL\"\n"
                                  "    orientation=\"FORWARD\"\n"
                                  "    lat=\"N00 0.00000\"\n    lon=\"E000 0.00000\"" +
                                  alt2));
    EXPECT_EQ(r.Err(), "");
    ExpectWellFormedUnlessFs9(r);
  }
}

TEST(NewerTaxiwayParking, AltitudeBeforeTheAirlineCodesInBothModes) {
  TaxiwayParking gate;
  gate.name = 10;
  gate.pushBack = 3;
  gate.type = 8;
  gate.number = 1;
  gate.radius = 20.0f;
  gate.heading = 90.0f;
  gate.teeOffsets[0] = 2.5f;
  gate.longitude = airports::kLongitude;
  gate.latitude = airports::kLatitude;
  gate.airlineCodes = {"BAW", "AAL"};
  // The copy differs where optional attributes matter: a tee offset of zero and an empty list of
  // airline codes must leave out their lines.
  TaxiwayParking ramp = gate;
  ramp.name = 1;
  ramp.type = 2;
  ramp.number = 2;
  ramp.teeOffsets[0] = 0;
  ramp.airlineCodes = {};
  for (bool fs9 : {false, true}) {
    SCOPED_TRACE(fs9 ? "-fs9" : "normal");
    // The gate is first because its two airline codes make its entry longer. The ramp is read
    // correctly only if the reader counts those codes when it looks for the next entry. Its
    // altitude of 0 is still written, as 0.000M.
    KseaRun r(Record::Newer, {NewerTaxiwayParkingSubrecord({{gate, 701344}, {ramp, 0}})}, fs9);
    // Here the altitude stands in the middle of the tag, so the comment encloses one whole line
    // and the closing mark stays in place.
    auto alt = [&](const char* value) {
      std::string line = std::string("    alt=\"") + value + "M\"\n";
      return fs9 ? "<!--\n" + line + "-->\n" : line;
    };
    EXPECT_EQ(r.Xml(), r.Expected("  <TaxiwayParking index=\"0\"\n    type=\"GATE_SMALL\"\n    name=\"GATE\"\n"
                                  "    number=\"1\"\n    lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"\n" +
                                  alt("701.344") +
                                  "    heading=\"90.00\"\n    radius=\"20.0M\"\n    teeOffset1=\"2.50\"\n"
                                  "    airlineCodes=\"BAW, AAL\"\n    pushBack=\"BOTH\"/>\n\n"
                                  "  <TaxiwayParking index=\"1\"\n    type=\"RAMP_GA_SMALL\"\n    name=\"PARKING\"\n"
                                  "    number=\"2\"\n    lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"\n" +
                                  alt("0.000") +
                                  "    heading=\"90.00\"\n    radius=\"20.0M\"\n    pushBack=\"BOTH\"/>\n\n"));
    EXPECT_EQ(r.Err(), "");
    ExpectWellFormedUnlessFs9(r);
  }
}

TEST(NewerTaxiwayNetwork, CountsOfMoreEntriesThanTheSubrecordHolds) {
  TaxiwayParking parking;
  parking.airlineCodes = {"UAL"};
  Bytes parkings = NewerTaxiwayParkingSubrecord({{parking, 0}});
  // An airline code takes four bytes, so this removes the only one while the entry still announces
  // it. The size is then set to match, which leaves the code count as the sole contradiction.
  parkings.resize(parkings.size() - 4);  // the airline code is missing
  Put32(parkings, 2, static_cast<uint32_t>(parkings.size()));
  struct Case {
    const char* name;
    Bytes subrecord;
    const char* what;
    size_t damagedAt;
  };
  const Case cases[] = {
      // A classic 12-byte stride would find a second point here.
      {"two points announced, one of 16 bytes and 8 more bytes",
       [] {
         NewerTaxiwayPoint point{{1, 0, airports::kMeridian, airports::kEquator}, 0, 0};
         // Two points need 8 + 2 * 16 = 40 bytes. Removing 8 leaves the second one, at offset 24,
         // with half of its 16 bytes.
         Bytes b = NewerTaxiwayPointsSubrecord({point, point}, 2);
         b.resize(b.size() - 8);
         Put32(b, 2, static_cast<uint32_t>(b.size()));
         return b;
       }(),
       "taxiway point", 8 + 16},
      {"a parking whose airline code lies past the subrecord", parkings, "taxiway parking", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KseaRun r(Record::Newer, {c.subrecord});
    EXPECT_EQ(r.Err(), airports::DamageLine(c.what, r.Offset(0) + c.damagedAt));
    airports::ExpectWellFormed(r.Xml());
  }
  // The points before the damage are kept: the first is written in full and only the second is
  // lost.
  KseaRun points(Record::Newer, {cases[0].subrecord});
  EXPECT_EQ(points.Xml(), points.Expected("  <TaxiwayPoint index=\"0\"\n    type=\"NORMAL\"\n"
                                          "    orientation=\"FORWARD\"\n"
                                          "    lat=\"N00 0.00000\"\n    lon=\"E000 0.00000\"\n"
                                          "    alt=\"0.000M\"/>\n\n"));
  // A parking with a missing airline code is dropped whole, not written without its codes.
  KseaRun parking1(Record::Newer, {parkings});
  EXPECT_EQ(parking1.Xml(), parking1.Expected(""));
}

}  // namespace
}  // namespace fixture::newer

// Whole runs over airports that hold taxiway points, parking, paths, taxi
// names, aprons with their draw-flag subrecord, apron edge lights and
// approaches: the children in file order in each output mode, an approach
// skipped for its fix type, aprons at the end of their record, and damaged
// counts and subrecords inside an airport.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/corvane/airport_fixture.h"
#include "tests/support/fs9_approach_records.h"
#include "tests/support/fs9_taxiway_records.h"

namespace {

using airport_test::Bytes;
using airport_test::Decode;
using airport_test::kAirportEnd;
using airport_test::kZurichHead;
using airport_test::Warning;
using airport_test::Xml;
using airport_test::Zurich;
using fixture::Fs9IdentField;
using fixture::Fs9RegionCode;

// The file offset of each subrecord of an airport record at `offset`.
std::vector<uint32_t> SubrecordOffsets(uint32_t offset, const fixture::Fs9Airport& a, const std::vector<Bytes>& subs) {
  std::vector<uint32_t> at;
  // The first subrecord starts after 52 header bytes, any leading bytes, and the name with 7 bytes
  // around it. For "Zurich" without leading bytes that is 52 + 6 + 6 + 1 = 65 bytes into the
  // record. The sum has to follow the layout Fs9AirportRecord builds, or the offsets expected by
  // the tests shift.
  uint32_t next = offset + 52 + static_cast<uint32_t>(a.leading.size() + 6 + a.name.size() + 1);
  for (const Bytes& s : subs) {
    at.push_back(next);
    // Subrecords lie end to end without padding, as Join puts them together, so `subs` must be the
    // same list, in the same order, that went into the airport's subrecords.
    next += static_cast<uint32_t>(s.size());
  }
  return at;
}

std::string Comment(const char* name, uint32_t offset) { return fixture::Fs9OffsetComment(name, offset); }

// ILS 14X to the VOR KLO: a DME arc from GIPOL with one CI transition leg,
// and one CA missed-approach leg.
fixture::Fs9Leg CiLeg() {
  fixture::Fs9Leg leg;
  leg.type = 5;
  leg.altitudeDescriptor = 2;
  leg.turnDirection = 2;
  // Flags 4 is expected as flyOver="YES" with the course written as magneticCourse; CaLeg's flags
  // 1 gives trueCourse and no flyOver line.
  leg.flags = 4;
  leg.course = 137.5f;
  // Metres here, expected as distance="9265.00", or "5.00N" in nautical miles. CaLeg sets no
  // value, and no distance line is expected for it.
  leg.timeOrDistance = 9265;
  leg.altitude1 = 1524;
  leg.altitude2 = 914.4f;
  return leg;
}
fixture::Fs9Leg CaLeg() {
  fixture::Fs9Leg leg;
  leg.type = 2;
  leg.altitudeDescriptor = 1;
  leg.turnDirection = 1;
  leg.flags = 1;
  leg.course = 320;
  leg.altitude1 = 1000;
  return leg;
}
// The fix type travels inside the ident field, next to the packed ident. The default 2 is written
// as fixType="VOR"; the caller passes 7 to get an approach that the decoder leaves out.
fixture::Fs9Approach Ils14(uint32_t fixType = 2) {
  fixture::Fs9Transition arc;
  arc.type = 2;
  arc.fixIdentField = Fs9IdentField("GIPOL", 5);
  arc.fixRegionField = Fs9RegionCode("LS");
  arc.altitude = 1500;
  arc.dmeIdentField = Fs9IdentField("KLO", 2);
  arc.dmeRegionField = Fs9RegionCode("LS");
  arc.radial = 45;
  // Metres, expected as "18532.00" plain and "10.00N" in nautical miles.
  arc.distance = 18532;
  arc.children = fixture::Fs9LegList(fixture::kFs9TransitionLegsId, {CiLeg()});
  fixture::Fs9Approach a;
  a.suffix = 'X';
  a.runwayNumber = 14;
  a.type = 4;
  a.fixIdentField = Fs9IdentField("KLO", fixType);
  a.fixRegionField = Fs9RegionCode("LS");
  a.altitude = 1000;
  a.heading = 137.5f;
  a.missedAltitude = 2000;
  // The transition stands before the missed-approach legs, and the expected XML keeps that order.
  // There is no approach leg list here, so no ApproachLegs element is expected; the damage test
  // replaces these children with one.
  a.children = airport_test::Join({fixture::Fs9TransitionSubrecord(arc),
                                   fixture::Fs9LegList(fixture::kFs9MissedApproachLegsId, {CaLeg()})});
  return a;
}

// One parking spot whose codes each have an expected name: push back 3 is BOTH, name code 14 is
// GATE_C and type 3 is RAMP_GA_MEDIUM. The two airline codes come out joined by a comma.
fixture::Fs9Parking GateC() {
  fixture::Fs9Parking s;
  s.pushBack = 3;
  s.nameCode = 14;
  s.type = 3;
  s.number = 18;
  s.radius = 18;
  s.heading = 270.5f;
  s.lat = 47.8125;
  s.lon = 8.4375;
  s.airlineCodes = {"AAL", "UAL"};
  return s;
}

// Two paths of different type, because the type decides how numberOrName is written: the runway
// path gives number="14" with a designator, the taxi path gives name="1". That is the bare index,
// not the text "B" that the taxi name list holds at index 1.
std::vector<fixture::Fs9TaxiwayPath> Paths() {
  fixture::Fs9TaxiwayPath runway;
  runway.type = 2;
  runway.start = 0;
  runway.end = 1;
  runway.designator = 1;
  runway.numberOrName = 14;
  runway.drawSurface = runway.drawDetail = true;
  // The two low bits stand for the center line and its lighting; both edges stay NONE and unlit.
  runway.lineFlags = 0x03;
  runway.surface = 4;
  runway.width = 45;
  fixture::Fs9TaxiwayPath taxi;
  taxi.type = 1;
  taxi.start = 1;
  taxi.end = 2;
  taxi.numberOrName = 1;
  // 0x94 is 0x80 + 0x10 + 0x04: a solid left edge and both edges lighted. The two low bits are
  // clear, so the center line is FALSE, the reverse of the runway path.
  taxi.lineFlags = 0x94;
  taxi.surface = 0;
  taxi.width = 22.5f;
  taxi.weightLimit = 150000;
  return {runway, taxi};
}

TEST(AirportNetwork, EveryTaxiwayApronAndApproachSubrecordInFileOrder) {
  // The positions in this list are the indexes used with `at` below. Index 5 (apron flags) and
  // index 8 (the approach of fix type 7) are never looked up, since neither leaves an offset
  // comment. The Com subrecord comes last to show that the walk continues after the skipped
  // approach.
  const std::vector<Bytes> subs = {
      fixture::Fs9TaxiwayPoints({{2, 1, 47.8125, 8.4375}}),
      fixture::Fs9TaxiwayParking({GateC()}),
      fixture::Fs9TaxiwayPaths(Paths()),
      fixture::Fs9TaxiNames({"A", "B"}),
      fixture::Fs9Apron(4, {{47.8125, 8.4375}, {47.8125, 7.5}}),
      fixture::Fs9ApronFlags(2),
      fixture::Fs9ApronEdgeLights({{-33.75, -118.125}}),
      fixture::Fs9ApproachSubrecord(Ils14()),
      // Fix type 7: not written, and the walk goes on.
      fixture::Fs9ApproachSubrecord(Ils14(7)),
      fixture::Fs9ComSubrecord(6, 118100000, "Zurich Tower"),
  };
  fixture::Fs9Airport a = Zurich(airport_test::Join(subs));
  auto file = airport_test::AirportsOnly({fixture::Fs9AirportRecord(a)});
  uint32_t airport = file.airports[0];
  auto at = SubrecordOffsets(airport, a, subs);

  // The parts that -d, -f and -m change are passed in.
  auto children = [](const char* p1, const char* p3, const char* p2, const char* altitudes,
                     const char* transition, const char* legDistance, const char* caAltitude) {
    // p1 is the position shared by the taxiway point, the parking spot and the first apron vertex,
    // p3 is the second apron vertex and p2 the edge light. The apron's flags value 2 sets
    // drawDetail alone. The two spaces before fixRegion in the Transition tag belong to the
    // expected output.
    return std::string("\t\t<TaxiwayPoint index=\"0\" type=\"HOLD_SHORT\"\n\t\t\torientation=\"REVERSE\" ") + p1 +
           " />\n" +
           "\t\t<TaxiwayParking pushBack=\"BOTH\" " + p1 + "\n"
           "\t\t\theading=\"270.50\" radius=\"18.00\" name=\"GATE_C\" type=\"RAMP_GA_MEDIUM\"\n"
           "\t\t\tnumber=\"18\" index=\"0\"\n\t\t\tairlineCodes=\"AAL,UAL\" />\n" +
           "\t\t<TaxiwayPath type=\"RUNWAY\" start=\"0\" end=\"1\"\n"
           "\t\t\tsurface=\"ASPHALT\" width=\"45.00\" weightLimit=\"0\"\n"
           "\t\t\tdrawSurface=\"TRUE\" drawDetail=\"TRUE\"\n"
           "\t\t\tcenterLine=\"TRUE\" centerLineLighted=\"TRUE\" leftEdge=\"NONE\"\n"
           "\t\t\tleftEdgeLighted=\"FALSE\" rightEdgeLighted=\"FALSE\" rightEdge=\"NONE\"\n"
           "\t\t\tnumber=\"14\" designator=\"LEFT\" />\n"
           "\t\t<TaxiwayPath type=\"TAXI\" start=\"1\" end=\"2\"\n"
           "\t\t\tsurface=\"CONCRETE\" width=\"22.50\" weightLimit=\"150000\"\n"
           "\t\t\tdrawSurface=\"FALSE\" drawDetail=\"FALSE\"\n"
           "\t\t\tcenterLine=\"FALSE\" centerLineLighted=\"FALSE\" leftEdge=\"SOLID\"\n"
           "\t\t\tleftEdgeLighted=\"TRUE\" rightEdgeLighted=\"TRUE\" rightEdge=\"NONE\"\n"
           "\t\t\tname=\"1\" />\n"
           "\t\t<TaxiName index=\"0\" name=\"A\" />\n"
           "\t\t<TaxiName index=\"1\" name=\"B\" />\n"
           "\t\t<Aprons>\n\t\t\t<Apron surface=\"ASPHALT\" drawSurface=\"FALSE\" drawDetail=\"TRUE\">\n"
           "\t\t\t\t<Vertex " + p1 + " />\n\t\t\t\t<Vertex " + p3 + " />\n"
           "\t\t\t</Apron>\n\t\t</Aprons>\n"
           "\t\t<ApronEdgeLights><EdgeLights>\n\t\t\t<Vertex " + p2 + " />\n\t\t</EdgeLights></ApronEdgeLights>\n" +
           "\t\t<Approach type=\"ILS\" runway=\"14\" suffix=\"X\"\n"
           "\t\t\tgpsOverlay=\"FALSE\" designator=\"NONE\" fixType=\"VOR\"\n" + altitudes +
           "\t\t\t<Transition transitionType=\"DME\" fixType=\"WAYPOINT\"  fixRegion=\"LS\"\n" + transition +
           "\t\t\t<TransitionLegs>\n"
           "\t\t\t\t<Leg type=\"CI\"" + legDistance +
           "\n\t\t\t\t\tflyOver=\"YES\"\n\t\t\t\t\tturnDirection=\"R\" />\n"
           "\t\t\t</TransitionLegs>\n"
           "\t\t\t</Transition>\n"
           "\t\t\t<MissedApproachLegs>\n"
           "\t\t\t\t<Leg type=\"CA\"" + caAltitude +
           "\n\t\t\t\t\taltitudeDescriptor=\"A\"\n\t\t\t\t\ttrueCourse=\"320.00\"\n\t\t\t\t\tturnDirection=\"L\" />\n"
           "\t\t\t</MissedApproachLegs>\n"
           "\t\t</Approach>\n";
  };
  const std::string metres = children(
      "lat=\"47.812500\" lon=\"8.437500\"", "lat=\"47.812500\" lon=\"7.500000\"",
      "lat=\"-33.750000\" lon=\"-118.125000\"",
      "\t\t\tfixRegion=\"LS\" fixIdent=\"KLO\" altitude=\"1000.00\"\n"
      "\t\t\theading=\"137.50\" missedAltitude=\"2000.00\">\n",
      "\t\t\t\tfixIdent=\"GIPOL\" altitude=\"1500.00\">\n"
      "\t\t\t\t<DmeArc radial=\"45\" distance=\"18532.00\" dmeRegion=\"LS\"\n\t\t\t\t\tdmeIdent=\"KLO\" />\n",
      "\n\t\t\t\t\taltitude1=\"1524.00\"\n\t\t\t\t\taltitude2=\"914.40\"\n\t\t\t\t\taltitudeDescriptor=\"+\""
      "\n\t\t\t\t\tmagneticCourse=\"137.50\"\n\t\t\t\t\tdistance=\"9265.00\"",
      "\n\t\t\t\t\taltitude1=\"1000.00\"");
  // Minutes are the fraction × 60: 47.8125 gives 47 and 0.8125 × 60 = 48.75. For negative values
  // the sign stands on the degrees only, so -33.75 is "-33 45.00000". Feet are metres × 3.2808:
  // 1524 gives 4999.939, not 5000.
  const std::string converted = children(
      "lat=\"47 48.75000\" lon=\"8 26.25000\"", "lat=\"47 48.75000\" lon=\"7 30.00000\"",
      "lat=\"-33 45.00000\" lon=\"-118 7.50000\"",
      "\t\t\tfixRegion=\"LS\" fixIdent=\"KLO\" altitude=\"3280.800F\"\n"
      "\t\t\theading=\"137.50\" missedAltitude=\"6561.600F\">\n",
      "\t\t\t\tfixIdent=\"GIPOL\" altitude=\"4921.200F\">\n"
      "\t\t\t\t<DmeArc radial=\"45\" distance=\"10.00N\" dmeRegion=\"LS\"\n\t\t\t\t\tdmeIdent=\"KLO\" />\n",
      "\n\t\t\t\t\taltitude1=\"4999.939F\"\n\t\t\t\t\taltitude2=\"2999.964F\"\n\t\t\t\t\taltitudeDescriptor=\"+\""
      "\n\t\t\t\t\tmagneticCourse=\"137.50\"\n\t\t\t\t\tdistance=\"5.00N\"",
      "\n\t\t\t\t\taltitude1=\"3280.800F\"");
  // Kept apart from the children because the verbose form needs an offset comment between them.
  // 118100000 Hz is written as 118.100 MHz.
  const std::string com = "\t\t<Com frequency=\"118.100\" type=\"TOWER\" name=\"Zurich Tower\" />\n";

  // The verbose form: each written subrecord after its offset comment; the
  // apron's flag subrecord and the skipped approach leave none.
  const std::string verboseChildren = [&] {
    std::string m = metres;
    auto insert = [&m](const std::string& before, const std::string& comment) {
      // Takes the first match only, so the two paths and the two taxi names, each pair from a
      // single subrecord, share one comment. The blank or ">" that ends a search text keeps it
      // from matching a longer tag name. A text that is not found makes insert throw
      // std::out_of_range, which fails the test.
      size_t where = m.find(before);
      m.insert(where, comment);
    };
    insert("\t\t<TaxiwayPoint ", Comment("TaxiwayPoint", at[0]));
    insert("\t\t<TaxiwayParking ", Comment("TaxiwayParking", at[1]));
    insert("\t\t<TaxiwayPath ", Comment("TaxiwayPath", at[2]));
    insert("\t\t<TaxiName ", Comment("TaxiName", at[3]));
    insert("\t\t<Aprons>", Comment("Apron", at[4]));
    insert("\t\t<ApronEdgeLights>", Comment("ApronEdgeLights", at[6]));
    insert("\t\t<Approach ", Comment("Approach", at[7]));
    return m;
  }();

  struct Case {
    const char* name;
    std::vector<std::string> switches;
    std::string body;
  };
  const Case cases[] = {
      {"verbose", {},
       file.walk[0x03] + Comment("Airport", airport) + kZurichHead + verboseChildren + Comment("Com", at[9]) + com +
           kAirportEnd},
      {"terse", {"-t"}, kZurichHead + metres + com + kAirportEnd},
      {"terse, degrees and minutes, feet, nautical miles",
       {"-t", "-d", "-f", "-m"},
       "\t<Airport ident=\"LSZH\" name=\"Zurich\"\n"
       "\t\tlat=\"47 48.75000\" lon=\"8 26.25000\"\n"
       "\t\tmagvar=\"-2.00\" alt=\"1417.306F\">\n"
       "\t\t<Tower lat=\"47 6.56250\" lon=\"9 8.43750\" alt=\"1417.306F\" />\n" +
           converted + com + kAirportEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = Decode(file.bytes, c.switches);
    EXPECT_EQ(r.xml, Xml(c.body));
    // The approach of fix type 7 is passed over silently: it must not produce a damage warning
    // either.
    EXPECT_EQ(r.console, "");
  }
}

TEST(AirportNetwork, ApronsAtTheEndOfTheirRecordLeaveTheNextAirportWhole) {
  // Serves as a printf template: the two %s take the draw flags, so the text must hold no other
  // percent sign.
  const std::string apron =
      "\t\t<Aprons>\n\t\t\t<Apron surface=\"GRASS\" drawSurface=\"%s\" drawDetail=\"%s\">\n"
      "\t\t\t\t<Vertex lat=\"47.812500\" lon=\"7.500000\" />\n"
      "\t\t\t</Apron>\n\t\t</Aprons>\n";
  auto apronXml = [&apron](const char* surface, const char* detail) {
    char text[512];
    std::snprintf(text, sizeof text, apron.c_str(), surface, detail);
    return std::string(text);
  };
  Bytes grass = fixture::Fs9Apron(1, {{47.8125, 7.5}});
  struct Case {
    const char* name;
    Bytes last;  // the end of the first airport
    std::string xml;
  };
  // Without a flags subrecord both attributes are FALSE; flags 3 sets both. In each case the
  // airport record ends right there, so a reader that goes too far would run into the second
  // airport.
  const Case cases[] = {
      {"apron last", grass, apronXml("FALSE", "FALSE")},
      {"apron and its flags last", airport_test::Join({grass, fixture::Fs9ApronFlags(3)}), apronXml("TRUE", "TRUE")},
  };
  // Differs from the first airport in ident, name and children, so its element in the output
  // cannot be mistaken for a repeat of the first.
  fixture::Fs9Airport second = Zurich(fixture::Fs9TaxiNames({"Z"}));
  second.identField = Fs9IdentField("LSZB");
  second.name = "Bern";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = airport_test::AirportsOnly({fixture::Fs9AirportRecord(Zurich(c.last)), fixture::Fs9AirportRecord(second)});
    auto r = Decode(file.bytes, {"-t"});
    EXPECT_EQ(r.console, "");
    EXPECT_EQ(r.xml, Xml(kZurichHead + c.xml + kAirportEnd +
                         "\t<Airport ident=\"LSZB\" name=\"Bern\"\n"
                         "\t\tlat=\"47.812500\" lon=\"8.437500\"\n"
                         "\t\tmagvar=\"-2.00\" alt=\"432.00\">\n"
                         "\t\t<Tower lat=\"47.109375\" lon=\"9.140625\" alt=\"432.00\" />\n"
                         "\t\t<TaxiName index=\"0\" name=\"Z\" />\n" +
                         kAirportEnd));
  }
}

// The draw flags of an apron that ends its airport are never taken from the
// next record, even when that record's id is the flags subrecord's.
TEST(AirportNetwork, ApronLastInItsRecordNeverReadsTheNextRecord) {
  Bytes grass = fixture::Fs9Apron(1, {{47.8125, 7.5}});
  Bytes next = fixture::Fs9AirportRecord(Zurich(fixture::Fs9TaxiNames({"Z"})));
  // Overwrites the record's id, its first two bytes, so the second record is no longer marked as
  // an airport. For that reason the checks below look for single texts and do not compare the
  // whole output or demand an empty console.
  fixture::Put16(next, 0, 0x0030);  // looks like the flags subrecord of an apron
  next[7] = 3;                      // and would give both draw flags
  auto file = airport_test::AirportsOnly({fixture::Fs9AirportRecord(Zurich(grass)), next});
  auto r = Decode(file.bytes, {"-t"});
  EXPECT_EQ(r.xml.find("Warning"), std::string::npos);
  EXPECT_EQ(r.console.find("airport subrecord"), std::string::npos) << r.console;
  // This searches the raw output, whose lines end in CRLF; the comparisons elsewhere get those
  // endings from Xml(). Reading on into the next record would show TRUE for both attributes.
  EXPECT_NE(r.xml.find("\t\t\t<Apron surface=\"GRASS\" drawSurface=\"FALSE\" drawDetail=\"FALSE\">\r\n"),
            std::string::npos)
      << r.xml;
}

TEST(AirportNetwork, DamagedCountsAndSubrecordsAreReportedAndTheAirportGoesOn) {
  Bytes legs = fixture::Fs9LegList(fixture::kFs9ApproachLegsId, {CaLeg()});
  // The leg count is a 16-bit value behind the 6-byte subrecord head. Only the count changes, so
  // the list's size still covers a single leg.
  fixture::Put16(legs, 6, 3);  // three legs announced, one present
  fixture::Fs9Approach approach = Ils14();
  approach.children = legs;
  Bytes apron = fixture::Fs9Apron(4, {{47.8125, 7.5}});
  // The vertex count sits at byte 7, after the head and the surface byte, and the vertices start
  // at byte 9 with 8 bytes each.
  fixture::Put16(apron, 7, 2);  // two vertices announced, one present
  Bytes noParking = fixture::Fs9TaxiwayParking({GateC()});
  // A count of zero with the spot's data still behind it is not damage: no element and no warning
  // are expected for at[2].
  fixture::Put16(noParking, 6, 0);
  const std::vector<Bytes> subs = {
      fixture::Fs9ApproachSubrecord(approach),
      fixture::Fs9Subrecord(0x1A, {0}),  // taxiway points of 7 bytes: no room for the count
      noParking,
      apron,
      fixture::Fs9TaxiNames({"A"}),
  };
  fixture::Fs9Airport a = Zurich(airport_test::Join(subs));
  auto file = airport_test::AirportsOnly({fixture::Fs9AirportRecord(a)});
  auto at = SubrecordOffsets(file.airports[0], a, subs);
  auto r = Decode(file.bytes, {"-t"});
  // Each list is reported once, at its first missing entry, though two legs are absent. The leg
  // offset adds the approach's 32-byte header, the list's 8-byte head and one 44-byte leg, 84 in
  // total; the vertex offset is 9 + 8 = 17 bytes into the apron. The taxiway points are reported
  // at their own start because their count cannot be read.
  EXPECT_EQ(r.console, Warning("approach leg", at[0] + 32 + 8 + 44) + Warning("taxiway point subrecord", at[1]) +
                           Warning("apron vertex", at[3] + 9 + 8));
  // The complete leg and vertex ahead of each gap are still written and their elements closed. The
  // taxi name at the end proves that the walk steps on by subrecord size, whatever the counts
  // claim.
  EXPECT_EQ(r.xml, Xml(kZurichHead +
                       std::string("\t\t<Approach type=\"ILS\" runway=\"14\" suffix=\"X\"\n"
                                   "\t\t\tgpsOverlay=\"FALSE\" designator=\"NONE\" fixType=\"VOR\"\n"
                                   "\t\t\tfixRegion=\"LS\" fixIdent=\"KLO\" altitude=\"1000.00\"\n"
                                   "\t\t\theading=\"137.50\" missedAltitude=\"2000.00\">\n"
                                   "\t\t\t<ApproachLegs>\n"
                                   "\t\t\t\t<Leg type=\"CA\"\n\t\t\t\t\taltitude1=\"1000.00\"\n"
                                   "\t\t\t\t\taltitudeDescriptor=\"A\"\n\t\t\t\t\ttrueCourse=\"320.00\"\n"
                                   "\t\t\t\t\tturnDirection=\"L\" />\n"
                                   "\t\t\t</ApproachLegs>\n"
                                   "\t\t</Approach>\n"
                                   "\t\t<Aprons>\n\t\t\t<Apron surface=\"ASPHALT\" drawSurface=\"FALSE\" "
                                   "drawDetail=\"FALSE\">\n"
                                   "\t\t\t\t<Vertex lat=\"47.812500\" lon=\"7.500000\" />\n"
                                   "\t\t\t</Apron>\n\t\t</Aprons>\n"
                                   "\t\t<TaxiName index=\"0\" name=\"A\" />\n") +
                       kAirportEnd));
}

}  // namespace

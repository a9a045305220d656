// An airport for the bundled FS2004 sample with the taxiway network, aprons
// and approaches: taxiway points of every type, parking spots with every
// kind of name code, push-back and airline codes, paths of every type and
// edge style, taxi names, aprons with and without their draw-flag
// subrecord, apron edge lights, and approaches with full and DME-arc
// transitions, every leg type and an approach skipped for its fix type.
#include "samples/corvane_samples.h"
#include "tests/support/fs9_airport_records.h"
#include "tests/support/fs9_approach_records.h"
#include "tests/support/fs9_navaid_records.h"
#include "tests/support/fs9_taxiway_records.h"

namespace samples {

namespace {

using fixture::Fs9IdentField;
using fixture::Fs9RegionCode;

// Bern-Belp: 46.9125 N 7.4992 E; the points lie a few hundred metres around.
constexpr double kLat = 46.9125;
constexpr double kLon = 7.4992;

// Concatenates the parts in the order given, with nothing between them, so each part must already
// be a complete record. An empty list, or empty parts, add no bytes.
fixture::Bytes Join(const std::vector<fixture::Bytes>& parts) {
  fixture::Bytes all;
  for (const fixture::Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Turns metre offsets into degrees with fixed scales: 111000 m to a degree of latitude and 76000 m
// to a degree of longitude, which holds only around kLat. Negative values go south and west.
// Near(-60, 30) gives about 46.91196 N, 7.49959 E.
fixture::Fs9LatLon Near(double northMetres, double eastMetres) {
  return {kLat + northMetres / 111000.0, kLon + eastMetres / 76000.0};
}

// Six points in a line to the north-west, the last 200 m north and 125 m west of the origin. The
// first field runs 0, 1, 2, 3, 4 and then 0 again, while the second alternates between 0 and 1.
fixture::Bytes Points() {
  std::vector<fixture::Fs9TaxiwayPoint> points;
  for (uint8_t i = 0; i < 6; ++i) {
    fixture::Fs9LatLon p = Near(40.0 * i, -25.0 * i);
    points.push_back({static_cast<uint8_t>(i % 5), static_cast<uint8_t>(i % 2), p.first, p.second});
  }
  return fixture::Fs9TaxiwayPoints(points);
}

// One spot for each entry of names, in a row 60 m south of the origin and 30 m apart. The row ends
// 240 m east, so all nine spots lie inside the four-cornered apron that Aprons() draws.
fixture::Bytes Parking() {
  std::vector<fixture::Fs9Parking> spots;
  const uint8_t names[] = {0, 1, 5, 10, 11, 12, 14, 37, 40};
  const std::vector<std::vector<std::string>> codes = {{}, {"SWR"}, {"SWR", "EDW"}, {"AAL", "UAL", "DAL"}};
  for (size_t i = 0; i < std::size(names); ++i) {
    fixture::Fs9Parking s;
    // This has the same period of four as the airline codes below, so the two move in step: spots
    // 0, 4 and 8 have push-back 0 and no airline code, and spots 3 and 7 have push-back 3 and
    // three codes.
    s.pushBack = static_cast<uint8_t>(i % 4);
    s.nameCode = names[i];
    s.type = static_cast<uint8_t>(i + 3);
    s.number = static_cast<uint16_t>(i + 1);
    s.radius = 12.5f + static_cast<float>(i);
    // The ninth spot gets 360 degrees, not 0, so the upper end of the range is in the sample too.
    s.heading = 45.0f * static_cast<float>(i);
    fixture::Fs9LatLon p = Near(-60, 30.0 * static_cast<double>(i));
    s.lat = p.first;
    s.lon = p.second;
    s.airlineCodes = codes[i % codes.size()];
    spots.push_back(s);
  }
  return fixture::Fs9TaxiwayParking(spots);
}

// One path for each type from 1 to 6. Type 2 is the special case: it alone has a designator and
// the number 14, while the others take type % 3, a small value that stays below the four taxi
// names added with the airport.
fixture::Bytes Paths() {
  std::vector<fixture::Fs9TaxiwayPath> paths;
  for (uint8_t type = 1; type <= 6; ++type) {
    fixture::Fs9TaxiwayPath p;
    p.type = type;
    p.start = type;
    p.end = static_cast<uint16_t>(type + 1);
    p.designator = type == 2 ? 1 : 0;
    // Together with the next line this yields all four combinations: type 1 draws only the
    // surface, type 2 neither, type 3 both and type 4 only the detail.
    p.drawSurface = type % 2 == 1;
    p.drawDetail = type > 2;
    p.numberOrName = type == 2 ? 14 : static_cast<uint8_t>(type % 3);
    // The multiples spread different bit patterns over the byte: 0x2B, 0x56, 0x81, 0xAC, 0xD7. For
    // type 6 the product is 0x102, and the cast keeps 0x02.
    p.lineFlags = static_cast<uint8_t>(0x2B * type);
    p.surface = type == 6 ? 254 : static_cast<uint8_t>(type * 3);
    p.width = 15.0f + 5.0f * type;
    p.weightLimit = 50000 * type;
    paths.push_back(p);
  }
  return fixture::Fs9TaxiwayPaths(paths);
}

// Legs of the given types, with every field set.
std::vector<fixture::Fs9Leg> Legs(uint8_t firstType, uint8_t lastType) {
  std::vector<fixture::Fs9Leg> legs;
  // Both ends are included, and a first type above the last gives an empty list. lastType must
  // stay below 255, because the uint8_t counter would wrap to 0 and the loop would not end.
  for (uint8_t type = firstType; type <= lastType; ++type) {
    fixture::Fs9Leg leg;
    leg.type = type;
    leg.altitudeDescriptor = static_cast<uint8_t>(type % 6);
    leg.turnDirection = static_cast<uint8_t>(type % 3);
    leg.flags = static_cast<uint8_t>(type % 8);
    leg.fixIdentField = Fs9IdentField("BE", static_cast<uint32_t>(type % 11));
    leg.fixRegionField = Fs9RegionCode("LS");
    leg.recommendedIdentField = Fs9IdentField("WIL", static_cast<uint32_t>((type * 3) % 11));
    // Types divisible by four get no recommended region, so a leg with an ident but without its
    // region occurs as well.
    leg.recommendedRegionField = type % 4 ? Fs9RegionCode("LS") : 0;
    leg.theta = 2.5f * type;
    leg.rho = 0.75f * type;
    leg.course = 10.0f * type;
    // Odd types, whose flags above have bit 0 set, get 1.5; even ones get a value that grows with
    // the type, such as 3704 for type 2.
    leg.timeOrDistance = type % 2 ? 1.5f : 1852.0f * type;
    leg.altitude1 = 800.0f + 50.0f * type;
    leg.altitude2 = 600.0f + 25.0f * type;
    legs.push_back(leg);
  }
  return legs;
}

// Builds three approaches by copying: the first is filled completely, the second changes a copy of
// it, and the third changes only the fix of the second. A field set on ils therefore reaches all
// three unless it is overwritten further down.
fixture::Bytes Approaches() {
  fixture::Fs9Transition full;
  full.fixIdentField = Fs9IdentField("BERTA", 5);
  full.fixRegionField = Fs9RegionCode("LS");
  full.altitude = 2400;
  full.children = fixture::Fs9LegList(fixture::kFs9TransitionLegsId, Legs(15, 18));
  // The DME fields are set only on this transition. Its DME station has the same ident and region
  // as its fix.
  fixture::Fs9Transition arc;
  arc.type = 2;
  arc.fixIdentField = Fs9IdentField("WIL", 2);
  arc.fixRegionField = Fs9RegionCode("LS");
  arc.altitude = 2100;
  arc.dmeIdentField = Fs9IdentField("WIL", 2);
  arc.dmeRegionField = Fs9RegionCode("LS");
  arc.radial = 320;
  arc.distance = 18532;
  arc.children = fixture::Fs9LegList(fixture::kFs9TransitionLegsId, Legs(17, 17));

  fixture::Fs9Approach ils;
  ils.runwayNumber = 14;
  ils.type = 4;
  ils.fixIdentField = Fs9IdentField("BE", 3);
  ils.fixRegionField = Fs9RegionCode("LS");
  ils.altitude = 1219.2f;
  ils.heading = 137.0f;
  ils.missedAltitude = 1828.8f;
  // The children are both transitions, then the approach legs with types 1 to 23, the missed
  // approach legs, and last a subrecord with id 0x40 and four plain bytes.
  ils.children = Join({fixture::Fs9TransitionSubrecord(full), fixture::Fs9TransitionSubrecord(arc),
                       fixture::Fs9LegList(fixture::kFs9ApproachLegsId, Legs(1, 23)),
                       fixture::Fs9LegList(fixture::kFs9MissedApproachLegsId, Legs(19, 22)),
                       fixture::Fs9Subrecord(0x40, {1, 2, 3, 4})});
  // The copy keeps altitude, heading, missed altitude and fix region. Its children are replaced
  // below, so it has neither transitions nor missed approach legs.
  fixture::Fs9Approach gps = ils;
  gps.suffix = 'Y';
  gps.runwayNumber = 32;
  gps.type = 1;
  gps.designator = 2;
  gps.gpsOverlay = true;
  gps.fixIdentField = Fs9IdentField("FI32", 6);
  gps.children = fixture::Fs9LegList(fixture::kFs9ApproachLegsId, Legs(15, 18));
  fixture::Fs9Approach skipped = gps;
  // The second argument, 9 here and 6 for the approach before, is what sets this fix apart by
  // type. Everything else stays equal, so the fix alone decides that the approach is skipped.
  skipped.fixIdentField = Fs9IdentField("RW32", 9);
  return Join({fixture::Fs9ApproachSubrecord(ils), fixture::Fs9ApproachSubrecord(gps),
               fixture::Fs9ApproachSubrecord(skipped)});
}

// The order matters: the flags stand directly behind the four-cornered apron, and the triangle
// after it has none. The edge lights follow three corners of the first apron.
fixture::Bytes Aprons() {
  return Join({fixture::Fs9Apron(4, {Near(-40, -40), Near(-40, 260), Near(-90, 260), Near(-90, -40)}),
               fixture::Fs9ApronFlags(2),
               fixture::Fs9Apron(1, {Near(100, 100), Near(100, 160), Near(60, 130)}),
               fixture::Fs9ApronEdgeLights({Near(-40, -40), Near(-40, 260), Near(-90, 260)})});
}

}  // namespace

// Wraps all the parts in one airport record, hence the record count of 1 for the band. The tower
// offsets are plain degrees and put it roughly 220 m north and 230 m east of the airport.
void AddAirportNetworkSamples(CorvaneSample& sample) {
  fixture::Fs9Airport a;
  a.lat = kLat;
  a.lon = kLon;
  a.altitudeMm = 510000;
  a.towerLat = kLat + 0.002;
  a.towerLon = kLon + 0.003;
  a.magvar = 358.5f;
  a.identField = Fs9IdentField("LSZB");
  a.name = "Bern-Belp";
  a.subrecords = Join({Points(), Parking(), Paths(), fixture::Fs9TaxiNames({"A", "B", "ALPHA123", "C&D"}), Aprons(),
                       Approaches()});
  fixture::Fs9Builder::AddBand(sample.AddGroup(0x03), 0x0008D000, 1, fixture::Fs9AirportRecord(a));
}

}  // namespace samples

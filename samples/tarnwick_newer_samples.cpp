// Airports of the bundled sample as current airport editors and newer
// compilers write them: LEAB, an 0x003C record with runway 0x003E, taxiway
// paths 0x0040 and an apron 0x0041; KTST, an 0x00AB record with points,
// parkings and paths with altitudes, an 0x00AF/0x00B0 apron, a helipad with
// its scenery object, an approach 0x00B6 with a transition 0x00B7; and the
// airport summary of section 0xAA for both.
#include <vector>

#include "samples/tarnwick_samples.h"
#include "tests/support/fsx_airport_records.h"
#include "tests/support/fsx_apron_records.h"
#include "tests/support/fsx_approach_records.h"
#include "tests/support/fsx_navaid_records.h"
#include "tests/support/fsx_newer_records.h"
#include "tests/support/fsx_runway_records.h"
#include "tests/support/fsx_scenery_records.h"
#include "tests/support/fsx_waypoint_records.h"

namespace samples {

using fixture::Bytes;
using fixture::FsxBuilder;
using fixture::VertexCode;
namespace packed = fixture::packed;

namespace {

// Callers give latitude first, while the initializer takes longitude first; swapping the two here
// would move every apron vertex of this kind.
VertexCode At(double latitude, double longitude) {
  return {packed::LongitudeCode(longitude), packed::LatitudeCode(latitude)};
}

// Fills what the runways of both airports have in common. Callers set the rest on the returned
// copy, such as transparent for the water runway or pattern for KTST.
fixture::NewerRunwayFields Runway(double latitude, double longitude, uint8_t number, uint16_t surface,
                                  int32_t altitudeMm) {
  fixture::NewerRunwayFields f;
  f.runway.surface = surface;
  f.runway.number = number;
  f.runway.latitude = packed::LatitudeCode(latitude);
  f.runway.longitude = packed::LongitudeCode(longitude);
  f.runway.altitudeMm = altitudeMm;
  f.runway.length = 2700.0f;
  f.runway.width = 60.05f;
  // The heading follows from the runway number less a fixed 2.28 degrees: 9 gives 87.72 and 18
  // gives 177.72.
  f.runway.heading = number * 10.0f - 2.28f;
  f.runway.patternAltitude = 457.2f;
  f.runway.markingsA = 0xFF;
  f.runway.lights = 0x1B;
  return f;
}

// The start, end and name numbers count from zero, so in LEAB, with three points and two names,
// the highest are 2 and 1. One flag sets both drawing fields, and the name number is written twice
// so that the path and its copy agree.
fixture::NewerTaxiwayPath Path(uint16_t start, uint16_t end, uint8_t type, uint8_t name, bool drawn) {
  fixture::NewerTaxiwayPath p;
  p.path = {start, end, 0, type, name, 0x01, 4, 23.0f, 300000};
  p.drawSurface = drawn;
  p.drawDetail = drawn;
  p.nameCopy = name;
  return p;
}

// LEAB: the runway with its transparent water twin, the network and one apron.
Bytes Leab() {
  fixture::AirportFields airport;
  airport.latitude = packed::LatitudeCode(38.9484);
  airport.longitude = packed::LongitudeCode(-1.8636);
  airport.altitudeMm = 701344;
  airport.magvar = 1.0f;
  airport.ident = packed::Ident("LEAB");
  airport.traffic = 0xB2;

  // Same altitude as the main runway but another number, place and surface. The flag has to be set
  // before the list below is built, since the subrecord is encoded there.
  fixture::NewerRunwayFields water = Runway(38.9500, -1.8700, 7, 2, 701344);
  water.transparent = true;
  // The order here is the order in which the subrecords are handed to the record writer. The
  // vertex list stands directly before its apron, and both carry surface 4. The 3 in the apron's
  // last pair equals the number of vertices; KTST has 4 for its four.
  std::vector<Bytes> subrecords = {
      fixture::NewerRunwaySubrecord(Runway(38.9484, -1.8636, 9, 4, 701344),
                                    {fixture::PavementDetail(0x0007, 4, 380.0f, 60.05f),
                                     fixture::ApproachLightsDetail(0x000F, 0xE7, 11),
                                     fixture::VasiDetail(0x000B, 8, 37.5f, 1520.0f, 0.0f, 3.0f)}),
      fixture::NewerRunwaySubrecord(water),
      fixture::TaxiwayPointsSubrecord({{1, 0, packed::LongitudeCode(-1.8650), packed::LatitudeCode(38.9480)},
                                       {2, 0, packed::LongitudeCode(-1.8640), packed::LatitudeCode(38.9478)},
                                       {1, 1, packed::LongitudeCode(-1.8630), packed::LatitudeCode(38.9476)}}),
      fixture::NewerTaxiwayPathsSubrecord(0x0040, {Path(0, 1, 1, 0, true), Path(1, 2, 4, 1, false)}),
      fixture::TaxiNamesSubrecord({"A", "B"}),
      fixture::ApronVerticesSubrecord(4, {At(38.9470, -1.8660), At(38.9470, -1.8640), At(38.9465, -1.8640)}),
      fixture::EditorApronSubrecord(4, 0x03, {}, {3, 1}),
  };
  // LEAB goes through the same writer as the older samples, which takes no head of counts.
  return fixture::AirportRecordBytes(airport, subrecords);
}

// KTST: an 0x00AB airport with what only newer compilers write.
Bytes Ktst() {
  fixture::AirportFields airport;
  airport.latitude = packed::LatitudeCode(41.35186742);
  airport.longitude = packed::LongitudeCode(-89.15308328);
  airport.altitudeMm = 199339;
  airport.towerLatitude = packed::LatitudeCode(41.35226742);
  airport.towerLongitude = packed::LongitudeCode(-89.15258328);
  airport.towerAltitudeMm = 215000;
  // The same angle as -3.5, written as a positive value, whereas the KSEA and KBFI samples use a
  // negative one.
  airport.magvar = 356.5f;
  airport.ident = packed::Ident("KTST");
  airport.traffic = 0x99;
  fixture::NewerHead head;
  // Kept by hand and in step with the subrecords below: one runway, two frequencies, one apron and
  // one helipad. The approach is counted separately in approachCount. Adding or removing such a
  // subrecord means changing these numbers too.
  head.counts = {1, 2, 0, 0, 1, 1};
  head.approachCount = 1;

  fixture::ObjectHead object;
  object.latitude = packed::LatitudeCode(41.35386742);
  object.longitude = packed::LongitudeCode(-89.15108328);
  object.altitudeMm = 6000000;
  object.flags = 0x01;
  // A full turn is 65536 units, so 0xFF49, or 65353, is about 358.99 degrees, the heading that the
  // helipad below gets as a float.
  object.heading = 0xFF49;
  object.imageComplexity = 0;
  object.instanceId = fixture::MakeGuid(0xBE6B8E48, 0x5AAF, 0x4E00, 0xB9547C327496D893ull);
  fixture::Helipad helipad;
  helipad.flags = 0x01;
  // Position is copied from the object, so that the helipad and its scenery object stay in one
  // place when either is moved.
  helipad.latitude = object.latitude;
  helipad.longitude = object.longitude;
  helipad.length = 18.29f;
  helipad.width = 18.29f;
  helipad.heading = 358.99f;

  fixture::NewerRunwayFields runway = Runway(41.35184943, -89.15309158, 18, 4, 199339);
  runway.runway.pattern = 0x20;

  fixture::Com tower;
  // The low byte is the type that the KSEA frequencies use, 6 for the tower and 5 for ground; here
  // the high byte is filled as well.
  tower.type = 0x0706;
  tower.frequencyHz = 118300000;
  tower.name = "TESTFIELD TOWER";
  fixture::Com ground = tower;
  ground.type = 0x0705;
  ground.frequencyHz = 121900000;
  ground.name = "TESTFIELD GROUND";

  fixture::TaxiwayParking gate;
  gate.name = 10;
  gate.pushBack = 3;
  gate.type = 8;
  gate.number = 1;
  gate.radius = 20.0f;
  gate.heading = 90.0f;
  gate.latitude = packed::LatitudeCode(41.3532);
  gate.longitude = packed::LongitudeCode(-89.1508);
  gate.airlineCodes = {"BAW", "AAL", "UAL"};

  // Leads from point 1 to number 0, the only parking of this airport. It reuses Path and then sets
  // flatten, which Path leaves at its default.
  fixture::NewerTaxiwayPath parkingPath = Path(1, 0, 3, 0, true);
  parkingPath.flatten = 0x12;

  // This one leg serves twice, in the leg list of the approach and in that of the transition, so a
  // change here alters both.
  fixture::LegFields toRunway;
  toRunway.type = 4;  // CF
  toRunway.altitudeDescriptor = 4;
  toRunway.turnDirection = 3;
  // The fix type 9 is packed into the ident here. The approach below names the same fix with the
  // type in a field of its own and the ident packed unshifted, so the two values are not
  // interchangeable.
  toRunway.fix = packed::Ident("RW18", 9);
  toRunway.fixRegion = packed::Region("K1");
  toRunway.recommended = packed::Ident("ITST", 8);
  toRunway.theta = 179.58f;
  toRunway.course = 179.58f;
  toRunway.timeOrDistance = 5.0f;
  toRunway.altitude1 = 4000.0f;
  toRunway.altitude2 = 5000.0f;
  fixture::NewerApproachFields approach;
  // Has to go with the runway built above, number 18, and with the fix RW18.
  approach.runway = 18;
  approach.typeByte = 0x04;
  approach.fixType = 9;
  approach.fixIdent = fixture::PackIdentUnshifted("RW18");
  approach.fixRegion = fixture::PackRegion("K1", "KTST");
  approach.altitude = 304.8f;
  approach.heading = 179.58f;
  approach.missedAltitude = 914.4f;
  fixture::NewerTransitionFields transition;
  transition.fixType = 5;
  transition.fixIdent = fixture::PackIdentUnshifted("IDENT");
  transition.fixRegion = fixture::PackRegion("K9");
  transition.altitude = 20.0f;

  // Built in one expression from the fields above, so those must be complete by now. The helipad's
  // object comes first, and the vertex list again directly precedes its apron, both with surface 0
  // and altitude 199500.
  std::vector<Bytes> subrecords = {
      fixture::HelipadObjectSubrecord(fixture::LibraryObjectRecord(
          object, fixture::MakeGuid(0xBACE0492, 0x8723, 0x4804, 0xB66C332F346D2C7Dull), 1.0f)),
      fixture::NewerRunwaySubrecord(runway, {fixture::NewerApproachLightsDetail(0x00B3, 0xE7, 11),
                                             fixture::NewerApproachLightsDetail(0x00B4, 0x23, 5)}),
      [&] {
        // The colour bytes are patched after encoding. The indexes count from the first byte of
        // the whole subrecord, header included, so they depend on the layout that HelipadSubrecord
        // writes.
        Bytes b = fixture::HelipadSubrecord(helipad);
        b[8] = b[9] = b[10] = 0xFF;  // red, green and blue as compilers store them
        return b;
      }(),
      fixture::ComSubrecord(tower),
      fixture::ComSubrecord(ground),
      fixture::NewerTaxiwayPointsSubrecord(
          {{{1, 0, packed::LongitudeCode(-89.15309158), packed::LatitudeCode(41.35284943)}, 0, 199500},
           {{2, 1, packed::LongitudeCode(-89.15100000), packed::LatitudeCode(41.35300000)}, 0, 199500}}),
      fixture::NewerTaxiwayParkingSubrecord({{gate, 199339}}),
      fixture::NewerTaxiwayPathsSubrecord(0x00AE, {Path(0, 1, 1, 0, true), parkingPath}),
      fixture::TaxiNamesSubrecord({"A"}),
      fixture::NewerApronVerticesSubrecord(
          0, 199500, {At(41.3531, -89.1513), At(41.3531, -89.1508), At(41.3534, -89.1508), At(41.3534, -89.1513)}),
      fixture::NewerApronSubrecord(0, 0x03, 199500, {}, {4, 2}),
      fixture::NewerApproachSubrecord(approach, {fixture::LegsSubrecord(0x002D, {toRunway}),
                                                 fixture::NewerTransitionSubrecord(transition, {toRunway})}),
  };
  return fixture::NewerAirportRecordBytes(airport, subrecords, head);
}

}  // namespace

// Adds three sections that describe the same two airports, LEAB first and KTST second in each. The
// count 2 passed with the first two sections is the number of records joined there.
void AddNewerAirportSamples(FsxBuilder& file) {
  FsxBuilder::AddSubsection(file.AddSection(0x03), 0x865D4, 2, fixture::Join({Leab(), Ktst()}));
  FsxBuilder::AddSubsection(file.AddSection(0xAA), 0x865D4, 2,
                            fixture::Join({fixture::NewerAirportSummaryRecord(packed::Ident("LEAB"), 0xC0030000),
                                           fixture::NewerAirportSummaryRecord(packed::Ident("KTST"), 0)}));
  // The name list comes along so that both airports have their names when this kind is used alone.
  fixture::NameList list;
  list.regions = {"Europe", "North America"};
  list.countries = {"Spain", "United States"};
  list.states = {"Castilla-La Mancha", "Illinois"};
  list.cities = {"Albacete", "Testfield"};
  list.names = {"Albacete", "Testfield Regional"};
  // The numbers of a row are indexes into the lists above, with the state index shifted left by
  // four bits: KTST has index 1 throughout, so its state is written 0x0010 and it reads as
  // Testfield Regional in Testfield, Illinois. Reordering a list means renumbering the rows.
  list.idents = {{0, 0, 0x0000, 0, 0, packed::Ident("LEAB")}, {1, 1, 0x0010, 1, 1, packed::Ident("KTST")}};
  FsxBuilder::AddSubsection(file.AddSection(0x27), 2, 1, fixture::NameListRecord(list));
}

}  // namespace samples

// An airport of the bundled sample with runways and approaches: runways with
// every kind of detail, markings, lights and an ILS end, and approaches with
// both kinds of transition, legs of many types and a localizer leg. Details
// and approach children stand in the order that compilers write them.
#include <vector>

#include "samples/tarnwick_samples.h"
#include "tests/support/fsx_airport_records.h"
#include "tests/support/fsx_approach_records.h"
#include "tests/support/fsx_navaid_records.h"
#include "tests/support/fsx_runway_records.h"
#include "tests/support/fsx_waypoint_records.h"

namespace samples {

using fixture::Bytes;
using fixture::FsxBuilder;
namespace packed = fixture::packed;

namespace {

// Joins three runway subrecords in the order of the list at the end: main with seven details,
// parallel with four and water with none.
Bytes Runways() {
  fixture::RunwayFields main;
  main.surface = 4;
  main.number = 16;
  main.designator = 2;
  // AddRunwayApproachSamples gives its ILS record this same ident. The two places pack it with
  // different functions, so it is the text ISEA that has to stay equal if the runway end is to
  // name a navaid of the file.
  main.primaryIls = fixture::PackIdentUnshifted("ISEA");
  main.latitude = packed::LatitudeCode(47.4490);
  main.longitude = packed::LongitudeCode(-122.3093);
  main.altitudeMm = 131978;
  main.length = 3627.1f;
  main.width = 45.7f;
  main.heading = 180.0f;
  main.patternAltitude = 304.8f;
  main.markingsA = 0xFF;
  main.markingsB = 0x60;
  main.lights = 0x2F;
  main.pattern = 0x04;

  // The copy has to wait until main is complete. What is not set again below stays shared: number
  // 16, latitude, altitude, width, heading and pattern altitude.
  fixture::RunwayFields parallel = main;
  parallel.surface = 0;
  parallel.designator = 1;
  // Clears the ident copied from main, else both runways would name the same ILS.
  parallel.primaryIls = 0;
  parallel.longitude = packed::LongitudeCode(-122.3031);
  parallel.length = 2873.0f;
  parallel.markingsA = 0x23;
  parallel.markingsB = 0x00;
  parallel.lights = 0x16;
  parallel.pattern = 0x3F;

  fixture::RunwayFields water;
  water.surface = 2;
  // RunwayNumberName turns numbers above 36 into directions: 39 - 37 = 2 gives EAST, in line with
  // the heading of 90. Designator 4 reads WATER, and so does surface 2 in SurfaceName.
  water.number = 39;
  water.designator = 4;
  water.latitude = packed::LatitudeCode(47.4510);
  water.longitude = packed::LongitudeCode(-122.3200);
  water.length = 1500.0f;
  water.width = 60.0f;
  water.heading = 90.0f;
  water.patternAltitude = 152.4f;

  // The two detail lists share no id: main has 0x0005, 0x0008, 0x0009, 0x000B and 0x000E to
  // 0x0010, parallel has 0x0006, 0x000A, 0x000C and 0x000D. A detail dropped here takes its id out
  // of these runways altogether.
  return fixture::Concat(
      {fixture::RunwaySubrecord(
           main, {fixture::PavementDetail(0x0005, 4, 150.0f, 45.7f), fixture::PavementDetail(0x0008, 4, 60.0f, 45.7f),
                  fixture::PavementDetail(0x0009, 14, 100.0f, 45.7f), fixture::ApproachLightsDetail(0x000F, 0xE6, 21),
                  fixture::ApproachLightsDetail(0x0010, 0x4B, 0), fixture::VasiDetail(0x000B, 8, -30.0f, 350.0f, 9.0f, 3.0f),
                  fixture::VasiDetail(0x000E, 3, 30.0f, 300.0f, 150.0f, 2.75f)}),
       fixture::RunwaySubrecord(parallel, {fixture::PavementDetail(0x0006, 0, 200.0f, 45.7f),
                                           fixture::PavementDetail(0x000A, 17, 120.0f, 45.7f),
                                           fixture::VasiDetail(0x000C, 7, 25.0f, 320.0f, 0.0f, 3.0f),
                                           fixture::VasiDetail(0x000D, 12, 25.0f, 320.0f, 0.0f, 3.0f)}),
       fixture::RunwaySubrecord(water)});
}

// Distances are stored in metres.
fixture::LegFields Leg(uint8_t type, const char* fix, uint8_t fixType, float course, float distance,
                       float altitude1 = 0, uint8_t descriptor = 0) {
  // A null fix leaves both ident and region 0, while a named fix gets region K1. Turn direction,
  // flags, theta and the recommended navaid keep the defaults of LegFields, so callers set them on
  // the returned leg.
  fixture::LegFields f;
  f.type = type;
  f.fix = fix ? packed::Ident(fix, fixType) : 0;
  f.fixRegion = fix ? packed::Region("K1") : 0;
  f.course = course;
  f.timeOrDistance = distance;
  f.altitude1 = altitude1;
  f.altitudeDescriptor = descriptor;
  return f;
}

// Builds the legs and transitions as locals, then nests them into two approach subrecords. The
// order of the braces in the return statement, not that of the locals, decides the order of the
// bytes.
Bytes Approaches() {
  fixture::ApproachFields ils;
  ils.runway = 16;
  // The low four bits hold the type and the bits above them the designator: 0x24 is type 4 with
  // designator 2, which is RIGHT in RunwayDesignatorName too.
  ils.typeByte = 0x24;  // ILS, RIGHT
  ils.fix = packed::Ident("SEA", 2);
  ils.fixRegion = packed::Region("K1");
  ils.altitude = 914.4f;
  ils.heading = 163.0f;
  ils.missedAltitude = 609.6f;

  // 7408 metres are four nautical miles and 914.4 metres are 3000 feet; chart values have to be
  // converted before they go in here.
  fixture::LegFields hold = Leg(14, "SEA", 2, 343.0f, 7408.0f, 914.4f, 2);
  hold.turnDirection = 2;
  fixture::LegFields arc = Leg(17, "ALPSE", 6, 0, 0);
  fixture::LegFields final = Leg(4, "RW16R", 9, 163.0f, 9630.4f, 396.2f, 1);
  final.flags = 0x04;
  fixture::LegFields missed = Leg(8, "RW16R", 9, 163.0f, 0, 609.6f, 2);
  missed.flags = 0x01;
  missed.recommended = packed::Ident("ISEA", 8);
  missed.recommendedRegion = packed::Region("K1");
  fixture::LegFields direct = Leg(7, "SEA", 2, 0, 0, 609.6f, 3);
  direct.recommended = packed::Ident("SE", 3);
  // This leg and the next have no fix, so the null pointer makes Leg store 0 for ident and region.
  fixture::LegFields heading = Leg(22, nullptr, 0, 270.0f, 0);
  fixture::LegFields radial = Leg(23, nullptr, 0, 180.0f, 0);
  radial.theta = 45.0f;
  radial.turnDirection = 1;
  fixture::LegFields timed = Leg(12, "SEA", 2, 163.0f, 1.5f, 914.4f, 4);
  timed.flags = 0x02;

  fixture::TransitionFields full;
  full.type = 1;
  full.fix = packed::Ident("ALPSE", 5);
  full.fixRegion = packed::Region("K1");
  full.altitude = 1219.2f;
  // Unlike full, this transition also fills the DME fields. SEA goes in twice: as the fix with
  // type 2, and as the DME ident without a type argument.
  fixture::TransitionFields dme;
  dme.type = 2;
  dme.fix = packed::Ident("SEA", 2);
  dme.fixRegion = packed::Region("K1");
  dme.altitude = 1066.8f;
  dme.dmeIdent = packed::Ident("SEA");
  dme.dmeRegion = packed::Region("K1");
  dme.radial = 340;
  dme.distance = 12.0f;

  // Starts from the finished ils, so runway 16, region, altitude, heading and missed altitude
  // carry over, and a change to those in ils changes both approaches.
  fixture::ApproachFields gps = ils;
  gps.suffix = 'Y';
  // 0x91 splits into 1 in the low four bits for GPS, 1 in the next three for LEFT, and the top bit
  // 0x80 for the overlay.
  gps.typeByte = 0x91;  // GPS, LEFT, overlay
  gps.fix = packed::Ident("ALPSE", 6);

  return fixture::Concat(
      {fixture::ApproachSubrecord(
           ils, {fixture::LegsSubrecord(0x002D, {Leg(15, "SEA", 2, 0, 0, 914.4f, 2), hold, final}),
                 fixture::LegsSubrecord(0x002E, {missed, direct, timed}),
                 fixture::TransitionSubrecord(full, {Leg(15, "ALPSE", 5, 0, 0, 1219.2f, 2), Leg(18, "SEA", 2, 163.0f, 14816.0f)}),
                 fixture::TransitionSubrecord(dme, {arc})}),
       fixture::ApproachSubrecord(gps, {fixture::LegsSubrecord(0x002D, {Leg(1, "SEA", 2, 90.0f, 0), Leg(9, "ALPSE", 5, 163.0f, 3704.0f),
                                                                        Leg(21, nullptr, 0, 163.0f, 0)}),
                                        fixture::LegsSubrecord(0x002E, {heading, radial})})});
}

}  // namespace

// KSEA with its runways and approaches; the name list and the ILS record
// that the primary end of 16R names come along, so that the kind works alone.
// In the combined sample the later name-list and navaid kinds provide them.
void AddRunwayApproachSamples(FsxBuilder& file) {
  // WriteAirport looks up the name entry by ident and gives up with message 23 when there is none,
  // so KSEA has to stand in the name list below as well.
  fixture::AirportFields airport;
  airport.latitude = packed::LatitudeCode(47.4499);
  airport.longitude = packed::LongitudeCode(-122.3118);
  airport.altitudeMm = 131978;
  airport.magvar = -17.0f;
  airport.ident = packed::Ident("KSEA");
  Bytes subrecords = fixture::Concat({Runways(), Approaches()});
  FsxBuilder::AddSubsection(file.AddSection(0x03), 0x83422, 1, fixture::AirportRecordBytes(airport, {subrecords}));

  fixture::NameList list;
  list.regions = {"North America"};
  list.countries = {"United States"};
  list.states = {"Washington"};
  list.cities = {"Seattle"};
  list.names = {"Seattle-Tacoma Intl"};
  list.idents = {{0, 0, 0x0000, 0, 0, packed::Ident("KSEA")}};
  FsxBuilder::AddSubsection(file.AddSection(0x27), 2, 1, fixture::NameListRecord(list));

  fixture::VorIlsFields ils;
  ils.type = 4;
  ils.flags = 0x00;
  ils.latitude = packed::LatitudeCode(47.4320);
  ils.longitude = packed::LongitudeCode(-122.3110);
  // Units differ from field to field: the altitude is in millimetres (115 metres), the frequency
  // in hertz (110.9 MHz) and the range in metres (15 nautical miles).
  ils.altitudeMm = 115000;
  ils.frequencyHz = 110900000;
  ils.rangeM = 27780.0f;
  ils.magvar = -17.0f;
  ils.ident = fixture::PackIdent("ISEA");
  // The region field also carries the airport's ident, which ties this ILS to KSEA.
  ils.region = fixture::PackRegion("K1", "KSEA");
  ils.heading = 163.0f;
  ils.width = 5.0f;
  FsxBuilder::AddSubsection(file.AddSection(0x13), 0x83422, 1,
                            fixture::VorIlsRecord(ils, {fixture::NameSubrecord("Seattle ILS RWY 16R")}));
}

}  // namespace samples

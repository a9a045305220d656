// The airports of the bundled sample: KSEA with a tower, the runways and
// approaches of the runway sample, starts, frequencies, a helipad, delete
// instructions and a taxiway network with parking (its NDB and terminal
// waypoints come from the navaid and waypoint samples, its fuel from the
// airport summary), and LEAR, a field of a current airport editor with its
// fuel in the airport record and the taxiway sign of the scenery-object
// sample in its taxiway area.
#include <string>
#include <vector>

#include "samples/tarnwick_samples.h"
#include "tests/support/fsx_airport_records.h"
#include "tests/support/fsx_scenery_records.h"
#include "tests/support/fsx_waypoint_records.h"

namespace samples {

namespace {

using fixture::Bytes;
namespace packed = fixture::packed;

uint32_t U32(const Bytes& b, size_t at) {
  return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | static_cast<uint32_t>(b.at(at + 3)) << 24;
}

// The subrecords of the first airport record that AddRunwayApproachSamples
// writes: its runways and approaches, which stand in this kind's KSEA (the
// combined sample holds one KSEA).
Bytes RunwayApproachSubrecords() {
  fixture::FsxBuilder scratch;
  AddRunwayApproachSamples(scratch);
  Bytes file = scratch.Build();
  for (uint32_t i = 0; i < U32(file, 0x14); ++i) {
    size_t entry = 0x38 + 20 * size_t{i};
    if (U32(file, entry) != 0x03 || U32(file, entry + 0x08) == 0) continue;
    size_t record = U32(file, U32(file, entry + 0x0C) + 0x08);
    size_t size = U32(file, record + 2);
    return Bytes(file.begin() + static_cast<long>(record + 0x38), file.begin() + static_cast<long>(record + size));
  }
  return {};
}

Bytes NameSubrecord(const std::string& name) {
  Bytes payload(name.begin(), name.end());
  payload.push_back(0);
  return fixture::AirportSubrecord(0x0019, payload);
}

Bytes Seattle() {
  const uint32_t lat = packed::LatitudeCode(47.449);
  const uint32_t lon = packed::LongitudeCode(-122.309);
  fixture::AirportFields f;
  f.ident = packed::Ident("KSEA");
  f.latitude = lat;
  f.longitude = lon;
  f.altitudeMm = 131978;
  f.towerLatitude = packed::LatitudeCode(47.4479);
  f.towerLongitude = packed::LongitudeCode(-122.3085);
  f.towerAltitudeMm = 177000;
  f.magvar = -16.0f;
  f.traffic = 204;
  f.fuelWord = 0x0000003F;  // the airport summary's entry wins over it

  auto point = [](uint8_t type, double latitude, double longitude) {
    return fixture::TaxiwayPoint{type, 0, packed::LongitudeCode(longitude), packed::LatitudeCode(latitude)};
  };
  fixture::TaxiwayParking gate;
  gate.name = 12;  // GATE_A
  gate.type = 10;  // GATE_HEAVY
  gate.number = 3;
  gate.pushBack = 3;
  gate.radius = 36.0f;
  gate.heading = 270.0f;
  gate.teeOffsets[0] = 28.5f;
  gate.teeOffsets[1] = 36.0f;
  gate.latitude = packed::LatitudeCode(47.4455);
  gate.longitude = packed::LongitudeCode(-122.3035);
  gate.airlineCodes = {"ASA", "QXE"};
  fixture::TaxiwayParking ramp = gate;
  ramp.name = 1;  // PARKING
  ramp.type = 2;  // RAMP_GA_SMALL
  ramp.number = 17;
  ramp.pushBack = 0;
  ramp.radius = 10.0f;
  ramp.teeOffsets[0] = ramp.teeOffsets[1] = 0.0f;
  ramp.airlineCodes.clear();

  fixture::DeleteAirport deleted;
  deleted.flags1 = 0x88;  // frequencies, taxiways
  deleted.flags2 = 0x08;  // control towers
  deleted.runways = {{4, 16, 1}};
  deleted.starts = {{16, 1, 1}};
  deleted.frequencies = {6u << 28 | 119900000};

  return fixture::AirportRecordBytes(
      f, {NameSubrecord("Seattle-Tacoma Intl"),
          RunwayApproachSubrecords(),
          fixture::DeleteAirportSubrecord(deleted),
          fixture::StartSubrecord({16, 1, 1, packed::LongitudeCode(-122.3110), packed::LatitudeCode(47.4638), 131978,
                                   180.0f}),
          fixture::StartSubrecord({44, 0, 3, packed::LongitudeCode(-122.3050), packed::LatitudeCode(47.4440), 131978,
                                   0.0f}),
          fixture::ComSubrecord({6, 119900000, "Seattle Tower"}),
          fixture::ComSubrecord({5, 121700000, "Seattle Ground"}),
          fixture::ComSubrecord({1, 118000000, "Seattle ATIS"}),
          fixture::ComSubrecord({14, 128000000, "Pre-taxi clearance"}),
          fixture::HelipadSubrecord({0, 0x21, packed::LongitudeCode(-122.3050), packed::LatitudeCode(47.4440), 131978,
                                     18.3f, 18.3f, 90.0f}),
          fixture::TaxiwayPointsSubrecord({point(1, 47.4500, -122.3050), point(2, 47.4480, -122.3060),
                                           point(4, 47.4460, -122.3040), point(1, 47.4455, -122.3035)}),
          fixture::TaxiwayPathsSubrecord({{1, 0, 1, 2, 16, 0x01, 4, 45.72f, 0},
                                          {1, 2, 0, 1, 0, 0xB5, 4, 22.86f, 340000},
                                          {2, 3, 0, 6, 1, 0x00, 0, 7.5f, 0}}),
          fixture::TaxiNamesSubrecord({"A", "B"}),
          fixture::TaxiwayParkingSubrecord({gate, ramp})});
}

Bytes Argavirtual() {
  // The sign record of the scenery-object sample stands at latitude code
  // 148355329, longitude code 395024025, inside these points.
  fixture::AirportFields f;
  f.ident = packed::Ident("LEAR");
  f.latitude = 148355329;
  f.longitude = 395024025;
  f.altitudeMm = 750050;
  f.magvar = 3.0f;
  f.traffic = 178;
  f.fuelWord = 0xC3FFFFFF;  // every fuel available; the high bits are flags
  return fixture::AirportRecordBytes(
      f, {fixture::TaxiwayPointsSubrecord({{1, 0, 395020000, 148350000}, {5, 1, 395030000, 148360000}}),
          fixture::TaxiNamesSubrecord({"RODADURA"}),
          fixture::TaxiwayPathsSubrecord({{0, 1, 0, 1, 0, 0x24, 1, 15.0f, 0}})});
}

}  // namespace

void AddAirportSamples(fixture::FsxBuilder& file) {
  fixture::FsxBuilder::AddSubsection(file.AddSection(0x03), 0x2B3, 2, fixture::Join({Seattle(), Argavirtual()}));
  fixture::NameList list;
  list.regions = {"K1", ""};
  list.countries = {"United States", "Spain"};
  list.states = {"Washington", "Arganda del Rey"};
  list.cities = {"Seattle", "Madrid"};
  list.names = {"Seattle-Tacoma Intl", "Aerodromo de Argavirtual"};
  list.idents = {{0, 0, 0x0000, 0, 0, packed::Ident("KSEA")}, {1, 1, 0x0010, 1, 1, packed::Ident("LEAR")}};
  fixture::FsxBuilder::AddSubsection(file.AddSection(0x27), 2, 1, fixture::NameListRecord(list));
}

}  // namespace samples

// Airports for the bundled FS2004 sample: the name-list airport with every
// subrecord kind of its own (delete instructions leading and listed, starts,
// frequencies, a helipad, runways with every child kind, an unknown
// subrecord and a lone apron companion) and taxiway signs near it, and the
// airport of the sample's ILS and terminal waypoint.
#include "samples/corvane_samples.h"
#include "tests/support/fs9_airport_records.h"
#include "tests/support/fs9_navaid_records.h"
#include "tests/support/fs9_object_records.h"

namespace samples {

namespace {

fixture::Bytes Join(const std::vector<fixture::Bytes>& parts) {
  fixture::Bytes all;
  for (const fixture::Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

fixture::Bytes EveryRunwayChild() {
  std::vector<fixture::Bytes> children;
  for (uint16_t id = 5; id <= 10; ++id)
    children.push_back(fixture::Fs9RunwaySurfaceChild(id, 4, 60.0f + id, 45, id != 6));
  for (uint16_t id = 11; id <= 14; ++id)
    children.push_back(fixture::Fs9VasiChild(id, static_cast<uint16_t>(id - 4), id % 2 ? -20.0f : 20.0f, 300, 9, 3));
  children.push_back(fixture::Fs9ApproachLightsChild(15, 0xE3, 21));
  children.push_back(fixture::Fs9ApproachLightsChild(16, 0x4C, 0));
  children.push_back(fixture::Fs9Subrecord(0x40, {1, 2, 3, 4}));
  return Join(children);
}

fixture::Bytes SeattleRecord() {
  fixture::Fs9DeleteAirport leading;
  leading.flags = 0xFD;
  leading.runways = {{4, 16, 1}, {0, 34, 2}};
  leading.starts = {{16, 1, 1}};
  leading.frequencies = {{118300000, 6}, {121900000, 5}};
  fixture::Fs9DeleteAirport listed;
  listed.flags = 0x21;
  listed.flagsOnly = true;

  fixture::Fs9Runway runway;
  runway.surface = 4;
  runway.number = 16;
  runway.designator = 1;
  runway.secondaryNumber = 34;
  runway.secondaryDesignator = 2;
  runway.primaryIls = fixture::Fs9IdentNumber("ISEA");  // gathered nowhere
  runway.secondaryIls = fixture::Fs9IdentNumber("ISTT");
  runway.lat = 47.4375;
  runway.lon = -122.3125;
  runway.altitudeMm = 130000;
  runway.length = 3627;
  runway.width = 46;
  runway.heading = 180.5f;
  runway.patternAltitude = 304.8f;
  runway.markings = 0x1FFF;
  runway.lights = 0x1F;
  runway.pattern = 0x24;
  runway.children = EveryRunwayChild();
  fixture::Fs9Runway grass = runway;
  grass.surface = 1;
  grass.number = 37;
  grass.designator = 0;
  grass.primaryIls = grass.secondaryIls = 0;
  grass.markings = 0;
  grass.lights = 0;
  grass.pattern = 0x1B;
  grass.children = {};

  fixture::Fs9Start start;
  start.number = 16;
  start.designator = 1;
  start.lat = 47.46875;
  start.lon = -122.3125;
  start.altitudeMm = 130000;
  start.heading = 180.5f;
  fixture::Fs9Start water = start;
  water.type = 2;
  water.number = 0;
  water.designator = 4;
  fixture::Fs9Helipad helipad;
  helipad.surface = 0;
  helipad.flags = 0x14;
  helipad.lat = 47.4375;
  helipad.lon = -122.28125;
  helipad.altitudeMm = 130000;
  helipad.length = 20;
  helipad.width = 20;
  helipad.heading = 90;

  fixture::Fs9Airport a;
  a.lat = 47.4375;
  a.lon = -122.3125;
  a.altitudeMm = 130000;
  a.towerLat = 47.453125;
  a.towerLon = -122.296875;
  a.towerAltitudeMm = 160000;
  a.magvar = 342;
  a.identField = fixture::Fs9IdentNumber("KSEA") << 5;
  a.services = 0x80C0C000;
  a.leading = fixture::Fs9DeleteAirportSubrecord(leading);
  a.name = "Seattle-Tacoma Int'l";
  a.subrecords =
      Join({fixture::Fs9RunwaySubrecord(runway), fixture::Fs9RunwaySubrecord(grass), fixture::Fs9StartSubrecord(start),
            fixture::Fs9StartSubrecord(water), fixture::Fs9ComSubrecord(1, 118000000, "Seattle ATIS"),
            fixture::Fs9ComSubrecord(6, 119900000, "Seattle Tower & Co"), fixture::Fs9HelipadSubrecord(helipad),
            fixture::Fs9Subrecord(0x99, {0xDE, 0xAD, 0xBE, 0xEF, 0x2D, 0x2D}), fixture::Fs9Subrecord(0x30, {0, 3}),
            fixture::Fs9DeleteAirportSubrecord(listed)});
  return fixture::Fs9AirportRecord(a);
}

// At the sample's ILS and terminal waypoint (both LSZH's).
fixture::Bytes ZurichRecord() {
  fixture::Fs9Runway runway;
  runway.surface = 0;
  runway.number = 14;
  runway.secondaryNumber = 32;
  runway.primaryIls = fixture::Fs9IdentNumber("IZH");
  runway.altitudeMm = 432000;
  runway.length = 3300;
  runway.width = 60;
  runway.heading = 137.5f;
  runway.lights = 0x05;
  runway.children = fixture::Fs9VasiChild(11, 8, -20, 300, 9, 3);
  fixture::Fs9Airport a;
  a.altitudeMm = 432000;
  a.towerLat = 0;
  a.identField = fixture::Fs9IdentField("LSZH");
  a.services = 0x40000C00;
  a.name = "Zurich";
  a.subrecords = Join({fixture::Fs9RunwaySubrecord(runway), fixture::Fs9ComSubrecord(6, 118100000, "Zurich Tower")});
  return fixture::Fs9AirportRecord(a);
}

// Taxiway-sign records of one sign each near Seattle: 1 km east (written
// inside the airport), 0.3 degree north (taken by it, written nowhere) and
// 0.6 degree south (near no airport).
fixture::Bytes SeattleSigns() {
  fixture::Bytes records;
  const struct {
    double lat, lon;
    const char* label;
  } signs[] = {{47.4375, -122.3, "l[16L-34R]"}, {47.7375, -122.3125, "m[B]"}, {46.8375, -122.3125, "i[C]"}};
  for (const auto& s : signs) {
    fixture::Fs9Placement place;
    place.latitude = fixture::Fs9RawLatitude(s.lat);
    place.longitude = fixture::Fs9RawLongitude(s.lon);
    // One sign per record: where the record lands cannot shift a next sign.
    fixture::Bytes record = fixture::Fs9TaxiwaySigns(place, {{10, -5, 0x4000, 3, 1, s.label}});
    records.insert(records.end(), record.begin(), record.end());
  }
  return records;
}

}  // namespace

void AddAirportSamples(CorvaneSample& sample) {
  fixture::Fs9Builder::AddBand(sample.AddGroup(0x25), 0x0008D000, 3, SeattleSigns());
  fixture::Bytes records = Join({SeattleRecord(), ZurichRecord()});
  fixture::Fs9Builder::AddBand(sample.AddGroup(0x03), 0x0008D000, 2, records);
}

}  // namespace samples

// Writes a large FS2004 facility file for measuring Corvane, about SIZE_MB
// megabytes: a name list, airports with runways (every child kind), starts,
// frequencies, helipads and delete instructions, VORs, NDBs, markers,
// waypoints with routes, boundaries and geopol lines (through their record
// references), scenery objects of every kind, exclusion rectangles and a few
// models. Every kind fills its share of the size in bands of about 1 MB.
//   make_bench_fs9 OUT.bgl SIZE_MB
//
// Airports carry nothing that is gathered from other types (ILS, taxiway
// signs, terminal waypoints), so that the time stays linear in the size; the
// airport-heavy series adds those.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/fs9_airport_records.h"
#include "tests/support/fs9_builder.h"
#include "tests/support/fs9_navaid_records.h"
#include "tests/support/fs9_object_records.h"

namespace {

using fixture::Bytes;

// Band tests the size before each record, so a band ends with the first record that reaches this
// size and runs over by less than that record. main divides by the same value to turn a share into
// a number of bands.
constexpr size_t kBandSize = 1 << 20;

void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// Positions spread over a few degrees around 47 N 8 E.
double Latitude(uint32_t i) { return 46.0 + (i * 7919u % 20000u) * 1e-4; }
// The products are unsigned, so a large index wraps harmlessly instead of overflowing. Index 1
// gives 104729 % 20000 = 4729, hence 7.4729; results stay from 7.0 up to, but not including, 9.0.
double Longitude(uint32_t i) { return 7.0 + (i * 104729u % 20000u) * 1e-4; }

// Writes i in base 26 with A as zero, last letter first, padded to the given length. Ident(27, 3)
// is "ABB". Higher digits are dropped, so two-letter idents repeat after 676 indexes and
// three-letter ones after 17576.
std::string Ident(uint32_t i, size_t length) {
  std::string ident;
  for (size_t k = 0; k < length; ++k, i /= 26) ident.insert(ident.begin(), static_cast<char>('A' + i % 26));
  return ident;
}

// Derives each value from the index alone, so a run can be repeated exactly. The casts to 16 bits
// wrap on purpose-built multiples: index 24 gives a heading of 65544 - 65536 = 8.
fixture::Fs9Placement Place(uint32_t i) {
  fixture::Fs9Placement p;
  p.latitude = fixture::Fs9RawLatitude(Latitude(i));
  p.longitude = fixture::Fs9RawLongitude(Longitude(i));
  p.altitudeMm = static_cast<int32_t>(i % 5000) * 10;
  p.altitudeIsAgl = static_cast<uint16_t>(i & 1);
  p.pitch = static_cast<uint16_t>(i * 17);
  p.bank = static_cast<uint16_t>(i * 29);
  p.heading = static_cast<uint16_t>(i * 2731);
  p.imageComplexity = i % 5;
  return p;
}

// Records made by `make(i)` until the band holds about kBandSize bytes.
Bytes Band(const std::function<Bytes(uint32_t)>& make, uint32_t* count, uint32_t first = 0) {
  Bytes band;
  *count = 0;
  // Each call must return at least one byte, or the loop would not end. The count goes up once per
  // call, however many pieces make(i) joined together.
  for (uint32_t i = first; band.size() < kBandSize; ++i, ++*count) Append(band, make(i));
  return band;
}

// The remainder by 8 picks the kind. Two of the eight values give buildings, so these make up a
// quarter of the objects.
Bytes SceneryObject(uint32_t i) {
  // Pairs each roof code with the number of words its building is given; the two must be changed
  // together.
  static const struct {
    uint16_t roof;
    size_t words;
  } kRoofs[] = {{4, 18}, {6, 22}, {7, 20}, {8, 25}, {9, 20}, {10, 17}};
  switch (i % 8) {
    case 0:
    case 1: {
      // Dividing by 8 first moves to the next roof once per round of eight, so all six come up
      // within 48 indexes. Index 17 gives 17 / 8 % 6 = 2: roof 7 with 20 words, running from 13 to
      // 70.
      const auto& r = kRoofs[i / 8 % 6];
      std::vector<uint16_t> words;
      for (size_t k = 0; k < r.words; ++k) words.push_back(static_cast<uint16_t>(10 + 3 * k + i % 7));
      return fixture::Fs9GenericBuilding(Place(i), 1.0f + i % 3, r.roof, words);
    }
    case 2:
      return fixture::Fs9LibraryObject(Place(i), {0x0A1B2C3D, 0x4E5F6071, 0x8293A4B5, i}, 1.0f);
    // The beacon follows its object in the same bytes, so Band counts the pair as one record.
    case 3: {
      Bytes r = fixture::Fs9LibraryObject(Place(i), {0x12345678, 0x9ABCDEF0, 0x0F0F0F0F, i}, 0.5f);
      Append(r, fixture::Fs9AttachedBeacon(0, 0, 0x4000, static_cast<uint8_t>(240 + i % 6), "beacon_top"));
      return r;
    }
    case 4: return fixture::Fs9Windsock(Place(i), 8.0f, 4.5f, 0x00C0C0C0, 0x00FF8000, static_cast<uint16_t>(i & 1));
    case 5: {
      std::string params = "scale=1.5;color=red";
      Bytes tail(params.begin(), params.end());
      // The iterator range copies only the characters, so the terminating zero has to be added by
      // hand.
      tail.push_back(0);
      return fixture::Fs9Effect(Place(i), "fx_beacon_white", tail);
    }
    case 6: return fixture::Fs9RefuelTrigger(Place(i), 3.0f, 0x40000C00);
    default:
      return fixture::Fs9WeatherTrigger(Place(i), 150.0f, static_cast<uint16_t>(i % 5), 90.0f, 1.2f,
                                        {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}});
  }
}

Bytes Vor(uint32_t i) {
  fixture::Fs9Vor vor;
  vor.type = static_cast<uint8_t>(1 + i % 3);
  vor.flags = i % 2 ? 17 : 1;
  vor.lat = Latitude(i);
  vor.lon = Longitude(i);
  vor.altitudeMm = 430000;
  // Steps of 50 kHz from 108.00 to 117.95 MHz, repeating after 200 indexes.
  vor.frequencyHz = 108000000 + 50000 * static_cast<int32_t>(i % 200);
  vor.range = 92660;
  vor.magvar = 358.5f;
  vor.identField = fixture::Fs9IdentField(Ident(i, 3));
  vor.regionField = fixture::Fs9RegionCode("LS");
  vor.dmeLat = vor.lat;
  vor.dmeLon = vor.lon;
  vor.dmeAltitudeMm = 430000;
  vor.dmeRange = 92660;
  vor.name = "Vor " + Ident(i, 5);
  return fixture::Fs9VorRecord(vor);
}

Bytes Ndb(uint32_t i) {
  fixture::Fs9Ndb ndb;
  ndb.type = static_cast<uint16_t>(i % 4);
  ndb.frequencyHz = 200000 + 1000 * static_cast<int32_t>(i % 300);
  ndb.lat = Latitude(i);
  ndb.lon = Longitude(i);
  ndb.range = 46330;
  ndb.magvar = 1.5f;
  ndb.identField = fixture::Fs9IdentField(Ident(i, 2));
  ndb.regionField = fixture::Fs9RegionCode("LS");
  // The remainder is zero for every seventh index, starting at 0, and those get the name with the
  // ampersand.
  ndb.name = i % 7 ? "Zurich NDB" : "Kloten & Co";
  return fixture::Fs9NdbRecord(ndb);
}

Bytes Marker(uint32_t i) {
  fixture::Fs9Marker marker;
  marker.type = static_cast<uint8_t>(i % 4);
  // The largest product is 8160 * 7 = 57120, which still fits in 16 bits.
  marker.heading = static_cast<uint16_t>(8160 * (i % 8));
  marker.lat = Latitude(i);
  marker.lon = Longitude(i);
  marker.identField = fixture::Fs9IdentField(Ident(i, 2));
  marker.regionField = fixture::Fs9RegionCode("LS");
  return fixture::Fs9MarkerRecord(marker);
}

Bytes Waypoint(uint32_t i) {
  using fixture::Fs9IdentField;
  using fixture::Fs9RegionCode;
  fixture::Fs9Waypoint w;
  w.type = static_cast<uint8_t>(1 + i % 5);
  w.lat = Latitude(i);
  w.lon = Longitude(i);
  w.magvar = 358.0f;
  w.identField = Fs9IdentField(Ident(i, 5));
  // The region code stands alone here; the airport-heavy generator also puts an airport ident into
  // this field for its terminal waypoints.
  w.regionField = Fs9RegionCode("LS");
  // Only odd indexes carry routes. They name waypoints by the idents that later indexes produce:
  // index 1 refers to "AAAAC", "AAAAD" and "AAAAE". The second route leaves its last three values
  // zero.
  if (i % 2)
    w.routes = {{2, "UN871", Fs9IdentField(Ident(i + 1, 5)), Fs9RegionCode("LS"), 7620, Fs9IdentField(Ident(i + 2, 5)),
                 Fs9RegionCode("LF"), 3048},
                {1, "A&B", Fs9IdentField(Ident(i + 3, 5)), Fs9RegionCode("LS"), 1500, 0, 0, 0}};
  return fixture::Fs9WaypointRecord(w);
}

Bytes Boundary(uint32_t i) {
  fixture::Fs9Boundary b;
  b.type = static_cast<uint8_t>(1 + i % 8);
  b.altitudeTypes = 0x21;
  b.maximumMm = 3048000;
  double lat = Latitude(i), lon = Longitude(i);
  // This assignment starts the subrecord bytes and must stay ahead of the Append calls, which
  // would otherwise be overwritten.
  b.subrecords = fixture::Fs9FrequencySubrecord(118100000, "Zurich Approach");
  Append(b.subrecords, fixture::Fs9NameSubrecord("TMA " + Ident(i, 4)));
  // The points go south, east, north and back west, and the fifth repeats the first position to
  // close the quarter-degree square.
  Append(b.subrecords, fixture::Fs9PointList({{1, 0, lat, lon, 0},
                                              {2, 0, lat - 0.25, lon, 0},
                                              {3, 0, lat - 0.25, lon + 0.25, 0},
                                              {4, 1, lat, lon + 0.25, 0},
                                              {5, 2, lat, lon, 0}}));
  Append(b.subrecords, fixture::Fs9PointList({{6, 3, lat, 0, 9260}}));
  return fixture::Fs9BoundaryRecord(b);
}

Bytes Geopol(uint32_t i) {
  fixture::Fs9Geopol g;
  // Gives 0, 0x40, 0x80 or 0xC0, so only the top two bits change and the value fits in a byte.
  g.flags = static_cast<uint8_t>(0x40 * (i % 4));
  double lat = Latitude(i), lon = Longitude(i);
  g.minLon = lon;
  g.minLat = lat - 1;
  g.maxLon = lon + 1;
  g.maxLat = lat;
  // The line runs south-east and ends 11/12 of a degree from its start, inside the one-degree box
  // set above. The divisor must stay floating point, since k / 12 in integers would put all twelve
  // vertices on one spot.
  for (int k = 0; k < 12; ++k) g.vertices.push_back({lat - k / 12.0, lon + k / 12.0});
  return fixture::Fs9GeopolRecord(g);
}

Bytes Exclusion(uint32_t i) {
  double lat = Latitude(i), lon = Longitude(i);
  // The type value runs from 8 to 120 in steps of 16. The corners are passed as west, north, east,
  // south, which is why the larger latitude comes first.
  return fixture::Fs9Exclusion(static_cast<uint16_t>(8 + (i % 8) * 16), fixture::Fs9RawLongitude(lon),
                               fixture::Fs9RawLatitude(lat + 0.01), fixture::Fs9RawLongitude(lon + 0.01),
                               fixture::Fs9RawLatitude(lat));
}

// Builds twelve children with consecutive ids from 5 to 16. The id also varies their contents: the
// third group of arguments below, id - 4, runs from 7 to 10.
Bytes RunwayChildren() {
  Bytes children;
  for (uint16_t id = 5; id <= 10; ++id) Append(children, fixture::Fs9RunwaySurfaceChild(id, 4, 60.0f + id, 45, id != 6));
  for (uint16_t id = 11; id <= 14; ++id)
    Append(children, fixture::Fs9VasiChild(id, static_cast<uint16_t>(id - 4), id % 2 ? -20.0f : 20.0f, 300, 9, 3));
  Append(children, fixture::Fs9ApproachLightsChild(15, 0xE3, 21));
  Append(children, fixture::Fs9ApproachLightsChild(16, 0x4C, 0));
  return children;
}

// An airport with every subrecord kind that Corvane decodes without records
// of other types. (Taxiways, aprons and approaches join here as their
// decoders land.)
Bytes Airport(uint32_t i) {
  // The children do not depend on the index, so they are built once, on the first call, and reused
  // for every airport.
  static const Bytes kChildren = RunwayChildren();
  double lat = Latitude(i), lon = Longitude(i);
  fixture::Fs9DeleteAirport leading;
  leading.flags = 0xFD;
  leading.runways = {{4, 16, 1}, {0, 34, 2}};
  leading.starts = {{16, 1, 1}};
  leading.frequencies = {{118300000, 6}, {121900000, 5}};

  fixture::Fs9Runway runway;
  runway.surface = 4;
  runway.number = static_cast<uint8_t>(1 + i % 18);
  runway.designator = 1;
  // The number is 1 to 18, so the opposite end is 19 to 36 and needs no wrapping.
  runway.secondaryNumber = static_cast<uint8_t>(runway.number + 18);
  runway.secondaryDesignator = 2;
  runway.lat = lat;
  runway.lon = lon;
  runway.altitudeMm = 130000;
  runway.length = 3627;
  runway.width = 46;
  runway.heading = 10.0f * runway.number + 0.5f;
  runway.patternAltitude = 304.8f;
  runway.markings = 0x1FFF;
  runway.lights = 0x1F;
  runway.pattern = 0x24;
  runway.children = kChildren;
  // Copied after the main runway is filled in, so position, size and heading carry over. The
  // fields below replace what must differ, and the children are emptied so that only the main
  // runway has them.
  fixture::Fs9Runway grass = runway;
  grass.surface = 1;
  grass.number = 37;
  grass.designator = 0;
  grass.markings = 0;
  grass.lights = 0;
  grass.pattern = 0x1B;
  grass.children = {};

  fixture::Fs9Start start;
  start.number = runway.number;
  start.designator = 1;
  start.lat = lat;
  start.lon = lon;
  start.altitudeMm = 130000;
  start.heading = runway.heading;
  fixture::Fs9Helipad helipad;
  helipad.flags = 0x14;
  helipad.lat = lat;
  helipad.lon = lon + 0.01;
  helipad.altitudeMm = 130000;
  helipad.length = 20;
  helipad.width = 20;
  helipad.heading = 90;

  fixture::Fs9Airport a;
  a.lat = lat;
  a.lon = lon;
  a.altitudeMm = 130000;
  a.towerLat = lat + 0.005;
  a.towerLon = lon + 0.005;
  a.towerAltitudeMm = 160000;
  a.magvar = 358;
  // The shift leaves the low five bits zero, the same form main uses for its name index entry.
  a.identField = fixture::Fs9IdentNumber(Ident(i, 4)) << 5;
  a.services = 0x80C0C000;
  a.leading = fixture::Fs9DeleteAirportSubrecord(leading);
  a.name = "Airport " + Ident(i, 6) + " Int'l";
  // As in Boundary, the assignment comes first and the other subrecords are appended in order.
  a.subrecords = fixture::Fs9RunwaySubrecord(runway);
  Append(a.subrecords, fixture::Fs9RunwaySubrecord(grass));
  Append(a.subrecords, fixture::Fs9StartSubrecord(start));
  Append(a.subrecords, fixture::Fs9ComSubrecord(1, 118000000 + 25000 * static_cast<int32_t>(i % 100), "ATIS"));
  Append(a.subrecords, fixture::Fs9ComSubrecord(6, 119900000, "Tower & Co"));
  Append(a.subrecords, fixture::Fs9HelipadSubrecord(helipad));
  return fixture::Fs9AirportRecord(a);
}

Bytes Models() {
  std::vector<fixture::Fs9Model> models;
  for (uint32_t i = 0; i < 4; ++i) {
    Bytes body = {'R', 'I', 'F', 'F', 0, 0, 1, 0, 'M', 'D', 'L', '9'};
    // Keeps the 12 bytes above and adds 65536 bytes of value i, so the four bodies differ.
    body.resize(64 * 1024 + 12, static_cast<uint8_t>(i));
    models.push_back({{0x00C0FFEE, i, 0xDEADBEEF, 2 * i}, body});
  }
  return fixture::Fs9ModelBand(models);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_bench_fs9 OUT.bgl SIZE_MB\n");
    return 1;
  }
  // Text that is not a number reads as 0. Each band kind then still gets one band, while the
  // boundary and geopol lists stay empty.
  const size_t target = std::strtoull(argv[2], nullptr, 10) << 20;
  fixture::Fs9Builder file;

  // The name list (a few names: the airports' idents are not in its index).
  fixture::Fs9Builder::AddBand(file.AddGroup(0x27, 1), 0x0008D000, 1,
                               fixture::Fs9NameListRecord({"LS"}, {"Switzerland"}, {"Zurich"}, {"Kloten"},
                                                          {{0, 0, 0, 0, fixture::Fs9IdentNumber("LSZH") << 5}}));
  // Shares of the size, in percent.
  const struct {
    uint32_t type;
    Bytes (*make)(uint32_t);
    // These shares add up to 86; boundaries and geopol lines below take the other 14. The name
    // list and the models come on top.
    size_t percent;
  } kBandKinds[] = {{0x25, SceneryObject, 40}, {0x13, Vor, 6},    {0x17, Ndb, 6},        {0x18, Marker, 4},
                    {0x22, Waypoint, 10},      {0x2E, Exclusion, 4}, {0x03, Airport, 16}};
  for (const auto& kind : kBandKinds) {
    fixture::Fs9Builder::Group& group = file.AddGroup(kind.type);
    // Adding half a band rounds to the nearest whole one. At 10 MB, the 4 percent for markers is
    // about 0.4 of a band and rounds to 0, which the next line raises to 1.
    size_t bands = (target * kind.percent / 100 + kBandSize / 2) / kBandSize;
    if (bands == 0) bands = 1;
    for (size_t k = 0; k < bands; ++k) {
      uint32_t count = 0;
      // Starting each band 100000 indexes further on keeps their index ranges apart while a band
      // holds no more records than that. The call stands alone so that count is set before AddBand
      // reads it.
      Bytes band = Band(kind.make, &count, static_cast<uint32_t>(k * 100000));
      fixture::Fs9Builder::AddBand(group, static_cast<uint32_t>(k), count, std::move(band));
    }
  }
  // The count of 4 must match the number of models that Models builds.
  fixture::Fs9Builder::AddBand(file.AddGroup(0x2B), 0x00010203, 4, Models());

  // Boundaries and geopol lines: one band each, decoded through one
  // reference per record.
  std::vector<fixture::Fs9ShapeGroup> shapes;
  // The position of the next group, counting from zero: the name list, the seven band kinds and
  // the models come before it, giving 9. Adding another group above means changing this sum.
  size_t groups = 2 + std::size(kBandKinds);
  const struct {
    uint32_t type;
    Bytes (*make)(uint32_t);
    size_t percent;
  } kShapeKinds[] = {{0x20, Boundary, 10}, {0x23, Geopol, 4}};
  for (const auto& kind : kShapeKinds) {
    std::vector<Bytes> records;
    std::vector<size_t> references;
    for (size_t size = 0, i = 0; size < target * kind.percent / 100; ++i) {
      records.push_back(kind.make(static_cast<uint32_t>(i)));
      // Each record is referred to once, in order, and the 8 added below counts its reference
      // towards the share.
      references.push_back(i);
      size += records.back().size() + 8;
    }
    shapes.push_back(fixture::AddFs9ShapeGroup(file, groups++, kind.type, 1, records, references));
  }

  Bytes bytes = file.Build();
  // The references are patched in the finished bytes, so this has to follow Build and come before
  // writing.
  for (const auto& shape : shapes) fixture::PatchShapeReferences(bytes, file, shape);
  // Binary mode keeps the platform from translating line-end bytes inside the records.
  FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  return std::fclose(out) == 0 ? 0 : 1;
}

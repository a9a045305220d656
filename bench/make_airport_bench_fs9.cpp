// Writes an airport-heavy FS2004 file for measuring Corvane: many airports
// on a grid, each with a name, two runways whose ends name an ILS, a start,
// a frequency, a taxiway network with parking, and records of its own in the
// other object types: two ILS, an NDB, two terminal waypoints, two
// taxiway-sign records near it and an entry of the airport name index.
// About SIZE_MB megabytes in all.
//   make_airport_bench_fs9 OUT.bgl SIZE_MB
//
// The airports lie in grid order; their idents are dealt out over the grid
// in a scrambled order, and the records of the other types are laid in
// ident order, so that what an airport looks for stands anywhere in its
// list. The name index holds at most 65535 entries (its count is 16 bits);
// the airports after those have none.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/byte_builder.h"
#include "tests/support/fs9_airport_records.h"
#include "tests/support/fs9_builder.h"
#include "tests/support/fs9_navaid_records.h"
#include "tests/support/fs9_object_records.h"
#include "tests/support/fs9_taxiway_records.h"

namespace {

using fixture::Bytes;
using fixture::Fs9Builder;

// About this many bytes of all types together per airport.
constexpr size_t kBytesPerAirport = 900;
// Airports per latitude band of every type.
constexpr uint32_t kChunk = 1024;
// Signs are taken by the first airport within half a degree: airports a
// little further apart each keep their own.
constexpr uint32_t kColumns = 700;
constexpr double kSpacing = 0.51;
constexpr uint32_t kMostNames = 65535;

// Ident number k as text: a letter, then three of "0-9A-Z".
std::string IdentText(uint32_t k) {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string text(4, ' ');
  for (int i = 3; i > 0; --i, k /= 36) text[static_cast<size_t>(i)] = kDigits[k % 36];
  text[0] = static_cast<char>('A' + k % 26);
  return text;
}

struct Place {
  double lat, lon;
};
Place GridPlace(uint32_t j) { return {-80.0 + (j / kColumns) * kSpacing, -178.0 + (j % kColumns) * kSpacing}; }

// Unique to the airport: a runway end may name an ILS by its ident alone.
std::string IlsText(const std::string& ident, char end) { return ident + end; }

void Append(Bytes& to, const Bytes& record) { to.insert(to.end(), record.begin(), record.end()); }

Bytes AirportRecord(const std::string& ident, Place p) {
  fixture::Fs9Airport a;
  a.lat = p.lat;
  a.lon = p.lon;
  a.altitudeMm = 120000;
  a.towerLat = p.lat + 0.002;
  a.towerLon = p.lon + 0.002;
  a.towerAltitudeMm = 150000;
  a.magvar = 357;
  a.identField = fixture::Fs9IdentField(ident);
  a.services = 0x3F;
  a.name = ident + " Intl";

  fixture::Fs9Runway main;
  main.surface = 4;
  main.number = 16;
  main.designator = 1;
  main.secondaryNumber = 34;
  main.secondaryDesignator = 2;
  main.primaryIls = fixture::Fs9IdentNumber(IlsText(ident, 'A'));
  main.lat = p.lat;
  main.lon = p.lon;
  main.altitudeMm = 120000;
  main.length = 3000;
  main.width = 45;
  main.heading = 160;
  main.patternAltitude = 300;
  main.markings = 0x00FF;
  main.lights = 0x05;
  fixture::Fs9Runway cross = main;
  cross.number = 7;
  cross.designator = 0;
  cross.secondaryNumber = 25;
  cross.secondaryDesignator = 0;
  cross.primaryIls = 0;
  cross.secondaryIls = fixture::Fs9IdentNumber(IlsText(ident, 'B'));
  cross.heading = 70;

  fixture::Fs9Start start;
  start.number = 16;
  start.designator = 1;
  start.lat = p.lat - 0.01;
  start.lon = p.lon;
  start.altitudeMm = 120000;
  start.heading = 160;

  fixture::Fs9Parking gate;
  gate.nameCode = 12;
  gate.type = 10;
  gate.number = 3;
  gate.radius = 30;
  gate.heading = 270;
  gate.lat = p.lat + 0.003;
  gate.lon = p.lon - 0.003;
  gate.airlineCodes = {"ABC"};
  fixture::Fs9TaxiwayPath taxi;
  taxi.width = 20;
  taxi.surface = 4;
  taxi.lineFlags = 0x01;

  Bytes subrecords;
  for (const Bytes& r :
       {fixture::Fs9RunwaySubrecord(main), fixture::Fs9RunwaySubrecord(cross), fixture::Fs9StartSubrecord(start),
        fixture::Fs9ComSubrecord(6, 118300000, ident + " Tower"),
        fixture::Fs9TaxiwayPoints({{1, 0, p.lat - 0.01, p.lon - 0.01},
                                   {2, 0, p.lat + 0.01, p.lon - 0.01},
                                   {1, 0, p.lat + 0.01, p.lon + 0.01}}),
        fixture::Fs9TaxiwayParking({gate}), fixture::Fs9TaxiNames({"A", "B"})}) {
    Append(subrecords, r);
  }
  fixture::Fs9TaxiwayPath second = taxi;
  second.start = 1;
  second.end = 2;
  second.numberOrName = 1;
  Append(subrecords, fixture::Fs9TaxiwayPaths({taxi, second}));
  a.subrecords = std::move(subrecords);
  return fixture::Fs9AirportRecord(a);
}

Bytes IlsRecords(const std::string& ident, Place p) {
  Bytes all;
  for (char end : {'A', 'B'}) {
    fixture::Fs9Ils ils;
    ils.flags = 0x1C;
    ils.lat = p.lat + (end == 'A' ? 0.012 : -0.012);
    ils.lon = p.lon;
    ils.altitudeMm = 120000;
    ils.frequencyHz = end == 'A' ? 109900000 : 110300000;
    ils.range = 27780;
    ils.magvar = 357;
    ils.identField = fixture::Fs9IdentField(IlsText(ident, end));
    ils.regionField = fixture::Fs9RegionCode("K1");
    ils.end = end == 'A' ? 0 : 1;
    ils.heading = end == 'A' ? 160 : 250;
    ils.width = 5;
    Bytes subrecords = fixture::Fs9GlideSlope(p.lat, p.lon, 120000, 18520, 3);
    Append(subrecords, fixture::Fs9IlsDme(p.lat, p.lon, 120000, 18520));
    Append(subrecords, fixture::Fs9NameSubrecord(ident + " ILS"));
    ils.subrecords = std::move(subrecords);
    Append(all, fixture::Fs9IlsRecord(ils));
  }
  return all;
}

Bytes NdbRecord(const std::string& ident, Place p) {
  fixture::Fs9Ndb ndb;
  ndb.type = 2;
  ndb.frequencyHz = 350000;
  ndb.lat = p.lat - 0.02;
  ndb.lon = p.lon;
  ndb.altitudeMm = 100000;
  ndb.range = 46300;
  ndb.magvar = 357;
  ndb.identField = fixture::Fs9IdentField(ident.substr(1));
  ndb.regionField = fixture::Fs9RegionCode("K1");
  ndb.name = ident + " locator";
  return fixture::Fs9NdbRecord(ndb);
}

Bytes WaypointRecords(const std::string& ident, Place p) {
  Bytes all;
  for (int i = 0; i < 2; ++i) {
    fixture::Fs9Waypoint w;
    w.type = static_cast<uint8_t>(i == 0 ? 6 : 7);
    w.lat = p.lat + 0.03 * (i + 1);
    w.lon = p.lon;
    w.magvar = 357;
    w.identField = fixture::Fs9IdentField(ident.substr(1) + static_cast<char>('A' + i), 6);
    w.regionField = fixture::Fs9IdentField(ident) << 6 | fixture::Fs9RegionCode("K1");
    Append(all, fixture::Fs9WaypointRecord(w));
  }
  return all;
}

// One sign per record: its padding then does not depend on where the record lies.
Bytes SignRecords(Place p) {
  Bytes all;
  for (int i = 0; i < 2; ++i) {
    fixture::Fs9Placement place;
    place.latitude = fixture::Fs9Latitude(p.lat + 0.004 * (i ? 1 : -1));
    place.longitude = fixture::Fs9Longitude(p.lon + 0.002);
    place.altitudeMm = 120000;
    Append(all, fixture::Fs9TaxiwaySigns(place, {{10.0f * (i + 1), -4, 0x4000, 3, 1, i ? "l[16L]" : "ui[A]"}}));
  }
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_airport_bench_fs9 OUT.bgl SIZE_MB\n");
    return 1;
  }
  uint32_t count = static_cast<uint32_t>((std::strtoull(argv[2], nullptr, 10) << 20) / kBytesPerAirport) + 1;
  const uint32_t step = 7919;  // prime to the count: deals the idents out over the grid
  if (count % step == 0) ++count;
  std::vector<uint32_t> gridOf(count);  // ident number -> grid position
  for (uint32_t j = 0; j < count; ++j) gridOf[static_cast<uint32_t>((uint64_t{j} * step) % count)] = j;
  std::vector<uint32_t> identAt(count);  // grid position -> ident number
  for (uint32_t k = 0; k < count; ++k) identAt[gridOf[k]] = k;

  // The bands of each type, added to the file once all are made.
  using Bands = std::vector<Fs9Builder::Band>;
  Bands airports, ils, ndbs, waypoints, signs;
  for (uint32_t first = 0; first < count; first += kChunk) {
    const uint32_t last = std::min(count, first + kChunk);
    const uint32_t n = last - first;
    const uint32_t band = 0x00080000 + first / kChunk;
    Bytes airportData;
    for (uint32_t j = first; j < last; ++j) Append(airportData, AirportRecord(IdentText(identAt[j]), GridPlace(j)));
    airports.push_back({band, n, std::move(airportData)});
    Bytes ilsData, ndbData, waypointData, signData;
    for (uint32_t k = first; k < last; ++k) {
      const std::string ident = IdentText(k);
      const Place p = GridPlace(gridOf[k]);
      Append(ilsData, IlsRecords(ident, p));
      Append(ndbData, NdbRecord(ident, p));
      Append(waypointData, WaypointRecords(ident, p));
      Append(signData, SignRecords(p));
    }
    ils.push_back({band, 2 * n, std::move(ilsData)});
    ndbs.push_back({band, n, std::move(ndbData)});
    waypoints.push_back({band, 2 * n, std::move(waypointData)});
    signs.push_back({band, 2 * n, std::move(signData)});
  }

  // The name list: the cities sorted as their table keeps them, and an index
  // entry per airport in ident order.
  std::vector<std::string> cities;
  std::vector<fixture::Fs9IcaoEntry> index;
  for (uint32_t k = 0; k < std::min(count, kMostNames); ++k) {
    cities.push_back(IdentText(k) + " City");
    index.push_back({0, 0, static_cast<uint16_t>(k % 2), static_cast<uint16_t>(k), fixture::Fs9IdentField(IdentText(k))});
  }
  std::vector<uint32_t> cityOrder(cities.size());
  for (uint32_t i = 0; i < cityOrder.size(); ++i) cityOrder[i] = i;
  std::sort(cityOrder.begin(), cityOrder.end(), [&](uint32_t a, uint32_t b) { return cities[a] < cities[b]; });
  std::vector<std::string> sortedCities;
  std::vector<uint32_t> cityPosition(cities.size());
  for (uint32_t i = 0; i < cityOrder.size(); ++i) {
    sortedCities.push_back(cities[cityOrder[i]]);
    cityPosition[cityOrder[i]] = i;
  }
  for (auto& entry : index) entry.city = static_cast<uint16_t>(cityPosition[entry.city]);

  Fs9Builder file;
  Fs9Builder::AddBand(file.AddGroup(0x27, 1), 0x0008D000, 1,
                      fixture::Fs9NameListRecord({"K1"}, {"Benchland"}, {"Gridshire", "Testmark"}, sortedCities, index));
  const std::pair<uint32_t, Bands*> types[] = {
      {0x03, &airports}, {0x13, &ils}, {0x17, &ndbs}, {0x22, &waypoints}, {0x25, &signs}};
  for (const auto& [type, bands] : types) {
    Fs9Builder::Group& group = file.AddGroup(type);
    for (Fs9Builder::Band& b : *bands) Fs9Builder::AddBand(group, b.bandValue, b.count, std::move(b.records));
  }

  Bytes bytes = file.Build();
  FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written ? 0 : 1;
}

// Writes an airport-heavy FSX file for measuring Tarnwick: many airports on
// a grid, each with a name, two runways whose ends name an ILS, a start, a
// frequency, a taxiway network with parking, and records of its own in the
// other sections: two ILS, an NDB, two terminal waypoints, two taxiway-sign
// records inside its taxiway area, an airport-summary entry and a name-list
// entry. About SIZE_MB megabytes in all.
//   make_airport_bench_fsx OUT.bgl SIZE_MB
//
// The airports lie in grid order; their idents are dealt out over the grid
// in a scrambled order, and the records of every other section are laid in
// ident order, as compilers sort them, so that the entries an airport looks
// for stand anywhere in their lists.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/byte_builder.h"
#include "tests/support/fsx_airport_records.h"
#include "tests/support/fsx_builder.h"
#include "tests/support/fsx_navaid_records.h"
#include "tests/support/fsx_runway_records.h"
#include "tests/support/fsx_scenery_records.h"
#include "tests/support/fsx_waypoint_records.h"

namespace {

using fixture::Bytes;
using fixture::FsxBuilder;
namespace packed = fixture::packed;

// About this many bytes of all sections together per airport.
constexpr size_t kBytesPerAirport = 1050;
// Airports per subsection of every section, and per name-list record.
constexpr uint32_t kChunk = 1024;
constexpr uint32_t kColumns = 600;
constexpr double kSpacing = 0.08;  // degrees between neighbouring airports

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
// Where the airport at grid position j lies.
Place GridPlace(uint32_t j) { return {20.0 + (j / kColumns) * kSpacing, -100.0 + (j % kColumns) * kSpacing}; }

uint32_t Lat(double degrees) { return packed::LatitudeCode(degrees); }
uint32_t Lon(double degrees) { return packed::LongitudeCode(degrees); }

Bytes NameSubrecord(const std::string& name) {
  Bytes payload(name.begin(), name.end());
  payload.push_back(0);
  return fixture::AirportSubrecord(0x0019, payload);
}

// Unique to the airport: a runway end may name an ILS by its ident alone.
std::string IlsText(const std::string& ident, char end) { return ident + end; }

Bytes AirportRecord(const std::string& ident, Place p) {
  fixture::AirportFields f;
  f.ident = packed::Ident(ident);
  f.latitude = Lat(p.lat);
  f.longitude = Lon(p.lon);
  f.altitudeMm = 120000;
  f.towerLatitude = Lat(p.lat + 0.002);
  f.towerLongitude = Lon(p.lon + 0.002);
  f.towerAltitudeMm = 150000;
  f.magvar = -3.0f;
  f.traffic = 128;

  fixture::RunwayFields main;
  main.surface = 4;
  main.number = 16;
  main.designator = 1;
  main.primaryIls = fixture::PackIdentUnshifted(IlsText(ident, 'A'));
  main.latitude = Lat(p.lat);
  main.longitude = Lon(p.lon);
  main.altitudeMm = 120000;
  main.length = 3000;
  main.width = 45;
  main.heading = 160;
  main.patternAltitude = 300;
  main.markingsA = 0xFF;
  main.lights = 0x05;
  fixture::RunwayFields cross = main;
  cross.number = 7;
  cross.designator = 0;
  cross.primaryIls = 0;
  cross.secondaryIls = fixture::PackIdentUnshifted(IlsText(ident, 'B'));
  cross.heading = 70;

  auto point = [&](uint8_t type, double dLat, double dLon) {
    return fixture::TaxiwayPoint{type, 0, Lon(p.lon + dLon), Lat(p.lat + dLat)};
  };
  fixture::TaxiwayParking gate;
  gate.name = 12;
  gate.type = 10;
  gate.number = 3;
  gate.radius = 30;
  gate.heading = 270;
  gate.latitude = Lat(p.lat + 0.003);
  gate.longitude = Lon(p.lon - 0.003);
  gate.airlineCodes = {"ABC"};

  return fixture::AirportRecordBytes(
      f, {NameSubrecord(ident + " Intl"), fixture::RunwaySubrecord(main), fixture::RunwaySubrecord(cross),
          fixture::StartSubrecord({16, 1, 1, Lon(p.lon), Lat(p.lat - 0.01), 120000, 160.0f}),
          fixture::ComSubrecord({6, 118300000, ident + " Tower"}),
          fixture::TaxiwayPointsSubrecord({point(1, -0.01, -0.01), point(2, 0.01, -0.01), point(1, 0.01, 0.01),
                                           point(4, -0.01, 0.01)}),
          fixture::TaxiwayPathsSubrecord({{0, 1, 0, 1, 0, 0x01, 4, 20.0f, 0}, {1, 2, 0, 1, 1, 0x01, 4, 20.0f, 0},
                                          {2, 3, 0, 1, 0, 0x01, 4, 20.0f, 0}}),
          fixture::TaxiNamesSubrecord({"A", "B"}), fixture::TaxiwayParkingSubrecord({gate})});
}

Bytes IlsRecords(const std::string& ident, Place p) {
  Bytes all;
  for (char end : {'A', 'B'}) {
    fixture::VorIlsFields f;
    f.type = 4;
    f.flags = 0x01;
    f.latitude = Lat(p.lat + (end == 'A' ? 0.012 : -0.012));
    f.longitude = Lon(p.lon);
    f.altitudeMm = 120000;
    f.frequencyHz = end == 'A' ? 109900000 : 110300000;
    f.rangeM = 27780;
    f.magvar = -3;
    f.ident = fixture::PackIdent(IlsText(ident, end));
    f.region = fixture::PackRegion("K1", ident);
    f.heading = end == 'A' ? 160 : 250;
    f.width = 5;
    Bytes r = fixture::VorIlsRecord(
        f, {fixture::GlideSlopeSubrecord({Lon(p.lon), Lat(p.lat), 120000, 18520, 3}),
            fixture::DmeSubrecord({Lon(p.lon), Lat(p.lat), 120000, 37040}), fixture::NameSubrecord(ident + " ILS")});
    all.insert(all.end(), r.begin(), r.end());
  }
  return all;
}

Bytes NdbRecord(const std::string& ident, Place p) {
  fixture::NdbFields f;
  f.type = 2;
  f.frequencyHz = 350000;
  f.latitude = Lat(p.lat - 0.02);
  f.longitude = Lon(p.lon);
  f.altitudeMm = 100000;
  f.rangeM = 46300;
  f.magvar = -3;
  f.ident = fixture::PackIdent(ident.substr(1));
  f.region = fixture::PackRegion("K1", ident);
  return fixture::NdbRecord(f, {fixture::NameSubrecord(ident + " locator")});
}

Bytes WaypointRecords(const std::string& ident, Place p) {
  Bytes all;
  for (int i = 0; i < 2; ++i) {
    fixture::Waypoint w;
    w.type = static_cast<uint8_t>(i == 0 ? 6 : 7);
    w.latitude = Lat(p.lat + 0.03 * (i + 1));
    w.longitude = Lon(p.lon);
    w.magvar = -3;
    w.ident = packed::Ident(ident.substr(1) + static_cast<char>('A' + i), 0);
    w.regionField = packed::Region("K1") | packed::IdentDigits(ident) << 11;
    Bytes r = fixture::WaypointRecord(w);
    all.insert(all.end(), r.begin(), r.end());
  }
  return all;
}

// One sign per record: its padding then does not depend on where the record lies.
Bytes SignRecords(Place p) {
  Bytes all;
  for (int i = 0; i < 2; ++i) {
    fixture::ObjectHead head;
    head.latitude = Lat(p.lat + 0.004 * (i ? 1 : -1));
    head.longitude = Lon(p.lon + 0.002);
    fixture::TaxiwaySign sign;
    sign.easting = 10.0f * (i + 1);
    sign.northing = -4.0f;
    sign.heading = 16384;
    sign.size = 3;
    sign.label = i ? "l[16L]" : "ui[A]";
    Bytes r = fixture::TaxiwaySignRecord(head, {sign});
    all.insert(all.end(), r.begin(), r.end());
  }
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_airport_bench_fsx OUT.bgl SIZE_MB\n");
    return 1;
  }
  uint32_t count = static_cast<uint32_t>((std::strtoull(argv[2], nullptr, 10) << 20) / kBytesPerAirport) + 1;
  // A step prime to the count deals the idents out over the grid.
  const uint32_t step = 7919;
  if (count % step == 0) ++count;
  std::vector<uint32_t> gridOf(count);  // ident number -> grid position
  for (uint32_t j = 0; j < count; ++j) gridOf[static_cast<uint32_t>((uint64_t{j} * step) % count)] = j;
  std::vector<uint32_t> identAt(count);  // grid position -> ident number
  for (uint32_t k = 0; k < count; ++k) identAt[gridOf[k]] = k;

  // The subsections of each section, added to the file once all are made.
  using Subsections = std::vector<FsxBuilder::Subsection>;
  Subsections airports, names, summaries, ils, ndbs, waypoints, signs;

  for (uint32_t first = 0; first < count; first += kChunk) {
    const uint32_t last = std::min(count, first + kChunk);
    const uint32_t n = last - first;
    uint32_t id = 0x100 + first / kChunk;
    // Grid order.
    Bytes airportData;
    for (uint32_t j = first; j < last; ++j) {
      Bytes r = AirportRecord(IdentText(identAt[j]), GridPlace(j));
      airportData.insert(airportData.end(), r.begin(), r.end());
    }
    airports.push_back({id, n, std::move(airportData)});
    // Ident order.
    fixture::NameList list;
    Bytes summaryData, ilsData, ndbData, waypointData, signData;
    for (uint32_t k = first; k < last; ++k) {
      const std::string ident = IdentText(k);
      const Place p = GridPlace(gridOf[k]);
      uint16_t index = static_cast<uint16_t>(k - first);
      list.cities.push_back(ident + " City");
      list.names.push_back(ident + " Intl");
      list.idents.push_back({0, 0, 0, index, index, packed::Ident(ident)});
      for (Bytes* to : {&summaryData, &ilsData, &ndbData, &waypointData, &signData}) {
        Bytes r = to == &summaryData    ? fixture::AirportSummaryRecord(packed::Ident(ident), 0x0000003F)
                  : to == &ilsData      ? IlsRecords(ident, p)
                  : to == &ndbData      ? NdbRecord(ident, p)
                  : to == &waypointData ? WaypointRecords(ident, p)
                                        : SignRecords(p);
        to->insert(to->end(), r.begin(), r.end());
      }
    }
    list.regions = {"K1"};
    list.countries = {"Benchland"};
    list.states = {"Gridshire"};
    names.push_back({id, 1, fixture::NameListRecord(list)});
    summaries.push_back({id, n, std::move(summaryData)});
    ils.push_back({id, 2 * n, std::move(ilsData)});
    ndbs.push_back({id, n, std::move(ndbData)});
    waypoints.push_back({id, 2 * n, std::move(waypointData)});
    signs.push_back({id, 2 * n, std::move(signData)});
  }

  FsxBuilder file;
  const std::pair<uint32_t, Subsections*> sections[] = {
      {0x03, &airports}, {0x27, &names},     {0x2C, &summaries},
      {0x13, &ils},      {0x17, &ndbs},      {0x22, &waypoints},
      {fixture::kSceneryObjectSectionType, &signs}};
  for (const auto& [type, subsections] : sections) {
    FsxBuilder::Section& section = file.AddSection(type);
    for (FsxBuilder::Subsection& s : *subsections) FsxBuilder::AddSubsection(section, s.id, s.count, std::move(s.data));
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

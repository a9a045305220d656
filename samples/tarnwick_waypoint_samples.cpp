// Sample sections of the name list, the airport summary, waypoints with
// routes, airspace boundaries and geopol lines.
#include <string>
#include <vector>

#include "samples/tarnwick_samples.h"
#include "tests/support/fsx_waypoint_records.h"

namespace samples {

namespace {

using fixture::Bytes;
namespace packed = fixture::packed;

// Appends the parts in order with nothing between them, so an empty part leaves no trace and each
// record has to bring its own header.
Bytes Concat(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace

// KSEA stands in the ident list twice, with names 0 and 2. WriteAirport asks for the first entry
// of an ident, so the order of the list decides which name an airport gets.
void AddNameListSamples(fixture::FsxBuilder& file) {
  fixture::NameList list;
  list.regions = {"North America"};
  list.countries = {"United States"};
  list.states = {"Washington"};
  list.cities = {"Seattle"};
  // The last name holds characters that XML reserves; WriteHead passes names through
  // EscapeAttribute before they reach the output.
  list.names = {"Seattle-Tacoma Intl", "Boeing Field/King County Intl", "A&M <Test> Field"};
  list.idents = {{0, 0, 0x0000, 0, 0, packed::Ident("KSEA")},
                 {0, 0, 0x0005, 0, 1, packed::Ident("KBFI")},
                 {0, 0, 0x0000, 0, 2, packed::Ident("KSEA")}};
  fixture::FsxBuilder::AddSubsection(file.AddSection(0x27), 2, 1, fixture::NameListRecord(list));
  // The second argument is a word of two-bit fuel fields: 0x0D holds 1 in bits 0-1 and 3 in bits
  // 2-3, which WriteServices words as UNKNOWN and YES. KBFI comes twice, first with no fuel, and
  // here too the airport takes the first match.
  fixture::FsxBuilder::AddSubsection(
      file.AddSection(0x2C), 2, 3,
      Concat({fixture::AirportSummaryRecord(packed::Ident("KSEA"), 0x0000000D),
              fixture::AirportSummaryRecord(packed::Ident("KBFI"), 0),
              fixture::AirportSummaryRecord(packed::Ident("KBFI"), 0x00300003)}));
}

// Derives the waypoints from one another by copying, so each copy has to come after the fields it
// inherits are set.
void AddWaypointSamples(fixture::FsxBuilder& file) {
  uint32_t lat = packed::LatitudeCode(47.45);
  uint32_t lon = packed::LongitudeCode(-122.31);
  fixture::Waypoint named;
  named.type = 1;
  named.latitude = lat;
  named.longitude = lon;
  named.magvar = -16.0f;
  named.ident = packed::Ident("ALPSE");
  named.regionField = packed::Region("K1");

  fixture::Waypoint vor = named;
  vor.type = 3;
  vor.ident = packed::Ident("SEA");
  vor.latitude = packed::LatitudeCode(47.435);
  // Each route has a type, a name and two neighbours, and {} leaves a neighbour out: V23 has just
  // the first, A&B just the second, J5000ABC both.
  vor.routes = {
      {1, "V23", {packed::Ident("BTG", 2), packed::Region("K1"), 1000.0f}, {}},
      {2, "J5000ABC",
       {packed::Ident("HQM", 5), packed::Region("K1"), 4572.0f},
       {packed::Ident("OLM", 3), packed::Region("K1"), 3048.0f}},
      {3, "A&B", {}, {packed::Ident("EAT", 0), packed::Region("K1"), 0.0f}},
  };

  // Terminal waypoints of KSEA: written inside that airport only.
  fixture::Waypoint approach = named;
  approach.type = 6;
  approach.ident = packed::Ident("CF16");
  // The region takes the low 11 bits and the airport's ident the bits above. The shift binds
  // tighter than the bitwise or, so no brackets are needed.
  approach.regionField = packed::Region("K1") | packed::IdentDigits("KSEA") << 11;
  approach.routes = {{1, "V4", {packed::Ident("SEA", 2), packed::Region("K1"), 900.0f}, {}}};
  // Copies approach to keep the KSEA part of the region field; the route V4 comes along and is
  // cleared below.
  fixture::Waypoint faf = approach;
  faf.type = 7;
  faf.ident = packed::Ident("FF16");
  faf.routes.clear();

  fixture::FsxBuilder::AddSubsection(
      file.AddSection(0x22), 0x2B3, 4,
      Concat({fixture::WaypointRecord(named), fixture::WaypointRecord(approach), fixture::WaypointRecord(vor),
              fixture::WaypointRecord(faf)}));
}

void AddBoundarySamples(fixture::FsxBuilder& file) {
  uint32_t lat = packed::LatitudeCode(47.45);
  uint32_t lon = packed::LongitudeCode(-122.31);
  fixture::Boundary classB;
  classB.type = 3;
  classB.altitudeTypes = 0x21;
  classB.minimumMillimetres = 0;
  // Limits are in millimetres: 3048000 is 3048 metres, or 10000 feet.
  classB.maximumMillimetres = 3048000;
  classB.name = "Seattle Class B";
  // Uses the entry types 1 to 5 once in turn, then a second entry of type 2 that leads back to the
  // starting position and closes the outline.
  classB.outline = std::vector<fixture::OutlineEntry>{
      {1, lat, lon},
      {2, packed::LatitudeCode(47.6), lon},
      {3, lat, lon},
      {4, packed::LatitudeCode(47.6), packed::LongitudeCode(-122.1)},
      {5, lat, packed::LongitudeCode(-122.1)},
      {2, lat, lon},
  };
  fixture::Boundary circle;
  circle.type = 15;
  circle.altitudeTypes = 0x31;
  circle.minimumMillimetres = 0;
  circle.maximumMillimetres = 0;
  circle.name = "R-6701 A&B";
  circle.outline = std::vector<fixture::OutlineEntry>{{3, lat, packed::LongitudeCode(-122.5)},
                                                      fixture::CircleEntry(lat, 5556.0f)};
  // Name, outline and altitude limits stay at their defaults. The same record serves twice, in a
  // block of section 0x20 and alone in section 0x23.
  fixture::Boundary unnamed;
  unnamed.type = 6;
  unnamed.altitudeTypes = 0x12;

  auto& section = file.AddTwoLevelSection(0x20);
  // One block can hold several records: this one has two back to back, and the next call adds a
  // second block to the same section.
  fixture::FsxBuilder::AddBlocks(
      section, {Concat({fixture::BoundaryRecord(classB), fixture::BoundaryRecord(unnamed)})});
  fixture::FsxBuilder::AddBlocks(section, {fixture::BoundaryRecord(circle)});

  // Geopol lines are only named on the console.
  fixture::FsxBuilder::AddBlocks(file.AddTwoLevelSection(0x23), {fixture::BoundaryRecord(unnamed)});
}

}  // namespace samples

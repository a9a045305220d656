// Builders of FS2004 navigation and airspace records: VORs with and without
// DME, ILS records with their subrecords, NDBs, markers, waypoints with
// routes, boundaries with their subrecords and point lists, geopol lines, and
// the group tables that reference boundary and geopol records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/byte_builder.h"
#include "tests/support/fs9_builder.h"

namespace fixture {

// Raw coordinate codes of degrees, rounded to the nearest code. Degrees such
// as 47.8125 or 8.4375 (multiples of 90 / 2^k) round-trip exactly.
int32_t Fs9Latitude(double degrees);
int32_t Fs9Longitude(double degrees);

// A packed ident field: the ident's number shifted left by 5, with flag bits.
uint32_t Fs9IdentField(std::string_view ident, uint32_t flags = 0);

// A name subrecord (id 0x19): the name and its zero byte after the head.
Bytes Fs9NameSubrecord(std::string_view name);

struct Fs9Vor {
  uint8_t type = 2;    // 1 TERMINAL, 2 LOW, 3 HIGH, 4 ILS, 5 VOT
  uint8_t flags = 17;  // above 15: a DME subrecord follows the fixed fields
  double lat = 47.8125, lon = 8.4375;
  int32_t altitudeMm = 0;
  int32_t frequencyHz = 0;
  float range = 0, magvar = 0;
  uint32_t identField = 0, regionField = 0;
  double dmeLat = 0, dmeLon = 0;
  int32_t dmeAltitudeMm = 0;
  float dmeRange = 0;
  std::string name;
};
Bytes Fs9VorRecord(const Fs9Vor& vor);

struct Fs9Ils {
  uint8_t flags = 0;  // bit 2 back course; 0x0C or 0x10: children announced
  double lat = 47.8125, lon = 8.4375;
  int32_t altitudeMm = 0;
  int32_t frequencyHz = 0;
  float range = 0, magvar = 0;
  uint32_t identField = 0, regionField = 0;
  uint8_t end = 0;  // 0 PRIMARY, 1 SECONDARY (high 4 bits of +46)
  float heading = 0, width = 0;
  Bytes subrecords;  // from +56: glide slope, DME, name, in any order
};
Bytes Fs9IlsRecord(const Fs9Ils& ils);
Bytes Fs9GlideSlope(double lat, double lon, int32_t altitudeMm, float range, float pitch);
Bytes Fs9IlsDme(double lat, double lon, int32_t altitudeMm, float range);

struct Fs9Ndb {
  uint16_t type = 1;  // 0 COMPASS_POINT, 1 MH, 2 H, 3 HH
  int32_t frequencyHz = 0;
  double lat = 47.8125, lon = 8.4375;
  int32_t altitudeMm = 0;
  float range = 0, magvar = 0;
  uint32_t identField = 0, regionField = 0;
  std::string name;
};
Bytes Fs9NdbRecord(const Fs9Ndb& ndb);

struct Fs9Marker {
  uint16_t heading = 0;  // 65280 units to the circle
  uint8_t type = 0;      // 0 INNER, 1 MIDDLE, 2 OUTER, 3 BACKCOURSE
  double lat = 47.8125, lon = 8.4375;
  int32_t altitudeMm = 0;
  uint32_t identField = 0, regionField = 0;
};
Bytes Fs9MarkerRecord(const Fs9Marker& marker);

struct Fs9Route {
  uint8_t type = 1;  // 0 " ", 1 VICTOR, 2 JET, 3 BOTH
  std::string name;  // up to 8 characters
  uint32_t nextIdent = 0, nextRegion = 0;
  float nextAltitude = 0;
  uint32_t previousIdent = 0, previousRegion = 0;
  float previousAltitude = 0;
};
struct Fs9Waypoint {
  uint8_t type = 1;  // 0 " ", 1 NAMED ... 6 IAF, 7 FAF
  double lat = 47.8125, lon = 8.4375;
  float magvar = 0;
  uint32_t identField = 0;   // low 4 bits 6: a terminal waypoint
  uint32_t regionField = 0;  // for a terminal waypoint: airport ident number << 6 | region
  std::vector<Fs9Route> routes;
};
Bytes Fs9WaypointRecord(const Fs9Waypoint& waypoint);

// A boundary point: kinds 1 start, 2 line, 3 origin, 4 and 5 arcs, 6 circle
// (whose radius takes the place of the longitude).
struct Fs9BoundaryPoint {
  uint8_t kind = 2;
  uint8_t index = 0;
  double lat = 0, lon = 0;
  float radius = 0;
};
Bytes Fs9PointList(const std::vector<Fs9BoundaryPoint>& points);
// A frequency subrecord (id 0x12) with its centre name.
Bytes Fs9FrequencySubrecord(int32_t frequencyHz, std::string_view centre);

struct Fs9Boundary {
  uint8_t type = 3;            // 3 CLASS_B
  uint8_t altitudeTypes = 0;   // low 4 bits minimum, high 4 bits maximum
  int32_t minimumMm = 0, maximumMm = 0;
  Bytes subrecords;            // frequency, name, point lists
};
Bytes Fs9BoundaryRecord(const Fs9Boundary& boundary);

struct Fs9Geopol {
  uint8_t flags = 0;  // 0x40 boundary, 0x80 coastline
  double minLon = 0, minLat = 0, maxLon = 0, maxLat = 0;
  std::vector<std::pair<double, double>> vertices;  // (lat, lon)
};
Bytes Fs9GeopolRecord(const Fs9Geopol& geopol);

// A boundary or geopol group: `latInfoCount` LatInfo entries, the first
// holding all records one after the other, and after them one 8-byte
// reference per entry of `references` (an index into the records). The
// references are filled in by PatchShapeReferences once the file is built.
struct Fs9ShapeGroup {
  size_t group = 0;                 // index of the group in the builder
  std::vector<uint32_t> starts;     // offset of each record in the band
  std::vector<uint32_t> sizes;      // size of each record
  std::vector<size_t> references;
};
Fs9ShapeGroup AddFs9ShapeGroup(Fs9Builder& file, size_t groupIndex, uint32_t type, uint32_t latInfoCount,
                               const std::vector<Bytes>& records, const std::vector<size_t>& references);
void PatchShapeReferences(Bytes& file, const Fs9Builder& built, const Fs9ShapeGroup& group);
// The file offset of record i of the group in the built file.
uint32_t ShapeRecordOffset(const Fs9Builder& built, const Fs9ShapeGroup& group, size_t i);

// The walk's comments of a directory entry and of one band, as the XML holds
// them without -t (plain line feeds).
std::string Fs9ObjectTypeComment(uint32_t type, uint32_t tableOffset, uint32_t groupCount, uint32_t unknown1,
                                 uint32_t tableSize);
std::string Fs9LatInfoComment(uint32_t band, uint32_t offset, uint32_t length, uint32_t count);
// The offset comment of a record.
std::string Fs9OffsetComment(std::string_view name, uint32_t offset);

}  // namespace fixture

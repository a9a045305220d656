// Builders of FS2004 airport subrecords of the taxiway network and the
// aprons: taxiway points (0x1A), parking (0x1B), paths (0x1C), taxi names
// (0x1D), aprons (0x37) with the draw-flag subrecord that follows them
// (0x30), and apron edge lights (0x31).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/byte_builder.h"

namespace fixture {

inline constexpr uint16_t kFs9TaxiwayPointId = 0x1A;
inline constexpr uint16_t kFs9TaxiwayParkingId = 0x1B;
inline constexpr uint16_t kFs9TaxiwayPathId = 0x1C;
inline constexpr uint16_t kFs9TaxiNameId = 0x1D;
inline constexpr uint16_t kFs9ApronFlagsId = 0x30;
inline constexpr uint16_t kFs9ApronEdgeLightsId = 0x31;
inline constexpr uint16_t kFs9ApronId = 0x37;

struct Fs9TaxiwayPoint {
  uint8_t type = 1;         // 1 NORMAL, 2 HOLD_SHORT, 3 " ", 4 ILS_HOLD_SHORT
  uint8_t orientation = 0;  // 1 reversed
  double lat = 0, lon = 0;
};
// Points of 12 bytes from +8; the count at +6 is the number of points.
Bytes Fs9TaxiwayPoints(const std::vector<Fs9TaxiwayPoint>& points);

struct Fs9Parking {
  uint8_t pushBack = 0;  // bits 6-7 of +0: 1 left, 2 right, 3 both
  uint8_t nameCode = 0;  // bits 0-5 of +0
  uint8_t type = 1;      // low 4 bits of +1
  uint16_t number = 0;   // the other 12 bits
  float radius = 0, heading = 0;
  double lat = 0, lon = 0;
  std::vector<std::string> airlineCodes;  // up to 4 characters each, zero-padded
};
Bytes Fs9TaxiwayParking(const std::vector<Fs9Parking>& spots);

struct Fs9TaxiwayPath {
  uint8_t type = 1;  // 1 TAXI, 2 RUNWAY, 3 PARKING, 4 PATH, 5 CLOSED
  uint16_t start = 0;
  uint16_t end = 0;        // low 12 bits
  uint8_t designator = 0;  // high 4 bits of the end field
  bool drawSurface = false, drawDetail = false;
  uint8_t numberOrName = 0;  // runway number, or taxi-name index
  uint8_t lineFlags = 0;  // centre line, lighted, left edge style and light, right edge style and light
  uint8_t surface = 0;
  float width = 0;
  int32_t weightLimit = 0;
};
Bytes Fs9TaxiwayPaths(const std::vector<Fs9TaxiwayPath>& paths);

// Names of 8 bytes each, zero-padded (a name of 8 characters has no zero).
Bytes Fs9TaxiNames(const std::vector<std::string>& names);

// (latitude, longitude) in degrees.
using Fs9LatLon = std::pair<double, double>;
Bytes Fs9Apron(uint8_t surface, const std::vector<Fs9LatLon>& vertices);
// The subrecord after an apron with its draw flags (bit 0 surface, bit 1
// detail) at +7, and `extra` bytes after them.
Bytes Fs9ApronFlags(uint8_t flags, size_t extra = 0);
Bytes Fs9ApronEdgeLights(const std::vector<Fs9LatLon>& vertices);

}  // namespace fixture

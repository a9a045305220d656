// The taxiway network of an 0x0056 airport: taxiway points (0x001A, the
// older layout), parkings (0x00E7) and paths (0x00D4). The taxi names
// (0x001D) keep the older layout and its writer.
//
// Points and parkings are stored in the order of their source indexes and
// renumbered from 0, each list on its own; a path names a point by its
// position in the point list and, at its end, a parking by its position in
// the parking list. The compiler's source gives points and parkings one
// index space, so parkings are written with indexes that follow the points
// (the number of points plus the position), and a parking path's end with it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tarnwick/driver/byte_view.h"

namespace tarnwick {

struct RunState;
class AirportSection;

struct MsfsTaxiwayLists {
  static constexpr size_t kEntryCount = 0x06;  // u16 in all three subrecords
  static constexpr size_t kEntries = 0x08;
  static constexpr size_t kPointSize = 12;     // type, orientation, 2 bytes, lon code, lat code
  static constexpr size_t kParkingSize = 56;   // then 4 bytes per airline code
  static constexpr size_t kPathSize = 48;
};

// The number of whole point entries in a 0x001A subrecord, at most its count.
uint32_t MsfsTaxiwayPointCount(const ByteView& subrecord);

// TaxiwayPoint elements numbered from `firstIndex`; widens the airport's
// taxiwayArea by each point. Returns the number of points written.
uint32_t WriteMsfsTaxiwayPoints(AirportSection& airport, const ByteView& subrecord, uint32_t firstIndex);

// TaxiwayParking elements numbered from `firstIndex`. Returns the number of
// parkings written.
uint32_t WriteMsfsTaxiwayParkings(RunState& run, const ByteView& subrecord, uint32_t firstIndex);

// TaxiwayPath elements; `parkingBase` is added to the end of parking paths.
void WriteMsfsTaxiwayPaths(RunState& run, const ByteView& subrecord, uint32_t parkingBase);

}  // namespace tarnwick

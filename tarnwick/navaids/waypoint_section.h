#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "tarnwick/driver/byte_view.h"
#include "tarnwick/driver/section_directory.h"

namespace tarnwick {

struct RunState;

// Waypoints and their routes (section type 0x22). In the airport pass the
// waypoints that belong to an airport go to AirportWaypointEntries; in the
// normal pass every other waypoint is written as a top-level Waypoint.
class WaypointSection : public SectionHandler {
 public:
  using SectionHandler::SectionHandler;
  void DisassembleSubsection(uint32_t id, uint32_t count, uint32_t offset, uint32_t size) override;
  std::unique_ptr<SectionHandler> CopyFor(RunState& other) const override {
    return std::make_unique<WaypointSection>(other, sectionEntry);
  }
};

// Waypoint record fields (offsets from the start of the record).
struct WaypointRecord {
  static constexpr size_t kType = 0x06;        // u8
  static constexpr size_t kRouteCount = 0x07;  // u8
  static constexpr size_t kLongitude = 0x08;   // u32 code
  static constexpr size_t kLatitude = 0x0C;    // u32 code
  static constexpr size_t kMagvar = 0x10;      // f32 degrees
  static constexpr size_t kIdent = 0x14;       // u32, DecodeIdent form
  static constexpr size_t kRegion = 0x18;      // u32: bits 0-10 region, 11-31 owning airport
  static constexpr size_t kFixedSize = 0x1C;   // route entries follow
  static constexpr size_t kRouteSize = 33;
};

// Route entry fields (offsets from the start of the entry). A fix is a
// packed ident in DecodeIdent form whose bits 0-3 give the fix type.
struct RouteEntry {
  static constexpr size_t kType = 0x00;              // u8
  static constexpr size_t kName = 0x01;              // 8 bytes, zero-padded
  static constexpr size_t kNameSize = 8;
  static constexpr size_t kNextFix = 0x09;           // u32
  static constexpr size_t kNextRegion = 0x0D;        // u32, bits 0-10
  static constexpr size_t kNextAltitude = 0x11;      // f32 metres
  static constexpr size_t kPreviousFix = 0x15;       // u32
  static constexpr size_t kPreviousRegion = 0x19;    // u32, bits 0-10
  static constexpr size_t kPreviousAltitude = 0x1D;  // f32 metres
};

// The owning airport's packed ident (bits 11-31 of the region field); 0 when
// the waypoint belongs to no airport.
inline uint32_t WaypointAirportBits(const ByteView& record) { return record.u32(WaypointRecord::kRegion) >> 11; }

const char* WaypointTypeName(uint8_t type);
const char* RouteTypeName(uint8_t type);
// The keyword of a fix's type (bits 0-3): the top-level writer names type 0
// and the unknown types "*", the airport writer leaves them empty.
const char* FixTypeName(uint32_t fix, bool airportColumn);

// Writes one Waypoint element with its routes; the record holds its fixed
// part. At top level (inAirport false) a fix of 0 is left out, fix types
// come from the top-level column and altitudes are in feet; inside an
// airport, one level deeper, both fixes are written, in metres.
void WriteWaypoint(RunState& run, const ByteView& record, bool inAirport);

// The number of route entries of `record` that lie inside it whole. When the
// record announces more than it holds, the route list is reported once.
uint32_t WaypointRouteCount(RunState& run, const ByteView& record);

}  // namespace tarnwick

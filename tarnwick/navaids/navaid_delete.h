// The delete records (id 0x00DB) of the newest simulator's compiler. For an
// airport whose DeleteAirport deletes all its ILSs, terminal NDBs or terminal
// waypoints, that compiler fills the VOR/ILS (0x13), NDB (0x17) or waypoint
// (0x22) section with 16-byte records that name the airport; the section's
// presence is all that they say. The three handlers hand such records here
// instead of reading them as navaids.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tarnwick/driver/byte_view.h"

namespace tarnwick {

struct RunState;

struct NavaidDeleteRecord {
  static constexpr uint16_t kId = 0x00DB;
  static constexpr size_t kAirportIdent = 0x08;  // u32, DecodeIdent form; the records have 0x10 bytes
};

// False for a record of any other id. For a delete record: in the airport
// pass, notes the section type and the airport's ident in the run; a record
// too short for the ident is reported once. The record is never written.
bool TakeNavaidDeleteRecord(RunState& run, uint32_t sectionType, const ByteView& record, bool airportPass);

// Whether a section of `sectionType` held a delete record for the airport.
bool HasNavaidDelete(const RunState& run, uint32_t sectionType, std::string_view airportIdent);

}  // namespace tarnwick

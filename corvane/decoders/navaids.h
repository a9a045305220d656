// VOR, DME and ILS (0x13), NDB (0x17), marker (0x18) and waypoint (0x22) records.
#pragma once

#include <cstdint>

namespace corvane {

struct RunState;

void DecodeVors(RunState& run, uint32_t count, uint32_t offset, uint32_t length);
void DecodeNdbs(RunState& run, uint32_t count, uint32_t offset, uint32_t length);
void DecodeMarkers(RunState& run, uint32_t count, uint32_t offset, uint32_t length);
void DecodeWaypoints(RunState& run, uint32_t count, uint32_t offset, uint32_t length);
// Writes the ILS record at the offset (inside a runway).
void WriteIls(RunState& run, uint32_t offset);
// Writes the terminal waypoint record at the offset (inside an airport).
void WriteTerminalWaypoint(RunState& run, uint32_t offset);

}  // namespace corvane

// VOR, DME and ILS (0x13), NDB (0x17), marker (0x18) and waypoint (0x22) records.
//
// VORs, NDBs, markers and ordinary waypoints are written as top-level
// elements. ILS records and terminal waypoints are only gathered here (into
// IlsList and TerminalWaypointList); the runway and airport writers place them
// later through WriteIls and WriteTerminalWaypoint.
//
// A record whose size is smaller than its fixed fields or that reaches past
// its band is reported as damaged and ends the band's walk; a subrecord or
// route that does not fit its record is reported and ends the walk of that
// record's subrecords, and an element already started is still closed.
#pragma once

#include <cstdint>

namespace corvane {

struct RunState;

void DecodeVors(RunState& run, uint32_t count, uint32_t offset, uint32_t length);
void DecodeNdbs(RunState& run, uint32_t count, uint32_t offset, uint32_t length);
void DecodeMarkers(RunState& run, uint32_t count, uint32_t offset, uint32_t length);
void DecodeWaypoints(RunState& run, uint32_t count, uint32_t offset, uint32_t length);
// Writes the ILS record at the file offset as an Ils element three tabs deep
// (a runway child), with its glide slope and DME children. A record that does
// not fit the file is reported and writes nothing. The runway writer hands
// each gathered ILS over once.
void WriteIls(RunState& run, uint32_t offset);
// Writes the waypoint record at the file offset as a Waypoint element two
// tabs deep (an airport child); its routes are not written. A record that
// does not fit the file is reported and writes nothing. The airport writer
// hands each gathered waypoint over once.
void WriteTerminalWaypoint(RunState& run, uint32_t offset);

}  // namespace corvane

// Aprons with their vertices (0x0037, 0x0030), apron edge lights (0x0031),
// blast and boundary fences (0x0038, 0x0039), jetways (0x003A), the scenery
// objects on the tower (0x0066). Each subrecord view is the subrecord, of its
// own size, inside the airport record.
//
// Lists that run past their subrecord are written as far as their entries
// are whole and reported once; a subrecord too short for its fixed fields is
// reported and writes nothing. Every element whose start tag is written is
// closed.
#pragma once

#include <cstdint>

#include "tarnwick/driver/byte_view.h"

namespace tarnwick {

struct RunState;
class AirportSection;

// Remembers the vertex list for the next apron and opens Aprons if needed.
void WriteApronVertices(AirportSection& airport, const ByteView& subrecord);
// One Apron element (opening Aprons if it is closed), with the vertices of
// the last vertex list when that lies in the current airport before it.
// The airport dispatch closes Aprons before any other subrecord.
void WriteApron(AirportSection& airport, const ByteView& subrecord);
// One ApronEdgeLights element, with one EdgeLights element per chain of
// edges that join end to start. An edge that names a vertex beyond the list
// is reported and skipped; it ends the chain before it.
void WriteApronEdgeLights(RunState& run, const ByteView& subrecord);
void WriteBlastFence(RunState& run, const ByteView& subrecord);
void WriteBoundaryFence(RunState& run, const ByteView& subrecord);
// One Jetway element with its library object, or the warning comment when
// the embedded object is of another kind.
void WriteJetway(RunState& run, const ByteView& subrecord);

// One tower scenery object; `rest` runs from the subrecord to the end of the
// airport record. Returns the number of bytes to step past (the u16 at 0x02),
// or 0 when that size is below the head or runs past `rest`: the damage is
// then reported and the airport's subrecord walk ends.
uint32_t WriteTowerObject(AirportSection& airport, const ByteView& rest);

}  // namespace tarnwick

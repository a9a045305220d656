// Runways inside airports, with their markings, lights, child subrecords
// (offset thresholds, blast pads, overruns, VASIs, approach lights) and the
// ILS of each end, looked up among the gathered ILS records.
#pragma once

#include <cstdint>

namespace corvane {

struct RunState;

// The fixed fields of a runway subrecord; its child subrecords follow.
inline constexpr uint32_t kRunwayFixedSize = 52;
inline constexpr uint32_t kIlsIdentOffset = 32;  // of an ILS record

// Writes one runway subrecord; returns its size. A runway shorter than its
// fixed fields is reported and writes nothing; a child subrecord that does
// not fit the runway is reported and ends the walk of the children, and the
// element is still closed.
uint32_t WriteRunway(RunState& run, const char* elementName, uint32_t offset, uint32_t identField);

// Writes, in the order of the gathered list, every ILS whose ident is the
// primary end's (unshifted ident number, 0 for none), then, for the same
// record, again when it is the secondary end's.
void WriteRunwayEnds(RunState& run, uint32_t primaryIdent, uint32_t secondaryIdent);

// Indexes the run's gathered ILS whole, so that runway ends may take from
// the list while it is frozen; their keys are read on up to `threads`
// threads.
void IndexIlsList(RunState& run, unsigned threads);

}  // namespace corvane

#include "corvane/decoders/navaids.h"

#include "corvane/driver/run_state.h"

namespace corvane {

// Not decoded yet: the records of this kind are left out of the XML.
void DecodeVors(RunState&, uint32_t, uint32_t, uint32_t) {}
void DecodeNdbs(RunState&, uint32_t, uint32_t, uint32_t) {}
void DecodeMarkers(RunState&, uint32_t, uint32_t, uint32_t) {}
void DecodeWaypoints(RunState&, uint32_t, uint32_t, uint32_t) {}
void WriteIls(RunState&, uint32_t) {}
void WriteTerminalWaypoint(RunState&, uint32_t) {}

}  // namespace corvane

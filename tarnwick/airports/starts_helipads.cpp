#include "tarnwick/airports/starts_helipads.h"

#include "tarnwick/driver/run_state.h"

namespace tarnwick {

// Not written yet.
void WriteStart(RunState&, const ByteView&) {}
void WriteCom(RunState&, const ByteView&) {}
void WriteHelipad(RunState&, const ByteView&) {}
void WriteDeleteAirport(RunState&, const ByteView&) {}

}  // namespace tarnwick

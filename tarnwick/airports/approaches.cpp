#include "tarnwick/airports/approaches.h"

#include "tarnwick/driver/run_state.h"

namespace tarnwick {

// Not written yet.
void WriteApproach(RunState&, const ByteView&) {}

}  // namespace tarnwick

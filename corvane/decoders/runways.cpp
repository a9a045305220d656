#include "corvane/decoders/runways.h"

#include "corvane/driver/run_state.h"

namespace corvane {

// Not decoded yet: the records of this kind are left out of the XML.
uint32_t WriteRunway(RunState&, const char*, uint32_t, uint32_t) { return 0; }

}  // namespace corvane

#include "corvane/decoders/boundaries.h"

#include "corvane/driver/run_state.h"

namespace corvane {

// Not decoded yet: the records of this kind are left out of the XML.
void DecodeShapeGroup(RunState&, uint32_t, uint32_t, uint32_t, uint32_t) {}

}  // namespace corvane

#include "corvane/decoders/scenery_objects.h"

#include "corvane/driver/run_state.h"

namespace corvane {

// Not decoded yet: the records of this kind are left out of the XML.
void DecodeSceneryObjects(RunState&, uint32_t, uint32_t, uint32_t) {}

}  // namespace corvane

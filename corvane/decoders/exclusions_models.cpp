#include "corvane/decoders/exclusions_models.h"

#include "corvane/driver/run_state.h"

namespace corvane {

// Not decoded yet: the records of this kind are left out of the XML.
void DecodeExclusions(RunState&, uint32_t, uint32_t, uint32_t) {}
void DecodeModels(RunState&, uint32_t, uint32_t, uint32_t) {}
void WriteTaxiwaySigns(RunState&, uint32_t) {}

}  // namespace corvane

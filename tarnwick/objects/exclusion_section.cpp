#include "tarnwick/objects/exclusion_section.h"

#include "tarnwick/driver/run_state.h"

namespace tarnwick {

void ExclusionSection::DisassembleSubsection(uint32_t, uint32_t, uint32_t, uint32_t) {}

}  // namespace tarnwick

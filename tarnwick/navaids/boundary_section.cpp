#include "tarnwick/navaids/boundary_section.h"

#include "tarnwick/driver/run_state.h"

namespace tarnwick {

void BoundarySection::DisassembleSubsection(uint32_t, uint32_t, uint32_t, uint32_t) {}

}  // namespace tarnwick

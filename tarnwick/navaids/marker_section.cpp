#include "tarnwick/navaids/marker_section.h"

#include "tarnwick/driver/run_state.h"

namespace tarnwick {

void MarkerSection::DisassembleSubsection(uint32_t, uint32_t, uint32_t, uint32_t) {}

}  // namespace tarnwick

#include "tarnwick/navaids/vor_ils_section.h"

#include "tarnwick/driver/run_state.h"

namespace tarnwick {

void VorIlsSection::DisassembleSubsection(uint32_t, uint32_t, uint32_t, uint32_t) {}

}  // namespace tarnwick

#include "tarnwick/navaids/ndb_section.h"

#include "tarnwick/driver/run_state.h"

namespace tarnwick {

void NdbSection::DisassembleSubsection(uint32_t, uint32_t, uint32_t, uint32_t) {}

}  // namespace tarnwick

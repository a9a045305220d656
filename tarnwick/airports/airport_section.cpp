#include "tarnwick/airports/airport_section.h"

#include "tarnwick/driver/run_state.h"

namespace tarnwick {

void AirportSection::DisassembleSubsection(uint32_t, uint32_t, uint32_t, uint32_t) {}

}  // namespace tarnwick

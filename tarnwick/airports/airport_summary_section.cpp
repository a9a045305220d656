#include "tarnwick/airports/airport_summary_section.h"

#include "tarnwick/driver/run_state.h"

namespace tarnwick {

void AirportSummarySection::DisassembleSubsection(uint32_t, uint32_t, uint32_t, uint32_t) {}

}  // namespace tarnwick

#include "tarnwick/navaids/waypoint_section.h"

#include "tarnwick/driver/run_state.h"

namespace tarnwick {

void WaypointSection::DisassembleSubsection(uint32_t, uint32_t, uint32_t, uint32_t) {}

}  // namespace tarnwick

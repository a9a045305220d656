#include "tarnwick/airports/name_list_section.h"

#include "tarnwick/driver/run_state.h"

namespace tarnwick {

void NameListSection::DisassembleSubsection(uint32_t, uint32_t, uint32_t, uint32_t) {}

}  // namespace tarnwick

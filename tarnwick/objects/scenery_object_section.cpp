#include "tarnwick/objects/scenery_object_section.h"

#include "tarnwick/driver/run_state.h"

namespace tarnwick {

void SceneryObjectSection::DisassembleSubsection(uint32_t, uint32_t, uint32_t, uint32_t) {}

}  // namespace tarnwick

#include "tarnwick/objects/model_data_section.h"

#include "tarnwick/driver/run_state.h"

namespace tarnwick {

void ModelDataSection::DisassembleSubsection(uint32_t, uint32_t, uint32_t, uint32_t) {}

}  // namespace tarnwick

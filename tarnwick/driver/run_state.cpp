#include "tarnwick/driver/run_state.h"

#include "tarnwick/driver/section_directory.h"

namespace tarnwick {

RunState::RunState() = default;
RunState::~RunState() = default;

}  // namespace tarnwick

/*
 * Releases a run's input buffer, mapping and open file along with its RunState.
 */
#include "tarnwick/driver/run_state.h"

#include "tarnwick/driver/platform.h"
#include "tarnwick/driver/section_directory.h"

namespace tarnwick {

// The base is built before InputImage, so only its address may be used here.
RunState::RunState() : AirportEntries(&InputImage) {}
RunState::~RunState() = default;

void RunState::InputRelease::operator()(uint8_t* buffer) const { ReleaseInputBuffer(buffer); }

RunState::InputMap::~InputMap() {
  if (base) UnmapInputFile(base, length);
  if (file) std::fclose(file);
}

}  // namespace tarnwick

#include "tarnwick/objects/generic_building.h"

#include "tarnwick/driver/run_state.h"

namespace tarnwick {

void WriteGenericBuilding(RunState&, const ByteView&) {}

}  // namespace tarnwick

#pragma once

#include "tarnwick/driver/byte_view.h"

namespace tarnwick {

struct RunState;

// Writes one GenericBuilding element (with its shape element) from a
// generic-building scenery record (id 0x0A); `record` is the whole record.
// Called between the SceneryObject start tag and its end tag.
void WriteGenericBuilding(RunState& run, const ByteView& record);

}  // namespace tarnwick

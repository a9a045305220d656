// Scenery objects (0x25); taxiway signs are gathered for the airports.
#pragma once

#include <cstdint>

namespace corvane {

struct RunState;

void DecodeSceneryObjects(RunState& run, uint32_t count, uint32_t offset, uint32_t length);

}  // namespace corvane

// Approaches inside airports, with transitions and legs.
#pragma once

#include <cstdint>

namespace corvane {

struct RunState;

// Writes one approach subrecord; returns its size.
uint32_t WriteApproach(RunState& run, const char* elementName, uint32_t offset, uint32_t identField);

}  // namespace corvane

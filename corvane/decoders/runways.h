// Runways inside airports, with their ILS.
#pragma once

#include <cstdint>

namespace corvane {

struct RunState;

// Writes one runway subrecord; returns its size.
uint32_t WriteRunway(RunState& run, const char* elementName, uint32_t offset, uint32_t identField);

}  // namespace corvane

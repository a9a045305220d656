// Exclusion rectangles (0x2E), model data (0x2B) and the gathered taxiway signs.
#pragma once

#include <cstdint>

namespace corvane {

struct RunState;

void DecodeExclusions(RunState& run, uint32_t count, uint32_t offset, uint32_t length);
void DecodeModels(RunState& run, uint32_t count, uint32_t offset, uint32_t length);
// Writes the taxiway-sign record at the offset (inside an airport).
void WriteTaxiwaySigns(RunState& run, uint32_t offset);

}  // namespace corvane

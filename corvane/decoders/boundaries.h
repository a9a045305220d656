// Airspace boundaries (0x20) and geopol lines (0x23), decoded group-wise.
#pragma once

#include <cstdint>

namespace corvane {

struct RunState;

// Decodes one directory entry of type 0x20 or 0x23: its LatInfo entries and
// the record references after them (the table lies inside the file).
void DecodeShapeGroup(RunState& run, uint32_t type, uint32_t groupCount, uint32_t tableOffset, uint32_t tableSize);

}  // namespace corvane

// Starts (0x0011), frequencies (0x0012), helipads (0x0026) and delete
// instructions (0x0033) of an airport. Each view is the subrecord, of its own
// size, inside the airport record.
#pragma once

#include "tarnwick/driver/byte_view.h"

namespace tarnwick {

struct RunState;

void WriteStart(RunState& run, const ByteView& subrecord);
void WriteCom(RunState& run, const ByteView& subrecord);
void WriteHelipad(RunState& run, const ByteView& subrecord);
void WriteDeleteAirport(RunState& run, const ByteView& subrecord);

}  // namespace tarnwick

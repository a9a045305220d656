// Starts (0x0011), frequencies (0x0012), helipads (0x0026) and delete
// instructions (0x0033) of an airport. Each view is the subrecord, of its own
// size, inside the airport record.
#pragma once

#include "tarnwick/driver/byte_view.h"

namespace tarnwick {

struct RunState;

void WriteStart(RunState& run, const ByteView& subrecord);
void WriteCom(RunState& run, const ByteView& subrecord);
// A Com of an 0x00AB airport record: the type is the byte at 0x06 alone. The
// byte at 0x07 holds 7 there (likely the `char` index of "NONE"); any other
// value is named in a comment before the element.
void WriteNewerCom(RunState& run, const ByteView& subrecord);
// With `object`, the embedded library-object record of the helipad's
// scenery object (subrecord 0x00B5), written as the Helipad's child.
void WriteHelipad(RunState& run, const ByteView& subrecord, const ByteView* object = nullptr);
void WriteDeleteAirport(RunState& run, const ByteView& subrecord);

}  // namespace tarnwick

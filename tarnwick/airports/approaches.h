// Approaches (airport subrecord 0x0024) with their legs, missed-approach
// legs, transitions and DME arcs.
#pragma once

#include "tarnwick/driver/byte_view.h"

namespace tarnwick {

struct RunState;

// Writes the whole Approach element of one approach subrecord (the view is
// the subrecord, of its own size, inside the airport record).
void WriteApproach(RunState& run, const ByteView& subrecord);

}  // namespace tarnwick

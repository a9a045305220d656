// Runways (airport subrecord 0x0004): the Runway element with its markings,
// lights, details and the Ils of each end.
#pragma once

#include "tarnwick/driver/byte_view.h"

namespace tarnwick {

class AirportSection;

// Writes the whole Runway element of one runway subrecord (the view is the
// subrecord, of its own size, inside the airport record). Damage inside it
// is reported and the element is still closed.
void WriteRunway(AirportSection& airport, const ByteView& subrecord);

}  // namespace tarnwick

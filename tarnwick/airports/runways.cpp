#include "tarnwick/airports/runways.h"

#include "tarnwick/airports/airport_section.h"

namespace tarnwick {

// Not written yet.
void WriteRunway(AirportSection&, const ByteView&) {}

}  // namespace tarnwick

#include "corvane/decoders/taxiways.h"

#include "corvane/driver/run_state.h"

namespace corvane {

// Not decoded yet: the records of this kind are left out of the XML.
uint32_t WriteTaxiwayPoints(RunState&, const char*, uint32_t, uint32_t) { return 0; }
uint32_t WriteTaxiwayParking(RunState&, const char*, uint32_t, uint32_t) { return 0; }
uint32_t WriteTaxiwayPaths(RunState&, const char*, uint32_t, uint32_t) { return 0; }
uint32_t WriteTaxiNames(RunState&, const char*, uint32_t, uint32_t) { return 0; }
uint32_t WriteApron(RunState&, const char*, uint32_t, uint32_t) { return 0; }
uint32_t WriteApronEdgeLights(RunState&, const char*, uint32_t, uint32_t) { return 0; }

}  // namespace corvane

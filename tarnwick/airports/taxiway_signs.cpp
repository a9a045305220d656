#include "tarnwick/airports/taxiway_signs.h"

#include "tarnwick/driver/run_state.h"

namespace tarnwick {

// Not written yet.
void WriteTaxiwaySign(RunState&, const TaxiwaySignEntry&) {}
double SignLatitude(uint32_t, double) { return 0; }
double SignLongitude(uint32_t, uint32_t, double) { return 0; }

}  // namespace tarnwick

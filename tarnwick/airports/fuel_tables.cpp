/*
 * Supplies constant keyword text, looked up by fuel position or two-bit availability value.
 */
#include "tarnwick/airports/fuel_tables.h"

namespace tarnwick {

// Order must match the bit fields: JET, index 6, uses bits 12 and 13.
const std::string_view FuelTypeNames[kFuelTypeCount] = {
    "73", "87", "100", "130", "145", "MOGAS", "JET", "JETA", "JETA1", "JETAP", "JETB", "JET4", "JET5",
};

const std::string_view FuelAvailabilityNames[4] = {"", "UNKNOWN", "PRIOR_REQUEST", "YES"};

}  // namespace tarnwick

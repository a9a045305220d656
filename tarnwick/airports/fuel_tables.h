// The fuel keywords shared by the airport fuel services and the refuel
// trigger. Fuel availability words hold thirteen two-bit fields, field i in
// bits 2i and 2i+1, one per fuel type in the order of FuelTypeNames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarnwick {

inline constexpr size_t kFuelTypeCount = 13;

// "73", "87", "100", "130", "145", "MOGAS", "JET", "JETA", "JETA1", "JETAP",
// "JETB", "JET4", "JET5".
extern const std::string_view FuelTypeNames[kFuelTypeCount];

// Availability of one two-bit field: 0 offers nothing (no Fuel element, the
// empty text), 1 "UNKNOWN", 2 "PRIOR_REQUEST", 3 "YES".
extern const std::string_view FuelAvailabilityNames[4];

// The two-bit field of fuel type `index` (0..12) in an availability word.
inline uint32_t FuelAvailabilityField(uint32_t word, size_t index) { return (word >> (2 * index)) & 3u; }

}  // namespace tarnwick

// The keyword codecs shared by the writers of an airport's children.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick {

// Surface code (16 bits) 0..23 through the surface table; 3, 5, 6, 10 and 11
// give the empty text, higher codes "UNKNOWN".
std::string_view SurfaceName(uint32_t code);

// Low 8 bits: 0..36 the number ("%d"), 37..44 "NORTH" .. "NORTHWEST",
// 45 and above "%#x" ("0x2d").
std::string RunwayNumberName(uint32_t value);

// Low 8 bits: 0 "NONE", 1 "LEFT", 2 "RIGHT", 3 "CENTER", 4 "WATER", 5 "A",
// 6 "B"; 7 and above "%#x".
std::string RunwayDesignatorName(uint32_t value);

}  // namespace tarnwick

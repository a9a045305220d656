/*
 * Turns the numeric surface, runway number and designator codes of airport records into the
 * keywords of the XML. Each function masks its argument to the bits that count, then looks it up
 * in a table, and codes past the table get a fallback text instead of an error. The functions keep
 * no state.
 */
#include "tarnwick/airports/airport_keywords.h"

#include <cstdio>
#include <iterator>

namespace tarnwick {

namespace {

// "%#x" of a byte value: "0x2d"; 0 would be "0", but callers only pass 7 and above.
std::string HexByteText(uint32_t value) {
  // Large enough because callers mask to 8 bits: the longest text, 0xff, needs five bytes with its
  // terminator.
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%#x", value);
  return buffer;
}

}  // namespace

std::string_view SurfaceName(uint32_t code) {
  static constexpr std::string_view kNames[] = {
      "CONCRETE", "GRASS",  "WATER",       "",           "ASPHALT",    "",      "",      "CLAY",
      "SNOW",     "ICE",    "",            "",           "DIRT",       "CORAL", "GRAVEL", "OIL_TREATED",
      "STEEL_MATS", "BITUMINOUS", "BRICK", "MACADAM",    "PLANKS",     "SAND",  "SHALE", "TARMAC"};
  // Higher bits are dropped, so 0x10004 gives ASPHALT just like 4.
  uint32_t index = code & 0xFFFF;
  return index < std::size(kNames) ? kNames[index] : "UNKNOWN";
}

std::string RunwayNumberName(uint32_t value) {
  static constexpr const char* kDirections[] = {"NORTH", "NORTHEAST", "EAST", "SOUTHEAST",
                                                 "SOUTH", "SOUTHWEST", "WEST", "NORTHWEST"};
  uint32_t number = value & 0xFF;
  if (number <= 36) return std::to_string(number);
  // Numbers up to 36 have returned already, so the subtraction cannot wrap: 37 gives index 0,
  // NORTH, and 44 gives index 7, NORTHWEST.
  if (number <= 44) return kDirections[number - 37];
  return HexByteText(number);
}

std::string RunwayDesignatorName(uint32_t value) {
  static constexpr const char* kNames[] = {"NONE", "LEFT", "RIGHT", "CENTER", "WATER", "A", "B"};
  uint32_t designator = value & 0xFF;
  if (designator < std::size(kNames)) return kNames[designator];
  return HexByteText(designator);
}

}  // namespace tarnwick

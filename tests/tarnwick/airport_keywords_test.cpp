// The keyword codecs of runways, starts, taxiway paths and the like.
#include "tarnwick/airports/airport_keywords.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick {
namespace {

TEST(AirportKeywords, SurfaceNames) {
  // The index is the code. The gaps 3, 5, 6, 10 and 11 must give an empty name, not the "UNKNOWN"
  // that codes from 24 up give.
  const char* const kNames[] = {"CONCRETE", "GRASS",      "WATER",      "",        "ASPHALT", "",
                                "",         "CLAY",       "SNOW",       "ICE",     "",        "",
                                "DIRT",     "CORAL",      "GRAVEL",     "OIL_TREATED", "STEEL_MATS", "BITUMINOUS",
                                "BRICK",    "MACADAM",    "PLANKS",     "SAND",    "SHALE",   "TARMAC"};
  for (uint32_t code = 0; code < 24; ++code) EXPECT_EQ(SurfaceName(code), kNames[code]) << code;
  struct Case {
    uint32_t code;
    const char* name;
  };
  const Case beyond[] = {
      {24, "UNKNOWN"}, {254, "UNKNOWN"}, {0xFFFF, "UNKNOWN"},
      // Only the low 16 bits are the code.
      {0x10000, "CONCRETE"}, {0x10017, "TARMAC"}, {0xFFFF0001, "GRASS"},
  };
  // 0x10017 has the low half 0x17, which is 23, hence TARMAC.
  for (const Case& c : beyond) EXPECT_EQ(SurfaceName(c.code), c.name) << std::hex << c.code;
}

TEST(AirportKeywords, RunwayNumbers) {
  struct Case {
    uint32_t value;
    const char* name;
  };
  // 0 to 36 are written as decimal numbers, 37 to 44 as compass names, and from 45 up the value
  // appears in lower-case hex. The mask comes before that choice: 0x125 becomes 0x25, which is 37,
  // so NORTH and not a hex text.
  const Case cases[] = {
      {0, "0"},          {9, "9"},           {36, "36"},          {37, "NORTH"},     {38, "NORTHEAST"},
      {39, "EAST"},      {40, "SOUTHEAST"},  {41, "SOUTH"},       {42, "SOUTHWEST"}, {43, "WEST"},
      {44, "NORTHWEST"}, {45, "0x2d"},       {100, "0x64"},       {255, "0xff"},
      // Only the low 8 bits are the number.
      {0x100, "0"},      {0x125, "NORTH"},   {0xFFFFFF24, "36"},
  };
  for (const Case& c : cases) EXPECT_EQ(RunwayNumberName(c.value), c.name) << c.value;
}

TEST(AirportKeywords, RunwayDesignators) {
  struct Case {
    uint32_t value;
    const char* name;
  };
  // Names end at 6; 7 and above come out in hex. Here too only the low 8 bits count: 0x2306
  // becomes 6, hence B.
  const Case cases[] = {
      {0, "NONE"}, {1, "LEFT"},   {2, "RIGHT"},  {3, "CENTER"}, {4, "WATER"},  {5, "A"},
      {6, "B"},    {7, "0x7"},    {15, "0xf"},   {255, "0xff"}, {0x101, "LEFT"}, {0x2306, "B"},
  };
  for (const Case& c : cases) EXPECT_EQ(RunwayDesignatorName(c.value), c.name) << c.value;
}

}  // namespace
}  // namespace tarnwick

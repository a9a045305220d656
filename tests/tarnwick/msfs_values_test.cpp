// The number texts of the newest simulator's elements: every f32 is written
// as the shortest text that reads back as the same value, millimetres and
// hertz exactly.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tarnwick/airports/msfs_values.h"

namespace {

using tarnwick::FormatF32;
using tarnwick::FormatMegahertz;
using tarnwick::FormatMillimetres;

// Copies the bits instead of converting the number, which gives access to values without a handy
// literal, such as a NaN with its sign bit set.
float FromBits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The edges are the sign of a negative zero, which is kept, the sign of a NaN, which is dropped,
// and the smallest and largest finite values, which are written out without an exponent.
TEST(MsfsValues, F32TextsAreTheShortestThatReadBackAsTheValue) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1.0f, "1"},
      {-1.0f, "-1"},
      {0.1f, "0.1"},
      {119.4f, "119.4"},
      {4.572f, "4.572"},
      {30.237349f, "30.237349"},
      {60.96f, "60.96"},
      {16777216.0f, "16777216"},
      {1e-45f, "0.000000000000000000000000000000000000000000001"},
      {FLT_MAX, "340282346638528859811704183484516925440"},
      {NAN, "NaN"},
      {FromBits(0xFFC00000), "NaN"},
      {INFINITY, "INF"},
      {-INFINITY, "-INF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatF32(c.value), c.text);
  }
}

// The step gives 170 bit patterns, from the smallest subnormal to just below infinity at
// 0x7F800000, and each is tried with both signs. NaN has to stay out, as it does not compare equal
// to itself.
TEST(MsfsValues, EveryF32TextReadsBackAsItsValue) {
  // Values spread over the whole range of finite floats, of both signs.
  for (uint32_t bits = 0x00000001; bits < 0x7F800000; bits += 0x00C0FFEE) {
    for (uint32_t sign : {0u, 0x80000000u}) {
      float value = FromBits(bits | sign);
      std::string text = FormatF32(value);
      SCOPED_TRACE(text);
      EXPECT_EQ(std::strtof(text.c_str(), nullptr), value);
      EXPECT_EQ(text.find_first_of("eE"), std::string::npos);
    }
  }
}

// -5 must keep its minus although the whole part is 0, and INT32_MIN has no positive counterpart
// in 32 bits. Megahertz have three decimals, or six when the hertz are no multiple of 1000:
// 118125001 gives 118.125001.
TEST(MsfsValues, MillimetresAndHertz) {
  struct MmCase {
    int32_t mm;
    const char* text;
  };
  const MmCase mm[] = {{0, "0.000"},          {5, "0.005"},           {-5, "-0.005"},
                       {489532, "489.532"},   {-1000, "-1.000"},      {INT32_MAX, "2147483.647"},
                       {INT32_MIN, "-2147483.648"}};
  for (const MmCase& c : mm) EXPECT_EQ(FormatMillimetres(c.mm), c.text);
  struct HzCase {
    uint32_t hertz;
    const char* text;
  };
  const HzCase hz[] = {{0, "0.000"},
                       {123505000, "123.505"},
                       {108150000, "108.150"},
                       {118125001, "118.125001"},
                       {999, "0.000999"},
                       {UINT32_MAX, "4294.967295"}};
  for (const HzCase& c : hz) EXPECT_EQ(FormatMegahertz(c.hertz), c.text);
}

}  // namespace

/*
 * Turns packed numbers from the binary records into text: coordinates, base-38 identifiers, GUIDs
 * and QMID tile comments. Coordinates go from code to degrees, then through one split into
 * hemisphere, degrees and minutes, and the std::string variants wrap the ShortText ones so that
 * both give the same text. The functions keep no state, so they can be called in any order.
 */
#include "tarnwick/codecs/codecs.h"

#include <climits>
#include <cstdio>

#include "tarnwick/driver/format.h"

namespace tarnwick {

namespace {

// Splits a coordinate into hemisphere, whole degrees (truncated) and minutes.
struct Sexagesimal {
  bool negative;
  int degrees;
  double minutes;
};

// For example, -12.5 becomes negative, 12 degrees and 30.0 minutes, which prints as "S12 30.00000"
// for a latitude.
Sexagesimal Split(double x) {
  bool negative = x < 0.0;
  if (negative) x = -x;
  // A value no coordinate can have (a damaged offset, NaN) gives the largest
  // degree count and no minutes instead of an unrepresentable conversion.
  if (!(x < 2147483648.0)) return {negative, INT_MAX, 0.0};
  int deg = static_cast<int>(x);
  // Adding +0.0 turns the minutes of -0.0 into +0.0, so they never print as "-0.00000".
  return {negative, deg, (x - deg) * 60.0 + 0.0};
}

// The buffer allows at most five digits. Whatever is left of v after the last digit is dropped,
// and leading spaces are cut off.
std::string DecodeBase38(uint32_t v, int digits) {
  // Digits from the last: divisions by a constant, which compile to
  // multiplications.
  char text[5];
  for (int i = digits - 1; i >= 0; --i) {
    text[i] = IdentAlphabet[v % 38];
    v /= 38;
  }
  int start = 0;
  while (start < digits && text[start] == ' ') ++start;
  return std::string(text + start, static_cast<size_t>(digits - start));
}

}  // namespace

// Code 0 is the north pole and the subtraction counts southwards; longitude code 0 is 180 degrees
// west, counting eastwards.
double LatitudeDegrees(uint32_t code) { return 90.0 - static_cast<double>(code) * kLatitudeFactor; }
double LongitudeDegrees(uint32_t code) { return static_cast<double>(code) * kLongitudeFactor - 180.0; }

ShortText LatitudeDegreesText(double degrees) {
  Sexagesimal v = Split(degrees);
  return ShortText("%c%02d %02.5f", v.negative ? 'S' : 'N', v.degrees, v.minutes);
}

ShortText LongitudeDegreesText(double degrees) {
  Sexagesimal v = Split(degrees);
  return ShortText("%c%03d %02.5f", v.negative ? 'W' : 'E', v.degrees, v.minutes);
}

ShortText LatitudeText(uint32_t code) { return LatitudeDegreesText(LatitudeDegrees(code)); }
ShortText LongitudeText(uint32_t code) { return LongitudeDegreesText(LongitudeDegrees(code)); }

std::string FormatLatitudeDegrees(double degrees) { return LatitudeDegreesText(degrees).str(); }
std::string FormatLongitudeDegrees(double degrees) { return LongitudeDegreesText(degrees).str(); }
std::string FormatLatitude(uint32_t code) { return LatitudeText(code).str(); }
std::string FormatLongitude(uint32_t code) { return LongitudeText(code).str(); }

// The low five bits are not part of the text and are shifted out; DecodeIdentUnshifted takes
// values without them.
std::string DecodeIdent(uint32_t value) { return value == 0 ? std::string() : DecodeBase38(value >> 5, 5); }
std::string DecodeIdentUnshifted(uint32_t value) { return value == 0 ? std::string() : DecodeBase38(value, 5); }

std::string DecodeRegion(uint32_t value) {
  // Masked before the zero test, so a value with only upper bits set also gives the empty text.
  uint32_t v = value & 0xFFFF;
  return v == 0 ? std::string() : DecodeBase38(v, 2);
}

std::string DecodeName(const ByteView& subrecord) { return std::string(subrecord.cstr(6)); }

ShortText GuidText(const ByteView& bytes, size_t off) {
  auto g = bytes.sub(off, 16);
  if (!g) return ShortText("");
  // "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}" of the u32, the two
  // u16 and the eight bytes, put together digit by digit.
  char text[38];
  size_t at = 0;
  auto hex = [&](uint32_t value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0 && at < sizeof text; shift -= 4)
      text[at++] = "0123456789ABCDEF"[(value >> shift) & 15];
  };
  auto put = [&](char c) {
    if (at < sizeof text) text[at++] = c;
  };
  put('{');
  hex(g->u32(0), 8);
  put('-');
  hex(g->u16(4), 4);
  put('-');
  hex(g->u16(6), 4);
  put('-');
  hex(g->u8(8), 2);
  hex(g->u8(9), 2);
  put('-');
  for (size_t i = 10; i < 16; ++i) hex(g->u8(i), 2);
  put('}');
  return ShortText("%s", std::string_view(text, at));
}

std::string FormatGuid(const ByteView& bytes, size_t off) { return GuidText(bytes, off).str(); }

// Odd bits form a, even bits form b, and the result shows them as decimal digit groups. For
// example, 6 (binary 110) gives a = 1 and b = 2, hence 201.
uint32_t DeinterleaveBits(uint32_t n) {
  uint32_t a = 0, b = 0;
  for (int i = 0; i < 6; ++i) a |= ((n >> (2 * i + 1)) & 1u) << i;
  for (int i = 0; i < 7; ++i) b |= ((n >> (2 * i)) & 1u) << i;
  return a + 100 * b;
}

std::string FormatQmid9Comment(uint32_t id) {
  // The low four bits place the tile within its quad, the rest number the quad. For example, 0x6B
  // gives quad 201, row 3, column 1.
  uint32_t quad = DeinterleaveBits(id >> 4);
  uint32_t row = ((id >> 1) & 1) + 2 * ((id >> 3) & 1);
  uint32_t column = (id & 1) + 2 * ((id >> 2) & 1);
  char text[96];
  std::snprintf(text, sizeof text, "<!-- QUAD %d, QMID9: row %d column %d -->\n\n", static_cast<int>(quad),
                static_cast<int>(row), static_cast<int>(column));
  return text;
}

std::string FormatQmid11Comment(uint32_t id) {
  // Two levels deeper than QMID9, so eight bits give row and column, each 0 to 15: a low byte of
  // 0x6B is row 7, column 9.
  uint32_t quad = DeinterleaveBits(id >> 8);
  uint32_t row = ((id >> 1) & 1) + 2 * ((id >> 3) & 1) + 4 * ((id >> 5) & 1) + 8 * ((id >> 7) & 1);
  uint32_t column = (id & 1) + 2 * ((id >> 2) & 1) + 4 * ((id >> 4) & 1) + 8 * ((id >> 6) & 1);
  char text[96];
  std::snprintf(text, sizeof text, "<!-- QUAD %d, QMID11: row %d column %d -->\n\n", static_cast<int>(quad),
                static_cast<int>(row), static_cast<int>(column));
  return text;
}

}  // namespace tarnwick

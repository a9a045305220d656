/*
 * Formats one printf-style value at a time and writes it to a Sink, a window from pos to end that
 * its refill callback renews when full. The integer, float, string and character routines settle
 * the body, and the first two also a sign or prefix; PutField then pads it, and PutBytes and
 * PutFill move the bytes. PutFixed works apart from the sinks, writing a double straight into the
 * caller's memory or declining with a null pointer. SpanSink is a sink over a bounded buffer that
 * goes on counting what no longer fits, and its Finish must come last.
 */
#include "corvane/driver/template_format.h"

#include <cmath>
#include <memory>


namespace corvane::format_detail {

// At run time a template that does not fit its arguments is only marked.
void TemplateHasMoreConversionsThanArguments() {}
void TemplateHasFewerConversionsThanArguments() {}
void TemplateEndsInsideAConversion() {}
void TemplateConversionNotSupported() {}
void TemplateArgumentTypeDoesNotMatchTheConversion() {}
void TemplateStarNeedsAnIntArgument() {}
void TemplateFlagOrPrecisionUndefinedForTheConversion() {}
void TemplateNumberTooLarge() {}

namespace {

// Room for the longest fixed-point text of a double (309 integer digits)
// with a precision up to kLocalPrecision.
constexpr int kLocalPrecision = 400;
// 309 integer digits, a sign, a point and 400 decimals make 711 characters, within these 730.
constexpr size_t kFloatRoom = 330 + kLocalPrecision;

// A field: a sign or prefix, zeros, the body, padded to the width.
void PutField(Sink& sink, const char* prefix, size_t prefixLength, size_t zeros, const char* body,
              size_t bodyLength, uint8_t flags, bool zeroPadding, int width) {
  size_t length = prefixLength + zeros + bodyLength;
  size_t padding = width > 0 && static_cast<size_t>(width) > length ? static_cast<size_t>(width) - length : 0;
  if (padding && !(flags & kLeft)) {
    // Zero padding joins the zeros after the prefix, so -42 in width 8 becomes -0000042, while
    // spaces go before the prefix. Left alignment overrides the zero flag.
    if (zeroPadding && (flags & kZero)) zeros += padding;
    else PutFill(sink, ' ', padding);
    padding = 0;
  }
  PutBytes(sink, prefix, prefixLength);
  PutFill(sink, '0', zeros);
  PutBytes(sink, body, bodyLength);
  PutFill(sink, ' ', padding);
}

void Uppercase(char* from, char* to) {
  for (char* p = from; p < to; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
}

}  // namespace

void PutBytes(Sink& sink, const char* bytes, size_t length) {
  while (length > 0) {
    // The refill has to leave at least one free place, or this loop would never end.
    if (sink.pos == sink.end) sink.refill(sink);
    size_t n = static_cast<size_t>(sink.end - sink.pos);
    if (n > length) n = length;
    std::memcpy(sink.pos, bytes, n);
    sink.pos += n;
    bytes += n;
    length -= n;
  }
}

void PutFill(Sink& sink, char c, size_t count) {
  while (count > 0) {
    if (sink.pos == sink.end) sink.refill(sink);
    size_t n = static_cast<size_t>(sink.end - sink.pos);
    if (n > count) n = count;
    std::memset(sink.pos, c, n);
    sink.pos += n;
    count -= n;
  }
}

void PutPercentLiteral(Sink& sink, const char* bytes, size_t length) {
  while (length > 0) {
    const void* percent = std::memchr(bytes, '%', length);
    size_t n = percent ? static_cast<size_t>(static_cast<const char*>(percent) - bytes) + 1 : length;
    PutBytes(sink, bytes, n);  // up to and with the first '%' of a pair
    if (!percent) break;
    // Skips the second '%' of the pair: "50%% of" puts "50%" and goes on at " of". Each '%' must
    // have its partner within length, since the subtraction below would otherwise wrap around.
    bytes += n + 1;
    length -= n + 1;
  }
}

void PutInteger(Sink& sink, char type, uint8_t flags, int width, int precision, unsigned long long magnitude,
                bool negative) {
  char digits[24];
  int base = type == 'o' ? 8 : (type == 'x' || type == 'X') ? 16 : 10;
  char* end = std::to_chars(digits, digits + sizeof digits, magnitude, base).ptr;
  if (type == 'X') Uppercase(digits, end);
  size_t length = static_cast<size_t>(end - digits);
  // An explicit precision of 0 prints the value 0 as no digits at all.
  if (precision == 0 && magnitude == 0) length = 0;
  char prefix[2];
  size_t prefixLength = 0;
  if (type == 'd') {
    if (negative) prefix[prefixLength++] = '-';
    else if (flags & kPlus) prefix[prefixLength++] = '+';
    else if (flags & kSpace) prefix[prefixLength++] = ' ';
  }
  size_t zeros = precision > 0 && static_cast<size_t>(precision) > length ? static_cast<size_t>(precision) - length : 0;
  if (flags & kAlternate) {
    // The octal form needs one leading 0, added only if neither the precision nor the value gave
    // one: 8 becomes 010, and 0 stays 0.
    if (type == 'o' && zeros == 0 && (length == 0 || digits[0] != '0')) zeros = 1;
    if ((type == 'x' || type == 'X') && magnitude != 0) {
      prefix[prefixLength++] = '0';
      prefix[prefixLength++] = type;
    }
  }
  // The zero flag counts only when no precision was given.
  PutField(sink, prefix, prefixLength, zeros, digits, length, flags, precision < 0, width);
}

void PutFloat(Sink& sink, char type, uint8_t flags, int width, int precision, double value) {
  if (precision < 0) precision = 6;
  std::chars_format format = (type == 'f' || type == 'F')   ? std::chars_format::fixed
                             : (type == 'e' || type == 'E') ? std::chars_format::scientific
                                                                : std::chars_format::general;
  char local[kFloatRoom];
  std::unique_ptr<char[]> large;
  char* text = local;
  size_t room = sizeof local;
  if (precision > kLocalPrecision) {
    room = 330 + static_cast<size_t>(precision);
    large = std::make_unique_for_overwrite<char[]>(room);
    text = large.get();
  }
  char* end = std::to_chars(text, text + room, value, format, precision).ptr;
  if (type == 'F' || type == 'E' || type == 'G') Uppercase(text, end);
  char prefix[1];
  size_t prefixLength = 0;
  const char* body = text;
  // The sign is taken from the converted text, so negative zero keeps it, and is split off so that
  // padding zeros land behind it.
  if (*body == '-') {
    prefix[prefixLength++] = '-';
    ++body;
  } else if (flags & kPlus) {
    prefix[prefixLength++] = '+';
  } else if (flags & kSpace) {
    prefix[prefixLength++] = ' ';
  }
  // Infinity and NaN are padded with spaces even under the zero flag.
  PutField(sink, prefix, prefixLength, 0, body, static_cast<size_t>(end - body), flags, std::isfinite(value),
           width);
}

// Returns the end of the text, with no NUL, or null with nothing written for NaN, a magnitude of
// 2^53 or more, or a precision out of range. The caller provides room for a sign, 16 digits, a
// point and the decimals.
char* PutFixed(char* to, double v, int precision) {
  static constexpr uint32_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
  double magnitude = std::fabs(v);
  if (!(magnitude < 9007199254740992.0) || precision < 0 || precision > kFixedPrecision) return nullptr;
  // magnitude = whole + fraction, both exact; fraction = m * 2^-k exactly.
  auto whole = static_cast<uint64_t>(magnitude);
  double fraction = magnitude - static_cast<double>(whole);
  uint64_t bits;
  std::memcpy(&bits, &fraction, sizeof bits);
  auto exponent = static_cast<int>(bits >> 52 & 0x7FF);
  uint64_t m = bits & ((uint64_t{1} << 52) - 1);
  int k = 1074;
  if (exponent != 0) {
    m |= uint64_t{1} << 52;
    k = 1075 - exponent;
  }
  uint32_t power = kPowers[precision];
  uint64_t decimals = 0;  // the fraction's digits, rounded
  if (m != 0 && k <= 84) {
    // fraction * 10^precision = m * power / 2^k, below 2^83 / 2^k. Its bit
    // k - 1 is the half; the bits below it are all zero exactly when the
    // trailing zeros of m * power (those of m, and precision of 2^precision
    // * 5^precision) reach k - 1.
    unsigned __int128 scaled = static_cast<unsigned __int128>(m) * power;
    auto halves = static_cast<uint64_t>(scaled >> (k - 1));
    decimals = halves >> 1;
    if (halves & 1) {
      // Exact ties go to the even last digit. For 0.125 with 2 decimals, k is 55 and halves is 25:
      // decimals is 12, the half bit is set and nothing lies below it (52 + 2 is not under 54), so
      // 12 stays.
      bool belowHalf = __builtin_ctzll(m) + precision < k - 1;  // some bit below the half is set
      bool odd = (precision == 0 ? whole : decimals) & 1;
      if (belowHalf || odd) ++decimals;
    }
    // Rounding may carry into the whole part: 1.996 with 2 decimals gives 100 and becomes 2.00.
    if (decimals == power) {
      ++whole;
      decimals = 0;
    }
  }
  // (k > 84: the fraction lies below 2^-32 and rounds to 0 even with 9 decimals.)
  if (std::signbit(v)) *to++ = '-';
  to = PutDecimal(to, whole);
  if (precision > 0) {
    *to++ = '.';
    auto digits = static_cast<uint32_t>(decimals);  // below 10^9
    char* p = to + precision;
    // Filled from the right, so leading zeros survive: 50 with precision 3 gives "050".
    for (int left = precision; left >= 2; left -= 2) {
      uint32_t pair = digits % 100 * 2;
      digits /= 100;
      *--p = kDigitPairs[pair + 1];
      *--p = kDigitPairs[pair];
    }
    if (p > to) *--p = static_cast<char>('0' + digits);
    to += precision;
  }
  return to;
}

void PutString(Sink& sink, uint8_t flags, int width, int precision, const char* text) {
  // The C library's text for a null pointer, where the precision leaves room for it.
  if (!text) text = precision < 0 || precision >= 6 ? "(null)" : "";
  // With a precision, at most that many bytes are read, so the text then needs no NUL.
  size_t length = precision < 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(precision));
  PutField(sink, nullptr, 0, 0, text, length, flags, false, width);
}

void PutChar(Sink& sink, uint8_t flags, int width, unsigned char value) {
  char byte = static_cast<char>(value);
  PutField(sink, nullptr, 0, 0, &byte, 1, flags, false, width);
}

// The first call only notes where the buffer's text stops and turns writing to the scratch room.
// Each later call copies scratch bytes up to limit and counts the rest: 10 made with 3 places left
// keeps 3 and drops 7.
void SpanSink::Refill(Sink& sink) {
  auto& self = static_cast<SpanSink&>(sink);
  if (!self.kept) {
    self.kept = self.pos;
  } else {
    auto made = static_cast<size_t>(self.pos - self.room);
    auto fits = static_cast<size_t>(self.limit - self.kept);
    size_t n = made < fits ? made : fits;
    std::memcpy(self.kept, self.room, n);
    self.kept += n;
    self.dropped += made - n;
  }
  self.pos = self.room;
  self.end = self.room + sizeof self.room;
}

// Returns the full length, dropped bytes included, without the NUL. The NUL may land at limit
// itself, so a terminated buffer needs one place beyond it. Call this once, after the last write,
// because it sets kept without moving pos to the scratch room.
size_t SpanSink::Finish() {
  if (kept) Refill(*this);  // the scratch room's bytes to the buffer's last places
  else kept = pos;
  if (terminated) *kept = '\0';
  return static_cast<size_t>(kept - start) + dropped;
}

}  // namespace corvane::format_detail

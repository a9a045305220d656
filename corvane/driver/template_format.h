// Formatting of the XML templates and the field texts: printf conversions in
// string literals, read when the program is compiled.
//
// A template argument has the type FormatFor<Args...>, whose constructor is
// consteval (the pattern of std::format_string): it splits the literal into
// literal pieces and conversions and checks every conversion against the type
// of its argument, so a wrong template fails the build. At run time the pieces
// are copied and the values converted straight into the destination, without
// reading the template again and without allocating. The text is
// byte-identical to snprintf's in the C locale.
//
// Conversions: d i u o x X c s f F e E g G and %%, with the flags - + space #
// 0, a width and a precision (digits or *) and the length modifiers hh h l ll
// z j t. An argument is taken as a variadic call would pass it (integer
// promotions, float as double); an integer of either signedness fits an
// integer conversion of its size, as in printf. What printf leaves undefined
// (precision on %c, the 0 flag on %s, # on %d) and what this formatter does
// not do (%p, %n, %a, long double, # on a floating conversion, positions)
// does not compile.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

namespace corvane {

namespace format_detail {

// The type of an argument after the promotions of a variadic call.
enum class ArgType : uint8_t { Int, Unsigned, Long, UnsignedLong, LongLong, UnsignedLongLong, Double, Text, Other };

template <class T>
constexpr ArgType TypeOf() {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_array_v<D>) {
    return std::is_same_v<std::remove_cv_t<std::remove_extent_t<D>>, char> ? ArgType::Text : ArgType::Other;
  } else if constexpr (std::is_pointer_v<D>) {
    return std::is_same_v<std::remove_cv_t<std::remove_pointer_t<D>>, char> ? ArgType::Text : ArgType::Other;
  } else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) {
    return ArgType::Double;
  } else if constexpr (std::is_integral_v<D> || (std::is_enum_v<D> && std::is_convertible_v<D, int>)) {
    using P = decltype(+std::declval<D>());
    if constexpr (std::is_same_v<P, int>) return ArgType::Int;
    else if constexpr (std::is_same_v<P, unsigned>) return ArgType::Unsigned;
    else if constexpr (std::is_same_v<P, long>) return ArgType::Long;
    else if constexpr (std::is_same_v<P, unsigned long>) return ArgType::UnsignedLong;
    else if constexpr (std::is_same_v<P, long long>) return ArgType::LongLong;
    else if constexpr (std::is_same_v<P, unsigned long long>) return ArgType::UnsignedLongLong;
    else return ArgType::Other;
  } else {
    return ArgType::Other;
  }
}

enum Flag : uint8_t { kLeft = 1, kPlus = 2, kSpace = 4, kAlternate = 8, kZero = 16 };
enum class Length : uint8_t { None, Char, Short, Long, LongLong, Size, Max, Difference };

struct Conversion {
  char type = 0;  // d u o x X c s f F e E g G ('i' is kept as 'd')
  uint8_t flags = 0;
  Length length = Length::None;
  bool widthFromArgument = false;
  bool precisionFromArgument = false;
  int width = 0;        // 0: none
  int precision = -1;   // -1: none
};

// A piece of the template between two conversions, as offsets into it.
struct Literal {
  uint32_t offset = 0;
  uint32_t length = 0;
  bool percentPair = false;  // holds "%%", written as one "%"
};

// What an argument is for: a value, or the width or precision ('*') of the
// conversion whose value follows.
enum class Role : uint8_t { Value, Width, Precision };

struct Slot {
  Literal before;  // the template text in front of this argument's conversion
  Role role = Role::Value;
  Conversion conversion;
};

template <size_t N>
struct Parsed {
  bool valid = true;  // false: a template read at run time did not fit its arguments
  const char* text = nullptr;
  std::array<Slot, N> slots{};
  Literal tail;
};

// Called where a template does not fit its arguments. While a template is
// read at compile time the call makes the build fail, and the function's
// name says why; at run time (a template chosen at run time) they do
// nothing and the template is marked as not valid.
void TemplateHasMoreConversionsThanArguments();
void TemplateHasFewerConversionsThanArguments();
void TemplateEndsInsideAConversion();
void TemplateConversionNotSupported();
void TemplateArgumentTypeDoesNotMatchTheConversion();
void TemplateStarNeedsAnIntArgument();
void TemplateFlagOrPrecisionUndefinedForTheConversion();
void TemplateNumberTooLarge();

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number at i, or -1 when it is too large.
constexpr int ReadNumber(std::string_view text, size_t& i) {
  long long n = 0;
  while (i < text.size() && IsDigit(text[i])) {
    n = n * 10 + (text[i++] - '0');
    if (n > 1000000) {
      TemplateNumberTooLarge();
      return -1;
    }
  }
  return static_cast<int>(n);
}

constexpr ArgType UnsignedOf(ArgType t) {
  switch (t) {
    case ArgType::Int: return ArgType::Unsigned;
    case ArgType::Long: return ArgType::UnsignedLong;
    case ArgType::LongLong: return ArgType::UnsignedLongLong;
    default: return t;
  }
}

// The unsigned argument type that an integer conversion of this length takes
// (its signed counterpart fits as well).
constexpr ArgType IntegerTypeFor(Length length) {
  switch (length) {
    case Length::Long: return ArgType::UnsignedLong;
    case Length::LongLong: return ArgType::UnsignedLongLong;
    case Length::Size: return UnsignedOf(TypeOf<size_t>());
    case Length::Max: return UnsignedOf(TypeOf<uintmax_t>());
    case Length::Difference: return UnsignedOf(TypeOf<ptrdiff_t>());
    default: return ArgType::Unsigned;
  }
}

// False when the conversion does not fit the argument's type.
constexpr bool CheckArgument(const Conversion& c, ArgType type) {
  switch (c.type) {
    case 'd': case 'u': case 'o': case 'x': case 'X':
      if (UnsignedOf(type) != IntegerTypeFor(c.length))
        return TemplateArgumentTypeDoesNotMatchTheConversion(), false;
      if ((c.flags & kAlternate) && (c.type == 'd' || c.type == 'u'))
        return TemplateFlagOrPrecisionUndefinedForTheConversion(), false;
      if ((c.flags & (kPlus | kSpace)) && c.type != 'd')
        return TemplateFlagOrPrecisionUndefinedForTheConversion(), false;
      break;
    case 'c':
      if (c.length != Length::None || (type != ArgType::Int && type != ArgType::Unsigned))
        return TemplateArgumentTypeDoesNotMatchTheConversion(), false;
      if (c.precision >= 0 || c.precisionFromArgument || (c.flags & ~kLeft))
        return TemplateFlagOrPrecisionUndefinedForTheConversion(), false;
      break;
    case 's':
      if (c.length != Length::None || type != ArgType::Text)
        return TemplateArgumentTypeDoesNotMatchTheConversion(), false;
      if (c.flags & ~kLeft) return TemplateFlagOrPrecisionUndefinedForTheConversion(), false;
      break;
    default:  // f F e E g G
      if ((c.length != Length::None && c.length != Length::Long) || type != ArgType::Double)
        return TemplateArgumentTypeDoesNotMatchTheConversion(), false;
      if (c.flags & kAlternate) return TemplateConversionNotSupported(), false;
      break;
  }
  return true;
}

// Reads the template: the literal pieces, each conversion checked against
// its arguments; "%%" marks its piece for the careful copy.
template <class... Args>
constexpr Parsed<sizeof...(Args)> Parse(std::string_view text) {
  constexpr size_t kCount = sizeof...(Args);
  constexpr ArgType kTypes[] = {TypeOf<Args>()..., ArgType::Other};
  Parsed<kCount> p;
  p.text = text.data();
  size_t arg = 0;
  Literal piece;
  Parsed<kCount> invalid;
  invalid.valid = false;
  invalid.text = text.data();
  auto takeArgument = [&](Role role, const Conversion& c) {
    if (arg >= kCount) return TemplateHasMoreConversionsThanArguments(), false;
    if (role != Role::Value && kTypes[arg] != ArgType::Int) return TemplateStarNeedsAnIntArgument(), false;
    p.slots[arg].before = piece;
    p.slots[arg].role = role;
    p.slots[arg].conversion = c;
    ++arg;
    piece = Literal{};
    return true;
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '%') {
      ++piece.length;
      ++i;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '%') {
      piece.percentPair = true;
      piece.length += 2;
      i += 2;
      continue;
    }
    ++i;
    Conversion c;
    for (; i < text.size(); ++i) {
      char f = text[i];
      if (f == '-') c.flags |= kLeft;
      else if (f == '+') c.flags |= kPlus;
      else if (f == ' ') c.flags |= kSpace;
      else if (f == '#') c.flags |= kAlternate;
      else if (f == '0') c.flags |= kZero;
      else break;
    }
    if (i < text.size() && text[i] == '*') {
      ++i;
      c.widthFromArgument = true;
      if (!takeArgument(Role::Width, c)) return invalid;
    } else {
      c.width = ReadNumber(text, i);
      if (c.width < 0) return invalid;
    }
    if (i < text.size() && text[i] == '.') {
      ++i;
      if (i < text.size() && text[i] == '*') {
        ++i;
        c.precisionFromArgument = true;
        if (!takeArgument(Role::Precision, c)) return invalid;
      } else {
        c.precision = ReadNumber(text, i);
        if (c.precision < 0) return invalid;
      }
    }
    if (i < text.size() && text[i] == '$') return TemplateConversionNotSupported(), invalid;
    if (i + 1 < text.size() && text[i] == 'h' && text[i + 1] == 'h') c.length = Length::Char, i += 2;
    else if (i < text.size() && text[i] == 'h') c.length = Length::Short, ++i;
    else if (i + 1 < text.size() && text[i] == 'l' && text[i + 1] == 'l') c.length = Length::LongLong, i += 2;
    else if (i < text.size() && text[i] == 'l') c.length = Length::Long, ++i;
    else if (i < text.size() && text[i] == 'z') c.length = Length::Size, ++i;
    else if (i < text.size() && text[i] == 'j') c.length = Length::Max, ++i;
    else if (i < text.size() && text[i] == 't') c.length = Length::Difference, ++i;
    if (i >= text.size()) return TemplateEndsInsideAConversion(), invalid;
    c.type = text[i++];
    if (c.type == 'i') c.type = 'd';
    switch (c.type) {
      case 'd': case 'u': case 'o': case 'x': case 'X': case 'c': case 's':
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': break;
      default: return TemplateConversionNotSupported(), invalid;
    }
    if (c.flags & kLeft) c.flags &= static_cast<uint8_t>(~kZero);
    if (c.flags & kPlus) c.flags &= static_cast<uint8_t>(~kSpace);
    if (arg < kCount && !CheckArgument(c, kTypes[arg])) return invalid;
    if (!takeArgument(Role::Value, c)) return invalid;
    piece.offset = static_cast<uint32_t>(i);
  }
  if (arg != kCount) return TemplateHasFewerConversionsThanArguments(), invalid;
  p.tail = piece;
  return p;
}

// The destination of formatted bytes. [pos, end) is free room; Reserve makes
// room for up to kChunk bytes at a time through refill, which hands the bytes
// on (flushing or appending them). Each destination derives its own sink.
struct Sink {
  static constexpr size_t kChunk = 512;

  char* pos = nullptr;
  char* end = nullptr;
  void (*refill)(Sink&) = nullptr;

  char* Reserve(size_t n) {
    if (static_cast<size_t>(end - pos) < n) refill(*this);
    return pos;
  }
};

// Bytes of any length.
void PutBytes(Sink& sink, const char* bytes, size_t length);
void PutFill(Sink& sink, char c, size_t count);
// A piece with "%%".
void PutPercentLiteral(Sink& sink, const char* bytes, size_t length);
// The conversions; flags, width and precision as the '*' arguments left them.
void PutInteger(Sink& sink, char type, uint8_t flags, int width, int precision, unsigned long long magnitude,
                bool negative);
void PutFloat(Sink& sink, char type, uint8_t flags, int width, int precision, double value);
void PutString(Sink& sink, uint8_t flags, int width, int precision, const char* text);
void PutChar(Sink& sink, uint8_t flags, int width, unsigned char value);

// The fixed-point text of v with up to kFixedPrecision decimals, rounded as
// printf rounds (to nearest, a tie of the exact binary value to even), at to
// (room for kFixedRoom bytes). Returns its end, or nullptr when v is not
// finite or its magnitude reaches 2^53: then PutFloat takes it.
inline constexpr int kFixedPrecision = 9;
inline constexpr size_t kFixedRoom = 32;
char* PutFixed(char* to, double v, int precision);

// Fields up to this width are padded inline.
inline constexpr int kShortWidth = 32;

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of v at to (room for 20) and returns their end.
inline char* PutDecimal(char* to, unsigned long long v) {
  unsigned length = 1;
  for (unsigned long long rest = v;; rest /= 10000, length += 4) {
    if (rest < 10) break;
    if (rest < 100) { length += 1; break; }
    if (rest < 1000) { length += 2; break; }
    if (rest < 10000) { length += 3; break; }
  }
  char* p = to + length;
  while (v >= 100) {
    auto pair = static_cast<unsigned>(v % 100) * 2;
    v /= 100;
    *--p = kDigitPairs[pair + 1];
    *--p = kDigitPairs[pair];
  }
  if (v >= 10) {
    *--p = kDigitPairs[v * 2 + 1];
    *--p = kDigitPairs[v * 2];
  } else {
    *--p = static_cast<char>('0' + v);
  }
  return to + length;
}

// Writes the hexadecimal digits of v at to (room for 16) and returns their end.
inline char* PutHex(char* to, unsigned long long v, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  unsigned length = 1;
  for (unsigned long long rest = v >> 4; rest; rest >>= 4) ++length;
  for (char* p = to + length; p > to; v >>= 4) *--p = digits[v & 15];
  return to + length;
}

// A field of at most kShortWidth bytes: the body (its first signLength bytes
// a sign) padded to the width, with zeros after the sign for the flag 0.
[[gnu::always_inline]] inline void PutShort(Sink& sink, const char* body, size_t length, size_t signLength,
                                            uint8_t flags, int width) {
  size_t w = static_cast<size_t>(width);
  char* to = sink.Reserve(length + kShortWidth);
  if (length >= w) {
    std::memcpy(to, body, length);
    sink.pos = to + length;
    return;
  }
  size_t padding = w - length;
  if (flags & kLeft) {
    std::memcpy(to, body, length);
    std::memset(to + length, ' ', padding);
  } else if (flags & kZero) {
    std::memcpy(to, body, signLength);
    std::memset(to + signLength, '0', padding);
    std::memcpy(to + signLength + padding, body + signLength, length - signLength);
  } else {
    std::memset(to, ' ', padding);
    std::memcpy(to + padding, body, length);
  }
  sink.pos = to + w;
}

inline void PutText(Sink& sink, const char* bytes, size_t length) {
  if (length == 0) return;  // an empty view may hold no pointer at all
  if (length <= Sink::kChunk) {
    std::memcpy(sink.Reserve(length), bytes, length);
    sink.pos += length;
  } else {
    PutBytes(sink, bytes, length);
  }
}

[[gnu::always_inline]] inline void PutLiteral(Sink& sink, const char* text, const Literal& piece) {
  if (piece.length == 0) return;
  if (piece.percentPair) PutPercentLiteral(sink, text + piece.offset, piece.length);
  else PutText(sink, text + piece.offset, piece.length);
}

// The widest field from a '*' argument (a negative width means the flag -).
inline constexpr int kMaxWidth = 1 << 30;

// Width and precision taken from '*' arguments, for the value that follows.
struct Pending {
  int width = 0;
  int precision = -1;
};

template <class T>
[[gnu::always_inline]] inline void PutArgument(Sink& sink, const char* text, const Slot& slot, Pending& pending,
                                               const T& arg) {
  PutLiteral(sink, text, slot.before);
  constexpr ArgType kType = TypeOf<T>();
  const Conversion& c = slot.conversion;
  if constexpr (kType == ArgType::Int) {
    if (slot.role == Role::Width) {
      pending.width = +arg;
      return;
    }
    if (slot.role == Role::Precision) {
      pending.precision = +arg < 0 ? -1 : +arg;
      return;
    }
  }
  int width = c.width;
  int precision = c.precision;
  uint8_t flags = c.flags;
  if (c.widthFromArgument) {
    width = pending.width;
    if (width < 0) {
      flags = static_cast<uint8_t>((flags | kLeft) & ~kZero);
      width = width < -kMaxWidth ? kMaxWidth : -width;
    }
  }
  if (c.precisionFromArgument) precision = pending.precision;
  if constexpr (kType == ArgType::Text) {
    const char* s = arg;
    if (width == 0 && s) {
      PutText(sink, s, precision < 0 ? std::strlen(s) : strnlen(s, static_cast<size_t>(precision)));
    } else {
      PutString(sink, flags, width, precision, s);
    }
  } else if constexpr (kType == ArgType::Double) {
    double v = static_cast<double>(arg);
    int decimals = precision < 0 ? 6 : precision;
    if ((c.type == 'f' || c.type == 'F') && decimals <= kFixedPrecision && !(flags & ~(kZero | kLeft)) &&
        width <= kShortWidth) {
      if (width == 0) {
        char* to = sink.Reserve(kFixedRoom);
        if (char* end = PutFixed(to, v, decimals)) {
          sink.pos = end;
          return;
        }
      } else {
        char body[kFixedRoom];
        if (char* end = PutFixed(body, v, decimals)) {
          PutShort(sink, body, static_cast<size_t>(end - body), body[0] == '-', flags, width);
          return;
        }
      }
    }
    PutFloat(sink, c.type, flags, width, precision, v);
  } else if constexpr (kType != ArgType::Other) {
    auto promoted = +arg;
    using P = decltype(promoted);
    using Signed = std::make_signed_t<P>;
    using Unsigned = std::make_unsigned_t<P>;
    if (c.type == 'c') {
      auto byte = static_cast<char>(static_cast<unsigned char>(promoted));
      if (width > 1) {
        PutChar(sink, flags, width, static_cast<unsigned char>(byte));
      } else {
        *sink.Reserve(1) = byte;
        ++sink.pos;
      }
      return;
    }
    unsigned long long magnitude;
    bool negative = false;
    if (c.type == 'd') {
      long long v = c.length == Length::Char    ? static_cast<signed char>(promoted)
                    : c.length == Length::Short ? static_cast<short>(promoted)
                                                : static_cast<long long>(static_cast<Signed>(promoted));
      negative = v < 0;
      magnitude = negative ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    } else {
      magnitude = c.length == Length::Char    ? static_cast<unsigned char>(promoted)
                  : c.length == Length::Short ? static_cast<unsigned short>(promoted)
                                              : static_cast<unsigned long long>(static_cast<Unsigned>(promoted));
    }
    if ((c.type == 'x' || c.type == 'X') && width == 0 && precision >= 0 && precision <= 16 &&
        !(flags & ~kZero)) {
      // Hexadecimal digits padded with zeros to the precision (offsets and
      // object keys), written in place; no digit for a 0 of precision 0.
      unsigned length = static_cast<unsigned>(precision);
      for (unsigned long long rest = length < 16 ? magnitude >> (4 * length) : 0; rest; rest >>= 4) ++length;
      const char* digits = c.type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
      char* to = sink.Reserve(24);
      unsigned long long v = magnitude;
      for (char* p = to + length; p > to; v >>= 4) *--p = digits[v & 15];
      sink.pos = to + length;
      return;
    }
    if (c.type != 'o' && !(flags & ~(kZero | kLeft)) && width <= kShortWidth && precision <= kShortWidth) {
      if (width == 0 && precision < 0 && c.type != 'x' && c.type != 'X') {
        char* to = sink.Reserve(24);
        if (negative) *to++ = '-';
        sink.pos = PutDecimal(to, magnitude);
        return;
      }
      char body[kShortWidth + 24];
      body[0] = '-';
      char* digits = body + negative;
      char* end = (c.type == 'x' || c.type == 'X') ? PutHex(digits, magnitude, c.type == 'X')
                                                   : PutDecimal(digits, magnitude);
      if (precision >= 0) {
        // At least `precision` digits; none for a 0 of precision 0. The
        // flag 0 does not apply.
        auto length = static_cast<size_t>(end - digits);
        auto least = static_cast<size_t>(precision);
        if (magnitude == 0 && least == 0) {
          end = digits;
        } else if (length < least) {
          std::memmove(digits + (least - length), digits, length);
          std::memset(digits, '0', least - length);
          end = digits + least;
        }
        flags = static_cast<uint8_t>(flags & ~kZero);
      }
      PutShort(sink, body, static_cast<size_t>(end - body), negative, flags, width);
      return;
    }
    PutInteger(sink, c.type, flags, width, precision, magnitude, negative);
  }
}

template <class... Args, size_t... I>
[[gnu::always_inline]] inline void PutAll(Sink& sink, const Parsed<sizeof...(Args)>& parsed, std::index_sequence<I...>,
                                          const Args&... args) {
  Pending pending;
  (PutArgument(sink, parsed.text, parsed.slots[I], pending, args), ...);
  (void)pending;
  PutLiteral(sink, parsed.text, parsed.tail);
}

// Formats into a caller's buffer as snprintf does: what does not fit is cut
// off, and the text is always terminated. Formats straight into the buffer;
// once it is full, the rest passes through scratch room, whose first bytes
// fill the buffer's last places.
struct SpanSink : Sink {
  explicit SpanSink(std::span<char> buffer)
      : start(buffer.data()), limit(buffer.data()), terminated(!buffer.empty()) {
    if (terminated) limit += buffer.size() - 1;
    pos = start;
    end = limit;
    refill = &Refill;
  }
  SpanSink(const SpanSink&) = delete;
  SpanSink& operator=(const SpanSink&) = delete;
  // Terminates the text; returns its length had it not been cut.
  size_t Finish();
  static void Refill(Sink& sink);

  char* start;
  char* limit;           // the place of the terminator
  bool terminated;       // false for an empty buffer
  char* kept = nullptr;  // end of the text in the buffer, once formatting moved to the scratch room
  size_t dropped = 0;    // bytes that did not fit
  char room[2 * Sink::kChunk];
};

// A template chosen at run time (cond ? "one %d" : "other %d"): a text
// pointer rather than a literal's array.
template <class F>
concept RuntimeTemplate =
    std::is_same_v<std::remove_cvref_t<F>, const char*> || std::is_same_v<std::remove_cvref_t<F>, char*>;

// Reads a template chosen at run time and formats it; one whose conversions
// do not fit the arguments is written as it stands.
template <class... Args>
inline void PutRuntime(Sink& sink, const char* format, const Args&... args) {
  std::string_view text = format ? std::string_view(format) : std::string_view();
  Parsed<sizeof...(Args)> parsed = Parse<Args...>(text);
  if (parsed.valid) PutAll(sink, parsed, std::index_sequence_for<Args...>{}, args...);
  else PutText(sink, text.data(), text.size());
}

}  // namespace format_detail

// A template checked against its argument types when the program is compiled.
template <class... Args>
class FormatString {
 public:
  template <class T>
    requires std::is_convertible_v<const T&, std::string_view>
  consteval FormatString(const T& text) : parsed_(format_detail::Parse<Args...>(std::string_view(text))) {}

  const format_detail::Parsed<sizeof...(Args)>& Pieces() const { return parsed_; }

 private:
  format_detail::Parsed<sizeof...(Args)> parsed_;
};

// The template parameter of a formatting helper; its argument types come
// from the values that follow it.
template <class... Args>
using FormatFor = FormatString<std::type_identity_t<Args>...>;

// Formats into a sink (for the writers of each destination).
template <class... Args>
[[gnu::always_inline]] inline void FormatInto(format_detail::Sink& sink, const FormatFor<Args...>& format, const Args&... args) {
  format_detail::PutAll(sink, format.Pieces(), std::index_sequence_for<Args...>{}, args...);
}

// Formats into the buffer as snprintf does (the result cut to fit, always
// terminated when the buffer is not empty); returns the length of the whole
// result.
template <class... Args>
[[gnu::always_inline]] inline size_t FormatText(std::span<char> buffer, FormatFor<Args...> format,
                                                const Args&... args) {
  format_detail::SpanSink sink(buffer);
  FormatInto(sink, format, args...);
  return sink.Finish();
}

// A template chosen at run time is read when it is used (see PutRuntime).
template <class F, class... Args>
  requires format_detail::RuntimeTemplate<F>
size_t FormatText(std::span<char> buffer, F&& format, const Args&... args) {
  format_detail::SpanSink sink(buffer);
  format_detail::PutRuntime(sink, format, args...);
  return sink.Finish();
}

}  // namespace corvane

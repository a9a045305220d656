#include "tarnwick/driver/format.h"

#include <charconv>
#include <climits>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tarnwick {

namespace {

enum class Length { None, Char, Short, Long, LongLong, Size };

struct Conversion {
  bool left = false, plus = false, space = false, zero = false;
  int width = 0;
  int precision = -1;
  Length length = Length::None;
  char type = 0;
};

// Reads one conversion after its "%", taking a "*" width or precision from
// args. False for anything this formatter leaves to the C library
// (positional arguments, '#', unknown types).
bool ParseConversion(const char*& p, Conversion& c, va_list* args) {
  for (;; ++p) {
    if (*p == '-') c.left = true;
    else if (*p == '+') c.plus = true;
    else if (*p == ' ') c.space = true;
    else if (*p == '0') c.zero = true;
    else break;
  }
  if (*p == '*') {
    ++p;
    int width = va_arg(*args, int);
    if (width < 0) {
      c.left = true;
      width = width == INT_MIN ? 4097 : -width;
    }
    c.width = width;
    if (c.width > 4096) return false;
  }
  while (*p >= '0' && *p <= '9') {
    c.width = c.width * 10 + (*p++ - '0');
    if (c.width > 4096) return false;
  }
  if (*p == '.') {
    ++p;
    c.precision = 0;
    if (*p == '*') {
      ++p;
      int precision = va_arg(*args, int);
      c.precision = precision < 0 ? -1 : precision;  // a negative precision counts as none
    }
    while (*p >= '0' && *p <= '9') {
      c.precision = c.precision * 10 + (*p++ - '0');
      if (c.precision > 100) return false;
    }
  }
  if (*p == 'h') {
    ++p;
    c.length = Length::Short;
    if (*p == 'h') {
      ++p;
      c.length = Length::Char;
    }
  } else if (*p == 'l') {
    ++p;
    c.length = Length::Long;
    if (*p == 'l') {
      ++p;
      c.length = Length::LongLong;
    }
  } else if (*p == 'z') {
    ++p;
    c.length = Length::Size;
  }
  c.type = *p;
  if (c.type == '\0') return false;
  ++p;
  switch (c.type) {
    case 'd': case 'i': case 'u': case 'x': case 'X':
      return c.precision < 0;  // integer precision is rare: leave it to the library
    case 'c': return c.length == Length::None;
    case 's': return c.length == Length::None;  // any precision: it only limits the length
    case 'f': return (c.length == Length::None || c.length == Length::Long) && c.precision <= 100;
    case '%': return true;
    default: return false;
  }
}

// Appends body (of which the first signLength bytes are a sign) padded to
// the conversion's width.
void AppendPadded(std::string& out, const char* body, size_t length, const Conversion& c, bool zeroAllowed,
                  size_t signLength) {
  size_t width = c.width > 0 ? static_cast<size_t>(c.width) : 0;
  if (length >= width) {
    out.append(body, length);
  } else if (c.left) {
    out.append(body, length);
    out.append(width - length, ' ');
  } else if (c.zero && zeroAllowed) {
    out.append(body, signLength);
    out.append(width - length, '0');
    out.append(body + signLength, length - signLength);
  } else {
    out.append(width - length, ' ');
    out.append(body, length);
  }
}

void AppendSigned(std::string& out, long long value, const Conversion& c) {
  char text[32];
  char* p = text;
  if (value >= 0 && c.plus) *p++ = '+';
  else if (value >= 0 && c.space) *p++ = ' ';
  char* end = std::to_chars(p, text + sizeof text, value).ptr;
  size_t sign = (p != text || value < 0) ? 1 : 0;
  AppendPadded(out, text, static_cast<size_t>(end - text), c, true, sign);
}

void AppendUnsigned(std::string& out, unsigned long long value, const Conversion& c) {
  char text[32];
  int base = (c.type == 'x' || c.type == 'X') ? 16 : 10;
  char* end = std::to_chars(text, text + sizeof text, value, base).ptr;
  if (c.type == 'X')
    for (char* q = text; q < end; ++q)
      if (*q >= 'a' && *q <= 'f') *q = static_cast<char>(*q - 'a' + 'A');
  AppendPadded(out, text, static_cast<size_t>(end - text), c, true, 0);
}

void AppendFixed(std::string& out, double value, const Conversion& c) {
  char text[420];
  char* p = text;
  bool negative = std::signbit(value);
  if (!negative && c.plus) *p++ = '+';
  else if (!negative && c.space) *p++ = ' ';
  int precision = c.precision < 0 ? 6 : c.precision;
  char* end = std::to_chars(p, text + sizeof text, value, std::chars_format::fixed, precision).ptr;
  bool finite = std::isfinite(value);
  size_t sign = (p != text || negative) ? 1 : 0;
  AppendPadded(out, text, static_cast<size_t>(end - text), c, finite, sign);
}

// The fast path; false when the format holds a conversion it leaves to the
// C library (out may then hold a partial result).
bool TryAppend(std::string& out, const char* format, va_list* args) {
  for (const char* p = format; *p;) {
    if (*p != '%') {
      const char* next = std::strchr(p, '%');
      size_t n = next ? static_cast<size_t>(next - p) : std::strlen(p);
      out.append(p, n);
      p += n;
      continue;
    }
    ++p;
    Conversion c;
    if (!ParseConversion(p, c, args)) return false;
    switch (c.type) {
      case '%': out += '%'; break;
      case 'd':
      case 'i': {
        long long v;
        switch (c.length) {
          case Length::Char: v = static_cast<signed char>(va_arg(*args, int)); break;
          case Length::Short: v = static_cast<short>(va_arg(*args, int)); break;
          case Length::Long: v = va_arg(*args, long); break;
          case Length::LongLong: v = va_arg(*args, long long); break;
          case Length::Size: v = static_cast<long long>(va_arg(*args, ptrdiff_t)); break;
          default: v = va_arg(*args, int); break;
        }
        AppendSigned(out, v, c);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        unsigned long long v;
        switch (c.length) {
          case Length::Char: v = static_cast<unsigned char>(va_arg(*args, unsigned)); break;
          case Length::Short: v = static_cast<unsigned short>(va_arg(*args, unsigned)); break;
          case Length::Long: v = va_arg(*args, unsigned long); break;
          case Length::LongLong: v = va_arg(*args, unsigned long long); break;
          case Length::Size: v = va_arg(*args, size_t); break;
          default: v = va_arg(*args, unsigned); break;
        }
        AppendUnsigned(out, v, c);
        break;
      }
      case 'c': {
        char ch = static_cast<char>(va_arg(*args, int));
        AppendPadded(out, &ch, 1, c, false, 0);
        break;
      }
      case 's': {
        const char* s = va_arg(*args, const char*);
        if (!s) return false;  // the library's "(null)"
        size_t n = c.precision < 0 ? std::strlen(s) : strnlen(s, static_cast<size_t>(c.precision));
        AppendPadded(out, s, n, c, false, 0);
        break;
      }
      case 'f': AppendFixed(out, va_arg(*args, double), c); break;
    }
  }
  return true;
}

}  // namespace

void AppendFormattedV(std::string& out, const char* format, va_list args) {
  size_t start = out.size();
  va_list again, fast;
  va_copy(again, args);
  va_copy(fast, args);
  bool done = TryAppend(out, format, &fast);
  va_end(fast);
  if (!done) {
    out.resize(start);
    char small[512];
    va_list sizing;
    va_copy(sizing, again);
    int n = std::vsnprintf(small, sizeof small, format, sizing);
    va_end(sizing);
    if (n > 0 && static_cast<size_t>(n) < sizeof small) {
      out.append(small, static_cast<size_t>(n));
    } else if (n > 0) {
      out.resize(start + static_cast<size_t>(n) + 1);
      std::vsnprintf(out.data() + start, static_cast<size_t>(n) + 1, format, again);
      out.resize(start + static_cast<size_t>(n));
    }
  }
  va_end(again);
}

void AppendFormatted(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormattedV(out, format, args);
  va_end(args);
}

}  // namespace tarnwick

// The template formatter must give exactly what snprintf gives in the C
// locale, cut to a small buffer as snprintf cuts it, and the output stream
// must turn every line feed into CR LF whatever the text around it.
#include "corvane/driver/template_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "corvane/driver/line_ends.h"
#include "tests/support/line_ends_check.h"
#include "corvane/driver/output.h"
#include "corvane/driver/run_state.h"
#include "tests/support/temp_dir.h"

namespace corvane {
namespace {

std::string Library(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Library(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

// Formats into a buffer with room to spare and checks the length returned.
template <class... Args>
std::string Ours(FormatFor<Args...> format, const Args&... args) {
  std::string buffer(32768, '#');
  size_t length = FormatText(buffer, format, args...);
  EXPECT_LT(length, buffer.size());
  EXPECT_EQ(buffer[length], '\0');
  return buffer.substr(0, length);
}

#define EXPECT_SAME(...) EXPECT_EQ(Ours(__VA_ARGS__), Library(__VA_ARGS__)) << #__VA_ARGS__

// For what printf takes but a compiler warns about in a checked call: flags
// that printf ignores (0 with - or with an integer precision), an int cut by
// %hd or %hhd.
#define EXPECT_SAME_UNCHECKED(format, ...)                         \
  do {                                                                 \
    const char* unchecked = format;                                    \
    EXPECT_EQ(Ours(format, __VA_ARGS__), Library(unchecked, __VA_ARGS__)) << format; \
  } while (0)

const double kSpecialDoubles[] = {0.0,
                                  -0.0,
                                  0.005,
                                  0.015,
                                  0.025,
                                  0.125,
                                  0.375,
                                  0.5,
                                  1.5,
                                  2.5,
                                  1.005,
                                  2.675,
                                  59.999995,
                                  59.9999949,
                                  -1.5,
                                  -0.0049,
                                  -0.001,
                                  1e15,
                                  123456789.123456789,
                                  1e-9,
                                  5e-10,
                                  359.994506835937,
                                  4503599627370495.5,   // the last half below 2^52
                                  9007199254740991.0,   // 2^53 - 1
                                  9007199254740992.0,   // 2^53: the library's own path
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::nan(""),
                                  -std::nan(""),
                                  1.7976931348623157e308,
                                  2.2250738585072014e-308,
                                  4.9e-324};

// Where the host's library itself strays from the C standard, the formatter
// (which writes the standard's text on every host) is not compared with it:
// mingw's printf on Windows writes a NaN without its sign ("nan" for "-nan")
// and %#.0o of 0 as nothing (for "0").
bool LibraryStrays(double v) {
#ifdef _WIN32
  return std::isnan(v) && std::signbit(v);
#else
  (void)v;
  return false;
#endif
}
bool LibraryStraysOnZeroOctal(unsigned u) {
#ifdef _WIN32
  return u == 0;
#else
  (void)u;
  return false;
#endif
}

TEST(TemplateFormat, FixedPointMatchesTheLibrary) {
  for (double v : kSpecialDoubles) {
    if (LibraryStrays(v)) continue;
    EXPECT_SAME("%.2f", v);
    EXPECT_SAME("%.3f", v);
    EXPECT_SAME("%02.5f", v);
    EXPECT_SAME("%.1fN", v);
    EXPECT_SAME("%f", v);
    EXPECT_SAME("%.0f", v);
    EXPECT_SAME("%.9f|%.10f|%.17f", v, v, v);
    EXPECT_SAME("%08.2f|%-9.3f|%+.2f|% .1f|%+08.3f|% 07.1f", v, v, v, v, v, v);
    EXPECT_SAME("%lf %10.4f %F %-40.2f|%040.2f", v, v, v, v, v);
  }
  // Near the rounding ties of every precision the fast path takes, and
  // exact ties (a multiple of 2^-k that ends in 5 at the rounded place).
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> wide(-100000.0, 100000.0);
  std::uniform_int_distribution<int> digits(0, 9);
  for (int i = 0; i < 20000; ++i) {
    double v = wide(random);
    double cents = std::round(v * 100.0) / 100.0 + 0.005;
    double tie = std::ldexp(std::floor(v * 64.0) + 0.5, -6);  // k/128: exact, a tie at 6 or 7 places
    EXPECT_SAME("%.2f %.3f %.5f %.2f %.6f %.7f", v, v, v, cents, tie, tie);
    EXPECT_SAME("%.0f %.1f %.4f %.8f %.9f", tie, tie, v, v, v);
  }
  for (int e = -1074; e < 60; e += 7) {
    double v = std::ldexp(1.0 + digits(random) / 16.0, e);
    EXPECT_SAME("%.9f %.2f %.0f", v, v, v);
  }
}

// The precisions the program writes (coordinates 6, minutes 5, feet 3,
// metres and miles 2), each over many thousands of random values spread over
// every magnitude the fast path takes and past it, the exact ties of the
// rounded place scaled by whole numbers, and the neighbours of each tie.
TEST(TemplateFormat, FixedPointOfEveryPrecisionUsedMatchesTheLibrary) {
  std::mt19937_64 random(2024);
  std::uniform_real_distribution<double> exponent(-12.0, 17.0);
  std::uniform_int_distribution<long long> whole(0, 1LL << 40);
  std::uniform_int_distribution<int> sign(0, 1);
  for (int precision : {2, 3, 5, 6}) {
    SCOPED_TRACE(precision);
    for (int i = 0; i < 20000; ++i) {
      double v = std::pow(10.0, exponent(random)) * (sign(random) ? -1 : 1);
      // An exact tie: an odd multiple of 2^-(precision + 1) ends in 5 just
      // past the rounded place, with nothing after it.
      double tie = std::ldexp(static_cast<double>(2 * (whole(random) >> (precision * 3)) + 1), -(precision + 1));
      double above = std::nextafter(tie, 1e300);
      double below = std::nextafter(tie, -1e300);
      EXPECT_EQ(Ours("%0.*lf|%0.*lf|%0.*lf|%0.*lf", precision, v, precision, tie, precision, above, precision, below),
                Library("%0.*lf|%0.*lf|%0.*lf|%0.*lf", precision, v, precision, tie, precision, above, precision, below))
          << v << " " << tie;
    }
    for (double v : kSpecialDoubles) {
      if (LibraryStrays(v)) continue;
      EXPECT_EQ(Ours("%0.*lf", precision, v), Library("%0.*lf", precision, v)) << v;
    }
  }
}

TEST(TemplateFormat, ScientificAndGeneralMatchTheLibrary) {
  for (double v : kSpecialDoubles) {
    if (LibraryStrays(v)) continue;
    EXPECT_SAME("%e|%E|%.0e|%.3e|%12.2e|%-12.2E|%+e", v, v, v, v, v, v, v);
    EXPECT_SAME("%g|%G|%.0g|%.3g|%10g|%-10G|%010.3g|% g", v, v, v, v, v, v, v, v);
  }
  const double values[] = {0.0001, 0.00001, 123456.0, 1234567.0, 100000.0, 1e-5, 9.9999995e-5};
  for (double v : values) EXPECT_SAME("%g %.2g %.10g %e", v, v, v, v);
}

TEST(TemplateFormat, IntegersAndTheirFlags) {
  const long long ints[] = {0, 1, -1, 7, 8, 9, 10, -10, 15, 16, 99, 100, 255, 65535, 2147483647, -2147483647 - 1};
  for (long long v : ints) {
    int i = static_cast<int>(v);
    unsigned u = static_cast<unsigned>(v);
    EXPECT_SAME("%d|%02d|%03d|%-4d|%+d|% d|%5d|%05d|%i|%+05d|% 05d", i, i, i, i, i, i, i, i, i, i, i);
    EXPECT_SAME("%.3d|%.0d|%8.3d|%-8.3d|%+.2d|%.10d", i, i, i, i, i, i);
    EXPECT_SAME_UNCHECKED("%-05d|%08.3d|%-08X|%06.2x|%+ d|% +d", i, i, u, u, i, i);
    if (LibraryStraysOnZeroOctal(u)) {
      EXPECT_EQ(Ours("%#.0o|%#o|%.0u", u, u, u), "0|0|");
    } else {
      EXPECT_SAME("%u|%X|%x|%08X|%04X|%02X|%16X|%-6X|%o|%#o|%#x|%#X|%#08x|%#.0o|%#.0x|%.0u|%.5x", u, u, u, u, u, u,
                u, u, u, u, u, u, u, u, u, u, u);
    }
    // Hexadecimal digits padded to a precision, written in place.
    EXPECT_SAME("%.8X|%.8x|%.1x|%.0X|%.2X|%.16llx|%.3hhx|%.12lX", u, u, u, u, u, static_cast<unsigned long long>(v),
                static_cast<unsigned char>(v), static_cast<unsigned long>(v));
    EXPECT_SAME("%hd %hu %hhd %hhu %hx %hhX %ld %lu %lld %llu %zu %zX %zd %jd %ju %td %lx %llo", static_cast<short>(v),
                static_cast<unsigned short>(v), static_cast<signed char>(v), static_cast<unsigned char>(v),
                static_cast<unsigned short>(v), static_cast<unsigned char>(v), static_cast<long>(v),
                static_cast<unsigned long>(v), v, static_cast<unsigned long long>(v), static_cast<size_t>(v),
                static_cast<size_t>(v), static_cast<ptrdiff_t>(v), static_cast<intmax_t>(v),
                static_cast<uintmax_t>(v), static_cast<ptrdiff_t>(v), static_cast<unsigned long>(v),
                static_cast<unsigned long long>(v));
  }
  EXPECT_SAME("%lld %llu %llX", std::numeric_limits<long long>::min(), std::numeric_limits<unsigned long long>::max(),
              std::numeric_limits<unsigned long long>::max());
  EXPECT_SAME("%.16llX|%.15llx|%.16llx|%.1llx", std::numeric_limits<unsigned long long>::max(),
              std::numeric_limits<unsigned long long>::max(), 0ull, 1ull << 63);
}

TEST(TemplateFormat, ArgumentsTakenAsAVariadicCallPassesThem) {
  // An unsigned value for %d and a signed one for %u or %X are read as
  // printf reads them; small types are promoted; %hhd and %hd cut.
  uint32_t big = 0xFFFFFFF0u;
  int32_t negative = -16;
  uint16_t field = 65535;
  uint8_t byte = 200;
  int wide = 0x12345;
  bool yes = true;
  char letter = 'q';
  float f = 2.675f;
  enum Plain { kSeven = 7 };
  EXPECT_SAME("%d %u %X %d %d %d %d %c %d %.2f %f %d", big, negative, negative, field, byte, yes, letter, letter,
              -letter, f, f, kSeven);
  EXPECT_SAME_UNCHECKED("%hd %hhd %hhu %hX", wide, wide, wide, wide);
}

TEST(TemplateFormat, TextsAndCharacters) {
  const char* word = "keyword";
  char buffer[16] = "in a buffer";
  EXPECT_SAME("<%s> <%5s> <%-5s> <%.2s> <%s> <%10.3s> <%-10.3s> <%.0s> <%.20s>", "abc", "abc", "abc", "abc", "",
              word, word, word, word);
  EXPECT_SAME("%s|%s|%12s", buffer, "literal", buffer);
  EXPECT_SAME("%c%c|%3c|%-3c|%c|%c", 'a', 'Z', 'q', 'r', '\n', 0xE9);
  EXPECT_SAME("100%% %d%% %%s %%%c", 5, 'x');
  EXPECT_SAME("%%");
  EXPECT_SAME("no conversions at all\n");
  EXPECT_EQ(Ours(""), "");
  std::string longText(5000, 'x');
  longText[4000] = '\n';
  EXPECT_SAME("<%s>", longText.c_str());
  EXPECT_SAME("<%6000s|%-6000s|%.4500s>", longText.c_str(), "short", longText.c_str());
}

TEST(TemplateFormat, AMissingTextIsWrittenAsTheLibraryWritesIt) {
  const char* missing = nullptr;
  EXPECT_EQ(Ours("<%s>", missing), "<(null)>");
  EXPECT_EQ(Ours("<%.3s|%.6s|%8s>", missing, missing, missing), "<|(null)|  (null)>");
}

TEST(TemplateFormat, WidthAndPrecisionFromTheArguments) {
  const char* text = "keyword";
  for (int n : {-12, -3, -1, 0, 1, 3, 7, 12, 40}) {
    EXPECT_SAME("<%.*s>", n, text);
    EXPECT_SAME("<%*s>", n, text);
    EXPECT_SAME("<%*.*s>", n, 3, text);
    EXPECT_SAME("<%*d|%-*d|%0*d|%.*d|%*.*X>", n, 42, n, -42, n, 7, n, 42, n, n, 0xABCu);
    EXPECT_SAME("<%.*f|%*.2f|%0*.*f|%*c>", n, 2.675, n, -0.125, n, 3, 1.0 / 3, n, 'c');
  }
  short fromShort = 6;
  EXPECT_SAME("<%*d> then %s", fromShort, 7, "rest");
}

TEST(TemplateFormat, LongResultsArePassedOnInPieces) {
  // The scratch room holds 1 KiB at a time; results well past that, from
  // texts, fills and numbers, still arrive whole and in order.
  EXPECT_SAME("%3000d|%-3000.2f|%03000X|%s", 5, 2.5, 0xABu, std::string(2000, 'w').c_str());
}

// snprintf into a buffer of the given size: the text and the length of the
// whole result.
std::pair<std::string, int> LibraryCut(size_t size, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::pair<std::string, int> LibraryCut(size_t size, const char* format, ...) {
  std::string buffer(size + 1, '#');
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(size ? buffer.data() : nullptr, size, format, args);
  va_end(args);
  return {buffer, n};
}

template <class... Args>
std::pair<std::string, int> OursCut(size_t size, FormatFor<Args...> format, const Args&... args) {
  std::string buffer(size + 1, '#');
  size_t n = FormatText(std::span<char>(buffer.data(), size), format, args...);
  return {buffer, static_cast<int>(n)};
}

TEST(FormatText, CutsAsTheLibraryCutsForEveryBufferSize) {
  // The byte after the buffer (a '#') shows a write past its end; sizes up to
  // past the whole result show every place of the cut, the terminator's
  // included. The second template is longer than the scratch room.
  std::string longText(1500, 'L');
  for (size_t size = 0; size < 60; ++size) {
    SCOPED_TRACE(size);
    EXPECT_EQ(OursCut(size, "lat=\"%0.6lf\" id=%.8X %s %5d%%", -33.87, 0xBEEFu, "text", 42),
              LibraryCut(size, "lat=\"%0.6lf\" id=%.8X %s %5d%%", -33.87, 0xBEEFu, "text", 42));
  }
  for (size_t size : {0, 1, 2, 500, 1023, 1024, 1025, 1500, 1600, 3000, 3010, 3020}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(OursCut(size, "<%s|%1500d>", longText.c_str(), 7), LibraryCut(size, "<%s|%1500d>", longText.c_str(), 7));
  }
}

// A template chosen at run time, as `cond ? "one" : "other"` gives it.
template <class... Args>
std::string OursAtRunTime(const char* format, const Args&... args) {
  std::string buffer(4096, '#');
  size_t length = FormatText(buffer, format, args...);
  return buffer.substr(0, length);
}

TEST(TemplateFormat, TemplatesChosenAtRunTime) {
  for (bool first : {true, false}) {
    const char* format = first ? "course=\"%.1f\" n=%d %s %5.2X%%" : "distance=\"%08.3f\" %+d <%-6s> %#x";
    EXPECT_EQ(OursAtRunTime(format, 2.675, -7, "ab", 0xBEEFu), Library(format, 2.675, -7, "ab", 0xBEEFu)) << format;
  }
  // A run-time template that does not fit its arguments is written as it
  // stands, never read past its arguments.
  const char* wrong[] = {"%s", "%d %d", "%f", "%ld", "50%", "%p"};
  for (const char* format : wrong) EXPECT_EQ(OursAtRunTime(format, 7), format);
  EXPECT_EQ(OursAtRunTime("no conversion", 1), "no conversion");
}

// Reads back an output file written by the given writer.
template <class Write>
std::string WrittenFile(Write write) {
  fixture::TempDir dir;
  std::string path = dir.file("out.xml");
  RunState run;
  EXPECT_TRUE(OpenOutput(run, path));
  write(run);
  EXPECT_TRUE(CloseOutput(run));
  return fixture::ReadFile(path);
}

std::string WithCrlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(OutputLineEnds, EveryLineFeedBecomesCrLfWhereverItFalls) {
  // Line feeds at every place of a 16-byte block, runs of them, texts across
  // the buffer's flushes, from templates, arguments and fixed texts.
  std::string all;
  std::string written = WrittenFile([&](RunState& run) {
    for (int i = 0; i < 40000; ++i) {
      std::string line(static_cast<size_t>(i % 37), static_cast<char>('a' + i % 26));
      if (i % 5 == 0) line += "\n\n";
      WriteText(run, line);
      all += line;
      WriteFormatted(run, "\t<%s n=\"%d\" />\n", line.c_str(), i);
      all += "\t<" + line + " n=\"" + std::to_string(i) + "\" />\n";
      if (i % 1000 == 0) {
        std::string big(300000, 'z');
        for (size_t at = 0; at < big.size(); at += 4099) big[at] = '\n';
        WriteText(run, big);
        all += big;
      }
    }
    WriteFormatted(run, "%c%c\n", '\n', 'x');
    all += "\nx\n";
  });
  EXPECT_TRUE(written == WithCrlf(all)) << "sizes " << written.size() << " and " << WithCrlf(all).size();
}

TEST(OutputLineEnds, BothWaysOfExpandingGiveTheSameBytesInTheirRoom) {
  std::vector<fixture::LineEndsWay> ways = {{"per line", line_ends_detail::ExpandPerLine}, {"chosen", ExpandLineEnds}};
  if (line_ends_detail::CanShuffle()) ways.push_back({"shuffled", line_ends_detail::ExpandShuffled});
  fixture::ExpectLineEndsExpanded(ways);
}

TEST(OutputLineEnds, NothingIsWrittenAfterTheOutputIsClosed) {
  fixture::TempDir dir;
  std::string path = dir.file("out.xml");
  RunState run;
  ASSERT_TRUE(OpenOutput(run, path));
  WriteFormatted(run, "\t<A b=\"%d\" />\n", 1);
  ASSERT_TRUE(CloseOutput(run));
  WriteFormatted(run, "\t<C d=\"%d\" />\n", 2);
  WriteText(run, "more\n");
  EXPECT_EQ(fixture::ReadFile(path), "\t<A b=\"1\" />\r\n");
}

}  // namespace
}  // namespace corvane

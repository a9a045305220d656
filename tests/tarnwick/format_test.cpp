// The fast formatter must give exactly what vsnprintf gives.
#include "tarnwick/driver/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <random>

namespace tarnwick {
namespace {

std::string Library(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Library(const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

std::string Ours(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Ours(const char* format, ...) {
  std::string out = "prefix:";
  va_list args;
  va_start(args, format);
  AppendFormattedV(out, format, args);
  va_end(args);
  return out.substr(7);
}

#define EXPECT_SAME(...) EXPECT_EQ(Ours(__VA_ARGS__), Library(__VA_ARGS__)) << #__VA_ARGS__

TEST(Format, FixedPointMatchesTheLibrary) {
  const double values[] = {0.0, -0.0, 0.005, 0.015, 0.025, 0.125, 0.375, 1.005, 2.675, 59.999995, 59.9999949,
                           -1.5, -0.0049, 1e15, 123456789.123456789, 1e-9, 359.994506835937,
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::nan(""), 1.7976931348623157e308, 4.9e-324};
  for (double v : values) {
    EXPECT_SAME("%.2f", v);
    EXPECT_SAME("%.3f", v);
    EXPECT_SAME("%02.5f", v);
    EXPECT_SAME("%.1fN", v);
    EXPECT_SAME("%f", v);
    EXPECT_SAME("%.0f", v);
    EXPECT_SAME("%08.2f|%-9.3f|%+.2f|% .1f", v, v, v, v);
    EXPECT_SAME("%lf %10.4f", v, v);
  }
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> wide(-100000.0, 100000.0);
  for (int i = 0; i < 20000; ++i) {
    double v = wide(random);
    double cents = std::round(v * 100.0) / 100.0 + 0.005;  // near a rounding tie
    EXPECT_SAME("%.2f %.3f %.5f %.2f", v, v, v, cents);
  }
}

TEST(Format, IntegersTextsAndCharacters) {
  const long long ints[] = {0, 1, -1, 9, 10, -10, 99, 100, 65535, 2147483647, -2147483647 - 1};
  for (long long v : ints) {
    int i = static_cast<int>(v);
    unsigned u = static_cast<unsigned>(v);
    EXPECT_SAME("%d|%02d|%03d|%-4d|%+d|% d|%5d|%05d", i, i, i, i, i, i, i, i);
    EXPECT_SAME("%u|%X|%x|%08X|%04X|%02X|%16X|%-6X|", u, u, u, u, u, u, u, u);
    EXPECT_SAME("%hd %hu %hhd %hhu %ld %lu %lld %llu %zu %zX", static_cast<short>(v),
                static_cast<unsigned short>(v), static_cast<signed char>(v), static_cast<unsigned char>(v),
                static_cast<long>(v), static_cast<unsigned long>(v), v, static_cast<unsigned long long>(v),
                static_cast<size_t>(v), static_cast<size_t>(v));
  }
  EXPECT_SAME("<%s> <%5s> <%-5s> <%.2s> <%s>", "abc", "abc", "abc", "abc", "");
  EXPECT_SAME("%c%c|%3c|%-3c|", 'a', 'Z', 'q', 'r');
  EXPECT_SAME("100%% %d%%", 5);
  EXPECT_SAME("no conversions at all\n");
}

TEST(Format, WidthAndPrecisionFromTheArguments) {
  const char* text = "keyword";
  for (int n : {-12, -3, 0, 3, 7, 12}) {
    EXPECT_SAME("<%.*s>", n, text);
    EXPECT_SAME("<%*s>", n, text);
    EXPECT_SAME("<%*.*s>", n, 3, text);
    EXPECT_SAME("<%*d|%-*d|%0*d>", n, 42, n, -42, n, 7);
    EXPECT_SAME("<%.*f|%*.2f>", n < 0 ? 2 : n, 2.675, n, -0.125);
  }
  // A precision from the arguments on an integer goes to the library, with
  // the arguments still in step.
  EXPECT_SAME("%.*d then %s", 4, 7, "rest");
}

TEST(Format, ConversionsLeftToTheLibrary) {
  EXPECT_SAME("%e %g %#x %o %.3d %*d", 1234.5, 0.0001, 255u, 8u, 7, 5, 42);
  EXPECT_SAME("%s then %.2f", "mixed", 2.5);
}

TEST(Format, LongTextsGrowTheResult) {
  std::string longText(5000, 'x');
  EXPECT_EQ(Ours("<%s>", longText.c_str()), "<" + longText + ">");
  EXPECT_EQ(Ours("%e<%s>", 1.0, longText.c_str()), Library("%e", 1.0) + "<" + longText + ">");
}

}  // namespace
}  // namespace tarnwick

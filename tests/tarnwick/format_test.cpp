// The template formatter must give exactly what snprintf gives in the C
// locale, and the XML file must turn every line feed into CR LF whatever
// the text around it.
#include "tarnwick/driver/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tarnwick/driver/line_ends.h"
#include "tests/support/line_ends_check.h"
#include "tarnwick/driver/xml_out.h"
#include "tests/support/temp_dir.h"

namespace tarnwick {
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

// Appends after a prefix, so that a formatter that overwrote the string
// instead of appending to it shows.
template <class... Args>
std::string Ours(FormatFor<Args...> format, const Args&... args) {
  std::string out = "prefix:";
  AppendFormatted(out, format, args...);
  EXPECT_EQ(out.substr(0, 7), "prefix:");
  return out.substr(7);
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

TEST(Format, FixedPointMatchesTheLibrary) {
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

TEST(Format, ScientificAndGeneralMatchTheLibrary) {
  for (double v : kSpecialDoubles) {
    if (LibraryStrays(v)) continue;
    EXPECT_SAME("%e|%E|%.0e|%.3e|%12.2e|%-12.2E|%+e", v, v, v, v, v, v, v);
    EXPECT_SAME("%g|%G|%.0g|%.3g|%10g|%-10G|%010.3g|% g", v, v, v, v, v, v, v, v);
  }
  const double values[] = {0.0001, 0.00001, 123456.0, 1234567.0, 100000.0, 1e-5, 9.9999995e-5};
  for (double v : values) EXPECT_SAME("%g %.2g %.10g %e", v, v, v, v);
}

TEST(Format, IntegersAndTheirFlags) {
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
}

TEST(Format, ArgumentsTakenAsAVariadicCallPassesThem) {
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

TEST(Format, TextsAndCharacters) {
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

TEST(Format, ViewsAreWrittenByTheirLength) {
  // A std::string_view for %s: its bytes, however many, as the library
  // writes the same text as a C string. The views here end inside a longer
  // text, so a writer that read up to a zero byte shows.
  const std::string whole = "keyword and more";
  struct Case {
    std::string_view view;
    const char* text;
  };
  const Case cases[] = {{std::string_view(whole).substr(0, 7), "keyword"},
                        {std::string_view(whole).substr(8, 3), "and"},
                        {std::string_view(whole).substr(3, 0), ""},
                        {std::string_view(), ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(Ours("<%s> <%5s> <%-5s> <%.2s> <%10.3s> <%-10.3s> <%.0s> <%.20s>", c.view, c.view, c.view, c.view,
                   c.view, c.view, c.view, c.view),
              Library("<%s> <%5s> <%-5s> <%.2s> <%10.3s> <%-10.3s> <%.0s> <%.20s>", c.text, c.text, c.text, c.text,
                      c.text, c.text, c.text, c.text))
        << c.text;
    for (int n : {-9, -1, 0, 2, 9})
      EXPECT_EQ(Ours("<%*s|%.*s>", n, c.view, n, c.view), Library("<%*s|%.*s>", n, c.text, n, c.text)) << n;
  }
  std::string longText(5000, 'v');
  longText[4321] = '\n';
  std::string_view longView(longText);
  EXPECT_EQ(Ours("<%s|%6000s|%.4500s>", longView, longView, longView),
            Library("<%s|%6000s|%.4500s>", longText.c_str(), longText.c_str(), longText.c_str()));
}

TEST(Format, ShortTextsAreFormattedInPlace) {
  ShortText text("%c%03d %02.5f|%s", 'W', 7, 3.25, "end");
  EXPECT_EQ(text.view(), "W007 3.25000|end");
  ShortText copy = text;
  EXPECT_EQ(copy.str(), "W007 3.25000|end");
  ShortText assigned("x");
  assigned = copy;
  EXPECT_EQ(assigned.view(), "W007 3.25000|end");
  // A text past the room keeps its first bytes.
  std::string longText(3 * ShortText::kRoom, 'y');
  for (size_t at = 0; at < longText.size(); at += 97) longText[at] = 'z';
  ShortText cut("<%s>", longText.c_str());
  EXPECT_EQ(cut.view(), ("<" + longText).substr(0, ShortText::kRoom));
}

TEST(Format, AMissingTextIsWrittenAsTheLibraryWritesIt) {
  const char* missing = nullptr;
  EXPECT_EQ(Ours("<%s>", missing), "<(null)>");
  EXPECT_EQ(Ours("<%.3s|%.6s|%8s>", missing, missing, missing), "<|(null)|  (null)>");
}

TEST(Format, WidthAndPrecisionFromTheArguments) {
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

TEST(Format, LongResultsArePassedOnInPieces) {
  // The string sink holds 1 KiB before it appends; results well past that,
  // from texts, fills and numbers, still arrive whole and in order.
  std::string expected, ours;
  for (int i = 0; i < 300; ++i) {
    expected += Library("[%d:%08.3f:%-12s]", i, i / 7.0, "cell");
    AppendFormatted(ours, "[%d:%08.3f:%-12s]", i, i / 7.0, "cell");
  }
  EXPECT_EQ(ours, expected);
  EXPECT_SAME("%3000d|%-3000.2f|%03000X", 5, 2.5, 0xABu);
}

// A template chosen at run time, as `cond ? "one" : "other"` gives it.
template <class... Args>
std::string OursAtRunTime(const char* format, const Args&... args) {
  std::string out = "prefix:";
  AppendFormatted(out, format, args...);
  return out.substr(7);
}

TEST(Format, TemplatesChosenAtRunTime) {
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

// Reads back an XML file written by the given writer.
template <class Write>
std::string WrittenFile(Write write) {
  fixture::TempDir dir;
  std::string path = dir.file("out.xml");
  XmlFile file;
  EXPECT_TRUE(file.Open(path));
  write(file);
  EXPECT_TRUE(file.Close());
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

TEST(XmlFileLineEnds, EveryLineFeedBecomesCrLfWhereverItFalls) {
  // Line feeds at every place of a 16-byte block, runs of them, texts across
  // the buffer's flushes, from templates, arguments and fixed texts.
  std::string all;
  std::string written = WrittenFile([&](XmlFile& file) {
    for (int i = 0; i < 40000; ++i) {
      std::string line(static_cast<size_t>(i % 37), static_cast<char>('a' + i % 26));
      if (i % 5 == 0) line += "\n\n";
      WriteText(file, line);
      all += line;
      WriteFormatted(file, "<%s n=\"%d\">\n", line.c_str(), i);
      all += "<" + line + " n=\"" + std::to_string(i) + "\">\n";
      if (i % 1000 == 0) {
        std::string big(300000, 'z');
        for (size_t at = 0; at < big.size(); at += 4099) big[at] = '\n';
        WriteText(file, big);
        all += big;
      }
    }
    WriteFormatted(file, "%c%c\n", '\n', 'x');
    all += "\nx\n";
  });
  EXPECT_TRUE(written == WithCrlf(all)) << "sizes " << written.size() << " and " << WithCrlf(all).size();
}

TEST(XmlFileLineEnds, BothWaysOfExpandingGiveTheSameBytesInTheirRoom) {
  std::vector<fixture::LineEndsWay> ways = {{"per line", line_ends_detail::ExpandPerLine}, {"chosen", ExpandLineEnds}};
  if (line_ends_detail::CanShuffle()) ways.push_back({"shuffled", line_ends_detail::ExpandShuffled});
  fixture::ExpectLineEndsExpanded(ways);
}

TEST(XmlFileLineEnds, FilesWrittenOneAfterTheOther) {
  // One XmlFile opened again for a second file: each file gets its own
  // text whole, whether its buffers went through the writer thread (the
  // large one) or were written on closing (the small ones).
  fixture::TempDir dir;
  XmlFile file;
  for (int round = 0; round < 3; ++round) {
    std::string path = dir.file("out" + std::to_string(round) + ".xml");
    ASSERT_TRUE(file.Open(path));
    std::string expected;
    int lines = round == 1 ? 200000 : 3;
    for (int i = 0; i < lines; ++i) {
      WriteFormatted(file, "<r%d n=\"%d\"/>\n", round, i);
      expected += "<r" + std::to_string(round) + " n=\"" + std::to_string(i) + "\"/>\r\n";
    }
    ASSERT_TRUE(file.Close());
    EXPECT_TRUE(fixture::ReadFile(path) == expected) << round;
  }
}

TEST(XmlFileLineEnds, CapturedTextIsWrittenInItsPlace) {
  // Text captured by other files (small, and large enough for several
  // blocks) lands between the file's own text exactly where it was handed
  // over, whether the file's buffer was empty, partly or well filled, and
  // whether the writer thread had started.
  std::string all;
  std::string written = WrittenFile([&](XmlFile& file) {
    for (int round = 0; round < 12; ++round) {
      std::string own = "<own n=\"" + std::to_string(round) + "\">\n";
      int ownLines = round % 3 == 0 ? 0 : round % 3 == 1 ? 2 : 30000;
      for (int i = 0; i < ownLines; ++i) WriteText(file, own);
      for (int i = 0; i < ownLines; ++i) all += own;
      XmlFile capture;
      capture.OpenCapture(file.Pool());
      size_t captureLines = round % 4 == 0 ? 1 : round % 4 == 1 ? 0 : 40000;
      for (size_t i = 0; i < captureLines; ++i) {
        WriteFormatted(capture, "<captured r=\"%d\" i=\"%zu\">\n\n", round, i);
        all += "<captured r=\"" + std::to_string(round) + "\" i=\"" + std::to_string(i) + "\">\n\n";
      }
      std::vector<XmlFile::Block> blocks = capture.TakeCaptured();
      if (captureLines > 20000) {
        EXPECT_GT(blocks.size(), 1u);
      }
      for (XmlFile::Block& block : blocks) file.AppendExpanded(std::move(block));
      EXPECT_TRUE(capture.TakeCaptured().empty());
      EXPECT_TRUE(capture.Close());
    }
    WriteText(file, "end\n");
    all += "end\n";
  });
  EXPECT_TRUE(written == WithCrlf(all)) << "sizes " << written.size() << " and " << WithCrlf(all).size();
}

TEST(XmlFileLineEnds, NothingIsWrittenAfterTheFileIsClosed) {
  fixture::TempDir dir;
  std::string path = dir.file("out.xml");
  XmlFile file;
  ASSERT_TRUE(file.Open(path));
  WriteFormatted(file, "<a b=\"%d\"/>\n", 1);
  ASSERT_TRUE(file.Close());
  WriteFormatted(file, "<c d=\"%d\"/>\n", 2);
  WriteText(file, "more\n");
  EXPECT_EQ(fixture::ReadFile(path), "<a b=\"1\"/>\r\n");
}

}  // namespace
}  // namespace tarnwick

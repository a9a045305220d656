// The check both programs' CR LF expansions go through: each way of
// expanding, over texts of every length up to 80 and a long one, with line
// feeds in every pattern of an eight-byte half (all 256 of them, at each of
// the two halves of a 16-byte block) and between bytes of every value, must
// give the text with a CR before every line feed, and stay inside twice the
// length plus 16 bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace fixture {

using ExpandLineEndsFunction = char* (*)(char*, const char*, size_t);
struct LineEndsWay {
  const char* name;
  ExpandLineEndsFunction expand;
};

inline std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

inline void ExpectLineEndsExpanded(const std::vector<LineEndsWay>& ways) {
  std::mt19937 random(1994);
  std::vector<std::string> texts;
  for (int pattern = 0; pattern < 256; ++pattern) {
    for (size_t half : {0, 8}) {
      std::string text(24, 'x');
      for (size_t i = 0; i < 8; ++i) text[half + i] = pattern >> i & 1 ? '\n' : static_cast<char>(0x80 + random() % 128);
      texts.push_back(text);
    }
  }
  for (size_t length = 0; length <= 80; ++length) {
    for (int density : {0, 1, 4, 16}) {
      std::string text(length, ' ');
      for (char& c : text) c = density && random() % density == 0 ? '\n' : static_cast<char>(random() % 256);
      texts.push_back(text);
    }
  }
  texts.push_back(std::string(1000, '\n'));
  std::string lines;
  for (int i = 0; i < 5000; ++i) lines += std::string(static_cast<size_t>(random() % 40), 'a') + "\n";
  texts.push_back(lines);
  constexpr char kGuard = 0x5A;
  for (const LineEndsWay& way : ways) {
    SCOPED_TRACE(way.name);
    for (const std::string& text : texts) {
      const size_t room = 2 * text.size() + 16;
      std::vector<char> to(room + 32, kGuard);
      char* end = way.expand(to.data(), text.data(), text.size());
      ASSERT_EQ(std::string(to.data(), end), WithCrLf(text)) << "length " << text.size();
      ASSERT_EQ(std::string(to.begin() + static_cast<std::ptrdiff_t>(room), to.end()), std::string(32, kGuard))
          << "length " << text.size();
    }
  }
}

}  // namespace fixture

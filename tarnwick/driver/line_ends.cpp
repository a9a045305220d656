#include "tarnwick/driver/line_ends.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <tmmintrin.h>
#define TARNWICK_SHUFFLE 1
#endif

namespace tarnwick {

namespace line_ends_detail {

namespace {

char* ExpandBytes(char* to, const char* from, size_t length) {
  for (; length > 0; --length) {
    char c = *from++;
    if (c == '\n') *to++ = '\r';
    *to++ = c;
  }
  return to;
}

}  // namespace

char* ExpandPerLine(char* to, const char* from, size_t length) {
#if defined(__SSE2__)
  // Sixteen bytes at a time: a block is stored whole, then the part up to
  // its first line feed is kept and a CR put before the line feed.
  const __m128i lineFeed = _mm_set1_epi8('\n');
  while (length >= 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lineFeed)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), block);
    if (mask == 0) {
      to += 16;
      from += 16;
      length -= 16;
      continue;
    }
    auto at = static_cast<size_t>(__builtin_ctz(mask));
    to[at] = '\r';
    to[at + 1] = '\n';
    to += at + 2;
    from += at + 1;
    length -= at + 1;
  }
#endif
  return ExpandBytes(to, from, length);
}

#if defined(TARNWICK_SHUFFLE)

namespace {

// For each pattern of line feeds in eight bytes (bit i: byte i), the
// shuffle that spreads the bytes out with a free byte before each line feed
// (0x80 gives a zero byte), the CRs that fill those bytes, and the length
// of the result.
struct ShuffleTable {
  alignas(16) uint8_t order[256][16];
  alignas(16) uint8_t carriageReturns[256][16];
  uint8_t length[256];
};

constexpr ShuffleTable MakeShuffleTable() {
  ShuffleTable table{};
  for (int pattern = 0; pattern < 256; ++pattern) {
    int out = 0;
    for (int i = 0; i < 8; ++i) {
      if (pattern >> i & 1) {
        table.order[pattern][out] = 0x80;
        table.carriageReturns[pattern][out] = '\r';
        ++out;
      }
      table.order[pattern][out] = static_cast<uint8_t>(i);
      ++out;
    }
    for (int rest = out; rest < 16; ++rest) table.order[pattern][rest] = 0x80;
    table.length[pattern] = static_cast<uint8_t>(out);
  }
  return table;
}

constexpr ShuffleTable kShuffles = MakeShuffleTable();

// Eight bytes, the low half of `bytes`, whose line feeds `pattern` marks,
// stored spread out at `to`; returns the end of those stored.
__attribute__((target("ssse3"))) inline char* StoreEight(char* to, __m128i bytes, unsigned pattern) {
  __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(kShuffles.order[pattern]));
  __m128i returns = _mm_load_si128(reinterpret_cast<const __m128i*>(kShuffles.carriageReturns[pattern]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_or_si128(_mm_shuffle_epi8(bytes, order), returns));
  return to + kShuffles.length[pattern];
}

}  // namespace

__attribute__((target("ssse3"))) char* ExpandShuffled(char* to, const char* from, size_t length) {
  // Sixteen bytes at a time, as two halves of eight: a line feed costs no
  // branch of its own, and most blocks of XML text hold one.
  const __m128i lineFeed = _mm_set1_epi8('\n');
  while (length >= 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lineFeed)));
    if (mask == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), block);
      to += 16;
    } else {
      to = StoreEight(to, block, mask & 0xFF);
      to = StoreEight(to, _mm_srli_si128(block, 8), mask >> 8);
    }
    from += 16;
    length -= 16;
  }
  return ExpandBytes(to, from, length);
}

bool CanShuffle() {
  static const bool can = __builtin_cpu_supports("ssse3");
  return can;
}

#else

char* ExpandShuffled(char* to, const char* from, size_t length) { return ExpandPerLine(to, from, length); }
bool CanShuffle() { return false; }

#endif

}  // namespace line_ends_detail

char* ExpandLineEnds(char* to, const char* from, size_t length) {
  return line_ends_detail::CanShuffle() ? line_ends_detail::ExpandShuffled(to, from, length)
                                        : line_ends_detail::ExpandPerLine(to, from, length);
}

}  // namespace tarnwick

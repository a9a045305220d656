#include "tarnwick/driver/xml_out.h"

#include "tarnwick/driver/platform.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarnwick {

namespace {

constexpr size_t kBufferSize = 256 << 10;
// Room for the text with every byte a line feed, and for one block stored
// past the end.
constexpr size_t kExpandedSize = 2 * kBufferSize + 16;

// Copies length bytes to `to` with a CR before every line feed; returns the
// end of the copy.
char* ExpandLineEnds(char* to, const char* from, size_t length) {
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
  for (; length > 0; --length) {
    char c = *from++;
    if (c == '\n') *to++ = '\r';
    *to++ = c;
  }
  return to;
}

}  // namespace

XmlFile::~XmlFile() {
  if (fd_ >= 0) CloseFile(fd_);
}

bool XmlFile::Open(const std::string& path) {
  fd_ = CreateOutputFile(path);
  failed_ = false;
  used_ = 0;
  if (!buffer_) {
    buffer_ = std::make_unique<char[]>(kBufferSize);
    expanded_ = std::make_unique<char[]>(kExpandedSize);
    capacity_ = kBufferSize;
  }
  return fd_ >= 0;
}

void XmlFile::Flush() {
  const char* p = expanded_.get();
  size_t left = failed_ ? 0 : static_cast<size_t>(ExpandLineEnds(expanded_.get(), buffer_.get(), used_) - p);
  while (left > 0 && !failed_) {
    long long n = WriteToFile(fd_, p, left);
    if (n <= 0) {
      failed_ = true;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  used_ = 0;
}

bool XmlFile::Close() {
  if (fd_ < 0) return !failed_;
  Flush();
  if (!CloseFile(fd_)) failed_ = true;
  fd_ = -1;
  return !failed_;
}

void XmlFile::Sink::Refill(format_detail::Sink& sink) {
  auto& self = static_cast<Sink&>(sink);
  self.Finish();
  self.file.Flush();
  self.pos = self.file.buffer_.get();
}

}  // namespace tarnwick

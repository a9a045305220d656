#include "corvane/driver/output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "corvane/driver/platform.h"
#include "corvane/driver/run_state.h"

namespace corvane {

namespace {

// Output is handed to the system in pieces of this size (before CR LF).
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

void Flush(OutputStream& out) {
  const char* p = out.expanded.get();
  size_t left = out.failed ? 0 : static_cast<size_t>(ExpandLineEnds(out.expanded.get(), out.buffer.get(), out.used) - p);
  while (left > 0 && !out.failed) {
    long long n = WriteToFile(out.fd, p, left);
    if (n <= 0) {
      out.failed = true;
      out.error = n < 0 ? LastSystemError() : DiskFullError();
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  out.used = 0;
}

}  // namespace

bool OpenOutput(RunState& run, const std::string& name) {
  OutputStream& out = run.Output;
  out.fd = CreateOutputFile(name);
  out.failed = false;
  out.error = 0;
  out.used = 0;
  if (out.fd < 0) return false;
  if (!out.buffer) {
    out.buffer = std::make_unique<char[]>(kBufferSize);
    out.expanded = std::make_unique<char[]>(kExpandedSize);
    out.capacity = kBufferSize;
  }
  return true;
}

bool CloseOutput(RunState& run) {
  OutputStream& out = run.Output;
  if (out.fd < 0) return !out.failed;
  Flush(out);
  if (!CloseFile(out.fd) && !out.failed) {
    out.failed = true;
    out.error = LastSystemError();
  }
  out.fd = -1;
  out.buffer.reset();
  out.expanded.reset();
  out.capacity = 0;
  return !out.failed;
}

void OutputSink::Refill(format_detail::Sink& sink) {
  auto& self = static_cast<OutputSink&>(sink);
  self.Finish();
  Flush(self.out);
  self.pos = self.out.buffer.get();
}

std::tm RunTime() {
  std::tm parts{};
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  char* end = nullptr;
  long long seconds = epoch && *epoch ? std::strtoll(epoch, &end, 10) : 0;
  if (epoch && *epoch && end && *end == '\0')
    BrokenDownTime(static_cast<time_t>(seconds), true, parts);
  else
    BrokenDownTime(std::time(nullptr), false, parts);
  return parts;
}

void WriteXmlHeader(RunState& run) {
  std::tm now = RunTime();
  WriteFormatted(run, "<!--\n\tdecoded by corvane on %.4d-%.2d-%.2d, %.2d:%.2d:%.2d\n-->\n",
                 now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
  WriteText(run, "<FSData version=\"9.0\" xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'\n"
                 " xsi:noNamespaceSchemaLocation=\"bglcomp.xsd\" >\n\n");
}

}  // namespace corvane

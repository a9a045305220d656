#include "corvane/driver/output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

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

// Expands the line ends of the bytes and hands them to the system; stops at
// the first failed write and keeps its errno.
void WriteExpanded(int fd, char* expanded, const char* bytes, size_t used, bool& failed, int& error) {
  if (failed) return;
  const char* p = expanded;
  auto left = static_cast<size_t>(ExpandLineEnds(expanded, bytes, used) - p);
  while (left > 0) {
    long long n = WriteToFile(fd, p, left);
    if (n <= 0) {
      failed = true;
      error = n < 0 ? LastSystemError() : DiskFullError();
      return;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace

// The thread that writes full buffers. The formatting side hands it one
// buffer at a time and takes back the one written before, so the bytes reach
// the file in order; the mutex guards everything here between the two.
struct OutputWriter {
  std::mutex mutex;
  std::condition_variable changed;
  std::unique_ptr<char[]> handed;  // the buffer being written, `handedUsed` bytes
  size_t handedUsed = 0;
  bool busy = false;      // `handed` holds bytes not written yet
  bool stopping = false;  // no more buffers come
  bool failed = false;
  int error = 0;
  int fd = -1;
  std::unique_ptr<char[]> expanded = std::make_unique<char[]>(kExpandedSize);
  std::thread thread;

  void Run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [this] { return busy || stopping; });
      if (!busy) return;
      bool writeFailed = failed;
      int writeError = error;
      lock.unlock();
      WriteExpanded(fd, expanded.get(), handed.get(), handedUsed, writeFailed, writeError);
      lock.lock();
      failed = writeFailed;
      error = writeError;
      busy = false;
      changed.notify_all();
    }
  }
};

namespace {

// Waits until the writer has written its buffer and takes over its outcome.
void AwaitWriter(OutputStream& out, std::unique_lock<std::mutex>& lock) {
  OutputWriter& w = *out.writer;
  w.changed.wait(lock, [&w] { return !w.busy; });
  if (w.failed && !out.failed) {
    out.failed = true;
    out.error = w.error;
  }
}

void StopWriter(OutputStream& out) {
  if (!out.writer) return;
  {
    std::unique_lock<std::mutex> lock(out.writer->mutex);
    AwaitWriter(out, lock);
    out.writer->stopping = true;
    out.writer->changed.notify_all();
  }
  out.writer->thread.join();
  out.writer.reset();
}

// Hands the buffer's bytes on: to the writer thread, started with the first
// full buffer, or (the last bytes of an output that never filled a buffer)
// straight to the system.
void Flush(OutputStream& out, bool last) {
  if (!out.writer && last) {
    auto expanded = std::make_unique<char[]>(kExpandedSize);
    WriteExpanded(out.fd, expanded.get(), out.buffer.get(), out.used, out.failed, out.error);
    out.used = 0;
    return;
  }
  if (!out.writer) {
    out.writer = std::make_unique<OutputWriter>();
    out.writer->fd = out.fd;
    out.writer->handed = std::make_unique<char[]>(kBufferSize);
    OutputWriter* w = out.writer.get();
    w->thread = std::thread([w] { w->Run(); });
  }
  OutputWriter& w = *out.writer;
  std::unique_lock<std::mutex> lock(w.mutex);
  AwaitWriter(out, lock);
  if (!out.failed && out.used > 0) {
    std::swap(out.buffer, w.handed);
    w.handedUsed = out.used;
    w.busy = true;
    w.changed.notify_all();
  }
  out.used = 0;
}

}  // namespace

OutputStream::OutputStream() = default;

OutputStream::~OutputStream() { StopWriter(*this); }

bool OpenOutput(RunState& run, const std::string& name) {
  OutputStream& out = run.Output;
  StopWriter(out);
  out.fd = CreateOutputFile(name);
  out.failed = false;
  out.error = 0;
  out.used = 0;
  if (out.fd < 0) return false;
  if (!out.buffer) {
    out.buffer = std::make_unique<char[]>(kBufferSize);
    out.capacity = kBufferSize;
  }
  return true;
}

bool CloseOutput(RunState& run) {
  OutputStream& out = run.Output;
  if (out.fd < 0) return !out.failed;
  Flush(out, true);
  StopWriter(out);
  if (!CloseFile(out.fd) && !out.failed) {
    out.failed = true;
    out.error = LastSystemError();
  }
  out.fd = -1;
  out.buffer.reset();
  out.capacity = 0;
  return !out.failed;
}

void OutputSink::Refill(format_detail::Sink& sink) {
  auto& self = static_cast<OutputSink&>(sink);
  self.Finish();
  Flush(self.out, false);
  self.pos = self.out.buffer.get();
  self.end = self.pos + self.out.capacity;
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

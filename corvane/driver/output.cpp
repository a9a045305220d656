#include "corvane/driver/output.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "corvane/driver/line_ends.h"
#include "corvane/driver/platform.h"
#include "corvane/driver/run_state.h"

namespace corvane {

namespace {

// Output is handed to the system in pieces of this size (before CR LF).
constexpr size_t kBufferSize = 256 << 10;
// Room for the text with every byte a line feed, and for one block stored
// past the end.
constexpr size_t kExpandedSize = 2 * kBufferSize + 16;
// Captured output is kept in pieces of this size, before CR LF: large
// enough that the writer hands the system few writes, small enough that a
// task's last, partial piece wastes little of a pooled block.
constexpr size_t kCaptureSize = 256 << 10;
// A pooled block holds a whole capture buffer expanded, and the one block
// that the copy may store past its end.
constexpr size_t kPooledBlockSize = 2 * kCaptureSize + 16;

// The file is handed whole pieces of this size at offsets that are
// multiples of it, bytes gathered in a staging buffer where a piece's ends
// do not fall on them: the system then maps whole large pages instead of
// splitting them. Measured on Linux, a 1 GB file took 35 % less time so than
// in pieces of any length at any offset, the copy included, and a 2.5 GB
// file 40 % less; 256 KB pieces were a little faster on 1 GB but slower
// than any length on 2.5 GB (their large pages come from memory that the
// system had to make ready first).
constexpr size_t kAlignedPiece = 128 << 10;

// Reserves the next step of space once `length` more bytes will not fit.
void ReserveBefore(ReservedSpace& space, int fd, size_t length) {
  uint64_t end = space.written + length;
  if (space.off || end <= space.reserved || end < ReservedSpace::kFromBytes) return;
  uint64_t step = std::min(std::max<uint64_t>(space.written, length), ReservedSpace::kMostStep);
  uint64_t from = std::max(space.written, space.reserved);
  space.tried = true;
  if (ReserveFileSpace(fd, from, end + step - from))
    space.reserved = end + step;
  else
    space.off = true;
}

// Hands the bytes to the system at the end of the file; stops at the first
// failed write and keeps its errno.
void WriteThrough(int fd, ReservedSpace& space, const char* p, size_t left, bool& failed, int& error) {
  if (failed) return;
  ReserveBefore(space, fd, left);
  while (left > 0) {
    long long n = WriteToFile(fd, p, left);
    if (n <= 0) {
      failed = true;
      error = n < 0 ? LastSystemError() : DiskFullError();
      return;
    }
    space.written += static_cast<uint64_t>(n);
    p += n;
    left -= static_cast<size_t>(n);
  }
}

// Writes the bytes as they are, through the staging buffer: whole aligned
// pieces reach the system, the rest waits in `staged` for more.
void WriteAll(int fd, ReservedSpace& space, StagedBytes& staged, const char* p, size_t left, bool& failed,
              int& error) {
  while (left > 0 && !failed) {
    if (staged.used == 0 && left >= kAlignedPiece) {
      size_t whole = left - left % kAlignedPiece;
      WriteThrough(fd, space, p, whole, failed, error);
      p += whole;
      left -= whole;
      continue;
    }
    if (!staged.bytes) staged.bytes = std::make_unique_for_overwrite<char[]>(kAlignedPiece);
    size_t take = std::min(kAlignedPiece - staged.used, left);
    std::memcpy(staged.bytes.get() + staged.used, p, take);
    staged.used += take;
    p += take;
    left -= take;
    if (staged.used == kAlignedPiece) {
      staged.used = 0;
      WriteThrough(fd, space, staged.bytes.get(), kAlignedPiece, failed, error);
    }
  }
}

// Hands what waits in the staging buffer to the system.
void FlushStaged(OutputStream& out) {
  size_t used = out.staged.used;
  out.staged.used = 0;
  if (used > 0) WriteThrough(out.fd, out.space, out.staged.bytes.get(), used, out.failed, out.error);
}

// The line feeds among length bytes.
size_t CountLineFeeds(const char* from, size_t length) {
  size_t count = 0;
#if defined(__SSE2__)
  // Per byte lane a counter that each line feed steps by one (a match is
  // -1), summed into the total before it can wrap.
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  while (length >= 16) {
    __m128i lanes = zero;
    for (int blocks = 0; blocks < 255 && length >= 16; ++blocks, from += 16, length -= 16)
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), lineFeed));
    __m128i sums = _mm_sad_epu8(lanes, zero);
    count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
  }
#endif
  for (; length > 0; --length) count += *from++ == '\n';
  return count;
}

// Expands the line ends of the bytes and hands them to the system.
void WriteExpanded(int fd, ReservedSpace& space, StagedBytes& staged, char* expanded, const char* bytes, size_t used,
                   bool& failed, int& error) {
  if (failed) return;
  WriteAll(fd, space, staged, expanded, static_cast<size_t>(ExpandLineEnds(expanded, bytes, used) - expanded), failed, error);
}

}  // namespace

struct BlockPool {
  // Blocks kept at most; more given back are freed.
  static constexpr size_t kMostKept = 64;
  std::mutex mutex;
  std::vector<std::unique_ptr<char[]>> kept;
};

namespace {

// A block of kPooledBlockSize bytes.
std::unique_ptr<char[]> TakeBlock(BlockPool& pool) {
  {
    std::lock_guard<std::mutex> lock(pool.mutex);
    if (!pool.kept.empty()) {
      std::unique_ptr<char[]> block = std::move(pool.kept.back());
      pool.kept.pop_back();
      return block;
    }
  }
  return std::unique_ptr<char[]>(new char[kPooledBlockSize]);
}

// Frees the bytes of a written block, or keeps them in its pool.
void GiveBack(const std::shared_ptr<BlockPool>& pool, std::unique_ptr<char[]>& bytes) {
  if (pool) {
    std::lock_guard<std::mutex> lock(pool->mutex);
    if (pool->kept.size() < BlockPool::kMostKept) pool->kept.push_back(std::move(bytes));
  }
  bytes.reset();
}

}  // namespace

std::shared_ptr<BlockPool> MakeBlockPool() { return std::make_shared<BlockPool>(); }

// The thread that writes full buffers. The formatting side queues each full
// buffer and goes on in a spare one; the thread writes the queued buffers in
// order and gives them back as spares. Blocks expanded elsewhere (bands
// decoded on worker threads) are queued between them and written as they
// are. The mutex guards everything here between the two.
struct OutputWriter {
  // Buffers in all, so that the formatting side seldom waits for the disk.
  static constexpr size_t kBuffers = 8;
  // Bytes of expanded blocks queued at most (one block more may wait).
  static constexpr size_t kQueuedBlockBytes = 4 << 20;

  struct Full {
    std::unique_ptr<char[]> bytes;
    size_t used = 0;
    bool expanded = false;  // a block: written as it is, then given back to its pool or freed
    std::shared_ptr<BlockPool> pool;
  };

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Full> queued;
  std::vector<std::unique_ptr<char[]>> spare;
  size_t made = 1;        // buffers in use, the formatting side's own one included
  size_t queuedBlockBytes = 0;
  bool writing = false;   // the thread holds a buffer taken from the queue
  bool stopping = false;  // no more buffers come
  bool failed = false;
  int error = 0;
  int fd = -1;
  ReservedSpace* space = nullptr;  // the stream's, which only this thread writes while it runs
  StagedBytes* staged = nullptr;   // likewise
  std::unique_ptr<char[]> expanded = std::make_unique_for_overwrite<char[]>(kExpandedSize);
  std::thread thread;

  void Run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [this] { return !queued.empty() || stopping; });
      if (queued.empty()) return;
      Full full = std::move(queued.front());
      queued.pop_front();
      writing = true;
      bool writeFailed = failed;
      int writeError = error;
      lock.unlock();
      if (full.expanded)
        WriteAll(fd, *space, *staged, full.bytes.get(), full.used, writeFailed, writeError);
      else
        WriteExpanded(fd, *space, *staged, expanded.get(), full.bytes.get(), full.used, writeFailed, writeError);
      if (full.expanded) GiveBack(full.pool, full.bytes);
      lock.lock();
      failed = writeFailed;
      error = writeError;
      writing = false;
      // The formatting side, waiting to queue a block, is woken once half
      // the room is free: it then queues several blocks for one wake-up.
      bool wake = true;
      if (full.expanded) {
        wake = queuedBlockBytes > kQueuedBlockBytes / 2 && queuedBlockBytes - full.used <= kQueuedBlockBytes / 2;
        queuedBlockBytes -= full.used;
      } else {
        spare.push_back(std::move(full.bytes));
      }
      if (wake || queued.empty()) changed.notify_all();
    }
  }
};

namespace {

// Takes over the writer's outcome so far.
void TakeOutcome(OutputStream& out) {
  if (out.writer->failed && !out.failed) {
    out.failed = true;
    out.error = out.writer->error;
  }
}

// Waits until every queued buffer is written, then ends the thread.
void StopWriter(OutputStream& out) {
  if (!out.writer) return;
  OutputWriter& w = *out.writer;
  {
    std::unique_lock<std::mutex> lock(w.mutex);
    w.changed.wait(lock, [&w] { return w.queued.empty() && !w.writing; });
    TakeOutcome(out);
    w.stopping = true;
    w.changed.notify_all();
  }
  w.thread.join();
  out.writer.reset();
}

// Hands the buffer's bytes on: to the writer thread, started with the first
// full buffer, or (the last bytes of an output that never filled a buffer)
// straight to the system.
void StartWriter(OutputStream& out) {
  if (out.writer) return;
  out.writer = std::make_unique<OutputWriter>();
  out.writer->fd = out.fd;
  out.writer->space = &out.space;
  out.writer->staged = &out.staged;
  OutputWriter* w = out.writer.get();
  w->thread = std::thread([w] { w->Run(); });
}

// Keeps the buffer's bytes, line ends expanded, as a block of the captured
// output.
void Capture(OutputStream& out) {
  if (out.used == 0) return;
  ExpandedBlock block;
  // The room of the expanded text, and the one block that the copy may store
  // past its end: a pooled block, or exactly that.
  size_t room = out.used + CountLineFeeds(out.buffer.get(), out.used) + 16;
  if (out.blockPool && room <= kPooledBlockSize) {
    block.bytes = TakeBlock(*out.blockPool);
    block.pool = out.blockPool;
  } else {
    block.bytes.reset(new char[room]);
  }
  block.size = static_cast<size_t>(ExpandLineEnds(block.bytes.get(), out.buffer.get(), out.used) - block.bytes.get());
  out.captured.push_back(std::move(block));
  out.used = 0;
}

void Flush(OutputStream& out, bool last) {
  if (out.capturing) {
    Capture(out);
    return;
  }
  if (!out.writer && last) {
    auto expanded = std::make_unique_for_overwrite<char[]>(kExpandedSize);
    WriteExpanded(out.fd, out.space, out.staged, expanded.get(), out.buffer.get(), out.used, out.failed, out.error);
    out.used = 0;
    return;
  }
  StartWriter(out);
  OutputWriter& w = *out.writer;
  std::unique_lock<std::mutex> lock(w.mutex);
  TakeOutcome(out);
  if (out.failed || out.used == 0) {
    out.used = 0;
    return;
  }
  if (w.spare.empty() && w.made == OutputWriter::kBuffers)
    w.changed.wait(lock, [&w] { return !w.spare.empty(); });
  w.queued.push_back({std::move(out.buffer), out.used, false, nullptr});
  w.changed.notify_all();
  if (w.spare.empty()) {
    ++w.made;
    out.buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  } else {
    out.buffer = std::move(w.spare.back());
    w.spare.pop_back();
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
  out.space = ReservedSpace{};
  out.staged.used = 0;
  out.failed = false;
  out.error = 0;
  out.used = 0;
  if (out.fd < 0) return false;
  if (!out.buffer) {
    out.buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
    out.capacity = kBufferSize;
  }
  return true;
}

void StartCapture(OutputStream& out) {
  out.capturing = true;
  out.failed = false;
  out.error = 0;
  out.used = 0;
  out.captured.clear();
  if (!out.buffer) {
    out.buffer = std::make_unique_for_overwrite<char[]>(kCaptureSize);
    out.capacity = kCaptureSize;
  }
}

std::vector<ExpandedBlock> TakeCaptured(OutputStream& out) {
  Capture(out);
  return std::move(out.captured);
}

void WriteBlocks(RunState& run, std::vector<ExpandedBlock>& blocks) {
  OutputStream& out = run.Output;
  for (ExpandedBlock& block : blocks) {
    if (!OutputAccepting(out)) break;
    if (block.size == 0) continue;
    // The bytes formatted here before the block go first.
    if (out.used > 0) Flush(out, false);
    StartWriter(out);
    OutputWriter& w = *out.writer;
    std::unique_lock<std::mutex> lock(w.mutex);
    TakeOutcome(out);
    if (out.failed) break;
    if (w.queuedBlockBytes > OutputWriter::kQueuedBlockBytes)
      w.changed.wait(lock, [&w] { return w.queuedBlockBytes <= OutputWriter::kQueuedBlockBytes / 2 || w.queued.empty(); });
    w.queuedBlockBytes += block.size;
    w.queued.push_back({std::move(block.bytes), block.size, true, std::move(block.pool)});
    w.changed.notify_all();
  }
  blocks.clear();
}

bool CloseOutput(RunState& run) {
  OutputStream& out = run.Output;
  if (out.fd < 0) return !out.failed;
  Flush(out, true);
  StopWriter(out);
  FlushStaged(out);
  if (out.space.tried) ReleaseSpacePastEnd(out.fd);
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

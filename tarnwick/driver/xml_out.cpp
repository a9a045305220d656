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
  StopWriter();
  if (fd_ >= 0) CloseFile(fd_);
}

bool XmlFile::Open(const std::string& path) {
  StopWriter();
  fd_ = CreateOutputFile(path);
  failed_.store(false, std::memory_order_relaxed);
  used_ = 0;
  if (!filling_) {
    for (auto& buffer : buffers_) buffer = std::make_unique<char[]>(kBufferSize);
    expanded_ = std::make_unique<char[]>(kExpandedSize);
    capacity_ = kBufferSize;
    filling_ = buffers_[0].get();
  }
  return fd_ >= 0;
}

void XmlFile::WriteOut(const char* text, size_t length) {
  if (Failed()) return;
  const char* p = expanded_.get();
  size_t left = static_cast<size_t>(ExpandLineEnds(expanded_.get(), text, length) - p);
  while (left > 0) {
    long long n = WriteToFile(fd_, p, left);
    if (n <= 0) {
      failed_.store(true, std::memory_order_relaxed);
      return;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void XmlFile::WriterLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return handed_ != nullptr || stop_; });
    if (!handed_) return;  // stopped with nothing left to write
    const char* text = handed_;
    size_t length = handedLength_;
    lock.unlock();
    WriteOut(text, length);
    lock.lock();
    handed_ = nullptr;
    changed_.notify_all();
  }
}

void XmlFile::HandOn() {
  if (!writer_.joinable()) {
    stop_ = false;
    handed_ = nullptr;
    writer_ = std::thread(&XmlFile::WriterLoop, this);
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return handed_ == nullptr; });
    handed_ = filling_;
    handedLength_ = used_;
  }
  changed_.notify_all();
  filling_ = filling_ == buffers_[0].get() ? buffers_[1].get() : buffers_[0].get();
  used_ = 0;
}

void XmlFile::WaitForWriter() {
  if (!writer_.joinable()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return handed_ == nullptr; });
}

void XmlFile::StopWriter() {
  if (!writer_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

bool XmlFile::Close() {
  if (fd_ < 0) return !Failed();
  // The writer finishes what it holds, then the rest is written here.
  WaitForWriter();
  StopWriter();
  WriteOut(filling_, used_);
  used_ = 0;
  if (!CloseFile(fd_)) failed_.store(true, std::memory_order_relaxed);
  fd_ = -1;
  return !Failed();
}

void XmlFile::Sink::Refill(format_detail::Sink& sink) {
  auto& self = static_cast<Sink&>(sink);
  self.Finish();
  self.file.HandOn();
  self.pos = self.file.filling_;
  self.end = self.file.filling_ + self.file.capacity_;
}

}  // namespace tarnwick

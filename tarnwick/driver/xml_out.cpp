#include "tarnwick/driver/xml_out.h"

#include "tarnwick/driver/line_ends.h"
#include "tarnwick/driver/platform.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace tarnwick {

namespace {

constexpr size_t kBufferSize = 256 << 10;
// Room for the text with every byte a line feed, and for one block stored
// past the end.
constexpr size_t kExpandedSize = 2 * kBufferSize + 16;
// Bytes of captured text that may wait for the writer before the next
// block waits for room.
constexpr size_t kQueuedBlockLimit = 2 << 20;

// The file is handed whole pieces of this size at offsets that are
// multiples of it, text gathered in a staging buffer where a piece's ends
// do not fall on them: the system then maps whole large pages instead of
// splitting them. Measured on Linux, a 1 GB file took 35 % less time so than
// in pieces of any length at any offset, the copy included, and a 2.5 GB
// file 40 % less; 256 KB pieces were a little faster on 1 GB but slower
// than any length on 2.5 GB (their large pages come from memory that the
// system had to make ready first).
constexpr size_t kAlignedPiece = 128 << 10;

// Blocks kept for use again at most; more are given back to the system.
constexpr size_t kMostPooledBlocks = 64;

}  // namespace

std::unique_ptr<char[]> XmlFile::BlockPool::Take() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!free_.empty()) {
      std::unique_ptr<char[]> room = std::move(free_.back());
      free_.pop_back();
      return room;
    }
  }
  return std::unique_ptr<char[]>(new char[kExpandedSize]);
}

void XmlFile::BlockPool::Give(std::unique_ptr<char[]> room) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (free_.size() < kMostPooledBlocks) free_.push_back(std::move(room));
}

XmlFile::~XmlFile() {
  StopWriter();
  if (fd_ >= 0) CloseDescriptor();
}

void XmlFile::SpaceAhead::Before(int fd, size_t length) {
  uint64_t end = written + length;
  if (off || end <= reserved || end < kFromBytes) return;
  uint64_t step = std::min(std::max<uint64_t>(written, length), kMostStep);
  uint64_t from = std::max(written, reserved);
  tried = true;
  if (ReserveFileSpace(fd, from, end + step - from))
    reserved = end + step;
  else
    off = true;
}

bool XmlFile::CloseDescriptor() {
  if (space_.tried) ReleaseSpacePastEnd(fd_);
  space_ = SpaceAhead{};
  bool closed = CloseFile(fd_);
  fd_ = -1;
  return closed;
}

bool XmlFile::Open(const std::string& path) {
  StopWriter();
  if (fd_ >= 0) CloseDescriptor();
  fd_ = CreateOutputFile(path);
  failed_.store(false, std::memory_order_relaxed);
  used_ = 0;
  stagedBytes_ = 0;
  capturing_ = false;
  if (!buffers_[1]) {
    for (auto& buffer : buffers_)
      if (!buffer) buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
    expanded_ = std::make_unique_for_overwrite<char[]>(kExpandedSize);
  }
  capacity_ = kBufferSize;
  filling_ = buffers_[0].get();
  return fd_ >= 0;
}

void XmlFile::OpenCapture(BlockPool& pool) {
  capturePool_ = &pool;
  StopWriter();
  failed_.store(false, std::memory_order_relaxed);
  used_ = 0;
  capturing_ = true;
  captured_.clear();
  if (!buffers_[0]) buffers_[0] = std::make_unique_for_overwrite<char[]>(kBufferSize);
  capacity_ = kBufferSize;
  filling_ = buffers_[0].get();
}

void XmlFile::KeepCaptured() {
  if (used_ == 0) return;
  Block block;
  block.text = capturePool_->Take();
  block.length = static_cast<size_t>(ExpandLineEnds(block.text.get(), filling_, used_) - block.text.get());
  captured_.push_back(std::move(block));
  used_ = 0;
}

std::vector<XmlFile::Block> XmlFile::TakeCaptured() {
  KeepCaptured();
  std::vector<Block> taken = std::move(captured_);
  captured_.clear();
  return taken;
}

void XmlFile::WriteRaw(const char* text, size_t length) {
  while (length > 0 && !Failed()) {
    if (stagedBytes_ == 0 && length >= kAlignedPiece) {
      size_t whole = length - length % kAlignedPiece;
      WriteThrough(text, whole);
      text += whole;
      length -= whole;
      continue;
    }
    if (!staged_) staged_ = std::make_unique_for_overwrite<char[]>(kAlignedPiece);
    size_t take = std::min(kAlignedPiece - stagedBytes_, length);
    std::memcpy(staged_.get() + stagedBytes_, text, take);
    stagedBytes_ += take;
    text += take;
    length -= take;
    if (stagedBytes_ == kAlignedPiece) FlushStaged();
  }
}

void XmlFile::FlushStaged() {
  size_t bytes = stagedBytes_;
  stagedBytes_ = 0;
  if (bytes > 0) WriteThrough(staged_.get(), bytes);
}

void XmlFile::WriteThrough(const char* text, size_t length) {
  if (!Failed()) space_.Before(fd_, length);
  while (length > 0 && !Failed()) {
    long long n = WriteToFile(fd_, text, length);
    if (n <= 0) {
      failed_.store(true, std::memory_order_relaxed);
      return;
    }
    space_.written += static_cast<uint64_t>(n);
    text += n;
    length -= static_cast<size_t>(n);
  }
}

void XmlFile::WriteOut(const char* text, size_t length) {
  if (Failed()) return;
  const char* p = expanded_.get();
  WriteRaw(p, static_cast<size_t>(ExpandLineEnds(expanded_.get(), text, length) - p));
}

void XmlFile::WriterLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !queue_.empty() || stop_; });
    if (queue_.empty()) return;  // stopped with nothing left to write
    // The front piece stays queued while it is written: its buffer is not
    // filled again before that.
    const Piece& piece = queue_.front();
    lock.unlock();
    if (piece.buffer < 0)
      WriteRaw(piece.text, piece.length);
    else
      WriteOut(piece.text, piece.length);
    lock.lock();
    // A thread waiting to queue a block is woken once half the room is free,
    // so that it queues several at a time while the writer has work left.
    bool wake = true;
    if (piece.buffer < 0) {
      wake = queuedBlockBytes_ > kQueuedBlockLimit / 2 && queuedBlockBytes_ - piece.length <= kQueuedBlockLimit / 2;
      queuedBlockBytes_ -= piece.length;
      pool_.Give(std::move(queue_.front().owned));
    } else {
      bufferQueued_[piece.buffer] = false;
    }
    queue_.pop_front();
    if (wake || queue_.empty()) changed_.notify_all();
  }
}

bool XmlFile::StartWriter() {
  if (writer_.joinable()) return true;
  stop_ = false;
  queue_.clear();
  bufferQueued_[0] = bufferQueued_[1] = false;
  queuedBlockBytes_ = 0;
  try {
    writer_ = std::thread(&XmlFile::WriterLoop, this);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void XmlFile::Queue(Piece piece) {
  // Without a writer thread the piece is written here.
  if (!StartWriter()) {
    if (piece.buffer < 0) {
      WriteRaw(piece.text, piece.length);
      pool_.Give(std::move(piece.owned));
    } else {
      WriteOut(piece.text, piece.length);
    }
    return;
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (piece.buffer < 0) {
      // Blocks wait for the writer once enough of them are queued, so that
      // memory stays bounded when the writer is the slower side.
      if (queuedBlockBytes_ >= kQueuedBlockLimit)
        changed_.wait(lock, [this] { return queuedBlockBytes_ <= kQueuedBlockLimit / 2 || queue_.empty(); });
      queuedBlockBytes_ += piece.length;
    } else {
      bufferQueued_[piece.buffer] = true;
    }
    queue_.push_back(std::move(piece));
  }
  changed_.notify_all();
}

void XmlFile::HandOn() {
  if (capturing_) {
    KeepCaptured();
    return;
  }
  int current = filling_ == buffers_[0].get() ? 0 : 1;
  int other = 1 - current;
  Queue(Piece{filling_, used_, current, {}});
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !bufferQueued_[other]; });
  }
  filling_ = buffers_[other].get();
  used_ = 0;
}

void XmlFile::AppendExpanded(Block block) {
  if (!Accepting() || block.length == 0) return;
  if (capturing_) {
    KeepCaptured();
    captured_.push_back(std::move(block));
    return;
  }
  // What was written before the block goes first.
  if (used_ > 0) HandOn();
  // Braced initializers run in order: the pointer is read before the move.
  Queue(Piece{block.text.get(), block.length, -1, std::move(block.text)});
}

void XmlFile::WaitForWriter() {
  if (!writer_.joinable()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty(); });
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
  if (capturing_) {
    capturing_ = false;
    captured_.clear();
    used_ = 0;
    return true;
  }
  if (fd_ < 0) return !Failed();
  // The writer finishes what it holds, then the rest is written here.
  WaitForWriter();
  StopWriter();
  WriteOut(filling_, used_);
  used_ = 0;
  FlushStaged();
  if (!CloseDescriptor()) failed_.store(true, std::memory_order_relaxed);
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

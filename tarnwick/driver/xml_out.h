// The XML output file. Every text reaches the file through WriteText or
// WriteFormatted; each line feed is written as CR LF. Output is gathered in a
// large buffer as written and handed to the system in big pieces, the line
// ends turned into CR LF on the way; the first failed write is remembered,
// later output is dropped, and Close reports the failure so a truncated file
// is never taken for success.
//
// Once a first buffer is full, a writer thread takes the full buffers (line
// ends and system writes) while the next one fills; there are two buffers,
// so formatting waits only when the writer is a whole buffer behind.
//
// A capturing XmlFile (OpenCapture) writes nothing: it keeps its text, line
// ends already expanded, in blocks that TakeCaptured hands over; a file
// writes such blocks in turn with AppendExpanded. Subsections decoded on
// other threads reach the file that way, in their order.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tarnwick/driver/format.h"

namespace tarnwick {

class XmlFile {
 public:
  XmlFile() = default;
  XmlFile(const XmlFile&) = delete;
  XmlFile& operator=(const XmlFile&) = delete;
  ~XmlFile();

  // Text with CR LF line ends, kept whole until it is written.
  struct Block {
    std::unique_ptr<char[]> text;
    size_t length = 0;
  };

  // Blocks written and kept for capturing again, so that their memory is
  // not given back to the system and asked for again each time.
  class BlockPool {
   public:
    std::unique_ptr<char[]> Take();
    void Give(std::unique_ptr<char[]> room);

   private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<char[]>> free_;
  };

  // Creates or truncates the file. False when it cannot be opened.
  bool Open(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }

  // Starts keeping the text in memory instead of writing a file, in blocks
  // taken from `pool`.
  void OpenCapture(BlockPool& pool);
  // The pool that this file's written blocks go back to.
  BlockPool& Pool() { return pool_; }
  // The text kept since OpenCapture or the last call, in order; the file
  // goes on capturing.
  std::vector<Block> TakeCaptured();
  // Writes text whose line ends are already CR LF after everything before
  // it; the file owns the block from here on.
  void AppendExpanded(Block block);
  // Flushes and closes. False when any write of the file failed.
  bool Close();
  bool Failed() const { return failed_.load(std::memory_order_relaxed); }

  // False once the file is closed or a write failed: output is dropped.
  bool Accepting() const { return (fd_ >= 0 || capturing_) && !Failed(); }

  // A sink that formats straight into the output buffer; Finish hands the
  // bytes back to the file.
  struct Sink : format_detail::Sink {
    explicit Sink(XmlFile& file) : file(file) {
      pos = file.filling_ + file.used_;
      end = file.filling_ + file.capacity_;
      refill = &Refill;
    }
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;
    void Finish() { file.used_ = static_cast<size_t>(pos - file.filling_); }
    static void Refill(format_detail::Sink& sink);
    XmlFile& file;
  };

  // Appends text, turning each line feed into CR LF.
  void Append(std::string_view text) {
    if (!Accepting()) return;
    Sink sink(*this);
    format_detail::PutText(sink, text.data(), text.size());
    sink.Finish();
  }

  // Scratch room for a writer that puts a line together before writing it
  // (WriteFormatted itself writes straight into the output buffer).
  std::string LineBuffer;

 private:
  // Hands the filled part of the buffer on: to the writer thread (started
  // on the first call) and goes on in the other buffer. A capturing file
  // keeps it as a block instead.
  void HandOn();
  // Expands what the buffer holds into a block of the captured text.
  void KeepCaptured();
  // Queues a piece for the writer thread, starting it on the first call.
  struct Piece {
    const char* text = nullptr;
    size_t length = 0;
    int buffer = -1;  // the buffers_ index it lies in; -1 for a block
    std::unique_ptr<char[]> owned;  // a block's memory, which text points into
  };
  void Queue(Piece piece);
  // Starts the writer thread unless it runs; false when the system cannot.
  bool StartWriter();
  // Waits until the writer has written everything handed to it.
  void WaitForWriter();
  void StopWriter();
  void WriterLoop();
  // Writes length bytes of text with CR LF line ends (on the calling thread).
  void WriteOut(const char* text, size_t length);
  // Writes length bytes as they stand: through the staging buffer, so that
  // the system is handed whole aligned pieces (see kAlignedPiece).
  void WriteRaw(const char* text, size_t length);
  // Hands what the staging buffer holds to the system.
  void FlushStaged();
  // Hands length bytes to the system at the end of the file.
  void WriteThrough(const char* text, size_t length);
  // Closes the file, after giving back the disk space reserved past its end.
  bool CloseDescriptor();

  // Disk space reserved ahead of the writes once the file is large, in
  // steps that grow with it up to 64 MB: the file system then maps blocks
  // in bulk rather than page by page, which makes writing a large file
  // about a third faster. Where the system cannot reserve, it stops trying.
  struct SpaceAhead {
    static constexpr uint64_t kFromBytes = uint64_t{4} << 20;
    static constexpr uint64_t kMostStep = uint64_t{64} << 20;
    uint64_t written = 0;
    uint64_t reserved = 0;  // the end of the reserved space
    bool tried = false;     // a reservation was asked for: one that failed may have reserved part
    bool off = false;
    // Before `length` more bytes are written at the end.
    void Before(int fd, size_t length);
  };

  int fd_ = -1;
  SpaceAhead space_;
  std::atomic<bool> failed_{false};
  std::unique_ptr<char[]> buffers_[2];  // the text as written, capacity_ bytes each
  std::unique_ptr<char[]> expanded_;    // a buffer with CR LF line ends
  std::unique_ptr<char[]> staged_;      // text waiting to fill an aligned piece
  size_t stagedBytes_ = 0;
  char* filling_ = nullptr;             // the buffer being filled
  size_t capacity_ = 0;
  size_t used_ = 0;
  bool capturing_ = false;
  std::vector<Block> captured_;
  BlockPool pool_;
  BlockPool* capturePool_ = nullptr;

  // Shared with the writer thread, under mutex_: the pieces handed to it in
  // order (the front one is being written), which buffers are among them,
  // the bytes of blocks queued, and whether it is to end.
  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Piece> queue_;
  bool bufferQueued_[2] = {false, false};
  size_t queuedBlockBytes_ = 0;
  bool stop_ = false;
};

// Writes a fixed text unchanged.
inline void WriteText(XmlFile& out, std::string_view text) { out.Append(text); }

// Formats the template (printf conversions, C locale; see format.h) and
// writes the result.
template <class... Args>
[[gnu::always_inline]] inline void WriteFormatted(XmlFile& out, FormatFor<Args...> format, const Args&... args) {
  if (!out.Accepting()) return;
  XmlFile::Sink sink(out);
  FormatInto(sink, format, args...);
  sink.Finish();
}

// A template chosen at run time (cond ? "one %d" : "other %d") is read when
// it is written; one whose conversions do not fit its arguments is written as
// it stands.
template <class F, class... Args>
  requires format_detail::RuntimeTemplate<F>
void WriteFormatted(XmlFile& out, F&& format, const Args&... args) {
  if (!out.Accepting()) return;
  XmlFile::Sink sink(out);
  format_detail::PutRuntime(sink, format, args...);
  sink.Finish();
}

}  // namespace tarnwick

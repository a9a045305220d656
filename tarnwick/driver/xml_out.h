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
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "tarnwick/driver/format.h"

namespace tarnwick {

class XmlFile {
 public:
  XmlFile() = default;
  XmlFile(const XmlFile&) = delete;
  XmlFile& operator=(const XmlFile&) = delete;
  ~XmlFile();

  // Creates or truncates the file. False when it cannot be opened.
  bool Open(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  // Flushes and closes. False when any write of the file failed.
  bool Close();
  bool Failed() const { return failed_.load(std::memory_order_relaxed); }

  // False once the file is closed or a write failed: output is dropped.
  bool Accepting() const { return fd_ >= 0 && !Failed(); }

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
  // on the first call) and goes on in the other buffer.
  void HandOn();
  // Waits until the writer has written everything handed to it.
  void WaitForWriter();
  void StopWriter();
  void WriterLoop();
  // Writes length bytes of text with CR LF line ends (on the calling thread).
  void WriteOut(const char* text, size_t length);

  int fd_ = -1;
  std::atomic<bool> failed_{false};
  std::unique_ptr<char[]> buffers_[2];  // the text as written, capacity_ bytes each
  std::unique_ptr<char[]> expanded_;    // a buffer with CR LF line ends
  char* filling_ = nullptr;             // the buffer being filled
  size_t capacity_ = 0;
  size_t used_ = 0;

  // Shared with the writer thread, under mutex_: the buffer handed to it
  // (null when it has none) and whether it is to end.
  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  const char* handed_ = nullptr;
  size_t handedLength_ = 0;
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

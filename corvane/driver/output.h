// The XML output file: opening, writing with CR LF line ends, the header, and
// closing with the report of a failed write.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "corvane/driver/run_state.h"
#include "corvane/driver/template_format.h"

namespace corvane {

// Creates or truncates the output file. False when it cannot be created (no
// message: the caller exits with 2).
bool OpenOutput(RunState& run, const std::string& name);
// Flushes and closes the output. False when any write or the close failed;
// run.Output.error then holds the errno. Does nothing when it is not open.
bool CloseOutput(RunState& run);

// Turns the stream into one that keeps its output in memory, as expanded
// blocks (for a band decoded on a worker thread).
void StartCapture(OutputStream& out);
// Blocks of one size that captures on any thread take and the writer gives
// back once written: the memory held for captured output follows the blocks
// waiting to be written, not the most that each thread ever had waiting
// (the allocator keeps each thread's freed memory for that thread).
std::shared_ptr<BlockPool> MakeBlockPool();
// The blocks captured since StartCapture, the bytes still in the buffer
// included; the stream starts over empty.
std::vector<ExpandedBlock> TakeCaptured(OutputStream& out);
// Hands captured blocks to the output after what was written before them,
// unchanged. Dropped, like all output, once a write failed.
void WriteBlocks(RunState& run, std::vector<ExpandedBlock>& blocks);

// A sink that formats straight into the output buffer; Finish hands the
// bytes back to the stream.
struct OutputSink : format_detail::Sink {
  explicit OutputSink(OutputStream& out) : out(out) {
    pos = out.buffer.get() + out.used;
    end = out.buffer.get() + out.capacity;
    refill = &Refill;
  }
  OutputSink(const OutputSink&) = delete;
  OutputSink& operator=(const OutputSink&) = delete;
  void Finish() { out.used = static_cast<size_t>(pos - out.buffer.get()); }
  static void Refill(format_detail::Sink& sink);
  OutputStream& out;
};

// False once the output is closed or a write failed: output is dropped.
inline bool OutputAccepting(const OutputStream& out) { return (out.fd >= 0 || out.capturing) && !out.failed; }

// Writes a fixed text; each line feed becomes CR LF.
inline void WriteText(RunState& run, std::string_view text) {
  if (!OutputAccepting(run.Output)) return;
  OutputSink sink(run.Output);
  format_detail::PutText(sink, text.data(), text.size());
  sink.Finish();
}

// Formats the template (printf conversions, C locale; see
// template_format.h) and writes the result like WriteText.
template <class... Args>
[[gnu::always_inline]] inline void WriteFormatted(RunState& run, FormatFor<Args...> format, const Args&... args) {
  if (!OutputAccepting(run.Output)) return;
  OutputSink sink(run.Output);
  FormatInto(sink, format, args...);
  sink.Finish();
}

// A template chosen at run time (cond ? "one %d" : "other %d") is read when
// it is written; one whose conversions do not fit its arguments is written as
// it stands.
template <class F, class... Args>
  requires format_detail::RuntimeTemplate<F>
void WriteFormatted(RunState& run, F&& format, const Args&... args) {
  if (!OutputAccepting(run.Output)) return;
  OutputSink sink(run.Output);
  format_detail::PutRuntime(sink, format, args...);
  sink.Finish();
}

// The moment the header names: SOURCE_DATE_EPOCH in UTC when that variable
// holds a number of seconds, else the local time now.
std::tm RunTime();
// Writes the header comment with the run's date and the FSData start tag.
void WriteXmlHeader(RunState& run);

}  // namespace corvane

#include "corvane/driver/output.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "corvane/driver/platform.h"
#include "corvane/driver/run_state.h"

namespace corvane {

namespace {

// Output is handed to the system in pieces of about this size.
constexpr size_t kFlushSize = 1 << 20;

void Flush(OutputStream& out) {
  const char* p = out.buffer.data();
  size_t left = out.buffer.size();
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
  out.buffer.clear();
}

}  // namespace

bool OpenOutput(RunState& run, const std::string& name) {
  OutputStream& out = run.Output;
  out.fd = CreateOutputFile(name);
  out.failed = false;
  out.error = 0;
  out.buffer.clear();
  if (out.fd < 0) return false;
  out.buffer.reserve(kFlushSize + 4096);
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
  std::string().swap(out.buffer);
  return !out.failed;
}

void WriteText(RunState& run, std::string_view text) {
  OutputStream& out = run.Output;
  if (out.fd < 0 || out.failed) return;
  while (!text.empty()) {
    const void* lf = std::memchr(text.data(), '\n', text.size());
    if (!lf) {
      out.buffer.append(text);
      break;
    }
    size_t length = static_cast<size_t>(static_cast<const char*>(lf) - text.data());
    out.buffer.append(text.data(), length);
    out.buffer.append("\r\n", 2);
    text.remove_prefix(length + 1);
  }
  if (out.buffer.size() >= kFlushSize) Flush(out);
}

void WriteFormatted(RunState& run, const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n >= 0 && static_cast<size_t>(n) < sizeof line) {
    WriteText(run, std::string_view(line, static_cast<size_t>(n)));
  } else if (n > 0) {
    std::string longer(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(longer.data(), longer.size(), format, again);
    WriteText(run, std::string_view(longer.data(), static_cast<size_t>(n)));
  }
  va_end(again);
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

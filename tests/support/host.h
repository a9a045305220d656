// What the tests need from the host, alike on Linux and on Windows: a stream
// whose text is caught for the test, and environment variables.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "tests/support/temp_dir.h"

namespace fixture {

// A stream for a run's console; Take() gives everything written so far.
class CaptureStream {
 public:
  CaptureStream();
  ~CaptureStream();
  CaptureStream(const CaptureStream&) = delete;
  CaptureStream& operator=(const CaptureStream&) = delete;
  FILE* stream() const { return stream_; }
  std::string Take();

 private:
#ifdef _WIN32
  TempDir dir_;  // Windows has no memory streams: the text goes to a file
#else
  char* buffer_ = nullptr;
  size_t size_ = 0;
#endif
  FILE* stream_ = nullptr;
};

// Sets the environment variable, or removes it when value is null.
void SetEnvironment(const char* name, const char* value);

// An environment variable set for one scope, restored afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::string saved_;
  bool had_ = false;
};

#ifndef _WIN32
// Runs `body` in a child process whose files may grow to `limit` bytes at
// most, with the system's own answer to a write past it (the signal that
// ends the process). The child's exit code, or -1 when it did not exit.
int ExitCodeUnderFileLimit(uint64_t limit, const std::function<int()>& body);
#endif

}  // namespace fixture

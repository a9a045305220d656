/*
 * Gives tests control over process-wide state: captured stream output, environment variables and,
 * outside Windows, a file-size limit applied in a child process. Destructors release the stream
 * and restore the variable.
 */
#include "tests/support/host.h"

#include <cstdlib>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fixture {

#ifdef _WIN32

CaptureStream::CaptureStream() : stream_(std::fopen(dir_.file("stream.txt").c_str(), "w+b")) {}

CaptureStream::~CaptureStream() {
  if (stream_) std::fclose(stream_);
}

std::string CaptureStream::Take() {
  std::fflush(stream_);
  return ReadFile(dir_.file("stream.txt"));
}

void SetEnvironment(const char* name, const char* value) { _putenv_s(name, value ? value : ""); }

#else

CaptureStream::CaptureStream() : stream_(open_memstream(&buffer_, &size_)) {}

CaptureStream::~CaptureStream() {
  if (stream_) std::fclose(stream_);
  std::free(buffer_);
}

std::string CaptureStream::Take() {
  // The memory stream brings `buffer_` and `size_` up to date only on a flush or close. Nothing is
  // cleared, so a later call returns the earlier text again.
  std::fflush(stream_);
  return std::string(buffer_ ? buffer_ : "", size_);
}

void SetEnvironment(const char* name, const char* value) {
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

#endif

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  const char* old = std::getenv(name);
  // Copied because changing the variable can invalidate `old`; `had_` separates unset from empty.
  if (old) saved_ = old, had_ = true;
  SetEnvironment(name, value);
}

ScopedEnv::~ScopedEnv() { SetEnvironment(name_, had_ ? saved_.c_str() : nullptr); }

#ifndef _WIN32
int ExitCodeUnderFileLimit(uint64_t limit, const std::function<int()>& body) {
  // Otherwise the child would inherit unwritten output.
  std::fflush(nullptr);
  pid_t child = ::fork();
  if (child == 0) {
    struct rlimit bound {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    ::setrlimit(RLIMIT_FSIZE, &bound);
    ::_exit(body());
  }
  int status = 0;
  // A child killed by a signal, as SIGXFSZ does by default past the limit, also gives -1.
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
#endif

}  // namespace fixture

#include "corvane/driver/platform.h"

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace corvane {

void PrepareConsole() {}

void PrepareFileWrites() { std::signal(SIGXFSZ, SIG_IGN); }

void PrepareAllocator() {
#if defined(__GLIBC__)
  // 2 MB: in steps of 128 KB the 1x airport run took 6 % longer. Larger
  // steps gained nothing more and kept more of what the workers freed in
  // their heaps (9 MB more on the 4x airport run with 16 MB).
  ::mallopt(M_TOP_PAD, 2 << 20);
#endif
}

// EIO stands in for an errno of 0, which would read as success in a message.
int LastSystemError() { return errno ? errno : EIO; }

int DiskFullError() { return ENOSPC; }

// The process's umask cuts the mode down: 022 turns 0666 into 0644.
int CreateOutputFile(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

long long WriteToFile(int fd, const void* data, size_t size) {
  for (;;) {
    ssize_t n = ::write(fd, data, size);
    // Only an interrupted call is repeated; a short count goes back to the caller, which has to
    // loop for the rest.
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

bool ReserveFileSpace(int fd, uint64_t offset, uint64_t length) {
#ifdef FALLOC_FL_KEEP_SIZE
  // Under a file size limit some file systems end the process for a
  // reservation past the limit that the writes themselves never reach.
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur != RLIM_INFINITY) return false;
  // off_t is signed, and the subtraction tests the end without letting offset + length wrap.
  if (offset > INT64_MAX || length > INT64_MAX - offset) return false;
  int result;
  do {
    result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset), static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  return result == 0;
#else
  (void)fd, (void)offset, (void)length;
  return false;
#endif
}

void ReleaseSpacePastEnd(int fd) {
  // Cutting a file to its own size frees the blocks reserved past its end.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return;
  while (::ftruncate(fd, info.st_size) != 0 && errno == EINTR) {
  }
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  ::malloc_trim(0);
#endif
}

bool CloseFile(int fd) { return ::close(fd) == 0; }

bool IsPlainFile(const std::string& name) {
  struct stat info {};
  return ::lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool BrokenDownTime(std::time_t moment, bool utc, std::tm& parts) {
  parts = std::tm{};
  if ((utc ? gmtime_r(&moment, &parts) : localtime_r(&moment, &parts)) != nullptr) return true;
  parts = std::tm{};
  return false;
}

std::string ExecutablePath() {
  char exe[PATH_MAX];
  // readlink adds no terminating zero, so the text is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  return n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
}

}  // namespace corvane

#include "corvane/driver/platform.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

void PrepareConsole() {}

int LastSystemError() { return errno ? errno : EIO; }

int DiskFullError() { return ENOSPC; }

int CreateOutputFile(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

long long WriteToFile(int fd, const void* data, size_t size) {
  for (;;) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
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
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  return n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
}

}  // namespace corvane

#include "tarnwick/driver/platform.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick {

void PrepareConsole() {}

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

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool IsPlainFile(const std::string& name) {
  struct stat info {};
  return ::lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool SameModification(const struct stat& a, const struct stat& b) {
  return a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool BrokenDownTime(std::time_t moment, bool utc, std::tm& parts) {
  parts = std::tm{};
  if ((utc ? gmtime_r(&moment, &parts) : localtime_r(&moment, &parts)) != nullptr) return true;
  parts = std::tm{};
  return false;
}

std::string FullPath(const std::string& name) {
  std::string path = name;
  if (path.empty() || path[0] != '/') {
    std::error_code error;
    std::string cwd = std::filesystem::current_path(error).string();
    if (!error) {
      if (cwd.empty() || cwd.back() != '/') cwd += '/';
      path = cwd + name;
    }
  }
  // "./" steps add nothing to the name; ".." steps are kept, since dropping
  // them would resolve links differently from the system.
  for (size_t at; (at = path.find("/./")) != std::string::npos;) path.erase(at, 2);
  return path;
}

}  // namespace tarnwick

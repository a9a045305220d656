/*
 * Carries out the platform interface with C runtime descriptors and Win32 calls. A descriptor from
 * CreateOutputFile goes to WriteToFile and then CloseFile, while error codes come from the
 * thread's Windows last-error value. Steps without a counterpart here have empty bodies, so
 * callers need no system checks.
 */
#include "corvane/driver/platform.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <vector>

namespace corvane {

void PrepareConsole() { _setmode(_fileno(stdout), _O_BINARY); }

void PrepareFileWrites() {}

void PrepareAllocator() {}

int LastSystemError() {
  DWORD code = GetLastError();
  return code ? static_cast<int>(code) : ERROR_GEN_FAILURE;
}

int DiskFullError() { return ERROR_DISK_FULL; }

int CreateOutputFile(const std::string& path) {
  // Binary mode keeps a written CR LF from becoming CR CR LF.
  return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

long long WriteToFile(int fd, const void* data, size_t size) {
  // The C runtime writes at most an unsigned int at a time.
  unsigned piece = size > 0x40000000 ? 0x40000000u : static_cast<unsigned>(size);
  // A 3 GB request writes at most 1 GB, which fits the int result; the caller continues from the
  // returned count.
  return _write(fd, data, piece);
}

// The file system maps blocks well enough there without a reservation.
bool ReserveFileSpace(int, uint64_t, uint64_t) { return false; }

void ReleaseSpacePastEnd(int) {}

void ReturnFreedMemory() {}

bool CloseFile(int fd) { return _close(fd) == 0; }

bool IsPlainFile(const std::string& name) {
  DWORD attributes = GetFileAttributesA(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
}

bool BrokenDownTime(std::time_t moment, bool utc, std::tm& parts) {
  parts = std::tm{};
  if ((utc ? gmtime_s(&parts, &moment) : localtime_s(&parts, &moment)) == 0) return true;
  // A failed conversion can leave fields at -1, so they are zeroed again.
  parts = std::tm{};
  return false;
}

std::string ExecutablePath() {
  std::vector<char> path(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    // A complete path's length excludes the terminator, so n equal to the size means truncation:
    // 260 grows to 520.
    if (n < path.size()) return std::string(path.data(), n);
    path.resize(path.size() * 2);  // the name was cut to fit
  }
}

}  // namespace corvane

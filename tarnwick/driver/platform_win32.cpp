#include "tarnwick/driver/platform.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <vector>

namespace tarnwick {

void PrepareConsole() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

void PrepareFileWrites() {}

void PrepareAllocator() {}

int CreateOutputFile(const std::string& path) {
  return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

long long WriteToFile(int fd, const void* data, size_t size) {
  // The C runtime writes at most an unsigned int at a time.
  unsigned piece = size > 0x40000000 ? 0x40000000u : static_cast<unsigned>(size);
  return _write(fd, data, piece);
}

// The file system maps blocks well enough there without a reservation.
bool ReserveFileSpace(int, uint64_t, uint64_t) { return false; }

void ReleaseSpacePastEnd(int) {}

void ReturnFreedMemory() {}

uint8_t* AllocateInputBuffer(size_t length) { return static_cast<uint8_t*>(std::malloc(length ? length : 1)); }

void ReleaseInputBuffer(uint8_t* buffer) { std::free(buffer); }

const uint8_t* MapInputFile(int, size_t) { return nullptr; }

void UnmapInputFile(const uint8_t*, size_t) {}

bool InputMappingCut(const uint8_t*) { return false; }

size_t ReadFileStart(FILE* in, uint8_t* to, size_t length) { return std::fread(to, 1, length, in); }

bool CloseFile(int fd) { return _close(fd) == 0; }

namespace {

// The volume and the file index of an existing file or directory.
bool FileIdentity(const std::string& name, BY_HANDLE_FILE_INFORMATION& info) {
  HANDLE file = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  return ok;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION ia {}, ib {};
  if (!FileIdentity(a, ia) || !FileIdentity(b, ib)) return false;
  return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
         ia.nFileIndexLow == ib.nFileIndexLow;
}

bool IsPlainFile(const std::string& name) {
  DWORD attributes = GetFileAttributesA(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
}

// The C runtime keeps the time of last change in whole seconds.
bool SameModification(const struct stat& a, const struct stat& b) { return a.st_mtime == b.st_mtime; }

bool BrokenDownTime(std::time_t moment, bool utc, std::tm& parts) {
  parts = std::tm{};
  if ((utc ? gmtime_s(&parts, &moment) : localtime_s(&parts, &moment)) == 0) return true;
  parts = std::tm{};
  return false;
}

std::string FullPath(const std::string& name) {
  // The system resolves "." and ".." steps by name and never follows links.
  std::vector<char> path(MAX_PATH);
  for (;;) {
    DWORD n = GetFullPathNameA(name.c_str(), static_cast<DWORD>(path.size()), path.data(), nullptr);
    if (n == 0) return name;
    if (n < path.size()) return std::string(path.data(), n);
    path.resize(n);
  }
}

}  // namespace tarnwick

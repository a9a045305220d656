/*
 * Gives tests scratch directories on disk and the plain file work around them: writing, reading,
 * resizing and keeping bytes. A directory is created in the constructor and deleted with its
 * contents in the destructor, so paths into it hold only while the object lives. The file helpers
 * share no state and report trouble by an empty or false result, whereas a directory that cannot
 * be made throws.
 */
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fixture {

#ifdef _WIN32

TempDir::TempDir() {
  // A name nobody else has: made from the process, a counter and the clock,
  // tried until one can be created.
  static std::atomic<unsigned> counter{0};
  std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "bgltest-%lu-%u-%llx", static_cast<unsigned long>(GetCurrentProcessId()),
                  counter++, static_cast<unsigned long long>(GetTickCount64()));
    std::error_code error;
    // A name already taken gives false rather than an exception, and the next attempt differs
    // because the counter has moved on.
    if (std::filesystem::create_directory(base / name, error)) {
      path_ = base / name;
      return;
    }
  }
  throw std::runtime_error("no temporary directory could be made");
}

TempDir::TempDir(const std::string&) : TempDir() {}

#else

TempDir::TempDir() : TempDir(std::string()) {}

TempDir::TempDir(const std::string& under) {
  const char* base = under.empty() ? std::getenv("TMPDIR") : under.c_str();
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/bgltest-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
  path_ = name.data();
}

#endif

TempDir::~TempDir() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

#ifndef _WIN32
StoredFile ReadStoredFile(const std::string& path) {
  StoredFile stored;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return stored;
  stored.text = ReadFile(path);
  stored.size = static_cast<uint64_t>(info.st_size);
  // st_blocks counts units of 512 bytes on Linux whatever the file system's block size: 8 blocks
  // are 4096 bytes. A file with holes can take less space than its size.
  stored.space = static_cast<uint64_t>(info.st_blocks) * 512;
  return stored;
}

bool ChangeMappedFile(const std::string& path, MappedChange change, size_t head) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  switch (change) {
    case MappedChange::kCutToHead: return ::truncate(path.c_str(), static_cast<off_t>(head)) == 0;
    // An empty file would ask for length -1, which truncate refuses, so the result is false.
    case MappedChange::kOneByteShort: return ::truncate(path.c_str(), info.st_size - 1) == 0;
    case MappedChange::kGrown: return ::truncate(path.c_str(), info.st_size + 16) == 0;
    case MappedChange::kWrittenOver: {
      std::string old = ReadFile(path);
      if (old.size() < head) return false;
      Bytes bytes(old.begin(), old.end());
      std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(head), bytes.end(), 0xEE);
      WriteFile(path, bytes);
      // This must follow WriteFile, since writing sets the modification time to the present.
      const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
      return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
    }
  }
  return false;
}
#endif

void KeepAsSeed(const Bytes& bytes) {
  const char* dir = std::getenv("BGL_SEED_DIR");
  if (!dir || !*dir) return;
  // libFuzzer makes inputs up to the size of its longest seed: the few
  // fixtures made large on purpose (inputs read in pieces) would slow every
  // mutation down.
  constexpr size_t kLongestSeed = 4 << 20;
  if (bytes.size() > kLongestSeed) return;
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  // Equal bytes give an equal name, so repeated runs overwrite a seed instead of piling up copies.
  for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
  char name[32];
  std::snprintf(name, sizeof name, "/fixture_%016llx.bgl", static_cast<unsigned long long>(hash));
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  WriteFile(dir + std::string(name), bytes);
}

}  // namespace fixture

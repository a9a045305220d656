// A fresh directory under the temporary directory, removed with its contents
// when the object goes away.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/byte_builder.h"

namespace fixture {

class TempDir {
 public:
  TempDir();
  // A directory under `base` instead (POSIX hosts).
  explicit TempDir(const std::string& base);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // path() / name as text.
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

void WriteFile(const std::string& path, const Bytes& bytes);
// The whole file as text; empty when it cannot be read.
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

#ifndef _WIN32
// The bytes of a file and the disk space it takes (all empty when it does
// not exist).
struct StoredFile {
  std::string text;
  uint64_t size = 0;
  uint64_t space = 0;
};
StoredFile ReadStoredFile(const std::string& path);

// How a test changes a file that a run has mapped: cut to its first `head`
// bytes, one byte short, 16 bytes longer, or written over after its first
// `head` bytes with the same size.
enum class MappedChange { kCutToHead, kOneByteShort, kGrown, kWrittenOver };
struct NamedMappedChange {
  const char* name;
  MappedChange change;
};
inline constexpr NamedMappedChange kMappedChanges[] = {
    {"cut to the head", MappedChange::kCutToHead},
    {"one byte short", MappedChange::kOneByteShort},
    {"grown", MappedChange::kGrown},
    {"written over after the head", MappedChange::kWrittenOver},
};
// Makes the change; written over, the file's time of change is also set
// far back, which a write within one tick of the system's clock could
// leave as it was. False when a step failed.
bool ChangeMappedFile(const std::string& path, MappedChange change, size_t head);
#endif

// When the environment variable BGL_SEED_DIR names a directory, keeps a copy
// of a fixture input of at most 4 MB there (named by a hash of its bytes), so
// that a test run can gather the fuzz seed corpus.
void KeepAsSeed(const Bytes& bytes);

}  // namespace fixture

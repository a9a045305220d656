// A large XML file: the disk space reserved ahead of its writes is given
// back when it is closed, its bytes are those of a run that reserves nothing
// (one under a file size limit), and a run under a limit that the file stays
// within is not stopped by a reservation past the limit.
// Child processes and file size limits: POSIX hosts only.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/corvane_runner.h"
#include "tests/support/fs9_builder.h"
#include "tests/support/fs9_object_records.h"
#include "tests/support/host.h"
#include "tests/support/temp_dir.h"

namespace {

using fixture::Bytes;
using fixture::TempDir;

constexpr uint64_t kMegabyte = 1 << 20;

// Exclusions enough for about 20 MB of XML, in bands for several threads.
Bytes ManyExclusions() {
  fixture::Fs9Builder b;
  auto& group = b.AddGroup(0x2E);
  Bytes exclusion = fixture::Fs9Exclusion(0x07F0, 0, 1000, 1000, 0);
  for (uint32_t k = 0; k < 16; ++k) {
    Bytes band;
    for (int i = 0; i < 6000; ++i) band.insert(band.end(), exclusion.begin(), exclusion.end());
    fixture::Fs9Builder::AddBand(group, k, 6000, band);
  }
  return b.Build();
}

// The bytes of a file and the disk space it takes.
struct Stored {
  std::string text;
  uint64_t size = 0;
  uint64_t space = 0;
};

Stored StoredFile(const std::string& path) {
  Stored stored;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return stored;
  stored.text = fixture::ReadFile(path);
  stored.size = static_cast<uint64_t>(info.st_size);
  stored.space = static_cast<uint64_t>(info.st_blocks) * 512;
  return stored;
}

std::vector<std::string> Args(const TempDir& dir, const std::string& out) {
  return {dir.file("corvane"), dir.file("in.bgl"), dir.file(out)};
}

// Runs Corvane in a child process whose files may grow to `limit` bytes,
// with the system's own answer to a write past it (the process ends).
// The child's exit code, or -1 when it did not exit.
int RunUnderFileLimit(rlim_t limit, const std::vector<std::string>& args) {
  std::fflush(nullptr);
  pid_t child = ::fork();
  if (child == 0) {
    struct rlimit bound {limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &bound);
    ::_exit(fixture::RunCorvaneArgs(args).exitCode);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(LargeOutput, TakesTheSpaceOfItsBytesAndTheBytesOfARunThatReservesNothing) {
  Bytes bgl = ManyExclusions();
  // The temporary directory, and memory-backed files where the host has
  // them: each file system answers a reservation in its own way.
  std::vector<std::string> bases{""};
  if (fixture::FileExists("/dev/shm")) bases.push_back("/dev/shm");
  for (const std::string& base : bases) {
    for (const char* threads : {"1", "4"}) {
      SCOPED_TRACE("under \"" + base + "\" on " + threads + " threads");
      fixture::ScopedEnv threadCount("CORVANE_THREADS", threads);
      TempDir dir(base);
      fixture::WriteFile(dir.file("in.bgl"), bgl);
      fixture::WriteFile(dir.file("objfile.txt"), Bytes{';'});
      auto r = fixture::RunCorvaneArgs(Args(dir, "out.xml"));
      ASSERT_EQ(r.exitCode, 0) << r.out;
      Stored free = StoredFile(dir.file("out.xml"));
      ASSERT_GT(free.size, 16 * kMegabyte);
      EXPECT_LE(free.space, free.size + kMegabyte / 4);

      // A limit far above the file: nothing reserved, the same bytes.
      EXPECT_EQ(RunUnderFileLimit(1 << 30, Args(dir, "limited.xml")), 0);
      Stored limited = StoredFile(dir.file("limited.xml"));
      EXPECT_EQ(limited.size, free.size);
      EXPECT_TRUE(limited.text == free.text);
      // A limit just above the file.
      EXPECT_EQ(RunUnderFileLimit(static_cast<rlim_t>(free.size + 4096), Args(dir, "tight.xml")), 0);
      EXPECT_TRUE(StoredFile(dir.file("tight.xml")).text == free.text);
    }
  }
}

}  // namespace

#endif

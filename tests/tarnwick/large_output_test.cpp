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

#include "tests/support/fsx_builder.h"
#include "tests/support/fsx_object_records.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/temp_dir.h"

namespace {

using fixture::Bytes;
using fixture::FsxBuilder;
using fixture::TempDir;

constexpr uint64_t kMegabyte = 1 << 20;

// Exclusions enough for about 20 MB of XML, in subsections for several
// threads.
Bytes ManyExclusions() {
  FsxBuilder file;
  FsxBuilder::Section& section = file.AddSection(0x2E);
  for (int s = 0; s < 40; ++s) {
    fixture::ByteBuilder records;
    for (int i = 0; i < 1200; ++i) records.raw(fixture::ExclusionRecord(0x07F0, {0xFFFFFFFF, 0, 0xFFFFFFFF, 0}));
    FsxBuilder::AddSubsection(section, 0, 1200, records.bytes());
  }
  return file.Build();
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

// Runs Tarnwick in a child process whose files may grow to `limit` bytes,
// with the system's own answer to a write past it (the process ends).
// The child's exit code, or -1 when it did not exit.
int RunUnderFileLimit(rlim_t limit, const std::string& in, const std::string& out, unsigned threads) {
  std::fflush(nullptr);
  pid_t child = ::fork();
  if (child == 0) {
    struct rlimit bound {limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &bound);
    ::_exit(fixture::RunTarnwickArgs({"tarnwick", in, out}, {}, threads).exitCode);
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
    for (unsigned threads : {1u, 4u}) {
      SCOPED_TRACE("under \"" + base + "\" on " + std::to_string(threads) + " threads");
      TempDir dir(base);
      std::string in = dir.file("in.bgl");
      fixture::WriteFile(in, bgl);
      auto r = fixture::RunTarnwickArgs({"tarnwick", in, dir.file("out.xml")}, {}, threads);
      ASSERT_EQ(r.exitCode, 0) << r.err;
      Stored free = StoredFile(dir.file("out.xml"));
      ASSERT_GT(free.size, 16 * kMegabyte);
      EXPECT_LE(free.space, free.size + kMegabyte / 4);

      // A limit far above the file: nothing reserved, the same bytes.
      EXPECT_EQ(RunUnderFileLimit(1 << 30, in, dir.file("limited.xml"), threads), 0);
      Stored limited = StoredFile(dir.file("limited.xml"));
      EXPECT_EQ(limited.size, free.size);
      EXPECT_TRUE(limited.text == free.text);
      // A limit just above the file.
      EXPECT_EQ(RunUnderFileLimit(static_cast<rlim_t>(free.size + 4096), in, dir.file("tight.xml"), threads), 0);
      EXPECT_TRUE(StoredFile(dir.file("tight.xml")).text == free.text);
    }
  }
}

}  // namespace

#endif

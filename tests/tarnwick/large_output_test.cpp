// A large XML file: the disk space reserved ahead of its writes is given
// back when it is closed, its bytes are those of a run that reserves nothing
// (one under a file size limit), and a run under a limit that the file stays
// within is not stopped by a reservation past the limit.
// Child processes and file size limits: POSIX hosts only.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fsx_builder.h"
#include "tests/support/fsx_object_records.h"
#include "tests/support/host.h"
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
      fixture::StoredFile free = fixture::ReadStoredFile(dir.file("out.xml"));
      ASSERT_GT(free.size, 16 * kMegabyte);
      EXPECT_LE(free.space, free.size + kMegabyte / 4);

      // A limit far above the file: nothing reserved, the same bytes.
      auto runTo = [&](const std::string& out) {
        return [&, out] { return fixture::RunTarnwickArgs({"tarnwick", in, out}, {}, threads).exitCode; };
      };
      EXPECT_EQ(fixture::ExitCodeUnderFileLimit(1 << 30, runTo(dir.file("limited.xml"))), 0);
      fixture::StoredFile limited = fixture::ReadStoredFile(dir.file("limited.xml"));
      EXPECT_EQ(limited.size, free.size);
      EXPECT_TRUE(limited.text == free.text);
      // A limit just above the file.
      EXPECT_EQ(fixture::ExitCodeUnderFileLimit(free.size + 4096, runTo(dir.file("tight.xml"))), 0);
      EXPECT_TRUE(fixture::ReadStoredFile(dir.file("tight.xml")).text == free.text);
    }
  }
}

}  // namespace

#endif

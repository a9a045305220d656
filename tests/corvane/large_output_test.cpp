// A large XML file: the disk space reserved ahead of its writes is given
// back when it is closed, its bytes are those of a run that reserves nothing
// (one under a file size limit), and a run under a limit that the file stays
// within is not stopped by a reservation past the limit.
// Child processes and file size limits: POSIX hosts only.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <functional>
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

// A run of Corvane on the directory's input, writing `out` there: its exit code.
std::function<int()> RunTo(const TempDir& dir, const std::string& out) {
  return [&dir, out] { return fixture::RunCorvaneArgs({dir.file("corvane"), dir.file("in.bgl"), dir.file(out)}).exitCode; };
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
      auto r = fixture::RunCorvaneArgs({dir.file("corvane"), dir.file("in.bgl"), dir.file("out.xml")});
      ASSERT_EQ(r.exitCode, 0) << r.out;
      fixture::StoredFile free = fixture::ReadStoredFile(dir.file("out.xml"));
      ASSERT_GT(free.size, 16 * kMegabyte);
      EXPECT_LE(free.space, free.size + kMegabyte / 4);

      // A limit far above the file: nothing reserved, the same bytes.
      EXPECT_EQ(fixture::ExitCodeUnderFileLimit(1 << 30, RunTo(dir, "limited.xml")), 0);
      fixture::StoredFile limited = fixture::ReadStoredFile(dir.file("limited.xml"));
      EXPECT_EQ(limited.size, free.size);
      EXPECT_TRUE(limited.text == free.text);
      // A limit just above the file.
      EXPECT_EQ(fixture::ExitCodeUnderFileLimit(free.size + 4096, RunTo(dir, "tight.xml")), 0);
      EXPECT_TRUE(fixture::ReadStoredFile(dir.file("tight.xml")).text == free.text);
    }
  }
}

}  // namespace

#endif

// Write failures: an XML file that the disk cannot take whole is removed and
// reported, and a console that cannot be written fails the run and says so
// on standard error. The full disk is a file size limit set in a child
// process, or /dev/full. (Model files: model_names_test.cpp.)
// Child processes, file locks and file size limits: POSIX hosts only.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "corvane/driver/platform.h"
#include "corvane/driver/program.h"
#include "corvane/driver/run_state.h"
#include "tests/support/corvane_runner.h"
#include "tests/support/fs9_builder.h"
#include "tests/support/fs9_object_records.h"
#include "tests/support/host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xml_check.h"

namespace {

using fixture::Bytes;
using fixture::TempDir;

Bytes ExclusionFile(size_t n) {
  fixture::Fs9Builder b;
  fixture::ByteBuilder records;
  for (size_t i = 0; i < n; ++i) records.raw(fixture::Fs9Exclusion(0x07F0, 0, 1000, 1000, 0));
  fixture::Fs9Builder::AddBand(b.AddGroup(0x2E), 0, static_cast<uint32_t>(n), records.bytes());
  return b.Build();
}

// Runs Corvane in a child process whose files may grow to `limit` bytes
// (set up for writes as the program's start sets it up, so that writes past
// it fail), with CORVANE_THREADS set when
// `threads` is given. Returns the child's exit code; its standard output is
// left in console.txt.
int RunWithFileLimit(const TempDir& dir, const std::vector<std::string>& args, uint64_t limit,
                     const char* threads = nullptr) {
  return fixture::ExitCodeUnderFileLimit(limit, [&] {
    corvane::PrepareFileWrites();
    if (threads) setenv("CORVANE_THREADS", threads, 1);
    auto r = fixture::RunCorvaneArgs(args);
    fixture::WriteFile(dir.file("console.txt"), Bytes(r.out.begin(), r.out.end()));
    return r.exitCode;
  });
}

TEST(WriteFailures, XmlCutShortIsRemoved) {
  TempDir dir;
  std::string in = dir.file("in.bgl"), out = dir.file("out.xml");
  fixture::WriteFile(in, ExclusionFile(3000));
  fixture::WriteFile(dir.file("objfile.txt"), Bytes{';'});
  EXPECT_EQ(RunWithFileLimit(dir, {dir.file("corvane"), in, out}, 64 * 1024), 2);
  EXPECT_EQ(fixture::ReadFile(dir.file("console.txt")),
            "Corvane version 1.7 / WIN32\nAnalyzing " + in + "...\nCan't write " + out +
                "\n(File too large)\nError code: 27\n");
  EXPECT_FALSE(fixture::FileExists(out));
}

// The disk fills while worker threads decode bands ahead: the run still
// fails, the cut file is removed, and the bands after the failure are still
// walked (their damage is reported).
TEST(WriteFailures, XmlCutShortWhileWorkersDecodeIsRemoved) {
  TempDir dir;
  std::string in = dir.file("in.bgl"), out = dir.file("out.xml");
  fixture::Fs9Builder b;
  auto& group = b.AddGroup(0x2E);
  Bytes exclusion = fixture::Fs9Exclusion(0x07F0, 0, 1000, 1000, 0);
  for (int k = 0; k < 8; ++k) {
    Bytes band;
    for (int i = 0; i < 12000; ++i) band.insert(band.end(), exclusion.begin(), exclusion.end());
    if (k == 7) band.resize(band.size() + 3);
    fixture::Fs9Builder::AddBand(group, static_cast<uint32_t>(k), 12000, band);
  }
  fixture::WriteFile(in, b.Build());
  uint32_t damaged = b.bandOffsets[0][7] + 12000 * 20;
  fixture::WriteFile(dir.file("objfile.txt"), Bytes{';'});
  EXPECT_EQ(RunWithFileLimit(dir, {dir.file("corvane"), in, out}, 1 << 20, "4"), 2);
  char warning[96];
  std::snprintf(warning, sizeof warning, "Warning: damaged exclusion record at offset 0x%X, skipped\n", damaged);
  EXPECT_EQ(fixture::ReadFile(dir.file("console.txt")),
            "Corvane version 1.7 / WIN32\nAnalyzing " + in + "...\n" + warning + "Can't write " + out +
                "\n(File too large)\nError code: 27\n");
  EXPECT_FALSE(fixture::FileExists(out));
}

TEST(WriteFailures, ConsoleOnAFullDiskFailsTheRun) {
  if (!fixture::FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  std::string in = dir.file("in.bgl"), out = dir.file("out.xml");
  fixture::WriteFile(in, ExclusionFile(2));
  fixture::WriteFile(dir.file("objfile.txt"), Bytes{';'});
  setenv("SOURCE_DATE_EPOCH", fixture::kCorvaneTestEpoch, 1);
  FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  fixture::ConsoleCapture err;
  int code;
  {
    corvane::RunState run;
    run.Stdout = full;
    run.Stderr = err.stream();
    run.LockDirectory = fixture::CorvaneLockDirectory();
    code = corvane::RunCorvane(run, {dir.file("corvane"), in, out});
  }
  std::fclose(full);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(err.Take(), "Can't write standard output\n");
  // The XML itself is whole.
  std::string xml = fixture::ReadFile(out);
  EXPECT_NE(xml.find("<ExclusionRectangle"), std::string::npos);
  EXPECT_TRUE(fixture::XmlIsWellFormed(xml));
}

TEST(WriteFailures, FailedRunWithAFullConsoleKeepsItsOwnCode) {
  if (!fixture::FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  fixture::WriteFile(dir.file("empty.bgl"), {});
  FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  fixture::ConsoleCapture err;
  int code;
  {
    corvane::RunState run;
    run.Stdout = full;
    run.Stderr = err.stream();
    run.LockDirectory = fixture::CorvaneLockDirectory();
    code = corvane::RunCorvane(run, {dir.file("corvane"), dir.file("empty.bgl")});
  }
  std::fclose(full);
  EXPECT_EQ(code, 5);  // the code of the empty input
  EXPECT_EQ(err.Take(), "Can't write standard output\n");
}

}  // namespace

#endif  // _WIN32

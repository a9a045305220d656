// The input read whole: a file that shrinks or grows between its size step
// and its read is a read error, never taken as the complete file; a mapped
// file is read until the handlers are done, and a change meanwhile is one
// too.
// Child processes, file locks and file size limits: POSIX hosts only.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tarnwick/driver/platform.h"
#include "tarnwick/driver/program.h"
#include "tests/support/fsx_builder.h"
#include "tests/support/fsx_object_records.h"
#include "tests/support/tarnwick_runner.h"

namespace {

using fixture::Bytes;
using fixture::TempDir;

enum class Change { kNone, kShrinkToHeader, kShrinkByOneByte, kGrow };
Change gChange = Change::kNone;

void ChangeTheInput(const std::string& name) {
  struct stat info {};
  ASSERT_EQ(::stat(name.c_str(), &info), 0);
  off_t size = info.st_size;
  switch (gChange) {
    case Change::kNone: break;
    case Change::kShrinkToHeader: ASSERT_EQ(::truncate(name.c_str(), 0x38), 0); break;
    case Change::kShrinkByOneByte: ASSERT_EQ(::truncate(name.c_str(), size - 1), 0); break;
    case Change::kGrow: ASSERT_EQ(::truncate(name.c_str(), size + 16), 0); break;
  }
}

class HookScope {
 public:
  explicit HookScope(Change change) {
    gChange = change;
    tarnwick::SetSizeStepHook(ChangeTheInput);
  }
  ~HookScope() { tarnwick::SetSizeStepHook(nullptr); }
};

// A file with one exclusion section, so that a cut one shows in the XML.
Bytes ExclusionFile() {
  fixture::FsxBuilder b;
  auto& s = b.AddSection(0x2E);
  fixture::FsxBuilder::AddSubsection(s, 0, 1, fixture::ExclusionRecord(0, {}));
  return b.Build();
}

TEST(ChangingInput, ChangeBetweenSizeStepAndReadIsAReadError) {
  const std::pair<const char*, Change> cases[] = {
      {"shrunk to the header", Change::kShrinkToHeader},
      {"one byte short", Change::kShrinkByOneByte},
      {"grown", Change::kGrow},
  };
  for (const auto& [name, change] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    HookScope hook(change);
    auto r = fixture::RunTarnwickOn(dir, ExclusionFile());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "Program Tarnwick  version 2006-12-01\n");
    EXPECT_EQ(r.err, "Error in reading input file\n");
    EXPECT_FALSE(fixture::FileExists(dir.file("out.xml")));
  }
}

TEST(ChangingInput, UnchangedFileIsReadWhole) {
  TempDir dir;
  HookScope hook(Change::kNone);
  auto r = fixture::RunTarnwickOn(dir, ExclusionFile());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.xml.find("<ExclusionRectangle"), std::string::npos);
}

fixture::MappedChange gMappedChange = fixture::MappedChange::kCutToHead;

void ChangeTheMappedInput(const std::string& name) {
  ASSERT_TRUE(fixture::ChangeMappedFile(name, gMappedChange, 0x38));
}

TEST(ChangingInput, MappedFileChangedDuringTheRunIsAReadError) {
  for (const auto& [name, change] : fixture::kMappedChanges) {
    SCOPED_TRACE(name);
    TempDir dir;
    gMappedChange = change;
    tarnwick::SetMappedHook(ChangeTheMappedInput);
    auto r = fixture::RunTarnwickOn(dir, ExclusionFile());
    tarnwick::SetMappedHook(nullptr);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out.rfind("Program Tarnwick  version 2006-12-01\n", 0), 0u);
    EXPECT_TRUE(r.err.ends_with("Error in reading input file\n")) << r.err;
    EXPECT_FALSE(fixture::FileExists(dir.file("out.xml")));
  }
}

// A mapped page that the file no longer covers reads as zeros, and the
// mapping says so; the pages the file still covers keep its bytes.
TEST(ChangingInput, MappedPagesPastACutReadAsZeros) {
  TempDir dir;
  std::string in = dir.file("mapped.bgl");
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  Bytes bytes = fixture::PatternBytes(3 * page + 100);
  for (bool cut : {false, true}) {
    SCOPED_TRACE(cut);
    fixture::WriteFile(in, bytes);
    FILE* file = std::fopen(in.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const uint8_t* base = tarnwick::MapInputFile(fileno(file), bytes.size());
    ASSERT_NE(base, nullptr);
    if (cut) {
      ASSERT_EQ(::truncate(in.c_str(), static_cast<off_t>(page)), 0);
    }
    EXPECT_EQ(base[page - 1], bytes[page - 1]);
    EXPECT_EQ(base[2 * page + 5], cut ? 0 : bytes[2 * page + 5]);
    EXPECT_EQ(base[bytes.size() - 1], cut ? 0 : bytes.back());
    EXPECT_EQ(tarnwick::InputMappingCut(base), cut);
    tarnwick::UnmapInputFile(base, bytes.size());
    std::fclose(file);
  }
}

// The file is cut by this process while a child process runs Tarnwick on
// it, at a different moment each time: each run ends with an exit code, a
// file written to its closing line or the read error, and never by a
// signal, wherever the decoding threads met the cut.
TEST(ChangingInput, CutByAnotherProcessDuringTheRunIsNoSignalDeath) {
  TempDir dir;
  std::string in = dir.file("in.bgl");
  std::string out = dir.file("out.xml");
  fixture::ByteBuilder records;
  for (int i = 0; i < 100000; ++i) records.raw(fixture::ExclusionRecord(0, {}));
  fixture::FsxBuilder b;
  auto& section = b.AddSection(0x2E);
  fixture::FsxBuilder::AddSubsection(section, 0, 100000, records.bytes());
  const Bytes whole = b.Build();
  for (int attempt = 0; attempt < 10; ++attempt) {
    SCOPED_TRACE(attempt);
    fixture::WriteFile(in, whole);
    std::fflush(nullptr);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto r = fixture::RunTarnwickArgs({"tarnwick", in, out}, out);
      bool closed = r.exitCode != 0 || r.xml.ends_with(fixture::TarnwickEpilogue());
      bool reported = r.exitCode != 1 || r.err.ends_with("Error in reading input file\n");
      ::_exit(!closed ? 100 : !reported ? 101 : r.exitCode);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(attempt * 3));
    ASSERT_EQ(::truncate(in.c_str(), 0x1000 + attempt), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    int code = WEXITSTATUS(status);
    EXPECT_TRUE(code == 0 || code == 1) << "exit code " << code;
  }
}

// Files of many sizes around the pieces a large file is read in come back
// byte for byte, and the stream stands after them.
TEST(ChangingInput, LargeFileIsReadWholeInItsPlaces) {
  TempDir dir;
  std::string in = dir.file("big.bgl");
  for (size_t size : {size_t{32} << 20, (size_t{32} << 20) + 7, (size_t{41} << 20) + 4093}) {
    SCOPED_TRACE(size);
    Bytes bytes = fixture::PatternBytes(size);
    bytes.push_back(0x5A);  // one byte past the part read
    fixture::WriteFile(in, bytes);
    FILE* file = std::fopen(in.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> read(size);
    EXPECT_EQ(tarnwick::ReadFileStart(file, read.data(), size), size);
    EXPECT_TRUE(std::equal(read.begin(), read.end(), bytes.begin()));
    EXPECT_EQ(std::fgetc(file), 0x5A);
    std::fclose(file);
  }
}

}  // namespace

#endif  // _WIN32

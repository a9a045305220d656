// The input read whole: a file that shrinks or grows between its size step
// and its read is a read error, never taken as the complete file.
// Child processes, file locks and file size limits: POSIX hosts only.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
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

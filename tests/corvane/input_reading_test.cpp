// The input taken whole: a file that shrinks, grows or is truncated by
// another process while Corvane reads it is reported with its message and
// code, never a signal death.
// Child processes, file locks and file size limits: POSIX hosts only.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "corvane/driver/input_mapping.h"
#include "corvane/driver/run_state.h"
#include "tests/support/corvane_runner.h"
#include "tests/support/fs9_builder.h"
#include "tests/support/fs9_object_records.h"

namespace {

using fixture::Bytes;
using fixture::TempDir;

const std::string kBanner = "Corvane version 1.7 / WIN32\n";

// A facility file of `n` exclusion rectangles in one band, followed by
// `padding` bytes that nothing points at.
Bytes ExclusionFile(size_t n, size_t padding = 0) {
  fixture::Fs9Builder b;
  auto& g = b.AddGroup(0x2E);
  fixture::ByteBuilder records;
  for (size_t i = 0; i < n; ++i) records.raw(fixture::Fs9Exclusion(8, 0, 1000, 1000, 0));
  fixture::Fs9Builder::AddBand(g, 0, static_cast<uint32_t>(n), records.bytes());
  Bytes file = b.Build();
  file.resize(file.size() + padding);
  return file;
}

// Padding that makes a file large enough to be read in pieces side by side.
constexpr size_t kLargeFilePadding = 40 << 20;

// What the hook does to the file it is called with (only the input).
enum class Change { kNone, kShrinkToHeader, kShrinkToNothing, kShrinkByOneByte, kGrow };
Change gChange = Change::kNone;
std::string gInput;

void ChangeTheInput(const std::string& name) {
  if (name != gInput) return;
  switch (gChange) {
    case Change::kNone: break;
    case Change::kShrinkToHeader: ASSERT_EQ(::truncate(name.c_str(), 0x40), 0); break;
    case Change::kShrinkToNothing: ASSERT_EQ(::truncate(name.c_str(), 0), 0); break;
    case Change::kShrinkByOneByte: {
      struct stat info {};
      ASSERT_EQ(::stat(name.c_str(), &info), 0);
      ASSERT_EQ(::truncate(name.c_str(), info.st_size - 1), 0);
      break;
    }
    case Change::kGrow: {
      int fd = ::open(name.c_str(), O_WRONLY | O_APPEND);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::write(fd, "more", 4), 4);
      ::close(fd);
      break;
    }
  }
}

class HookScope {
 public:
  HookScope(Change change, const std::string& input) {
    gChange = change;
    gInput = input;
    corvane::SetSizeStepHook(ChangeTheInput);
  }
  ~HookScope() { corvane::SetSizeStepHook(nullptr); }
};

TEST(ChangingInput, ChangeBetweenSizeStepAndReadIsReported) {
  struct Case {
    const char* name;
    Change change;
  };
  const Case cases[] = {
      {"shrunk to a header", Change::kShrinkToHeader},
      {"shrunk to nothing", Change::kShrinkToNothing},
      {"one byte short", Change::kShrinkByOneByte},
      {"grown", Change::kGrow},
  };
  // A small file, and one read in pieces side by side (the last piece is
  // the one a lost last byte shows in).
  for (size_t padding : {size_t{0}, kLargeFilePadding}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (padding ? ", large file" : ""));
      TempDir dir;
      std::string in = dir.file("in.bgl");
      HookScope hook(c.change, in);
      auto r = fixture::RunCorvaneOn(dir, ExclusionFile(100, padding));
      EXPECT_EQ(r.out, kBanner + "Can't read " + in + " - the file changed while it was read\n(" +
                           corvane::SystemErrorText(corvane::kFileChanged) +
                           ")\nError code: " + std::to_string(corvane::kFileChanged) + "\n");
      EXPECT_EQ(r.exitCode, corvane::kFileChanged);
      EXPECT_FALSE(fixture::FileExists(dir.file("out.xml")));
    }
  }
}

TEST(ChangingInput, UnchangedFileIsDecodedAsRead) {
  std::string rectangle =
      "\t<ExclusionRectangle\n\t\tlatitudeMinimum = \"90.000000\"\n\t\tlatitudeMaximum = \"89.999665\"\n"
      "\t\tlongitudeMinimum = \"-180.000000\"\n\t\tlongitudeMaximum = \"-179.999553\"\n"
      "\t\texcludeAllObjects = \"TRUE\" />\n";
  for (size_t padding : {size_t{0}, kLargeFilePadding}) {
    SCOPED_TRACE(padding ? "large file" : "small file");
    TempDir dir;
    std::string in = dir.file("in.bgl");
    HookScope hook(Change::kNone, in);
    auto r = fixture::RunCorvaneOn(dir, ExclusionFile(2, padding), {"-t"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.xml, fixture::CorvaneXmlHeader() + fixture::CorvaneCrlf(rectangle + rectangle) +
                         fixture::CorvaneClosing());
  }
}

// What the hook does to the input once it is mapped in place.
fixture::MappedChange gMappedChange = fixture::MappedChange::kCutToHead;

void ChangeTheMappedInput(const std::string& name) {
  ASSERT_TRUE(fixture::ChangeMappedFile(name, gMappedChange, 0x40));
}

// A file mapped in place is read until the walk is done: a change meanwhile
// is reported as one during the read, and its XML is not kept.
TEST(ChangingInput, MappedFileChangedDuringTheRunIsReported) {
  for (const auto& [name, change] : fixture::kMappedChanges) {
    SCOPED_TRACE(name);
    TempDir dir;
    std::string in = dir.file("in.bgl");
    gMappedChange = change;
    corvane::SetMappedHook(ChangeTheMappedInput);
    auto r = fixture::RunCorvaneOn(dir, ExclusionFile(100, 3 * 4096));
    corvane::SetMappedHook(nullptr);
    EXPECT_TRUE(r.out.ends_with("Can't read " + in + " - the file changed while it was read\n(" +
                                corvane::SystemErrorText(corvane::kFileChanged) + ")\nError code: " +
                                std::to_string(corvane::kFileChanged) + "\n"))
        << r.out;
    EXPECT_EQ(r.exitCode, corvane::kFileChanged);
    EXPECT_FALSE(fixture::FileExists(dir.file("out.xml")));
  }
}

// Files of many sizes around the pieces a large file is read in come back
// byte for byte.
TEST(ChangingInput, LargeFileIsReadWholeInItsPlaces) {
  TempDir dir;
  std::string in = dir.file("big.bgl");
  for (size_t size : {size_t{32} << 20, (size_t{32} << 20) + 7, (size_t{41} << 20) + 4093}) {
    SCOPED_TRACE(size);
    Bytes bytes = fixture::PatternBytes(size);
    fixture::WriteFile(in, bytes);
    corvane::RunState run;
    run.LockDirectory = fixture::CorvaneLockDirectory();
    corvane::FileMapping mapping;
    ASSERT_EQ(corvane::MapFile(run, in, "corvane_file", mapping), 0);
    ASSERT_EQ(mapping.size, size);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), mapping.base));
    corvane::UnmapFile(mapping);
  }
}

// The file is truncated and restored by this process while a child process
// runs Corvane on it: each run ends with an exit code, a file decoded to its
// closing line or the changed-file report, and never by a signal.
TEST(ChangingInput, TruncationByAnotherProcessDuringTheRunIsNoSignalDeath) {
  TempDir dir;
  std::string in = dir.file("in.bgl");
  std::string out = dir.file("out.xml");
  Bytes whole = ExclusionFile(100000);
  fixture::WriteFile(dir.file("objfile.txt"), Bytes{';'});
  for (int attempt = 0; attempt < 10; ++attempt) {
    SCOPED_TRACE(attempt);
    fixture::WriteFile(in, whole);
    std::fflush(nullptr);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto r = fixture::RunCorvaneArgs({dir.file("corvane"), "-t", in, out}, out);
      const std::string closing = fixture::CorvaneClosing();
      bool wellFormed = r.exitCode != 0 || (r.xml.size() > closing.size() &&
                                            r.xml.compare(r.xml.size() - closing.size(), closing.size(), closing) == 0);
      bool reported = r.exitCode != corvane::kFileChanged ||
                      r.out.find("Can't read " + in + " - the file changed while it was read\n") !=
                          std::string::npos;
      ::_exit(!wellFormed ? 100 : !reported ? 101 : r.exitCode);
    }
    // Cut the file at a different moment of each run.
    std::this_thread::sleep_for(std::chrono::milliseconds(attempt * 3));
    ASSERT_EQ(::truncate(in.c_str(), 0x1000 + attempt), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    int code = WEXITSTATUS(status);
    EXPECT_TRUE(code == 0 || code == corvane::kFileChanged) << "exit code " << code;
  }
}

}  // namespace

#endif  // _WIN32

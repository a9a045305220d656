// The single-run lock on a shared machine, through whole runs: a lock
// directory of another user or open to others, a symlink planted at the
// lock file's name, and a lock held by another process each end the run
// with their message and code, before any output, and nothing outside the
// lock directory is touched.
// Child processes, file locks and file size limits: POSIX hosts only.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "corvane/driver/input_mapping.h"
#include "corvane/driver/program.h"
#include "corvane/driver/run_state.h"
#include "tests/support/corvane_runner.h"
#include "tests/support/fs9_builder.h"
#include "tests/support/temp_dir.h"

namespace {

using fixture::Bytes;
using fixture::TempDir;
namespace fs = std::filesystem;

// Each test builds a lock directory in a state of its own under a fresh temporary directory, then
// RunWithTmp points TMPDIR there and runs the program inside the test process, returning its exit
// code and console text. Snapshot is taken before and after the run, and comparing the two maps
// shows whether the run touched what was prepared. MappingFailed builds the full console text
// expected of a refused run. The environment is shared by the whole process, so RunWithTmp saves
// the variables that choose the lock directory and puts them back.
const std::string kBanner = "Corvane version 1.7 / WIN32\n";
constexpr uid_t kOtherUser = 4242;  // a user id that no test runs as

// Every path under `root` with its type, mode, owner and contents.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  // Keyed by path, so two snapshots compare equal whatever order the directory iterator returns.
  // The root itself gets no entry.
  std::map<std::string, std::string> seen;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat info {};
    ::lstat(entry.path().c_str(), &info);
    // The mode is printed in decimal with its file type bits: a 0700 directory of user 1000 gives
    // "16832 1000". A directory replaced by a file or a link therefore shows as a change.
    std::string what = std::to_string(info.st_mode) + " " + std::to_string(info.st_uid);
    if (S_ISREG(info.st_mode)) what += " " + fixture::ReadFile(entry.path().string());
    // lstat describes the link itself, so its target is recorded as text and a dangling link can
    // be listed too.
    if (S_ISLNK(info.st_mode)) what += " -> " + fs::read_symlink(entry.path()).string();
    seen[entry.path().string()] = what;
  }
  return seen;
}

struct LockRun {
  // Stays -1 until a run has returned its code.
  int exitCode = -1;
  std::string out;
};

// A whole run on a small valid file, with the lock directory left to the
// program: $XDG_RUNTIME_DIR unset, the temporary directory `tmp`.
LockRun RunWithTmp(const std::string& tmp, const std::string& in, const std::string& out) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // The values are copied before the environment changes, since setenv and unsetenv may invalidate
  // what getenv returned. Afterwards the pointers serve only to tell a variable that was unset
  // from one that was empty.
  std::string savedRuntime = runtime ? runtime : "";
  const char* tmpdir = std::getenv("TMPDIR");
  std::string savedTmp = tmpdir ? tmpdir : "";
  unsetenv("XDG_RUNTIME_DIR");
  setenv("TMPDIR", tmp.c_str(), 1);
  setenv("SOURCE_DATE_EPOCH", fixture::kCorvaneTestEpoch, 1);
  fixture::ConsoleCapture console;
  LockRun r;
  {
    // The inner block destroys the run state before the console text is taken and the environment
    // is restored.
    corvane::RunState run;
    run.Stdout = console.stream();
    r.exitCode = corvane::RunCorvane(run, {fs::path(in).parent_path().string() + "/corvane", in, out});
  }
  r.out = console.Take();
  if (runtime) setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
  if (tmpdir) setenv("TMPDIR", savedTmp.c_str(), 1); else unsetenv("TMPDIR");
  return r;
}

// With code 13 the text ends in "Error code: 13". It is compared with the whole console output, so
// any further line, such as one about analyzing the input, fails the test.
std::string MappingFailed(const std::string& in, int code) {
  return kBanner + "File mapping failed file: " + in + "\n(" + corvane::SystemErrorText(code) + ")\nError code: " +
         std::to_string(code) + "\n";
}

TEST(LockOnASharedMachine, UnsafeLockDirectoriesAreRefusedAndLeftAlone) {
  struct Case {
    const char* name;
    std::function<void(const std::string& lockDir, const std::string& tmp)> make;
  };
  const Case cases[] = {
      {"owned by another user",
       [](const std::string& d, const std::string&) {
         ASSERT_EQ(::mkdir(d.c_str(), 0700), 0);
         ASSERT_EQ(::chown(d.c_str(), kOtherUser, kOtherUser), 0);
       }},
      {"owned by another user, with that user's lock file",
       [](const std::string& d, const std::string&) {
         ASSERT_EQ(::mkdir(d.c_str(), 0700), 0);
         fixture::WriteFile(d + "/corvane_file", Bytes{'x'});
         ASSERT_EQ(::chown((d + "/corvane_file").c_str(), kOtherUser, kOtherUser), 0);
         ASSERT_EQ(::chown(d.c_str(), kOtherUser, kOtherUser), 0);
       }},
      {"open to the group", [](const std::string& d, const std::string&) { ASSERT_EQ(::mkdir(d.c_str(), 0770), 0); }},
      {"readable by others",
       [](const std::string& d, const std::string&) {
         ASSERT_EQ(::mkdir(d.c_str(), 0700), 0);
         // mkdir masks its mode with the umask but chmod does not, so the bits for others are
         // certain to be set.
         ASSERT_EQ(::chmod(d.c_str(), 0705), 0);
       }},
      {"open to everyone",
       [](const std::string& d, const std::string&) {
         ASSERT_EQ(::mkdir(d.c_str(), 0700), 0);
         // The sticky bit keeps users from removing each other's files, yet such a directory must
         // still be refused.
         ASSERT_EQ(::chmod(d.c_str(), 01777), 0);
       }},
      {"a symlink to a private directory",
       [](const std::string& d, const std::string& tmp) {
         // The target is private and belongs to this user, so only the link itself can be the
         // reason for refusal. It lies inside tmp, so the snapshot covers it as well.
         ASSERT_EQ(::mkdir((tmp + "/elsewhere").c_str(), 0700), 0);
         ASSERT_EQ(::symlink((tmp + "/elsewhere").c_str(), d.c_str()), 0);
       }},
      {"a plain file", [](const std::string& d, const std::string&) { fixture::WriteFile(d, Bytes{'x'}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp, work;
    // Must equal the name the program forms from TMPDIR and the user id, such as corvane-1000, or
    // the run would never meet the prepared entry.
    std::string lockDir = tmp.file("corvane-" + std::to_string(::getuid()));
    c.make(lockDir, tmp.path().string());
    std::string in = work.file("in.bgl"), out = work.file("out.xml");
    fixture::WriteFile(in, fixture::Fs9Builder().Build());
    // Taken once the case is set up. Input and output live in work, so they cannot alter this
    // snapshot.
    auto before = Snapshot(tmp.path().string());
    auto r = RunWithTmp(tmp.path().string(), in, out);
    EXPECT_EQ(r.out, MappingFailed(in, EACCES));
    EXPECT_EQ(r.exitCode, EACCES);
    EXPECT_EQ(Snapshot(tmp.path().string()), before);
    EXPECT_FALSE(fixture::FileExists(out));
  }
}

TEST(LockOnASharedMachine, SymlinkAtTheLockFileIsNotFollowed) {
  struct Case {
    const char* name;
    bool targetExists;
  };
  for (const Case& c : {Case{"to a file", true}, Case{"dangling", false}}) {
    SCOPED_TRACE(c.name);
    TempDir tmp, work, victim;
    std::string lockDir = tmp.file("corvane-" + std::to_string(::getuid()));
    // The directory itself is acceptable here, which leaves the link inside it as the only cause
    // of failure.
    ASSERT_EQ(::mkdir(lockDir.c_str(), 0700), 0);
    std::string target = victim.file("target");
    if (c.targetExists) fixture::WriteFile(target, Bytes{'k', 'e', 'e', 'p'});
    ASSERT_EQ(::symlink(target.c_str(), (lockDir + "/corvane_file").c_str()), 0);
    std::string in = work.file("in.bgl"), out = work.file("out.xml");
    fixture::WriteFile(in, fixture::Fs9Builder().Build());
    auto before = Snapshot(victim.path().string());
    auto beforeTmp = Snapshot(tmp.path().string());
    auto r = RunWithTmp(tmp.path().string(), in, out);
    EXPECT_EQ(r.out, MappingFailed(in, ELOOP));
    EXPECT_EQ(r.exitCode, ELOOP);
    EXPECT_EQ(Snapshot(victim.path().string()), before);
    EXPECT_EQ(Snapshot(tmp.path().string()), beforeTmp);
    // In the dangling case, opening the link with creation allowed would make the target appear.
    EXPECT_EQ(fixture::FileExists(target), c.targetExists);
    EXPECT_FALSE(fixture::FileExists(out));
  }
}

TEST(LockOnASharedMachine, LockHeldByAnotherProcess) {
  TempDir tmp, work;
  std::string lockDir = tmp.file("corvane-" + std::to_string(::getuid()));
  ASSERT_EQ(::mkdir(lockDir.c_str(), 0700), 0);
  std::string in = work.file("in.bgl"), out = work.file("out.xml");
  fixture::WriteFile(in, fixture::Fs9Builder().Build());
  fixture::WriteFile(work.file("objfile.txt"), Bytes{';'});

  // The other process takes the lock, says so, and holds it until told.
  int ready[2], release[2];
  // One pipe carries the holder's report, the other the signal to let go.
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  std::fflush(nullptr);
  pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    int fd = ::open((lockDir + "/corvane_file").c_str(), O_RDWR | O_CREAT, 0600);
    // LOCK_NB makes a failed attempt report 'n' at once instead of waiting for the lock.
    char byte = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
    (void)!::write(ready[1], &byte, 1);
    (void)!::read(release[0], &byte, 1);
    ::_exit(0);
  }
  char byte = 0;
  // Blocks until the holder has answered, so the run below cannot start before the lock is taken.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  // The holder has already created the lock file, so it belongs to the expected state.
  auto before = Snapshot(tmp.path().string());
  auto r = RunWithTmp(tmp.path().string(), in, out);
  EXPECT_EQ(r.out, kBanner + "File mapping failed, object already exists\n, file: " + in +
                       "\n(File exists)\nError code: 183\n");
  EXPECT_EQ(r.exitCode, 183);
  EXPECT_EQ(Snapshot(tmp.path().string()), before);
  EXPECT_FALSE(fixture::FileExists(out));

  // The holder ends: its lock goes with it, and the next run goes through.
  ASSERT_EQ(::write(release[1], "x", 1), 1);
  int status = 0;
  // Once the holder is reaped its descriptor is closed and the flock released, so the next run
  // cannot race with it.
  ASSERT_EQ(::waitpid(holder, &status, 0), holder);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
  auto again = RunWithTmp(tmp.path().string(), in, out);
  EXPECT_EQ(again.exitCode, 0) << again.out;
  EXPECT_TRUE(fixture::FileExists(out));
}

}  // namespace

#endif  // _WIN32

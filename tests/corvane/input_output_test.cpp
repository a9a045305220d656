// The input mapping and its failures, the single-run lock, the output file
// and its failures, the system report, and the object-name file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "corvane/driver/command_line.h"
#include "corvane/driver/input_mapping.h"
#include "corvane/driver/object_names.h"
#include "corvane/driver/output.h"
#include "corvane/driver/platform.h"
#include "corvane/driver/run_state.h"
#include "tests/support/corvane_runner.h"
#include "tests/support/fs9_builder.h"

namespace {

using fixture::RunCorvaneArgs;
using fixture::ScopedEnv;
using fixture::TempDir;

// The console is compared whole, so expected texts start with this line. It says WIN32 on every
// host.
const std::string kBanner = "Corvane version 1.7 / WIN32\n";

// No group is added before Build, so the file passes the header check but holds nothing to decode.
// A full run on it writes only the XML header and the closing part.
fixture::Bytes EmptyFacilityFile() { return fixture::Fs9Builder().Build(); }

void WriteText(const std::string& path, const std::string& text) {
  fixture::WriteFile(path, fixture::Bytes(text.begin(), text.end()));
}

// The system's report of a missing file, and its code (the same on both hosts).
#ifdef _WIN32
const std::string kNoSuchFile = fixture::CorvaneSystemReport(2);  // ERROR_FILE_NOT_FOUND
#else
// The leading line end lets this text follow a path directly, as in "Can't open <path>" plus this.
const std::string kNoSuchFile = "\n(No such file or directory)\nError code: 2\n";
#endif

TEST(InputFailures, EachHasItsMessageAndCode) {
  TempDir dir;
  std::string missing = dir.file("missing.bgl");
  std::string empty = dir.file("empty.bgl");
  fixture::WriteFile(empty, {});
  std::string out = dir.file("out.xml");
  struct Case {
    const char* name;
    std::string input;
    std::string console;
    int exitCode;
  };
  // A failure to open ends the run with the system's own error code, so the directory case differs
  // by host: 5 on Windows, 21 (EISDIR) on Linux. The empty file opens without trouble and gives 5
  // on both.
  const Case cases[] = {
      {"missing file", missing, "Can't open " + missing + kNoSuchFile, 2},
      {"empty file", empty, empty + " is 0 bytes in size. Nothing to decode\n", 5},
#ifdef _WIN32
      {"directory", dir.path().string(), "Can't open " + dir.path().string() + fixture::CorvaneSystemReport(5), 5},
#else
      {"directory", dir.path().string(), "Can't open " + dir.path().string() + "\n(Is a directory)\nError code: 21\n",
       21},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No objfile.txt exists beside the program here, yet no report of it is expected: the input
    // has to fail before the object names are loaded.
    auto r = RunCorvaneArgs({dir.file("corvane"), c.input, out});
    EXPECT_EQ(r.out, kBanner + c.console);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_FALSE(fixture::FileExists(out));
  }
}

// The refusal exits with 0, like a good run, so only the console text and the absent output file
// tell the two apart.
TEST(InputFailures, HeaderThatIsNotFs2004IsRefusedBeforeOutput) {
  TempDir dir;
  fixture::Bytes bytes = EmptyFacilityFile();
  bytes[0x10] = 0;  // format mark broken
  std::string in = dir.file("in.bgl");
  std::string out = dir.file("out.xml");
  fixture::WriteFile(in, bytes);
  auto r = RunCorvaneArgs({dir.file("corvane"), in, out});
  EXPECT_EQ(r.out, kBanner + "Input file: not a valid FS2004 facility data BGL!\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(fixture::FileExists(out));
}

#ifndef _WIN32
// The lock files of Linux; on Windows the mapping's name is the lock
// (input_mapping_win32_test.cpp).
TEST(SingleRunLock, SecondRunWhileOneHoldsTheLockFailsWith183) {
  TempDir dir;
  // The lock file has to carry the name the run itself uses for its input, or the two would never
  // meet.
  std::string lockPath = fixture::CorvaneLockDirectory() + "/corvane_file";
  int held = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(held, 0);
  // flock belongs to the open file description, so a second open of the same file conflicts even
  // within one process. LOCK_NB makes the test fail at once, not hang, if something else holds the
  // lock.
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  std::string in = dir.file("in.bgl");
  auto r = fixture::RunCorvaneOn(dir, EmptyFacilityFile());
  ::close(held);
  // The report names the input, not the lock file. Its code is 183 on Linux too, although the
  // host's own number for "File exists" is 17.
  EXPECT_EQ(r.out, kBanner + "File mapping failed, object already exists\n, file: " + in +
                       "\n(File exists)\nError code: 183\n");
  EXPECT_EQ(r.exitCode, 183);
  EXPECT_FALSE(fixture::FileExists(dir.file("out.xml")));

  // Released: the next run goes through, and so does the one after it.
  for (int i = 0; i < 2; ++i) {
    auto again = fixture::RunCorvaneOn(dir, EmptyFacilityFile());
    EXPECT_EQ(again.exitCode, 0);
  }
}

// Losing this lock costs only the object names: the failure is reported before the "Analyzing"
// line, and the run still decodes its input and exits with 0.
TEST(SingleRunLock, ObjectNameFileTakesItsOwnLock) {
  TempDir dir;
  std::string lockPath = fixture::CorvaneLockDirectory() + "/xml_obj_file";
  int held = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  auto r = fixture::RunCorvaneOn(dir, EmptyFacilityFile());
  ::close(held);
  std::string in = dir.file("in.bgl");
  std::string out = dir.file("out.xml");
  EXPECT_EQ(r.out, kBanner + "File mapping failed, object already exists\n, file: " + dir.file("objfile.txt") +
                       "\n(File exists)\nError code: 183\nAnalyzing " + in + "...\nDone!\nOutput saved as " + out +
                       "\n");
  EXPECT_EQ(r.exitCode, 0);
}

// MapInput is called directly so that the test can choose the lock directory and plant a link
// there before the lock is taken. ELOOP is what open gives for a link it was told not to follow.
TEST(SingleRunLock, LockFileIsNotFollowedThroughASymlink) {
  TempDir dir;
  TempDir locks;
  std::string target = locks.file("elsewhere");
  WriteText(target, "keep");
  ASSERT_EQ(::symlink(target.c_str(), locks.file("corvane_file").c_str()), 0);
  std::string in = dir.file("in.bgl");
  fixture::WriteFile(in, EmptyFacilityFile());
  fixture::ConsoleCapture capture;
  corvane::RunState run;
  run.Stdout = capture.stream();
  run.LockDirectory = locks.path().string();
  int code = corvane::MapInput(run, in);
  std::string console = capture.Take();
  EXPECT_EQ(code, ELOOP);
  EXPECT_EQ(console, "File mapping failed file: " + in + "\n(" + corvane::SystemErrorText(ELOOP) +
                         ")\nError code: " + std::to_string(ELOOP) + "\n");
  // The content shows that the file behind the link was neither truncated nor written through.
  EXPECT_EQ(fixture::ReadFile(target), "keep");
}

TEST(LockDirectory, RuntimeDirectoryElsePrivateDirectoryUnderTmp) {
  corvane::RunState run;
  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/test");
    // The runtime directory is returned as given; the test does not create it.
    EXPECT_EQ(corvane::LockDirectoryPath(run), "/run/user/test");
  }
  TempDir tmp;
  ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  // With no runtime directory the path falls back to TMPDIR, which points into the test's own
  // folder so that the real temporary directory is left alone.
  ScopedEnv tmpdir("TMPDIR", tmp.path().c_str());
  // The user id in the name keeps users of one shared temporary directory apart: user 1000 gets
  // "corvane-1000".
  std::string expected = tmp.file("corvane-" + std::to_string(::getuid()));
  EXPECT_EQ(corvane::LockDirectoryPath(run), expected);
  struct stat info {};
  // LockDirectoryPath has to have created the directory by now. lstat looks at the entry itself,
  // so a link to a directory would not pass.
  ASSERT_EQ(::lstat(expected.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // A directory open to others is not used, nor is a symlink in its place.
  ASSERT_EQ(::chmod(expected.c_str(), 0755), 0);
  // An empty path is how a refusal is told to the caller.
  EXPECT_EQ(corvane::LockDirectoryPath(run), "");
  ASSERT_EQ(::rmdir(expected.c_str()), 0);
  // The link leads to a directory that exists, so a check that followed links would find a
  // directory here.
  ASSERT_EQ(::symlink(tmp.path().c_str(), expected.c_str()), 0);
  EXPECT_EQ(corvane::LockDirectoryPath(run), "");
}

TEST(LockDirectory, UnusableDirectoryFailsTheMapping) {
  TempDir tmp;
  ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  ScopedEnv tmpdir("TMPDIR", tmp.path().c_str());
  std::string lockDir = tmp.file("corvane-" + std::to_string(::getuid()));
  ASSERT_EQ(::mkdir(lockDir.c_str(), 0777), 0);
  // mkdir's mode is cut by the umask (0777 becomes 0755 under 022), so chmod sets the full mode
  // whatever the umask is.
  ASSERT_EQ(::chmod(lockDir.c_str(), 0777), 0);
  std::string in = tmp.file("in.bgl");
  fixture::WriteFile(in, EmptyFacilityFile());
  fixture::ConsoleCapture capture;
  corvane::RunState run;
  run.Stdout = capture.stream();
  // LockDirectory is left unset in this run, so the directory comes from the environment prepared
  // above.
  int code = corvane::MapInput(run, in);
  std::string console = capture.Take();
  EXPECT_EQ(code, EACCES);
  EXPECT_EQ(console, "File mapping failed file: " + in + "\n(Permission denied)\nError code: 13\n");
}
#endif

TEST(OutputFailures, EachEndsWithTwo) {
  TempDir dir;
  std::string in = dir.file("in.bgl");
  fixture::WriteFile(in, EmptyFacilityFile());
  // A file with only a comment mark counts as present but empty of names, which keeps the
  // missing-file report out of the expected consoles.
  fixture::WriteFile(dir.file("objfile.txt"), {';'});
  struct Case {
    const char* name;
    std::string output;
    std::string console;
  };
  // The first three cases stop before the "Analyzing" line. "/./in.bgl" spells the input's path
  // differently, so comparing the two strings would not catch it. /dev/full opens normally and
  // then fails each write with ENOSPC, 28; that code appears on the console while the exit code
  // stays 2.
  const Case cases[] = {
      {"cannot be created", dir.file("no/such/dir/out.xml"), ""},
      {"output is the input", in, "Error: output file is the input file\n"},
      {"output is the input by another name", dir.path().string() + "/./in.bgl",
       "Error: output file is the input file\n"},
#ifndef _WIN32
      {"write fails", "/dev/full",
       "Analyzing " + in + "...\nCan't write /dev/full\n(No space left on device)\nError code: 28\n"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = RunCorvaneArgs({dir.file("corvane"), in, c.output});
    EXPECT_EQ(r.out, kBanner + c.console);
    EXPECT_EQ(r.exitCode, 2);
    // Opening the input for output would truncate it, which shows as a changed size.
    EXPECT_EQ(fixture::ReadFile(in).size(), EmptyFacilityFile().size());
  }
}

#ifndef _WIN32
// The two paths have nothing in common as text, so the check has to compare the files they lead
// to. It also comes before the object names are loaded, as the absent objfile.txt goes unreported.
TEST(OutputFailures, LinkToTheInputIsRefused) {
  TempDir dir;
  std::string in = dir.file("in.bgl");
  fixture::WriteFile(in, EmptyFacilityFile());
  ASSERT_EQ(::symlink(in.c_str(), dir.file("link.xml").c_str()), 0);
  auto r = RunCorvaneArgs({dir.file("corvane"), in, dir.file("link.xml")});
  EXPECT_EQ(r.out, kBanner + "Error: output file is the input file\n");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(fixture::ReadFile(in).size(), EmptyFacilityFile().size());
}
#endif

// Trimming works from the end only and stops at the first other character: "Access is denied. .
// \t" loses tab, blank, stop, blank and stop, while the stop inside "v1.2 ok" stays.
TEST(SystemReport, TrimsTrailingBlanksControlsAndFullStops) {
  const std::pair<const char*, const char*> cases[] = {
      {"The system cannot find the file specified.\r\n", "The system cannot find the file specified"},
      {"Access is denied. . \t", "Access is denied"},
      {"v1.2 ok", "v1.2 ok"},
      {"...", ""},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(corvane::TrimSystemText(text), expected);
#ifdef _WIN32
  // The system's own texts, as Windows and as Wine word them.
  const std::pair<int, std::vector<std::string>> texts[] = {
      {2, {"The system cannot find the file specified", "File not found"}},
      {183, {"Cannot create a file when that file already exists", "File already exists"}},
      {0x3FFFFFFF, {""}},  // no text for this code
  };
  for (const auto& [code, known] : texts)
    EXPECT_NE(std::find(known.begin(), known.end(), corvane::SystemErrorText(code)), known.end()) << code;
#else
  EXPECT_EQ(corvane::SystemErrorText(ENOENT), "No such file or directory");
  // The lock tests pair this text with code 183, which is not Linux's EEXIST, so it cannot come
  // from a plain errno lookup.
  EXPECT_EQ(corvane::SystemErrorText(corvane::kAlreadyExists), "File exists");
#endif
}

TEST(ObjectNameFile, MissingFileIsReportedAndTheRunGoesOn) {
  TempDir dir;
  std::string in = dir.file("in.bgl");
  std::string out = dir.file("out.xml");
  fixture::WriteFile(in, EmptyFacilityFile());
  // The last argument names the file that is read back into r.xml.
  auto r = RunCorvaneArgs({dir.file("corvane"), in, out}, out);
  EXPECT_EQ(r.out, kBanner + "Can't open " + dir.file("objfile.txt") + kNoSuchFile + "Analyzing " + in +
                       "...\nDone!\nOutput saved as " + out + "\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.xml, fixture::CorvaneXmlHeader() + fixture::CorvaneClosing());
}

TEST(ObjectNameFile, FoundBesideTheRunningProgramWhenArgumentZeroHasNoDirectory) {
#ifdef _WIN32
  std::string exe = corvane::ExecutablePath();
  EXPECT_EQ(std::filesystem::path(exe).filename(), "corvane_tests.exe");
  EXPECT_TRUE(std::filesystem::is_regular_file(exe));
#else
  // The link is read here without Corvane's help, so the expected path is independent of the code
  // under test.
  std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
#endif
  // DirectoryPart keeps the trailing separator, as the file name is appended to it directly.
  EXPECT_EQ(corvane::ObjectNameFilePath("corvane"), corvane::DirectoryPart(exe) + "objfile.txt");
  EXPECT_EQ(corvane::ObjectNameFilePath("/opt/corvane/bin/corvane"), "/opt/corvane/bin/objfile.txt");
  // A backslash counts as a separator on both hosts.
  EXPECT_EQ(corvane::ObjectNameFilePath("tools\\corvane.exe"), "tools\\objfile.txt");
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// Returns the entries in the table's own order, which is by key, so expected lists must be written
// in key order. The table has to be created before it is parsed into.
Entries NamesOf(const std::string& text) {
  corvane::SortedTable table;
  corvane::Create(table, true, 1);
  corvane::ParseObjectNames(text, table);
  Entries entries;
  for (const auto& e : corvane::Entries(table)) entries.emplace_back(e.key, e.text);
  return entries;
}

TEST(ObjectNameFile, LineRules) {
  struct Case {
    const char* name;
    std::string text;
    Entries entries;
  };
  // Empty pieces are dropped before blanks are trimmed. ",,k,,n" therefore gives k and n, and "k,
  // \t" keeps its second piece, which trims to an empty name, while "lonely" has no second piece
  // and is skipped. Keys are lowered before they are compared, so K1 repeats k1. A lone CR ends a
  // line as well. Lowering touches ASCII letters only: byte C9 stays, where Latin-1 would give E9.
  const Case cases[] = {
      {"key and name lowered", "ABCDEF0123456789ABCDEF0123456789,Big_Hangar\r\n",
       {{"abcdef0123456789abcdef0123456789", "big_hangar"}}},
      {"first line of a key wins", "k1,first\nK1,second\n", {{"k1", "first"}}},
      {"blanks trimmed, third piece ignored", " key , name , extra\n", {{"key", "name"}}},
      {"comments and empty lines", "; a comment\n\n\r\nk,n ; trailing comment\n;k2,n2\n", {{"k", "n"}}},
      {"LF and CR LF alike", "a,1\nb,2\r\nc,3\rd,4", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}},
      {"last line without a line end", "a,b", {{"a", "b"}}},
      {"all-blank name stays empty", "k,   \t\n", {{"k", ""}}},
      {"semicolon ends the data", "k,n;x,y\n", {{"k", "n"}}},
      {"empty pieces skipped", ",,k,,n\n", {{"k", "n"}}},
      {"control characters trimmed", "\tk\x01,\x1fn\x02\n", {{"k", "n"}}},
      {"line without a name skipped", "lonely\nk,n\n", {{"k", "n"}}},
      {"line of commas skipped", ",,,\n", {}},
      {"blank key skipped", "  ,name\n", {}},
      {"kept in key order", "b,2\na,1\nc,3\n", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
      {"bytes above 127 kept", "k,Caf\xC9\n", {{"k", "caf\xC9"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NamesOf(c.text), c.entries);
  }
}

TEST(ObjectNameFile, LoadedFromItsFile) {
  TempDir dir;
  std::string path = dir.file("objfile.txt");
  WriteText(path, "; names\r\n0A1B2C3D4E5F60718293A4B5C6D7E8F9, Hangar_Small ; comment\r\n");
  corvane::RunState run;
  // Loading takes a lock of its own, so the run needs a lock directory even without an input.
  run.LockDirectory = fixture::CorvaneLockDirectory();
  corvane::Create(run.ObjectNameTable, true, 1);
  corvane::LoadObjectNames(run, path);
  // An assertion, because the lines below index the first entry.
  ASSERT_EQ(corvane::EntryCount(run.ObjectNameTable), 1u);
  EXPECT_EQ(corvane::Entries(run.ObjectNameTable)[0].key, "0a1b2c3d4e5f60718293a4b5c6d7e8f9");
  EXPECT_EQ(corvane::Entries(run.ObjectNameTable)[0].text, "hangar_small");
}

TEST(OutputFile, EveryLineEndsWithCrLf) {
  TempDir dir;
  corvane::RunState run;
  std::string path = dir.file("x.xml");
  ASSERT_TRUE(corvane::OpenOutput(run, path));
  // The text ends without a line end, so the next write continues the same line: "c" is followed
  // directly by the run of x.
  corvane::WriteText(run, "a\nb\n\nc");
  // The 600 characters check that a long formatted text is not cut to a small fixed buffer.
  corvane::WriteFormatted(run, "%s\n%d\n", std::string(600, 'x').c_str(), 7);
  // The file is read back only after closing, when all output has reached it and the result covers
  // every write.
  EXPECT_TRUE(corvane::CloseOutput(run));
  EXPECT_EQ(fixture::ReadFile(path), "a\r\nb\r\n\r\nc" + std::string(600, 'x') + "\r\n7\r\n");
}

TEST(OutputFile, HeaderDateFollowsSourceDateEpoch) {
  TempDir dir;
  corvane::RunState run;
  std::string path = dir.file("x.xml");
  // The variable has to be set before the header is written. The expected date is in UTC, so the
  // host's time zone must not shift it.
  ScopedEnv epoch("SOURCE_DATE_EPOCH", "951782400");  // 2000-02-29 00:00:00 UTC
  ASSERT_TRUE(corvane::OpenOutput(run, path));
  corvane::WriteXmlHeader(run);
  EXPECT_TRUE(corvane::CloseOutput(run));
  EXPECT_EQ(fixture::ReadFile(path),
            "<!--\r\n\tdecoded by corvane on 2000-02-29, 00:00:00\r\n-->\r\n"
            "<FSData version=\"9.0\" xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'\r\n"
            " xsi:noNamespaceSchemaLocation=\"bglcomp.xsd\" >\r\n\r\n");
}

}  // namespace

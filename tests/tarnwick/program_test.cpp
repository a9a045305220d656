// The run from command line to exit code: usage, banner, start-up failures,
// output names, the -fs9 option, prologue and epilogue.
#include "tarnwick/driver/program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/fsx_builder.h"
#include "tests/support/host.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/xml_check.h"

namespace {

using fixture::Bytes;
using fixture::TempDir;

// Expected as the first line on standard output once an input name is given; the usage message
// comes without it.
const std::string kBanner = "Program Tarnwick  version 2006-12-01\n";

// The smallest valid file: a header with an empty section table.
Bytes EmptyFile() { return fixture::FsxBuilder().Build(); }

// Runs with the current directory set to dir, so relative names land there.
class InDirectory {
 public:
  // The old directory is saved before the change. Declare the object after its TempDir: it is then
  // destroyed first, and the process has left the directory before the TempDir goes. The current
  // directory belongs to the whole process, so tests using this cannot overlap on threads.
  explicit InDirectory(const TempDir& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir.path());
  }
  // Also runs when an ASSERT leaves the test early, so later tests start in the directory they
  // expect.
  ~InDirectory() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

// The text from the last dot on is replaced by .xml; without a usable dot, .xml is appended. In
// "a.b.bgl" the cut is at index 3, which gives "a.b.xml". A dot at index 0 does not count, so
// ".hidden" keeps its whole name.
TEST(DefaultOutputName, LastDotAnywhereButFirst) {
  struct Case {
    const char* input;
    const char* output;
  };
  const Case cases[] = {
      {"a.b.bgl", "a.b.xml"},
      {"file", "file.xml"},
      {".hidden", ".hidden.xml"},
      {"maps.2007\\name", "maps.xml"},  // the last dot may lie in a directory name
      {"maps.2007/name", "maps.xml"},
      {"x.", "x.xml"},
      {"", ".xml"},
  };
  for (const auto& c : cases) EXPECT_EQ(tarnwick::DefaultOutputName(c.input), c.output) << c.input;
}

TEST(CommandLine, NoArgumentPrintsUsageOnly) {
  auto r = fixture::RunTarnwickArgs({"tarnwick"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Usage: Tarnwick <inputfile> [<outputfile>] [parameters]\n");
}

// Which file each command line writes, and whether it sets -fs9 mode.
TEST(CommandLine, OutputNamesAndOption) {
  struct Case {
    std::vector<std::string> args;  // after the program name; files relative to the run directory
    const char* output;             // the file that must be written
    bool fs9;
  };
  // A second argument that starts with the option or another dash word is not taken as a file
  // name, so the output falls back to the name derived from the input.
  const Case cases[] = {
      {{"in.bgl"}, "in.xml", false},
      {{"in.bgl", "out.xml"}, "out.xml", false},
      {{"in.bgl", ""}, "in.xml", false},                   // empty second argument
      {{"in.bgl", "-fs9", "out.xml"}, "in.xml", true},     // option in second place: third ignored
      {{"in.bgl", "out.xml", "-FS9"}, "out.xml", true},
      {{"in.bgl", "out.xml", "-Fs9"}, "out.xml", false},   // case-sensitive
      {{"in.bgl", "out.xml", "-fs9x"}, "out.xml", true},   // four characters compared
      {{"in.bgl", "out.xml", "-fs"}, "out.xml", false},
      {{"in.bgl", "", "-fs9"}, "in.xml", true},
      {{"in.bgl", "out.xml", "-x", "-fs9"}, "out.xml", false},  // fourth argument ignored
      {{"in.bgl", "-q"}, "in.xml", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    TempDir dir;
    InDirectory here(dir);
    fixture::WriteFile("in.bgl", EmptyFile());
    std::vector<std::string> args = {"tarnwick"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = fixture::RunTarnwickArgs(args, c.output);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kBanner + "Analyzing file in.bgl\n");
    // Ignored arguments such as -x, -q or -Fs9 must pass without a warning.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.fs9Mode, c.fs9);
    // An empty section table adds nothing between the two parts, and the prologue repeats the
    // input name just as it was typed.
    EXPECT_EQ(r.xml, fixture::TarnwickPrologue("in.bgl") + fixture::TarnwickEpilogue());
    // With an error code, a directory that cannot be opened yields no entries, so the count below
    // fails instead of an exception ending the test.
    std::error_code ignored;
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path(), ignored)) {
      (void)entry;
      ++files;
    }
    // Catches a stray second output, for example out.xml where the third argument must be ignored.
    EXPECT_EQ(files, 2u) << "only the input and the one output file";
  }
}

TEST(CommandLine, DefaultNamesOfHiddenAndDottedDirectory) {
  TempDir dir;
  InDirectory here(dir);
  std::filesystem::create_directory("maps.2007");
  fixture::WriteFile(".hidden", EmptyFile());
  fixture::WriteFile("maps.2007/name", EmptyFile());
  EXPECT_EQ(fixture::RunTarnwickArgs({"tarnwick", ".hidden"}).exitCode, 0);
  EXPECT_TRUE(fixture::FileExists(".hidden.xml"));
  EXPECT_EQ(fixture::RunTarnwickArgs({"tarnwick", "maps.2007/name"}).exitCode, 0);
  // The last dot of "maps.2007/name" lies in the directory part, so the cut removes the slash and
  // the file name too, and the output lands beside the directory, not in it.
  EXPECT_TRUE(fixture::FileExists("maps.xml"));
}

// Start-up failures: the banner comes first, the message goes to standard
// error, the exit code is 1 and no output file is made.
TEST(CommandLine, StartUpFailures) {
  Bytes good = EmptyFile();
  Bytes wrongMagic = good;
  fixture::Put16(wrongMagic, 2, 0x1993);
  Bytes wrongFirstWord = good;
  fixture::Put16(wrongFirstWord, 0, 0x0001);
  Bytes wrongHeaderSize = good;
  fixture::Put32(wrongHeaderSize, 4, 0x3C);
  // One byte less than the 0x38-byte header. The copies above each change a single field of a
  // valid file, so each refusal can only come from that field.
  Bytes shortFile(good.begin(), good.begin() + 0x37);

  struct Case {
    const char* name;
    Bytes input;          // written as in.bgl unless `missing`
    bool missing;
    const char* output;   // second argument
    std::string err;
  };
  // Shared by all cases where the input opens but its header is not accepted, the empty file
  // included.
  const std::string msg7 = "Error: BGL is not of a type that can be disassembled by this program\n";
  const Case cases[] = {
      {"missing input", {}, true, "out.xml", "Error: unable to open input file in.bgl\n"},
      {"second magic word", wrongMagic, false, "out.xml", msg7},
      {"first magic word", wrongFirstWord, false, "out.xml", msg7},
      {"header size not 0x38", wrongHeaderSize, false, "out.xml", msg7},
      {"shorter than the header", shortFile, false, "out.xml", msg7},
      {"empty file", Bytes{}, false, "out.xml", msg7},
      {"output directory missing", good, false, "nodir/out.xml", "Error: unable to open output file\n"},
      {"output is the input", good, false, "in.bgl", "Error: output file is the input file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    InDirectory here(dir);
    if (!c.missing) fixture::WriteFile("in.bgl", c.input);
    auto r = fixture::RunTarnwickArgs({"tarnwick", "in.bgl", c.output});
    EXPECT_EQ(r.exitCode, 1);
    // Nothing follows the banner: the "Analyzing file" line belongs to runs that get past these
    // checks.
    EXPECT_EQ(r.out, kBanner);
    EXPECT_EQ(r.err, c.err);
    EXPECT_FALSE(fixture::FileExists("out.xml"));
    if (!c.missing) {
      // Opening the output for writing would cut an existing file to nothing, so when both names
      // are in.bgl the comparison has to come before the open. A changed size would show it.
      EXPECT_EQ(fixture::ReadFile("in.bgl").size(), c.input.size()) << "input untouched";
    }
  }
}

// The name exists, so the message differs from the one for a missing input, which cannot be opened
// at all.
TEST(CommandLine, InputThatIsADirectoryIsAReadError) {
  TempDir dir;
  auto r = fixture::RunTarnwickArgs({"tarnwick", dir.path().string(), dir.file("out.xml")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "Error in reading input file\n");
}

// The device /dev/full can be opened, but writes to it fail for lack of space. The output here is
// so short that buffering may hold the failure back until the final flush or close, so that result
// has to be checked too.
TEST(Output, FailedWriteIsNeverSuccess) {
  if (!fixture::FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  fixture::WriteFile(dir.file("in.bgl"), EmptyFile());
  auto r = fixture::RunTarnwickArgs({"tarnwick", dir.file("in.bgl"), "/dev/full"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "Error: unable to write output file\n");
}

TEST(Output, PrologueAndEpilogueBytes) {
  TempDir dir;
  auto r = fixture::RunTarnwickOn(dir, EmptyFile());
  ASSERT_EQ(r.exitCode, 0);
  std::string in = dir.file("in.bgl");
  // Spelled out in full instead of built with the fixture's prologue and epilogue, so a mistake in
  // those helpers cannot hide. Lines end in CR LF, and the date is the text for epoch 1168107503
  // in the RunDate test.
  const std::string expected =
      "<?xml version=\"1.0\"?>\r\n\r\n"
      "<!-- " + in + " disassembled by Tarnwick Sat Jan 06 18:18:23 2007 -->\r\n\r\n"
      "<FSData version=\"9.0\"\r\n"
      "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'\r\n"
      "xsi:noNamespaceSchemaLocation=\"bglcomp.xsd\">\r\n\r\n"
      "\r\n</FSData>\r\n";
  EXPECT_EQ(r.xml, expected);
  EXPECT_TRUE(fixture::XmlIsWellFormed(r.xml));
}

// XML forbids two hyphens in a row inside a comment, so a space is put between them. Only the
// comment text changes; the file is still opened under its real name.
TEST(Output, InputNameInTheCommentCannotEndIt) {
  TempDir dir;
  InDirectory here(dir);
  fixture::WriteFile("a--b.bgl", EmptyFile());
  auto r = fixture::RunTarnwickArgs({"tarnwick", "a--b.bgl", "out.xml"}, "out.xml");
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_NE(r.xml.find("<!-- a- -b.bgl disassembled"), std::string::npos);
  EXPECT_TRUE(fixture::XmlIsWellFormed(r.xml));
}

TEST(RunDate, TwoDigitDayFromSourceDateEpoch) {
  struct Case {
    const char* epoch;
    const char* text;
  };
  // Day numbers below 10 get a leading zero. Epoch 0 must read 00:00:00, so the text is in UTC
  // whatever the local time zone; the last case is the final second of a year.
  const Case cases[] = {
      {"1168107503", "Sat Jan 06 18:18:23 2007"},
      {"0", "Thu Jan 01 00:00:00 1970"},
      {"1798761599", "Thu Dec 31 23:59:59 2026"},
  };
  for (const auto& c : cases) {
    fixture::SetEnvironment("SOURCE_DATE_EPOCH", c.epoch);
    EXPECT_EQ(tarnwick::RunDateText(), c.text);
  }
  // With the variable cleared the text no longer has a fixed value, so only its length is checked:
  // "Sat Jan 06 18:18:23 2007" has 24 characters.
  fixture::SetEnvironment("SOURCE_DATE_EPOCH", nullptr);
  EXPECT_EQ(tarnwick::RunDateText().size(), 24u);
}

}  // namespace

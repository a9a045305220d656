// The command line: whole runs with their console output and exit codes, and
// the scanner, conversions, angles, names and the decoding circle alone.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "corvane/driver/command_line.h"
#include "corvane/driver/run_state.h"
#include "tests/support/corvane_runner.h"
#include "tests/support/fs9_builder.h"

namespace {

using fixture::RunCorvaneArgs;

// The runs that end early print this line first, so the cases below list just the text that
// follows it.
const std::string kBanner = "Corvane version 1.7 / WIN32\n";
const std::string kUsage = "Usage: corvane [-switches] infile.bgl [outfile.xml]\n";
const std::string kHint = "Type corvane -? for help\n";
// The help starts with the usage line but does not end with the hint, unlike the error texts.
const std::string kHelp = kUsage +
                          "\nSwitches:\n"
                          "  -t       Do not print verbose information to output file\n"
                          "  -d       Print lat/lon as DD/MM/SS instead of decimal deg\n"
                          "  -f       Print altitudes in feet instead of meters\n"
                          "  -m       Print ranges in nautical miles instead of meters\n"
                          "  -n<arg>  Center latitude of circle for partial decoding\n"
                          "  -e<arg>  Center longitude of circle for partial decoding\n"
                          "  -r<arg>  Radius of circle (in KM) for partial decoding\n";

// Command lines that end before any file is read. "a.bgl" does not exist, so
// a case that tried to read it would print "Can't open a.bgl".
struct EarlyCase {
  const char* name;
  std::vector<std::string> args;  // after the program name
  std::string console;            // after the banner
  // Help and faulty switches both end with 0; 2 is kept for a missing input name.
  int exitCode;
};

// The scanner's own reports come before the usage, while a radius that cannot be converted prints
// the usage alone. In "-tdx" the letters t and d are accepted before x is reported. In "only
// switches" the 25 belongs to -r, so it is not taken for an input name.
const EarlyCase kEarlyCases[] = {
    {"no arguments", {}, kUsage + kHint, 0},
    {"unknown letter", {"-x", "a.bgl"}, "? -- unrecognized option x\n" + kUsage + kHint, 0},
    {"unknown letter inside a cluster", {"-tdx", "a.bgl"}, "? -- unrecognized option x\n" + kUsage + kHint, 0},
    {"colon is no letter", {"-:", "a.bgl"}, "? -- unrecognized option :\n" + kUsage + kHint, 0},
    {"missing argument", {"a.bgl", "-r"}, "? -- expect an argument after r\n" + kUsage + kHint, 0},
    {"missing argument at the end of a cluster", {"a.bgl", "-tn"},
     "? -- expect an argument after n\n" + kUsage + kHint, 0},
    {"double hyphen", {"--help"}, "? -- invalid argument -\n" + kUsage + kHint, 0},
    {"lone hyphen", {"a.bgl", "-"}, "? -- no options on line\n" + kUsage + kHint, 0},
    {"question mark before a name", {"-?", "a.bgl"}, kHelp, 0},
    {"h after other switches", {"-t", "-h", "a.bgl"}, kHelp, 0},
    {"H in a cluster", {"-tH"}, kHelp, 0},
    {"help after a name", {"a.bgl", "-?"}, kHelp, 0},
    {"three positional names", {"a.bgl", "b.xml", "c.xml"}, kUsage + kHint, 0},
    {"radius that is not a number", {"-r", "abc", "a.bgl"}, kUsage + kHint, 0},
    {"only switches", {"-t", "-r", "25"}, "Error: missing an input file name\n" + kUsage + kHint, 2},
    {"empty input name", {""}, "Error: missing an input file name\n" + kUsage + kHint, 2},
};

TEST(CommandLineRun, EarlyEndsPrintTheirTextsAndCodes) {
  for (const EarlyCase& c : kEarlyCases) {
    SCOPED_TRACE(c.name);
    // The program name takes the first place, as in a real argument list, so the "no arguments"
    // case still has one entry.
    std::vector<std::string> args = {"corvane"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = RunCorvaneArgs(args);
    // The whole output is compared, so one extra line, such as a failed attempt to open the file,
    // breaks the case.
    EXPECT_EQ(r.out, kBanner + c.console);
    EXPECT_EQ(r.exitCode, c.exitCode);
  }
}

// A file without groups gives an XML of header and closing alone, so the tests that use it depend
// on the command line and not on any decoder.
fixture::Bytes EmptyFacilityFile() { return fixture::Fs9Builder().Build(); }

TEST(CommandLineRun, SwitchesAndNamesMayBeInterleaved) {
  fixture::TempDir dir;
  std::string in = dir.file("in.bgl");
  std::string out = dir.file("out.xml");
  fixture::WriteFile(in, EmptyFacilityFile());
  // The program path in the next call names this same directory, so the program and objfile.txt
  // stand side by side.
  fixture::WriteFile(dir.file("objfile.txt"), {';', '\n'});
  // Mixes a flag cluster, an attached argument (-r100) and separate ones (-n, -e) with the two
  // names. The first name must still be taken as input and the second as output, whatever stands
  // between them.
  auto r = RunCorvaneArgs({dir.file("corvane"), in, "-tdfm", out, "-r100", "-n", "N47:30", "-e", "E8:33"}, out);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, fixture::CorvaneConsole(in, out));
  EXPECT_EQ(r.xml, fixture::CorvaneXmlHeader() + fixture::CorvaneClosing());
}

TEST(CommandLineRun, AcceptedSwitchesLeadToAFinishedRun) {
  // None of these may stop the run, odd values included: a radius of 5000 or -5, text after the
  // number, and a centre with one coordinate. What the settings become is checked separately in
  // kParseCases.
  const std::vector<std::string> cases[] = {
      {"-tdfm"},
      {"-t", "-d", "-f", "-m"},
      {"-r25", "-nN47:30", "-eE8:33"},
      {"-r", "25", "-n", "N47:30", "-e", "E8:33"},
      {"-r", "5000", "-n", "1", "-e", "1"},
      {"-r", "-5", "-n", "1", "-e", "1"},
      {"-n", "S33:52:12"},
      {"-r", "25km", "-e", "0"},
  };
  for (const auto& extra : cases) {
    std::string name;
    for (const auto& a : extra) name += a + " ";
    SCOPED_TRACE(name);
    fixture::TempDir dir;
    auto r = fixture::RunCorvaneOn(dir, EmptyFacilityFile(), extra);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, fixture::CorvaneConsole(dir.file("in.bgl"), dir.file("out.xml")));
    EXPECT_EQ(r.xml, fixture::CorvaneXmlHeader() + fixture::CorvaneClosing());
  }
}

TEST(CommandLineRun, OutputNameDefaultsToInputWithXmlExtension) {
  struct Case {
    const char* input;
    const char* output;
  };
  // The extension is replaced from the last dot, so "a.b.c" keeps "a.b", and a name without a dot
  // gets the extension added.
  const Case cases[] = {
      {"abc.bgl", "abc.xml"},
      {"abc", "abc.xml"},
      {"a.b.c", "a.b.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    fixture::TempDir dir;
    std::string in = dir.file(c.input);
    std::string out = dir.file(c.output);
    fixture::WriteFile(in, EmptyFacilityFile());
    fixture::WriteFile(dir.file("objfile.txt"), {';', '\n'});
    // The output path is not among the arguments; it tells the helper where to look for the XML.
    auto r = RunCorvaneArgs({dir.file("corvane"), in}, out);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, fixture::CorvaneConsole(in, out));
    EXPECT_EQ(r.xml, fixture::CorvaneXmlHeader() + fixture::CorvaneClosing());
  }
}

// What ParseCommandLine and the circle set-up make of a command line.
struct ParseCase {
  const char* name;
  std::vector<std::string> args;
  int result;
  std::string input, output;
  bool terse, degreesMinutes, feet, nauticalMiles;
  // Values above 4000 are cut to 4000.
  uint32_t radiusKm;  // after the set-up
  // True when there is a radius and both centre coordinates are non-zero; a centre on the equator
  // or the prime meridian leaves it false.
  bool partial;
  // These stay 0 unless both -n and -e were given: with -n 47 alone the latitude is 0, not 47.
  double latitude, longitude;
};

// In "-tr25" the t is a flag and r takes the rest of the word. A radius of -5 wraps to 4294967291
// and is then capped. A third name is refused, but the first two stay stored. After -? the scan
// ends, so the -d behind it has no effect.
const ParseCase kParseCases[] = {
    {"cluster of flags", {"-tdfm", "a.bgl"}, corvane::kParseDone, "a.bgl", "", true, true, true, true, 0, false, 0, 0},
    {"flags one by one", {"-t", "-m", "a.bgl", "b.xml"}, corvane::kParseDone, "a.bgl", "b.xml", true, false, false,
     true, 0, false, 0, 0},
    {"attached argument", {"a.bgl", "-r25", "-nN47:30", "-eE8:33"}, corvane::kParseDone, "a.bgl", "", false, false,
     false, false, 25, true, 47.5, 8.55},
    {"separate argument", {"a.bgl", "-r", "25", "-n", "N47:30", "-e", "E8:33"}, corvane::kParseDone, "a.bgl", "",
     false, false, false, false, 25, true, 47.5, 8.55},
    {"argument after flags in one cluster", {"-tr25", "a.bgl"}, corvane::kParseDone, "a.bgl", "", true, false, false,
     false, 25, false, 0, 0},
    {"trailing text after the number", {"-r", "25km", "-n", "1", "-e", "1", "a.bgl"}, corvane::kParseDone, "a.bgl",
     "", false, false, false, false, 25, true, 1, 1},
    {"radius above the cap", {"-r", "5000", "-n", "1", "-e", "1", "a.bgl"}, corvane::kParseDone, "a.bgl", "", false,
     false, false, false, 4000, true, 1, 1},
    {"negative radius wraps and is capped", {"-r", "-5", "-n", "1", "-e", "1", "a.bgl"}, corvane::kParseDone,
     "a.bgl", "", false, false, false, false, 4000, true, 1, 1},
    {"empty radius leaves it unchanged", {"-r", "", "-n", "1", "-e", "1", "a.bgl"}, corvane::kParseDone, "a.bgl", "",
     false, false, false, false, 0, false, 1, 1},
    {"centre on the equator", {"-r", "10", "-n", "0", "-e", "8", "a.bgl"}, corvane::kParseDone, "a.bgl", "", false,
     false, false, false, 10, false, 0, 8},
    {"centre on the prime meridian", {"-r", "10", "-n", "47", "-e", "0", "a.bgl"}, corvane::kParseDone, "a.bgl", "",
     false, false, false, false, 10, false, 47, 0},
    {"no radius", {"-n", "47", "-e", "8", "a.bgl"}, corvane::kParseDone, "a.bgl", "", false, false, false, false, 0,
     false, 47, 8},
    {"latitude without longitude", {"-r", "10", "-n", "47", "a.bgl"}, corvane::kParseDone, "a.bgl", "", false, false,
     false, false, 10, false, 0, 0},
    {"three names", {"a", "b", "c"}, corvane::kParseError, "a", "b", false, false, false, false, 0, false, 0, 0},
    {"help stops the scan", {"-t", "-?", "-d", "a"}, corvane::kParseHelp, "", "", true, false, false, false, 0, false,
     0, 0},
};

TEST(ParseCommandLine, FillsSettingsAndNames) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.name);
    corvane::RunState run;
    std::vector<std::string> args = {"corvane"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The rows lead to the fields of these settings. ParseCommandLine is handed the table and not
    // the settings, so the run has to live as long as the table is in use.
    auto table = corvane::SwitchTable(run.Settings);
    std::string reports;
    int result = corvane::ParseCommandLine(
        args, table.size(), table.data(),
        [&run](const std::string& text, int number) { return corvane::StorePositional(run, text, number); },
        [&reports](const std::string& text) { reports += text; });
    // Parsing leaves the centre as text. This step turns it into angles, caps the radius and
    // decides on partial decoding, so it has to come before the checks. It runs after a failed
    // parse or a help request too.
    corvane::SetUpPartialDecoding(run.Settings);
    const corvane::Settings& s = run.Settings;
    EXPECT_EQ(result, c.result);
    // Holds for the three names as well: that error comes back as a result, without a text.
    EXPECT_EQ(reports, "");
    EXPECT_EQ(run.InputName, c.input);
    EXPECT_EQ(run.OutputName, c.output);
    EXPECT_EQ(s.terseOutput, c.terse);
    EXPECT_EQ(s.degreesMinutes, c.degreesMinutes);
    EXPECT_EQ(s.altitudesInFeet, c.feet);
    EXPECT_EQ(s.rangesInNauticalMiles, c.nauticalMiles);
    EXPECT_EQ(s.radiusKm, c.radiusKm);
    EXPECT_EQ(s.partialDecoding, c.partial);
    // The radius in metres is set along with the centre, so it stays 0 unless both texts are
    // there. With both, 25 km give 25000.
    EXPECT_DOUBLE_EQ(s.radiusMetres, s.centreLatitudeText && s.centreLongitudeText ? c.radiusKm * 1000.0 : 0.0);
    EXPECT_NEAR(s.centreLatitude, c.latitude, 1e-12);
    EXPECT_NEAR(s.centreLongitude, c.longitude, 1e-12);
  }
}

TEST(ScanSwitches, ReportsOnceAndReturnsError) {
  struct Case {
    std::vector<std::string> args;
    std::vector<int> results;  // the scanner's results in order, up to the first end or error
    std::string reports;
  };
  // A cluster yields one result per letter, and a letter with an argument yields a single one. In
  // the third case -r5 is returned before the missing argument of -n ends the scan, so earlier
  // results are not lost.
  const Case cases[] = {
      {{"p", "-td", "x"}, {corvane::kScanPositional}, ""},
      {{"-td", "-r", "5"}, {'t', 'd', 'r', corvane::kScanEnd}, ""},
      {{"-r5", "-n"}, {'r', corvane::kScanError}, "? -- expect an argument after n\n"},
      {{"-q"}, {corvane::kScanError}, "? -- unrecognized option q\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"corvane"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Carries the position from call to call, also inside a cluster, so it has to be new for each
    // argument list.
    corvane::ScanState state;
    std::string reports;
    std::vector<int> results;
    for (;;) {
      // Reset before each call, so an argument left from an earlier switch cannot pass for the
      // current one. Just -r sets it here; a name is not handed over this way.
      const char* argument = nullptr;
      int r = corvane::ScanSwitches(args, "hH?tdfmn:e:r:", state, argument,
                                    [&reports](const std::string& t) { reports += t; });
      results.push_back(r);
      if (r == corvane::kScanEnd || r == corvane::kScanError || r == corvane::kScanPositional) break;
      if (r == 'r') {
        EXPECT_STREQ(argument, "5");
      } else {
        EXPECT_EQ(argument, nullptr);
      }
    }
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(reports, c.reports);
  }
}

TEST(LetterList, FollowsTheTable) {
  corvane::Settings settings;
  auto table = corvane::SwitchTable(settings);
  // A colon marks the letter before it as taking an argument. The letters come in the order of the
  // table's rows, and the scanner test above uses this same string.
  EXPECT_EQ(corvane::LetterList(table.data(), table.size()), "hH?tdfmn:e:r:");
}

TEST(ConvertSwitchValue, ReadsTheStartOfTheTextByKind) {
  struct Case {
    char kind;
    const char* text;
    int result;
    uint64_t stored;  // the 32-bit setting's bits afterwards, as unsigned
  };
  // The kind selects the base: "17" is 15 in octal, and "8" is no octal digit, so it fails. Larger
  // values keep their low 32 bits: 4294967396 - 4294967296 = 100, and hex 100000010 leaves 16. An
  // empty text counts as stored although the setting is untouched.
  const Case cases[] = {
      {'U', "25", corvane::kStored, 25},
      {'U', "25km", corvane::kStored, 25},
      {'U', " 7", corvane::kStored, 7},
      {'U', "-5", corvane::kStored, 4294967291u},
      // Past 32 bits the value wraps alike on every host, whatever its long is.
      {'U', "4294967396", corvane::kStored, 100},
      {'D', "-4294967297", corvane::kStored, 4294967295u},
      {'H', "100000010", corvane::kStored, 16},
      {'U', "abc", corvane::kParseError, 99},
      {'U', "", corvane::kStored, 99},
      {'u', "-1", corvane::kStored, 4294967295u},
      {'d', "-7", corvane::kStored, static_cast<uint32_t>(-7)},
      {'D', "12x", corvane::kStored, 12},
      {'h', "ff", corvane::kStored, 255},
      {'H', "0x10", corvane::kStored, 16},
      {'o', "17", corvane::kStored, 15},
      {'O', "8", corvane::kParseError, 99},
      {'q', "1", corvane::kParseError, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + " " + c.text);
    // 99 is none of the converted values, so finding it afterwards shows that nothing was written.
    uint32_t setting = 99;
    corvane::SwitchSpec row{'x', c.kind, &setting, ""};
    EXPECT_EQ(corvane::ConvertSwitchValue(row, c.text), c.result);
    EXPECT_EQ(setting, c.stored);
  }
  // The kind must match the type behind the row's pointer: f writes a float, F a double and s an
  // optional string.
  float f = 0;
  corvane::SwitchSpec floatRow{'x', 'f', &f, ""};
  EXPECT_EQ(corvane::ConvertSwitchValue(floatRow, "2.5"), corvane::kStored);
  EXPECT_EQ(f, 2.5f);
  double d = 0;
  corvane::SwitchSpec doubleRow{'x', 'F', &d, ""};
  EXPECT_EQ(corvane::ConvertSwitchValue(doubleRow, "-0.25"), corvane::kStored);
  EXPECT_EQ(d, -0.25);
  std::optional<std::string> text;
  corvane::SwitchSpec textRow{'x', 's', &text, ""};
  EXPECT_EQ(corvane::ConvertSwitchValue(textRow, "N47"), corvane::kStored);
  EXPECT_EQ(text, "N47");
}

// The run state outlives the argument list of a run (a test or the fuzz
// target hands it a temporary list): the centre texts are the run's own.
TEST(ParseCommandLine, CentreTextsOutliveTheArguments) {
  corvane::RunState run;
  auto table = corvane::SwitchTable(run.Settings);
  {
    // The zeros do not change the angles. They make the texts longer than the short-string buffers
    // of the common standard libraries, so the characters lie in separately allocated memory that
    // goes away with the list.
    std::vector<std::string> args = {"corvane", "-r", "25", "-nN47:30:00.000000000000000000", "-e",
                                     "E8:33:00.000000000000000000", "a.bgl"};
    ASSERT_EQ(corvane::ParseCommandLine(
                  args, table.size(), table.data(),
                  [&run](const std::string& text, int number) { return corvane::StorePositional(run, text, number); },
                  [](const std::string&) {}),
              corvane::kParseDone);
    // The texts are overwritten before the list goes, so a kept pointer
    // would see other bytes even where freed memory is not checked.
    for (std::string& a : args) a.assign(a.size(), 'x');
  }
  // Asserted, because the lines below dereference the optionals.
  ASSERT_TRUE(run.Settings.centreLatitudeText.has_value());
  ASSERT_TRUE(run.Settings.centreLongitudeText.has_value());
  EXPECT_EQ(*run.Settings.centreLatitudeText, "N47:30:00.000000000000000000");
  EXPECT_EQ(*run.Settings.centreLongitudeText, "E8:33:00.000000000000000000");
  // Runs after the list is gone, so the angles can come from nothing but the run's own copies: 47
  // + 30 / 60 = 47.5 and 8 + 33 / 60 = 8.55.
  corvane::SetUpPartialDecoding(run.Settings);
  EXPECT_TRUE(run.Settings.partialDecoding);
  EXPECT_NEAR(run.Settings.centreLatitude, 47.5, 1e-12);
  EXPECT_NEAR(run.Settings.centreLongitude, 8.55, 1e-12);
}

TEST(ParseAngle, ReadsSignDegreesMinutesSeconds) {
  struct Case {
    const char* text;
    double degrees;
  };
  // W and S make the value negative, as a leading minus does: W122:18:36 is -(122 + 18 / 60 + 36 /
  // 3600) = -122.31. A letter at the end has no effect, and a small n is no sign, so "n47" gives
  // 0. Empty fields are skipped, which makes "47::30" the same as "47:30", and a fourth field is
  // ignored.
  const Case cases[] = {
      {"N47:30", 47.5},      {"47.5", 47.5},          {"+47:30:00", 47.5},   {"W122:18:36", -122.31},
      {"S33:52:12", -33.87}, {"33.87S", 33.87},       {"-8:30", -8.5},       {"E8:33", 8.55},
      {"", 0},               {":", 0},                {"::47", 47},          {"47::30", 47.5},
      {"n47", 0},            {"abc:30", 0.5},         {"1:2:3:4", 1 + 2 / 60.0 + 3 / 3600.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Minutes and seconds are fractions that binary numbers cannot hold exactly, hence the
    // tolerance.
    EXPECT_NEAR(corvane::ParseAngle(c.text), c.degrees, 1e-9);
  }
}

TEST(FileNames, ReplaceExtensionCutsAtTheLastDot) {
  // The last dot counts wherever it stands, in a directory name too. Without a dot the extension
  // is appended, even to an empty name.
  const std::pair<const char*, const char*> cases[] = {
      {"d:\\scen\\abc.bgl", "d:\\scen\\abc.xml"},
      {"abc", "abc.xml"},
      {"a.b.c", "a.b.xml"},
      {"dir.old\\file", "dir.xml"},
      {"dir.old/file", "dir.xml"},
      {"", ".xml"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(corvane::ReplaceExtension(name, ".xml"), expected) << name;
}

TEST(FileNames, DirectoryPartKeepsTheLastSeparator) {
  // Both kinds of separator are recognised, and the last one is kept so that a file name can be
  // appended directly. A separator at the very start gives an empty result, as does a name without
  // one.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\tools\\prog.exe", "C:\\tools\\"},
      {"prog.exe", ""},
      {"\\x.xml", ""},
      {"/corvane", ""},
      {"/usr/bin/corvane", "/usr/bin/"},
      {"out/", "out/"},
      {"", ""},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(corvane::DirectoryPart(path), expected) << path;
}

}  // namespace

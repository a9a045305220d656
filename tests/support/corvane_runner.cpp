/*
 * Runs the program inside the test process and builds the texts its results are compared with.
 * RunCorvaneOn puts the input and an object name file into the caller's directory, then passes the
 * arguments to RunCorvaneArgs, which captures the console and reads the XML back. Runs started
 * here share one lock directory, created once per process.
 */
#include "tests/support/corvane_runner.h"

#include <cstdio>
#include <cstdlib>

#include "corvane/driver/input_mapping.h"
#include "corvane/driver/program.h"
#include "corvane/driver/run_state.h"

namespace fixture {

std::string CorvaneSystemReport(int code) {
  return "\n(" + corvane::SystemErrorText(code) + ")\nError code: " + std::to_string(code) + "\n";
}

const std::string& CorvaneLockDirectory() {
  static TempDir dir;
  static const std::string path = dir.path().string();
  return path;
}

namespace {
// Made before any test runs, so that a test's child process (forked, and
// ended without the destructors) uses the parent's directory, which the
// parent removes, instead of leaving one of its own behind.
[[maybe_unused]] const std::string& kLockDirectoryMadeAtStart = CorvaneLockDirectory();
}  // namespace

CorvaneResult RunCorvaneArgs(const std::vector<std::string>& args, const std::string& xmlPath) {
  SetEnvironment("SOURCE_DATE_EPOCH", kCorvaneTestEpoch);
  ConsoleCapture out;
  CorvaneResult result;
  {
    // The block destroys the run state before the console is taken and the XML read, and while the
    // stream it points to still exists.
    corvane::RunState run;
    run.Stdout = out.stream();
    run.LockDirectory = CorvaneLockDirectory();
    result.exitCode = corvane::RunCorvane(run, args);
  }
  result.out = out.Take();
  if (!xmlPath.empty()) result.xml = ReadFile(xmlPath);
  return result;
}

CorvaneResult RunCorvaneOn(const TempDir& dir, const Bytes& bgl, const std::vector<std::string>& extra) {
  std::string in = dir.file("in.bgl");
  std::string xml = dir.file("out.xml");
  WriteFile(in, bgl);
  KeepAsSeed(bgl);
  std::string comment = "; no object names\n";
  WriteFile(dir.file("objfile.txt"), Bytes(comment.begin(), comment.end()));
  // The program's path comes first, as in argv, in the directory that holds objfile.txt.
  std::vector<std::string> args = {dir.file("corvane")};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(in);
  args.push_back(xml);
  return RunCorvaneArgs(args, xml);
}

std::string CorvaneConsole(const std::string& in, const std::string& out) {
  return "Corvane version 1.7 / WIN32\nAnalyzing " + in + "...\nDone!\nOutput saved as " + out + "\n";
}

std::string CorvaneCrlf(const std::string& text) {
  std::string out;
  // The spare sixteenth is an estimate: 160 characters reserve 170, and more than ten line feeds
  // merely make the string grow.
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    // A carriage return already present is kept, so "\r\n" becomes "\r\r\n".
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string CorvaneXmlHeader() {
  return CorvaneCrlf(
      "<!--\n\tdecoded by corvane on 2007-01-06, 18:18:23\n-->\n"
      "<FSData version=\"9.0\" xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'\n"
      " xsi:noNamespaceSchemaLocation=\"bglcomp.xsd\" >\n\n");
}

std::string CorvaneClosing() { return "</FSData>\r\n"; }

}  // namespace fixture

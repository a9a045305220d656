// Runs Corvane in-process, as main would, and captures what it wrote.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/byte_builder.h"
#include "tests/support/host.h"
#include "tests/support/temp_dir.h"

namespace fixture {

// The header date of every in-process run: SOURCE_DATE_EPOCH is set to this.
inline constexpr const char* kCorvaneTestEpoch = "1168107503";  // 2007-01-06 18:18:23 UTC

struct CorvaneResult {
  int exitCode = -1;
  std::string out;  // the console
  std::string xml;  // the output file, if it was read
};

// Runs with the given arguments (args[0] is the program's path); xmlPath is
// read afterwards when it is not empty. The lock files go to a directory of
// this test process, so parallel test processes do not meet.
CorvaneResult RunCorvaneArgs(const std::vector<std::string>& args, const std::string& xmlPath = {});

// Writes `bgl` as in.bgl and an object-name file holding only a comment into
// `dir`, and runs "<dir>/corvane [extra...] <dir>/in.bgl <dir>/out.xml".
CorvaneResult RunCorvaneOn(const TempDir& dir, const Bytes& bgl, const std::vector<std::string>& extra = {});

// A stream for a run's console; Take() gives what was written.
using ConsoleCapture = CaptureStream;

// The system's report as Corvane prints it after a message line:
// "\n(<the system's text>)\nError code: <code>\n".
std::string CorvaneSystemReport(int code);

// The lock directory of this test process.
const std::string& CorvaneLockDirectory();

// The console of a finished run on input `in` with output `out`.
std::string CorvaneConsole(const std::string& in, const std::string& out);
// The XML header of every in-process run, and the closing line, with CR LF.
std::string CorvaneXmlHeader();
std::string CorvaneClosing();

// Turns LF into CR LF, for writing expected XML with plain line feeds.
std::string CorvaneCrlf(const std::string& text);

}  // namespace fixture

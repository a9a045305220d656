// Runs Tarnwick in-process, as main would, and captures what it wrote.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/byte_builder.h"
#include "tests/support/temp_dir.h"

namespace tarnwick {
struct RunState;
}

namespace fixture {

// The prologue date of every in-process run: SOURCE_DATE_EPOCH is set to this.
inline constexpr const char* kTestEpoch = "1168107503";       // 2007-01-06 18:18:23 UTC
inline constexpr const char* kTestDateText = "Sat Jan 06 18:18:23 2007";

struct TarnwickResult {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error (alerts included)
  std::string xml;  // the output file, if it was created
  bool fs9Mode = false;
};

// Runs with the given arguments (args[0] is the program name); xmlPath is read
// afterwards when it is not empty. decodingThreads and pieceBytes as
// RunState's DecodingThreads and DecodingPieceBytes (0: as the machine
// allows; pieces of the usual size). afterRun, when given, sees the run
// state once the run has ended.
TarnwickResult RunTarnwickArgs(const std::vector<std::string>& args, const std::string& xmlPath = {},
                               unsigned decodingThreads = 0, size_t pieceBytes = 0,
                               const std::function<void(const tarnwick::RunState&)>& afterRun = {});

// Writes `bgl` as in.bgl into `dir` and runs "tarnwick <dir>/in.bgl <dir>/out.xml [extra...]".
TarnwickResult RunTarnwickOn(const TempDir& dir, const Bytes& bgl, const std::vector<std::string>& extra = {});

// The XML text that every run writes before the handlers' output, and after it,
// with CR LF line ends, for an input named `inputName`.
std::string TarnwickPrologue(const std::string& inputName);
std::string TarnwickEpilogue();

// The whole XML file of a run on `inputName` whose handlers wrote `body`
// (given with plain line feeds).
std::string TarnwickXml(const std::string& inputName, const std::string& body);

// Turns LF into CR LF, for writing expected XML with plain line feeds.
std::string Crlf(const std::string& text);

// How often `piece` stands in `text`, the occurrences not overlapping.
size_t CountOf(const std::string& text, const std::string& piece);

}  // namespace fixture

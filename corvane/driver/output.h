// The XML output file: opening, writing with CR LF line ends, the header, and
// closing with the report of a failed write.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace corvane {

struct RunState;

// Creates or truncates the output file. False when it cannot be created (no
// message: the caller exits with 2).
bool OpenOutput(RunState& run, const std::string& name);
// Flushes and closes the output. False when any write or the close failed;
// run.Output.error then holds the errno. Does nothing when it is not open.
bool CloseOutput(RunState& run);

// Writes a fixed text; each line feed becomes CR LF.
void WriteText(RunState& run, std::string_view text);
// Formats (C locale) and writes the result like WriteText.
void WriteFormatted(RunState& run, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The moment the header names: SOURCE_DATE_EPOCH in UTC when that variable
// holds a number of seconds, else the local time now.
std::tm RunTime();
// Writes the header comment with the run's date and the FSData start tag.
void WriteXmlHeader(RunState& run);

}  // namespace corvane

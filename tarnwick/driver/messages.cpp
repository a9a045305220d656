/*
 * Builds each console line whole, line feed included, and passes it to PutLine, which writes and
 * flushes it or stores it in the run's Deferred list. Numbered messages take their text and stream
 * from kMessages, while ShowAlert and PrintLine carry free text. Damage reports first go through a
 * set kept in the run, so a repeated pair of kind and offset is dropped. What a deferring run has
 * kept comes out when GiveOutDeferred replays it on another run.
 */
#include "tarnwick/driver/messages.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "tarnwick/driver/run_state.h"

namespace tarnwick {

namespace {

// A null text marks a number without a message; lookups treat it like a number outside the table.
struct MessageEntry {
  const char* text;
  bool toStderr;
};

// Indexed by message number; 0 and 19 have no message.
const MessageEntry kMessages[] = {
    /* 0 */ {nullptr, false},
    /* 1 */ {"Analyzing file ", false},
    /* 2 */ {"Usage: Tarnwick <inputfile> [<outputfile>] [parameters]", true},
    /* 3 */ {"Program Tarnwick  version 2006-12-01", false},
    /* 4 */ {"Error: unable to open input file", true},
    /* 5 */ {"Error: insufficient memory to hold input file", true},
    /* 6 */ {"Error in reading input file", true},
    /* 7 */ {"Error: BGL is not of a type that can be disassembled by this program", true},
    /* 8 */ {"Error: unable to open output file", true},
    /* 9 */ {"File contains airport data", false},
    /* 10 */ {"File contains VOR/ILS data", false},
    /* 11 */ {"File contains NDB data", false},
    /* 12 */ {"File contains marker data", false},
    /* 13 */ {"File contains boundary data", false},
    /* 14 */ {"File contains waypoint data", false},
    /* 15 */ {"File contains geopol data", false},
    /* 16 */ {"File contains scenery object data", false},
    /* 17 */ {"File contains model data", false},
    /* 18 */ {"File contains exclusion data", false},
    /* 19 */ {nullptr, false},
    /* 20 */ {"Error: airport record without namelist cannot be disassembled", true},
    /* 21 */
    {"Error: this file contains FS9 code that cannot be disassembled with this program.Use Pellomar instead.",
     false},
    /* 22 */
    {"Error: this program can only diassemble FS X airport files, use Pellomar for airport files in FS 9 format",
     false},
    /* 23 */ {"Error: no namelist entry for ICAO identifier ", false},
    /* 24 */ {"Unexpected subrecord of runway", true},
    /* 25 */ {"File contains timezone data that cannot be analyzed by this program", false},
    /* 26 */ {"File contains terrain elevation data that cannot be analyzed with this program", false},
    /* 27 */ {"File contains landclass data that cannot be analyzed by this program ", false},
    /* 28 */ {"File contains waterclass data that cannot be analyzed by this program", false},
    /* 29 */ {"File contains data that cannot be analyzed by this program", false},
    /* 30 */ {"Model file not of RIFF type", false},
    /* 31 */ {"MDL file size incorrect ", false},
};

// Follows the table's length. An entry's position is its number, so a new message belongs at the
// end.
constexpr int kMessageCount = static_cast<int>(sizeof kMessages / sizeof kMessages[0]);

// Writes a console line now, or keeps it when the run keeps its messages.
void PutLine(RunState& run, bool toStderr, std::string&& line) {
  // The null first field marks a finished line rather than a damage report; GiveOutDeferred tells
  // the two apart by it.
  if (run.Deferred) {
    run.Deferred->push_back(DeferredMessage{nullptr, 0, toStderr, std::move(line)});
    return;
  }
  FILE* stream = toStderr ? run.Stderr : run.Stdout;
  std::fwrite(line.data(), 1, line.size(), stream);
  // Flushing each line keeps standard output and standard error in the order written when both go
  // to one place.
  std::fflush(stream);
}

}  // namespace

// The view points at a string literal, so it stays valid for the whole program.
std::string_view MessageText(int number) {
  if (number < 0 || number >= kMessageCount || !kMessages[number].text) return {};
  return kMessages[number].text;
}

// A number without a message writes nothing, not even the suffix. Number 1 with suffix a.bgl gives
// "Analyzing file a.bgl".
void WriteMessage(RunState& run, int number, std::string_view suffix) {
  if (number < 0 || number >= kMessageCount || !kMessages[number].text) return;
  std::string line = kMessages[number].text;
  line.append(suffix);
  line.push_back('\n');
  PutLine(run, kMessages[number].toStderr, std::move(line));
}

void ShowAlert(RunState& run, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The first vsnprintf uses up args, so a second pass needs its own copy, taken beforehand.
  va_list again;
  va_copy(again, args);
  char small[512];
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string line = "Tarnwick: ";
  // n is the full length without the closing zero, so up to 511 bytes fit in small; from 512 on
  // the text was cut and is formatted again.
  if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
    line.append(small, static_cast<size_t>(n));
  } else if (n > 0) {
    size_t start = line.size();
    // vsnprintf also writes a closing zero, so the line grows by one byte more and then drops it:
    // a text of 600 bytes needs 601 for the moment. If formatting fails, n is negative and the
    // line holds just the program's name.
    line.resize(start + static_cast<size_t>(n) + 1);
    std::vsnprintf(line.data() + start, static_cast<size_t>(n) + 1, format, again);
    line.resize(start + static_cast<size_t>(n));
  }
  va_end(again);
  line.push_back('\n');
  PutLine(run, true, std::move(line));
}

void PrintLine(RunState& run, std::string_view text) {
  std::string line(text);
  line.push_back('\n');
  PutLine(run, false, std::move(line));
}

void ReportDamage(RunState& run, const char* what, size_t fileOffset) {
  // The pair is recorded even when the report is only kept, so a deferring run keeps each damage
  // once. The run that gives it out checks again, which catches the same damage found by two
  // threads.
  if (!run.ReportedDamage.insert({what, fileOffset}).second) return;
  // A kept report goes out through the main run, which knows what was
  // reported before it.
  if (run.Deferred) {
    // Only the pointer is kept, so the text behind what must live until the messages are given
    // out; a string literal does.
    run.Deferred->push_back(DeferredMessage{what, fileOffset, true, {}});
    return;
  }
  ShowAlert(run, "Error: damaged %s at offset 0x%zX, skipped", what, fileOffset);
}

// Run this on the thread that owns run, since the set and the streams are used without a lock. If
// run defers too, the messages move on to its own list.
void GiveOutDeferred(RunState& run, const std::vector<DeferredMessage>& messages) {
  for (const DeferredMessage& message : messages) {
    if (message.damageWhat)
      ReportDamage(run, message.damageWhat, message.fileOffset);
    else
      PutLine(run, message.toStderr, std::string(message.line));
  }
}

}  // namespace tarnwick

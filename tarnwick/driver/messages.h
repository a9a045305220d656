// The numbered console messages and the alert channel.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

struct RunState;

// Writes message `number` with an optional suffix as one flushed line on the
// stream that the message table gives it.
void WriteMessage(RunState& run, int number, std::string_view suffix = {});

// The text of message `number` (empty for numbers without a message).
std::string_view MessageText(int number);

// Shows a per-record error or warning: one flushed line "Tarnwick: <text>"
// on standard error. It never waits for the user.
void ShowAlert(RunState& run, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Writes one line and a line feed on standard output, flushed.
void PrintLine(RunState& run, std::string_view text);

// Reports a damaged structure once per run (what and offset):
// "Error: damaged <what> at offset 0x<offset>, skipped".
void ReportDamage(RunState& run, const char* what, size_t fileOffset);

// A message kept by a run that decodes on another thread (RunState::Deferred):
// a damage report, or a line for one of the console streams.
struct DeferredMessage {
  const char* damageWhat = nullptr;  // set for a damage report
  size_t fileOffset = 0;
  bool toStderr = false;
  std::string line;  // a console line, line feed included
};

// Gives out kept messages on `run` in their order: lines as they stand,
// damage reports through ReportDamage, so that each is still reported once
// per run.
void GiveOutDeferred(RunState& run, const std::vector<DeferredMessage>& messages);

}  // namespace tarnwick

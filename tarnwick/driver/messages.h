// The numbered console messages and the alert channel.
#pragma once

#include <cstddef>
#include <string_view>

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

// Reports a damaged structure once per run (what and offset):
// "Error: damaged <what> at offset 0x<offset>, skipped".
void ReportDamage(RunState& run, const char* what, size_t fileOffset);

}  // namespace tarnwick

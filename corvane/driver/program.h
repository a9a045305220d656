// One whole Corvane run, from the command line to the exit code.
#pragma once

#include <string>
#include <vector>

namespace corvane {

struct RunState;

inline constexpr const char* kVersionText = "1.7 / WIN32";

// Runs the program with args[0] the program's path; returns the exit code.
// All console output goes to run.Stdout.
int RunCorvane(RunState& run, const std::vector<std::string>& args);

}  // namespace corvane

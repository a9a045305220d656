// One whole Tarnwick run, from the command line to the exit code.
#pragma once

#include <string>
#include <vector>

namespace tarnwick {

struct RunState;

// args[0] is the program name. Returns the exit code.
int RunTarnwick(RunState& run, const std::vector<std::string>& args);

// The output name used when none is given: the input name up to its last
// ".", if that is not the first character, followed by ".xml".
std::string DefaultOutputName(const std::string& inputName);

// For tests: a function called with the input's name between the size step
// and the read of the input (null: none).
using SizeStepHook = void (*)(const std::string& name);
void SetSizeStepHook(SizeStepHook hook);
// Called once a mapped input has been found unchanged, before the handlers
// read it; tests change the file there.
void SetMappedHook(SizeStepHook hook);

// The 24-character date text of the prologue ("Sat Jan 06 18:28:23 2007"):
// the local time now, or the UTC moment that SOURCE_DATE_EPOCH gives.
std::string RunDateText();

}  // namespace tarnwick

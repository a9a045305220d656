// The names of the MDL files of one run. A model's name comes from
// "objfile.txt" (or is its identifier's key); it is used as a file name in
// the output folder, so it must neither leave that folder nor replace an MDL
// file written earlier in the run, the input or the XML file.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

struct RunState;

// The last component of the name that is neither empty, "." nor "..", with
// "/" and "\" both taken as separators; empty when there is none.
std::string LastPlainComponent(std::string_view name);

// The file name (without ".mdl") under which the model named `source` is
// written in this run, recorded as used: `source` reduced to its last plain
// component (the key when nothing is left), then, when that name was used
// before in the run or would land on the input or the XML file, the first
// free "<name>_2", "<name>_3", ... Each change is reported on the console.
std::string TakeModelFileName(RunState& run, const std::string& source, const std::string& key);

}  // namespace corvane

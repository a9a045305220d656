#include "corvane/decoders/model_names.h"

#include <cstdio>

#include "corvane/driver/input_mapping.h"
#include "corvane/driver/run_state.h"

namespace corvane {

std::string LastPlainComponent(std::string_view name) {
  std::string_view last;
  while (!name.empty()) {
    size_t cut = name.find_first_of("/\\");
    std::string_view piece = name.substr(0, cut);
    if (!piece.empty() && piece != "." && piece != "..") last = piece;
    if (cut == std::string_view::npos) break;
    name.remove_prefix(cut + 1);
  }
  return std::string(last);
}

namespace {

// True when the MDL file of `name` may be written: not written before in
// this run, and not the input or the XML file under another name.
bool IsFree(const RunState& run, const std::string& name) {
  if (run.ModelFileNames.count(name)) return false;
  std::string path = run.OutputDirectory + name + ".mdl";
  return !SameFile(path, run.InputName) && !SameFile(path, run.OutputName);
}

}  // namespace

std::string TakeModelFileName(RunState& run, const std::string& source, const std::string& key) {
  std::string name = LastPlainComponent(source);
  if (name.empty()) name = key;
  if (name != source) {
    std::fprintf(run.Stdout, "Warning: model name %s holds a path, written as %s.mdl\n", source.c_str(),
                 name.c_str());
    std::fflush(run.Stdout);
  }
  if (!IsFree(run, name)) {
    std::string taken = name;
    // Numbers go on from the last one given to this name, so that many
    // models of one name cost no more than one search each.
    unsigned& next = run.ModelFileNames[taken];
    for (next = next < 2 ? 2 : next;; ++next) {
      name = taken + "_" + std::to_string(next);
      if (IsFree(run, name)) break;
    }
    ++next;
    std::fprintf(run.Stdout, "Warning: model file %s.mdl already written, written as %s.mdl\n", taken.c_str(),
                 name.c_str());
    std::fflush(run.Stdout);
  }
  run.ModelFileNames.emplace(name, 2);
  return name;
}

}  // namespace corvane

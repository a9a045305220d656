#include "corvane/driver/run_state.h"

#include "corvane/driver/input_mapping.h"
#include "corvane/driver/output.h"

namespace corvane {

RunState::~RunState() {
  // A run that ended early still gives back its file, lock and output.
  CloseOutput(*this);
  UnmapFile(Input);
}

void ReportDamage(RunState& run, const char* what, size_t fileOffset) {
  if (!run.ReportedDamage.emplace(what, fileOffset).second) return;
  std::fprintf(run.Stdout, "Warning: damaged %s at offset 0x%zX, skipped\n", what, fileOffset);
  std::fflush(run.Stdout);
}

void AppendGathered(GatheredList& list, uint32_t first, uint32_t second) {
  list.push_back(GatheredNode{first, second});
}

}  // namespace corvane

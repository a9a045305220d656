// The host-neutral half of the system error reports; SystemErrorText, the
// host's own text of a code, is in each host's input mapping file.
#include <cstdio>
#include <string>

#include "corvane/driver/input_mapping.h"
#include "corvane/driver/run_state.h"

namespace corvane {

std::string TrimSystemText(std::string text) {
  while (!text.empty()) {
    auto c = static_cast<unsigned char>(text.back());
    if (c != ' ' && c != '.' && c >= 32 && c != 127) break;
    text.pop_back();
  }
  return text;
}

void ReportSystemError(RunState& run, const std::string& message, int code) {
  std::fprintf(run.Stdout, "%s\n(%s)\nError code: %d\n", message.c_str(), SystemErrorText(code).c_str(), code);
  std::fflush(run.Stdout);
}

}  // namespace corvane

// One whole Tarnwick run on the fuzzer's bytes: they are written as the input
// file of a fresh run whose XML and MDL files go to a scratch directory.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "tarnwick/driver/program.h"
#include "tarnwick/driver/run_state.h"

namespace {

const std::string& ScratchDir() {
  static const std::string dir = [] {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/tarnwick-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FILE* devNull = std::fopen("/dev/null", "w");
  setenv("SOURCE_DATE_EPOCH", "0", 1);
  std::string in = ScratchDir() + "/in.bgl";
  std::string out = ScratchDir() + "/out.xml";
  FILE* f = std::fopen(in.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  tarnwick::RunState run;
  run.Stdout = devNull;
  run.Stderr = devNull;
  // Inputs of odd length run in -fs9 mode, so both modes are fuzzed.
  if (size % 2)
    tarnwick::RunTarnwick(run, {"tarnwick", in, out, "-fs9"});
  else
    tarnwick::RunTarnwick(run, {"tarnwick", in, out});
  return 0;
}

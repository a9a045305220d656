// One whole Corvane run on the fuzzer's bytes: they are written as the input
// file of a fresh run whose XML goes to a scratch directory. The scratch
// directory also holds this process's lock files (so parallel fuzzing
// processes do not refuse each other's runs) and an object-name file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

#include "corvane/driver/program.h"
#include "corvane/driver/run_state.h"

namespace {

const std::string& ScratchDir() {
  static const std::string dir = [] {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/corvane-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    if (FILE* names = std::fopen((pattern + "/objfile.txt").c_str(), "wb")) {
      std::fputs("; names for the fuzz runs\r\n0a1b2c3d4e5f60718293a4b5c6d7e8f9, Hangar_Small\r\n", names);
      std::fclose(names);
    }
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
  corvane::RunState run;
  run.Stdout = devNull;
  run.LockDirectory = ScratchDir();
  // The input's length picks the switches, so every switch path is fuzzed.
  std::vector<std::string> args = {ScratchDir() + "/corvane"};
  switch (size % 4) {
    case 1: args.insert(args.end(), {"-tdfm"}); break;
    case 2: args.insert(args.end(), {"-d", "-nN47:30", "-e", "W122:18", "-r500"}); break;
    case 3: args.insert(args.end(), {"-f", "-m"}); break;
    default: break;
  }
  args.insert(args.end(), {in, out});
  corvane::RunCorvane(run, args);
  return 0;
}

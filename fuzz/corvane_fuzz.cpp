// One whole Corvane run on the fuzzer's bytes: they are written as the input
// file of a fresh run whose XML and MDL files go to a scratch directory. The
// program's path points into that directory, where an "objfile.txt" names
// the identifiers of the sample's library object and model, so the named
// paths are reached too. The lock files live there as well, so parallel
// fuzzing processes never meet.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "corvane/driver/program.h"
#include "corvane/driver/run_state.h"

namespace {

const std::string& ScratchDir() {
  static const std::string dir = [] {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/corvane-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    std::string names = pattern + "/objfile.txt";
    FILE* f = std::fopen(names.c_str(), "wb");
    if (!f) std::abort();
    std::fputs("; names for the sample's identifiers\n"
               "0a1b2c3d4e5f60718293a4b5c6d7e8f9, hangar--small\n"
               "00c0ffee00000001deadbeef00000002, tower&co\n",
               f);
    std::fclose(f);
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
  corvane::RunCorvane(run, {ScratchDir() + "/corvane", in, out});
  // Model files are named after identifiers from the input: remove them, so
  // the scratch directory does not fill up over millions of runs.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(ScratchDir(), error))
    if (entry.path().extension() == ".mdl") std::filesystem::remove_all(entry.path(), error);
  return 0;
}

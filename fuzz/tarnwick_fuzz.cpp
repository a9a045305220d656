// One whole Tarnwick run on the fuzzer's bytes: they are written as the input
// file of a fresh run whose XML and MDL files go to a scratch directory.
// Inputs of odd length run in -fs9 mode, so both modes are fuzzed. In normal
// mode the XML file must be well-formed: the texts of the input are written as
// stored, so what they bring along (control characters, bytes that are not
// UTF-8) is let through in attribute values and comments, and nothing else.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "fuzz/fuzz_run.h"
#include "fuzz/xml_wellformed.h"
#include "tarnwick/driver/program.h"
#include "tarnwick/driver/run_state.h"

namespace fuzzrun {

const char* const kProgram = "tarnwick";
const unsigned kSwitchCount = 2;

namespace {
constexpr unsigned kFs9 = 1;
}  // namespace

const std::string& ScratchDir() {
  static const std::string dir = MakeScratchDir("tarnwick-fuzz");
  return dir;
}

unsigned SwitchesOf(const uint8_t*, size_t size) { return size % 2 ? kFs9 : 0; }

std::vector<uint8_t> InputForSwitches(std::vector<uint8_t> bytes, unsigned switches) {
  // A byte past every structure changes nothing but the parity.
  if (SwitchesOf(bytes.data(), bytes.size()) != switches) bytes.push_back(0);
  return bytes;
}

std::string SwitchText(unsigned switches) { return switches & kFs9 ? "-fs9" : ""; }

void RunInput(const uint8_t* data, size_t size, unsigned switches) {
  static FILE* devNull = std::fopen("/dev/null", "w");
  setenv("SOURCE_DATE_EPOCH", "0", 1);
  std::string in = ScratchDir() + "/in.bgl";
  std::string out = ScratchDir() + "/out.xml";
  FILE* f = std::fopen(in.c_str(), "wb");
  if (!f) return;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  unlink(out.c_str());
  tarnwick::RunState run;
  run.Stdout = devNull;
  run.Stderr = devNull;
  int exitCode = switches & kFs9 ? tarnwick::RunTarnwick(run, {"tarnwick", in, out, "-fs9"})
                                 : tarnwick::RunTarnwick(run, {"tarnwick", in, out});
  if (exitCode == 0 && !(switches & kFs9)) {
    xmlcheck::Options options;
    options.allowControlCharactersInTexts = true;
    options.allowInvalidUtf8InTexts = true;
    xmlcheck::AbortUnlessWellFormed(out, options);
  }
}

}  // namespace fuzzrun

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzrun::RunInput(data, size, fuzzrun::SwitchesOf(data, size));
  return 0;
}

// One whole Tarnwick run on the fuzzer's bytes: they are written as the input
// file of a fresh run whose XML and MDL files go to a scratch directory.
// Inputs of odd length run in -fs9 mode, so both modes are fuzzed. In normal
// mode the XML file must be well-formed: the texts of the input are written as
// stored, so what they bring along (control characters, bytes that are not
// UTF-8) is let through in attribute values and comments, and nothing else.
// Each input is run twice: on one thread, and on three with every subsection
// its own piece of work; both runs must write the same bytes and console text.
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

namespace {

struct Outcome {
  int exitCode = 0;
  std::string out, err, xml;
  bool operator==(const Outcome&) const = default;
};

Outcome RunOnce(const std::string& in, const std::string& out, unsigned switches, unsigned threads) {
  unlink(out.c_str());
  FILE* console[2] = {std::tmpfile(), std::tmpfile()};
  tarnwick::RunState run;
  run.Stdout = console[0];
  run.Stderr = console[1];
  run.DecodingThreads = threads;
  if (threads > 1) run.DecodingPieceBytes = 1;
  Outcome outcome;
  outcome.exitCode = switches & kFs9 ? tarnwick::RunTarnwick(run, {"tarnwick", in, out, "-fs9"})
                                     : tarnwick::RunTarnwick(run, {"tarnwick", in, out});
  for (int i = 0; i < 2; ++i) {
    (i ? outcome.err : outcome.out) = console[i] ? StreamText(console[i]) : std::string();
    if (console[i]) std::fclose(console[i]);
  }
  FileText(out, outcome.xml);
  return outcome;
}

}  // namespace

void RunInput(const uint8_t* data, size_t size, unsigned switches) {
  setenv("SOURCE_DATE_EPOCH", "0", 1);
  std::string in = ScratchDir() + "/in.bgl";
  std::string out = ScratchDir() + "/out.xml";
  FILE* f = std::fopen(in.c_str(), "wb");
  if (!f) return;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  Outcome alone = RunOnce(in, out, switches, 1);
  if (alone.exitCode == 0 && !(switches & kFs9)) {
    xmlcheck::Options options;
    options.allowControlCharactersInTexts = true;
    options.allowInvalidUtf8InTexts = true;
    xmlcheck::AbortUnlessWellFormed(out, options);
  }
  if (!(RunOnce(in, out, switches, 3) == alone)) {
    std::fprintf(stderr, "tarnwick: the run on three threads differs from the run on one\n");
    std::abort();
  }
}

}  // namespace fuzzrun

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzrun::RunInput(data, size, fuzzrun::SwitchesOf(data, size));
  return 0;
}

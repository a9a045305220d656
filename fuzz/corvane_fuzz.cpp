// One whole Corvane run on the fuzzer's bytes: they are written as the input
// file of a fresh run whose XML and model files go to a scratch directory.
// Byte 2 of the input (not read by the program) chooses the switches, so the
// fuzzer reaches every unit and notation, terse output and the circle. The
// scratch directory also holds this process's lock files (so parallel fuzzing
// processes do not refuse each other's runs) and an object-name file.
// Every XML file written must be well-formed. Names go through WriteQuoted,
// which writes every byte outside ASCII letters and digits as a character
// reference, control characters included; route names, taxi names, airline
// codes and sign labels are written as stored, with only & < > " escaped. So
// the control characters and the bytes that are not UTF-8 that texts of the
// input bring into attribute values and comments are let through, and
// nothing else.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "corvane/driver/program.h"
#include "corvane/driver/run_state.h"
#include "fuzz/fuzz_run.h"
#include "fuzz/xml_wellformed.h"

namespace fuzzrun {

const char* const kProgram = "corvane";
const unsigned kSwitchCount = 32;

namespace {
constexpr size_t kSwitchByte = 2;
}  // namespace

const std::string& ScratchDir() {
  static const std::string dir = [] {
    std::string pattern = MakeScratchDir("corvane-fuzz");
    if (FILE* names = std::fopen((pattern + "/objfile.txt").c_str(), "wb")) {
      std::fputs("; names for the sample's identifiers\r\n"
                 "0a1b2c3d4e5f60718293a4b5c6d7e8f9, hangar--small\r\n"
                 "00c0ffee00000001deadbeef00000002, tower&co\n",
                 names);
      std::fclose(names);
    }
    return pattern;
  }();
  return dir;
}

unsigned SwitchesOf(const uint8_t* data, size_t size) { return size > kSwitchByte ? data[kSwitchByte] % 32 : 0; }

std::vector<uint8_t> InputForSwitches(std::vector<uint8_t> bytes, unsigned switches) {
  if (bytes.size() > kSwitchByte) bytes[kSwitchByte] = static_cast<uint8_t>((bytes[kSwitchByte] & ~31u) | switches);
  return bytes;
}

std::string SwitchText(unsigned switches) {
  std::string text;
  auto add = [&](const char* word) { text += text.empty() ? word : std::string(" ") + word; };
  if (switches & 1) add("-t");
  if (switches & 2) add("-d");
  if (switches & 4) add("-f");
  if (switches & 8) add("-m");
  if (switches & 16) add("-n 47.5 -e 8.5 -r 60");
  return text;
}

namespace {

struct Outcome {
  int exitCode = 0;
  bool written = false;
  std::string console, xml;
  bool operator==(const Outcome&) const = default;
};

// Model files are named after identifiers from the input and numbered past
// names already there: they are removed after each run, so that both runs
// name them alike and the scratch directory does not fill up.
void RemoveModels() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(ScratchDir(), error))
    if (entry.path().extension() == ".mdl") std::filesystem::remove_all(entry.path(), error);
}

Outcome RunOnce(const std::vector<std::string>& args, const std::string& out, unsigned threads) {
  unlink(out.c_str());
  FILE* console = std::tmpfile();
  Outcome outcome;
  {
    corvane::RunState run;
    run.Stdout = console;
    run.LockDirectory = ScratchDir();
    run.DecodingThreads = threads;
    if (threads > 1) run.DecodingTaskBytes = 1;
    outcome.exitCode = corvane::RunCorvane(run, args);
  }
  if (console) {
    outcome.console = StreamText(console);
    std::fclose(console);
  }
  outcome.written = FileText(out, outcome.xml);
  RemoveModels();
  return outcome;
}

}  // namespace

// Each input is run twice: on one thread, and on three with every band cut
// into the smallest tasks; both runs must write the same bytes and console.
void RunInput(const uint8_t* data, size_t size, unsigned switches) {
  setenv("SOURCE_DATE_EPOCH", "0", 1);
  std::string in = ScratchDir() + "/in.bgl";
  std::string out = ScratchDir() + "/out.xml";
  FILE* f = std::fopen(in.c_str(), "wb");
  if (!f) return;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::vector<std::string> args = {ScratchDir() + "/corvane"};
  if (switches & 1) args.push_back("-t");
  if (switches & 2) args.push_back("-d");
  if (switches & 4) args.push_back("-f");
  if (switches & 8) args.push_back("-m");
  if (switches & 16) args.insert(args.end(), {"-n", "47.5", "-e", "8.5", "-r", "60"});
  args.push_back(in);
  args.push_back(out);
  Outcome alone = RunOnce(args, out, 1);
  if (alone.exitCode == 0 && alone.written) {
    xmlcheck::Options options;
    options.allowControlCharactersInTexts = true;
    options.allowInvalidUtf8InTexts = true;
    xmlcheck::AbortUnlessWellFormed(out, options);
  }
  if (!(RunOnce(args, out, 3) == alone)) {
    std::fprintf(stderr, "corvane: the run on three threads differs from the run on one\n");
    std::abort();
  }
}

}  // namespace fuzzrun

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzrun::RunInput(data, size, fuzzrun::SwitchesOf(data, size));
  return 0;
}

// What each fuzz target offers besides LLVMFuzzerTestOneInput: one whole run
// of an input with switches its caller chooses, and the check of the XML file
// it wrote. The fuzz entry point takes the switches from the input's bytes;
// the mutation runner picks them itself. Each target defines these once, so a
// program links exactly one target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fuzzrun {

// The name of the program the target runs ("tarnwick" or "corvane").
extern const char* const kProgram;
// Switches are numbers below this; each bit is one switch of the program.
extern const unsigned kSwitchCount;

// One run on the bytes as input file with these switches. When the run ends
// well and the program promises well-formed XML for it, the XML file is
// checked and a fault aborts the process.
void RunInput(const uint8_t* data, size_t size, unsigned switches);

// The switches the fuzz entry point takes for these bytes.
unsigned SwitchesOf(const uint8_t* data, size_t size);

// Bytes that behave like `bytes` and for which the fuzz entry point takes
// `switches`, so an input saved for replay runs as it was found.
std::vector<uint8_t> InputForSwitches(std::vector<uint8_t> bytes, unsigned switches);

// The text of the switches, as on the command line ("-fs9", "-t -d", ...).
std::string SwitchText(unsigned switches);

// This process's scratch directory (input, XML, model and lock files).
const std::string& ScratchDir();

// Makes a fresh scratch directory "<prefix>-XXXXXX" in /dev/shm (or /tmp)
// for ScratchDir. It goes when the process ends normally (a replay, a fuzzing
// session); a run that dies leaves it for a look. The path is kept in a plain
// array because the exit handler runs after the caller's static string is gone.
inline std::string MakeScratchDir(const char* prefix) {
  static char scratchPath[4096];
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(base) + "/" + prefix + "-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  std::snprintf(scratchPath, sizeof scratchPath, "%s", pattern.c_str());
  std::atexit([] {
    std::error_code error;
    std::filesystem::remove_all(scratchPath, error);
  });
  return pattern;
}

// Everything a stream holds, from its start (a console caught in a
// temporary file, or a file opened for reading).
inline std::string StreamText(FILE* stream) {
  std::string text;
  std::rewind(stream);
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) text.append(buffer, n);
  return text;
}

// The whole of a file, and whether it could be opened.
inline bool FileText(const std::string& path, std::string& text) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  text = StreamText(file);
  std::fclose(file);
  return true;
}

}  // namespace fuzzrun

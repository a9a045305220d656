// Writes the bundled sample files into the directory named on the command
// line, and with "--corpus DIR" the fuzz seed corpus as well: every sample
// kind alone, the combined sample, and cut-off copies of it.
#include <cstdio>
#include <filesystem>
#include <string>

#include "samples/tarnwick_samples.h"
#include "tests/support/temp_dir.h"

#if __has_include("samples/corvane_samples.h")
#include "samples/corvane_samples.h"
// Set only when the Corvane header is present, and tested twice in main, so the tool still builds
// and writes the Tarnwick files without it.
#define HAVE_CORVANE_SAMPLES 1
#endif

namespace {

// Both callers pass the prefix "sample", so each sample set needs a directory of its own to keep
// the files apart. Part names go straight into file names and must be unique, or a later part
// overwrites an earlier one.
void WriteCorpus(const std::string& dir, const std::string& prefix, const fixture::Bytes& whole,
                 const std::vector<std::pair<std::string, fixture::Bytes>>& parts) {
  std::filesystem::create_directories(dir);
  fixture::WriteFile(dir + "/" + prefix + "_all.bgl", whole);
  for (const auto& [name, bytes] : parts) fixture::WriteFile(dir + "/" + prefix + "_" + name + ".bgl", bytes);
  // For a whole file of 900 bytes the copies hold 56, 300, 450 and 899 bytes. Equal lengths give
  // the same file name and so leave one file.
  for (size_t cut : {size_t{0x38}, whole.size() / 3, whole.size() / 2, whole.size() - 1}) {
    // Skips the 0x38 cut when the file is shorter than that. For an empty file, size() - 1 wraps
    // to the largest size_t and is dropped here too, before it could move the end iterator out of
    // range.
    if (cut > whole.size()) continue;
    fixture::Bytes part(whole.begin(), whole.begin() + static_cast<long>(cut));
    fixture::WriteFile(dir + "/" + prefix + "_cut_" + std::to_string(cut) + ".bgl", part);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_samples OUTDIR [--corpus CORPUSDIR]\n");
    return 1;
  }
  std::string out = argv[1];
  std::filesystem::create_directories(out);
  fixture::Bytes tarnwick = samples::TarnwickSampleFile();
  fixture::WriteFile(out + "/tarnwick_sample.bgl", tarnwick);
#ifdef HAVE_CORVANE_SAMPLES
  fixture::Bytes corvane = samples::CorvaneSampleFile();
  fixture::WriteFile(out + "/corvane_sample.bgl", corvane);
#endif
  // The option is recognised only right after OUTDIR and with a directory behind it.
  if (argc >= 4 && std::string(argv[2]) == "--corpus") {
    std::string corpus = argv[3];
    std::vector<std::pair<std::string, fixture::Bytes>> parts;
    for (const auto& kind : samples::TarnwickSampleKinds())
      parts.emplace_back(kind.name, samples::TarnwickSampleFile(kind));
    WriteCorpus(corpus + "/tarnwick", "sample", tarnwick, parts);
#ifdef HAVE_CORVANE_SAMPLES
    WriteCorpus(corpus + "/corvane", "sample", corvane, samples::CorvaneSampleParts());
#endif
  }
  return 0;
}

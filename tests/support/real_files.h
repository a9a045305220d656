// The real BGL files and compiler schemas kept beside the project (in
// ../shared/real), read in place by the tests.
#pragma once

#include <filesystem>
#include <string>

#ifndef BGL_REAL_DIR
#error "BGL_REAL_DIR must name the folder of the real files"
#endif

namespace fixture {

// The path of a file of the real corpus, e.g. RealCorpusFile("x.bgl").
inline std::string RealCorpusFile(const std::string& name) { return std::string(BGL_REAL_DIR) + "/corpus/" + name; }

inline bool RealCorpusPresent() { return std::filesystem::is_directory(std::string(BGL_REAL_DIR) + "/corpus"); }

}  // namespace fixture

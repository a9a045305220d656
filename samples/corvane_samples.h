// The bundled Corvane sample: one FS2004 facility file with a name list, a
// type that no decoder knows, and groups of every decoded type. Each kind
// adds its groups in a function of its own, so the fuzz seed corpus can also
// use each kind alone.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/fs9_builder.h"

namespace samples {

struct CorvaneSampleKind {
  const char* name;
  void (*add)(fixture::Fs9Builder& file);
};

// Every kind, in the order in which they go into the combined sample.
const std::vector<CorvaneSampleKind>& CorvaneSampleKinds();

// The combined sample file.
fixture::Bytes CorvaneSampleFile();

// Each kind alone in a file of its own, named after the kind.
std::vector<std::pair<std::string, fixture::Bytes>> CorvaneSampleParts();

}  // namespace samples

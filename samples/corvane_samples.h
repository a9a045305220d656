// The bundled Corvane sample: one FS2004 facility file with object groups of
// every kind that Corvane writes. Each kind adds its groups to the builder in
// a function of its own, so the fuzz seed corpus can also use each kind alone.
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

// One file per kind, named after the kind, for the seed corpus.
std::vector<std::pair<std::string, fixture::Bytes>> CorvaneSampleParts();

// Scenery objects of every kind and roof kind, a library object with an
// attached beacon, a taxiway-sign record, an object of an unknown kind.
void AddSceneryObjectSamples(fixture::Fs9Builder& file);
// Exclusion rectangles with both kinds of flag word.
void AddExclusionSamples(fixture::Fs9Builder& file);
// Two models, one of them named in the fuzz target's "objfile.txt".
void AddModelSamples(fixture::Fs9Builder& file);

}  // namespace samples

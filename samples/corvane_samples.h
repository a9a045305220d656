// The bundled Corvane sample: one FS2004 facility file with records of every
// kind that Corvane decodes. Each kind adds its groups in a function of its
// own, so the fuzz seed corpus can also use each kind alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fs9_builder.h"

namespace samples {

// A file being put together: the builder, the number of groups added so far
// (the index of the next group), and changes made once the file is built
// (record references that need the final offsets).
struct CorvaneSample {
  fixture::Fs9Builder file;
  size_t groups = 0;
  std::vector<std::function<void(fixture::Bytes&, const fixture::Fs9Builder&)>> patches;

  fixture::Fs9Builder::Group& AddGroup(uint32_t type, uint32_t unknown1 = 0) {
    ++groups;
    return file.AddGroup(type, unknown1);
  }
  fixture::Bytes Build();
};

struct CorvaneSampleKind {
  const char* name;
  void (*add)(CorvaneSample& sample);
};

// Every kind, in the order in which they go into the combined sample.
const std::vector<CorvaneSampleKind>& CorvaneSampleKinds();

// The combined sample file.
fixture::Bytes CorvaneSampleFile();
// One file that holds a single kind.
fixture::Bytes CorvaneSampleFile(const CorvaneSampleKind& kind);
// Each kind alone, named, for the seed corpus.
std::vector<std::pair<std::string, fixture::Bytes>> CorvaneSampleParts();

// VORs (every flag word), ILS records, NDBs, markers, waypoints with routes
// and terminal waypoints.
void AddNavaidSamples(CorvaneSample& sample);
// Boundaries with every point kind, listed by several bands, and geopol lines.
void AddShapeSamples(CorvaneSample& sample);
// Scenery objects of every kind and roof kind, a library object with an
// attached beacon, a taxiway-sign record, an object of an unknown kind.
void AddSceneryObjectSamples(CorvaneSample& sample);
// Exclusion rectangles with both kinds of flag word.
void AddExclusionSamples(CorvaneSample& sample);
// Two models, one of them named in the fuzz target's "objfile.txt".
void AddModelSamples(CorvaneSample& sample);
// Airports with every subrecord kind of the airport and runway writers.
void AddAirportSamples(CorvaneSample& sample);
// An airport with taxiway points, parking, paths, taxi names, aprons, apron
// edge lights and approaches of every kind.
void AddAirportNetworkSamples(CorvaneSample& sample);

}  // namespace samples

// The bundled Tarnwick sample: one FSX file with sections of every kind that
// Tarnwick writes. Each kind adds its sections to the builder in a function
// of its own, so the fuzz seed corpus can also use each kind alone.
#pragma once

#include <string>
#include <vector>

#include "tests/support/fsx_builder.h"

namespace samples {

struct SampleKind {
  const char* name;
  void (*add)(fixture::FsxBuilder& file);
  // False for a kind whose records another kind already carries into the
  // combined sample.
  bool combined = true;
};

// Every kind, in the order in which they go into the combined sample.
const std::vector<SampleKind>& TarnwickSampleKinds();

// The combined sample file.
fixture::Bytes TarnwickSampleFile();

// One file that holds a single kind.
fixture::Bytes TarnwickSampleFile(const SampleKind& kind);

// Sections without a handler: named on the console, nothing written.
void AddMessageOnlySections(fixture::FsxBuilder& file);

// Exclusion rectangles with several flag words (tarnwick_models_samples.cpp).
void AddExclusionSamples(fixture::FsxBuilder& file);
// Embedded models in two model-data subsections (tarnwick_models_samples.cpp).
void AddModelDataSamples(fixture::FsxBuilder& file);
// Name list and airport summary (nothing written; they feed the airports).
void AddNameListSamples(fixture::FsxBuilder& file);
// Two airports with their own name list, which takes the place of the one of
// AddNameListSamples in the combined sample; KSEA also holds the runways and
// approaches of AddRunwayApproachSamples (tarnwick_airport_samples.cpp).
void AddAirportSamples(fixture::FsxBuilder& file);
// Waypoints with routes, some of them terminal waypoints of KSEA.
void AddWaypointSamples(fixture::FsxBuilder& file);
// Airspace boundaries with every kind of outline entry, and geopol lines.
void AddBoundarySamples(fixture::FsxBuilder& file);
// A scenery-object section with objects of the kinds other than generic buildings.
void AddSceneryObjectSamples(fixture::FsxBuilder& file);
// VOR/ILS, NDB and marker sections.
void AddNavaidSamples(fixture::FsxBuilder& file);
// KSEA with runways and approaches (tarnwick_runway_approach_samples.cpp).
void AddRunwayApproachSamples(fixture::FsxBuilder& file);
// KBFI with tower objects, aprons, edge lights, fences and jetways
// (tarnwick_apron_samples.cpp).
void AddApronFenceSamples(fixture::FsxBuilder& file);
// LEAB and KTST as current editors and newer compilers write them, with the
// airport summary of section 0xAA (tarnwick_newer_samples.cpp).
void AddNewerAirportSamples(fixture::FsxBuilder& file);
// Empty airport and name-list sections, so that the airport pass runs.
void AddNavaidAirportPassSamples(fixture::FsxBuilder& file);

}  // namespace samples

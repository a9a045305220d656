#include "samples/tarnwick_samples.h"

namespace samples {

void AddMessageOnlySections(fixture::FsxBuilder& file) {
  // Time zones and terrain elevation: Tarnwick only names them.
  fixture::FsxBuilder::AddSubsection(file.AddSection(47), 0, 0, {});
  fixture::FsxBuilder::AddSubsection(file.AddSection(103), 0, 0, {});
}

const std::vector<SampleKind>& TarnwickSampleKinds() {
  static const std::vector<SampleKind> kinds = {
      {"navaid_airport_pass", AddNavaidAirportPassSamples},
      {"aprons_fences", AddApronFenceSamples},
      {"newer_airports", AddNewerAirportSamples},
      // The airports kind's KSEA carries these runways and approaches.
      {"runways_approaches", AddRunwayApproachSamples, false},
      {"message_only", AddMessageOnlySections},
      {"model_data", AddModelDataSamples},
      {"exclusions", AddExclusionSamples},
      {"name_list", AddNameListSamples},
      // KSEA with the runways and approaches of runways_approaches, and LEAR.
      {"airports", AddAirportSamples},
      {"waypoints", AddWaypointSamples},
      {"boundaries", AddBoundarySamples},
      {"scenery_objects", AddSceneryObjectSamples},
      {"navaids", AddNavaidSamples},
  };
  return kinds;
}

fixture::Bytes TarnwickSampleFile() {
  fixture::FsxBuilder file;
  for (const SampleKind& kind : TarnwickSampleKinds())
    if (kind.combined) kind.add(file);
  // One section per type, so that every kind's records are read (a later
  // section of a type would replace the earlier one's handler).
  file.MergeSectionsByType();
  return file.Build();
}

fixture::Bytes TarnwickSampleFile(const SampleKind& kind) {
  fixture::FsxBuilder file;
  kind.add(file);
  return file.Build();
}

}  // namespace samples

#include "samples/tarnwick_samples.h"

namespace samples {

void AddMessageOnlySections(fixture::FsxBuilder& file) {
  // Time zones and terrain elevation: Tarnwick only names them.
  fixture::FsxBuilder::AddSubsection(file.AddSection(47), 0, 0, {});
  fixture::FsxBuilder::AddSubsection(file.AddSection(103), 0, 0, {});
}

const std::vector<SampleKind>& TarnwickSampleKinds() {
  static const std::vector<SampleKind> kinds = {
      // First, so that real airport and name-list sections of later kinds win.
      {"navaid_airport_pass", AddNavaidAirportPassSamples},
      {"aprons_fences", AddApronFenceSamples},
      {"runways_approaches", AddRunwayApproachSamples},
      {"message_only", AddMessageOnlySections},
      {"model_data", AddModelDataSamples},
      {"exclusions", AddExclusionSamples},
      {"name_list", AddNameListSamples},
      // After the name list: its own name list wins; the summary stays. Its
      // KSEA holds the runways and approaches of runways_approaches too,
      // whose airport section it replaces.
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
  for (const SampleKind& kind : TarnwickSampleKinds()) kind.add(file);
  return file.Build();
}

fixture::Bytes TarnwickSampleFile(const SampleKind& kind) {
  fixture::FsxBuilder file;
  kind.add(file);
  return file.Build();
}

}  // namespace samples

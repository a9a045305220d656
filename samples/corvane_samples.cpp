#include "samples/corvane_samples.h"

namespace samples {

namespace {

using fixture::Fs9Builder;

// The airport name list: regions, countries, states, cities and the index
// that ties two airports to them.
void AddNameList(Fs9Builder& file) {
  uint32_t sea = fixture::Fs9IdentNumber("KSEA") << 5;
  uint32_t pdx = fixture::Fs9IdentNumber("KPDX") << 5;
  Fs9Builder::AddBand(file.AddGroup(0x27, 1), 0x0008D000, 1,
                      fixture::Fs9NameListRecord({"K1"}, {"United States"}, {"Oregon", "Washington"},
                                                 {"Portland", "Seattle"},
                                                 {{0, 0, 1, 1, sea}, {0, 0, 0, 0, pdx}}));
}

// A type without a decoder: only its comments are written.
void AddUnlistedType(Fs9Builder& file) {
  Fs9Builder::AddBand(file.AddGroup(0x2C, 2), 0x0008D000, 2, fixture::Bytes(24, 0));
}

// Groups of the band-wise types, each with one band that holds no records.
void AddEmptyBands(Fs9Builder& file) {
  for (uint32_t type : {0x03u, 0x13u, 0x17u, 0x18u, 0x22u, 0x25u, 0x2Bu, 0x2Eu})
    Fs9Builder::AddBand(file.AddGroup(type, 1), 0x0008D000, 0, {});
}

// Boundary and geopol groups without entries.
void AddShapeGroups(Fs9Builder& file) {
  file.AddGroup(0x20, 1);
  file.AddGroup(0x23, 1);
}

}  // namespace

const std::vector<CorvaneSampleKind>& CorvaneSampleKinds() {
  static const std::vector<CorvaneSampleKind> kinds = {
      {"name_list", AddNameList},
      {"unlisted_type", AddUnlistedType},
      {"empty_bands", AddEmptyBands},
      {"shape_groups", AddShapeGroups},
  };
  return kinds;
}

fixture::Bytes CorvaneSampleFile() {
  Fs9Builder file;
  for (const CorvaneSampleKind& kind : CorvaneSampleKinds()) kind.add(file);
  return file.Build();
}

std::vector<std::pair<std::string, fixture::Bytes>> CorvaneSampleParts() {
  std::vector<std::pair<std::string, fixture::Bytes>> parts;
  for (const CorvaneSampleKind& kind : CorvaneSampleKinds()) {
    Fs9Builder file;
    kind.add(file);
    parts.emplace_back(kind.name, file.Build());
  }
  return parts;
}

}  // namespace samples

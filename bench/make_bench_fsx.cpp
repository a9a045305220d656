// Writes a large FSX file for measuring Tarnwick: a scenery-object section
// with objects of every kind in many subsections, exclusion rectangles and
// a model-data section, about SIZE_MB megabytes in all.
//   make_bench_fsx OUT.bgl SIZE_MB
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/byte_builder.h"
#include "tests/support/fsx_object_records.h"
#include "tests/support/fsx_scenery_records.h"

namespace {

using fixture::Bytes;
using fixture::ByteBuilder;

// Builds the same head for a given index every time, so repeated runs give identical objects. The
// multipliers are primes, which scatters neighbours over a 20000-unit square: i = 3 gives latitude
// 148350000 + 3757 and longitude 395020000 + 14187.
fixture::ObjectHead At(uint32_t i) {
  fixture::ObjectHead head;
  head.latitude = 148350000 + (i * 7919) % 20000;
  head.longitude = 395020000 + (i * 104729) % 20000;
  // The cast keeps the low 16 bits, so headings wrap: i = 24 gives 65544, stored as 8.
  head.heading = static_cast<uint16_t>(i * 2731);
  head.altitudeMm = static_cast<int32_t>(i % 5000) * 10;
  head.flags = static_cast<uint16_t>(i & 0x3F);
  head.imageComplexity = static_cast<uint16_t>(i % 5);
  return head;
}

// About 1 MB of scenery records of every kind.
Bytes SceneryChunk() {
  const fixture::Guid model = fixture::MakeGuid(0x7328626A, 0x0380, 0x11D3, 0x9C8500105A0CE62Aull);
  std::vector<Bytes> records;
  size_t size = 0;
  // The size is tested before each record is added, so the chunk reaches at least 1048576 bytes
  // and passes that by less than one record.
  for (uint32_t i = 0; size < (1u << 20); ++i) {
    Bytes r;
    switch (i % 10) {
      case 0:
      case 1:
      case 2: r = fixture::LibraryObjectRecord(At(i), model, 1.0f + i % 3); break;
      case 3: {
        fixture::AttachedObject a;
        a.kind = 0x11;
        a.attachPoint = "attachpt_beacon";
        // Indexes here end in 3, so i % 6 is odd and the argument takes just three values: 504,
        // 502 and 506 for i = 3, 13 and 23.
        a.kindData = fixture::BeaconData(501 + i % 6);
        r = fixture::LibraryObjectRecord(At(i), model, 1.0f);
        Bytes group = fixture::AttachmentGroup(a);
        r.insert(r.end(), group.begin(), group.end());
        break;
      }
      case 4:
      case 5: {
        uint16_t shapes[] = {4, 6, 7, 8, 9, 10};
        // The indexes ending in 4 and 5 reach all six shapes within 30 objects: 4, 5, 14, 15, 24
        // and 25 pick entries 4, 5, 2, 3, 0 and 1.
        uint16_t shape = shapes[i % 6];
        r = fixture::GenericBuildingSceneryRecord(At(i), 1.0f, shape, fixture::OffsetValuedFields(shape));
        break;
      }
      case 6: r = fixture::WindsockRecord(At(i), 5.5f, 3.5f, {211, 211, 211}, {255, 165, 0}, 1); break;
      case 7: r = fixture::EffectRecord(At(i), "fx_chimney_smoke", "Intensity=2"); break;
      case 8:
        r = fixture::RefuelTriggerRecord(At(i), 10.0f, 0x3E, {{-20, -10}, {20, -10}, {20, 10}, {-20, 10}});
        break;
      default:
        r = fixture::WeatherTriggerRecord(At(i), 150.0f, 4, 45.0f, 1.5f, {{-500, -500}, {500, -500}, {0, 500}});
        break;
    }
    // Must come before the move below, which may leave r empty.
    size += r.size();
    records.push_back(std::move(r));
  }
  return fixture::Join(records);
}

Bytes ExclusionChunk() {
  ByteBuilder b;
  // The first argument cycles through 8, 24, 40 and so on up to 120, and each rectangle is shifted
  // by one unit, so no two are equal.
  for (uint32_t i = 0; i < 20000; ++i)
    b.raw(fixture::ExclusionRecord(static_cast<uint16_t>(8 + (i % 8) * 16),
                                   {395020000 + i, 148350000 + i, 395030000 + i, 148360000 + i}));
  return b.bytes();
}

// The count goes out through the pointer because the subsection table in main needs it beside the
// bytes.
Bytes ModelChunk(uint32_t* count) {
  std::vector<fixture::IndexedModel> models;
  for (uint8_t i = 0; i < 4; ++i)
    models.push_back({fixture::CountingGuid(static_cast<uint8_t>(0x10 * i)),
                      fixture::MdlModel(fixture::CountingGuid(static_cast<uint8_t>(0x10 * i + 1)),
                                        "bench_model_" + std::to_string(i), 8, 64 * 1024)});
  *count = static_cast<uint32_t>(models.size());
  return fixture::ModelDataSubsection(models);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_bench_fsx OUT.bgl SIZE_MB\n");
    return 1;
  }
  const size_t target = std::strtoull(argv[2], nullptr, 10) << 20;
  const Bytes scenery = SceneryChunk();
  const Bytes exclusions = ExclusionChunk();
  uint32_t modelCount = 0;
  const Bytes models = ModelChunk(&modelCount);
  // The division rounds down and 1 is added, so the data reaches the target: room for 10.5 chunks
  // gives 11. The comparison keeps the unsigned subtraction from wrapping when the target is
  // small, and one chunk is then written.
  const uint32_t sceneryCount =
      static_cast<uint32_t>(target > exclusions.size() + models.size()
                                ? (target - exclusions.size() - models.size()) / scenery.size() + 1
                                : 1);

  // Header, three section entries, then the three subsection tables, then the data.
  const uint32_t tables = 0x38 + 3 * 20;
  // The first table starts at 56 + 60 = 116. With 10 scenery entries the exclusion table is at
  // 276, the model table at 292 and the data at 308.
  const uint32_t sceneryTable = tables;
  const uint32_t exclusionTable = sceneryTable + 16 * sceneryCount;
  const uint32_t modelTable = exclusionTable + 16;
  // Kept in 64 bits so that the sum can pass the 32-bit limit and still be tested once the layout
  // is complete, before the output file is opened.
  uint64_t data = modelTable + 16;

  ByteBuilder head;
  // These fields add up to 56 bytes, the 0x38 that the header gives as its own size and that the
  // table offsets are counted from.
  head.u16(0x0201).u16(0x1992).u32(0x38).zeros(12).u32(3).zeros(32);
  head.u32(0x25).u32(0).u32(sceneryCount).u32(sceneryTable).u32(16 * sceneryCount);
  head.u32(0x2E).u32(0).u32(1).u32(exclusionTable).u32(16);
  head.u32(0x2B).u32(0).u32(1).u32(modelTable).u32(16);
  for (uint32_t i = 0; i < sceneryCount; ++i) {
    head.u32(0x00865789 + i).u32(0).u32(static_cast<uint32_t>(data)).u32(static_cast<uint32_t>(scenery.size()));
    data += scenery.size();
  }
  // The count is derived from the bytes, at 20 per exclusion record.
  head.u32(0).u32(static_cast<uint32_t>(exclusions.size() / 20)).u32(static_cast<uint32_t>(data));
  head.u32(static_cast<uint32_t>(exclusions.size()));
  data += exclusions.size();
  head.u32(0).u32(modelCount).u32(static_cast<uint32_t>(data)).u32(static_cast<uint32_t>(models.size()));
  data += models.size();
  if (data > 0xFFFFFFFFu) {
    std::fprintf(stderr, "make_bench_fsx: %s MB does not fit 32-bit offsets\n", argv[2]);
    return 1;
  }

  FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  std::fwrite(head.bytes().data(), 1, head.size(), out);
  // The same chunk is repeated once per table entry. The write order of scenery, exclusions and
  // models must match the order in which data was advanced above.
  for (uint32_t i = 0; i < sceneryCount; ++i) std::fwrite(scenery.data(), 1, scenery.size(), out);
  std::fwrite(exclusions.data(), 1, exclusions.size(), out);
  std::fwrite(models.data(), 1, models.size(), out);
  return std::fclose(out) == 0 ? 0 : 1;
}

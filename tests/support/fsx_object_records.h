// Builders of the scenery-object, exclusion and model-data records, shared by
// the tests, the sample generator, the fuzz seed corpus and the benchmark.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/byte_builder.h"
#include "tests/support/fsx_scenery_records.h"

namespace fixture {


// A GUID whose bytes count up from `first`.
Guid CountingGuid(uint8_t first);


// Generic buildings. The shape codes, and how many 16-bit shape fields (from
// record offset 0x36 on) each shape has.
enum BuildingShapeCode : uint16_t {
  kShapeFlat = 4,
  kShapeRidge = 6,
  kShapePeaked = 7,
  kShapeSlant = 8,
  kShapePyramidal = 9,
  kShapeMultiSided = 10,
};
size_t GenericBuildingFieldCount(uint16_t shape);

// The kind data of a generic building, from record offset 0x2C on: scale, two
// unread words, the shape code and the shape fields.
Bytes GenericBuildingBody(float scale, uint16_t shape, const std::vector<uint16_t>& fields);

// A complete generic-building scenery record (id 0x0A): header and kind data.
Bytes GenericBuildingSceneryRecord(const ObjectHead& head, float scale, uint16_t shape,
                                   const std::vector<uint16_t>& fields);

// Shape fields whose values are their own record offsets (0x36, 0x38, ...),
// so every attribute shows where it was read.
std::vector<uint16_t> OffsetValuedFields(uint16_t shape);

// One 20-byte exclusion record.
struct ExclusionEdges {
  uint32_t westLon = 0, northLat = 0, eastLon = 0, southLat = 0;
};
Bytes ExclusionRecord(uint16_t flags, const ExclusionEdges& edges);

// A model in its RIFF container: head; a first chunk that announces
// `firstChunkLength` data bytes and holds that length rounded down to 4; the
// GUID chunk, which announces `guidChunkLength` (16 or more) and likewise
// holds that length rounded down to 4, the GUID first; the name chunk (name,
// zero byte, padding to 4); a last chunk of `payloadBytes` counting bytes.
Bytes MdlModel(const Guid& guid, std::string_view name, uint32_t firstChunkLength = 8, size_t payloadBytes = 24,
               uint32_t guidChunkLength = 16);

// The data of one model-data subsection: the index (GUID, offset, size per
// model) followed by the models, laid end to end.
struct IndexedModel {
  Guid indexGuid;
  Bytes model;
};
Bytes ModelDataSubsection(const std::vector<IndexedModel>& models);

}  // namespace fixture

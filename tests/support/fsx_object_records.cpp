/*
 * Lays out test bytes for buildings, exclusions and models, field by field through a ByteBuilder.
 * A generic building takes two steps: its kind data are built alone, then SceneryRecord puts the
 * object header in front. A model container gets its lengths patched in once the bytes behind them
 * exist, and ModelDataSubsection indexes finished model bytes by their sizes.
 */
#include "tests/support/fsx_object_records.h"

namespace fixture {

Guid CountingGuid(uint8_t first) {
  Guid g{};
  for (size_t i = 0; i < g.size(); ++i) g[i] = static_cast<uint8_t>(first + i);
  return g;
}

size_t GenericBuildingFieldCount(uint16_t shape) {
  switch (shape) {
    case kShapeFlat: return 18;        // 0x36 .. 0x58
    case kShapeRidge: return 22;       // 0x36 .. 0x60
    case kShapePeaked: return 20;      // 0x36 .. 0x5C
    case kShapeSlant: return 25;       // 0x36 .. 0x66
    case kShapePyramidal: return 20;   // 0x36 .. 0x5C
    case kShapeMultiSided: return 17;  // 0x36 .. 0x56
    default: return 0;
  }
}

Bytes GenericBuildingBody(float scale, uint16_t shape, const std::vector<uint16_t>& fields) {
  ByteBuilder b;
  // Ten bytes precede the fields, which puts the first at 0x2C + 10 = 0x36. The field count is not
  // checked against the shape, so a caller can build a body that is too short or too long.
  b.f32(scale).u16(0).u16(0).u16(shape);
  for (uint16_t f : fields) b.u16(f);
  return b.bytes();
}

Bytes GenericBuildingSceneryRecord(const ObjectHead& head, float scale, uint16_t shape,
                                   const std::vector<uint16_t>& fields) {
  return SceneryRecord(0x0A, head, GenericBuildingBody(scale, shape, fields));
}

std::vector<uint16_t> OffsetValuedFields(uint16_t shape) {
  std::vector<uint16_t> fields;
  for (size_t i = 0; i < GenericBuildingFieldCount(shape); ++i) fields.push_back(static_cast<uint16_t>(0x36 + 2 * i));
  return fields;
}

Bytes ExclusionRecord(uint16_t flags, const ExclusionEdges& e) {
  ByteBuilder b;
  b.u16(flags).u16(0).u32(e.westLon).u32(e.northLat).u32(e.eastLon).u32(e.southLat);
  return b.bytes();
}

Bytes MdlModel(const Guid& guid, std::string_view name, uint32_t firstChunkLength, size_t payloadBytes,
               uint32_t guidChunkLength) {
  ByteBuilder b;
  b.text("RIFF").u32(0).text("MDL9");
  b.text("MDLH").u32(firstChunkLength);
  // The reader skips the first chunk by its length rounded down to a multiple
  // of 4, so that many data bytes are written.
  for (uint32_t i = 0; i < (firstChunkLength & ~3u); ++i) b.u8(static_cast<uint8_t>(0xA0 + i));
  b.text("MDLG").u32(guidChunkLength).raw(Bytes(guid.begin(), guid.end()));
  // Starts at 16 because the GUID has filled that much: a length of 22 rounds down to 20 and adds
  // four filler bytes.
  for (uint32_t i = 16; i < (guidChunkLength & ~3u); ++i) b.u8(static_cast<uint8_t>(0xC0 + i));
  size_t nameChunk = b.size();
  b.text("MDLN").u32(0).cstr(name).align(4);
  // The stored length includes the zero byte and the padding but not the 8-byte chunk head:
  // "tower" gives 8.
  b.put32(nameChunk + 4, static_cast<uint32_t>(b.size() - nameChunk - 8));
  b.text("MDLD").u32(static_cast<uint32_t>(payloadBytes));
  for (size_t i = 0; i < payloadBytes; ++i) b.u8(static_cast<uint8_t>(i));
  b.put32(4, static_cast<uint32_t>(b.size() - 8));
  return b.bytes();
}

Bytes ModelDataSubsection(const std::vector<IndexedModel>& models) {
  ByteBuilder b;
  // Offsets count from the start of the index, at 24 bytes per entry. Two models of 100 and 50
  // bytes get offsets 48 and 148.
  size_t offset = 24 * models.size();
  for (const IndexedModel& m : models) {
    b.raw(Bytes(m.indexGuid.begin(), m.indexGuid.end())).u32(static_cast<uint32_t>(offset));
    b.u32(static_cast<uint32_t>(m.model.size()));
    offset += m.model.size();
  }
  for (const IndexedModel& m : models) b.raw(m.model);
  return b.bytes();
}

}  // namespace fixture

/*
 * Builds FSX apron, edge-light, fence, jetway and tower-object subrecords. Counts pass through
 * Count and the tower object's size can be replaced, so a test can make a record whose announced
 * numbers differ from its contents. Vertices are codes already and are written unconverted,
 * longitude first.
 */
#include "tests/support/fsx_apron_records.h"

namespace fixture {

namespace {

constexpr uint16_t kApronVerticesId = 0x0037;
constexpr uint16_t kApronId = 0x0030;
constexpr uint16_t kApronEdgeLightsId = 0x0031;
constexpr uint16_t kJetwayId = 0x003A;
constexpr uint16_t kTowerObjectId = 0x0066;

void PutVertices(ByteBuilder& b, const VertexCodes& vertices) {
  for (const VertexCode& v : vertices) b.u32(v.longitude).u32(v.latitude);
}

// An announced value wins even when it is 0, since only its presence is tested. It changes the
// count field, not the number of entries written.
uint16_t Count(size_t n, std::optional<uint16_t> announced) {
  return announced ? *announced : static_cast<uint16_t>(n);
}

}  // namespace

Bytes ApronVerticesSubrecord(uint8_t surface, const VertexCodes& vertices, std::optional<uint16_t> announced) {
  ByteBuilder b;
  size_t at = b.beginRecord(kApronVerticesId);
  b.u8(surface).u16(Count(vertices.size(), announced));
  PutVertices(b, vertices);
  b.endRecord(at);
  return b.bytes();
}

Bytes ApronSubrecord(uint8_t surface, uint8_t flags) {
  ByteBuilder b;
  size_t at = b.beginRecord(kApronId);
  b.u8(surface).u8(flags).u32(0);
  b.endRecord(at);
  return b.bytes();
}

Bytes ApronEdgeLightsSubrecord(const VertexCodes& vertices, const std::vector<Edge>& edges,
                               std::optional<uint16_t> announcedVertices, std::optional<uint16_t> announcedEdges) {
  ByteBuilder b;
  size_t at = b.beginRecord(kApronEdgeLightsId);
  // Both counts come before both lists. With the 12 zero bytes the vertices start at +24, and the
  // edges follow after 8 bytes per vertex.
  b.u16(1).u16(Count(vertices.size(), announcedVertices)).u16(Count(edges.size(), announcedEdges));
  b.zeros(12);
  PutVertices(b, vertices);
  for (const Edge& e : edges) b.u32(0xFFFFFFFF).u16(e.first).u16(e.second);
  b.endRecord(at);
  return b.bytes();
}

Bytes FenceSubrecord(uint16_t id, const Guid& instanceId, const Guid& profile, const VertexCodes& vertices,
                     std::optional<uint16_t> announced) {
  ByteBuilder b;
  size_t at = b.beginRecord(id);
  b.u16(Count(vertices.size(), announced));
  b.raw(Bytes(instanceId.begin(), instanceId.end())).raw(Bytes(profile.begin(), profile.end()));
  PutVertices(b, vertices);
  b.endRecord(at);
  return b.bytes();
}

Bytes JetwaySubrecord(uint16_t parkingNumber, uint16_t gateName, const Bytes& object) {
  ByteBuilder b;
  size_t at = b.beginRecord(kJetwayId);
  // The object goes in before endRecord, so the jetway's size includes it.
  b.u16(parkingNumber).u16(gateName).u32(0xABCD0123).raw(object);
  b.endRecord(at);
  return b.bytes();
}

Bytes TowerObjectSubrecord(const Bytes& objectAndAttachment, std::optional<uint32_t> sizeField) {
  ByteBuilder b;
  size_t at = b.beginRecord(kTowerObjectId);
  b.u32(0x01020304).raw(objectAndAttachment);
  b.endRecord(at);
  // The size field follows the 2-byte id. The override must come after endRecord, which would
  // otherwise write the real size over it; the contents stay as they are.
  if (sizeField) b.put32(at + 2, *sizeField);
  return b.bytes();
}

}  // namespace fixture

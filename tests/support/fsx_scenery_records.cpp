/*
 * Builds scenery-object records by composing byte strings. The kind-specific functions lay out
 * only the data behind the common header, and SceneryRecord adds that header and the final size.
 * Attached objects have a header of their own and are wrapped by AttachmentGroup between two
 * marker records. SceneryObjectFile joins finished records into one subsection of a file.
 */
#include "tests/support/fsx_scenery_records.h"

#include <algorithm>

#include "tests/support/fsx_builder.h"

namespace fixture {

namespace {

ByteBuilder& PutGuid(ByteBuilder& b, const Guid& g) {
  for (uint8_t byte : g) b.u8(byte);
  return b;
}

}  // namespace

Guid MakeGuid(uint32_t a, uint16_t b, uint16_t c, uint64_t d) {
  Guid g{};
  // The first three parts are stored low byte first and only `d` high byte first, so a =
  // 0x11223344 becomes 44 33 22 11.
  for (int i = 0; i < 4; ++i) g[i] = static_cast<uint8_t>(a >> (8 * i));
  for (int i = 0; i < 2; ++i) g[4 + i] = static_cast<uint8_t>(b >> (8 * i));
  for (int i = 0; i < 2; ++i) g[6 + i] = static_cast<uint8_t>(c >> (8 * i));
  for (int i = 0; i < 8; ++i) g[8 + i] = static_cast<uint8_t>(d >> (8 * (7 - i)));
  return g;
}

Bytes Join(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes SceneryRecord(uint16_t id, const ObjectHead& head, const Bytes& kindData) {
  ByteBuilder b;
  b.u16(id).u16(0).u32(head.longitude).u32(head.latitude).i32(head.altitudeMm);
  b.u16(head.flags).u16(head.pitch).u16(head.bank).u16(head.heading).u16(head.imageComplexity).u16(0);
  PutGuid(b, head.instanceId);
  b.raw(kindData);
  // The size is known only once the kind data are in. The header takes 16 + 12 + 16 = 44 bytes, so
  // a library object with its 20 bytes of data stores 64. The field has 16 bits, so a record must
  // stay below 65536 bytes.
  b.put16(2, static_cast<uint16_t>(b.size()));
  return b.bytes();
}

Bytes LibraryObjectData(const Guid& name, float scale) {
  ByteBuilder b;
  PutGuid(b, name).f32(scale);
  return b.bytes();
}

Bytes LibraryObjectRecord(const ObjectHead& head, const Guid& name, float scale) {
  return SceneryRecord(0x0B, head, LibraryObjectData(name, scale));
}

Bytes EffectData(const std::string& name, const std::string& params) {
  ByteBuilder b;
  b.text(name.substr(0, 80));
  // Keeps the field at 80 bytes whatever the name: 12 characters are followed by 68 zeros, and a
  // longer name is cut to 80 and gets none. The parameter text therefore starts at a fixed offset.
  b.zeros(80 - std::min<size_t>(name.size(), 80));
  b.cstr(params);
  return b.bytes();
}

Bytes EffectRecord(const ObjectHead& head, const std::string& name, const std::string& params) {
  return SceneryRecord(0x0D, head, EffectData(name, params));
}

Bytes WindsockRecord(const ObjectHead& head, float poleHeight, float sockLength, Rgb pole, Rgb sock,
                     uint16_t lighted) {
  ByteBuilder b;
  b.f32(poleHeight).f32(sockLength);
  // Colours are stored blue first, the reverse of the order in Rgb, with a fourth byte of 0xFF.
  b.u8(pole.blue).u8(pole.green).u8(pole.red).u8(0xFF);
  b.u8(sock.blue).u8(sock.green).u8(sock.red).u8(0xFF);
  b.u16(lighted);
  return SceneryRecord(0x0C, head, b.bytes());
}

namespace {

void PutVertices(ByteBuilder& b, const Vertices& vertices) {
  b.u32(static_cast<uint32_t>(vertices.size()));
  for (const auto& [x, z] : vertices) b.f32(x).f32(z);
}

}  // namespace

Bytes RefuelTriggerRecord(const ObjectHead& head, float height, uint32_t fuelAvailability, const Vertices& vertices) {
  ByteBuilder b;
  // Both trigger kinds share record id 0x10. This first word tells them apart, 0 here and 1 for
  // weather, and decides which fields stand before the vertex list.
  b.u16(0).f32(height).u32(fuelAvailability);
  PutVertices(b, vertices);
  return SceneryRecord(0x10, head, b.bytes());
}

Bytes WeatherTriggerRecord(const ObjectHead& head, float height, uint16_t weatherType, float heading, float scalar,
                           const Vertices& vertices) {
  ByteBuilder b;
  b.u16(1).f32(height).u16(weatherType).f32(heading).f32(scalar);
  PutVertices(b, vertices);
  return SceneryRecord(0x10, head, b.bytes());
}

Bytes ExtrusionBridgeRecord(const ExtrusionBridge& bridge) {
  ByteBuilder b;
  PutGuid(b, bridge.profile);
  PutGuid(b, bridge.materialSet);
  b.u32(bridge.sampleLon1).u32(bridge.sampleLat1).u32(0);
  b.u32(bridge.sampleLon2).u32(bridge.sampleLat2).u32(0);
  b.f32(bridge.roadWidth).f32(bridge.probability);
  // The placement count has one byte and the point count two, so more than 255 placements or 65535
  // points would wrap. Both counts come before both lists, and the placements come first.
  b.u8(bridge.suppressPlatform).u8(static_cast<uint8_t>(bridge.placements.size()));
  b.u16(static_cast<uint16_t>(bridge.points.size()));
  for (const Guid& g : bridge.placements) PutGuid(b, g);
  for (const BridgePoint& p : bridge.points) b.u32(p.longitude).u32(p.latitude).i32(p.altitudeMm);
  return SceneryRecord(0x12, bridge.head, b.bytes());
}

Bytes TaxiwaySignRecord(const ObjectHead& head, const std::vector<TaxiwaySign>& signs) {
  ByteBuilder b;
  b.u32(static_cast<uint32_t>(signs.size()));
  for (const TaxiwaySign& s : signs) {
    b.f32(s.easting).f32(s.northing).u16(s.heading).u8(s.size).u8(s.justification).cstr(s.label);
    // The record's kind data start at the even offset 0x2C.
    b.align(2);
  }
  return SceneryRecord(0x0E, head, b.bytes());
}

Bytes BeaconData(uint32_t code) {
  ByteBuilder b;
  b.u32(code);
  return b.bytes();
}

Bytes AttachedObjectRecord(const AttachedObject& a) {
  ByteBuilder b;
  b.u16(a.kind).u16(0).u16(0).u16(a.pitch).u16(a.bank).u16(a.heading);
  b.f32(a.biasX).f32(a.biasY).f32(a.biasZ);
  PutGuid(b, a.instanceId);
  b.u16(a.probability).u16(a.randomness);
  b.raw(a.kindData);
  // Taken before the name is appended, so this word is the offset of the attach-point name. The
  // size at offset 2 is taken after the padding. With 20 bytes of library data and the default
  // name, the offset is 44 + 20 = 64 and the size 64 + 13 = 77, padded to 78.
  b.put16(4, static_cast<uint16_t>(b.size()));
  b.cstr(a.attachPoint);
  b.align(2);
  b.put16(2, static_cast<uint16_t>(b.size()));
  return b.bytes();
}

Bytes AttachmentGroup(const AttachedObject& attached) {
  ByteBuilder b;
  b.u16(0x1002).u16(8).u32(0);
  b.raw(AttachedObjectRecord(attached));
  b.u16(0x1003).u16(4);
  return b.bytes();
}

Bytes SceneryObjectFile(const std::vector<Bytes>& records, uint32_t subsectionId) {
  FsxBuilder file;
  FsxBuilder::AddSubsection(file.AddSection(kSceneryObjectSectionType), subsectionId,
                            static_cast<uint32_t>(records.size()), Join(records));
  return file.Build();
}

}  // namespace fixture

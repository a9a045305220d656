/*
 * Turns plain field structs into the bytes of airport records, their nested subrecords and a few
 * scenery objects. Each builder of a record opens it with beginRecord, appends the fields in
 * stored order and closes it with endRecord, while list entries are first collected in a builder
 * of their own. Children arrive as finished bytes and are appended before the parent is closed, so
 * that the parent's size includes them. Fields are not checked, and several counts can be made to
 * differ from the data, which lets a test build a malformed record.
 */
#include "tests/support/fsx_msfs_records.h"

namespace fixture::msfs {

namespace {

ByteBuilder& GuidBytes(ByteBuilder& b, const Guid& g) {
  for (uint8_t byte : g) b.u8(byte);
  return b;
}

ByteBuilder& VertexBytes(ByteBuilder& b, const std::vector<Vertex>& vertices) {
  for (const Vertex& v : vertices) b.u32(v.longitude).u32(v.latitude);
  return b;
}

// A subrecord with the u16 entry count at 0x06 and the entries from 0x08.
Bytes EntryListSubrecord(uint16_t id, size_t count, const ByteBuilder& entries) {
  ByteBuilder b;
  size_t at = b.beginRecord(id);
  b.u16(static_cast<uint16_t>(count));
  b.raw(entries.bytes());
  b.endRecord(at);
  return b.bytes();
}

// Stores a count that is off by `extra` while the list itself stays as it is: 4 vertices with
// extra 1 announce 5. The cast wraps, so 0 vertices with extra -1 announce 65535.
uint16_t Count(size_t n, int extra) { return static_cast<uint16_t>(static_cast<int>(n) + extra); }

}  // namespace

Bytes AirportRecord(const AirportHead& h, const std::vector<Bytes>& subrecords) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x0056);
  // Skips from the end of the 6-byte record head to 0x0C, where the position starts. The padding
  // further down likewise runs from 0x36 to 0x44, where the subrecords begin.
  b.zeros(0x0C - 6);
  b.u32(h.longitude).u32(h.latitude).i32(h.altitudeMm);
  b.u32(h.towerLongitude).u32(h.towerLatitude).i32(h.towerAltitudeMm);
  b.f32(h.magvar).u32(h.ident).u32(0).u32(h.fuelWord);
  b.u8(0).u8(h.traffic).zeros(0x44 - 0x36);
  for (const Bytes& s : subrecords) b.raw(s);
  b.endRecord(at);
  return b.bytes();
}

Bytes RunwaySubrecord(const Runway& r, const std::vector<Bytes>& children) {
  uint8_t deformations = 0;
  // Recognises a deformation by its low-byte-first id 0x003E. The size test keeps a child shorter
  // than two bytes from being read past its end; such a child is still appended below.
  for (const Bytes& c : children)
    if (c.size() >= 2 && c[0] == 0x3E && c[1] == 0) ++deformations;
  ByteBuilder b;
  size_t at = b.beginRecord(0x00CE);
  b.u8(r.surface).u8(deformations).u8(r.number).u8(r.designator);
  b.u8(0).u8(0);  // the reciprocal end, not read
  b.u32(r.primaryIls).u32(r.secondaryIls);
  b.u32(r.longitude).u32(r.latitude).i32(r.altitudeMm);
  b.f32(r.length).f32(r.width).f32(r.heading).f32(r.patternAltitude);
  b.u8(r.markingsA).u8(r.markingsB).u8(r.lights).u8(r.pattern);
  // The four marking and light bytes end at 0x34, so this padding puts the falloff at 0x48.
  // Material and colour follow it, and the children start at 0x60.
  b.zeros(0x48 - 0x34).f32(r.falloff);
  GuidBytes(b, r.material).u32(r.colour);
  for (const Bytes& c : children) b.raw(c);
  b.endRecord(at);
  return b.bytes();
}

Bytes PavementChild(uint16_t id, const Guid& material, float length, float width, uint16_t surfaceCode) {
  ByteBuilder b;
  size_t at = b.beginRecord(id);
  b.u16(surfaceCode);
  GuidBytes(b, material).f32(length).f32(width);
  b.endRecord(at);
  return b.bytes();
}

Bytes VasiChild(uint16_t id, uint16_t type, float biasX, float biasZ, float spacing, float pitch) {
  ByteBuilder b;
  size_t at = b.beginRecord(id);
  b.u16(type).f32(biasX).f32(biasZ).f32(spacing).f32(pitch);
  b.endRecord(at);
  return b.bytes();
}

Bytes DeformationChild(float ratio, float altitude, float before, float after) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x003E);
  b.u16(0).f32(ratio).f32(altitude).f32(before).f32(after);
  b.endRecord(at);
  return b.bytes();
}

Bytes MarkingBiasChild(float primary, float secondary) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x0065);
  b.u16(0).f32(primary).f32(secondary);
  b.endRecord(at);
  return b.bytes();
}

Bytes ParkingsSubrecord(const std::vector<Parking>& parkings) {
  ByteBuilder e;
  for (const Parking& p : parkings) {
    // Packs five fields into one word, masking the first four so that a large value cannot spill
    // into its neighbour. Name 1, pushBack 2, type 3, number 5 and one airline code give
    // 0x01005381. The code count in the top byte is what tells the length of the entry: 56 bytes
    // plus 4 for each code.
    uint32_t word = (p.name & 0x3Fu) | (p.pushBack & 3u) << 6 | (p.type & 0x0Fu) << 8 |
                    (p.number & 0x0FFFu) << 12 | static_cast<uint32_t>(p.airlineCodes.size()) << 24;
    e.u32(word).f32(p.radius).f32(p.heading);
    for (float tee : p.teeOffsets) e.f32(tee);
    e.u32(p.longitude).u32(p.latitude).u32(0).f32(p.numberBiasX).f32(p.numberBiasZ).u32(0).f32(p.numberHeading);
    for (const std::string& code : p.airlineCodes)
      for (size_t i = 0; i < 4; ++i) e.u8(i < code.size() ? static_cast<uint8_t>(code[i]) : 0);
  }
  return EntryListSubrecord(0x00E7, parkings.size(), e);
}

Bytes PathsSubrecord(const std::vector<Path>& paths) {
  ByteBuilder e;
  for (const Path& p : paths) {
    // The designator takes the top four bits of its word, so 3 is stored as 0x3000 and bits above
    // the fourth are lost in the cast. The fields add up to 48 bytes an entry, with the end index
    // last at 46.
    e.u16(p.start).u16(static_cast<uint16_t>(p.designator << 12)).u8(p.kind).u8(p.numberOrName).u8(p.lines);
    e.u8(p.surfaceCode).f32(p.width).u32(p.weightLimit).u32(0).u16(0).u16(48);
    GuidBytes(e, p.material).u32(p.colour).u8(0).u8(p.merging).u16(p.end);
  }
  return EntryListSubrecord(0x00D4, paths.size(), e);
}

Bytes ApronSubrecord(const Apron& a) {
  // A polygon of n vertices splits into n - 2 triangles. The guard is needed because the
  // subtraction is unsigned and would wrap to a huge count below 2 vertices.
  size_t triangles = a.vertices.size() >= 3 ? a.vertices.size() - 2 : 0;
  ByteBuilder b;
  size_t at = b.beginRecord(0x00D3);
  b.u8(a.flags).u8(a.opacity).u32(a.colour);
  GuidBytes(b, a.material).f32(a.tiling).f32(a.heading).f32(a.falloff).i32(a.priority);
  // Only the stored vertex count can be overridden. The triangle count and the data still follow
  // the real list, so 5 vertices give 3 triangles and 18 zero bytes whatever is announced.
  b.u16(a.vertexCount == 0xFFFF ? static_cast<uint16_t>(a.vertices.size()) : a.vertexCount);
  b.u16(static_cast<uint16_t>(triangles));
  VertexBytes(b, a.vertices).zeros(6 * triangles).align(4);
  b.endRecord(at);
  return b.bytes();
}

Bytes PaintedLineSubrecord(uint8_t type, uint8_t trueAngle, const Guid& material, const std::vector<Vertex>& vertices,
                           int extraCount) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x00CF);
  b.u8(type).u8(trueAngle).u16(Count(vertices.size(), extraCount)).u16(0);
  GuidBytes(b, material);
  VertexBytes(b, vertices);
  b.endRecord(at);
  return b.bytes();
}

Bytes HatchedAreaSubrecord(uint16_t type, float heading, float spacing, const std::vector<Vertex>& vertices,
                           int extraCount) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x00D8);
  b.u16(type).u16(0).u16(Count(vertices.size(), extraCount)).f32(heading).f32(spacing);
  VertexBytes(b, vertices);
  b.endRecord(at);
  return b.bytes();
}

Bytes EdgeLightsSubrecord(float spacing, const std::vector<Vertex>& vertices, uint16_t edgeCount, int extraCount) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x0031);
  // The edge count is stored as given, and no edge entries are written after the vertices.
  b.u8(0).u8(1).u16(Count(vertices.size(), extraCount)).u16(edgeCount).zeros(8).f32(spacing);
  VertexBytes(b, vertices);
  b.endRecord(at);
  return b.bytes();
}

Bytes NavaidDeleteRecord(uint32_t airportIdent) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x00DB);
  b.u16(0).u32(airportIdent).u32(0);
  b.endRecord(at);
  return b.bytes();
}

Bytes WindsockRecord(const ObjectHead& head, float poleHeight, float sockLength) {
  ByteBuilder kind;
  // Holds just the bytes particular to a windsock; SceneryRecord combines them with the object id
  // and the common head.
  kind.f32(poleHeight).f32(sockLength).u32(0).u8(0x80).u8(0x80).u8(0xFF).u8(0).u16(0).u16(8).text("Windsock").u16(0);
  return SceneryRecord(0x18, head, kind.bytes());
}

Bytes SimObjectRecord(const ObjectHead& head, float scale, const std::string& title, int64_t length) {
  ByteBuilder kind;
  // Any negative length stores the real title size. Other values are stored as they are while the
  // whole title is still written, so the two can disagree.
  kind.f32(scale).u32(static_cast<uint32_t>(length < 0 ? static_cast<int64_t>(title.size()) : length)).text(title).u16(0);
  return SceneryRecord(0x19, head, kind.bytes());
}

}  // namespace fixture::msfs

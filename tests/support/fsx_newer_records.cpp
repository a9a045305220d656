/*
 * Builds the airport record 0x00AB, the subrecords that go inside it and the summary record
 * 0x00AA. List builders collect their entries in a second ByteBuilder, which CountedSubrecord then
 * wraps with a head and count. Optional `announced` arguments change a stored count without
 * changing the data, so that a test can make the two disagree. Parents take their children as
 * finished bytes, so a nested record is built from the inside out.
 */
#include "tests/support/fsx_newer_records.h"

namespace fixture {

namespace {

ByteBuilder& Block(ByteBuilder& b, const Block16& block) {
  for (uint8_t byte : block) b.u8(byte);
  return b;
}

// A subrecord with the u16 entry count at 0x06 and the entries from 0x08.
Bytes CountedSubrecord(uint16_t id, uint16_t count, const ByteBuilder& entries) {
  ByteBuilder b;
  size_t at = b.beginRecord(id);
  b.u16(count).raw(entries.bytes());
  b.endRecord(at);
  return b.bytes();
}

ByteBuilder& Triangles(ByteBuilder& b, const Triangulation& t) {
  // The announced pair replaces just the two counts. The zero-filled data is sized from the real
  // numbers, so 4 vertices and 2 triangles take 32 + 12 = 44 bytes before padding.
  auto counts = t.announced.value_or(std::pair<uint16_t, uint16_t>{t.vertices, t.triangles});
  b.u16(counts.first).u16(counts.second);
  b.zeros(size_t{t.vertices} * 8 + size_t{t.triangles} * 6);
  return b.align(4);
}

}  // namespace

Bytes NewerAirportRecordBytes(const AirportFields& f, const std::vector<Bytes>& subrecords, const NewerHead& head) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x00AB);
  // The counts come from `head` and are not derived from `subrecords`, so the caller has to keep
  // them in step where that matters.
  for (uint8_t count : head.counts) b.u8(count);
  b.u32(f.longitude).u32(f.latitude).i32(f.altitudeMm);
  b.u32(f.towerLongitude).u32(f.towerLatitude).i32(f.towerAltitudeMm);
  b.f32(f.magvar).u32(f.ident);
  b.u32(0).u32(f.fuelWord).u8(head.byte34).u8(f.traffic).u16(head.bytes36);
  b.u32(head.approachCount);
  for (const Bytes& s : subrecords) b.raw(s);
  b.endRecord(at);
  return b.bytes();
}

Bytes NewerRunwaySubrecord(const NewerRunwayFields& nf, const std::vector<Bytes>& details) {
  const RunwayFields& f = nf.runway;
  ByteBuilder b;
  size_t at = b.beginRecord(0x003E);
  // The surface code keeps its low 7 bits because bit 7 is the transparency flag: surface 4 with
  // transparency is stored as 0x84.
  b.u8(static_cast<uint8_t>((f.surface & 0x7F) | (nf.transparent ? 0x80 : 0))).u8(nf.surfaceHighByte);
  b.u8(f.number).u8(f.designator).zeros(2);
  b.u32(f.primaryIls).u32(f.secondaryIls);
  b.u32(f.longitude).u32(f.latitude).i32(f.altitudeMm);
  b.f32(f.length).f32(f.width).f32(f.heading).f32(f.patternAltitude);
  b.u8(f.markingsA).u8(f.markingsB).u8(f.lights).u8(f.pattern);
  Block(b, nf.block);
  for (const Bytes& d : details) b.raw(d);
  b.endRecord(at);
  return b.bytes();
}

Bytes NewerApproachLightsDetail(uint16_t id, uint8_t flags, uint8_t strobes, const std::array<uint8_t, 8>& unknown) {
  ByteBuilder b;
  size_t at = b.beginRecord(id);
  b.u8(flags).u8(strobes);
  for (uint8_t byte : unknown) b.u8(byte);
  b.endRecord(at);
  return b.bytes();
}

Bytes NewerTaxiwayPathsSubrecord(uint16_t id, const std::vector<NewerTaxiwayPath>& paths,
                                 std::optional<uint16_t> announced) {
  ByteBuilder e;
  for (const NewerTaxiwayPath& n : paths) {
    const TaxiwayPath& p = n.path;
    // The two draw flags share the byte with the path type, so type 1 with both set becomes 0x61.
    uint8_t type = static_cast<uint8_t>(p.type | (n.drawSurface ? 0x20 : 0) | (n.drawDetail ? 0x40 : 0));
    // The end index has 12 bits and the designator the 4 above them: end 5 with designator 2 is
    // stored as 0x2005. An end above 4095 loses its high bits.
    e.u16(p.start).u16(static_cast<uint16_t>((p.end & 0x0FFF) | (p.designator & 0xF) << 12));
    e.u8(type).u8(p.numberOrName).u8(p.flags).u8(p.surface);
    e.f32(p.width).u32(p.weightLimit).u32(n.bytes16);
    Block(e, n.block);
    // The id selects the entry layout as well as the subrecord's type. Entries of 0x00AE have
    // these four extra bytes and take 40 bytes instead of 36, so an entry list cannot be reused
    // under another id.
    if (id == 0x00AE) e.u8(n.flatten).u8(n.byte37).u16(n.nameCopy);
  }
  return CountedSubrecord(id, announced.value_or(static_cast<uint16_t>(paths.size())), e);
}

Bytes NewerTaxiwayPointsSubrecord(const std::vector<NewerTaxiwayPoint>& points, std::optional<uint16_t> announced) {
  ByteBuilder e;
  for (const NewerTaxiwayPoint& n : points) {
    const TaxiwayPoint& p = n.point;
    e.u8(p.type).u8(p.orientation).u16(n.bytes2).u32(p.longitude).u32(p.latitude).i32(n.altitudeMm);
  }
  return CountedSubrecord(0x00AC, announced.value_or(static_cast<uint16_t>(points.size())), e);
}

Bytes NewerTaxiwayParkingSubrecord(const std::vector<NewerTaxiwayParking>& parkings,
                                   std::optional<uint16_t> announced) {
  ByteBuilder e;
  for (const NewerTaxiwayParking& n : parkings) {
    const TaxiwayParking& p = n.parking;
    // ParkingWord supplies the lower fields, and the number of airline codes is added from bit 24
    // up.
    e.u32(ParkingWord(p) | static_cast<uint32_t>(p.airlineCodes.size()) << 24);
    e.f32(p.radius).f32(p.heading);
    for (float tee : p.teeOffsets) e.f32(tee);
    e.u32(p.longitude).u32(p.latitude).i32(n.altitudeMm);
    for (const std::string& code : p.airlineCodes) {
      // Writes exactly four bytes a code, cutting or zero-padding it, so that the code count alone
      // gives the length of this tail.
      for (size_t i = 0; i < 4; ++i) e.u8(i < code.size() ? static_cast<uint8_t>(code[i]) : 0);
    }
  }
  return CountedSubrecord(0x00AD, announced.value_or(static_cast<uint16_t>(parkings.size())), e);
}

Bytes EditorApronSubrecord(uint8_t surface, uint8_t flags, const Block16& block, const Triangulation& t) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x0041);
  // Unlike 0x00B0 below, this form has no altitude between the block and the triangulation counts.
  b.u8(surface).u8(flags);
  Block(b, block);
  Triangles(b, t);
  b.endRecord(at);
  return b.bytes();
}

Bytes NewerApronVerticesSubrecord(uint8_t surface, int32_t altitudeMm, const VertexCodes& vertices, uint8_t byte07,
                                  const Block16& block, std::optional<uint16_t> announced) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x00AF);
  b.u8(surface).u8(byte07);
  Block(b, block);
  b.i32(altitudeMm).u16(announced.value_or(static_cast<uint16_t>(vertices.size())));
  for (const VertexCode& v : vertices) b.u32(v.longitude).u32(v.latitude);
  // The fields before the vertices take 30 bytes and each vertex 8, so two bytes of padding are
  // needed to reach a multiple of 4: one vertex gives 38, padded to 40.
  b.align(4);
  b.endRecord(at);
  return b.bytes();
}

Bytes NewerApronSubrecord(uint8_t surface, uint8_t flags, int32_t altitudeMm, const Block16& block,
                          const Triangulation& t) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x00B0);
  b.u8(surface).u8(flags);
  Block(b, block);
  b.i32(altitudeMm);
  // The triangulation pads the whole record, not just its own part: 3 vertices and 1 triangle end
  // at 32 + 24 + 6 = 62, padded to 64.
  Triangles(b, t);
  b.endRecord(at);
  return b.bytes();
}

Bytes HelipadObjectSubrecord(const Bytes& object, std::optional<uint32_t> sizeField) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x00B5);
  // The inner size counts the object alone, without the two zero bytes after it. Replacing it
  // leaves the object's bytes unchanged.
  b.u32(sizeField.value_or(static_cast<uint32_t>(object.size()))).raw(object).u16(0);
  b.endRecord(at);
  return b.bytes();
}

Bytes NewerApproachSubrecord(const NewerApproachFields& f, const std::vector<Bytes>& children) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x00B6);
  // The three zero bytes bring the fix fields to 0x0C; the children start at 0x24.
  b.u8(f.suffix).u8(f.runway).u8(f.typeByte).zeros(3);
  b.u32(f.fixType).u32(f.fixIdent).u32(f.fixRegion).f32(f.altitude).f32(f.heading).f32(f.missedAltitude);
  for (const Bytes& c : children) b.raw(c);
  b.endRecord(at);
  return b.bytes();
}

Bytes NewerTransitionSubrecord(const NewerTransitionFields& f, const std::vector<LegFields>& legs) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x00B7);
  // The leg count is a single byte and wraps above 255, while LegsSubrecord is still given the
  // full list.
  b.u8(f.type).u8(static_cast<uint8_t>(legs.size()));
  b.u32(f.fixType).u32(f.fixIdent).u32(f.fixRegion).f32(f.altitude);
  // When present, the block sits before the legs and moves them back by 16 bytes. It is written
  // whenever it is set, without regard to the transition type.
  if (f.dmeBlock) Block(b, *f.dmeBlock);
  b.raw(LegsSubrecord(0x002F, legs));
  b.endRecord(at);
  return b.bytes();
}

Bytes NewerAirportSummaryRecord(uint32_t ident, uint32_t fuelAvailability) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x00AA);
  // The padding is written as differences of offsets: the ident lands at 0x14 and the fuel word at
  // 0x28, and the record ends at 0x3C.
  b.zeros(0x14 - 6).u32(ident).zeros(0x28 - 0x18).u32(fuelAvailability).zeros(16);
  b.endRecord(at);
  return b.bytes();
}

}  // namespace fixture

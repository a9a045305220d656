/*
 * Writes a runway subrecord and the detail subrecords that nest inside it. Details are built
 * first, each complete with its own head, and RunwaySubrecord copies them in unchanged.
 */
#include "tests/support/fsx_runway_records.h"

namespace fixture {

Bytes RunwaySubrecord(const RunwayFields& f, const std::vector<Bytes>& details) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x0004);
  b.u16(f.surface).u8(f.number).u8(f.designator).zeros(2);
  b.u32(f.primaryIls).u32(f.secondaryIls);
  b.u32(f.longitude).u32(f.latitude).i32(f.altitudeMm);
  b.f32(f.length).f32(f.width).f32(f.heading).f32(f.patternAltitude);
  b.u8(f.markingsA).u8(f.markingsB).u8(f.lights).u8(f.pattern);
  for (const Bytes& d : details) b.raw(d);
  // Must follow the loop over the details so that the size covers them. The fixed part alone is
  // 0x34 bytes, so one PavementDetail of 6 + 10 = 16 bytes makes it 0x44.
  b.endRecord(at);
  return b.bytes();
}

Bytes PavementDetail(uint16_t id, uint16_t surface, float length, float width) {
  ByteBuilder b;
  size_t at = b.beginRecord(id);
  b.u16(surface).f32(length).f32(width);
  b.endRecord(at);
  return b.bytes();
}

Bytes VasiDetail(uint16_t id, uint16_t type, float biasX, float biasZ, float spacing, float pitch) {
  ByteBuilder b;
  size_t at = b.beginRecord(id);
  b.u16(type).f32(biasX).f32(biasZ).f32(spacing).f32(pitch);
  b.endRecord(at);
  return b.bytes();
}

Bytes ApproachLightsDetail(uint16_t id, uint8_t flags, uint8_t strobes) {
  ByteBuilder b;
  size_t at = b.beginRecord(id);
  b.u8(flags).u8(strobes);
  b.endRecord(at);
  return b.bytes();
}

}  // namespace fixture

/*
 * Builds FSX approach subrecords from the inside out: legs become fixed-size blocks, a legs
 * subrecord wraps them, and a transition or approach encloses finished subrecords. Outer records
 * are closed after their contents, so their sizes cover what is nested in them.
 */
#include "tests/support/fsx_approach_records.h"

namespace fixture {

Bytes LegBytes(const LegFields& f) {
  ByteBuilder b;
  b.u8(f.type).u8(f.altitudeDescriptor).u8(f.turnDirection).u8(f.flags);
  b.u32(f.fix).u32(f.fixRegion).u32(f.recommended).u32(f.recommendedRegion);
  b.f32(f.theta).f32(f.rho).f32(f.course).f32(f.timeOrDistance).f32(f.altitude1).f32(f.altitude2);
  return b.bytes();
}

Bytes LegsSubrecord(uint16_t id, const std::vector<LegFields>& legs) {
  ByteBuilder b;
  size_t at = b.beginRecord(id);
  // The count sits at +6 and the legs start at +8, so two legs make 8 + 2 * 44 = 96 bytes.
  b.u16(static_cast<uint16_t>(legs.size()));
  for (const LegFields& leg : legs) b.raw(LegBytes(leg));
  b.endRecord(at);
  return b.bytes();
}

Bytes TransitionSubrecord(const TransitionFields& f, const std::vector<LegFields>& legs) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x002C);
  b.u8(f.type).u8(0).u32(f.fix).u32(f.fixRegion).f32(f.altitude);
  // This block takes 16 bytes and moves the legs subrecord from +20 to +36, so a reader must check
  // the type first.
  if (f.type == 2) b.u32(f.dmeIdent).u32(f.dmeRegion).i32(f.radial).f32(f.distance);
  b.raw(LegsSubrecord(0x002F, legs));
  b.endRecord(at);
  return b.bytes();
}

Bytes ApproachSubrecord(const ApproachFields& f, const std::vector<Bytes>& children) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x0024);
  b.u8(f.suffix).u8(f.runway).u8(f.typeByte).zeros(3);
  b.u32(f.fix).u32(f.fixRegion).f32(f.altitude).f32(f.heading).f32(f.missedAltitude);
  for (const Bytes& c : children) b.raw(c);
  b.endRecord(at);
  return b.bytes();
}

}  // namespace fixture

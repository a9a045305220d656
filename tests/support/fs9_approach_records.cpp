/*
 * Builds approach subrecords from the inside out: leg lists become children of a transition or an
 * approach, and transitions become children of an approach. Children are appended as finished
 * bytes, in the order the caller joined them.
 */
#include "tests/support/fs9_approach_records.h"

namespace fixture {

Bytes Fs9LegList(uint16_t id, const std::vector<Fs9Leg>& legs) {
  ByteBuilder b;
  size_t at = b.beginRecord(id);
  b.u16(static_cast<uint16_t>(legs.size()));
  for (const Fs9Leg& leg : legs) {
    b.u8(leg.type).u8(leg.altitudeDescriptor).u8(leg.turnDirection).u8(leg.flags);
    b.u32(leg.fixIdentField).u32(leg.fixRegionField).u32(leg.recommendedIdentField).u32(leg.recommendedRegionField);
    b.f32(leg.theta).f32(leg.rho).f32(leg.course).f32(leg.timeOrDistance).f32(leg.altitude1).f32(leg.altitude2);
  }
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9TransitionSubrecord(const Fs9Transition& t) {
  ByteBuilder b;
  size_t at = b.beginRecord(kFs9TransitionId);
  b.u8(t.type).u8(0).u32(t.fixIdentField).u32(t.fixRegionField).f32(t.altitude);
  // Only a DME arc carries these 16 bytes, so the children start at +36 for type 2 and at +20
  // otherwise.
  if (t.type == 2) b.u32(t.dmeIdentField).u32(t.dmeRegionField).i32(t.radial).f32(t.distance);
  b.raw(t.children);
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9ApproachSubrecord(const Fs9Approach& a) {
  ByteBuilder b;
  size_t at = b.beginRecord(kFs9ApproachId);
  b.u8(a.suffix).u8(a.runwayNumber);
  // Type 4, designator 2 and the overlay bit give 0x04 | 0x20 | 0x80 = 0xA4.
  b.u8(static_cast<uint8_t>((a.type & 15) | (a.designator & 7) << 4 | (a.gpsOverlay ? 0x80 : 0)));
  b.zeros(3).u32(a.fixIdentField).u32(a.fixRegionField).f32(a.altitude).f32(a.heading).f32(a.missedAltitude);
  b.raw(a.children);
  b.endRecord(at);
  return b.bytes();
}

}  // namespace fixture

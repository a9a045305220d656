/*
 * Serialises plain structs into the bytes of airport records and their subrecords. Each builder
 * opens a record, appends the fields in file order and closes it with the position that
 * beginRecord returned. The results nest: runway children go into a runway subrecord, and finished
 * subrecords go into the airport record. Positions are written as longitude, latitude, altitude.
 */
#include "tests/support/fs9_airport_records.h"

#include "tests/support/fs9_navaid_records.h"

namespace fixture {

Bytes Fs9Subrecord(uint16_t id, const Bytes& payload) {
  ByteBuilder b;
  size_t at = b.beginRecord(id);
  b.raw(payload);
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9AirportRecord(const Fs9Airport& airport) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x03);
  // With the 6-byte head these zeros put the airport's longitude at +12; the fixed fields then run
  // up to +52, where the leading subrecords start.
  b.zeros(6);
  b.i32(Fs9Longitude(airport.lon)).i32(Fs9Latitude(airport.lat)).i32(airport.altitudeMm);
  b.i32(Fs9Longitude(airport.towerLon)).i32(Fs9Latitude(airport.towerLat)).i32(airport.towerAltitudeMm);
  b.f32(airport.magvar).u32(airport.identField).u32(0).u32(airport.services);
  b.raw(airport.leading).raw(Fs9NameSubrecord(airport.name)).raw(airport.subrecords);
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9DeleteAirportSubrecord(const Fs9DeleteAirport& d) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x33);
  b.u16(d.flags);
  if (d.flagsOnly) {
    // Head 6, flags 2 and these 2 zero bytes make the 10-byte form; the three lists are ignored
    // here.
    b.u16(0);
  } else {
    // Each count is one byte, so a list may hold at most 255 entries to agree with its count.
    b.u8(static_cast<uint8_t>(d.runways.size())).u8(static_cast<uint8_t>(d.starts.size()));
    b.u8(static_cast<uint8_t>(d.frequencies.size())).u8(0);
    for (const Fs9DeleteRunway& r : d.runways) b.u8(r.surface).u8(r.number).u8(0).u8(r.designator << 4);
    for (const Fs9DeleteStart& s : d.starts) b.u8(s.number).u8(s.designator).u8(s.type).u8(0);
    // The mask keeps the frequency out of the type's bits: 118000000 Hz (0x07088980) with type 5
    // gives 0x57088980.
    for (const Fs9DeleteFrequency& f : d.frequencies) b.u32((f.frequencyHz & 0x0FFFFFFF) | uint32_t{f.type} << 28);
  }
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9StartSubrecord(const Fs9Start& s) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x11);
  // Type 1 with designator 2 gives 0x12; the mask keeps a large designator from changing the type.
  b.u8(s.number).u8(static_cast<uint8_t>(s.type << 4 | (s.designator & 15)));
  b.i32(Fs9Longitude(s.lon)).i32(Fs9Latitude(s.lat)).i32(s.altitudeMm).f32(s.heading);
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9ComSubrecord(uint16_t type, int32_t frequencyHz, const std::string& name) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x12);
  b.u16(type).i32(frequencyHz).cstr(name);
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9HelipadSubrecord(const Fs9Helipad& h) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x26);
  b.u8(h.surface).u8(h.flags).u32(0);
  b.i32(Fs9Longitude(h.lon)).i32(Fs9Latitude(h.lat)).i32(h.altitudeMm);
  b.f32(h.length).f32(h.width).f32(h.heading);
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9RunwaySubrecord(const Fs9Runway& r) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x04);
  b.u16(r.surface).u8(r.number).u8(r.designator).u8(r.secondaryNumber).u8(r.secondaryDesignator);
  b.u32(r.primaryIls).u32(r.secondaryIls);
  b.i32(Fs9Longitude(r.lon)).i32(Fs9Latitude(r.lat)).i32(r.altitudeMm);
  b.f32(r.length).f32(r.width).f32(r.heading).f32(r.patternAltitude);
  b.u16(r.markings).u8(r.lights).u8(r.pattern);
  // The fixed fields end at +52, so the first child's head starts there.
  b.raw(r.children);
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9RunwaySurfaceChild(uint16_t id, uint16_t surface, float length, float width, bool withWidth) {
  ByteBuilder b;
  size_t at = b.beginRecord(id);
  b.u16(surface).f32(length);
  // The subrecord takes 16 bytes with the width and 12 without it, and the closing size follows.
  if (withWidth) b.f32(width);
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9VasiChild(uint16_t id, uint16_t type, float biasX, float biasZ, float spacing, float pitch) {
  ByteBuilder b;
  size_t at = b.beginRecord(id);
  b.u16(type).f32(biasX).f32(biasZ).f32(spacing).f32(pitch);
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9ApproachLightsChild(uint16_t id, uint8_t system, uint8_t strobes) {
  ByteBuilder b;
  size_t at = b.beginRecord(id);
  b.u8(system).u8(strobes);
  b.endRecord(at);
  return b.bytes();
}

}  // namespace fixture

/*
 * Turns placements and per-kind values into FS2004 scenery bytes. The builders of single object
 * kinds gather their data in a local ByteBuilder and pass it to Fs9SceneryRecord, which puts the
 * common head before it. The attached beacon, the exclusion and the model band have layouts of
 * their own and bypass that head. Nothing is shared between calls, so the caller joins the
 * returned pieces in file order.
 */
#include "tests/support/fs9_object_records.h"

#include <algorithm>
#include <cmath>

namespace fixture {

// Raw latitude grows southward from the pole: 90 gives 0, 0 gives 1 << 28 and -90 gives 1 << 29.
int32_t Fs9RawLatitude(double degrees) {
  return static_cast<int32_t>(std::llround((90.0 - degrees) * (1 << 28) / 90.0));
}

// 480 degrees span 1 << 30 units, so -180 gives 0 and 0 gives 180/480 of the span, 3 << 27.
int32_t Fs9RawLongitude(double degrees) {
  return static_cast<int32_t>(std::llround((degrees + 180.0) * (1 << 30) / 480.0));
}

Bytes Fs9SceneryRecord(uint16_t kind, const Fs9Placement& place, const Bytes& data) {
  ByteBuilder b;
  // The size counts the head too and has 16 bits, so data may hold at most 65507 bytes.
  b.u16(kind).u16(static_cast<uint16_t>(28 + data.size()));
  b.i32(place.longitude).i32(place.latitude).i32(place.altitudeMm);
  b.u16(place.altitudeIsAgl).u16(place.pitch).u16(place.bank).u16(place.heading).u32(place.imageComplexity);
  b.raw(data);
  return b.bytes();
}

Bytes Fs9GenericBuilding(const Fs9Placement& place, float scale, uint16_t roofKind,
                         const std::vector<uint16_t>& words) {
  ByteBuilder d;
  d.f32(scale).u32(0).u16(roofKind);
  for (uint16_t w : words) d.u16(w);
  return Fs9SceneryRecord(1, place, d.bytes());
}

Bytes Fs9LibraryObject(const Fs9Placement& place, const Fs9ObjectId& id, float scale) {
  ByteBuilder d;
  for (uint32_t word : id) d.u32(word);
  d.f32(scale);
  return Fs9SceneryRecord(2, place, d.bytes());
}

Bytes Fs9AttachedBeacon(uint16_t pitch, uint16_t bank, uint16_t heading, uint8_t beaconCode,
                        const std::string& attachPointName) {
  ByteBuilder b;
  b.u16(0x1000).u32(0).u16(0);  // mark, block size, length: filled below
  b.u16(0).u16(pitch).u16(bank).u16(heading);
  b.zeros(12).u8(beaconCode).zeros(3).cstr(attachPointName).align(2);
  uint32_t total = static_cast<uint32_t>(b.size());
  // Both lengths depend on the padded name: three characters and the zero byte end at 36, so +2
  // gets 36 and +6 gets 28.
  b.put32(2, total);
  b.put16(6, static_cast<uint16_t>(total - 8));
  return b.bytes();
}

Bytes Fs9Windsock(const Fs9Placement& place, float poleHeight, float sockLength, uint32_t poleColor,
                  uint32_t sockColor, uint16_t lighted) {
  ByteBuilder d;
  d.f32(poleHeight).f32(sockLength).u32(poleColor).u32(sockColor).u16(lighted).u16(0);
  return Fs9SceneryRecord(3, place, d.bytes());
}

Bytes Fs9Effect(const Fs9Placement& place, const std::string& name, const Bytes& tail) {
  ByteBuilder d;
  // Name and zeros always make 80 bytes, which keeps the tail at +108 of the record; a name of 80
  // or more characters has no zero byte.
  d.text(name.substr(0, 80)).zeros(80 - std::min<size_t>(name.size(), 80)).raw(tail);
  return Fs9SceneryRecord(4, place, d.bytes());
}

Bytes Fs9RefuelTrigger(const Fs9Placement& place, float height, uint32_t services) {
  ByteBuilder d;
  // Both triggers use kind 7; this first word, 0 here and 1 for weather, tells them apart.
  d.u16(0).f32(height).u32(services);
  return Fs9SceneryRecord(7, place, d.bytes());
}

Bytes Fs9WeatherTrigger(const Fs9Placement& place, float height, uint16_t weatherType, float heading,
                        float scalar, const std::vector<Fs9Vertex>& vertices) {
  ByteBuilder d;
  d.u16(1).f32(height).u16(weatherType).f32(heading).f32(scalar).i32(static_cast<int32_t>(vertices.size()));
  for (const Fs9Vertex& v : vertices) d.f32(v.biasX).f32(v.biasZ);
  return Fs9SceneryRecord(7, place, d.bytes());
}

Bytes Fs9TaxiwaySigns(const Fs9Placement& place, const std::vector<Fs9Sign>& signs, uint32_t recordFileOffset) {
  ByteBuilder d;
  d.i32(static_cast<int32_t>(signs.size()));
  for (const Fs9Sign& s : signs) {
    d.f32(s.x).f32(s.y).u16(s.heading).u8(s.size).u8(s.justification).cstr(s.label);
    // Parity is that of the file offset, not of the record. At offset 0 a first label "A1" ends at
    // 28 + 4 + 12 + 3 = 47, so one byte is added. The last sign is padded too, and the record size
    // includes it.
    if ((recordFileOffset + 28 + d.size()) % 2) d.u8(0);
  }
  return Fs9SceneryRecord(5, place, d.bytes());
}

Bytes Fs9Exclusion(uint16_t flags, int32_t westLongitude, int32_t maxLatitude, int32_t eastLongitude,
                   int32_t minLatitude) {
  ByteBuilder b;
  b.u16(flags).u16(0).i32(westLongitude).i32(maxLatitude).i32(eastLongitude).i32(minLatitude);
  return b.bytes();
}

Bytes Fs9ModelBand(const std::vector<Fs9Model>& models) {
  ByteBuilder b;
  // Reserving the entries first makes b.size() the offset of the next model from the band's start.
  // Models of 10 and 6 bytes get offsets 48 and 58.
  b.zeros(24 * models.size());
  for (size_t i = 0; i < models.size(); ++i) {
    size_t entry = 24 * i;
    for (size_t k = 0; k < 4; ++k) b.put32(entry + 4 * k, models[i].id[k]);
    b.put32(entry + 16, static_cast<uint32_t>(b.size()));
    b.put32(entry + 20, static_cast<uint32_t>(models[i].bytes.size()));
    b.raw(models[i].bytes);
  }
  return b.bytes();
}

}  // namespace fixture

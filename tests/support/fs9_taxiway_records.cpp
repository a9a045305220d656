/*
 * Builds the taxiway and apron subrecords of an FS2004 airport from plain structs and degrees.
 * Each public builder opens a record with beginRecord, writes its fields and closes it with
 * endRecord, which can set the size only once the contents are in place. Counts come from the list
 * sizes, so they agree with the entries written as long as they fit 16 bits.
 */
#include "tests/support/fs9_taxiway_records.h"

#include "tests/support/fs9_navaid_records.h"

namespace fixture {

namespace {

// The pairs hold latitude first, but the record wants longitude first, so the order is swapped
// here.
void Vertices(ByteBuilder& b, const std::vector<Fs9LatLon>& vertices) {
  for (const auto& [lat, lon] : vertices) b.i32(Fs9Longitude(lon)).i32(Fs9Latitude(lat));
}

}  // namespace

Bytes Fs9TaxiwayPoints(const std::vector<Fs9TaxiwayPoint>& points) {
  ByteBuilder b;
  size_t at = b.beginRecord(kFs9TaxiwayPointId);
  b.u16(static_cast<uint16_t>(points.size()));
  for (const Fs9TaxiwayPoint& p : points) b.u8(p.type).u8(p.orientation).u16(0).i32(Fs9Longitude(p.lon)).i32(Fs9Latitude(p.lat));
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9TaxiwayParking(const std::vector<Fs9Parking>& spots) {
  ByteBuilder b;
  size_t at = b.beginRecord(kFs9TaxiwayParkingId);
  b.u16(static_cast<uint16_t>(spots.size()));
  for (const Fs9Parking& s : spots) {
    // Push-back 3 with name code 5 gives 0xC5; the masks keep an oversized value out of its
    // neighbour's bits.
    b.u8(static_cast<uint8_t>((s.pushBack & 3) << 6 | (s.nameCode & 0x3F)));
    // Number 12 with type 10 gives 0xCA. A number above 4095 loses its high bits in the cast.
    b.u16(static_cast<uint16_t>(s.number << 4 | (s.type & 15)));
    // The code count is needed to find the next spot, since an entry takes 20 bytes plus 4 per
    // code.
    b.u8(static_cast<uint8_t>(s.airlineCodes.size()));
    b.f32(s.radius).f32(s.heading).i32(Fs9Longitude(s.lon)).i32(Fs9Latitude(s.lat));
    for (const std::string& code : s.airlineCodes) {
      std::string padded = code.substr(0, 4);
      padded.resize(4, '\0');
      b.text(padded);
    }
  }
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9TaxiwayPaths(const std::vector<Fs9TaxiwayPath>& paths) {
  ByteBuilder b;
  size_t at = b.beginRecord(kFs9TaxiwayPathId);
  b.u16(static_cast<uint16_t>(paths.size()));
  for (const Fs9TaxiwayPath& p : paths) {
    // End 5 with designator 2 gives 0x2005, so an end index above 4095 is cut to its low 12 bits.
    b.u16(p.start).u16(static_cast<uint16_t>((p.end & 0x0FFF) | (p.designator & 15) << 12));
    b.u8(static_cast<uint8_t>((p.type & 15) | (p.drawSurface ? 0x20 : 0) | (p.drawDetail ? 0x40 : 0)));
    b.u8(p.numberOrName).u8(p.lineFlags).u8(p.surface).f32(p.width).i32(p.weightLimit).u32(0);
  }
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9TaxiNames(const std::vector<std::string>& names) {
  ByteBuilder b;
  size_t at = b.beginRecord(kFs9TaxiNameId);
  b.u16(static_cast<uint16_t>(names.size()));
  for (const std::string& name : names) {
    std::string padded = name.substr(0, 8);
    padded.resize(8, '\0');
    b.text(padded);
  }
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9Apron(uint8_t surface, const std::vector<Fs9LatLon>& vertices) {
  ByteBuilder b;
  size_t at = b.beginRecord(kFs9ApronId);
  b.u8(surface).u16(static_cast<uint16_t>(vertices.size()));
  Vertices(b, vertices);
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9ApronFlags(uint8_t flags, size_t extra) {
  ByteBuilder b;
  size_t at = b.beginRecord(kFs9ApronFlagsId);
  b.u8(0).u8(flags).zeros(extra);
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9ApronEdgeLights(const std::vector<Fs9LatLon>& vertices) {
  ByteBuilder b;
  size_t at = b.beginRecord(kFs9ApronEdgeLightsId);
  // The 14 zero bytes put the first vertex at +24.
  b.u16(0).u16(static_cast<uint16_t>(vertices.size())).zeros(14);
  Vertices(b, vertices);
  b.endRecord(at);
  return b.bytes();
}

}  // namespace fixture

/*
 * Encodes navigation and airspace records, ties boundary and geopol groups to their records, and
 * prints the XML comments that tests expect. The record builders turn degrees into raw codes
 * through Fs9Latitude and Fs9Longitude. Shape groups need three steps in order: AddFs9ShapeGroup
 * reserves room for the references, the builder's Build fixes the offsets, and
 * PatchShapeReferences writes them into the built bytes.
 */
#include "tests/support/fs9_navaid_records.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace fixture {

// Codes count from the north pole southwards, 2^28 to 90 degrees: 47.8125 gives 42.1875 / 90 *
// 2^28 = 125829120.
int32_t Fs9Latitude(double degrees) {
  return static_cast<int32_t>(std::llround((90.0 - degrees) * (1 << 28) / 90.0));
}

// Codes count eastwards from -180, with 2^30 standing for 480 degrees, so 180 gives three quarters
// of 2^30 and 8.4375 gives 421527552.
int32_t Fs9Longitude(double degrees) {
  return static_cast<int32_t>(std::llround((degrees + 180.0) * (1 << 30) / 480.0));
}

// The flags must stay below 32 or they run into the ident number: "A" with flags 6 gives 12 * 32 +
// 6 = 390. Idents of up to five characters fit in the 32 bits.
uint32_t Fs9IdentField(std::string_view ident, uint32_t flags) { return Fs9IdentNumber(ident) << 5 | flags; }

Bytes Fs9NameSubrecord(std::string_view name) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x19);
  b.cstr(name);
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9VorRecord(const Fs9Vor& vor) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x13);
  b.u8(vor.type).u8(vor.flags).i32(Fs9Longitude(vor.lon)).i32(Fs9Latitude(vor.lat)).i32(vor.altitudeMm);
  b.i32(vor.frequencyHz).f32(vor.range).f32(vor.magvar).u32(vor.identField).u32(vor.regionField);
  if (vor.flags > 15) {
    // This head is written by hand, so its size must match the fields: 6 for the head, 2 zero
    // bytes, 12 for the position and 4 for the range make 24.
    b.u16(0x16).u32(24).u16(0);
    b.i32(Fs9Longitude(vor.dmeLon)).i32(Fs9Latitude(vor.dmeLat)).i32(vor.dmeAltitudeMm).f32(vor.dmeRange);
  }
  b.raw(Fs9NameSubrecord(vor.name));
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9IlsRecord(const Fs9Ils& ils) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x13);
  // An ILS shares record id 0x13 with the VORs; the type byte 4 tells them apart.
  b.u8(4).u8(ils.flags).i32(Fs9Longitude(ils.lon)).i32(Fs9Latitude(ils.lat)).i32(ils.altitudeMm);
  b.i32(ils.frequencyHz).f32(ils.range).f32(ils.magvar).u32(ils.identField).u32(ils.regionField);
  // The six zero bytes bring the end's byte to +46, and the two floats after it bring the
  // subrecords to +56.
  b.zeros(6).u8(static_cast<uint8_t>(ils.end << 4)).u8(0).f32(ils.heading).f32(ils.width);
  b.raw(ils.subrecords);
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9GlideSlope(double lat, double lon, int32_t altitudeMm, float range, float pitch) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x15);
  b.u16(0).i32(Fs9Longitude(lon)).i32(Fs9Latitude(lat)).i32(altitudeMm).f32(range).f32(pitch);
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9IlsDme(double lat, double lon, int32_t altitudeMm, float range) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x16);
  b.u16(0).i32(Fs9Longitude(lon)).i32(Fs9Latitude(lat)).i32(altitudeMm).f32(range);
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9NdbRecord(const Fs9Ndb& ndb) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x17);
  b.u16(ndb.type).i32(ndb.frequencyHz).i32(Fs9Longitude(ndb.lon)).i32(Fs9Latitude(ndb.lat)).i32(ndb.altitudeMm);
  b.f32(ndb.range).f32(ndb.magvar).u32(ndb.identField).u32(ndb.regionField);
  b.raw(Fs9NameSubrecord(ndb.name));
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9MarkerRecord(const Fs9Marker& marker) {
  ByteBuilder b;
  // The size is a 16-bit field here, unlike the 32-bit one of the other records, so beginRecord
  // does not fit. The 28 bytes are 8 up to the type, 12 for the position and 8 for the two ident
  // fields.
  b.u16(0x18).u16(28).u8(0).u16(marker.heading).u8(marker.type);
  b.i32(Fs9Longitude(marker.lon)).i32(Fs9Latitude(marker.lat)).i32(marker.altitudeMm);
  b.u32(marker.identField).u32(marker.regionField);
  return b.bytes();
}

Bytes Fs9WaypointRecord(const Fs9Waypoint& waypoint) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x22);
  // The route count is one byte, so up to 255 routes can be announced.
  b.u8(waypoint.type).u8(static_cast<uint8_t>(waypoint.routes.size()));
  b.i32(Fs9Longitude(waypoint.lon)).i32(Fs9Latitude(waypoint.lat)).f32(waypoint.magvar);
  b.u32(waypoint.identField).u32(waypoint.regionField);
  for (const Fs9Route& r : waypoint.routes) {
    b.u8(r.type);
    std::string name = r.name.substr(0, 8);
    // The name fills exactly 8 bytes, which keeps each route at 33: "V12" gets five zero bytes,
    // while a name of 8 characters has no zero byte after it.
    b.text(name).zeros(8 - name.size());
    b.u32(r.nextIdent).u32(r.nextRegion).f32(r.nextAltitude);
    b.u32(r.previousIdent).u32(r.previousRegion).f32(r.previousAltitude);
  }
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9PointList(const std::vector<Fs9BoundaryPoint>& points) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x21);
  b.u16(static_cast<uint16_t>(points.size()));
  for (const Fs9BoundaryPoint& p : points) {
    b.u8(p.kind).u8(p.index).i32(Fs9Latitude(p.lat));
    // Radius and longitude are both 4 bytes, so each point takes 10 bytes whatever its kind.
    if (p.kind == 6)
      b.f32(p.radius);
    else
      b.i32(Fs9Longitude(p.lon));
  }
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9FrequencySubrecord(int32_t frequencyHz, std::string_view centre) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x12);
  b.u16(0).i32(frequencyHz).cstr(centre);
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9BoundaryRecord(const Fs9Boundary& boundary) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x20);
  b.u8(boundary.type).u8(boundary.altitudeTypes);
  // The two corners are constants, 48 north 8 east and 47 north 9 east, and do not follow the
  // points in the subrecords.
  b.i32(Fs9Longitude(8)).i32(Fs9Latitude(48)).i32(boundary.minimumMm);
  b.i32(Fs9Longitude(9)).i32(Fs9Latitude(47)).i32(boundary.maximumMm);
  b.raw(boundary.subrecords);
  b.endRecord(at);
  return b.bytes();
}

Bytes Fs9GeopolRecord(const Fs9Geopol& geopol) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x23);
  b.u8(0).u8(geopol.flags);
  b.i32(Fs9Longitude(geopol.minLon)).i32(Fs9Latitude(geopol.minLat));
  b.i32(Fs9Longitude(geopol.maxLon)).i32(Fs9Latitude(geopol.maxLat));
  // The pairs hold latitude first but the record wants longitude first. No vertex count is stored.
  for (const auto& [lat, lon] : geopol.vertices) b.i32(Fs9Longitude(lon)).i32(Fs9Latitude(lat));
  b.endRecord(at);
  return b.bytes();
}

// AddGroup appends, so groupIndex must be the number of groups already in the builder; the later
// offset lookups depend on it.
Fs9ShapeGroup AddFs9ShapeGroup(Fs9Builder& file, size_t groupIndex, uint32_t type, uint32_t latInfoCount,
                               const std::vector<Bytes>& records, const std::vector<size_t>& references) {
  Fs9ShapeGroup shape;
  shape.group = groupIndex;
  shape.references = references;
  Bytes all;
  for (const Bytes& r : records) {
    // The start is taken before the record is appended: sizes 40 and 60 give starts 0 and 40.
    shape.starts.push_back(static_cast<uint32_t>(all.size()));
    shape.sizes.push_back(static_cast<uint32_t>(r.size()));
    all.insert(all.end(), r.begin(), r.end());
  }
  Fs9Builder::Group& g = file.AddGroup(type);
  // Only the first band announces and holds records; the others are empty. With latInfoCount 0 no
  // record reaches the file, so ShapeRecordOffset would throw.
  for (uint32_t i = 0; i < latInfoCount; ++i)
    Fs9Builder::AddBand(g, i, i == 0 ? static_cast<uint32_t>(records.size()) : 0, i == 0 ? all : Bytes{});
  // Reserving the tail now lets Build count it in the table size and place the bands behind it.
  g.tableTail.assign(8 * references.size(), 0);
  return shape;
}

uint32_t ShapeRecordOffset(const Fs9Builder& built, const Fs9ShapeGroup& group, size_t i) {
  // Adds the record's place in band 0 to that band's file offset. Build must have run before; at()
  // throws std::out_of_range for an index without an entry.
  return built.bandOffsets.at(group.group).at(0) + group.starts.at(i);
}

void PatchShapeReferences(Bytes& file, const Fs9Builder& built, const Fs9ShapeGroup& group) {
  // The references follow the 16-byte band entries: a table at 0x4C with two bands has its tail at
  // 0x6C. The file must come from the builder's last Build, since the offsets describe that one.
  size_t tail = built.tableOffsets.at(group.group) + 16 * built.bandOffsets.at(group.group).size();
  for (size_t k = 0; k < group.references.size(); ++k) {
    size_t i = group.references[k];
    Put32(file, tail + 8 * k, ShapeRecordOffset(built, group, i));
    Put32(file, tail + 8 * k + 4, group.sizes.at(i));
  }
}

namespace {

// The attribute makes the compiler check the arguments against the format; it needs a declaration
// separate from the definition.
std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printed(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  // Text beyond 511 characters is cut off, and the buffer still ends in a zero byte.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

}  // namespace

std::string Fs9ObjectTypeComment(uint32_t type, uint32_t tableOffset, uint32_t groupCount, uint32_t unknown1,
                                 uint32_t tableSize) {
  return Printed(
      "<!--\n\tObject type: 0x%.8X\n\toffset: 0x%.8X\n\tgroup count: %u\n\tunknown1: 0x%.8X\n\ttable size: "
      "0x%.8X\n-->\n",
      type, tableOffset, groupCount, unknown1, tableSize);
}

std::string Fs9LatInfoComment(uint32_t band, uint32_t offset, uint32_t length, uint32_t count) {
  return Printed("<!--\n\tLatInfo: 0x%.8X, offset: 0x%.8X, length: 0x%.8X, count: %u\n-->\n", band, offset, length,
                 count);
}

std::string Fs9OffsetComment(std::string_view name, uint32_t offset) {
  // The precision bounds the read, because a string_view need not end in a zero byte.
  return Printed("\n\t<!-- %.*s, offset 0x%.8X (%u) -->\n", static_cast<int>(name.size()), name.data(), offset,
                 offset);
}

}  // namespace fixture

/*
 * Encodes navaid records and the packed identifiers they carry, and wraps record data into a small
 * complete file. Identifiers are packed first and passed in as numbers through the field structs.
 * Subrecords are built separately and handed to the VOR/ILS or NDB builder, which appends them
 * before closing the record so that its size includes them.
 */
#include "tests/support/fsx_navaid_records.h"

#include <cstring>

namespace fixture {

namespace {

// The position of a character is its base-38 digit: space is 0, '0' is 2, 'A' is 12 and 'Z' is 37.
constexpr const char* kAlphabet = " _0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

uint32_t Digit(char c) {
  const char* at = std::strchr(kAlphabet, c);
  // strchr also finds the terminating zero, so the test of `c` keeps a NUL from becoming digit 38.
  // Characters outside the alphabet, lower case included, count as 0 like a space.
  return at && c ? static_cast<uint32_t>(at - kAlphabet) : 0;
}

Bytes Subrecord(uint16_t id, const Bytes& body) {
  ByteBuilder b;
  size_t at = b.beginRecord(id);
  b.raw(body);
  b.endRecord(at);
  return b.bytes();
}

}  // namespace

uint32_t PackIdentUnshifted(std::string_view text) {
  uint32_t v = 0;
  // "AB" gives 12 * 38 + 13 = 469. Five characters stay below 38^5 = 79235168, which still fits in
  // 32 bits after PackIdent's shift by 5.
  for (char c : text) v = v * 38 + Digit(c);
  return v;
}

uint32_t PackIdent(std::string_view text) { return PackIdentUnshifted(text) << 5; }

uint32_t PackRegion(std::string_view region, std::string_view airport) {
  // Two region characters reach at most 1443 and fit the 11 bits. The 21 bits above hold four
  // airport characters, as 38^4 = 2085136 is below 2^21; an empty airport leaves them 0.
  return (PackIdentUnshifted(region) & 0x7FF) | PackIdentUnshifted(airport) << 11;
}

Bytes VorIlsRecord(const VorIlsFields& f, const std::vector<Bytes>& subrecords) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x13);
  b.u8(f.type).u8(f.flags).u32(f.longitude).u32(f.latitude).i32(f.altitudeMm).u32(f.frequencyHz);
  b.f32(f.rangeM).f32(f.magvar).u32(f.ident).u32(f.region);
  if (f.type == 4) b.zeros(8).f32(f.heading).f32(f.width);
  for (const Bytes& s : subrecords) b.raw(s);
  b.endRecord(at);
  return b.bytes();
}

Bytes NameSubrecord(std::string_view name) {
  ByteBuilder b;
  // The terminator is added before the padding, so "AB" takes 3 bytes plus 1 and "ABC" takes 4
  // with none.
  b.text(name).u8(0).align(2);
  return Subrecord(0x19, b.bytes());
}

Bytes DmeSubrecord(const DmeFields& f) {
  ByteBuilder b;
  b.zeros(2).u32(f.longitude).u32(f.latitude).i32(f.altitudeMm).f32(f.rangeM);
  return Subrecord(0x16, b.bytes());
}

Bytes GlideSlopeSubrecord(const GlideSlopeFields& f) {
  ByteBuilder b;
  b.zeros(2).u32(f.longitude).u32(f.latitude).i32(f.altitudeMm).f32(f.rangeM).f32(f.pitch);
  return Subrecord(0x15, b.bytes());
}

Bytes OtherSubrecord(uint16_t id, const Bytes& payload) { return Subrecord(id, payload); }

Bytes NdbRecord(const NdbFields& f, const std::vector<Bytes>& subrecords) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x17);
  b.u16(f.type).u32(f.frequencyHz).u32(f.longitude).u32(f.latitude).i32(f.altitudeMm);
  b.f32(f.rangeM).f32(f.magvar).u32(f.ident).u32(f.region);
  for (const Bytes& s : subrecords) b.raw(s);
  b.endRecord(at);
  return b.bytes();
}

Bytes MarkerRecord(const MarkerFields& f) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x18);
  b.u8(f.heading).u8(f.type).u32(f.longitude).u32(f.latitude).i32(f.altitudeMm).u32(f.ident).u16(f.region);
  b.zeros(2);
  b.endRecord(at);
  return b.bytes();
}

Bytes Concat(const std::vector<Bytes>& parts) {
  ByteBuilder b;
  for (const Bytes& p : parts) b.raw(p);
  return b.bytes();
}

Bytes OneSectionFile(uint32_t type, const Bytes& data, uint32_t count, bool airportPass, FsxBuilder* keep) {
  FsxBuilder local;
  FsxBuilder& file = keep ? *keep : local;
  // These sections must be added before the tested one, which then has index 2 in the offset lists
  // of a builder that started empty. Sections already in `keep` stay in front of them.
  if (airportPass) {
    file.AddSection(0x03);
    file.AddSection(0x27);
  }
  FsxBuilder::AddSubsection(file.AddSection(type), 0, count, data);
  return file.Build();
}

}  // namespace fixture

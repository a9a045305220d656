/*
 * Encodes idents and coordinates as packed codes and writes the navigation records that carry
 * them. Callers pack values with the functions in `packed` first, since the record builders store
 * the codes as given. Record sizes come from paired beginRecord and endRecord calls, while the
 * name list reserves its table offsets and patches them as each table is placed.
 */
#include "tests/support/fsx_waypoint_records.h"

#include <cmath>
#include <cstring>

namespace fixture {

namespace packed {

uint32_t IdentDigits(const std::string& text) {
  static const char kAlphabet[] = " _0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  uint32_t v = 0;
  for (char c : text) {
    const char* at = std::strchr(kAlphabet, c);
    // The test on `c` is needed because strchr also finds the terminating zero. Characters outside
    // the alphabet, lower case included, count as 0 like a blank. "K1" gives 22 * 38 + 3 = 839.
    v = v * 38 + (at && c ? static_cast<uint32_t>(at - kAlphabet) : 0);
  }
  return v;
}

// Five digits stay below 38^5 = 79235168, which fits the 27 bits left above the low five.
uint32_t Ident(const std::string& text, uint32_t lowBits) { return IdentDigits(text) << 5 | (lowBits & 0x1F); }

uint32_t Region(const std::string& text) { return IdentDigits(text); }

uint32_t LatitudeCode(double degrees) {
  // Codes run southwards from the north pole, so latitude 0 gives 268435456. Rounding to the
  // nearest keeps a small floating-point error from yielding the code below.
  return static_cast<uint32_t>(std::llround((90.0 - degrees) / 3.3527612686157227e-7));
}

uint32_t LongitudeCode(double degrees) {
  return static_cast<uint32_t>(std::llround((degrees + 180.0) / 4.470348358154297e-7));
}

}  // namespace packed

namespace {

void StringTable(ByteBuilder& b, const std::vector<std::string>& strings) {
  uint32_t at = 0;
  for (const std::string& s : strings) {
    // Offsets count from the first string, not from the start of the table: "AB" and "C" get 0 and
    // 3.
    b.u32(at);
    at += static_cast<uint32_t>(s.size() + 1);
  }
  for (const std::string& s : strings) b.cstr(s);
}

}  // namespace

Bytes NameListRecord(const NameList& list) {
  const std::vector<std::string>* tables[] = {&list.regions, &list.countries, &list.states, &list.cities,
                                              &list.names};
  ByteBuilder b;
  b.u16(0x27).u32(0);
  for (const auto* t : tables) b.u16(static_cast<uint16_t>(t->size()));
  b.u16(static_cast<uint16_t>(list.idents.size()));
  b.zeros(6 * 4);  // table and ident-list offsets, filled in below
  for (int i = 0; i < 5; ++i) {
    // The head is 6 + 6 * 2 + 6 * 4 = 0x2A bytes, with the offset slots from 0x12 on. Slot `i`
    // must be filled before its table is written, while the size still equals the table's start.
    b.put32(0x12 + 4 * static_cast<size_t>(i), static_cast<uint32_t>(b.size()));
    StringTable(b, *tables[i]);
  }
  b.put32(0x26, static_cast<uint32_t>(b.size()));
  for (const NameListIdent& e : list.idents)
    b.u8(e.region).u8(e.country).u16(e.stateWord).u16(e.city).u16(e.name).u32(e.ident).zeros(8);
  return b.bytes();
}

NameList SingleAirportNameList(const std::string& ident, const std::string& name, const std::string& city,
                               const std::string& state, const std::string& country, const std::string& region) {
  NameList list;
  list.regions = {region};
  list.countries = {country};
  list.states = {state};
  list.cities = {city};
  list.names = {name};
  list.idents.push_back(NameListIdent{0, 0, 0, 0, 0, packed::Ident(ident)});
  return list;
}

Bytes AirportSummaryRecord(uint32_t ident, uint32_t fuelAvailability) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x2C);
  b.zeros(0x14 - 6).u32(ident).zeros(0x28 - 0x18).u32(fuelAvailability);
  b.endRecord(at);
  return b.bytes();
}

Bytes WaypointRecord(const Waypoint& w) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x22);
  // The route count has one byte, so at most 255 routes can be announced. Each route adds 1 + 8 +
  // 12 + 12 = 33 bytes.
  b.u8(w.type).u8(static_cast<uint8_t>(w.routes.size())).u32(w.longitude).u32(w.latitude).f32(w.magvar);
  b.u32(w.ident).u32(w.regionField);
  for (const WaypointRoute& r : w.routes) {
    b.u8(r.type);
    std::string name = r.name.substr(0, 8);
    b.text(name).zeros(8 - name.size());
    b.u32(r.next.fix).u32(r.next.region).f32(r.next.altitude);
    b.u32(r.previous.fix).u32(r.previous.region).f32(r.previous.altitude);
  }
  b.endRecord(at);
  return b.bytes();
}

OutlineEntry CircleEntry(uint32_t latitude, float radius) {
  uint32_t bits;
  // Copies the bit pattern instead of converting the number, so a radius of 1.0 is stored as
  // 0x3F800000.
  std::memcpy(&bits, &radius, 4);
  return OutlineEntry{6, latitude, bits};
}

Bytes BoundaryRecord(const Boundary& bd) {
  ByteBuilder b;
  size_t at = b.beginRecord(0x20);
  b.u8(bd.type).u8(bd.altitudeTypes).zeros(8).u32(bd.minimumMillimetres).zeros(8).u32(bd.maximumMillimetres);
  if (bd.name) {
    size_t sub = b.beginRecord(0x19);
    b.cstr(*bd.name);
    b.endRecord(sub);
  }
  // An outline that is present but empty still writes its subrecord, with a count of 0; only an
  // absent one is left out.
  if (bd.outline) {
    size_t sub = b.beginRecord(0x21);
    b.u16(static_cast<uint16_t>(bd.outline->size()));
    for (const OutlineEntry& e : *bd.outline) b.u16(e.type).u32(e.latitude).u32(e.longitudeOrRadius);
    b.endRecord(sub);
  }
  for (const Bytes& extra : bd.extraSubrecords) b.raw(extra);
  b.endRecord(at);
  return b.bytes();
}

}  // namespace fixture

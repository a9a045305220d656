/*
 * Assembles FSX airport records, their subrecords and whole airport files. Subrecord builders
 * return finished bytes, which AirportRecordBytes lays after the fixed head; AirportFile then
 * joins such records into one section and adds a name list. Variable-size lists go through
 * EntryListSubrecord and the other kinds through AirportSubrecord, so the head and size are
 * written in one place for each group.
 */
#include "tests/support/fsx_airport_records.h"

#include "tests/support/fsx_waypoint_records.h"

namespace fixture {

Bytes AirportRecordBytes(const AirportFields& f, const std::vector<Bytes>& subrecords) {
  ByteBuilder b;
  size_t at = b.beginRecord(f.id);
  // beginRecord has written 6 bytes, so each gap is given as target offset minus current offset. A
  // new field must shrink a gap by its own size, or the later fields move.
  b.zeros(0x0C - 6);
  b.u32(f.longitude).u32(f.latitude).i32(f.altitudeMm);
  b.u32(f.towerLongitude).u32(f.towerLatitude).i32(f.towerAltitudeMm);
  b.f32(f.magvar).u32(f.ident);
  b.zeros(0x30 - 0x2C).u32(f.fuelWord).u8(0).u8(f.traffic).zeros(0x38 - 0x36);
  for (const Bytes& s : subrecords) b.raw(s);
  b.endRecord(at);
  return b.bytes();
}

Bytes AirportSubrecord(uint16_t id, const Bytes& payload) {
  ByteBuilder b;
  size_t at = b.beginRecord(id);
  b.raw(payload);
  b.endRecord(at);
  return b.bytes();
}

Bytes AirportFile(const AirportFileParts& parts, FsxBuilder* keep) {
  NameList list;
  for (size_t i = 0; i < parts.names.size(); ++i) {
    const std::string& ident = parts.names[i];
    list.regions.push_back(ident + " region");
    list.countries.push_back(ident + " country");
    list.states.push_back(ident + " state");
    list.cities.push_back(ident + " city");
    list.names.push_back(ident + " name");
    auto index = static_cast<uint16_t>(i);
    // The five texts of an ident share index i, so its entry repeats i. The third field holds it
    // shifted left by 4: i = 3 gives 0x30. The first two are single bytes, so indexes stay
    // distinct only for up to 256 names.
    list.idents.push_back(NameListIdent{static_cast<uint8_t>(i), static_cast<uint8_t>(i),
                                        static_cast<uint16_t>(index << 4), index, index, packed::Ident(ident)});
  }
  FsxBuilder file;
  Bytes airports;
  for (const Bytes& a : parts.airports) airports.insert(airports.end(), a.begin(), a.end());
  // The airport section has to be added first, because callers find its data at dataOffsets[0][0].
  FsxBuilder::AddSubsection(file.AddSection(0x03), parts.subsectionId, static_cast<uint32_t>(parts.airports.size()),
                            airports);
  // A given name list replaces the generated one entirely; the two are not merged.
  FsxBuilder::AddSubsection(file.AddSection(0x27), 0, 1, NameListRecord(parts.nameList ? *parts.nameList : list));
  for (const auto& [type, data] : parts.extraSections) FsxBuilder::AddSubsection(file.AddSection(type), 0, 1, data);
  for (const auto& counted : parts.countedSections)
    FsxBuilder::AddSubsection(file.AddSection(counted.type), 0, counted.count, counted.data);
  Bytes bytes = file.Build();
  // The copy is taken after Build so that it goes with the returned bytes.
  if (keep) *keep = file;
  return bytes;
}

namespace {

// A subrecord with the u16 entry count at 0x06 and the entries from 0x08.
Bytes EntryListSubrecord(uint16_t id, size_t count, const ByteBuilder& entries) {
  // The caller passes the count because it can't be derived from the byte length: parking entries
  // vary in size.
  ByteBuilder b;
  size_t at = b.beginRecord(id);
  b.u16(static_cast<uint16_t>(count));
  b.raw(entries.bytes());
  b.endRecord(at);
  return b.bytes();
}

// `text` cut or zero-padded to `width` bytes.
ByteBuilder& Padded(ByteBuilder& b, const std::string& text, size_t width) {
  // Text of `width` or more characters fills the field and leaves no zero byte.
  for (size_t i = 0; i < width; ++i) b.u8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
  return b;
}

}  // namespace

Bytes TaxiwayPointsSubrecord(const std::vector<TaxiwayPoint>& points) {
  ByteBuilder e;
  for (const TaxiwayPoint& p : points) e.u8(p.type).u8(p.orientation).u16(0).u32(p.longitude).u32(p.latitude);
  return EntryListSubrecord(0x001A, points.size(), e);
}

Bytes TaxiwayPathsSubrecord(const std::vector<TaxiwayPath>& paths) {
  ByteBuilder e;
  for (const TaxiwayPath& p : paths) {
    // End 5 with designator 2 gives 0x2005; the masks keep the two apart.
    e.u16(p.start).u16(static_cast<uint16_t>((p.end & 0x0FFF) | (p.designator & 0xF) << 12));
    e.u8(p.type).u8(p.numberOrName).u8(p.flags).u8(p.surface);
    e.f32(p.width).u32(p.weightLimit).u32(0);
  }
  return EntryListSubrecord(0x001C, paths.size(), e);
}

Bytes TaxiNamesSubrecord(const std::vector<std::string>& names) {
  ByteBuilder e;
  for (const std::string& n : names) Padded(e, n, 8);
  return EntryListSubrecord(0x001D, names.size(), e);
}

// Name 5, push-back 2, type 10 and number 12 give 0xCA85. The masks leave bits 24-31 clear for the
// airline-code count.
uint32_t ParkingWord(const TaxiwayParking& p) {
  return (p.name & 0x3Fu) | (p.pushBack & 3u) << 6 | (p.type & 0xFu) << 8 | (p.number & 0xFFFu) << 12;
}

Bytes TaxiwayParkingSubrecord(const std::vector<TaxiwayParking>& parkings) {
  ByteBuilder e;
  for (const TaxiwayParking& p : parkings) {
    // Two codes turn 0xCA85 into 0x0200CA85. The count has 8 bits, so a spot can announce at most
    // 255 codes.
    e.u32(ParkingWord(p) | static_cast<uint32_t>(p.airlineCodes.size()) << 24);
    e.f32(p.radius).f32(p.heading);
    for (float tee : p.teeOffsets) e.f32(tee);
    e.u32(p.longitude).u32(p.latitude);
    for (const std::string& code : p.airlineCodes) Padded(e, code, 4);
  }
  return EntryListSubrecord(0x003D, parkings.size(), e);
}

Bytes StartSubrecord(const Start& s) {
  ByteBuilder b;
  // Type 1 with designator 2 gives 0x12.
  b.u8(s.number).u8(static_cast<uint8_t>((s.designator & 0xF) | s.type << 4));
  b.u32(s.longitude).u32(s.latitude).i32(s.altitudeMm).f32(s.heading);
  return AirportSubrecord(0x0011, b.bytes());
}

Bytes ComSubrecord(const Com& c) {
  ByteBuilder b;
  b.u16(c.type).u32(c.frequencyHz).text(c.name);
  // No length is stored for the name, so without the zero byte only the subrecord size tells where
  // it ends.
  if (c.zeroByte) b.u8(0);
  return AirportSubrecord(0x0012, b.bytes());
}

Bytes HelipadSubrecord(const Helipad& h) {
  ByteBuilder b;
  b.u8(h.surface).u8(h.flags).u32(0).u32(h.longitude).u32(h.latitude).i32(h.altitudeMm);
  b.f32(h.length).f32(h.width).f32(h.heading);
  return AirportSubrecord(0x0026, b.bytes());
}

Bytes DeleteAirportSubrecord(const DeleteAirport& d) {
  ByteBuilder b;
  b.u8(d.flags1).u8(d.flags2);
  // The lists have no separators, so these counts alone locate them, and the lists must follow in
  // the same order from 0x0C, 4 bytes an entry. One runway and two starts put the starts at 0x10
  // and end the subrecord at 0x18.
  b.u8(static_cast<uint8_t>(d.runways.size())).u8(static_cast<uint8_t>(d.starts.size()));
  b.u8(static_cast<uint8_t>(d.frequencies.size())).u8(0);
  for (const DeleteRunwayEntry& r : d.runways) b.u8(r.surface).u8(r.number).u8(0).u8(r.designator);
  for (const DeleteStartEntry& s : d.starts) b.u8(s.number).u8(s.designator).u8(s.type).u8(0);
  for (uint32_t f : d.frequencies) b.u32(f);
  return AirportSubrecord(0x0033, b.bytes());
}

}  // namespace fixture

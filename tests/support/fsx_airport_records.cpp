#include "tests/support/fsx_airport_records.h"

#include "tests/support/fsx_waypoint_records.h"

namespace fixture {

Bytes AirportRecordBytes(const AirportFields& f, const std::vector<Bytes>& subrecords) {
  ByteBuilder b;
  size_t at = b.beginRecord(f.id);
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

Bytes AirportFile(const AirportFileParts& parts) {
  NameList list;
  for (size_t i = 0; i < parts.names.size(); ++i) {
    const std::string& ident = parts.names[i];
    list.regions.push_back(ident + " region");
    list.countries.push_back(ident + " country");
    list.states.push_back(ident + " state");
    list.cities.push_back(ident + " city");
    list.names.push_back(ident + " name");
    auto index = static_cast<uint16_t>(i);
    list.idents.push_back(NameListIdent{static_cast<uint8_t>(i), static_cast<uint8_t>(i),
                                        static_cast<uint16_t>(index << 4), index, index, packed::Ident(ident)});
  }
  FsxBuilder file;
  Bytes airports;
  for (const Bytes& a : parts.airports) airports.insert(airports.end(), a.begin(), a.end());
  FsxBuilder::AddSubsection(file.AddSection(0x03), parts.subsectionId, static_cast<uint32_t>(parts.airports.size()),
                            airports);
  FsxBuilder::AddSubsection(file.AddSection(0x27), 0, 1, NameListRecord(list));
  for (const auto& [type, data] : parts.extraSections) FsxBuilder::AddSubsection(file.AddSection(type), 0, 1, data);
  return file.Build();
}

}  // namespace fixture

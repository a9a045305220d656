// Builders of the navaid records of FSX BGL files: VOR/ILS (0x13) with their
// DME, glide-slope and name subrecords, NDB (0x17) and marker (0x18) records.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tests/support/byte_builder.h"
#include "tests/support/fsx_builder.h"

namespace fixture {

// Packs up to five ident characters (" _0-9A-Z") as base-38 digits, most
// significant first, in all 32 bits (the form of airport idents and of the
// ILS codes that runways store).
uint32_t PackIdentUnshifted(std::string_view text);
// The same shifted left by 5 bits, the form of the records' ident fields.
uint32_t PackIdent(std::string_view text);
// A region field: the region code (up to two characters) in bits 0-10 and
// the owning airport's ident, if any, in bits 11-31.
uint32_t PackRegion(std::string_view region, std::string_view airport = {});

struct VorIlsFields {
  uint8_t type = 1;  // 1 terminal, 2 low, 3 high, 4 ILS, 5 VOT
  uint8_t flags = 0x01;
  uint32_t longitude = 0;
  uint32_t latitude = 0;
  int32_t altitudeMm = 0;
  uint32_t frequencyHz = 0;
  float rangeM = 0;
  float magvar = 0;
  uint32_t ident = 0;   // PackIdent
  uint32_t region = 0;  // PackRegion
  // ILS only.
  float heading = 0;
  float width = 0;
};

struct DmeFields {
  uint32_t longitude = 0;
  uint32_t latitude = 0;
  int32_t altitudeMm = 0;
  float rangeM = 0;
};

struct GlideSlopeFields {
  uint32_t longitude = 0;
  uint32_t latitude = 0;
  int32_t altitudeMm = 0;
  float rangeM = 0;
  float pitch = 0;
};

// A whole VOR/ILS record; type 4 gets the 16 ILS bytes before the subrecords.
Bytes VorIlsRecord(const VorIlsFields& f, const std::vector<Bytes>& subrecords = {});
Bytes NameSubrecord(std::string_view name);
Bytes DmeSubrecord(const DmeFields& f);
Bytes GlideSlopeSubrecord(const GlideSlopeFields& f);
// A subrecord of any id holding `payload` after its head.
Bytes OtherSubrecord(uint16_t id, const Bytes& payload = {});

struct NdbFields {
  uint16_t type = 1;  // 0 compass point, 1 MH, 2 H, 3 HH
  uint32_t frequencyHz = 0;
  uint32_t longitude = 0;
  uint32_t latitude = 0;
  int32_t altitudeMm = 0;
  float rangeM = 0;
  float magvar = 0;
  uint32_t ident = 0;   // PackIdent
  uint32_t region = 0;  // PackRegion; airport bits make it an airport's NDB
};

Bytes NdbRecord(const NdbFields& f, const std::vector<Bytes>& subrecords = {});

struct MarkerFields {
  uint8_t heading = 0;  // 1/256 of a full turn
  uint8_t type = 0;     // 0 inner, 1 middle, 2 outer, 3 back course
  uint32_t longitude = 0;
  uint32_t latitude = 0;
  int32_t altitudeMm = 0;
  uint32_t ident = 0;   // PackIdent
  uint16_t region = 0;  // PackRegion (low bits only)
};

// A marker record of 0x1C bytes (two bytes after the region not used).
Bytes MarkerRecord(const MarkerFields& f);

// Records laid end to end, as the data of one subsection.
Bytes Concat(const std::vector<Bytes>& parts);

// A file with one section of `type` holding one subsection; with `airportPass`
// an empty airport section and an empty name list come first, so the airport
// pass runs. With `keep`, the builder is kept for its offsets.
Bytes OneSectionFile(uint32_t type, const Bytes& data, uint32_t count, bool airportPass = false,
                     FsxBuilder* keep = nullptr);

}  // namespace fixture

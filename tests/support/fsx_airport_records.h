// Builders of FSX airport records (section 0x03) and of whole airport files
// with their name list: the record head and the subrecords laid after it.
// The subrecord builders of each kind live in their own files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/byte_builder.h"
#include "tests/support/fsx_builder.h"

namespace fixture {

struct AirportFields {
  uint32_t longitude = 0;
  uint32_t latitude = 0;
  int32_t altitudeMm = 0;
  uint32_t towerLongitude = 0;
  uint32_t towerLatitude = 0x10000000;  // 0x10000000: no tower
  int32_t towerAltitudeMm = 0;
  float magvar = 0;
  uint32_t ident = 0;     // DecodeIdent form (packed::Ident, PackIdent)
  uint32_t fuelWord = 0;  // the word at 0x30
  uint8_t traffic = 0xFF;  // 0xFF: no trafficScalar
  uint16_t id = 0x003C;
};

// An airport record: the 0x38-byte head, then the subrecords in order; the
// size field covers them all.
Bytes AirportRecordBytes(const AirportFields& f, const std::vector<Bytes>& subrecords = {});

// An airport subrecord of any id: the 6-byte head and the payload.
Bytes AirportSubrecord(uint16_t id, const Bytes& payload);

// A whole file: one airport subsection holding `airports` (laid end to end),
// and a name list with one entry per ident of `names` (each with its own name,
// city, state, country and region texts "<ident> name" and so on), in that
// order. `extra` adds sections after them (scenery objects, ILS, ...).
struct AirportFileParts {
  std::vector<Bytes> airports;
  std::vector<std::string> names;  // idents listed in the name list
  std::vector<std::pair<uint32_t, Bytes>> extraSections;  // section type, one subsection's data
  uint32_t subsectionId = 0;
};
Bytes AirportFile(const AirportFileParts& parts);

}  // namespace fixture

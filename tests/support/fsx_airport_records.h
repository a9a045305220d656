// Builders of FSX airport records (section 0x03) and of whole airport files
// with their name list: the record head and the subrecords laid after it.
// The subrecord builders of each kind live in their own files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/byte_builder.h"
#include "tests/support/fsx_builder.h"
#include "tests/support/fsx_waypoint_records.h"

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
  // Like extraSections, with the number of records the subsection announces.
  struct CountedSection {
    uint32_t type = 0;
    uint32_t count = 1;
    Bytes data;
  };
  std::vector<CountedSection> countedSections;
  // When set, the name list as given instead of the one made from `names`.
  std::optional<NameList> nameList;
};
// With `keep`, the builder is kept for its offsets: the airport subsection's
// data start at keep->dataOffsets[0][0].
Bytes AirportFile(const AirportFileParts& parts, FsxBuilder* keep = nullptr);

// --- Subrecords of the taxiway network. ---

struct TaxiwayPoint {
  uint8_t type = 1;  // 1 NORMAL
  uint8_t orientation = 0;
  uint32_t longitude = 0;
  uint32_t latitude = 0;
};
Bytes TaxiwayPointsSubrecord(const std::vector<TaxiwayPoint>& points);

struct TaxiwayPath {
  uint16_t start = 0;
  uint16_t end = 0;        // bits 0-11 of the word at 2
  uint8_t designator = 0;  // bits 12-15 of the word at 2
  uint8_t type = 1;        // 1 TAXI, 2 RUNWAY, ...
  uint8_t numberOrName = 0;
  uint8_t flags = 0;       // centre line, edges and their lights
  uint8_t surface = 0;
  float width = 0;
  uint32_t weightLimit = 0;
};
Bytes TaxiwayPathsSubrecord(const std::vector<TaxiwayPath>& paths);

// Each name cut or zero-padded to 8 bytes.
Bytes TaxiNamesSubrecord(const std::vector<std::string>& names);

struct TaxiwayParking {
  uint8_t name = 0;      // bits 0-5
  uint8_t pushBack = 0;  // bits 6-7
  uint8_t type = 0;      // bits 8-11
  uint16_t number = 0;   // bits 12-23
  float radius = 0;
  float heading = 0;
  float teeOffsets[4] = {0, 0, 0, 0};
  uint32_t longitude = 0;
  uint32_t latitude = 0;
  std::vector<std::string> airlineCodes;  // each cut or zero-padded to 4 bytes
};
// The first word of a parking entry (without the airline-code count).
uint32_t ParkingWord(const TaxiwayParking& p);
Bytes TaxiwayParkingSubrecord(const std::vector<TaxiwayParking>& parkings);

// --- Starts, frequencies, helipads and delete instructions. ---

struct Start {
  uint8_t number = 0;
  uint8_t designator = 0;  // bits 0-3 of the byte at 7
  uint8_t type = 1;        // bits 4-7 of the byte at 7
  uint32_t longitude = 0;
  uint32_t latitude = 0;
  int32_t altitudeMm = 0;
  float heading = 0;
};
Bytes StartSubrecord(const Start& s);

struct Com {
  uint16_t type = 0;
  uint32_t frequencyHz = 0;
  std::string name;
  bool zeroByte = true;  // false: the name runs to the end of the subrecord
};
Bytes ComSubrecord(const Com& c);

struct Helipad {
  uint8_t surface = 0;
  uint8_t flags = 0;  // bits 0-3 type, bit 4 transparent, bit 5 closed
  uint32_t longitude = 0;
  uint32_t latitude = 0;
  int32_t altitudeMm = 0;
  float length = 0;
  float width = 0;
  float heading = 0;
};
Bytes HelipadSubrecord(const Helipad& h);

struct DeleteRunwayEntry {
  uint8_t surface = 0;
  uint8_t number = 0;
  uint8_t designator = 0;
};
struct DeleteStartEntry {
  uint8_t number = 0;
  uint8_t designator = 0;
  uint8_t type = 0;
};
struct DeleteAirport {
  uint8_t flags1 = 0;
  uint8_t flags2 = 0;
  std::vector<DeleteRunwayEntry> runways;
  std::vector<DeleteStartEntry> starts;
  std::vector<uint32_t> frequencies;  // type in bits 28-31, Hz in bits 0-27
};
// The counts at 0x08-0x0A are the sizes of the three lists.
Bytes DeleteAirportSubrecord(const DeleteAirport& d);

}  // namespace fixture

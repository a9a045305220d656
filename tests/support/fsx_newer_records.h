// Builders of the airport records and subrecords that current airport
// editors and newer compilers write: the 0x00AB airport record, runways
// 0x003E with their approach lights 0x00B3/0x00B4, taxiway paths 0x0040 and
// 0x00AE, points 0x00AC, parkings 0x00AD, aprons 0x0041, 0x00AF and 0x00B0,
// the helipad object 0x00B5, approaches 0x00B6 with transitions 0x00B7, and
// the airport summary record of section 0xAA. Each returns the whole record
// or subrecord with its 6-byte head (u16 id, u32 size).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "tests/support/byte_builder.h"
#include "tests/support/fsx_airport_records.h"
#include "tests/support/fsx_apron_records.h"
#include "tests/support/fsx_approach_records.h"
#include "tests/support/fsx_runway_records.h"

namespace fixture {

using Block16 = std::array<uint8_t, 16>;

// --- The 0x00AB airport record ---

struct NewerHead {
  std::array<uint8_t, 6> counts{};  // 0x06-0x0B: runways, Com, starts, 0, aprons, helipads
  uint8_t byte34 = 0;               // not known
  uint16_t bytes36 = 0;             // not known
  uint32_t approachCount = 0;       // 0x38
};

// An 0x00AB airport record: the 0x3C-byte head (the 0x003C head of `f` with
// the NewerHead fields), then the subrecords; the size covers them all.
Bytes NewerAirportRecordBytes(const AirportFields& f, const std::vector<Bytes>& subrecords,
                              const NewerHead& head = {});

// --- Runways ---

struct NewerRunwayFields {
  RunwayFields runway;    // surface: bits 0-6 of the word at 0x06
  bool transparent = false;        // bit 7 of that word
  uint8_t surfaceHighByte = 0;     // bits 8-15
  Block16 block{};                 // 0x34-0x43
};

// A runway subrecord 0x003E: the 0x44-byte fixed part, then the details.
Bytes NewerRunwaySubrecord(const NewerRunwayFields& f, const std::vector<Bytes>& details = {});

// Approach lights 0x00B3 (primary) or 0x00B4 (secondary): the 0x000F
// fields, then 8 bytes of unknown meaning.
Bytes NewerApproachLightsDetail(uint16_t id, uint8_t flags, uint8_t strobes,
                                const std::array<uint8_t, 8>& unknown = {});

// --- Taxiway network ---

struct NewerTaxiwayPath {
  TaxiwayPath path;  // the classic 20 bytes; bits 5-6 of the type byte are set from the two flags
  bool drawSurface = true;
  bool drawDetail = true;
  uint32_t bytes16 = 0;     // bytes 16-19
  Block16 block{};          // bytes 20-35
  uint8_t flatten = 0;      // byte 36 (0x00AE only)
  uint8_t byte37 = 0;       // byte 37 (0x00AE only)
  uint16_t nameCopy = 0;    // bytes 38-39 (0x00AE only)
};

// Taxiway paths of id 0x0040 (36-byte entries) or 0x00AE (40 bytes).
// `announced` replaces the stored count.
Bytes NewerTaxiwayPathsSubrecord(uint16_t id, const std::vector<NewerTaxiwayPath>& paths,
                                 std::optional<uint16_t> announced = std::nullopt);

struct NewerTaxiwayPoint {
  TaxiwayPoint point;
  uint16_t bytes2 = 0;  // not known
  int32_t altitudeMm = 0;
};
Bytes NewerTaxiwayPointsSubrecord(const std::vector<NewerTaxiwayPoint>& points,
                                  std::optional<uint16_t> announced = std::nullopt);

struct NewerTaxiwayParking {
  TaxiwayParking parking;
  int32_t altitudeMm = 0;
};
Bytes NewerTaxiwayParkingSubrecord(const std::vector<NewerTaxiwayParking>& parkings,
                                   std::optional<uint16_t> announced = std::nullopt);

// --- Aprons ---

// The triangulation of an apron: counts and their lists (vertices of zero
// codes, triangles of zero indexes). `announced` replaces the stored counts.
struct Triangulation {
  Triangulation(uint16_t vertices = 0, uint16_t triangles = 0,
                std::optional<std::pair<uint16_t, uint16_t>> announced = std::nullopt)
      : vertices(vertices), triangles(triangles), announced(announced) {}
  uint16_t vertices;
  uint16_t triangles;
  std::optional<std::pair<uint16_t, uint16_t>> announced;
};

// An apron of current editors (0x0041): surface, flags, the 16-byte block,
// the triangulation, padded to a multiple of 4.
Bytes EditorApronSubrecord(uint8_t surface, uint8_t flags, const Block16& block = {}, const Triangulation& t = {});

// The apron vertex list of newer compilers (0x00AF).
Bytes NewerApronVerticesSubrecord(uint8_t surface, int32_t altitudeMm, const VertexCodes& vertices,
                                  uint8_t byte07 = 0, const Block16& block = {},
                                  std::optional<uint16_t> announced = std::nullopt);

// The apron of newer compilers (0x00B0).
Bytes NewerApronSubrecord(uint8_t surface, uint8_t flags, int32_t altitudeMm, const Block16& block = {},
                          const Triangulation& t = {});

// --- Helipad object, approaches ---

// A helipad scenery object (0x00B5) around an embedded scenery-object
// record; `sizeField` replaces the u32 embedded size at 0x06.
Bytes HelipadObjectSubrecord(const Bytes& object, std::optional<uint32_t> sizeField = std::nullopt);

struct NewerApproachFields {
  uint8_t suffix = '0';
  uint8_t runway = 0;
  uint8_t typeByte = 0;
  uint32_t fixType = 0;
  uint32_t fixIdent = 0;   // PackIdentUnshifted
  uint32_t fixRegion = 0;  // bits 0-10 region
  float altitude = 0;      // metres
  float heading = 0;
  float missedAltitude = 0;
};
// An approach 0x00B6: the 0x24-byte fixed part, then `children`.
Bytes NewerApproachSubrecord(const NewerApproachFields& f, const std::vector<Bytes>& children);

struct NewerTransitionFields {
  uint8_t type = 1;
  uint32_t fixType = 0;
  uint32_t fixIdent = 0;  // PackIdentUnshifted
  uint32_t fixRegion = 0;
  float altitude = 0;     // metres
  std::optional<Block16> dmeBlock;  // 16 bytes before the legs
};
// A transition 0x00B7: the 0x18-byte fixed part, the DME block if given,
// then a legs subrecord of id 0x002F holding `legs`.
Bytes NewerTransitionSubrecord(const NewerTransitionFields& f, const std::vector<LegFields>& legs);

// --- Section 0xAA ---

// An airport summary record of section 0xAA (0x3C bytes): the ident at 0x14
// and the fuel word at 0x28, the other fields zero.
Bytes NewerAirportSummaryRecord(uint32_t ident, uint32_t fuelAvailability);

}  // namespace fixture

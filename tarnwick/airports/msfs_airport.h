// Airports of the newest simulator's compiler (record 0x0056 in the airport
// section of an FSX-framed file), written as one Airport element in that
// compiler's schema: the head, the tower, the subrecords in file order with
// the aprons, painted elements and edge-light runs each gathered in their
// container, the taxiway paths after the taxi names, the ILS records of the
// airport that no runway names, the taxiway signs of its area, its services,
// NDBs and waypoints.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tarnwick/driver/byte_view.h"

namespace tarnwick {

class AirportSection;

// Airport record 0x0056: the head fields, offsets from the record's start.
struct MsfsAirportRecord {
  static constexpr uint16_t kId = 0x0056;
  static constexpr size_t kLongitude = 0x0C;       // u32 code
  static constexpr size_t kLatitude = 0x10;        // u32 code
  static constexpr size_t kAltitude = 0x14;        // i32, millimetres
  static constexpr size_t kTowerLongitude = 0x18;  // u32 code; the three tower fields all 0: no tower
  static constexpr size_t kTowerLatitude = 0x1C;   // u32 code
  static constexpr size_t kTowerAltitude = 0x20;   // i32, millimetres
  static constexpr size_t kMagvar = 0x24;          // f32, degrees
  static constexpr size_t kIdent = 0x28;           // u32, DecodeIdent form
  static constexpr size_t kFuelWord = 0x30;        // u32, fuel fields as in the summary
  static constexpr size_t kTrafficScalar = 0x35;   // u8, 1/255 steps; 0xFF: none given
  static constexpr size_t kSubrecords = 0x44;
};

// Subrecord ids of an 0x0056 airport.
enum MsfsAirportSubrecordId : uint16_t {
  kMsfsStartId = 0x0011,
  kMsfsComId = 0x0012,
  kMsfsNameId = 0x0019,
  kMsfsTaxiwayPointsId = 0x001A,
  kMsfsTaxiNamesId = 0x001D,
  kMsfsHelipadId = 0x0026,
  kMsfsApronEdgeLightsId = 0x0031,
  kMsfsDeleteAirportId = 0x0033,
  kMsfsRunwayId = 0x00CE,
  kMsfsPaintedLineId = 0x00CF,
  kMsfsApronId = 0x00D3,
  kMsfsTaxiwayPathsId = 0x00D4,
  kMsfsHatchedAreaId = 0x00D8,
  kMsfsTaxiwayParkingId = 0x00E7,
};

// Writes the Airport element of one 0x0056 record (a view of its own size,
// at least its head long). False, with the missing-name-list message shown
// and nothing written, when the name list has no entry for its ident; the
// caller then ends the subsection as for the older airports. A subrecord
// that does not fit is reported and ends the airport's walk; what is open
// is closed.
bool WriteMsfsAirport(AirportSection& airport, const ByteView& record);

}  // namespace tarnwick

// Builders of FS2004 airport records (type 0x03) and of the subrecords that
// the airport and runway writers decode: delete instructions, starts,
// frequencies, helipads, runways with their child subrecords, and
// subrecords of any id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/byte_builder.h"

namespace fixture {

// A subrecord of any id: the 6-byte head (u16 id, u32 size) and the payload.
Bytes Fs9Subrecord(uint16_t id, const Bytes& payload);

struct Fs9Airport {
  double lat = 47.8125, lon = 8.4375;
  int32_t altitudeMm = 0;
  double towerLat = 47.8125, towerLon = 8.4375;  // latitude 0 or longitude 0: no tower
  int32_t towerAltitudeMm = 0;                   // 0: the airport's altitude
  float magvar = 0;
  uint32_t identField = 0;
  uint32_t services = 0;
  Bytes leading;  // before the name subrecord (a DeleteAirport subrecord), or nothing
  std::string name;
  Bytes subrecords;  // after the name subrecord
};
// The record: fixed fields, `leading`, the name subrecord (id 0x19), the
// further subrecords; its size covers them all.
Bytes Fs9AirportRecord(const Fs9Airport& airport);

struct Fs9DeleteRunway {
  uint8_t surface = 0;
  uint8_t number = 0;
  uint8_t designator = 0;  // stored in the high 4 bits of the entry's byte 3
};
struct Fs9DeleteStart {
  uint8_t number = 0;
  uint8_t designator = 0;
  uint8_t type = 0;
};
struct Fs9DeleteFrequency {
  uint32_t frequencyHz = 0;  // low 28 bits
  uint8_t type = 0;          // high 4 bits
};
struct Fs9DeleteAirport {
  uint16_t flags = 0;
  bool flagsOnly = false;  // the 10-byte form without entry counts
  std::vector<Fs9DeleteRunway> runways;
  std::vector<Fs9DeleteStart> starts;
  std::vector<Fs9DeleteFrequency> frequencies;
};
// A DeleteAirport subrecord (id 0x33): 10 bytes with flagsOnly, else the
// counts and the 4-byte entries from +12.
Bytes Fs9DeleteAirportSubrecord(const Fs9DeleteAirport& d);

struct Fs9Start {
  uint8_t number = 0;
  uint8_t type = 1;        // high 4 bits of +7
  uint8_t designator = 0;  // low 4 bits of +7
  double lat = 47.8125, lon = 8.4375;
  int32_t altitudeMm = 0;
  float heading = 0;
};
Bytes Fs9StartSubrecord(const Fs9Start& s);

// A frequency subrecord (id 0x12): type, frequency in hertz, the name and
// its zero byte.
Bytes Fs9ComSubrecord(uint16_t type, int32_t frequencyHz, const std::string& name);

struct Fs9Helipad {
  uint8_t surface = 0;
  uint8_t flags = 0;  // bit 5 closed, bit 4 transparent, the rest the type
  double lat = 47.8125, lon = 8.4375;
  int32_t altitudeMm = 0;
  float length = 0, width = 0, heading = 0;
};
Bytes Fs9HelipadSubrecord(const Fs9Helipad& h);

struct Fs9Runway {
  uint16_t surface = 0;
  uint8_t number = 0, designator = 0;
  uint8_t secondaryNumber = 0, secondaryDesignator = 0;
  uint32_t primaryIls = 0, secondaryIls = 0;  // unshifted ident numbers, 0 none
  double lat = 47.8125, lon = 8.4375;
  int32_t altitudeMm = 0;
  float length = 0, width = 0, heading = 0, patternAltitude = 0;
  uint16_t markings = 0;
  uint8_t lights = 0;   // bits 0-1 edge, 2-3 centre, 4 centre red
  uint8_t pattern = 0;  // take-off, landing and pattern side bits of both ends
  Bytes children;
};
// A runway subrecord (id 0x04) with its child subrecords.
Bytes Fs9RunwaySubrecord(const Fs9Runway& r);
// Offset threshold, blast pad or overrun (ids 5 to 10): surface, length,
// width; 12 bytes without the width.
Bytes Fs9RunwaySurfaceChild(uint16_t id, uint16_t surface, float length, float width, bool withWidth = true);
// A VASI (ids 11 to 14).
Bytes Fs9VasiChild(uint16_t id, uint16_t type, float biasX, float biasZ, float spacing, float pitch);
// Approach lights (ids 15 and 16): the system and flag byte, the strobe count.
Bytes Fs9ApproachLightsChild(uint16_t id, uint8_t system, uint8_t strobes);

}  // namespace fixture

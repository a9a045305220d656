// Builders of the runway subrecords of FSX airport records (0x0004) and of
// their detail subrecords: offset thresholds, blast pads, overruns, VASIs
// and approach lights.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/byte_builder.h"

namespace fixture {

struct RunwayFields {
  uint16_t surface = 0;
  uint8_t number = 0;
  uint8_t designator = 0;
  uint32_t primaryIls = 0;    // ILS ident code (PackIdentUnshifted); 0: none
  uint32_t secondaryIls = 0;
  uint32_t longitude = 0;
  uint32_t latitude = 0;
  int32_t altitudeMm = 0;
  float length = 0;
  float width = 0;
  float heading = 0;
  float patternAltitude = 0;  // metres
  uint8_t markingsA = 0;      // byte 0x30
  uint8_t markingsB = 0;      // byte 0x31
  uint8_t lights = 0;         // byte 0x32
  uint8_t pattern = 0;        // byte 0x33
};

// A runway subrecord: the 0x34-byte fixed part, then the details; the size
// covers them all.
Bytes RunwaySubrecord(const RunwayFields& f, const std::vector<Bytes>& details = {});

// An offset threshold, blast pad or overrun (ids 0x0005 to 0x000A).
Bytes PavementDetail(uint16_t id, uint16_t surface, float length, float width);
// A VASI (ids 0x000B to 0x000E).
Bytes VasiDetail(uint16_t id, uint16_t type, float biasX, float biasZ, float spacing, float pitch);
// Approach lights (0x000F primary, 0x0010 secondary): system in bits 0-3 of
// `flags`, endLights bit 5, reil bit 6, touchdown bit 7.
Bytes ApproachLightsDetail(uint16_t id, uint8_t flags, uint8_t strobes);

}  // namespace fixture

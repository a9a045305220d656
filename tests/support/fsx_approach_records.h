// Builders of the approach subrecords of FSX airport records (0x0024) with
// their transitions (0x002C), legs subrecords (0x002D, 0x002E, and the one of
// a transition) and 44-byte legs. Fix words are packed::Ident(ident, type),
// region words packed::Region(region).
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/byte_builder.h"

namespace fixture {

struct LegFields {
  uint8_t type = 0;
  uint8_t altitudeDescriptor = 0;  // 1 A, 2 +, 3 -, 4 B
  uint8_t turnDirection = 0;       // 1 L, 2 R, 3 E
  uint8_t flags = 0;               // bit 0 true course, bit 1 time, bit 2 fly over
  uint32_t fix = 0;
  uint32_t fixRegion = 0;
  uint32_t recommended = 0;
  uint32_t recommendedRegion = 0;
  float theta = 0;
  float rho = 0;
  float course = 0;
  float timeOrDistance = 0;
  float altitude1 = 0;  // metres
  float altitude2 = 0;
};

// The 44 bytes of one leg.
Bytes LegBytes(const LegFields& f);
// A legs subrecord announcing and holding `legs`.
Bytes LegsSubrecord(uint16_t id, const std::vector<LegFields>& legs);

struct TransitionFields {
  uint8_t type = 1;  // 1 FULL, 2 DME: only type 2 gets the DME arc block
  uint32_t fix = 0;
  uint32_t fixRegion = 0;
  float altitude = 0;  // metres
  uint32_t dmeIdent = 0;
  uint32_t dmeRegion = 0;
  int32_t radial = 0;
  float distance = 0;
};

// A transition: the fixed part, the DME arc block for type 2, then a legs
// subrecord of id 0x002F (as compilers write it) holding `legs`.
Bytes TransitionSubrecord(const TransitionFields& f, const std::vector<LegFields>& legs);

struct ApproachFields {
  uint8_t suffix = '0';  // '0': no suffix
  uint8_t runway = 0;
  uint8_t typeByte = 0;  // bits 0-3 type, 4-6 designator, 7 gpsOverlay
  uint32_t fix = 0;
  uint32_t fixRegion = 0;
  float altitude = 0;  // metres
  float heading = 0;
  float missedAltitude = 0;  // metres
};

// An approach subrecord: the 0x20-byte fixed part, then `children`.
Bytes ApproachSubrecord(const ApproachFields& f, const std::vector<Bytes>& children);

}  // namespace fixture

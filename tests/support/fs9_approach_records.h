// Builders of FS2004 approach subrecords (airport subrecord 0x24) with their
// transitions (0x2C, DME arcs included) and leg lists (0x2D approach legs,
// 0x2E missed-approach legs, 0x2F transition legs).
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/byte_builder.h"

namespace fixture {

inline constexpr uint16_t kFs9ApproachId = 0x24;
inline constexpr uint16_t kFs9TransitionId = 0x2C;
inline constexpr uint16_t kFs9ApproachLegsId = 0x2D;
inline constexpr uint16_t kFs9MissedApproachLegsId = 0x2E;
inline constexpr uint16_t kFs9TransitionLegsId = 0x2F;
inline constexpr size_t kFs9LegSize = 44;

// One 44-byte leg.
struct Fs9Leg {
  uint8_t type = 18;               // 1 AF .. 23 VR; 18 TF
  uint8_t altitudeDescriptor = 0;  // 1 A, 2 +, 3 -, 4 B
  uint8_t turnDirection = 0;       // 1 left, 2 right, other either
  uint8_t flags = 0;               // bit 0 true course, bit 1 time, bit 2 fly-over
  uint32_t fixIdentField = 0;      // low 4 bits: fix type
  uint32_t fixRegionField = 0;
  uint32_t recommendedIdentField = 0;  // low 4 bits: recommended type
  uint32_t recommendedRegionField = 0;
  float theta = 0, rho = 0, course = 0;
  float timeOrDistance = 0;  // minutes, or metres
  float altitude1 = 0, altitude2 = 0;
};
// A leg list of the given id whose count is the number of legs.
Bytes Fs9LegList(uint16_t id, const std::vector<Fs9Leg>& legs);

struct Fs9Transition {
  uint8_t type = 1;  // 2 DME arc, otherwise full
  uint32_t fixIdentField = 0;  // low 4 bits: fix type
  uint32_t fixRegionField = 0;
  float altitude = 0;
  // DME arc only (type 2):
  uint32_t dmeIdentField = 0, dmeRegionField = 0;
  int32_t radial = 0;
  float distance = 0;
  Bytes children;  // leg lists and anything else, after the fixed fields
};
Bytes Fs9TransitionSubrecord(const Fs9Transition& transition);

struct Fs9Approach {
  uint8_t suffix = 0;
  uint8_t runwayNumber = 0;
  uint8_t type = 4;        // 1 GPS .. 11 LOCALIZER_BACKCOURSE; low 4 bits of +8
  uint8_t designator = 0;  // bits 4-6 of +8
  bool gpsOverlay = false;  // bit 7 of +8
  uint32_t fixIdentField = 0;  // low 4 bits: fix type; 2 to 6 are written
  uint32_t fixRegionField = 0;
  float altitude = 0, heading = 0, missedAltitude = 0;
  Bytes children;  // transitions and leg lists
};
Bytes Fs9ApproachSubrecord(const Fs9Approach& approach);

}  // namespace fixture

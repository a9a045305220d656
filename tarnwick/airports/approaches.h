// Approaches (airport subrecords 0x0024 and, from newer compilers, 0x00B6)
// with their legs, missed-approach legs, transitions and DME arcs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tarnwick/driver/byte_view.h"

namespace tarnwick {

struct RunState;

// Approach subrecord (id 0x0024) fields, offsets from the start of the subrecord.
struct ApproachRecord {
  static constexpr uint16_t kId = 0x0024;
  static constexpr size_t kSuffix = 0x06;          // u8 character; '0' or 0: no suffix
  static constexpr size_t kRunway = 0x07;          // u8, RunwayNumberName
  static constexpr size_t kTypeByte = 0x08;        // u8: bits 0-3 type, 4-6 designator, 7 gpsOverlay
  static constexpr size_t kFix = 0x0C;             // u32: bits 0-4 fix type, 5-31 ident
  static constexpr size_t kFixRegion = 0x10;       // u32: bits 0-10 region
  static constexpr size_t kAltitude = 0x14;        // f32, metres
  static constexpr size_t kHeading = 0x18;         // f32
  static constexpr size_t kMissedAltitude = 0x1C;  // f32, metres
  static constexpr size_t kSubrecords = 0x20;

  static constexpr uint16_t kTransitionId = 0x002C;
  static constexpr uint16_t kApproachLegsId = 0x002D;
  static constexpr uint16_t kMissedApproachLegsId = 0x002E;
};

// Transition subrecord (id 0x002C): the fixed part, a DME arc block for DME
// transitions, then a legs subrecord.
struct TransitionRecord {
  static constexpr size_t kType = 0x06;       // u8: 1 FULL, 2 DME
  static constexpr size_t kFix = 0x08;        // u32
  static constexpr size_t kFixRegion = 0x0C;  // u32
  static constexpr size_t kAltitude = 0x10;   // f32, metres
  static constexpr size_t kDmeArc = 0x14;     // only for type 2
  static constexpr size_t kDmeArcSize = 16;   // ident u32, region u32, radial u32, distance f32
  static constexpr uint8_t kTypeDme = 2;
};

// Approach subrecord of newer compilers (id 0x00B6): the 0x0024 fields with
// the fix word split into a u32 type and an unshifted ident, so everything
// after it lies 4 bytes further on. Its transitions are 0x00B7.
struct NewerApproachRecord {
  static constexpr uint16_t kId = 0x00B6;
  static constexpr size_t kFixType = 0x0C;         // u32
  static constexpr size_t kFixIdent = 0x10;        // u32, DecodeIdentUnshifted
  static constexpr size_t kFixRegion = 0x14;       // u32: bits 0-10 region
  static constexpr size_t kAltitude = 0x18;        // f32, metres
  static constexpr size_t kHeading = 0x1C;         // f32
  static constexpr size_t kMissedAltitude = 0x20;  // f32, metres
  static constexpr size_t kSubrecords = 0x24;

  static constexpr uint16_t kTransitionId = 0x00B7;
};

// Transition subrecord of newer compilers (id 0x00B7): the 0x002C fields
// with the fix split likewise; the legs subrecord follows at 0x18.
struct NewerTransitionRecord {
  static constexpr size_t kFixType = 0x08;    // u32
  static constexpr size_t kFixIdent = 0x0C;   // u32, DecodeIdentUnshifted
  static constexpr size_t kFixRegion = 0x10;  // u32: bits 0-10 region
  static constexpr size_t kAltitude = 0x14;   // f32, metres
  static constexpr size_t kDmeArc = 0x18;     // where the DME arc block of type 2 would stand
};

// Legs subrecord (0x002D, 0x002E, or the one of a transition): the count at
// 0x06 and the legs, 44 bytes each, from 0x08.
struct LegsRecord {
  static constexpr size_t kCount = 0x06;  // u16
  static constexpr size_t kLegs = 0x08;
  static constexpr size_t kLegSize = 44;
};

// One leg, offsets from its first byte.
struct LegEntry {
  static constexpr size_t kType = 0;                // u8
  static constexpr size_t kAltitudeDescriptor = 1;  // u8: 1 A, 2 +, 3 -, 4 B
  static constexpr size_t kTurnDirection = 2;       // u8: 1 L, 2 R, 3 E
  static constexpr size_t kFlags = 3;               // u8: bit 0 true course, 1 time, 2 fly over
  static constexpr size_t kFix = 4;                 // u32
  static constexpr size_t kFixRegion = 8;           // u32
  static constexpr size_t kRecommended = 12;        // u32
  static constexpr size_t kRecommendedRegion = 16;  // u32
  static constexpr size_t kTheta = 20;              // f32
  static constexpr size_t kRho = 24;                // f32
  static constexpr size_t kCourse = 28;             // f32
  static constexpr size_t kTimeOrDistance = 32;     // f32
  static constexpr size_t kAltitude1 = 36;          // f32, metres
  static constexpr size_t kAltitude2 = 40;          // f32, metres
};

// Keyword tables of approaches; codes without a name give the empty text.
std::string_view ApproachTypeName(uint32_t type);        // 0..11
std::string_view ApproachFixTypeName(uint32_t type);     // approach and transition fixes; 9 "RUNWAY"
std::string_view LegFixTypeName(uint32_t type);          // above 9 count as 0
std::string_view LegTypeName(uint32_t type);             // 0..23
std::string_view TransitionTypeName(uint32_t type);      // 0..2
// Recommended navaid types: 1 "", 2..6 as the fix types, 8 "LOCALIZER".
// Nothing for the types that mean "no recommended navaid" (0, 7, 9..31).
const char* RecommendedTypeName(uint32_t type);

// Writes the whole Approach element of one approach subrecord (the view is
// the subrecord, of its own size, inside the airport record): transitions,
// approach legs and missed-approach legs in file order. Other ids inside it
// show the alert "Error: unexpected ID in approach at %x". A subrecord too
// short for its fields is reported and writes nothing; damage inside it is
// reported, ends the walk, and the elements already opened are closed.
void WriteApproach(RunState& run, const ByteView& subrecord);

// The same for an approach subrecord 0x00B6. Its transitions are 0x00B7
// (0x002C is taken as well). A 0x00B7 of DME-arc type keeps the 16 bytes
// where the arc would stand as an unknown-bytes comment, since no such
// transition has been seen; its legs follow them.
void WriteNewerApproach(RunState& run, const ByteView& subrecord);

}  // namespace tarnwick

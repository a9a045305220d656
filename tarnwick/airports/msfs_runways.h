// Runways of an 0x0056 airport (subrecord 0x00CE) with their children.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tarnwick/driver/byte_view.h"

namespace tarnwick {

class AirportSection;

// Runway subrecord 0x00CE: offsets from the start of the subrecord.
struct MsfsRunwayRecord {
  static constexpr size_t kSurface = 0x06;           // u8: bits 0-6 surface code, bit 7 transparent
  static constexpr size_t kNumber = 0x08;            // u8
  static constexpr size_t kDesignator = 0x09;        // u8
  static constexpr size_t kPrimaryIls = 0x0C;        // u32 ident code (unshifted); 0: none
  static constexpr size_t kSecondaryIls = 0x10;      // u32
  static constexpr size_t kLongitude = 0x14;         // u32 code
  static constexpr size_t kLatitude = 0x18;          // u32 code
  static constexpr size_t kAltitude = 0x1C;          // i32, millimetres
  static constexpr size_t kLength = 0x20;            // f32, metres
  static constexpr size_t kWidth = 0x24;             // f32, metres
  static constexpr size_t kHeading = 0x28;           // f32, degrees
  static constexpr size_t kPatternAltitude = 0x2C;   // f32, metres
  static constexpr size_t kMarkingsA = 0x30;         // u8
  static constexpr size_t kMarkingsB = 0x31;         // u8
  static constexpr size_t kLights = 0x32;            // u8: bits 0-4 lights, 5-7 markings
  static constexpr size_t kPattern = 0x33;           // u8: bits 0-5 pattern, bit 6 set: groundMerging FALSE
  static constexpr size_t kFalloff = 0x48;           // f32; -1: none given
  static constexpr size_t kMaterial = 0x4C;          // GUID
  static constexpr size_t kColour = 0x5C;            // u32 colour; 0: none
  static constexpr size_t kChildren = 0x60;

  // Child subrecord ids and the sizes their fields need.
  static constexpr uint16_t kPrimaryThresholdId = 0x0005;
  static constexpr uint16_t kSecondaryThresholdId = 0x0006;
  static constexpr uint16_t kPrimaryOverrunId = 0x0009;
  static constexpr uint16_t kSecondaryOverrunId = 0x000A;
  static constexpr uint16_t kFirstVasiId = 0x000B;  // primary left, primary right, secondary left, secondary right
  static constexpr uint16_t kLastVasiId = 0x000E;
  static constexpr uint16_t kDeformationId = 0x003E;
  static constexpr uint16_t kMarkingBiasId = 0x0065;
  static constexpr size_t kPavementSize = 0x20;     // surface code 0x06, GUID 0x08, length 0x18, width 0x1C
  static constexpr size_t kVasiSize = 0x18;         // type 0x06, biasX 0x08, biasZ 0x0C, spacing 0x10, pitch 0x14
  static constexpr size_t kDeformationSize = 0x18;  // ratio 0x08, alt 0x0C, control points 0x10 and 0x14
  static constexpr size_t kMarkingBiasSize = 0x10;  // primary 0x08, secondary 0x0C
};

// Writes the Runway element of one 0x00CE subrecord (a view of its own size
// inside the airport record): the head with the marking biases of its 0x0065
// child, then the children in the order the schema asks for: deformations,
// coloration, markings, lights, offset thresholds, overruns, VASIs, the Ils
// of each end. Children of other ids are named in a comment. A subrecord too
// short for the runway's fields is reported and writes nothing; a child too
// short for its fields is reported and left out; a child that does not fit
// is reported and ends the children. The element is always closed.
void WriteMsfsRunway(AirportSection& airport, const ByteView& runway);

}  // namespace tarnwick

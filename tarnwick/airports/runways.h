// Runways (airport subrecords 0x0004 and 0x003E): the Runway element with its
// markings, lights, details and the Ils of each end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tarnwick/driver/byte_view.h"

namespace tarnwick {

class AirportSection;

// Runway subrecord (id 0x0004) fields, offsets from the start of the subrecord.
struct RunwayRecord {
  static constexpr uint16_t kId = 0x0004;
  static constexpr size_t kSurface = 0x06;           // u16, SurfaceName
  static constexpr size_t kNumber = 0x08;            // u8, RunwayNumberName
  static constexpr size_t kDesignator = 0x09;        // u8, RunwayDesignatorName
  static constexpr size_t kPrimaryIls = 0x0C;        // u32 ident code as stored; 0: none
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
  static constexpr size_t kLights = 0x32;            // u8; bits 5-7 are markings
  static constexpr size_t kPattern = 0x33;           // u8; bits 0-5
  static constexpr size_t kDetails = 0x34;           // the runway's own subrecords

  // Detail subrecord ids and the sizes their fields need.
  static constexpr uint16_t kFirstPavementId = 0x0005;  // offset thresholds, blast pads, overruns
  static constexpr uint16_t kLastPavementId = 0x000A;
  static constexpr uint16_t kFirstVasiId = 0x000B;
  static constexpr uint16_t kLastVasiId = 0x000E;
  static constexpr uint16_t kPrimaryApproachLightsId = 0x000F;
  static constexpr uint16_t kSecondaryApproachLightsId = 0x0010;
  static constexpr size_t kPavementSize = 0x10;        // surface 0x06, length 0x08, width 0x0C
  static constexpr size_t kVasiSize = 0x18;            // type 0x06, biasX 0x08, biasZ 0x0C, spacing 0x10, pitch 0x14
  static constexpr size_t kApproachLightsSize = 0x08;  // flags 0x06, strobes 0x07
};

// Runway subrecord of current editors and newer compilers (id 0x003E): the
// 0x0004 fields at their offsets, 16 bytes more before the details, and a
// surface word whose bit 7 says transparent.
struct NewerRunwayRecord {
  static constexpr uint16_t kId = 0x003E;
  static constexpr uint16_t kSurfaceMask = 0x007F;  // bits 0-6 of the word at 0x06
  static constexpr uint16_t kTransparent = 0x0080;  // bit 7
  static constexpr size_t kUnknownSurfaceBits = 0x07;  // bits 8-15: not known
  static constexpr size_t kUnknownBlock = 0x34;        // 16 bytes, not known (a material GUID?)
  static constexpr size_t kUnknownBlockSize = 16;
  static constexpr size_t kDetails = 0x44;

  // Approach lights of newer compilers, 16 bytes: the 0x000F/0x0010 fields,
  // then 8 bytes of unknown meaning.
  static constexpr uint16_t kPrimaryApproachLightsId = 0x00B3;
  static constexpr uint16_t kSecondaryApproachLightsId = 0x00B4;
  static constexpr size_t kApproachLightsSize = 0x10;
  static constexpr size_t kApproachLightsUnknown = 0x08;  // 8 bytes
};

// VASI type names, 1 "VASI21" to 13 "APAP"; 0 and above 13 give the empty text.
std::string_view VasiTypeName(uint32_t type);
// Approach-light systems 0 "NONE" to 14 "SSALS" (13 is a second "NONE");
// other codes give the empty text.
std::string_view ApproachLightSystemName(uint32_t system);

// Writes the whole Runway element of one runway subrecord (the view is the
// subrecord, of its own size, inside the airport record): markings, lights,
// the detail subrecords in file order, then the Ils of the primary and of the
// secondary end through FindIls with the airport's ident. A subrecord too
// short for the runway's fields is reported and writes nothing; a damaged
// detail is reported and ends the details, and the element is still closed.
// Detail ids outside 0x0005..0x0010 print message 24 and are skipped.
void WriteRunway(AirportSection& airport, const ByteView& subrecord);

// The same for a runway subrecord 0x003E: the details start at 0x44; the
// surface is bits 0-6 of the word at 0x06 and bit 7 gives transparent (in
// the -fs9 comment, like the other FSX-only attributes); detail ids 0x00B3
// and 0x00B4 are approach lights as well. Bytes of unknown meaning that are
// not zero are named in comments before the element and before the approach
// lights.
void WriteNewerRunway(AirportSection& airport, const ByteView& subrecord);

}  // namespace tarnwick

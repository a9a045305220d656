#pragma once

#include <cstddef>
#include <cstdint>

#include "tarnwick/driver/section_directory.h"

namespace tarnwick {

// Marker record (id 0x18) fields, offsets from the start of the record.
struct MarkerRecord {
  static constexpr uint16_t kId = 0x18;
  static constexpr size_t kHeading = 0x06;    // u8, 1/256 of a full turn
  static constexpr size_t kType = 0x07;       // u8: 0 inner, 1 middle, 2 outer, 3 back course
  static constexpr size_t kLongitude = 0x08;  // u32 code
  static constexpr size_t kLatitude = 0x0C;   // u32 code
  static constexpr size_t kAltitude = 0x10;   // i32, millimetres
  static constexpr size_t kIdent = 0x14;      // u32, packed ident with 5 low flag bits
  static constexpr size_t kRegion = 0x18;     // u16, region code in bits 0-10
  static constexpr size_t kFixedSize = 0x1A;

  static constexpr uint32_t kRegionMask = 0x7FF;
};

// Marker beacons (section type 0x18): one top-level Marker element per record.
class MarkerSection : public SectionHandler {
 public:
  using SectionHandler::SectionHandler;
  void DisassembleSubsection(uint32_t id, uint32_t count, uint32_t offset, uint32_t size) override;
};

}  // namespace tarnwick

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tarnwick/driver/byte_view.h"
#include "tarnwick/driver/section_directory.h"

namespace tarnwick {

struct RunState;
struct NdbEntry;

// NDB record (id 0x17) fields, offsets from the start of the record.
struct NdbRecord {
  static constexpr uint16_t kId = 0x17;
  static constexpr size_t kType = 0x06;       // u16: 0 compass point, 1 MH, 2 H, 3 HH
  static constexpr size_t kFrequency = 0x08;  // u32, Hz
  static constexpr size_t kLongitude = 0x0C;  // u32 code
  static constexpr size_t kLatitude = 0x10;   // u32 code
  static constexpr size_t kAltitude = 0x14;   // i32, millimetres
  static constexpr size_t kRange = 0x18;      // f32, metres
  static constexpr size_t kMagvar = 0x1C;     // f32, degrees
  static constexpr size_t kIdent = 0x20;      // u32, packed ident with 5 low flag bits
  static constexpr size_t kRegion = 0x24;     // u32: bits 0-10 region, 11-31 airport ident
  static constexpr size_t kSubrecords = 0x28;

  static constexpr uint16_t kNameId = 0x19;
  static constexpr uint32_t kRegionMask = 0x7FF;
  static constexpr int kAirportShift = 11;
};

// NDB records (section type 0x17). In the airport pass the NDBs that belong to
// an airport are collected into AirportNdbEntries; in the normal pass the
// others are written as top-level Ndb elements.
class NdbSection : public SectionHandler {
 public:
  using SectionHandler::SectionHandler;
  void DisassembleSubsection(uint32_t id, uint32_t count, uint32_t offset, uint32_t size) override;
  std::unique_ptr<SectionHandler> CopyFor(RunState& other) const override {
    return std::make_unique<NdbSection>(other, sectionEntry);
  }

 private:
  void WriteNdb(const ByteView& record);

  std::string currentName;
};

// Writes one collected NDB inside its Airport element, one level deeper than
// the top-level form and closed as an empty element; sets entry.Name. The
// airport writer calls it for each entry of its airport and then drops the
// entry.
void WriteAirportNdb(RunState& run, NdbEntry& entry);

}  // namespace tarnwick

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tarnwick/driver/byte_view.h"
#include "tarnwick/driver/section_directory.h"

namespace tarnwick {

struct RunState;

// VOR/ILS record (id 0x13) fields, offsets from the start of the record.
struct VorIlsRecord {
  static constexpr uint16_t kId = 0x13;
  static constexpr size_t kType = 0x06;        // u8: 1 terminal, 2 low, 3 high, 4 ILS, 5 VOT
  static constexpr size_t kFlags = 0x07;       // u8: bit 0 navigation signal, bit 2 back course
  static constexpr size_t kLongitude = 0x08;   // u32 code
  static constexpr size_t kLatitude = 0x0C;    // u32 code
  static constexpr size_t kAltitude = 0x10;    // i32, millimetres
  static constexpr size_t kFrequency = 0x14;   // u32, Hz
  static constexpr size_t kRange = 0x18;       // f32, metres
  static constexpr size_t kMagvar = 0x1C;      // f32, degrees
  static constexpr size_t kIdent = 0x20;       // u32, packed ident with 5 low flag bits
  static constexpr size_t kRegion = 0x24;      // u32: bits 0-10 region, 11-31 airport ident
  static constexpr size_t kVorSubrecords = 0x28;
  static constexpr size_t kIlsHeading = 0x30;  // f32, degrees
  static constexpr size_t kIlsWidth = 0x34;    // f32, degrees
  static constexpr size_t kIlsSubrecords = 0x38;

  static constexpr uint8_t kTypeIls = 4;
  static constexpr uint8_t kFlagNavigation = 0x01;
  static constexpr uint8_t kFlagBackCourse = 0x04;
  static constexpr uint32_t kRegionMask = 0x7FF;
  static constexpr int kAirportShift = 11;

  // Subrecord ids and the sizes their fields need.
  static constexpr uint16_t kGlideSlopeId = 0x15;
  static constexpr uint16_t kDmeId = 0x16;
  static constexpr uint16_t kNameId = 0x19;
  static constexpr size_t kDmeSize = 0x18;         // lon 0x08, lat 0x0C, alt 0x10, range 0x14
  static constexpr size_t kGlideSlopeSize = 0x1C;  // as the DME, then pitch 0x18
  static constexpr size_t kSubLongitude = 0x08;
  static constexpr size_t kSubLatitude = 0x0C;
  static constexpr size_t kSubAltitude = 0x10;
  static constexpr size_t kSubRange = 0x14;
  static constexpr size_t kSubPitch = 0x18;
};

// VOR, DME and ILS records (section type 0x13). In the airport pass every ILS
// record is collected into IlsEntries (FindIls writes them inside their
// runways); in the normal pass every other record becomes a top-level Vor.
class VorIlsSection : public SectionHandler {
 public:
  using SectionHandler::SectionHandler;
  void DisassembleSubsection(uint32_t id, uint32_t count, uint32_t offset, uint32_t size) override;
  std::unique_ptr<SectionHandler> CopyFor(RunState& other) const override {
    return std::make_unique<VorIlsSection>(other, sectionEntry);
  }

 private:
  void CollectIls(const ByteView& record);
  void WriteVor(const ByteView& record);

  ByteView currentRecord;
  std::string currentName;
  ByteView currentDme;  // empty when the record has no DME subrecord
};

// "TERMINAL", "LOW", "HIGH" or "VOT" for the types 1, 2, 3 and 5; any other
// type shows the alert "Error: unknown VOR Type" and gives the empty text.
std::string_view VorTypeName(RunState& run, uint32_t type);

}  // namespace tarnwick

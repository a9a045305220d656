#pragma once

#include <memory>

#include "tarnwick/driver/section_directory.h"

namespace tarnwick {

// Airport summary (section type 0x2C): one AirportSummaryEntry per airport
// that offers fuel goes to AirportSummaryEntries; nothing is written.
class AirportSummarySection : public SectionHandler {
 public:
  using SectionHandler::SectionHandler;
  void DisassembleSubsection(uint32_t id, uint32_t count, uint32_t offset, uint32_t size) override;
  std::unique_ptr<SectionHandler> CopyFor(RunState& other) const override {
    return std::make_unique<AirportSummarySection>(other, sectionEntry);
  }
};

// AirportSummaryRecord fields read by the airport writer.
struct AirportSummaryRecord {
  static constexpr size_t kIdent = 0x14;             // u32, DecodeIdent form
  static constexpr size_t kFuelAvailability = 0x28;  // u32, thirteen 2-bit fields
  static constexpr size_t kFixedSize = 0x2C;
};

}  // namespace tarnwick

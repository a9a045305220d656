#pragma once

#include "tarnwick/driver/section_directory.h"

namespace tarnwick {

// Airport summary (section type 0x2C): fills AirportSummaryEntries; writes nothing.
class AirportSummarySection : public SectionHandler {
 public:
  using SectionHandler::SectionHandler;
  void DisassembleSubsection(uint32_t id, uint32_t count, uint32_t offset, uint32_t size) override;
};

}  // namespace tarnwick

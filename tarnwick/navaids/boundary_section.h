#pragma once

#include "tarnwick/driver/section_directory.h"

namespace tarnwick {

// Airspace boundaries (section type 0x20, two-level subsections).
class BoundarySection : public SectionHandler {
 public:
  using SectionHandler::SectionHandler;
  void DisassembleSubsection(uint32_t id, uint32_t count, uint32_t offset, uint32_t size) override;
};

// Geopol lines (section type 0x23): named on the console, nothing written.
class GeopolSection : public SectionHandler {
 public:
  using SectionHandler::SectionHandler;
};

}  // namespace tarnwick

/*
 * Writes exclusion rectangles from packed 20-byte records, as a whole or in pieces that begin on
 * record boundaries.
 */
#pragma once

#include "tarnwick/driver/section_directory.h"

namespace tarnwick {

// Exclusion rectangles (section type 0x2E).
class ExclusionSection : public SectionHandler {
 public:
  using SectionHandler::SectionHandler;
  void DisassembleSubsection(uint32_t id, uint32_t count, uint32_t offset, uint32_t size) override;
  // Offset 0 is not listed: 100 bytes with pieceBytes 50 give 40 and 80.
  std::vector<uint32_t> PieceStarts(uint32_t offset, uint32_t size, size_t pieceBytes) const override;
  bool DisassemblePiece(uint32_t id, uint32_t count, uint32_t offset, uint32_t size, uint32_t from,
                        uint32_t to) override;
  std::unique_ptr<SectionHandler> CopyFor(RunState& other) const override {
    return std::make_unique<ExclusionSection>(other, sectionEntry);
  }
};

}  // namespace tarnwick

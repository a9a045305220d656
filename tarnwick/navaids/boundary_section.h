#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "tarnwick/driver/byte_view.h"
#include "tarnwick/driver/section_directory.h"

namespace tarnwick {

// Airspace boundaries (section type 0x20, two-level subsections): one
// top-level Boundary element per record. A block listed under several
// subsection entries is written once.
class BoundarySection : public SectionHandler {
 public:
  using SectionHandler::SectionHandler;
  void DisassembleSubsection(uint32_t id, uint32_t count, uint32_t offset, uint32_t size) override;

 private:
  void WriteBoundary(const ByteView& record);
  void WriteOutline(const ByteView& record, const ByteView& outline);

  // File offsets of the blocks written so far. The input image itself is
  // never changed; this set serves as the mark of a written block.
  std::unordered_set<uint32_t> writtenBlocks_;
  // Working state of the current record.
  std::string name_;
  std::optional<ByteView> outline_;
};

// Geopol lines (section type 0x23): named on the console, nothing written.
class GeopolSection : public SectionHandler {
 public:
  using SectionHandler::SectionHandler;
};

}  // namespace tarnwick

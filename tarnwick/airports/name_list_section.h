#pragma once

#include <cstdint>
#include <memory>

#include "tarnwick/driver/byte_view.h"
#include "tarnwick/driver/section_directory.h"

namespace tarnwick {

// Name list (section type 0x27): one NameListEntry per airport of the ident
// list goes to NameListEntries; nothing is written. The texts of an entry
// point into the input image and are stored as they are; whoever writes them
// into an attribute escapes them.
class NameListSection : public SectionHandler {
 public:
  using SectionHandler::SectionHandler;
  void DisassembleSubsection(uint32_t id, uint32_t count, uint32_t offset, uint32_t size) override;
  std::unique_ptr<SectionHandler> CopyFor(RunState& other) const override {
    return std::make_unique<NameListSection>(other, sectionEntry);
  }

  // One string table of the current name list: the u32 offsets and the area
  // they count from. Tables that do not fit the name list are left empty
  // (count 0, damaged set), so every index into them is out of range.
  struct StringTable {
    ByteView offsets;   // count * 4 bytes
    ByteView area;      // from the end of the offsets to the end of the name list
    size_t areaAt = 0;  // offset of `area` in the name list
    uint32_t count = 0;
    bool damaged = false;
  };

 private:
  // Region, country, state, city and airport-name tables, in that order.
  // A later name-list subsection replaces them.
  StringTable tables_[5];
};

}  // namespace tarnwick

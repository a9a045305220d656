// Builds FSX BGL files: the 0x38-byte header, the section table, each
// section's subsection table and the subsection data, laid out in that order.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/byte_builder.h"

namespace fixture {

class FsxBuilder {
 public:
  struct Subsection {
    uint32_t id = 0;
    uint32_t count = 0;  // records announced
    Bytes data;
  };
  struct Section {
    uint32_t type = 0;
    std::vector<Subsection> subsections;      // normal form
    std::vector<std::vector<Bytes>> blocks;   // two-level form: blocks per subsection entry
    bool twoLevel = false;
  };

  // A section in the normal form; add subsections to the returned object.
  Section& AddSection(uint32_t type) {
    sections_.push_back(Section{type, {}, {}, false});
    return sections_.back();
  }
  // A section in the two-level form (boundary 0x20, geopol 0x23).
  Section& AddTwoLevelSection(uint32_t type) {
    sections_.push_back(Section{type, {}, {}, true});
    return sections_.back();
  }
  static void AddSubsection(Section& s, uint32_t id, uint32_t count, Bytes data) {
    s.subsections.push_back(Subsection{id, count, std::move(data)});
  }
  static void AddBlocks(Section& s, std::vector<Bytes> blocks) { s.blocks.push_back(std::move(blocks)); }

  // Gathers every section into the first section of its type and form, its
  // subsections (or block lists) in the order they were added, so that a
  // file put together from independent parts has one section per type.
  void MergeSectionsByType() {
    std::vector<Section> merged;
    for (Section& s : sections_) {
      Section* into = nullptr;
      for (Section& m : merged)
        if (m.type == s.type && m.twoLevel == s.twoLevel) into = &m;
      if (!into) {
        merged.push_back(std::move(s));
        continue;
      }
      for (Subsection& sub : s.subsections) into->subsections.push_back(std::move(sub));
      for (auto& blocks : s.blocks) into->blocks.push_back(std::move(blocks));
    }
    sections_ = std::move(merged);
  }

  Bytes Build();

  // File offsets of the last Build, for tests that break one field.
  std::vector<uint32_t> sectionEntryOffsets;      // per section
  std::vector<uint32_t> subsectionTableOffsets;   // per section
  std::vector<std::vector<uint32_t>> dataOffsets; // per section, per subsection or block

 private:
  std::vector<Section> sections_;
};

}  // namespace fixture

/*
 * Lays the gathered sections out as one byte buffer in a single forward pass. Tables are written
 * as zeros first and patched by offset once the data behind them is placed, since addresses are
 * known only then. The offsets of tables and data are kept in the builder along the way, and a
 * later Build replaces them.
 */
#include "tests/support/fsx_builder.h"

namespace fixture {

Bytes FsxBuilder::Build() {
  auto& self = *this;
  self.sectionEntryOffsets.clear();
  self.subsectionTableOffsets.clear();
  self.dataOffsets.assign(sections_.size(), {});

  ByteBuilder b;
  b.u16(0x0201).u16(0x1992).u32(0x38).zeros(12).u32(static_cast<uint32_t>(sections_.size())).zeros(32);
  size_t tableStart = b.size();
  // Reserves all section entries before the first table, so that they stay contiguous and entry i
  // sits at tableStart + 20 * i.
  for (size_t i = 0; i < sections_.size(); ++i) {
    self.sectionEntryOffsets.push_back(static_cast<uint32_t>(b.size()));
    b.zeros(20);
  }
  for (size_t i = 0; i < sections_.size(); ++i) {
    const Section& s = sections_[i];
    size_t entry = tableStart + 20 * i;
    uint32_t n = static_cast<uint32_t>(s.twoLevel ? s.blocks.size() : s.subsections.size());
    size_t table = b.size();
    self.subsectionTableOffsets.push_back(static_cast<uint32_t>(table));
    b.put32(entry + 0x00, s.type);
    b.put32(entry + 0x04, 0);
    b.put32(entry + 0x08, n);
    b.put32(entry + 0x0C, static_cast<uint32_t>(table));
    b.zeros(16 * n);
    if (!s.twoLevel) {
      b.put32(entry + 0x10, 16 * n);
      for (uint32_t k = 0; k < n; ++k) {
        const Subsection& sub = s.subsections[k];
        size_t at = b.size();
        self.dataOffsets[i].push_back(static_cast<uint32_t>(at));
        b.raw(sub.data);
        b.put32(table + 16 * k + 0, sub.id);
        b.put32(table + 16 * k + 4, sub.count);
        b.put32(table + 16 * k + 8, static_cast<uint32_t>(at));
        b.put32(table + 16 * k + 12, static_cast<uint32_t>(sub.data.size()));
      }
      continue;
    }
    size_t blockCount = 0;
    for (const auto& list : s.blocks) blockCount += list.size();
    size_t blockTable = b.size();
    b.zeros(8 * blockCount);
    // The size covers both the entry table and the block table: lists of 2 and 3 blocks give 16 *
    // 2 + 8 * 5 = 72 bytes.
    b.put32(entry + 0x10, static_cast<uint32_t>(16 * n + 8 * blockCount));
    // Runs on across the lists, so with 2 and 3 blocks the second entry stores count 3 and first
    // index 2.
    size_t index = 0;
    for (uint32_t k = 0; k < n; ++k) {
      b.put32(table + 16 * k + 4, static_cast<uint32_t>(s.blocks[k].size()));
      b.put32(table + 16 * k + 8, static_cast<uint32_t>(index));
      for (const Bytes& data : s.blocks[k]) {
        size_t at = b.size();
        self.dataOffsets[i].push_back(static_cast<uint32_t>(at));
        b.raw(data);
        b.put32(blockTable + 8 * index + 0, static_cast<uint32_t>(at));
        b.put32(blockTable + 8 * index + 4, static_cast<uint32_t>(data.size()));
        ++index;
      }
    }
  }
  return b.bytes();
}

}  // namespace fixture

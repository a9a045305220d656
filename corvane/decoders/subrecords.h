// Reading the subrecords of an airport record in place: a subrecord at a
// file offset, the child of a subrecord, a stored size, a flag word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "corvane/driver/byte_view.h"
#include "corvane/driver/formatting.h"
#include "corvane/driver/run_state.h"

namespace corvane {

inline constexpr size_t kSubrecordHead = 6;  // u16 id, u32 size

// The subrecord at the file offset, as a view of its size: nothing, and the
// damage reported, when it does not fit the file or is smaller than its
// fixed fields.
inline std::optional<ByteView> SubrecordInFile(RunState& run, uint32_t offset, size_t fixedSize, const char* what) {
  auto head = run.File.sub(offset, kSubrecordHead);
  size_t size = head ? head->u32(2) : 0;
  if (!head || size < fixedSize || !run.File.has(offset, size)) {
    ReportDamage(run, what, offset);
    return std::nullopt;
  }
  return run.File.sub(offset, size);
}

// The size field of the subrecord at the file offset; 0 when its head does
// not fit the file.
inline uint32_t StoredSize(const RunState& run, uint32_t offset) {
  auto head = run.File.sub(offset, kSubrecordHead);
  return head ? head->u32(2) : 0;
}

// The child at `at` of `parent`, as a view of its size; nothing, and the
// damage reported, when its head or size does not fit the parent or the
// size is below `fixedSize`.
inline std::optional<ByteView> ChildAt(RunState& run, const ByteView& parent, size_t at, size_t fixedSize,
                                       const char* what) {
  auto head = parent.sub(at, kSubrecordHead);
  size_t size = head ? head->u32(2) : 0;
  if (!head || size < fixedSize || !parent.has(at, size)) {
    ReportDamage(run, what, parent.fileOffset + at);
    return std::nullopt;
  }
  return parent.sub(at, size);
}

// "TRUE" or "FALSE" for one bit of a flag word.
inline const char* Flag(uint32_t flags, int bit) { return Keyword(BooleanWords, flags >> bit & 1); }

}  // namespace corvane

// Walking runs of records that follow each other by their size fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "tarnwick/driver/byte_view.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/section_directory.h"

namespace tarnwick {

// The record of RecordHeader form (u16 id, u32 size with the head) that starts
// at off in area, as a view of exactly its size; nothing when the head does
// not fit, the size is below the head or the record runs past the area.
inline std::optional<ByteView> RecordAt(const ByteView& area, size_t off) {
  auto size = area.getU32(off + RecordHeader::kSize);
  if (!size || *size < kRecordHeaderSize) return std::nullopt;
  return area.sub(off, *size);
}

// Calls visit(record) for each record of RecordHeader form laid end to end in
// area, in order. A record that does not fit (see RecordAt) is reported as a
// damaged `what` and ends the walk; every step moves forward, so the walk
// cannot loop. visit returns false to stop early.
template <typename Visit>
void WalkRecords(RunState& run, const ByteView& area, const char* what, Visit visit) {
  for (size_t off = 0; off < area.size();) {
    auto record = RecordAt(area, off);
    if (!record) {
      ReportDamage(run, what, area.fileOffset() + off);
      return;
    }
    if (!visit(*record)) return;
    off += record->size();
  }
}

}  // namespace tarnwick

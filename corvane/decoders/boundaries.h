// Airspace boundaries (0x20) and geopol lines (0x23), decoded group-wise.
//
// The table of such a group lists each record once per latitude band it
// touches; every record is written once, where its first reference stands.
// Partial decoding does not apply to these shapes.
#pragma once

#include <cstdint>
#include <vector>

namespace corvane {

struct RunState;
class WalkTasks;

// Decodes one directory entry of type 0x20 or 0x23: its LatInfo entries and
// the record references after them (the table lies inside the file). With
// `tasks`, the records to write and the damage found are handed on to it in
// order instead.
void DecodeShapeGroup(RunState& run, uint32_t type, uint32_t groupCount, uint32_t tableOffset, uint32_t tableSize,
                      WalkTasks* tasks = nullptr);

// An open-addressing set of record offsets, for one group. Slot value 0 is
// empty; offset 0 (never a record, only in a damaged file) is kept apart.
struct SeenOffsets {
  std::vector<uint32_t> slots;
  bool seenZero = false;
};
// The prime capacity for n references: n for n <= 2, else a prime (odd
// numbers above the table of primes up to 4099: one that no table prime up
// to its square root divides) not below n, or n + 1 for an even n.
uint32_t SetCapacity(uint32_t n);
// Room for n offsets, every slot empty.
void CreateSet(SeenOffsets& set, uint32_t n);
// True when the offset was not yet in the set (it is now).
bool InsertOnce(SeenOffsets& set, uint32_t offset);
void DestroySet(SeenOffsets& set);

// Writes the boundary record at the file offset (its size from its head).
void WriteBoundary(RunState& run, uint32_t offset);
// Writes the geopol record at the file offset; its length is the size that
// the reference gives.
void WriteGeopol(RunState& run, uint32_t offset, uint32_t length);

}  // namespace corvane

// The byte ranges of the input image already decoded. Table entries of a
// hostile file can point many times at the same bytes; each range is decoded
// once, so the output stays bounded by the size of the input.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

namespace tarnwick {

class SpanSet {
 public:
  enum class Result {
    kNew,      // shares no byte with a range recorded before; now recorded
    kSame,     // exactly a range recorded before
    kOverlap,  // shares bytes with a range recorded before, but is not it
  };
  // Records [offset, offset + length) unless it meets a range recorded
  // before. An empty range meets nothing and is not recorded.
  Result Take(size_t offset, size_t length);
  // True for a new range (and records it).
  bool Claim(size_t offset, size_t length) { return Take(offset, length) == Result::kNew; }

 private:
  std::map<size_t, size_t> ends_;  // start of each recorded range -> its end
};

// The entries of a table, by index, that a walk has visited; the unvisited
// ones of a run of entries are found without passing the visited ones again,
// so that runs listed many times cost no more than the table's length.
class VisitedIndices {
 public:
  explicit VisitedIndices(size_t count);
  // Calls visit(index) for each unvisited index of [first, first + count)
  // (which must lie inside the table), in ascending order, and marks it visited.
  template <typename Visit>
  void VisitRun(size_t first, size_t count, Visit&& visit) {
    for (size_t i = Next(first); i < first + count; i = Next(i)) {
      visit(i);
      next_[i] = i + 1;
    }
  }

 private:
  // The first unvisited index at or after i.
  size_t Next(size_t i);
  std::vector<size_t> next_;  // next_[i] == i: unvisited; else a later index to look at
};

}  // namespace tarnwick

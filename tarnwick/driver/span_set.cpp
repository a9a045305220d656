#include "tarnwick/driver/span_set.h"

#include <iterator>

namespace tarnwick {

SpanSet::Result SpanSet::Take(size_t offset, size_t length) {
  if (length == 0) return Result::kNew;
  size_t end = offset + length;  // offsets and lengths are 32-bit values of the file
  auto next = ends_.lower_bound(offset);
  if (next != ends_.end() && next->first == offset && next->second == end) return Result::kSame;
  if (next != ends_.end() && next->first < end) return Result::kOverlap;
  if (next != ends_.begin() && std::prev(next)->second > offset) return Result::kOverlap;
  ends_.emplace_hint(next, offset, end);
  return Result::kNew;
}

VisitedIndices::VisitedIndices(size_t count) : next_(count + 1) {
  for (size_t i = 0; i <= count; ++i) next_[i] = i;
}

size_t VisitedIndices::Next(size_t i) {
  size_t root = i;
  while (next_[root] != root) root = next_[root];
  // Every index passed on the way now points straight at the result.
  while (next_[i] != root) {
    size_t later = next_[i];
    next_[i] = root;
    i = later;
  }
  return root;
}

}  // namespace tarnwick

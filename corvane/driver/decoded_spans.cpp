#include "corvane/driver/decoded_spans.h"

#include <iterator>

namespace corvane {

bool ClaimSpan(DecodedSpans& spans, size_t offset, size_t length) {
  if (length == 0) return true;
  size_t end = offset + length;  // offsets and lengths are 32-bit values of the file
  auto next = spans.ends.lower_bound(offset);
  if (next != spans.ends.end() && next->first < end) return false;
  if (next != spans.ends.begin() && std::prev(next)->second > offset) return false;
  spans.ends.emplace_hint(next, offset, end);
  return true;
}

}  // namespace corvane

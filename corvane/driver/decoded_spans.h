// The byte ranges of the input that a run has already decoded, one set per
// kind of reference (directory tables, bands, shape records, models). Entries
// of a hostile file can point many times at the same bytes; each range is
// decoded once, so the output stays bounded by the size of the input.
#pragma once

#include <cstddef>
#include <map>

namespace corvane {

struct DecodedSpans {
  std::map<size_t, size_t> ends;  // start of each claimed range -> its end
};

// True, and the range [offset, offset + length) recorded, when it shares no
// byte with a range recorded before. An empty range shares nothing and is
// not recorded.
bool ClaimSpan(DecodedSpans& spans, size_t offset, size_t length);

}  // namespace corvane

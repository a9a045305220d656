// The CR LF line ends of the XML files: every line feed of the text is
// written with a CR before it.
#pragma once

#include <cstddef>

namespace tarnwick {

// Copies length bytes to `to` with a CR before every line feed; returns the
// end of the copy. `to` has room for twice length plus 16 bytes: the copy
// may store up to 16 bytes past its end.
char* ExpandLineEnds(char* to, const char* from, size_t length);

namespace line_ends_detail {

// The two ways of ExpandLineEnds, which takes the second where the
// processor has its instructions (SSSE3): sixteen bytes at a time up to
// each line feed, and eight at a time through a table of byte shuffles.
char* ExpandPerLine(char* to, const char* from, size_t length);
char* ExpandShuffled(char* to, const char* from, size_t length);
bool CanShuffle();

}  // namespace line_ends_detail

}  // namespace tarnwick

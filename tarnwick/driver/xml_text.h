// Making texts from the input or the command line safe for the XML file.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

// For attribute values: & < > " become &amp; &lt; &gt; &quot;; every other
// byte is kept as it is.
std::string EscapeAttribute(std::string_view text);

// For texts inside comments: a blank goes between every two adjacent hyphens,
// so that the comment cannot end early or become malformed.
std::string CommentSafe(std::string_view text);

}  // namespace tarnwick

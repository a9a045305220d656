/*
 * Builds escaped copies of a text byte by byte, one form for attribute values and one for
 * comments.
 */
#include "tarnwick/driver/xml_text.h"

namespace tarnwick {

std::string EscapeAttribute(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string CommentSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // The length test must come before text[i + 1] is read. "---" becomes "- - -".
    if (text[i] == '-' && i + 1 < text.size() && text[i + 1] == '-') out += ' ';
  }
  return out;
}

}  // namespace tarnwick

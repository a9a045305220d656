// An in-process well-formedness check of a whole XML document, for the fuzz
// targets and the mutation runner (no xmllint, no allocation per character).
// It knows the XML 1.0 document grammar without a document type: the
// declaration, comments, processing instructions, elements, attributes,
// character and entity references, CDATA sections, UTF-8 characters and the
// namespace prefixes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace xmlcheck {

struct Options {
  // Texts taken from the input land in attribute values and comments. With
  // these set, what such a text may bring along there is not reported:
  // characters that XML does not allow (the control characters other than
  // tab, line feed and carriage return), raw or as character references...
  bool allowControlCharactersInTexts = false;
  // ...and bytes that are not UTF-8.
  bool allowInvalidUtf8InTexts = false;
};

struct Violation {
  size_t offset = 0;  // byte offset of the fault in the document
  size_t line = 1;    // 1-based line and byte column of that offset
  size_t column = 1;
  std::string what;
};

// Nothing when the document is well-formed; otherwise its first fault.
std::optional<Violation> FindViolation(std::string_view xml, const Options& options = {});

// "line L, column C (byte B): what", then the line that holds the fault.
std::string Describe(std::string_view xml, const Violation& violation);

// Reads the file at path and, when it is not well-formed, prints its first
// fault on standard error and aborts, so that a fuzzer reports the input.
void AbortUnlessWellFormed(const std::string& path, const Options& options);

}  // namespace xmlcheck

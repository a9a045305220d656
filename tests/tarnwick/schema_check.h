// Validation of a whole Tarnwick XML file against the compiler's schema of
// the real corpus, with the machine's xmllint.
#pragma once

#include <cstdlib>
#include <string>

#include "tests/support/real_files.h"
#include "tests/support/temp_dir.h"

namespace fixture {

inline bool XmllintPresent() { return std::system("command -v xmllint >/dev/null 2>&1") == 0; }

// The reason to skip a schema check on this machine, or the empty text.
inline std::string SchemaCheckUnavailable() {
  if (!XmllintPresent()) return "xmllint is missing (package libxml2-utils), so the schema check is skipped";
  if (!RealCorpusPresent()) return "the real files are not beside the project, so the schema check is skipped";
  return {};
}

// True when `xmllint --schema` accepts the text against the schema file of
// the real corpus named `schema`; `report` receives its messages.
inline bool XmlMatchesSchema(const std::string& xml, const std::string& schema, std::string* report = nullptr) {
  TempDir dir;
  std::string in = dir.file("check.xml");
  std::string log = dir.file("xmllint.log");
  WriteFile(in, Bytes(xml.begin(), xml.end()));
  std::string command = "xmllint --noout --schema '" + RealCorpusFile(schema) + "' '" + in + "' 2> '" + log + "'";
  int status = std::system(command.c_str());
  if (report) *report = ReadFile(log);
  return status == 0;
}

// The same with the compiler's schema.
inline bool XmlMatchesCompilerSchema(const std::string& xml, std::string* report = nullptr) {
  return XmlMatchesSchema(xml, "ColinM9991_BglReader_bglcomp.xsd", report);
}

}  // namespace fixture

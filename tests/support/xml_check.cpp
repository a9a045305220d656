#include "tests/support/xml_check.h"

#include <cstdlib>

#include "tests/support/temp_dir.h"

namespace fixture {

bool XmlIsWellFormed(const std::string& xml, std::string* report) {
  TempDir dir;
  std::string in = dir.file("check.xml");
  std::string log = dir.file("xmllint.log");
  WriteFile(in, Bytes(xml.begin(), xml.end()));
  std::string command = "xmllint --noout '" + in + "' 2> '" + log + "'";
  int status = std::system(command.c_str());
  if (report) *report = ReadFile(log);
  return status == 0;
}

}  // namespace fixture

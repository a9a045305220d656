#include "tests/support/xml_check.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "tests/support/temp_dir.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace fixture {

#ifdef _WIN32

// Windows has no xmllint: the text is kept in the directory that
// BGL_XML_CHECK_DIR names, and a test of the build checks every kept file
// with the host's xmllint once the tests have run. Without that directory
// nothing can be checked, and the check fails.
bool XmlIsWellFormed(const std::string& xml, std::string* report) {
  const char* dir = std::getenv("BGL_XML_CHECK_DIR");
  if (!dir || !*dir) {
    if (report) *report = "BGL_XML_CHECK_DIR is not set: no xmllint to check with";
    return false;
  }
  static std::atomic<unsigned> counter{0};
  char name[64];
  std::snprintf(name, sizeof name, "/kept-%lu-%u.xml", static_cast<unsigned long>(GetCurrentProcessId()),
                counter++);
  std::string path = dir + std::string(name);
  WriteFile(path, Bytes(xml.begin(), xml.end()));
  if (ReadFile(path) != xml) {
    if (report) *report = "cannot keep the text in " + path;
    return false;
  }
  if (report) report->clear();
  return true;
}

#else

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

#endif

}  // namespace fixture

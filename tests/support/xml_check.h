// Well-formedness check of XML text with the machine's xmllint.
#pragma once

#include <string>

namespace fixture {

// True when `xmllint --noout` accepts the text; `report` receives its messages.
// On Windows the text is kept for the host's xmllint to check after the tests.
bool XmlIsWellFormed(const std::string& xml, std::string* report = nullptr);

}  // namespace fixture

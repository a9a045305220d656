// Well-formedness check of XML text with the machine's xmllint.
#pragma once

#include <string>

namespace fixture {

// True when `xmllint --noout` accepts the text; `report` receives its messages.
bool XmlIsWellFormed(const std::string& xml, std::string* report = nullptr);

}  // namespace fixture

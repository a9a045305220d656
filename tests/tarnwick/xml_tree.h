// A small element-tree reader for comparing Tarnwick's XML with compiler
// sources: start tags with quoted attributes, end tags and empty-element
// tags; comments, the declaration and text are passed over. Enough for both
// kinds of file, not a general XML parser.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace fixture {

using XmlAttributes = std::map<std::string, std::string>;

struct XmlElement {
  std::string name;
  XmlAttributes attributes;
  std::vector<XmlElement> children;

  // The children of `childName`, in document order.
  std::vector<const XmlElement*> Children(const std::string& childName) const {
    std::vector<const XmlElement*> found;
    for (const XmlElement& child : children)
      if (child.name == childName) found.push_back(&child);
    return found;
  }
  // Every element of `elementName` below this one, in document order.
  std::vector<const XmlElement*> All(const std::string& elementName) const {
    std::vector<const XmlElement*> found;
    Collect(elementName, found);
    return found;
  }
  bool Has(const std::string& attribute) const { return attributes.count(attribute) != 0; }
  std::string Get(const std::string& attribute) const {
    auto it = attributes.find(attribute);
    return it == attributes.end() ? std::string() : it->second;
  }

 private:
  void Collect(const std::string& elementName, std::vector<const XmlElement*>& found) const {
    for (const XmlElement& child : children) {
      if (child.name == elementName) found.push_back(&child);
      child.Collect(elementName, found);
    }
  }
};

// The tree of an XML text; the root is a frame without a name.
inline XmlElement ReadXmlTree(const std::string& xml) {
  XmlElement root;
  std::vector<XmlElement*> open = {&root};
  for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
    if (xml.compare(at, 4, "<!--") == 0) {
      at = xml.find("-->", at);
      if (at == std::string::npos) break;
      continue;
    }
    if (xml.compare(at, 2, "<?") == 0) continue;
    if (xml.compare(at, 2, "</") == 0) {
      if (open.size() > 1) open.pop_back();
      continue;
    }
    size_t nameEnd = xml.find_first_of(" \t\r\n/>", at + 1);
    if (nameEnd == std::string::npos) break;
    XmlElement element;
    element.name = xml.substr(at + 1, nameEnd - at - 1);
    size_t pos = nameEnd;
    while (true) {
      pos = xml.find_first_not_of(" \t\r\n", pos);
      if (pos == std::string::npos || xml[pos] == '>' || xml[pos] == '/') break;
      size_t keyEnd = xml.find_first_of(" \t\r\n=", pos);
      size_t quote = xml.find_first_of("\"'", keyEnd);
      if (quote == std::string::npos) return root;
      size_t close = xml.find(xml[quote], quote + 1);
      if (close == std::string::npos) return root;
      element.attributes[xml.substr(pos, keyEnd - pos)] = xml.substr(quote + 1, close - quote - 1);
      pos = close + 1;
    }
    bool empty = pos != std::string::npos && xml[pos] == '/';
    open.back()->children.push_back(element);
    if (!empty) open.push_back(&open.back()->children.back());
  }
  return root;
}

}  // namespace fixture

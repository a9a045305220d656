// A small reader of XML into a tree of elements, for comparing what Tarnwick
// writes with the compiler sources of real files, and a check against a
// compiler schema with the machine's xmllint. The reader knows what these
// files use: the declaration, comments, start and end tags with quoted
// attributes, the five named entities and numeric character references.
// Text between tags is skipped.
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace fixture::xml {

struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::vector<Element> children;

  // The attribute's value, or the empty text.
  std::string Get(const std::string& key) const {
    auto it = attributes.find(key);
    return it == attributes.end() ? std::string() : it->second;
  }
  bool Has(const std::string& key) const { return attributes.count(key) != 0; }
  // The children of that name, in document order.
  std::vector<const Element*> Children(const std::string& childName) const {
    std::vector<const Element*> found;
    for (const Element& c : children)
      if (c.name == childName) found.push_back(&c);
    return found;
  }
};

// Character and entity references of an attribute value turned into UTF-8.
inline std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    size_t semi = text.find(';', i);
    if (semi == std::string::npos) {
      out += text.substr(i);
      break;
    }
    std::string ref = text.substr(i + 1, semi - i - 1);
    i = semi;
    if (ref == "amp") out += '&';
    else if (ref == "lt") out += '<';
    else if (ref == "gt") out += '>';
    else if (ref == "quot") out += '"';
    else if (ref == "apos") out += '\'';
    else if (!ref.empty() && ref[0] == '#') {
      unsigned long cp = ref.size() > 1 && (ref[1] == 'x' || ref[1] == 'X') ? std::strtoul(ref.c_str() + 2, nullptr, 16)
                                                                              : std::strtoul(ref.c_str() + 1, nullptr, 10);
      if (cp < 0x80) {
        out += static_cast<char>(cp);
      } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
      } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      }
    } else {
      out += "&" + ref + ";";
    }
  }
  return out;
}

// The document's root element (empty name when there is none).
inline Element Parse(const std::string& xml) {
  Element document;
  std::vector<Element*> open = {&document};
  size_t at = 0;
  while ((at = xml.find('<', at)) != std::string::npos) {
    if (xml.compare(at, 4, "<!--") == 0) {
      at = xml.find("-->", at);
      if (at == std::string::npos) break;
      at += 3;
      continue;
    }
    if (xml.compare(at, 2, "<?") == 0 || xml.compare(at, 2, "<!") == 0) {
      at = xml.find('>', at);
      if (at == std::string::npos) break;
      continue;
    }
    if (xml.compare(at, 2, "</") == 0) {
      if (open.size() > 1) open.pop_back();
      at = xml.find('>', at);
      if (at == std::string::npos) break;
      continue;
    }
    size_t nameEnd = xml.find_first_of(" \t\r\n/>", at + 1);
    if (nameEnd == std::string::npos) break;
    Element element;
    element.name = xml.substr(at + 1, nameEnd - at - 1);
    size_t pos = nameEnd;
    bool empty = false;
    while (true) {
      pos = xml.find_first_not_of(" \t\r\n", pos);
      if (pos == std::string::npos) return document;
      if (xml[pos] == '>') break;
      if (xml[pos] == '/') {
        empty = true;
        pos = xml.find('>', pos);
        if (pos == std::string::npos) return document;
        break;
      }
      size_t equals = xml.find('=', pos);
      if (equals == std::string::npos) return document;
      std::string key = xml.substr(pos, xml.find_first_of(" \t\r\n=", pos) - pos);
      size_t quote = xml.find_first_of("\"'", equals);
      if (quote == std::string::npos) return document;
      size_t close = xml.find(xml[quote], quote + 1);
      if (close == std::string::npos) return document;
      element.attributes[key] = Unescape(xml.substr(quote + 1, close - quote - 1));
      pos = close + 1;
    }
    open.back()->children.push_back(std::move(element));
    if (!empty) open.push_back(&open.back()->children.back());
    at = pos + 1;
  }
  return document.children.empty() ? Element() : document.children.front();
}

// True when `xmllint --schema` accepts the text against the schema file;
// `report` receives the last lines of its messages.
inline bool ValidatesAgainst(const std::string& xml, const std::string& schemaPath, std::string* report) {
  TempDir dir;
  std::string in = dir.file("check.xml");
  std::string log = dir.file("xmllint.log");
  WriteFile(in, Bytes(xml.begin(), xml.end()));
  std::string command = "xmllint --noout --schema '" + schemaPath + "' '" + in + "' 2> '" + log + "'";
  int status = std::system(command.c_str());
  if (report) {
    std::string text = ReadFile(log);
    *report = text.size() > 4000 ? text.substr(text.size() - 4000) : text;
  }
  return status == 0;
}

}  // namespace fixture::xml

// Real FSX-format airport files of the corpus: each is disassembled without
// an alert and the XML is accepted by the compiler's schema; for the pair of
// avs-code_Prepar3D_LEAB_LEAR_ADEX_ARV187.bgl and the compiler source it was
// made from, the jetways and apron edge lights are compared with the source,
// element by element and attribute by attribute.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/support/real_files.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xml_check.h"
#include "tests/tarnwick/schema_check.h"

namespace fixture {
namespace {

const char* const kPairBgl = "avs-code_Prepar3D_LEAB_LEAR_ADEX_ARV187.bgl";
const char* const kPairSource = "avs-code_Prepar3D_LEAB_LEAR_ADEX_ARV187.xml";

TarnwickResult RunOnRealFile(const std::string& name) {
  TempDir dir;
  std::string xmlPath = dir.file("out.xml");
  return RunTarnwickArgs({"tarnwick", RealCorpusFile(name), xmlPath}, xmlPath);
}

TEST(AirportRealFiles, EveryFsxAirportFileValidatesAgainstTheCompilerSchema) {
  if (!RealCorpusPresent()) GTEST_SKIP() << "the real files are not beside the project";
  std::string unavailable = SchemaCheckUnavailable();
  const char* const files[] = {
      "avs-code_Prepar3D_LEAB_LEAR_ADEX_ARV187.bgl",
      "avs-code_Prepar3D_LEAB_LEAR_ADEX_ARV187_GA.bgl",
      "avs-code_Prepar3D_LEAB_LEAB_ADEP4_ARV187.bgl",
      "avs-code_Prepar3D_LEAB_LEAB_XML_Wire_b.BGL",
  };
  for (const char* file : files) {
    SCOPED_TRACE(file);
    TarnwickResult r = RunOnRealFile(file);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    ASSERT_NE(r.xml.find("<Airport ident="), std::string::npos);
    if (!unavailable.empty()) {
      std::printf("%s\n", unavailable.c_str());
      continue;
    }
    std::string report;
    EXPECT_TRUE(XmlMatchesCompilerSchema(r.xml, &report)) << report;
  }
}

// --- A reader for the two writers' output ---

using Attributes = std::map<std::string, std::string>;

struct Element {
  std::string name;
  Attributes attributes;
  std::vector<Element> children;
};

// The element tree of an XML text: start tags with quoted attributes, end
// tags, empty-element tags; comments and the declaration are passed over.
// The root is a frame without a name.
Element ReadTree(const std::string& xml) {
  Element root;
  std::vector<Element*> open = {&root};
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
    Element element;
    element.name = xml.substr(at + 1, nameEnd - at - 1);
    size_t pos = nameEnd;
    while (true) {
      pos = xml.find_first_not_of(" \t\r\n", pos);
      if (pos == std::string::npos || xml[pos] == '>' || xml[pos] == '/') break;
      size_t keyEnd = xml.find_first_of(" \t\r\n=", pos);
      size_t quote = xml.find_first_of("\"'", keyEnd);
      size_t close = xml.find(xml[quote], quote + 1);
      element.attributes[xml.substr(pos, keyEnd - pos)] = xml.substr(quote + 1, close - quote - 1);
      pos = close + 1;
    }
    bool empty = pos != std::string::npos && xml[pos] == '/';
    open.back()->children.push_back(element);
    if (!empty) open.push_back(&open.back()->children.back());
  }
  return root;
}

// Every element of `name` in the tree, in document order.
void Collect(const Element& from, const std::string& name, std::vector<const Element*>& found) {
  for (const Element& child : from.children) {
    if (child.name == name) found.push_back(&child);
    Collect(child, name, found);
  }
}

std::vector<const Element*> All(const Element& tree, const std::string& name) {
  std::vector<const Element*> found;
  Collect(tree, name, found);
  return found;
}

// The single child of `name`; the test fails when there is none.
const Element* Child(const Element& parent, const std::string& name) {
  for (const Element& child : parent.children)
    if (child.name == name) return &child;
  ADD_FAILURE() << parent.name << " has no " << name;
  return nullptr;
}

// --- Values in the source's notation and in Tarnwick's ---

// Degrees from "40.2543985805706" or from "N40 15.26391" / "W003 25.08189".
double Degrees(const std::string& text) {
  if (!text.empty() && std::isalpha(static_cast<unsigned char>(text[0]))) {
    char* end = nullptr;
    double degrees = std::strtod(text.c_str() + 1, &end);
    double minutes = std::strtod(end, nullptr);
    double value = degrees + minutes / 60.0;
    return text[0] == 'S' || text[0] == 'W' ? -value : value;
  }
  return std::strtod(text.c_str(), nullptr);
}

// Metres from "0.0F", "12.5M" or "12.5".
double Metres(const std::string& text) {
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  return end && *end == 'F' ? value * 0.3048 : value;
}

double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The coordinates of one vertex or object agree to a tenth of a metre or so:
// the codes hold about 4e-7 degree, and the source's decimals are exact.
constexpr double kDegreeTolerance = 1e-6;

void ExpectSamePosition(const Attributes& source, const Attributes& written) {
  EXPECT_NEAR(Degrees(written.at("lat")), Degrees(source.at("lat")), kDegreeTolerance);
  EXPECT_NEAR(Degrees(written.at("lon")), Degrees(source.at("lon")), kDegreeTolerance);
}

class LearAdexPair : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!RealCorpusPresent()) GTEST_SKIP() << "the real files are not beside the project";
    TarnwickResult r = RunOnRealFile(kPairBgl);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string report;
    ASSERT_TRUE(XmlIsWellFormed(r.xml, &report)) << report;
    written = ReadTree(r.xml);
    source = ReadTree(ReadFile(RealCorpusFile(kPairSource)));
  }

  Element written, source;
};

TEST_F(LearAdexPair, JetwaysMatchTheCompilerSource) {
  std::vector<const Element*> s = All(source, "Jetway");
  std::vector<const Element*> w = All(written, "Jetway");
  ASSERT_EQ(s.size(), 8u);
  ASSERT_EQ(w.size(), s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    SCOPED_TRACE("jetway " + std::to_string(i));
    EXPECT_EQ(w[i]->attributes.at("gateName"), s[i]->attributes.at("gateName"));
    EXPECT_EQ(w[i]->attributes.at("parkingNumber"), s[i]->attributes.at("parkingNumber"));

    const Element* so = Child(*s[i], "SceneryObject");
    const Element* wo = Child(*w[i], "SceneryObject");
    ASSERT_TRUE(so && wo);
    ExpectSamePosition(so->attributes, wo->attributes);
    EXPECT_NEAR(Metres(wo->attributes.at("alt")), Metres(so->attributes.at("alt")), 0.001);
    for (const char* name : {"altitudeIsAgl", "imageComplexity"}) {
      EXPECT_EQ(wo->attributes.at(name), so->attributes.at(name)) << name;
    }
    for (const char* name : {"pitch", "bank", "heading"}) {
      // Stored in steps of 360/65536 degree and written with two decimals.
      EXPECT_NEAR(Number(wo->attributes.at(name)), Number(so->attributes.at(name)), 0.01) << name;
    }
    // Nothing else stands in the source's object; Tarnwick writes the
    // library object alone as well.
    ASSERT_EQ(so->children.size(), 1u);
    ASSERT_EQ(wo->children.size(), 1u);
    const Element* sl = Child(*so, "LibraryObject");
    const Element* wl = Child(*wo, "LibraryObject");
    ASSERT_TRUE(sl && wl);
    EXPECT_EQ(wl->attributes.at("name"), Upper(sl->attributes.at("name")));
    EXPECT_NEAR(Number(wl->attributes.at("scale")), Number(sl->attributes.at("scale")), 0.005);
  }
}

TEST_F(LearAdexPair, ApronEdgeLightsMatchTheCompilerSource) {
  std::vector<const Element*> s = All(source, "ApronEdgeLights");
  std::vector<const Element*> w = All(written, "ApronEdgeLights");
  ASSERT_EQ(s.size(), 1u);
  ASSERT_EQ(w.size(), s.size());
  // Each chain of the source comes back as one EdgeLights element, with its
  // vertices in order.
  const std::vector<Element>& sourceChains = s[0]->children;
  const std::vector<Element>& writtenChains = w[0]->children;
  ASSERT_EQ(sourceChains.size(), 4u);
  ASSERT_EQ(writtenChains.size(), sourceChains.size());
  for (size_t c = 0; c < sourceChains.size(); ++c) {
    SCOPED_TRACE("chain " + std::to_string(c));
    EXPECT_EQ(writtenChains[c].name, "EdgeLights");
    ASSERT_EQ(writtenChains[c].children.size(), sourceChains[c].children.size());
    for (size_t v = 0; v < sourceChains[c].children.size(); ++v) {
      SCOPED_TRACE("vertex " + std::to_string(v));
      EXPECT_EQ(writtenChains[c].children[v].name, "Vertex");
      ExpectSamePosition(sourceChains[c].children[v].attributes, writtenChains[c].children[v].attributes);
    }
  }
}

}  // namespace
}  // namespace fixture

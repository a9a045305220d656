// The approaches of a real airport file compared with the compiler source it
// was made from (avs-code_Prepar3D_LEAB_LEAR_ADEX_ARV187.bgl and .xml):
// every approach, every leg list and every leg, attribute by attribute.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/support/real_files.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xml_check.h"

namespace fixture {
namespace {

using Attributes = std::map<std::string, std::string>;

struct LegList {
  std::string element;  // ApproachLegs, MissedApproachLegs or TransitionLegs
  std::vector<Attributes> legs;
};

struct ApproachElement {
  Attributes attributes;
  std::vector<LegList> legLists;
};

// The Approach elements of an XML text, with their leg lists in document
// order. Enough of a reader for the two writers' output: start tags with
// quoted attributes, end tags, comments and the declaration.
std::vector<ApproachElement> ReadApproaches(const std::string& xml) {
  std::vector<ApproachElement> approaches;
  bool inApproach = false, inLegList = false;
  for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
    if (xml.compare(at, 4, "<!--") == 0) {
      at = xml.find("-->", at);
      if (at == std::string::npos) break;
      continue;
    }
    if (xml.compare(at, 2, "<?") == 0) continue;
    bool endTag = xml.compare(at, 2, "</") == 0;
    size_t nameStart = at + (endTag ? 2 : 1);
    size_t nameEnd = xml.find_first_of(" \t\r\n/>", nameStart);
    std::string name = xml.substr(nameStart, nameEnd - nameStart);
    if (endTag) {
      if (name == "Approach") inApproach = false;
      if (name == "ApproachLegs" || name == "MissedApproachLegs" || name == "TransitionLegs") inLegList = false;
      continue;
    }
    Attributes attributes;
    size_t pos = nameEnd;
    while (true) {
      pos = xml.find_first_not_of(" \t\r\n", pos);
      if (pos == std::string::npos || xml[pos] == '>' || xml[pos] == '/') break;
      size_t equals = xml.find('=', pos);
      std::string key = xml.substr(pos, xml.find_first_of(" \t\r\n=", pos) - pos);
      size_t quote = xml.find_first_of("\"'", equals);
      size_t close = xml.find(xml[quote], quote + 1);
      attributes[key] = xml.substr(quote + 1, close - quote - 1);
      pos = close + 1;
    }
    if (name == "Approach") {
      approaches.push_back({attributes, {}});
      inApproach = true;
    } else if (inApproach && (name == "ApproachLegs" || name == "MissedApproachLegs" || name == "TransitionLegs")) {
      approaches.back().legLists.push_back({name, {}});
      inLegList = true;
    } else if (inApproach && inLegList && name == "Leg") {
      approaches.back().legLists.back().legs.push_back(attributes);
    }
  }
  return approaches;
}

// A number with an optional unit suffix, in metres (N: nautical miles, M or
// none: metres) or feet (F: kept as feet).
double Quantity(const std::string& text) {
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (end && *end == 'N') value *= 1852.0;
  return value;
}

bool IsNumber(const std::string& text) {
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return !text.empty() && end != text.c_str();
}

// Whether the value that Tarnwick writes stands for the source's value.
bool SameValue(const std::string& name, const std::string& source, const std::string& written) {
  if (name == "distance" || name == "rho") {
    // Stored in metres; the compiler's nautical mile is a little longer than 1852 m.
    double a = Quantity(source), b = Quantity(written);
    return std::fabs(a - b) <= 0.001 * std::fmax(1.0, std::fabs(a));
  }
  if (name == "runway" && IsNumber(source)) return std::atoi(source.c_str()) == std::atoi(written.c_str());
  if (IsNumber(source) && IsNumber(written)) return std::fabs(Quantity(source) - Quantity(written)) <= 0.05;
  return source == written;
}

// An attribute that the source leaves out and Tarnwick writes with the
// compiler's default value.
bool IsDefault(const std::string& name, const std::string& value) {
  if (name == "flyOver") return value == "FALSE";
  if (name == "theta" || name == "rho" || name == "distance") return Quantity(value) == 0.0;
  return false;
}

void CompareAttributes(const Attributes& source, const Attributes& written, const Attributes& allowedMissing) {
  for (const auto& [name, value] : source) {
    auto it = written.find(name);
    if (it == written.end()) {
      auto allowed = allowedMissing.find(name);
      EXPECT_TRUE(allowed != allowedMissing.end() && allowed->second == value) << "missing " << name << "=" << value;
      continue;
    }
    EXPECT_TRUE(SameValue(name, value, it->second)) << name << ": source " << value << ", written " << it->second;
  }
  for (const auto& [name, value] : written) {
    if (source.count(name) == 0) {
      EXPECT_TRUE(IsDefault(name, value)) << "extra " << name << "=" << value;
    }
  }
}

TEST(ApproachRealPair, LegsMatchTheCompilerSource) {
  if (!RealCorpusPresent()) GTEST_SKIP() << "the real files are not beside the project";
  TempDir dir;
  std::string xmlPath = dir.file("out.xml");
  TarnwickResult r = RunTarnwickArgs(
      {"tarnwick", RealCorpusFile("avs-code_Prepar3D_LEAB_LEAR_ADEX_ARV187.bgl"), xmlPath}, xmlPath);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string report;
  EXPECT_TRUE(XmlIsWellFormed(r.xml, &report)) << report;

  std::vector<ApproachElement> source = ReadApproaches(ReadFile(RealCorpusFile("avs-code_Prepar3D_LEAB_LEAR_ADEX_ARV187.xml")));
  std::vector<ApproachElement> written = ReadApproaches(r.xml);
  ASSERT_EQ(source.size(), 2u);
  ASSERT_EQ(written.size(), source.size());
  for (size_t a = 0; a < source.size(); ++a) {
    SCOPED_TRACE("approach " + std::to_string(a));
    // The suffix character 0 is stored for "no suffix" and not written back.
    CompareAttributes(source[a].attributes, written[a].attributes, {{"suffix", "0"}});
    ASSERT_EQ(written[a].legLists.size(), source[a].legLists.size());
    for (size_t l = 0; l < source[a].legLists.size(); ++l) {
      const LegList& s = source[a].legLists[l];
      const LegList& w = written[a].legLists[l];
      SCOPED_TRACE(s.element);
      EXPECT_EQ(w.element, s.element);
      ASSERT_EQ(w.legs.size(), s.legs.size());
      for (size_t i = 0; i < s.legs.size(); ++i) {
        SCOPED_TRACE("leg " + std::to_string(i));
        // The compiler stores no region for a localizer it recommends (the
        // region bits of the word are 0), so that region cannot come back.
        Attributes allowedMissing;
        auto type = s.legs[i].find("recommendedType");
        if (type != s.legs[i].end() && type->second == "LOCALIZER") {
          allowedMissing["recommendedRegion"] = s.legs[i].at("recommendedRegion");
        }
        CompareAttributes(s.legs[i], w.legs[i], allowedMissing);
      }
    }
  }
}

}  // namespace
}  // namespace fixture

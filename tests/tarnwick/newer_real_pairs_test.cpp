// The five real pairs of compiler source and compiled file whose airports
// were written by a current airport editor or a newer compiler:
//   LEAR   avs-code_Prepar3D_LEAB_LEAR_ADEX_ARV187   (0x003C record with 0x003E, 0x0040, 0x0041)
//   ADEP5  avs-code_Prepar3D_LEAB_LEAB_ADEP5_ARV187  (0x00AB record)
//   KTST   ColinM9991_BglReader_KTST_TestAirport, in its v5 copy, and the v6 build
// Tarnwick runs on each; the XML must validate against the matching schema,
// and every runway, runway detail, Ils, taxiway path, apron, taxiway point,
// parking, start, Com, helipad and approach of the source must come back with
// equal values, element by element, in document order.
//
// What may differ is stated here once. The compiler's own normalizations of
// its input (they cannot come back from the compiled file):
//   1. CEMENT is stored as surface 0 and reads back as CONCRETE.
//   2. A negative magvar is stored plus 360.
//   3. A negative VASI biasX loses its sign.
//   4. RunwayStart children become airport-level Start elements; their
//      number and designator are those of the runway end.
//   5. Points and parkings are stored in ascending index order and renumbered
//      from 0; path ends name those positions. Points given with biasX/biasZ
//      are stored as absolute positions (their lat/lon are not compared).
//   6. An omitted alt of a point, parking or apron is stored as the airport's.
//   7. Omitted drawSurface/drawDetail of a path are set for TAXI, RUNWAY and
//      PARKING paths and clear for the others.
//   8. The v6 build takes a helipad's heading from its scenery object and
//      stores altitude 0.
//   9. A leg's recommended localizer is stored without its region (the
//      region bits are 0 in LEAR's and KTST's legs).
// And Tarnwick's own notation: units (F, M, none, N) are converted before
// numbers are compared, and numbers are compared to the precision written;
// YES/NO stand for TRUE/FALSE; GUIDs are written in capitals; airline codes
// are joined with ", "; attributes that the templates leave out when they
// hold their default value (FALSE flags, edges NONE, orientation FORWARD,
// flatten and surfaceQuery DEFAULT, tee offsets 0, suffix "0", zero leg
// values) count as that default.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/real_files.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xml_check.h"
#include "tests/tarnwick/schema_check.h"
#include "tests/tarnwick/xml_tree.h"

namespace fixture {
namespace {

struct Pair {
  const char* name;
  const char* bgl;
  const char* source;
  const char* schema;
  bool v6Build;
};

const Pair kPairs[] = {
    {"LEAR", "avs-code_Prepar3D_LEAB_LEAR_ADEX_ARV187.bgl", "avs-code_Prepar3D_LEAB_LEAR_ADEX_ARV187.xml",
     "ColinM9991_BglReader_bglcomp.xsd", false},
    {"ADEP5", "avs-code_Prepar3D_LEAB_LEAB_ADEP5_ARV187.bgl", "avs-code_Prepar3D_LEAB_LEAB_ADEP5_ARV187.xml",
     "ColinM9991_BglReader_bglcomp.xsd", false},
    {"KTST", "ColinM9991_BglReader_KTST_TestAirport.BGL", "ColinM9991_BglReader_KTST_TestAirport.xml",
     "ColinM9991_BglReader_bglcomp.xsd", false},
    {"KTST v5", "ColinM9991_BglReader_KTST_TestAirport_v5.BGL", "ColinM9991_BglReader_KTST_TestAirport.xml",
     "ColinM9991_BglReader_bglcomp.xsd", false},
    {"KTST v6", "ColinM9991_BglReader_KTST_TestAirport_v6.bgl", "ColinM9991_BglReader_KTST_TestAirport_v6.xml",
     "ColinM9991_BglReader_bglcomp_v6.xsd", true},
};

void PrintTo(const Pair& pair, std::ostream* os) { *os << pair.name; }

TarnwickResult RunOn(const std::string& bgl) {
  TempDir dir;
  std::string xmlPath = dir.file("out.xml");
  return RunTarnwickArgs({"tarnwick", RealCorpusFile(bgl), xmlPath}, xmlPath);
}

// --- Values ---

bool IsNumber(const std::string& text) {
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return !text.empty() && end != text.c_str();
}

// Degrees from "40.2543985805706" or from "N40 15.26391" / "W003 25.08189".
double Degrees(const std::string& text) {
  if (!text.empty() && std::isalpha(static_cast<unsigned char>(text[0]))) {
    char* end = nullptr;
    double degrees = std::strtod(text.c_str() + 1, &end);
    double value = degrees + std::strtod(end, nullptr) / 60.0;
    return text[0] == 'S' || text[0] == 'W' ? -value : value;
  }
  return std::strtod(text.c_str(), nullptr);
}

// Metres from a distance or altitude: F feet, N nautical miles, M or none metres.
double Metres(const std::string& text) {
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (end && *end == 'F') return value * 0.3048;
  if (end && *end == 'N') return value * 1852.0;
  return value;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Boolean(const std::string& text) {
  if (text == "YES" || text == "TRUE") return "TRUE";
  if (text == "NO" || text == "FALSE") return "FALSE";
  return text;
}

enum class Kind { Text, Degrees, Metres, NauticalMiles, Number, Boolean, Guid, Codes, LegDistance };

struct Rule {
  Kind kind;
  double tolerance;
};

// How each attribute compares; attributes not named here are texts.
Rule RuleOf(const std::string& name) {
  static const std::set<std::string> kMetres = {
      "alt",    "length",   "width",          "patternAltitude", "biasX",    "biasZ",
      "spacing", "radius", "altitude", "missedAltitude", "altitude1",      "altitude2"};
  static const std::set<std::string> kNumbers = {"heading", "pitch", "bank",   "magvar",    "theta",
                                                 "trueCourse", "magneticCourse", "time", "strobes",
                                                 "weightLimit", "number", "runway", "index", "start",
                                                 "end", "teeOffset1", "teeOffset2", "teeOffset3",
                                                 "teeOffset4", "scale", "parkingNumber"};
  static const std::set<std::string> kBooleans = {
      "transparent", "closed", "centerLine", "centerLineLighted", "leftEdgeLighted", "rightEdgeLighted",
      "drawSurface", "drawDetail", "centerRed", "backCourse", "gpsOverlay", "flyOver", "reil", "touchdown",
      "endLights", "primaryTakeoff", "primaryLanding", "secondaryTakeoff", "secondaryLanding", "altitudeIsAgl",
      "edges", "threshold", "fixedDistance", "dashes", "ident_", "precision", "edgePavement", "singleEnd",
      "primaryClosed", "secondaryClosed", "primaryStol", "secondaryStol", "alternateThreshold",
      "alternateFixedDistance", "alternateTouchdown", "alternatePrecision", "leadingZeroIdent",
      "noThresholdEndArrows"};
  if (name == "lat" || name == "lon") return {Kind::Degrees, 1e-6};
  // Written to the centimetre, from millimetres or from feet with one decimal.
  if (kMetres.count(name)) return {Kind::Metres, 0.02};
  if (name == "frequency") return {Kind::Number, 0.0006};
  // Written in nautical miles with one decimal.
  if (name == "range") return {Kind::NauticalMiles, 0.051};
  if (name == "rho" || name == "distance") return {Kind::LegDistance, 0.001};
  // Written with one or two decimals.
  if (kNumbers.count(name)) return {Kind::Number, 0.051};
  if (kBooleans.count(name)) return {Kind::Boolean, 0};
  if (name == "instanceId" || name == "name_guid") return {Kind::Guid, 0};
  if (name == "airlineCodes") return {Kind::Codes, 0};
  return {Kind::Text, 0};
}

bool SameValue(const std::string& name, const std::string& source, const std::string& written) {
  Rule rule = RuleOf(name);
  switch (rule.kind) {
    case Kind::Degrees: return std::fabs(Degrees(source) - Degrees(written)) <= rule.tolerance;
    case Kind::Metres: return std::fabs(Metres(source) - Metres(written)) <= rule.tolerance;
    case Kind::NauticalMiles: return std::fabs(Metres(source) - Metres(written)) / 1852.0 <= rule.tolerance;
    case Kind::Number:
      if (!IsNumber(source) || !IsNumber(written)) return source == written;
      return std::fabs(std::strtod(source.c_str(), nullptr) - std::strtod(written.c_str(), nullptr)) <=
             rule.tolerance;
    case Kind::LegDistance: {
      // Written in metres as stored; the compiler's nautical mile is a
      // little longer than 1852 m.
      double a = Metres(source), b = Metres(written);
      return std::fabs(a - b) <= rule.tolerance * std::fmax(1.0, std::fabs(a)) + 0.005;
    }
    case Kind::Boolean: return Boolean(source) == Boolean(written);
    case Kind::Guid: return Upper(source) == Upper(written);
    case Kind::Codes: {
      auto strip = [](std::string text) {
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return text;
      };
      return strip(source) == strip(written);
    }
    case Kind::Text: return source == written;
  }
  return false;
}

// The value an attribute has when it is left out.
const char* DefaultOf(const std::string& element, const std::string& name) {
  static const std::map<std::string, const char*> kDefaults = {
      {"transparent", "FALSE"},      {"closed", "FALSE"},          {"centerLine", "FALSE"},
      {"centerLineLighted", "FALSE"}, {"leftEdgeLighted", "FALSE"}, {"rightEdgeLighted", "FALSE"},
      {"centerRed", "FALSE"},        {"backCourse", "FALSE"},      {"gpsOverlay", "FALSE"},
      {"flyOver", "FALSE"},          {"leftEdge", "NONE"},         {"rightEdge", "NONE"},
      {"edge", "NONE"},              {"center", "NONE"},
      {"orientation", "FORWARD"},    {"flatten", "DEFAULT"},       {"surfaceQuery", "DEFAULT"},
      {"teeOffset1", "0"},           {"teeOffset2", "0"},          {"teeOffset3", "0"},
      {"teeOffset4", "0"},           {"suffix", "0"},              {"designator", "NONE"},
      {"theta", "0"},                {"rho", "0"},                 {"distance", "0"},
      {"primaryTakeoff", "TRUE"},    {"primaryLanding", "TRUE"},   {"secondaryTakeoff", "TRUE"},
      {"secondaryLanding", "TRUE"},  {"primaryPattern", "LEFT"},   {"secondaryPattern", "LEFT"},
  };
  // Every marking is a flag that is FALSE when left out.
  if (element == "Markings") return "FALSE";
  auto it = kDefaults.find(name);
  return it == kDefaults.end() ? nullptr : it->second;
}

// Compares the attributes of one element pair.
void CompareAttributes(const std::string& element, const XmlAttributes& source, const XmlAttributes& written) {
  auto key = [&](const std::string& name) {
    // The library object's model GUID is compared as a GUID; elsewhere name is a text.
    return element == "LibraryObject" && name == "name" ? std::string("name_guid") : name;
  };
  for (const auto& [name, value] : source) {
    auto it = written.find(name);
    if (it == written.end()) {
      const char* fallback = DefaultOf(element, name);
      EXPECT_TRUE(fallback && SameValue(key(name), value, fallback)) << element << ": missing " << name << "=" << value;
      continue;
    }
    EXPECT_TRUE(SameValue(key(name), value, it->second))
        << element << " " << name << ": source " << value << ", written " << it->second;
  }
  for (const auto& [name, value] : written) {
    if (source.count(name)) continue;
    const char* fallback = DefaultOf(element, name);
    EXPECT_TRUE(fallback && SameValue(key(name), fallback, value)) << element << ": extra " << name << "=" << value;
  }
}

void CompareElements(const std::vector<const XmlElement*>& source, const std::vector<const XmlElement*>& written,
                     const std::string& what) {
  ASSERT_EQ(written.size(), source.size()) << what;
  for (size_t i = 0; i < source.size(); ++i) {
    SCOPED_TRACE(what + " " + std::to_string(i));
    EXPECT_EQ(written[i]->name, source[i]->name);
    CompareAttributes(source[i]->name, source[i]->attributes, written[i]->attributes);
  }
}

// --- The source as the compiler stores it ---

std::string Negated360(const std::string& magvar) {
  double value = std::strtod(magvar.c_str(), nullptr);
  return value < 0 ? std::to_string(value + 360.0) : magvar;
}

std::string ReciprocalNumber(const std::string& number) {
  int n = std::atoi(number.c_str());
  int r = n > 18 ? n - 18 : n + 18;
  return std::to_string(r);
}

std::string ReciprocalDesignator(const std::string& designator) {
  if (designator == "LEFT") return "RIGHT";
  if (designator == "RIGHT") return "LEFT";
  return designator.empty() ? "NONE" : designator;
}

// Positions in ascending index order of the elements' index attributes.
std::map<int, int> Positions(const std::vector<const XmlElement*>& elements) {
  std::vector<int> indexes;
  for (const XmlElement* e : elements) indexes.push_back(std::atoi(e->Get("index").c_str()));
  std::sort(indexes.begin(), indexes.end());
  std::map<int, int> positions;
  for (size_t i = 0; i < indexes.size(); ++i) positions[indexes[i]] = static_cast<int>(i);
  return positions;
}

// Owned copies of source elements with the normalizations applied.
struct Normalized {
  std::vector<XmlElement> elements;
  std::vector<const XmlElement*> View() const {
    std::vector<const XmlElement*> view;
    for (const XmlElement& e : elements) view.push_back(&e);
    return view;
  }
};

// Legs in order; 9. a recommended localizer has no region.
void CompareLegs(const std::vector<const XmlElement*>& source, const std::vector<const XmlElement*>& written,
                 const std::string& what) {
  Normalized legs;
  for (const XmlElement* leg : source) {
    XmlElement copy = *leg;
    if (copy.Get("recommendedType") == "LOCALIZER") copy.attributes.erase("recommendedRegion");
    legs.elements.push_back(copy);
  }
  CompareElements(legs.View(), written, what + " leg");
}

class NewerRealPair : public ::testing::TestWithParam<Pair> {
 protected:
  void SetUp() override {
    if (!RealCorpusPresent()) GTEST_SKIP() << "the real files are not beside the project";
    result = RunOn(GetParam().bgl);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(result.err, "");
    std::string report;
    ASSERT_TRUE(XmlIsWellFormed(result.xml, &report)) << report;
    writtenTree = ReadXmlTree(result.xml);
    sourceTree = ReadXmlTree(ReadFile(RealCorpusFile(GetParam().source)));
    auto w = writtenTree.All("Airport");
    auto s = sourceTree.All("Airport");
    ASSERT_EQ(w.size(), 1u);
    ASSERT_EQ(s.size(), 1u);
    written = w[0];
    source = s[0];
  }

  TarnwickResult result;
  XmlElement writtenTree, sourceTree;
  const XmlElement* written = nullptr;
  const XmlElement* source = nullptr;
};

TEST_P(NewerRealPair, ValidatesAgainstTheMatchingSchema) {
  std::string unavailable = SchemaCheckUnavailable();
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  std::string report;
  EXPECT_TRUE(XmlMatchesSchema(result.xml, GetParam().schema, &report)) << report;
}

TEST_P(NewerRealPair, RunwaysTheirDetailsAndIls) {
  auto s = source->Children("Runway");
  auto w = written->Children("Runway");
  ASSERT_FALSE(s.empty());
  CompareElements(s, w, "runway");
  for (size_t r = 0; r < s.size() && r < w.size(); ++r) {
    SCOPED_TRACE("runway " + std::to_string(r));
    for (const char* detail : {"Markings", "Lights", "OffsetThreshold", "BlastPad", "Overrun", "ApproachLights"})
      CompareElements(s[r]->Children(detail), w[r]->Children(detail), detail);
    // 3. A negative biasX loses its sign.
    Normalized vasis;
    for (const XmlElement* v : s[r]->Children("Vasi")) {
      XmlElement copy = *v;
      std::string& biasX = copy.attributes["biasX"];
      if (!biasX.empty() && biasX[0] == '-') biasX.erase(0, 1);
      vasis.elements.push_back(copy);
    }
    CompareElements(vasis.View(), w[r]->Children("Vasi"), "Vasi");
    // 2. A negative magvar is stored plus 360. Tarnwick writes the primary
    // end's Ils first, whatever the source's order.
    Normalized ils;
    for (const char* end : {"PRIMARY", "SECONDARY"}) {
      for (const XmlElement* i : s[r]->Children("Ils")) {
        if (i->Get("end") != end) continue;
        XmlElement copy = *i;
        copy.attributes["magvar"] = Negated360(copy.Get("magvar"));
        ils.elements.push_back(copy);
      }
    }
    auto wi = w[r]->Children("Ils");
    CompareElements(ils.View(), wi, "Ils");
    for (size_t i = 0; i < ils.elements.size() && i < wi.size(); ++i) {
      for (const char* child : {"GlideSlope", "Dme"})
        CompareElements(ils.elements[i].Children(child), wi[i]->Children(child), child);
    }
  }
}

TEST_P(NewerRealPair, StartsComsAndHelipads) {
  // 4. RunwayStart children become Start elements of the runway's end.
  Normalized starts;
  for (const XmlElement& child : source->children) {
    if (child.name == "Start") starts.elements.push_back(child);
    if (child.name != "Runway") continue;
    for (const XmlElement* rs : child.Children("RunwayStart")) {
      XmlElement start = *rs;
      start.name = "Start";
      bool primary = start.Get("end") != "SECONDARY";
      start.attributes.erase("end");
      start.attributes["number"] = primary ? child.Get("number") : ReciprocalNumber(child.Get("number"));
      start.attributes["designator"] =
          primary ? child.Get("designator") : ReciprocalDesignator(child.Get("designator"));
      starts.elements.push_back(start);
    }
  }
  CompareElements(starts.View(), written->Children("Start"), "start");
  CompareElements(source->Children("Com"), written->Children("Com"), "com");

  Normalized helipads;
  for (const XmlElement* h : source->Children("Helipad")) {
    XmlElement copy = *h;
    auto objects = copy.Children("SceneryObject");
    // 8. The v6 build takes the heading from the object and stores no altitude.
    if (GetParam().v6Build && !objects.empty()) {
      copy.attributes["heading"] = objects[0]->Get("heading");
      copy.attributes["alt"] = "0";
    }
    helipads.elements.push_back(copy);
  }
  auto w = written->Children("Helipad");
  CompareElements(helipads.View(), w, "helipad");
  for (size_t i = 0; i < helipads.elements.size() && i < w.size(); ++i) {
    auto so = helipads.elements[i].Children("SceneryObject");
    auto wo = w[i]->Children("SceneryObject");
    CompareElements(so, wo, "helipad object");
    for (size_t k = 0; k < so.size() && k < wo.size(); ++k)
      CompareElements(so[k]->Children("LibraryObject"), wo[k]->Children("LibraryObject"), "library object");
  }
}

TEST_P(NewerRealPair, TaxiwayPointsParkingsAndPaths) {
  const std::string airportAlt = source->Get("alt");
  auto sourcePoints = source->Children("TaxiwayPoint");
  auto sourceParkings = source->Children("TaxiwayParking");
  ASSERT_FALSE(sourcePoints.empty());
  std::map<int, int> pointAt = Positions(sourcePoints);
  std::map<int, int> parkingAt = Positions(sourceParkings);

  // 5. and 6.: stored in index order, renumbered; alt of the airport when left out.
  auto inIndexOrder = [&](const std::vector<const XmlElement*>& elements, const std::map<int, int>& at) {
    Normalized n;
    n.elements.resize(elements.size());
    for (const XmlElement* e : elements) {
      XmlElement copy = *e;
      int position = at.at(std::atoi(e->Get("index").c_str()));
      copy.attributes["index"] = std::to_string(position);
      if (!copy.Has("alt")) copy.attributes["alt"] = airportAlt;
      n.elements[static_cast<size_t>(position)] = copy;
    }
    return n;
  };
  Normalized points = inIndexOrder(sourcePoints, pointAt);
  std::vector<XmlElement> writtenPoints;
  for (const XmlElement* p : written->Children("TaxiwayPoint")) writtenPoints.push_back(*p);
  ASSERT_EQ(writtenPoints.size(), points.elements.size());
  for (size_t i = 0; i < points.elements.size(); ++i) {
    XmlElement& p = points.elements[i];
    // Points given by bias from the airport are stored as absolute positions.
    if (p.Has("biasX") || p.Has("biasZ")) {
      for (const char* name : {"biasX", "biasY", "biasZ"}) p.attributes.erase(name);
      writtenPoints[i].attributes.erase("lat");
      writtenPoints[i].attributes.erase("lon");
    }
    // Tarnwick's 0x001A points have no altitude.
    if (!writtenPoints[i].Has("alt")) p.attributes.erase("alt");
  }
  std::vector<const XmlElement*> wp;
  for (const XmlElement& p : writtenPoints) wp.push_back(&p);
  CompareElements(points.View(), wp, "point");

  Normalized parkings = inIndexOrder(sourceParkings, parkingAt);
  auto wk = written->Children("TaxiwayParking");
  for (size_t i = 0; i < parkings.elements.size() && i < wk.size(); ++i) {
    if (!wk[i]->Has("alt")) parkings.elements[i].attributes.erase("alt");
  }
  CompareElements(parkings.View(), wk, "parking");

  Normalized paths;
  for (const XmlElement* p : source->Children("TaxiwayPath")) {
    XmlElement copy = *p;
    std::string type = copy.Get("type");
    copy.attributes["start"] = std::to_string(pointAt.at(std::atoi(copy.Get("start").c_str())));
    const std::map<int, int>& ends = type == "PARKING" ? parkingAt : pointAt;
    copy.attributes["end"] = std::to_string(ends.at(std::atoi(copy.Get("end").c_str())));
    // 7. The compiler's draw flags.
    bool drawn = type == "TAXI" || type == "RUNWAY" || type == "PARKING";
    for (const char* flag : {"drawSurface", "drawDetail"})
      if (!copy.Has(flag)) copy.attributes[flag] = drawn ? "TRUE" : "FALSE";
    paths.elements.push_back(copy);
  }
  CompareElements(paths.View(), written->Children("TaxiwayPath"), "path");
  CompareElements(source->Children("TaxiName"), written->Children("TaxiName"), "taxi name");
}

TEST_P(NewerRealPair, ApronsWithTheirVertices) {
  Normalized aprons;
  for (const XmlElement* a : source->All("Apron")) {
    XmlElement copy = *a;
    // 1. CEMENT reads back as CONCRETE; 6. the airport's altitude when left out.
    if (copy.Get("surface") == "CEMENT") copy.attributes["surface"] = "CONCRETE";
    if (!copy.Has("alt")) copy.attributes["alt"] = source->Get("alt");
    aprons.elements.push_back(copy);
  }
  auto w = written->All("Apron");
  // Aprons written from a 0x0041 have no altitude.
  for (size_t i = 0; i < aprons.elements.size() && i < w.size(); ++i)
    if (!w[i]->Has("alt")) aprons.elements[i].attributes.erase("alt");
  ASSERT_FALSE(aprons.elements.empty());
  CompareElements(aprons.View(), w, "apron");
  for (size_t i = 0; i < aprons.elements.size() && i < w.size(); ++i)
    CompareElements(aprons.elements[i].Children("Vertex"), w[i]->Children("Vertex"), "vertex");
}

TEST_P(NewerRealPair, ApproachesTransitionsAndLegs) {
  auto s = source->Children("Approach");
  auto w = written->Children("Approach");
  ASSERT_FALSE(s.empty());
  CompareElements(s, w, "approach");
  for (size_t a = 0; a < s.size() && a < w.size(); ++a) {
    SCOPED_TRACE("approach " + std::to_string(a));
    for (const char* list : {"ApproachLegs", "MissedApproachLegs"}) {
      auto sl = s[a]->Children(list);
      auto wl = w[a]->Children(list);
      ASSERT_EQ(wl.size(), sl.size()) << list;
      for (size_t l = 0; l < sl.size(); ++l) CompareLegs(sl[l]->Children("Leg"), wl[l]->Children("Leg"), list);
    }
    auto st = s[a]->Children("Transition");
    auto wt = w[a]->Children("Transition");
    CompareElements(st, wt, "transition");
    for (size_t t = 0; t < st.size() && t < wt.size(); ++t) {
      CompareElements(st[t]->Children("DmeArc"), wt[t]->Children("DmeArc"), "DME arc");
      auto sl = st[t]->Children("TransitionLegs");
      auto wl = wt[t]->Children("TransitionLegs");
      ASSERT_EQ(wl.size(), sl.size());
      for (size_t l = 0; l < sl.size(); ++l) CompareLegs(sl[l]->Children("Leg"), wl[l]->Children("Leg"), "transition");
    }
  }
}

// The 0x00AB file without a source: an airport with its name subrecord
// only. (The 0x003C files without a source are checked with the other FSX
// airport files.)
TEST(NewerRealFiles, AnAirportWithoutSubrecordsRunsCleanlyAndValidates) {
  if (!RealCorpusPresent()) GTEST_SKIP() << "the real files are not beside the project";
  TarnwickResult r = RunOn("avs-code_Prepar3D_LEAB_LEAB_ADEP5_ARV187_ALT.bgl");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  XmlElement tree = ReadXmlTree(r.xml);
  auto airports = tree.All("Airport");
  ASSERT_EQ(airports.size(), 1u);
  EXPECT_EQ(airports[0]->Get("ident"), "LEAB");
  EXPECT_TRUE(airports[0]->children.empty());
  std::string unavailable = SchemaCheckUnavailable();
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  std::string report;
  EXPECT_TRUE(XmlMatchesCompilerSchema(r.xml, &report)) << report;
}

INSTANTIATE_TEST_SUITE_P(Pairs, NewerRealPair, ::testing::ValuesIn(kPairs),
                         [](const ::testing::TestParamInfo<Pair>& info) {
                           std::string name = info.param.name;
                           name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                           return name;
                         });

}  // namespace
}  // namespace fixture

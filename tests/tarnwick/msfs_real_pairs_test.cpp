// The fourteen real airport files of the newest simulator
// (SwissAirfields_SwissAirfieldsFS2020_*.bgl) against the compiler sources
// they were made from (the .xml of the same name): every element under
// Airport is written, each with the source's values, apart from what the
// compiler itself changes. Those changes are listed here, each where it is
// allowed:
// - positions are rounded to the nearest code and altitudes truncated to
//   whole millimetres; doubles become f32;
// - points and parkings are renumbered in the order of their source
//   indexes, each list from 0 (Tarnwick numbers the parkings after the
//   points, so that both share one index space as in the source);
// - a runway's RunwayStart becomes an airport Start of type RUNWAY, with the
//   reciprocal number and designator for the secondary end;
// - it fills in what the source leaves out: an offset threshold's width is
//   the runway's, an overrun's surface the runway's material, an Ils gets a
//   range, an edge-light run the default spacing;
// - CEMENT on helipads is stored as the code that reads back as CONCRETE;
// - attributes it does not keep: Coloration override, Apron isRectangle,
//   airportTestRadius, trafficScalar 1.0 (stored as "none given"), the
//   editor's displayName, parentGroupID, groupIndex and AirportGroup;
// - the 2021 builds store non-ASCII name-list texts double-encoded;
// - the one airport-level Ils has the back-course flag set although its
//   source gives no backCourse.
// Besides these, the bytes for runway excludeVegetationAround, the airport's
// isOnTIN and applyFlatten and the parking's suffix and numberMarking are not
// known; the sources give their defaults, and Tarnwick leaves them out.
// Each output must also validate against the compiler's schema.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/real_files.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/tarnwick/schema_check.h"
#include "tests/tarnwick/xml_tree.h"

namespace fixture {
namespace {

using Element = XmlElement;

struct Pair {
  const char* name;      // <name> of SwissAirfields_SwissAirfieldsFS2020_<name>
  bool doubleEncoded;    // the 2021-03-09 builds
};
const Pair kPairs[] = {
    {"LSGC", true}, {"LSGE", true}, {"LSGY", true}, {"LSPG", true}, {"LSPH", true},
    {"LSZE", true}, {"LSZF", true}, {"LSZI", true}, {"LSZK", true}, {"LSZQ", true},
    {"LSZT", true}, {"LSZV", true}, {"52b786c_LSPH", false}, {"39b0dc4_LSZV", false},
};

constexpr const char* kSchema = "SwissAirfields_AirportXML_bglcomp.xsd";

// --- Values ---

bool ParseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end != text.c_str() && (*end == '\0' || ((*end == 'M' || *end == 'N' || *end == 'F') && end[1] == '\0'));
}

// "N47 0.89629" or "47.0149..." in degrees.
double Degrees(const std::string& text) {
  if (!text.empty() && (text[0] == 'N' || text[0] == 'S' || text[0] == 'E' || text[0] == 'W')) {
    char* end = nullptr;
    double degrees = std::strtod(text.c_str() + 1, &end);
    double minutes = std::strtod(end, nullptr);
    double value = degrees + minutes / 60.0;
    return text[0] == 'S' || text[0] == 'W' ? -value : value;
  }
  return std::strtod(text.c_str(), nullptr);
}

// Metres written with three decimals, as whole millimetres.
long long WrittenMillimetres(const std::string& text) { return std::llround(std::strtod(text.c_str(), nullptr) * 1000.0); }

// A range in metres; "N" marks nautical miles.
double RangeMetres(const std::string& text) {
  double value = std::strtod(text.c_str(), nullptr);
  return !text.empty() && text.back() == 'N' ? value * 1852.0 : value;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string DesignatorWord(const std::string& text) {
  static const std::map<std::string, std::string> kLong = {{"L", "LEFT"}, {"R", "RIGHT"}, {"C", "CENTER"},
                                                          {"W", "WATER"}};
  auto it = kLong.find(text);
  return it == kLong.end() ? text : it->second;
}

// The UTF-8 bytes read as single-byte characters and encoded once more.
std::string DoubleEncoded(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Whether the written value stands for the source's value of this attribute.
bool SameValue(const std::string& element, const std::string& name, const std::string& source,
               const std::string& written) {
  if (name == "lat" || name == "lon") {
    // Half a code step and the rounding of the written minutes.
    double step = name == "lat" ? 90.0 / (1 << 28) : 120.0 / (1 << 28);
    return std::fabs(Degrees(source) - Degrees(written)) <= step / 2 + 1e-7;
  }
  if (name == "alt" && element != "RunwayDeformation")
    return WrittenMillimetres(written) == static_cast<long long>(std::trunc(std::strtod(source.c_str(), nullptr) * 1000.0));
  if (name == "range") {
    double a = RangeMetres(source), b = RangeMetres(written);
    return std::fabs(a - b) <= 0.001 * std::fmax(1.0, std::fabs(a));
  }
  if (name == "designator") return DesignatorWord(source) == DesignatorWord(written);
  if (name == "surface") return Upper(source) == Upper(written) || (element == "Helipad" && source == "CEMENT" && written == "CONCRETE");
  double a, b;
  if (ParseNumber(source, a) && ParseNumber(written, b)) {
    if (name == "frequency") return std::fabs(a - b) <= 1e-6;
    return static_cast<float>(a) == static_cast<float>(b);
  }
  return source == written;
}

// An attribute value rule: any value when `value` is empty, else that value.
bool Matches(const std::string& rule, const std::string& element, const std::string& name, const std::string& value) {
  return rule.empty() || SameValue(element, name, rule, value);
}

struct Allowance {
  const char* element;  // "*": every element
  const char* attribute;
  const char* value;    // "": any value
};

// Source attributes that are not written.
const Allowance kNotWritten[] = {
    {"*", "displayName", ""},
    {"*", "parentGroupID", ""},
    {"*", "groupIndex", ""},
    {"Airport", "airportTestRadius", ""},
    {"Airport", "trafficScalar", "1.0"},
    {"Airport", "isOnTIN", "FALSE"},
    {"Airport", "applyFlatten", "FALSE"},
    {"Runway", "excludeVegetationAround", "TRUE"},
    {"Coloration", "override", "TRUE"},
    {"Apron", "isRectangle", ""},
    {"TaxiwayParking", "suffix", "NONE"},
    {"TaxiwayParking", "numberMarking", "FALSE"},
    {"Windsock", "lighted", "FALSE"},
};

// Attributes written that the source leaves out, with the value the
// compiler stores for them.
const Allowance kFilledIn[] = {
    {"Lights", "centerRed", "FALSE"},
    {"TaxiwayPath", "centerLineLighted", "FALSE"},
    {"TaxiwayPath", "leftEdge", "NONE"},
    {"TaxiwayPath", "leftEdgeLighted", "FALSE"},
    {"TaxiwayPath", "rightEdge", "NONE"},
    {"TaxiwayPath", "rightEdgeLighted", "FALSE"},
    {"TaxiwayPath", "enhanced", "FALSE"},
    {"Start", "type", "RUNWAY"},
    {"Ils", "range", ""},
    {"Ils", "backCourse", "TRUE"},
    {"EdgeLights", "spacing", "60.96"},
};

bool Allowed(const Allowance* begin, const Allowance* end, const std::string& element, const std::string& name,
             const std::string& value) {
  for (const Allowance* a = begin; a != end; ++a)
    if ((std::string(a->element) == "*" || a->element == element) && a->attribute == name &&
        Matches(a->value, element, name, value))
      return true;
  return false;
}

// --- Comparison ---

class Comparison {
 public:
  explicit Comparison(bool doubleEncoded) : doubleEncoded_(doubleEncoded) {}

  void Fail(const std::string& where, const std::string& what) { failures.push_back(where + ": " + what); }

  // Every source attribute written with its value (or not written by rule),
  // every written attribute in the source (or filled in by rule). `filled`
  // adds values the compiler fills in from elsewhere (the runway's width...).
  void Attributes(const std::string& where, const Element& source, const Element& written,
                  const std::map<std::string, std::string>& filled = {}) {
    const std::string& e = source.name;
    for (const auto& [name, value] : source.attributes) {
      auto it = written.attributes.find(name);
      if (it == written.attributes.end()) {
        if (!Allowed(std::begin(kNotWritten), std::end(kNotWritten), e, name, value))
          Fail(where, "missing " + name + "=\"" + value + "\"");
        continue;
      }
      std::string expected = value;
      if (e == "Airport" && doubleEncoded_ &&
          (name == "region" || name == "country" || name == "state" || name == "city" || name == "name"))
        expected = DoubleEncoded(value);
      if (!SameValue(e, name, expected, it->second))
        Fail(where, name + ": source \"" + value + "\", written \"" + it->second + "\"");
    }
    for (const auto& [name, value] : written.attributes) {
      if (source.Has(name)) continue;
      auto f = filled.find(name);
      if (f != filled.end() && SameValue(e, name, f->second, value)) continue;
      if (!Allowed(std::begin(kFilledIn), std::end(kFilledIn), e, name, value))
        Fail(where, "extra " + name + "=\"" + value + "\"");
    }
  }

  // Element lists compared one by one, in order.
  template <typename Each>
  void Lists(const std::string& what, const std::vector<const Element*>& source,
             const std::vector<const Element*>& written, Each each) {
    if (source.size() != written.size()) {
      Fail(what, "source has " + std::to_string(source.size()) + ", written " + std::to_string(written.size()));
      return;
    }
    for (size_t i = 0; i < source.size(); ++i) each(what + " " + std::to_string(i), *source[i], *written[i]);
  }

  void Plain(const std::string& what, const std::vector<const Element*>& source,
             const std::vector<const Element*>& written) {
    Lists(what, source, written, [&](const std::string& where, const Element& s, const Element& w) {
      Attributes(where, s, w);
      ChildrenAlike(where, s, w);
    });
  }

  // Children of the same names, in order, compared attribute by attribute.
  void ChildrenAlike(const std::string& where, const Element& source, const Element& written) {
    std::set<std::string> names;
    for (const Element& c : source.children) names.insert(c.name);
    for (const Element& c : written.children) names.insert(c.name);
    for (const std::string& name : names) Plain(where + " " + name, source.Children(name), written.Children(name));
  }

  std::vector<std::string> failures;

 private:
  bool doubleEncoded_;
};

// The elements of `name` inside every `container` child of the airport.
std::vector<const Element*> Inside(const Element& airport, const std::string& container, const std::string& name) {
  std::vector<const Element*> found;
  for (const Element* c : airport.Children(container))
    for (const Element* e : c->Children(name)) found.push_back(e);
  return found;
}

std::vector<const Element*> SortedByIndex(std::vector<const Element*> list) {
  std::stable_sort(list.begin(), list.end(), [](const Element* a, const Element* b) {
    return std::atol(a->Get("index").c_str()) < std::atol(b->Get("index").c_str());
  });
  return list;
}

int ReciprocalNumber(int number) { return number <= 18 ? number + 18 : number - 18; }

std::string ReciprocalDesignator(const std::string& designator) {
  std::string word = DesignatorWord(designator);
  if (word == "LEFT") return "RIGHT";
  if (word == "RIGHT") return "LEFT";
  return word;
}

void CompareAirports(Comparison& c, const Element& source, const Element& written) {
  c.Attributes("Airport", source, written);

  // Every kind of child is one that the comparison below covers.
  const std::set<std::string> kKnown = {"Runway", "Helipad", "Com", "Ils", "DeleteAirport", "TaxiwayPoint",
                                        "TaxiwayParking", "TaxiName", "TaxiwayPath", "Aprons", "PaintedElements",
                                        "ApronEdgeLights", "AirportGroup", "Start"};
  for (const Element& child : source.children)
    if (!kKnown.count(child.name)) c.Fail("Airport", "source child " + child.name + " not compared");
  for (const Element& child : written.children)
    if (!kKnown.count(child.name)) c.Fail("Airport", "written child " + child.name + " not compared");

  // Runways and their children; the starts move to the airport.
  std::vector<Element> expectedStarts;
  c.Lists("Runway", source.Children("Runway"), written.Children("Runway"),
          [&](const std::string& where, const Element& s, const Element& w) {
            c.Attributes(where, s, w);
            for (const char* name : {"RunwayDeformation", "Coloration", "Markings", "Lights", "Vasi", "Ils"})
              c.Plain(where + " " + name, s.Children(name), w.Children(name));
            std::map<std::string, std::string> fromRunway = {{"width", s.Get("width")}, {"surface", s.Get("surface")}};
            for (const char* name : {"OffsetThreshold", "Overrun"}) {
              c.Lists(where + " " + name, s.Children(name), w.Children(name),
                      [&](const std::string& at, const Element& ss, const Element& ww) {
                        c.Attributes(at, ss, ww, fromRunway);
                      });
            }
            for (const Element& other : w.children) {
              static const std::set<std::string> kRunwayChildren = {
                  "RunwayDeformation", "Coloration", "Markings", "Lights", "Vasi", "Ils", "OffsetThreshold", "Overrun"};
              if (!kRunwayChildren.count(other.name)) c.Fail(where, "written child " + other.name);
            }
            for (const Element* start : s.Children("RunwayStart")) {
              Element expected;
              expected.name = "Start";
              expected.attributes = start->attributes;
              expected.attributes.erase("end");
              int number = std::atoi(s.Get("number").c_str());
              bool primary = start->Get("end") == "PRIMARY";
              expected.attributes["number"] = std::to_string(primary ? number : ReciprocalNumber(number));
              expected.attributes["designator"] =
                  primary ? DesignatorWord(s.Get("designator")) : ReciprocalDesignator(s.Get("designator"));
              expectedStarts.push_back(expected);
            }
          });
  std::vector<const Element*> starts;
  for (const Element& e : expectedStarts) starts.push_back(&e);
  for (const Element* e : source.Children("Start")) starts.push_back(e);
  c.Plain("Start", starts, written.Children("Start"));

  for (const char* name : {"Helipad", "Com", "Ils", "DeleteAirport", "TaxiName"})
    c.Plain(name, source.Children(name), written.Children(name));

  // Points and parkings in the order of their source indexes; the written
  // indexes are positions, parkings after the points.
  std::vector<const Element*> points = SortedByIndex(source.Children("TaxiwayPoint"));
  std::vector<const Element*> parkings = SortedByIndex(source.Children("TaxiwayParking"));
  std::map<std::string, std::string> renumbered;
  for (size_t i = 0; i < points.size(); ++i) renumbered[points[i]->Get("index")] = std::to_string(i);
  for (size_t i = 0; i < parkings.size(); ++i)
    renumbered[parkings[i]->Get("index")] = std::to_string(points.size() + i);
  auto withIndexes = [&](const Element& s, std::initializer_list<const char*> keys) {
    Element e = s;
    for (const char* key : keys) {
      auto it = renumbered.find(s.Get(key));
      e.attributes[key] = it == renumbered.end() ? "unknown index " + s.Get(key) : it->second;
    }
    return e;
  };
  for (const auto& [name, list] : {std::pair{"TaxiwayPoint", points}, std::pair{"TaxiwayParking", parkings}}) {
    c.Lists(name, list, written.Children(name), [&](const std::string& where, const Element& s, const Element& w) {
      c.Attributes(where, withIndexes(s, {"index"}), w);
    });
  }
  c.Lists("TaxiwayPath", source.Children("TaxiwayPath"), written.Children("TaxiwayPath"),
          [&](const std::string& where, const Element& s, const Element& w) {
            c.Attributes(where, withIndexes(s, {"start", "end"}), w);
            c.ChildrenAlike(where, s, w);
          });

  // The containers: empty ones in the source give nothing.
  c.Plain("Apron", Inside(source, "Aprons", "Apron"), Inside(written, "Aprons", "Apron"));
  for (const char* name : {"PaintedLine", "PaintedHatchedArea", "PaintedPolygon"})
    c.Plain(name, Inside(source, "PaintedElements", name), Inside(written, "PaintedElements", name));
  c.Plain("EdgeLights", Inside(source, "ApronEdgeLights", "EdgeLights"), Inside(written, "ApronEdgeLights", "EdgeLights"));
  for (const char* container : {"Aprons", "PaintedElements", "ApronEdgeLights"})
    for (const Element* e : written.Children(container))
      if (e->children.empty()) c.Fail(container, "written empty");
}

// The source's windsocks and SimObjects, each found in the output at its
// position with its values.
void CompareObjects(Comparison& c, const Element& source, const Element& written) {
  for (const Element* object : source.Children("SceneryObject")) {
    for (const char* kind : {"Windsock", "SimObject"}) {
      for (const Element* s : object->Children(kind)) {
        std::string where = std::string(kind) + " at " + object->Get("lat") + " " + object->Get("lon");
        const Element* match = nullptr;
        for (const Element* candidate : written.Children("SceneryObject"))
          if (candidate->Children(kind).size() == 1 && SameValue("", "lat", object->Get("lat"), candidate->Get("lat")) &&
              SameValue("", "lon", object->Get("lon"), candidate->Get("lon")))
            match = candidate->Children(kind)[0];
        if (!match) {
          c.Fail(where, "not written");
          continue;
        }
        c.Attributes(where, *s, *match);
      }
    }
  }
}

TEST(MsfsRealPairs, EveryAirportElementWithTheSourcesValuesAndTheSchema) {
  if (!RealCorpusPresent()) GTEST_SKIP() << "the real files are not beside the project";
  for (const Pair& pair : kPairs) {
    SCOPED_TRACE(pair.name);
    std::string base = std::string("SwissAirfields_SwissAirfieldsFS2020_") + pair.name;
    TempDir dir;
    std::string xmlPath = dir.file("out.xml");
    TarnwickResult r = RunTarnwickArgs({"tarnwick", RealCorpusFile(base + ".bgl"), xmlPath}, xmlPath);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
    if (std::string unavailable = SchemaCheckUnavailable(); !unavailable.empty()) {
      std::printf("%s\n", unavailable.c_str());
    } else {
      std::string report;
      EXPECT_TRUE(XmlMatchesSchema(r.xml, kSchema, &report)) << report;
    }

    XmlElement sourceFile = ReadXmlTree(ReadFile(RealCorpusFile(base + ".xml")));
    XmlElement writtenFile = ReadXmlTree(r.xml);
    ASSERT_EQ(sourceFile.Children("FSData").size(), 1u);
    ASSERT_EQ(writtenFile.Children("FSData").size(), 1u);
    const Element& source = *sourceFile.Children("FSData")[0];
    const Element& written = *writtenFile.Children("FSData")[0];
    ASSERT_EQ(source.Children("Airport").size(), 1u);
    ASSERT_EQ(written.Children("Airport").size(), 1u);
    Comparison c(pair.doubleEncoded);
    CompareAirports(c, *source.Children("Airport")[0], *written.Children("Airport")[0]);
    CompareObjects(c, source, written);
    for (size_t i = 0; i < c.failures.size() && i < 25; ++i) ADD_FAILURE() << c.failures[i];
    EXPECT_EQ(c.failures.size(), 0u) << "differences in " << pair.name;
  }
}

}  // namespace
}  // namespace fixture

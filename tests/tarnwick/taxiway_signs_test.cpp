// Taxiway signs: their positions from the object's position and the offsets
// in metres, the sign elements and the step from sign to sign, the choice by
// the airport's taxiway area, and the signs of a real airport file against
// its compiler source.
#include "tarnwick/airports/taxiway_signs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/association_lists.h"
#include "tests/support/fsx_airport_records.h"
#include "tests/support/fsx_scenery_records.h"
#include "tests/support/real_files.h"
#include "tests/support/tarnwick_direct_run.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/tarnwick/airport_fixture.h"

namespace fixture::airports {
namespace {

// --- Positions ---

TEST(SignPosition, NorthAlongTheMeridianEastAlongTheEquator) {
  // 1000 m north is 1000 * 360 / 40,007,000 degrees; 1000 m east at the
  // equator 1000 * 360 / 40,074,999.97 degrees, and 1/cos(latitude) times
  // that elsewhere.
  struct Case {
    const char* name;
    // Position codes as the file stores them, not degrees. A smaller latitude code lies further
    // north.
    uint32_t latitude, longitude;
    // Metres, positive to the north and east.
    double northing, easting;
    const char* lat;
    const char* lon;
  };
  // 1000 m north is 0.0089984 degrees, or 0.53991 minutes. At 60 degrees the cosine is one half,
  // so the 0.53899 minutes east double to 1.07798. Code 89478485 is a third of a unit north of
  // exactly 60 degrees, hence the 0.00001. A zero offset takes the letters N and E.
  const Case cases[] = {
      {"no offset", kEquator, kMeridian, 0, 0, "N00 0.00000", "E000 0.00000"},
      {"1000 m north", kEquator, kMeridian, 1000, 0, "N00 0.53991", "E000 0.00000"},
      {"250.5 m south", kEquator, kMeridian, -250.5, 0, "S00 0.13525", "E000 0.00000"},
      {"1000 m east at the equator", kEquator, kMeridian, 0, 1000, "N00 0.00000", "E000 0.53899"},
      {"1000 m west at the equator", kEquator, kMeridian, 0, -1000, "N00 0.00000", "W000 0.53899"},
      {"1000 m east at 60 degrees north", 89478485, kMeridian, 0, 1000, "N60 0.00001", "E000 1.07798"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tarnwick::FormatLatitudeDegrees(tarnwick::SignLatitude(c.latitude, c.northing)), c.lat);
    // The longitude needs the object's latitude as well, because a metre east spans more degrees
    // away from the equator.
    EXPECT_EQ(tarnwick::FormatLongitudeDegrees(tarnwick::SignLongitude(c.latitude, c.longitude, c.easting)), c.lon);
  }
  // A whole degree each way: 40,007,000 / 360 m north, 40,074,999.97 / 360 m east.
  EXPECT_NEAR(tarnwick::SignLatitude(kEquator, 40007000.0 / 360), 1.0, 1e-12);
  // These two checks use the unrounded numbers, since the texts above stop at five decimals of a
  // minute and would hide a small error in a constant.
  EXPECT_NEAR(tarnwick::SignLongitude(kEquator, kMeridian, 40074999.97 / 360), 1.0, 1e-12);
}

// --- The sign elements of one record ---

struct Sign {
  // In the record a sign is a 12-byte head (two floats, the heading, two single bytes), then the
  // label and its zero byte. A one-character label thus makes 14 bytes and a two-character label
  // 15, before any padding.
  float easting = 0, northing = 0;
  uint16_t heading = 0;
  uint8_t size = 1, justification = 1;
  std::string label;
  size_t pad = 0;  // zero bytes after the label's zero byte
};

// A taxiway sign record whose signs are laid out exactly as given.
Bytes SignRecord(uint32_t latitude, uint32_t longitude, uint32_t count, const std::vector<Sign>& signs,
                 bool lastZero = true) {
  ByteBuilder kind;
  // The count is written as given and may differ from the number of signs, which lets a test claim
  // more signs than the record holds.
  kind.u32(count);
  for (size_t i = 0; i < signs.size(); ++i) {
    const Sign& s = signs[i];
    kind.f32(s.easting).f32(s.northing).u16(s.heading).u8(s.size).u8(s.justification).text(s.label);
    // With `lastZero` false the last label loses its zero byte; the labels before it keep theirs.
    if (lastZero || i + 1 < signs.size()) kind.u8(0);
    kind.zeros(s.pad);
  }
  ObjectHead head;
  head.latitude = latitude;
  head.longitude = longitude;
  return SceneryRecord(0x0E, head, kind.bytes());
}

// Runs the sign writer on `record` placed at file offset `at`.
struct SignRun {
  // `Placed` is static because it builds the image before `direct` exists.
  SignRun(const Bytes& record, size_t at) : direct(Placed(record, at), false) {
    tarnwick::TaxiwaySignEntry entry;
    // The entry carries a position of its own. It matches the one in the records, which are all
    // built at the equator and the meridian.
    entry.Latitude = kEquator;
    entry.Longitude = kMeridian;
    // The view is cut from the input image and not from `record`, so that it knows its true file
    // offset. Both the even-offset rule and the reported damage offsets depend on it.
    entry.Record = *direct.run.InputImage.sub(at, record.size());
    tarnwick::WriteTaxiwaySign(direct.run, entry);
  }
  static Bytes Placed(const Bytes& record, size_t at) {
    Bytes bytes(at, 0);
    bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
  }
  DirectRun direct;
};

std::string SignXml(const char* lat, const char* lon, const char* heading, int size, const char* justification,
                    const std::string& label) {
  // The label must be passed already escaped. Lines end in a bare line feed here, so callers
  // comparing directly with the writer's output convert the text with Crlf first.
  return std::string("  <TaxiwaySign\n    lat=\"") + lat + "\"\n    lon=\"" + lon + "\"\n    heading=\"" + heading +
         "\"\n    size=\"SIZE" + std::to_string(size) + "\"\n    justification=\"" + justification +
         "\"\n    label=\"" + label + "\"/>\n\n";
}

TEST(TaxiwaySignWriter, EachSignStartsAtAnEvenFileOffset) {
  // From an even start, a one-character label is followed by the next sign
  // 14 bytes on, a two-character label by one padding byte and the next sign
  // 16 bytes on. From an odd start it is the other way round.
  struct Case {
    const char* name;
    size_t at;  // file offset of the record; its signs start 0x30 further on
    std::vector<std::pair<std::string, size_t>> firstTwo;  // labels and their padding
  };
  // With the record at 0x40 the signs start at 0x70: "A" ends at 0x7E, already even, and "BC" at
  // 0x8D, so one byte of padding follows. With the record at 0x41 they start at 0x71: "A" ends at
  // 0x7F and needs the padding, while "BC" ends at 0x80 and needs none. The parity is that of the
  // file offset, not of the offset within the record.
  const Case cases[] = {
      {"even start, one character", 0x40, {{"A", 0}, {"BC", 1}}},
      {"even start, two characters", 0x40, {{"BC", 1}, {"A", 0}}},
      {"odd start, one character", 0x41, {{"A", 1}, {"BC", 1}}},
      {"odd start, two characters", 0x41, {{"BC", 0}, {"A", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The third sign shows that both steps before it were right, since a start one byte off would
    // garble its fields. Heading 0x8000 is half of 65536 and gives 180.00; 0x2D00 is 11520 * 360 /
    // 65536 = 63.28. Justification 1 is written as LEFT, while 0 and 2 both give RIGHT.
    std::vector<Sign> signs = {
        {0, 1000, 0x8000, 3, 1, c.firstTwo[0].first, c.firstTwo[0].second},
        {1000, 0, 0x2D00, 2, 0, c.firstTwo[1].first, c.firstTwo[1].second},
        {-1000, -250.5f, 0, 5, 2, "l[D]", 0},
    };
    SignRun run(SignRecord(kEquator, kMeridian, 3, signs), c.at);
    std::string xml = run.direct.Xml();
    // The writer's text has several elements side by side, so it needs an outer element to be a
    // well-formed document.
    ExpectWellFormed("<Airport>" + xml + "</Airport>");
    EXPECT_EQ(xml,
              Crlf(SignXml("N00 0.53991", "E000 0.00000", "180.00", 3, "LEFT", c.firstTwo[0].first) +
                   SignXml("N00 0.00000", "E000 0.53899", "63.28", 2, "RIGHT", c.firstTwo[1].first) +
                   SignXml("S00 0.13525", "W000 0.53899", "0.00", 5, "RIGHT", "l[D]")));
    EXPECT_EQ(run.direct.Err(), "");
  }
}

TEST(TaxiwaySignWriter, LabelsAreEscaped) {
  // The label mixes characters that must be escaped (<, >, & and the double quote) with an
  // apostrophe, brackets and a bar, which stay as they are in the attribute.
  SignRun run(SignRecord(kEquator, kMeridian, 1, {{0, 0, 0, 1, 1, "m[07L]d<[E]>|'E6] & \"x\"", 0}}), 0x40);
  std::string xml = run.direct.Xml();
  EXPECT_EQ(xml, Crlf(SignXml("N00 0.00000", "E000 0.00000", "0.00", 1, "LEFT",
                              "m[07L]d&lt;[E]&gt;|'E6] &amp; &quot;x&quot;")));
  ExpectWellFormed("<Airport>" + xml + "</Airport>");
}

TEST(TaxiwaySignWriter, SignsThatDoNotFitAreReportedOnce) {
  // "A" takes 14 bytes and "BC" 15 plus one of padding, so a third sign would start 30 bytes after
  // the first.
  const std::vector<Sign> two = {{0, 0, 0, 1, 1, "A", 0}, {0, 0, 0, 1, 1, "BC", 1}};
  const std::string first = SignXml("N00 0.00000", "E000 0.00000", "0.00", 1, "LEFT", "A");
  const std::string second = SignXml("N00 0.00000", "E000 0.00000", "0.00", 1, "LEFT", "BC");
  const size_t at = 0x40;
  // The signs start at 0x70, after the record's first 0x30 bytes, the last four of which hold the
  // count.
  const size_t signs = at + 0x30;
  struct Case {
    const char* name;
    Bytes record;
    std::string xml;
    std::string alerts;
  };
  Bytes headCut = SignRecord(kEquator, kMeridian, 3, two);
  headCut.insert(headCut.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // 11 bytes of a third sign
  // The size field must follow the longer data, or the added bytes would lie outside the record.
  // Eleven bytes are one short of a sign's 12-byte head.
  Put16(headCut, 2, static_cast<uint16_t>(headCut.size()));
  Bytes noCount = SignRecord(kEquator, kMeridian, 0, {});
  // The count occupies bytes 0x2C to 0x2F, so a record of 0x2F bytes lacks its last byte.
  noCount.resize(0x2F);
  Put16(noCount, 2, 0x2F);
  // Signs before the damage are still written. The alert gives the offset of the first sign that
  // does not fit: signs + 30 after two whole signs, signs + 14 when the second label is
  // unfinished. If even the count is cut, the alert names the record and its own offset.
  const Case cases[] = {
      {"no signs", SignRecord(kEquator, kMeridian, 0, {}), "", ""},
      {"count larger than the signs", SignRecord(kEquator, kMeridian, 3, two), first + second,
       DamageLine("taxiway sign", signs + 30)},
      {"sign head cut by the end of the record", headCut, first + second, DamageLine("taxiway sign", signs + 30)},
      {"last label without its zero byte",
       SignRecord(kEquator, kMeridian, 2, {{0, 0, 0, 1, 1, "A", 0}, {0, 0, 0, 1, 1, "BC", 0}}, false), first,
       DamageLine("taxiway sign", signs + 14)},
      {"record too short for the count", noCount, "", DamageLine("taxiway sign record", at)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SignRun run(c.record, at);
    std::string xml = run.direct.Xml();
    EXPECT_EQ(xml, Crlf(c.xml));
    ExpectWellFormed("<Airport>" + xml + "</Airport>");
    EXPECT_EQ(run.direct.Err(), c.alerts);
  }
}

// --- Which airport gets which signs ---

// The scenery-object section, which queues the signs, writes this alone.
const std::string kObjectSubsection = "<!-- object subsection -->\n<!-- QUAD 0, QMID11: row 0 column 0 -->\n\n";

Bytes OneSign(uint32_t latitude, uint32_t longitude, const std::string& label) {
  // The sign gets no offset in metres, so it stands exactly at the object's codes and can be
  // placed one unit beside a boundary.
  ObjectHead head;
  head.latitude = latitude;
  head.longitude = longitude;
  return TaxiwaySignRecord(head, {{0, 0, 0, 1, 1, label}});
}

TEST(TaxiwaySignChoice, SignsInsideTheTaxiwayAreaBoundariesIncluded) {
  // KBFI's points span latitude codes 100000000..100001000 and longitude
  // codes 500000000..500002000. KSEA before it has no taxiway points, KPAE
  // after it an empty point list.
  const std::vector<Bytes> bfiPoints = {
      TaxiwayPointsSubrecord({{1, 0, 500002000, 100000000}, {1, 0, 500000000, 100001000}})};
  AirportFileParts parts;
  parts.airports = {AirportRecordBytes(Airport("KSEA"), {AirportSubrecord(0x001B, {})}),
                    AirportRecordBytes(Airport("KBFI"), bfiPoints),
                    AirportRecordBytes(Airport("KPAE"), {TaxiwayPointsSubrecord({})})};
  parts.names = {"KSEA", "KBFI", "KPAE"};
  // Four of the signs miss the area by a single unit, one on each side, for example longitude
  // 500002001 against the limit 500002000. The corner sign lies on two limits at once and must be
  // taken.
  parts.countedSections = {{0x25, 6,
                            Join({OneSign(100001001, 500001000, "south of the area"),
                                  OneSign(100000500, 500001000, "inside"),
                                  OneSign(100000500, 500002001, "east of the area"),
                                  OneSign(100001000, 500000000, "on the corner"),
                                  OneSign(100000500, 499999999, "west of the area"),
                                  OneSign(99999999, 500001000, "north of the area")})}};
  AirportRun run(parts);
  auto sign = [](const char* lat, const char* lon, const char* label) {
    return SignXml(lat, lon, "0.00", 1, "LEFT", label);
  };
  // The point records above give longitude before latitude; the XML has them the other way round.
  std::string points =
      "  <TaxiwayPoint index=\"0\"\n    type=\"NORMAL\"\n    orientation=\"FORWARD\"\n"
      "    lat=\"N56 28.34324\"\n    lon=\"E043 31.09872\"/>\n\n"
      "  <TaxiwayPoint index=\"1\"\n    type=\"NORMAL\"\n    orientation=\"FORWARD\"\n"
      "    lat=\"N56 28.32312\"\n    lon=\"E043 31.04507\"/>\n\n";
  // KSEA and KPAE get no sign: an airport without points has no area, and an empty list must not
  // leave KBFI's area in force. KBFI's signs follow its points, in the order of their records.
  EXPECT_EQ(run.result.xml,
            run.Xml(kObjectSubsection + kSubsection + AirportXml("", "KSEA") +
                    AirportXml(points + sign("N56 28.33318", "E043 31.07190", "inside") +
                                   sign("N56 28.32312", "E043 31.04507", "on the corner"),
                               "KBFI") +
                    AirportXml("", "KPAE")));
  EXPECT_EQ(run.result.out, run.Console("File contains airport data\nFile contains scenery object data\n"));
  EXPECT_EQ(run.result.err, "");
  ExpectWellFormed(run.result.xml);
}

TEST(TaxiwaySignChoice, TheLastPointListGivesTheArea) {
  // A second point list starts a new area: the sign in the first list's
  // area alone is not taken.
  AirportFileParts parts = SeattleParts({TaxiwayPointsSubrecord({{1, 0, 500000000, 100000000}}),
                                         TaxiwayPointsSubrecord({{1, 0, 500002000, 100001000}})});
  // Each list has one point, so each area is that point alone and each sign stands on one of them.
  // If the two lists were joined into one area, both signs would be taken.
  parts.countedSections = {{0x25, 2,
                            Join({OneSign(100000000, 500000000, "first"), OneSign(100001000, 500002000, "second")})}};
  AirportRun run(parts);
  // Both lists are still written, and the index starts again at 0 in the second.
  std::string points =
      "  <TaxiwayPoint index=\"0\"\n    type=\"NORMAL\"\n    orientation=\"FORWARD\"\n"
      "    lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"/>\n\n"
      "  <TaxiwayPoint index=\"0\"\n    type=\"NORMAL\"\n    orientation=\"FORWARD\"\n"
      "    lat=\"N56 28.32312\"\n    lon=\"E043 31.09872\"/>\n\n";
  EXPECT_EQ(run.result.xml,
            run.Xml(kObjectSubsection + kSubsection +
                    AirportXml(points + SignXml("N56 28.32312", "E043 31.09872", "0.00", 1, "LEFT", "second"))));
  EXPECT_EQ(run.result.err, "");
  ExpectWellFormed(run.result.xml);
}

// --- A real airport file against its compiler source ---

// The attributes of every element `name` of an XML text, in order, with the
// five predefined entities replaced.
std::vector<std::map<std::string, std::string>> Elements(const std::string& xml, const std::string& name) {
  std::vector<std::map<std::string, std::string>> found;
  const std::string open = "<" + name;
  for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
    // The character after the name must end it, otherwise a search for one element would also find
    // those whose longer names begin the same way.
    char after = xml[at + open.size()];
    if (after != ' ' && after != '\r' && after != '\n' && after != '>' && after != '/') continue;
    // This may be a '>' inside a quoted value, so the end is searched again after each attribute.
    size_t end = xml.find('>', at);
    std::map<std::string, std::string> attributes;
    size_t p = at + open.size();
    while (true) {
      size_t eq = xml.find('=', p);
      // An equals sign beyond the end of the tag belongs to a later element or to text.
      if (eq == std::string::npos || eq > end) break;
      // The name starts after the last white space before the equals sign; this relies on there
      // being no space between them.
      size_t nameStart = xml.find_last_of(" \r\n\t", eq) + 1;
      char quote = xml[eq + 1];
      size_t close = xml.find(quote, eq + 2);
      std::string raw = xml.substr(eq + 2, close - eq - 2);
      std::string value;
      for (size_t i = 0; i < raw.size(); ++i) {
        static const std::pair<const char*, char> kEntities[] = {
            {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
        bool replaced = false;
        for (const auto& [entity, c] : kEntities) {
          if (raw.compare(i, std::strlen(entity), entity) == 0) {
            value += c;
            // The loop's own increment adds the last step. Replaced text is not read again, so
            // "&amp;lt;" becomes "&lt;" and not "<".
            i += std::strlen(entity) - 1;
            replaced = true;
            break;
          }
        }
        if (!replaced) value += raw[i];
      }
      attributes[xml.substr(nameStart, eq - nameStart)] = value;
      p = close + 1;
      // Searching on from behind the closing quote passes over any '>' in the value just read, as
      // in a label written without escapes.
      end = xml.find('>', p);
    }
    found.push_back(attributes);
  }
  return found;
}

// "N40 15.61176" or "W003 24.86490" in degrees.
double Degrees(const std::string& text) {
  // "W003 24.86490" gives 3 + 24.86490 / 60 = 3.414415, then the minus sign. The sign goes on last
  // so that degrees and minutes count the same way, and it comes from the letter so that "S00
  // 0.13525" stays south.
  double value = std::atoi(text.substr(1, text.find(' ') - 1).c_str()) + std::atof(text.substr(text.find(' ')).c_str()) / 60;
  return text[0] == 'S' || text[0] == 'W' ? -value : value;
}

TEST(RealAirport, TaxiwaySignsAndServicesAsInTheSource) {
  const std::string name = "avs-code_Prepar3D_LEAB_LEAR_ADEX_ARV187";
  if (!RealCorpusPresent()) GTEST_SKIP() << "the real files are not beside the project";
  const std::string bgl = RealCorpusFile(name + ".bgl");
  ASSERT_TRUE(std::filesystem::exists(bgl)) << bgl;
  TempDir dir;
  TarnwickResult r = RunTarnwickArgs({"tarnwick", bgl, dir.file("out.xml")}, dir.file("out.xml"));
  ASSERT_EQ(r.exitCode, 0);
  ExpectWellFormed(r.xml);
  std::string source = ReadFile(RealCorpusFile(name + ".xml"));

  auto written = Elements(r.xml, "TaxiwaySign");
  auto original = Elements(source, "TaxiwaySign");
  ASSERT_EQ(written.size(), 112u);
  // These must stop the test on failure, because the loop below uses one index for both lists.
  ASSERT_EQ(original.size(), written.size());
  // Used for longitude too, after scaling by the cosine of the latitude. The equator is under 0.2
  // percent longer, which hardly matters for differences of a few decimetres.
  const double kMetresPerDegree = 40007000.0 / 360;
  for (size_t i = 0; i < written.size(); ++i) {
    SCOPED_TRACE(i);
    // The references are not const because looking up a missing attribute adds it as an empty
    // text. An attribute absent on both sides therefore compares equal.
    auto& w = written[i];
    auto& d = original[i];
    // The source gives plain decimal degrees, while the written file needs Degrees().
    double lat = std::atof(d["lat"].c_str());
    double north = (Degrees(w["lat"]) - lat) * kMetresPerDegree;
    double east = (Degrees(w["lon"]) - std::atof(d["lon"].c_str())) * kMetresPerDegree * std::cos(lat * std::numbers::pi / 180);
    EXPECT_LT(std::hypot(north, east), 0.2);
    EXPECT_EQ(w["label"], d["label"]);
    EXPECT_EQ(w["size"], d["size"]);
    EXPECT_EQ(w["justification"], d["justification"]);
    // A heading step is 360 / 65536, about 0.0055 degrees, and the text has two decimals, so the
    // source's number need not come back exactly.
    EXPECT_NEAR(std::atof(w["heading"].c_str()), std::atof(d["heading"].c_str()), 0.01);
  }

  // No airport summary in the file: the thirteen fuels come from the airport record.
  auto fuels = [](const std::string& xml) {
    // A list and not a map, so that the order of the fuels and any repeated type count in the
    // comparison.
    std::vector<std::pair<std::string, std::string>> list;
    for (auto& f : Elements(xml, "Fuel")) list.emplace_back(f["type"], f["availability"]);
    return list;
  };
  EXPECT_EQ(fuels(r.xml).size(), 13u);
  EXPECT_EQ(fuels(r.xml), fuels(source));
}

}  // namespace
}  // namespace fixture::airports

// Scenery objects: every kind and roof kind in whole runs with each switch
// that changes them, library objects named from "objfile.txt" and their
// attached beacons, the circle test, the gathered taxiway signs, the fuel
// words, the dump of unknown kinds and damaged records.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "corvane/decoders/scenery_objects.h"
#include "corvane/driver/output.h"
#include "corvane/driver/run_state.h"
#include "tests/corvane/object_fixture.h"
#include "tests/support/fs9_object_records.h"
#include "tests/support/xml_check.h"

namespace {

using fixture::Bytes;
using fixture::Fs9Placement;
using fixture::TempDir;
using objects_test::DirectRun;
using objects_test::kOneBandRecords;
using objects_test::MakeOneBandFile;
using objects_test::RunWithNames;
using objects_test::WalkComments;
using objects_test::WholeXml;

// The record type under which each test file stores its one band. The tests that call the decoder
// directly don't need it.
constexpr uint32_t kSceneryType = 0x25;
// A names file holding only a comment line. It keeps library objects unnamed, so their output has
// no name comment in front of the element.
const std::string kNoNames = "; no object names\n";

// Latitude 44.296875, longitude 61.875, 12.5 m above ground, pitch 90,
// bank 180, heading 45, DENSE.
Fs9Placement Place() {
  // The fields hold raw file units. Latitude counts south from the pole in steps of 180/2^29
  // degrees: 2^27 gives 45 and 2^21 gives 0.703125, so 90 - 45.703125 = 44.296875. Longitude
  // counts east from -180 in steps of 360/(3 x 2^28): 240 + 1.875 - 180 = 61.875. Both fractions
  // are exact in binary, so the printed decimals carry no rounding.
  Fs9Placement p;
  p.latitude = (1 << 27) + (1 << 21);
  p.longitude = (1 << 29) + (1 << 22);
  p.altitudeMm = 12500;
  p.altitudeIsAgl = 1;
  // Angles are 16-bit words with 65536 to the full circle, so 16384 is 90 degrees, 32768 is 180
  // and 8192 is 45. The three differ so that swapped fields would show in the output.
  p.pitch = 16384;
  p.bank = 32768;
  p.heading = 8192;
  p.imageComplexity = 3;
  return p;
}

// The output switches as the expected text sees them: -t, -d and -f in this order. The tests fill
// it by position, so {true} means terse alone, and a reordered field would silently change what
// those tests expect.
struct Mode {
  bool terse = false;
  bool degreesMinutes = false;
  bool feet = false;
};

// The offset comment and SceneryObject start tag of a record of Place().
std::string Head(uint32_t offset, const Mode& m = {}) {
  // The text matches Place() only. A test that changes the placement can't use this helper and has
  // to spell out its start tag.
  std::string text;
  // Terse output drops the offset comment but keeps the element itself. The offset appears twice,
  // in hex and in decimal, which is why it is passed to the format twice.
  if (!m.terse) {
    char comment[96];
    std::snprintf(comment, sizeof comment, "\n\t<!-- SceneryObject, offset 0x%.8X (%u) -->\n", offset, offset);
    text += comment;
  }
  // The fraction of a degree becomes minutes: 0.296875 x 60 = 17.8125 and 0.875 x 60 = 52.5.
  text += m.degreesMinutes ? "\t<SceneryObject lat=\"44 17.81250\" lon=\"61 52.50000\""
                           : "\t<SceneryObject lat=\"44.296875\" lon=\"61.875000\"";
  // 12.5 m divided by 0.3048 is 41.0105 feet, written with three decimals and an F. Metres get two
  // decimals and no unit letter.
  text += m.feet ? " alt=\"41.010F\"\n" : " alt=\"12.50\"\n";
  text += "\t\taltitudeIsAgl=\"TRUE\" pitch=\"90.00\" bank=\"180.00\" heading=\"45.00\"\n"
          "\t\timageComplexity=\"DENSE\">\n";
  return text;
}
const std::string kTail = "\t</SceneryObject>\n\n";

// One whole expected element. The offset only shows when the mode is not terse, but callers pass
// the right one anyway so that the same call serves both modes.
std::string Object(uint32_t offset, const std::string& inner, const Mode& m = {}) {
  return Head(offset, m) + inner + kTail;
}

// Words 100, 101, ... so that each attribute shows the word it came from.
std::vector<uint16_t> Words(size_t n) {
  // Word i holds 100 + i, so sizeX="100" comes from word 0 and textureIndexRoofZ="117" from word
  // 17. A decoder that reads a neighbouring word then fails with a number that tells which one it
  // took.
  std::vector<uint16_t> w;
  for (size_t i = 0; i < n; ++i) w.push_back(static_cast<uint16_t>(100 + i));
  return w;
}

// Puts the records back to back without padding. The offsets the tests compute by adding up sizes
// rely on this.
Bytes Join(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Comparing texts would not notice if the expected text itself were broken XML, so this parses the
// output as a separate check and prints the parser's report on failure.
void ExpectWellFormed(const std::string& xml) {
  std::string report;
  EXPECT_TRUE(fixture::XmlIsWellFormed(xml, &report)) << report;
}

// The sixteen nibble pairs all differ, so a swapped byte or word order would change the key.
const fixture::Fs9ObjectId kNamedId = {0x0A1B2C3D, 0x4E5F6071, 0x8293A4B5, 0xC6D7E8F9};
// Small values need their leading zeros, and the last two words have the top bit set. The key must
// therefore be printed as unsigned words of eight digits each.
const fixture::Fs9ObjectId kUnnamedId = {0x00000001, 0x00000002, 0xFFFFFFFF, 0x80000000};
// The four words of the id in order, eight lower-case hex digits each. The names file below gives
// the same key in upper case, so the lookup has to work regardless of case.
const std::string kNamedKey = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";
const std::string kUnnamedKey = "0000000100000002ffffffff80000000";
// The name is lowered on loading; its "--" is made safe in the comment.
const std::string kObjfile = "; names\n0A1B2C3D4E5F60718293A4B5C6D7E8F9, Big--Hangar ; the big one\n";

// ---- The expected inner texts of the kinds ----------------------------------

const std::string kFlatBuilding =
    "\t\t<GenericBuilding scale=\"1.50\" bottomTexture=\"102\"\n"
    "\t\t\troofTexture=\"115\" topTexture=\"111\" windowTexture=\"106\" >\n"
    "\t\t\t<RectangularBuilding\n"
    "\t\t\t\troofType=\"FLAT\"\n"
    "\t\t\t\tsizeX=\"100\"\n"
    "\t\t\t\tsizeZ=\"101\"\n"
    "\t\t\t\tsizeBottomY=\"103\"\n"
    "\t\t\t\ttextureIndexBottomX=\"104\"\n"
    "\t\t\t\ttextureIndexBottomZ=\"105\"\n"
    "\t\t\t\tsizeWindowY=\"107\"\n"
    "\t\t\t\ttextureIndexWindowX=\"108\"\n"
    "\t\t\t\ttextureIndexWindowY=\"109\"\n"
    "\t\t\t\ttextureIndexWindowZ=\"110\"\n"
    "\t\t\t\tsizeTopY=\"112\"\n"
    "\t\t\t\ttextureIndexTopX=\"113\"\n"
    "\t\t\t\ttextureIndexTopZ=\"114\"\n"
    "\t\t\t\ttextureIndexRoofX=\"116\"\n"
    "\t\t\t\ttextureIndexRoofZ=\"117\" />\n"
    "\t\t</GenericBuilding>\n";

// Colours are written in the order red, blue, green, not in the order of their bytes.
const std::string kWindsock =
    "\t\t<Windsock poleHeight=\"10.00\" sockLength=\"3.25\" lighted=\"TRUE\">\n"
    "\t\t\t<PoleColor red=\"255\" blue=\"64\" green=\"128\" />\n"
    "\t\t\t<SockColor red=\"16\" blue=\"48\" green=\"32\" />\n"
    "\t\t</Windsock>\n";
// Each colour word reads 0x00RRGGBB: 0x00FF8040 gives red 255, green 128 and blue 64, and
// 0x00102030 gives 16, 32 and 48. No two parts of a colour are equal, so exchanged channels can't
// go unnoticed.
Bytes WindsockRecord() { return fixture::Fs9Windsock(Place(), 10.0f, 3.25f, 0x00FF8040, 0x00102030, 1); }

// Holds the characters that would break an XML attribute (less-than, quote and ampersand) next to
// harmless ones. Letters, digits and blanks stay as they are, and the other characters here become
// hex references, such as &#x3D; for the equals sign.
const std::string kEffectParams = "A=1;B<2 \"x\"/y&";
const std::string kEffect =
    "\t\t<Effect\n"
    "\t\t\teffectName=\"fx&#x5F;smoke&#x2E;fx\"\n"
    "\t\t\teffectParams=\"A&#x3D;1&#x3B;B&#x3C;2 &#x22;x&#x22;&#x2F;y&#x26;\" />\n";
// The parameters follow the name field and run to a zero byte, which has to be added here because
// a std::string's iterators leave it out.
Bytes EffectRecord() {
  Bytes tail(kEffectParams.begin(), kEffectParams.end());
  tail.push_back(0);
  return fixture::Fs9Effect(Place(), "fx_smoke.fx", tail);
}

// Belongs to the fuel word 0x40000C00: the top digit 4 selects the group with MOGAS, and bits 10
// and 11 both set give the value 3, which is written as YES.
const std::string kRefuel =
    "\t\t<Trigger type=\"REFUEL_REPAIR\" triggerHeight=\"2.50\" >\n"
    "\t\t\t<Fuel type=\"MOGAS\" availability=\"YES\" />\n"
    "\t\t</Trigger>\n";
const std::string kWeather =
    "\t\t<Trigger type=\"WEATHER\" triggerHeight=\"100.00\" >\n"
    "\t\t\t<Vertex biasX = \"1.00\" biasZ=\"2.00\" />\n"
    "\t\t\t<Vertex biasX = \"3.50\" biasZ=\"-4.00\" />\n"
    "\t\t\t<Vertex biasX = \"0.00\" biasZ=\"0.00\" />\n"
    "\t\t\t<TriggerWeatherData type=\"THERMAL\"\n"
    "\t\t\t\theading=\"45.50\" scalar=\"0.75\" />\n"
    "\t\t</Trigger>\n";
// Weather code 4 is written as THERMAL. The three vertices include a negative bias and a zero
// pair, and they must come out in file order ahead of the weather data.
Bytes WeatherRecord() {
  return fixture::Fs9WeatherTrigger(Place(), 100.0f, 4, 45.5f, 0.75f, {{1, 2}, {3.5f, -4}, {0, 0}});
}

// Kind 6 has no writer: its 18 data bytes are dumped.
Bytes UnknownRecord() {
  // Eighteen bytes make one full dump line of 16 and a second line of 2, so both the line break
  // and a short last line are covered.
  Bytes data;
  for (uint8_t i = 0; i < 18; ++i) data.push_back(i);
  return fixture::Fs9SceneryRecord(6, Place(), data);
}
// The dump starts behind the 28-byte record head, hence recordOffset + 28. Only the line with the
// current offset goes away in terse mode; the dump itself stays because the data would be lost
// without it.
std::string UnknownDump(uint32_t recordOffset, bool terse) {
  std::string text;
  if (!terse) {
    char line[64];
    std::snprintf(line, sizeof line, "<!-- current offset: 0x%.8X -->\n", recordOffset + 28);
    text += line;
  }
  return text +
         "\n\t\t<!-- dumping unknown object (ID: 0x6), length: 18"
         "\n\t\t\t00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F "
         "\n\t\t\t10 11 "
         "\n\t\t-->\n\n";
}

// The scale is passed as finished text, so the expected value does not depend on the formatting
// that is under test.
std::string LibraryLine(const std::string& key, const char* scale) {
  return "\t\t<LibraryObject name=\"" + key + "\" scale=\"" + scale + "\" />\n";
}

// ---- Every kind, with each switch ------------------------------------------

TEST(SceneryObjects, EveryKindInEachOutputMode) {
  // The order here must match the order of the calls in body below, since both are tied together
  // only by the index into offsets. The unknown kind stands last and still gets a complete element
  // around its dump.
  std::vector<Bytes> records = {
      fixture::Fs9GenericBuilding(Place(), 1.5f, 4, Words(18)),
      fixture::Fs9LibraryObject(Place(), kUnnamedId, 0.5f),
      WindsockRecord(),
      EffectRecord(),
      fixture::Fs9RefuelTrigger(Place(), 2.5f, 0x40000C00),
      WeatherRecord(),
      UnknownRecord(),
  };
  // Offsets are found by adding up the record sizes from the first record on. They feed the offset
  // comments, so a record that the decoder measures wrongly shows up in every later comment of the
  // default run.
  std::vector<uint32_t> offsets;
  uint32_t at = kOneBandRecords;
  for (const Bytes& r : records) {
    offsets.push_back(at);
    at += static_cast<uint32_t>(r.size());
  }
  auto file = MakeOneBandFile(kSceneryType, static_cast<uint32_t>(records.size()), Join(records));
  // All expected offsets rest on this constant. If the fixture's file layout moved, this stops the
  // test here instead of letting each comparison fail with a confusing difference.
  ASSERT_EQ(file.bandOffset, kOneBandRecords);

  // Builds the expected body for one mode. The comments of the walk over the file come before the
  // first object and are absent in terse mode.
  auto body = [&](const Mode& m) {
    std::string text = m.terse ? "" : WalkComments(file);
    text += Object(offsets[0], kFlatBuilding, m);
    text += Object(offsets[1], LibraryLine(kUnnamedKey, "0.50"), m);
    text += Object(offsets[2], kWindsock, m);
    text += Object(offsets[3], kEffect, m);
    text += Object(offsets[4], kRefuel, m);
    text += Object(offsets[5], kWeather, m);
    text += Object(offsets[6], UnknownDump(offsets[6], m.terse), m);
    return text;
  };
  struct Case {
    const char* name;
    std::vector<std::string> switches;
    Mode mode;
  };
  // Each switch is tried alone and then all at once, so a switch that disturbs another one is
  // caught. The -m case expects exactly the default text.
  const Case cases[] = {
      {"default", {}, {}},
      {"terse", {"-t"}, {true, false, false}},
      {"degrees and minutes", {"-d"}, {false, true, false}},
      {"feet", {"-f"}, {false, false, true}},
      {"nautical miles change nothing here", {"-m"}, {}},
      {"all together", {"-t", "-d", "-f", "-m"}, {true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory for each run, so that no output of an earlier case can be read by mistake.
    TempDir dir;
    auto r = RunWithNames(dir, file.bytes, kNoNames, c.switches);
    EXPECT_EQ(r.result.exitCode, 0);
    // The empty second argument means that no warning is expected on the console.
    EXPECT_EQ(r.result.out, objects_test::ConsoleWith(r, ""));
    EXPECT_EQ(r.result.xml, WholeXml(body(c.mode)));
    ExpectWellFormed(r.result.xml);
  }
}

// ---- Generic buildings ------------------------------------------------------

std::string Building(const std::string& textures, const std::string& shape) {
  // The frame shared by the building shapes. Texture attributes belong to the outer element and
  // sizes to the inner one, so words that are neighbours in the record end up in two different
  // tags.
  return "\t\t<GenericBuilding scale=\"1.50\" " + textures + " >\n" + shape + "\t\t</GenericBuilding>\n";
}
// These attributes are the same for the flat, peaked, ridge and slant roofs and come from the
// first 18 words. The four numbers missing from the list, 102, 106, 111 and 115, are textures and
// appear in the outer tag.
const std::string kRectangularCommon =
    "\t\t\t\tsizeX=\"100\"\n\t\t\t\tsizeZ=\"101\"\n\t\t\t\tsizeBottomY=\"103\"\n"
    "\t\t\t\ttextureIndexBottomX=\"104\"\n\t\t\t\ttextureIndexBottomZ=\"105\"\n\t\t\t\tsizeWindowY=\"107\"\n"
    "\t\t\t\ttextureIndexWindowX=\"108\"\n\t\t\t\ttextureIndexWindowY=\"109\"\n"
    "\t\t\t\ttextureIndexWindowZ=\"110\"\n\t\t\t\tsizeTopY=\"112\"\n\t\t\t\ttextureIndexTopX=\"113\"\n"
    "\t\t\t\ttextureIndexTopZ=\"114\"\n\t\t\t\ttextureIndexRoofX=\"116\"\n\t\t\t\ttextureIndexRoofZ=\"117\"";
const std::string kRectangularTextures =
    "bottomTexture=\"102\"\n\t\t\troofTexture=\"115\" topTexture=\"111\" windowTexture=\"106\"";
// Words 18 to 21, shared by ridge and slant roofs. The attribute order differs from the word
// order: gableTexture is word 20 but is written ahead of textureIndexGableY, which is word 19.
const std::string kGable =
    "\n\t\t\t\tsizeRoofY=\"118\"\n\t\t\t\tgableTexture=\"120\"\n\t\t\t\ttextureIndexGableY=\"119\"\n"
    "\t\t\t\ttextureIndexGableZ=\"121\"";

// The roof kind decides how many words follow and what they mean. Peaked, ridge and slant roofs
// extend the flat layout at its end, while the pyramidal and multi-sided ones have their own, so
// bottomTexture is word 2 for a flat roof, word 4 for a pyramid and word 3 for a multi-sided
// building.
TEST(GenericBuildings, EveryRoofKind) {
  struct Case {
    const char* name;
    uint16_t roofKind;
    size_t words;
    std::string inner;
  };
  // Each known kind gets exactly the words it needs. In the multi-sided case
  // textureIndexRoofY="256" and smoothing="TRUE" come from no word: the 17 words end at 116, and
  // both values are fixed text that the warning comment explains.
  const Case cases[] = {
      {"flat", 4, 18, kFlatBuilding},
      {"peaked", 7, 20,
       Building(kRectangularTextures,
                "\t\t\t<RectangularBuilding\n\t\t\t\troofType=\"PEAKED\"\n" + kRectangularCommon +
                    "\n\t\t\t\tsizeRoofY=\"118\"\n\t\t\t\ttextureIndexRoofY=\"119\" />\n")},
      {"ridge", 6, 22,
       Building(kRectangularTextures,
                "\t\t\t<RectangularBuilding\n\t\t\t\troofType=\"RIDGE\"\n" + kRectangularCommon + kGable + " />\n")},
      {"slant", 8, 25,
       Building(kRectangularTextures, "\t\t\t<RectangularBuilding\n\t\t\t\troofType=\"SLANT\"\n" +
                                          kRectangularCommon + kGable +
                                          "\n\t\t\t\tfaceTexture=\"122\"\n\t\t\t\ttextureIndexFaceX=\"123\"\n"
                                          "\t\t\t\ttextureIndexFaceY=\"124\" />\n")},
      {"pyramidal", 9, 20,
       Building("bottomTexture=\"104\"\n\t\t\troofTexture=\"117\" topTexture=\"113\" windowTexture=\"108\"",
                "\t\t\t<PyramidalBuilding\n"
                "\t\t\t\tsizeX=\"100\"\n\t\t\t\tsizeZ=\"101\"\n\t\t\t\tsizeTopX=\"102\"\n\t\t\t\tsizeTopZ=\"103\"\n"
                "\t\t\t\tsizeBottomY=\"105\"\n\t\t\t\ttextureIndexBottomX=\"106\"\n"
                "\t\t\t\ttextureIndexBottomZ=\"107\"\n\t\t\t\tsizeWindowY=\"109\"\n"
                "\t\t\t\ttextureIndexWindowX=\"110\"\n\t\t\t\ttextureIndexWindowY=\"111\"\n"
                "\t\t\t\ttextureIndexWindowZ=\"112\"\n\t\t\t\tsizeTopY=\"114\"\n\t\t\t\ttextureIndexTopX=\"115\"\n"
                "\t\t\t\ttextureIndexTopZ=\"116\"\n\t\t\t\ttextureIndexRoofX=\"118\"\n"
                "\t\t\t\ttextureIndexRoofZ=\"119\" />\n")},
      {"multi-sided", 10, 17,
       Building("bottomTexture=\"103\"\n\t\t\troofTexture=\"113\" topTexture=\"110\" windowTexture=\"106\"",
                "\t\t\t<!-- WARNING: \"textureIndexRoofY\" and \"smoothing\" are ignored\n"
                "\t\t\t\t(do not compare in BGL files), although required by BglComp -->\n"
                "\t\t\t<MultiSidedBuilding\n"
                "\t\t\t\tbuildingSides=\"100\"\n\t\t\t\tsizeX=\"101\"\n\t\t\t\tsizeZ=\"102\"\n"
                "\t\t\t\tsizeBottomY=\"104\"\n\t\t\t\ttextureIndexBottomX=\"105\"\n\t\t\t\tsizeWindowY=\"107\"\n"
                "\t\t\t\ttextureIndexWindowX=\"108\"\n\t\t\t\ttextureIndexWindowY=\"109\"\n"
                "\t\t\t\tsizeTopY=\"111\"\n\t\t\t\ttextureIndexTopX=\"112\"\n\t\t\t\tsizeRoofY=\"114\"\n"
                "\t\t\t\ttextureIndexRoofX=\"115\"\n\t\t\t\ttextureIndexRoofZ=\"116\"\n"
                "\t\t\t\ttextureIndexRoofY=\"256\"\n\t\t\t\tsmoothing=\"TRUE\" />\n")},
      // A roof kind without a shape: only the scale, the start tag closed.
      {"unknown roof kind", 5, 0, "\t\t<GenericBuilding scale=\"1.50\" >\n\t\t</GenericBuilding>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = MakeOneBandFile(kSceneryType, 1, fixture::Fs9GenericBuilding(Place(), 1.5f, c.roofKind, Words(c.words)));
    TempDir dir;
    auto r = RunWithNames(dir, file.bytes, kNoNames, {"-t"});
    EXPECT_EQ(r.result.xml, WholeXml(Object(kOneBandRecords, c.inner, {true})));
    ExpectWellFormed(r.result.xml);
  }
}

// ---- Library objects --------------------------------------------------------

std::string AttachedBlock(const char* heading, const char* type, const char* baseType) {
  // Expected text for an attached beacon with pitch word 0 and bank word 16384. The hyphen of the
  // name beacon-1 is written as &#x2D;, so callers must use that name and those two angles.
  return std::string("\t\t\t<AttachedObject attachpointName=\"beacon&#x2D;1\"\n") +
         "\t\t\t\tpitch=\"0.00\" bank=\"90.00\" heading=\"" + heading + "\">\n" + "\t\t\t\t<Beacon type=\"" + type +
         "\" baseType=\"" + baseType + "\" />\n" + "\t\t\t</AttachedObject>\n";
}

TEST(LibraryObjects, NamedUnnamedAndAttachedBeaconWithTheNextRecordAfterIt) {
  Bytes named = fixture::Fs9LibraryObject(Place(), kNamedId, 2.0f);
  Bytes carrier = fixture::Fs9LibraryObject(Place(), kUnnamedId, 1.0f);
  Bytes beacon = fixture::Fs9AttachedBeacon(0, 16384, 32768, 249, "beacon-1");
  ASSERT_EQ(beacon.size(), 42u);  // L = 34: the walk goes on 48 + 34 + 8 bytes after the carrier
  Bytes windsock = WindsockRecord();
  // The count is 3 although four blocks are joined: an attached block belongs to the library
  // object before it and is not counted as a record.
  auto file = MakeOneBandFile(kSceneryType, 3, Join({named, carrier, beacon, windsock}));
  uint32_t namedAt = kOneBandRecords;
  // A library object takes 48 bytes: the 28-byte head, 16 for the id and 4 for the scale. The
  // windsock's offset adds the 42 bytes of the beacon, so its comment is right only if the walk
  // steps over the attached block exactly.
  uint32_t carrierAt = namedAt + 48;
  uint32_t windsockAt = carrierAt + 48 + 42;

  for (bool terse : {false, true}) {
    SCOPED_TRACE(terse ? "terse" : "default");
    Mode m{terse};
    std::string body = terse ? "" : WalkComments(file);
    // The object comment stays with -t.
    body += Object(namedAt, "\n\t\t<!-- Object big- -hangar -->\n" + LibraryLine(kNamedKey, "2.00"), m);
    // The attached block is written inside the carrier's element, before its end tag, not as an
    // object of its own.
    body += Object(carrierAt, LibraryLine(kUnnamedKey, "1.00") + AttachedBlock("180.00", "MILITARY", "SEA_BASE"), m);
    body += Object(windsockAt, kWindsock, m);
    TempDir dir;
    auto r = RunWithNames(dir, file.bytes, kObjfile, terse ? std::vector<std::string>{"-t"} : std::vector<std::string>{});
    EXPECT_EQ(r.result.out, objects_test::ConsoleWith(r, ""));
    EXPECT_EQ(r.result.xml, WholeXml(body));
    ExpectWellFormed(r.result.xml);
  }
}

TEST(LibraryObjects, BeaconCodes) {
  struct Case {
    uint8_t code;
    const char* type;
    const char* baseType;
  };
  // Codes 245 to 250 run through three base types for each of two types. For 249, 249 - 245 = 4: 4
  // / 3 = 1 gives MILITARY and 4 % 3 = 1 gives SEA_BASE. The codes 0 and 251 stand for values
  // outside the range, which fall back to CIVILIAN and AIRPORT.
  const Case cases[] = {{245, "CIVILIAN", "AIRPORT"},  {246, "CIVILIAN", "SEA_BASE"}, {247, "CIVILIAN", "HELIPORT"},
                        {248, "MILITARY", "AIRPORT"},  {249, "MILITARY", "SEA_BASE"}, {250, "MILITARY", "HELIPORT"},
                        {0, "CIVILIAN", "AIRPORT"},    {251, "CIVILIAN", "AIRPORT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    Bytes records = Join({fixture::Fs9LibraryObject(Place(), kUnnamedId, 1.0f),
                          fixture::Fs9AttachedBeacon(0, 16384, 8192, c.code, "beacon-1")});
    auto file = MakeOneBandFile(kSceneryType, 1, records);
    TempDir dir;
    auto r = RunWithNames(dir, file.bytes, kNoNames, {"-t"});
    EXPECT_EQ(r.result.xml, WholeXml(Object(kOneBandRecords, LibraryLine(kUnnamedKey, "1.00") +
                                                                   AttachedBlock("45.00", c.type, c.baseType),
                                            {true})));
  }
}

// ---- Effects and triggers ---------------------------------------------------

TEST(Effects, ParametersOnlyWhenTheDataIsLongerThan81Bytes) {
  struct Case {
    const char* name;
    Bytes tail;
    std::string params;  // the effectParams part, or empty
  };
  // The name field takes 80 bytes, so a tail of one byte makes 81 and still gives no attribute.
  // Two zero bytes make 82 and give an attribute with an empty text, which differs from having
  // none. In the third case the x behind the zero must not appear.
  const Case cases[] = {
      {"81 bytes: no parameters", {0}, ""},
      {"80 bytes: no parameters", {}, ""},
      {"text up to its zero byte", {'o', 'n', 0, 'x', 0}, "\n\t\t\teffectParams=\"on\""},
      {"text up to the end of the data", {'a', '-', 'b'}, "\n\t\t\teffectParams=\"a&#x2D;b\""},
      {"bytes above 127 and blanks", {0xE9, ' ', '\t', 0}, "\n\t\t\teffectParams=\"&#xE9; \t\""},
      // A control byte gives a reference that XML does not allow; such
      // texts are outside the well-formedness promise, so it is only compared.
      {"control byte", {0x01, 0}, "\n\t\t\teffectParams=\"&#x01;\""},
      {"empty text", {0, 0}, "\n\t\t\teffectParams=\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = MakeOneBandFile(kSceneryType, 1, fixture::Fs9Effect(Place(), "Fire", c.tail));
    TempDir dir;
    auto r = RunWithNames(dir, file.bytes, kNoNames, {"-t"});
    EXPECT_EQ(r.result.xml,
              WholeXml(Object(kOneBandRecords, "\t\t<Effect\n\t\t\teffectName=\"Fire\"" + c.params + " />\n", {true})));
    // The test for an empty tail has to come first, because the 80-byte case has no element 0 to
    // look at.
    if (c.tail.empty() || c.tail[0] != 0x01) ExpectWellFormed(r.result.xml);
  }
}

// With 80 characters the name field has no room for a closing zero. The decoder must stop at the
// field's end, or the name would run on into the parameter p that follows directly.
TEST(Effects, ANameThatFillsItsFieldIsKeptWhole) {
  std::string name(80, 'n');
  auto file = MakeOneBandFile(kSceneryType, 1, fixture::Fs9Effect(Place(), name, {'p', 0}));
  TempDir dir;
  auto r = RunWithNames(dir, file.bytes, kNoNames, {"-t"});
  EXPECT_EQ(r.result.xml, WholeXml(Object(kOneBandRecords,
                                          "\t\t<Effect\n\t\t\teffectName=\"" + name +
                                              "\"\n\t\t\teffectParams=\"p\" />\n",
                                          {true})));
}

TEST(Triggers, RefuelAndWeatherVariants) {
  struct Case {
    const char* name;
    Bytes record;
    std::string inner;
  };
  // 0x80080000 selects the jet group, and bit 19 alone gives the field in bits 18 and 19 the value
  // 2, which is PRIOR_REQUEST. Weather code 5 has no keyword and gives an empty type, but the
  // vertex, heading and scalar are still written.
  const Case cases[] = {
      {"refuel with jet fuel on request", fixture::Fs9RefuelTrigger(Place(), 0.0f, 0x80080000),
       "\t\t<Trigger type=\"REFUEL_REPAIR\" triggerHeight=\"0.00\" >\n"
       "\t\t\t<Fuel type=\"JETAP\" availability=\"PRIOR_REQUEST\" />\n\t\t</Trigger>\n"},
      {"weather without vertices, ridge lift", fixture::Fs9WeatherTrigger(Place(), 12.0f, 1, 0.0f, 1.0f, {}),
       "\t\t<Trigger type=\"WEATHER\" triggerHeight=\"12.00\" >\n"
       "\t\t\t<TriggerWeatherData type=\"RIDGE_LIFT\"\n\t\t\t\theading=\"0.00\" scalar=\"1.00\" />\n\t\t</Trigger>\n"},
      {"weather type without a name", fixture::Fs9WeatherTrigger(Place(), 1.0f, 5, 2.0f, 3.0f, {{-1.25f, 7}}),
       "\t\t<Trigger type=\"WEATHER\" triggerHeight=\"1.00\" >\n"
       "\t\t\t<Vertex biasX = \"-1.25\" biasZ=\"7.00\" />\n"
       "\t\t\t<TriggerWeatherData type=\"\"\n\t\t\t\theading=\"2.00\" scalar=\"3.00\" />\n\t\t</Trigger>\n"},
      {"three vertices", WeatherRecord(), kWeather},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = MakeOneBandFile(kSceneryType, 1, c.record);
    TempDir dir;
    auto r = RunWithNames(dir, file.bytes, kNoNames, {"-t"});
    EXPECT_EQ(r.result.xml, WholeXml(Object(kOneBandRecords, c.inner, {true})));
    ExpectWellFormed(r.result.xml);
  }
}

// The top digit selects the group: 4 for the fields in bits 0 to 11, 8 for those in bits 12 to 25.
// Fields are two bits wide and searched from the highest down, with 0 read as NO, 1 as UNKNOWN, 2
// as PRIOR_REQUEST and 3 as YES.
TEST(Fuel, DecodeFuelTakesTheFirstSetFieldOfTheGroup) {
  struct Case {
    uint32_t services;
    const char* type;
    const char* availability;
  };
  // 0x40000330 has two fields set, and the higher one wins, giving 145. In 0x4FFFF000 and
  // 0x80000FFF the set bits lie outside the chosen group, so its last type comes out with NO. With
  // neither group bit (0x00000C00) or both (0xC3FFFFFF) the result is 73 and NO, whatever the
  // fields hold.
  const Case cases[] = {
      {0x40000C00, "MOGAS", "YES"},   {0x40000330, "145", "YES"},       {0x400000C0, "130", "YES"},
      {0x40000010, "100", "UNKNOWN"}, {0x40000008, "87", "PRIOR_REQUEST"}, {0x40000001, "73", "UNKNOWN"},
      {0x40000000, "73", "NO"},       {0x4FFFF000, "73", "NO"},         {0x83000000, "JET5", "YES"},
      {0x80C00000, "JET4", "YES"},    {0x80100000, "JETB", "UNKNOWN"},  {0x80040000, "JETAP", "UNKNOWN"},
      {0x80010000, "JETA1", "UNKNOWN"}, {0x80008000, "JETA", "PRIOR_REQUEST"}, {0x80003000, "JET", "YES"},
      {0x80000000, "JET", "NO"},      {0x80000FFF, "JET", "NO"},        {0x00000C00, "73", "NO"},
      {0xC3FFFFFF, "73", "NO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.services);
    corvane::FuelText fuel = corvane::DecodeFuel(c.services);
    EXPECT_STREQ(fuel.type, c.type);
    EXPECT_STREQ(fuel.availability, c.availability);
  }
}

TEST(SceneryObjects, AngleWordsAreWrittenAsPrintfRoundsThem) {
  // Every word, ties included (word 8192 x k lands on .xx5 exactly for some k).
  char fast[corvane::kAngleTextSize];
  char slow[32];
  // The counter is wider than the word on purpose: a 16-bit one would wrap from 0xFFFF to 0 and
  // the loop would never end.
  for (uint32_t w = 0; w <= 0xFFFF; ++w) {
    std::snprintf(slow, sizeof slow, "%0.2lf", w * 360.0 / 65536.0);
    // ASSERT rather than EXPECT, so that a general mistake stops at the first wrong word instead
    // of reporting up to 65536 of them.
    ASSERT_STREQ(corvane::FormatAngleWord(static_cast<uint16_t>(w), fast), slow) << "word " << w;
  }
}

// ---- Values outside the keyword rows ----------------------------------------

TEST(SceneryObjects, HeadValuesWithoutAWordAndComplexityClamped) {
  // Flags other than 0 and 1 have no keyword and give an empty attribute, as for altitudeIsAgl 2
  // and lighted 7. Complexity 6 comes out as VERY_SPARSE instead. Pitch 65535 is 359.9945 degrees
  // and must stay at 359.99, not round up to a full circle.
  Fs9Placement p = Place();
  p.altitudeIsAgl = 2;
  p.imageComplexity = 6;
  p.pitch = 65535;
  auto file = MakeOneBandFile(kSceneryType, 1, fixture::Fs9Windsock(p, 1, 1, 0, 0xFFFFFF, 7));
  TempDir dir;
  auto r = RunWithNames(dir, file.bytes, kNoNames, {"-t"});
  EXPECT_EQ(r.result.xml,
            WholeXml("\t<SceneryObject lat=\"44.296875\" lon=\"61.875000\" alt=\"12.50\"\n"
                     "\t\taltitudeIsAgl=\"\" pitch=\"359.99\" bank=\"180.00\" heading=\"45.00\"\n"
                     "\t\timageComplexity=\"VERY_SPARSE\">\n"
                     "\t\t<Windsock poleHeight=\"1.00\" sockLength=\"1.00\" lighted=\"\">\n"
                     "\t\t\t<PoleColor red=\"0\" blue=\"0\" green=\"0\" />\n"
                     "\t\t\t<SockColor red=\"255\" blue=\"255\" green=\"255\" />\n"
                     "\t\t</Windsock>\n" +
                     kTail));
}

// ---- The circle and the gathered taxiway signs ------------------------------

TEST(SceneryObjects, CircleSkipsObjectsOutsideAndGathersSignsInside) {
  // Latitude counts southwards, so adding to the field moves the object south, to 42.890625
  // degrees.
  Fs9Placement far = Place();
  far.latitude += 1 << 22;  // 1.40625 degrees further south
  Bytes signs = fixture::Fs9TaxiwaySigns(Place(), {{0, 0, 0, 1, 1, "A"}});
  // Read as a record, this block would have size 0 and end the walk.
  Bytes farBeacon = fixture::Fs9AttachedBeacon(0, 0, 0, 245, "skipped with its object");
  // A record has its 16-bit size at offset 2, so these zeros are what a walk would find there if
  // it took the block for a record. The test then fails unless a skipped library object takes its
  // attached block along.
  fixture::Put32(farBeacon, 2, 0);
  Bytes farSigns = fixture::Fs9TaxiwaySigns(far, {{0, 0, 0, 1, 1, "B"}});
  // Objects inside and outside the circle alternate, so each skip is followed by something that
  // must still be found at the right place.
  Bytes records = Join({WindsockRecord(), fixture::Fs9Windsock(far, 1, 1, 0, 0, 0), farSigns, signs,
                        fixture::Fs9LibraryObject(far, kUnnamedId, 1),
                        farBeacon, EffectRecord()});
  uint32_t windsockAt = 0;
  // The direct run has no file header in front, so offsets start at 0. Two windsocks and the far
  // signs come before the near signs; behind those lie the far library object with 48 bytes and
  // its beacon with 56.
  uint32_t signsAt = static_cast<uint32_t>(WindsockRecord().size() * 2 + farSigns.size());
  uint32_t effectAt = signsAt + static_cast<uint32_t>(signs.size() + 48 + 56);

  DirectRun d(records);
  ASSERT_TRUE(d.opened());
  d.run.Settings.terseOutput = true;
  // The circle is set by hand here in place of the command line. Its centre is about 350 m from
  // Place(), well within the 10000 m, while the far objects are more than 150 km away.
  d.run.Settings.partialDecoding = true;
  d.run.Settings.centreLatitude = 44.3;
  d.run.Settings.centreLongitude = 61.875;
  d.run.Settings.radiusMetres = 10000;
  // The count is 6 for seven blocks, since the attached beacon is not counted.
  corvane::DecodeSceneryObjects(d.run, 6, 0, static_cast<uint32_t>(records.size()));
  EXPECT_EQ(d.Xml(), fixture::CorvaneCrlf(Object(windsockAt, kWindsock, {true}) +
                                          Object(effectAt, kEffect, {true})));
  // Signs inside the circle are not written here but kept in the list with their offset. The far
  // signs must leave no entry, so the size check matters as much as the offset.
  ASSERT_EQ(d.run.Lists.TaxiwaySignList.size(), 1u);
  EXPECT_EQ(d.run.Lists.TaxiwaySignList[0].first, signsAt);
  EXPECT_EQ(d.run.Lists.TaxiwaySignList[0].second, 1u);
  EXPECT_EQ(d.Console(), "");
}

// The same test through the real switches, this time with the distance in longitude. The centre
// lies exactly on Place(), and the far windsock is about 149 km east of it.
TEST(SceneryObjects, CircleFromTheCommandLine) {
  Fs9Placement far = Place();
  far.longitude += 1 << 22;  // 1.875 degrees further east
  Bytes records = Join({fixture::Fs9Windsock(far, 1, 1, 0, 0, 0), WindsockRecord()});
  auto file = MakeOneBandFile(kSceneryType, 2, records);
  TempDir dir;
  auto r = RunWithNames(dir, file.bytes, kNoNames, {"-t", "-n", "44.296875", "-e", "61.875", "-r", "50"});
  // The object that is kept is the second record, 48 bytes on, so skipping the first must not end
  // the walk.
  EXPECT_EQ(r.result.xml, WholeXml(Object(kOneBandRecords + 48, kWindsock, {true})));
  // Without the circle both are written.
  auto all = RunWithNames(dir, file.bytes, kNoNames, {"-t"});
  EXPECT_EQ(all.result.xml,
            WholeXml("\t<SceneryObject lat=\"44.296875\" lon=\"63.750000\" alt=\"12.50\"\n"
                     "\t\taltitudeIsAgl=\"TRUE\" pitch=\"90.00\" bank=\"180.00\" heading=\"45.00\"\n"
                     "\t\timageComplexity=\"DENSE\">\n"
                     "\t\t<Windsock poleHeight=\"1.00\" sockLength=\"1.00\" lighted=\"FALSE\">\n"
                     "\t\t\t<PoleColor red=\"0\" blue=\"0\" green=\"0\" />\n"
                     "\t\t\t<SockColor red=\"0\" blue=\"0\" green=\"0\" />\n"
                     "\t\t</Windsock>\n" +
                     kTail + Object(kOneBandRecords + 48, kWindsock, {true})));
}

// ---- Damaged records ----------------------------------------------------------

std::string Warning(const char* what, uint32_t offset) {
  // The offset has no leading zeros here, unlike in the XML comments, which use eight digits.
  char line[128];
  std::snprintf(line, sizeof line, "Warning: damaged %s at offset 0x%X, skipped\n", what, offset);
  return line;
}

// Two kinds of damage are told apart. If the size field can be trusted to find the next record,
// only the damaged object is dropped and the walk goes on. If the size itself or an attached block
// is bad, there is no known place to continue, so the walk ends after one warning.
TEST(SceneryObjects, DamagedRecordsAreReportedAndTheOutputStaysWellFormed) {
  Bytes windsock = WindsockRecord();
  // File offset of the record after the first windsock.
  const uint32_t second = kOneBandRecords + static_cast<uint32_t>(windsock.size());
  // The record is taken by value, so the shared windsock stays intact for the other cases.
  auto withSize = [](Bytes record, uint16_t size) {
    fixture::Put16(record, 2, size);
    return record;
  };
  // The first n bytes of a record, its size field saying n.
  auto cut = [&withSize](const Bytes& record, uint16_t n) {
    return withSize(Bytes(record.begin(), record.begin() + n), n);
  };
  Bytes shortSlant = fixture::Fs9GenericBuilding(Place(), 1, 8, Words(24));  // slant needs 25 words
  Bytes carrier = fixture::Fs9LibraryObject(Place(), kUnnamedId, 1);
  Bytes beacon = fixture::Fs9AttachedBeacon(0, 0, 0, 245, "b");
  Bytes unterminated = beacon;
  unterminated.back() = 'x';  // the padding byte after the name's zero
  // Both last bytes are overwritten so that no zero is left to end the name before the block does.
  unterminated[unterminated.size() - 2] = 'x';
  Bytes weather = fixture::Fs9WeatherTrigger(Place(), 1, 1, 0, 0, {{1, 1}});
  fixture::Put32(weather, 28 + 16, 2);  // two vertices announced, one present

  struct Case {
    const char* name;
    Bytes records;        // after the first windsock
    std::string written;  // after the first windsock's element
    std::string console;
  };
  // Sizes are chosen one step beyond a limit: 27 is one below the 28-byte head, and 49 is one more
  // than the 48 bytes left in the band. Where a windsock follows and is expected in the output, it
  // proves that the walk found its way again. A bad attached block also costs its carrier, so
  // nothing of that object is written.
  const Case cases[] = {
      {"size 0", withSize(windsock, 0), "", Warning("scenery object record", second)},
      {"size one below the head", withSize(windsock, 27), "", Warning("scenery object record", second)},
      {"size past the band", withSize(windsock, 49), "", Warning("scenery object record", second)},
      {"head cut by the band", Bytes(windsock.begin(), windsock.begin() + 20), "",
       Warning("scenery object record", second)},
      {"building shorter than its roof kind", Join({shortSlant, windsock}),
       Object(second + static_cast<uint32_t>(shortSlant.size()), kWindsock, {true}),
       Warning("generic building record", second)},
      {"library object shorter than its data", Join({cut(carrier, 47), windsock}),
       Object(second + 47, kWindsock, {true}), Warning("library object record", second)},
      {"windsock shorter than its data", Join({cut(windsock, 45), windsock}),
       Object(second + 45, kWindsock, {true}), Warning("windsock record", second)},
      {"effect shorter than its name", Join({fixture::Fs9SceneryRecord(4, Place(), Bytes(79, 'a')), windsock}),
       Object(second + 28 + 79, kWindsock, {true}), Warning("effect record", second)},
      {"trigger with fewer vertices than announced", Join({weather, windsock}),
       Object(second + static_cast<uint32_t>(weather.size()), kWindsock, {true}), Warning("trigger record", second)},
      {"attached block past the band", Join({carrier, Bytes(beacon.begin(), beacon.end() - 1)}), "",
       Warning("attached object", second + 48)},
      {"attached name without its zero byte", Join({carrier, unterminated, windsock}), "",
       Warning("attached object", second + 48)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count stays 3 even where fewer records are present. The first windsock is always intact,
    // which shows that output written before the damage is kept.
    auto file = MakeOneBandFile(kSceneryType, 3, Join({windsock, c.records}));
    TempDir dir;
    auto r = RunWithNames(dir, file.bytes, kNoNames, {"-t"});
    // Damage is reported on the console but does not make the run fail.
    EXPECT_EQ(r.result.exitCode, 0);
    EXPECT_EQ(r.result.out, objects_test::ConsoleWith(r, c.console));
    EXPECT_EQ(r.result.xml, WholeXml(Object(kOneBandRecords, kWindsock, {true}) + c.written));
    ExpectWellFormed(r.result.xml);
  }
}

}  // namespace

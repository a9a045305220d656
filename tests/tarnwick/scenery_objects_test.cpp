// Scenery-object sections: the SceneryObject frame, every object kind, the
// attachment group, the taxiway-sign queue and damaged records. Each fixture
// is one FSX file run through the whole program; the XML is compared byte for
// byte and the console and alert lines exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tarnwick/driver/platform.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/section_directory.h"
#include "tarnwick/objects/scenery_object_section.h"
#include "tests/support/fsx_builder.h"
#include "tests/support/fsx_scenery_records.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xml_check.h"

namespace {

using fixture::AttachedObject;
using fixture::Bytes;
using fixture::Guid;
using fixture::ObjectHead;

// MakeGuid takes the last eight bytes as one number in the order they are printed:
// 0x9C8500105A0CE62A becomes "9C85-00105A0CE62A". The value and its text below must be changed
// together, since the tests compare the text with the program's output.
const Guid kModel = fixture::MakeGuid(0x7328626A, 0x0380, 0x11D3, 0x9C8500105A0CE62Aull);
const char* const kModelText = "{7328626A-0380-11D3-9C85-00105A0CE62A}";
// A second GUID, used wherever a test has to tell two objects or two fields apart, for example an
// instance id from a library object name.
const Guid kOther = fixture::MakeGuid(0x4A841B6D, 0x4E56, 0x412C, 0x8B70AA4867C72C21ull);
const char* const kOtherText = "{4A841B6D-4E56-412C-8B70-AA4867C72C21}";

// These are the lines expected for a subsection with id 0. They appear once for each subsection,
// before its first object, so a body with two subsections contains this text twice.
const char* const kSubsectionHead = "<!-- object subsection -->\n<!-- QUAD 0, QMID11: row 0 column 0 -->\n\n";

// The start tag of a SceneryObject with the default ObjectHead.
const char* const kDefaultFrame =
    "<SceneryObject\n"
    "  lat=\"N00 0.00000\"\n"
    "  lon=\"E000 0.00000\"\n"
    "  alt=\"0.0000M\"\n"
    "  altitudeIsAgl=\"FALSE\"\n"
    "  pitch=\"0.00\"\n"
    "  bank=\"0.00\"\n"
    "  heading=\"0.00\"\n"
    "  imageComplexity=\"NORMAL\">\n";

// Wraps the element text of one object in the default start tag and the end tag. The blank line
// after the end tag belongs to the expected output. An empty inner text gives the bare frame of an
// object whose element was not written.
std::string Frame(const std::string& inner) { return kDefaultFrame + inner + "</SceneryObject>\n\n"; }

// The scale is passed as finished text with two decimals, so a test states the rounding it
// expects. The indentation is the same inside an AttachedObject, which lets the attachment tests
// use this helper for both.
std::string Library(const char* guidText, const char* scale) {
  return std::string("  <LibraryObject\n    name=\"") + guidText + "\"\n    scale=\"" + scale + "\"/>\n";
}

// The whole XML of a run on in.bgl of `dir` whose handlers wrote `body`.
std::string Xml(const fixture::TempDir& dir, const std::string& body) {
  return fixture::TarnwickXml(dir.file("in.bgl"), body);
}

// The standard output of a run whose only section is a scenery-object one.
std::string Console(const fixture::TempDir& dir, const std::string& extra = {}) {
  // The three fixed lines come first and extra follows them. Damage alerts are not part of this
  // text: they go to the error stream and are compared separately through Expected::err.
  return "Program Tarnwick  version 2006-12-01\nAnalyzing file " + dir.file("in.bgl") +
         "\nFile contains scenery object data\n" + extra;
}

// Gives the whole alert line. The offset counts from the start of the file, not of the subsection
// or record, and is printed in upper-case hexadecimal after a lower-case 0x.
std::string DamageAlert(const char* what, size_t fileOffset) {
  char line[160];
  std::snprintf(line, sizeof line, "Tarnwick: Error: damaged %s at offset 0x%zX, skipped\n", what, fileOffset);
  return line;
}

// Runs the records as one subsection and checks XML, console and alerts.
struct Expected {
  // The XML written for the subsections, without whatever TarnwickXml puts around it.
  std::string body;
  // The complete error output. An empty string means that the run must not raise an alert.
  std::string err;
  // Text on standard output after the line that names the section kind.
  std::string extraOut;
};

// Each call gets a temporary directory of its own, which must outlive the run because the expected
// XML and console text are built from the input path inside it.
void CheckRun(const Bytes& bgl, const Expected& expected, const std::vector<std::string>& args = {}) {
  fixture::TempDir dir;
  fixture::TarnwickResult r = fixture::RunTarnwickOn(dir, bgl, args);
  // Damaged input also has to end with exit code 0: an alert does not make the run fail.
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.xml, Xml(dir, expected.body));
  EXPECT_EQ(r.out, Console(dir, expected.extraOut));
  EXPECT_EQ(r.err, expected.err);
  // Only runs without options go through the parser check. A run with options, such as -fs9,
  // relies on the byte comparison above alone.
  if (args.empty()) {
    std::string report;
    EXPECT_TRUE(fixture::XmlIsWellFormed(r.xml, &report)) << report;
  }
}

// The records are joined into a single subsection of a single section, so their order here is the
// order in which the program walks them.
void CheckRecords(const std::vector<Bytes>& records, const Expected& expected,
                  const std::vector<std::string>& args = {}) {
  CheckRun(fixture::SceneryObjectFile(records), expected, args);
}

// File offset of the first subsection's data in SceneryObjectFile: the
// header, one section entry and one subsection entry.
constexpr size_t kDataOffset = 0x38 + 20 + 16;

// With no records there is no SceneryObject element, but the heading comments must still appear
// and no alert may be raised.
TEST(SceneryObjects, EmptySubsectionWritesItsCommentsOnly) {
  CheckRecords({}, {kSubsectionHead, "", ""});
}

// The expected numbers can be traced in the id by splitting it into bit pairs. The low byte 0x89
// is 10 00 10 01: the upper bits give 1010, row 10, and the lower bits 0001, column 1. The seven
// pairs above it give 0101111, which is 47, from the lower bits and 0010001, which is 17, from the
// upper bits, hence QUAD 4717.
TEST(SceneryObjects, SubsectionIdGivesTheQmidComment) {
  CheckRun(fixture::SceneryObjectFile({}, 0x00865789),
           {"<!-- object subsection -->\n<!-- QUAD 4717, QMID11: row 10 column 1 -->\n\n", "", ""});
}

// Three objects cover the frame: one with extreme values and all flags, one with a mixture of
// flags, and one with a complexity outside the table. Each has a different scale or model, so a
// swapped record would show in the output.
TEST(SceneryObjects, FrameAttributesAndFlagChildren) {
  ObjectHead first;
  // A latitude code counts down from the north pole, with 536870912 steps to 180 degrees: 90 -
  // 100000000 * 180 / 536870912 is about 56.4724 degrees, or N56 28.34324. Code 0 is therefore
  // N90.
  first.latitude = 100000000;
  // A longitude code counts up from W180, with 805306368 steps to the full circle: 500000000 * 360
  // / 805306368 - 180 is about 43.5174 degrees, or E043 31.04507.
  first.longitude = 500000000;
  // Altitudes are signed millimetres and are written in metres with four decimals, so this gives
  // -1.5000M.
  first.altitudeMm = -1500;
  // Bit 0 is the altitudeIsAgl attribute. Bits 1 to 6 are the child elements NoAutogenSuppression,
  // NoCrash, NoFog, NoShadow, NoZWrite and NoZTest, written in this order before the object's own
  // element.
  first.flags = 0x7F;  // AGL and all six children
  // Angles are sixteen-bit fractions of a full turn: 32768 * 360 / 65536 is 180.00.
  first.pitch = 32768;
  first.bank = 65535;  // unsigned: never a negative angle
  first.heading = 0;
  // The last entry of the table, EXTREMELY_DENSE. The second object uses the first entry, 0 for
  // VERY_SPARSE, so both ends of the table are covered.
  first.imageComplexity = 5;
  ObjectHead second;
  second.altitudeMm = 123456;
  // 0x0194 has bits 2, 4, 7 and 8 set. Bits 2 and 4 give NoCrash and NoShadow, and the clear bit 0
  // gives altitudeIsAgl="FALSE".
  second.flags = 0x0194;  // bits 2 and 4; bit 7 and the high byte are not read
  second.heading = 16384;
  second.imageComplexity = 0;
  ObjectHead third;
  third.imageComplexity = 6;  // beyond the table: the empty text

  std::string body = kSubsectionHead;
  body +=
      "<SceneryObject\n"
      "  lat=\"N56 28.34324\"\n"
      "  lon=\"E043 31.04507\"\n"
      "  alt=\"-1.5000M\"\n"
      "  altitudeIsAgl=\"TRUE\"\n"
      "  pitch=\"180.00\"\n"
      "  bank=\"359.99\"\n"
      "  heading=\"0.00\"\n"
      "  imageComplexity=\"EXTREMELY_DENSE\">\n"
      "  <NoAutogenSuppression/>\n"
      "  <NoCrash/>\n"
      "  <NoFog/>\n"
      "  <NoShadow/>\n"
      "  <NoZWrite/>\n"
      "  <NoZTest/>\n" +
      Library(kModelText, "1.50") +
      "</SceneryObject>\n\n"
      "<SceneryObject\n"
      "  lat=\"N00 0.00000\"\n"
      "  lon=\"E000 0.00000\"\n"
      "  alt=\"123.4560M\"\n"
      "  altitudeIsAgl=\"FALSE\"\n"
      "  pitch=\"0.00\"\n"
      "  bank=\"0.00\"\n"
      "  heading=\"90.00\"\n"
      "  imageComplexity=\"VERY_SPARSE\">\n"
      "  <NoCrash/>\n"
      "  <NoShadow/>\n" +
      Library(kOtherText, "0.25") +
      "</SceneryObject>\n\n"
      "<SceneryObject\n"
      "  lat=\"N00 0.00000\"\n"
      "  lon=\"E000 0.00000\"\n"
      "  alt=\"0.0000M\"\n"
      "  altitudeIsAgl=\"FALSE\"\n"
      "  pitch=\"0.00\"\n"
      "  bank=\"0.00\"\n"
      "  heading=\"0.00\"\n"
      "  imageComplexity=\"\">\n" +
      Library(kModelText, "2.00") + "</SceneryObject>\n\n";
  CheckRecords({fixture::LibraryObjectRecord(first, kModel, 1.5f), fixture::LibraryObjectRecord(second, kOther, 0.25f),
                fixture::LibraryObjectRecord(third, kModel, 2.0f)},
               {body, "", ""});
}

// The lines of an AttachedObject up to and including BiasXYZ.
std::string AttachedHead(const std::string& name, const std::string& instanceLine, const std::string& random,
                         const char* pitch = "0.00", const char* bank = "0.00", const char* heading = "0.00") {
  // The bias values are fixed here and match the ones set by Attached(), so the two must be
  // changed together. The caller supplies the complete instanceId line and RandomAttach element,
  // or empty strings when they should be missing. The end tag is left to the caller, because the
  // kind's element comes before it.
  return "  <AttachedObject\n    attachpointName=\"" + name + "\"\n" + instanceLine + "    pitch=\"" + pitch +
         "\"\n    bank=\"" + bank + "\"\n    heading=\"" + heading + "\">\n" + random +
         "    <BiasXYZ\n      biasX=\"1.25\"\n      biasY=\"-2.50\"\n      biasZ=\"0.00\"/>\n";
}

// Sets just the kind, its data and two of the biases. Everything else keeps the fixture's
// defaults, including the attach point name "attachpt_top" that most of the expected texts
// contain.
AttachedObject Attached(uint16_t kind, Bytes kindData) {
  AttachedObject a;
  a.kind = kind;
  a.biasX = 1.25f;
  a.biasY = -2.5f;
  a.kindData = std::move(kindData);
  return a;
}

// Each case puts one attachment group between two library objects. The group has to end up inside
// the frame of the object before it, and the object after it has to start a new frame.
TEST(SceneryObjects, AttachmentGroups) {
  struct Case {
    const char* name;
    AttachedObject attached;
    std::string expected;  // the AttachedObject element
  };
  std::vector<Case> cases;
  {
    // The instance id and the library object name are different GUIDs, so the test would notice if
    // one were written in place of the other.
    AttachedObject a = Attached(0x0B, fixture::LibraryObjectData(kOther, 3.0f));
    a.instanceId = kModel;
    a.pitch = 16384;
    a.bank = 32768;
    a.heading = 65535;
    cases.push_back({"library object with instance id", a,
                     AttachedHead("attachpt_top", std::string("    instanceId=\"") + kModelText + "\"\n", "", "90.00",
                                  "180.00", "359.99") +
                         Library(kOtherText, "3.00") + "  </AttachedObject>\n"});
  }
  {
    // Only the first 32-bit word of the instance id decides.
    AttachedObject a = Attached(0x0B, fixture::LibraryObjectData(kOther, 1.0f));
    // The remaining words are not zero, so a check of the whole GUID would write an instanceId
    // attribute here, which the expected text does not have.
    a.instanceId = fixture::MakeGuid(0, 0x1234, 0x5678, 0x1122334455667788ull);
    a.randomness = 1;
    // The probability is a fraction of the sixteen-bit range: 65535 gives 1.00 and 32768, used in
    // the next case, gives 0.50. At two decimals neither shows whether the divisor is 65535 or
    // 65536.
    a.probability = 65535;
    cases.push_back({"no instance id, pure random", a,
                     AttachedHead("attachpt_top", "",
                                  "    <RandomAttach\n      probability=\"1.00\"\n"
                                  "      randomness=\"PURE_RANDOM\"/>\n") +
                         Library(kOtherText, "1.00") + "  </AttachedObject>\n"});
  }
  {
    AttachedObject a = Attached(0x0B, fixture::LibraryObjectData(kOther, 1.0f));
    // The value 2 selects LOCATION_RANDOM. The neighbouring cases show 1 and 7 giving PURE_RANDOM.
    a.randomness = 2;
    a.probability = 32768;
    cases.push_back({"location random", a,
                     AttachedHead("attachpt_top", "",
                                  "    <RandomAttach\n      probability=\"0.50\"\n"
                                  "      randomness=\"LOCATION_RANDOM\"/>\n") +
                         Library(kOtherText, "1.00") + "  </AttachedObject>\n"});
  }
  {
    AttachedObject a = Attached(0x0B, fixture::LibraryObjectData(kOther, 1.0f));
    a.randomness = 7;
    // A probability of zero does not suppress the RandomAttach element, since the randomness field
    // is what selects it.
    a.probability = 0;
    cases.push_back({"other randomness is pure random", a,
                     AttachedHead("attachpt_top", "",
                                  "    <RandomAttach\n      probability=\"0.00\"\n"
                                  "      randomness=\"PURE_RANDOM\"/>\n") +
                         Library(kOtherText, "1.00") + "  </AttachedObject>\n"});
  }
  {
    // The special characters are spread over the attach point name, the effect name and the
    // parameters, because each of these is written as a separate attribute and has to be escaped
    // on its own.
    AttachedObject a = Attached(0x0D, fixture::EffectData("fx_beacon<1>", "Flash=\"on\"&More"));
    a.attachPoint = "attach \"A&B\" <top>";
    cases.push_back({"effect, texts escaped", a,
                     AttachedHead("attach &quot;A&amp;B&quot; &lt;top&gt;", "", "") +
                         "  <Effect\n    effectName=\"fx_beacon&lt;1&gt;\"\n"
                         "    effectParams=\"Flash=&quot;on&quot;&amp;More\"\n  />\n  </AttachedObject>\n"});
  }
  {
    // With an empty parameter string the effectParams attribute is left out rather than written
    // empty. The closing mark stays on its own line.
    AttachedObject a = Attached(0x0D, fixture::EffectData("fx_smoke", ""));
    cases.push_back({"effect without parameters", a,
                     AttachedHead("attachpt_top", "", "") +
                         "  <Effect\n    effectName=\"fx_smoke\"\n  />\n  </AttachedObject>\n"});
  }
  // The order follows the beacon codes, so code - 501 is the index: 501 to 503 are civilian and
  // 504 to 506 military, each with airport, heliport and sea base. Code 505, for example, is entry
  // 4, a military heliport.
  const char* beacons[] = {
      "    <Beacon type=\"CIVILIAN\" baseType=\"AIRPORT\"/>\n",  "    <Beacon type=\"CIVILIAN\" baseType=\"HELIPORT\"/>\n",
      "    <Beacon type=\"CIVILIAN\" baseType=\"SEA_BASE\"/>\n", "    <Beacon type=\"MILITARY\" baseType=\"AIRPORT\"/>\n",
      "    <Beacon type=\"MILITARY\" baseType=\"HELIPORT\"/>\n", "    <Beacon type=\"MILITARY\" baseType=\"SEA_BASE\"/>\n",
  };
  for (uint32_t code = 501; code <= 506; ++code) {
    cases.push_back({"beacon", Attached(0x11, fixture::BeaconData(code)),
                     AttachedHead("attachpt_top", "", "") + beacons[code - 501] + "  </AttachedObject>\n"});
  }
  // The codes directly below and above the table. The AttachedObject keeps its attributes and
  // bias, but no Beacon element is written and no alert is raised.
  for (uint32_t code : {500u, 507u}) {
    cases.push_back({"beacon code outside the table", Attached(0x11, fixture::BeaconData(code)),
                     AttachedHead("attachpt_top", "", "") + "  </AttachedObject>\n"});
  }
  // A kind without a writer, here with no data at all, is treated like an unknown beacon code: the
  // AttachedObject is written without an inner element.
  cases.push_back({"other kind", Attached(0x20, {}), AttachedHead("attachpt_top", "", "") + "  </AttachedObject>\n"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The next object starts after the closing record.
    CheckRecords({fixture::LibraryObjectRecord({}, kModel, 1.0f), fixture::AttachmentGroup(c.attached),
                  fixture::LibraryObjectRecord({}, kOther, 1.0f)},
                 {kSubsectionHead + Frame(Library(kModelText, "1.00") + c.expected) +
                      Frame(Library(kOtherText, "1.00")),
                  "", ""});
  }
}

// 72 bytes that begin with the attachment marker id.
Bytes StrayMarker() {
  fixture::ByteBuilder b;
  // The two sixteen-bit fields are the id and the size, 0x48 = 72, followed by 68 zero bytes: 2 +
  // 2 + 68 = 72. The size matters, because the walk uses it to find the next record.
  b.u16(0x1002).u16(0x0048).zeros(68);
  return b.bytes();
}

// A marker is taken as a group when it comes directly after a library object. Elsewhere it becomes
// a comment between the frames and the walk goes on behind it. The first stray marker follows a
// windsock and the second follows a group that has already been closed.
TEST(SceneryObjects, MarkerOutsideAnAttachmentGroup) {
  Bytes windsock = fixture::WindsockRecord({}, 1, 2, {1, 2, 3}, {4, 5, 6}, 0);
  Bytes library = fixture::LibraryObjectRecord({}, kModel, 1.0f);
  AttachedObject a = Attached(0x11, fixture::BeaconData(501));
  Bytes group = fixture::AttachmentGroup(a);
  // Windsock, marker, library object with its group, a second marker, library.
  std::vector<Bytes> records = {windsock, StrayMarker(), library, group, StrayMarker(), library};
  size_t firstMarker = kDataOffset + windsock.size();
  // Adds the sizes of everything between the two markers: the first marker itself with its 72
  // bytes, the library object and its attachment group.
  size_t secondMarker = firstMarker + 72 + library.size() + group.size();
  char comment1[120], comment2[120];
  std::snprintf(comment1, sizeof comment1,
                "<!--attachment should not occur at this point, offset = %zX, size = 0x48 -->\n\n", firstMarker);
  std::snprintf(comment2, sizeof comment2,
                "<!--attachment should not occur at this point, offset = %zX, size = 0x48 -->\n\n", secondMarker);
  // The fixture takes colours as red, green, blue, but the attributes are written as red, blue,
  // green. Hence {1, 2, 3} gives blue="3" and green="2".
  std::string windsockXml =
      "  <Windsock\n    poleHeight=\"1.00\"\n    sockLength=\"2.00\"\n    lighted=\"FALSE\">\n"
      "    <PoleColor  red=\"1\" blue=\"3\" green=\"2\"/>\n    <SockColor  red=\"4\" blue=\"6\" green=\"5\"/>\n"
      "  </Windsock>\n\n";
  // The comments stand at the top level, after the blank line of the closed frame. The second one
  // also shows that the attached beacon was finished inside its own frame before the stray marker
  // was read.
  CheckRecords(records, {kSubsectionHead + Frame(windsockXml) + comment1 +
                             Frame(Library(kModelText, "1.00") + AttachedHead("attachpt_top", "", "") +
                                   "    <Beacon type=\"CIVILIAN\" baseType=\"AIRPORT\"/>\n  </AttachedObject>\n") +
                             comment2 + Frame(Library(kModelText, "1.00")),
                         "", ""});
}

TEST(SceneryObjects, Windsocks) {
  // The pole colour bytes 10, 20, 30 are blue, green and red.
  Bytes lighted = fixture::WindsockRecord({}, 5.5f, 3.25f, {30, 20, 10}, {255, 165, 0}, 1);
  // The value 2 is not taken as lighted. Together with the 1 above, this shows that the field is
  // not a simple test for non-zero.
  Bytes dark = fixture::WindsockRecord({}, 0, 0, {0, 0, 0}, {1, 2, 3}, 2);
  CheckRecords({lighted, dark},
               {kSubsectionHead +
                    Frame("  <Windsock\n    poleHeight=\"5.50\"\n    sockLength=\"3.25\"\n    lighted=\"TRUE\">\n"
                          "    <PoleColor  red=\"30\" blue=\"10\" green=\"20\"/>\n"
                          "    <SockColor  red=\"255\" blue=\"0\" green=\"165\"/>\n  </Windsock>\n\n") +
                    Frame("  <Windsock\n    poleHeight=\"0.00\"\n    sockLength=\"0.00\"\n    lighted=\"FALSE\">\n"
                          "    <PoleColor  red=\"0\" blue=\"0\" green=\"0\"/>\n"
                          "    <SockColor  red=\"1\" blue=\"3\" green=\"2\"/>\n  </Windsock>\n\n"),
                "", ""});
}

TEST(SceneryObjects, Effects) {
  // The name field runs from 0x2C to 0x7C, which is 80 bytes. With all of them used there is no
  // zero byte in the field, and a reader that went on looking for one would run into the
  // parameters "p" that follow.
  std::string longName(80, 'n');  // fills its field: the name stops at the field's end
  CheckRecords({fixture::EffectRecord({}, "fx_chimney_smoke", "Smoke=2 & Fire"), fixture::EffectRecord({}, "fx_x", ""),
                fixture::EffectRecord({}, longName, "p")},
               {kSubsectionHead +
                    Frame("  <Effect\n    effectName=\"fx_chimney_smoke\"\n"
                          "    effectParams=\"Smoke=2 &amp; Fire\"\n  />\n") +
                    Frame("  <Effect\n    effectName=\"fx_x\"\n  />\n") +
                    Frame("  <Effect\n    effectName=\"" + longName + "\"\n    effectParams=\"p\"\n  />\n"),
                "", ""});
}

// Fuel availability is packed into one 32-bit word with two bits for each of the 13 fuels,
// starting at the lowest bits. Fuel lines come first in the element and the vertices after them.
TEST(SceneryObjects, RefuelRepairTriggers) {
  // Fields 0 (73) = 2 and 1 (87) = 3; then every field with bits 26-31 set.
  Bytes twoFuels = fixture::RefuelTriggerRecord({}, 12.5f, 0xE, {{1.0f, -2.0f}, {0.0005f, 1234.5678f}});
  // The 13 fields take up bits 0 to 25, so the six bits above them must not create further fuels.
  // In this pattern fields 5 (MOGAS) and 9 (JETAP) are zero and get no line, while the others hold
  // 1, 2 or 3.
  Bytes allFuels = fixture::RefuelTriggerRecord({}, 0, 0xFC000000u | 0x1B1B1B6u, {});
  std::string all;
  const char* names[] = {"73", "87", "100", "130", "145", "MOGAS", "JET", "JETA", "JETA1", "JETAP", "JETB", "JET4", "JET5"};
  const char* availability[] = {"", "UNKNOWN", "PRIOR_REQUEST", "YES"};
  for (int i = 0; i < 13; ++i) {
    // Repeats the unpacking that is expected of the program. For i = 1, 0x1B1B1B6 >> 2 ends in the
    // bits 01, so fuel 87 is UNKNOWN here.
    unsigned field = (0x1B1B1B6u >> (2 * i)) & 3u;
    if (field) all += std::string("    <Fuel type=\"") + names[i] + "\"\n      availability=\"" + availability[field] + "\"/>\n";
  }
  // Guards the expected text itself: field 12 is the last one and holds 1, so the list must reach
  // JET5. Otherwise a mistake in the loop above could weaken the comparison unnoticed.
  ASSERT_NE(all.find("JET5"), std::string::npos);
  CheckRecords({twoFuels, allFuels},
               {kSubsectionHead +
                    Frame("  <Trigger\n    type=\"REFUEL_REPAIR\"\n    triggerHeight=\"12.50\">\n"
                          "    <Fuel type=\"73\"\n      availability=\"PRIOR_REQUEST\"/>\n"
                          "    <Fuel type=\"87\"\n      availability=\"YES\"/>\n"
                          "    <Vertex biasX=\"1.000\" biasZ=\"-2.000\"/>\n"
                          "    <Vertex biasX=\"0.001\" biasZ=\"1234.568\"/>\n"
                          "  </Trigger>\n") +
                    Frame("  <Trigger\n    type=\"REFUEL_REPAIR\"\n    triggerHeight=\"0.00\">\n" + all +
                          "  </Trigger>\n"),
                "", ""});
}

// Types 1 to 4 each have a name. For 0 and 5, just outside the table, the type line is left out
// while the heading and scalar remain and no alert is raised.
TEST(SceneryObjects, WeatherTriggers) {
  struct Case {
    uint16_t type;
    const char* line;
  };
  const Case cases[] = {{1, "      type=\"RIDGE_LIFT\"\n"},
                        {2, "      type=\"UNIDIRECTIONAL_TURBULENCE\"\n"},
                        {3, "      type=\"DIRECTIONAL_TURBULENCE\"\n"},
                        {4, "      type=\"THERMAL\"\n"},
                        {0, ""},
                        {5, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The heading of a weather trigger is a float in degrees, not a sixteen-bit angle as in the
    // frame, so 270.5 is written as 270.50.
    Bytes withVertices = fixture::WeatherTriggerRecord({}, 300, c.type, 270.5f, 0.75f, {{-10, 10}, {10, 10}, {0, -5}});
    // The second trigger has no vertices, which is valid: the weather data must still be found
    // directly behind the vertex count.
    Bytes without = fixture::WeatherTriggerRecord({}, 50, c.type, 0, 1, {});
    // The start of the weather element is the same for both triggers. In the output it comes after
    // the vertices, not before them.
    std::string data = std::string("    <TriggerWeatherData\n") + c.line;
    CheckRecords({withVertices, without},
                 {kSubsectionHead +
                      Frame("  <Trigger\n    type=\"WEATHER\"\n    triggerHeight=\"300.00\">\n"
                            "    <Vertex biasX=\"-10.000\" biasZ=\"10.000\"/>\n"
                            "    <Vertex biasX=\"10.000\" biasZ=\"10.000\"/>\n"
                            "    <Vertex biasX=\"0.000\" biasZ=\"-5.000\"/>\n" +
                            data + "      heading=\"270.50\"\n      scalar=\"0.75\"/>\n  </Trigger>\n") +
                      Frame("  <Trigger\n    type=\"WEATHER\"\n    triggerHeight=\"50.00\">\n" + data +
                            "      heading=\"0.00\"\n      scalar=\"1.00\"/>\n  </Trigger>\n"),
                  "", ""});
  }
}

// Builds a bridge in which each optional part is present. Its expected text is kFullBridgeXml
// below, and a value changed here must be changed there as well.
fixture::ExtrusionBridge FullBridge() {
  fixture::ExtrusionBridge b;
  b.head.instanceId = kOther;
  b.head.imageComplexity = 3;
  b.head.latitude = 100000000;  // not written
  b.head.flags = 0x7F;          // not written
  b.profile = kModel;
  b.materialSet = fixture::MakeGuid(0xDEADBEEF, 0xABCD, 0x0001, 0x0102030405060708ull);
  // The first sample point is the position used in the frame test and the second one is the zero
  // point: 402653184 is half of the longitude range and 268435456 half of the latitude range.
  b.sampleLon1 = 500000000;
  b.sampleLat1 = 100000000;
  b.sampleLon2 = 402653184;
  b.sampleLat2 = 268435456;
  // The width is written with one decimal. 12.25 lies exactly halfway and is expected as 12.2, as
  // printf rounds it to the even digit.
  b.roadWidth = 12.25f;
  b.probability = 0.5f;
  // Here 2 means TRUE, while the bare bridge uses 1 and expects FALSE. Neither a test for non-zero
  // nor one for 1 would satisfy both.
  b.suppressPlatform = 2;
  b.placements = {kModel, kOther};
  // Each point is longitude, latitude and altitude in millimetres. The altitude is written in
  // metres with two decimals and no unit, unlike the frame's altitude, so -2500 becomes -2.50.
  b.points = {{500000000, 100000000, -2500}, {402653184, 268435456, 1000}};
  return b;
}

// A bridge stands at the top level without a SceneryObject around it, which is why the position
// and flags of its head do not appear. The placements are written after the points.
const char* const kFullBridgeXml =
    "<ExtrusionBridge\n"
    "   instanceId=\"{4A841B6D-4E56-412C-8B70-AA4867C72C21}\"\n"
    "   probability=\"0.50\"\n"
    "   suppressPlatform=\"TRUE\"\n"
    "   imageComplexity=\"DENSE\"\n"
    "   roadWidth=\"12.2\"\n"
    "   extrusionProfile=\"{7328626A-0380-11D3-9C85-00105A0CE62A}\"\n"
    "   materialSet=\"{DEADBEEF-ABCD-0001-0102-030405060708}\">\n"
    "   <AltitudeSampleLocationList>\n"
    "      <AltitudeSampleLocation  lat=\"N56 28.34324\" lon=\"E043 31.04507\"/>\n"
    "      <AltitudeSampleLocation  lat=\"N00 0.00000\" lon=\"E000 0.00000\"/>\n"
    "   </AltitudeSampleLocationList>\n"
    "   <PolylinePointList>\n"
    "      <PolylinePoint latitude=\"N56 28.34324\" longitude=\"E043 31.04507\" altitude=\"-2.50\"/>\n"
    "      <PolylinePoint latitude=\"N00 0.00000\" longitude=\"E000 0.00000\" altitude=\"1.00\"/>\n"
    "   </PolylinePointList>\n"
    "   <PolylineObjectPlacementList>\n"
    "      <PolylineObjectPlacement id=\"{7328626A-0380-11D3-9C85-00105A0CE62A}\"/>\n"
    "      <PolylineObjectPlacement id=\"{4A841B6D-4E56-412C-8B70-AA4867C72C21}\"/>\n"
    "   </PolylineObjectPlacementList>\n"
    "</ExtrusionBridge>\n\n";

// A bridge without road width, placements or points.
const char* const kBareBridgeXml =
    "<ExtrusionBridge\n"
    "   instanceId=\"{00000000-0000-0000-0000-000000000000}\"\n"
    "   probability=\"1.00\"\n"
    "   suppressPlatform=\"FALSE\"\n"
    "   imageComplexity=\"NORMAL\"\n"
    "   extrusionProfile=\"{00000000-0000-0000-0000-000000000000}\"\n"
    "   materialSet=\"{00000000-0000-0000-0000-000000000000}\">\n"
    "   <AltitudeSampleLocationList>\n"
    "      <AltitudeSampleLocation  lat=\"N90 0.00000\" lon=\"W180 0.00000\"/>\n"
    "      <AltitudeSampleLocation  lat=\"N90 0.00000\" lon=\"W180 0.00000\"/>\n"
    "   </AltitudeSampleLocationList>\n"
    "   <PolylinePointList>\n"
    "   </PolylinePointList>\n"
    "</ExtrusionBridge>\n\n";

std::vector<Bytes> BridgeRecords() {
  // The unset sample positions are zero codes and therefore read as N90 and W180. Without
  // placements their whole list is left out, whereas the point list is written even when it is
  // empty.
  fixture::ExtrusionBridge bare;
  // A negative width leaves out the roadWidth attribute.
  bare.roadWidth = -1;
  bare.suppressPlatform = 1;
  // The bridges lie between two library objects, so a writer that collected them and put them
  // before or after the others would fail the comparison.
  return {fixture::LibraryObjectRecord({}, kModel, 1.0f), fixture::ExtrusionBridgeRecord(FullBridge()),
          fixture::ExtrusionBridgeRecord(bare), fixture::LibraryObjectRecord({}, kOther, 1.0f)};
}

TEST(SceneryObjects, ExtrusionBridgesAtTopLevelInRecordOrder) {
  CheckRecords(BridgeRecords(), {kSubsectionHead + Frame(Library(kModelText, "1.00")) + kFullBridgeXml +
                                     kBareBridgeXml + Frame(Library(kOtherText, "1.00")),
                                 "", ""});
}

// In this mode each bridge gets a comment of its own with otherwise unchanged text. The library
// objects around them stay outside the comments.
TEST(SceneryObjects, ExtrusionBridgesAreCommentedOutInFs9Mode) {
  CheckRecords(BridgeRecords(),
               {kSubsectionHead + Frame(Library(kModelText, "1.00")) + "<!--\n" + kFullBridgeXml + "-->\n" +
                    "<!--\n" + kBareBridgeXml + "-->\n" + Frame(Library(kOtherText, "1.00")),
                "", ""},
               {"-fs9"});
}

TEST(SceneryObjects, Fs9FormatAndUnknownIdsGetAnEmptyFrame) {
  std::vector<Bytes> records;
  std::string body = kSubsectionHead;
  std::string out;
  // These ids each give an empty frame and one message on standard output, not an alert on the
  // error stream, so the expected error text stays empty.
  for (uint16_t id : {0x01, 0x02, 0x03, 0x04, 0x07}) {
    // The eight bytes behind the header must not be interpreted or written, whatever they hold.
    records.push_back(fixture::SceneryRecord(id, {}, Bytes(8, 0xAB)));
    body += Frame("");
    // The missing space before "Use" is part of the text that is compared.
    out += "Error: this file contains FS9 code that cannot be disassembled with this program.Use Pellomar instead.\n";
  }
  // Ids without a writer: the frame alone and no message.
  for (uint16_t id : {0x05, 0x11, 0x13}) {
    records.push_back(fixture::SceneryRecord(id, {}));
    body += Frame("");
  }
  CheckRecords(records, {body, "", out});
}

// Works in two steps. A run of the whole program shows that signs leave no trace in the XML, and
// then the same bytes go through the handlers inside this process, because the queue can be
// inspected only there.
TEST(SceneryObjects, TaxiwaySignsAreQueuedNotWritten) {
  ObjectHead signHead;
  signHead.latitude = 0x10AABBCC;
  signHead.longitude = 0x22334455;
  Bytes signs = fixture::TaxiwaySignRecord(signHead, {{1, 2, 0, 3, 1, "L[A]"}, {0, 0, 100, 1, 2, "B"}});
  ObjectHead second;
  second.latitude = 7;
  second.longitude = 9;
  // A sign record with no signs is queued as well. Its position codes differ from the first
  // record's, so the order of the queue can be checked.
  Bytes lonely = fixture::TaxiwaySignRecord(second, {});
  Bytes library = fixture::LibraryObjectRecord({}, kModel, 1.0f);
  Bytes bgl = fixture::SceneryObjectFile({library, signs, library, lonely});

  // Nothing of the signs reaches the XML.
  CheckRun(bgl, {kSubsectionHead + Frame(Library(kModelText, "1.00")) + Frame(Library(kModelText, "1.00")), "", ""});

  // The queue holds both records, in record order, with their codes.
  fixture::TempDir dir;
  tarnwick::RunState run;
  // Temporary files receive the console and alert text, which keeps it out of the test's own
  // output. The second part does not examine them.
  run.Stdout = std::tmpfile();
  run.Stderr = std::tmpfile();
  // The run owns the buffer and InputImage is a view of it. The queued records are inspected
  // further down, so run has to stay alive until the last check.
  run.InputBytes.reset(tarnwick::AllocateInputBuffer(bgl.size()));
  std::copy(bgl.begin(), bgl.end(), run.InputBytes.get());
  run.InputImage = tarnwick::ByteView(run.InputBytes.get(), bgl.size());
  // The output must be open before the handlers run, since the library objects in the same
  // subsection are written to it.
  ASSERT_TRUE(run.XmlOut.Open(dir.file("out.xml")));
  // The scan has to come first: it finds the sections that RunHandlers then works through.
  tarnwick::ScanSections(run);
  tarnwick::RunHandlers(run);
  run.XmlOut.Close();
  std::fclose(run.Stdout);
  std::fclose(run.Stderr);

  ASSERT_EQ(run.TaxiwaySignEntries.size(), 2u);
  const tarnwick::TaxiwaySignEntry a = run.TaxiwaySignEntries.front();
  const tarnwick::TaxiwaySignEntry b = run.TaxiwaySignEntries.back();
  EXPECT_EQ(a.Latitude, 0x10AABBCCu);
  EXPECT_EQ(a.Longitude, 0x22334455u);
  // The position of the entry is relative to the file, and the first library object lies before
  // it. The view covers the complete record, not just the part behind the header.
  EXPECT_EQ(a.Record.fileOffset(), kDataOffset + library.size());
  EXPECT_EQ(a.Record.size(), signs.size());
  EXPECT_EQ(a.Record.u32(0x2C), 2u);  // the sign count, for the airport writer
  // The first sign starts at 0x30, directly behind the count, and its label begins 12 bytes into
  // it.
  EXPECT_EQ(a.Record.cstr(0x30 + 12), "L[A]");
  EXPECT_EQ(b.Latitude, 7u);
  EXPECT_EQ(b.Longitude, 9u);
  // Two library objects and the first sign record lie before this one, because the second library
  // object stands between the two sign records.
  EXPECT_EQ(b.Record.fileOffset(), kDataOffset + 2 * library.size() + signs.size());
  EXPECT_EQ(b.Record.size(), lonely.size());
}

// Damaged records: a record that does not fit in the subsection, or whose
// size is below the header, ends its subsection's walk with one alert. Kind
// data that do not fit in their record are reported once, nothing of the kind
// element is written, and the walk goes on with the next record, which the
// record's size still locates. What was opened is closed, and the next
// subsection is still read.
TEST(SceneryObjects, DamagedRecordsAndKindData) {
  // The same good object is used before and after the damaged record and in the second subsection.
  // How many times its XML appears therefore shows how far the reading went.
  Bytes library = fixture::LibraryObjectRecord({}, kModel, 1.0f);
  const std::string libraryXml = Frame(Library(kModelText, "1.00"));
  const std::string emptyFrame = Frame("");

  struct Case {
    const char* name;
    Bytes damaged;         // follows one good library object
    std::string written;   // the XML of the damaged record
    // The structure named in the alert, or null when the case is valid and no alert is expected.
    const char* what;
    size_t offsetInRecord;  // of the reported structure, from the damaged record
    bool atEnd = false;     // the damaged bytes end the subsection
    bool walkGoesOn = false;  // the record after the damaged one is written
  };
  std::vector<Case> cases;
  {
    Bytes b = fixture::WindsockRecord({}, 1, 1, {}, {}, 1);
    // The record size is the sixteen-bit field at offset 2. A size of zero would keep the walk at
    // the same place, so it has to end the subsection.
    fixture::Put16(b, 2, 0);
    cases.push_back({"zero size", b, "", "scenery object record", 0});
  }
  {
    Bytes b = fixture::WindsockRecord({}, 1, 1, {}, {}, 1);
    // The common header takes 0x2C bytes, so 0x2B is the largest size that is too small.
    fixture::Put16(b, 2, 0x2B);
    cases.push_back({"size below the header", b, "", "scenery object record", 0});
  }
  {
    Bytes b = fixture::WindsockRecord({}, 1, 1, {}, {}, 1);
    // A size that reaches the end of the subsection exactly is valid. With the case after it, this
    // fixes the limit to the byte.
    fixture::Put16(b, 2, static_cast<uint16_t>(b.size()));
    cases.push_back({"size exactly to the subsection end", b,
                     Frame("  <Windsock\n    poleHeight=\"1.00\"\n    sockLength=\"1.00\"\n    lighted=\"TRUE\">\n"
                           "    <PoleColor  red=\"0\" blue=\"0\" green=\"0\"/>\n"
                           "    <SockColor  red=\"0\" blue=\"0\" green=\"0\"/>\n  </Windsock>\n\n"),
                     nullptr, 0, true});
    fixture::Put16(b, 2, static_cast<uint16_t>(b.size() + 1));
    cases.push_back({"size one past the subsection", b, "", "scenery object record", 0, true});
  }
  // Enough for the id but not for the whole size field, so the size must not be read.
  cases.push_back({"three bytes left", Bytes{0x0B, 0x00, 0x40}, "", "scenery object record", 0, true});
  {
    Bytes b = fixture::LibraryObjectRecord({}, kModel, 1.0f);
    // The header and the model GUID fill 0x2C + 16 = 0x3C bytes. The record ends exactly where the
    // scale would begin.
    b.resize(0x3C);
    fixture::Put16(b, 2, 0x3C);
    cases.push_back({"library object without its scale", b, emptyFrame, "library object record", 0, false, true});
  }
  {
    Bytes b = fixture::WindsockRecord({}, 1, 1, {}, {}, 1);
    b.resize(0x3C);
    fixture::Put16(b, 2, 0x3C);
    cases.push_back({"short windsock", b, emptyFrame, "windsock record", 0, false, true});
  }
  {
    Bytes b = fixture::EffectRecord({}, "fx", "params");
    b.pop_back();  // the parameters lose their zero byte
    fixture::Put16(b, 2, static_cast<uint16_t>(b.size()));
    cases.push_back({"effect parameters without their end", b, emptyFrame, "effect parameters", 0x7C, false, true});
  }
  {
    // The name field ends at 0x7C, so removing the single zero byte of the empty parameters leaves
    // a record that ends there. Even empty parameters need their zero byte.
    Bytes b = fixture::EffectRecord({}, "fx", "");
    b.pop_back();  // ends where the parameters would start
    fixture::Put16(b, 2, static_cast<uint16_t>(b.size()));
    cases.push_back({"effect without a parameter byte", b, emptyFrame, "effect parameters", 0x7C, false, true});
  }
  {
    Bytes b = fixture::EffectRecord({}, "fx", "");
    // 0x60 lies inside the name field, which runs from 0x2C to 0x7C. The alert then points at the
    // record and not at the parameters.
    b.resize(0x60);
    fixture::Put16(b, 2, 0x60);
    cases.push_back({"effect name field cut", b, emptyFrame, "effect record", 0, false, true});
  }
  {
    Bytes b = fixture::RefuelTriggerRecord({}, 1, 3, {{1, 1}});
    // The vertex count is at 0x36 and the list at 0x3A. The alert gives the position of the list,
    // not that of the count or the record.
    fixture::Put32(b, 0x36, 2);  // one vertex more than the record holds
    cases.push_back({"refuel vertex list past the record", b, emptyFrame, "trigger vertex list", 0x3A, false, true});
  }
  {
    Bytes b = fixture::WeatherTriggerRecord({}, 1, 1, 0, 0, {});
    // Multiplying this count by the size of a vertex does not fit in 32 bits. A check on a wrapped
    // product could take the list as fitting, so this case needs a comparison that cannot wrap.
    fixture::Put32(b, 0x3C, 0xFFFFFFFFu);
    cases.push_back({"weather vertex count huge", b, emptyFrame, "trigger vertex list", 0x40, false, true});
  }
  {
    Bytes b = fixture::WeatherTriggerRecord({}, 1, 1, 0, 0, {});
    // Ends the record directly before the vertex count at 0x3C, so the fixed part is incomplete
    // and the record itself is reported.
    b.resize(0x3C);
    fixture::Put16(b, 2, 0x3C);
    cases.push_back({"weather trigger without its vertex count", b, emptyFrame, "trigger record", 0, false, true});
  }
  {
    fixture::ExtrusionBridge bridge = FullBridge();
    Bytes b = fixture::ExtrusionBridgeRecord(bridge);
    // The point count is at 0x6E and the full bridge holds two points. The whole bridge is left
    // out, including its start tag, so the check must come before anything is written.
    fixture::Put16(b, 0x6E, 3);  // one point more than the record holds
    cases.push_back({"bridge points past the record", b, "", "extrusion bridge record", 0, false, true});
  }
  {
    Bytes b = fixture::ExtrusionBridgeRecord({});
    b.resize(0x6E);
    fixture::Put16(b, 2, 0x6E);
    cases.push_back({"bridge without its counts", b, "", "extrusion bridge record", 0, false, true});
  }
  {
    Bytes b = StrayMarker();
    // The marker says 72 bytes and 71 are left. It is reported as damaged and the comment for a
    // stray marker is not written.
    b.resize(71);
    cases.push_back({"stray marker cut by the subsection end", b, "", "attachment marker", 0, true});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A second subsection with one good object is still read.
    fixture::FsxBuilder file;
    auto& section = file.AddSection(fixture::kSceneryObjectSectionType);
    // Cases that depend on the end of the subsection must not be followed by another object, whose
    // bytes would otherwise make up the missing ones.
    Bytes data = c.atEnd ? fixture::Join({library, c.damaged}) : fixture::Join({library, c.damaged, library});
    fixture::FsxBuilder::AddSubsection(section, 0, 3, data);
    fixture::FsxBuilder::AddSubsection(section, 0, 1, library);
    Bytes bgl = file.Build();
    size_t at = file.dataOffsets[0][0] + library.size() + c.offsetInRecord;
    // Makes sure that the layout is as assumed: the second subsection entry moves the data 16
    // bytes further than in a file with one subsection.
    ASSERT_EQ(file.dataOffsets[0][0], kDataOffset + 16);
    CheckRun(bgl, {kSubsectionHead + libraryXml + c.written + (c.walkGoesOn ? libraryXml : "") + kSubsectionHead +
                       libraryXml,
                   c.what ? DamageAlert(c.what, at) : "", ""});
  }
}

// An attachment group whose records do not fit in the subsection: the
// library object's frame is closed and the walk ends. Damage inside an
// attached record that fits: the AttachedObject is left out (or closed, when
// already opened) and the walk goes on after the closing record.
TEST(SceneryObjects, DamagedAttachmentGroups) {
  Bytes library = fixture::LibraryObjectRecord({}, kModel, 1.0f);
  // The group begins directly behind the first library object, and the marker is 8 bytes long. The
  // attached record and the closing record follow it.
  const size_t group = kDataOffset + library.size();  // file offset of the marker
  AttachedObject a = Attached(0x0B, fixture::LibraryObjectData(kOther, 1.0f));
  Bytes attachedRecord = fixture::AttachedObjectRecord(a);
  const size_t attached = group + 8;
  const size_t closing = attached + attachedRecord.size();

  struct Case {
    const char* name;
    Bytes groupBytes;
    std::string written;  // inside the SceneryObject, after the LibraryObject
    const char* what;
    // The offset in the file, unlike the offset within the record that the previous test uses.
    size_t offset;
    bool atEnd = false;       // the group ends the subsection
    bool walkGoesOn = false;  // the record after the group is written
  };
  std::vector<Case> cases;
  {
    Bytes g = fixture::AttachmentGroup(a);
    // The marker length is at offset 2 of the group. Without a usable length the attached record
    // cannot be located, so the library object behind the group is not written either.
    fixture::Put16(g, 2, 0);
    cases.push_back({"marker length zero", g, "", "attachment marker", group});
  }
  {
    Bytes g = fixture::AttachmentGroup(a);
    fixture::Put16(g, 2, 0x4000);
    cases.push_back({"marker length past the subsection", g, "", "attachment marker", group});
  }
  {
    Bytes g = fixture::AttachmentGroup(a);
    g.resize(8);  // the marker alone ends the subsection
    cases.push_back({"attached record missing", g, "", "attached object record", attached, true});
  }
  {
    Bytes g = fixture::AttachmentGroup(a);
    // Only the four bytes of the closing record follow the attached record. Four more would reach
    // the end of the subsection exactly, and five go one byte past it.
    fixture::Put16(g, 8 + 2, static_cast<uint16_t>(attachedRecord.size() + 5));
    cases.push_back({"attached record past the subsection", g, "", "attached object record", attached, true});
  }
  {
    Bytes g = fixture::AttachmentGroup(a);
    fixture::Put16(g, 8 + 2, 0x2B);
    cases.push_back({"attached record below its fixed part", g, "", "attached object record", attached});
  }
  {
    Bytes g = fixture::AttachmentGroup(a);
    g.resize(g.size() - 4);  // no closing record
    cases.push_back({"closing record missing", g, "", "attachment closing record", closing, true});
  }
  {
    Bytes g = fixture::AttachmentGroup(a);
    // The last two bytes of the group are the closing record's size. 0x0100 is 256 bytes, which
    // reaches beyond the library object that follows.
    fixture::Put16(g, g.size() - 2, 0x0100);
    cases.push_back({"closing record past the subsection", g, "", "attachment closing record", closing});
  }
  {
    Bytes g = fixture::AttachmentGroup(a);
    // The sixteen-bit field at offset 4 of the attached record gives the position of the attach
    // point name, counted from the start of that record. A value equal to the record size points
    // at the first byte outside it.
    fixture::Put16(g, 8 + 4, static_cast<uint16_t>(attachedRecord.size()));
    cases.push_back({"attach point name outside the record", g, "", "attach point name",
                     attached + attachedRecord.size(), false, true});
  }
  {
    AttachedObject noEnd = a;
    noEnd.attachPoint = "abc";  // with its zero byte: four bytes, no padding
    Bytes g = fixture::AttachmentGroup(noEnd);
    Bytes rec = fixture::AttachedObjectRecord(noEnd);
    // Cut the zero byte off by shortening the record by one.
    fixture::Put16(g, 8 + 2, static_cast<uint16_t>(rec.size() - 1));
    // The byte is removed from the data as well as from the size, so the closing record still lies
    // where the shortened record ends and the walk can go on.
    g.erase(g.begin() + static_cast<long>(8 + rec.size() - 1));
    cases.push_back(
        {"attach point name without its end", g, "", "attach point name", attached + rec.size() - 4, false, true});
  }
  {
    AttachedObject shortLibrary = Attached(0x0B, {});
    shortLibrary.attachPoint = "";
    cases.push_back({"attached library object without its data", fixture::AttachmentGroup(shortLibrary), "",
                     "attached object record", attached, false, true});
  }
  {
    AttachedObject shortBeacon = Attached(0x11, {0x01});
    // The name is stored at the end of the record, behind the kind data. A longer one could supply
    // enough bytes to be read as the beacon code, so the empty name keeps the record too short.
    shortBeacon.attachPoint = "";
    cases.push_back({"attached beacon without its code", fixture::AttachmentGroup(shortBeacon), "",
                     "attached object record", attached, false, true});
  }
  {
    AttachedObject effect = Attached(0x0D, fixture::EffectData("fx", "x"));
    effect.attachPoint = "";
    Bytes g = fixture::AttachmentGroup(effect);
    Bytes rec = fixture::AttachedObjectRecord(effect);
    // The attach-point name is the "x" inside the effect's name field; the
    // record ends before the parameters' zero byte.
    fixture::Put16(g, 8 + 4, 0x2D);  // "x" of the name field "fx"
    // The parameters start at 0x7C, so a size of 0x7D leaves the "x" without its zero byte.
    fixture::Put16(g, 8 + 2, 0x7D);
    // Removes the rest of the attached record so that the closing record follows at the new size.
    g.erase(g.begin() + 8 + 0x7D, g.begin() + static_cast<long>(8 + rec.size()));
    // The attributes and the bias are already written when the parameters turn out to be damaged.
    // The element is therefore closed without an Effect, instead of being left out.
    cases.push_back({"attached effect parameters without their end", g,
                     AttachedHead("x", "", "") + "  </AttachedObject>\n", "effect parameters", attached + 0x7C, false,
                     true});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In each case the frame of the first library object is closed, whether the walk goes on or
    // ends. A frame left open would also fail the check for well-formed XML.
    CheckRecords(c.atEnd ? std::vector<Bytes>{library, c.groupBytes} : std::vector<Bytes>{library, c.groupBytes, library},
                 {kSubsectionHead + Frame(Library(kModelText, "1.00") + c.written) +
                      (c.walkGoesOn ? Frame(Library(kModelText, "1.00")) : ""),
                  DamageAlert(c.what, c.offset), ""});
  }
}

// A library object too short for its scale is reported, and the attachment
// group after it is still taken as its group: the attached object is written
// inside the same frame and the walk goes on after the closing record.
TEST(SceneryObjects, ShortLibraryObjectKeepsItsAttachmentGroup) {
  // The record ends at 0x3C, before the scale, but its size field agrees with that. The attachment
  // marker can therefore still be found behind it.
  Bytes cut = fixture::LibraryObjectRecord({}, kModel, 1.0f);
  cut.resize(0x3C);
  fixture::Put16(cut, 2, 0x3C);
  AttachedObject a = Attached(0x11, fixture::BeaconData(504));
  // The frame holds the AttachedObject without a LibraryObject before it, and the last object has
  // a normal frame of its own.
  CheckRecords({cut, fixture::AttachmentGroup(a), fixture::LibraryObjectRecord({}, kOther, 1.0f)},
               {kSubsectionHead +
                    Frame(AttachedHead("attachpt_top", "", "") +
                          "    <Beacon type=\"MILITARY\" baseType=\"AIRPORT\"/>\n  </AttachedObject>\n") +
                    Frame(Library(kOtherText, "1.00")),
                DamageAlert("library object record", kDataOffset), ""});
}

// The header reader and the attribute and flag writers serve the airport's
// jetways and tower objects too, with their own indentation.
TEST(SceneryObjects, HeaderAndFlagWritersTakeTheCallersIndentation) {
  ObjectHead head;
  head.latitude = 100000000;
  head.longitude = 500000000;
  head.altitudeMm = 2500;
  // The low byte 0x41 has bits 0 and 6 set. The check of h.Flags below shows that the high byte is
  // already dropped when the header is read, not just when the flags are written.
  head.flags = 0xFF41;  // AGL and NoZTest; the high byte is not read
  head.pitch = 65535;
  // The smallest angle step is about 0.0055 degrees and rounds up to 0.01.
  head.bank = 1;
  head.heading = 49152;
  head.imageComplexity = 4;
  Bytes record = fixture::LibraryObjectRecord(head, kModel, 1.0f);
  tarnwick::ByteView view(record.data(), record.size(), 0x100);
  tarnwick::SceneryObjectHeader h = tarnwick::ReadSceneryObjectHeader(view);
  EXPECT_EQ(h.Id, 0x0B);
  EXPECT_EQ(h.Size, record.size());
  EXPECT_EQ(h.Flags, 0x41);

  fixture::TempDir dir;
  tarnwick::RunState run;
  ASSERT_TRUE(run.XmlOut.Open(dir.file("out.xml")));
  // The first indentation is used for the position, altitude and altitudeIsAgl lines and the
  // second one for the angles and the complexity. The call also closes the start tag, so the flag
  // elements have to be written after it.
  tarnwick::WriteSceneryObjectAttributes(run, h, "    ", "  ");
  tarnwick::WriteObjectFlags(run, h.Flags, "      ");
  // 0x3E sets bits 1 to 5, the five children that the previous call does not write. With the two
  // calls together each flag element appears once.
  tarnwick::WriteObjectFlags(run, 0x3E, "");
  // The file is read back on the next lines, so it has to be closed first.
  ASSERT_TRUE(run.XmlOut.Close());
  EXPECT_EQ(fixture::ReadFile(dir.file("out.xml")),
            fixture::Crlf("    lat=\"N56 28.34324\"\n"
                          "    lon=\"E043 31.04507\"\n"
                          "    alt=\"2.5000M\"\n"
                          "    altitudeIsAgl=\"TRUE\"\n"
                          "  pitch=\"359.99\"\n"
                          "  bank=\"0.01\"\n"
                          "  heading=\"270.00\"\n"
                          "  imageComplexity=\"VERY_DENSE\">\n"
                          "      <NoZTest/>\n"
                          "<NoAutogenSuppression/>\n<NoCrash/>\n<NoFog/>\n<NoShadow/>\n<NoZWrite/>\n"));

  // A view shorter than the header reads the missing fields as zero.
  tarnwick::SceneryObjectHeader cut = tarnwick::ReadSceneryObjectHeader(*view.sub(0, 0x10));
  // The 16 bytes of the shortened view still contain the latitude, which keeps its value. The
  // flags and the complexity lie behind its end.
  EXPECT_EQ(cut.Latitude, 100000000u);
  EXPECT_EQ(cut.Flags, 0);
  EXPECT_EQ(cut.ImageComplexity, 0);
}

// The angle and altitude texts of the frame are made without printf for
// speed; they must be printf's texts exactly.
TEST(SceneryObjects, AngleAndAltitudeTextsMatchPrintf) {
  char expected[64], angle[16];
  // Covers all 65536 angle codes. The counter has 32 bits because a sixteen-bit one would wrap to
  // 0 after 0xFFFF and the loop would not end.
  for (uint32_t code = 0; code <= 0xFFFF; ++code) {
    // The factor is 360 / 65536, which a double holds exactly. The rounding to two decimals is
    // therefore decided by printf alone.
    std::snprintf(expected, sizeof expected, "%.2f", code * 0.0054931640625);
    ASSERT_EQ(tarnwick::AngleText(static_cast<uint16_t>(code), angle), expected) << code;
  }
  // The list aims at the places where a version based on integers could go wrong. For -5 the whole
  // metres are zero and the minus sign must still be written, as in -0.0050, and INT32_MIN has no
  // positive counterpart in 32 bits.
  std::vector<int32_t> altitudes = {0, 1, -1, 5, -5, 999, -999, 1000, -1000, -1500, 123456, INT32_MAX, INT32_MIN,
                                    INT32_MIN + 1};
  // The 64-bit counter lets the last step go beyond INT32_MAX without overflow. The step gives
  // about 43000 samples over the whole range, and since it shares no factor with 1000 the
  // millimetre digits keep changing.
  for (int64_t v = INT32_MIN; v <= INT32_MAX; v += 99991) altitudes.push_back(static_cast<int32_t>(v));
  // The longest text, -2147483.6480, has 13 characters, so 24 leave room to spare.
  char buffer[24];
  for (int32_t mm : altitudes) {
    std::snprintf(expected, sizeof expected, "%.4f", mm * 0.001);
    ASSERT_EQ(tarnwick::AltitudeText(mm, buffer), expected) << mm;
  }
}

}  // namespace

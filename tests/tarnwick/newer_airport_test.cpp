// The airport record of newer compilers (0x00AB): its head and where its
// subrecords start, the records that still end a subsection, its Com, the
// scenery objects of its helipads (0x00B5), and its approaches (0x00B6 with
// transitions 0x00B7).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fsx_approach_records.h"
#include "tests/support/fsx_builder.h"
#include "tests/support/fsx_navaid_records.h"
#include "tests/support/fsx_newer_records.h"
#include "tests/support/fsx_scenery_records.h"
#include "tests/support/fsx_waypoint_records.h"
#include "tests/tarnwick/newer_fixture.h"

namespace fixture::newer {
namespace {

// Compared character for character with the program's console output, so the spelling and the
// closing newline are part of the expectation. It is looked for in the output stream; the error
// stream must stay empty in that case.
const char* const kMessage22 =
    "Error: this program can only diassemble FS X airport files, use Pellomar for airport files in FS 9 format\n";

// The type is taken as a whole 16-bit word so that a test can choose both of its bytes. Stored
// little-endian, 0x0706 puts 06 at offset 6 of the subrecord and 07 at offset 7. The frequency is
// fixed at 118300000 Hz.
Bytes ACom(uint16_t typeWord, const std::string& name) {
  Com c;
  c.type = typeWord;
  c.frequencyHz = 118300000;
  c.name = name;
  return ComSubrecord(c);
}

// The counterpart of ACom: the frequency text is 118300000 Hz printed in MHz with three decimals,
// so the two helpers must be changed together. The blank line at the end belongs to the element.
std::string ComXml(const std::string& type, const std::string& name) {
  return "  <Com type=\"" + type + "\"\n    frequency=\"118.300\"\n    name=\"" + name + "\"/>\n\n";
}

// --- Head, subrecords and records ---

TEST(NewerAirportRecord, HeadTowerAndSubrecordsFrom0x3CInBothModes) {
  AirportFields f = airports::Airport();
  f.towerLatitude = airports::kLatitude;
  f.towerLongitude = airports::kMeridian;
  // Millimetres that don't divide evenly, to pin the rounding: 16999 mm is 16.999 m and must print
  // as 17.00M, where cutting off digits would give 16.99M.
  f.towerAltitudeMm = 16999;
  NewerHead head;
  head.counts = {0, 1, 0, 0, 0, 0};
  head.approachCount = 0x01020304;  // a count; never read as a subrecord
  // The name subrecord at 0x3C stands before the tower, as at 0x38 in 0x003C records.
  std::vector<Bytes> subs = {AirportSubrecord(0x0019, {'K', 'S', 'E', 'A', 0, 0}), ACom(0x0706, "TOWER")};
  for (bool fs9 : {false, true}) {
    SCOPED_TRACE(fs9 ? "-fs9" : "normal");
    KseaRun r(Record::Newer, subs, fs9, f, head);
    std::string tower = "  <Tower\n    lat=\"N56 28.34324\"\n    lon=\"E000 0.00000\"\n    alt=\"17.00M\"";
    // The tower element closes itself under -fs9, but has an opening and a closing tag in normal
    // mode even though nothing stands inside it. The Com after it is the same in both modes.
    tower += fs9 ? "/>\n" : ">\n  </Tower>\n";
    EXPECT_EQ(r.Xml(), r.Expected(tower + ComXml("TOWER", "TOWER")));
    EXPECT_EQ(r.Err(), "");
    ExpectWellFormedUnlessFs9(r);
  }
}

TEST(NewerAirportRecord, HeadBytesOfUnknownMeaningAreNamedBeforeTheAirport) {
  struct Case {
    const char* name;
    uint32_t fuelWord;
    uint8_t byte34;
    uint16_t bytes36;
    // Offsets are relative to the start of the airport record and listed in ascending order,
    // because the expected comments are joined in the order given here.
    std::vector<std::pair<size_t, std::string>> unknown;  // offset in the record, bytes
    std::string services;
  };
  // In 0xC3000000 the top byte, at 0x33, is C3. Its two high bits are the unknown part and are
  // named as C0, while the remaining 03 is a fuel field that gives JET5 with availability YES. The
  // named byte is therefore masked, not the raw C3. The word 0x0200 at 0x36 is shown in file
  // order, as 00 02.
  const Case cases[] = {
      {"all zero", 0, 0, 0, {}, ""},
      {"bits 30-31 of the fuel word beside a fuel field", 0xC3000000, 0, 0, {{0x33, "C0"}},
       "  <Services>\n    <Fuel type=\"JET5\"\n      availability=\"YES\"/>\n  </Services>\n\n"},
      {"byte 0x34 and bytes 0x36-0x37", 0, 0x10, 0x0200, {{0x34, "10"}, {0x36, "00 02"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirportFields f = airports::Airport();
    f.fuelWord = c.fuelWord;
    NewerHead head;
    head.byte34 = c.byte34;
    head.bytes36 = c.bytes36;
    KseaRun r(Record::Newer, {}, false, f, head);
    std::string comments;
    // The comments give positions in the file, so the record's own position is added to each
    // offset.
    for (const auto& [offset, hex] : c.unknown) comments += UnknownBytes(r.run.airportsAt + offset, hex);
    EXPECT_EQ(r.Xml(), r.Expected(c.services, comments));
    airports::ExpectWellFormed(r.Xml());
  }
  // The same bytes of a 0x003C head are not read.
  AirportFields f = airports::Airport();
  // Just bits 30-31 are set, so no fuel field is present either: the expected airport has no
  // Services element and no comment before it.
  f.fuelWord = 0xC0000000;
  KseaRun classic(Record::Classic, {}, false, f);
  EXPECT_EQ(classic.Xml(), classic.Expected(""));
}

// The bad record stands between two good ones. If the reader skipped it and went on, KBFI would
// turn up in the XML; expecting KSEA alone proves that reading of the subsection stops there.
TEST(NewerAirportRecord, RecordsOfOtherIdsAndDamagedOnesEndTheSubsection) {
  Bytes fs9 = NewerAirportRecordBytes(airports::Airport("KXYZ"), {});
  Put16(fs9, 0, 0x0003);
  Bytes shortNewer = NewerAirportRecordBytes(airports::Airport("KXYZ"), {});
  shortNewer.resize(0x3B);  // big enough for a 0x003C head, not for an 0x00AB head
  // The size field is cut along with the bytes, so the record agrees with itself and is refused
  // for being smaller than its head, not for running past its data.
  Put32(shortNewer, 2, 0x3B);
  struct Case {
    const char* name;
    Bytes second;
    std::string out;  // after the section line
    bool damaged;
  };
  // The two endings report differently. Another id prints message 22 to the console and nothing to
  // the error stream; a short 0x00AB record prints nothing more to the console and a damage line
  // with its offset to the error stream.
  const Case cases[] = {
      {"a record of another id keeps message 22", fs9, kMessage22, false},
      {"an 0x00AB record shorter than its head", shortNewer, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirportFileParts parts;
    parts.airports = {NewerAirportRecordBytes(airports::Airport(), {}), c.second,
                      AirportRecordBytes(airports::Airport("KBFI"))};
    parts.names = {"KSEA", "KXYZ", "KBFI"};
    AirportRun run(parts);
    EXPECT_EQ(run.result.xml, run.Xml(airports::kSubsection + airports::AirportXml("")));
    EXPECT_EQ(run.result.out, run.Console() + c.out);
    size_t secondAt = run.airportsAt + parts.airports[0].size();
    EXPECT_EQ(run.result.err, c.damaged ? airports::DamageLine("airport record", secondAt) : "");
  }
  // Both kinds of record in one subsection.
  AirportFileParts parts;
  // The type words differ, 0x0705 and 0x0005, yet both must give GROUND. The rule for reading a
  // Com follows the airport record it stands in, so it has to be chosen again for each record of a
  // subsection.
  parts.airports = {NewerAirportRecordBytes(airports::Airport(), {ACom(0x0705, "G")}),
                    AirportRecordBytes(airports::Airport("KBFI"), {ACom(0x0005, "G")})};
  parts.names = {"KSEA", "KBFI"};
  AirportRun run(parts);
  EXPECT_EQ(run.result.xml, run.Xml(airports::kSubsection + airports::AirportXml(ComXml("GROUND", "G")) +
                                    airports::AirportXml(ComXml("GROUND", "G"), "KBFI")));
  EXPECT_EQ(run.result.err, "");
}

TEST(NewerAirportRecord, ComTypeIsTheByteAt6) {
  struct Case {
    const char* name;
    Record record;
    uint16_t typeWord;
    std::string xml;
    std::string unknown;  // byte 0x07 as named, if it is
  };
  // Byte 0x07 passes silently when it is 0 or 7. In 0x030F the low byte 0F still gives the type,
  // and the 03 is named in a comment before the element. Read as a whole word, 0x0706 is no known
  // type, so the classic Com gets an empty type attribute and no comment.
  const Case cases[] = {
      {"0x00AB: byte 0x07 holds 7", Record::Newer, 0x0706, ComXml("TOWER", "T"), ""},
      {"0x00AB: byte 0x07 of 0", Record::Newer, 0x0001, ComXml("ATIS", "T"), ""},
      {"0x00AB: byte 0x07 of another value is named", Record::Newer, 0x030F,
       ComXml("REMOTE_CLEARANCE_DELIVERY", "T"), "03"},
      // The 0x003C Com keeps its 16-bit type.
      {"0x003C: the whole word", Record::Classic, 0x0706, ComXml("", "T"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KseaRun r(c.record, {ACom(c.typeWord, "T")});
    std::string comment = c.unknown.empty() ? "" : UnknownBytes(r.Offset(0) + 7, c.unknown);
    EXPECT_EQ(r.Xml(), r.Expected(comment + c.xml));
    EXPECT_EQ(r.Err(), "");
  }
}

// --- Helipads and their scenery objects ---

Helipad AHelipad() {
  Helipad h;
  h.surface = 0;
  h.flags = 0x01;  // H
  h.longitude = airports::kLongitude;
  h.latitude = airports::kLatitude;
  h.length = 18.29f;
  h.width = 18.29f;
  h.heading = 358.99f;
  return h;
}

// The helipad subrecord as compilers store it: red, green and blue 0xFF.
Bytes HelipadBytes(const Helipad& h = AHelipad(), uint8_t red = 0xFF) {
  Bytes b = HelipadSubrecord(h);
  b[8] = red;
  b[9] = 0xFF;
  b[10] = 0xFF;
  return b;
}

// Stops before the transparent attribute, because the end of the tag depends on the test: it
// closes itself when the helipad has no object and stays open when one is nested inside. The
// values are those of AHelipad.
const char* const kHelipadHead =
    "  <Helipad type=\"H\"\n"
    "    lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"\n"
    "    alt=\"0.00M\"\n    heading=\"358.99\"\n"
    "    length=\"18.29M\"\n    width=\"18.29M\"\n"
    "    surface=\"CONCRETE\"\n";

// The instance number becomes the first group of the GUID, so that tests can tell objects apart.
// The heading is a fraction of a full turn in 65536 steps: 0xFF49 is 65353, and 65353 * 360 /
// 65536 gives 358.99. The altitude of 6000000 mm prints as 6000.0000M.
Bytes LibraryObject(uint32_t instance) {
  ObjectHead head;
  head.longitude = airports::kLongitude;
  head.latitude = airports::kLatitude;
  head.altitudeMm = 6000000;
  head.flags = 0x01;
  head.heading = 0xFF49;
  head.imageComplexity = 0;
  head.instanceId = MakeGuid(instance, 0x5AAF, 0x4E00, 0xB9547C327496D893);
  return LibraryObjectRecord(head, MakeGuid(0xBACE0492, 0x8723, 0x4804, 0xB66C332F346D2C7D), 1.0f);
}

// Takes the first GUID group as eight upper-case hex digits, the text form of the number given to
// LibraryObject. All other values are fixed there and must be kept in step.
std::string ObjectXml(const std::string& instance) {
  return "    <SceneryObject\n"
         "      instanceId=\"{" +
         instance +
         "-5AAF-4E00-B954-7C327496D893}\"\n"
         "      lat=\"N56 28.34324\"\n"
         "      lon=\"E043 31.04507\"\n"
         "      alt=\"6000.0000M\"\n"
         "      altitudeIsAgl=\"TRUE\"\n"
         "      pitch=\"0.00\"\n"
         "      bank=\"0.00\"\n"
         "      heading=\"358.99\"\n"
         "      imageComplexity=\"VERY_SPARSE\">\n"
         "      <LibraryObject\n"
         "        name=\"{BACE0492-8723-4804-B66C-332F346D2C7D}\"\n"
         "        scale=\"1.00\"/>\n"
         "    </SceneryObject>\n";
}

TEST(HelipadObject, TheNthObjectGoesToTheNthHelipadInBothModes) {
  // The objects stand before the runway, their helipads later (as in the
  // compiler's output); a third object has no helipad left.
  std::vector<Bytes> subs = {HelipadObjectSubrecord(LibraryObject(0xBE6B8E48)),
                             HelipadObjectSubrecord(LibraryObject(0x11111111)), HelipadBytes(),
                             HelipadObjectSubrecord(LibraryObject(0x22222222)), HelipadBytes()};
  for (bool fs9 : {false, true}) {
    SCOPED_TRACE(fs9 ? "-fs9" : "normal");
    KseaRun r(Record::Newer, subs, fs9);
    auto helipad = [&](const std::string& instance) {
      std::string object = ObjectXml(instance);
      // Under -fs9 the object is still written inside its helipad, but wrapped in an XML comment.
      if (fs9) object = "<!--\n" + object + "-->\n";
      return kHelipadHead + std::string("    transparent=\"FALSE\">\n") + object + "  </Helipad>\n\n";
    };
    // The object left over is reported as an unknown subrecord at its own place in the file, which
    // puts the comment between the two helipads. The paired objects leave no trace where they
    // stood.
    EXPECT_EQ(r.Xml(), r.Expected(helipad("BE6B8E48") + airports::UnknownComment(0xB5, r.Offset(3), subs[3].size()) +
                                  helipad("11111111")));
    EXPECT_EQ(r.Err(), "");
    ExpectWellFormedUnlessFs9(r);
  }
}

TEST(HelipadObject, ObjectsThatCannotBeWrittenStayUnknownSubrecords) {
  Bytes notLibrary = LibraryObject(1);
  Put16(notLibrary, 0, 0x000D);  // an effect
  Bytes shortObject = LibraryObject(1);
  // Cuts off the end of the object record, where the four bytes of the scale are.
  shortObject.resize(0x3C);
  struct Case {
    const char* name;
    Bytes object;
  };
  // Each case must end as an unknown-subrecord comment with an empty error stream: an object that
  // can't be used is not treated as damage, and the helipad after it is written without one.
  const Case cases[] = {
      {"an embedded object of another kind", HelipadObjectSubrecord(notLibrary)},
      {"an embedded object too short for its scale", HelipadObjectSubrecord(shortObject)},
      {"an embedded size past the subrecord", HelipadObjectSubrecord(LibraryObject(1), 0x43)},
      {"no room for the embedded size", AirportSubrecord(0x00B5, {0x40, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KseaRun r(Record::Newer, {c.object, HelipadBytes()});
    EXPECT_EQ(r.Xml(), r.Expected(airports::UnknownComment(0xB5, r.Offset(0), c.object.size()) + kHelipadHead +
                                  "    transparent=\"FALSE\"/>\n\n"));
    EXPECT_EQ(r.Err(), "");
  }
  // A damaged helipad takes no object; the object is left for the next one.
  Bytes damaged = HelipadBytes();
  // The size field is shortened too, so the walk still finds the next subrecord. The damaged
  // helipad is left out of the XML and must not use up the first object, or the good helipad would
  // come out empty.
  damaged.resize(0x20);
  Put32(damaged, 2, 0x20);
  KseaRun r(Record::Newer, {HelipadObjectSubrecord(LibraryObject(0xBE6B8E48)), damaged, HelipadBytes()});
  EXPECT_EQ(r.Xml(), r.Expected(kHelipadHead + std::string("    transparent=\"FALSE\">\n") + ObjectXml("BE6B8E48") +
                                "  </Helipad>\n\n"));
  EXPECT_EQ(r.Err(), airports::DamageLine("helipad subrecord", r.Offset(1)));
}

TEST(HelipadObject, ColourBytesOfAnAirport0xABHelipadAreNamedWhenNotTheDefault) {
  struct Case {
    const char* name;
    Record record;
    uint8_t red;
    std::string unknown;  // bytes 0x08-0x0A as named
  };
  // One byte off the default is enough to have all three named, so red 0x80 gives 80 FF FF. The
  // same bytes in a 0x003C airport give no comment.
  const Case cases[] = {
      {"0x00AB, all 0xFF", Record::Newer, 0xFF, ""},
      {"0x00AB, red 0x80", Record::Newer, 0x80, "80 FF FF"},
      {"0x003C: not read", Record::Classic, 0x80, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KseaRun r(c.record, {HelipadBytes(AHelipad(), c.red)});
    std::string comment = c.unknown.empty() ? "" : UnknownBytes(r.Offset(0) + 8, c.unknown);
    EXPECT_EQ(r.Xml(), r.Expected(comment + kHelipadHead + "    transparent=\"FALSE\"/>\n\n"));
  }
}

// --- Approaches ---

LegFields InitialFix(const std::string& ident) {
  LegFields leg;
  leg.type = 15;  // IF
  leg.fix = packed::Ident(ident, 5);
  leg.fixRegion = packed::Region("K1");
  return leg;
}

std::string InitialFixXml(const std::string& ident) {
  return "      <Leg type=\"IF\"\n"
         "        fixType=\"WAYPOINT\"\n"
         "        fixRegion=\"K1\"\n"
         "        fixIdent=\"" +
         ident +
         "\"\n"
         "        theta=\"0.0\"\n"
         "        rho=\"0.00\"\n"
         "        />\n";
}

// The altitudes are in metres and print in feet: 304.8 / 0.3048 is 1000.00F and 914.4 / 0.3048 is
// 3000.00F. The fix type has a field of its own, so the ident is packed without the shift that
// makes room for a type.
NewerApproachFields Ils18() {
  NewerApproachFields f;
  f.runway = 18;
  f.typeByte = 0x04;
  f.fixType = 9;
  f.fixIdent = PackIdentUnshifted("RW18");
  f.fixRegion = PackRegion("K1", "KTST");
  f.altitude = 304.8f;
  f.heading = 179.58f;
  f.missedAltitude = 914.4f;
  return f;
}

// Must match Ils18 field for field. The tag name is followed by a tab, not a space, and the text
// ends with the opening tag so that tests can add legs and transitions.
const char* const kIls18Head =
    "  <Approach\ttype=\"ILS\"\n"
    "    gpsOverlay=\"FALSE\"\n"
    "    runway=\"18\"\n    designator=\"NONE\"\n"
    "    fixType=\"RUNWAY\"\n    fixIdent=\"RW18\"\n"
    "    fixRegion=\"K1\"\n"
    "    heading=\"179.58\"\n"
    "    altitude=\"1000.00F\"\n"
    "    missedAltitude=\"3000.00F\">\n";

TEST(NewerApproach, SplitFixWordsAndTransitionsInFileOrder) {
  NewerTransitionFields full;
  full.fixType = 5;
  full.fixIdent = PackIdentUnshifted("IDENT");
  full.fixRegion = PackRegion("K9");
  full.altitude = 20.0f;
  // An older 0x002C transition may stand inside a newer approach. It keeps the packed fix word,
  // here with type 2 for VOR, and has no legs, yet the TransitionLegs element is still written.
  TransitionFields classic;
  classic.fix = packed::Ident("SEA", 2);
  classic.fixRegion = packed::Region("K1");
  // Same fix and altitude as the first transition, so the expected text can share transitionHead.
  // What differs is the DME type and the 16-byte block that this type brings with it.
  NewerTransitionFields arc = full;
  arc.type = 2;
  arc.dmeBlock = Block16{1, 2, 3, 4};
  Bytes approach = NewerApproachSubrecord(
      Ils18(), {LegsSubrecord(0x002D, {InitialFix("IF18")}), NewerTransitionSubrecord(full, {InitialFix("T1")}),
                TransitionSubrecord(classic, {}), NewerTransitionSubrecord(arc, {InitialFix("T2")}),
                LegsSubrecord(0x002E, {InitialFix("MISS")})});
  KseaRun r(Record::Newer, {approach});
  // After the fixed part: approach legs (0x34 bytes), the first 0x00B7
  // (0x4C) and the 0x002C (0x1C); the block follows the 0x18-byte fixed part.
  size_t arcAt = r.Offset(0) + 0x24 + 0x34 + 0x4C + 0x1C + 0x18;
  const std::string transitionHead =
      "      fixType=\"WAYPOINT\"\n"
      "      fixRegion=\"K9\"\n      fixIdent=\"IDENT\"\n"
      "      altitude=\"65.62F\">\n"
      "      <TransitionLegs>\n";
  EXPECT_EQ(r.Xml(), r.Expected(kIls18Head + std::string("    <ApproachLegs>\n") + InitialFixXml("IF18") +
                                "    </ApproachLegs>\n"
                                "    <Transition transitionType=\"FULL\"\n" +
                                transitionHead + InitialFixXml("T1") +
                                "      </TransitionLegs>\n    </Transition>\n\n"
                                "    <Transition transitionType=\"FULL\"\n"
                                "      fixType=\"VOR\"\n"
                                "      fixRegion=\"K1\"\n      fixIdent=\"SEA\"\n"
                                "      altitude=\"0.00F\">\n"
                                "      <TransitionLegs>\n"
                                "      </TransitionLegs>\n    </Transition>\n\n" +
                                // No DME arc of this kind has been seen: its block is kept as bytes.
                                UnknownBytes(arcAt, "01 02 03 04 00 00 00 00 00 00 00 00 00 00 00 00") +
                                "    <Transition transitionType=\"DME\"\n" + transitionHead + InitialFixXml("T2") +
                                "      </TransitionLegs>\n    </Transition>\n\n"
                                "    <MissedApproachLegs>\n" +
                                InitialFixXml("MISS") + "    </MissedApproachLegs>\n  </Approach>\n\n"));
  EXPECT_EQ(r.Err(), "");
  airports::ExpectWellFormed(r.Xml());
}

TEST(NewerApproach, DamagedApproachesAndTransitions) {
  Bytes shortApproach = NewerApproachSubrecord(Ils18(), {});
  shortApproach.resize(0x20);  // a classic fixed part, four bytes short
  Put32(shortApproach, 2, 0x20);
  // A DME-type 0x00B7 that ends before the 16 bytes of its block.
  Bytes noBlock = AirportSubrecord(0x00B7, Bytes(0x18 - 6, 0));
  noBlock[6] = 2;
  struct Case {
    const char* name;
    Bytes approach;
    std::string xml;
    std::string err;  // the damage line's what, with the offset in the approach
    size_t at;
  };
  // Damage is contained at its own level. A short approach is dropped whole, while a short
  // transition is dropped from an approach that is still written. The damage offset of 0x24 is
  // where the first subrecord inside a newer approach begins.
  const Case cases[] = {
      {"an 0x00B6 shorter than its fixed part", shortApproach, "", "approach subrecord", 0},
      {"an 0x00B7 of DME type too short for the block", NewerApproachSubrecord(Ils18(), {noBlock}),
       kIls18Head + std::string("  </Approach>\n\n"), "subrecord of approach", 0x24},
      {"an 0x00B7 in a classic approach is unexpected", ApproachSubrecord({}, {NewerTransitionSubrecord({}, {})}),
       "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KseaRun r(Record::Newer, {c.approach});
    // An empty err marks the case that is not damage but an unexpected id. It has its own message,
    // and its XML is not compared.
    if (c.err.empty()) {
      char line[80];
      // The classic fixed part is 0x20 bytes, four less than the newer one, so the first subrecord
      // inside it starts there. The offset is printed in hex without a prefix.
      std::snprintf(line, sizeof line, "Tarnwick: Error: unexpected ID in approach at %zx\n", r.Offset(0) + 0x20);
      EXPECT_EQ(r.Err(), line);
      continue;
    }
    EXPECT_EQ(r.Xml(), r.Expected(c.xml));
    EXPECT_EQ(r.Err(), airports::DamageLine(c.err.c_str(), r.Offset(0) + c.at));
    airports::ExpectWellFormed(r.Xml());
  }
}

}  // namespace
}  // namespace fixture::newer

// The approach writer: the head attributes and the approaches skipped for
// their fix type, transitions with and without DME arc, the three kinds of
// leg list, the attribute mask of every leg type with the flag and code
// variants of the attributes, the unit switches, and damaged subrecords,
// children and leg counts.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "corvane/decoders/approaches.h"
#include "tests/corvane/airport_writer_fixture.h"
#include "tests/support/fs9_approach_records.h"
#include "tests/support/fs9_navaid_records.h"

namespace {

using airport_writer_test::Bytes;
using airport_writer_test::ExpectXml;
using airport_writer_test::Join;
using airport_writer_test::kSubrecordAt;
using airport_writer_test::kTerse;
using airport_writer_test::RunWriter;
using airport_writer_test::Size;
using airport_writer_test::Switches;
using airport_writer_test::Warning;
using airport_writer_test::WriterRun;
using fixture::Fs9IdentField;
using fixture::Fs9Leg;
using fixture::Fs9RegionCode;

// All tests in this file run the writer through here. With the default switches the XML starts
// with the offset comment that HeadAttributes expects; with kTerse that comment is absent, which
// is why most tests of the children pass it. The WriterRun carries the three results the tests
// compare: the XML, the console text and the advance in bytes.
WriterRun RunApproach(const Bytes& subrecord, const Switches& switches = {}, const Bytes& after = {}) {
  return RunWriter(corvane::WriteApproach, "Approach", subrecord, switches, after);
}

// ILS 14X to the VOR KLO in LS; 1000 m, heading 137.5, missed approach 2000 m.
fixture::Fs9Approach Ils14(Bytes children = {}) {
  // The designator and the overlay flag stay at the defaults of the fixture, and kIls14Head
  // expects them as NONE and FALSE. Tests change a copy of this record, so an edit here must be
  // matched in kIls14Head and in the heads spelled out in the case tables.
  fixture::Fs9Approach a;
  a.suffix = 'X';
  a.runwayNumber = 14;
  a.type = 4;
  a.fixIdentField = Fs9IdentField("KLO", 2);
  a.fixRegionField = Fs9RegionCode("LS");
  a.altitude = 1000;
  a.heading = 137.5f;
  a.missedAltitude = 2000;
  a.children = std::move(children);
  return a;
}

// The expected start tag for Ils14, unchanged. Altitudes and heading have two decimals: 1000
// becomes 1000.00 and 137.5 becomes 137.50. The tag ends in a plain bracket because children may
// follow, so an approach without children is this string directly followed by kApproachEnd.
const std::string kIls14Head =
    "\t\t<Approach type=\"ILS\" runway=\"14\" suffix=\"X\"\n"
    "\t\t\tgpsOverlay=\"FALSE\" designator=\"NONE\" fixType=\"VOR\"\n"
    "\t\t\tfixRegion=\"LS\" fixIdent=\"KLO\" altitude=\"1000.00\"\n"
    "\t\t\theading=\"137.50\" missedAltitude=\"2000.00\">\n";
const std::string kApproachEnd = "\t\t</Approach>\n";

// ---- The approach element -----------------------------------------------------

TEST(Approaches, HeadAttributes) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // one receives the Ils14 record and alters just the fields its case is about.
    void (*change)(fixture::Fs9Approach&);
    std::string head;
  };
  // The suffix cases together fix one rule: X, a and 7 are written as they stand, while 0, a
  // blank, a hyphen and a byte above 127 give an empty attribute. Codes without a name also leave
  // the attribute in place with an empty value, so the tag has the same attributes in all cases.
  const Case cases[] = {
      {"ILS 14X to a VOR", [](fixture::Fs9Approach&) {}, kIls14Head},
      {"GPS with overlay, left, runway 0, lower-case suffix, to a waypoint",
       [](fixture::Fs9Approach& a) {
         a.type = 1;
         a.gpsOverlay = true;
         a.designator = 1;
         // Runway number 0 comes out as 36. The number 45 further down has no name and gives an
         // empty runway attribute.
         a.runwayNumber = 0;
         // The lower-case letter must come through unchanged; the writer does not turn it into a
         // capital.
         a.suffix = 'a';
         a.fixIdentField = Fs9IdentField("GIPOL", 5);
       },
       "\t\t<Approach type=\"GPS\" runway=\"36\" suffix=\"a\"\n"
       "\t\t\tgpsOverlay=\"TRUE\" designator=\"LEFT\" fixType=\"WAYPOINT\"\n"
       "\t\t\tfixRegion=\"LS\" fixIdent=\"GIPOL\" altitude=\"1000.00\"\n"
       "\t\t\theading=\"137.50\" missedAltitude=\"2000.00\">\n"},
      {"back course, both, compass runway, digit suffix, terminal waypoint without region",
       [](fixture::Fs9Approach& a) {
         // Type 11 is the last one with a name here: type 12, tested below, gives an empty type,
         // as does type 0.
         a.type = 11;
         a.designator = 5;
         a.runwayNumber = 40;
         a.suffix = '7';
         // Fix type 6 is the upper end of the range in which an approach is written at all. The
         // region is cleared as well, to show that fixRegion then stays in the tag with an empty
         // value.
         a.fixIdentField = Fs9IdentField("FI14", 6);
         a.fixRegionField = 0;
       },
       "\t\t<Approach type=\"LOCALIZER_BACKCOURSE\" runway=\"SOUTHEAST\" suffix=\"7\"\n"
       "\t\t\tgpsOverlay=\"FALSE\" designator=\"BOTH\" fixType=\"TERMINAL_WAYPOINT\"\n"
       "\t\t\tfixRegion=\"\" fixIdent=\"FI14\" altitude=\"1000.00\"\n"
       "\t\t\theading=\"137.50\" missedAltitude=\"2000.00\">\n"},
      {"type 0, designator 6, runway 45, suffix 0: no names; to an NDB",
       [](fixture::Fs9Approach& a) {
         a.type = 0;
         a.designator = 6;
         a.runwayNumber = 45;
         // A zero suffix must give an empty attribute, not a zero character inside the XML text.
         a.suffix = 0;
         a.fixIdentField = Fs9IdentField("ZH", 3);
       },
       "\t\t<Approach type=\"\" runway=\"\" suffix=\"\"\n"
       "\t\t\tgpsOverlay=\"FALSE\" designator=\"\" fixType=\"NDB\"\n"
       "\t\t\tfixRegion=\"LS\" fixIdent=\"ZH\" altitude=\"1000.00\"\n"
       "\t\t\theading=\"137.50\" missedAltitude=\"2000.00\">\n"},
      {"type 12, designator 7, blank suffix; to a terminal NDB",
       [](fixture::Fs9Approach& a) {
         a.type = 12;
         a.designator = 7;
         a.suffix = ' ';
         a.fixIdentField = Fs9IdentField("ZH", 4);
       },
       "\t\t<Approach type=\"\" runway=\"14\" suffix=\"\"\n"
       "\t\t\tgpsOverlay=\"FALSE\" designator=\"\" fixType=\"TERMINAL_NDB\"\n"
       "\t\t\tfixRegion=\"LS\" fixIdent=\"ZH\" altitude=\"1000.00\"\n"
       "\t\t\theading=\"137.50\" missedAltitude=\"2000.00\">\n"},
      {"a hyphen as suffix is left out", [](fixture::Fs9Approach& a) { a.suffix = '-'; },
       "\t\t<Approach type=\"ILS\" runway=\"14\" suffix=\"\"\n"
       "\t\t\tgpsOverlay=\"FALSE\" designator=\"NONE\" fixType=\"VOR\"\n"
       "\t\t\tfixRegion=\"LS\" fixIdent=\"KLO\" altitude=\"1000.00\"\n"
       "\t\t\theading=\"137.50\" missedAltitude=\"2000.00\">\n"},
      {"so is a byte above 127", [](fixture::Fs9Approach& a) { a.suffix = 0xC4; },
       "\t\t<Approach type=\"ILS\" runway=\"14\" suffix=\"\"\n"
       "\t\t\tgpsOverlay=\"FALSE\" designator=\"NONE\" fixType=\"VOR\"\n"
       "\t\t\tfixRegion=\"LS\" fixIdent=\"KLO\" altitude=\"1000.00\"\n"
       "\t\t\theading=\"137.50\" missedAltitude=\"2000.00\">\n"},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message; without it a failed comparison would not tell which row
    // of the table it belongs to.
    SCOPED_TRACE(c.name);
    // A fresh record for each case, so that the changes of one row cannot reach the next.
    fixture::Fs9Approach a = Ils14();
    c.change(a);
    Bytes bytes = fixture::Fs9ApproachSubrecord(a);
    WriterRun r = RunApproach(bytes);
    EXPECT_EQ(r.advance, Size(bytes));
    EXPECT_EQ(r.console, "");
    // With no children the end tag follows the start tag directly. The switches are the defaults
    // here, so the offset comment stands before the element.
    ExpectXml(r, fixture::Fs9OffsetComment("Approach", kSubrecordAt) + c.head + kApproachEnd);
  }
}

TEST(Approaches, FixTypesOutsideTwoToSixSkipTheApproachWithoutATrace) {
  // The approach gets a leg list so that the test also shows the children being passed over
  // together with the head, not written without their parent.
  Bytes legs = fixture::Fs9LegList(fixture::kFs9ApproachLegsId, {Fs9Leg{}});
  // These values lie on both sides of the accepted range 2 to 6. Types 8 and 9 do have names when
  // a leg uses them (LOCALIZER and RUNWAY), yet an approach to such a fix is still skipped. 15 is
  // the largest value four bits can hold.
  for (uint32_t fixType : {0u, 1u, 7u, 8u, 9u, 15u}) {
    SCOPED_TRACE(fixType);
    fixture::Fs9Approach a = Ils14(legs);
    a.fixIdentField = Fs9IdentField("KLO", fixType);
    Bytes bytes = fixture::Fs9ApproachSubrecord(a);
    WriterRun r = RunApproach(bytes);
    // The advance is still the full size of the subrecord, so a caller can go on with the record
    // behind it although nothing was written.
    EXPECT_EQ(r.advance, Size(bytes));
    // Even the offset comment must be missing, though the default switches ask for it. The
    // decision to skip therefore has to fall before the first output.
    EXPECT_EQ(r.xml, "");
    EXPECT_EQ(r.console, "");
  }
}

// ---- Legs -----------------------------------------------------------------------

// A leg with every field set: 1524 m and 914.4 m, descriptor "+", theta 12.5,
// rho 4.25, magnetic course 137.5, 9265 m, fly-over, left turn, the VOR KLO
// in LS as fix, the NDB ZUE in LF recommended.
Fs9Leg FullLeg(uint8_t type = 18) {
  // All fields are set so that an attribute missing from the output can be put down to the leg
  // type and not to an empty field. Fix and recommended navaid differ in type, ident and region,
  // so that mixing up the two would show.
  Fs9Leg leg;
  leg.type = type;
  leg.altitudeDescriptor = 2;
  leg.turnDirection = 1;
  // Bit 2 alone: fly-over is set, while the clear bits 0 and 1 mean a magnetic course and a
  // distance. With bit 0 the course is written as trueCourse, and with bit 1 the next field is a
  // time.
  leg.flags = 4;
  leg.fixIdentField = Fs9IdentField("KLO", 2);
  leg.fixRegionField = Fs9RegionCode("LS");
  leg.recommendedIdentField = Fs9IdentField("ZUE", 3);
  leg.recommendedRegionField = Fs9RegionCode("LF");
  leg.theta = 12.5f;
  leg.rho = 4.25f;
  leg.course = 137.5f;
  // One field with two meanings: 9265 is a distance because bit 1 of the flags is clear. The table
  // of flag variants sets that bit and puts 2.5 here to get a time.
  leg.timeOrDistance = 9265;
  leg.altitude1 = 1524;
  leg.altitude2 = 914.4f;
  return leg;
}

// The attribute lines of FullLeg, in the order in which a leg writes them.
using Lines = std::map<std::string, std::string>;
// The keys are short names used in this file alone; the order is that of the expected output. Both
// builders below walk this array, because the map sorts its keys by name and would give a
// different order.
const char* const kAttributeOrder[] = {"alt1", "alt2", "desc", "theta", "rho", "course", "dist", "flyOver",
                                       "turn", "fixType", "fixIdent", "fixRegion", "recType", "recIdent",
                                       "recRegion"};
// Each text begins with its own line break and indent, so leaving one out, or replacing it by an
// empty string, leaves no gap in the element. Theta and rho have four decimals, the other numbers
// two.
const Lines kFullLegLines = {
    {"alt1", "\n\t\t\t\t\taltitude1=\"1524.00\""},
    {"alt2", "\n\t\t\t\t\taltitude2=\"914.40\""},
    {"desc", "\n\t\t\t\t\taltitudeDescriptor=\"+\""},
    {"theta", "\n\t\t\t\t\ttheta=\"12.5000\""},
    {"rho", "\n\t\t\t\t\trho=\"4.2500\""},
    {"course", "\n\t\t\t\t\tmagneticCourse=\"137.50\""},
    {"dist", "\n\t\t\t\t\tdistance=\"9265.00\""},
    {"flyOver", "\n\t\t\t\t\tflyOver=\"YES\""},
    {"turn", "\n\t\t\t\t\tturnDirection=\"L\""},
    {"fixType", "\n\t\t\t\t\tfixType=\"VOR\""},
    {"fixIdent", "\n\t\t\t\t\tfixIdent=\"KLO\""},
    {"fixRegion", "\n\t\t\t\t\tfixRegion=\"LS\""},
    {"recType", "\n\t\t\t\t\trecommendedType=\"NDB\""},
    {"recIdent", "\n\t\t\t\t\trecommendedIdent=\"ZUE\""},
    {"recRegion", "\n\t\t\t\t\trecommendedRegion=\"LF\""},
};

// A Leg element with the named attributes (in the written order whatever the
// order given) taken from `lines`.
std::string LegXml(const char* type, std::initializer_list<const char*> attributes, const Lines& lines = kFullLegLines) {
  std::string xml = std::string("\t\t\t\t<Leg type=\"") + type + "\"";
  // The outer loop sets the order and the inner one only tests for membership. A key in the
  // caller's list that is not in kAttributeOrder matches nothing and adds no text, so a misspelled
  // key shows up as a missing attribute in the comparison.
  for (const char* name : kAttributeOrder)
    for (const char* wanted : attributes)
      if (std::string(wanted) == name) xml += lines.at(name);
  // The closing mark follows the last attribute on the same line. With no attributes it would
  // follow the type.
  return xml + " />\n";
}
// A Leg element with every attribute, some lines changed ("" drops one).
std::string TfLegXml(const Lines& changed) {
  // Works on a copy, since kFullLegLines is shared by all the leg tests.
  Lines lines = kFullLegLines;
  // A key that is not in kAttributeOrder would be added to the map here but not written by the
  // loop below, so the keys in a case must match that array exactly.
  for (const auto& [name, line] : changed) lines[name] = line;
  std::string xml = "\t\t\t\t<Leg type=\"TF\"";
  for (const char* name : kAttributeOrder) xml += lines.at(name);
  return xml + " />\n";
}

// The approach with one approach-legs list, run with -t.
WriterRun RunLegs(const std::vector<Fs9Leg>& legs, const Switches& switches = kTerse) {
  // Puts the legs into a single approach-legs list within Ils14. InApproachLegs builds the
  // matching expectation, so the two have to be changed together.
  return RunApproach(fixture::Fs9ApproachSubrecord(Ils14(fixture::Fs9LegList(fixture::kFs9ApproachLegsId, legs))), switches);
}
std::string InApproachLegs(const std::string& legs) {
  // The list element is part of the frame and does not depend on its content: an empty string
  // gives the start and end tags of ApproachLegs with nothing between them.
  return kIls14Head + "\t\t\t<ApproachLegs>\n" + legs + "\t\t\t</ApproachLegs>\n" + kApproachEnd;
}

TEST(Legs, EveryLegTypeWritesTheAttributesOfItsMask) {
  struct Case {
    uint8_t type;
    std::string xml;  // empty: the leg is not written
  };
  // A list of all fifteen attributes, for FD and TF. The array behind a named initializer_list
  // lives as long as the list object, so handing the list to LegXml by value is sound.
  const std::initializer_list<const char*> kAll = {"alt1",     "alt2",    "desc",     "theta",     "rho",
                                                   "course",   "dist",    "flyOver",  "turn",      "fixType",
                                                   "fixIdent", "fixRegion", "recType", "recIdent", "recRegion"};
  // The set shared by HA, HF, HM and PI: everything except the second altitude and fly-over.
  const std::initializer_list<const char*> kHolding = {"alt1", "desc", "theta", "rho", "course", "dist", "turn",
                                                       "fixType", "fixIdent", "fixRegion", "recType", "recIdent",
                                                       "recRegion"};
  // The rows cover types 1 to 23 and the values 0, 24 and 255 outside that range. Types 4, 8 and 9
  // lie inside it but write no leg. Since FullLeg fills all fields, an attribute too many in the
  // output fails the comparison just as a missing one does.
  const Case cases[] = {
      {1, LegXml("AF", {"alt1", "alt2", "desc", "theta", "rho", "course", "turn", "fixType", "fixIdent", "fixRegion",
                        "recType", "recIdent", "recRegion"})},
      {2, LegXml("CA", {"alt1", "desc", "course", "turn"})},
      {3, LegXml("CD", {"alt1", "desc", "course", "dist", "turn", "recType", "recIdent", "recRegion"})},
      {4, ""},
      {5, LegXml("CI", {"alt1", "alt2", "desc", "course", "dist", "flyOver", "turn"})},
      {6, LegXml("CR", {"alt1", "alt2", "desc", "theta", "course", "flyOver", "recType", "recIdent", "recRegion"})},
      {7, LegXml("DF", {"alt1", "alt2", "desc", "theta", "rho", "flyOver", "turn", "fixType", "fixIdent", "fixRegion",
                        "recType", "recIdent", "recRegion"})},
      {8, ""},
      {9, ""},
      {10, LegXml("FD", kAll)},
      {11, LegXml("FM", {"alt1", "desc", "theta", "rho", "course", "turn", "fixType", "fixIdent", "fixRegion",
                         "recType", "recIdent", "recRegion"})},
      {12, LegXml("HA", kHolding)},
      {13, LegXml("HF", kHolding)},
      {14, LegXml("HM", kHolding)},
      {15, LegXml("IF", {"alt1", "alt2", "desc", "theta", "rho", "fixType", "fixIdent", "fixRegion", "recType",
                         "recIdent", "recRegion"})},
      {16, LegXml("PI", kHolding)},
      {17, LegXml("RF", {"alt1", "alt2", "desc", "theta", "course", "dist", "flyOver", "turn", "fixType", "fixIdent",
                         "fixRegion", "recType", "recIdent", "recRegion"})},
      {18, LegXml("TF", kAll)},
      {19, LegXml("VA", {"alt1", "desc", "course", "turn"})},
      {20, LegXml("VD", {"alt1", "alt2", "desc", "course", "dist", "turn", "recType", "recIdent", "recRegion"})},
      {21, LegXml("VI", {"course"})},
      {22, LegXml("VM", {"course"})},
      {23, LegXml("VR", {"alt1", "alt2", "desc", "theta", "course", "flyOver", "turn", "recType", "recIdent",
                         "recRegion"})},
      {0, ""},
      {24, ""},
      {255, ""},
  };
  for (const Case& c : cases) {
    // The cast makes the trace print a number; a uint8_t would be printed as a character.
    SCOPED_TRACE(static_cast<int>(c.type));
    WriterRun r = RunLegs({FullLeg(c.type)});
    ExpectXml(r, InApproachLegs(c.xml));
    // A leg type that is not written is no damage: the empty rows of the table must give no
    // warning either.
    EXPECT_EQ(r.console, "");
  }
}

TEST(Legs, FlagsAndCodesChooseTheAttributeTexts) {
  struct Case {
    const char* name;
    void (*change)(Fs9Leg&);
    // Just the attributes that differ from FullLeg. All the others are compared with their
    // unchanged text, so a case also proves that its field has no side effect elsewhere.
    Lines changed;
  };
  // Two rules are easy to miss here. A missing fix region keeps an empty fixRegion, while a
  // missing recommended region drops its attribute. A recommended navaid of type 0, 7 or 10 keeps
  // its own type text but takes the ident of the fix, so ZUE becomes KLO; types 6, 8 and 9 keep
  // their own ident.
  const Case cases[] = {
      {"true course", [](Fs9Leg& l) { l.flags = 1 | 4; }, {{"course", "\n\t\t\t\t\ttrueCourse=\"137.50\""}}},
      {"time instead of distance",
       [](Fs9Leg& l) {
         // Bit 2 stays set beside bit 1 so that flyOver remains YES and the time is the one
         // difference.
         l.flags = 2 | 4;
         l.timeOrDistance = 2.5f;
       },
       {{"dist", "\n\t\t\t\t\ttime=\"2.50\""}}},
      {"no fly-over", [](Fs9Leg& l) { l.flags = 0; }, {{"flyOver", "\n\t\t\t\t\tflyOver=\"NO\""}}},
      {"flag bits above 2 change nothing", [](Fs9Leg& l) { l.flags = 0xF8 | 4; }, {}},
      {"right turn", [](Fs9Leg& l) { l.turnDirection = 2; }, {{"turn", "\n\t\t\t\t\tturnDirection=\"R\""}}},
      {"turn 0: either", [](Fs9Leg& l) { l.turnDirection = 0; }, {{"turn", "\n\t\t\t\t\tturnDirection=\"E\""}}},
      {"turn 3: either", [](Fs9Leg& l) { l.turnDirection = 3; }, {{"turn", "\n\t\t\t\t\tturnDirection=\"E\""}}},
      {"descriptor 1", [](Fs9Leg& l) { l.altitudeDescriptor = 1; },
       {{"desc", "\n\t\t\t\t\taltitudeDescriptor=\"A\""}}},
      {"descriptor 3", [](Fs9Leg& l) { l.altitudeDescriptor = 3; },
       {{"desc", "\n\t\t\t\t\taltitudeDescriptor=\"-\""}}},
      {"descriptor 4", [](Fs9Leg& l) { l.altitudeDescriptor = 4; },
       {{"desc", "\n\t\t\t\t\taltitudeDescriptor=\"B\""}}},
      {"descriptor 0 is left out", [](Fs9Leg& l) { l.altitudeDescriptor = 0; }, {{"desc", ""}}},
      {"descriptor 5 is left out", [](Fs9Leg& l) { l.altitudeDescriptor = 5; }, {{"desc", ""}}},
      {"fix type 7", [](Fs9Leg& l) { l.fixIdentField = Fs9IdentField("KLO", 7); },
       {{"fixType", "\n\t\t\t\t\tfixType=\" \""}}},
      {"fix type 8", [](Fs9Leg& l) { l.fixIdentField = Fs9IdentField("KLO", 8); },
       {{"fixType", "\n\t\t\t\t\tfixType=\"LOCALIZER\""}}},
      {"fix type 9", [](Fs9Leg& l) { l.fixIdentField = Fs9IdentField("KLO", 9); },
       {{"fixType", "\n\t\t\t\t\tfixType=\"RUNWAY\""}}},
      {"fix type 0", [](Fs9Leg& l) { l.fixIdentField = Fs9IdentField("KLO", 0); },
       {{"fixType", "\n\t\t\t\t\tfixType=\"TERMINAL_WAYPOINT\""}}},
      {"fix type 1", [](Fs9Leg& l) { l.fixIdentField = Fs9IdentField("KLO", 1); },
       {{"fixType", "\n\t\t\t\t\tfixType=\"TERMINAL_WAYPOINT\""}}},
      {"fix type 10", [](Fs9Leg& l) { l.fixIdentField = Fs9IdentField("KLO", 10); },
       {{"fixType", "\n\t\t\t\t\tfixType=\"TERMINAL_WAYPOINT\""}}},
      {"fix type 15 (and flag bit 4)", [](Fs9Leg& l) { l.fixIdentField = Fs9IdentField("KLO", 31); },
       {{"fixType", "\n\t\t\t\t\tfixType=\"TERMINAL_WAYPOINT\""}}},
      {"fix without region keeps an empty fixRegion", [](Fs9Leg& l) { l.fixRegionField = 0; },
       {{"fixRegion", "\n\t\t\t\t\tfixRegion=\"\""}}},
      {"recommended type 0 takes the fix ident",
       [](Fs9Leg& l) { l.recommendedIdentField = Fs9IdentField("ZUE", 0); },
       {{"recType", "\n\t\t\t\t\trecommendedType=\"TERMINAL_WAYPOINT\""},
        {"recIdent", "\n\t\t\t\t\trecommendedIdent=\"KLO\""}}},
      {"recommended type 7 takes the fix ident",
       [](Fs9Leg& l) { l.recommendedIdentField = Fs9IdentField("ZUE", 7); },
       {{"recType", "\n\t\t\t\t\trecommendedType=\" \""}, {"recIdent", "\n\t\t\t\t\trecommendedIdent=\"KLO\""}}},
      {"recommended type 10 takes the fix ident",
       [](Fs9Leg& l) { l.recommendedIdentField = Fs9IdentField("ZUE", 10); },
       {{"recType", "\n\t\t\t\t\trecommendedType=\"TERMINAL_WAYPOINT\""},
        {"recIdent", "\n\t\t\t\t\trecommendedIdent=\"KLO\""}}},
      {"recommended localizer keeps its ident",
       [](Fs9Leg& l) { l.recommendedIdentField = Fs9IdentField("IZH", 8); },
       {{"recType", "\n\t\t\t\t\trecommendedType=\"LOCALIZER\""},
        {"recIdent", "\n\t\t\t\t\trecommendedIdent=\"IZH\""}}},
      {"recommended runway keeps its ident",
       [](Fs9Leg& l) { l.recommendedIdentField = Fs9IdentField("RW14", 9); },
       {{"recType", "\n\t\t\t\t\trecommendedType=\"RUNWAY\""},
        {"recIdent", "\n\t\t\t\t\trecommendedIdent=\"RW14\""}}},
      {"recommended terminal waypoint keeps its ident",
       [](Fs9Leg& l) { l.recommendedIdentField = Fs9IdentField("FI14", 6); },
       {{"recType", "\n\t\t\t\t\trecommendedType=\"TERMINAL_WAYPOINT\""},
        {"recIdent", "\n\t\t\t\t\trecommendedIdent=\"FI14\""}}},
      {"no recommended region: left out", [](Fs9Leg& l) { l.recommendedRegionField = 0; }, {{"recRegion", ""}}},
      {"one-character regions", [](Fs9Leg& l) {
         // The code of a single character must be written without padding, for the fix and for the
         // recommended navaid alike.
         l.fixRegionField = Fs9RegionCode("K");
         l.recommendedRegionField = Fs9RegionCode("K");
       },
       {{"fixRegion", "\n\t\t\t\t\tfixRegion=\"K\""}, {"recRegion", "\n\t\t\t\t\trecommendedRegion=\"K\""}}},
      {"no fix and no recommended navaid: the ident 0",
       [](Fs9Leg& l) {
         // Only the two ident fields are cleared, so the regions LS and LF remain in the expected
         // text. An ident field of 0 has type 0, which reads TERMINAL_WAYPOINT, and its ident is
         // written as the digit 0.
         l.fixIdentField = 0;
         l.recommendedIdentField = 0;
       },
       {{"fixType", "\n\t\t\t\t\tfixType=\"TERMINAL_WAYPOINT\""},
        {"fixIdent", "\n\t\t\t\t\tfixIdent=\"0\""},
        {"recType", "\n\t\t\t\t\trecommendedType=\"TERMINAL_WAYPOINT\""},
        {"recIdent", "\n\t\t\t\t\trecommendedIdent=\"0\""}}},
      {"negative numbers",
       [](Fs9Leg& l) {
         // Negative values pass through with their sign. The course is not brought into the range
         // 0 to 360: -10 gives -10.00, not 350.00.
         l.theta = -1.5f;
         l.rho = -0.125f;
         l.course = -10;
         l.altitude1 = -30;
       },
       {{"theta", "\n\t\t\t\t\ttheta=\"-1.5000\""},
        {"rho", "\n\t\t\t\t\trho=\"-0.1250\""},
        {"course", "\n\t\t\t\t\tmagneticCourse=\"-10.00\""},
        {"alt1", "\n\t\t\t\t\taltitude1=\"-30.00\""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The default type 18 is used because TF writes all attributes; with a narrower type some of
    // the changes in the table would not be visible.
    Fs9Leg leg = FullLeg();
    c.change(leg);
    WriterRun r = RunLegs({leg});
    ExpectXml(r, InApproachLegs(TfLegXml(c.changed)));
  }
}

TEST(Legs, UnwrittenLegTypesAreSkippedAndTheLegsAfterThemWritten) {
  // Written legs stand at both ends of the list and unwritten ones between them, from inside the
  // known range (4, 8, 9) and outside it (0, 40). The last leg can only come out right if each
  // skipped leg was passed over at its full length.
  WriterRun r = RunLegs({FullLeg(21), FullLeg(4), FullLeg(8), FullLeg(9), FullLeg(0), FullLeg(40), FullLeg(22)});
  ExpectXml(r, InApproachLegs(LegXml("VI", {"course"}) + LegXml("VM", {"course"})));
  // The size does not depend on what the legs contain, so seven default legs give the right
  // number. With 32 bytes for the approach, 8 for the list head and 44 for each leg it is 32 + 8 +
  // 7 * 44 = 348.
  EXPECT_EQ(r.advance, Size(fixture::Fs9ApproachSubrecord(
                           Ils14(fixture::Fs9LegList(fixture::kFs9ApproachLegsId, std::vector<Fs9Leg>(7))))));
}

TEST(Legs, AnEmptyListStillWritesItsElement) {
  // A count of zero is valid, so the element is written with nothing in it.
  WriterRun r = RunLegs({});
  ExpectXml(r, InApproachLegs(""));
}

// ---- Transitions and the children of an approach ------------------------------------

// A full transition from the NDB ZH, and a DME arc from the waypoint GIPOL
// on radial 45 at 18532 m of KLO.
fixture::Fs9Transition FullTransition(Bytes children) {
  fixture::Fs9Transition t;
  // Type 1 reads FULL. The DME fields are left alone here, as such a transition writes no DmeArc
  // element.
  t.type = 1;
  t.fixIdentField = Fs9IdentField("ZH", 3);
  t.fixRegionField = Fs9RegionCode("LS");
  t.altitude = 1500;
  t.children = std::move(children);
  return t;
}
fixture::Fs9Transition DmeArcTransition(Bytes children) {
  fixture::Fs9Transition t;
  // Type 2 is the one value that brings the DME fields into play; the other types tested below are
  // written as FULL.
  t.type = 2;
  t.fixIdentField = Fs9IdentField("GIPOL", 5);
  t.fixRegionField = Fs9RegionCode("LS");
  t.altitude = 1500;
  t.dmeIdentField = Fs9IdentField("KLO", 2);
  t.dmeRegionField = Fs9RegionCode("LS");
  t.radial = 45;
  t.distance = 18532;
  t.children = std::move(children);
  return t;
}
// The two blanks before fixRegion belong to the expected text, which is compared as a whole. The
// same holds for the other transition heads in this file.
const std::string kFullTransitionHead =
    "\t\t\t<Transition transitionType=\"FULL\" fixType=\"NDB\"  fixRegion=\"LS\"\n"
    "\t\t\t\tfixIdent=\"ZH\" altitude=\"1500.00\">\n";
// The DmeArc element closes itself and comes before the leg lists of the transition, so it can be
// kept as part of the head.
const std::string kDmeArcTransitionHead =
    "\t\t\t<Transition transitionType=\"DME\" fixType=\"WAYPOINT\"  fixRegion=\"LS\"\n"
    "\t\t\t\tfixIdent=\"GIPOL\" altitude=\"1500.00\">\n"
    "\t\t\t\t<DmeArc radial=\"45\" distance=\"18532.00\" dmeRegion=\"LS\"\n"
    "\t\t\t\t\tdmeIdent=\"KLO\" />\n";
const std::string kTransitionEnd = "\t\t\t</Transition>\n";

// A child of any other id, skipped by its size.
Bytes OtherChild(uint16_t id, size_t dataBytes) {
  // The id is used as given, so the damage test can also build a transition that is too short with
  // it. The record head takes 6 bytes, so 13 data bytes make 19 in all.
  fixture::ByteBuilder b;
  size_t at = b.beginRecord(id);
  for (size_t i = 0; i < dataBytes; ++i) b.u8(0x2F);
  b.endRecord(at);
  return b.bytes();
}

// Takes the id so that the same helper can build approach, missed approach and transition legs,
// and can put a list where its kind does not belong.
Bytes Legs(uint16_t id, std::vector<Fs9Leg> legs) { return fixture::Fs9LegList(id, legs); }
std::string LegList(const char* name, const std::string& legs) {
  return std::string("\t\t\t<") + name + ">\n" + legs + "\t\t\t</" + name + ">\n";
}

TEST(Transitions, FullAndDmeArcWithTheirLegsAndTheApproachChildrenInFileOrder) {
  using fixture::kFs9ApproachLegsId;
  using fixture::kFs9MissedApproachLegsId;
  using fixture::kFs9TransitionLegsId;
  // The order of the children is part of the test. Three of them must vanish without a trace: the
  // approach legs inside a transition, the transition legs directly in the approach, and the
  // children with the ids 0x99 and 0x50. Written lists stand behind them, so the walk has to
  // continue after each one.
  Bytes children = Join({
      fixture::Fs9TransitionSubrecord(FullTransition(Legs(kFs9TransitionLegsId, {FullLeg(21)}))),
      // Inside a transition only transition legs are written.
      fixture::Fs9TransitionSubrecord(DmeArcTransition(Join({OtherChild(0x99, 4),
                                                             Legs(kFs9ApproachLegsId, {FullLeg(21)}),
                                                             Legs(kFs9TransitionLegsId, {FullLeg(22), FullLeg(21)})}))),
      Legs(kFs9ApproachLegsId, {FullLeg(22)}),
      // Transition legs directly inside the approach are not written.
      Legs(kFs9TransitionLegsId, {FullLeg(21)}),
      OtherChild(0x50, 0),
      Legs(kFs9MissedApproachLegsId, {FullLeg(2)}),
      // A transition without children.
      fixture::Fs9TransitionSubrecord(DmeArcTransition({})),
  });
  // VI and VM carry just a course, which keeps the expected text short, and their names show which
  // list and which position a leg came from.
  std::string vi = LegXml("VI", {"course"});
  std::string vm = LegXml("VM", {"course"});
  // Output follows the order in the file and is not grouped by kind: the last transition comes
  // after the missed approach legs. It has no children, so its end tag follows the DmeArc
  // directly.
  std::string expected = kIls14Head + kFullTransitionHead + LegList("TransitionLegs", vi) + kTransitionEnd +
                         kDmeArcTransitionHead + LegList("TransitionLegs", vm + vi) + kTransitionEnd +
                         LegList("ApproachLegs", vm) +
                         LegList("MissedApproachLegs", LegXml("CA", {"alt1", "desc", "course", "turn"})) +
                         kDmeArcTransitionHead + kTransitionEnd + kApproachEnd;
  Bytes bytes = fixture::Fs9ApproachSubrecord(Ils14(children));
  WriterRun r = RunApproach(bytes, kTerse);
  ExpectXml(r, expected);
  EXPECT_EQ(r.advance, Size(bytes));
  // Children of another kind or in another place are not damage and must not be reported.
  EXPECT_EQ(r.console, "");
}

TEST(Transitions, DmeArcRadialsAndCodes) {
  struct Case {
    const char* name;
    void (*change)(fixture::Fs9Transition&);
    std::string head;
  };
  const Case cases[] = {
      {"negative radial, no DME region, fix type 9", [](fixture::Fs9Transition& t) {
         // The radial is written as a whole number with its sign, and a missing DME region leaves
         // an empty dmeRegion in place.
         t.radial = -45;
         t.dmeRegionField = 0;
         // Fix type 9 is accepted in a transition and named RUNWAY, whereas the same type on an
         // approach makes the writer skip the whole approach.
         t.fixIdentField = Fs9IdentField("RW14", 9);
       },
       "\t\t\t<Transition transitionType=\"DME\" fixType=\"RUNWAY\"  fixRegion=\"LS\"\n"
       "\t\t\t\tfixIdent=\"RW14\" altitude=\"1500.00\">\n"
       "\t\t\t\t<DmeArc radial=\"-45\" distance=\"18532.00\" dmeRegion=\"\"\n"
       "\t\t\t\t\tdmeIdent=\"KLO\" />\n"},
      {"fix type 0 and no fix region", [](fixture::Fs9Transition& t) {
         // Type 0 falls back to TERMINAL_WAYPOINT, as it does for the fix of a leg.
         t.fixIdentField = Fs9IdentField("GIPOL", 0);
         t.fixRegionField = 0;
         // 360 stays 360 and is not turned into 0.
         t.radial = 360;
       },
       "\t\t\t<Transition transitionType=\"DME\" fixType=\"TERMINAL_WAYPOINT\"  fixRegion=\"\"\n"
       "\t\t\t\tfixIdent=\"GIPOL\" altitude=\"1500.00\">\n"
       "\t\t\t\t<DmeArc radial=\"360\" distance=\"18532.00\" dmeRegion=\"LS\"\n"
       "\t\t\t\t\tdmeIdent=\"KLO\" />\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::Fs9Transition t = DmeArcTransition({});
    c.change(t);
    WriterRun r = RunApproach(fixture::Fs9ApproachSubrecord(Ils14(fixture::Fs9TransitionSubrecord(t))), kTerse);
    ExpectXml(r, kIls14Head + c.head + kTransitionEnd + kApproachEnd);
  }
}

TEST(Transitions, TypesOtherThanTwoAreFull) {
  // The neighbours of 2 and both ends of the byte: the writer tests for type 2 and treats the rest
  // as FULL, without an empty attribute or a warning.
  for (uint8_t type : {0, 1, 3, 255}) {
    SCOPED_TRACE(static_cast<int>(type));
    fixture::Fs9Transition t = FullTransition({});
    t.type = type;
    WriterRun r = RunApproach(fixture::Fs9ApproachSubrecord(Ils14(fixture::Fs9TransitionSubrecord(t))), kTerse);
    ExpectXml(r, kIls14Head + kFullTransitionHead + kTransitionEnd + kApproachEnd);
  }
}

// ---- Switches ----------------------------------------------------------------------

TEST(Approaches, UnitSwitchesAndTerseOutput) {
  // One child of each sort that holds a unit: the transition with its altitude and arc distance,
  // and two leg types that both write two altitudes and a distance.
  Bytes children = Join({
      fixture::Fs9TransitionSubrecord(DmeArcTransition(Legs(fixture::kFs9TransitionLegsId, {FullLeg(18)}))),
      Legs(fixture::kFs9MissedApproachLegsId, {FullLeg(20)}),
  });
  Bytes bytes = fixture::Fs9ApproachSubrecord(Ils14(children));
  const std::initializer_list<const char*> kVd = {"alt1", "alt2", "desc", "course", "dist", "turn",
                                                  "recType", "recIdent", "recRegion"};
  Lines feet = kFullLegLines;
  // The factor is 3.2808 feet to the metre, as the head shows with 1000 m giving 3280.800F. So
  // 1524 m give 4999.9392, written as 4999.939F and not as 5000. Feet have three decimals and an F
  // behind the number, metres two and no letter.
  feet["alt1"] = "\n\t\t\t\t\taltitude1=\"4999.939F\"";
  feet["alt2"] = "\n\t\t\t\t\taltitude2=\"2999.964F\"";
  Lines miles = kFullLegLines;
  // Two decimals and an N. Together with the arc below, where 18532 m give 10.00N, this needs a
  // mile of about 1853 m: with 1852 m the arc would be 10.0065 and read 10.01N.
  miles["dist"] = "\n\t\t\t\t\tdistance=\"5.00N\"";

  // The head, the transition head and the leg lines are passed in because the switches act on them
  // separately. Both legs draw on the same lines, so a changed unit has to show in the TF leg and
  // in the VD leg.
  auto body = [&](const std::string& head, const std::string& transitionHead, const Lines& lines) {
    return head + transitionHead + LegList("TransitionLegs", LegXml("TF", {"alt1", "alt2", "desc", "theta", "rho",
                                                                           "course", "dist", "flyOver", "turn",
                                                                           "fixType", "fixIdent", "fixRegion",
                                                                           "recType", "recIdent", "recRegion"},
                                                                    lines)) +
           kTransitionEnd + LegList("MissedApproachLegs", LegXml("VD", kVd, lines)) + kApproachEnd;
  };
  // Only the two altitudes differ from kIls14Head; the heading is no length and keeps its form.
  const std::string feetHead =
      "\t\t<Approach type=\"ILS\" runway=\"14\" suffix=\"X\"\n"
      "\t\t\tgpsOverlay=\"FALSE\" designator=\"NONE\" fixType=\"VOR\"\n"
      "\t\t\tfixRegion=\"LS\" fixIdent=\"KLO\" altitude=\"3280.800F\"\n"
      "\t\t\theading=\"137.50\" missedAltitude=\"6561.600F\">\n";
  // The altitude changes to 1500 * 3.2808 = 4921.200, while the arc distance stays in metres: the
  // switch for feet does not touch distances.
  const std::string feetTransition =
      "\t\t\t<Transition transitionType=\"DME\" fixType=\"WAYPOINT\"  fixRegion=\"LS\"\n"
      "\t\t\t\tfixIdent=\"GIPOL\" altitude=\"4921.200F\">\n"
      "\t\t\t\t<DmeArc radial=\"45\" distance=\"18532.00\" dmeRegion=\"LS\"\n"
      "\t\t\t\t\tdmeIdent=\"KLO\" />\n";
  // The reverse of the feet case: the arc distance is converted and the altitude stays in metres.
  const std::string milesTransition =
      "\t\t\t<Transition transitionType=\"DME\" fixType=\"WAYPOINT\"  fixRegion=\"LS\"\n"
      "\t\t\t\tfixIdent=\"GIPOL\" altitude=\"1500.00\">\n"
      "\t\t\t\t<DmeArc radial=\"45\" distance=\"10.00N\" dmeRegion=\"LS\"\n"
      "\t\t\t\t\tdmeIdent=\"KLO\" />\n";
  const std::string comment = fixture::Fs9OffsetComment("Approach", kSubrecordAt);

  struct Case {
    const char* name;
    Switches switches;
    std::string xml;
  };
  // The rows show the order of the members in Switches: -d is the second, -f the third and -m the
  // fourth. They are set by position, so a change to that order would silently change what a row
  // tests.
  const Case cases[] = {
      {"default", {}, comment + body(kIls14Head, kDmeArcTransitionHead, kFullLegLines)},
      {"-t", kTerse, body(kIls14Head, kDmeArcTransitionHead, kFullLegLines)},
      {"-d: nothing changes", {false, true, false, false}, comment + body(kIls14Head, kDmeArcTransitionHead, kFullLegLines)},
      {"-f: altitudes in feet", {false, false, true, false}, comment + body(feetHead, feetTransition, feet)},
      {"-m: distances in nautical miles", {false, false, false, true},
       comment + body(kIls14Head, milesTransition, miles)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterRun r = RunApproach(bytes, c.switches);
    ExpectXml(r, c.xml);
    // The switches affect the text alone; the number of bytes taken is the same for all of them.
    EXPECT_EQ(r.advance, Size(bytes));
  }
}

// ---- Damage --------------------------------------------------------------------------

TEST(DamagedApproaches, SubrecordsChildrenAndLegCounts) {
  using fixture::kFs9ApproachLegsId;
  using fixture::kFs9TransitionLegsId;
  Bytes vmLegs = Legs(kFs9ApproachLegsId, {FullLeg(22)});
  std::string vm = LegXml("VM", {"course"});
  std::string vi = LegXml("VI", {"course"});
  // Children start after the 32 bytes of fixed fields. Warnings about children give a position in
  // the file, hence the sum with kSubrecordAt; offsets into the byte arrays below count from the
  // start of the approach instead.
  constexpr uint32_t kChildren = kSubrecordAt + 32;  // file offset of the first child

  struct Case {
    const char* name;
    Bytes bytes;
    // For an approach that is refused this is the size it declares, even if that is 0 or reaches
    // past the file. For damage further in, it is the size of the approach itself.
    uint32_t advance;
    std::string xml;
    std::string console;
  };
  // The size is a 32-bit field behind the 16-bit id, hence at + 2. The bytes are taken by value,
  // so the sound record stays intact for the other cases.
  auto withSize = [](Bytes b, size_t at, uint32_t size) {
    fixture::Put32(b, at + 2, size);
    return b;
  };
  // The leg count follows the id and the size, hence at + 6. Changing it leaves the size of the
  // list as it was, so count and size contradict each other.
  auto withCount = [](Bytes b, size_t at, uint16_t count) {
    fixture::Put16(b, at + 6, count);
    return b;
  };
  Bytes sound = fixture::Fs9ApproachSubrecord(Ils14(vmLegs));
  Bytes headOnly = fixture::Fs9ApproachSubrecord(Ils14());
  // Two legs announced, one present; the list after it is still written.
  Bytes shortList = fixture::Fs9ApproachSubrecord(Ils14(Join({withCount(Legs(kFs9ApproachLegsId, {FullLeg(21)}), 0, 2),
                                                              vmLegs})));
  // A transition whose legs list reaches past it; the list after the transition is written.
  Bytes transitionLegs = Legs(kFs9TransitionLegsId, {FullLeg(21)});
  // The list claims one byte more than it has, but the transition keeps its true size. Bytes do
  // follow, from the next list, so the check must be against the end of the transition and not the
  // end of the file.
  Bytes overlong = fixture::Fs9TransitionSubrecord(FullTransition(withSize(transitionLegs, 0, Size(transitionLegs) + 1)));
  Bytes pastTransition = fixture::Fs9ApproachSubrecord(Ils14(Join({overlong, vmLegs})));
  // A DME arc too short for its DME fields (only the 20 bytes of a full one).
  Bytes shortArc = fixture::Fs9TransitionSubrecord(FullTransition({}));
  // Byte 6 is the type, right behind the record head. It is changed after the record was built, so
  // that the record calls itself a DME arc but keeps the 20 bytes of a full transition.
  shortArc[6] = 2;
  Bytes shortArcApproach = fixture::Fs9ApproachSubrecord(Ils14(Join({shortArc, vmLegs})));
  // A record of 19 bytes, one short of the 20 a full transition needs.
  Bytes shortTransition = fixture::Fs9ApproachSubrecord(Ils14(Join({OtherChild(0x2C, 13), vmLegs})));

  // How far damage reaches depends on its level. A bad approach writes nothing. A bad child ends
  // the walk through the children but keeps the head and end tag, so the list behind either short
  // transition is missing. Damage inside a list or a transition ends that part alone, and the list
  // after it is written. Of the approaches cut short, 4 bytes left still hold an id, so the
  // warning names the leg list; a single byte does not, and the general text is used.
  const Case cases[] = {
      {"sound", sound, Size(sound), kIls14Head + LegList("ApproachLegs", vm) + kApproachEnd, ""},
      {"size below the fixed fields", withSize(headOnly, 0, 31), 31, "", Warning("approach subrecord", kSubrecordAt)},
      {"size 0", withSize(headOnly, 0, 0), 0, "", Warning("approach subrecord", kSubrecordAt)},
      {"size past the file", withSize(headOnly, 0, Size(headOnly) + 1), Size(headOnly) + 1, "",
       Warning("approach subrecord", kSubrecordAt)},
      {"cut inside the head", Bytes(headOnly.begin(), headOnly.begin() + 5), 0, "",
       Warning("approach subrecord", kSubrecordAt)},
      {"exactly the fixed fields", withSize(sound, 0, 32), 32, kIls14Head + kApproachEnd, ""},
      {"child of size 0", withSize(sound, 32, 0), Size(sound), kIls14Head + kApproachEnd,
       Warning("leg list subrecord", kChildren)},
      {"child of size 5", withSize(sound, 32, 5), Size(sound), kIls14Head + kApproachEnd,
       Warning("leg list subrecord", kChildren)},
      {"child past the approach", withSize(sound, 32, Size(vmLegs) + 1), Size(sound), kIls14Head + kApproachEnd,
       Warning("leg list subrecord", kChildren)},
      {"child head cut by the approach", withSize(sound, 0, 32 + 4), 32 + 4, kIls14Head + kApproachEnd,
       Warning("leg list subrecord", kChildren)},
      {"one byte left for a child", withSize(sound, 0, 32 + 1), 32 + 1, kIls14Head + kApproachEnd,
       Warning("approach child subrecord", kChildren)},
      {"more legs announced than present", shortList, Size(shortList),
       kIls14Head + LegList("ApproachLegs", vi) + LegList("ApproachLegs", vm) + kApproachEnd,
       Warning("approach leg", kChildren + 8 + 44)},
      {"legs list past its transition", pastTransition, Size(pastTransition),
       kIls14Head + kFullTransitionHead + kTransitionEnd + LegList("ApproachLegs", vm) + kApproachEnd,
       Warning("leg list subrecord", kChildren + 20)},
      {"DME arc without room for its DME fields", shortArcApproach, Size(shortArcApproach),
       kIls14Head + kApproachEnd, Warning("transition subrecord", kChildren)},
      {"transition below its fixed fields", shortTransition, Size(shortTransition), kIls14Head + kApproachEnd,
       Warning("transition subrecord", kChildren)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The terse switches keep the offset comment out, so a refused approach can be expected as an
    // empty string.
    WriterRun r = RunApproach(c.bytes, kTerse);
    ExpectXml(r, c.xml);
    EXPECT_EQ(r.advance, c.advance);
    EXPECT_EQ(r.console, c.console);
  }
}

}  // namespace

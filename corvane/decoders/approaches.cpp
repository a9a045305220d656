/*
 * Turns one approach subrecord of an airport into an XML element with its transitions and legs.
 * WriteApproach is the entry: it writes the attributes, then WriteApproachChildren walks the
 * nested subrecords and passes transitions to WriteTransition and leg lists to WriteLegList. Both
 * kinds of leg list, those of the approach and those inside a transition, end in WriteLeg, where a
 * mask per leg type selects the attributes. A child that does not fit ends the walk it belongs to,
 * but elements already opened are still closed. The value returned is the number of bytes the
 * airport walk advances.
 */
#include "corvane/decoders/approaches.h"

#include <iterator>
#include <optional>

#include "corvane/decoders/subrecords.h"
#include "corvane/driver/byte_view.h"
#include "corvane/driver/formatting.h"
#include "corvane/driver/output.h"
#include "corvane/driver/run_state.h"

namespace corvane {

namespace {

constexpr size_t kHeadSize = 6;              // u16 id, u32 size
constexpr size_t kApproachFixedSize = 32;    // children from +32
constexpr size_t kTransitionFixedSize = 20;  // children from +20
constexpr size_t kDmeArcFixedSize = 36;      // a DME-arc transition: children from +36
constexpr size_t kLegListHeadSize = 8;       // u16 leg count at +6, legs from +8
constexpr size_t kLegSize = 44;

constexpr uint16_t kTransitionId = 0x2C;
constexpr uint16_t kApproachLegsId = 0x2D;
constexpr uint16_t kMissedApproachLegsId = 0x2E;
constexpr uint16_t kTransitionLegsId = 0x2F;
// Compared with the byte at +6 of a transition; every other value is written as FULL.
constexpr uint8_t kDmeArcTransition = 2;

const char* const kApproachTypeWords[] = {"GPS",    "VOR",    "NDB",  "ILS",    "LOCALIZER", "SDF",
                                          "LDA",    "VORDME", "NDBDME", "RNAV", "LOCALIZER_BACKCOURSE"};
const char* const kApproachFixTypeWords[] = {"VOR", "NDB", "TERMINAL_NDB", "WAYPOINT", "TERMINAL_WAYPOINT"};
// The blank holds the place of value 7, so that LOCALIZER stays at 8 and RUNWAY at 9.
const char* const kFixTypeWords[] = {"VOR", "NDB", "TERMINAL_NDB", "WAYPOINT", "TERMINAL_WAYPOINT",
                                     " ",   "LOCALIZER", "RUNWAY"};
const char* const kLegTypeWords[] = {"AF", "CA", "CD", "CF", "CI", "CR", "DF", "FA", "FC", "FD", "FM", "HA",
                                     "HF", "HM", "IF", "PI", "RF", "TF", "VA", "VD", "VI", "VM", "VR"};

// The last number of each table is the value of its first word, and the middle one must match the
// word count. Leg type 7 is therefore word 6, DF.
const KeywordTable ApproachTypeWords{kApproachTypeWords, 11, 1};
// Covers 2 to 6, exactly the fix types that WriteApproach lets through.
const KeywordTable ApproachFixTypeWords{kApproachFixTypeWords, 5, 2};
const KeywordTable FixTypeWords{kFixTypeWords, 8, 2};
const KeywordTable LegTypeWords{kLegTypeWords, 23, 1};

// The attribute mask of each leg type (index = leg type); 0: the type has no
// row and its legs are not written.
constexpr uint16_t kLegMasks[] = {
    0,       // 0
    0x77FE,  // 1 AF
    0x3410,  // 2 CA
    0x3CF0,  // 3 CD
    0,       // 4 CF
    0x7C11,  // 5 CI
    0x75E1,  // 6 CR
    0x73FF,  // 7 DF
    0,       // 8 FA
    0,       // 9 FC
    0x7FFF,  // 10 FD
    0x37FE,  // 11 FM
    0x3FFE,  // 12 HA
    0x3FFE,  // 13 HF
    0x3FFE,  // 14 HM
    0x73EE,  // 15 IF
    0x3FFE,  // 16 PI
    0x7DFF,  // 17 RF
    0x7FFF,  // 18 TF
    0x3410,  // 19 VA
    0x7CF0,  // 20 VD
    0x0400,  // 21 VI
    0x0400,  // 22 VM
    0x75F1,  // 23 VR
};

// Mask bits, named after the attributes they let through.
constexpr uint16_t kFlyOver = 0x0001;
// Masks are sums of these bits: CA's 0x3410 is 0x2000 + 0x1000 + 0x0400 + 0x0010, so it has
// altitude1, altitudeDescriptor, a course and turnDirection. The order of the bits is not the
// order of output, which WriteLeg fixes.
constexpr uint16_t kFixType = 0x0002;
constexpr uint16_t kFixRegion = 0x0004;
constexpr uint16_t kFixIdent = 0x0008;
constexpr uint16_t kTurnDirection = 0x0010;
constexpr uint16_t kRecommendedType = 0x0020;
constexpr uint16_t kRecommendedRegion = 0x0040;
constexpr uint16_t kRecommendedIdent = 0x0080;
constexpr uint16_t kTheta = 0x0100;
constexpr uint16_t kRho = 0x0200;
constexpr uint16_t kCourse = 0x0400;
// One bit for two attributes; the leg's own flags choose between time and distance.
constexpr uint16_t kTimeOrDistance = 0x0800;
constexpr uint16_t kAltitudeDescriptor = 0x1000;
constexpr uint16_t kAltitude1 = 0x2000;
constexpr uint16_t kAltitude2 = 0x4000;

using FieldText = char[kFieldTextSize];

// Fix types of transitions and legs: every value outside 2 to 9 is a
// terminal waypoint.
const char* FixTypeWord(uint32_t identField) {
  // The low four bits of an ident field hold the fix type: 5 is WAYPOINT, while 0 or 12 falls
  // outside the table and gives TERMINAL_WAYPOINT.
  uint32_t type = identField & 15;
  return type >= 2 && type <= 9 ? Keyword(FixTypeWords, type) : "TERMINAL_WAYPOINT";
}

// Needs a view of the full 44 bytes, since altitude2 at +40 ends exactly there.
void WriteLeg(RunState& run, const ByteView& leg) {
  uint8_t type = leg.u8(0);
  // The bound keeps a type of 24 or more from reading past the table; it is treated like a type
  // without a row.
  uint16_t mask = type < std::size(kLegMasks) ? kLegMasks[type] : 0;
  if (mask == 0) return;
  const Settings& settings = run.Settings;
  // One buffer is enough because each text is written out before the next is formatted into it.
  FieldText text;
  uint8_t flags = leg.u8(3);
  WriteFormatted(run, "\t\t\t\t<Leg type=\"%s\"", Keyword(LegTypeWords, type));
  if (mask & kAltitude1) WriteFormatted(run, "\n\t\t\t\t\taltitude1=%s", FormatLength(settings, leg.f32(36), text));
  if (mask & kAltitude2) WriteFormatted(run, "\n\t\t\t\t\taltitude2=%s", FormatLength(settings, leg.f32(40), text));
  uint8_t descriptor = leg.u8(1);
  // Values 1 to 4 pick a character, so 2 gives "+". For others the attribute is left out.
  if ((mask & kAltitudeDescriptor) && descriptor >= 1 && descriptor <= 4)
    WriteFormatted(run, "\n\t\t\t\t\taltitudeDescriptor=\"%c\"", "A+-B"[descriptor - 1]);
  if (mask & kTheta) WriteFormatted(run, "\n\t\t\t\t\ttheta=\"%0.4lf\"", static_cast<double>(leg.f32(20)));
  if (mask & kRho) WriteFormatted(run, "\n\t\t\t\t\trho=\"%0.4lf\"", static_cast<double>(leg.f32(24)));
  // Bit 0 of the flags changes the attribute's name, not its value.
  if (mask & kCourse)
    WriteFormatted(run, "\n\t\t\t\t\t%s=\"%0.2lf\"", flags & 1 ? "trueCourse" : "magneticCourse",
                   static_cast<double>(leg.f32(28)));
  if (mask & kTimeOrDistance) {
    if (flags & 2)
      WriteFormatted(run, "\n\t\t\t\t\ttime=\"%.2lf\"", static_cast<double>(leg.f32(32)));
    else
      WriteFormatted(run, "\n\t\t\t\t\tdistance=%s", FormatRange(settings, leg.f32(32), text));
  }
  if (mask & kFlyOver) WriteFormatted(run, "\n\t\t\t\t\tflyOver=\"%s\"", flags & 4 ? "YES" : "NO");
  if (mask & kTurnDirection) {
    uint8_t turn = leg.u8(2);
    WriteFormatted(run, "\n\t\t\t\t\tturnDirection=\"%s\"", turn == 1 ? "L" : turn == 2 ? "R" : "E");
  }
  uint32_t fixField = leg.u32(4);
  if (mask & kFixType) WriteFormatted(run, "\n\t\t\t\t\tfixType=\"%s\"", FixTypeWord(fixField));
  if (mask & kFixIdent) WriteFormatted(run, "\n\t\t\t\t\tfixIdent=\"%s\"", UnpackIdent(fixField, text));
  if (mask & kFixRegion) WriteFormatted(run, "\n\t\t\t\t\tfixRegion=\"%s\"", UnpackRegion(leg.u32(8), text));
  uint32_t recommendedField = leg.u32(12);
  if (mask & kRecommendedType) WriteFormatted(run, "\n\t\t\t\t\trecommendedType=\"%s\"", FixTypeWord(recommendedField));
  if (mask & kRecommendedIdent) {
    // Without a recommended navaid of a known kind the fix stands in for it.
    uint32_t recommendedType = recommendedField & 15;
    // Type 7 is not counted as known, since its word is the blank. A field of 0 also takes the
    // fix's ident.
    bool known = (recommendedType >= 2 && recommendedType <= 6) || recommendedType == 8 || recommendedType == 9;
    const char* ident = UnpackIdent(known ? recommendedField : fixField, text);
    if (*ident) WriteFormatted(run, "\n\t\t\t\t\trecommendedIdent=\"%s\"", ident);
  }
  // Unlike the ident, the region has no fallback to the fix; an empty one is left out.
  if (mask & kRecommendedRegion) {
    const char* region = UnpackRegion(leg.u32(16), text);
    if (*region) WriteFormatted(run, "\n\t\t\t\t\trecommendedRegion=\"%s\"", region);
  }
  WriteText(run, " />\n");
}

// The legs of a legs list: as many as its count says, as far as they fit.
void WriteLegs(RunState& run, const ByteView& list, uint16_t count) {
  for (size_t i = 0; i < count; ++i) {
    size_t at = kLegListHeadSize + i * kLegSize;
    auto leg = list.sub(at, kLegSize);
    // Legs written before this one stay in the output, and WriteLegList still closes the element.
    if (!leg) {
      ReportDamage(run, "approach leg", list.fileOffset + at);
      return;
    }
    WriteLeg(run, *leg);
  }
}

// The list must hold at least 8 bytes for the count at +6 to be readable; both callers ask ChildAt
// for that size.
void WriteLegList(RunState& run, const ByteView& list, const char* elementName) {
  WriteFormatted(run, "\t\t\t<%s>\n", elementName);
  WriteLegs(run, list, list.u16(6));
  WriteFormatted(run, "\t\t\t</%s>\n", elementName);
}

// Writes one transition; false when it is smaller than its fixed fields
// (reported), which ends the walk of its approach's children.
bool WriteTransition(RunState& run, const ByteView& transition) {
  bool dmeArc = transition.u8(6) == kDmeArcTransition;
  // The caller could only ask for the 20 bytes common to all transitions, because the kind is
  // known only after reading +6. The test comes before any output, so no element is left open.
  if (dmeArc && transition.size < kDmeArcFixedSize) {
    ReportDamage(run, "transition subrecord", transition.fileOffset);
    return false;
  }
  const Settings& settings = run.Settings;
  // Separate buffers, because one call below uses all three texts at once. The DmeArc line can
  // reuse two of them, as the first line is written by then.
  FieldText region, ident, altitude;
  uint32_t fixField = transition.u32(8);
  WriteFormatted(run,
                 "\t\t\t<Transition transitionType=\"%s\" fixType=\"%s\"  fixRegion=\"%s\"\n"
                 "\t\t\t\tfixIdent=\"%s\" altitude=%s>\n",
                 dmeArc ? "DME" : "FULL", FixTypeWord(fixField), UnpackRegion(transition.u32(12), region),
                 UnpackIdent(fixField, ident), FormatLength(settings, transition.f32(16), altitude));
  if (dmeArc) {
    FieldText distance;
    WriteFormatted(run, "\t\t\t\t<DmeArc radial=\"%ld\" distance=%s dmeRegion=\"%s\"\n\t\t\t\t\tdmeIdent=\"%s\" />\n",
                   static_cast<long>(transition.i32(28)), FormatRange(settings, transition.f32(32), distance),
                   UnpackRegion(transition.u32(24), region), UnpackIdent(transition.u32(20), ident));
  }
  for (size_t at = dmeArc ? kDmeArcFixedSize : kTransitionFixedSize; at < transition.size;) {
    // The id is read ahead of the child to choose the minimum size and the name used in a report.
    // Children of other ids are stepped over without output.
    bool legs = transition.u16(at) == kTransitionLegsId;
    auto child = ChildAt(run, transition, at, legs ? kLegListHeadSize : kHeadSize,
                         legs ? "leg list subrecord" : "transition child subrecord");
    if (!child) break;
    if (legs) WriteLegList(run, *child, "TransitionLegs");
    at += child->size;
  }
  WriteText(run, "\t\t\t</Transition>\n");
  // True even when the loop stopped at a damaged child: that ends this transition only, and the
  // approach goes on with its next child.
  return true;
}

// Starts at the offset where the approach's fixed fields end and moves on by each child's stored
// size. Unknown ids need only the 6-byte head and are passed over silently.
void WriteApproachChildren(RunState& run, const ByteView& approach, size_t first) {
  for (size_t at = first; at < approach.size;) {
    uint16_t id = approach.u16(at);
    size_t fixedSize = kHeadSize;
    const char* what = "approach child subrecord";
    if (id == kTransitionId) {
      fixedSize = kTransitionFixedSize;
      what = "transition subrecord";
    } else if (id == kApproachLegsId || id == kMissedApproachLegsId) {
      fixedSize = kLegListHeadSize;
      what = "leg list subrecord";
    }
    auto child = ChildAt(run, approach, at, fixedSize, what);
    if (!child) return;
    if (id == kTransitionId) {
      if (!WriteTransition(run, *child)) return;
    } else if (id == kApproachLegsId) {
      WriteLegList(run, *child, "ApproachLegs");
    } else if (id == kMissedApproachLegsId) {
      WriteLegList(run, *child, "MissedApproachLegs");
    }
    at += child->size;
  }
}

// Keeps the suffix to characters that can stand in an attribute as they are; a zero byte gives
// suffix="".
bool IsAsciiLetterOrDigit(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

uint32_t WriteApproach(RunState& run, const char* elementName, uint32_t offset, uint32_t /*identField*/) {
  auto found = SubrecordInFile(run, offset, kApproachFixedSize, "approach subrecord");
  // Nothing has been written yet. The stored size goes back to the airport walk, which checks it
  // before advancing.
  if (!found) return StoredSize(run, offset);
  const ByteView& approach = *found;
  auto size = static_cast<uint32_t>(approach.size);
  uint32_t fixField = approach.u32(12);
  uint32_t fixType = fixField & 15;
  // An approach with another fix type is left out with all its children and without a report; its
  // size is still returned so that the walk continues after it.
  if (fixType < 2 || fixType > 6) return size;

  const Settings& settings = run.Settings;
  FieldText ident, region, altitude, missedAltitude;
  UnpackIdent(fixField, ident);
  UnpackRegion(approach.u32(16), region);
  if (!settings.terseOutput) WriteOffsetComment(run, elementName, offset);

  // Packs three values: type in bits 0 to 3, designator in bits 4 to 6, gpsOverlay in bit 7. For
  // example, 0xA4 is type 4 (ILS), designator 2 and overlay 1.
  uint8_t kind = approach.u8(8);
  WriteFormatted(run, "\t\t<%s type=\"%s\" runway=\"%s\" suffix=\"", elementName, Keyword(ApproachTypeWords, kind & 15),
                 RunwayNumberText(approach.u8(7)));
  uint8_t suffix = approach.u8(6);
  if (IsAsciiLetterOrDigit(suffix)) WriteFormatted(run, "%c", suffix);
  WriteText(run, "\"\n");
  WriteFormatted(run,
                 "\t\t\tgpsOverlay=\"%s\" designator=\"%s\" fixType=\"%s\"\n\t\t\tfixRegion=\"%s\" "
                 "fixIdent=\"%s\" altitude=%s\n\t\t\theading=\"%0.2lf\" missedAltitude=%s>\n",
                 Keyword(BooleanWords, kind >> 7), Keyword(SideWords, (kind >> 4) & 7),
                 Keyword(ApproachFixTypeWords, fixType), region, ident,
                 FormatLength(settings, approach.f32(20), altitude), static_cast<double>(approach.f32(24)),
                 FormatLength(settings, approach.f32(28), missedAltitude));
  WriteApproachChildren(run, approach, kApproachFixedSize);
  WriteFormatted(run, "\t\t</%s>\n", elementName);
  return size;
}

}  // namespace corvane

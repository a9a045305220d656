/*
 * Turns one approach subrecord into an Approach element, with its transitions, approach legs and
 * missed approach legs nested inside, written straight to the run's XML output. The classic and
 * the newer record forms share the same writers; a layout table passed down tells them at which
 * offsets the fields lie and how the fix is stored. Control goes from the approach head to a walk
 * over its subrecords, from there to transitions or leg lists, and finally to single legs, where a
 * bit set chosen by leg type decides which attributes appear. Sizes are checked before a head is
 * written, and once an element is open it gets closed even if its contents turn out damaged, so
 * the XML stays balanced.
 */
#include "tarnwick/airports/approaches.h"

#include <iterator>
#include <string>

#include "tarnwick/airports/airport_keywords.h"
#include "tarnwick/airports/newer_airport.h"
#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/record_walk.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"
#include "tarnwick/driver/xml_text.h"

namespace tarnwick {

using A = ApproachRecord;
using T = TransitionRecord;
using L = LegEntry;

namespace {

// Only the low eleven bits of a region word go to the region decoder; higher bits are dropped by
// RegionText.
constexpr uint32_t kRegionMask = 0x7FF;
// The low five bits of a classic fix word or a leg's navaid word hold its type, so the masked code
// lies between 0 and 31.
constexpr uint32_t kFixTypeMask = 0x1F;

// A code past the end of the table gives an empty view, so an unknown code turns into an empty
// attribute value instead of a read outside the array. N is deduced from the array, so adding a
// name extends the accepted range by itself.
template <size_t N>
std::string_view Lookup(const std::string_view (&names)[N], uint32_t code) {
  return code < N ? names[code] : std::string_view();
}

std::string RegionText(const ByteView& bytes, size_t off) { return DecodeRegion(bytes.u32(off) & kRegionMask); }

double Feet(float metres) { return metres * kMetresToFeet; }

}  // namespace

// The caller passes the low four bits of the type byte, so codes 12 to 15 can arrive here and
// yield an empty name.
std::string_view ApproachTypeName(uint32_t type) {
  static constexpr std::string_view kNames[] = {"",          "GPS",    "VOR", "NDB",  "ILS",    "LOCALIZER",
                                                "SDF",       "LDA",    "VORDME", "NDBDME", "RNAV",
                                                "LOCALIZER_BACKCOURSE"};
  return Lookup(kNames, type);
}

// The newer form passes a whole 32-bit word here without masking, so the range check in Lookup is
// what keeps large values out of the table.
std::string_view ApproachFixTypeName(uint32_t type) {
  // Compilers store 9 for an approach or transition that starts at a runway.
  static constexpr std::string_view kNames[] = {"",         "",  "VOR", "NDB", "TERMINAL_NDB",
                                                "WAYPOINT", "TERMINAL_WAYPOINT", "", "", "RUNWAY"};
  return Lookup(kNames, type);
}

std::string_view LegFixTypeName(uint32_t type) {
  static constexpr std::string_view kNames[] = {"",         "",  "VOR", "NDB", "TERMINAL_NDB",
                                                "WAYPOINT", "TERMINAL_WAYPOINT", "", "", "RUNWAY"};
  return Lookup(kNames, type);
}

// The position in this table is the stored type code and must stay in step with kLegGroups: CF is
// entry 4 in both, VM entry 22.
std::string_view LegTypeName(uint32_t type) {
  static constexpr std::string_view kNames[] = {"",   "AF", "CA", "CD", "CF", "CI", "CR", "DF",
                                                "FA", "FC", "FD", "FM", "HA", "HF", "HM", "IF",
                                                "PI", "RF", "TF", "VA", "VD", "VI", "VM", "VR"};
  return Lookup(kNames, type);
}

std::string_view TransitionTypeName(uint32_t type) {
  static constexpr std::string_view kNames[] = {"", "FULL", "DME"};
  return Lookup(kNames, type);
}

// A null result and an empty one differ: null makes WriteLeg leave out the recommended attributes
// altogether, as for codes 0 and 7, while the empty name of code 1 still writes them with an empty
// type.
const char* RecommendedTypeName(uint32_t type) {
  // Type 8 is the localizer: compilers store it for legs that name an ILS.
  static constexpr const char* kNames[] = {nullptr, "", "VOR", "NDB", "TERMINAL_NDB", "WAYPOINT", "TERMINAL_WAYPOINT",
                                           nullptr, "LOCALIZER"};
  return type < std::size(kNames) ? kNames[type] : nullptr;
}

namespace {

// The attribute groups of a leg; a leg type's groups are always written in
// the order of these bits.
enum LegGroup : unsigned {
  kFix = 1u << 0,
  kFlyOverIfSet = 1u << 1,  // flyOver="TRUE" or nothing
  kFlyOver = 1u << 2,       // flyOver="TRUE" or "FALSE"
  kTurn = 1u << 3,
  kRecommended = 1u << 4,
  kTheta = 1u << 5,
  // Leaves theta out when the stored value is zero; with kTheta a zero is written as 0.0.
  kThetaIfNotZero = 1u << 6,
  kRho = 1u << 7,
  kCourse = 1u << 8,
  kTime = 1u << 9,
  kAltitude = 1u << 10,
};

// Shared by holds, procedure turns and the legs to or from a fix with a course.
constexpr unsigned kFixCourseGroups = kFix | kTurn | kRecommended | kTheta | kRho | kCourse | kTime | kAltitude;
// Has no kFix, so legs using this set write no fix attributes even if the fix word is filled.
constexpr unsigned kCourseToGroups = kFlyOverIfSet | kTurn | kRecommended | kCourse | kTime | kAltitude;

// Groups of each leg type code; codes 32 and above have none.
constexpr unsigned kLegGroups[32] = {
    /* 0 */ 0,
    /* AF */ kFix | kFlyOverIfSet | kTurn | kRecommended | kTheta | kRho | kCourse | kAltitude,
    /* CA */ kTurn | kCourse | kAltitude,
    /* CD */ kTurn | kRecommended | kCourse | kTime | kAltitude,
    /* CF */ kFlyOver | kFixCourseGroups,
    /* CI */ kCourseToGroups,
    /* CR */ kCourseToGroups,
    // Compilers store a turn direction for DF legs too.
    /* DF */ kFix | kFlyOver | kTurn | kRecommended | kTheta | kRho | kAltitude,
    /* FA */ kFix | kTurn | kRecommended | kTheta | kRho | kCourse | kAltitude,
    /* FC */ kFlyOver | kFixCourseGroups,
    /* FD */ kFlyOverIfSet | kFixCourseGroups,
    /* FM */ kFix | kTurn | kRecommended | kTheta | kRho | kCourse | kAltitude,
    /* HA */ kFixCourseGroups,
    /* HF */ kFixCourseGroups,
    /* HM */ kFixCourseGroups,
    /* IF */ kFix | kRecommended | kTheta | kRho | kAltitude,
    /* PI */ kFixCourseGroups,
    /* RF */ 0,
    /* TF */ kFlyOverIfSet | kFixCourseGroups,
    /* VA */ kTurn | kCourse | kAltitude,
    /* VD */ kTurn | kRecommended | kCourse | kTime | kAltitude,
    /* VI */ kFlyOverIfSet | kTurn | kRecommended | kCourse | kAltitude,
    /* VM */ kFix | kTurn | kCourse | kAltitude,
    /* VR */ kFlyOverIfSet | kTurn | kRecommended | kThetaIfNotZero | kCourse | kAltitude,
    /* 24 */ 0, 0, 0, 0, 0, 0, 0,
    /* 31 */ kFix | kFlyOverIfSet | kTurn | kRecommended | kThetaIfNotZero | kCourse | kTime | kAltitude,
};

// Position of VM in LegTypeName and kLegGroups; WriteLeg treats its fix as optional.
constexpr uint8_t kLegTypeVm = 22;

// Expects a view that spans a whole leg entry, which WriteLegs guarantees by its count check. The
// attributes come out in the order of the blocks below, each guarded by its group bit, so a field
// that the leg type does not use is skipped even when it holds data.
void WriteLeg(RunState& run, const ByteView& leg) {
  XmlFile& out = run.XmlOut;
  uint8_t type = leg.u8(L::kType);
  unsigned groups = type < std::size(kLegGroups) ? kLegGroups[type] : 0;
  uint8_t flags = leg.u8(L::kFlags);
  // The view is copied into a string because %s needs a terminated, non-null pointer, and an
  // unknown type gives a view without data. The temporary lives until the call has returned.
  WriteFormatted(out, "      <Leg type=\"%s\"\n", std::string(LegTypeName(type)).c_str());

  if (groups & kFix) {
    uint32_t fix = leg.u32(L::kFix);
    uint32_t fixType = fix & kFixTypeMask;
    // Codes above 9 are folded to 0, the empty name. This also lets the VM test below treat them
    // as no fix: a VM leg with code 12 writes no fix attributes, while a CF leg with the same code
    // writes an empty fixType along with region and ident.
    if (fixType > 9) fixType = 0;
    if (!(type == kLegTypeVm && fixType == 0)) {
      WriteFormatted(out,
                     "        fixType=\"%s\"\n"
                     "        fixRegion=\"%s\"\n"
                     "        fixIdent=\"%s\"\n",
                     std::string(LegFixTypeName(fixType)).c_str(), RegionText(leg, L::kFixRegion).c_str(),
                     DecodeIdent(fix).c_str());
    }
  }
  // With bit 2 of the flags clear, a leg type having kFlyOver says FALSE explicitly and one having
  // kFlyOverIfSet says nothing. A type with neither group ignores the flag.
  if (groups & (kFlyOverIfSet | kFlyOver)) {
    if (flags & 0x04) {
      WriteText(out, "        flyOver=\"TRUE\"\n");
    } else if (groups & kFlyOver) {
      WriteText(out, "        flyOver=\"FALSE\"\n");
    }
  }
  // Values other than 1 to 3 write no attribute and raise no alert.
  if (groups & kTurn) {
    switch (leg.u8(L::kTurnDirection)) {
      case 1: WriteText(out, "        turnDirection=\"L\"\n"); break;
      case 2: WriteText(out, "        turnDirection=\"R\"\n"); break;
      case 3: WriteText(out, "        turnDirection=\"E\"\n"); break;
      default: break;
    }
  }
  if (groups & kRecommended) {
    uint32_t navaid = leg.u32(L::kRecommended);
    if (const char* name = RecommendedTypeName(navaid & kFixTypeMask)) {
      WriteFormatted(out, "        recommendedType=\"%s\"\n", name);
      std::string region = RegionText(leg, L::kRecommendedRegion);
      // An empty region is left out here, unlike fixRegion above, which is written even when
      // empty.
      if (!region.empty()) WriteFormatted(out, "        recommendedRegion=\"%s\"\n", region.c_str());
      WriteFormatted(out, "        recommendedIdent=\"%s\"\n", DecodeIdent(navaid).c_str());
    }
  }
  float theta = leg.f32(L::kTheta);
  if ((groups & kTheta) || ((groups & kThetaIfNotZero) && theta != 0.0f)) {
    WriteFormatted(out, "        theta=\"%.1f\"\n", static_cast<double>(theta));
  }
  if (groups & kRho) WriteFormatted(out, "        rho=\"%.2f\"\n", static_cast<double>(leg.f32(L::kRho)));
  if (groups & kCourse) {
    // Flag bit 0 selects the course attribute and bit 1, further down, tells whether the shared
    // number is a time or a distance. Flags 0x03 thus give trueCourse and time, flags 0x00
    // magneticCourse and distance. Only the attribute name changes, not the value.
    WriteFormatted(out, flags & 0x01 ? "        trueCourse=\"%.1f\"\n" : "        magneticCourse=\"%.1f\"\n",
                   static_cast<double>(leg.f32(L::kCourse)));
  }
  if (groups & kTime) {
    WriteFormatted(out, flags & 0x02 ? "        time=\"%.2f\"\n" : "        distance=\"%.2f\"\n",
                   static_cast<double>(leg.f32(L::kTimeOrDistance)));
  }
  if (groups & kAltitude) {
    static constexpr char kDescriptors[] = {0, 'A', '+', '-', 'B'};
    uint8_t descriptor = leg.u8(L::kAltitudeDescriptor);
    // Code 0 writes no descriptor, 1 to 4 write A, +, - and B. A larger code raises an alert but
    // does not stop the leg: the altitudes below are still written.
    if (descriptor >= std::size(kDescriptors)) {
      ShowAlert(run, "Warning: altitude descriptor > 4");
    } else if (descriptor != 0) {
      WriteFormatted(out, "        altitudeDescriptor=\"%c\"\n", kDescriptors[descriptor]);
    }
    float altitude1 = leg.f32(L::kAltitude1), altitude2 = leg.f32(L::kAltitude2);
    // Zero stands for no altitude, so an altitude of exactly zero metres does not appear in the
    // output.
    if (altitude1 != 0.0f) WriteFormatted(out, "        altitude1=\"%.2fF\"\n", Feet(altitude1));
    if (altitude2 != 0.0f) WriteFormatted(out, "        altitude2=\"%.2fF\"\n", Feet(altitude2));
  }
  WriteText(out, "        />\n");
}

// The Leg elements of one legs subrecord. A subrecord too short for its
// count, or a count of more legs than it holds, is reported; the legs that
// lie whole inside it are written.
void WriteLegs(RunState& run, const ByteView& legs) {
  if (legs.size() < LegsRecord::kLegs) {
    ReportDamage(run, "legs subrecord", legs.fileOffset());
    return;
  }
  size_t announced = legs.u16(LegsRecord::kCount);
  // Integer division drops a partial leg at the end. If the count says 5 and the bytes hold three
  // legs and a half, whole is 3, the damage is reported and three legs are written.
  size_t whole = (legs.size() - LegsRecord::kLegs) / LegsRecord::kLegSize;
  if (announced > whole) {
    ReportDamage(run, "leg list", legs.fileOffset() + LegsRecord::kLegs);
    announced = whole;
  }
  for (size_t i = 0; i < announced; ++i) {
    // The dereference relies on i staying below whole, which keeps the slice inside the subrecord;
    // the clamp above must come first.
    WriteLeg(run, *legs.sub(LegsRecord::kLegs + i * LegsRecord::kLegSize, LegsRecord::kLegSize));
  }
}

// A fix as stored: the classic form packs the type into bits 0-4 of the
// ident word; newer compilers store a u32 type and an unshifted ident.
struct FixText {
  std::string type;
  std::string ident;
};

// The whole word goes to DecodeIdent with the type bits still in place, whereas NewerFix needs the
// unshifted decoder because its ident has a word to itself.
FixText ClassicFix(const ByteView& bytes, size_t off) {
  uint32_t fix = bytes.u32(off);
  return {std::string(ApproachFixTypeName(fix & kFixTypeMask)), DecodeIdent(fix)};
}

FixText NewerFix(const ByteView& bytes, size_t typeAt, size_t identAt) {
  return {std::string(ApproachFixTypeName(bytes.u32(typeAt))), DecodeIdentUnshifted(bytes.u32(identAt))};
}

// Where the two transition kinds keep their fields.
struct TransitionLayout {
  // Also decides whether a DME arc block can be read field by field; see arcKnown in
  // WriteTransition.
  bool newer;          // 0x00B7: fix type and ident in two words
  size_t fixRegion;
  size_t altitude;
  size_t dmeArc;       // the DME arc block of type 2, and otherwise the legs
};

constexpr TransitionLayout kClassicTransition = {false, T::kFixRegion, T::kAltitude, T::kDmeArc};
constexpr TransitionLayout kNewerTransition = {true, NewerTransitionRecord::kFixRegion, NewerTransitionRecord::kAltitude,
                                               NewerTransitionRecord::kDmeArc};

// One Transition element; false when the subrecord is too short for its
// fixed part (reported, nothing written).
bool WriteTransition(RunState& run, const ByteView& transition, const TransitionLayout& layout) {
  uint8_t type = transition.u8(T::kType);
  bool dmeArc = type == T::kTypeDme;
  // Without a DME arc the block is absent and the legs start at its offset; with one they start
  // kDmeArcSize bytes later. The size check below uses the same position, so it covers the arc
  // block too.
  size_t legsAt = dmeArc ? layout.dmeArc + T::kDmeArcSize : layout.dmeArc;
  if (transition.size() < legsAt) {
    ReportDamage(run, "subrecord of approach", transition.fileOffset());
    // False ends the walk over the approach's subrecords, so those after this one are not written.
    return false;
  }
  XmlFile& out = run.XmlOut;
  // No newer transition with a DME arc has been seen; its block is kept as
  // bytes rather than read with the classic layout.
  bool arcKnown = dmeArc && !layout.newer;
  // Called before the start tag goes out, so it does not land among the attributes of the
  // Transition.
  if (dmeArc && !arcKnown) WriteUnknownBytes(run, transition, {{layout.dmeArc, T::kDmeArcSize}});
  FixText fix = layout.newer
                    ? NewerFix(transition, NewerTransitionRecord::kFixType, NewerTransitionRecord::kFixIdent)
                    : ClassicFix(transition, T::kFix);
  WriteFormatted(out,
                 "    <Transition transitionType=\"%s\"\n"
                 "      fixType=\"%s\"\n"
                 "      fixRegion=\"%s\"\n      fixIdent=\"%s\"\n"
                 "      altitude=\"%.2fF\">\n",
                 std::string(TransitionTypeName(type)).c_str(), fix.type.c_str(),
                 RegionText(transition, layout.fixRegion).c_str(), fix.ident.c_str(),
                 Feet(transition.f32(layout.altitude)));
  if (arcKnown) {
    // The offsets below are relative to the arc block, not to the transition: ident word at 0,
    // region at 4, radial as an integer at 8, distance as a float at 12.
    ByteView arc = *transition.sub(layout.dmeArc, T::kDmeArcSize);
    WriteFormatted(out,
                   "      <DmeArc\n"
                   "        radial=\"%d\"\n"
                   "        distance=\"%.1f\"\n"
                   "        dmeRegion=\"%s\"\n"
                   "        dmeIdent=\"%s\"/>\n",
                   arc.i32(8), static_cast<double>(arc.f32(12)), RegionText(arc, 4).c_str(),
                   DecodeIdent(arc.u32(0)).c_str());
  }
  WriteText(out, "      <TransitionLegs>\n");
  if (auto legs = RecordAt(transition, legsAt)) {
    WriteLegs(run, *legs);
  } else {
    // The missing leg list is reported, yet the transition stays in the output with an empty
    // TransitionLegs element and the walk goes on.
    ReportDamage(run, "legs subrecord", transition.fileOffset() + legsAt);
  }
  WriteText(out, "      </TransitionLegs>\n    </Transition>\n\n");
  return true;
}

// Where the two approach kinds keep their fields.
struct ApproachLayout {
  bool newer;  // 0x00B6: fix type and ident in two words, 0x00B7 transitions
  size_t fixRegion;
  size_t altitude;
  size_t heading;
  size_t missedAltitude;
  size_t subrecords;
};

// The values follow the member order of ApproachLayout. Most members are plain size_t, so swapped
// entries would compile and read the wrong fields.
constexpr ApproachLayout kClassicApproach = {false, A::kFixRegion, A::kAltitude, A::kHeading, A::kMissedAltitude,
                                             A::kSubrecords};
constexpr ApproachLayout kNewerApproach = {true,
                                           NewerApproachRecord::kFixRegion,
                                           NewerApproachRecord::kAltitude,
                                           NewerApproachRecord::kHeading,
                                           NewerApproachRecord::kMissedAltitude,
                                           NewerApproachRecord::kSubrecords};

void WriteApproachElement(RunState& run, const ByteView& approach, const ApproachLayout& layout) {
  // Everything before the first subrecord must be present; a shorter record is reported and leaves
  // no element behind.
  if (approach.size() < layout.subrecords) {
    ReportDamage(run, "approach subrecord", approach.fileOffset());
    return;
  }
  XmlFile& out = run.XmlOut;
  uint8_t typeByte = approach.u8(A::kTypeByte);
  uint8_t suffix = approach.u8(A::kSuffix);
  std::string suffixLine;
  // The character 0 means no suffix; so does a zero byte, which no XML file
  // may hold.
  if (suffix != '0' && suffix != 0) {
    char suffixText = static_cast<char>(suffix);
    // Escaped because the stored byte may be a character with a meaning in XML, such as an
    // ampersand or a quote. When there is no suffix, suffixLine stays empty and the format below
    // adds no line for it.
    suffixLine = "    suffix=\"" + EscapeAttribute(std::string_view(&suffixText, 1)) + "\"\n";
  }
  FixText fix = layout.newer ? NewerFix(approach, NewerApproachRecord::kFixType, NewerApproachRecord::kFixIdent)
                             : ClassicFix(approach, A::kFix);
  // The type byte packs three values: bits 0-3 the approach type, bits 4-6 the runway designator,
  // bit 7 the GPS overlay. For example 0x94 gives type 4, ILS, designator code 1 and gpsOverlay
  // TRUE. The arguments must keep the order of the placeholders, since two of them are whole
  // attribute lines.
  WriteFormatted(out,
                 "  <Approach\ttype=\"%s\"\n"
                 "%s"
                 "    runway=\"%s\"\n    designator=\"%s\"\n"
                 "%s"
                 "    fixType=\"%s\"\n    fixIdent=\"%s\"\n"
                 "    fixRegion=\"%s\"\n"
                 "    heading=\"%.2f\"\n"
                 "    altitude=\"%.2fF\"\n"
                 "    missedAltitude=\"%.2fF\">\n",
                 std::string(ApproachTypeName(typeByte & 0x0F)).c_str(),
                 typeByte & 0x80 ? "    gpsOverlay=\"TRUE\"\n" : "    gpsOverlay=\"FALSE\"\n",
                 RunwayNumberName(approach.u8(A::kRunway)).c_str(), RunwayDesignatorName(typeByte >> 4 & 0x07).c_str(),
                 suffixLine.c_str(), fix.type.c_str(), fix.ident.c_str(), RegionText(approach, layout.fixRegion).c_str(),
                 static_cast<double>(approach.f32(layout.heading)), Feet(approach.f32(layout.altitude)),
                 Feet(approach.f32(layout.missedAltitude)));
  // Subrecords are written in file order. The callback's result decides whether the walk goes on:
  // only a transition too short for its fixed part stops it, while damaged leg lists and
  // unexpected ids are reported and passed over.
  WalkRecords(run, approach.tail(layout.subrecords), "subrecord of approach", [&](const ByteView& sub) {
    uint16_t id = sub.u16(RecordHeader::kId);
    if (id == A::kTransitionId) return WriteTransition(run, sub, kClassicTransition);
    // A newer approach may hold transitions of both kinds. In a classic approach the newer id is
    // not accepted and ends up in the default case with an alert.
    if (layout.newer && id == NewerApproachRecord::kTransitionId) return WriteTransition(run, sub, kNewerTransition);
    switch (id) {
      case A::kApproachLegsId:
        WriteText(out, "    <ApproachLegs>\n");
        WriteLegs(run, sub);
        WriteText(out, "    </ApproachLegs>\n");
        return true;
      case A::kMissedApproachLegsId:
        WriteText(out, "    <MissedApproachLegs>\n");
        WriteLegs(run, sub);
        WriteText(out, "    </MissedApproachLegs>\n");
        return true;
      default:
        ShowAlert(run, "Error: unexpected ID in approach at %zx", sub.fileOffset());
        return true;
    }
  });
  // Reached after an early end of the walk as well, so the start tag written above has its match.
  WriteText(out, "  </Approach>\n\n");
}

}  // namespace

void WriteApproach(RunState& run, const ByteView& approach) { WriteApproachElement(run, approach, kClassicApproach); }

// Differs from WriteApproach only in the layout: it moves the field offsets, reads the fix from
// two words and admits the newer transitions.
void WriteNewerApproach(RunState& run, const ByteView& approach) {
  WriteApproachElement(run, approach, kNewerApproach);
}

}  // namespace tarnwick

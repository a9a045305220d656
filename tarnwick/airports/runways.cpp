/*
 * Writes a Runway element from one runway subrecord, in either of two layouts that share their
 * field offsets up to the details. Both entry points lead to WriteRunwayElement, which is steered
 * by a RunwayLayout instead of by the record id. It checks the size once, writes the start tag,
 * then the markings, the lights, the detail subrecords and the Ils children, and closes the
 * element. Output goes straight to run.XmlOut, so the order of the calls is the order of the text.
 * Details are checked for size in WriteDetails, and the writers of the single details rely on
 * that.
 */
#include "tarnwick/airports/runways.h"

#include <iterator>
#include <string>

#include "tarnwick/airports/airport_keywords.h"
#include "tarnwick/airports/airport_section.h"
#include "tarnwick/airports/newer_airport.h"
#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/record_walk.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"
#include "tarnwick/navaids/ils_writer.h"

namespace tarnwick {

using R = RunwayRecord;
using N = NewerRunwayRecord;

std::string_view VasiTypeName(uint32_t type) {
  // The position in the table is the stored code, so entries must not be moved: code 8 gives
  // "PAPI4". Code 0 has an empty entry of its own to keep the others in place.
  static constexpr std::string_view kNames[] = {"",      "VASI21",   "VASI31", "VASI22", "VASI32",
                                                "VASI23", "VASI33",  "PAPI2",  "PAPI4",  "TRICOLOR",
                                                "PVASI", "TVASI",    "BALL",   "APAP"};
  return type < std::size(kNames) ? kNames[type] : "";
}

std::string_view ApproachLightSystemName(uint32_t system) {
  // The caller passes a four-bit field, which can hold 15, one more than the last index. The size
  // check turns that value into the empty text.
  static constexpr std::string_view kNames[] = {"NONE",   "ODALS", "MALSF",   "MALSR",    "SSALF",
                                                "SSALR",  "ALSF1", "ALSF2",   "RAIL",     "CALVERT",
                                                "CALVERT2", "MALS", "SALS",   "NONE",     "SSALS"};
  return system < std::size(kNames) ? kNames[system] : "";
}

namespace {

// Marking attributes, bit 0 first: byte 0x30, byte 0x31 bits 0-4, and the
// FSX-only ones of byte 0x31 bits 5-7 and byte 0x32 bits 5-7.
constexpr const char* kMarkingsA[] = {"edges", "threshold", "fixedDistance", "touchdown",
                                      "dashes", "ident", "precision", "edgePavement"};
constexpr const char* kMarkingsB[] = {"singleEnd", "primaryClosed", "secondaryClosed", "primaryStol",
                                      "secondaryStol", "alternateThreshold", "alternateFixedDistance",
                                      "alternateTouchdown"};
// These three sit in bits 5-7 of the lights byte, so they are looked up with a nameBase of 5.
constexpr const char* kLightMarkings[] = {"alternatePrecision", "leadingZeroIdent", "noThresholdEndArrows"};

// Indexed by a two-bit level. The null at 0 makes WriteLights leave the attribute out.
constexpr const char* kLightLevels[] = {nullptr, "LOW", "MEDIUM", "HIGH"};

// One "      name=\"TRUE\"\n" line for each set bit of `bits` from `first` to
// `last`, named from `names` (indexed by bit number less `nameBase`).
void AppendTrueLines(std::string& lines, uint8_t bits, int first, int last, const char* const* names,
                     int nameBase) {
  for (int bit = first; bit <= last; ++bit) {
    // With first 5, last 7 and nameBase 5, a byte of 0x40 has just bit 6 set and picks names[1].
    if (!(bits >> bit & 1)) continue;
    lines += "      ";
    lines += names[bit - nameBase];
    lines += "=\"TRUE\"\n";
  }
}

void WriteMarkings(RunState& run, const ByteView& runway) {
  uint8_t a = runway.u8(R::kMarkingsA);
  uint8_t b = runway.u8(R::kMarkingsB);
  uint8_t lights = runway.u8(R::kLights);
  if (a == 0 && b == 0) return;
  std::string lines = "    <Markings\n";
  AppendTrueLines(lines, a, 0, 7, kMarkingsA, 0);
  AppendTrueLines(lines, b, 0, 4, kMarkingsB, 0);
  // The FSX-only markings stand in a comment for the FS9 compiler.
  if (run.Fs9Mode) lines += "<!--\n";
  AppendTrueLines(lines, b, 5, 7, kMarkingsB, 0);
  AppendTrueLines(lines, lights, 5, 7, kLightMarkings, 5);
  // The comment ends before the closing "/>", so the element is closed whether or not its FSX-only
  // attributes are read.
  if (run.Fs9Mode) lines += "-->\n";
  lines += "      />\n";
  WriteText(run.XmlOut, lines);
}

void WriteLights(RunState& run, const ByteView& runway) {
  uint8_t lights = runway.u8(R::kLights);
  if (lights == 0) return;
  XmlFile& out = run.XmlOut;
  WriteText(out, "    <Lights\n");
  // A lights byte of 0x16 has level 2 in bits 0-1, level 1 in bits 2-3 and bit 4 set: edge
  // "MEDIUM", center "LOW", centerRed "TRUE". The centerRed line also carries the "/>", so it is
  // written in both cases.
  if (const char* edge = kLightLevels[lights & 3]) WriteFormatted(out, "      edge=\"%s\"\n", edge);
  if (const char* center = kLightLevels[lights >> 2 & 3]) WriteFormatted(out, "      center=\"%s\"\n", center);
  WriteText(out, lights & 0x10 ? "      centerRed=\"TRUE\"/>\n" : "      centerRed=\"FALSE\"/>\n");
}

// Offset thresholds, blast pads and overruns, one head per id from 0x0005.
void WritePavement(RunState& run, const ByteView& detail, uint16_t id) {
  // Ordered by id, the two ends alternating: 0x0008 less 0x0005 is 3, the blast pad of the
  // secondary end. The index is not checked here; WriteDetails passes ids from 0x0005 to 0x000A.
  static constexpr const char* kHeads[] = {
      "    <OffsetThreshold end=\"PRIMARY\"\n", "    <OffsetThreshold end=\"SECONDARY\"\n",
      "    <BlastPad end=\"PRIMARY\"\n",        "    <BlastPad end=\"SECONDARY\"\n",
      "    <Overrun end=\"PRIMARY\"\n",         "    <Overrun end=\"SECONDARY\"\n"};
  // SurfaceName's result is copied into a std::string because %s needs a terminating zero, which a
  // string_view does not promise. The temporary lives until the call has returned.
  WriteFormatted(run.XmlOut,
                 "%s"
                 "      length=\"%.2fM\"\n      width=\"%.2fM\"\n"
                 "      surface=\"%s\"/>\n",
                 kHeads[id - R::kFirstPavementId], static_cast<double>(detail.f32(0x08)),
                 static_cast<double>(detail.f32(0x0C)), std::string(SurfaceName(detail.u16(0x06))).c_str());
}

void WriteVasi(RunState& run, const ByteView& detail, uint16_t id) {
  // Again indexed by id without a check: 0x000B and 0x000C are the left and right side of the
  // primary end, 0x000D and 0x000E those of the secondary end.
  static constexpr const char* kHeads[] = {
      "    <Vasi end=\"PRIMARY\" side=\"LEFT\"\n", "    <Vasi end=\"PRIMARY\" side=\"RIGHT\"\n",
      "    <Vasi end=\"SECONDARY\" side=\"LEFT\"\n", "    <Vasi end=\"SECONDARY\" side=\"RIGHT\"\n"};
  WriteFormatted(run.XmlOut,
                 "%s"
                 "      type=\"%s\"\n"
                 "      biasX=\"%.2fM\"\n      biasZ=\"%.2fM\"\n"
                 "      spacing=\"%.2fM\"\n      pitch=\"%.2f\"/>\n",
                 kHeads[id - R::kFirstVasiId], std::string(VasiTypeName(detail.u16(0x06))).c_str(),
                 static_cast<double>(detail.f32(0x08)), static_cast<double>(detail.f32(0x0C)),
                 static_cast<double>(detail.f32(0x10)), static_cast<double>(detail.f32(0x14)));
}

void WriteApproachLights(RunState& run, const ByteView& detail, uint16_t id) {
  // Has to run before the start tag below is begun, as the comment lines cannot stand among the
  // attributes. The older ids are left out because their records need just 8 bytes, and what
  // follows at 0x08 is not part of their layout.
  if (id == N::kPrimaryApproachLightsId || id == N::kSecondaryApproachLightsId)
    WriteUnknownBytes(run, detail, {{N::kApproachLightsUnknown, 8}});
  bool primary = id == R::kPrimaryApproachLightsId || id == N::kPrimaryApproachLightsId;
  // Bits 0-3 are the system, bits 5-7 three switches. 0xA6 gives system 6, "ALSF1", with endLights
  // "TRUE", reil "FALSE" and touchdown "TRUE".
  uint8_t flags = detail.u8(0x06);
  WriteFormatted(run.XmlOut,
                 "%s"
                 "      system=\"%s\"\n"
                 "      strobes=\"%d\"\n"
                 "%s%s%s",
                 primary ? "    <ApproachLights end=\"PRIMARY\"\n" : "    <ApproachLights end=\"SECONDARY\"\n",
                 std::string(ApproachLightSystemName(flags & 0x0F)).c_str(), detail.u8(0x07),
                 flags & 0x20 ? "      endLights=\"TRUE\"\n" : "      endLights=\"FALSE\"\n",
                 flags & 0x40 ? "      reil=\"TRUE\"\n" : "      reil=\"FALSE\"\n",
                 flags & 0x80 ? "      touchdown=\"TRUE\"/>\n" : "      touchdown=\"FALSE\"/>\n");
}

// Where the two runway subrecord kinds differ.
struct RunwayLayout {
  // Applied before the surface is looked up. With the newer layout a word of 0x0083 becomes
  // surface 3 with the transparent bit set; unmasked it would be looked up as 131.
  uint16_t surfaceMask;    // of the word at 0x06
  bool hasTransparent;     // bit 7 of that word
  // Also the smallest size a runway subrecord may have, since the fixed fields end where the
  // details begin.
  size_t details;          // offset of the detail subrecords
  bool newerLights;        // detail ids 0x00B3 and 0x00B4
};

// The whole word is the surface code here, so the mask keeps all 16 bits and no transparent
// attribute is written.
constexpr RunwayLayout kClassicRunway = {0xFFFF, false, R::kDetails, false};
constexpr RunwayLayout kNewerRunway = {N::kSurfaceMask, true, N::kDetails, true};

// The size that the fields of a detail of this id need; 0 for ids that are
// not runway details.
size_t DetailSize(uint16_t id, const RunwayLayout& layout) {
  if (id >= R::kFirstPavementId && id <= R::kLastPavementId) return R::kPavementSize;
  if (id >= R::kFirstVasiId && id <= R::kLastVasiId) return R::kVasiSize;
  if (id == R::kPrimaryApproachLightsId || id == R::kSecondaryApproachLightsId) return R::kApproachLightsSize;
  // Bound to the layout, so that these ids inside a 0x0004 runway yield 0 and are treated as
  // unknown.
  if (layout.newerLights && (id == N::kPrimaryApproachLightsId || id == N::kSecondaryApproachLightsId))
    return N::kApproachLightsSize;
  return 0;
}

void WriteDetails(RunState& run, const ByteView& runway, const RunwayLayout& layout) {
  // The callback's result steers the walk: true goes on to the next detail, false ends it. An
  // unknown id therefore costs just its own record, while one that is too short ends the list.
  WalkRecords(run, runway.tail(layout.details), "subrecord of runway", [&](const ByteView& detail) {
    uint16_t id = detail.u16(RecordHeader::kId);
    size_t needed = DetailSize(id, layout);
    if (needed == 0) {
      WriteMessage(run, 24);
      return true;
    }
    // The writers below read at fixed offsets up to this size, so the check must stay ahead of
    // them. A new kind of detail needs its size in DetailSize as well as a branch here.
    if (detail.size() < needed) {
      ReportDamage(run, "subrecord of runway", detail.fileOffset());
      return false;
    }
    // Upper bounds are enough because DetailSize has already turned away ids below 0x0005 and
    // those between the known groups. The newer approach lights, 0x00B3 and 0x00B4, are above both
    // bounds and reach the last branch.
    if (id <= R::kLastPavementId) {
      WritePavement(run, detail, id);
    } else if (id <= R::kLastVasiId) {
      WriteVasi(run, detail, id);
    } else {
      WriteApproachLights(run, detail, id);
    }
    return true;
  });
}

void WriteRunwayElement(AirportSection& airport, const ByteView& runway, const RunwayLayout& layout) {
  RunState& run = airport.Run();
  // Covers the fixed fields read below, the last of which is the pattern byte at 0x33, and for the
  // newer layout the block from 0x34 to 0x43 too. Nothing has been written yet, so returning
  // leaves no open element behind.
  if (runway.size() < layout.details) {
    ReportDamage(run, "runway subrecord", runway.fileOffset());
    return;
  }
  uint16_t surfaceWord = runway.u16(R::kSurface);
  std::string transparent;
  if (layout.hasTransparent) {
    // Written ahead of the Runway start tag for the same reason as with the approach lights. The
    // first run is the high byte of the surface word, at 0x07 because the word is stored low byte
    // first.
    WriteUnknownBytes(run, runway, {{N::kUnknownSurfaceBits, 1}, {N::kUnknownBlock, N::kUnknownBlockSize}});
    // The FS9 compiler does not know transparent runways.
    transparent = surfaceWord & N::kTransparent ? "    transparent=\"TRUE\"\n" : "    transparent=\"FALSE\"\n";
    // The text brings its own line breaks and comment marks, as it is set between the surface and
    // takeoff attributes. For the classic layout it stays empty and adds nothing there.
    if (run.Fs9Mode) transparent = "<!--\n" + transparent + "-->\n";
  }
  // A set bit means "NO" for takeoff and landing but "RIGHT" for the pattern. 0x06 thus gives
  // primaryTakeoff "YES", primaryLanding "NO" and primaryPattern "RIGHT", with the secondary end
  // at "YES", "YES" and "LEFT".
  uint8_t pattern = runway.u8(R::kPattern);
  // The units differ by field: the altitude is whole millimetres, so 119400 is written as
  // "119.40M", while length and width are already metres. The pattern altitude is stored in metres
  // but written in feet. The format ends with ">", which leaves the element open for the children
  // that follow.
  WriteFormatted(run.XmlOut,
                 "  <Runway number=\"%s\" designator=\"%s\"\n"
                 "    lat=\"%s\"\n"
                 "    lon=\"%s\"\n"
                 "    alt=\"%.2fM\"\n"
                 "    length=\"%.2fM\"\n    width=\"%.2fM\"\n"
                 "    heading=\"%.2f\"\n    surface=\"%s\"\n"
                 "%s"
                 "%s%s%s%s%s%s"
                 "    patternAltitude=\"%.1fF\">\n",
                 RunwayNumberName(runway.u8(R::kNumber)).c_str(),
                 RunwayDesignatorName(runway.u8(R::kDesignator)).c_str(),
                 LatitudeText(runway.u32(R::kLatitude)).view(), LongitudeText(runway.u32(R::kLongitude)).view(),
                 runway.i32(R::kAltitude) * kMillimetresToMetres, static_cast<double>(runway.f32(R::kLength)),
                 static_cast<double>(runway.f32(R::kWidth)), static_cast<double>(runway.f32(R::kHeading)),
                 std::string(SurfaceName(surfaceWord & layout.surfaceMask)).c_str(), transparent.c_str(),
                 pattern & 0x01 ? "    primaryTakeoff=\"NO\"\n" : "    primaryTakeoff=\"YES\"\n",
                 pattern & 0x02 ? "    primaryLanding=\"NO\"\n" : "    primaryLanding=\"YES\"\n",
                 pattern & 0x04 ? "    primaryPattern=\"RIGHT\"\n" : "    primaryPattern=\"LEFT\"\n",
                 pattern & 0x08 ? "    secondaryTakeoff=\"NO\"\n" : "    secondaryTakeoff=\"YES\"\n",
                 pattern & 0x10 ? "    secondaryLanding=\"NO\"\n" : "    secondaryLanding=\"YES\"\n",
                 pattern & 0x20 ? "    secondaryPattern=\"RIGHT\"\n" : "    secondaryPattern=\"LEFT\"\n",
                 runway.f32(R::kPatternAltitude) * kMetresToFeet);
  // Markings and lights both read the byte at 0x32: the markings take bits 5-7, the lights bits
  // 0-4.
  WriteMarkings(run, runway);
  WriteLights(run, runway);
  WriteDetails(run, runway, layout);
  // Each end's Ils lands inside the Runway, after the details.
  if (uint32_t code = runway.u32(R::kPrimaryIls)) FindIls(run, airport.ident, code, true);
  // A code of 0 means that this end has no ILS, so no search is made. The last argument tells the
  // ends apart, true for the primary and false for the secondary.
  if (uint32_t code = runway.u32(R::kSecondaryIls)) FindIls(run, airport.ident, code, false);
  WriteText(run.XmlOut, "  </Runway>\n\n");
}

}  // namespace

void WriteRunway(AirportSection& airport, const ByteView& runway) { WriteRunwayElement(airport, runway, kClassicRunway); }

void WriteNewerRunway(AirportSection& airport, const ByteView& runway) {
  WriteRunwayElement(airport, runway, kNewerRunway);
}

}  // namespace tarnwick

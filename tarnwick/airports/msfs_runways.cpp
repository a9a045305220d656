/*
 * Turns one runway subrecord into a Runway element with its children. The child records are
 * gathered before the head is written, since one of them supplies the marking biases, which are
 * attributes of the head. They are kept as views in lists by kind, checked for size on the way in,
 * so the writers can read by fixed offset. After the head the lists go out one by one in the
 * schema's order, and comments on unknown children come last before the closing tag.
 */
#include "tarnwick/airports/msfs_runways.h"

#include <cmath>
#include <string>
#include <vector>

#include "tarnwick/airports/airport_section.h"
#include "tarnwick/airports/msfs_ils.h"
#include "tarnwick/airports/msfs_keywords.h"
#include "tarnwick/airports/msfs_values.h"
#include "tarnwick/driver/format.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/record_walk.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"

namespace tarnwick {

using R = MsfsRunwayRecord;

namespace {

// Marking attributes of bytes 0x30 and 0x31 (bit 0 first) and of bits 5-7
// of byte 0x32.
constexpr const char* kMarkingsA[] = {"edges", "threshold", "fixedDistance", "touchdown",
                                      "dashes", "ident", "precision", "edgePavement"};
constexpr const char* kMarkingsB[] = {"singleEnd", "primaryClosed", "secondaryClosed", "primaryStol",
                                      "secondaryStol", "alternateThreshold", "alternateFixedDistance",
                                      "alternateTouchdown"};
constexpr const char* kLightMarkings[] = {"alternatePrecision", "leadingZeroIdent", "noThresholdEndArrows"};

// The children of one runway, gathered so that they can be written in the
// schema's order, which is not the order of the file.
struct RunwayChildren {
  ByteView markingBias;  // empty: none, both biases 0
  // Each list keeps the order of the file. Both ends share the threshold and overrun lists, and
  // the record id read from the view tells the end at writing time.
  std::vector<ByteView> deformations, thresholds, overruns, vasis;
  std::string unknown;   // comments naming children of other ids
};

// The smallest size a child must have for the fixed reads of its writer, or 0 for an id that has
// no writer. VASI ids are tested as a range: 0x000E gives kVasiSize, 0x000F gives 0.
size_t ChildSize(uint16_t id) {
  switch (id) {
    case R::kPrimaryThresholdId:
    case R::kSecondaryThresholdId:
    case R::kPrimaryOverrunId:
    case R::kSecondaryOverrunId: return R::kPavementSize;
    case R::kDeformationId: return R::kDeformationSize;
    case R::kMarkingBiasId: return R::kMarkingBiasSize;
    default: return id >= R::kFirstVasiId && id <= R::kLastVasiId ? R::kVasiSize : 0;
  }
}

RunwayChildren GatherChildren(RunState& run, const ByteView& runway) {
  RunwayChildren children;
  WalkRecords(run, runway.tail(R::kChildren), "subrecord of runway", [&](const ByteView& child) {
    uint16_t id = child.u16(RecordHeader::kId);
    size_t needed = ChildSize(id);
    if (needed == 0) {
      // Blast pads and approach lights have not been seen in these files.
      AppendFormatted(children.unknown,
                      "    <!-- unknown type of subrecord in runway, Id = %X, Offset = %zX, size = %zX -->\n",
                      static_cast<unsigned>(id), child.fileOffset(), child.size());
      return true;
    }
    // The writers rely on this test: the last VASI field, at 0x14, ends at 0x18, which is
    // kVasiSize. A longer child passes and its extra bytes are not read.
    if (child.size() < needed) {
      ReportDamage(run, "subrecord of runway", child.fileOffset());
      return true;
    }
    switch (id) {
      // A second marking bias child replaces the first, while repeats of the other kinds are each
      // kept.
      case R::kMarkingBiasId: children.markingBias = child; break;
      case R::kDeformationId: children.deformations.push_back(child); break;
      case R::kPrimaryThresholdId:
      case R::kSecondaryThresholdId: children.thresholds.push_back(child); break;
      case R::kPrimaryOverrunId:
      case R::kSecondaryOverrunId: children.overruns.push_back(child); break;
      // ChildSize has turned away the other ids, so what arrives here is a VASI. An id newly given
      // a size there needs its own case here, or WriteVasi would index its tables with it.
      default: children.vasis.push_back(child); break;
    }
    return true;
  });
  return children;
}

void WriteDeformation(XmlFile& out, const ByteView& child) {
  MsfsElement e("    ", "RunwayDeformation");
  e.F32("ratio", child.f32(0x08)).F32("alt", child.f32(0x0C));
  // Control points that are not given are stored as NaN.
  if (float before = child.f32(0x10); !std::isnan(before)) e.F32("controlPointBefore", before);
  if (float after = child.f32(0x14); !std::isnan(after)) e.F32("controlPointAfter", after);
  e.WriteEmpty(out);
}

void WriteMarkings(XmlFile& out, const ByteView& runway) {
  uint8_t a = runway.u8(R::kMarkingsA);
  uint8_t b = runway.u8(R::kMarkingsB);
  uint8_t lights = runway.u8(R::kLights);
  MsfsElement e("    ", "Markings");
  // The table index is the bit number: 0x05 sets edges and fixedDistance and clears the other six.
  for (int bit = 0; bit < 8; ++bit) e.Flag(kMarkingsA[bit], a >> bit & 1);
  for (int bit = 0; bit < 8; ++bit) e.Flag(kMarkingsB[bit], b >> bit & 1);
  for (int bit = 5; bit < 8; ++bit) e.Flag(kLightMarkings[bit - 5], lights >> bit & 1);
  e.WriteEmpty(out);
}

void WriteLights(XmlFile& out, const ByteView& runway) {
  uint8_t lights = runway.u8(R::kLights);
  MsfsElement e("    ", "Lights");
  // Two bits hold a level from 0 to 3 and the keyword table covers those four, so no null reaches
  // Attribute. 0x1B gives edge 3, center 2 and centerRed set.
  e.Attribute("edge", MsfsLightLevelKeyword(lights & 3))
      .Attribute("center", MsfsLightLevelKeyword(lights >> 2 & 3))
      .Flag("centerRed", lights & 0x10);
  e.WriteEmpty(out);
}

// An offset threshold or an overrun: 32 bytes with a material GUID.
void WritePavement(XmlFile& out, const ByteView& child, const char* element, bool primary) {
  MsfsElement e("    ", element);
  e.Attribute("end", primary ? "PRIMARY" : "SECONDARY")
      .F32("length", child.f32(0x18))
      .F32("width", child.f32(0x1C))
      .Guid("surface", child, 0x08);
  // With a null keyword no attribute is added, just a comment that WriteEmpty puts ahead of the
  // element; the empty name goes unused.
  if (uint16_t code = child.u16(0x06)) e.Keyword("", nullptr, "surface", code);
  e.WriteEmpty(out);
}

void WriteVasi(XmlFile& out, const ByteView& child) {
  static constexpr const char* kEnds[] = {"PRIMARY", "PRIMARY", "SECONDARY", "SECONDARY"};
  static constexpr const char* kSides[] = {"LEFT", "RIGHT", "LEFT", "RIGHT"};
  // Id 0x000D gives 2, which is SECONDARY and LEFT. The index stays below 4 because GatherChildren
  // lets no id outside the range into the list.
  size_t which = child.u16(RecordHeader::kId) - R::kFirstVasiId;
  uint16_t type = child.u16(0x06);
  MsfsElement e("    ", "Vasi");
  e.Attribute("end", kEnds[which])
      .Attribute("side", kSides[which])
      .Keyword("type", MsfsVasiTypeKeyword(type), "VASI type", type)
      .F32("biasX", child.f32(0x08))
      .F32("biasZ", child.f32(0x0C))
      .F32("spacing", child.f32(0x10))
      .F32("pitch", child.f32(0x14));
  e.WriteEmpty(out);
}

}  // namespace

void WriteMsfsRunway(AirportSection& airport, const ByteView& runway) {
  RunState& run = airport.Run();
  XmlFile& out = run.XmlOut;
  // One test covers the fixed reads below, as the last field, the colour at 0x5C, ends at
  // kChildren, 0x60.
  if (runway.size() < R::kChildren) {
    ReportDamage(run, "runway subrecord", runway.fileOffset());
    return;
  }
  RunwayChildren children = GatherChildren(run, runway);

  uint8_t surface = runway.u8(R::kSurface);
  uint8_t number = runway.u8(R::kNumber);
  uint8_t designator = runway.u8(R::kDesignator);
  uint8_t pattern = runway.u8(R::kPattern);
  float falloff = runway.f32(R::kFalloff);
  MsfsElement head("  ", "Runway");
  head.Latitude("lat", runway.u32(R::kLatitude))
      .Longitude("lon", runway.u32(R::kLongitude))
      .Millimetres("alt", runway.i32(R::kAltitude))
      .Guid("surface", runway, R::kMaterial);
  // What a surface keyword instead of a material would store is not known.
  if (surface & 0x7F) head.Keyword("", nullptr, "runway surface", surface & 0x7F);
  head.Flag("transparent", surface & 0x80)
      .F32("heading", runway.f32(R::kHeading))
      .F32("length", runway.f32(R::kLength))
      .F32("width", runway.f32(R::kWidth))
      .Keyword("number", MsfsRunwayNumberKeyword(number), "runway number", number)
      .Keyword("designator", MsfsDesignatorKeyword(designator), "runway designator", designator)
      .F32("patternAltitude", runway.f32(R::kPatternAltitude));
  // The compiler stores -1 for a runway without falloff.
  if (falloff != -1.0f) head.F32("falloff", falloff);
  // The takeoff and landing bits and bit 6 are inverted: a set bit turns the attribute off. 0x24
  // gives RIGHT for both patterns and leaves takeoff and landing on at both ends.
  head.Flag("primaryTakeoff", !(pattern & 0x01))
      .Flag("primaryLanding", !(pattern & 0x02))
      .Attribute("primaryPattern", pattern & 0x04 ? "RIGHT" : "LEFT")
      .Flag("secondaryTakeoff", !(pattern & 0x08))
      .Flag("secondaryLanding", !(pattern & 0x10))
      .Attribute("secondaryPattern", pattern & 0x20 ? "RIGHT" : "LEFT");
  // Without its 0x0065 child both biases are 0.
  const ByteView& bias = children.markingBias;
  head.F32("primaryMarkingBias", bias.empty() ? 0.0f : bias.f32(0x08))
      .F32("secondaryMarkingBias", bias.empty() ? 0.0f : bias.f32(0x0C))
      .Flag("groundMerging", !(pattern & 0x40));
  // Must follow the last attribute, because it ends the tag. Comments that head gathered on
  // unknown codes are written before the tag.
  head.WriteOpen(out);

  for (const ByteView& d : children.deformations) WriteDeformation(out, d);
  WriteColoration(out, "    ", runway.u32(R::kColour));
  WriteMarkings(out, runway);
  WriteLights(out, runway);
  for (const ByteView& t : children.thresholds)
    WritePavement(out, t, "OffsetThreshold", t.u16(RecordHeader::kId) == R::kPrimaryThresholdId);
  for (const ByteView& o : children.overruns)
    WritePavement(out, o, "Overrun", o.u16(RecordHeader::kId) == R::kPrimaryOverrunId);
  for (const ByteView& v : children.vasis) WriteVasi(out, v);
  // An ident code of 0 means no ILS at this end. The last argument tells the primary end from the
  // secondary.
  if (uint32_t code = runway.u32(R::kPrimaryIls)) WriteMsfsRunwayIls(run, airport.ident, code, true);
  if (uint32_t code = runway.u32(R::kSecondaryIls)) WriteMsfsRunwayIls(run, airport.ident, code, false);
  WriteText(out, children.unknown);
  WriteText(out, "  </Runway>\n\n");
}

}  // namespace tarnwick

/*
 * Writes the ground markings of an airport, each from a single subrecord: aprons, painted lines,
 * hatched areas and edge-light runs. Each writer checks that the fixed fields are there, turns
 * them into attributes and then adds the vertex list as children. An element with nothing inside
 * is closed at once instead of getting an end tag. The writers keep no state between calls and
 * leave the surrounding container to the caller.
 */
#include "tarnwick/airports/msfs_aprons.h"

#include <string>

#include "tarnwick/airports/msfs_keywords.h"
#include "tarnwick/airports/msfs_values.h"
#include "tarnwick/driver/format.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"

namespace tarnwick {

namespace {

// The elements sit two levels below Airport, inside their container, and their children one level
// deeper. The end tags below carry the same four spaces as literal text.
constexpr const char* kIndent = "    ";
constexpr const char* kChildIndent = "      ";

// The airport writer makes the same test before it opens a container. With the test here as well,
// each writer can also be called by itself.
bool HasFixedPart(RunState& run, const ByteView& subrecord, size_t size, const char* what) {
  if (subrecord.size() >= size) return true;
  ReportDamage(run, what, subrecord.fileOffset());
  return false;
}

// The element with its vertices, or closed at once when it has none.
void WriteWithVertices(RunState& run, MsfsElement& element, const char* endTag, const ByteView& subrecord,
                       size_t start, uint32_t count, const char* what, const std::string& before = {}) {
  // Text in `before` forces the open form even without vertices, as it has to stand between the
  // start and end tags.
  if (count == 0 && before.empty()) {
    element.WriteEmpty(run.XmlOut);
    return;
  }
  element.WriteOpen(run.XmlOut);
  WriteText(run.XmlOut, before);
  WriteVertices(run, kChildIndent, subrecord, start, count, what);
  WriteText(run.XmlOut, endTag);
}

}  // namespace

void WriteMsfsApron(RunState& run, const ByteView& subrecord) {
  using R = MsfsApronRecord;
  if (!HasFixedPart(run, subrecord, R::kVertices, "apron subrecord")) return;
  uint8_t flags = subrecord.u8(R::kFlags);
  MsfsElement e(kIndent, "Apron");
  // A material of zeros means none, so the attribute is left out instead of naming an empty GUID.
  if (!IsZeroGuid(subrecord, R::kMaterial)) e.Guid("surface", subrecord, R::kMaterial);
  // The low four bits are written as stored and the next three inverted. Flags of 0x13 set
  // drawSurface and drawDetail, turn groundMerging off and leave both vegetation exclusions on.
  e.Flag("drawSurface", flags & 0x01)
      .Flag("drawDetail", flags & 0x02)
      .Flag("localUV", flags & 0x04)
      .Flag("stretchUV", flags & 0x08)
      .Number("priority", subrecord.i32(R::kPriority))
      .F32("tiling", subrecord.f32(R::kTiling))
      .F32("heading", subrecord.f32(R::kHeading))
      .F32("falloff", subrecord.f32(R::kFalloff))
      .Number("opacity", subrecord.u8(R::kOpacity))
      .Flag("groundMerging", !(flags & 0x10))
      .Flag("excludeVegetationAround", !(flags & 0x20))
      .Flag("excludeVegetationInside", !(flags & 0x40));
  uint32_t colour = subrecord.u32(R::kColour);
  uint32_t count = subrecord.u16(R::kVertexCount);
  // The colour becomes a child element, so it keeps the apron open even when there are no
  // vertices.
  if (colour == 0 && count == 0) {
    e.WriteEmpty(run.XmlOut);
    return;
  }
  e.WriteOpen(run.XmlOut);
  WriteColoration(run.XmlOut, kChildIndent, colour);
  WriteVertices(run, kChildIndent, subrecord, R::kVertices, count, "apron vertex list");
  WriteText(run.XmlOut, "    </Apron>\n");
}

void WriteMsfsPaintedLine(RunState& run, const ByteView& subrecord) {
  using R = MsfsPaintedLineRecord;
  if (!HasFixedPart(run, subrecord, R::kVertices, "painted line subrecord")) return;
  uint8_t type = subrecord.u8(R::kType);
  uint8_t trueAngle = subrecord.u8(R::kTrueAngle);
  MsfsElement e(kIndent, "PaintedLine");
  e.Keyword("type", MsfsPaintedLineTypeKeyword(type), "painted line type", type)
      .Keyword("trueAngle", MsfsTrueAngleKeyword(trueAngle), "true angle", trueAngle);
  if (!IsZeroGuid(subrecord, R::kMaterial)) e.Guid("surface", subrecord, R::kMaterial);
  WriteWithVertices(run, e, "    </PaintedLine>\n", subrecord, R::kVertices, subrecord.u16(R::kVertexCount),
                    "painted line vertex list");
}

void WriteMsfsHatchedArea(RunState& run, const ByteView& subrecord) {
  using R = MsfsHatchedAreaRecord;
  if (!HasFixedPart(run, subrecord, R::kVertices, "painted hatched area subrecord")) return;
  // Two bytes wide here but one byte in a painted line; both go through the same keyword table, so
  // code 4 is EDGE_LINE_SOLID in either.
  uint16_t type = subrecord.u16(R::kType);
  MsfsElement e(kIndent, "PaintedHatchedArea");
  e.F32("heading", subrecord.f32(R::kHeading))
      .F32("spacing", subrecord.f32(R::kSpacing))
      .Keyword("type", MsfsPaintedLineTypeKeyword(type), "painted line type", type);
  WriteWithVertices(run, e, "    </PaintedHatchedArea>\n", subrecord, R::kVertices, subrecord.u16(R::kVertexCount),
                    "painted hatched area vertex list");
}

void WriteMsfsEdgeLights(RunState& run, const ByteView& subrecord) {
  using R = MsfsEdgeLightsRecord;
  if (!HasFixedPart(run, subrecord, R::kVertices, "apron edge lights subrecord")) return;
  MsfsElement e(kIndent, "EdgeLights");
  e.F32("spacing", subrecord.f32(R::kSpacing));
  // These files keep no edge list; one that is there is named, not read.
  std::string edges;
  // The comment put together here goes in front of the vertices. It shows in the output that edges
  // were left out, and a count of 0 adds nothing.
  if (uint16_t count = subrecord.u16(R::kEdgeCount)) {
    edges = kChildIndent;
    AppendFormatted(edges, "<!-- edge list of %u entries not written -->\n", count);
  }
  WriteWithVertices(run, e, "    </EdgeLights>\n", subrecord, R::kVertices, subrecord.u16(R::kVertexCount),
                    "apron edge lights vertex list", edges);
}

}  // namespace tarnwick

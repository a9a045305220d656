#include "tarnwick/airports/aprons_fences.h"

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "tarnwick/airports/airport_keywords.h"
#include "tarnwick/airports/airport_section.h"
#include "tarnwick/airports/newer_airport.h"
#include "tarnwick/airports/taxiway_network.h"
#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/section_directory.h"
#include "tarnwick/driver/xml_out.h"
#include "tarnwick/driver/xml_text.h"
#include "tarnwick/objects/scenery_object_section.h"

namespace tarnwick {

void AirportSection::CloseAprons() {
  if (!apronsOpen) return;
  WriteText(run.XmlOut, "  </Aprons>\n\n");
  apronsOpen = false;
}

namespace {

// A vertex: u32 longitude code at 0, u32 latitude code at 4.
constexpr size_t kVertexSize = 8;

// Apron vertex subrecord (0x0037).
constexpr size_t kApronVertexCount = 0x07;  // u16
constexpr size_t kApronVertices = 0x09;

// Apron subrecord (0x0030).
constexpr size_t kApronSurface = 0x06;  // u8
constexpr size_t kApronFlags = 0x07;    // u8: bit 0 drawSurface, bit 1 drawDetail
constexpr size_t kApronLength = 0x08;

// Aprons of current editors (0x0041) and newer compilers (0x00B0): the 0x0030
// fields, 16 bytes of unknown meaning (a material GUID?) and a triangulation
// of the outline (counts, 8-byte vertices, 6-byte triangles), which the XML
// does not need; 0x00B0 has an s32 altitude in millimetres before the counts.
constexpr size_t kApronUnknownBlock = 0x08;
constexpr size_t kApronUnknownBlockSize = 16;
constexpr size_t kEditorApronCounts = 0x18;  // u16 vertex count, u16 triangle count
constexpr size_t kNewerApronAltitude = 0x18;
constexpr size_t kNewerApronCounts = 0x1C;
constexpr size_t kTriangleSize = 6;

// Apron vertex list of newer compilers (0x00AF): surface at 0x06, a byte and
// 16 bytes of unknown meaning, the altitude, then the count and vertices.
constexpr size_t kNewerVertexUnknownByte = 0x07;
constexpr size_t kNewerVertexCount = 0x1C;  // u16
constexpr size_t kNewerVertices = 0x1E;

// Apron edge lights subrecord (0x0031).
constexpr size_t kEdgeVertexCount = 0x08;  // u16
constexpr size_t kEdgeCount = 0x0A;        // u16
constexpr size_t kEdgeVertices = 0x18;     // the vertices, then the edges
constexpr size_t kEdgeSize = 8;
constexpr size_t kEdgeStart = 4;  // u16 index of the start vertex
constexpr size_t kEdgeEnd = 6;    // u16 index of the end vertex

// Blast and boundary fence subrecords (0x0038, 0x0039).
constexpr size_t kFenceVertexCount = 0x06;  // u16
constexpr size_t kFenceInstanceId = 0x08;   // GUID
constexpr size_t kFenceProfile = 0x18;      // GUID
constexpr size_t kFenceVertices = 0x28;

// Jetway subrecord (0x003A).
constexpr size_t kJetwayParkingNumber = 0x06;  // u16
constexpr size_t kJetwayGateName = 0x08;       // u16 parking-name code
constexpr size_t kJetwayObject = 0x0E;         // embedded scenery-object record

// Tower scenery object subrecord (0x0066).
constexpr size_t kTowerObjectSize = 0x02;  // u16, the low half of the head's size
constexpr size_t kTowerObject = 0x0A;      // embedded scenery-object record

// Embedded library-object record, and the attachment marker after it.
constexpr size_t kLibraryName = 0x2C;    // GUID
constexpr size_t kLibraryScale = 0x3C;   // f32
constexpr size_t kLibraryLength = 0x40;  // the marker's u16 id stands here
constexpr size_t kMarkerLength = 0x42;   // u16: the attached record starts this far after the marker

// Attached-object record of a tower object.
constexpr size_t kAttachedKind = 0x00;
constexpr size_t kAttachedLength = 0x02;   // u16, the record's own length
constexpr size_t kAttachPointName = 0x04;  // u16 offset of the text in the record
constexpr size_t kAttachedPitch = 0x06;
constexpr size_t kAttachedBank = 0x08;
constexpr size_t kAttachedHeading = 0x0A;
constexpr size_t kBiasX = 0x0C;  // f32
constexpr size_t kBiasY = 0x10;
constexpr size_t kBiasZ = 0x14;
constexpr size_t kAttachedFixedLength = 0x2C;
constexpr size_t kEffectName = 0x2C;  // 80-byte field
constexpr size_t kEffectNameField = 80;
constexpr size_t kEffectParams = 0x7C;  // text with its zero byte
constexpr size_t kBeaconCode = 0x2C;    // u32
constexpr size_t kBeaconLength = 0x30;

// How many entries of a list of `count` entries at `start` lie whole inside
// the view.
uint32_t WholeEntries(const ByteView& view, size_t start, uint32_t count, size_t entrySize) {
  size_t room = start < view.size() ? (view.size() - start) / entrySize : 0;
  return count <= room ? count : static_cast<uint32_t>(room);
}

void WriteVertex(XmlFile& out, const ByteView& list, size_t at) {
  WriteFormatted(out, "      <Vertex lat=\"%s\" lon=\"%s\"/>\n", LatitudeText(list.u32(at + 4)).view(),
                 LongitudeText(list.u32(at)).view());
}

// The vertices of a list of `count` vertices at `start`; those that do not
// lie whole in the view are left out (the caller reports them).
void WriteVertices(XmlFile& out, const ByteView& list, size_t start, uint32_t count) {
  uint32_t whole = WholeEntries(list, start, count, kVertexSize);
  for (uint32_t i = 0; i < whole; ++i) WriteVertex(out, list, start + size_t{i} * kVertexSize);
}

// True when the list of `count` entries at `start` does not fit in the view;
// it is then reported as a damaged `what`.
bool ListDamaged(RunState& run, const ByteView& view, size_t start, uint32_t count, size_t entrySize,
                 const char* what) {
  if (start <= view.size() && WholeEntries(view, start, count, entrySize) == count) return false;
  ReportDamage(run, what, view.fileOffset() + start);
  return true;
}

void OpenAprons(AirportSection& airport) {
  if (airport.apronsOpen) return;
  WriteText(airport.Run().XmlOut, "  <Aprons>\n");
  airport.apronsOpen = true;
}

// True when `inner` lies inside `outer` (both views of the input).
bool Inside(const ByteView& inner, const ByteView& outer) {
  if (inner.fileOffset() < outer.fileOffset()) return false;
  return outer.has(inner.fileOffset() - outer.fileOffset(), inner.size());
}

// The last apron vertex list belongs to this apron when it lies inside the
// current airport record and ends before the apron; a list left from an
// earlier airport never does.
bool VerticesBelongTo(const AirportSection& airport, const ByteView& apron) {
  const ByteView& vertices = airport.lastApronVertices;
  if (vertices.empty() || !Inside(vertices, airport.airportRecord)) return false;
  return vertices.fileOffset() + vertices.size() <= apron.fileOffset();
}

// A text for an attribute value; inside a comment no two hyphens stay
// adjacent.
std::string AttributeText(std::string_view text, bool inComment) {
  std::string escaped = EscapeAttribute(text);
  return inComment ? CommentSafe(escaped) : escaped;
}

struct FenceTemplate {
  const char* head;
  const char* end;
  const char* subrecord;  // names for damage reports
  const char* vertexList;
};

void WriteFence(RunState& run, const ByteView& subrecord, const FenceTemplate& kind) {
  if (subrecord.size() < kFenceVertices) {
    ReportDamage(run, kind.subrecord, subrecord.fileOffset());
    return;
  }
  uint32_t count = subrecord.u16(kFenceVertexCount);
  ListDamaged(run, subrecord, kFenceVertices, count, kVertexSize, kind.vertexList);

  XmlFile& out = run.XmlOut;
  if (run.Fs9Mode) WriteText(out, "<!--\n");
  WriteText(out, kind.head);
  WriteFormatted(out, "      profile=\"%s\"\n", FormatGuid(subrecord, kFenceProfile).c_str());
  WriteFormatted(out, "      instanceId=\"%s\">\n", FormatGuid(subrecord, kFenceInstanceId).c_str());
  WriteVertices(out, subrecord, kFenceVertices, count);
  WriteText(out, kind.end);
  if (run.Fs9Mode) WriteText(out, "-->\n");
}

// The attached object of a tower object, as a view of its own length, or
// nothing (reported) when the marker's offset or the record's length leads
// outside the embedded object or the length is below the fixed part.
std::optional<ByteView> TowerAttachment(RunState& run, const ByteView& object) {
  auto markerLength = object.getU16(kMarkerLength);
  std::optional<ByteView> attached;
  if (markerLength) {
    size_t at = kLibraryLength + *markerLength;
    auto length = object.getU16(at + kAttachedLength);
    if (length && *length >= kAttachedFixedLength) attached = object.sub(at, *length);
  }
  if (!attached) ReportDamage(run, "tower attached object record", object.fileOffset() + kLibraryLength);
  return attached;
}

// True when the attached record holds its attach-point name (with its zero
// byte) and the kind data of its kind.
bool AttachedObjectIntact(const ByteView& attached) {
  size_t nameOffset = attached.u16(kAttachPointName);
  std::string_view name = attached.cstr(nameOffset);
  if (nameOffset >= attached.size() || name.size() >= attached.size() - nameOffset) return false;
  switch (attached.u16(kAttachedKind)) {
    case kLibraryObjectId: return attached.size() >= kLibraryLength;
    case kBeaconId: return attached.size() >= kBeaconLength;
    case kEffectId: {
      if (attached.size() <= kEffectParams) return false;
      return attached.cstr(kEffectParams).size() < attached.size() - kEffectParams;
    }
    default: return true;
  }
}

// The short AttachedObject of a tower object: no instanceId, no RandomAttach.
void WriteTowerAttachedObject(RunState& run, const ByteView& attached, bool inComment) {
  if (!AttachedObjectIntact(attached)) {
    ReportDamage(run, "tower attached object record", attached.fileOffset());
    return;
  }
  XmlFile& out = run.XmlOut;
  std::string_view name = attached.cstr(attached.u16(kAttachPointName));
  WriteText(out, "  <AttachedObject\n");
  WriteFormatted(out, "    attachpointName=\"%s\"\n", AttributeText(name, inComment).c_str());
  WriteFormatted(out, "    pitch=\"%.2f\"\n    bank=\"%.2f\"\n    heading=\"%.2f\">\n",
                 attached.u16(kAttachedPitch) * kHeading16ToDegrees, attached.u16(kAttachedBank) * kHeading16ToDegrees,
                 attached.u16(kAttachedHeading) * kHeading16ToDegrees);
  WriteText(out, "    <BiasXYZ\n");
  WriteFormatted(out, "      biasX=\"%.2f\"\n", attached.f32(kBiasX));
  WriteFormatted(out, "      biasY=\"%.2f\"\n", attached.f32(kBiasY));
  WriteFormatted(out, "      biasZ=\"%.2f\"/>\n", attached.f32(kBiasZ));
  switch (attached.u16(kAttachedKind)) {
    case kLibraryObjectId: WriteLibraryObject(run, attached); break;
    case kEffectId: {
      std::string_view effect = attached.sub(kEffectName, kEffectNameField)->cstr(0);
      WriteText(out, "  <Effect\n");
      WriteFormatted(out, "    effectName=\"%s\"\n", AttributeText(effect, inComment).c_str());
      if (attached.u8(kEffectParams) != 0)
        WriteFormatted(out, "    effectParams=\"%s\"\n",
                       AttributeText(attached.cstr(kEffectParams), inComment).c_str());
      WriteText(out, "  />\n");
      break;
    }
    case kBeaconId: WriteText(out, BeaconLine(attached.u32(kBeaconCode))); break;
    default: break;
  }
  WriteText(out, "  </AttachedObject>\n");
}

}  // namespace

namespace {

// Where a vertex list keeps its count (u16) and its vertices.
struct VertexListLayout {
  size_t count;
  size_t vertices;
};

VertexListLayout VertexListOf(const ByteView& list) {
  if (list.u16(RecordHeader::kId) == kNewerApronVerticesId) return {kNewerVertexCount, kNewerVertices};
  return {kApronVertexCount, kApronVertices};
}

// The triangulation of an 0x0041 or 0x00B0 apron must lie inside it; it is
// not written, so damage there is reported and the apron written all the same.
void CheckTriangulation(RunState& run, const ByteView& apron, size_t countsAt) {
  uint32_t vertices = apron.u16(countsAt);
  uint32_t triangles = apron.u16(countsAt + 2);
  size_t length = countsAt + 4 + size_t{vertices} * kVertexSize + size_t{triangles} * kTriangleSize;
  if (length > apron.size()) ReportDamage(run, "apron triangulation", apron.fileOffset() + countsAt);
}

}  // namespace

void WriteApronVertices(AirportSection& airport, const ByteView& subrecord) {
  RunState& run = airport.Run();
  VertexListLayout layout = VertexListOf(subrecord);
  uint32_t count = subrecord.u16(layout.count);
  ListDamaged(run, subrecord, layout.vertices, count, kVertexSize, "apron vertex list");
  airport.lastApronVertices = subrecord;
  OpenAprons(airport);
  if (layout.vertices == kNewerVertices) {
    WriteUnknownBytes(run, subrecord,
                      {{kNewerVertexUnknownByte, 1}, {kApronUnknownBlock, kApronUnknownBlockSize}});
  }
}

void WriteApron(AirportSection& airport, const ByteView& subrecord) {
  RunState& run = airport.Run();
  uint16_t id = subrecord.u16(RecordHeader::kId);
  bool editor = id == kEditorApronId;
  bool newer = id == kNewerApronId;
  size_t fixedLength = newer ? kNewerApronCounts + 4 : editor ? kEditorApronCounts + 4 : kApronLength;
  if (subrecord.size() < fixedLength) {
    ReportDamage(run, "apron subrecord", subrecord.fileOffset());
    return;
  }
  OpenAprons(airport);
  if (editor || newer) {
    CheckTriangulation(run, subrecord, newer ? kNewerApronCounts : kEditorApronCounts);
    WriteUnknownBytes(run, subrecord, {{kApronUnknownBlock, kApronUnknownBlockSize}});
  }
  XmlFile& out = run.XmlOut;
  std::string_view surface = SurfaceName(subrecord.u8(kApronSurface));
  uint8_t flags = subrecord.u8(kApronFlags);
  WriteFormatted(out, "    <Apron surface=\"%.*s\"\n", static_cast<int>(surface.size()), surface.data());
  WriteText(out, (flags & 0x01) ? "      drawSurface=\"TRUE\"\n" : "      drawSurface=\"FALSE\"\n");
  if (!newer) {
    WriteText(out, (flags & 0x02) ? "      drawDetail=\"TRUE\">\n" : "      drawDetail=\"FALSE\">\n");
  } else {
    // The FS9 compiler knows no apron altitude.
    WriteText(out, (flags & 0x02) ? "      drawDetail=\"TRUE\"\n" : "      drawDetail=\"FALSE\"\n");
    double alt = subrecord.i32(kNewerApronAltitude) * kMillimetresToMetres;
    if (run.Fs9Mode)
      WriteFormatted(out, "<!--\n      alt=\"%.3fM\"\n-->\n      >\n", alt);
    else
      WriteFormatted(out, "      alt=\"%.3fM\">\n", alt);
  }
  if (VerticesBelongTo(airport, subrecord)) {
    const ByteView& vertices = airport.lastApronVertices;
    VertexListLayout layout = VertexListOf(vertices);
    WriteVertices(out, vertices, layout.vertices, vertices.u16(layout.count));
  }
  WriteText(out, "    </Apron>\n");
}

void WriteApronEdgeLights(RunState& run, const ByteView& subrecord) {
  if (subrecord.size() < kEdgeVertices) {
    ReportDamage(run, "apron edge lights subrecord", subrecord.fileOffset());
    return;
  }
  uint32_t vertexCount = subrecord.u16(kEdgeVertexCount);
  uint32_t edgeCount = subrecord.u16(kEdgeCount);
  size_t edgesAt = kEdgeVertices + size_t{vertexCount} * kVertexSize;
  // Edges may only name vertices that are there.
  uint32_t vertices = WholeEntries(subrecord, kEdgeVertices, vertexCount, kVertexSize);
  uint32_t edges = WholeEntries(subrecord, edgesAt, edgeCount, kEdgeSize);
  if (vertices < vertexCount || edges < edgeCount)
    ReportDamage(run, "apron edge lights subrecord", subrecord.fileOffset());

  XmlFile& out = run.XmlOut;
  WriteText(out, "  <ApronEdgeLights>\n");
  bool chainOpen = false;
  uint16_t chainEnd = 0;  // end vertex of the last edge of the open chain
  for (uint32_t i = 0; i < edges; ++i) {
    size_t at = edgesAt + size_t{i} * kEdgeSize;
    uint16_t start = subrecord.u16(at + kEdgeStart);
    uint16_t end = subrecord.u16(at + kEdgeEnd);
    if (start >= vertices || end >= vertices) {
      ReportDamage(run, "apron edge", subrecord.fileOffset() + at);
      if (chainOpen) WriteText(out, "    </EdgeLights>\n");
      chainOpen = false;
      continue;
    }
    if (chainOpen && start == chainEnd) {
      WriteVertex(out, subrecord, kEdgeVertices + size_t{end} * kVertexSize);
    } else {
      WriteText(out, chainOpen ? "    </EdgeLights>\n    <EdgeLights>\n" : "    <EdgeLights>\n");
      WriteVertex(out, subrecord, kEdgeVertices + size_t{start} * kVertexSize);
      WriteVertex(out, subrecord, kEdgeVertices + size_t{end} * kVertexSize);
      chainOpen = true;
    }
    chainEnd = end;
  }
  if (chainOpen) WriteText(out, "    </EdgeLights>\n");
  WriteText(out, "  </ApronEdgeLights>\n");
}

void WriteBlastFence(RunState& run, const ByteView& subrecord) {
  static const FenceTemplate kBlastFence = {"<BlastFence\n", "  </BlastFence>\n", "blast fence subrecord",
                                            "blast fence vertex list"};
  WriteFence(run, subrecord, kBlastFence);
}

void WriteBoundaryFence(RunState& run, const ByteView& subrecord) {
  static const FenceTemplate kBoundaryFence = {"  <BoundaryFence\n", "  </BoundaryFence>\n\n",
                                               "boundary fence subrecord", "boundary fence vertex list"};
  WriteFence(run, subrecord, kBoundaryFence);
}

void WriteJetway(RunState& run, const ByteView& subrecord) {
  ByteView object = subrecord.tail(kJetwayObject);
  auto id = object.getU16(SceneryObjectHeader::kId);
  if (subrecord.size() < kJetwayObject || !id) {
    ReportDamage(run, "jetway subrecord", subrecord.fileOffset());
    return;
  }
  XmlFile& out = run.XmlOut;
  if (*id != kLibraryObjectId) {
    WriteText(out, "<!-- Warning: Jetway not with library object cannot be disassembled -->\n\n");
    return;
  }
  if (object.size() < kLibraryLength) {
    ReportDamage(run, "jetway subrecord", subrecord.fileOffset());
    return;
  }

  SceneryObjectHeader header = ReadSceneryObjectHeader(object);
  std::string_view gate = ParkingNameText(subrecord.u16(kJetwayGateName));
  if (run.Fs9Mode) WriteText(out, "<!--\n");
  WriteText(out, "  <Jetway\n");
  WriteFormatted(out, "    gateName=\"%.*s\" parkingNumber=\"%d\">\n", static_cast<int>(gate.size()), gate.data(),
                 subrecord.u16(kJetwayParkingNumber));
  WriteText(out, "    <SceneryObject\n");
  WriteSceneryObjectAttributes(run, header, "    ", "  ");
  WriteObjectFlags(run, header.Flags, "    ");
  WriteLibraryObject(run, object);
  WriteText(out, "    </SceneryObject>\n  </Jetway>\n");
  if (run.Fs9Mode) WriteText(out, "-->\n");
}

uint32_t WriteTowerObject(AirportSection& airport, const ByteView& rest) {
  RunState& run = airport.Run();
  auto size = rest.getU16(kTowerObjectSize);
  if (!size || *size < kRecordHeaderSize || *size > rest.size()) {
    ReportDamage(run, "tower scenery object subrecord", rest.fileOffset());
    return 0;
  }
  ByteView subrecord = *rest.sub(0, *size);
  ByteView object = subrecord.tail(kTowerObject);
  auto id = object.getU16(SceneryObjectHeader::kId);
  if (subrecord.size() < kTowerObject || !id) {
    ReportDamage(run, "tower scenery object subrecord", subrecord.fileOffset());
    return *size;
  }
  if (*id != kLibraryObjectId) {
    PrintLine(run, "<!-- Error: Tower can only have scenery object of library type -->\n\n");
    return *size;
  }
  if (object.size() < kLibraryLength) {
    ReportDamage(run, "tower scenery object subrecord", subrecord.fileOffset());
    return *size;
  }

  // In FSX mode the first object after the Tower head stands inside it;
  // every later one is commented out with the explanation, since the schema
  // allows one. In FS9 mode the Tower is closed already and each object is
  // commented out.
  bool commented = run.Fs9Mode || !airport.towerWritten;
  XmlFile& out = run.XmlOut;
  if (run.Fs9Mode)
    WriteText(out, "<!--\n");
  else if (commented)
    WriteText(out, "<!-- according to DTD/Schema more than one scenery object in tower record is not allowed\n");

  SceneryObjectHeader header = ReadSceneryObjectHeader(object);
  WriteText(out, "    <SceneryObject\n");
  WriteSceneryObjectAttributes(run, header, "      ", "      ");
  WriteObjectFlags(run, header.Flags, "      ");
  WriteText(out, "      <LibraryObject\n");
  WriteFormatted(out, "        name=\"%s\"\n", FormatGuid(object, kLibraryName).c_str());
  WriteFormatted(out, "        scale=\"%.2f\"/>\n", object.f32(kLibraryScale));
  auto marker = object.getU16(kLibraryLength);
  if (marker && *marker == kAttachmentMarkerId) {
    if (auto attached = TowerAttachment(run, object)) WriteTowerAttachedObject(run, *attached, commented);
  }
  WriteText(out, "    </SceneryObject>\n");
  if (commented) WriteText(out, "-->\n");
  airport.towerWritten = false;
  return *size;
}

}  // namespace tarnwick

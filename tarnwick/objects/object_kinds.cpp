/*
 * Turns windsock, effect, trigger and extrusion-bridge records into XML text on run.XmlOut. Each
 * writer works in two stages: it first checks the record's size and the counts or text lengths
 * stored in it, then writes the element with no further way to fail. Damage therefore leaves
 * through Damaged before any output, and a new check belongs ahead of the first write. The
 * windsock, effect and trigger elements are indented to sit inside an element the caller has
 * opened, while the bridge writes its own top-level element. The offsets count from the start of
 * the record, its common header included.
 */
#include "tarnwick/objects/object_kinds.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tarnwick/airports/fuel_tables.h"
#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_text.h"
#include "tarnwick/objects/scenery_object_section.h"

namespace tarnwick {

namespace {

// Windsock record.
constexpr size_t kPoleHeight = 0x2C;  // f32
constexpr size_t kSockLength = 0x30;  // f32
constexpr size_t kPoleColour = 0x34;  // u8 blue, green, red, unused
constexpr size_t kSockColour = 0x38;  // the same
constexpr size_t kLighted = 0x3C;     // u16, 1 lighted
// The end of the last field read, 0x3C plus the two bytes of kLighted; a field added behind it
// must raise this length too.
constexpr size_t kWindsockLength = 0x3E;

// Effect record (and attached effect).
constexpr size_t kEffectName = 0x2C;
// The field ends exactly where the parameters begin: 0x2C + 80 = 0x7C. WriteEffect relies on this
// when it subtracts kEffectParams from the record size.
constexpr size_t kEffectNameField = 80;
constexpr size_t kEffectParams = 0x7C;

// Trigger record.
constexpr size_t kTriggerType = 0x2C;    // u16, 0 refuel/repair
constexpr size_t kTriggerHeight = 0x2E;  // f32
// From here on the two trigger layouts overlap: 0x32 holds the u32 fuel bits of a refuel trigger
// but the u16 type of a weather trigger, so the trigger type must be known before these offsets
// are used.
constexpr size_t kFuelAvailability = 0x32;
constexpr size_t kRefuelVertexCount = 0x36;
constexpr size_t kRefuelVertices = 0x3A;
constexpr size_t kWeatherType = 0x32;  // u16
constexpr size_t kWeatherHeading = 0x34;
constexpr size_t kWeatherScalar = 0x38;
constexpr size_t kWeatherVertexCount = 0x3C;
constexpr size_t kWeatherVertices = 0x40;
constexpr size_t kVertexSize = 8;  // f32 bias X, f32 bias Z

// Extrusion-bridge record.
constexpr size_t kExtrusionProfile = 0x2C;
constexpr size_t kMaterialSet = 0x3C;
constexpr size_t kFirstSampleLongitude = 0x4C;
constexpr size_t kFirstSampleLatitude = 0x50;
constexpr size_t kSecondSampleLongitude = 0x58;
constexpr size_t kSecondSampleLatitude = 0x5C;
constexpr size_t kRoadWidth = 0x64;
constexpr size_t kBridgeProbability = 0x68;
constexpr size_t kSuppressPlatform = 0x6C;  // u8, 2 yes
constexpr size_t kPlacementCount = 0x6D;    // u8
constexpr size_t kPointCount = 0x6E;        // u16
constexpr size_t kPlacements = 0x70;        // GUIDs, then the points
constexpr size_t kGuidSize = 16;
constexpr size_t kPointSize = 12;  // u32 longitude, u32 latitude, i32 millimetres

// Reports and yields false in one expression, so that a writer can leave with a single return. The
// offset is a position in the file, which is why callers add record.fileOffset() to offsets within
// the record.
bool Damaged(RunState& run, const char* what, size_t fileOffset) {
  ReportDamage(run, what, fileOffset);
  return false;
}

// True when `count` entries of `entrySize` bytes from `start` fit in the record.
bool ListFits(const ByteView& record, size_t start, uint32_t count, size_t entrySize) {
  // Testing start first keeps the unsigned subtraction from wrapping, and dividing the room left
  // avoids a product of count and entrySize that could overflow. With 0x5A bytes and start 0x40,
  // 26 bytes remain, so three 8-byte vertices fit and a fourth does not. A count of zero fits even
  // when start is the record's end.
  return start <= record.size() && count <= (record.size() - start) / entrySize;
}

// Does no bounds check of its own: the caller must have passed the same start and count through
// ListFits.
void WriteVertices(XmlFile& out, const ByteView& record, size_t start, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    size_t at = start + size_t{i} * kVertexSize;
    WriteFormatted(out, "    <Vertex biasX=\"%.3f\" biasZ=\"%.3f\"/>\n", record.f32(at), record.f32(at + 4));
  }
}

}  // namespace

bool WriteWindsock(RunState& run, const ByteView& record) {
  if (record.size() < kWindsockLength) return Damaged(run, "windsock record", record.fileOffset());
  XmlFile& out = run.XmlOut;
  WriteText(out, "  <Windsock\n");
  WriteFormatted(out, "    poleHeight=\"%.2f\"\n", record.f32(kPoleHeight));
  WriteFormatted(out, "    sockLength=\"%.2f\"\n", record.f32(kSockLength));
  // Closes the start tag as well, so the attributes must come before it and the colour elements
  // after it. Values other than 1 count as unlighted.
  WriteText(out, record.u16(kLighted) == 1 ? "    lighted=\"TRUE\">\n" : "    lighted=\"FALSE\">\n");
  // The bytes lie as blue, green, red but are written as red, blue, green: stored 10, 20, 30 give
  // red 30, blue 10, green 20.
  WriteFormatted(out, "    <PoleColor  red=\"%d\" blue=\"%d\" green=\"%d\"/>\n", record.u8(kPoleColour + 2),
                 record.u8(kPoleColour), record.u8(kPoleColour + 1));
  WriteFormatted(out, "    <SockColor  red=\"%d\" blue=\"%d\" green=\"%d\"/>\n", record.u8(kSockColour + 2),
                 record.u8(kSockColour), record.u8(kSockColour + 1));
  WriteText(out, "  </Windsock>\n\n");
  return true;
}

bool WriteEffect(RunState& run, const ByteView& record) {
  auto nameField = record.sub(kEffectName, kEffectNameField);
  if (!nameField) return Damaged(run, "effect record", record.fileOffset());
  // The name stops at its zero byte or at the end of its field; the
  // parameters must end with a zero byte inside the record.
  std::string_view name = nameField->cstr(0);
  std::string_view params = record.cstr(kEffectParams);
  // The name field fits, so the record has at least 0x7C bytes and the subtraction cannot wrap. A
  // text as long as the rest of the record has no zero byte; a record of exactly 0x7C bytes fails
  // here too, as 0 >= 0. Empty but terminated parameters pass and merely drop the attribute below.
  if (params.size() >= record.size() - kEffectParams)
    return Damaged(run, "effect parameters", record.fileOffset() + kEffectParams);
  XmlFile& out = run.XmlOut;
  WriteText(out, "  <Effect\n");
  WriteFormatted(out, "    effectName=\"%s\"\n", EscapeAttribute(name).c_str());
  if (!params.empty()) WriteFormatted(out, "    effectParams=\"%s\"\n", EscapeAttribute(params).c_str());
  WriteText(out, "  />\n");
  return true;
}

bool WriteTrigger(RunState& run, const ByteView& record) {
  bool refuel = record.u16(kTriggerType) == 0;
  size_t countAt = refuel ? kRefuelVertexCount : kWeatherVertexCount;
  size_t verticesAt = refuel ? kRefuelVertices : kWeatherVertices;
  // The vertices come last in both layouts, so this one test covers the count and the other fixed
  // fields.
  if (record.size() < verticesAt) return Damaged(run, "trigger record", record.fileOffset());
  uint32_t count = record.u32(countAt);
  if (!ListFits(record, verticesAt, count, kVertexSize))
    return Damaged(run, "trigger vertex list", record.fileOffset() + verticesAt);

  XmlFile& out = run.XmlOut;
  WriteText(out, "  <Trigger\n");
  WriteText(out, refuel ? "    type=\"REFUEL_REPAIR\"\n" : "    type=\"WEATHER\"\n");
  WriteFormatted(out, "    triggerHeight=\"%.2f\">\n", record.f32(kTriggerHeight));
  if (refuel) {
    uint32_t fuel = record.u32(kFuelAvailability);
    for (size_t i = 0; i < kFuelTypeCount; ++i) {
      // A field of 0 writes no Fuel element; other values pick the availability name by index.
      uint32_t field = FuelAvailabilityField(fuel, i);
      if (field == 0) continue;
      WriteFormatted(out, "    <Fuel type=\"%.*s\"\n", static_cast<int>(FuelTypeNames[i].size()),
                     FuelTypeNames[i].data());
      WriteFormatted(out, "      availability=\"%.*s\"/>\n", static_cast<int>(FuelAvailabilityNames[field].size()),
                     FuelAvailabilityNames[field].data());
    }
  }
  WriteVertices(out, record, verticesAt, count);
  if (!refuel) {
    static const char* const kWeatherTypes[] = {
        "      type=\"RIDGE_LIFT\"\n", "      type=\"UNIDIRECTIONAL_TURBULENCE\"\n",
        "      type=\"DIRECTIONAL_TURBULENCE\"\n", "      type=\"THERMAL\"\n"};
    WriteText(out, "    <TriggerWeatherData\n");
    uint16_t type = record.u16(kWeatherType);
    // Types count from 1, so 4 takes the last entry, THERMAL. Other values leave the type
    // attribute out but keep the rest of the element.
    if (type >= 1 && type <= 4) WriteText(out, kWeatherTypes[type - 1]);
    WriteFormatted(out, "      heading=\"%.2f\"\n", record.f32(kWeatherHeading));
    WriteFormatted(out, "      scalar=\"%.2f\"/>\n", record.f32(kWeatherScalar));
  }
  WriteText(out, "  </Trigger>\n");
  return true;
}

bool WriteExtrusionBridge(RunState& run, const ByteView& record) {
  if (record.size() < kPlacements) return Damaged(run, "extrusion bridge record", record.fileOffset());
  uint8_t placements = record.u8(kPlacementCount);
  uint16_t points = record.u16(kPointCount);
  // The points follow a GUID list of variable length: two placements put them at 0x70 + 32 = 0x90.
  size_t pointsAt = kPlacements + size_t{placements} * kGuidSize;
  if (!ListFits(record, kPlacements, placements, kGuidSize) || !ListFits(record, pointsAt, points, kPointSize))
    return Damaged(run, "extrusion bridge record", record.fileOffset());

  XmlFile& out = run.XmlOut;
  // Opened only after the checks, since a return between here and the closing mark would leave the
  // rest of the output commented out.
  if (run.Fs9Mode) WriteText(out, "<!--\n");
  WriteText(out, "<ExtrusionBridge\n");
  WriteFormatted(out, "   instanceId=\"%s\"\n", GuidText(record, SceneryObjectHeader::kInstanceId).view());
  WriteFormatted(out, "   probability=\"%.2f\"\n", record.f32(kBridgeProbability));
  WriteText(out, record.u8(kSuppressPlatform) == 2 ? "   suppressPlatform=\"TRUE\"\n"
                                                   : "   suppressPlatform=\"FALSE\"\n");
  std::string_view complexity = ImageComplexityName(record.u16(SceneryObjectHeader::kImageComplexity));
  // An index above 5 has no name and gives an empty attribute.
  WriteFormatted(out, "   imageComplexity=\"%.*s\"\n", static_cast<int>(complexity.size()), complexity.data());
  float roadWidth = record.f32(kRoadWidth);
  // A width of zero or below is left out rather than written.
  if (roadWidth > 0.0f) WriteFormatted(out, "   roadWidth=\"%.1f\"\n", roadWidth);
  WriteFormatted(out, "   extrusionProfile=\"%s\"\n", GuidText(record, kExtrusionProfile).view());
  WriteFormatted(out, "   materialSet=\"%s\">\n", GuidText(record, kMaterialSet).view());

  WriteText(out, "   <AltitudeSampleLocationList>\n");
  WriteFormatted(out, "      <AltitudeSampleLocation  lat=\"%s\" lon=\"%s\"/>\n",
                 LatitudeText(record.u32(kFirstSampleLatitude)).view(),
                 LongitudeText(record.u32(kFirstSampleLongitude)).view());
  WriteFormatted(out, "      <AltitudeSampleLocation  lat=\"%s\" lon=\"%s\"/>\n",
                 LatitudeText(record.u32(kSecondSampleLatitude)).view(),
                 LongitudeText(record.u32(kSecondSampleLongitude)).view());
  WriteText(out, "   </AltitudeSampleLocationList>\n");

  WriteText(out, "   <PolylinePointList>\n");
  for (uint16_t i = 0; i < points; ++i) {
    size_t at = pointsAt + size_t{i} * kPointSize;
    // Longitude is stored before latitude, the reverse of the output order. The altitude is
    // signed, so points below zero keep their sign; 1500 becomes 1.50.
    WriteFormatted(out, "      <PolylinePoint latitude=\"%s\" longitude=\"%s\" altitude=\"%.2f\"/>\n",
                   LatitudeText(record.u32(at + 4)).view(), LongitudeText(record.u32(at)).view(),
                   record.i32(at + 8) * kMillimetresToMetres);
  }
  WriteText(out, "   </PolylinePointList>\n");

  // Without placements the list element is omitted, whereas the point list above is written even
  // when empty.
  if (placements != 0) {
    WriteText(out, "   <PolylineObjectPlacementList>\n");
    for (uint8_t i = 0; i < placements; ++i)
      WriteFormatted(out, "      <PolylineObjectPlacement id=\"%s\"/>\n",
                     GuidText(record, kPlacements + size_t{i} * kGuidSize).view());
    WriteText(out, "   </PolylineObjectPlacementList>\n");
  }
  WriteText(out, "</ExtrusionBridge>\n\n");
  if (run.Fs9Mode) WriteText(out, "-->\n");
  return true;
}

}  // namespace tarnwick

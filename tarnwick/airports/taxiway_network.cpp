#include "tarnwick/airports/taxiway_network.h"

#include <iterator>
#include <string>

#include "tarnwick/airports/airport_keywords.h"
#include "tarnwick/airports/airport_section.h"
#include "tarnwick/airports/newer_airport.h"
#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/format.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"
#include "tarnwick/driver/xml_text.h"

namespace tarnwick {

std::string_view ParkingNameText(uint32_t code) {
  static constexpr std::string_view kNames[] = {
      "NONE",   "PARKING", "N_PARKING", "NE_PARKING", "E_PARKING", "SE_PARKING", "S_PARKING", "SW_PARKING",
      "W_PARKING", "NW_PARKING", "GATE", "DOCK",     "GATE_A",    "GATE_B",     "GATE_C",    "GATE_D",
      "GATE_E", "GATE_F",  "GATE_G",    "GATE_H",     "GATE_I",    "GATE_J",     "GATE_K",    "GATE_L",
      "GATE_M", "GATE_N",  "GATE_O",    "GATE_P",     "GATE_Q",    "GATE_R",     "GATE_S",    "GATE_T",
      "GATE_U", "GATE_V",  "GATE_W",    "GATE_X",     "GATE_Y",    "GATE_Z"};
  return code < std::size(kNames) ? kNames[code] : "";
}

namespace {

// All four subrecords: the u16 number of entries at 0x06, entries from 0x08.
constexpr size_t kEntryCount = 0x06;
constexpr size_t kEntries = 0x08;

constexpr size_t kPointSize = 12;
constexpr size_t kPathSize = 20;
constexpr size_t kNameSize = 8;
constexpr size_t kParkingSize = 36;  // without its airline codes
constexpr size_t kAirlineCodeSize = 4;

// Newer points and parkings: the classic entry, then an s32 altitude in
// millimetres (in a parking before its airline codes).
constexpr size_t kNewerPointSize = 16;
constexpr size_t kNewerParkingSize = 40;
constexpr size_t kPointAltitude = 12;
constexpr size_t kParkingAltitude = 36;

// Path entries of current editors (0x0040) and newer compilers (0x00AE):
// the classic 20 bytes, 16 bytes of unknown meaning (a material GUID?),
// and in 0x00AE 4 bytes more. Bits 5 and 6 of the type byte are
// drawSurface and drawDetail.
constexpr size_t kEditorPathSize = 36;
constexpr size_t kNewerPathSize = 40;
constexpr size_t kPathFlatten = 36;      // u8: low nibble flatten, high nibble surfaceQuery
constexpr size_t kPathNameCopy = 38;     // u16: a copy of byte 5 in some compiler builds

// The alt line of newer points, parkings and aprons; the FS9 compiler does
// not know it, so in -fs9 mode it stands in a comment.
std::string AltitudeLine(const RunState& run, const char* indent, int32_t millimetres) {
  std::string line = run.Fs9Mode ? "<!--\n" : "";
  AppendFormatted(line, "%salt=\"%.3fM\"\n", indent, millimetres * kMillimetresToMetres);
  if (run.Fs9Mode) line += "-->\n";
  return line;
}

// The name of a code in a table; the empty text beyond it.
template <size_t N>
const char* TableName(const char* const (&names)[N], uint32_t code) {
  return code < N ? names[code] : "";
}

const char* PointTypeName(uint32_t type) {
  static const char* const kNames[] = {"",  "NORMAL", "HOLD_SHORT", "", "ILS_HOLD_SHORT", "HOLD_SHORT_NO_DRAW",
                                       "ILS_HOLD_SHORT_NO_DRAW"};
  return TableName(kNames, type);  // types above 6 count as 0, the empty text
}

const char* PathTypeName(uint32_t type) {
  static const char* const kNames[] = {"", "TAXI", "RUNWAY", "PARKING", "PATH", "CLOSED", "VEHICLE"};
  return TableName(kNames, type);
}

const char* EdgeName(uint32_t kind) {
  static const char* const kNames[] = {"NONE", "SOLID", "DASHED", "SOLID_DASHED"};
  return TableName(kNames, kind);
}

const char* ParkingTypeName(uint32_t type) {
  static const char* const kNames[] = {"",           "RAMP_GA",    "RAMP_GA_SMALL", "RAMP_GA_MEDIUM", "RAMP_GA_LARGE",
                                       "RAMP_CARGO", "RAMP_MIL_CARGO", "RAMP_MIL_COMBAT", "GATE_SMALL",
                                       "GATE_MEDIUM", "GATE_HEAVY", "DOCK_GA",     "FUEL",           "VEHICLE"};
  return TableName(kNames, type);
}

const char* PushBackName(uint32_t code) {
  static const char* const kNames[] = {"NONE", "LEFT", "RIGHT", "BOTH"};
  return TableName(kNames, code);
}

// The entries of a subrecord with the count at 0x06; each call of `visit`
// gets the entry's index and the view from the entry to the end of the
// subrecord and returns the entry's size, or 0 when it does not lie whole in
// that view. The first entry that does not is reported as a damaged `what`
// and ends the list.
template <typename Visit>
void WalkEntries(RunState& run, const ByteView& subrecord, const char* listWhat, const char* what, Visit visit) {
  auto count = subrecord.getU16(kEntryCount);
  if (!count) {
    ReportDamage(run, listWhat, subrecord.fileOffset());
    return;
  }
  size_t pos = kEntries;
  for (uint32_t i = 0; i < *count; ++i) {
    ByteView rest = subrecord.tail(pos);
    size_t size = visit(i, rest);
    if (size == 0) {
      ReportDamage(run, what, subrecord.fileOffset() + pos);
      return;
    }
    pos += size;
  }
}

}  // namespace

void WriteTaxiwayPoints(AirportSection& airport, const ByteView& subrecord) {
  RunState& run = airport.Run();
  TaxiwayArea& area = airport.taxiwayArea;
  area = TaxiwayArea();
  bool newer = subrecord.u16(RecordHeader::kId) == kNewerTaxiwayPointsId;
  size_t entrySize = newer ? kNewerPointSize : kPointSize;
  WalkEntries(run, subrecord, "taxiway point subrecord", "taxiway point", [&](uint32_t index, const ByteView& point) {
    if (!point.has(0, entrySize)) return size_t{0};
    uint32_t longitude = point.u32(4);
    uint32_t latitude = point.u32(8);
    if (latitude > area.MaxLatitude) area.MaxLatitude = latitude;
    if (latitude < area.MinLatitude) area.MinLatitude = latitude;
    if (longitude > area.MaxLongitude) area.MaxLongitude = longitude;
    if (longitude < area.MinLongitude) area.MinLongitude = longitude;
    if (newer) WriteUnknownBytes(run, point, {{2, 2}});
    WriteFormatted(run.XmlOut,
                   "  <TaxiwayPoint index=\"%d\"\n"
                   "    type=\"%s\"\n"
                   "%s"
                   "    lat=\"%s\"\n"
                   "    lon=\"%s\"",
                   static_cast<int>(index), PointTypeName(point.u8(0)),
                   point.u8(1) == 0 ? "    orientation=\"FORWARD\"\n" : "    orientation=\"REVERSE\"\n",
                   LatitudeText(latitude).view(), LongitudeText(longitude).view());
    if (!newer) {
      WriteText(run.XmlOut, "/>\n\n");
    } else if (run.Fs9Mode) {
      WriteText(run.XmlOut, "\n" + AltitudeLine(run, "    ", point.i32(kPointAltitude)) + "    />\n\n");
    } else {
      WriteFormatted(run.XmlOut, "\n    alt=\"%.3fM\"/>\n\n", point.i32(kPointAltitude) * kMillimetresToMetres);
    }
    return entrySize;
  });
}

void WriteTaxiwayPaths(RunState& run, const ByteView& subrecord) {
  XmlFile& out = run.XmlOut;
  uint16_t id = subrecord.u16(RecordHeader::kId);
  bool editor = id == kEditorTaxiwayPathsId || id == kNewerTaxiwayPathsId;  // draw flags, 16 unknown bytes
  bool newer = id == kNewerTaxiwayPathsId;                                   // flatten, surfaceQuery
  size_t entrySize = newer ? kNewerPathSize : editor ? kEditorPathSize : kPathSize;
  WalkEntries(run, subrecord, "taxiway path subrecord", "taxiway path", [&](uint32_t, const ByteView& path) {
    if (!path.has(0, entrySize)) return size_t{0};
    uint16_t endWord = path.u16(2);
    uint8_t typeByte = path.u8(4);
    uint32_t type = typeByte & 0x0F;
    uint8_t numberOrName = path.u8(5);
    uint8_t flags = path.u8(6);
    if (editor) WriteUnknownBytes(run, path, {{16, 4}, {20, 16}});
    // Flatten and surfaceQuery as far as their codes are known: flatten
    // 1 NONE, 2 FLATTEN; surfaceQuery 1 ELEVATION_AND_TYPE; 0 is the default.
    const char* flattenText = nullptr;
    const char* surfaceQueryText = nullptr;
    if (newer) {
      uint8_t flatten = path.u8(kPathFlatten) & 0x0F;
      uint8_t surfaceQuery = path.u8(kPathFlatten) >> 4;
      flattenText = flatten == 1 ? "NONE" : flatten == 2 ? "FLATTEN" : nullptr;
      surfaceQueryText = surfaceQuery == 1 ? "ELEVATION_AND_TYPE" : nullptr;
      uint8_t unknownCodes = static_cast<uint8_t>((flatten > 2 ? 0x0F : 0) | (surfaceQuery > 1 ? 0xF0 : 0));
      WriteUnknownBytes(run, path, {{kPathFlatten, 1, unknownCodes}, {kPathFlatten + 1, 1}});
      // Some compiler builds copy the name index here; only another value says something.
      if (path.u16(kPathNameCopy) != numberOrName) WriteUnknownBytes(run, path, {{kPathNameCopy, 2}});
    }
    // The FS9 compiler knows neither vehicle paths nor the unknown types.
    bool commented = run.Fs9Mode && type > 5;
    if (commented) WriteText(out, "<!--\n");
    WriteFormatted(out, "  <TaxiwayPath start=\"%d\" end=\"%d\"\n", path.u16(0), endWord & 0x0FFF);
    if (type <= 6)
      WriteFormatted(out, "    type=\"%s\"\n", PathTypeName(type));
    else
      WriteFormatted(out, "     type=\"unknown type %x\"\n", type);
    if (type == 2)
      WriteFormatted(out, "    number=\"%s\"  designator=\"%s\"\n", RunwayNumberName(numberOrName).c_str(),
                     RunwayDesignatorName(endWord >> 12).c_str());
    else
      WriteFormatted(out, "    name=\"%d\"\n", numberOrName);
    std::string_view surface = SurfaceName(path.u8(7));
    WriteFormatted(out, "    surface=\"%.*s\"\n", static_cast<int>(surface.size()), surface.data());
    // The draw flags, flatten and surfaceQuery are unknown to the FS9
    // compiler: in a comment of their own, unless the whole path is one.
    bool ownComment = run.Fs9Mode && !commented;
    if (editor) {
      if (ownComment) WriteText(out, "<!--\n");
      WriteText(out, typeByte & 0x20 ? "    drawSurface=\"TRUE\"\n" : "    drawSurface=\"FALSE\"\n");
      WriteText(out, typeByte & 0x40 ? "    drawDetail=\"TRUE\"\n" : "    drawDetail=\"FALSE\"\n");
      if (ownComment) WriteText(out, "-->\n");
    }
    WriteFormatted(out, "    width=\"%.2fM\"\n    weightLimit=\"%d\"\n", static_cast<double>(path.f32(8)),
                   path.i32(12));
    if (flags & 0x01) WriteText(out, "    centerLine=\"TRUE\"\n");
    if (flags & 0x02) WriteText(out, "    centerLineLighted=\"TRUE\"\n");
    WriteFormatted(out, "    leftEdge=\"%s\"\n", EdgeName((flags >> 2) & 3));
    if (flags & 0x10) WriteText(out, "    leftEdgeLighted=\"TRUE\"\n");
    WriteFormatted(out, "    rightEdge=\"%s\"\n", EdgeName((flags >> 5) & 3));
    if (flags & 0x80) WriteText(out, "    rightEdgeLighted=\"TRUE\"\n");
    if (flattenText || surfaceQueryText) {
      if (ownComment) WriteText(out, "<!--\n");
      if (flattenText) WriteFormatted(out, "    flatten=\"%s\"\n", flattenText);
      if (surfaceQueryText) WriteFormatted(out, "    surfaceQuery=\"%s\"\n", surfaceQueryText);
      if (ownComment) WriteText(out, "-->\n");
    }
    WriteText(out, "    />\n");
    if (commented) WriteText(out, "-->\n");
    return entrySize;
  });
}

void WriteTaxiNames(RunState& run, const ByteView& subrecord) {
  WalkEntries(run, subrecord, "taxi name subrecord", "taxi name", [&](uint32_t index, const ByteView& rest) {
    auto entry = rest.sub(0, kNameSize);
    if (!entry) return size_t{0};
    // Eight characters fill the entry without a zero byte.
    WriteFormatted(run.XmlOut, "  <TaxiName index=\"%d\" name=\"%s\"/>\n\n", static_cast<int>(index),
                   EscapeAttribute(entry->cstr(0)).c_str());
    return kNameSize;
  });
}

void WriteTaxiwayParking(RunState& run, const ByteView& subrecord) {
  XmlFile& out = run.XmlOut;
  bool newer = subrecord.u16(RecordHeader::kId) == kNewerTaxiwayParkingId;
  size_t fixedSize = newer ? kNewerParkingSize : kParkingSize;
  WalkEntries(run, subrecord, "taxiway parking subrecord", "taxiway parking", [&](uint32_t index, const ByteView& p) {
    uint32_t word = p.u32(0);
    uint32_t codeCount = word >> 24;
    size_t size = fixedSize + kAirlineCodeSize * codeCount;
    if (!p.has(0, size)) return size_t{0};
    WriteFormatted(out,
                   "  <TaxiwayParking index=\"%d\"\n"
                   "    type=\"%s\"\n"
                   "    name=\"%s\"\n"
                   "    number=\"%d\"\n"
                   "    lat=\"%s\"\n    lon=\"%s\"\n",
                   static_cast<int>(index), ParkingTypeName((word >> 8) & 0x0F),
                   std::string(ParkingNameText(word & 0x3F)).c_str(), static_cast<int>((word >> 12) & 0x0FFF),
                   LatitudeText(p.u32(32)).view(), LongitudeText(p.u32(28)).view());
    if (newer) WriteText(out, AltitudeLine(run, "    ", p.i32(kParkingAltitude)));
    WriteFormatted(out, "    heading=\"%.2f\"\n    radius=\"%.1fM\"\n", static_cast<double>(p.f32(8)),
                   static_cast<double>(p.f32(4)));
    for (int k = 0; k < 4; ++k) {
      float tee = p.f32(12 + 4 * static_cast<size_t>(k));
      if (tee != 0.0f) WriteFormatted(out, "    teeOffset%d=\"%.2f\"\n", k + 1, static_cast<double>(tee));
    }
    if (codeCount != 0) {
      std::string line = "    airlineCodes=\"";
      for (uint32_t c = 0; c < codeCount; ++c) {
        if (c != 0) line += ", ";
        ByteView code = *p.sub(fixedSize + kAirlineCodeSize * c, kAirlineCodeSize);
        line += EscapeAttribute(code.cstr(0));
      }
      line += "\"\n";
      WriteText(out, line);
    }
    WriteFormatted(out, "    pushBack=\"%s\"/>\n\n", PushBackName((word >> 6) & 3));
    return size;
  });
}

}  // namespace tarnwick

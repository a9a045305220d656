#include "tarnwick/navaids/waypoint_section.h"

#include <iterator>
#include <memory>
#include <string>

#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/record_walk.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"
#include "tarnwick/driver/xml_text.h"

namespace tarnwick {

const char* WaypointTypeName(uint8_t type) {
  static const char* const kNames[] = {"", "NAMED", "UNNAMED", "VOR", "NDB", "OFF_ROUTE", "IAF", "FAF"};
  return type < std::size(kNames) ? kNames[type] : "";
}

const char* RouteTypeName(uint8_t type) {
  static const char* const kNames[] = {"", "VICTOR", "JET", "BOTH"};
  return type < std::size(kNames) ? kNames[type] : "";
}

const char* FixTypeName(uint32_t fix, bool airportColumn) {
  switch (fix & 0xF) {
    case 1:
    case 4: return "";
    case 2: return "VOR";
    case 3: return "NDB";
    case 5: return "NAMED";
    default: return airportColumn ? "" : "*";
  }
}

uint32_t WaypointRouteCount(RunState& run, const ByteView& record) {
  uint32_t announced = record.u8(WaypointRecord::kRouteCount);
  size_t room = record.size() > WaypointRecord::kFixedSize ? record.size() - WaypointRecord::kFixedSize : 0;
  uint32_t whole = static_cast<uint32_t>(room / WaypointRecord::kRouteSize);
  if (announced <= whole) return announced;
  ReportDamage(run, "waypoint route list", record.fileOffset() + WaypointRecord::kFixedSize);
  return whole;
}

namespace {

// One fix of a top-level route: written only when the fix is not 0.
void WriteTopLevelFix(RunState& run, const char* element, const ByteView& route, size_t fixAt, size_t regionAt,
                      size_t altitudeAt) {
  uint32_t fix = route.u32(fixAt);
  if (fix == 0) return;
  WriteFormatted(run.XmlOut,
                 "    <%s\n"
                 "      waypointType=\"%s\"\n"
                 "      waypointRegion=\"%s\"\n"
                 "      waypointIdent=\"%s\"\n"
                 "      altitudeMinimum=\"%.2fF\"/>\n",
                 element, FixTypeName(fix, false), DecodeRegion(route.u32(regionAt) & 0x7FF).c_str(),
                 DecodeIdent(fix).c_str(), route.f32(altitudeAt) * kMetresToFeet);
}

void WriteTopLevelWaypoint(RunState& run, const ByteView& record) {
  uint32_t routes = WaypointRouteCount(run, record);
  WriteFormatted(run.XmlOut,
                 "<Waypoint waypointType=\"%s\"\n"
                 "  waypointRegion=\"%s\"\n"
                 "  waypointIdent=\"%s\"\n"
                 "  lat=\"%s\"\n"
                 "  lon=\"%s\"\n"
                 "  magvar=\"%.2f\">\n",
                 WaypointTypeName(record.u8(WaypointRecord::kType)),
                 DecodeRegion(record.u32(WaypointRecord::kRegion) & 0x7FF).c_str(),
                 DecodeIdent(record.u32(WaypointRecord::kIdent)).c_str(),
                 FormatLatitude(record.u32(WaypointRecord::kLatitude)).c_str(),
                 FormatLongitude(record.u32(WaypointRecord::kLongitude)).c_str(),
                 static_cast<double>(record.f32(WaypointRecord::kMagvar)));
  for (uint32_t i = 0; i < routes; ++i) {
    ByteView route =
        *record.sub(WaypointRecord::kFixedSize + size_t{i} * WaypointRecord::kRouteSize, WaypointRecord::kRouteSize);
    ByteView name = *route.sub(RouteEntry::kName, RouteEntry::kNameSize);
    WriteFormatted(run.XmlOut,
                   "  <Route name=\"%s\"\n"
                   "    routeType=\"%s\">\n",
                   EscapeAttribute(name.cstr(0)).c_str(), RouteTypeName(route.u8(RouteEntry::kType)));
    WriteTopLevelFix(run, "Previous", route, RouteEntry::kPreviousFix, RouteEntry::kPreviousRegion,
                     RouteEntry::kPreviousAltitude);
    WriteTopLevelFix(run, "Next", route, RouteEntry::kNextFix, RouteEntry::kNextRegion, RouteEntry::kNextAltitude);
    WriteText(run.XmlOut, "  </Route>\n");
  }
  WriteText(run.XmlOut, "</Waypoint>\n\n");
}

}  // namespace

void WaypointSection::DisassembleSubsection(uint32_t, uint32_t, uint32_t offset, uint32_t size) {
  WalkRecords(run, SubsectionData(offset, size), "waypoint record", [&](const ByteView& record) {
    // A record too small for its fixed part ends the walk like a bad size.
    if (record.size() < WaypointRecord::kFixedSize) {
      ReportDamage(run, "waypoint record", record.fileOffset());
      return false;
    }
    uint32_t airport = WaypointAirportBits(record);
    if (airportPass) {
      if (airport != 0) {
        auto entry = std::make_unique<WaypointEntry>();
        entry->AirportIdent = DecodeIdentUnshifted(airport);
        entry->Record = record;
        run.AirportWaypointEntries.push_back(std::move(entry));
      }
    } else if (airport == 0) {
      WriteTopLevelWaypoint(run, record);
    }
    return true;
  });
}

}  // namespace tarnwick

#include "tarnwick/navaids/airport_waypoint.h"

#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"
#include "tarnwick/driver/xml_text.h"
#include "tarnwick/navaids/waypoint_section.h"

namespace tarnwick {

namespace {

// One fix of a route inside an airport: always written, 0 included.
void WriteAirportFix(RunState& run, const char* element, const ByteView& route, size_t fixAt, size_t regionAt,
                     size_t altitudeAt) {
  uint32_t fix = route.u32(fixAt);
  WriteFormatted(run.XmlOut,
                 "      <%s\n"
                 "        waypointType=\"%s\"\n"
                 "        waypointRegion=\"%s\"\n"
                 "        waypointIdent=\"%s\"\n"
                 "        altitudeMinimum=\"%.2fM\"/>\n",
                 element, FixTypeName(fix, true), DecodeRegion(route.u32(regionAt) & 0x7FF).c_str(),
                 DecodeIdent(fix).c_str(), static_cast<double>(route.f32(altitudeAt)));
}

}  // namespace

void WriteAirportWaypoint(RunState& run, const WaypointEntry& entry) {
  const ByteView& record = entry.Record;
  if (record.size() < WaypointRecord::kFixedSize) {
    ReportDamage(run, "waypoint record", record.fileOffset());
    return;
  }
  uint32_t routes = WaypointRouteCount(run, record);
  WriteFormatted(run.XmlOut,
                 "  <Waypoint waypointType=\"%s\"\n"
                 "    waypointRegion=\"%s\"\n"
                 "    waypointIdent=\"%s\"\n"
                 "    lat=\"%s\"\n"
                 "    lon=\"%s\"\n"
                 "    magvar=\"%.2f\">\n",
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
                   "    <Route name=\"%s\"\n"
                   "      routeType=\"%s\">\n",
                   EscapeAttribute(name.cstr(0)).c_str(), RouteTypeName(route.u8(RouteEntry::kType)));
    WriteAirportFix(run, "Previous", route, RouteEntry::kPreviousFix, RouteEntry::kPreviousRegion,
                    RouteEntry::kPreviousAltitude);
    WriteAirportFix(run, "Next", route, RouteEntry::kNextFix, RouteEntry::kNextRegion, RouteEntry::kNextAltitude);
    // The route's end tag keeps the top-level indentation.
    WriteText(run.XmlOut, "  </Route>\n");
  }
  WriteText(run.XmlOut, "  </Waypoint>\n\n");
}

}  // namespace tarnwick

/*
 * Turns waypoint records into Waypoint XML elements with nested Route, Previous and Next elements.
 * DisassembleSubsection walks the records and splits them by the airport bits of the region field:
 * the airport pass stores owned waypoints in the run state, the other pass writes unowned ones at
 * once through WriteWaypoint. WriteWaypoint bounds the route list with WaypointRouteCount before
 * it reads a route, then hands each route's two fixes to WriteFix. Its inAirport flag is passed
 * down and selects indentation, altitude unit and fix keywords.
 */
#include "tarnwick/navaids/waypoint_section.h"

#include <iterator>
#include <string>

#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/record_walk.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"
#include "tarnwick/driver/xml_text.h"
#include "tarnwick/navaids/navaid_delete.h"

namespace tarnwick {

const char* WaypointTypeName(uint8_t type) {
  static const char* const kNames[] = {"", "NAMED", "UNNAMED", "VOR", "NDB", "OFF_ROUTE", "IAF", "FAF"};
  // The type byte is the index. The table has eight names, so 7 gives "FAF", while 8 and above
  // give the empty text instead of reading past the end.
  return type < std::size(kNames) ? kNames[type] : "";
}

const char* RouteTypeName(uint8_t type) {
  static const char* const kNames[] = {"", "VICTOR", "JET", "BOTH"};
  return type < std::size(kNames) ? kNames[type] : "";
}

// Only the low four bits count. A nonzero fix whose type bits are 0 still reaches the default
// case, so at top level it is written with type "*".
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

// Limits the announced count to the entries that fit. A record of 100 bytes has 72 after its
// 28-byte fixed part, room for two 33-byte entries; if it announces 3, the damage is reported and
// 2 is returned.
uint32_t WaypointRouteCount(RunState& run, const ByteView& record) {
  uint32_t announced = record.u8(WaypointRecord::kRouteCount);
  // The sizes are unsigned, so a record shorter than the fixed part must give 0 here; a plain
  // subtraction would wrap to a huge room.
  size_t room = record.size() > WaypointRecord::kFixedSize ? record.size() - WaypointRecord::kFixedSize : 0;
  uint32_t whole = static_cast<uint32_t>(room / WaypointRecord::kRouteSize);
  if (announced <= whole) return announced;
  ReportDamage(run, "waypoint route list", record.fileOffset() + WaypointRecord::kFixedSize);
  return whole;
}

namespace {

// One fix of a route. At top level a fix of 0 is left out and the altitude is
// in feet; inside an airport both fixes are written, in metres.
void WriteFix(RunState& run, bool inAirport, const char* element, const ByteView& route, size_t fixAt,
              size_t regionAt, size_t altitudeAt) {
  uint32_t fix = route.u32(fixAt);
  // This tests the whole word, not just the type bits.
  if (fix == 0 && !inAirport) return;
  float metres = route.f32(altitudeAt);
  std::string region = DecodeRegion(route.u32(regionAt) & 0x7FF);
  std::string ident = DecodeIdent(fix);
  if (inAirport)
    WriteFormatted(run.XmlOut,
                   "      <%s\n"
                   "        waypointType=\"%s\"\n"
                   "        waypointRegion=\"%s\"\n"
                   "        waypointIdent=\"%s\"\n"
                   "        altitudeMinimum=\"%.2fM\"/>\n",
                   element, FixTypeName(fix, inAirport), region.c_str(), ident.c_str(), static_cast<double>(metres));
  else
    WriteFormatted(run.XmlOut,
                   "    <%s\n"
                   "      waypointType=\"%s\"\n"
                   "      waypointRegion=\"%s\"\n"
                   "      waypointIdent=\"%s\"\n"
                   "      altitudeMinimum=\"%.2fF\"/>\n",
                   element, FixTypeName(fix, inAirport), region.c_str(), ident.c_str(), metres * kMetresToFeet);
}

}  // namespace

void WriteWaypoint(RunState& run, const ByteView& record, bool inAirport) {
  // A damaged route list does not drop the waypoint: the element is still written, with the routes
  // that are whole.
  uint32_t routes = WaypointRouteCount(run, record);
  const char* type = WaypointTypeName(record.u8(WaypointRecord::kType));
  // The mask strips the owning airport's bits, which share this field with the region.
  std::string region = DecodeRegion(record.u32(WaypointRecord::kRegion) & 0x7FF);
  std::string ident = DecodeIdent(record.u32(WaypointRecord::kIdent));
  ShortText lat = LatitudeText(record.u32(WaypointRecord::kLatitude));
  ShortText lon = LongitudeText(record.u32(WaypointRecord::kLongitude));
  double magvar = static_cast<double>(record.f32(WaypointRecord::kMagvar));
  if (inAirport)
    WriteFormatted(run.XmlOut,
                   "  <Waypoint waypointType=\"%s\"\n"
                   "    waypointRegion=\"%s\"\n"
                   "    waypointIdent=\"%s\"\n"
                   "    lat=\"%s\"\n"
                   "    lon=\"%s\"\n"
                   "    magvar=\"%.2f\">\n",
                   type, region.c_str(), ident.c_str(), lat.view(), lon.view(), magvar);
  else
    WriteFormatted(run.XmlOut,
                   "<Waypoint waypointType=\"%s\"\n"
                   "  waypointRegion=\"%s\"\n"
                   "  waypointIdent=\"%s\"\n"
                   "  lat=\"%s\"\n"
                   "  lon=\"%s\"\n"
                   "  magvar=\"%.2f\">\n",
                   type, region.c_str(), ident.c_str(), lat.view(), lon.view(), magvar);
  for (uint32_t i = 0; i < routes; ++i) {
    // The result is dereferenced unchecked, which holds because i stays below the bounded count.
    // Route 1, for example, covers bytes 61 to 93 of the record.
    ByteView route =
        *record.sub(WaypointRecord::kFixedSize + size_t{i} * WaypointRecord::kRouteSize, WaypointRecord::kRouteSize);
    // The view ends after the eight name bytes, where the next fix begins.
    ByteView name = *route.sub(RouteEntry::kName, RouteEntry::kNameSize);
    std::string routeName = EscapeAttribute(name.cstr(0));
    const char* routeType = RouteTypeName(route.u8(RouteEntry::kType));
    if (inAirport)
      WriteFormatted(run.XmlOut, "    <Route name=\"%s\"\n      routeType=\"%s\">\n", routeName.c_str(), routeType);
    else
      WriteFormatted(run.XmlOut, "  <Route name=\"%s\"\n    routeType=\"%s\">\n", routeName.c_str(), routeType);
    // Previous is written before Next, although the entry stores the next fix first.
    WriteFix(run, inAirport, "Previous", route, RouteEntry::kPreviousFix, RouteEntry::kPreviousRegion,
             RouteEntry::kPreviousAltitude);
    WriteFix(run, inAirport, "Next", route, RouteEntry::kNextFix, RouteEntry::kNextRegion,
             RouteEntry::kNextAltitude);
    // The route's end tag keeps the top-level indentation in both forms.
    WriteText(run.XmlOut, "  </Route>\n");
  }
  WriteText(run.XmlOut, inAirport ? "  </Waypoint>\n\n" : "</Waypoint>\n\n");
}

// The announced record count is ignored; the walk is driven by the subsection's bytes. Returning
// true from the callback goes on to the next record, false ends the walk.
void WaypointSection::DisassembleSubsection(uint32_t, uint32_t, uint32_t offset, uint32_t size) {
  WalkRecords(run, SubsectionData(offset, size), "waypoint record", [&](const ByteView& record) {
    // This comes before the size check, so a record taken here is not measured or read as a
    // waypoint.
    if (TakeNavaidDeleteRecord(run, SectionType(), record, airportPass)) return true;
    // A record too small for its fixed part ends the walk like a bad size.
    if (record.size() < WaypointRecord::kFixedSize) {
      ReportDamage(run, "waypoint record", record.fileOffset());
      return false;
    }
    // A region field of 0x1805 gives airport bits 3 and region 5. Nonzero bits mean an owned
    // waypoint, so each waypoint is used in one pass and skipped in the other.
    uint32_t airport = WaypointAirportBits(record);
    if (airportPass) {
      if (airport != 0) {
        run.AirportWaypointEntries.push_back(WaypointEntry{DecodeIdentUnshifted(airport), record});
      }
    } else if (airport == 0) {
      WriteWaypoint(run, record, false);
    }
    return true;
  });
}

}  // namespace tarnwick

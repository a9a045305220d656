/*
 * Checks that a collected waypoint record holds its fixed part, then hands it to the shared
 * waypoint writer.
 */
#include "tarnwick/navaids/airport_waypoint.h"

#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"
#include "tarnwick/driver/xml_text.h"
#include "tarnwick/navaids/waypoint_section.h"

namespace tarnwick {

void WriteAirportWaypoint(RunState& run, const WaypointEntry& entry) {
  // A short record is reported with its file offset and leaves no element behind.
  if (entry.Record.size() < WaypointRecord::kFixedSize) {
    ReportDamage(run, "waypoint record", entry.Record.fileOffset());
    return;
  }
  WriteWaypoint(run, entry.Record, true);
}

}  // namespace tarnwick

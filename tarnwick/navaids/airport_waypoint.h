#pragma once

#include "tarnwick/driver/association_lists.h"

namespace tarnwick {

struct RunState;

// Writes a waypoint that belongs to an airport, one level deep inside the
// open Airport element: Previous and Next are always written, fix types come
// from the airport column and altitudes stay in metres. The airport writer
// calls it for each of its entries of AirportWaypointEntries, in list order.
void WriteAirportWaypoint(RunState& run, const WaypointEntry& entry);

}  // namespace tarnwick

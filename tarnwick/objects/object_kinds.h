// Writers of the windsock, effect, trigger and extrusion-bridge scenery
// objects. Each is given the whole record (a view of exactly its size) and
// returns false when part of the record's data lies outside it: the damage is
// reported and nothing of the element is written; the record's own size still
// leads the caller to the next record.
#pragma once

#include "tarnwick/driver/byte_view.h"

namespace tarnwick {

struct RunState;

// A Windsock element, inside the SceneryObject frame.
bool WriteWindsock(RunState& run, const ByteView& record);

// An Effect element from the 80-byte name field at 0x2C and the parameter
// text at 0x7C; serves effect records and attached effects alike. The
// parameter text must end with a zero byte inside the record.
bool WriteEffect(RunState& run, const ByteView& record);

// A Trigger element (refuel/repair or weather), inside the SceneryObject frame.
bool WriteTrigger(RunState& run, const ByteView& record);

// An ExtrusionBridge element at top level; in -fs9 mode it is enclosed in
// one comment, which the FS9 compiler skips.
bool WriteExtrusionBridge(RunState& run, const ByteView& record);

}  // namespace tarnwick

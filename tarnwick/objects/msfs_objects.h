// The scenery objects that only the newest simulator's compiler writes:
// windsocks of record id 0x18 and SimObjects (0x19). Each writer is given the
// whole record (a view of exactly its size) and writes the kind element
// inside the SceneryObject frame; it returns false, with the damage reported
// and nothing written, when the record is too short for its data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tarnwick/driver/byte_view.h"

namespace tarnwick {

struct RunState;

inline constexpr uint16_t kMsfsWindsockId = 0x18;
inline constexpr uint16_t kSimObjectId = 0x19;

struct MsfsWindsockRecord {
  static constexpr size_t kPoleHeight = 0x2C;  // f32, metres
  static constexpr size_t kSockLength = 0x30;  // f32, metres
  static constexpr size_t kLength = 0x34;      // what is read; the records have 0x4A bytes
};

struct SimObjectRecord {
  static constexpr size_t kScale = 0x2C;        // f32
  static constexpr size_t kTitleLength = 0x30;  // u32
  static constexpr size_t kTitle = 0x34;        // the container title, no zero byte
};

// A Windsock element with its pole height and sock length.
bool WriteMsfsWindsock(RunState& run, const ByteView& record);
// A SimObject element with its container title and scale.
bool WriteSimObject(RunState& run, const ByteView& record);

}  // namespace tarnwick

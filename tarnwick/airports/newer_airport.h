// What current airport editors and newer compilers write into airport
// records beyond the FSX-era layouts: the airport record 0x00AB, the scenery
// object of a helipad (0x00B5), and the comment that keeps bytes of unknown
// meaning visible. docs/newer-airport-records.md describes the layouts and
// the real files they were measured on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "tarnwick/driver/byte_view.h"

namespace tarnwick {

struct RunState;

// Airport record of newer compilers (id 0x00AB): the 0x003C head with a u32
// approach count added at 0x38, so the subrecords start at 0x3C.
struct NewerAirportRecord {
  static constexpr uint16_t kId = 0x00AB;
  static constexpr size_t kSubrecords = 0x3C;
};

// Subrecord ids that current editors and newer compilers write.
enum NewerSubrecordId : uint16_t {
  kNewerRunwayId = 0x003E,           // 0x0004 with 16 bytes more; children at 0x44
  kEditorTaxiwayPathsId = 0x0040,    // 0x001C with 36-byte entries
  kEditorApronId = 0x0041,           // 0x0030 with 16 bytes more and a triangulation
  kNewerTaxiwayPointsId = 0x00AC,    // 0x001A with an altitude per point
  kNewerTaxiwayParkingId = 0x00AD,   // 0x003D with an altitude per parking
  kNewerTaxiwayPathsId = 0x00AE,     // 0x0040 with 4 bytes more per entry
  kNewerApronVerticesId = 0x00AF,    // 0x0037 with surface, altitude and 16 bytes more
  kNewerApronId = 0x00B0,            // 0x0041 with an altitude
  kHelipadObjectId = 0x00B5,         // the scenery object of a helipad
  kNewerApproachId = 0x00B6,         // 0x0024 with the fix word split in two
};

// A run of bytes of a record whose meaning is not established. Only the bits
// of `mask` belong to it (a byte shared with known bits).
struct UnknownBytes {
  size_t offset;
  size_t length;
  uint8_t mask = 0xFF;
};

// For each run whose bytes (under its mask) are not all zero, one comment
// line "<!-- unknown bytes at offset 0x%zX: %s -->" with the file offset of
// its first byte and its bytes (masked) in upper-case hex, so that nothing of
// the record is dropped silently. Bytes outside the view are left out.
void WriteUnknownBytes(RunState& run, const ByteView& record, std::initializer_list<UnknownBytes> runs);

// The comment lines for the bytes of an 0x00AB head whose meaning is not
// known (0x34, 0x36-0x37, and bits 30-31 of the fuel word).
void WriteNewerAirportHeadBytes(RunState& run, const ByteView& record);

// The comment lines for the bytes of a helipad (0x0026) of an 0x00AB airport
// whose meaning is not known: 0x08-0x0A, probably red, green and blue, are
// named unless all are 0xFF (as compilers store them), 0x0B unless it is 0.
void WriteNewerHelipadBytes(RunState& run, const ByteView& helipad);

// Helipad scenery object subrecord (0x00B5): u32 size of the embedded record
// at 0x06, the embedded scenery-object record from 0x0A.
struct HelipadObjectRecord {
  static constexpr size_t kObjectSize = 0x06;  // u32
  static constexpr size_t kObject = 0x0A;
};

// The embedded library-object record of a helipad object subrecord, or
// nothing when it does not fit in the subrecord or is of another kind.
std::optional<ByteView> HelipadLibraryObject(const ByteView& subrecord);

// Writes the SceneryObject child of a Helipad from an embedded library-object
// record (four blanks of indentation, its attributes with six); in -fs9 mode
// it stands in a comment, since the FS9 compiler knows no helipad objects.
void WriteHelipadObject(RunState& run, const ByteView& object);

}  // namespace tarnwick

// The FS2004 facility file: its header, the object directory walked in
// descending type order, the latitude bands handed to the decoders, the
// airport name list, and the lookup tables that the walk fills.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvane {

struct RunState;
struct ByteView;
struct WalkStep;

// The file header: 0x38 bytes, the object directory follows.
inline constexpr uint32_t kHeaderSize = 0x38;
inline constexpr uint32_t kFormatMarkOffset = 0x10;
inline constexpr uint32_t kFormatMark = 0x08051803;
inline constexpr uint32_t kEntryCountOffset = 0x14;
inline constexpr uint32_t kDirectoryEntrySize = 20;
inline constexpr uint32_t kLatInfoSize = 16;
inline constexpr uint32_t kNameListHeadSize = 42;
inline constexpr uint32_t kIcaoIndexEntrySize = 20;
// The longest region, country, state or city name taken from a name list.
inline constexpr size_t kLongestListedName = 255;

// Object types of the directory.
enum ObjectType : uint32_t {
  kAirports = 0x03,
  kVorsDmesIlss = 0x13,
  kNdbs = 0x17,
  kMarkers = 0x18,
  kBoundaries = 0x20,
  kWaypoints = 0x22,
  kGeopol = 0x23,
  kSceneryObjects = 0x25,
  kNameList = 0x27,
  kModelData = 0x2B,
  kExclusions = 0x2E,
};

// Empties the object-name table, the four name tables, the ICAO index and
// the gathered lists. False when memory runs out.
bool CreateLookupTables(RunState& run);
void ReleaseLookupTables(RunState& run);
// Builds now what the four name tables would build on a later lookup, so
// that reading them and the ICAO index changes nothing: worker threads'
// airports then read the run's own tables while the main thread reads them
// too. Called once every name list is read.
void ShareNameTables(RunState& run);

// True for a file longer than 55 bytes whose byte 0 or 1 is 1 and whose word
// at 0x10 is the format mark.
bool HeaderIsValid(const ByteView& file);

// Walks the object directory in descending type order and decodes each group.
// Directory entries, tables and bands outside the file are reported and skipped.
void WalkFile(RunState& run);

// Does the steps of the walk in order: its comments and damage reports, and
// the bands and shape records handed to their decoders.
void RunWalkSteps(RunState& run, const WalkStep* steps, size_t count);

// Hands one band (inside the file) to the decoder of its type.
void DecodeBand(RunState& run, uint32_t type, uint32_t count, uint32_t offset, uint32_t length);

// Reads the name-list record of a band into the name tables and the ICAO
// index: its damage is reported here, the tables are filled aside where the
// run has threads (see WaitForNameTables).
void DecodeNameList(RunState& run, uint32_t offset, uint32_t length);
// Waits until the name tables and the ICAO index hold every name list read,
// before anything reads or empties them; a failure to fill them (out of
// memory) comes out here.
void WaitForNameTables(RunState& run);

}  // namespace corvane

// Scenery objects (0x25): generic buildings, library objects with their
// attached beacons, windsocks, effects and triggers, each inside a
// SceneryObject element; taxiway signs are gathered for the airports. Also
// the fuel decoding of a services word, shared with the airports.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvane {

struct RunState;
struct ByteView;

// Size of the scenery-object head; the kind's data follows it.
inline constexpr uint32_t kSceneryHeadSize = 28;

// Record kinds of the scenery-object band.
enum SceneryKind : uint16_t {
  kGenericBuilding = 1,
  kLibraryObject = 2,
  kWindsock = 3,
  kEffect = 4,
  kTaxiwaySigns = 5,
  kTrigger = 7,
};

// Writes every scenery object of one band (count, first record offset, byte
// length) and gathers its taxiway-sign records; records outside the decoding
// circle are skipped. A record whose head or size does not fit the band, or
// an attached block that does not fit, is reported and ends the walk; a
// record too short for its kind's data is reported and skipped.
void DecodeSceneryObjects(RunState& run, uint32_t count, uint32_t offset, uint32_t length);

// The kind writers, called inside the SceneryObject element. `data` is the
// kind's data (the record after its head), already checked to hold the
// kind's fields; a field outside it would read as 0.
void WriteGenericBuilding(RunState& run, const char* elementName, const ByteView& data);
void WriteWindsock(RunState& run, const char* elementName, const ByteView& data);
void WriteEffect(RunState& run, const char* elementName, const ByteView& data);
void WriteTrigger(RunState& run, const char* elementName, const ByteView& data);
// `following` runs from the data start to the end of the band: an attached
// block lies after the object's 20 bytes of data. Returns the bytes covered
// from the data start: 20, or L + 28 with an attached block of length L.
uint32_t WriteLibraryObject(RunState& run, const char* elementName, const ByteView& data,
                            const ByteView& following);

// An angle word (65536 a full circle) in degrees as "%0.2lf" writes it:
// "0.00" to "359.99". `buffer` holds at least kAngleTextSize bytes.
inline constexpr size_t kAngleTextSize = 8;
const char* FormatAngleWord(uint16_t word, char* buffer);

// The 32 lower-case hexadecimal digits of the 128-bit object identifier at
// the start of `identifier` (four 32-bit words), the key of the object-name
// table. `buffer` holds at least 33 bytes.
const char* FormatObjectKey(const ByteView& identifier, char* buffer);
// The name that "objfile.txt" gives the key, or nullptr when it has none.
const char* ObjectName(const RunState& run, const char* key);

// The fuel type and availability of a services word: the first set 2-bit
// field of the word's group (4 avgas, 8 jet) in the table's order; "73"/"NO"
// or "JET"/"NO" when none is set.
struct FuelText {
  const char* type;
  const char* availability;
};
FuelText DecodeFuel(uint32_t services);

}  // namespace corvane

// Airport records (object type 0x03) and their subrecords.
//
// Each airport is written with its name-list attributes, tower, leading
// delete instructions and services, then every subrecord in file order
// through the writer of its kind, the gathered taxiway signs near it and its
// terminal waypoints. A record that does not fit its band, or is shorter than
// its fixed fields, is reported and ends the band's walk; a subrecord that
// does not fit its record is reported and ends the walk of that record's
// subrecords, and the airport is still closed.
#pragma once

#include <cstdint>

namespace corvane {

struct RunState;
struct GatheredTakes;

// The fixed fields of an airport record; its subrecords follow.
inline constexpr uint32_t kAirportFixedSize = 52;

// Writes every airport of one band (count, first record offset, byte length).
void DecodeAirports(RunState& run, uint32_t count, uint32_t offset, uint32_t length);

// Makes the run's gathered lists ready to be read side by side without
// change (every ILS and terminal waypoint indexed, every sign placed; on up
// to `threads` threads, the lists on threads of their own), for airports
// that take through run.Takes; then takes in the lists, the ordinary way,
// what `taken` marks, so that they read as if the airports had taken from
// them directly.
void FreezeGatheredLists(RunState& run, unsigned threads);
// Indexes the terminal waypoints gathered so far (reading their keys on
// `threads` threads), or places the taxiway signs: the steps of
// FreezeGatheredLists for one list, which it then finds done. The walk
// takes them aside as soon as no band can add to the list.
void IndexTerminalWaypoints(RunState& run, unsigned threads);
void PlaceTaxiwaySigns(RunState& run);
// The takes in the lists after the airports: the three lists side by side
// when `threads` allows more than one.
void ThawGatheredLists(RunState& run, const GatheredTakes& taken, unsigned threads);

// The common signature of the airport subrecord writers: element name,
// subrecord offset, the airport's ident field; returns the bytes to advance.
// The airport walk calls a writer only for a subrecord whose head and size
// lie inside the airport record, so a writer reads nothing past
// offset + size; one that returns fewer than 6 bytes, or more than the
// record has left, ends the walk of the record's subrecords.
using SubrecordWriter = uint32_t (*)(RunState& run, const char* elementName, uint32_t offset, uint32_t identField);

// The writers of the subrecords that belong to the airport itself. Each
// returns the subrecord size (the Com subrecord's 16-bit size); a subrecord
// shorter than its fixed fields is reported and writes nothing.
uint32_t WriteDeleteAirport(RunState& run, const char* elementName, uint32_t offset, uint32_t identField);
uint32_t WriteStart(RunState& run, const char* elementName, uint32_t offset, uint32_t identField);
uint32_t WriteCom(RunState& run, const char* elementName, uint32_t offset, uint32_t identField);
uint32_t WriteHelipad(RunState& run, const char* elementName, uint32_t offset, uint32_t identField);

}  // namespace corvane

// Taxiway points, parking, paths, taxi names, aprons and apron edge lights
// inside airports.
//
// Each writer gets the element name of the airport subrecord table, the
// subrecord's file offset and the airport's ident field (not used), writes
// its elements as airport children (two tabs deep) and returns the bytes the
// airport walk advances: the subrecord size (for an apron, plus the size of
// the id-0x30 subrecord that follows it with the apron's draw flags).
//
// Only the subrecord's own bytes are read (the airport walk has checked that
// they lie inside the record), and for an apron the head and flag byte of
// the subrecord after it; the walk checks that the size returned stays
// inside the record too. A subrecord smaller than its fixed fields (or
// reaching past the file) is reported, writes nothing and returns its size
// field as stored. Entries, names or vertices that reach past their
// subrecord are reported and the ones before them written; every element
// already started is closed.
#pragma once

#include <cstdint>

namespace corvane {

struct RunState;

uint32_t WriteTaxiwayPoints(RunState& run, const char* elementName, uint32_t offset, uint32_t identField);
uint32_t WriteTaxiwayParking(RunState& run, const char* elementName, uint32_t offset, uint32_t identField);
uint32_t WriteTaxiwayPaths(RunState& run, const char* elementName, uint32_t offset, uint32_t identField);
uint32_t WriteTaxiNames(RunState& run, const char* elementName, uint32_t offset, uint32_t identField);
uint32_t WriteApron(RunState& run, const char* elementName, uint32_t offset, uint32_t identField);
uint32_t WriteApronEdgeLights(RunState& run, const char* elementName, uint32_t offset, uint32_t identField);

}  // namespace corvane

// Taxiway points, parking, paths, names, aprons and apron edge lights inside airports.
#pragma once

#include <cstdint>

namespace corvane {

struct RunState;

// The airport subrecord writers; each returns the subrecord size.
uint32_t WriteTaxiwayPoints(RunState& run, const char* elementName, uint32_t offset, uint32_t identField);
uint32_t WriteTaxiwayParking(RunState& run, const char* elementName, uint32_t offset, uint32_t identField);
uint32_t WriteTaxiwayPaths(RunState& run, const char* elementName, uint32_t offset, uint32_t identField);
uint32_t WriteTaxiNames(RunState& run, const char* elementName, uint32_t offset, uint32_t identField);
uint32_t WriteApron(RunState& run, const char* elementName, uint32_t offset, uint32_t identField);
uint32_t WriteApronEdgeLights(RunState& run, const char* elementName, uint32_t offset, uint32_t identField);

}  // namespace corvane

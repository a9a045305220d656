// Exclusion rectangles (0x2E), model data (0x2B) with their MDL files, and
// the taxiway signs gathered from the scenery objects, written inside airports.
#pragma once

#include <cstdint>
#include <string>

namespace corvane {

struct RunState;
struct ByteView;

// Exclusion records are 20 bytes; a band holds them one after the other.
inline constexpr uint32_t kExclusionRecordSize = 20;
// Model data entries are 24 bytes, from the band offset.
inline constexpr uint32_t kModelEntrySize = 24;

// Writes an ExclusionRectangle for every 20-byte record of the band; bytes
// left over that cannot hold a record are reported. Partial decoding does
// not apply.
void DecodeExclusions(RunState& run, uint32_t count, uint32_t offset, uint32_t length);

// Writes the model's bytes of each of the `count` entries to <output
// directory><name>.mdl, the name from "objfile.txt" or the identifier's key
// (made safe by TakeModelFileName), and then its ModelData element. An entry
// table that runs past the band ends the walk; a model whose bytes lie
// outside the file, or share bytes with a model written before, is reported
// and skipped. A file that cannot be written is reported and gets no
// element; the run goes on.
void DecodeModels(RunState& run, uint32_t count, uint32_t offset, uint32_t length);

// Creates (or replaces) the file and writes the bytes. Returns 0, or the
// errno of the failure after printing "Can't open <path>" or
// "Can't write <path>" with the system report; a regular file whose write
// failed is removed.
int WriteModelFile(RunState& run, const std::string& path, const ByteView& bytes);

// Writes the signs of the taxiway-sign record at the file offset as
// TaxiwaySign children of an airport. A record or sign that does not fit is
// reported; the signs before it are written.
void WriteTaxiwaySigns(RunState& run, uint32_t offset);

// A sign's position: x metres east and y metres north of the reference point
// (degrees), as latitude and longitude in degrees.
struct GeographicPoint {
  double latitude;
  double longitude;
};
GeographicPoint SignToGeographic(double referenceLatitude, double referenceLongitude, double x, double y);

}  // namespace corvane

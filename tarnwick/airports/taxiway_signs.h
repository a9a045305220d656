// The taxiway signs of an airport: the signs of the taxiway-sign scenery
// records that lie in the area of the airport's taxiway points.
#pragma once

#include <cstdint>

namespace tarnwick {

struct RunState;
struct TaxiwaySignEntry;

// The TaxiwaySign elements of one taxiway-sign record.
void WriteTaxiwaySign(RunState& run, const TaxiwaySignEntry& entry);

// A sign's position in degrees: northing and easting in metres from the
// object's latitude and longitude codes.
double SignLatitude(uint32_t latitudeCode, double northing);
double SignLongitude(uint32_t latitudeCode, uint32_t longitudeCode, double easting);

}  // namespace tarnwick

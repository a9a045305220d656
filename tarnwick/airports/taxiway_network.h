// The taxiway network of an airport: taxiway points (0x001A), paths
// (0x001C), taxi names (0x001D) and parking spots (0x003D). Each view is the
// subrecord, of its own size, inside the airport record.
#pragma once

#include <cstdint>
#include <string_view>

#include "tarnwick/driver/byte_view.h"

namespace tarnwick {

struct RunState;
class AirportSection;

// TaxiwayPoint elements; also sets the airport's taxiwayArea.
void WriteTaxiwayPoints(AirportSection& airport, const ByteView& subrecord);
// TaxiwayPath elements (called after the next taxi names, or at the end of the airport).
void WriteTaxiwayPaths(RunState& run, const ByteView& subrecord);
// TaxiName elements.
void WriteTaxiNames(RunState& run, const ByteView& subrecord);
// TaxiwayParking elements.
void WriteTaxiwayParking(RunState& run, const ByteView& subrecord);

// Parking names, codes 0..37 ("NONE" .. "GATE_Z"); the empty text beyond.
// Also the gate names of jetways.
std::string_view ParkingNameText(uint32_t code);

}  // namespace tarnwick

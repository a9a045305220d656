// The Ils elements of an 0x0056 airport, in the newest schema's form, from
// the ILS records that the airport pass of the VOR/ILS section collected.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarnwick {

struct RunState;
struct IlsEntry;

// Writes one Ils element with its GlideSlope and Dme children (the last
// subrecord of each kind wins) at `indent`. `end` is "PRIMARY" or
// "SECONDARY" inside a runway, null for an Ils that is a child of the airport.
void WriteMsfsIls(RunState& run, const IlsEntry& entry, std::string_view indent, const char* end);

// For a runway end whose ILS ident code is not 0: takes the first collected
// ILS of that ident and airport out of IlsEntries and writes it inside the
// runway. When the list holds other entries only, the alert
// "ILS %s of airport %s not found" is shown.
void WriteMsfsRunwayIls(RunState& run, std::string_view airportIdent, uint32_t ilsCode, bool primary);

// Writes, as children of the airport, the collected ILS records of the
// airport that no runway took, and takes them out of IlsEntries.
void WriteMsfsAirportIls(RunState& run, std::string_view airportIdent);

}  // namespace tarnwick

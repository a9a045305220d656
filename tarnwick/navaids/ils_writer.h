// The Ils elements of a runway's ends, written from the ILS records that the
// airport pass of the VOR/ILS section collected into IlsEntries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tarnwick/driver/byte_view.h"

namespace tarnwick {

struct RunState;
struct IlsEntry;

// Called by the runway writer while the Runway element is open, for each end
// whose ILS ident code (as stored, all 32 bits) is not 0. The first entry of
// IlsEntries whose ident and airport ident both equal the runway's is taken
// out of the list and written with WriteIls. Nothing is written when the list
// is empty; when it is not empty but holds no such entry, the alert
// "ILS %s of airport %s not found" is shown.
void FindIls(RunState& run, std::string_view airportIdent, uint32_t ilsCode, bool primary);

// The subrecords of an ILS record that its Ils element writes: the name and
// the last glide slope and DME subrecord (empty: none). A subrecord too short
// for its fields is reported and ends the walk; unknown ones are skipped.
struct IlsSubrecords {
  std::string name;
  ByteView glideSlope, dme;
};
IlsSubrecords ReadIlsSubrecords(RunState& run, const ByteView& record);

// Writes the Ils element of one entry, with its GlideSlope and Dme children
// (the last subrecord of each kind wins; unknown subrecords are skipped).
void WriteIls(RunState& run, const IlsEntry& entry, bool primary);

}  // namespace tarnwick

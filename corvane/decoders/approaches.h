// Approaches inside airports, with transitions (and DME arcs), approach legs,
// missed-approach legs and transition legs.
//
// Which attributes a leg gets is decided by its leg type's attribute mask; a
// leg type without a mask (CF, FA, FC and codes outside the table) is not
// written.
#pragma once

#include <cstdint>

namespace corvane {

struct RunState;

// Writes the approach subrecord at the file offset as an Approach element two
// tabs deep (an airport child) and returns its size. An approach whose fix
// type is not 2 to 6 writes nothing. Only the subrecord's own bytes are read:
// the airport walk has checked that they lie inside the record. A subrecord
// smaller than its fixed fields (or reaching past the file) is reported,
// writes nothing and returns its size field as stored. A child that does not
// fit the approach (or a transition) is reported and ends that walk; legs
// beyond their list are reported and the legs before them written; every
// element already started is closed.
uint32_t WriteApproach(RunState& run, const char* elementName, uint32_t offset, uint32_t identField);

}  // namespace corvane

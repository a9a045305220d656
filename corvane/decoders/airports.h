// Airport records (object type 0x03) and their subrecords.
#pragma once

#include <cstdint>

namespace corvane {

struct RunState;

// Writes every airport of one band (count, first record offset, byte length).
void DecodeAirports(RunState& run, uint32_t count, uint32_t offset, uint32_t length);

// The common signature of the airport subrecord writers: element name,
// subrecord offset, the airport's ident field; returns the bytes to advance.
using SubrecordWriter = uint32_t (*)(RunState& run, const char* elementName, uint32_t offset, uint32_t identField);

}  // namespace corvane

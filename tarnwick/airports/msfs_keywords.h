// Keywords of the codes in the newest simulator's airport records, as that
// compiler's schema spells them. Each returns null for a code that no keyword
// is known for; the writers then name the code in a comment instead of
// guessing. Where the records keep the older layouts, so do the codes, and
// the tables are the older ones.
#pragma once

#include <cstdint>

namespace tarnwick {

const char* MsfsComTypeKeyword(uint32_t code);         // 1 "ATIS" .. 15 "REMOTE_CLEARANCE_DELIVERY"
const char* MsfsStartTypeKeyword(uint32_t code);       // 1 "RUNWAY", 2 "WATER", 3 "HELIPAD"
const char* MsfsHelipadTypeKeyword(uint32_t code);     // 0 "NONE" .. 4 "MEDICAL"
const char* MsfsSurfaceKeyword(uint32_t code);         // the surface table; its gaps and 24 up are null
const char* MsfsRunwayNumberKeyword(uint32_t code);    // 0 .. 36, then "NORTH" .. "NORTHWEST" for 37 .. 44
const char* MsfsDesignatorKeyword(uint32_t code);      // 0 "NONE" .. 6 "B"
const char* MsfsVasiTypeKeyword(uint32_t code);        // 1 "VASI21" .. 13 "APAP"
const char* MsfsPointTypeKeyword(uint32_t code);       // 1, 2, 4, 5, 6
const char* MsfsPathTypeKeyword(uint32_t code);        // 1 "TAXI", 2 "RUNWAY", 3 "PARKING", 7 "ROAD"
const char* MsfsEdgeKeyword(uint32_t code);            // 0 "NONE" .. 3 "SOLID_DASHED"
const char* MsfsParkingTypeKeyword(uint32_t code);     // 1 "RAMP_GA" .. 13 "VEHICLE"
const char* MsfsParkingNameKeyword(uint32_t code);     // 0 "NONE" .. 37 "GATE_Z"
const char* MsfsPushBackKeyword(uint32_t code);        // 0 "NONE" .. 3 "BOTH"
const char* MsfsLightLevelKeyword(uint32_t code);      // 0 "NONE" .. 3 "HIGH"
const char* MsfsPaintedLineTypeKeyword(uint32_t code); // the thirteen codes seen in compiled files
const char* MsfsTrueAngleKeyword(uint32_t code);       // 0 "NONE" .. 4 "ALL_POINTS"
const char* MsfsDeleteFrequencyTypeKeyword(uint32_t code);  // 1 "ATIS" .. 12 "ASOS"

}  // namespace tarnwick

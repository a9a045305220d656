/*
 * Turns the numeric codes of the airport subrecords into the keywords of the XML schema. Most
 * functions index a table by the code through Lookup; the painted line types use a switch because
 * their known codes have gaps. A null result means that the code has no keyword, and callers pass
 * the raw code along beside it. The strings are literals, so the pointers stay valid for the whole
 * run.
 */
#include "tarnwick/airports/msfs_keywords.h"

#include <cstddef>

namespace tarnwick {

namespace {

// The keyword of a code in a table whose empty entries have no keyword.
template <size_t N>
const char* Lookup(const char* const (&names)[N], uint32_t code) {
  // The range test has to come first, as it guards the two reads after it. N comes from the table
  // itself, so adding a name extends the range without another change. With four names, code 3 is
  // the last one found and code 4 gives null.
  if (code >= N || names[code] == nullptr || *names[code] == '\0') return nullptr;
  return names[code];
}

}  // namespace

// Code 0 has no keyword. The delete entries use a table of their own,
// MsfsDeleteFrequencyTypeKeyword, which differs from this one at code 12.
const char* MsfsComTypeKeyword(uint32_t code) {
  static const char* const kNames[] = {"",        "ATIS",   "MULTICOM",  "UNICOM",   "CTAF",
                                       "GROUND",  "TOWER",  "CLEARANCE", "APPROACH", "DEPARTURE",
                                       "CENTER",  "FSS",    "AWOS",      "ASOS",     "CLEARANCE_PRE_TAXI",
                                       "REMOTE_CLEARANCE_DELIVERY"};
  return Lookup(kNames, code);
}

// Used for the high half of a byte in start subrecords and for a whole byte in delete entries, so
// codes far beyond the table can arrive and give null.
const char* MsfsStartTypeKeyword(uint32_t code) {
  static const char* const kNames[] = {"", "RUNWAY", "WATER", "HELIPAD"};
  return Lookup(kNames, code);
}

// NONE is a real keyword for code 0, unlike the empty entries of other tables, which give null.
const char* MsfsHelipadTypeKeyword(uint32_t code) {
  static const char* const kNames[] = {"NONE", "H", "SQUARE", "CIRCLE", "MEDICAL"};
  return Lookup(kNames, code);
}

// Codes 3, 5, 6, 10 and 11 have no keyword. Their empty entries must stay, since they keep the
// later names at their codes: DIRT is 12 and TARMAC 23.
const char* MsfsSurfaceKeyword(uint32_t code) {
  static const char* const kNames[] = {"CONCRETE", "GRASS",      "WATER", "",        "ASPHALT", "",
                                       "",         "CLAY",       "SNOW",  "ICE",     "",        "",
                                       "DIRT",     "CORAL",      "GRAVEL", "OIL_TREATED", "STEEL_MATS",
                                       "BITUMINOUS", "BRICK",    "MACADAM", "PLANKS", "SAND",   "SHALE",
                                       "TARMAC"};
  return Lookup(kNames, code);
}

// Codes 0 to 36 are the number itself without a leading zero, so 9 gives "9". The compass names
// follow clockwise from NORTH at 37 to NORTHWEST at 44.
const char* MsfsRunwayNumberKeyword(uint32_t code) {
  static const char* const kNames[] = {
      "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13", "14",
      "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29",
      "30", "31", "32", "33", "34", "35", "36", "NORTH", "NORTHEAST", "EAST", "SOUTHEAST", "SOUTH",
      "SOUTHWEST", "WEST", "NORTHWEST"};
  return Lookup(kNames, code);
}

const char* MsfsDesignatorKeyword(uint32_t code) {
  static const char* const kNames[] = {"NONE", "LEFT", "RIGHT", "CENTER", "WATER", "A", "B"};
  return Lookup(kNames, code);
}

// The order is that of the codes and not of the names: VASI22 is 3 and comes between VASI31 at 2
// and VASI32 at 4. Sorting the list would change the output.
const char* MsfsVasiTypeKeyword(uint32_t code) {
  static const char* const kNames[] = {"",      "VASI21", "VASI31", "VASI22",   "VASI32", "VASI23", "VASI33",
                                       "PAPI2", "PAPI4",  "TRICOLOR", "PVASI", "TVASI",  "BALL",   "APAP"};
  return Lookup(kNames, code);
}

// Codes 0 and 3 have no keyword. The NO_DRAW forms stand apart from their plain ones: HOLD_SHORT
// is 2 and HOLD_SHORT_NO_DRAW is 5.
const char* MsfsPointTypeKeyword(uint32_t code) {
  static const char* const kNames[] = {"",  "NORMAL", "HOLD_SHORT", "", "ILS_HOLD_SHORT", "HOLD_SHORT_NO_DRAW",
                                       "ILS_HOLD_SHORT_NO_DRAW"};
  return Lookup(kNames, code);
}

const char* MsfsPathTypeKeyword(uint32_t code) {
  // PATH, CLOSED and VEHICLE have not been seen in compiled files; 4 to 6
  // are likely theirs, but no file shows it.
  static const char* const kNames[] = {"", "TAXI", "RUNWAY", "PARKING", "", "", "", "ROAD"};
  return Lookup(kNames, code);
}

const char* MsfsEdgeKeyword(uint32_t code) {
  static const char* const kNames[] = {"NONE", "SOLID", "DASHED", "SOLID_DASHED"};
  return Lookup(kNames, code);
}

// Ramps take codes 1 to 7 and gates 8 to 10, followed by DOCK_GA, FUEL and VEHICLE at 11 to 13.
const char* MsfsParkingTypeKeyword(uint32_t code) {
  static const char* const kNames[] = {"",           "RAMP_GA",        "RAMP_GA_SMALL",   "RAMP_GA_MEDIUM",
                                       "RAMP_GA_LARGE", "RAMP_CARGO",  "RAMP_MIL_CARGO",  "RAMP_MIL_COMBAT",
                                       "GATE_SMALL", "GATE_MEDIUM",    "GATE_HEAVY",      "DOCK_GA",
                                       "FUEL",       "VEHICLE"};
  return Lookup(kNames, code);
}

// The lettered gates start at 12, so a letter's code is 12 plus its place counted from 0: GATE_C
// is 14 and GATE_Z 37. Codes 2 to 9 are the compass parkings, clockwise from N_PARKING.
const char* MsfsParkingNameKeyword(uint32_t code) {
  static const char* const kNames[] = {
      "NONE",   "PARKING", "N_PARKING", "NE_PARKING", "E_PARKING", "SE_PARKING", "S_PARKING", "SW_PARKING",
      "W_PARKING", "NW_PARKING", "GATE", "DOCK",     "GATE_A",    "GATE_B",     "GATE_C",    "GATE_D",
      "GATE_E", "GATE_F",  "GATE_G",    "GATE_H",     "GATE_I",    "GATE_J",     "GATE_K",    "GATE_L",
      "GATE_M", "GATE_N",  "GATE_O",    "GATE_P",     "GATE_Q",    "GATE_R",     "GATE_S",    "GATE_T",
      "GATE_U", "GATE_V",  "GATE_W",    "GATE_X",     "GATE_Y",    "GATE_Z"};
  return Lookup(kNames, code);
}

const char* MsfsPushBackKeyword(uint32_t code) {
  static const char* const kNames[] = {"NONE", "LEFT", "RIGHT", "BOTH"};
  return Lookup(kNames, code);
}

const char* MsfsLightLevelKeyword(uint32_t code) {
  static const char* const kNames[] = {"NONE", "LOW", "MEDIUM", "HIGH"};
  return Lookup(kNames, code);
}

// A code between the known ones, such as 8, falls to the default and gives null, the same answer
// that Lookup gives for an empty entry.
const char* MsfsPaintedLineTypeKeyword(uint32_t code) {
  // The codes do not follow the order of the schema's list; only these have
  // been seen, each beside its source.
  switch (code) {
    case 0: return "DEFAULT";
    case 1: return "HOLD_SHORT_FORWARD";
    case 2: return "HOLD_SHORT_BACKWARD";
    case 3: return "EDGE_LINE_DASHED";
    case 4: return "EDGE_LINE_SOLID";
    case 5: return "EDGE_SERVICE_DASHED";
    case 6: return "EDGE_SERVICE_SOLID";
    case 7: return "HOLD_SHORT_TAXIWAY";
    case 9: return "SERVICE_DASHED";
    case 22: return "NON_MOVEMENT";
    case 24: return "ENHANCED_CENTER";
    case 26: return "WIDE_WHITE";
    case 36: return "SLIM_RED";
    default: return nullptr;
  }
}

const char* MsfsTrueAngleKeyword(uint32_t code) {
  static const char* const kNames[] = {"NONE", "BEGIN", "END", "BOTH_ENDS", "ALL_POINTS"};
  return Lookup(kNames, code);
}

// The code is the top four bits of a delete entry, so it lies between 0 and 15. Names agree with
// the com table from 1 to 11, but 12 is ASOS here and AWOS there, so one table cannot serve both.
// Codes 13 to 15 give null.
const char* MsfsDeleteFrequencyTypeKeyword(uint32_t code) {
  static const char* const kNames[] = {"",          "ATIS",     "MULTICOM",  "UNICOM", "CTAF", "GROUND", "TOWER",
                                       "CLEARANCE", "APPROACH", "DEPARTURE", "CENTER", "FSS",  "ASOS"};
  return Lookup(kNames, code);
}

}  // namespace tarnwick

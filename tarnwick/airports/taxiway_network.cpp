#include "tarnwick/airports/taxiway_network.h"

#include <iterator>

#include "tarnwick/airports/airport_section.h"

namespace tarnwick {

std::string_view ParkingNameText(uint32_t code) {
  static constexpr std::string_view kNames[] = {
      "NONE",   "PARKING", "N_PARKING", "NE_PARKING", "E_PARKING", "SE_PARKING", "S_PARKING", "SW_PARKING",
      "W_PARKING", "NW_PARKING", "GATE", "DOCK",     "GATE_A",    "GATE_B",     "GATE_C",    "GATE_D",
      "GATE_E", "GATE_F",  "GATE_G",    "GATE_H",     "GATE_I",    "GATE_J",     "GATE_K",    "GATE_L",
      "GATE_M", "GATE_N",  "GATE_O",    "GATE_P",     "GATE_Q",    "GATE_R",     "GATE_S",    "GATE_T",
      "GATE_U", "GATE_V",  "GATE_W",    "GATE_X",     "GATE_Y",    "GATE_Z"};
  return code < std::size(kNames) ? kNames[code] : "";
}

// Not written yet.
void WriteTaxiwayPoints(AirportSection&, const ByteView&) {}
void WriteTaxiwayPaths(RunState&, const ByteView&) {}
void WriteTaxiNames(RunState&, const ByteView&) {}
void WriteTaxiwayParking(RunState&, const ByteView&) {}

}  // namespace tarnwick

// Builders of name-list, airport-summary, waypoint and boundary records for
// FSX fixtures, and the packed ident and region codes they use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/byte_builder.h"

namespace fixture {

namespace packed {
// Up to five ident characters as base-38 digits (leading blanks implied).
uint32_t IdentDigits(const std::string& text);
// The DecodeIdent form: the digits in bits 5-31, `lowBits` in bits 0-4.
uint32_t Ident(const std::string& text, uint32_t lowBits = 0);
// A two-character region code.
uint32_t Region(const std::string& text);
// A coordinate code for the given degrees.
uint32_t LatitudeCode(double degrees);
uint32_t LongitudeCode(double degrees);
}  // namespace packed

// --- Name list (section 0x27): one record per subsection. ---
struct NameListIdent {
  uint8_t region = 0;
  uint8_t country = 0;
  uint16_t stateWord = 0;  // index in bits 4-15
  uint16_t city = 0;
  uint16_t name = 0;
  uint32_t ident = 0;      // DecodeIdent form
};
struct NameList {
  std::vector<std::string> regions, countries, states, cities, names;
  std::vector<NameListIdent> idents;
};
// The record laid out as compilers do: the 0x2A-byte head, the five string
// tables (offsets, then the zero-terminated strings), then the ident list.
Bytes NameListRecord(const NameList& list);
// One airport with its own strings, each table index 0 (state word 0).
NameList SingleAirportNameList(const std::string& ident, const std::string& name, const std::string& city,
                               const std::string& state, const std::string& country, const std::string& region);

// --- Airport summary (section 0x2C). ---
Bytes AirportSummaryRecord(uint32_t ident, uint32_t fuelAvailability);

// --- Waypoints (section 0x22). ---
struct RouteFix {
  uint32_t fix = 0;  // DecodeIdent form, fix type in bits 0-3; 0 = none
  uint32_t region = 0;
  float altitude = 0;  // metres
};
struct WaypointRoute {
  uint8_t type = 0;
  std::string name;  // up to 8 bytes; shorter names are zero-padded
  RouteFix next, previous;
};
struct Waypoint {
  uint8_t type = 1;
  uint32_t longitude = 0;
  uint32_t latitude = 0;
  float magvar = 0;
  uint32_t ident = 0;        // DecodeIdent form
  uint32_t regionField = 0;  // region code | airport digits << 11
  std::vector<WaypointRoute> routes;
};
Bytes WaypointRecord(const Waypoint& w);

// --- Boundaries (section 0x20). ---
struct OutlineEntry {
  uint16_t type = 0;
  uint32_t latitude = 0;
  uint32_t longitudeOrRadius = 0;  // radius: the bits of an f32
};
OutlineEntry CircleEntry(uint32_t latitude, float radius);
struct Boundary {
  uint8_t type = 0;
  uint8_t altitudeTypes = 0;
  uint32_t minimumMillimetres = 0;
  uint32_t maximumMillimetres = 0;
  std::optional<std::string> name;       // a 0x19 subrecord with the text and its zero byte
  std::optional<std::vector<OutlineEntry>> outline;  // a 0x21 subrecord
  std::vector<Bytes> extraSubrecords;    // appended after the others, as given
};
Bytes BoundaryRecord(const Boundary& b);

}  // namespace fixture

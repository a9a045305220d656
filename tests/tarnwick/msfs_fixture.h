// Pieces shared by the tests of the newest simulator's airports: a standard
// 0x0056 airport, the head it is written with, and a whole run over a file
// that holds it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/fsx_airport_records.h"
#include "tests/support/fsx_msfs_records.h"
#include "tests/support/fsx_waypoint_records.h"
#include "tests/tarnwick/airport_fixture.h"

namespace fixture::msfs {

using airports::kLatitude;   // N56 28.34324
using airports::kLongitude;  // E043 31.04507
inline constexpr const char* kLat = "N56 28.34324";
inline constexpr const char* kLon = "E043 31.04507";

// A material and its text.
inline Guid Material() { return MakeGuid(0x2E0DE83F, 0xB79A, 0x4435, 0x905CDCBBEAC55C59ull); }
inline constexpr const char* kMaterial = "{2E0DE83F-B79A-4435-905C-DCBBEAC55C59}";
inline constexpr const char* kZeroGuid = "{00000000-0000-0000-0000-000000000000}";

// An airport without tower and traffic scalar at the standard position.
inline AirportHead Head(const std::string& ident = "LSZE") {
  AirportHead h;
  h.ident = packed::Ident(ident);
  h.latitude = kLatitude;
  h.longitude = kLongitude;
  h.altitudeMm = 489532;
  h.magvar = 3.0f;
  return h;
}

// The start tag of Head(ident) with the name-list texts that AirportFile
// makes, and the blank line after it.
inline std::string HeadXml(const std::string& ident = "LSZE", const std::string& extra = "") {
  return "<Airport ident=\"" + ident + "\"\n  region=\"" + ident + " region\"\n  country=\"" + ident +
         " country\"\n  state=\"" + ident + " state\"\n  city=\"" + ident + " city\"\n  name=\"" + ident +
         " name\"\n  lat=\"N56 28.34324\"\n  lon=\"E043 31.04507\"\n  alt=\"489.532\"\n  magvar=\"3\"" + extra +
         ">\n\n";
}

// The file's parts: one airport LSZE holding `subrecords`.
inline AirportFileParts Parts(const std::vector<Bytes>& subrecords, const AirportHead& head = Head()) {
  AirportFileParts parts;
  parts.airports = {AirportRecord(head, subrecords)};
  parts.names = {"LSZE"};
  return parts;
}

// A whole run on one LSZE airport.
struct MsfsRun {
  explicit MsfsRun(const std::vector<Bytes>& subrecords, AirportFileParts parts)
      : subs(subrecords), run(parts) {}
  explicit MsfsRun(const std::vector<Bytes>& subrecords) : MsfsRun(subrecords, Parts(subrecords)) {}

  // The expected XML file when the airport's children are `children` and the
  // other sections write `after`.
  std::string Expected(const std::string& children, const std::string& after = "") const {
    return run.Xml(airports::kSubsection + HeadXml() + children + "</Airport>\n\n" + after);
  }
  // File offset of subrecord `index`.
  size_t Offset(size_t index) const {
    size_t at = run.airportsAt + 0x44;
    for (size_t i = 0; i < index; ++i) at += subs[i].size();
    return at;
  }
  const std::string& Xml() const { return run.result.xml; }
  const std::string& Err() const { return run.result.err; }

  std::vector<Bytes> subs;
  airports::AirportRun run;
};

}  // namespace fixture::msfs

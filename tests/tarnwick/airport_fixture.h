// Pieces shared by the airport tests: a standard airport and the head that
// it is written with, a whole Tarnwick run over a file of airports, and the
// console and damage lines of such a run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/fsx_airport_records.h"
#include "tests/support/fsx_builder.h"
#include "tests/support/fsx_waypoint_records.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xml_check.h"

namespace fixture::airports {

// Position codes with known texts.
inline constexpr uint32_t kLatitude = 100000000;   // N56 28.34324
inline constexpr uint32_t kLongitude = 500000000;  // E043 31.04507
inline constexpr uint32_t kEquator = 268435456;    // N00 0.00000
inline constexpr uint32_t kMeridian = 402653184;   // E000 0.00000

// An airport without tower and without traffic scalar, at a known position.
inline AirportFields Airport(const std::string& ident = "KSEA") {
  AirportFields f;
  f.ident = packed::Ident(ident);
  f.latitude = kLatitude;
  f.longitude = kLongitude;
  f.altitudeMm = 123456;
  f.magvar = -17.5f;
  return f;
}

// The start tag of Airport(ident), with the name-list texts that AirportFile
// makes for the ident.
inline std::string Head(const std::string& ident = "KSEA", bool fs9 = false) {
  return "<Airport ident=\"" + ident + "\"\n  region=\"" + ident + " region\"\n  country=\"" + ident +
         " country\"\n  state=\"" + ident + " state\"\n  city=\"" + ident + " city\"\n  name=\"" + ident +
         " name\"\n"
         "  lat=\"N56 28.34324\"\n"
         "  lon=\"E043 31.04507\"\n"
         "  alt=\"123.46M\"\n" +
         (fs9 ? "<!--\n  airportTestRadius=\"4000M\"\n-->\n" : "  airportTestRadius=\"4000M\"\n") +
         "  magvar=\"-17.50\">\n\n";
}

// The comments that open an airport subsection of id 0.
inline constexpr const char* kSubsection = "<!-- airport subsection -->\n<!-- QUAD 0, QMID9: row 0 column 0 -->\n\n";

// The whole Airport element of Airport(ident) with the given children.
inline std::string AirportXml(const std::string& children, const std::string& ident = "KSEA", bool fs9 = false) {
  return Head(ident, fs9) + children + "</Airport>\n\n";
}

inline std::string DamageLine(const char* what, size_t offset) {
  char line[160];
  std::snprintf(line, sizeof line, "Tarnwick: Error: damaged %s at offset 0x%zX, skipped\n", what, offset);
  return line;
}

inline void ExpectWellFormed(const std::string& xml) {
  std::string report;
  EXPECT_TRUE(XmlIsWellFormed(xml, &report)) << report;
}

// Tarnwick run on the file that AirportFile builds from `parts`.
class AirportRun {
 public:
  explicit AirportRun(const AirportFileParts& parts, bool fs9 = false) {
    Bytes bgl = AirportFile(parts, &layout);
    in = dir.file("in.bgl");
    airportsAt = layout.dataOffsets[0][0];
    result = RunTarnwickOn(dir, bgl, fs9 ? std::vector<std::string>{"-fs9"} : std::vector<std::string>{});
  }

  // The expected XML file for the handlers' output `body`.
  std::string Xml(const std::string& body) const { return TarnwickXml(in, body); }
  // The expected standard output, with the given "File contains" lines.
  std::string Console(const std::string& sectionLines = "File contains airport data\n") const {
    return "Program Tarnwick  version 2006-12-01\nAnalyzing file " + in + "\n" + sectionLines;
  }

  TempDir dir;
  FsxBuilder layout;
  TarnwickResult result;
  std::string in;
  uint32_t airportsAt = 0;  // file offset of the airport subsection's data
};

// The parts of a file with one airport KSEA holding `subrecords`.
inline AirportFileParts SeattleParts(const std::vector<Bytes>& subrecords, AirportFields fields = Airport()) {
  AirportFileParts parts;
  parts.airports = {AirportRecordBytes(fields, subrecords)};
  parts.names = {"KSEA"};
  return parts;
}

// File offset of subrecord `index` of the first airport of `run`, built from `subrecords`.
inline size_t SubrecordOffset(const AirportRun& run, const std::vector<Bytes>& subrecords, size_t index) {
  size_t at = run.airportsAt + 0x38;
  for (size_t i = 0; i < index; ++i) at += subrecords[i].size();
  return at;
}

// A whole run on one KSEA airport with `subrecords`.
struct SeattleRun {
  explicit SeattleRun(const std::vector<Bytes>& subrecords, bool fs9 = false)
      : subs(subrecords), fs9(fs9), run(SeattleParts(subrecords), fs9) {}
  std::string Expected(const std::string& children) const {
    return run.Xml(kSubsection + AirportXml(children, "KSEA", fs9));
  }
  size_t Offset(size_t index) const { return SubrecordOffset(run, subs, index); }
  std::vector<Bytes> subs;
  bool fs9;
  AirportRun run;
};

inline std::string UnknownComment(uint16_t id, size_t offset, size_t size) {
  char line[160];
  std::snprintf(line, sizeof line, "<!-- unknown type of subrecord in airport, Id = %X, Offset = %zX, size = %zX -->\n",
                id, offset, size);
  return line;
}

}  // namespace fixture::airports

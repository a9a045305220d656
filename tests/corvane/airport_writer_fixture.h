// Shared pieces of the tests of the airport subrecord writers: one writer run
// alone on a file that holds the subrecord at a fixed offset, its result, and
// the expected console lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "corvane/decoders/airports.h"
#include "tests/corvane/object_fixture.h"
#include "tests/support/byte_builder.h"
#include "tests/support/corvane_runner.h"
#include "tests/support/xml_check.h"

namespace airport_writer_test {

using fixture::Bytes;

// File offset of the subrecord in every writer run; filler bytes before it.
inline constexpr uint32_t kSubrecordAt = 0x40;

struct Switches {
  bool terse = false;           // -t
  bool degreesMinutes = false;  // -d
  bool feet = false;            // -f
  bool nauticalMiles = false;   // -m
};
inline constexpr Switches kTerse{true, false, false, false};

struct WriterRun {
  uint32_t advance = 0;  // what the writer returned
  std::string xml;       // the output file, CR LF line ends
  std::string console;
};

// Calls the writer at kSubrecordAt of a file made of filler bytes, the
// subrecord and `after`.
inline WriterRun RunWriter(corvane::SubrecordWriter writer, const char* elementName, const Bytes& subrecord,
                           const Switches& switches = {}, const Bytes& after = {}) {
  Bytes file(kSubrecordAt, 0xEE);
  file.insert(file.end(), subrecord.begin(), subrecord.end());
  file.insert(file.end(), after.begin(), after.end());
  objects_test::DirectRun d(file);
  EXPECT_TRUE(d.opened());
  d.run.Settings.terseOutput = switches.terse;
  d.run.Settings.degreesMinutes = switches.degreesMinutes;
  d.run.Settings.altitudesInFeet = switches.feet;
  d.run.Settings.rangesInNauticalMiles = switches.nauticalMiles;
  WriterRun r;
  r.advance = writer(d.run, elementName, kSubrecordAt, 0x12345678);
  r.xml = d.Xml();
  r.console = d.Console();
  return r;
}

// The writer's XML (plain line feeds in `expected`) must match exactly and be
// well-formed as the children of an airport.
inline void ExpectXml(const WriterRun& r, const std::string& expected) {
  EXPECT_EQ(r.xml, fixture::CorvaneCrlf(expected));
  std::string report;
  EXPECT_TRUE(fixture::XmlIsWellFormed("<Airport>" + r.xml + "</Airport>", &report)) << report;
}

inline std::string Warning(const char* what, uint32_t offset) {
  char line[128];
  std::snprintf(line, sizeof line, "Warning: damaged %s at offset 0x%X, skipped\n", what, offset);
  return line;
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

inline uint32_t Size(const Bytes& b) { return static_cast<uint32_t>(b.size()); }

}  // namespace airport_writer_test

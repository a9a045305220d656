// Shared pieces of the airport and runway tests: a facility file with the
// groups that airports draw on (name list, ILS records, terminal waypoints,
// taxiway signs) and the airports themselves, and whole runs over it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/byte_builder.h"
#include "tests/support/corvane_runner.h"
#include "tests/support/fs9_airport_records.h"
#include "tests/support/fs9_builder.h"
#include "tests/support/fs9_navaid_records.h"
#include "tests/support/fs9_object_records.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xml_check.h"

namespace airport_test {

using fixture::Bytes;

// The groups of a file; empty ones are left out.
struct Parts {
  Bytes nameList;                // one name-list record (0x27)
  std::vector<Bytes> ils;        // records of the VOR/ILS group (0x13)
  std::vector<Bytes> waypoints;  // 0x22
  std::vector<Bytes> objects;    // scenery objects (0x25), taxiway signs among them
  std::vector<Bytes> airports;   // 0x03
};

struct File {
  Bytes bytes;
  std::vector<uint32_t> ils, objects, airports;  // file offset of each record
  // The walk comments before each group's band (without -t), by type.
  std::map<uint32_t, std::string> walk;
};

inline constexpr uint32_t kBandValue = 0x0008D000;

inline File Build(const Parts& parts) {
  fixture::Fs9Builder builder;
  struct Group {
    uint32_t type;
    const std::vector<Bytes>* records;
    std::vector<uint32_t>* offsets;
  };
  File f;
  std::vector<Bytes> nameList;
  if (!parts.nameList.empty()) nameList.push_back(parts.nameList);
  std::vector<uint32_t> unused;
  const Group groups[] = {{0x27, &nameList, &unused},
                          {0x13, &parts.ils, &f.ils},
                          {0x22, &parts.waypoints, &unused},
                          {0x25, &parts.objects, &f.objects},
                          {0x03, &parts.airports, &f.airports}};
  std::vector<std::pair<const Group*, std::vector<uint32_t>>> starts;
  for (const Group& g : groups) {
    if (g.records->empty()) continue;
    Bytes all;
    std::vector<uint32_t> at;
    for (const Bytes& r : *g.records) {
      at.push_back(static_cast<uint32_t>(all.size()));
      all.insert(all.end(), r.begin(), r.end());
    }
    fixture::Fs9Builder::AddBand(builder.AddGroup(g.type), kBandValue, static_cast<uint32_t>(g.records->size()), all);
    starts.emplace_back(&g, at);
  }
  f.bytes = builder.Build();
  for (size_t i = 0; i < starts.size(); ++i) {
    const Group& g = *starts[i].first;
    uint32_t band = builder.bandOffsets[i][0];
    uint32_t length = 0;
    for (const Bytes& r : *g.records) length += static_cast<uint32_t>(r.size());
    for (uint32_t s : starts[i].second) g.offsets->push_back(band + s);
    f.walk[g.type] = fixture::Fs9ObjectTypeComment(g.type, builder.tableOffsets[i], 1, 0, 16) +
                     fixture::Fs9LatInfoComment(kBandValue, band, length, static_cast<uint32_t>(g.records->size()));
  }
  return f;
}

// A file of airports alone.
inline File AirportsOnly(const std::vector<Bytes>& airports) {
  Parts p;
  p.airports = airports;
  return Build(p);
}

inline std::string Xml(const std::string& body) {
  return fixture::CorvaneXmlHeader() + fixture::CorvaneCrlf(body) + fixture::CorvaneClosing();
}

struct Outcome {
  std::string console;  // the lines between "Analyzing" and "Done!"
  std::string xml;
  int exitCode = -1;
};

// A whole run over the bytes; its XML must be well-formed.
inline Outcome Decode(const Bytes& bytes, const std::vector<std::string>& switches = {}) {
  fixture::TempDir dir;
  auto r = fixture::RunCorvaneOn(dir, bytes, switches);
  std::string analyzing = "Analyzing " + dir.file("in.bgl") + "...\n";
  std::string console = r.out;
  size_t from = console.find(analyzing);
  size_t to = console.find("Done!\n");
  if (from != std::string::npos && to != std::string::npos && to >= from + analyzing.size())
    console = console.substr(from + analyzing.size(), to - from - analyzing.size());
  std::string report;
  EXPECT_TRUE(fixture::XmlIsWellFormed(r.xml, &report)) << report << r.xml;
  EXPECT_EQ(r.exitCode, 0);
  return Outcome{console, r.xml, r.exitCode};
}

inline std::string Warning(const char* what, uint32_t offset) {
  char text[128];
  std::snprintf(text, sizeof text, "Warning: damaged %s at offset 0x%X, skipped\n", what, offset);
  return text;
}

// The airport of most tests: LSZH at 47.8125 N 8.4375 E, 432 m, its tower
// at 47.109375 N 9.140625 E on the airport's altitude.
inline fixture::Fs9Airport Zurich(const Bytes& subrecords = {}) {
  fixture::Fs9Airport a;
  a.altitudeMm = 432000;
  a.towerLat = 47.109375;
  a.towerLon = 9.140625;
  a.magvar = 358;
  a.identField = fixture::Fs9IdentField("LSZH");
  a.name = "Zurich";
  a.subrecords = subrecords;
  return a;
}

// Its head and tower as written without name-list attributes.
inline const char* const kZurichHead =
    "\t<Airport ident=\"LSZH\" name=\"Zurich\"\n"
    "\t\tlat=\"47.812500\" lon=\"8.437500\"\n"
    "\t\tmagvar=\"-2.00\" alt=\"432.00\">\n"
    "\t\t<Tower lat=\"47.109375\" lon=\"9.140625\" alt=\"432.00\" />\n";
inline const char* const kAirportEnd = "\t</Airport>\n\n";

inline Bytes Join(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace airport_test

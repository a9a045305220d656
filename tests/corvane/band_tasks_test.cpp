// Bands decoded in slices and on worker threads: a band cut anywhere writes,
// reports and gathers what it does whole, and a run over many bands of every
// kind, damaged in several places, gives the same XML and console for any
// number of decoding threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "corvane/driver/band_tasks.h"
#include "corvane/driver/file_walk.h"
#include "corvane/driver/formatting.h"
#include "corvane/driver/output.h"
#include "corvane/driver/program.h"
#include "corvane/driver/run_state.h"
#include "tests/support/byte_builder.h"
#include "tests/support/corvane_runner.h"
#include "tests/support/fs9_airport_records.h"
#include "tests/support/fs9_builder.h"
#include "tests/support/fs9_navaid_records.h"
#include "tests/support/fs9_object_records.h"
#include "tests/support/host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xml_check.h"

namespace {

using fixture::Bytes;

Bytes Join(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes Repeat(const std::vector<Bytes>& records, size_t times) {
  std::vector<Bytes> all;
  for (size_t i = 0; i < times; ++i) all.insert(all.end(), records.begin(), records.end());
  return Join(all);
}

fixture::Fs9Placement At(double lat, double lon) {
  fixture::Fs9Placement place;
  place.latitude = fixture::Fs9RawLatitude(lat);
  place.longitude = fixture::Fs9RawLongitude(lon);
  return place;
}

// ---------------------------------------------------------------- slices

// What one band's decoding left: XML (plain line feeds), console and the
// gathered records.
struct BandResult {
  std::string xml, console;
  std::vector<std::pair<uint32_t, uint32_t>> ils, terminal, signs;
};

std::vector<std::pair<uint32_t, uint32_t>> Nodes(const corvane::GatheredList& list) {
  std::vector<std::pair<uint32_t, uint32_t>> nodes;
  for (size_t i = 0; i < list.size(); ++i) nodes.emplace_back(list[i].first, list[i].second);
  return nodes;
}

// Decodes the band of a one-band file as slices starting at the cuts (the
// first slice starts at 0, the last one ends at the band's end).
BandResult DecodeInSlices(const Bytes& file, uint32_t type, uint32_t count, uint32_t offset, uint32_t length,
                          const std::vector<size_t>& cuts) {
  fixture::TempDir dir;
  FILE* console = std::tmpfile();
  BandResult result;
  {
    corvane::RunState run;
    run.File = corvane::ByteView(file.data(), file.size());
    run.Stdout = console;
    EXPECT_TRUE(corvane::OpenOutput(run, dir.file("out.xml")));
    std::vector<size_t> starts = {0};
    starts.insert(starts.end(), cuts.begin(), cuts.end());
    for (size_t i = 0; i < starts.size(); ++i) {
      run.SliceFrom = starts[i];
      run.SliceTo = i + 1 < starts.size() ? starts[i + 1] : length;
      corvane::DecodeBand(run, type, count, offset, length);
    }
    EXPECT_TRUE(corvane::CloseOutput(run));
    result.ils = Nodes(run.Lists.IlsList);
    result.terminal = Nodes(run.Lists.TerminalWaypointList);
    result.signs = Nodes(run.Lists.TaxiwaySignList);
    run.Stdout = stdout;
  }
  for (char c : fixture::ReadFile(dir.file("out.xml")))
    if (c != '\r') result.xml += c;
  std::rewind(console);
  for (int c; (c = std::fgetc(console)) != EOF;) result.console += static_cast<char>(c);
  std::fclose(console);
  return result;
}

// A band of each kind that a worker decodes, with records of several sizes,
// damage inside records and damage that ends the walk.
struct SliceCase {
  const char* name;
  uint32_t type;
  Bytes records;
  uint32_t count;
};

std::vector<SliceCase> SliceCases() {
  fixture::Fs9Vor vor;
  vor.name = "Kloten";
  fixture::Fs9Vor shortDme = vor;
  shortDme.flags = 1;
  fixture::Fs9Ils ils;
  ils.identField = fixture::Fs9IdentField("IZH");
  fixture::Fs9Ndb ndb;
  ndb.name = "Zurich East";
  fixture::Fs9Marker marker;
  fixture::Fs9Waypoint named;
  named.identField = fixture::Fs9IdentField("ALPHA");
  named.routes = {fixture::Fs9Route{1, "V1", fixture::Fs9IdentField("BRAVO"), 0, 1000, 0, 0, 0}};
  fixture::Fs9Waypoint terminal;
  terminal.identField = fixture::Fs9IdentField("FI14", 6);
  terminal.regionField = fixture::Fs9IdentField("LSZH") << 6;
  Bytes brokenRoute = fixture::Fs9WaypointRecord(named);
  fixture::Put32(brokenRoute, 2, static_cast<uint32_t>(brokenRoute.size() - 3));  // the route does not fit
  brokenRoute.resize(brokenRoute.size() - 3);
  Bytes truncatedVor = fixture::Fs9VorRecord(vor);
  truncatedVor.resize(truncatedVor.size() - 5);  // its size runs past the band

  Bytes library = fixture::Fs9LibraryObject(At(47.8, 8.4), {1, 2, 3, 4}, 1.5f);
  Bytes beacon = fixture::Fs9AttachedBeacon(0, 0, 0, 248, "beacon");
  Bytes sign = fixture::Fs9TaxiwaySigns(At(47.81, 8.43), {{0, 0, 0, 1, 1, "A"}});
  Bytes windsock = fixture::Fs9Windsock(At(47.8, 8.4), 5, 3, 0xFFFFFF, 0xFF0000, 1);
  Bytes shortEffect = fixture::Fs9SceneryRecord(4, At(47.8, 8.4), Bytes(10, 'x'));  // too short for its name
  Bytes overlong = fixture::Fs9SceneryRecord(3, At(47.8, 8.4), Bytes(20, 0));
  fixture::Put16(overlong, 2, 0x400);  // its size runs past the band

  return {
      {"VORs, ILS and a record cut short", 0x13,
       Join({Repeat({fixture::Fs9VorRecord(vor), fixture::Fs9IlsRecord(ils), fixture::Fs9VorRecord(shortDme)}, 5),
             truncatedVor}),
       100},
      {"VORs counted short of the band", 0x13, Repeat({fixture::Fs9VorRecord(vor)}, 6), 4},
      {"NDBs", 0x17, Repeat({fixture::Fs9NdbRecord(ndb)}, 9), 9},
      {"markers and a head cut short", 0x18, Join({Repeat({fixture::Fs9MarkerRecord(marker)}, 8), Bytes(3, 1)}), 20},
      {"waypoints, terminal waypoints and a broken route", 0x22,
       Join({Repeat({fixture::Fs9WaypointRecord(named), fixture::Fs9WaypointRecord(terminal), brokenRoute}, 4),
             Bytes(4, 0)}),
       0},
      {"scenery objects with attached blocks, signs and damage", 0x25,
       Join({Repeat({library, Join({library, beacon}), sign, windsock, shortEffect}, 4), overlong}), 0},
      {"exclusions and a partial record", 0x2E,
       Join({Repeat({fixture::Fs9Exclusion(0x07F0, 0, 1000, 1000, 0)}, 11), Bytes(7, 2)}), 0},
  };
}

TEST(BandSlices, ASlicedBandWritesReportsAndGathersWhatTheWholeBandDoes) {
  for (const SliceCase& c : SliceCases()) {
    SCOPED_TRACE(c.name);
    fixture::Fs9Builder b;
    fixture::Fs9Builder::AddBand(b.AddGroup(c.type), 0x1234, c.count, c.records);
    Bytes file = b.Build();
    uint32_t offset = b.bandOffsets[0][0];
    auto length = static_cast<uint32_t>(c.records.size());
    BandResult whole = DecodeInSlices(file, c.type, c.count, offset, length, {});
    // The band holds output and, but for the counted case, damage.
    EXPECT_FALSE(whole.xml.empty());
    // Slices of every width from one byte up: cuts inside records, on record
    // starts and past the last record.
    for (size_t width : {size_t{1}, size_t{5}, size_t{28}, size_t{48}, size_t{100}, size_t{333}, size_t{length}}) {
      SCOPED_TRACE("slices of " + std::to_string(width) + " bytes");
      std::vector<size_t> cuts;
      for (size_t at = width; at < length; at += width) cuts.push_back(at);
      BandResult sliced = DecodeInSlices(file, c.type, c.count, offset, length, cuts);
      EXPECT_EQ(sliced.xml, whole.xml);
      EXPECT_EQ(sliced.console, whole.console);
      EXPECT_EQ(sliced.ils, whole.ils);
      EXPECT_EQ(sliced.terminal, whole.terminal);
      EXPECT_EQ(sliced.signs, whole.signs);
    }
  }
}

// ---------------------------------------------------------------- whole runs

std::string Warning(const char* what, uint32_t offset) {
  char text[128];
  std::snprintf(text, sizeof text, "Warning: damaged %s at offset 0x%X, skipped\n", what, offset);
  return text;
}

// Many bands of every kind that a worker decodes, several of them larger
// than a task, geopol lines, and an airport that takes the ILS, terminal
// waypoint and taxiway signs gathered from bands decoded before it. Damage
// in several bands and in the walk itself.
struct ManyBands {
  Bytes bytes;
  std::string damage;  // the console's warnings, in order
};

ManyBands MakeManyBands() {
  fixture::Fs9Builder b;
  const Bytes exclusion = fixture::Fs9Exclusion(0x07F0, 0, 1000, 1000, 0);
  std::vector<Bytes> exclusionBands = {Repeat({exclusion}, 9000), Repeat({exclusion}, 300),
                                       Join({Repeat({exclusion}, 7000), Bytes(7, 2)})};
  auto& exclusions = b.AddGroup(0x2E);
  for (const Bytes& band : exclusionBands) fixture::Fs9Builder::AddBand(exclusions, 0x10, 0, band);

  Bytes library = fixture::Fs9LibraryObject(At(47.8, 8.4), {1, 2, 3, 4}, 1.5f);
  Bytes beacon = fixture::Fs9AttachedBeacon(0, 0, 0, 248, "beacon");
  Bytes windsock = fixture::Fs9Windsock(At(47.8, 8.4), 5, 3, 0xFFFFFF, 0xFF0000, 1);
  Bytes overlong = fixture::Fs9SceneryRecord(3, At(47.8, 8.4), Bytes(20, 0));
  fixture::Put16(overlong, 2, 0x400);
  auto signAt = [](double lat, double lon, const char* label) {
    return fixture::Fs9TaxiwaySigns(At(lat, lon), {{0, 0, 0, 1, 1, label}});
  };
  std::vector<Bytes> objectBands = {
      Join({Repeat({library, Join({library, beacon}), windsock}, 1500), signAt(47.8125, 8.4375, "A")}),
      Join({Repeat({windsock}, 10), signAt(47.81, 8.44, "B"), overlong}),
      Join({signAt(47.82, 8.43, "C"), Repeat({library, windsock}, 2500)}),
  };
  auto& objects = b.AddGroup(0x25);
  for (const Bytes& band : objectBands) fixture::Fs9Builder::AddBand(objects, 0x20, 0, band);

  fixture::Fs9Waypoint named;
  named.identField = fixture::Fs9IdentField("ALPHA");
  named.routes = {fixture::Fs9Route{1, "V1", fixture::Fs9IdentField("BRAVO"), 0, 1000, 0, 0, 0}};
  fixture::Fs9Waypoint terminal;
  terminal.identField = fixture::Fs9IdentField("FI14", 6);
  terminal.regionField = fixture::Fs9IdentField("LSZH") << 6 | fixture::Fs9RegionCode("LS");
  std::vector<Bytes> waypointBands = {Join({Repeat({fixture::Fs9WaypointRecord(named)}, 2000), Bytes(4, 0)}),
                                      Join({fixture::Fs9WaypointRecord(terminal), fixture::Fs9WaypointRecord(named)})};
  auto& waypoints = b.AddGroup(0x22);
  for (const Bytes& band : waypointBands) fixture::Fs9Builder::AddBand(waypoints, 0x30, 0, band);

  fixture::Fs9Ndb ndb;
  ndb.name = "Zurich East";
  auto& ndbs = b.AddGroup(0x17);
  fixture::Fs9Builder::AddBand(ndbs, 0x40, 3000, Repeat({fixture::Fs9NdbRecord(ndb)}, 3000));
  fixture::Fs9Builder::AddBand(ndbs, 0x41, 1, fixture::Fs9NdbRecord(ndb));  // pointed at the first band below

  fixture::Fs9Vor vor;
  vor.name = "Kloten";
  fixture::Fs9Ils ils;
  ils.identField = fixture::Fs9IdentField("IZH");
  ils.subrecords = fixture::Fs9NameSubrecord("ILS 14");
  Bytes vorBand = Join({Repeat({fixture::Fs9VorRecord(vor)}, 100), fixture::Fs9IlsRecord(ils),
                        Repeat({fixture::Fs9VorRecord(vor)}, 100)});
  fixture::Fs9Builder::AddBand(b.AddGroup(0x13), 0x50, 201, vorBand);

  fixture::Fs9Runway runway;
  runway.number = 14;
  runway.secondaryNumber = 32;
  runway.primaryIls = fixture::Fs9IdentNumber("IZH");
  fixture::Fs9Airport zurich;
  zurich.identField = fixture::Fs9IdentField("LSZH");
  zurich.name = "Zurich";
  zurich.subrecords = fixture::Fs9RunwaySubrecord(runway);
  fixture::Fs9Builder::AddBand(b.AddGroup(0x03), 0x60, 1, fixture::Fs9AirportRecord(zurich));

  std::vector<Bytes> geopols;
  for (int i = 0; i < 400; ++i) {
    fixture::Fs9Geopol g;
    g.flags = 0x40;
    for (int v = 0; v < 60; ++v) g.vertices.emplace_back(47 + v * 0.01, 8 + i * 0.001);
    geopols.push_back(fixture::Fs9GeopolRecord(g));
  }
  geopols[200].resize(geopols[200].size() + 3);  // a vertex cut short
  std::vector<size_t> references;
  for (size_t i = 0; i < geopols.size(); ++i) references.push_back(i);
  references.push_back(7);  // a second reference: the record is written once
  auto group = fixture::AddFs9ShapeGroup(b, 6, 0x23, 1, geopols, references);

  ManyBands f;
  f.bytes = b.Build();
  fixture::PatchShapeReferences(f.bytes, b, group);
  // The NDB group's second LatInfo entry points at its first band.
  uint32_t secondNdbInfo = b.tableOffsets[3] + 16;
  fixture::Put32(f.bytes, secondNdbInfo + 8, b.bandOffsets[3][0]);

  auto end = [&](size_t g, size_t band, size_t cut) {
    return b.bandOffsets[g][band] + static_cast<uint32_t>(cut);
  };
  f.damage = Warning("exclusion record", end(0, 2, 7000 * 20)) +
             Warning("scenery object record", end(1, 1, objectBands[1].size() - overlong.size())) +
             Warning("geopol vertex", fixture::ShapeRecordOffset(b, group, 200) + 24 + 60 * 8) +
             Warning("waypoint record", end(2, 0, waypointBands[0].size() - 4)) + Warning("band", secondNdbInfo);
  return f;
}

struct RunOutcome {
  int exitCode;
  std::string console, xml;
};

RunOutcome RunWithThreads(const Bytes& bytes, const char* threads, const std::vector<std::string>& switches = {}) {
  fixture::TempDir dir;
  fixture::CorvaneResult r;
  {
    fixture::ScopedEnv count("CORVANE_THREADS", threads);
    r = fixture::RunCorvaneOn(dir, bytes, switches);
  }
  // The temporary directory differs from run to run.
  std::string console = r.out;
  for (const std::string& path : {dir.file("in.bgl"), dir.file("out.xml")})
    for (size_t at; (at = console.find(path)) != std::string::npos;) console.replace(at, path.size(), "<file>");
  return RunOutcome{r.exitCode, console, r.xml};
}

TEST(BandTasks, AnyNumberOfThreadsGivesTheSameBytes) {
  ManyBands f = MakeManyBands();
  for (const std::vector<std::string>& switches : {std::vector<std::string>{}, std::vector<std::string>{"-t"}}) {
    SCOPED_TRACE(switches.empty() ? "default output" : "-t");
    RunOutcome one = RunWithThreads(f.bytes, "1", switches);
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_EQ(one.console, "Corvane version 1.7 / WIN32\nAnalyzing <file>...\n" + f.damage +
                               "Done!\nOutput saved as <file>\n");
    std::string report;
    EXPECT_TRUE(fixture::XmlIsWellFormed(one.xml, &report)) << report;
    // The airport took what bands decoded before it gathered.
    EXPECT_NE(one.xml.find("label=\"A\""), std::string::npos);
    EXPECT_NE(one.xml.find("label=\"C\""), std::string::npos);
    EXPECT_NE(one.xml.find("waypointIdent=\"FI14\" />"), std::string::npos);
    EXPECT_NE(one.xml.find("<Ils "), std::string::npos);
    for (const char* threads : {"2", "3", "7", "16"}) {
      SCOPED_TRACE(std::string(threads) + " threads");
      RunOutcome many = RunWithThreads(f.bytes, threads, switches);
      EXPECT_EQ(many.exitCode, 0);
      EXPECT_EQ(many.console, one.console);
      EXPECT_TRUE(many.xml == one.xml) << "the XML differs";
    }
  }
}

// Airports alone, with the name list that gives their city, state, country
// and region: nothing is gathered for them, so workers decode them too,
// reading the run's name tables. Two name lists: the second replaces the
// index and adds names. Damage ends one band early.
TEST(BandTasks, AirportsWithNothingGatheredGiveTheSameBytesOnWorkers) {
  fixture::Fs9Builder b;
  auto& names = b.AddGroup(0x27);
  fixture::Fs9Builder::AddBand(names, 0x10, 1,
                               fixture::Fs9NameListRecord({"LS"}, {"Switzerland"}, {"Bern"}, {"Thun"},
                                                          {{0, 0, 0, 0, fixture::Fs9IdentField("LSZH")}}));
  fixture::Fs9Builder::AddBand(names, 0x11, 1,
                               fixture::Fs9NameListRecord({"LS"}, {"Switzerland"}, {"Zurich"}, {"Kloten", "Zurich"},
                                                          {{0, 0, 1, 1, fixture::Fs9IdentField("LSZH")},
                                                           {0, 0, 0, 0, fixture::Fs9IdentField("LSGG")}}));
  auto airport = [](const char* ident, double lat) {
    fixture::Fs9Airport a;
    a.lat = lat;
    a.identField = fixture::Fs9IdentField(ident);
    a.name = std::string("Airport ") + ident;
    a.subrecords = fixture::Fs9ComSubrecord(6, 118100000, "Tower");
    return fixture::Fs9AirportRecord(a);
  };
  std::vector<Bytes> bands;
  for (int k = 0; k < 6; ++k) {
    std::vector<Bytes> records;
    const char* const idents[] = {"LSZH", "LSGG", "EDDF"};
    for (int i = 0; i < 1500; ++i) records.push_back(airport(idents[i % 3], 40 + k));
    bands.push_back(Join(records));
  }
  size_t goodLength = bands[2].size();
  bands[2].resize(goodLength + 5);
  auto& airports = b.AddGroup(0x03);
  for (const Bytes& band : bands) fixture::Fs9Builder::AddBand(airports, 0x20, 0, band);
  Bytes bytes = b.Build();
  std::string damage = Warning("airport record", b.bandOffsets[1][2] + static_cast<uint32_t>(goodLength));

  RunOutcome one = RunWithThreads(bytes, "1");
  EXPECT_EQ(one.exitCode, 0);
  EXPECT_EQ(one.console,
            "Corvane version 1.7 / WIN32\nAnalyzing <file>...\n" + damage + "Done!\nOutput saved as <file>\n");
  // Positions in the sorted tables of both lists' names: states Bern,
  // Zurich; cities Kloten, Thun, Zurich.
  EXPECT_NE(one.xml.find("alt=\"0.00\"\r\n\t\tcity=\"Thun\"\r\n\t\tstate=\"Zurich\""),
            std::string::npos);
  EXPECT_NE(one.xml.find("alt=\"0.00\"\r\n\t\tcity=\"Kloten\"\r\n\t\tstate=\"Bern\""),
            std::string::npos);
  for (const char* threads : {"2", "7"}) {
    SCOPED_TRACE(std::string(threads) + " threads");
    RunOutcome many = RunWithThreads(bytes, threads);
    EXPECT_EQ(many.exitCode, 0);
    EXPECT_EQ(many.console, one.console);
    EXPECT_TRUE(many.xml == one.xml) << "the XML differs";
  }
}

// Workers' airports read the run's own name tables. The city table is large
// enough that its key-order view would be built only after many lookups,
// while airports run on several threads; a name list whose state list is
// damaged keeps the names before the damage and is reported once, where one
// thread reports it, however many threads decode the airports.
TEST(BandTasks, AirportsReadTheRunsNameTablesOnEveryThread) {
  std::vector<std::string> cities;
  for (int i = 0; i < 400; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "City%03d", i);
    cities.push_back(name);
  }
  const char* const idents[] = {"LSZH", "LSGG", "LSZB", "EDDF"};
  std::vector<fixture::Fs9IcaoEntry> index;
  for (uint16_t i = 0; i < 3; ++i)
    index.push_back({0, 0, i, static_cast<uint16_t>(7 + 190 * i), fixture::Fs9IdentField(idents[i])});
  fixture::Fs9Builder b;
  auto& names = b.AddGroup(0x27);
  fixture::Fs9Builder::AddBand(
      names, 0x10, 1,
      fixture::Fs9NameListRecord({"LS"}, {"Switzerland"}, {"Bern", std::string(300, 'x'), "Zurich"}, cities, index));
  auto airport = [](const char* ident, double lat) {
    fixture::Fs9Airport a;
    a.lat = lat;
    a.identField = fixture::Fs9IdentField(ident);
    a.name = std::string("Airport ") + ident;
    return fixture::Fs9AirportRecord(a);
  };
  auto& airports = b.AddGroup(0x03);
  for (int k = 0; k < 6; ++k) {
    std::vector<Bytes> records;
    for (int i = 0; i < 1200; ++i) records.push_back(airport(idents[i % 4], 40 + k));
    fixture::Fs9Builder::AddBand(airports, 0x20, 0, Join(records));
  }
  Bytes bytes = b.Build();
  uint32_t record = b.bandOffsets[0][0];
  uint32_t stateList = 0;
  for (int i = 0; i < 4; ++i) stateList |= uint32_t{bytes[record + 26 + i]} << (8 * i);
  std::string damage = Warning("name list", record + stateList);

  RunOutcome one = RunWithThreads(bytes, "1");
  EXPECT_EQ(one.exitCode, 0);
  EXPECT_EQ(one.console,
            "Corvane version 1.7 / WIN32\nAnalyzing <file>...\n" + damage + "Done!\nOutput saved as <file>\n");
  EXPECT_NE(one.xml.find("alt=\"0.00\"\r\n\t\tcity=\"City007\"\r\n\t\tstate=\"Bern\"\r\n\t\tcountry=\"Switzerland\""
                         "\r\n\t\tregion=\"LS\""),
            std::string::npos);
  // The states after the damaged name are not in the table.
  EXPECT_NE(one.xml.find("alt=\"0.00\"\r\n\t\tcity=\"City197\"\r\n\t\tcountry=\"Switzerland\""), std::string::npos);
  EXPECT_NE(one.xml.find("alt=\"0.00\"\r\n\t\tcity=\"City387\"\r\n\t\tcountry=\"Switzerland\""), std::string::npos);
  for (const char* threads : {"2", "3", "7"}) {
    SCOPED_TRACE(std::string(threads) + " threads");
    RunOutcome many = RunWithThreads(bytes, threads);
    EXPECT_EQ(many.exitCode, 0);
    EXPECT_EQ(many.console, one.console);
    EXPECT_TRUE(many.xml == one.xml) << "the XML differs";
  }
}

// ---------------------------------------------------------------- airports that contend

// Airports of one cluster; the cluster is repeated further east, so that a
// file holds many airports (every repeat a task of its own or several with
// tiny tasks). Idents repeat across the clusters: the first airport of an
// ident takes what is gathered for it, every later one finds it taken.
struct ContendingAirport {
  const char* ident;
  double lat, lon;
  const char* primaryIls;    // named by the runway's primary end, or ""
  const char* secondaryIls;  // by its secondary end, or ""
};
struct ContentionCase {
  const char* name;
  std::vector<ContendingAirport> airports;
  std::vector<const char*> ils;              // gathered ILS idents, in file order
  std::vector<const char*> terminalOwners;   // owning airports of the gathered terminal waypoints
  std::vector<std::pair<double, double>> signs;  // in the first cluster
  bool damaged = false;                      // the last airport band is cut short
  // In the one-thread XML.
  size_t ilsWritten, waypointsWritten, signsWritten;
};

constexpr int kClusters = 6;
constexpr double kClusterEast = 3.0;  // degrees between clusters

std::vector<ContentionCase> ContentionCases() {
  const std::vector<ContendingAirport> duplicates = {
      {"LSZH", 47.40, 8.50, "IZH", "IGG"}, {"LSZH", 47.45, 8.55, "IZH", ""}, {"LSGG", 46.20, 6.10, "IGG", "IZH"},
      {"LSZH", 47.40, 8.50, "", "IZH"},    {"LSGG", 46.25, 6.15, "IGG", ""}};
  const std::vector<ContendingAirport> earlierIls = {
      {"EGLL", 51.47, -0.45, "ILLA", ""}, {"EGKK", 51.15, -0.18, "ILLA", "IKKA"}, {"EGSS", 51.88, 0.23, "", "IKKA"},
      {"EGLC", 51.50, 0.05, "IKKA", "ILLA"}};
  // The first two airports lie 1.4 km apart, the third 33 km from the first
  // (its box holds the first's signs, beyond its reach), the fourth outside
  // the first's box; the last two lie at the same place.
  const std::vector<ContendingAirport> signAreas = {
      {"KAAA", 40.00, -100.00, "", ""}, {"KAAB", 40.01, -99.99, "", ""}, {"KAAC", 40.30, -100.00, "", ""},
      {"KAAD", 40.90, -100.00, "", ""}, {"KAAE", 41.50, -100.00, "", ""}, {"KAAF", 41.50, -100.00, "", ""}};
  const std::vector<std::pair<double, double>> signs = {{40.005, -99.995}, {40.01, -99.99}, {40.25, -100.00},
                                                        {40.32, -100.01}, {40.90, -99.999}, {41.501, -100.00},
                                                        {10.0, 10.0}};
  std::vector<ContendingAirport> all = duplicates;
  all.insert(all.end(), earlierIls.begin(), earlierIls.end());
  all.insert(all.end(), signAreas.begin(), signAreas.end());
  return {
      // Both ILS IZH and IGG go to the first LSZH; the terminal waypoints to
      // the first airport of each ident.
      {"duplicate idents", duplicates, {"IZH", "IGG", "IZH", "INONE"}, {"LSZH", "LSGG", "LSZH", "XXXX"}, {}, false,
       3, 3, 0},
      {"an ILS taken by an earlier airport", earlierIls, {"ILLA", "IKKA", "ILLA"}, {"EGKK"}, {}, false, 3, 1, 0},
      // Per cluster: the sign 0.7 km from the first airport, the one at the
      // second airport (the first took it), those at the third (the first's
      // box took them, too far to write), the one at the fourth and at the
      // fifth; the sign at 10 N 10 E is taken by none.
      {"overlapping sign areas", signAreas, {}, {}, signs, false, 0, 0, 4 * kClusters},
      {"all at once, a band cut short", all, {"IZH", "ILLA", "IGG", "IKKA", "IZH", "ILLA"},
       {"LSZH", "EGKK", "LSGG", "KAAC"}, signs, true, 6, 4, 4 * kClusters},
  };
}

Bytes MakeContention(const ContentionCase& c) {
  fixture::Fs9Builder b;
  // Several bands of signs, one sign record each.
  if (!c.signs.empty()) {
    auto& objects = b.AddGroup(0x25);
    for (int k = 0; k < kClusters; ++k) {
      std::vector<Bytes> records;
      for (const auto& [lat, lon] : c.signs)
        if (k == 0 || lat != 10.0)
          records.push_back(fixture::Fs9TaxiwaySigns(At(lat, lon + k * kClusterEast), {{0, 0, 0, 1, 1, "A"}}));
      fixture::Fs9Builder::AddBand(objects, 0x20 + static_cast<uint32_t>(k), 0, Join(records));
    }
  }
  if (!c.terminalOwners.empty()) {
    std::vector<Bytes> records;
    for (const char* owner : c.terminalOwners) {
      fixture::Fs9Waypoint terminal;
      terminal.identField = fixture::Fs9IdentField("FI14", 6);
      terminal.regionField = fixture::Fs9IdentField(owner) << 6 | fixture::Fs9RegionCode("LS");
      records.push_back(fixture::Fs9WaypointRecord(terminal));
    }
    fixture::Fs9Builder::AddBand(b.AddGroup(0x22), 0x30, 0, Join(records));
  }
  if (!c.ils.empty()) {
    std::vector<Bytes> records;
    for (const char* ident : c.ils) {
      fixture::Fs9Ils ils;
      ils.identField = fixture::Fs9IdentField(ident);
      ils.subrecords = fixture::Fs9NameSubrecord(std::string("ILS ") + ident);
      records.push_back(fixture::Fs9IlsRecord(ils));
    }
    fixture::Fs9Builder::AddBand(b.AddGroup(0x13), 0x50, static_cast<uint32_t>(records.size()), Join(records));
  }
  auto& airports = b.AddGroup(0x03);
  for (int k = 0; k < kClusters; ++k) {
    std::vector<Bytes> records;
    for (const ContendingAirport& a : c.airports) {
      fixture::Fs9Runway runway;
      runway.number = 14;
      runway.secondaryNumber = 32;
      runway.lat = a.lat;
      runway.lon = a.lon + k * kClusterEast;
      if (*a.primaryIls) runway.primaryIls = fixture::Fs9IdentNumber(a.primaryIls);
      if (*a.secondaryIls) runway.secondaryIls = fixture::Fs9IdentNumber(a.secondaryIls);
      fixture::Fs9Airport airport;
      airport.lat = airport.towerLat = a.lat;
      airport.lon = airport.towerLon = a.lon + k * kClusterEast;
      airport.identField = fixture::Fs9IdentField(a.ident);
      airport.name = a.ident;
      // Signs are looked for after every subrecord.
      airport.subrecords = Join({fixture::Fs9ComSubrecord(6, 118100000, "Tower"), fixture::Fs9RunwaySubrecord(runway),
                                 fixture::Fs9ComSubrecord(7, 121900000, "Ground")});
      records.push_back(fixture::Fs9AirportRecord(airport));
    }
    Bytes band = Join(records);
    if (c.damaged && k == kClusters - 1) band.resize(band.size() - 9);
    fixture::Fs9Builder::AddBand(airports, 0x60 + static_cast<uint32_t>(k), 0, band);
  }
  return b.Build();
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A run in this process with the given threads and task size.
RunOutcome RunTasks(const Bytes& bytes, unsigned threads, size_t taskBytes) {
  fixture::TempDir dir;
  fixture::WriteFile(dir.file("in.bgl"), bytes);
  std::string comment = "; no object names\n";
  fixture::WriteFile(dir.file("objfile.txt"), Bytes(comment.begin(), comment.end()));
  fixture::SetEnvironment("SOURCE_DATE_EPOCH", fixture::kCorvaneTestEpoch);
  fixture::ConsoleCapture out;
  RunOutcome outcome{};
  {
    corvane::RunState run;
    run.Stdout = out.stream();
    run.LockDirectory = fixture::CorvaneLockDirectory();
    run.DecodingThreads = threads;
    run.DecodingTaskBytes = taskBytes;
    outcome.exitCode = corvane::RunCorvane(run, {dir.file("corvane"), dir.file("in.bgl"), dir.file("out.xml")});
  }
  outcome.console = out.Take();
  for (const std::string& path : {dir.file("in.bgl"), dir.file("out.xml")})
    for (size_t at; (at = outcome.console.find(path)) != std::string::npos;)
      outcome.console.replace(at, path.size(), "<file>");
  outcome.xml = fixture::ReadFile(dir.file("out.xml"));
  return outcome;
}

TEST(BandTasks, AirportsThatContendForGatheredEntriesGiveTheOneThreadBytes) {
  for (const ContentionCase& c : ContentionCases()) {
    SCOPED_TRACE(c.name);
    Bytes bytes = MakeContention(c);
    RunOutcome one = RunTasks(bytes, 1, 0);
    EXPECT_EQ(one.exitCode, 0);
    std::string report;
    EXPECT_TRUE(fixture::XmlIsWellFormed(one.xml, &report)) << report;
    EXPECT_EQ(Occurrences(one.xml, "<Ils "), c.ilsWritten);
    EXPECT_EQ(Occurrences(one.xml, "waypointIdent=\"FI14\""), c.waypointsWritten);
    EXPECT_EQ(Occurrences(one.xml, "label=\"A\""), c.signsWritten);
    EXPECT_EQ(Occurrences(one.console, "Warning: damaged airport record"), c.damaged ? 1u : 0u);
    for (unsigned threads : {2u, 3u, 4u, 7u, 16u}) {
      for (size_t taskBytes : {size_t{1}, size_t{150}, size_t{700}}) {
        SCOPED_TRACE(std::to_string(threads) + " threads, tasks of " + std::to_string(taskBytes) + " bytes");
        RunOutcome many = RunTasks(bytes, threads, taskBytes);
        EXPECT_EQ(many.exitCode, one.exitCode);
        EXPECT_EQ(many.console, one.console);
        EXPECT_TRUE(many.xml == one.xml) << "the XML differs";
      }
    }
  }
}

// The first airport of an ident writes what was gathered for it, the later
// ones nothing: each ILS and terminal waypoint lies inside the first LSZH or
// LSGG of the file.
TEST(BandTasks, TheFirstAirportOfAnIdentTakesItsEntriesOnAnyThread) {
  Bytes bytes = MakeContention(ContentionCases()[0]);
  for (unsigned threads : {1u, 5u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    RunOutcome r = RunTasks(bytes, threads, 1);
    size_t zurich = r.xml.find("<Airport ident=\"LSZH\"");
    size_t zurichEnd = r.xml.find("</Airport>", zurich);
    size_t second = r.xml.find("<Airport ident=\"LSZH\"", zurichEnd);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(Occurrences(r.xml.substr(zurich, zurichEnd - zurich), "<Ils "), 3u);
    EXPECT_EQ(Occurrences(r.xml.substr(zurich, zurichEnd - zurich), "waypointIdent=\"FI14\""), 2u);
    size_t geneva = r.xml.find("<Airport ident=\"LSGG\"");
    size_t genevaEnd = r.xml.find("</Airport>", geneva);
    EXPECT_EQ(Occurrences(r.xml.substr(geneva, genevaEnd - geneva), "waypointIdent=\"FI14\""), 1u);
    EXPECT_EQ(Occurrences(r.xml.substr(zurichEnd), "<Ils "), 0u);
  }
}

// After the walk the lists read as if the airports had taken from them one
// after another: what they took is gone, the rest is still there.
TEST(BandTasks, AfterTheAirportsTheListsHoldWhatNoAirportTook) {
  const ContentionCase c = ContentionCases()[3];
  Bytes bytes = MakeContention(c);
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    fixture::TempDir dir;
    corvane::RunState run;
    run.File = corvane::ByteView(bytes.data(), bytes.size());
    run.DecodingThreads = threads;
    run.DecodingTaskBytes = 1;
    FILE* console = std::tmpfile();
    run.Stdout = console;
    ASSERT_TRUE(corvane::OpenOutput(run, dir.file("out.xml")));
    ASSERT_TRUE(corvane::CreateLookupTables(run));
    corvane::WalkFile(run);
    EXPECT_TRUE(corvane::CloseOutput(run));
    run.Stdout = stdout;
    std::fclose(console);
    EXPECT_EQ(run.FrozenLists, nullptr);
    EXPECT_EQ(run.Takes, nullptr);

    char text[32];
    auto ilsKey = [&](const corvane::GatheredNode& node) {
      return corvane::UnpackIdent(run.File.u32(node.first + 32), text);
    };
    for (const char* ident : {"IZH", "ILLA", "IGG", "IKKA"})
      EXPECT_TRUE(run.Lists.IlsList.Take(ident, ilsKey).empty()) << ident;
    auto ownerKey = [&](const corvane::GatheredNode& node) { return corvane::UnpackIdent(node.second, text); };
    for (const char* owner : {"LSZH", "EGKK", "LSGG", "KAAC"})
      EXPECT_TRUE(run.Lists.TerminalWaypointList.Take(owner, ownerKey).empty()) << owner;

    using Position = corvane::PlacedGatheredList::Position;
    auto positionOf = [&](const corvane::GatheredNode& node) -> std::optional<Position> {
      return Position{corvane::DecodeLatitude(run.File.i32(node.first + 8)),
                      corvane::DecodeLongitude(run.File.i32(node.first + 4))};
    };
    std::vector<Position> left;
    run.Lists.TaxiwaySignList.TakeNear(0, 0, 1000, positionOf,
                                       [&](const corvane::GatheredNode&, const Position& at) { left.push_back(at); });
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NEAR(left[0].latitude, 10.0, 1e-6);
    EXPECT_NEAR(left[0].longitude, 10.0, 1e-6);
  }
}

TEST(BandTasks, ThreadCountComesFromTheRunTheEnvironmentOrTheProcessor) {
  corvane::RunState run;
  fixture::ScopedEnv none("CORVANE_THREADS", nullptr);
  unsigned automatic = corvane::DecodingThreadCount(run);
  EXPECT_GE(automatic, 2u);
  EXPECT_LE(automatic, corvane::kMostWorkers + 1);
  struct Case {
    const char* text;
    unsigned expected;
  };
  const Case cases[] = {{"1", 1}, {"5", 5}, {"64", 64}, {"0", automatic}, {"65", automatic},
                        {"3x", automatic}, {"-2", automatic}, {"", automatic}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("CORVANE_THREADS=") + c.text);
    fixture::ScopedEnv count("CORVANE_THREADS", c.text);
    EXPECT_EQ(corvane::DecodingThreadCount(run), c.expected);
  }
  run.DecodingThreads = 3;
  EXPECT_EQ(corvane::DecodingThreadCount(run), 3u);
}

}  // namespace

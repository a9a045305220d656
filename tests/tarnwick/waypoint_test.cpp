/*
 * Checks how waypoint records become XML, by building small scenery files in memory and comparing
 * output, alerts and collected entries with fixed texts. Four sample waypoints feed most tests:
 * two belong to no airport and are written at top level, two carry an airport ident. The normal
 * pass leaves the latter out; an airport pass collects them in the run's AirportWaypointEntries,
 * and WriteAirportWaypoint later writes them in a form of their own. Tests of that form open
 * XmlOut on a new file before calling it. The last two tests damage sizes and route counts to show
 * what survives.
 */
#include "tarnwick/navaids/waypoint_section.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "tarnwick/driver/run_state.h"
#include "tarnwick/navaids/airport_waypoint.h"
#include "tests/support/fsx_builder.h"
#include "tests/support/fsx_waypoint_records.h"
#include "tests/support/tarnwick_direct_run.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/xml_check.h"

namespace tarnwick {
namespace {

using fixture::Bytes;
using fixture::Crlf;
namespace packed = fixture::packed;

constexpr uint32_t kLat1 = 100000000;  // N56 28.34324
constexpr uint32_t kLon1 = 500000000;  // E043 31.04507
// The zero points of the raw scale: latitude counts down from the pole to here, longitude counts
// up from 180 W. So kLat1 is 90 - 100000000 * 90 / 268435456 = 56.4724 degrees north.
constexpr uint32_t kLat0 = 268435456;  // N00 0.00000
constexpr uint32_t kLon0 = 402653184;  // E000 0.00000

uint32_t AirportRegion(const std::string& region, const std::string& airport) {
  // The low 11 bits hold the region and the airport ident sits above them. Non-zero upper bits are
  // what makes a waypoint belong to an airport.
  return packed::Region(region) | packed::IdentDigits(airport) << 11;
}

// A named waypoint without routes.
fixture::Waypoint Alpha() {
  fixture::Waypoint w;
  w.type = 1;
  w.latitude = kLat1;
  w.longitude = kLon1;
  w.magvar = -15.5f;
  w.ident = packed::Ident("ALPHA");
  // No airport bits are set, so this waypoint is written at top level.
  w.regionField = packed::Region("K1");
  return w;
}

// A VOR waypoint with three routes: only a next fix, an 8-character name
// with both fixes, and unknown types with a name that needs escaping.
fixture::Waypoint Seattle() {
  fixture::Waypoint w;
  w.type = 3;
  w.latitude = kLat0;
  w.longitude = kLon0;
  w.magvar = 0.25f;
  w.ident = packed::Ident("SEA");
  w.regionField = packed::Region("K7");
  // The next fix is given before the previous one, although the XML has Previous first. The second
  // argument of Ident is the fix type, here 2 for VOR. The empty previous fix is left out of the
  // top-level output.
  w.routes.push_back({1, "V23", {packed::Ident("BTG", 2), packed::Region("K1"), 1000.0f}, {}});
  // The name has exactly 8 characters, the most the field holds, so reading must stop at the
  // field's end. A fix with altitude 0 still counts as present and prints 0.00F.
  w.routes.push_back({2, "J5000ABC",
                      {packed::Ident("HQM", 5), packed::Region("K1"), 0.0f},
                      {packed::Ident("OLM", 0), packed::Region("K1"), 500.0f}});
  // Only the low 11 bits of a fix's region field are the region.
  w.routes.push_back({7, "A&B",
                      {packed::Ident("YKM", 9), 0xFFFFF800u | packed::Region("K1"), 1000.0f},
                      {packed::Ident("EAT", 1), 0, 1000.0f}});
  return w;
}

// An approach fix of KSEA with two routes, one without a previous fix.
fixture::Waypoint SeattleApproachFix() {
  fixture::Waypoint w;
  w.type = 6;
  w.latitude = kLat1;
  w.longitude = kLon1;
  w.magvar = -15.5f;
  w.ident = packed::Ident("CF16");
  // The KSEA bits move this waypoint from the top-level output to the list of airport waypoints.
  w.regionField = AirportRegion("K1", "KSEA");
  // The missing previous fix matters here: the airport form writes it anyway, with empty texts and
  // 0.00M.
  w.routes.push_back({3, "V4", {packed::Ident("SEA", 3), packed::Region("K7"), 1000.0f}, {}});
  w.routes.push_back({1, "J12345678",  // cut to 8 characters by the builder
                      {packed::Ident("BTG", 2), packed::Region("K1"), 0.0f},
                      {packed::Ident("OLM", 0), packed::Region("K1"), 500.0f}});
  return w;
}

// A waypoint of KBFI with an unknown type and no routes.
fixture::Waypoint BoeingFieldFix() {
  fixture::Waypoint w;
  w.type = 8;
  w.latitude = kLat0;
  w.longitude = kLon0;
  // magvar is left at the builder's default, which the expected text shows as 0.00.
  w.ident = packed::Ident("BF1");
  w.regionField = AirportRegion("K1", "KBFI");
  return w;
}

const char* const kAlphaXml =
    "<Waypoint waypointType=\"NAMED\"\n"
    "  waypointRegion=\"K1\"\n"
    "  waypointIdent=\"ALPHA\"\n"
    "  lat=\"N56 28.34324\"\n"
    "  lon=\"E043 31.04507\"\n"
    "  magvar=\"-15.50\">\n"
    "</Waypoint>\n\n";

// Top-level altitudes are in feet: 1000 m / 0.3048 = 3280.84F. An unknown route or waypoint type
// gives an empty text, while fix types 0 and 9 give an asterisk.
const char* const kSeattleXml =
    "<Waypoint waypointType=\"VOR\"\n"
    "  waypointRegion=\"K7\"\n"
    "  waypointIdent=\"SEA\"\n"
    "  lat=\"N00 0.00000\"\n"
    "  lon=\"E000 0.00000\"\n"
    "  magvar=\"0.25\">\n"
    "  <Route name=\"V23\"\n"
    "    routeType=\"VICTOR\">\n"
    "    <Next\n"
    "      waypointType=\"VOR\"\n"
    "      waypointRegion=\"K1\"\n"
    "      waypointIdent=\"BTG\"\n"
    "      altitudeMinimum=\"3280.84F\"/>\n"
    "  </Route>\n"
    "  <Route name=\"J5000ABC\"\n"
    "    routeType=\"JET\">\n"
    "    <Previous\n"
    "      waypointType=\"*\"\n"
    "      waypointRegion=\"K1\"\n"
    "      waypointIdent=\"OLM\"\n"
    "      altitudeMinimum=\"1640.42F\"/>\n"
    "    <Next\n"
    "      waypointType=\"NAMED\"\n"
    "      waypointRegion=\"K1\"\n"
    "      waypointIdent=\"HQM\"\n"
    "      altitudeMinimum=\"0.00F\"/>\n"
    "  </Route>\n"
    "  <Route name=\"A&amp;B\"\n"
    "    routeType=\"\">\n"
    "    <Previous\n"
    "      waypointType=\"\"\n"
    "      waypointRegion=\"\"\n"
    "      waypointIdent=\"EAT\"\n"
    "      altitudeMinimum=\"3280.84F\"/>\n"
    "    <Next\n"
    "      waypointType=\"*\"\n"
    "      waypointRegion=\"K1\"\n"
    "      waypointIdent=\"YKM\"\n"
    "      altitudeMinimum=\"3280.84F\"/>\n"
    "  </Route>\n"
    "</Waypoint>\n\n";

// The airport form keeps altitudes in metres and writes both fixes of each route. The closing
// Route tags stand at two spaces although the opening ones stand at four; the comparison is exact,
// so this indentation counts.
const char* const kSeattleApproachFixXml =
    "  <Waypoint waypointType=\"IAF\"\n"
    "    waypointRegion=\"K1\"\n"
    "    waypointIdent=\"CF16\"\n"
    "    lat=\"N56 28.34324\"\n"
    "    lon=\"E043 31.04507\"\n"
    "    magvar=\"-15.50\">\n"
    "    <Route name=\"V4\"\n"
    "      routeType=\"BOTH\">\n"
    "      <Previous\n"
    "        waypointType=\"\"\n"
    "        waypointRegion=\"\"\n"
    "        waypointIdent=\"\"\n"
    "        altitudeMinimum=\"0.00M\"/>\n"
    "      <Next\n"
    "        waypointType=\"NDB\"\n"
    "        waypointRegion=\"K7\"\n"
    "        waypointIdent=\"SEA\"\n"
    "        altitudeMinimum=\"1000.00M\"/>\n"
    "  </Route>\n"
    "    <Route name=\"J1234567\"\n"
    "      routeType=\"VICTOR\">\n"
    "      <Previous\n"
    "        waypointType=\"\"\n"
    "        waypointRegion=\"K1\"\n"
    "        waypointIdent=\"OLM\"\n"
    "        altitudeMinimum=\"500.00M\"/>\n"
    "      <Next\n"
    "        waypointType=\"VOR\"\n"
    "        waypointRegion=\"K1\"\n"
    "        waypointIdent=\"BTG\"\n"
    "        altitudeMinimum=\"0.00M\"/>\n"
    "  </Route>\n"
    "  </Waypoint>\n\n";

const char* const kBoeingFieldFixXml =
    "  <Waypoint waypointType=\"\"\n"
    "    waypointRegion=\"K1\"\n"
    "    waypointIdent=\"BF1\"\n"
    "    lat=\"N00 0.00000\"\n"
    "    lon=\"E000 0.00000\"\n"
    "    magvar=\"0.00\">\n"
    "  </Waypoint>\n\n";

Bytes Concat(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Four waypoints, two of them owned by airports, in one subsection.
Bytes FourWaypoints() {
  // Airport and other waypoints alternate, so a wrong step over either kind would show in the
  // output or in the collected offsets.
  return Concat({fixture::WaypointRecord(Alpha()), fixture::WaypointRecord(SeattleApproachFix()),
                 fixture::WaypointRecord(Seattle()), fixture::WaypointRecord(BoeingFieldFix())});
}

std::string Report(const char* what, size_t offset) {
  char line[160];
  std::snprintf(line, sizeof line, "Tarnwick: Error: damaged %s at offset 0x%zX, skipped\n", what, offset);
  return line;
}

std::string Banner(const std::string& in) {
  return "Program Tarnwick  version 2006-12-01\nAnalyzing file " + in + "\n";
}

TEST(Waypoint, TopLevelWaypointsWithRoutes) {
  fixture::FsxBuilder file;
  // 0x22 is the waypoint section. With no airport section beside it, the airport pass does not
  // run.
  fixture::FsxBuilder::AddSubsection(file.AddSection(0x22), 0x123, 4, FourWaypoints());
  fixture::TempDir dir;
  auto result = fixture::RunTarnwickOn(dir, file.Build());
  std::string in = dir.file("in.bgl");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, Banner(in) + "File contains waypoint data\n");
  EXPECT_EQ(result.err, "");
  // Without an airport pass the waypoints of airports are written nowhere.
  EXPECT_EQ(result.xml,
            fixture::TarnwickPrologue(in) + Crlf(std::string(kAlphaXml) + kSeattleXml) + fixture::TarnwickEpilogue());
  std::string report;
  EXPECT_TRUE(fixture::XmlIsWellFormed(result.xml, &report)) << report;
}

// The run of a file with an (empty) airport section, a name list and the
// waypoints, kept in memory so the collected entries can be looked at.
class AirportPassRun {
 public:
  // File() stores the data offset through the pointer while direct_ is being initialised. The
  // passes run in the constructor body, so a test finds the collected entries and the normal
  // output ready.
  explicit AirportPassRun(const Bytes& waypoints) : direct_(File(waypoints, &dataAt)), run(direct_.run) {
    RunHandlers(run);
  }
  std::string Xml() { return direct_.Xml(); }
  std::string Out() { return direct_.Out(); }
  std::string Alerts() { return direct_.Err(); }

  // Has to stay declared before direct_: members are initialised in declaration order, and placed
  // after it the = 0 would wipe out the offset File() stored.
  uint32_t dataAt = 0;  // file offset of the waypoint subsection; set while the file is built

 private:
  static Bytes File(const Bytes& waypoints, uint32_t* dataAt) {
    fixture::FsxBuilder file;
    // An airport section without content is enough to make the airport pass run.
    file.AddSection(0x03);
    fixture::FsxBuilder::AddSubsection(
        file.AddSection(0x27), 2, 1,
        fixture::NameListRecord(fixture::SingleAirportNameList("KSEA", "Sea", "Sea", "WA", "US", "NA")));
    // The announced count is 4 whatever the caller passes; DamagedRecordsOfAirports passes three
    // records and gets no alert for it.
    fixture::FsxBuilder::AddSubsection(file.AddSection(0x22), 0x123, 4, waypoints);
    // The offsets are read after Build(). Index 2 is the third section added above, so another
    // section before it would shift the index.
    Bytes bytes = file.Build();
    *dataAt = file.dataOffsets[2][0];
    return bytes;
  }
  fixture::DirectRun direct_;

 public:
  // Refers into direct_ and is therefore declared after it.
  RunState& run;
};

TEST(Waypoint, AirportPassCollectsTheWaypointsOfAirports) {
  AirportPassRun pass(FourWaypoints());
  std::vector<std::pair<std::string, size_t>> collected;
  for (const auto& e : pass.run.AirportWaypointEntries.Entries())
    collected.emplace_back(e.AirportIdent, e.Record.fileOffset());
  size_t alphaSize = fixture::WaypointRecord(Alpha()).size();
  size_t fixSize = fixture::WaypointRecord(SeattleApproachFix()).size();
  size_t seattleSize = fixture::WaypointRecord(Seattle()).size();
  // The entries come in file order. Alpha and Seattle are not collected but still count in the
  // offsets: KBFI lies behind three records.
  std::vector<std::pair<std::string, size_t>> expected = {
      {"KSEA", pass.dataAt + alphaSize},
      {"KBFI", pass.dataAt + alphaSize + fixSize + seattleSize},
  };
  EXPECT_EQ(collected, expected);
  // The waypoint line appears once although two passes read the section.
  EXPECT_EQ(pass.Out(), "File contains airport data\nFile contains waypoint data\n");
  EXPECT_EQ(pass.Alerts(), "");
  // The normal pass writes only the waypoints that belong to no airport.
  EXPECT_EQ(pass.Xml(), Crlf(std::string(kAlphaXml) + kSeattleXml));
}

TEST(Waypoint, WriteAirportWaypointAlwaysWritesBothFixesInMetres) {
  AirportPassRun pass(FourWaypoints());
  // The run's own output is closed first, so the new file holds just what WriteAirportWaypoint
  // writes.
  pass.run.XmlOut.Close();
  fixture::TempDir dir;
  pass.run.XmlOut.Open(dir.file("airport.xml"));
  ASSERT_EQ(pass.run.AirportWaypointEntries.size(), 2u);
  for (const auto& entry : pass.run.AirportWaypointEntries.Entries()) WriteAirportWaypoint(pass.run, entry);
  pass.run.XmlOut.Close();
  std::string xml = fixture::ReadFile(dir.file("airport.xml"));
  EXPECT_EQ(xml, Crlf(std::string(kSeattleApproachFixXml) + kBoeingFieldFixXml));
  EXPECT_EQ(pass.Alerts(), "");
  std::string report;
  EXPECT_TRUE(fixture::XmlIsWellFormed("<Airport>" + xml + "</Airport>", &report)) << report;
}

TEST(Waypoint, KeywordTables) {
  // The index is the type value. The tables go past the last known value, so the first unknown
  // ones are covered, and 255 checks the top of a byte.
  const char* const kWaypointTypes[] = {"", "NAMED", "UNNAMED", "VOR", "NDB", "OFF_ROUTE", "IAF", "FAF", "", ""};
  for (unsigned t = 0; t < std::size(kWaypointTypes); ++t) EXPECT_STREQ(WaypointTypeName(t), kWaypointTypes[t]) << t;
  EXPECT_STREQ(WaypointTypeName(255), "");
  const char* const kRouteTypes[] = {"", "VICTOR", "JET", "BOTH", ""};
  for (unsigned t = 0; t < std::size(kRouteTypes); ++t) EXPECT_STREQ(RouteTypeName(t), kRouteTypes[t]) << t;
  EXPECT_STREQ(RouteTypeName(255), "");
  // Fix types 0 to 15 in the top-level and the airport column; only bits 0-3
  // of the fix count.
  const char* const kTopLevel[] = {"*", "", "VOR", "NDB", "", "NAMED", "*", "*",
                                   "*", "*", "*", "*", "*", "*", "*", "*"};
  // Where the top level has an asterisk, for 0 and 6 to 15, the airport form has an empty text.
  // Types 1 and 4 are empty in both.
  const char* const kAirport[] = {"", "", "VOR", "NDB", "", "NAMED", "", "", "", "", "", "", "", "", "", ""};
  for (uint32_t t = 0; t < 16; ++t) {
    // The packed ident leaves the low four bits free, so the type can be added with an or.
    uint32_t fix = packed::Ident("SEA") | t;
    EXPECT_STREQ(FixTypeName(fix, false), kTopLevel[t]) << t;
    EXPECT_STREQ(FixTypeName(fix, true), kAirport[t]) << t;
  }
}

TEST(Waypoint, DamagedRecordsAtTopLevel) {
  const Bytes alpha = fixture::WaypointRecord(Alpha());
  const Bytes seattle = fixture::WaypointRecord(Seattle());
  struct Case {
    const char* what;
    Bytes data;
    std::string xml;
    std::string alerts;  // %X stands for the file offset of the data
  };
  // Seattle announcing five routes but holding three: the three are written.
  Bytes tooManyRoutes = seattle;
  // Byte 7 of the record is the route count. The record size stays as it was, so the list ends
  // before the count is reached.
  tooManyRoutes[7] = 5;
  // The parameter is a copy, so the original record stays usable. The size field is at offset 2.
  auto withSize = [](Bytes b, uint32_t size) {
    fixture::Put32(b, 2, size);
    return b;
  };
  const size_t kAlpha = alpha.size();
  // A short route list is damage inside a record, so Alpha behind it is still written. A bad
  // record size ends the walk, as the next record can't be found. 0x1B is one below the fixed part
  // of 0x1C bytes, which is also where the route list starts.
  const Case cases[] = {
      {"route list longer than the record", Concat({tooManyRoutes, alpha}), std::string(kSeattleXml) + kAlphaXml,
       "route list@" + std::to_string(0x1C)},
      {"record size 0 ends the walk", Concat({alpha, withSize(seattle, 0), alpha}), kAlphaXml,
       "record@" + std::to_string(kAlpha)},
      {"record smaller than its fixed part ends the walk", Concat({alpha, withSize(seattle, 0x1B), alpha}),
       kAlphaXml, "record@" + std::to_string(kAlpha)},
      {"record past the subsection", Concat({alpha, withSize(alpha, 0x1000)}), kAlphaXml,
       "record@" + std::to_string(kAlpha)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::FsxBuilder file;
    fixture::FsxBuilder::AddSubsection(file.AddSection(0x22), 0, 2, c.data);
    Bytes bgl = file.Build();
    size_t dataAt = file.dataOffsets[0][0];
    // An alert is given as name@offset, with the offset in decimal and counted from the start of
    // the data: "record@28" would mean a waypoint record at dataAt + 28.
    size_t at = c.alerts.find('@');
    std::string what = "waypoint " + c.alerts.substr(0, at);
    fixture::TempDir dir;
    auto result = fixture::RunTarnwickOn(dir, bgl);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, Report(what.c_str(), dataAt + std::stoul(c.alerts.substr(at + 1))));
    EXPECT_EQ(result.xml, fixture::TarnwickPrologue(dir.file("in.bgl")) + Crlf(c.xml) + fixture::TarnwickEpilogue());
    std::string report;
    EXPECT_TRUE(fixture::XmlIsWellFormed(result.xml, &report)) << report;
  }
}

TEST(Waypoint, DamagedRecordsOfAirports) {
  // The approach fix announces three routes and holds two; a short record
  // behind it ends the walk in both passes, and is reported once.
  Bytes fix = fixture::WaypointRecord(SeattleApproachFix());
  fix[7] = 3;
  Bytes shortRecord = fixture::WaypointRecord(BoeingFieldFix());
  fixture::Put32(shortRecord, 2, 0x10);
  AirportPassRun pass(Concat({fix, shortRecord, fixture::WaypointRecord(Alpha())}));
  // Empty because the fix belongs to an airport and Alpha lies behind the short record, where the
  // walk has already ended.
  EXPECT_EQ(pass.Xml(), "");
  // The wrong route count does not keep the fix from being collected.
  ASSERT_EQ(pass.run.AirportWaypointEntries.size(), 1u);

  fixture::TempDir dir;
  pass.run.XmlOut.Open(dir.file("airport.xml"));
  WriteAirportWaypoint(pass.run, pass.run.AirportWaypointEntries.front());
  // An entry whose record is too small for the fixed part writes nothing.
  WaypointEntry tiny;
  tiny.AirportIdent = "KSEA";
  // 0x1B bytes, one short of the fixed part, cut from the start of the waypoint data.
  tiny.Record = *pass.run.InputImage.sub(pass.dataAt, 0x1B);
  WriteAirportWaypoint(pass.run, tiny);
  pass.run.XmlOut.Close();
  // The two routes present are written as if the count were right, and the tiny entry leaves no
  // trace.
  EXPECT_EQ(fixture::ReadFile(dir.file("airport.xml")), Crlf(kSeattleApproachFixXml));
  // The order shows where each alert arises: the short record during the passes, the route list
  // when WriteAirportWaypoint reads it, and the tiny entry last.
  EXPECT_EQ(pass.Alerts(), Report("waypoint record", pass.dataAt + fix.size()) +
                               Report("waypoint route list", pass.dataAt + 0x1C) +
                               Report("waypoint record", pass.dataAt));
}

}  // namespace
}  // namespace tarnwick

// Airports decoded on several threads take their name-list, summary, ILS,
// NDB, waypoint and taxiway-sign entries, gathered on several threads too,
// exactly as one thread taking them in file order does: where airports in different pieces want the same
// entries, where an airport without a name-list entry ends its subsection
// in the middle, and where the ILS list runs dry before an airport asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/byte_builder.h"
#include "tests/support/fsx_airport_records.h"
#include "tests/support/fsx_builder.h"
#include "tests/support/fsx_navaid_records.h"
#include "tests/support/fsx_runway_records.h"
#include "tests/support/fsx_scenery_records.h"
#include "tests/support/fsx_waypoint_records.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xml_check.h"

namespace {

using fixture::Bytes;
using fixture::CountOf;
using fixture::FsxBuilder;
namespace packed = fixture::packed;

constexpr int kSubsections = 3;
constexpr int kPerSubsection = 20;
constexpr int kFloodRecords = 36000;

// The ident of the airport at position i. Three airports share "DUP", of
// which only two have name-list entries; "NONM" has none.
std::string IdentAt(int i) {
  if (i == 7 || i == 27 || i == 47) return "DUP";
  if (i == 33) return "NONM";
  std::string text = "A000";
  text[2] = static_cast<char>('0' + i / 10);
  text[3] = static_cast<char>('0' + i % 10);
  return text;
}

struct Place {
  double lat, lon;
};
// Airports 3 and 13 lie on the same spot, so their taxiway areas hold the
// same signs.
Place PlaceAt(int i) {
  if (i == 13) i = 3;
  return {40.0 + 0.1 * (i / 10), 10.0 + 0.1 * (i % 10)};
}

uint32_t Lat(double degrees) { return packed::LatitudeCode(degrees); }
uint32_t Lon(double degrees) { return packed::LongitudeCode(degrees); }

Bytes Airport(int i) {
  const std::string ident = IdentAt(i);
  const Place p = PlaceAt(i);
  fixture::AirportFields f;
  f.ident = packed::Ident(ident);
  f.latitude = Lat(p.lat);
  f.longitude = Lon(p.lon);
  f.altitudeMm = 10000;
  f.towerLatitude = 0x10000000;  // no tower
  f.magvar = 1.0f;
  f.traffic = 0xFF;
  fixture::RunwayFields runway;
  runway.surface = 4;
  runway.number = 9;
  runway.primaryIls = fixture::PackIdentUnshifted(ident + "A");
  runway.latitude = Lat(p.lat);
  runway.longitude = Lon(p.lon);
  runway.length = 2000;
  runway.width = 40;
  runway.heading = 90;
  auto point = [&](double dLat, double dLon) {
    return fixture::TaxiwayPoint{1, 0, Lon(p.lon + dLon), Lat(p.lat + dLat)};
  };
  // Enough taxiway points that each airport takes a while to write, so that
  // the threads find work waiting.
  std::vector<fixture::TaxiwayPoint> points = {point(-0.01, -0.01), point(0.01, 0.01)};
  for (int k = 0; k < 600; ++k) points.push_back(point(0.00003 * (k % 100), 0.00003 * (k / 100)));
  return fixture::AirportRecordBytes(f, {fixture::RunwaySubrecord(runway), fixture::TaxiwayPointsSubrecord(points)});
}

Bytes Ils(const std::string& airport, const std::string& ident, const Place& p) {
  fixture::VorIlsFields f;
  f.type = 4;
  f.flags = 0x01;
  f.latitude = Lat(p.lat);
  f.longitude = Lon(p.lon);
  f.frequencyHz = 109900000;
  f.rangeM = 27780;
  f.ident = fixture::PackIdent(ident);
  f.region = fixture::PackRegion("K1", airport);
  f.heading = 90;
  f.width = 5;
  return fixture::VorIlsRecord(f, {fixture::NameSubrecord(ident + " ILS")});
}

Bytes Ndb(const std::string& airport, const std::string& ident, const Place& p) {
  fixture::NdbFields f;
  f.type = 2;
  f.frequencyHz = 350000;
  f.latitude = Lat(p.lat - 0.02);
  f.longitude = Lon(p.lon);
  f.rangeM = 46300;
  f.ident = fixture::PackIdent(ident);
  f.region = fixture::PackRegion("K1", airport);
  return fixture::NdbRecord(f, {fixture::NameSubrecord(ident + " locator")});
}

Bytes Waypoint(const std::string& airport, const std::string& ident, const Place& p) {
  fixture::Waypoint w;
  w.type = 6;
  w.latitude = Lat(p.lat + 0.03);
  w.longitude = Lon(p.lon);
  w.ident = packed::Ident(ident, 0);
  w.regionField = packed::Region("K1") | packed::IdentDigits(airport) << 11;
  return fixture::WaypointRecord(w);
}

Bytes Sign(const Place& p, int n) {
  fixture::ObjectHead head;
  head.latitude = Lat(p.lat + 0.001 * n);
  head.longitude = Lon(p.lon);
  fixture::TaxiwaySign sign;
  sign.heading = 16384;
  sign.size = 3;
  sign.label = n ? "l[16L]" : "ui[A]";
  return fixture::TaxiwaySignRecord(head, {sign});
}

void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// With `spareIls`, the ILS list keeps an entry that no airport takes, so it
// never runs dry: later airports are told that their ILS is missing instead
// of being passed over in silence.
// The sections of the contended file, in `file`. With `flood`, the VOR/ILS
// section ends with a subsection of VOR records that its count leaves out,
// each one warned about: more than a section decoded beside the others may
// hold.
void AddContended(FsxBuilder& file, bool spareIls, bool flood = false) {
  FsxBuilder::Section& airports = file.AddSection(0x03);
  for (int s = 0; s < kSubsections; ++s) {
    Bytes data;
    for (int i = s * kPerSubsection; i < (s + 1) * kPerSubsection; ++i) Append(data, Airport(i));
    FsxBuilder::AddSubsection(airports, 0x100 + s, kPerSubsection, std::move(data));
  }

  // The other sections come in several subsections each, so that they are
  // gathered on threads too: two name lists, and the records of each kind
  // dealt over four subsections in order.
  std::vector<fixture::NameList> lists(2);
  for (fixture::NameList& list : lists) {
    list.regions = {"K1"};
    list.countries = {"Testland"};
    list.states = {"Shire"};
  }
  std::vector<Bytes> summaries, ils, ndbs, waypoints, signs;
  size_t named = 0;
  auto addName = [&](const std::string& ident) {
    fixture::NameList& list = lists[named++ < 30 ? 0 : 1];
    uint16_t index = static_cast<uint16_t>(list.names.size());
    list.names.push_back(ident + " Field " + std::to_string(named));
    list.cities.push_back(ident + " Town");
    list.idents.push_back({0, 0, 0, index, index, packed::Ident(ident)});
  };
  for (int i = 0; i < kSubsections * kPerSubsection; ++i) {
    const std::string ident = IdentAt(i);
    if (ident == "NONM" || (ident == "DUP" && i != 7)) continue;
    const Place p = PlaceAt(i);
    addName(ident);
    summaries.push_back(fixture::AirportSummaryRecord(packed::Ident(ident), 0x0000000C | uint32_t(i % 3)));
    // Only the airports of the first subsection have an ILS.
    if (i < kPerSubsection) ils.push_back(Ils(ident, ident + "A", p));
    ndbs.push_back(Ndb(ident, ident.substr(1), p));
    waypoints.push_back(Waypoint(ident, ident.substr(1) + "W", p));
    if (i < kPerSubsection) signs.push_back(Sign(p, i % 2));
  }
  // The second name-list entry of DUP goes to the second DUP airport, with
  // a second NDB and waypoint that the first one takes too.
  addName("DUP");
  ndbs.push_back(Ndb("DUP", "UPX", PlaceAt(27)));
  waypoints.push_back(Waypoint("DUP", "UPXW", PlaceAt(27)));
  if (spareIls) ils.push_back(Ils("ZZZ", "ZZZA", PlaceAt(50)));

  FsxBuilder::Section& names = file.AddSection(0x27);
  for (const fixture::NameList& list : lists) FsxBuilder::AddSubsection(names, 0x100, 1, fixture::NameListRecord(list));
  const std::pair<uint32_t, std::vector<Bytes>*> sections[] = {{0x2C, &summaries},
                                                               {0x13, &ils},
                                                               {0x17, &ndbs},
                                                               {0x22, &waypoints},
                                                               {fixture::kSceneryObjectSectionType, &signs}};
  for (const auto& [type, records] : sections) {
    FsxBuilder::Section& section = file.AddSection(type);
    const size_t share = (records->size() + 3) / 4;
    for (size_t first = 0; first < records->size(); first += share) {
      Bytes data;
      size_t last = std::min(records->size(), first + share);
      for (size_t r = first; r < last; ++r) Append(data, (*records)[r]);
      FsxBuilder::AddSubsection(section, 0x100, static_cast<uint32_t>(last - first), std::move(data));
    }
    if (type == 0x13 && flood) {
      fixture::VorIlsFields vor;
      vor.frequencyHz = 113900000;
      vor.ident = fixture::PackIdent("FLD");
      vor.region = fixture::PackRegion("K1", "");
      Bytes data;
      for (int r = 0; r < kFloodRecords; ++r) Append(data, fixture::VorIlsRecord(vor));
      FsxBuilder::AddSubsection(section, 0x100, 0, std::move(data));
    }
  }
}

Bytes ContendedFile(bool spareIls) {
  FsxBuilder file;
  AddContended(file, spareIls);
  return file.Build();
}

fixture::TarnwickResult RunWith(const fixture::TempDir& dir, unsigned threads, size_t pieceBytes) {
  return fixture::RunTarnwickArgs({"tarnwick", dir.file("in.bgl"), dir.file("out.xml")}, dir.file("out.xml"),
                                  threads, pieceBytes);
}

TEST(ParallelAirports, ThreadsTakeEntriesAsOneThreadDoes) {
  for (bool spareIls : {false, true}) {
    SCOPED_TRACE(spareIls ? "an ILS entry no airport takes" : "the ILS list runs dry");
    fixture::TempDir dir;

    const Bytes bgl = ContendedFile(spareIls);
    fixture::WriteFile(dir.file("in.bgl"), bgl);
    fixture::KeepAsSeed(bgl);
    const fixture::TarnwickResult alone = RunWith(dir, 1, 0);
    ASSERT_EQ(alone.exitCode, 0);
    EXPECT_TRUE(fixture::XmlIsWellFormed(alone.xml));
    // NONM ends the second subsection and the third DUP the third one.
    EXPECT_EQ(CountOf(alone.xml, "<Airport "), size_t{20 + 13 + 7});
    EXPECT_EQ(CountOf(alone.out, "Error: no namelist entry for ICAO identifier NONM\n"), 1u);
    EXPECT_EQ(CountOf(alone.out, "Error: no namelist entry for ICAO identifier DUP\n"), 1u);
    // The first DUP takes both its NDBs and waypoints; the airport that
    // shares airport 3's spot finds its signs taken.
    EXPECT_EQ(CountOf(alone.xml, "ident=\"UPX\""), 1u);
    EXPECT_EQ(CountOf(alone.xml, "<TaxiwaySign"), size_t{kPerSubsection});
    // Airports after the first subsection look for an ILS that is not
    // there: only a list that still holds entries says so.
    EXPECT_EQ(CountOf(alone.err, "of airport DUP not found"), spareIls ? 1u : 0u);
    EXPECT_EQ(CountOf(alone.err, "ILS A025A of airport A025 not found"), spareIls ? 1u : 0u);

    // Pieces of an airport each, of a few airports and of the usual size.
    const std::pair<unsigned, size_t> shares[] = {{2, 1}, {3, 1}, {8, 1}, {4, 600}, {3, 0}};
    for (auto [threads, pieceBytes] : shares) {
      SCOPED_TRACE(testing::Message() << threads << " threads, pieces of " << pieceBytes);
      const fixture::TarnwickResult shared = RunWith(dir, threads, pieceBytes);
      EXPECT_EQ(shared.exitCode, alone.exitCode);
      EXPECT_EQ(shared.out, alone.out);
      EXPECT_EQ(shared.err, alone.err);
      EXPECT_TRUE(shared.xml == alone.xml) << "sizes " << shared.xml.size() << " and " << alone.xml.size();
    }
  }
}

// The sections that only fill the lists are decoded beside the others and
// give out what they gave in their turn: a damaged subsection table, a
// subsection outside the file and a flood of warnings (which such a section
// leaves to be decoded in its turn) come out where one thread has them.
TEST(ParallelAirports, SectionsBesideGiveOutTheirDamageInTurn) {
  FsxBuilder file;
  AddContended(file, true, true);
  Bytes bgl = file.Build();
  auto putU32 = [&](size_t at, uint32_t value) {
    for (int k = 0; k < 4; ++k) bgl[at + k] = static_cast<uint8_t>(value >> (8 * k));
  };
  const uint32_t outside = static_cast<uint32_t>(bgl.size() + 4096);
  putU32(0x38 + 4 * 20 + 0x0C, outside);                          // the NDB section's table
  putU32(file.subsectionTableOffsets[5] + 3 * 16 + 8, outside);   // a waypoint subsection
  fixture::TempDir dir;
  fixture::WriteFile(dir.file("in.bgl"), bgl);
  const fixture::TarnwickResult alone = RunWith(dir, 1, 0);
  ASSERT_EQ(alone.exitCode, 0);
  EXPECT_EQ(CountOf(alone.err, "damaged subsection table"), 1u);
  EXPECT_EQ(CountOf(alone.err, "damaged subsection at"), 1u);
  EXPECT_EQ(CountOf(alone.err, "more records in Navaid section than expected"), size_t{2 * kFloodRecords});
  EXPECT_EQ(CountOf(alone.xml, "<Vor\r\n"), size_t{kFloodRecords});
  for (unsigned threads : {2u, 4u, 12u}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    const fixture::TarnwickResult shared = RunWith(dir, threads, 0);
    EXPECT_EQ(shared.exitCode, alone.exitCode);
    EXPECT_EQ(shared.out, alone.out);
    EXPECT_TRUE(shared.err == alone.err) << "sizes " << shared.err.size() << " and " << alone.err.size();
    EXPECT_TRUE(shared.xml == alone.xml) << "sizes " << shared.xml.size() << " and " << alone.xml.size();
  }
}

// The airports' claims follow those of the sections decoded beside them,
// and precede those of the navaid sections after them, whatever thread cuts
// their pieces or decodes those sections: an airport subsection whose data
// an airport summary subsection holds too is the damaged one, and so is a
// waypoint subsection that holds an airport subsection's data, each in its
// turn.
TEST(ParallelAirports, AirportsClaimAfterTheSectionsBeside) {
  FsxBuilder file;
  AddContended(file, false);
  Bytes bgl = file.Build();
  const uint32_t airportEntry = file.subsectionTableOffsets[0];
  const uint32_t summaryEntry = file.subsectionTableOffsets[2];
  const uint32_t waypointEntry = file.subsectionTableOffsets[5];
  std::copy_n(bgl.begin() + summaryEntry + 8, 8, bgl.begin() + airportEntry + 8);  // its offset and size
  std::copy_n(bgl.begin() + airportEntry + 16 + 8, 8, bgl.begin() + waypointEntry + 8);
  fixture::TempDir dir;
  fixture::WriteFile(dir.file("in.bgl"), bgl);
  const fixture::TarnwickResult alone = RunWith(dir, 1, 0);
  ASSERT_EQ(alone.exitCode, 0);
  for (uint32_t entry : {airportEntry, waypointEntry}) {
    char report[64];
    std::snprintf(report, sizeof report, "damaged subsection at offset 0x%X,", entry);
    EXPECT_EQ(CountOf(alone.err, report), 1u) << alone.err;
  }
  EXPECT_EQ(CountOf(alone.err, "damaged subsection at"), 2u);
  for (unsigned threads : {2u, 4u, 12u}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    const fixture::TarnwickResult shared = RunWith(dir, threads, 0);
    EXPECT_EQ(shared.exitCode, alone.exitCode);
    EXPECT_EQ(shared.out, alone.out);
    EXPECT_EQ(shared.err, alone.err);
    EXPECT_TRUE(shared.xml == alone.xml) << "sizes " << shared.xml.size() << " and " << alone.xml.size();
  }
}

}  // namespace

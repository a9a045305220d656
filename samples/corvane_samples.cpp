/*
 * Assembles the bundled sample file, either whole or as one file for each kind of content. Each
 * kind is a function that adds its groups and bands to a CorvaneSample, and the table of kinds
 * drives both forms, so they cannot differ in what they cover. Build() then turns the collected
 * groups into bytes and runs the patches that kinds have queued, which is why all kinds must be
 * added before it is called. Navaids and shapes are defined here too.
 */
#include "samples/corvane_samples.h"

#include "tests/support/fs9_builder.h"
#include "tests/support/fs9_navaid_records.h"

namespace samples {

// The patches need the finished bytes and the builder that laid them out, so they run after
// file.Build(), in the order in which they were queued, and change the bytes in place.
fixture::Bytes CorvaneSample::Build() {
  fixture::Bytes bytes = file.Build();
  for (const auto& patch : patches) patch(bytes, file);
  return bytes;
}

namespace {

// The airport name list: regions, countries, states, cities and the index
// that ties two airports to them.
void AddNameList(CorvaneSample& sample) {
  // The shift makes this the same value that the Seattle airport record stores as its ident field,
  // which lets the name list and that airport be matched.
  uint32_t sea = fixture::Fs9IdentNumber("KSEA") << 5;
  uint32_t pdx = fixture::Fs9IdentNumber("KPDX") << 5;
  // Each index entry gives zero-based positions in the four lists before it, then the airport. {0,
  // 0, 1, 1, sea} is K1, United States, Washington, Seattle, and the zeros for pdx lead to Oregon
  // and Portland.
  fixture::Fs9Builder::AddBand(sample.AddGroup(0x27, 1), 0x0008D000, 1,
                               fixture::Fs9NameListRecord({"K1"}, {"United States"}, {"Oregon", "Washington"},
                                                          {"Portland", "Seattle"},
                                                          {{0, 0, 1, 1, sea}, {0, 0, 0, 0, pdx}}));
}

// A type without a decoder: only its comments are written.
void AddUnlistedType(CorvaneSample& sample) {
  // The band announces two records over 24 zero bytes.
  fixture::Fs9Builder::AddBand(sample.AddGroup(0x2C, 2), 0x0008D000, 2, fixture::Bytes(24, 0));
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. Its order is the order of the groups in the whole file and of the parts. A new kind has
// to be entered here to appear in either.
const std::vector<CorvaneSampleKind>& CorvaneSampleKinds() {
  static const std::vector<CorvaneSampleKind> kinds = {
      {"name_list", AddNameList},
      {"unlisted_type", AddUnlistedType},
      {"navaids", AddNavaidSamples},
      {"scenery_objects", AddSceneryObjectSamples},
      {"exclusions", AddExclusionSamples},
      {"models", AddModelSamples},
      {"shapes", AddShapeSamples},
      {"airports", AddAirportSamples},
      {"airport_network", AddAirportNetworkSamples},
  };
  return kinds;
}

// All kinds add to the same sample, so their groups share one numbering, and Build() runs once at
// the end.
fixture::Bytes CorvaneSampleFile() {
  CorvaneSample sample;
  for (const CorvaneSampleKind& kind : CorvaneSampleKinds()) kind.add(sample);
  return sample.Build();
}

// Starts from a fresh sample, so the file holds the groups and patches of this kind alone.
fixture::Bytes CorvaneSampleFile(const CorvaneSampleKind& kind) {
  CorvaneSample sample;
  kind.add(sample);
  return sample.Build();
}

std::vector<std::pair<std::string, fixture::Bytes>> CorvaneSampleParts() {
  std::vector<std::pair<std::string, fixture::Bytes>> parts;
  for (const CorvaneSampleKind& kind : CorvaneSampleKinds()) parts.emplace_back(kind.name, CorvaneSampleFile(kind));
  return parts;
}

namespace {

fixture::Bytes Join(const std::vector<fixture::Bytes>& parts) {
  fixture::Bytes all;
  for (const fixture::Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Takes the record count from the vector, so it cannot drift from the content. Each element must
// therefore be exactly one record, not several joined together.
void AddBand(CorvaneSample& sample, uint32_t type, const std::vector<fixture::Bytes>& records) {
  fixture::Fs9Builder::AddBand(sample.AddGroup(type), 0x2A, static_cast<uint32_t>(records.size()), Join(records));
}

}  // namespace

// Adds four bands, one each for VORs with the ILS, NDBs, markers and waypoints. Fields that are
// not set keep the defaults of their fixture structs.
void AddNavaidSamples(CorvaneSample& sample) {
  using fixture::Fs9IdentField;
  using fixture::Fs9RegionCode;
  std::vector<fixture::Bytes> vors;
  const std::pair<uint8_t, const char*> flags[] = {{1, "Trasadingen"}, {16, "Kloten"}, {17, "Zurich East"},
                                                   {49, "Willisau"}};
  uint8_t type = 1;
  for (const auto& [flag, name] : flags) {
    fixture::Fs9Vor vor;
    // The increment happens here, so the lines below already see the next value. The first VOR has
    // type 1 but is computed with 2: 47.5625 N, 8.5625 E, 110.1 MHz and the ident VC. The last has
    // type 4 and the ident VF.
    vor.type = type++;
    vor.flags = flag;
    vor.lat = 47.8125 - 0.125 * type;
    vor.lon = 8.4375 + 0.0625 * type;
    vor.altitudeMm = 430000;
    vor.frequencyHz = 110000000 + 50000 * type;
    vor.range = 92660;
    vor.magvar = 358.5f;
    vor.identField = Fs9IdentField(std::string("V") + static_cast<char>('A' + type));
    vor.regionField = Fs9RegionCode("LS");
    // The DME sits at the VOR itself, so this must come after the position has been set.
    vor.dmeLat = vor.lat;
    vor.dmeLon = vor.lon;
    vor.dmeAltitudeMm = 430000;
    vor.dmeRange = 92660;
    vor.name = name;
    vors.push_back(fixture::Fs9VorRecord(vor));
  }
  // Ident, altitude and heading agree with the Zurich airport sample, whose runway 14 names IZH as
  // its primary ILS.
  fixture::Fs9Ils ils;
  ils.flags = 0x1C;
  ils.altitudeMm = 432000;
  ils.frequencyHz = 110300000;
  ils.range = 27780;
  ils.magvar = 358.5f;
  ils.identField = Fs9IdentField("IZH");
  ils.regionField = Fs9RegionCode("LS");
  ils.heading = 137.5f;
  ils.width = 5;
  ils.subrecords = Join({fixture::Fs9GlideSlope(47.8125, 8.4375, 432000, 18520, 3),
                         fixture::Fs9IlsDme(47.8125, 8.4375, 432000, 18520), fixture::Fs9NameSubrecord("ILS 14")});
  // The ILS goes into the same band as the four VORs, which makes five records.
  vors.push_back(fixture::Fs9IlsRecord(ils));
  AddBand(sample, 0x13, vors);

  std::vector<fixture::Bytes> ndbs;
  for (uint16_t t = 0; t < 4; ++t) {
    fixture::Fs9Ndb ndb;
    ndb.type = t;
    ndb.frequencyHz = 344000 + 1000 * t;
    ndb.lat = 47.5 + 0.0625 * t;
    ndb.range = 46330;
    ndb.identField = Fs9IdentField(std::string("N") + static_cast<char>('A' + t));
    ndb.regionField = Fs9RegionCode("LS");
    // One name contains an ampersand, which has to be escaped in XML.
    ndb.name = t == 0 ? "Kloten & Co" : "Zurich NDB";
    ndbs.push_back(fixture::Fs9NdbRecord(ndb));
  }
  AddBand(sample, 0x17, ndbs);

  std::vector<fixture::Bytes> markers;
  for (uint8_t t = 0; t < 4; ++t) {
    fixture::Fs9Marker marker;
    marker.type = t;
    marker.heading = static_cast<uint16_t>(8160 * t);
    marker.lat = 47.25 + 0.03125 * t;
    marker.identField = Fs9IdentField("ZH");
    // The first marker has no region, so the case of an empty region field is covered.
    marker.regionField = t == 0 ? 0 : Fs9RegionCode("LS");
    markers.push_back(fixture::Fs9MarkerRecord(marker));
  }
  AddBand(sample, 0x18, markers);

  fixture::Fs9Waypoint plain;
  plain.identField = Fs9IdentField("GIPOL");
  plain.regionField = Fs9RegionCode("LS");
  // Copied before any change, so only the differences from the plain waypoint are set below.
  fixture::Fs9Waypoint routed = plain;
  routed.type = 2;
  routed.identField = Fs9IdentField("RILAX");
  // The three routes cover the neighbours a route can have here: UN871 has one on both sides, A&B
  // only the first and R3 only the second. Zeros stand for the missing side.
  routed.routes = {{2, "UN871", Fs9IdentField("GIPOL"), Fs9RegionCode("LS"), 7620, Fs9IdentField("BLM"),
                    Fs9RegionCode("LF"), 3048},
                   {1, "A&B", Fs9IdentField("GIPOL"), Fs9RegionCode("LS"), 1500, 0, 0, 0},
                   {3, "R3", 0, 0, 0, Fs9IdentField("BLM"), Fs9RegionCode("LF"), 900}};
  fixture::Fs9Waypoint terminal = plain;
  terminal.type = 6;
  terminal.identField = Fs9IdentField("FI14", 6);
  // The shift binds tighter than the or: the airport ident moves up by six bits and the region
  // code is merged in below it. The other waypoints carry a region alone.
  terminal.regionField = Fs9IdentField("LSZH") << 6 | Fs9RegionCode("LS");
  AddBand(sample, 0x22,
          {fixture::Fs9WaypointRecord(plain), fixture::Fs9WaypointRecord(routed), fixture::Fs9WaypointRecord(terminal)});
}

void AddShapeSamples(CorvaneSample& sample) {
  fixture::Fs9Boundary tma;
  tma.type = 3;
  tma.altitudeTypes = 0x21;
  tma.minimumMm = 0;
  tma.maximumMm = 3048000;
  // The first point list uses the kinds 1 to 5 and ends on its starting point, 47.8125 N, 8.4375
  // E. The kind 6 stands in a list of its own.
  tma.subrecords = Join({fixture::Fs9FrequencySubrecord(118100000, "Zurich Approach"),
                         fixture::Fs9NameSubrecord("Zurich TMA"),
                         fixture::Fs9PointList({{1, 0, 47.8125, 8.4375, 0},
                                                {2, 0, 47.5, 8.4375, 0},
                                                {3, 0, 47.5, 8.75, 0},
                                                {4, 1, 47.8125, 8.75, 0},
                                                {5, 2, 47.8125, 8.4375, 0}}),
                         fixture::Fs9PointList({{6, 3, 47.5, 0, 9260}})});
  fixture::Fs9Boundary ctr;
  ctr.type = 5;
  ctr.altitudeTypes = 0x31;
  ctr.maximumMm = 1500000;
  ctr.subrecords = fixture::Fs9PointList({{6, 0, 47.45, 0, 5000}});
  // AddFs9ShapeGroup works on the file directly and is told its index, so the index is taken and
  // counted up here. Without the increment the next group would get the same one.
  size_t boundaries = sample.groups++;
  // The last list refers to the records by position, so its entries must stay below the number of
  // records. Here the first boundary is named five times and the second twice, so references share
  // a record.
  auto boundaryGroup = fixture::AddFs9ShapeGroup(sample.file, boundaries, 0x20, 5,
                                                 {fixture::Fs9BoundaryRecord(tma), fixture::Fs9BoundaryRecord(ctr)},
                                                 {0, 1, 0, 0, 1, 0, 0});

  std::vector<fixture::Bytes> lines;
  // The four values are all combinations of the two highest bits.
  for (uint8_t flags : {uint8_t{0x40}, uint8_t{0x80}, uint8_t{0xC0}, uint8_t{0}}) {
    fixture::Fs9Geopol g;
    g.flags = flags;
    g.minLon = 8.4375;
    g.minLat = 45;
    g.maxLon = 11.25;
    g.maxLat = 47.8125;
    // A straight diagonal from the north-west to the south-east corner of the bounds above, with
    // the middle vertex exactly halfway.
    g.vertices = {{47.8125, 8.4375}, {46.40625, 9.84375}, {45, 11.25}};
    lines.push_back(fixture::Fs9GeopolRecord(g));
  }
  size_t geopol = sample.groups++;
  auto geopolGroup = fixture::AddFs9ShapeGroup(sample.file, geopol, 0x23, 3, lines, {0, 1, 1, 2, 3, 0});

  // The references can be filled in only once the file has been laid out, so the work is queued
  // for Build(). The group is captured by value because the local variable is gone by then.
  sample.patches.push_back([boundaryGroup](fixture::Bytes& bytes, const fixture::Fs9Builder& built) {
    fixture::PatchShapeReferences(bytes, built, boundaryGroup);
  });
  sample.patches.push_back([geopolGroup](fixture::Bytes& bytes, const fixture::Fs9Builder& built) {
    fixture::PatchShapeReferences(bytes, built, geopolGroup);
  });
}

}  // namespace samples

// Boundaries and geopol lines: records listed by several bands written once,
// every point kind with the altitude block, the frequency and name
// subrecords, geopol flags, the set of seen offsets, and damaged records.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "corvane/decoders/boundaries.h"
#include "tests/support/corvane_runner.h"
#include "tests/support/fs9_builder.h"
#include "tests/support/fs9_navaid_records.h"
#include "tests/support/xml_check.h"

namespace {

using fixture::Bytes;

// Keeps the builder and the group beside the finished bytes, because expected offsets are worked
// out from them after the build. Tests may patch bytes in place, and the offsets hold as long as a
// patch changes values without moving data.
struct ShapeFile {
  fixture::Fs9Builder builder;
  fixture::Fs9ShapeGroup group;
  Bytes bytes;
  uint32_t latInfos = 0;

  uint32_t Offset(size_t record) const { return fixture::ShapeRecordOffset(builder, group, record); }
  // The last argument is the size of the reference table in bytes: 16 for a LatInfo entry and 8
  // for a reference. With five bands and seven references that is 16 * 5 + 8 * 7 = 136.
  std::string ObjectTypeComment(uint32_t type) const {
    return fixture::Fs9ObjectTypeComment(type, builder.tableOffsets[0], latInfos, 0,
                                         static_cast<uint32_t>(16 * latInfos + 8 * group.references.size()));
  }
};

// The references are indexes into the records, in the order the table lists them, so a record can
// be listed late or more than once. The group is the builder's first, which is why tests reach its
// table and directory entry through index 0.
ShapeFile OneShapeGroup(uint32_t type, uint32_t latInfos, const std::vector<Bytes>& records,
                        const std::vector<size_t>& references) {
  ShapeFile f;
  f.latInfos = latInfos;
  f.group = fixture::AddFs9ShapeGroup(f.builder, 0, type, latInfos, records, references);
  f.bytes = f.builder.Build();
  // This must follow Build, since it writes into the finished bytes. Without it the table would
  // not yet carry the references that the decoder follows to the records.
  fixture::PatchShapeReferences(f.bytes, f.builder, f.group);
  return f;
}

// Expected bodies are written with plain \n, and the body alone passes through CorvaneCrlf; the
// header and the closing are joined as they come.
std::string Xml(const std::string& body) {
  return fixture::CorvaneXmlHeader() + fixture::CorvaneCrlf(body) + fixture::CorvaneClosing();
}

struct Outcome {
  std::string console;  // the lines between "Analyzing" and "Done!"
  std::string xml;
};

// Runs the program on the bytes in a temporary directory of its own. Exit code 0 is expected for
// damaged input as well, so the tests on damaged records also hold that damage is reported without
// failing the run.
Outcome Decode(const Bytes& bytes, const std::vector<std::string>& switches = {}) {
  fixture::TempDir dir;
  auto r = fixture::RunCorvaneOn(dir, bytes, switches);
  EXPECT_EQ(r.exitCode, 0);
  std::string analyzing = "Analyzing " + dir.file("in.bgl") + "...\n";
  std::string console = r.out;
  size_t from = console.find(analyzing);
  size_t to = console.find("Done!\n");
  // If a marker is missing or they stand in the wrong order, the whole output is kept. A later
  // console comparison then fails with the full text in view, instead of substr throwing or the
  // unsigned length wrapping round.
  if (from != std::string::npos && to != std::string::npos && to >= from + analyzing.size())
    console = console.substr(from + analyzing.size(), to - from - analyzing.size());
  std::string report;
  // Checked on each decode, so every test that goes through here also covers well-formed output,
  // even if it compares nothing but the console.
  EXPECT_TRUE(fixture::XmlIsWellFormed(r.xml, &report)) << report << r.xml;
  return Outcome{console, r.xml};
}

// The offset counts from the start of the file and is printed in upper-case hex without padding,
// so 300 reads 0x12C. A text longer than the buffer would be cut by snprintf, so the names passed
// in have to stay short.
std::string Warning(const char* what, uint32_t offset) {
  char text[128];
  std::snprintf(text, sizeof text, "Warning: damaged %s at offset 0x%X, skipped\n", what, offset);
  return text;
}

// Keeps the order of the parts, which matters: a name placed after a point list is no longer
// written, as the frequency and name cases show.
Bytes Join(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// ---------------------------------------------------------------- boundaries

const std::vector<fixture::Fs9BoundaryPoint> kEveryPoint = {
    {1, 0, 47.8125, 8.4375, 0},   {2, 0, 46.40625, 7.03125, 0}, {3, 0, 45, 9.84375, 0},
    {4, 1, 47.8125, 8.4375, 0},   {5, 2, 46.40625, 7.03125, 0}, {6, 3, 47.8125, 0, 9260},
    {9, 4, 45, 9.84375, 0},  // a kind without an element: nothing written
};

// The base record of the boundary tests, which change single fields of it. Type 3 is written as
// CLASS_B, and the two altitude types differ, so mixing up minimum and maximum would show in the
// XML.
fixture::Fs9Boundary ZurichTma(Bytes subrecords) {
  fixture::Fs9Boundary b;
  b.type = 3;
  b.altitudeTypes = 0x21;  // maximum above ground, minimum above sea level
  b.minimumMm = 0;
  // Altitudes are stored in millimetres: 3048000 is written as 3048.00 metres.
  b.maximumMm = 3048000;
  b.subrecords = std::move(subrecords);
  return b;
}

// The trailing space after BoundaryStart is part of the expected text. The altitude block stands
// in the start and in the circle alone, and the circle writes its radius but no position. The
// index values 1, 2 and 3 are the second numbers of their points in kEveryPoint, and kind 9 leaves
// no trace.
const char* const kEveryPointXml =
    "\t\t<BoundaryStart \n"
    "\t\t\tmaximumAltitudeType=\"ABOVE_GROUND_LEVEL\" minimumAltitudeType=\"MEAN_SEA_LEVEL\"\n"
    "\t\t\taltitudeMinimum=\"0.00\" altitudeMaximum=\"3048.00\"\n"
    "\t\t\tlat=\"47.812500\" lon=\"8.437500\" />\n"
    "\t\t<Line lat=\"46.406250\" lon=\"7.031250\" />\n"
    "\t\t<Origin lat=\"45.000000\" lon=\"9.843750\" />\n"
    "\t\t<Arc type=\"CLOCKWISE\" index=\"1\" lat=\"47.812500\" lon=\"8.437500\" />\n"
    "\t\t<Arc type=\"COUNTER_CLOCKWISE\" index=\"2\" lat=\"46.406250\" lon=\"7.031250\" />\n"
    "\t\t<Circle\n"
    "\t\t\tmaximumAltitudeType=\"ABOVE_GROUND_LEVEL\" minimumAltitudeType=\"MEAN_SEA_LEVEL\"\n"
    "\t\t\taltitudeMinimum=\"0.00\" altitudeMaximum=\"3048.00\"\n"
    "\t\t\tindex=\"3\" radius=\"9260.00\" />\n";

TEST(Boundaries, EveryPointKindWithTheAltitudeBlock) {
  // The name goes in front of the point list so that it can still become an attribute of the
  // opening tag.
  Bytes record = fixture::Fs9BoundaryRecord(
      ZurichTma(Join({fixture::Fs9NameSubrecord("Zurich TMA-1"), fixture::Fs9PointList(kEveryPoint)})));
  auto file = OneShapeGroup(0x20, 1, {record}, {0});
  auto terse = Decode(file.bytes, {"-t"});
  // The hyphen in the name comes out as the character reference &#x2D;, while the spaces stay as
  // they are.
  EXPECT_EQ(terse.xml, Xml(std::string("\t<Boundary type=\"CLASS_B\" name=\"Zurich TMA&#x2D;1\">\n") +
                           kEveryPointXml + "\t</Boundary>\n"));
  EXPECT_EQ(terse.console, "");

  // Without -t the same element follows two comments, one for the object type and one for the
  // record's offset. The element itself must not change.
  auto verbose = Decode(file.bytes);
  EXPECT_EQ(verbose.xml, Xml(file.ObjectTypeComment(0x20) + fixture::Fs9OffsetComment("Boundary", file.Offset(0)) +
                             "\t<Boundary type=\"CLASS_B\" name=\"Zurich TMA&#x2D;1\">\n" + kEveryPointXml +
                             "\t</Boundary>\n"));

  // Each switch converts its own values. With -d, 47.8125 becomes 47 degrees and 0.8125 * 60 =
  // 48.75 minutes. With -f, 3048 metres become 9999.878 feet, which fits a factor of 3.2808 and
  // not an exact 10000. With -m, 9260 metres become 9260 / 1852 = 5.00 nautical miles.
  auto converted = Decode(file.bytes, {"-t", "-d", "-f", "-m"});
  EXPECT_EQ(converted.xml,
            Xml("\t<Boundary type=\"CLASS_B\" name=\"Zurich TMA&#x2D;1\">\n"
                "\t\t<BoundaryStart \n"
                "\t\t\tmaximumAltitudeType=\"ABOVE_GROUND_LEVEL\" minimumAltitudeType=\"MEAN_SEA_LEVEL\"\n"
                "\t\t\taltitudeMinimum=\"0.000F\" altitudeMaximum=\"9999.878F\"\n"
                "\t\t\tlat=\"47 48.75000\" lon=\"8 26.25000\" />\n"
                "\t\t<Line lat=\"46 24.37500\" lon=\"7 1.87500\" />\n"
                "\t\t<Origin lat=\"45 0.00000\" lon=\"9 50.62500\" />\n"
                "\t\t<Arc type=\"CLOCKWISE\" index=\"1\" lat=\"47 48.75000\" lon=\"8 26.25000\" />\n"
                "\t\t<Arc type=\"COUNTER_CLOCKWISE\" index=\"2\" lat=\"46 24.37500\" lon=\"7 1.87500\" />\n"
                "\t\t<Circle\n"
                "\t\t\tmaximumAltitudeType=\"ABOVE_GROUND_LEVEL\" minimumAltitudeType=\"MEAN_SEA_LEVEL\"\n"
                "\t\t\taltitudeMinimum=\"0.000F\" altitudeMaximum=\"9999.878F\"\n"
                "\t\t\tindex=\"3\" radius=\"5.00N\" />\n"
                "\t</Boundary>\n"));
}

TEST(Boundaries, ReferencedFromFiveBandsWrittenOnceWhereFirstListed) {
  Bytes first = fixture::Fs9BoundaryRecord(ZurichTma(Join({fixture::Fs9NameSubrecord("One")})));
  fixture::Fs9Boundary other = ZurichTma(Join({fixture::Fs9NameSubrecord("Two")}));
  // Type 15 is written as RESTRICTED, so the two records differ in keyword as well as in name.
  other.type = 15;
  Bytes second = fixture::Fs9BoundaryRecord(other);
  // The first record is listed by all five bands, the second by two.
  auto file = OneShapeGroup(0x20, 5, {first, second}, {1, 0, 0, 1, 0, 0, 0});
  auto r = Decode(file.bytes, {"-t"});
  // The order of output follows the references, not the place of the records in the file. The list
  // begins with index 1, so "Two" comes first although it is stored second, and the later
  // references to both records add nothing.
  EXPECT_EQ(r.xml, Xml("\t<Boundary type=\"RESTRICTED\" name=\"Two\">\n\t</Boundary>\n"
                       "\t<Boundary type=\"CLASS_B\" name=\"One\">\n\t</Boundary>\n"));
  // A repeated reference must not leave an offset comment behind either: one comment stands before
  // each element, with that record's own offset.
  auto verbose = Decode(file.bytes);
  EXPECT_EQ(verbose.xml, Xml(file.ObjectTypeComment(0x20) + fixture::Fs9OffsetComment("Boundary", file.Offset(1)) +
                             "\t<Boundary type=\"RESTRICTED\" name=\"Two\">\n\t</Boundary>\n" +
                             fixture::Fs9OffsetComment("Boundary", file.Offset(0)) +
                             "\t<Boundary type=\"CLASS_B\" name=\"One\">\n\t</Boundary>\n"));
}

TEST(Boundaries, FrequencyAndNameSubrecords) {
  // The frequency is stored in hertz, so 118100000 is written as 118.100. The double hyphen is
  // there on purpose: XML forbids it inside a comment, so the expected text has "- -" in its
  // place.
  Bytes frequency = fixture::Fs9FrequencySubrecord(118100000, "Zurich--Approach");
  Bytes name = fixture::Fs9NameSubrecord("Zurich CTR");
  Bytes points = fixture::Fs9PointList({{2, 0, 45, 9.84375, 0}});
  const std::string line = "\t\t<Line lat=\"45.000000\" lon=\"9.843750\" />\n";
  const std::string centre = "\t<!--\n\t\tCenter Zurich- -Approach, Freq: 118.100\n\t-->\n";
  struct Case {
    const char* name;
    Bytes subrecords;
    std::string terse;  // the whole body with -t
  };
  // A complete subrecord with an id the boundary decoder does not write and four bytes of content.
  // Its size is valid, so the walk can step over it to the next subrecord.
  Bytes unknown = [] {
    fixture::ByteBuilder b;
    size_t at = b.beginRecord(0x55);
    b.u32(7);
    b.endRecord(at);
    return b.bytes();
  }();
  // The order of the subrecords decides the outcome. A frequency becomes a comment ahead of the
  // element, and a name becomes an attribute. In the last case the first point list has already
  // opened the element when the name arrives, so the name is dropped while the points of both
  // lists are written. Without a name a space is left before the bracket.
  const Case cases[] = {
      {"name only", Join({name, points}), "\t<Boundary type=\"CLASS_B\" name=\"Zurich CTR\">\n" + line},
      {"frequency then name", Join({frequency, name, points}),
       centre + "\t<Boundary type=\"CLASS_B\" name=\"Zurich CTR\">\n" + line},
      {"frequency without name", Join({frequency, points}), centre + "\t<Boundary type=\"CLASS_B\" >\n" + line},
      {"no name", Join({points}), "\t<Boundary type=\"CLASS_B\" >\n" + line},
      {"other subrecords between point lists are skipped", Join({points, unknown, name, points}),
       "\t<Boundary type=\"CLASS_B\" >\n" + line + line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = OneShapeGroup(0x20, 1, {fixture::Fs9BoundaryRecord(ZurichTma(c.subrecords))}, {0});
    // The closing tag is added here because it ends all the cases alike.
    EXPECT_EQ(Decode(file.bytes, {"-t"}).xml, Xml(c.terse + "\t</Boundary>\n"));
  }
  // Without -t the centre comment comes before the offset comment.
  auto file = OneShapeGroup(0x20, 1, {fixture::Fs9BoundaryRecord(ZurichTma(Join({frequency, name})))}, {0});
  EXPECT_EQ(Decode(file.bytes).xml,
            Xml(file.ObjectTypeComment(0x20) + centre + fixture::Fs9OffsetComment("Boundary", file.Offset(0)) +
                "\t<Boundary type=\"CLASS_B\" name=\"Zurich CTR\">\n\t</Boundary>\n"));
}

TEST(Boundaries, KeywordsWithoutARowAreEmpty) {
  fixture::Fs9Boundary b = ZurichTma(fixture::Fs9PointList({{1, 0, 45, 9.84375, 0}}));
  // The keywords run from 0 to 23, so 24 is the first value without one. The attribute is still
  // written, with an empty text.
  b.type = 24;
  // Both altitude types held in this byte have no keyword. The altitudes themselves do not depend
  // on them and are printed as usual.
  b.altitudeTypes = 0x94;
  auto file = OneShapeGroup(0x20, 1, {fixture::Fs9BoundaryRecord(b)}, {0});
  EXPECT_EQ(Decode(file.bytes, {"-t"}).xml,
            Xml("\t<Boundary type=\"\" >\n"
                "\t\t<BoundaryStart \n"
                "\t\t\tmaximumAltitudeType=\"\" minimumAltitudeType=\"\"\n"
                "\t\t\taltitudeMinimum=\"0.00\" altitudeMaximum=\"3048.00\"\n"
                "\t\t\tlat=\"45.000000\" lon=\"9.843750\" />\n"
                "\t</Boundary>\n"));
  // The position of a word is its type number, so a reordered list would break the test. The loop
  // below builds a record for each of the 24 values.
  const char* const words[] = {"NONE",       "CENTER",     "CLASS_A", "CLASS_B", "CLASS_C",   "CLASS_D",
                               "CLASS_E",    "CLASS_F",    "CLASS_G", "TOWER",   "CLEARANCE", "GROUND",
                               "DEPARTURE",  "APPROACH",   "MOA",     "RESTRICTED", "PROHIBITED", "WARNING",
                               "ALERT",      "DANGER",     "NATIONAL_PARK", "MODEC", "RADAR", "TRAINING"};
  std::vector<Bytes> records;
  std::vector<size_t> references;
  std::string expected;
  for (uint8_t t = 0; t < 24; ++t) {
    // With no subrecords at all the element is still opened and closed, without a name attribute.
    fixture::Fs9Boundary typed = ZurichTma({});
    typed.type = t;
    records.push_back(fixture::Fs9BoundaryRecord(typed));
    references.push_back(t);
    expected += std::string("\t<Boundary type=\"") + words[t] + "\" >\n\t</Boundary>\n";
  }
  EXPECT_EQ(Decode(OneShapeGroup(0x20, 1, records, references).bytes, {"-t"}).xml, Xml(expected));
}

TEST(Boundaries, PartialDecodingDoesNotApply) {
  Bytes record = fixture::Fs9BoundaryRecord(ZurichTma(fixture::Fs9PointList(kEveryPoint)));
  auto file = OneShapeGroup(0x20, 1, {record}, {0});
  // The circle has a radius of 1 km around 10, 10, while the points lie at 45 degrees north and
  // beyond, so a filter would drop the record. Both centre values are non-zero, because a zero
  // would leave partial decoding switched off and prove nothing.
  EXPECT_EQ(Decode(file.bytes, {"-t", "-n", "10", "-e", "10", "-r", "1"}).xml, Decode(file.bytes, {"-t"}).xml);
}

// ---------------------------------------------------------------- geopol

TEST(Geopol, FlagsVerticesAndTheExtentComment) {
  auto geopol = [](uint8_t flags) {
    fixture::Fs9Geopol g;
    g.flags = flags;
    g.minLon = 8.4375;
    g.minLat = 45;
    g.maxLon = 11.25;
    g.maxLat = 47.8125;
    g.vertices = {{47.8125, 8.4375}, {45, 11.25}};
    return fixture::Fs9GeopolRecord(g);
  };
  const std::string vertices =
      "\t\t<Vertex lat=\"47.812500\" lon=\"8.437500\" />\n\t\t<Vertex lat=\"45.000000\" lon=\"11.250000\" />\n";
  // The two top bits choose the keyword: 0x80 alone is a coastline, and 0x40 gives a boundary with
  // or without 0x80. 0x3F sets all the other bits and still yields an empty type, so they have no
  // part in it.
  const std::pair<uint8_t, const char*> cases[] = {
      {0x80, "COASTLINE"}, {0xC0, "BOUNDARY"}, {0x40, "BOUNDARY"}, {0, ""}, {0x3F, ""}};
  std::vector<Bytes> records;
  std::vector<size_t> references;
  std::string expected;
  for (size_t i = 0; i < std::size(cases); ++i) {
    records.push_back(geopol(cases[i].first));
    references.push_back(i);
    references.push_back(i);  // listed twice: written once
    expected += std::string("\t<Geopol type=\"") + cases[i].second + "\">\n" + vertices + "\t</Geopol>\n";
  }
  auto file = OneShapeGroup(0x23, 3, records, references);
  EXPECT_EQ(Decode(file.bytes, {"-t"}).xml, Xml(expected));

  auto one = OneShapeGroup(0x23, 1, {records[0]}, {0});
  // -d changes the vertices but not the extent comment: 8.4375 becomes 8 26.25000 in the vertex
  // and stays 8.4375, with four decimals, in the comment. The comment appears here because -t is
  // not given.
  EXPECT_EQ(Decode(one.bytes, {"-d"}).xml,
            Xml(one.ObjectTypeComment(0x23) + fixture::Fs9OffsetComment("Geopol", one.Offset(0)) +
                "\t<!--\n\t\tMin East  = 8.4375\n\t\tMin North = 45.0000\n\t\tMax East  = 11.2500\n"
                "\t\tMax North = 47.8125\n\t-->\n"
                "\t<Geopol type=\"COASTLINE\">\n"
                "\t\t<Vertex lat=\"47 48.75000\" lon=\"8 26.25000\" />\n"
                "\t\t<Vertex lat=\"45 0.00000\" lon=\"11 15.00000\" />\n"
                "\t</Geopol>\n"));
}

// ---------------------------------------------------------------- the set of seen offsets

TEST(SeenOffsets, CapacityIsAPrimeNotBelowTheCount) {
  auto isPrime = [](uint32_t v) {
    if (v < 2) return false;
    // The product is formed in 64 bits. In 32 bits 65536 * 65536 would wrap to 0, and the loop
    // could run on for values near the top of the range.
    for (uint32_t d = 2; uint64_t{d} * d <= v; ++d)
      if (v % d == 0) return false;
    return true;
  };
  // 0 and 1 come back unchanged although they are not primes. A prime is its own capacity, as 4099
  // shows, while 4100 moves up to 4111.
  const std::pair<uint32_t, uint32_t> exact[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 5}, {8, 11},
                                                 {4096, 4099}, {4099, 4099}, {4100, 4111}};
  for (const auto& [n, capacity] : exact) EXPECT_EQ(corvane::SetCapacity(n), capacity) << n;
  for (uint32_t n : {5u, 100u, 4098u, 5000u, 65536u, 1000000u, 16785000u}) {
    uint32_t capacity = corvane::SetCapacity(n);
    EXPECT_GE(capacity, n);
    EXPECT_TRUE(isPrime(capacity)) << n << " -> " << capacity;
  }
  // Far above the table's reach the capacity need not be prime, only large enough.
  EXPECT_GE(corvane::SetCapacity(536870911u), 536870911u);
}

TEST(SeenOffsets, InsertOnceWithCollisionsWrappingAndOffsetZero) {
  corvane::SeenOffsets set;
  corvane::CreateSet(set, 4);  // capacity 5
  // The collisions below depend on five slots, so the test stops here if the size is different.
  ASSERT_EQ(set.slots.size(), 5u);
  // 4, 9 and 14 all start at the last slot and wrap to the front.
  for (uint32_t offset : {4u, 9u, 14u, 5u}) EXPECT_TRUE(corvane::InsertOnce(set, offset)) << offset;
  // A second pass must find all four, including those that did not get the slot they start at. The
  // remainders by 5 are 4, 4, 4 and 0, so the search has to go past occupied slots and round the
  // end.
  for (uint32_t offset : {4u, 9u, 14u, 5u}) EXPECT_FALSE(corvane::InsertOnce(set, offset)) << offset;
  // Zero is an offset like the others and must not be taken for an empty slot: new the first time,
  // seen the second. It is also the fifth value in a set created for four.
  EXPECT_TRUE(corvane::InsertOnce(set, 0));
  EXPECT_FALSE(corvane::InsertOnce(set, 0));
  corvane::DestroySet(set);
  EXPECT_TRUE(set.slots.empty());
}

// ---------------------------------------------------------------- damaged records

TEST(DamagedShapes, RecordsReportedAndTheGroupGoesOn) {
  Bytes good = fixture::Fs9BoundaryRecord(ZurichTma(fixture::Fs9NameSubrecord("Good")));
  const std::string goodXml = "\t<Boundary type=\"CLASS_B\" name=\"Good\">\n\t</Boundary>\n";
  // 0 and 31 are below the 32 bytes that stand before the first subrecord, and 100000 reaches past
  // the end of the file.
  for (uint32_t size : {uint32_t{0}, uint32_t{31}, uint32_t{100000}}) {
    SCOPED_TRACE(size);
    Bytes broken = good;
    // The size field follows the two-byte id, hence position 2.
    fixture::Put32(broken, 2, size);
    // The broken record is listed first and last, with the good one between. One warning is
    // expected, so a damaged record counts as seen too, and the good one is still written.
    auto file = OneShapeGroup(0x20, 1, {broken, good}, {0, 1, 0});
    auto r = Decode(file.bytes, {"-t"});
    EXPECT_EQ(r.xml, Xml(goodXml));
    EXPECT_EQ(r.console, Warning("boundary record", file.Offset(0)));
  }
}

TEST(DamagedShapes, SubrecordsThatDoNotFitEndTheRecordsWalk) {
  Bytes name = fixture::Fs9NameSubrecord("Cut");
  Bytes points = fixture::Fs9PointList({{2, 0, 45, 9.84375, 0}, {2, 0, 45, 9.84375, 0}});
  const std::string line = "\t\t<Line lat=\"45.000000\" lon=\"9.843750\" />\n";
  struct Case {
    const char* name;
    std::function<Bytes()> subrecords;
    size_t damageAt;  // offset of the damaged subrecord in the record
    std::string body;
  };
  Bytes tooManyPoints = points;
  // The count follows the two-byte id and the four-byte size. The list holds two points and now
  // claims three.
  fixture::Put16(tooManyPoints, 6, 3);
  Bytes zeroSize = points;
  // A size of 0 would never move the walk forward, so it has to end the walk.
  fixture::Put32(zeroSize, 2, 0);
  Bytes longName = name;
  fixture::Put32(longName, 2, 5000);
  Bytes shortFrequency = fixture::Fs9FrequencySubrecord(1, "X");
  fixture::Put32(shortFrequency, 2, 11);
  // Whatever was written before the damage stays, and nothing after it is read: in the last two
  // cases the intact subrecords behind the damaged one are missing from the output. The first
  // subrecord starts at byte 32 of the record, so damage in the second one lies at 32 plus the
  // size of the first.
  const Case cases[] = {
      {"point count past the list", [&] { return Join({name, points, tooManyPoints}); }, 32 + name.size() + points.size(),
       "\t<Boundary type=\"CLASS_B\" name=\"Cut\">\n" + line + line},
      {"point list of size 0", [&] { return Join({points, zeroSize}); }, 32 + points.size(),
       "\t<Boundary type=\"CLASS_B\" >\n" + line + line},
      {"name past the record", [&] { return Join({longName, points}); }, 32, "\t<Boundary type=\"CLASS_B\" >\n"},
      {"frequency smaller than its fields", [&] { return Join({shortFrequency, name, points}); }, 32,
       "\t<Boundary type=\"CLASS_B\" >\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = OneShapeGroup(0x20, 1, {fixture::Fs9BoundaryRecord(ZurichTma(c.subrecords()))}, {0});
    auto r = Decode(file.bytes, {"-t"});
    EXPECT_EQ(r.xml, Xml(c.body + "\t</Boundary>\n"));
    EXPECT_EQ(r.console, Warning("boundary subrecord", file.Offset(0) + static_cast<uint32_t>(c.damageAt)));
  }
}

TEST(DamagedShapes, GeopolReferencesAndTables) {
  fixture::Fs9Geopol g;
  g.flags = 0x80;
  g.vertices = {{45, 9.84375}};
  Bytes record = fixture::Fs9GeopolRecord(g);
  const std::string vertex = "\t\t<Vertex lat=\"45.000000\" lon=\"9.843750\" />\n";

  // A reference size that cuts a vertex: the whole vertices are written.
  {
    auto file = OneShapeGroup(0x23, 1, {Join({record, record})}, {0});
    // The patched field is the size in the first reference, behind one 16-byte LatInfo entry and
    // the reference's four-byte offset. The five extra bytes are too few for a vertex. They come
    // from the second copy of the record, so the file itself does not end there.
    fixture::Put32(file.bytes, file.builder.tableOffsets[0] + 16 + 4, static_cast<uint32_t>(record.size() + 5));
    auto r = Decode(file.bytes, {"-t"});
    EXPECT_EQ(r.xml, Xml("\t<Geopol type=\"COASTLINE\">\n" + vertex + "\t</Geopol>\n"));
    // The warning names the place where the cut vertex begins, not the start of the record.
    EXPECT_EQ(r.console, Warning("geopol vertex", file.Offset(0) + static_cast<uint32_t>(record.size())));
  }
  // A reference smaller than the fixed fields, and one reaching past the file.
  for (uint32_t size : {uint32_t{23}, uint32_t{100000}}) {
    SCOPED_TRACE(size);
    auto file = OneShapeGroup(0x23, 1, {record, record}, {0, 1});
    fixture::Put32(file.bytes, file.builder.tableOffsets[0] + 16 + 4, size);
    auto r = Decode(file.bytes, {"-t"});
    EXPECT_EQ(r.xml, Xml("\t<Geopol type=\"COASTLINE\">\n" + vertex + "\t</Geopol>\n"));
    EXPECT_EQ(r.console, Warning("geopol record", file.Offset(0)));
  }
  // A reference table whose last reference is cut short.
  {
    fixture::Fs9Builder builder;
    auto group = fixture::AddFs9ShapeGroup(builder, 0, 0x23, 1, {record}, {0});
    Bytes bytes = builder.Build();
    fixture::PatchShapeReferences(bytes, builder, group);
    uint32_t table = builder.tableOffsets[0];
    // The table size now covers the LatInfo entry (16), the first reference (8) and three bytes of
    // a second one. The first reference is still used, and the warning points at table + 24, where
    // the cut one begins.
    fixture::Put32(bytes, builder.directoryEntryOffsets[0] + 16, 16 + 8 + 3);
    auto r = Decode(bytes, {"-t"});
    EXPECT_EQ(r.xml, Xml("\t<Geopol type=\"COASTLINE\">\n" + vertex + "\t</Geopol>\n"));
    EXPECT_EQ(r.console, Warning("record reference", table + 16 + 8));
    // LatInfo entries that do not fit the table.
    fixture::Put32(bytes, builder.directoryEntryOffsets[0] + 8, 2);
    // Two entries of 16 bytes fill the 32 bytes exactly and leave no room for references. That
    // gives an empty body without a warning. With three entries, 48 bytes are needed, and the
    // table itself is reported.
    fixture::Put32(bytes, builder.directoryEntryOffsets[0] + 16, 32);
    r = Decode(bytes, {"-t"});
    EXPECT_EQ(r.xml, Xml(""));
    EXPECT_EQ(r.console, "");
    fixture::Put32(bytes, builder.directoryEntryOffsets[0] + 8, 3);
    r = Decode(bytes, {"-t"});
    EXPECT_EQ(r.xml, Xml(""));
    EXPECT_EQ(r.console, Warning("object table", table));
  }
}

}  // namespace

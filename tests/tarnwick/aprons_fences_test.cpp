// Aprons with their vertex lists, apron edge lights, blast and boundary
// fences, jetways and the scenery objects on the tower, written by their
// writers for subrecords laid out in an airport record, as the airport's
// subrecord walk hands them over. XML, alerts and console lines are compared
// exactly.
#include "tarnwick/airports/aprons_fences.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "tarnwick/airports/airport_section.h"
#include "tarnwick/driver/run_state.h"
#include "tests/support/fsx_airport_records.h"
#include "tests/support/fsx_apron_records.h"
#include "tests/support/fsx_scenery_records.h"
#include "tests/support/tarnwick_direct_run.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/xml_check.h"
#include "tests/tarnwick/airport_fixture.h"
#include "tests/tarnwick/schema_check.h"

namespace fixture {
namespace {

// The nonzero file position makes the alert tests meaningful: alerts give offsets in the file, so
// damage at 0x09 in the first subrecord must come out as 0x3000 + 0x38 + 0x09 = 0x3041. A writer
// that reported a position within the record or subrecord would fail.
constexpr size_t kAirportFileOffset = 0x3000;  // where the tests place the airport record
// Enter starts counting here, so this must equal the length of what AirportRecordBytes puts before
// the subrecords. If the two drift apart, every slice is shifted.
constexpr size_t kSubrecordsAt = 0x38;         // first subrecord in the airport record

// Vertex codes and their texts.
struct Point {
  // The raw code pair as stored in a record. The two texts below are what the writers must print
  // for it, so code and texts have to be changed together.
  VertexCode code;
  const char* lat;
  const char* lon;
};
// From one point to the next the longitude code grows by 5000 and the latitude code by 3000, which
// moves the texts 0.13411 minutes east and 0.06035 minutes south. The even steps make a swapped,
// dropped or repeated vertex show at once in the compared XML. Tests refer to points by index, so
// new ones belong at the end.
const Point kPoints[] = {
    {{395024025, 148356820}, "N40 15.57000", "W003 24.62999"},
    {{395029025, 148359820}, "N40 15.50965", "W003 24.49588"},
    {{395034025, 148362820}, "N40 15.44930", "W003 24.36177"},
    {{395039025, 148365820}, "N40 15.38895", "W003 24.22766"},
    {{395044025, 148368820}, "N40 15.32860", "W003 24.09355"},
    {{395049025, 148371820}, "N40 15.26825", "W003 23.95944"},
    {{395054025, 148374820}, "N40 15.20790", "W003 23.82533"},
};

// Input side of a vertex list. Giving the same indices to Vertices yields the XML expected for it,
// so a test states its points once in each form and the order of the list is checked too.
VertexCodes Codes(std::initializer_list<int> indices) {
  VertexCodes codes;
  for (int i : indices) codes.push_back(kPoints[i].code);
  return codes;
}

// Lines carry the six-space indent that aprons, edge lights and both fences share, so one helper
// serves them. An empty list gives an empty string, which is how an element without vertices is
// expected.
std::string Vertices(std::initializer_list<int> indices) {
  std::string lines;
  for (int i : indices)
    lines += std::string("      <Vertex lat=\"") + kPoints[i].lat + "\" lon=\"" + kPoints[i].lon + "\"/>\n";
  return lines;
}

// The last argument holds the final eight bytes as one number, printed as two groups:
// 0x9C8500105A0CE62A becomes 9C85-00105A0CE62A. The three GUIDs differ so that a writer which
// mixes up model, profile and instance is caught by the text comparison.
const Guid kModel = MakeGuid(0x7328626A, 0x0380, 0x11D3, 0x9C8500105A0CE62Aull);
const char* const kModelText = "{7328626A-0380-11D3-9C85-00105A0CE62A}";
const Guid kProfile = MakeGuid(0x4A841B6D, 0x4E56, 0x412C, 0x8B70AA4867C72C21ull);
const char* const kProfileText = "{4A841B6D-4E56-412C-8B70-AA4867C72C21}";
const Guid kInstance = MakeGuid(0xC8ADCC4A, 0x7579, 0x4987, 0xA9F06711062961C9ull);
const char* const kInstanceText = "{C8ADCC4A-7579-4987-A9F0-6711062961C9}";

// Takes the offset in the file, not in the subrecord, so callers add FileOffset first. The number
// is upper-case hex without padding, as in "at offset 0x3041, skipped". Text beyond the 160-byte
// buffer would be cut off by snprintf, which would make the comparison fail.
std::string DamageAlert(const char* what, size_t fileOffset) {
  char line[160];
  std::snprintf(line, sizeof line, "Tarnwick: Error: damaged %s at offset 0x%zX, skipped\n", what, fileOffset);
  return line;
}

// A direct run with an airport handler; Enter makes an airport record of the
// given subrecords the current one, as the airport walk does, and the
// subrecords are handed to the writers from there.
class AirportWriters {
 public:
  // The handler is built on an empty view and has no airport until Enter is called. The mode is
  // set on the shared run after both members exist, so writers taking the run and writers taking
  // the handler see the same value.
  explicit AirportWriters(bool fs9 = false) : direct(Bytes{}, false), airport(direct.run, tarnwick::ByteView{}) {
    direct.run.Fs9Mode = fs9;
  }

  // May be called more than once on one object: the handler and the XML collected so far carry
  // over, while the current record and the subrecord positions are replaced. That is what lets a
  // test check that nothing leaks from one airport into the next.
  void Enter(const std::vector<Bytes>& subrecords, size_t fileOffset = kAirportFileOffset) {
    records_.push_back(AirportRecordBytes(AirportFields{}, subrecords));
    const Bytes& record = records_.back();
    // The view refers to the bytes kept in records_ and not to the caller's list, so the
    // temporaries passed to Enter may go away afterwards. The third argument is the position that
    // file offsets in alerts are counted from.
    airport.airportRecord = tarnwick::ByteView(record.data(), record.size(), fileOffset);
    // A new airport starts with its Aprons element closed. Other handler state is left alone here;
    // the tower tests set towerWritten themselves.
    airport.apronsOpen = false;
    offsets_.clear();
    // Positions come from the true lengths of the byte strings, not from the size fields inside
    // them. A subrecord whose size field has been spoiled on purpose is therefore still found, and
    // so is the one after it.
    size_t at = kSubrecordsAt;
    for (const Bytes& s : subrecords) {
      offsets_.push_back(at);
      at += s.size();
    }
    sizes_.clear();
    for (const Bytes& s : subrecords) sizes_.push_back(s.size());
  }

  // Cuts exactly the bytes the test built, so sub has a range inside the record and its result can
  // be dereferenced. An index past the last subrecord throws from at() instead of reading
  // elsewhere.
  tarnwick::ByteView Subrecord(size_t i) const { return *airport.airportRecord.sub(offsets_.at(i), sizes_.at(i)); }
  // From subrecord i to the end of the airport record.
  tarnwick::ByteView Rest(size_t i) const { return airport.airportRecord.tail(offsets_.at(i)); }
  // Turns a subrecord index into a file position for DamageAlert. With the default placement,
  // index 0 gives 0x3000 + 0x38 = 0x3038.
  size_t FileOffset(size_t i) const { return airport.airportRecord.fileOffset() + offsets_.at(i); }

  // Must stay declared before airport: members are initialised in declaration order, and airport's
  // constructor is given direct.run.
  DirectRun direct;
  tarnwick::AirportSection airport;

 private:
  std::vector<Bytes> records_;  // every record entered stays, as in the input image
  std::vector<size_t> offsets_, sizes_;
};

// Exact XML, and well-formed once put inside `element` (normal mode only).
void ExpectXml(const std::string& xml, const std::string& expected, bool fs9, const char* element = "Airport") {
  // Expected texts in these tests are written with plain \n and go through Crlf just before the
  // comparison. The output itself is compared as it came, so a wrong line ending in a writer is
  // not hidden.
  EXPECT_EQ(xml, Crlf(expected));
  // The fence and jetway tests make this check for their -fs9 output themselves, on the same text
  // put inside an Airport element.
  if (fs9) return;
  std::string report;
  EXPECT_TRUE(XmlIsWellFormed(std::string("<") + element + ">\n" + xml + "</" + element + ">\n", &report)) << report;
}

// --- Aprons ---

std::string ApronHead(const char* surface, const char* drawSurface, const char* drawDetail) {
  // Leaves the element open. The caller appends the vertices and the closing line, so the same
  // head serves aprons with and without a vertex list.
  return std::string("    <Apron surface=\"") + surface + "\"\n      drawSurface=\"" + drawSurface +
         "\"\n      drawDetail=\"" + drawDetail + "\">\n";
}

// The vertex list comes first in the record but stands inside the apron in the XML, so
// WriteApronVertices writes no vertices itself and WriteApron brings them out. The second pair
// must neither reopen Aprons nor repeat vertices 0 to 2.
TEST(Aprons, ARunOfPairsIsOneApronsElement) {
  AirportWriters w;
  w.Enter({ApronVerticesSubrecord(4, Codes({0, 1, 2})), ApronSubrecord(4, 0x03),
           ApronVerticesSubrecord(0, Codes({3, 4, 5, 6})), ApronSubrecord(23, 0x00)});
  tarnwick::WriteApronVertices(w.airport, w.Subrecord(0));
  tarnwick::WriteApron(w.airport, w.Subrecord(1));
  tarnwick::WriteApronVertices(w.airport, w.Subrecord(2));
  tarnwick::WriteApron(w.airport, w.Subrecord(3));
  EXPECT_TRUE(w.airport.apronsOpen);  // the airport walk closes it before the next other subrecord
  // Called by hand because no airport walk runs here. It writes the closing tag with its blank
  // line and clears apronsOpen; without it the expected last line would be absent.
  w.airport.CloseAprons();
  EXPECT_FALSE(w.airport.apronsOpen);
  ExpectXml(w.direct.Xml(),
            "  <Aprons>\n" + ApronHead("ASPHALT", "TRUE", "TRUE") + Vertices({0, 1, 2}) + "    </Apron>\n" +
                ApronHead("TARMAC", "FALSE", "FALSE") + Vertices({3, 4, 5, 6}) + "    </Apron>\n" + "  </Aprons>\n\n",
            false);
  EXPECT_EQ(w.direct.Err(), "");
}

// Bit 0 of the flags becomes drawSurface and bit 1 drawDetail. For 0xFE bit 0 is clear and bit 1
// set, giving FALSE and TRUE, with the higher bits making no difference.
TEST(Aprons, SurfaceAndFlagsOfTheApronSubrecord) {
  struct Case {
    const char* name;
    uint8_t surface;
    uint8_t flags;
    std::string head;
  };
  // A code inside the table without a name gives an empty attribute, while one above the table
  // gives UNKNOWN. The two outcomes are kept apart on purpose: code 3 prints surface="" and code
  // 200 prints surface="UNKNOWN".
  const Case cases[] = {
      {"vertex list surface is not read; bit 0 alone", 1, 0x01, ApronHead("GRASS", "TRUE", "FALSE")},
      {"bit 1 alone; bits 2 to 7 are not read", 12, 0xFE, ApronHead("DIRT", "FALSE", "TRUE")},
      {"a surface code without a name", 3, 0x00, ApronHead("", "FALSE", "FALSE")},
      {"codes above the table", 200, 0x00, ApronHead("UNKNOWN", "FALSE", "FALSE")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirportWriters w;
    // The vertex list holds surface 4, ASPHALT, in every case, yet no expected head says so.
    // Points 2 and 0 are given in falling order to show that the stored order is kept.
    w.Enter({ApronVerticesSubrecord(4, Codes({2, 0})), ApronSubrecord(c.surface, c.flags)});
    tarnwick::WriteApronVertices(w.airport, w.Subrecord(0));
    tarnwick::WriteApron(w.airport, w.Subrecord(1));
    w.airport.CloseAprons();
    ExpectXml(w.direct.Xml(), "  <Aprons>\n" + c.head + Vertices({2, 0}) + "    </Apron>\n  </Aprons>\n\n", false);
  }
}

TEST(Aprons, AnApronMetWhileApronsIsClosedOpensIt) {
  // A jetway between vertex list and apron has closed Aprons (newer files
  // place other subrecords there); the apron opens a new one and still gets
  // the vertices of its list.
  AirportWriters w;
  Bytes object = LibraryObjectRecord(ObjectHead{}, kModel, 1.0f);
  w.Enter({ApronVerticesSubrecord(4, Codes({0, 1})), JetwaySubrecord(1, 10, object), ApronSubrecord(0, 0x03)});
  // Opens Aprons at once, before it is known whether an apron follows. With the close on the next
  // line this leaves the empty element that the expected text starts with.
  tarnwick::WriteApronVertices(w.airport, w.Subrecord(0));
  w.airport.CloseAprons();
  tarnwick::WriteJetway(w.direct.run, w.Subrecord(1));
  // Finds Aprons closed and opens it again before writing its own element. The vertices read two
  // subrecords earlier are still remembered, since closing Aprons does not forget them.
  tarnwick::WriteApron(w.airport, w.Subrecord(2));
  EXPECT_TRUE(w.airport.apronsOpen);
  w.airport.CloseAprons();
  std::string jetway =
      "  <Jetway\n"
      "    gateName=\"GATE\" parkingNumber=\"1\">\n"
      "    <SceneryObject\n"
      "    lat=\"N00 0.00000\"\n"
      "    lon=\"E000 0.00000\"\n"
      "    alt=\"0.0000M\"\n"
      "    altitudeIsAgl=\"FALSE\"\n"
      "  pitch=\"0.00\"\n"
      "  bank=\"0.00\"\n"
      "  heading=\"0.00\"\n"
      "  imageComplexity=\"NORMAL\">\n"
      "  <LibraryObject\n"
      "    name=\"" +
      std::string(kModelText) +
      "\"\n"
      "    scale=\"1.00\"/>\n"
      "    </SceneryObject>\n"
      "  </Jetway>\n";
  ExpectXml(w.direct.Xml(),
            "  <Aprons>\n  </Aprons>\n\n" + jetway + "  <Aprons>\n" + ApronHead("CONCRETE", "TRUE", "TRUE") +
                Vertices({0, 1}) + "    </Apron>\n  </Aprons>\n\n",
            false);
}

TEST(Aprons, VertexListsOfOtherAirportsAreNeverUsed) {
  struct Case {
    const char* name;
    size_t secondAirportAt;
  };
  // The second airport lies after the first in the file, or before it.
  const Case cases[] = {{"later airport", kAirportFileOffset + 0x1000}, {"earlier airport", 0x100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirportWriters w;
    w.Enter({ApronVerticesSubrecord(4, Codes({0, 1, 2})), ApronSubrecord(4, 0x01)});
    tarnwick::WriteApronVertices(w.airport, w.Subrecord(0));
    tarnwick::WriteApron(w.airport, w.Subrecord(1));
    w.airport.CloseAprons();
    // The next airport has an apron but no vertex list before it.
    w.Enter({ApronSubrecord(1, 0x02)}, c.secondAirportAt);
    tarnwick::WriteApron(w.airport, w.Subrecord(0));
    w.airport.CloseAprons();
    // The second apron is written in full but without Vertex lines, and no alert is raised: an
    // apron without a list counts as valid input, not as damage.
    ExpectXml(w.direct.Xml(),
              "  <Aprons>\n" + ApronHead("ASPHALT", "TRUE", "FALSE") + Vertices({0, 1, 2}) +
                  "    </Apron>\n  </Aprons>\n\n" + "  <Aprons>\n" + ApronHead("GRASS", "FALSE", "TRUE") +
                  "    </Apron>\n  </Aprons>\n\n",
              false);
    EXPECT_EQ(w.direct.Err(), "");
  }
}

// Differs from the test above in that no vertex list has been seen at all, so the writer has
// nothing remembered, not even a list to reject. The result must be the same bare Apron element.
TEST(Aprons, FirstApronOfTheRunWithoutAnyVertexList) {
  AirportWriters w;
  w.Enter({ApronSubrecord(0, 0x00)});
  tarnwick::WriteApron(w.airport, w.Subrecord(0));
  w.airport.CloseAprons();
  ExpectXml(w.direct.Xml(), "  <Aprons>\n" + ApronHead("CONCRETE", "FALSE", "FALSE") + "    </Apron>\n  </Aprons>\n\n",
            false);
}

TEST(Aprons, DamagedVertexListsAndAprons) {
  struct Case {
    const char* name;
    Bytes vertices;
    Bytes apron;
    std::string body;
    const char* what;  // damage reported; nullptr: none
    size_t at;         // offset of the damage in the first subrecord
  };
  // After cutting the bytes the size field at offset 2 is rewritten to match. The subrecord is
  // then consistent about its length and the damage lies purely in its being too short to hold the
  // flags.
  Bytes shortApron = ApronSubrecord(4, 0x03);
  shortApron.resize(7);
  Put32(shortApron, 2, 7);
  // Same method as for the short apron: eight bytes, and a size field that says eight, so the
  // count cannot be read completely.
  Bytes noCount = ApronVerticesSubrecord(4, {});
  noCount.resize(8);
  Put32(noCount, 2, 8);
  // The optional third argument replaces the stored count, so 3 with two vertices claims one too
  // many. The whole vertices survive and the alert points at 0x09. The last case measures its
  // offset from the first subrecord as well, so its value is the length of the vertex list in
  // front of the damaged apron.
  const Case cases[] = {
      {"count one beyond the vertices: the whole ones are written", ApronVerticesSubrecord(4, Codes({0, 1}), 3),
       ApronSubrecord(4, 0x03), ApronHead("ASPHALT", "TRUE", "TRUE") + Vertices({0, 1}) + "    </Apron>\n",
       "apron vertex list", 0x09},
      {"count that fits exactly", ApronVerticesSubrecord(4, Codes({0, 1}), 2), ApronSubrecord(4, 0x03),
       ApronHead("ASPHALT", "TRUE", "TRUE") + Vertices({0, 1}) + "    </Apron>\n", nullptr, 0},
      {"vertex list too short for its count", noCount, ApronSubrecord(4, 0x03),
       ApronHead("ASPHALT", "TRUE", "TRUE") + "    </Apron>\n", "apron vertex list", 0x09},
      {"apron too short for its flags", ApronVerticesSubrecord(4, Codes({0, 1})), shortApron, "", "apron subrecord",
       ApronVerticesSubrecord(4, Codes({0, 1})).size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirportWriters w;
    w.Enter({c.vertices, c.apron});
    tarnwick::WriteApronVertices(w.airport, w.Subrecord(0));
    tarnwick::WriteApron(w.airport, w.Subrecord(1));
    w.airport.CloseAprons();
    // Aprons is expected around every body, even an empty one, because the vertex list has already
    // opened it by the time the damaged apron is refused.
    ExpectXml(w.direct.Xml(), "  <Aprons>\n" + c.body + "  </Aprons>\n\n", false);
    // A null `what` means that no alert may appear, so the case whose count fits exactly also
    // guards against an off-by-one in the bounds check.
    EXPECT_EQ(w.direct.Err(), c.what ? DamageAlert(c.what, w.FileOffset(0) + c.at) : "");
  }
}

// --- Apron edge lights ---

TEST(ApronEdgeLights, ChainsOfEdgesThatJoinEndToStart) {
  struct Case {
    const char* name;
    std::vector<Edge> edges;
    std::string inner;
  };
  // An edge continues the chain when its start is the end of the edge before it. {0,1},{1,2} gives
  // 0 1 2, and {5,6} starts anew because 5 is not 2. {0,1},{0,2} share a start, which does not
  // join them. The ring {3,4},{4,5},{5,3} repeats its first vertex at the end: 3 4 5 3.
  const Case cases[] = {
      {"a chain, then an edge apart",
       {{0, 1}, {1, 2}, {5, 6}},
       "    <EdgeLights>\n" + Vertices({0, 1, 2}) + "    </EdgeLights>\n    <EdgeLights>\n" + Vertices({5, 6}) +
           "    </EdgeLights>\n"},
      {"two edges from one vertex",
       {{0, 1}, {0, 2}},
       "    <EdgeLights>\n" + Vertices({0, 1}) + "    </EdgeLights>\n    <EdgeLights>\n" + Vertices({0, 2}) +
           "    </EdgeLights>\n"},
      {"a closed ring",
       {{3, 4}, {4, 5}, {5, 3}},
       "    <EdgeLights>\n" + Vertices({3, 4, 5, 3}) + "    </EdgeLights>\n"},
      {"one edge", {{6, 0}}, "    <EdgeLights>\n" + Vertices({6, 0}) + "    </EdgeLights>\n"},
      {"no edges: an empty element", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirportWriters w;
    // The list holds the seven points in order, so an index in an edge is also the index into
    // kPoints and the expected vertices can be read straight from the edges.
    w.Enter({ApronEdgeLightsSubrecord(Codes({0, 1, 2, 3, 4, 5, 6}), c.edges)});
    tarnwick::WriteApronEdgeLights(w.direct.run, w.Subrecord(0));
    ExpectXml(w.direct.Xml(), "  <ApronEdgeLights>\n" + c.inner + "  </ApronEdgeLights>\n", false);
    EXPECT_EQ(w.direct.Err(), "");
  }
}

TEST(ApronEdgeLights, DamagedListsAndEdges) {
  // Length of the fixed part in front of the vertices. After it come eight bytes per vertex and
  // then eight per edge, so with three vertices the second edge lies at 0x18 + 24 + 8 = 0x38 in
  // the subrecord.
  constexpr size_t kVertices = 0x18;
  struct Case {
    const char* name;
    Bytes subrecord;
    std::string inner;
    std::vector<std::pair<const char*, size_t>> damage;  // what, offset in the subrecord
  };
  // One byte less than the fixed part, again with the size field brought into line, so the counts
  // themselves cannot be trusted to be there.
  Bytes tooShort = ApronEdgeLightsSubrecord({}, {});
  tooShort.resize(kVertices - 1);
  Put32(tooShort, 2, kVertices - 1);
  // In the first case {1,3} names vertex 3 of a list of three. The next edge {1,2} starts at 1,
  // where the good edge {0,1} ended, yet it must open a new EdgeLights: a skipped edge breaks the
  // chain instead of being ignored. Joining across it would give 0 1 2 0 in one element.
  const Case cases[] = {
      {"an edge naming the vertex count is skipped and ends its chain",
       ApronEdgeLightsSubrecord(Codes({0, 1, 2}), {{0, 1}, {1, 3}, {1, 2}, {2, 0}}),
       "    <EdgeLights>\n" + Vertices({0, 1}) + "    </EdgeLights>\n    <EdgeLights>\n" + Vertices({1, 2, 0}) +
           "    </EdgeLights>\n",
       {{"apron edge", kVertices + 3 * 8 + 8}}},
      {"a start index beyond the list, first of all",
       ApronEdgeLightsSubrecord(Codes({0, 1, 2}), {{0xFFFF, 1}, {1, 2}}),
       "    <EdgeLights>\n" + Vertices({1, 2}) + "    </EdgeLights>\n",
       {{"apron edge", kVertices + 3 * 8}}},
      {"every edge bad: an empty element",
       ApronEdgeLightsSubrecord(Codes({0}), {{0, 1}}),
       "",
       {{"apron edge", kVertices + 8}}},
      {"edge count beyond the subrecord: the whole edges are written",
       ApronEdgeLightsSubrecord(Codes({0, 1, 2}), {{0, 1}, {1, 2}}, std::nullopt, 3),
       "    <EdgeLights>\n" + Vertices({0, 1, 2}) + "    </EdgeLights>\n",
       {{"apron edge lights subrecord", 0}}},
      {"vertex count beyond the subrecord: no edges can be read",
       ApronEdgeLightsSubrecord(Codes({0, 1, 2}), {{0, 1}}, 5),
       "",
       {{"apron edge lights subrecord", 0}}},
      {"too short for its counts: nothing", tooShort, "", {{"apron edge lights subrecord", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirportWriters w;
    w.Enter({c.subrecord});
    tarnwick::WriteApronEdgeLights(w.direct.run, w.Subrecord(0));
    std::string alerts;
    // Alerts are joined in the order of the damage list, which has to be the order in which the
    // writer meets the damage.
    for (const auto& [what, at] : c.damage) alerts += DamageAlert(what, w.FileOffset(0) + at);
    // Below 0x18 bytes not even the outer element is written. From that length on ApronEdgeLights
    // appears, empty if no edge could be used.
    bool written = c.subrecord.size() >= kVertices;
    ExpectXml(w.direct.Xml(), written ? "  <ApronEdgeLights>\n" + c.inner + "  </ApronEdgeLights>\n" : "", false);
    EXPECT_EQ(w.direct.Err(), alerts);
  }
}

// --- Fences ---

TEST(Fences, BlastAndBoundaryFencesInBothModes) {
  struct Case {
    const char* name;
    uint16_t id;
    bool fs9;
    std::string xml;
  };
  // The two fences are laid out differently: the blast fence starts at the margin and ends without
  // a blank line, the boundary fence is indented by two and followed by one. Both orders of GUIDs
  // matter as well: the subrecord helper takes the instance first, the XML prints the profile
  // first.
  const std::string blast = std::string("<BlastFence\n      profile=\"") + kProfileText + "\"\n      instanceId=\"" +
                            kInstanceText + "\">\n" + Vertices({0, 1, 2}) + "  </BlastFence>\n";
  const std::string boundary = std::string("  <BoundaryFence\n      profile=\"") + kProfileText +
                               "\"\n      instanceId=\"" + kInstanceText + "\">\n" + Vertices({0, 1, 2}) +
                               "  </BoundaryFence>\n\n";
  // In -fs9 mode the same element is expected unchanged between comment marks, so the normal text
  // is reused and any difference between the modes beyond those marks fails.
  const Case cases[] = {
      {"blast fence", kBlastFenceSubrecordId, false, blast},
      {"blast fence, -fs9: one comment", kBlastFenceSubrecordId, true, "<!--\n" + blast + "-->\n"},
      {"boundary fence", kBoundaryFenceSubrecordId, false, boundary},
      {"boundary fence, -fs9: one comment", kBoundaryFenceSubrecordId, true, "<!--\n" + boundary + "-->\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirportWriters w(c.fs9);
    w.Enter({FenceSubrecord(c.id, kInstance, kProfile, Codes({0, 1, 2}))});
    // The subrecord id picks the writer here, standing in for the dispatch that the airport walk
    // makes.
    if (c.id == kBlastFenceSubrecordId)
      tarnwick::WriteBlastFence(w.direct.run, w.Subrecord(0));
    else
      tarnwick::WriteBoundaryFence(w.direct.run, w.Subrecord(0));
    std::string xml = w.direct.Xml();
    ExpectXml(xml, c.xml, c.fs9);
    if (c.fs9) {
      std::string report;
      EXPECT_TRUE(XmlIsWellFormed("<Airport>" + xml + "</Airport>", &report)) << report;
    }
    EXPECT_EQ(w.direct.Err(), "");
  }
}

TEST(Fences, DamagedFences) {
  struct Case {
    const char* name;
    uint16_t id;
    Bytes subrecord;
    std::string xml;
    const char* what;
    size_t at;
  };
  // 0x27 is one byte below 0x28, the offset at which the boundary fence case expects its vertex
  // list, so the last GUID is incomplete and nothing can be written.
  Bytes shortBlast = FenceSubrecord(kBlastFenceSubrecordId, kInstance, kProfile, {});
  shortBlast.resize(0x27);
  Put32(shortBlast, 2, 0x27);
  const std::string boundaryHead = std::string("  <BoundaryFence\n      profile=\"") + kProfileText +
                                   "\"\n      instanceId=\"" + kInstanceText + "\">\n";
  // A fence that is short in its fixed part yields no element and an alert at its start. One whose
  // count is too large, here 0xFFFF for two vertices, keeps its two whole vertices and its closing
  // tag, and the alert points at the list.
  const Case cases[] = {
      {"blast fence too short for its GUIDs", kBlastFenceSubrecordId, shortBlast, "", "blast fence subrecord", 0},
      {"boundary fence count beyond its vertices", kBoundaryFenceSubrecordId,
       FenceSubrecord(kBoundaryFenceSubrecordId, kInstance, kProfile, Codes({3, 4}), 0xFFFF),
       boundaryHead + Vertices({3, 4}) + "  </BoundaryFence>\n\n", "boundary fence vertex list", 0x28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirportWriters w;
    w.Enter({c.subrecord});
    if (c.id == kBlastFenceSubrecordId)
      tarnwick::WriteBlastFence(w.direct.run, w.Subrecord(0));
    else
      tarnwick::WriteBoundaryFence(w.direct.run, w.Subrecord(0));
    ExpectXml(w.direct.Xml(), c.xml, false);
    EXPECT_EQ(w.direct.Err(), DamageAlert(c.what, w.FileOffset(0) + c.at));
  }
}

// --- Jetways ---

// The object of a jetway or tower: at point 0, 2.5 m above ground, heading 90.
ObjectHead Placed(uint16_t flags = 0x01, uint16_t imageComplexity = 3) {
  ObjectHead head;
  head.longitude = kPoints[0].code.longitude;
  head.latitude = kPoints[0].code.latitude;
  head.altitudeMm = 2500;
  head.flags = flags;
  head.pitch = 32768;
  head.bank = 65535;
  head.heading = 16384;
  head.imageComplexity = imageComplexity;
  return head;
}

// Position, angles, model and scale are fixed to what Placed and a scale of 0.75 produce, so a
// record built otherwise will not match. The uneven indents are part of the compared output and
// must not be tidied.
std::string JetwayXml(const char* gate, const char* parking, const char* agl, const char* complexity,
                      const std::string& flagLines) {
  return std::string("  <Jetway\n    gateName=\"") + gate + "\" parkingNumber=\"" + parking +
         "\">\n"
         "    <SceneryObject\n"
         "    lat=\"N40 15.57000\"\n"
         "    lon=\"W003 24.62999\"\n"
         "    alt=\"2.5000M\"\n"
         "    altitudeIsAgl=\"" +
         agl +
         "\"\n"
         "  pitch=\"180.00\"\n"
         "  bank=\"359.99\"\n"
         "  heading=\"90.00\"\n"
         "  imageComplexity=\"" +
         complexity + "\">\n" + flagLines + "  <LibraryObject\n    name=\"" + kModelText +
         "\"\n"
         "    scale=\"0.75\"/>\n"
         "    </SceneryObject>\n"
         "  </Jetway>\n";
}

TEST(Jetways, JetwayWithItsLibraryObjectInBothModes) {
  struct Case {
    const char* name;
    uint16_t parking, gate, flags, complexity;
    bool fs9;
    std::string xml;
  };
  // Bits 1 to 6 of the object flags give these children in this order. In 0x88 bits 3 and 7 are
  // set and NoFog alone results, so bit 7 writes nothing.
  const std::string allFlags =
      "    <NoAutogenSuppression/>\n    <NoCrash/>\n    <NoFog/>\n    <NoShadow/>\n    <NoZWrite/>\n    <NoZTest/>\n";
  // Gate code 10 is GATE and 12 is GATE_A, so 37 = 12 + 25 is GATE_Z and 38 is the first code past
  // the names. It gives an empty gateName, as complexity 6 gives an empty imageComplexity, and
  // neither raises an alert.
  const Case cases[] = {
      {"gate, above ground", 12, 10, 0x01, 3, false, JetwayXml("GATE", "12", "TRUE", "DENSE", "")},
      {"last gate name, every flag child", 65535, 37, 0xFE, 5, false,
       JetwayXml("GATE_Z", "65535", "FALSE", "EXTREMELY_DENSE", allFlags)},
      {"gate code and image complexity without a name", 0, 38, 0x88, 6, false,
       JetwayXml("", "0", "FALSE", "", "    <NoFog/>\n")},
      {"-fs9: one comment", 3, 12, 0x01, 0, true,
       "<!--\n" + JetwayXml("GATE_A", "3", "TRUE", "VERY_SPARSE", "") + "-->\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirportWriters w(c.fs9);
    w.Enter({JetwaySubrecord(c.parking, c.gate, LibraryObjectRecord(Placed(c.flags, c.complexity), kModel, 0.75f))});
    tarnwick::WriteJetway(w.direct.run, w.Subrecord(0));
    std::string xml = w.direct.Xml();
    ExpectXml(xml, c.xml, c.fs9);
    if (c.fs9) {
      std::string report;
      EXPECT_TRUE(XmlIsWellFormed("<Airport>" + xml + "</Airport>", &report)) << report;
    }
    EXPECT_EQ(w.direct.Err(), "");
  }
}

TEST(Jetways, ObjectsOfOtherKindsAndDamagedJetways) {
  struct Case {
    const char* name;
    Bytes subrecord;
    bool fs9;
    std::string xml;
    const char* what;  // nullptr: no damage
  };
  // The warning is itself an XML comment. Comments cannot be nested, so in -fs9 mode it must stand
  // without the usual marks around it.
  const std::string warning = "<!-- Warning: Jetway not with library object cannot be disassembled -->\n\n";
  Bytes effect = EffectRecord(Placed(), "fx_beacon", "");
  Bytes shortLibrary = LibraryObjectRecord(Placed(), kModel, 1.0f);
  // A complete library object record takes 0x40 bytes; this leaves it one short, inside the scale.
  shortLibrary.resize(0x3F);
  Bytes noId = JetwaySubrecord(1, 10, {});
  // Two outcomes are kept apart: a readable object of another kind gives the warning in the XML
  // and no alert, while an object that cannot be read gives an alert for the whole jetway and no
  // XML.
  const Case cases[] = {
      {"an effect object", JetwaySubrecord(1, 10, effect), false, warning, nullptr},
      {"an effect object, -fs9: the warning alone", JetwaySubrecord(1, 10, effect), true, warning, nullptr},
      {"a library object one byte short of its scale", JetwaySubrecord(1, 10, shortLibrary), false, "",
       "jetway subrecord"},
      {"no embedded object at all", noId, false, "", "jetway subrecord"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirportWriters w(c.fs9);
    w.Enter({c.subrecord});
    tarnwick::WriteJetway(w.direct.run, w.Subrecord(0));
    ExpectXml(w.direct.Xml(), c.xml, c.fs9);
    EXPECT_EQ(w.direct.Err(), c.what ? DamageAlert(c.what, w.FileOffset(0)) : "");
  }
}

// --- Tower scenery objects ---

// A tower object subrecord of a library object with the given heading code,
// followed by `attachment` (an attachment group), if any.
Bytes TowerLibraryRecord(uint16_t heading) {
  ObjectHead head = Placed(0x01, 2);
  head.heading = heading;
  head.pitch = 0;
  head.bank = 0;
  return LibraryObjectRecord(head, kModel, 1.25f);
}

// The attachment is joined to the library record before the whole is wrapped, so the size of the
// tower subrecord covers both and the writer meets the attachment behind the object.
Bytes TowerObject(uint16_t heading, const Bytes& attachment = {}) {
  Bytes object = TowerLibraryRecord(heading);
  object.insert(object.end(), attachment.begin(), attachment.end());
  return TowerObjectSubrecord(object);
}

// `inner` comes after the library object and before the closing tag, where attached objects
// belong. Left empty it gives a plain object, which is also what remains when an attachment is
// refused.
std::string TowerObjectXml(const char* heading, const std::string& inner = {}) {
  return std::string(
             "    <SceneryObject\n"
             "      lat=\"N40 15.57000\"\n"
             "      lon=\"W003 24.62999\"\n"
             "      alt=\"2.5000M\"\n"
             "      altitudeIsAgl=\"TRUE\"\n"
             "      pitch=\"0.00\"\n"
             "      bank=\"0.00\"\n"
             "      heading=\"") +
         heading +
         "\"\n"
         "      imageComplexity=\"NORMAL\">\n"
         "      <LibraryObject\n"
         "        name=\"" +
         kModelText +
         "\"\n"
         "        scale=\"1.25\"/>\n" +
         inner + "    </SceneryObject>\n";
}

// Opens a comment and does not close it. Wherever it is used, "-->\n" has to follow the object.
const char* const kExplanation =
    "<!-- according to DTD/Schema more than one scenery object in tower record is not allowed\n";

// Hands the subrecords to the tower object writer one after the other, as
// the airport walk does after the Tower head (which sets towerWritten);
// returns the steps.
std::vector<uint32_t> WriteTowerObjects(AirportWriters& w, size_t count) {
  // The flag says that a Tower head has been written and still waits for its first object. It
  // decides whether an object is live or commented out, so it has to be set before the first call
  // and not again between calls.
  w.airport.towerWritten = true;
  std::vector<uint32_t> steps;
  // The writer gets everything up to the end of the airport record and not a ready-made slice: it
  // reads the size itself, checks it against what is left and returns how far to move on. A step
  // of 0 tells the walk to stop.
  for (size_t i = 0; i < count; ++i) steps.push_back(tarnwick::WriteTowerObject(w.airport, w.Rest(i)));
  return steps;
}

TEST(TowerObjects, OneAndThreeObjectsInBothModes) {
  struct Case {
    const char* name;
    size_t objects;
    bool fs9;
    std::string xml;
  };
  const Case cases[] = {
      {"one object stands inside the Tower", 1, false, TowerObjectXml("90.00")},
      {"later objects are commented out with the explanation", 3, false,
       TowerObjectXml("90.00") + kExplanation + TowerObjectXml("180.00") + "-->\n" + kExplanation +
           TowerObjectXml("270.00") + "-->\n"},
      {"-fs9: one object in a comment", 1, true, "<!--\n" + TowerObjectXml("90.00") + "-->\n"},
      {"-fs9: every object in a comment of its own", 3, true,
       "<!--\n" + TowerObjectXml("90.00") + "-->\n<!--\n" + TowerObjectXml("180.00") + "-->\n<!--\n" +
           TowerObjectXml("270.00") + "-->\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirportWriters w(c.fs9);
    // The headings 16384, 32768 and 49152 are a quarter, a half and three quarters of 65536 and
    // print as 90.00, 180.00 and 270.00.
    std::vector<Bytes> subrecords = {TowerObject(16384), TowerObject(32768), TowerObject(49152)};
    subrecords.resize(c.objects);
    w.Enter(subrecords);
    std::vector<uint32_t> steps = WriteTowerObjects(w, c.objects);
    // The three subrecords have the same length, so the first one's size is the expected step for
    // each call.
    EXPECT_EQ(steps, std::vector<uint32_t>(c.objects, static_cast<uint32_t>(subrecords[0].size())));
    // The first library object uses up the flag, which is why those after it are commented out in
    // normal mode.
    EXPECT_FALSE(w.airport.towerWritten);
    std::string xml = w.direct.Xml();
    EXPECT_EQ(xml, Crlf(c.xml));
    std::string report;
    // In -fs9 mode the Tower is closed before its objects, so the comments stand directly in
    // Airport. In normal mode the objects sit inside the open Tower, and the wrapper repeats that
    // place.
    std::string tower = c.fs9 ? xml : "  <Tower>\n" + xml + "  </Tower>\n";
    EXPECT_TRUE(XmlIsWellFormed("<Airport>" + tower + "</Airport>", &report)) << report;
    EXPECT_EQ(w.direct.Err(), "");
    EXPECT_EQ(w.direct.Out(), "");
  }
}

TEST(TowerObjects, AnObjectOfAnotherKindIsNamedOnTheConsoleAndSkipped) {
  // The first library object after it still stands inside the Tower.
  AirportWriters w;
  ObjectHead head = Placed();
  w.Enter({TowerObjectSubrecord(EffectRecord(head, "fx_smoke", "")), TowerObject(16384), TowerObject(0)});
  // The effect object must leave towerWritten set. Otherwise the library object with heading 90.00
  // would count as a later one and be commented out.
  std::vector<uint32_t> steps = WriteTowerObjects(w, 3);
  EXPECT_EQ(steps[0], w.Subrecord(0).size());
  EXPECT_EQ(w.direct.Xml(), Crlf(TowerObjectXml("90.00") + kExplanation + TowerObjectXml("0.00") + "-->\n"));
  // The line has the form of an XML comment but goes to the console, and it must not turn up in
  // the XML or among the alerts.
  EXPECT_EQ(w.direct.Out(), "<!-- Error: Tower can only have scenery object of library type -->\n\n\n");
  EXPECT_EQ(w.direct.Err(), "");
}

// The angles reuse the fraction of a turn: 16384, 8192 and 49152 print as 90.00, 45.00 and 270.00.
// Instance, randomness and probability get values other than the defaults so that a writer which
// did print them would break the comparison with AttachedXml.
AttachedObject Attached(uint16_t kind, Bytes kindData, const char* point) {
  AttachedObject a;
  a.kind = kind;
  a.attachPoint = point;
  a.pitch = 16384;
  a.bank = 8192;
  a.heading = 49152;
  a.biasX = 1.5f;
  a.biasY = -2.25f;
  a.biasZ = 12.0f;
  a.instanceId = kInstance;  // never written for a tower object
  a.randomness = 2;          // likewise
  a.probability = 30000;
  a.kindData = std::move(kindData);
  return a;
}

std::string AttachedXml(const char* point, const std::string& kindLines) {
  return std::string("  <AttachedObject\n    attachpointName=\"") + point +
         "\"\n"
         "    pitch=\"90.00\"\n"
         "    bank=\"45.00\"\n"
         "    heading=\"270.00\">\n"
         "    <BiasXYZ\n"
         "      biasX=\"1.50\"\n"
         "      biasY=\"-2.25\"\n"
         "      biasZ=\"12.00\"/>\n" +
         kindLines + "  </AttachedObject>\n";
}

TEST(TowerObjects, AttachedObjectOfEveryKind) {
  struct Case {
    const char* name;
    AttachedObject attached;
    std::string xml;
  };
  // The attached library object carries kProfile and 0.5 while the tower object has kModel and
  // 1.25, so the two cannot be confused. Empty effect parameters drop the attribute altogether. A
  // beacon code outside the table or an unhandled kind still gives the AttachedObject with its
  // bias, just without a kind line and without an alert.
  const Case cases[] = {
      {"library object", Attached(0x0B, LibraryObjectData(kProfile, 0.5f), "attachpt_top"),
       AttachedXml("attachpt_top",
                   std::string("  <LibraryObject\n    name=\"") + kProfileText + "\"\n    scale=\"0.50\"/>\n")},
      {"effect with parameters", Attached(0x0D, EffectData("fx_navred", "Rate=0.5"), "attachpt_light"),
       AttachedXml("attachpt_light", "  <Effect\n    effectName=\"fx_navred\"\n    effectParams=\"Rate=0.5\"\n  />\n")},
      {"effect without parameters", Attached(0x0D, EffectData("fx_navred", ""), "a&b"),
       AttachedXml("a&amp;b", "  <Effect\n    effectName=\"fx_navred\"\n  />\n")},
      {"beacon", Attached(0x11, BeaconData(505), "attachpt_beacon"),
       AttachedXml("attachpt_beacon", "    <Beacon type=\"MILITARY\" baseType=\"HELIPORT\"/>\n")},
      {"beacon code outside the table", Attached(0x11, BeaconData(507), "attachpt_beacon"),
       AttachedXml("attachpt_beacon", "")},
      {"another kind", Attached(0x0A, {}, "attachpt_x"), AttachedXml("attachpt_x", "")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirportWriters w;
    w.Enter({TowerObject(16384, AttachmentGroup(c.attached))});
    std::vector<uint32_t> steps = WriteTowerObjects(w, 1);
    // The step covers the attachment too. A step that ended after the library record would make
    // the walk take the attachment for a subrecord.
    EXPECT_EQ(steps[0], w.Subrecord(0).size());
    std::string xml = w.direct.Xml();
    ExpectXml(xml, TowerObjectXml("90.00", c.xml), false, "Tower");
    EXPECT_EQ(w.direct.Err(), "");
  }
}

TEST(TowerObjects, TextsInCommentedObjectsKeepNoTwoHyphensTogether) {
  struct Case {
    const char* name;
    bool fs9;
    size_t objects;  // the last one carries the attachment
    const char* point;
    const char* effect;
    const char* params;
  };
  // XML forbids two hyphens in a row inside a comment, so a space goes between neighbours: "a---b"
  // becomes "a- - -b" and "--" becomes "- -". A single hyphen at the end stays, since the closing
  // quote follows it. In a live object the texts are attribute values and must not be altered.
  const Case cases[] = {
      {"live object: texts as stored", false, 1, "top--light", "fx--a---b-", "--"},
      {"second object in normal mode", false, 2, "top- -light", "fx- -a- - -b-", "- -"},
      {"-fs9", true, 1, "top- -light", "fx- -a- - -b-", "- -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirportWriters w(c.fs9);
    Bytes attached = AttachmentGroup(Attached(0x0D, EffectData("fx--a---b-", "--"), "top--light"));
    // Fills the places before the last with plain objects of heading 0. With one object the list
    // starts empty and the object with the attachment is the live one.
    std::vector<Bytes> subrecords(c.objects - 1, TowerObject(0));
    subrecords.push_back(TowerObject(16384, attached));
    w.Enter(subrecords);
    WriteTowerObjects(w, c.objects);
    std::string xml = w.direct.Xml();
    std::string attachedXml = AttachedXml(c.point, std::string("  <Effect\n    effectName=\"") + c.effect +
                                                       "\"\n    effectParams=\"" + c.params + "\"\n  />\n");
    std::string expected = c.fs9 ? "<!--\n" + TowerObjectXml("90.00", attachedXml) + "-->\n"
                           : c.objects == 1
                               ? TowerObjectXml("90.00", attachedXml)
                               : TowerObjectXml("0.00") + kExplanation + TowerObjectXml("90.00", attachedXml) + "-->\n";
    EXPECT_EQ(xml, Crlf(expected));
    std::string report;
    std::string tower = c.fs9 ? xml : "  <Tower>\n" + xml + "  </Tower>\n";
    EXPECT_TRUE(XmlIsWellFormed("<Airport>" + tower + "</Airport>", &report)) << report;
  }
}

TEST(TowerObjects, DamagedTowerObjects) {
  struct Case {
    const char* name;
    Bytes subrecord;
    std::string xml;
    const char* what;
    size_t at;       // offset of the damage in the subrecord
    bool stepsPast;  // false: the walk must end (step 0)
  };
  Bytes library = TowerLibraryRecord(16384);
  Bytes shortLibrary(library.begin(), library.end() - 1);
  Bytes marker = AttachmentGroup(Attached(0x0B, LibraryObjectData(kProfile, 0.5f), "attachpt_top"));
  Bytes farMarker = marker;
  // The 16-bit word at offset 2 of the marker gives the way to the attached record. The marker
  // takes eight bytes, so the fields patched further down, at 8 + 2 and 8 + 4, belong to the
  // attached record itself.
  Put16(farMarker, 2, 0x4000);  // the attached record would start past the subrecord
  Bytes longAttached = marker;
  Put16(longAttached, 8 + 2, 0x1000);  // its length runs past the subrecord
  Bytes nameless = marker;
  Put16(nameless, 8 + 4, 0x0FFF);  // the attach-point name lies outside the record
  // No room for the library GUID and scale.
  Bytes shortKind = AttachmentGroup(Attached(0x0B, {}, "p"));
  std::string head = TowerObjectXml("90.00");
  // The head takes 0x0A bytes and the library record 0x40, so the marker is at 0x4A and the
  // attached record at 0x52. The alert names the marker while the record cannot be reached or
  // bounded, and the record once its contents are at fault. The size 0x1004B is too large even in
  // its low 16 bits, 0x4B against 0x4A bytes present.
  const Case cases[] = {
      {"size below the head", TowerObjectSubrecord(library, 5), "", "tower scenery object subrecord", 0, false},
      {"size past the airport record", TowerObjectSubrecord(library, 0x10000 + 0x4A + 1), "",
       "tower scenery object subrecord", 0, false},
      {"room for the head only", TowerObjectSubrecord({}), "", "tower scenery object subrecord", 0, true},
      {"library object short of its scale", TowerObjectSubrecord(shortLibrary), "", "tower scenery object subrecord", 0,
       true},
      {"attachment marker leading outside", TowerObjectSubrecord(Join({library, farMarker})), head,
       "tower attached object record", 0x0A + 0x40, true},
      {"attached record longer than the subrecord", TowerObjectSubrecord(Join({library, longAttached})), head,
       "tower attached object record", 0x0A + 0x40, true},
      {"attach-point name outside the attached record", TowerObjectSubrecord(Join({library, nameless})), head,
       "tower attached object record", 0x0A + 0x40 + 8, true},
      {"attached library object without its data", TowerObjectSubrecord(Join({library, shortKind})), head,
       "tower attached object record", 0x0A + 0x40 + 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirportWriters w;
    w.Enter({c.subrecord});
    std::vector<uint32_t> steps = WriteTowerObjects(w, 1);
    // With a usable size the walk can go on past a damaged object, so the full size is returned.
    // If the size itself is bad there is no next position, and the step is 0.
    EXPECT_EQ(steps[0], c.stepsPast ? w.Subrecord(0).size() : 0u);
    ExpectXml(w.direct.Xml(), c.xml, false, "Tower");
    EXPECT_EQ(w.direct.Err(), DamageAlert(c.what, w.FileOffset(0) + c.at));
  }
}

// --- Through whole runs: the airport walk around these writers ---

const std::string kServices = "  <Services>\n    <Fuel type=\"73\"\n      availability=\"YES\"/>\n  </Services>\n\n";

// Exit code, XML, console and alerts of a run, and the XML well-formed and
// accepted by the compiler's schema.
void ExpectRun(const airports::AirportRun& run, const std::string& body, const std::string& alerts = {}) {
  // The exit code is 0 even for runs with alerts: damaged subrecords are reported and skipped and
  // do not make the run fail.
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_EQ(run.result.xml, run.Xml(body));
  EXPECT_EQ(run.result.out, run.Console());
  EXPECT_EQ(run.result.err, alerts);
  airports::ExpectWellFormed(run.result.xml);
  // The schema comparison may be impossible where the test runs. The reason is then printed and
  // the test ends with the checks made so far, so this part has to stay last.
  std::string unavailable = SchemaCheckUnavailable();
  if (!unavailable.empty()) {
    std::printf("%s\n", unavailable.c_str());
    return;
  }
  std::string report;
  EXPECT_TRUE(XmlMatchesCompilerSchema(run.result.xml, &report)) << report;
}

TEST(ApronsInAirports, ApronsHoldApronsOnly) {
  const Bytes v1 = ApronVerticesSubrecord(4, Codes({0, 1, 2}));
  const Bytes a1 = ApronSubrecord(4, 0x03);
  const Bytes v2 = ApronVerticesSubrecord(0, Codes({3, 4, 5}));
  const Bytes a2 = ApronSubrecord(0, 0x00);
  const Bytes jetway = JetwaySubrecord(12, 10, LibraryObjectRecord(Placed(0x01, 3), kModel, 0.75f));
  const Bytes fence = FenceSubrecord(kBoundaryFenceSubrecordId, kInstance, kProfile, Codes({6, 0}));
  const Bytes edges = ApronEdgeLightsSubrecord(Codes({3, 4}), {{0, 1}});
  const std::string apron1 = ApronHead("ASPHALT", "TRUE", "TRUE") + Vertices({0, 1, 2}) + "    </Apron>\n";
  const std::string apron2 = ApronHead("CONCRETE", "FALSE", "FALSE") + Vertices({3, 4, 5}) + "    </Apron>\n";
  const std::string jetwayXml = JetwayXml("GATE", "12", "TRUE", "DENSE", "");
  const std::string fenceXml = std::string("  <BoundaryFence\n      profile=\"") + kProfileText +
                               "\"\n      instanceId=\"" + kInstanceText + "\">\n" + Vertices({6, 0}) +
                               "  </BoundaryFence>\n\n";
  const std::string edgesXml =
      "  <ApronEdgeLights>\n    <EdgeLights>\n" + Vertices({3, 4}) + "    </EdgeLights>\n  </ApronEdgeLights>\n";
  struct Case {
    const char* name;
    std::vector<Bytes> subrecords;
    std::string children;
  };
  // No test code calls CloseAprons here; the walk has to do it before anything that is not a
  // vertex list or an apron, and at the end of the airport. A list that nothing follows therefore
  // still leaves an empty Aprons element.
  const Case cases[] = {
      {"a run of pairs, closed before the next subrecord",
       {v1, a1, v2, a2, fence},
       "  <Aprons>\n" + apron1 + apron2 + "  </Aprons>\n\n" + fenceXml},
      {"a jetway between vertex list and apron",
       {v1, jetway, a1},
       "  <Aprons>\n  </Aprons>\n\n" + jetwayXml + "  <Aprons>\n" + apron1 + "  </Aprons>\n\n"},
      {"a fence and edge lights between vertex list and apron",
       {v2, fence, edges, a2},
       "  <Aprons>\n  </Aprons>\n\n" + fenceXml + edgesXml + "  <Aprons>\n" + apron2 + "  </Aprons>\n\n"},
      {"an apron last of its airport, closed before Services",
       {jetway, v1, a1},
       jetwayXml + "  <Aprons>\n" + apron1 + "  </Aprons>\n\n"},
      {"an apron without any vertex list",
       {a2},
       "  <Aprons>\n" + ApronHead("CONCRETE", "FALSE", "FALSE") + "    </Apron>\n  </Aprons>\n\n"},
      {"a vertex list that no apron follows", {v1}, "  <Aprons>\n  </Aprons>\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirportFields f = airports::Airport();
    // Makes the run write the Services element expected in kServices. Changing one of them
    // requires changing the other.
    f.fuelWord = 0x3;
    airports::AirportRun run(airports::SeattleParts(c.subrecords, f));
    ExpectRun(run, airports::kSubsection + airports::AirportXml(c.children + kServices));
  }
}

TEST(ApronsInAirports, TheNextAirportNeverTakesTheLastVertexList) {
  AirportFileParts parts =
      airports::SeattleParts({ApronVerticesSubrecord(4, Codes({0, 1, 2})), ApronSubrecord(4, 0x03)});
  // Adds a second airport whose apron has no list of its own, now with both airports in one file.
  // Each record in parts.airports gets its name in parts.names, so the two lists must grow
  // together.
  parts.airports.push_back(AirportRecordBytes(airports::Airport("KBFI"), {ApronSubrecord(1, 0x01)}));
  parts.names.push_back("KBFI");
  airports::AirportRun run(parts);
  ExpectRun(run,
            airports::kSubsection +
                airports::AirportXml("  <Aprons>\n" + ApronHead("ASPHALT", "TRUE", "TRUE") + Vertices({0, 1, 2}) +
                                     "    </Apron>\n  </Aprons>\n\n") +
                airports::AirportXml(
                    "  <Aprons>\n" + ApronHead("GRASS", "TRUE", "FALSE") + "    </Apron>\n  </Aprons>\n\n", "KBFI"));
}

// airports::Airport() with a tower at point 0, 30 m up.
AirportFields WithTower() {
  // The altitude is in millimetres: 30000 gives the alt="30.00M" of kTowerHead. The position is
  // point 0, the same as for the objects from Placed.
  AirportFields f = airports::Airport();
  f.towerLatitude = kPoints[0].code.latitude;
  f.towerLongitude = kPoints[0].code.longitude;
  f.towerAltitudeMm = 30000;
  return f;
}

// The -fs9 start tag of airports::Airport(): the test radius in a comment.
std::string Fs9Head() {
  std::string head = airports::Head();
  // Each insert searches the text afresh, so the first does not disturb the place of the second.
  // If Head() no longer held one of these attributes, find would return npos and insert would
  // throw, so the tests would fail loudly.
  head.insert(head.find("  magvar"), "-->\n");
  head.insert(head.find("  airportTestRadius"), "<!--\n");
  return head;
}

// Ends before the bracket, because the mode decides it: ">" in normal mode, where the objects go
// inside the Tower, and "/>" in -fs9 mode, where they follow it as comments.
const char* const kTowerHead = "  <Tower\n    lat=\"N40 15.57000\"\n    lon=\"W003 24.62999\"\n    alt=\"30.00M\"";

TEST(TowersInAirports, OneAndThreeObjectsInBothModes) {
  // The airport's name stands first; the fence after the objects is no
  // longer part of the tower.
  const Bytes name = AirportSubrecord(0x0019, {'B', 'F', 'I', 0});
  const Bytes fence = FenceSubrecord(kBlastFenceSubrecordId, kInstance, kProfile, Codes({1, 2}));
  const std::string fenceXml = std::string("<BlastFence\n      profile=\"") + kProfileText + "\"\n      instanceId=\"" +
                               kInstanceText + "\">\n" + Vertices({1, 2}) + "  </BlastFence>\n";
  struct Case {
    const char* name;
    size_t objects;
    bool fs9;
    std::string children;
  };
  const Case cases[] = {
      {"one object inside the Tower", 1, false,
       kTowerHead + std::string(">\n") + TowerObjectXml("90.00") + "  </Tower>\n" + fenceXml},
      {"three objects: the later two commented out with the explanation", 3, false,
       kTowerHead + std::string(">\n") + TowerObjectXml("90.00") + kExplanation + TowerObjectXml("180.00") + "-->\n" +
           kExplanation + TowerObjectXml("270.00") + "-->\n  </Tower>\n" + fenceXml},
      {"-fs9, one object after the closed Tower", 1, true,
       kTowerHead + std::string("/>\n<!--\n") + TowerObjectXml("90.00") + "-->\n<!--\n" + fenceXml + "-->\n"},
      {"-fs9, three objects each in a comment", 3, true,
       kTowerHead + std::string("/>\n<!--\n") + TowerObjectXml("90.00") + "-->\n<!--\n" + TowerObjectXml("180.00") +
           "-->\n<!--\n" + TowerObjectXml("270.00") + "-->\n<!--\n" + fenceXml + "-->\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Bytes> subrecords = {name, TowerObject(16384), TowerObject(32768), TowerObject(49152)};
    // One more than the number of objects, to keep the name in front. The fence is added
    // afterwards so that it directly follows the last object kept, where the walk has to close the
    // Tower.
    subrecords.resize(1 + c.objects);
    subrecords.push_back(fence);
    airports::AirportRun run(airports::SeattleParts(subrecords, WithTower()), c.fs9);
    if (c.fs9) {
      // The -fs9 head holds a comment inside its start tag: only the text is compared.
      EXPECT_EQ(run.result.exitCode, 0);
      EXPECT_EQ(run.result.xml, run.Xml(airports::kSubsection + Fs9Head() + c.children + "</Airport>\n\n"));
      EXPECT_EQ(run.result.err, "");
      // Skips ExpectRun, whose well-formedness and schema checks cannot accept a comment inside a
      // start tag.
      continue;
    }
    std::string body = airports::kSubsection + airports::AirportXml(c.children);
    ExpectRun(run, body);
  }
}

TEST(TowersInAirports, ADamagedObjectEndsTheWalkAndTheTowerIsClosed) {
  // The second object's size runs past the airport record; what follows it
  // is not read.
  Bytes damaged = TowerObject(32768);
  // Spoils the size field after the subrecord was built, so the bytes are complete but claim to
  // reach far beyond the airport record. The walk cannot find the next subrecord from such a size.
  Put16(damaged, 2, 0xFFF0);
  std::vector<Bytes> subrecords = {TowerObject(16384), damaged, ApronSubrecord(4, 0x03)};
  airports::AirportRun run(airports::SeattleParts(subrecords, WithTower()));
  // The apron after the damaged object leaves no trace, yet the Tower opened for the first object
  // gets its end tag and the run finishes normally. Index 1 in SubrecordOffset is the second
  // object, where the alert must point.
  ExpectRun(run,
            airports::kSubsection +
                airports::AirportXml(kTowerHead + std::string(">\n") + TowerObjectXml("90.00") + "  </Tower>\n"),
            airports::DamageLine("tower scenery object subrecord", airports::SubrecordOffset(run, subrecords, 1)));
}

}  // namespace
}  // namespace fixture

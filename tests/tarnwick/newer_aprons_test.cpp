// Aprons of current editors (0x0037 with 0x0041) and of newer compilers
// (0x00AF with 0x00B0): the Apron element from each pair, its altitude, the
// unknown 16-byte blocks, and damaged sizes and triangulations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fsx_apron_records.h"
#include "tests/support/fsx_newer_records.h"
#include "tests/tarnwick/newer_fixture.h"

namespace fixture::newer {
namespace {

// Longitude comes first in each pair, while the XML writes lat first. The three points and their
// order must stay in step with kSquareVertices, which is the expected text for the same list.
const VertexCodes kSquare = {{airports::kLongitude, airports::kLatitude},
                             {airports::kMeridian, airports::kLatitude},
                             {airports::kMeridian, airports::kEquator}};

const std::string kSquareVertices =
    "      <Vertex lat=\"N56 28.34324\" lon=\"E043 31.04507\"/>\n"
    "      <Vertex lat=\"N56 28.34324\" lon=\"E000 0.00000\"/>\n"
    "      <Vertex lat=\"N00 0.00000\" lon=\"E000 0.00000\"/>\n";

// The expected text of the subrecord from AStart. Number 0 and designator NONE come from fields
// that AStart leaves at their defaults, so a change to those defaults shows up here.
const char* const kStart =
    "  <Start type=\"RUNWAY\"\n    number=\"0\" designator=\"NONE\"\n"
    "    lat=\"N00 0.00000\"\n    lon=\"E000 0.00000\"\n    alt=\"0.00M\"\n    heading=\"0.00\"/>\n\n";

// Placed after the last apron pair, so the tests also show that the Aprons element is closed and
// that reading goes on with the next subrecord.
Bytes AStart() {
  Start s;
  s.longitude = airports::kMeridian;
  s.latitude = airports::kEquator;
  return StartSubrecord(s);
}

TEST(EditorAprons, VerticesOfTheListBeforeAndTheBlockNamed) {
  // Only the first byte is set here, and the newer-compiler test sets only the last, so between
  // them both ends of the 16-byte dump are checked. An all-zero block, as in the first pair,
  // prints no comment.
  Block16 block{};
  block[0] = 0x7F;
  // The list says surface 4 but its 0x0041 says 0, and CONCRETE is expected: the surface is taken
  // from the 0x0041. In the flags, bit 0 is drawSurface and bit 1 drawDetail, so 0x03 sets both
  // and 0x01 leaves drawDetail FALSE. The triangulation sizes {5, 3} leave no trace in the XML.
  std::vector<Bytes> subs = {ApronVerticesSubrecord(4, kSquare),
                             EditorApronSubrecord(0, 0x03, {}, {5, 3}),
                             ApronVerticesSubrecord(23, {kSquare[0]}),
                             EditorApronSubrecord(23, 0x01, block, {3, 1}), AStart()};
  // The same subrecords must give the same elements in either airport record. Only the offsets in
  // the comments move, because the subrecords start at 0x38 or 0x3C, which r.Offset accounts for.
  for (Record record : {Record::Classic, Record::Newer}) {
    SCOPED_TRACE(RecordName(record));
    KseaRun r(record, subs);
    EXPECT_EQ(r.Xml(), r.Expected("  <Aprons>\n"
                                  "    <Apron surface=\"CONCRETE\"\n"
                                  "      drawSurface=\"TRUE\"\n"
                                  "      drawDetail=\"TRUE\">\n" +
                                  kSquareVertices + "    </Apron>\n" +
                                  UnknownBytes(r.Offset(3) + 8, "7F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00") +
                                  "    <Apron surface=\"TARMAC\"\n"
                                  "      drawSurface=\"TRUE\"\n"
                                  "      drawDetail=\"FALSE\">\n"
                                  "      <Vertex lat=\"N56 28.34324\" lon=\"E043 31.04507\"/>\n"
                                  "    </Apron>\n"
                                  "  </Aprons>\n\n" +
                                  kStart));
    EXPECT_EQ(r.Err(), "");
    airports::ExpectWellFormed(r.Xml());
  }
}

TEST(NewerAprons, OutlineAndAltitudeFromThePairInBothModes) {
  Block16 block{};
  block[15] = 0x01;
  // Altitudes are in thousandths of a metre: 199500 is written as 199.500M and -2500 as -2.500M.
  // Both halves of a pair carry the same value. The unknown bytes sit in the list of the first
  // pair and in the 0x00B0 of the second, so each half is checked as their source.
  std::vector<Bytes> subs = {NewerApronVerticesSubrecord(0, 199500, kSquare, 0x02, block),
                             NewerApronSubrecord(0, 0x03, 199500, {}, {3, 1}),
                             NewerApronVerticesSubrecord(4, -2500, {kSquare[1]}),
                             NewerApronSubrecord(4, 0x02, -2500, block, {4, 2}), AStart()};
  for (bool fs9 : {false, true}) {
    SCOPED_TRACE(fs9 ? "-fs9" : "normal");
    KseaRun r(Record::Newer, subs, fs9);
    // With -fs9 the alt line is wrapped in an XML comment, so the closing bracket needs a line of
    // its own; left on the alt line, it would be commented out with it.
    auto alt = [&](const char* value) {
      std::string line = std::string("      alt=\"") + value + "M\"";
      return fs9 ? "<!--\n" + line + "\n-->\n      >\n" : line + ">\n";
    };
    const std::string unknownBlock = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01";
    // Unknown bytes are expected ahead of the Apron element of their pair, in file order: the
    // single byte at 7, then the block at 8.
    EXPECT_EQ(r.Xml(), r.Expected("  <Aprons>\n" + UnknownBytes(r.Offset(0) + 7, "02") +
                                  UnknownBytes(r.Offset(0) + 8, unknownBlock) +
                                  "    <Apron surface=\"CONCRETE\"\n"
                                  "      drawSurface=\"TRUE\"\n"
                                  "      drawDetail=\"TRUE\"\n" +
                                  alt("199.500") + kSquareVertices + "    </Apron>\n" +
                                  UnknownBytes(r.Offset(3) + 8, unknownBlock) +
                                  "    <Apron surface=\"ASPHALT\"\n"
                                  "      drawSurface=\"FALSE\"\n"
                                  "      drawDetail=\"TRUE\"\n" +
                                  alt("-2.500") +
                                  "      <Vertex lat=\"N56 28.34324\" lon=\"E000 0.00000\"/>\n"
                                  "    </Apron>\n"
                                  "  </Aprons>\n\n" +
                                  kStart));
    EXPECT_EQ(r.Err(), "");
    // A comment inside a start tag is not legal XML, so the -fs9 output can't pass this check.
    ExpectWellFormedUnlessFs9(r);
  }
}

TEST(NewerAprons, DamagedSizesListsAndTriangulations) {
  Bytes shortEditor = EditorApronSubrecord(0, 3);
  shortEditor.resize(0x1A);  // the triangle count is missing
  // The size field at offset 2 has to follow the cut. Otherwise the subrecord would claim bytes
  // that belong to whatever comes after it, and the test would no longer be about a short apron.
  Put32(shortEditor, 2, 0x1A);
  Bytes shortNewer = NewerApronSubrecord(0, 3, 0);
  // The same cut as 0x1A above, four bytes later because of the altitude that the newer apron
  // carries.
  shortNewer.resize(0x1E);
  Put32(shortNewer, 2, 0x1E);
  const std::string apron =
      "    <Apron surface=\"CONCRETE\"\n"
      "      drawSurface=\"TRUE\"\n"
      "      drawDetail=\"TRUE\">\n";
  const std::string newerApron =
      "    <Apron surface=\"CONCRETE\"\n"
      "      drawSurface=\"TRUE\"\n"
      "      drawDetail=\"TRUE\"\n"
      "      alt=\"0.000M\">\n";
  struct Case {
    const char* name;
    std::vector<Bytes> subs;
    std::string children;
    std::vector<std::pair<const char*, std::pair<size_t, size_t>>> damage;  // what, (subrecord, offset in it)
  };
  // Two outcomes are covered. An apron too short for its counts is dropped, leaving an empty
  // Aprons element. A bad triangulation or vertex count still gives the apron with the three
  // vertices present. The last argument overrides the announced counts: {3, 1} with {3, 2}
  // announces one more triangle than is stored, and the 5 announces two vertices more than the
  // three in kSquare.
  const Case cases[] = {
      {"an 0x0041 too short for its counts", {ApronVerticesSubrecord(0, kSquare), shortEditor},
       "  <Aprons>\n  </Aprons>\n\n", {{"apron subrecord", {1, 0}}}},
      {"an 0x00B0 too short for its counts", {NewerApronVerticesSubrecord(0, 0, kSquare), shortNewer},
       "  <Aprons>\n  </Aprons>\n\n", {{"apron subrecord", {1, 0}}}},
      {"a triangulation that runs past its 0x0041",
       {ApronVerticesSubrecord(0, kSquare), EditorApronSubrecord(0, 3, {}, {3, 1, std::pair<uint16_t, uint16_t>{3, 2}})},
       "  <Aprons>\n" + apron + kSquareVertices + "    </Apron>\n  </Aprons>\n\n",
       {{"apron triangulation", {1, 0x18}}}},
      {"a triangulation that runs past its 0x00B0",
       {NewerApronVerticesSubrecord(0, 0, kSquare), NewerApronSubrecord(0, 3, 0, {}, {1, 0, std::pair<uint16_t, uint16_t>{9, 0}})},
       "  <Aprons>\n" + newerApron + kSquareVertices + "    </Apron>\n  </Aprons>\n\n",
       {{"apron triangulation", {1, 0x1C}}}},
      {"an 0x00AF announcing more vertices than it holds",
       {NewerApronVerticesSubrecord(0, 0, kSquare, 0, {}, 5), NewerApronSubrecord(0, 3, 0)},
       "  <Aprons>\n" + newerApron + kSquareVertices + "    </Apron>\n  </Aprons>\n\n",
       {{"apron vertex list", {0, 0x1E}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KseaRun r(Record::Newer, c.subs);
    EXPECT_EQ(r.Xml(), r.Expected(c.children));
    std::string err;
    // Turns an offset within a subrecord into a file offset. Comparing the whole error text also
    // rules out extra messages.
    for (const auto& [what, at] : c.damage) err += airports::DamageLine(what, r.Offset(at.first) + at.second);
    EXPECT_EQ(r.Err(), err);
    airports::ExpectWellFormed(r.Xml());
  }
}

}  // namespace
}  // namespace fixture::newer

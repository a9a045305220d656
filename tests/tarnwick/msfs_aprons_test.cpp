// Aprons (0x00D3), painted lines (0x00CF), hatched areas (0x00D8) and
// apron edge-light runs (0x0031) of the newest simulator's airports: their
// flags and codes, their vertices, and vertex lists past their subrecords.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fsx_msfs_records.h"
#include "tests/tarnwick/msfs_fixture.h"

namespace fixture::msfs {
namespace {

using airports::DamageLine;
using airports::ExpectWellFormed;

// Three vertices reused by nearly all the vertex tests here, so one expected text serves aprons,
// painted lines, hatched areas and edge lights. Each test builds subrecords, runs them through
// MsfsRun and compares the whole XML and the error text exactly. The raw latitude grows
// southwards: adding 1000 takes N56 28.34324 to N56 28.32312, while adding 1000 to the longitude
// moves it east, from 31.04507 to 31.07190.
const std::vector<Vertex> kTriangle = {{kLongitude, kLatitude}, {kLongitude + 1000, kLatitude}, {kLongitude, kLatitude + 1000}};
// Must stay in step with kTriangle, vertex for vertex and in the same order. The six-space indent
// suits a child of an element that is itself two levels deep.
const std::string kTriangleXml =
    "      <Vertex lat=\"N56 28.34324\" lon=\"E043 31.04507\"/>\n"
    "      <Vertex lat=\"N56 28.34324\" lon=\"E043 31.07190\"/>\n"
    "      <Vertex lat=\"N56 28.32312\" lon=\"E043 31.04507\"/>\n";

// Bits 0 to 3 read straight, a set bit giving TRUE, but bits 4 to 6 are inverted, a set bit giving
// FALSE. So 0x0F turns everything TRUE and 0x70 everything FALSE. The mixed 0x95 has bits 0, 2, 4
// and 7 set: drawSurface and localUV are TRUE, groundMerging is FALSE, and the two exclude
// attributes stay TRUE because bits 5 and 6 are clear.
TEST(MsfsAprons, FlagsAndTheirPolarities) {
  struct Case {
    uint8_t flags;
    // Everything after the surface attribute. It ends in a self-closing tag because these aprons
    // have no vertices and no colour, hence no child elements.
    const char* lines;
  };
  const Case cases[] = {
      {0x0F,
       "      drawSurface=\"TRUE\"\n      drawDetail=\"TRUE\"\n      localUV=\"TRUE\"\n      stretchUV=\"TRUE\"\n"
       "      priority=\"0\"\n      tiling=\"0\"\n      heading=\"0\"\n      falloff=\"0\"\n      opacity=\"255\"\n"
       "      groundMerging=\"TRUE\"\n      excludeVegetationAround=\"TRUE\"\n      excludeVegetationInside=\"TRUE\"/>\n"},
      {0x70,
       "      drawSurface=\"FALSE\"\n      drawDetail=\"FALSE\"\n      localUV=\"FALSE\"\n      stretchUV=\"FALSE\"\n"
       "      priority=\"0\"\n      tiling=\"0\"\n      heading=\"0\"\n      falloff=\"0\"\n      opacity=\"255\"\n"
       "      groundMerging=\"FALSE\"\n      excludeVegetationAround=\"FALSE\"\n      excludeVegetationInside=\"FALSE\"/>\n"},
      {0x95,  // bit 7 is not a flag
       "      drawSurface=\"TRUE\"\n      drawDetail=\"FALSE\"\n      localUV=\"TRUE\"\n      stretchUV=\"FALSE\"\n"
       "      priority=\"0\"\n      tiling=\"0\"\n      heading=\"0\"\n      falloff=\"0\"\n      opacity=\"255\"\n"
       "      groundMerging=\"FALSE\"\n      excludeVegetationAround=\"TRUE\"\n      excludeVegetationInside=\"TRUE\"/>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Apron apron;
    apron.flags = c.flags;
    apron.material = Material();
    MsfsRun r({ApronSubrecord(apron)});
    EXPECT_EQ(r.Xml(), r.Expected("  <Aprons>\n    <Apron surface=\"{2E0DE83F-B79A-4435-905C-DCBBEAC55C59}\"\n" +
                                  std::string(c.lines) + "  </Aprons>\n\n"));
    EXPECT_EQ(r.Err(), "");
  }
}

// The colour is packed as alpha, red, green, blue from the top byte down: 0xFF5C3236 gives alpha
// 255, red 0x5C = 92, green 0x32 = 50, blue 0x36 = 54. A colour of 0 writes no Coloration element
// at all.
TEST(MsfsAprons, ValuesColourAndOutline) {
  Apron apron;
  apron.flags = 0x03;
  apron.opacity = 123;
  apron.colour = 0xFF5C3236;
  apron.tiling = 25.0f;
  apron.heading = 45.5f;
  apron.falloff = 5.0f;
  // Ten digits that a 32-bit float can't hold (it would round to 1000000000), so the test fails if
  // the priority passes through one on its way to the text.
  apron.priority = 1000000001;
  apron.vertices = kTriangle;
  // Copied after all the other values are set, so the two aprons differ only in priority and
  // colour. The -1 checks that the priority is read as signed; unsigned it would print as
  // 4294967295.
  Apron negative = apron;
  negative.priority = -1;
  negative.colour = 0;
  MsfsRun r({ApronSubrecord(apron), ApronSubrecord(negative)});
  const std::string kValues =
      "      drawSurface=\"TRUE\"\n      drawDetail=\"TRUE\"\n      localUV=\"FALSE\"\n      stretchUV=\"FALSE\"\n";
  // The attributes after priority, which are the same for both aprons. It closes with an open tag,
  // since vertices follow.
  const std::string kRest =
      "      tiling=\"25\"\n      heading=\"45.5\"\n      falloff=\"5\"\n      opacity=\"123\"\n"
      "      groundMerging=\"TRUE\"\n      excludeVegetationAround=\"TRUE\"\n      excludeVegetationInside=\"TRUE\">\n";
  EXPECT_EQ(r.Xml(), r.Expected("  <Aprons>\n"
                                "    <Apron drawSurface=\"TRUE\"\n      drawDetail=\"TRUE\"\n      localUV=\"FALSE\"\n"
                                "      stretchUV=\"FALSE\"\n      priority=\"1000000001\"\n" +
                                kRest +
                                "      <Coloration red=\"92\"\n        green=\"50\"\n        blue=\"54\"\n"
                                "        alpha=\"255\"/>\n" +
                                kTriangleXml + "    </Apron>\n" +
                                "    <Apron drawSurface=\"TRUE\"\n      drawDetail=\"TRUE\"\n      localUV=\"FALSE\"\n"
                                "      stretchUV=\"FALSE\"\n      priority=\"-1\"\n" +
                                kRest + kTriangleXml + "    </Apron>\n  </Aprons>\n\n"));
  EXPECT_EQ(r.Err(), "");
  // The comparison above only shows that the output equals the expected text; this also catches an
  // expected text that is itself malformed XML.
  ExpectWellFormed(r.Xml());
}

// A known code becomes an attribute; an unknown one drops its attribute and leaves a comment
// before the element, whose vertices are still written. Type 10 with true angle 5 loses both,
// leaving two comments and a bare PaintedLine tag. Unknown codes aren't damage, so the error text
// stays empty.
TEST(MsfsPaintedLines, TypeCodesTrueAnglesAndSurfaces) {
  struct Case {
    uint8_t type, trueAngle;
    // False passes an all-zero Guid, for which no surface attribute is written.
    bool material;
    const char* start;  // the comments and the start tag up to the vertices
  };
  const Case cases[] = {
      {0, 0, false, "    <PaintedLine type=\"DEFAULT\"\n      trueAngle=\"NONE\">\n"},
      {1, 1, true,
       "    <PaintedLine type=\"HOLD_SHORT_FORWARD\"\n      trueAngle=\"BEGIN\"\n"
       "      surface=\"{2E0DE83F-B79A-4435-905C-DCBBEAC55C59}\">\n"},
      {2, 2, false, "    <PaintedLine type=\"HOLD_SHORT_BACKWARD\"\n      trueAngle=\"END\">\n"},
      {3, 3, false, "    <PaintedLine type=\"EDGE_LINE_DASHED\"\n      trueAngle=\"BOTH_ENDS\">\n"},
      {4, 4, false, "    <PaintedLine type=\"EDGE_LINE_SOLID\"\n      trueAngle=\"ALL_POINTS\">\n"},
      {5, 0, false, "    <PaintedLine type=\"EDGE_SERVICE_DASHED\"\n      trueAngle=\"NONE\">\n"},
      {6, 0, false, "    <PaintedLine type=\"EDGE_SERVICE_SOLID\"\n      trueAngle=\"NONE\">\n"},
      {7, 0, false, "    <PaintedLine type=\"HOLD_SHORT_TAXIWAY\"\n      trueAngle=\"NONE\">\n"},
      {9, 0, false, "    <PaintedLine type=\"SERVICE_DASHED\"\n      trueAngle=\"NONE\">\n"},
      {22, 0, false, "    <PaintedLine type=\"NON_MOVEMENT\"\n      trueAngle=\"NONE\">\n"},
      {24, 0, false, "    <PaintedLine type=\"ENHANCED_CENTER\"\n      trueAngle=\"NONE\">\n"},
      {26, 0, false, "    <PaintedLine type=\"WIDE_WHITE\"\n      trueAngle=\"NONE\">\n"},
      {36, 0, false, "    <PaintedLine type=\"SLIM_RED\"\n      trueAngle=\"NONE\">\n"},
      // Codes not seen in compiled files are not guessed from the schema's list.
      {8, 0, false, "    <!-- unknown painted line type code 8 -->\n    <PaintedLine trueAngle=\"NONE\">\n"},
      {10, 5, false,
       "    <!-- unknown painted line type code 10 -->\n    <!-- unknown true angle code 5 -->\n    <PaintedLine>\n"},
      {255, 0, false, "    <!-- unknown painted line type code 255 -->\n    <PaintedLine trueAngle=\"NONE\">\n"},
  };
  // All cases go into one airport, so the run also checks that the lines share a single
  // PaintedElements block and keep their record order.
  std::vector<Bytes> subs;
  std::string expected = "  <PaintedElements>\n";
  for (const Case& c : cases) {
    subs.push_back(PaintedLineSubrecord(c.type, c.trueAngle, c.material ? Material() : Guid{}, kTriangle));
    expected += c.start + kTriangleXml + "    </PaintedLine>\n";
  }
  MsfsRun r(subs);
  EXPECT_EQ(r.Xml(), r.Expected(expected + "  </PaintedElements>\n\n"));
  EXPECT_EQ(r.Err(), "");
  ExpectWellFormed(r.Xml());
}

// Hatched areas use the painted line type codes and the PaintedElements block, whereas edge lights
// get a block of their own. An area without vertices closes itself, and its unknown type 8 is
// reported in a comment. The last run carries two edge entries, which are only mentioned in a
// comment ahead of its vertices.
TEST(MsfsPaintedLines, HatchedAreasAndEdgeLightRuns) {
  std::vector<Bytes> subs = {
      HatchedAreaSubrecord(0, 0.0f, 2.0f, kTriangle),
      HatchedAreaSubrecord(8, -45.5f, 1.5f, {}),
      EdgeLightsSubrecord(60.96f, {kTriangle[0], kTriangle[1]}),
      EdgeLightsSubrecord(30.0f, {kTriangle[2]}, 2),
  };
  MsfsRun r(subs);
  EXPECT_EQ(r.Xml(), r.Expected("  <PaintedElements>\n"
                                "    <PaintedHatchedArea heading=\"0\"\n      spacing=\"2\"\n      type=\"DEFAULT\">\n" +
                                kTriangleXml +
                                "    </PaintedHatchedArea>\n"
                                "    <!-- unknown painted line type code 8 -->\n"
                                "    <PaintedHatchedArea heading=\"-45.5\"\n      spacing=\"1.5\"/>\n"
                                "  </PaintedElements>\n\n"
                                "  <ApronEdgeLights>\n"
                                "    <EdgeLights spacing=\"60.96\">\n"
                                "      <Vertex lat=\"N56 28.34324\" lon=\"E043 31.04507\"/>\n"
                                "      <Vertex lat=\"N56 28.34324\" lon=\"E043 31.07190\"/>\n"
                                "    </EdgeLights>\n"
                                "    <EdgeLights spacing=\"30\">\n"
                                "      <!-- edge list of 2 entries not written -->\n"
                                "      <Vertex lat=\"N56 28.32312\" lon=\"E043 31.04507\"/>\n"
                                "    </EdgeLights>\n"
                                "  </ApronEdgeLights>\n\n"));
  EXPECT_EQ(r.Err(), "");
  ExpectWellFormed(r.Xml());
}

// When the vertex count reaches past the end of the subrecord, the vertices that fit whole are
// kept, the element is still closed properly, and one damage line names the list and its file
// offset.
TEST(MsfsPaintedLines, VertexListsPastTheirSubrecordAreWrittenAsFarAsTheyAreWhole) {
  Apron apron;
  apron.vertices = kTriangle;
  // Only three vertices are real. A vertex takes 8 bytes, so the 6 triangle bytes and 2 padding
  // bytes after them are read as a fourth, and its zeros decode to N90 W180. The subrecord ends
  // there, which stops the list well short of 40.
  apron.vertexCount = 40;  // the triangles are no vertices
  struct Case {
    const char* what;
    Bytes subrecord;
    std::string expected;
    const char* damage;
    // Distance in bytes from the start of the subrecord to its vertex list. It differs by record
    // type, as the fields ahead of the list do.
    size_t listAt;
  };
  const Case cases[] = {
      {"apron", ApronSubrecord(apron),
       "  <Aprons>\n    <Apron drawSurface=\"FALSE\"\n      drawDetail=\"FALSE\"\n      localUV=\"FALSE\"\n"
       "      stretchUV=\"FALSE\"\n      priority=\"0\"\n      tiling=\"0\"\n      heading=\"0\"\n      falloff=\"0\"\n"
       "      opacity=\"255\"\n      groundMerging=\"TRUE\"\n      excludeVegetationAround=\"TRUE\"\n"
       "      excludeVegetationInside=\"TRUE\">\n" +
           kTriangleXml +
           // the six zero bytes of the one triangle and the two of the padding make one vertex more
           "      <Vertex lat=\"N90 0.00000\" lon=\"W180 0.00000\"/>\n"
           "    </Apron>\n  </Aprons>\n\n",
       "apron vertex list", 0x30},
      {"painted line", PaintedLineSubrecord(0, 0, {}, kTriangle, 1),
       "  <PaintedElements>\n    <PaintedLine type=\"DEFAULT\"\n      trueAngle=\"NONE\">\n" + kTriangleXml +
           "    </PaintedLine>\n  </PaintedElements>\n\n",
       "painted line vertex list", 0x1C},
      {"hatched area", HatchedAreaSubrecord(0, 0.0f, 2.0f, kTriangle, 1),
       "  <PaintedElements>\n    <PaintedHatchedArea heading=\"0\"\n      spacing=\"2\"\n      type=\"DEFAULT\">\n" +
           kTriangleXml + "    </PaintedHatchedArea>\n  </PaintedElements>\n\n",
       "painted hatched area vertex list", 0x14},
      {"edge lights", EdgeLightsSubrecord(60.96f, kTriangle, 0, 100),
       "  <ApronEdgeLights>\n    <EdgeLights spacing=\"60.96\">\n" + kTriangleXml +
           "    </EdgeLights>\n  </ApronEdgeLights>\n\n",
       "apron edge lights vertex list", 0x18},
  };
  // Each case gets its own run, so its subrecord is always the first and Offset(0) plus listAt is
  // the place the damage line must report.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MsfsRun r({c.subrecord});
    EXPECT_EQ(r.Xml(), r.Expected(c.expected));
    EXPECT_EQ(r.Err(), DamageLine(c.damage, r.Offset(0) + c.listAt));
    ExpectWellFormed(r.Xml());
  }
}

}  // namespace
}  // namespace fixture::msfs

/*
 * Passes hand-built building records straight to WriteGenericBuilding and compares the XML and
 * console text it leaves. BuildingRecord makes the bytes, WriteBuilding runs the writer on them,
 * and the table of shapes supplies the expected text for both the layout test and the length test.
 * Further tests cover large field values, shape codes without a layout and records that end too
 * early. The last test checks the record builder itself, since the others rely on its offsets.
 */
#include "tarnwick/objects/generic_building.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tarnwick/driver/run_state.h"
#include "tests/support/fsx_object_records.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/tarnwick_direct_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xml_check.h"

namespace tarnwick {
namespace {

using fixture::Bytes;
using fixture::Crlf;

// File offset given to the record views, so damage reports can be checked.
constexpr size_t kRecordFileOffset = 0x1000;

// Both texts are copied out of the run, so they can still be compared after WriteBuilding has
// returned and its run is gone.
struct Written {
  std::string xml;     // what the writer put into the XML file
  std::string alerts;  // what it put on the console
};

// Calls WriteGenericBuilding on the given record bytes in a fresh run whose
// XML file is a temporary file, and returns that file and the console text.
Written WriteBuilding(const Bytes& record) {
  fixture::DirectRun direct({}, false);
  // The view carries the file offset as well as the bytes. A damage report therefore names 0x1000,
  // although the record starts at index 0 of its own buffer.
  WriteGenericBuilding(direct.run, ByteView(record.data(), record.size(), kRecordFileOffset));
  Written result;
  result.xml = direct.Xml();
  // Standard output and error text are joined, so one comparison with an empty string shows that
  // the writer was silent on both.
  result.alerts = direct.Out() + direct.Err();
  return result;
}

// The fields are 16-bit values that follow the shape code, the first at offset 0x36. The default
// scale of 1.5 has an exact float value and is expected as "1.50".
Bytes BuildingRecord(uint16_t shape, const std::vector<uint16_t>& fields, float scale = 1.5f) {
  return fixture::GenericBuildingSceneryRecord(fixture::ObjectHead{}, scale, shape, fields);
}

// Each case's fields hold their own record offsets in decimal (0x36 = 54,
// 0x38 = 56, ...), so every attribute shows the field it was read from.
struct ShapeCase {
  // Shown by SCOPED_TRACE when a check fails, to tell which shape of the table was being tried.
  const char* name;
  uint16_t shape;
  const char* expected;  // with plain line feeds
};

// The XML order is not the record order: in the ridge case gableTexture, from 94, is written
// before textureIndexGableY, from 92. The same offset can also mean different things, as 92 is
// textureIndexRoofY for the peaked shape. The pyramidal shape has two extra sizes at 58 and 60,
// which move its bottomTexture from 58 to 62. The multi-sided shape starts with buildingSides at
// 54, so its sizeX is at 56.
const ShapeCase kShapeCases[] = {
    {"flat", fixture::kShapeFlat,
     "  <GenericBuilding\n"
     "    scale=\"1.50\"\n"
     "    bottomTexture=\"58\"      roofTexture=\"84\"\n"
     "    topTexture=\"76\"      windowTexture=\"66\">\n"
     "    <RectangularBuilding\n"
     "      roofType=\"FLAT\"\n"
     "      sizeX=\"54\"        sizeZ=\"56\"\n"
     "      sizeBottomY=\"60\"\n"
     "      textureIndexBottomX=\"62\"        textureIndexBottomZ=\"64\"\n"
     "      sizeWindowY=\"68\"\n"
     "      textureIndexWindowX=\"70\"        textureIndexWindowY=\"72\"\n"
     "      textureIndexWindowZ=\"74\"\n"
     "      sizeTopY=\"78\"\n"
     "      textureIndexTopX=\"80\"        textureIndexTopZ=\"82\"\n"
     "      textureIndexRoofX=\"86\"        textureIndexRoofZ=\"88\"/>\n"
     "  </GenericBuilding>\n\n"},
    {"ridge", fixture::kShapeRidge,
     "  <GenericBuilding\n"
     "    scale=\"1.50\"\n"
     "    bottomTexture=\"58\"      roofTexture=\"84\"\n"
     "    topTexture=\"76\"      windowTexture=\"66\">\n"
     "    <RectangularBuilding\n"
     "      roofType=\"RIDGE\"\n"
     "      sizeX=\"54\"        sizeZ=\"56\"\n"
     "      sizeBottomY=\"60\"\n"
     "      textureIndexBottomX=\"62\"        textureIndexBottomZ=\"64\"\n"
     "      sizeWindowY=\"68\"\n"
     "      textureIndexWindowX=\"70\"        textureIndexWindowY=\"72\"\n"
     "      textureIndexWindowZ=\"74\"\n"
     "      sizeTopY=\"78\"\n"
     "      textureIndexTopX=\"80\"        textureIndexTopZ=\"82\"\n"
     "      textureIndexRoofX=\"86\"        textureIndexRoofZ=\"88\"\n"
     "      sizeRoofY=\"90\"\n"
     "      gableTexture=\"94\"\n"
     "      textureIndexGableY=\"92\"        textureIndexGableZ=\"96\"/>\n"
     "  </GenericBuilding>\n\n"},
    {"peaked", fixture::kShapePeaked,
     "  <GenericBuilding\n"
     "    scale=\"1.50\"\n"
     "    bottomTexture=\"58\"      roofTexture=\"84\"\n"
     "    topTexture=\"76\"      windowTexture=\"66\">\n"
     "    <RectangularBuilding\n"
     "      roofType=\"PEAKED\"\n"
     "      sizeX=\"54\"        sizeZ=\"56\"\n"
     "      sizeBottomY=\"60\"\n"
     "      textureIndexBottomX=\"62\"        textureIndexBottomZ=\"64\"\n"
     "      sizeWindowY=\"68\"\n"
     "      textureIndexWindowX=\"70\"        textureIndexWindowY=\"72\"\n"
     "      textureIndexWindowZ=\"74\"\n"
     "      sizeTopY=\"78\"\n"
     "      textureIndexTopX=\"80\"        textureIndexTopZ=\"82\"\n"
     "      textureIndexRoofX=\"86\"        textureIndexRoofZ=\"88\"\n"
     "      sizeRoofY=\"90\"        textureIndexRoofY=\"92\"/>\n"
     "  </GenericBuilding>\n\n"},
    {"slant", fixture::kShapeSlant,
     "  <GenericBuilding\n"
     "    scale=\"1.50\"\n"
     "    bottomTexture=\"58\"      roofTexture=\"84\"\n"
     "    topTexture=\"76\"      windowTexture=\"66\">\n"
     "    <RectangularBuilding\n"
     "      roofType=\"SLANT\"\n"
     "      sizeX=\"54\"        sizeZ=\"56\"\n"
     "      sizeBottomY=\"60\"\n"
     "      textureIndexBottomX=\"62\"        textureIndexBottomZ=\"64\"\n"
     "      sizeWindowY=\"68\"\n"
     "      textureIndexWindowX=\"70\"        textureIndexWindowY=\"72\"\n"
     "      textureIndexWindowZ=\"74\"\n"
     "      sizeTopY=\"78\"\n"
     "      textureIndexTopX=\"80\"        textureIndexTopZ=\"82\"\n"
     "      textureIndexRoofX=\"86\"        textureIndexRoofZ=\"88\"\n"
     "      sizeRoofY=\"90\"\n"
     "      gableTexture=\"94\"\n"
     "      textureIndexGableY=\"92\"        textureIndexGableZ=\"96\"\n"
     "      faceTexture=\"98\"\n"
     "      textureIndexFaceX=\"100\"        textureIndexFaceY=\"102\"/>\n"
     "  </GenericBuilding>\n\n"},
    {"pyramidal", fixture::kShapePyramidal,
     "  <GenericBuilding\n"
     "    scale=\"1.50\"\n"
     "    bottomTexture=\"62\"      roofTexture=\"88\"\n"
     "    topTexture=\"80\"      windowTexture=\"70\">\n"
     "    <PyramidalBuilding\n"
     "      sizeX=\"54\"        sizeZ=\"56\"\n"
     "      sizeTopX=\"58\"        sizeTopZ=\"60\"\n"
     "      sizeBottomY=\"64\"\n"
     "      textureIndexBottomX=\"66\"        textureIndexBottomZ=\"68\"\n"
     "      sizeWindowY=\"72\"\n"
     "      textureIndexWindowX=\"74\"        textureIndexWindowY=\"76\"\n"
     "      textureIndexWindowZ=\"78\"\n"
     "      sizeTopY=\"82\"\n"
     "      textureIndexTopX=\"84\"        textureIndexTopZ=\"86\"\n"
     "      textureIndexRoofX=\"90\"        textureIndexRoofZ=\"92\"/>\n"
     "  </GenericBuilding>\n\n"},
    {"multi-sided", fixture::kShapeMultiSided,
     "  <GenericBuilding\n"
     "    scale=\"1.50\"\n"
     "    bottomTexture=\"60\"      roofTexture=\"80\"\n"
     "    topTexture=\"74\"      windowTexture=\"66\">\n"
     "    <MultiSidedBuilding\n"
     "      buildingSides=\"54\"\n"
     "      smoothing=\"TRUE\"\n"
     "      sizeX=\"56\"        sizeZ=\"58\"\n"
     "      sizeBottomY=\"62\"        textureIndexBottomX=\"64\"\n"
     "      sizeWindowY=\"68\"\n"
     "      textureIndexWindowX=\"70\"        textureIndexWindowY=\"72\"\n"
     "      sizeTopY=\"76\"        textureIndexTopX=\"78\"\n"
     "      sizeRoofY=\"82\"\n"
     "      textureIndexRoofX=\"84\"        textureIndexRoofY=\"86\"\n"
     "      textureIndexRoofZ=\"86\"/>\n"
     "  </GenericBuilding>\n\n"},
};

TEST(GenericBuilding, EveryShapeReadsEachFieldFromItsOwnOffset) {
  for (const ShapeCase& c : kShapeCases) {
    SCOPED_TRACE(c.name);
    Written w = WriteBuilding(BuildingRecord(c.shape, fixture::OffsetValuedFields(c.shape)));
    // Because each field's value is its own offset, a wrong number in the output directly names
    // the offset that was read by mistake.
    EXPECT_EQ(w.xml, Crlf(c.expected));
    EXPECT_EQ(w.alerts, "");
    std::string report;
    // The exact comparison would accept a mistake made in both the writer and the expected text;
    // parsing the XML catches unbalanced tags or quotes there.
    EXPECT_TRUE(fixture::XmlIsWellFormed(w.xml, &report)) << report;
  }
}

// The fields are unsigned: 0xFFFF is 65535, never -1. The multi-sided
// building's one roof field at 0x56 gives both textureIndexRoofY and Z.
TEST(GenericBuilding, FieldsAreUnsignedAndTheMultiSidedRoofFieldIsShared) {
  // Starts from offset values, so the fields not changed below still show where they were read
  // from.
  std::vector<uint16_t> fields = fixture::OffsetValuedFields(fixture::kShapeMultiSided);
  // Fields are two bytes wide and begin at 0x36, so an offset becomes an index by subtracting 0x36
  // and halving: 0x3C gives 3, 0x38 gives 1 and 0x56 gives 16.
  fields[(0x3C - 0x36) / 2] = 0xFFFF;  // bottomTexture
  // The lowest value with the top bit set: 32768 when read as unsigned, -32768 if it were read as
  // signed.
  fields[(0x38 - 0x36) / 2] = 0x8000;  // sizeX
  fields[(0x56 - 0x36) / 2] = 3;       // the shared roof index
  Written w = WriteBuilding(BuildingRecord(fixture::kShapeMultiSided, fields, 0.25f));
  // The 3 stored once at 0x56 must appear twice, in textureIndexRoofY and textureIndexRoofZ. The
  // scale of 0.25 shows that the number is read from the record and is not fixed at the 1.50 of
  // the table.
  EXPECT_EQ(w.xml, Crlf("  <GenericBuilding\n"
                        "    scale=\"0.25\"\n"
                        "    bottomTexture=\"65535\"      roofTexture=\"80\"\n"
                        "    topTexture=\"74\"      windowTexture=\"66\">\n"
                        "    <MultiSidedBuilding\n"
                        "      buildingSides=\"54\"\n"
                        "      smoothing=\"TRUE\"\n"
                        "      sizeX=\"32768\"        sizeZ=\"58\"\n"
                        "      sizeBottomY=\"62\"        textureIndexBottomX=\"64\"\n"
                        "      sizeWindowY=\"68\"\n"
                        "      textureIndexWindowX=\"70\"        textureIndexWindowY=\"72\"\n"
                        "      sizeTopY=\"76\"        textureIndexTopX=\"78\"\n"
                        "      sizeRoofY=\"82\"\n"
                        "      textureIndexRoofX=\"84\"        textureIndexRoofY=\"3\"\n"
                        "      textureIndexRoofZ=\"3\"/>\n"
                        "  </GenericBuilding>\n\n"));
}

// A shape without a layout (5 among them) writes the scale and closes the
// start tag there, so the element stays well-formed; the fields are not read.
TEST(GenericBuilding, UnknownShapeClosesTheStartTagAfterTheScale) {
  // The values lie below, between and above the codes that have a layout, up to the largest that
  // 16 bits can hold.
  for (uint16_t shape : {0, 5, 11, 0xFFFF}) {
    SCOPED_TRACE(shape);
    // The field list is empty and no alert is expected, so the length check for such a shape must
    // not ask for any building fields. The negative scale must keep its sign.
    Written w = WriteBuilding(BuildingRecord(shape, {}, -2.0f));
    EXPECT_EQ(w.xml, Crlf("  <GenericBuilding\n"
                          "    scale=\"-2.00\">\n"
                          "  </GenericBuilding>\n\n"));
    EXPECT_EQ(w.alerts, "");
    std::string report;
    EXPECT_TRUE(fixture::XmlIsWellFormed(w.xml, &report)) << report;
  }
}

// The record must hold its shape's last field. One byte short, nothing is
// written and the record is reported; exactly long enough, it is written.
TEST(GenericBuilding, RecordTooShortForItsShapeIsReportedAndSkipped) {
  // The offset in the message is that of the record's start, not of the missing field, so one text
  // serves for all shapes.
  const std::string damaged = "Tarnwick: Error: damaged generic building record at offset 0x1000, skipped\n";
  for (const ShapeCase& c : kShapeCases) {
    SCOPED_TRACE(c.name);
    Bytes whole = BuildingRecord(c.shape, fixture::OffsetValuedFields(c.shape));
    // The uncut record is written first. It differs from the cut one by a single byte, so the
    // report that follows can only come from that byte.
    Written fits = WriteBuilding(whole);
    EXPECT_EQ(fits.xml, Crlf(c.expected));
    EXPECT_EQ(fits.alerts, "");

    // Dropping one byte splits the last 16-bit field. For the flat shape 89 of 90 bytes remain,
    // while the size stored in the header still says 90, so the writer has to go by the length of
    // the view.
    Bytes shortRecord(whole.begin(), whole.end() - 1);
    Written cut = WriteBuilding(shortRecord);
    EXPECT_EQ(cut.xml, "");
    EXPECT_EQ(cut.alerts, damaged);
  }
  // Too short to hold even the shape code.
  Bytes headerOnly = fixture::SceneryRecord(0x0A, fixture::ObjectHead{}, Bytes(0x35 - 0x2C, 0));
  // This record ends at 0x35, and the shape code takes up 0x34 and 0x35, so only its first byte is
  // present. The writer must find that out before it reads the code to choose a layout.
  Written w = WriteBuilding(headerOnly);
  EXPECT_EQ(w.xml, "");
  EXPECT_EQ(w.alerts, damaged);
}

// The builder of a whole scenery record puts the header in front of the
// building data, with the record size covering both.
TEST(GenericBuilding, SceneryRecordBuilderLaysOutHeaderAndBody) {
  fixture::ObjectHead at;
  // Four different byte values, so a field stored at the wrong place or with its bytes in another
  // order would not compare equal.
  at.longitude = 0x11223344;
  at.heading = 0x4000;
  Bytes record = fixture::GenericBuildingSceneryRecord(at, 1.0f, fixture::kShapeFlat,
                                                       fixture::OffsetValuedFields(fixture::kShapeFlat));
  // No file offset is given here, as the view is only read and no damage report is expected from
  // it.
  ByteView view(record.data(), record.size());
  // The flat shape has 18 fields of two bytes after offset 0x36: 54 + 36 = 90, which is 0x5A. The
  // size stored at 0x02 must give the same number.
  EXPECT_EQ(record.size(), 0x5Au);
  EXPECT_EQ(view.u16(0x00), 0x0A);
  EXPECT_EQ(view.u16(0x02), 0x5A);
  EXPECT_EQ(view.u32(0x04), 0x11223344u);
  EXPECT_EQ(view.u16(0x16), 0x4000);
  EXPECT_EQ(view.f32(0x2C), 1.0f);
  EXPECT_EQ(view.u16(0x34), fixture::kShapeFlat);
  // The last field of the flat shape holds its own offset, so this one check confirms that the
  // whole list sits at the right place and was not cut short.
  EXPECT_EQ(view.u16(0x58), 0x58);
}

}  // namespace
}  // namespace tarnwick

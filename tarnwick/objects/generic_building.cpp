/*
 * Converts one generic-building record into a GenericBuilding element holding one shape element.
 * The shape code picks a layout, which tells where the four start-tag textures lie and how long
 * the record must be. That length is checked once, before any output, and the shape writers then
 * read fixed offsets without further checks. The rectangular shapes share one writer, while
 * pyramidal and multi-sided buildings have their own because their fields sit elsewhere. A new
 * shape needs an enum value, a layout row and a branch in the final switch.
 */
#include "tarnwick/objects/generic_building.h"

#include <cstddef>
#include <cstdint>

#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"

namespace tarnwick {

namespace {

// Fixed places in a generic-building record (offsets from the record start).
constexpr size_t kScale = 0x2C;  // f32
constexpr size_t kShape = 0x34;  // u16 BuildingShape
// 0x36, the shortest record from which the shape code can be read.
constexpr size_t kShapeFieldsEnd = kShape + 2;

enum BuildingShape : uint16_t {
  kFlat = 4,
  kRidge = 6,
  kPeaked = 7,
  kSlant = 8,
  kPyramidal = 9,
  kMultiSided = 10,
};

// Where each shape keeps the four textures of the GenericBuilding start tag,
// and the end of its last shape field: the record must hold that many bytes.
struct ShapeLayout {
  uint16_t shape;
  size_t bottomTexture, roofTexture, topTexture, windowTexture;
  // One past the last field the shape's writer reads. If a writer gains a later field, this must
  // grow with it, since no other length check protects the read.
  size_t recordEnd;
};

// The end is the last field's offset plus 2: flat stops at 0x58, giving 0x5A, and slant at 0x66,
// giving 0x68. The four rectangular shapes agree on the texture places and differ only in their
// ends.
constexpr ShapeLayout kShapeLayouts[] = {
    {kFlat, 0x3A, 0x54, 0x4C, 0x42, 0x5A},
    {kRidge, 0x3A, 0x54, 0x4C, 0x42, 0x62},
    {kPeaked, 0x3A, 0x54, 0x4C, 0x42, 0x5E},
    {kSlant, 0x3A, 0x54, 0x4C, 0x42, 0x68},
    {kPyramidal, 0x3E, 0x58, 0x50, 0x46, 0x5E},
    {kMultiSided, 0x3C, 0x50, 0x4A, 0x42, 0x58},
};

// Gives null for a code without a row, such as 5; the caller then writes the element without a
// shape inside.
const ShapeLayout* FindLayout(uint16_t shape) {
  for (const ShapeLayout& layout : kShapeLayouts)
    if (layout.shape == shape) return &layout;
  return nullptr;
}

// One unsigned 16-bit shape field, widened for a %d conversion (0 to 65535).
// The caller has checked that the record holds the shape's fields.
int Field(const ByteView& record, size_t off) { return static_cast<int>(record.u16(off)); }

// The four roof types have the same fields from 0x36 to 0x56 and differ only in the tail, which
// the second switch writes. The gaps at 0x3A, 0x42, 0x4C and 0x54 are the textures already written
// in the GenericBuilding start tag.
void WriteRectangular(XmlFile& out, const ByteView& r, uint16_t shape) {
  WriteText(out, "    <RectangularBuilding\n");
  switch (shape) {
    case kFlat: WriteText(out, "      roofType=\"FLAT\"\n"); break;
    case kRidge: WriteText(out, "      roofType=\"RIDGE\"\n"); break;
    case kPeaked: WriteText(out, "      roofType=\"PEAKED\"\n"); break;
    // Only kSlant arrives here, as the caller sends no other code to this writer.
    default: WriteText(out, "      roofType=\"SLANT\"\n"); break;
  }
  WriteFormatted(out, "      sizeX=\"%d\"  ", Field(r, 0x36));
  WriteFormatted(out, "      sizeZ=\"%d\"\n", Field(r, 0x38));
  WriteFormatted(out, "      sizeBottomY=\"%d\"\n", Field(r, 0x3C));
  WriteFormatted(out, "      textureIndexBottomX=\"%d\"  ", Field(r, 0x3E));
  WriteFormatted(out, "      textureIndexBottomZ=\"%d\"\n", Field(r, 0x40));
  WriteFormatted(out, "      sizeWindowY=\"%d\"\n", Field(r, 0x44));
  WriteFormatted(out, "      textureIndexWindowX=\"%d\"  ", Field(r, 0x46));
  WriteFormatted(out, "      textureIndexWindowY=\"%d\"\n", Field(r, 0x48));
  WriteFormatted(out, "      textureIndexWindowZ=\"%d\"\n", Field(r, 0x4A));
  WriteFormatted(out, "      sizeTopY=\"%d\"\n", Field(r, 0x4E));
  WriteFormatted(out, "      textureIndexTopX=\"%d\"  ", Field(r, 0x50));
  WriteFormatted(out, "      textureIndexTopZ=\"%d\"\n", Field(r, 0x52));
  WriteFormatted(out, "      textureIndexRoofX=\"%d\"  ", Field(r, 0x56));
  // The tag is still open at this point. In each branch the last write closes it, so an attribute
  // added to a branch must go before that line.
  switch (shape) {
    case kFlat:
      WriteFormatted(out, "      textureIndexRoofZ=\"%d\"/>\n", Field(r, 0x58));
      break;
    case kRidge:
      WriteFormatted(out, "      textureIndexRoofZ=\"%d\"\n", Field(r, 0x58));
      WriteFormatted(out, "      sizeRoofY=\"%d\"\n", Field(r, 0x5A));
      // Attributes do not follow record order here: the gable texture at 0x5E is written ahead of
      // the index at 0x5C.
      WriteFormatted(out, "      gableTexture=\"%d\"\n", Field(r, 0x5E));
      WriteFormatted(out, "      textureIndexGableY=\"%d\"  ", Field(r, 0x5C));
      WriteFormatted(out, "      textureIndexGableZ=\"%d\"/>\n", Field(r, 0x60));
      break;
    case kPeaked:
      WriteFormatted(out, "      textureIndexRoofZ=\"%d\"\n", Field(r, 0x58));
      WriteFormatted(out, "      sizeRoofY=\"%d\"  ", Field(r, 0x5A));
      WriteFormatted(out, "      textureIndexRoofY=\"%d\"/>\n", Field(r, 0x5C));
      break;
    default:  // SLANT
      WriteFormatted(out, "      textureIndexRoofZ=\"%d\"\n", Field(r, 0x58));
      WriteFormatted(out, "      sizeRoofY=\"%d\"\n", Field(r, 0x5A));
      WriteFormatted(out, "      gableTexture=\"%d\"\n", Field(r, 0x5E));
      WriteFormatted(out, "      textureIndexGableY=\"%d\"  ", Field(r, 0x5C));
      WriteFormatted(out, "      textureIndexGableZ=\"%d\"\n", Field(r, 0x60));
      // Up to here slant matches ridge; these three face fields make its record 6 bytes longer,
      // 0x68 against 0x62.
      WriteFormatted(out, "      faceTexture=\"%d\"\n", Field(r, 0x62));
      WriteFormatted(out, "      textureIndexFaceX=\"%d\"  ", Field(r, 0x64));
      WriteFormatted(out, "      textureIndexFaceY=\"%d\"/>\n", Field(r, 0x66));
      break;
  }
}

// Two top sizes at 0x3A and 0x3C push the later fields 4 bytes beyond their rectangular places:
// sizeBottomY moves from 0x3C to 0x40, and the roof Z index from 0x58 to 0x5C.
void WritePyramidal(XmlFile& out, const ByteView& r) {
  WriteText(out, "    <PyramidalBuilding\n");
  WriteFormatted(out, "      sizeX=\"%d\"  ", Field(r, 0x36));
  WriteFormatted(out, "      sizeZ=\"%d\"\n", Field(r, 0x38));
  WriteFormatted(out, "      sizeTopX=\"%d\"  ", Field(r, 0x3A));
  WriteFormatted(out, "      sizeTopZ=\"%d\"\n", Field(r, 0x3C));
  WriteFormatted(out, "      sizeBottomY=\"%d\"\n", Field(r, 0x40));
  WriteFormatted(out, "      textureIndexBottomX=\"%d\"  ", Field(r, 0x42));
  WriteFormatted(out, "      textureIndexBottomZ=\"%d\"\n", Field(r, 0x44));
  WriteFormatted(out, "      sizeWindowY=\"%d\"\n", Field(r, 0x48));
  WriteFormatted(out, "      textureIndexWindowX=\"%d\"  ", Field(r, 0x4A));
  WriteFormatted(out, "      textureIndexWindowY=\"%d\"\n", Field(r, 0x4C));
  WriteFormatted(out, "      textureIndexWindowZ=\"%d\"\n", Field(r, 0x4E));
  WriteFormatted(out, "      sizeTopY=\"%d\"\n", Field(r, 0x52));
  WriteFormatted(out, "      textureIndexTopX=\"%d\"  ", Field(r, 0x54));
  WriteFormatted(out, "      textureIndexTopZ=\"%d\"\n", Field(r, 0x56));
  WriteFormatted(out, "      textureIndexRoofX=\"%d\"  ", Field(r, 0x5A));
  WriteFormatted(out, "      textureIndexRoofZ=\"%d\"/>\n", Field(r, 0x5C));
}

// The side count takes 0x36, so the sizes start 2 bytes later than in the other shapes. Bottom and
// top have a single texture index each, which brings the following fields closer together.
void WriteMultiSided(XmlFile& out, const ByteView& r) {
  WriteText(out, "    <MultiSidedBuilding\n");
  WriteFormatted(out, "      buildingSides=\"%d\"\n", Field(r, 0x36));
  // A constant, not read from the record.
  WriteText(out, "      smoothing=\"TRUE\"\n");
  WriteFormatted(out, "      sizeX=\"%d\"  ", Field(r, 0x38));
  WriteFormatted(out, "      sizeZ=\"%d\"\n", Field(r, 0x3A));
  WriteFormatted(out, "      sizeBottomY=\"%d\"  ", Field(r, 0x3E));
  WriteFormatted(out, "      textureIndexBottomX=\"%d\"\n", Field(r, 0x40));
  WriteFormatted(out, "      sizeWindowY=\"%d\"\n", Field(r, 0x44));
  WriteFormatted(out, "      textureIndexWindowX=\"%d\"  ", Field(r, 0x46));
  WriteFormatted(out, "      textureIndexWindowY=\"%d\"\n", Field(r, 0x48));
  WriteFormatted(out, "      sizeTopY=\"%d\"  ", Field(r, 0x4C));
  WriteFormatted(out, "      textureIndexTopX=\"%d\"\n", Field(r, 0x4E));
  WriteFormatted(out, "      sizeRoofY=\"%d\"\n", Field(r, 0x52));
  // The record has one field for both the Y and the Z roof texture index.
  WriteFormatted(out, "      textureIndexRoofX=\"%d\"  ", Field(r, 0x54));
  WriteFormatted(out, "      textureIndexRoofY=\"%d\"\n", Field(r, 0x56));
  WriteFormatted(out, "      textureIndexRoofZ=\"%d\"/>\n", Field(r, 0x56));
}

}  // namespace

// A record too short for its shape's fields (or for the shape code itself) is
// reported and nothing is written, so no element is left half-done. A shape
// without a layout gets its start tag closed right after the scale.
void WriteGenericBuilding(RunState& run, const ByteView& record) {
  uint16_t shape = record.u16(kShape);
  // Null has two causes, a record that ends before the shape code and a code without a layout. The
  // length test below separates them: the first fails it, the second passes and gets the short
  // form.
  const ShapeLayout* layout = record.has(0, kShapeFieldsEnd) ? FindLayout(shape) : nullptr;
  // A record of 0x60 bytes is long enough for a flat roof, which needs 0x5A, but is reported as
  // damaged for a slant roof, which needs 0x68.
  size_t needed = layout ? layout->recordEnd : kShapeFieldsEnd;
  if (!record.has(0, needed)) {
    ReportDamage(run, "generic building record", record.fileOffset());
    return;
  }

  XmlFile& out = run.XmlOut;
  WriteText(out, "  <GenericBuilding\n");
  if (!layout) {
    WriteFormatted(out, "    scale=\"%.2f\">\n", static_cast<double>(record.f32(kScale)));
    WriteText(out, "  </GenericBuilding>\n\n");
    return;
  }
  WriteFormatted(out, "    scale=\"%.2f\"\n", static_cast<double>(record.f32(kScale)));
  // The textures lie scattered among the shape's fields but belong to this start tag, so they are
  // fetched through the layout before the shape writer runs.
  WriteFormatted(out, "    bottomTexture=\"%d\"  ", Field(record, layout->bottomTexture));
  WriteFormatted(out, "    roofTexture=\"%d\"\n", Field(record, layout->roofTexture));
  WriteFormatted(out, "    topTexture=\"%d\"  ", Field(record, layout->topTexture));
  WriteFormatted(out, "    windowTexture=\"%d\">\n", Field(record, layout->windowTexture));
  switch (shape) {
    case kPyramidal: WritePyramidal(out, record); break;
    case kMultiSided: WriteMultiSided(out, record); break;
    // Codes without a layout have already returned, so this covers just flat, ridge, peaked and
    // slant.
    default: WriteRectangular(out, record, shape); break;
  }
  WriteText(out, "  </GenericBuilding>\n\n");
}

}  // namespace tarnwick

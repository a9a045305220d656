/*
 * Turns airspace boundary blocks into top-level Boundary elements with their outline as children.
 * DisassembleSubsection picks out the blocks to write, walks their records and passes those long
 * enough to WriteBoundary. That method walks the subrecords first, gathering the name and the
 * outline in members, and only then writes, because the name belongs in the opening tag.
 * WriteOutline receives the record as well as the outline: the altitude limits lie in the record's
 * fixed part but are written on the start and circle elements.
 */
#include "tarnwick/navaids/boundary_section.h"

#include <iterator>

#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/record_walk.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"
#include "tarnwick/driver/xml_text.h"

namespace tarnwick {

namespace {

// Boundary record fields (offsets from the start of the record).
constexpr uint8_t kBoundaryBlockMark = 0x20;  // low byte of the first record's id
constexpr size_t kAirspaceType = 0x06;        // u8
// For example 0x21 gives a minimum of type 1 (MEAN_SEA_LEVEL) and a maximum of type 2
// (ABOVE_GROUND_LEVEL).
constexpr size_t kAltitudeTypes = 0x07;       // u8: bits 0-3 minimum, 4-7 maximum
constexpr size_t kAltitudeMinimum = 0x10;     // u32 millimetres
constexpr size_t kAltitudeMaximum = 0x1C;     // u32 millimetres
// The maximum altitude is the last fixed field read, 4 bytes from 0x1C, so it ends exactly here. A
// record of at least this size therefore holds every field that the writers read.
constexpr size_t kFixedSize = 0x20;           // subrecords follow

constexpr uint16_t kNameSubrecord = 0x19;
constexpr uint16_t kOutlineSubrecord = 0x21;

// Outline subrecord: u16 entry count at 6, 10-byte entries from 8.
constexpr size_t kOutlineCount = 0x06;
constexpr size_t kOutlineEntries = 0x08;
constexpr size_t kOutlineEntrySize = 10;
// Outline entry: u16 type, u32 latitude code, u32 longitude code or f32 radius.
constexpr size_t kEntryType = 0;
constexpr size_t kEntryLatitude = 2;
constexpr size_t kEntryLongitude = 6;

// The position in the table is the stored value, so the order must not change: 2 is CLASS_A and 14
// is MOA. Values from 24 up give the empty text, and the element is then written with type="".
const char* AirspaceTypeName(uint8_t type) {
  static const char* const kNames[] = {
      "NONE",    "CENTER",     "CLASS_A",    "CLASS_B",  "CLASS_C",       "CLASS_D", "CLASS_E",  "CLASS_F",
      "CLASS_G", "TOWER",      "CLEARANCE",  "GROUND",   "DEPARTURE",     "APPROACH", "MOA",     "RESTRICTED",
      "PROHIBITED", "WARNING", "ALERT",      "DANGER",   "NATIONAL_PARK", "MODEC",   "RADAR",    "TRAINING"};
  return type < std::size(kNames) ? kNames[type] : "";
}

// The argument is a 4-bit value, so 4 to 15 can occur as well; they give the empty text.
const char* AltitudeTypeName(unsigned type) {
  static const char* const kNames[] = {"UNKNOWN", "MEAN_SEA_LEVEL", "ABOVE_GROUND_LEVEL", "UNLIMITED"};
  return type < std::size(kNames) ? kNames[type] : "";
}

}  // namespace

void BoundarySection::DisassembleSubsection(uint32_t, uint32_t, uint32_t offset, uint32_t size) {
  ByteView block = SubsectionData(offset, size);
  // Only a block whose first byte marks a boundary record is written, and
  // only the first time it is listed.
  if (block.u8(0) != kBoundaryBlockMark || block.size() == 0) return;
  // insert reports in its second member whether the offset was new. The offset alone is the key,
  // so a block listed again with another size is skipped too. It is marked before the walk, so a
  // block whose walk ends early is not tried again.
  if (!writtenBlocks_.insert(offset).second) return;
  WalkRecords(run, block, "boundary record", [&](const ByteView& record) {
    // This has to precede WriteBoundary, which reads the fixed fields and takes the tail behind
    // them without a check of its own. Returning false ends the walk, so later records of the
    // block are not written.
    if (record.size() < kFixedSize) {
      ReportDamage(run, "boundary record", record.fileOffset());
      return false;
    }
    WriteBoundary(record);
    return true;
  });
}

void BoundarySection::WriteBoundary(const ByteView& record) {
  // Both members outlive the record. Without this reset, a record lacking a name or an outline
  // would be written with that of the record before it.
  name_.clear();
  outline_.reset();
  WalkRecords(run, record.tail(kFixedSize), "boundary subrecord", [&](const ByteView& subrecord) {
    // The two kinds may come in either order, and a repeated one replaces the earlier. An unknown
    // subrecord raises an alert, but the walk goes on.
    switch (subrecord.u16(RecordHeader::kId)) {
      case kNameSubrecord: name_ = DecodeName(subrecord); break;
      case kOutlineSubrecord: outline_ = subrecord; break;
      default: ShowAlert(run, "Error: unknown subrecord in Boundary"); break;
    }
    return true;
  });

  WriteFormatted(run.XmlOut,
                 "<Boundary\n"
                 "  type=\"%s\"\n"
                 "  name=\"%s\">\n",
                 AirspaceTypeName(record.u8(kAirspaceType)), EscapeAttribute(name_).c_str());
  // A record without an outline subrecord still yields a Boundary element, just without children.
  if (outline_) WriteOutline(record, *outline_);
  WriteText(run.XmlOut, "</Boundary>\n\n");
}

void BoundarySection::WriteOutline(const ByteView& record, const ByteView& outline) {
  uint32_t count = outline.u16(kOutlineCount);
  // Bytes left for entries behind the 8-byte head. The comparison keeps the unsigned subtraction
  // from wrapping round to a huge number when the outline is shorter than its head.
  size_t room = outline.size() > kOutlineEntries ? outline.size() - kOutlineEntries : 0;
  // With 33 bytes, room is 25 and two entries fit whole. A stored count of 3 is then reported and
  // lowered to 2, while a count of 2 passes and the 5 spare bytes are ignored.
  if (outline.size() < kOutlineEntries || count > room / kOutlineEntrySize) {
    // Write the entries that are there whole; report the outline once.
    ReportDamage(run, "boundary outline", outline.fileOffset());
    count = static_cast<uint32_t>(room / kOutlineEntrySize);
  }

  uint8_t altitudeTypes = record.u8(kAltitudeTypes);
  const char* minimumType = AltitudeTypeName(altitudeTypes & 0xF);
  const char* maximumType = AltitudeTypeName(altitudeTypes >> 4);
  double minimum = record.u32(kAltitudeMinimum) * kMillimetresToMetres;
  double maximum = record.u32(kAltitudeMaximum) * kMillimetresToMetres;

  // Starts again at 0 for each outline: an arc, a circle and another arc get the indexes 0, 1 and
  // 2.
  int arcIndex = 0;  // arcs and circles share one counter
  for (uint32_t i = 0; i < count; ++i) {
    // The result of sub is dereferenced without a test. That relies on count having been limited
    // above to the entries that fit whole.
    ByteView entry = *outline.sub(kOutlineEntries + size_t{i} * kOutlineEntrySize, kOutlineEntrySize);
    uint32_t latitude = entry.u32(kEntryLatitude);
    uint32_t longitude = entry.u32(kEntryLongitude);
    // Entries are written in stored order. One of an unlisted type is passed over without an alert
    // and uses up no arc index.
    switch (entry.u16(kEntryType)) {
      case 1:
        WriteFormatted(run.XmlOut,
                       "  <BoundaryStart\n"
                       "    lat=\"%s\"\n"
                       "    lon=\"%s\"\n"
                       "    minimumAltitudeType=\"%s\"\n"
                       "    altitudeMinimum=\"%.2f\"\n"
                       "    maximumAltitudeType=\"%s\"\n"
                       "    altitudeMaximum=\"%.2f\"/>\n",
                       LatitudeText(latitude).view(), LongitudeText(longitude).view(), minimumType, minimum,
                       maximumType, maximum);
        break;
      case 2:
      case 3:
        WriteFormatted(run.XmlOut,
                       "  <%s\n"
                       "    lat=\"%s\"\n"
                       "    lon=\"%s\"/>\n",
                       entry.u16(kEntryType) == 2 ? "Line" : "Origin", LatitudeText(latitude).view(),
                       LongitudeText(longitude).view());
        break;
      case 4:
      case 5:
        WriteFormatted(run.XmlOut,
                       "  <Arc\n"
                       "    type=\"%s\"\n"
                       "    index=\"%d\"\n"
                       "    lat=\"%s\"\n"
                       "    lon=\"%s\"/>\n",
                       entry.u16(kEntryType) == 4 ? "CLOCKWISE" : "COUNTER_CLOCKWISE", arcIndex++,
                       LatitudeText(latitude).view(), LongitudeText(longitude).view());
        break;
      // A circle entry has its radius, a float, in the four bytes that hold the longitude code in
      // other types. The latitude and longitude read above are therefore not used here.
      case 6:
        // The last two lines keep their uneven leading whitespace.
        WriteFormatted(run.XmlOut,
                       "  <Circle\n"
                       "    index=\"%d\"\n"
                       "    radius=\"%.1f\"\n"
                       "    minimumAltitudeType=\"%s\"\n"
                       "    altitudeMinimum=\"%.2f\"\n"
                       "   maximumAltitudeType=\"%s\"\n"
                       "\t\taltitudeMaximum=\"%.2f\"/>\n",
                       arcIndex++, static_cast<double>(entry.f32(kEntryLongitude)), minimumType, minimum,
                       maximumType, maximum);
        break;
      default: break;
    }
  }
}

}  // namespace tarnwick

/*
 * Writes one Marker element for each valid record of a subsection, straight from the record's
 * fixed fields. DisassembleSubsection checks a record's id and size before WriteMarker reads it,
 * and a failed check ends the walk, leaving the markers already written in place.
 */
#include "tarnwick/navaids/marker_section.h"

#include <string>
#include <iterator>

#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/record_walk.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"

namespace tarnwick {

using R = MarkerRecord;

namespace {

const char* MarkerTypeKeyword(uint8_t type) {
  static const char* const kNames[] = {"INNER", "MIDDLE", "OUTER", "BACKCOURSE"};
  return type < std::size(kNames) ? kNames[type] : "";
}

// The ident line only for a non-empty ident. With a region the element is
// closed by "/>" alone at column 0 and a blank line; without one by "  />".
void WriteMarker(XmlFile& out, const ByteView& record) {
  const char* type = MarkerTypeKeyword(record.u8(R::kType));
  // This piece leaves the tag open, since the optional ident and region lines still follow. The
  // heading counts 256 steps to a turn, so a stored 64 is written as "90.0".
  WriteFormatted(out,
                 "<Marker\n"
                 "  lat=\"%s\"\n"
                 "  lon=\"%s\"\n"
                 "  alt=\"%.4fM\"\n"
                 "  type=\"%s\"\n"
                 "  heading=\"%.1f\"\n",
                 LatitudeText(record.u32(R::kLatitude)).view(), LongitudeText(record.u32(R::kLongitude)).view(),
                 record.i32(R::kAltitude) * kMillimetresToMetres, type, record.u8(R::kHeading) * kAngle8ToDegrees);
  std::string ident = DecodeIdent(record.u32(R::kIdent));
  if (!ident.empty()) WriteFormatted(out, "  ident=\"%s\"\n", ident.c_str());
  // The mask drops bits 11 to 15, which are not part of the region code: 0x0812 is decoded as
  // 0x012.
  std::string region = DecodeRegion(record.u16(R::kRegion) & R::kRegionMask);
  if (!region.empty())
    WriteFormatted(out, "  region=\"%s\"\n/>\n\n", region.c_str());
  else
    WriteText(out, "  />\n");
}

}  // namespace

void MarkerSection::DisassembleSubsection(uint32_t, uint32_t count, uint32_t offset, uint32_t size) {
  uint32_t counter = 0;
  WalkRecords(run, SubsectionData(offset, size), "marker record", [&](const ByteView& record) {
    // Surplus records are still written. With a count of 2 and four records, the alert is shown
    // twice.
    if (++counter > count) ShowAlert(run, "Warning: more records in Marker section than expected");
    if (record.u16(RecordHeader::kId) != R::kId) {
      ShowAlert(run, "Error: illegal record in Marker section at %16zX", record.fileOffset());
      return false;
    }
    if (record.size() < R::kFixedSize) {
      ReportDamage(run, "marker record", record.fileOffset());
      return false;
    }
    WriteMarker(run.XmlOut, record);
    return true;
  });
}

}  // namespace tarnwick

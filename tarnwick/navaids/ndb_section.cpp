/*
 * Handles NDB records in two ways, depending on airportPass. In the airport pass, records that
 * name an airport are collected in the run's AirportNdbEntries; otherwise, records without an
 * airport are written at once as top-level elements. WriteAirportNdb writes a collected entry in
 * the form nested in an airport. Both writers get the name from ReadNdbName before they write.
 */
#include "tarnwick/navaids/ndb_section.h"

#include <iterator>

#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/record_walk.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"
#include "tarnwick/driver/xml_text.h"
#include "tarnwick/navaids/navaid_delete.h"

namespace tarnwick {

using R = NdbRecord;

namespace {

// Keywords of the NDB types 0 to 3; other types have the empty text.
const char* NdbTypeKeyword(uint16_t type) {
  static const char* const kNames[] = {"COMPASS_POINT", "MH", "H", "HH"};
  return type < std::size(kNames) ? kNames[type] : "";
}

// The name of an NDB record: its last name subrecord, or the empty text.
// Other subrecords are reported and skipped.
std::string ReadNdbName(RunState& run, const ByteView& record) {
  std::string name;
  // The callback returns true for every subrecord, so an unknown one does not hide a name that
  // follows it.
  WalkRecords(run, record.tail(R::kSubrecords), "NDB subrecord", [&](const ByteView& sub) {
    if (sub.u16(RecordHeader::kId) == R::kNameId)
      name = DecodeName(sub);
    else
      ShowAlert(run, "Error: unknown subrecord in NDB");
    return true;
  });
  return name;
}

}  // namespace

void NdbSection::DisassembleSubsection(uint32_t, uint32_t count, uint32_t offset, uint32_t size) {
  uint32_t counter = 0;
  WalkRecords(run, SubsectionData(offset, size), "NDB record", [&](const ByteView& record) {
    if (++counter > count) ShowAlert(run, "Warning: more records in NDB section than expected");
    // This must come before the id test, which would call a delete record illegal and end the
    // walk. Delete records have already been counted above, so they use up part of the expected
    // count.
    if (TakeNavaidDeleteRecord(run, SectionType(), record, airportPass)) return true;
    if (record.u16(RecordHeader::kId) != R::kId) {
      ShowAlert(run, "Error: ilegal record in NDB section at %16zX", record.fileOffset());
      return false;
    }
    // The region field is read just below, and a collected record is read again later by
    // WriteAirportNdb, which does not test the size itself.
    if (record.size() < R::kSubrecords) {
      ReportDamage(run, "NDB record", record.fileOffset());
      return false;
    }
    // One 32-bit field holds two codes: the airport ident in the bits above the shift and the
    // region in those under kRegionMask. An airport part of 0 means that the NDB belongs to no
    // airport.
    uint32_t airport = record.u32(R::kRegion) >> R::kAirportShift;
    if (airportPass) {
      if (airport != 0) {
        // The name is left empty here; WriteAirportNdb fills it in when it writes the entry.
        run.AirportNdbEntries.push_back(NdbEntry{DecodeIdentUnshifted(airport), record, {}});
      }
    } else if (airport == 0) {
      WriteNdb(record);
    }
    return true;
  });
}

void NdbSection::WriteNdb(const ByteView& record) {
  currentName = ReadNdbName(run, record);
  const char* type = NdbTypeKeyword(record.u16(R::kType));
  // The altitude has four decimals here but two in the airport form: 1500 millimetres become
  // "1.5000M" here and "1.50M" there. The frequency is in kilohertz, so 350000 Hz gives "350.000".
  WriteFormatted(run.XmlOut,
                 "<Ndb\n"
                 "  lat=\"%s\"\n"
                 "  lon=\"%s\"\n"
                 "  alt=\"%.4fM\"\n"
                 "  type=\"%s\"\n"
                 "  frequency=\"%.3f\"\n"
                 "  range=\"%.1fN\"\n"
                 "  magvar=\"%.2f\"\n"
                 "  region=\"%s\"\n"
                 "  ident=\"%s\"\n"
                 "  name=\"%s\">\n"
                 "</Ndb>\n\n",
                 LatitudeText(record.u32(R::kLatitude)).view(), LongitudeText(record.u32(R::kLongitude)).view(),
                 record.i32(R::kAltitude) * kMillimetresToMetres, type, record.u32(R::kFrequency) * kHertzToKilohertz,
                 record.f32(R::kRange) * kMetresToNauticalMiles,
                 static_cast<double>(record.f32(R::kMagvar)), DecodeRegion(record.u32(R::kRegion) & R::kRegionMask).c_str(),
                 DecodeIdent(record.u32(R::kIdent)).c_str(), EscapeAttribute(currentName).c_str());
}

void WriteAirportNdb(RunState& run, NdbEntry& entry) {
  const ByteView& record = entry.Record;
  // The name is stored in the caller's entry, not in a local, so it can still be read there after
  // this call.
  entry.Name = ReadNdbName(run, record);
  const char* type = NdbTypeKeyword(record.u16(R::kType));
  // An unknown type keeps the two blanks of the top-level form.
  const char* typeIndent = *type == '\0' ? "  " : "    ";
  // Unlike the top-level form, this element closes itself with "/>" and has no separate end tag.
  WriteFormatted(run.XmlOut,
                 "  <Ndb\n"
                 "    lat=\"%s\"\n"
                 "    lon=\"%s\"\n"
                 "    alt=\"%.2fM\"\n"
                 "%stype=\"%s\"\n"
                 "    frequency=\"%.3f\"\n"
                 "    range=\"%.1fN\"\n"
                 "    magvar=\"%.2f\"\n"
                 "    region=\"%s\"\n"
                 "    ident=\"%s\"\n"
                 "    name=\"%s\"/>\n\n",
                 LatitudeText(record.u32(R::kLatitude)).view(), LongitudeText(record.u32(R::kLongitude)).view(),
                 record.i32(R::kAltitude) * kMillimetresToMetres, typeIndent, type,
                 record.u32(R::kFrequency) * kHertzToKilohertz,
                 record.f32(R::kRange) * kMetresToNauticalMiles, static_cast<double>(record.f32(R::kMagvar)),
                 DecodeRegion(record.u32(R::kRegion) & R::kRegionMask).c_str(),
                 DecodeIdent(record.u32(R::kIdent)).c_str(), EscapeAttribute(entry.Name).c_str());
}

}  // namespace tarnwick

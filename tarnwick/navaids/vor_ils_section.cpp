#include "tarnwick/navaids/vor_ils_section.h"


#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/record_walk.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"
#include "tarnwick/driver/xml_text.h"
#include "tarnwick/navaids/navaid_delete.h"

namespace tarnwick {

using R = VorIlsRecord;

namespace {

// The keyword of a VOR type, or null for a type without one. A plain C text,
// so that the element's one format call stays on the formatter's fast path.
const char* VorTypeKeyword(uint32_t type) {
  switch (type) {
    case 1: return "TERMINAL";
    case 2: return "LOW";
    case 3: return "HIGH";
    case 5: return "VOT";
    default: return nullptr;
  }
}

const char* VorTypeText(RunState& run, uint32_t type) {
  const char* keyword = VorTypeKeyword(type);
  if (keyword) return keyword;
  ShowAlert(run, "Error: unknown VOR Type");
  return "";
}

}  // namespace

std::string_view VorTypeName(RunState& run, uint32_t type) { return VorTypeText(run, type); }

// Walks the records of one subsection. Both passes walk the same way and
// check the same things, so a damaged record ends the walk in both; damage is
// reported once per run.
void VorIlsSection::DisassembleSubsection(uint32_t, uint32_t count, uint32_t offset, uint32_t size) {
  uint32_t counter = 0;
  WalkRecords(run, SubsectionData(offset, size), "VOR/ILS record", [&](const ByteView& record) {
    if (++counter > count) ShowAlert(run, "Warning: more records in Navaid section than expected");
    if (TakeNavaidDeleteRecord(run, SectionType(), record, airportPass)) return true;
    if (record.u16(RecordHeader::kId) != R::kId) {
      ShowAlert(run, "Error: ilegal record in navaid section at %16zX", record.fileOffset());
      return false;
    }
    bool ils = record.u8(R::kType) == R::kTypeIls;
    size_t fixedPart = ils ? R::kIlsSubrecords : R::kVorSubrecords;
    if (record.size() < fixedPart) {
      ReportDamage(run, "VOR/ILS record", record.fileOffset());
      return false;
    }
    if (airportPass) {
      if (ils) CollectIls(record);
    } else if (!ils) {
      WriteVor(record);
    }
    return true;
  });
}

// Every ILS is collected, also one without an owning airport (its airport
// ident is then empty and no runway can ask for it).
void VorIlsSection::CollectIls(const ByteView& record) {
  run.IlsEntries.push_back(IlsEntry{DecodeIdent(record.u32(R::kIdent)),
                                    DecodeIdentUnshifted(record.u32(R::kRegion) >> R::kAirportShift), record});
}

void VorIlsSection::WriteVor(const ByteView& record) {
  currentRecord = record;
  currentName.clear();
  currentDme = ByteView();
  WalkRecords(run, record.tail(R::kVorSubrecords), "VOR subrecord", [&](const ByteView& sub) {
    switch (sub.u16(RecordHeader::kId)) {
      case R::kNameId:
        currentName = DecodeName(sub);
        return true;
      case R::kDmeId:
        if (sub.size() < R::kDmeSize) {
          ReportDamage(run, "DME subrecord", sub.fileOffset());
          return false;
        }
        currentDme = sub;  // a later DME replaces an earlier one
        return true;
      default:
        ShowAlert(run, "Internal Error: unknown subrecord in VOR");
        return true;
    }
  });

  // Each element is formatted in one call: the templates follow each other
  // as adjacent literals, in the order of the attributes.
  XmlFile& out = run.XmlOut;
  const char* type = VorTypeText(run, record.u8(R::kType));
  bool nav = record.u8(R::kFlags) & R::kFlagNavigation;
  WriteFormatted(out,
                 "<Vor\n"
                 "  lat=\"%s\"\n"
                 "  lon=\"%s\"\n"
                 "  alt=\"%.2fM\"\n"
                 "  type=\"%s\"\n"
                 "  frequency=\"%.3f\"\n"
                 "  magvar=\"%.2f\"\n"
                 "  region=\"%s\"\n"
                 "  ident=\"%s\"\n"
                 "  name=\"%s\"\n"
                 "%s",
                 LatitudeText(record.u32(R::kLatitude)).view(), LongitudeText(record.u32(R::kLongitude)).view(),
                 record.i32(R::kAltitude) * kMillimetresToMetres, type, record.u32(R::kFrequency) * kHertzToMegahertz,
                 static_cast<double>(record.f32(R::kMagvar)),
                 DecodeRegion(record.u32(R::kRegion) & R::kRegionMask).c_str(),
                 DecodeIdent(record.u32(R::kIdent)).c_str(), EscapeAttribute(currentName).c_str(),
                 nav ? "  nav=\"TRUE\"\n  dmeOnly=\"FALSE\"\n" : "  nav=\"FALSE\"\n  dmeOnly=\"TRUE\"\n");

  // Without a DME the end tag follows directly and no blank line comes after it.
  if (currentDme.empty()) {
    WriteText(out, "  dme=\"FALSE\">\n</Vor>\n");
    return;
  }
  const ByteView& dme = currentDme;
  WriteFormatted(out,
                 "  dme=\"TRUE\">\n"
                 "  <Dme\n"
                 "    lat=\"%s\"\n"
                 "    lon=\"%s\"\n"
                 "    alt=\"%.3f\"\n"
                 "    range=\"%.2fN\" />\n"
                 "</Vor>\n\n",
                 LatitudeText(dme.u32(R::kSubLatitude)).view(), LongitudeText(dme.u32(R::kSubLongitude)).view(),
                 dme.i32(R::kSubAltitude) * kMillimetresToMetres, dme.f32(R::kSubRange) * kMetresToNauticalMiles);
}

}  // namespace tarnwick

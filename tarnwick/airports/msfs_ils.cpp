/*
 * Writes collected ILS records as Ils elements, either inside a runway end or directly under the
 * airport. Both paths take entries out of the run state's list and share WriteMsfsIls. The runway
 * path takes one entry by airport and ident; the airport path takes whatever remains, so it has to
 * come after the runways.
 */
#include "tarnwick/airports/msfs_ils.h"

#include <string>

#include "tarnwick/airports/msfs_values.h"
#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/record_walk.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"
#include "tarnwick/navaids/ils_writer.h"
#include "tarnwick/navaids/vor_ils_section.h"

namespace tarnwick {

using R = VorIlsRecord;

void WriteMsfsIls(RunState& run, const IlsEntry& entry, std::string_view indent, const char* end) {
  const ByteView& record = entry.Record;
  // `parts` owns what the three references below name, so it has to live until the element is
  // finished.
  IlsSubrecords parts = ReadIlsSubrecords(run, record);
  const std::string& name = parts.name;
  const ByteView& glideSlope = parts.glideSlope;
  const ByteView& dme = parts.dme;

  XmlFile& out = run.XmlOut;
  MsfsElement ils(indent, "Ils");
  ils.Attribute("ident", entry.Ident)
      .Latitude("lat", record.u32(R::kLatitude))
      .Longitude("lon", record.u32(R::kLongitude))
      .Millimetres("alt", record.i32(R::kAltitude))
      .F32("heading", record.f32(R::kIlsHeading))
      .Attribute("frequency", FormatMegahertz(record.u32(R::kFrequency)));
  // `end` does two jobs: it gives the attribute its value, and being null it marks a child of the
  // airport, which is followed by a blank line.
  if (end) ils.Attribute("end", end);
  ils.F32("range", record.f32(R::kRange))
      .F32("magvar", record.f32(R::kMagvar))
      .F32("width", record.f32(R::kIlsWidth))
      .Text("name", name)
      .Flag("backCourse", record.u8(R::kFlags) & R::kFlagBackCourse);
  // An empty view stands for a missing subrecord. Only when both are missing can the element do
  // without an end tag.
  if (glideSlope.empty() && dme.empty()) {
    ils.WriteEmpty(out, end == nullptr);
    return;
  }
  ils.WriteOpen(out);
  std::string inner = std::string(indent) + "  ";
  if (!glideSlope.empty()) {
    MsfsElement e(inner, "GlideSlope");
    e.Latitude("lat", glideSlope.u32(R::kSubLatitude))
        .Longitude("lon", glideSlope.u32(R::kSubLongitude))
        .Millimetres("alt", glideSlope.i32(R::kSubAltitude))
        .F32("pitch", glideSlope.f32(R::kSubPitch))
        .F32("range", glideSlope.f32(R::kSubRange));
    e.WriteEmpty(out);
  }
  if (!dme.empty()) {
    MsfsElement e(inner, "Dme");
    e.Latitude("lat", dme.u32(R::kSubLatitude))
        .Longitude("lon", dme.u32(R::kSubLongitude))
        .Millimetres("alt", dme.i32(R::kSubAltitude))
        .F32("range", dme.f32(R::kSubRange));
    e.WriteEmpty(out);
  }
  // An airport's own children are followed by a blank line.
  WriteText(out, std::string(indent) + (end == nullptr ? "</Ils>\n\n" : "</Ils>\n"));
}

void WriteMsfsRunwayIls(RunState& run, std::string_view airportIdent, uint32_t ilsCode, bool primary) {
  std::string ident = DecodeIdentUnshifted(ilsCode);
  // Must come before the search, or a run with no ILS entries at all would raise the alert for
  // each runway end that names one.
  if (run.IlsEntries.empty()) return;
  // The ident alone is not enough, so the search is limited to this airport's entries. The match
  // leaves the list and is therefore not written again under the airport.
  auto entry = run.IlsEntries.TakeFirst(airportIdent, [&](const IlsEntry& e) { return e.Ident == ident; });
  if (!entry) {
    // The alert formats with %s, which needs a terminated string; a string_view does not promise
    // one.
    std::string airport(airportIdent);
    ShowAlert(run, "ILS %s of airport %s not found", ident.c_str(), airport.c_str());
    return;
  }
  WriteMsfsIls(run, *entry, "    ", primary ? "PRIMARY" : "SECONDARY");
}

void WriteMsfsAirportIls(RunState& run, std::string_view airportIdent) {
  run.IlsEntries.TakeAll(airportIdent, [&](const IlsEntry& ils) { WriteMsfsIls(run, ils, "  ", nullptr); });
}

}  // namespace tarnwick

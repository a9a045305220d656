/*
 * Writes the Ils elements that stand inside a Runway element. FindIls takes a matching entry out
 * of the run's list and passes it to WriteIls, which has ReadIlsSubrecords gather the name, glide
 * slope and DME before any output. The list must be filled before the runways are written, and
 * each entry taken is gone for later calls.
 */
#include "tarnwick/navaids/ils_writer.h"

#include <string>

#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/record_walk.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"
#include "tarnwick/driver/xml_text.h"
#include "tarnwick/navaids/vor_ils_section.h"

namespace tarnwick {

using R = VorIlsRecord;

void FindIls(RunState& run, std::string_view airportIdent, uint32_t ilsCode, bool primary) {
  std::string ident = DecodeIdentUnshifted(ilsCode);
  if (run.IlsEntries.empty()) return;
  // The list is searched under the airport's ident, and the lambda narrows the search to the ILS
  // ident. If two entries agree in both, this call takes the first and leaves the second for a
  // later call.
  auto entry = run.IlsEntries.TakeFirst(airportIdent, [&](const IlsEntry& e) { return e.Ident == ident; });
  if (!entry) {
    // A string_view need not end in a zero byte, which c_str() for the %s below guarantees, hence
    // the copy.
    std::string airport(airportIdent);
    ShowAlert(run, "ILS %s of airport %s not found", ident.c_str(), airport.c_str());
    return;
  }
  WriteIls(run, *entry, primary);
}

IlsSubrecords ReadIlsSubrecords(RunState& run, const ByteView& record) {
  IlsSubrecords parts;
  WalkRecords(run, record.tail(R::kIlsSubrecords), "ILS subrecord", [&](const ByteView& sub) {
    switch (sub.u16(RecordHeader::kId)) {
      case R::kGlideSlopeId:
        // WriteIls later reads the fields of this view without checking its size, so a short
        // subrecord must not be stored. Parts found before it are kept, and the Ils element is
        // still written with them.
        if (sub.size() < R::kGlideSlopeSize) {
          ReportDamage(run, "glide slope subrecord", sub.fileOffset());
          return false;
        }
        parts.glideSlope = sub;
        return true;
      case R::kDmeId:
        if (sub.size() < R::kDmeSize) {
          ReportDamage(run, "DME subrecord", sub.fileOffset());
          return false;
        }
        parts.dme = sub;
        return true;
      case R::kNameId:
        parts.name = DecodeName(sub);
        return true;
      default:
        return true;  // other subrecords of an ILS are not written
    }
  });
  return parts;
}

void WriteIls(RunState& run, const IlsEntry& entry, bool primary) {
  const ByteView& record = entry.Record;
  // The name is an attribute of the opening tag but is stored behind the fixed fields, so the
  // subrecords must be read before the first line is written.
  IlsSubrecords parts = ReadIlsSubrecords(run, record);
  const std::string& name = parts.name;
  const ByteView& glideSlope = parts.glideSlope;
  const ByteView& dme = parts.dme;

  XmlFile& out = run.XmlOut;
  // The stored units are converted on the way out: a frequency of 109500000 Hz becomes "109.500",
  // and a range of 50004 metres becomes "27.0N". The tag stays open for the children, even when
  // there are none.
  WriteFormatted(out,
                 "%s ident=\"%s\"\n"
                 "      lat=\"%s\"\n      lon=\"%s\"\n"
                 "      alt=\"%.2fM\"\n"
                 "      frequency=\"%.3f\"\n"
                 "      range=\"%.1fN\"\n"
                 "      magvar=\"%.2f\"\n"
                 "%s"
                 "      heading=\"%.2f\"\n"
                 "      width=\"%.2f\"\n"
                 "      name=\"%s\">\n",
                 primary ? "    <Ils end=\"PRIMARY\"" : "    <Ils end=\"SECONDARY\"", entry.Ident.c_str(),
                 LatitudeText(record.u32(R::kLatitude)).view(), LongitudeText(record.u32(R::kLongitude)).view(),
                 record.i32(R::kAltitude) * kMillimetresToMetres, record.u32(R::kFrequency) * kHertzToMegahertz,
                 record.f32(R::kRange) * kMetresToNauticalMiles, static_cast<double>(record.f32(R::kMagvar)),
                 record.u8(R::kFlags) & R::kFlagBackCourse ? "      backCourse=\"TRUE\"\n" : "      backCourse=\"FALSE\"\n",
                 static_cast<double>(record.f32(R::kIlsHeading)), static_cast<double>(record.f32(R::kIlsWidth)),
                 EscapeAttribute(name).c_str());
  // An empty view means that no usable glide slope was found. GlideSlope is written before Dme
  // whatever their order in the record.
  if (!glideSlope.empty()) {
    WriteFormatted(out,
                   "      <GlideSlope\n"
                   "        lat=\"%s\"\n"
                   "        lon=\"%s\"\n"
                   "        alt=\"%.2fM\"\n"
                   "        pitch=\"%.2f\"\n"
                   "        range=\"%.1fN\"/>\n",
                   LatitudeText(glideSlope.u32(R::kSubLatitude)).view(),
                   LongitudeText(glideSlope.u32(R::kSubLongitude)).view(),
                   glideSlope.i32(R::kSubAltitude) * kMillimetresToMetres,
                   static_cast<double>(glideSlope.f32(R::kSubPitch)),
                   glideSlope.f32(R::kSubRange) * kMetresToNauticalMiles);
  }
  if (!dme.empty()) {
    WriteFormatted(out,
                   "      <Dme\n"
                   "        lat=\"%s\"\n"
                   "        lon=\"%s\"\n"
                   "        alt=\"%.2fM\"\n"
                   "        range=\"%.1fN\"/>\n",
                   LatitudeText(dme.u32(R::kSubLatitude)).view(), LongitudeText(dme.u32(R::kSubLongitude)).view(),
                   dme.i32(R::kSubAltitude) * kMillimetresToMetres, dme.f32(R::kSubRange) * kMetresToNauticalMiles);
  }
  WriteText(out, "    </Ils>\n\n");
}

}  // namespace tarnwick

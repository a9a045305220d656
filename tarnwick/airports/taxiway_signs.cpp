#include "tarnwick/airports/taxiway_signs.h"

#include <cmath>
#include <string_view>

#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/association_lists.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"
#include "tarnwick/driver/xml_text.h"

namespace tarnwick {

namespace {

// Degrees per metre northwards: a meridian of 40,007,000 m.
constexpr double kNorthDegreesPerMetre = 360.0 / 40007000.0;
// Degrees per metre eastwards at the equator: the compiler places signs on
// the equatorial circumference of 40,074,999.97 m (an east radius of
// 6,378,134.34 m); with the meridian's length they came out some 2 m off.
constexpr double kEastDegreesPerMetre = 360.0 / 40074999.97;
// The radian factor the compiler uses, a little below pi/180.
constexpr double kRadiansPerDegree = 0.017453292519444445;

// Taxiway sign record: the scenery-object head, the u32 number of signs at
// 0x2C, the signs from 0x30.
constexpr size_t kSignCount = 0x2C;
constexpr size_t kSigns = 0x30;
// One sign: f32 easting, f32 northing, u16 heading, u8 size, u8
// justification, then the label up to its zero byte.
constexpr size_t kLabel = 12;

}  // namespace

double SignLatitude(uint32_t latitudeCode, double northing) {
  return LatitudeDegrees(latitudeCode) + northing * kNorthDegreesPerMetre;
}

double SignLongitude(uint32_t latitudeCode, uint32_t longitudeCode, double easting) {
  return LongitudeDegrees(longitudeCode) +
         easting * kEastDegreesPerMetre / std::cos(LatitudeDegrees(latitudeCode) * kRadiansPerDegree);
}

void WriteTaxiwaySign(RunState& run, const TaxiwaySignEntry& entry) {
  const ByteView& record = entry.Record;
  auto count = record.getU32(kSignCount);
  if (!count) {
    ReportDamage(run, "taxiway sign record", record.fileOffset());
    return;
  }
  size_t pos = kSigns;
  for (uint32_t i = 0; i < *count; ++i) {
    // A sign lies whole in the record when its label's zero byte does.
    ByteView rest = record.tail(pos);
    std::string_view label = rest.cstr(kLabel);
    if (!rest.has(0, kLabel) || label.size() == rest.size() - kLabel) {
      ReportDamage(run, "taxiway sign", record.fileOffset() + pos);
      return;
    }
    WriteFormatted(run.XmlOut,
                   "  <TaxiwaySign\n"
                   "    lat=\"%s\"\n"
                   "    lon=\"%s\"\n"
                   "    heading=\"%.2f\"\n"
                   "    size=\"SIZE%d\"\n"
                   "%s"
                   "    label=\"%s\"/>\n\n",
                   LatitudeDegreesText(SignLatitude(entry.Latitude, rest.f32(4))).view(),
                   LongitudeDegreesText(SignLongitude(entry.Latitude, entry.Longitude, rest.f32(0))).view(),
                   rest.u16(8) * kHeading16ToDegrees, rest.u8(10),
                   rest.u8(11) == 1 ? "    justification=\"LEFT\"\n" : "    justification=\"RIGHT\"\n",
                   EscapeAttribute(label).c_str());
    // Every sign starts at an even offset in the file.
    pos += kLabel + label.size() + 1;
    if ((record.fileOffset() + pos) % 2 != 0) ++pos;
  }
}

}  // namespace tarnwick

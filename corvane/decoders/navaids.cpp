#include "corvane/decoders/navaids.h"

#include <optional>
#include <span>
#include <string_view>

#include "corvane/driver/byte_view.h"
#include "corvane/driver/formatting.h"
#include "corvane/driver/output.h"
#include "corvane/driver/run_state.h"

namespace corvane {

namespace {

// Fixed fields of each record kind: a record size below these is damage.
constexpr size_t kVorFixedSize = 40;      // up to the name or DME subrecord
constexpr size_t kVorDmeSize = 24;        // the DME subrecord of a VOR, at +40
constexpr size_t kIlsFixedSize = 56;      // up to the first ILS subrecord
constexpr size_t kGlideSlopeSize = 28;    // ILS subrecord 0x15
constexpr size_t kIlsDmeSize = 24;        // ILS subrecord 0x16
constexpr size_t kNdbFixedSize = 40;      // up to the name subrecord
constexpr size_t kMarkerFixedSize = 28;
constexpr size_t kWaypointFixedSize = 28;  // up to the first route
constexpr size_t kRouteSize = 33;
constexpr size_t kSubrecordHeadSize = 6;  // u16 id, u32 size

constexpr uint16_t kGlideSlopeId = 0x15;
constexpr uint16_t kIlsDmeId = 0x16;
constexpr uint16_t kNameId = 0x19;

constexpr uint8_t kIlsType = 4;
constexpr uint32_t kTerminalWaypointMark = 6;  // low 4 bits of the ident field

const char* const kVorTypeWords[] = {" ", "TERMINAL", "LOW", "HIGH", "", "VOT"};  // 4: ILS, never written
const char* const kIlsEndWords[] = {"PRIMARY", "SECONDARY"};
const char* const kNdbTypeWords[] = {"COMPASS_POINT", "MH", "H", "HH"};
const char* const kMarkerTypeWords[] = {"INNER", "MIDDLE", "OUTER", "BACKCOURSE"};
const char* const kWaypointTypeWords[] = {" ", "NAMED", "UNNAMED", "VOR", "NDB", "OFF_ROUTE", "IAF", "FAF"};
const char* const kRouteTypeWords[] = {" ", "VICTOR", "JET", "BOTH"};

const KeywordTable VorTypeWords{kVorTypeWords, 6};
const KeywordTable IlsEndWords{kIlsEndWords, 2};
const KeywordTable NdbTypeWords{kNdbTypeWords, 4};
const KeywordTable MarkerTypeWords{kMarkerTypeWords, 4};
const KeywordTable WaypointTypeWords{kWaypointTypeWords, 8};
const KeywordTable RouteTypeWords{kRouteTypeWords, 4};

using FieldText = char[kFieldTextSize];

// The latitude (at latitudeAt) and longitude (at longitudeAt) of a record.
struct Position {
  double latitude;
  double longitude;
};
Position PositionAt(const ByteView& view, size_t latitudeAt, size_t longitudeAt) {
  return Position{DecodeLatitude(view.i32(latitudeAt)), DecodeLongitude(view.i32(longitudeAt))};
}

// How the records of one band are walked.
struct BandWalk {
  const char* what;  // named in the damage report
  size_t fixedSize;  // a record size below this is damage
  bool shortSize;    // the size is the u16 at +2 instead of the u32
  bool counted;      // the walk also ends after `count` records
};

// Hands each record of the band to `visit` as a view of exactly its size.
// A record whose head or size does not fit the band, or whose size is below
// its fixed fields, is reported and ends the walk.
template <typename Visit>
void WalkBand(RunState& run, const BandWalk& walk, uint32_t count, uint32_t offset, uint32_t length,
              Visit&& visit) {
  auto band = run.File.sub(offset, length);
  if (!band) {
    if (run.SliceFrom == 0) ReportDamage(run, "band", offset);
    return;
  }
  size_t at = 0;
  for (uint32_t read = 0; (!walk.counted || read < count) && at < band->size && at < run.SliceTo; ++read) {
    bool headFits = band->has(at, walk.shortSize ? 4 : kSubrecordHeadSize);
    size_t size = walk.shortSize ? band->u16(at + 2) : band->u32(at + 2);
    if (!headFits || size < walk.fixedSize || !band->has(at, size)) {
      if (at >= run.SliceFrom) ReportDamage(run, walk.what, band->fileOffset + at);
      return;
    }
    if (at >= run.SliceFrom) visit(*band->sub(at, size));
    at += size;
  }
}

// The subrecord at `at` of the record, as a view of its size. Nothing, and
// the damage reported, when its head or size does not fit the record or its
// size is below `fixedSize`.
std::optional<ByteView> SubrecordAt(RunState& run, const ByteView& record, size_t at, size_t fixedSize,
                                    const char* what) {
  auto head = record.sub(at, kSubrecordHeadSize);
  size_t size = head ? head->u32(2) : 0;
  if (!head || size < fixedSize || !record.has(at, size)) {
    ReportDamage(run, what, record.fileOffset + at);
    return std::nullopt;
  }
  return record.sub(at, size);
}

// The name of a name subrecord at `at` (text from its +6, up to its zero byte
// or its end); empty, and the damage reported, when it does not fit.
std::string_view NameAt(RunState& run, const ByteView& record, size_t at, const char* what) {
  auto name = SubrecordAt(run, record, at, kSubrecordHeadSize, what);
  return name ? name->text(kSubrecordHeadSize) : std::string_view();
}

// One VOR record (also an ILS record, which is only gathered).
void DecodeVor(RunState& run, const ByteView& record) {
  const Settings& settings = run.Settings;
  uint32_t offset = static_cast<uint32_t>(record.fileOffset);
  if (!settings.terseOutput) WriteOffsetComment(run, "VOR", offset);
  Position where = PositionAt(record, 12, 8);
  if (OutsideCircle(settings, where.latitude, where.longitude)) return;
  uint8_t type = record.u8(6);
  if (type == kIlsType) {
    AppendGathered(run.Lists.IlsList, offset, 0);
    return;
  }
  uint8_t flags = record.u8(7);
  if (!settings.terseOutput) {
    WriteOffsetComment(run, "Vor", offset);
    WriteFormatted(run, "<!-- VOR flags, 0x%.X-->\n", static_cast<unsigned>(flags));
  }

  // Flags above 15: a 24-byte DME subrecord at +40, the name subrecord after it.
  bool withDme = flags > 15;
  std::optional<ByteView> dme;
  std::string_view name;
  if (withDme) {
    dme = record.sub(kVorFixedSize, kVorDmeSize);
    if (dme)
      name = NameAt(run, record, kVorFixedSize + kVorDmeSize, "VOR subrecord");
    else
      ReportDamage(run, "VOR subrecord", offset + kVorFixedSize);
  } else {
    name = NameAt(run, record, kVorFixedSize, "VOR subrecord");
  }

  FieldText lat, lon, alt, range, region, ident;
  WriteFormatted(run, "\t<Vor lat=\"%s\" lon=\"%s\" alt=%s type=\"%s\"\n\t\tfrequency=\"%0.3lf\" magvar=\"%0.2lf\"",
                 FormatCoordinate(settings, where.latitude, lat), FormatCoordinate(settings, where.longitude, lon),
                 FormatAltitude(settings, record.i32(16), alt), Keyword(VorTypeWords, type), record.i32(20) * 1e-6,
                 MagvarDegrees(record.f32(28)));
  WriteFormatted(run, " range=%s region=\"%s\"\n\t\tident=\"%s\" name=", FormatRange(settings, record.f32(24), range),
                 UnpackRegion(record.u32(36), region), UnpackIdent(record.u32(32), ident));
  WriteQuoted(run, name);
  switch (flags) {
    case 1: WriteText(run, " dme=\"FALSE\" dmeOnly=\"FALSE\" >\n"); break;
    case 16: WriteText(run, " dme=\"TRUE\" dmeOnly=\"TRUE\" >\n"); break;
    case 17:
    case 49: WriteText(run, " dme=\"TRUE\" dmeOnly=\"FALSE\" >\n"); break;
    default: WriteText(run, " >\n"); break;  // other flags: the start tag is still closed
  }
  if (dme) {
    Position at = PositionAt(*dme, 12, 8);
    WriteFormatted(run, "\t\t<Dme lat=\"%s\" lon=\"%s\" alt=%s range=%s />\n",
                   FormatCoordinate(settings, at.latitude, lat), FormatCoordinate(settings, at.longitude, lon),
                   FormatAltitude(settings, dme->i32(16), alt), FormatRange(settings, dme->f32(20), range));
  }
  WriteText(run, "\t</Vor>\n\n");
}

// The ILS subrecord at `at`: glide slopes and DMEs must hold their fields.
std::optional<ByteView> IlsSubrecordAt(RunState& run, const ByteView& record, size_t at) {
  uint16_t id = record.u16(at);
  size_t fixedSize = id == kGlideSlopeId ? kGlideSlopeSize : id == kIlsDmeId ? kIlsDmeSize : kSubrecordHeadSize;
  return SubrecordAt(run, record, at, fixedSize, "ILS subrecord");
}

void DecodeNdb(RunState& run, const ByteView& record) {
  const Settings& settings = run.Settings;
  Position where = PositionAt(record, 16, 12);
  if (OutsideCircle(settings, where.latitude, where.longitude)) return;
  if (!settings.terseOutput) WriteOffsetComment(run, "NDB", static_cast<uint32_t>(record.fileOffset));
  std::string_view name = NameAt(run, record, kNdbFixedSize, "NDB subrecord");
  FieldText lat, lon, alt, range, region, ident;
  WriteFormatted(run, "\t<Ndb type=\"%s\" name=", Keyword(NdbTypeWords, record.u16(6)));
  WriteQuoted(run, name);
  WriteFormatted(run,
                 " lat=\"%s\" lon=\"%s\"\n\t\talt=%s frequency=\"%0.2lf\" range=%s magvar=\"%0.2lf\"\n"
                 "\t\tregion=\"%s\" ident=\"%s\" />\n\n",
                 FormatCoordinate(settings, where.latitude, lat), FormatCoordinate(settings, where.longitude, lon),
                 FormatAltitude(settings, record.i32(20), alt), record.i32(8) * 0.001,
                 FormatRange(settings, record.f32(24), range), MagvarDegrees(record.f32(28)),
                 UnpackRegion(record.u32(36), region), UnpackIdent(record.u32(32), ident));
}

void DecodeMarker(RunState& run, const ByteView& record) {
  const Settings& settings = run.Settings;
  Position where = PositionAt(record, 12, 8);
  if (OutsideCircle(settings, where.latitude, where.longitude)) return;
  FieldText lat, lon, alt, region, ident;
  uint32_t regionField = record.u32(24);
  const char* regionText = regionField == 0 ? "0" : UnpackRegion(regionField, region);
  if (!settings.terseOutput) WriteOffsetComment(run, "Marker", static_cast<uint32_t>(record.fileOffset));
  WriteFormatted(run,
                 "\t<Marker type=\"%s\" lat=\"%s\" lon=\"%s\"\n\t\talt=%s heading=\"%0.2lf\" region=\"%s\" "
                 "ident=\"%s\" />\n\n",
                 Keyword(MarkerTypeWords, record.u8(7)), FormatCoordinate(settings, where.latitude, lat),
                 FormatCoordinate(settings, where.longitude, lon), FormatAltitude(settings, record.i32(16), alt),
                 record.u16(5) * 0.005514705882352941, regionText, UnpackIdent(record.u32(20), ident));
}

// The head of a waypoint element: top level, or two tabs deep and
// self-closed for a terminal waypoint inside its airport.
void WriteWaypointHead(RunState& run, const ByteView& record, bool terminal) {
  const Settings& settings = run.Settings;
  Position where = PositionAt(record, 12, 8);
  FieldText lat, lon, region, ident;
  const char* latText = FormatCoordinate(settings, where.latitude, lat);
  const char* lonText = FormatCoordinate(settings, where.longitude, lon);
  const char* type = Keyword(WaypointTypeWords, record.u8(6));
  double magvar = MagvarDegrees(record.f32(16));
  const char* regionText = UnpackRegion(record.u32(24), region);
  const char* identText = UnpackIdent(record.u32(20), ident);
  if (terminal)
    WriteFormatted(run,
                   "\t\t<Waypoint lat=\"%s\" lon=\"%s\" waypointType=\"%s\"\n\t\t\tmagvar=\"%0.2lf\" "
                   "waypointRegion=\"%s\" waypointIdent=\"%s\" />\n",
                   latText, lonText, type, magvar, regionText, identText);
  else
    WriteFormatted(run,
                   "\t<Waypoint lat=\"%s\" lon=\"%s\" waypointType=\"%s\"\n\t\tmagvar=\"%0.2lf\" "
                   "waypointRegion=\"%s\" waypointIdent=\"%s\"",
                   latText, lonText, type, magvar, regionText, identText);
}

// One end (previous or next) of a route: ident field at +0, region at +4,
// altitude minimum at +8 of the part.
void WriteRouteEnd(RunState& run, const ByteView& route, size_t at, const char* element) {
  FieldText region, ident;
  WriteFormatted(run,
                 "\t\t\t<%s waypointType=\"UNNAMED\" waypointRegion=\"%s\"\n\t\t\t\twaypointIdent=\"%s\" "
                 "altitudeMinimum=\"%0.3lf\" />\n",
                 element, UnpackRegion(route.u32(at + 4), region), UnpackIdent(route.u32(at), ident),
                 static_cast<double>(route.f32(at + 8)));
}

void DecodeWaypoint(RunState& run, const ByteView& record) {
  const Settings& settings = run.Settings;
  uint32_t offset = static_cast<uint32_t>(record.fileOffset);
  // Terminal waypoints belong to an airport, inside the circle or not.
  if ((record.u32(20) & 15) == kTerminalWaypointMark) {
    AppendGathered(run.Lists.TerminalWaypointList, offset, record.u32(24) >> 6);
    return;
  }
  Position where = PositionAt(record, 12, 8);
  if (OutsideCircle(settings, where.latitude, where.longitude)) return;
  if (!settings.terseOutput) WriteOffsetComment(run, "Waypoint", offset);

  // Routes from +28, 33 bytes apart, while a route starts more than 28 bytes
  // before the record's end; one that then does not fit is damage.
  size_t routes = 0;
  for (size_t at = kWaypointFixedSize; at + kWaypointFixedSize < record.size; at += kRouteSize) {
    if (!record.has(at, kRouteSize)) {
      ReportDamage(run, "route", record.fileOffset + at);
      break;
    }
    ++routes;
  }

  WriteWaypointHead(run, record, false);
  if (routes == 0) {
    WriteText(run, " />\n\n");
    return;
  }
  WriteText(run, " >\n");
  for (size_t i = 0; i < routes; ++i) {
    ByteView route = *record.sub(kWaypointFixedSize + i * kRouteSize, kRouteSize);
    WriteFormatted(run, "\t\t<Route routeType=\"%s\" name=\"%s\" >\n", Keyword(RouteTypeWords, route.u8(0)),
                   EscapeAttribute(route.sub(1, 8)->text(0)).c_str());
    if (route.u32(21) != 0) WriteRouteEnd(run, route, 21, "Previous");
    if (route.u32(9) != 0) WriteRouteEnd(run, route, 9, "Next");
    WriteText(run, "\t\t</Route>\n");
  }
  WriteText(run, "\t</Waypoint>\n\n");
}

// The record at a file offset, as a view of its size: nothing, and the damage
// reported, when it does not fit the file or is smaller than its fixed fields.
std::optional<ByteView> RecordAt(RunState& run, uint32_t offset, size_t fixedSize, const char* what) {
  auto head = run.File.sub(offset, kSubrecordHeadSize);
  size_t size = head ? head->u32(2) : 0;
  if (!head || size < fixedSize || !run.File.has(offset, size)) {
    ReportDamage(run, what, offset);
    return std::nullopt;
  }
  return run.File.sub(offset, size);
}

}  // namespace

void DecodeVors(RunState& run, uint32_t count, uint32_t offset, uint32_t length) {
  WalkBand(run, BandWalk{"VOR record", kVorFixedSize, false, true}, count, offset, length,
           [&run](const ByteView& record) { DecodeVor(run, record); });
}

void DecodeNdbs(RunState& run, uint32_t count, uint32_t offset, uint32_t length) {
  WalkBand(run, BandWalk{"NDB record", kNdbFixedSize, false, true}, count, offset, length,
           [&run](const ByteView& record) { DecodeNdb(run, record); });
}

void DecodeMarkers(RunState& run, uint32_t count, uint32_t offset, uint32_t length) {
  WalkBand(run, BandWalk{"marker record", kMarkerFixedSize, true, true}, count, offset, length,
           [&run](const ByteView& record) { DecodeMarker(run, record); });
}

void DecodeWaypoints(RunState& run, uint32_t count, uint32_t offset, uint32_t length) {
  WalkBand(run, BandWalk{"waypoint record", kWaypointFixedSize, false, false}, count, offset, length,
           [&run](const ByteView& record) { DecodeWaypoint(run, record); });
}

void WriteIls(RunState& run, uint32_t offset) {
  auto found = RecordAt(run, offset, kIlsFixedSize, "ILS record");
  if (!found) return;
  const ByteView& record = *found;
  const Settings& settings = run.Settings;

  // The first name subrecord names the ILS; glide slopes and DMEs become
  // children. A damaged subrecord ends both walks at the same place.
  std::string_view name;
  bool named = false;
  bool withChildren = false;
  for (size_t at = kIlsFixedSize; at < record.size;) {
    auto sub = IlsSubrecordAt(run, record, at);
    if (!sub) break;
    uint16_t id = sub->u16(0);
    if (id == kNameId && !named) {
      name = sub->text(kSubrecordHeadSize);
      named = true;
    }
    if (id == kGlideSlopeId || id == kIlsDmeId) withChildren = true;
    at += sub->size;
  }

  uint8_t flags = record.u8(7);
  // Children present although the flags announce none still get a parent.
  bool open = (flags & 0x0C) == 0x0C || (flags & 0x10) != 0 || withChildren;
  Position where = PositionAt(record, 12, 8);
  FieldText lat, lon, alt, range, ident;
  WriteFormatted(run,
                 "\t\t\t<Ils lat=\"%s\" lon=\"%s\"\n\t\t\t\talt=%s heading=\"%0.2lf\"\n"
                 "\t\t\t\tfrequency=\"%.3lf\" end=\"%s\" backCourse=\"%s\"\n"
                 "\t\t\t\trange=%s magvar=\"%.2lf\" ident=\"%s\" width=\"%.2lf\"\n\t\t\t\tname=",
                 FormatCoordinate(settings, where.latitude, lat), FormatCoordinate(settings, where.longitude, lon),
                 FormatAltitude(settings, record.i32(16), alt), static_cast<double>(record.f32(48)),
                 record.i32(20) * 1e-6, Keyword(IlsEndWords, record.u8(46) >> 4),
                 Keyword(BooleanWords, (flags >> 2) & 1), FormatRange(settings, record.f32(24), range),
                 MagvarDegrees(record.f32(28)), UnpackIdent(record.u32(32), ident),
                 static_cast<double>(record.f32(52)));
  WriteQuoted(run, name);
  WriteText(run, open ? ">\n" : " />\n");

  for (size_t at = kIlsFixedSize; at < record.size;) {
    auto sub = IlsSubrecordAt(run, record, at);
    if (!sub) break;
    uint16_t id = sub->u16(0);
    if (id == kGlideSlopeId) {
      Position point = PositionAt(*sub, 12, 8);
      WriteFormatted(run,
                     "\t\t\t\t<GlideSlope lat=\"%s\" lon=\"%s\"\n\t\t\t\t\talt=%s pitch=\"%.2lf\" range=%s />\n",
                     FormatCoordinate(settings, point.latitude, lat),
                     FormatCoordinate(settings, point.longitude, lon), FormatAltitude(settings, sub->i32(16), alt),
                     static_cast<double>(sub->f32(24)), FormatRange(settings, sub->f32(20), range));
    } else if (id == kIlsDmeId) {
      Position point = PositionAt(*sub, 12, 8);
      WriteFormatted(run, "\t\t\t\t<Dme lat=\"%s\" lon=\"%s\" alt=%s range=%s />\n",
                     FormatCoordinate(settings, point.latitude, lat),
                     FormatCoordinate(settings, point.longitude, lon), FormatAltitude(settings, sub->i32(16), alt),
                     FormatRange(settings, sub->f32(20), range));
    }
    at += sub->size;
  }
  if (open) WriteText(run, "\t\t\t</Ils>\n");
}

void WriteTerminalWaypoint(RunState& run, uint32_t offset) {
  auto record = RecordAt(run, offset, kWaypointFixedSize, "waypoint record");
  if (!record) return;
  if (!run.Settings.terseOutput) WriteOffsetComment(run, "Waypoint", offset);
  WriteWaypointHead(run, *record, true);
}

}  // namespace corvane

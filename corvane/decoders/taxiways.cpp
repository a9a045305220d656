/*
 * Turns the taxiway, parking and apron subrecords of an airport into XML text, reading each field
 * at a fixed byte position. Every writer takes the same path: SubrecordInFile hands it a
 * bounds-checked view, the entries are taken from that view one by one, and the size goes back to
 * the caller, which needs it to reach the next subrecord. An entry is checked for fit before its
 * text is started, so damaged input shortens a list but leaves no half-written entry. The writers
 * keep nothing between calls and may run in any order; settings, input, output and damage reports
 * all go through the RunState.
 */
#include "corvane/decoders/taxiways.h"

#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "corvane/decoders/subrecords.h"
#include "corvane/driver/byte_view.h"
#include "corvane/driver/formatting.h"
#include "corvane/driver/output.h"
#include "corvane/driver/run_state.h"

namespace corvane {

namespace {

constexpr size_t kHeadSize = 6;          // u16 id, u32 size
constexpr size_t kListHeadSize = 8;      // u16 count at +6, entries from +8
constexpr size_t kPointSize = 12;
constexpr size_t kParkingFixedSize = 20;  // airline codes follow, 4 bytes each
constexpr size_t kAirlineCodeSize = 4;
constexpr size_t kPathSize = 20;
constexpr size_t kTaxiNameSize = 8;
constexpr size_t kApronFixedSize = 9;        // u8 surface, u16 vertex count, vertices from +9
constexpr size_t kEdgeLightsFixedSize = 24;  // u16 vertex count at +8, vertices from +24
constexpr size_t kVertexSize = 8;            // u32 longitude, u32 latitude
constexpr size_t kApronFlagsSize = 8;        // the companion's draw flags are its byte +7

constexpr uint16_t kApronFlagsId = 0x30;
constexpr uint8_t kRunwayPath = 2;
constexpr uint8_t kReversed = 1;
constexpr uint32_t kFirstGateLetter = 12;  // name codes 12 .. 37: GATE_A .. GATE_Z
constexpr uint32_t kLastGateLetter = 37;

// The position of a word is what ties it to a stored code, so the blank third entry has to stay:
// without it ILS_HOLD_SHORT would move to the code before its own.
const char* const kPointTypeWords[] = {"NORMAL", "HOLD_SHORT", " ", "ILS_HOLD_SHORT"};
const char* const kPathTypeWords[] = {"TAXI", "RUNWAY", "PARKING", "PATH", "CLOSED"};
const char* const kEdgeWords[] = {"NONE", "SOLID", "DASHED", "SOLID_DASHED"};
const char* const kParkingTypeWords[] = {"RAMP_GA",         "RAMP_GA_SMALL", "RAMP_GA_MEDIUM", "RAMP_GA_LARGE",
                                         "RAMP_CARGO",      "RAMP_MIL_CARGO", "RAMP_MIL_COMBAT", "GATE_SMALL",
                                         "GATE_MEDIUM",     "GATE_HEAVY",     "DOCK_GA"};
const char* const kParkingNameWords[] = {"NONE",       "PARKING",   "N_PARKING",  "NE_PARKING",
                                         "E_PARKING",  "SE_PARKING", "S_PARKING", "SW_PARKING",
                                         "W_PARKING",  "NW_PARKING", "GATE",      "DOCK"};

// The second value of each table repeats the length of its array by hand, so a word added to an
// array needs the number here changed with it.
const KeywordTable PointTypeWords{kPointTypeWords, 4, 1};
const KeywordTable PathTypeWords{kPathTypeWords, 5, 1};
const KeywordTable EdgeWords{kEdgeWords, 4};
const KeywordTable ParkingTypeWords{kParkingTypeWords, 11, 1};
// The twelve words cover codes 0 to 11, and ParkingName treats 12 as GATE_A; kFirstGateLetter and
// this length have to agree.
const KeywordTable ParkingNameWords{kParkingNameWords, 12};

using FieldText = char[kFieldTextSize];

// The coordinate texts of a u32 longitude at `at` and a u32 latitude after it.
struct PositionText {
  FieldText lat, lon;
};
// Longitude is stored first and latitude four bytes later, the reverse of the order in which they
// are printed. The callers check beforehand that the eight bytes from `at` lie inside the view.
// The texts are overwritten on each call, so one PositionText serves a whole loop.
void FormatPosition(const Settings& settings, const ByteView& view, size_t at, PositionText& text) {
  FormatCoordinate(settings, DecodeLatitude(view.i32(at + 4)), text.lat);
  FormatCoordinate(settings, DecodeLongitude(view.i32(at)), text.lon);
}

// One Vertex line per 8-byte vertex from `first`, as many as `count` says
// and as far as they fit; the first that does not fit is reported.
void WriteVertices(RunState& run, const ByteView& subrecord, size_t first, uint16_t count, const char* indent,
                   const char* what) {
  PositionText text;
  for (size_t i = 0; i < count; ++i) {
    // With apron vertices starting at +9, the third one (i = 2) lies at 9 + 2 * 8 = 25.
    size_t at = first + i * kVertexSize;
    // The vertices lie at rising offsets, so once one does not fit, none after it can. Returning
    // here, rather than failing, lets the caller still write its closing tags.
    if (!subrecord.has(at, kVertexSize)) {
      ReportDamage(run, what, subrecord.fileOffset + at);
      return;
    }
    FormatPosition(run.Settings, subrecord, at, text);
    WriteFormatted(run, "%s<Vertex lat=\"%s\" lon=\"%s\" />\n", indent, text.lat, text.lon);
  }
}

// The parking name of a name code: the table words, then GATE_A to GATE_Z;
// codes above have no name.
std::string ParkingName(uint32_t code) {
  if (code < kFirstGateLetter) return Keyword(ParkingNameWords, code);
  if (code > kLastGateLetter) return "";
  char text[8];
  // Adding 53 takes the code to its ASCII letter: 12 + 53 = 65 is 'A' and 37 + 53 = 90 is 'Z'. The
  // two range checks above keep every other code away from this sum.
  FormatText(text, "GATE_%c", static_cast<char>(code + 53));
  return text;
}

// Push-back bits 6 and 7: none, left, right, or both.
const char* PushBackWord(uint8_t bits) {
  // BOTH is not the fourth side word, so the two bits go through this table instead of being used
  // as an index directly. A byte of 0x8A has 2 in its top bits, which gives RIGHT; its low six
  // bits, 10, are the name code GATE.
  static constexpr uint32_t kSideOfPushBack[] = {0, 1, 2, 5};  // NONE, LEFT, RIGHT, BOTH
  return Keyword(SideWords, kSideOfPushBack[bits >> 6 & 3]);
}

}  // namespace

// The number of points comes from the subrecord's size; the count stored at +6 is not consulted.
// The loop runs as long as a whole 12-byte entry fits, and `index` numbers the entries from 0.
uint32_t WriteTaxiwayPoints(RunState& run, const char* elementName, uint32_t offset, uint32_t /*identField*/) {
  auto found = SubrecordInFile(run, offset, kListHeadSize, "taxiway point subrecord");
  // The view is missing here, so the size is read again from the head. It can be 0, when not even
  // the head fits the file, and the caller has to cope with that.
  if (!found) return StoredSize(run, offset);
  const ByteView& points = *found;
  if (!run.Settings.terseOutput) WriteOffsetComment(run, elementName, offset);
  PositionText text;
  int index = 0;
  size_t at = kListHeadSize;
  for (; points.has(at, kPointSize); at += kPointSize, ++index) {
    // The type and direction bytes come first in the entry, so the position starts at +4 and ends
    // exactly at the entry's twelfth byte.
    FormatPosition(run.Settings, points, at + 4, text);
    WriteFormatted(run, "\t\t<%s index=\"%d\" type=\"%s\"\n\t\t\torientation=\"%s\" lat=\"%s\" lon=\"%s\" />\n",
                   elementName, index, Keyword(PointTypeWords, points.u8(at)),
                   points.u8(at + 1) == kReversed ? "REVERSE" : "FORWARD", text.lat, text.lon);
  }
  // Bytes left over are too few for another point. A subrecord of 33 bytes holds two, ending at 8
  // + 2 * 12 = 32, and the one byte after them is reported.
  if (at < points.size) ReportDamage(run, "taxiway point", points.fileOffset + at);
  return static_cast<uint32_t>(points.size);
}

uint32_t WriteTaxiwayParking(RunState& run, const char* elementName, uint32_t offset, uint32_t /*identField*/) {
  auto found = SubrecordInFile(run, offset, kListHeadSize, "taxiway parking subrecord");
  if (!found) return StoredSize(run, offset);
  const ByteView& parking = *found;
  auto size = static_cast<uint32_t>(parking.size);
  uint16_t count = parking.u16(6);
  // An empty list returns before the offset comment, so it leaves no trace in the output.
  if (count == 0) return size;
  const Settings& settings = run.Settings;
  if (!settings.terseOutput) WriteOffsetComment(run, elementName, offset);
  PositionText text;
  size_t at = kListHeadSize;
  for (unsigned long index = 0; index < count; ++index) {
    // Entries vary in length, so each is measured in two steps: the fixed 20 bytes must fit before
    // the code count at +3 can be read, and then the whole entry must fit. With two airline codes
    // it takes 20 + 2 * 4 = 28 bytes.
    auto fixed = parking.sub(at, kParkingFixedSize);
    uint8_t codes = fixed ? fixed->u8(3) : 0;
    auto entry = fixed ? parking.sub(at, kParkingFixedSize + codes * kAirlineCodeSize) : std::nullopt;
    if (!entry) {
      ReportDamage(run, "taxiway parking", parking.fileOffset + at);
      // The start of the next entry depends on the length of this one, so there is no way to skip
      // a damaged entry and go on.
      break;
    }
    uint8_t nameBits = entry->u8(0);
    // One 16-bit value holds two fields: the low four bits are the type and the upper twelve the
    // number. 0x0123 gives type 3 and number 18.
    uint16_t typeAndNumber = entry->u16(1);
    FormatPosition(settings, *entry, 12, text);
    WriteFormatted(run, "\t\t<%s pushBack=\"%s\" lat=\"%s\" lon=\"%s\"\n", elementName, PushBackWord(nameBits),
                   text.lat, text.lon);
    WriteFormatted(run, "\t\t\theading=\"%0.2lf\" radius=\"%.2lf\" name=\"%s\" type=\"%s\"\n",
                   static_cast<double>(entry->f32(8)), static_cast<double>(entry->f32(4)),
                   ParkingName(nameBits & 0x3F).c_str(), Keyword(ParkingTypeWords, typeAndNumber & 15));
    WriteFormatted(run, "\t\t\tnumber=\"%d\" index=\"%lu\"", typeAndNumber >> 4, index);
    if (codes > 0) {
      std::string list;
      for (size_t i = 0; i < codes; ++i) {
        if (i > 0) list += ',';
        // The result of sub is used without a test because `entry` was cut to include all its
        // codes.
        list += entry->sub(kParkingFixedSize + i * kAirlineCodeSize, kAirlineCodeSize)->text(0);
      }
      WriteFormatted(run, "\n\t\t\tairlineCodes=\"%s\"", EscapeAttribute(list).c_str());
    }
    WriteText(run, " />\n");
    // The step is the full entry, airline codes included; a fixed step of 20 would read the codes
    // as the next parking.
    at += entry->size;
  }
  return size;
}

uint32_t WriteTaxiwayPaths(RunState& run, const char* elementName, uint32_t offset, uint32_t /*identField*/) {
  auto found = SubrecordInFile(run, offset, kListHeadSize, "taxiway path subrecord");
  if (!found) return StoredSize(run, offset);
  const ByteView& paths = *found;
  if (!run.Settings.terseOutput) WriteOffsetComment(run, elementName, offset);
  uint16_t count = paths.u16(6);
  for (size_t i = 0; i < count; ++i) {
    size_t at = kListHeadSize + i * kPathSize;
    auto path = paths.sub(at, kPathSize);
    if (!path) {
      ReportDamage(run, "taxiway path", paths.fileOffset + at);
      break;
    }
    // The low twelve bits are the end index; the top four are a runway side, used only for runway
    // paths. 0x1005 means end 5 and side 1, LEFT.
    uint16_t end = path->u16(2);
    uint8_t kind = path->u8(4);
    uint8_t type = kind & 15;
    // Seen from bit 0: centre line, its lights, two bits of left edge, left lights, two bits of
    // right edge, right lights. 0xD5 gives an unlighted centre line, a lighted SOLID left edge and
    // a lighted DASHED right edge.
    uint8_t lines = path->u8(6);
    WriteFormatted(run,
                   "\t\t<%s type=\"%s\" start=\"%d\" end=\"%d\"\n"
                   "\t\t\tsurface=\"%s\" width=\"%0.2lf\" weightLimit=\"%ld\"\n"
                   "\t\t\tdrawSurface=\"%s\" drawDetail=\"%s\"\n"
                   "\t\t\tcenterLine=\"%s\" centerLineLighted=\"%s\" leftEdge=\"%s\"\n"
                   "\t\t\tleftEdgeLighted=\"%s\" rightEdgeLighted=\"%s\" rightEdge=\"%s\"\n\t\t\t",
                   elementName, Keyword(PathTypeWords, type), path->u16(0), end & 0x0FFF,
                   Keyword(SurfaceWords, SurfaceIndex(path->u8(7))), static_cast<double>(path->f32(8)),
                   static_cast<long>(path->i32(12)), Flag(kind, 5), Flag(kind, 6), Flag(lines, 0), Flag(lines, 1),
                   Keyword(EdgeWords, lines >> 2 & 3), Flag(lines, 4), Flag(lines, 7),
                   Keyword(EdgeWords, lines >> 5 & 3));
    // The byte at +5 has two meanings: a runway number for a runway path, otherwise a number
    // written as the name. The type therefore has to be tested before it is printed.
    if (type == kRunwayPath)
      WriteFormatted(run, "number=\"%s\" designator=\"%s\" ", RunwayNumberText(path->u8(5)),
                     Keyword(SideWords, end >> 12));
    else
      WriteFormatted(run, "name=\"%d\" ", path->u8(5));
    WriteText(run, "/>\n");
  }
  return static_cast<uint32_t>(paths.size);
}

uint32_t WriteTaxiNames(RunState& run, const char* elementName, uint32_t offset, uint32_t /*identField*/) {
  auto found = SubrecordInFile(run, offset, kListHeadSize, "taxi name subrecord");
  if (!found) return StoredSize(run, offset);
  const ByteView& names = *found;
  if (!run.Settings.terseOutput) WriteOffsetComment(run, elementName, offset);
  uint16_t count = names.u16(6);
  for (size_t i = 0; i < count; ++i) {
    // Names have fixed slots, so entry 3 starts at 8 + 3 * 8 = 32, and `index` is simply the
    // slot's position.
    size_t at = kListHeadSize + i * kTaxiNameSize;
    auto name = names.sub(at, kTaxiNameSize);
    if (!name) {
      ReportDamage(run, "taxi name", names.fileOffset + at);
      break;
    }
    WriteFormatted(run, "\t\t<%s index=\"%d\" name=\"%s\" />\n", elementName, static_cast<int>(i),
                   EscapeAttribute(name->text(0)).c_str());
  }
  return static_cast<uint32_t>(names.size);
}

uint32_t WriteApron(RunState& run, const char* elementName, uint32_t offset, uint32_t /*identField*/) {
  auto found = SubrecordInFile(run, offset, kApronFixedSize, "apron subrecord");
  if (!found) return StoredSize(run, offset);
  const ByteView& apron = *found;
  size_t advance = apron.size;

  // The draw flags come from an id-0x30 subrecord right after the apron,
  // inside the same airport record; one that cannot hold them is left to the
  // airport walk.
  uint8_t drawFlags = 0;
  size_t companionAt = apron.fileOffset + apron.size;
  // An AirportRecordEnd of 0 means that no record end is set; the end of the file is then the
  // limit.
  size_t recordEnd = run.AirportRecordEnd != 0 ? run.AirportRecordEnd : run.File.size;
  // The subtraction comes after the test that `at` is not past the end, so it cannot wrap around,
  // and a huge `n` cannot overflow a sum.
  auto inRecord = [&](size_t at, size_t n) { return at <= recordEnd && n <= recordEnd - at && run.File.has(at, n); };
  if (auto head = inRecord(companionAt, kHeadSize) ? run.File.sub(companionAt, kHeadSize) : std::nullopt;
      head && head->u16(0) == kApronFlagsId) {
    size_t companionSize = head->u32(2);
    // The flags are the eighth byte, so a smaller companion cannot hold them. The sum is limited
    // because the return value has 32 bits. If a test fails, both flags stay FALSE and `advance`
    // covers the apron alone.
    if (companionSize >= kApronFlagsSize && inRecord(companionAt, companionSize) &&
        advance + companionSize <= std::numeric_limits<uint32_t>::max()) {
      drawFlags = run.File.u8(companionAt + 7);
      advance += companionSize;
    }
  }

  if (!run.Settings.terseOutput) WriteOffsetComment(run, elementName, offset);
  WriteFormatted(run, "\t\t<%ss>\n\t\t\t<%s surface=\"%s\" drawSurface=\"%s\" drawDetail=\"%s\">\n", elementName,
                 elementName, Keyword(SurfaceWords, SurfaceIndex(apron.u8(6))), Flag(drawFlags, 0), Flag(drawFlags, 1));
  // The fixed size of 9 checked at the top covers the surface byte at +6 and this count at +7 and
  // +8.
  WriteVertices(run, apron, kApronFixedSize, apron.u16(7), "\t\t\t\t", "apron vertex");
  WriteFormatted(run, "\t\t\t</%s>\n\t\t</%ss>\n", elementName, elementName);
  return static_cast<uint32_t>(advance);
}

// The vertex count lies at +8 but the vertices start only at +24; the bytes between are not read.
// The two nested elements are opened on one line and closed in reverse order, also when the
// vertices are cut short.
uint32_t WriteApronEdgeLights(RunState& run, const char* elementName, uint32_t offset, uint32_t /*identField*/) {
  auto found = SubrecordInFile(run, offset, kEdgeLightsFixedSize, "apron edge lights subrecord");
  if (!found) return StoredSize(run, offset);
  const ByteView& lights = *found;
  if (!run.Settings.terseOutput) WriteOffsetComment(run, elementName, offset);
  WriteFormatted(run, "\t\t<%s><%s>\n", elementName, "EdgeLights");
  WriteVertices(run, lights, kEdgeLightsFixedSize, lights.u16(8), "\t\t\t", "edge light vertex");
  WriteFormatted(run, "\t\t</%s></%s>\n", "EdgeLights", elementName);
  return static_cast<uint32_t>(lights.size);
}

}  // namespace corvane

/*
 * Turns airport subrecords into XML elements, appended to the run's XML output in the order of the
 * calls. Each writer first checks that the fixed part of its subrecord is present, then reads
 * fields at fixed offsets and prints them, with codes turned into names by small tables. Both com
 * layouts differ only in how they hold the type, so they meet in one shared writer. In FS9 mode,
 * parts which that compiler does not know are wrapped in XML comments instead of being dropped. No
 * state is kept here between calls.
 */
#include "tarnwick/airports/starts_helipads.h"

#include <string>
#include <string_view>

#include "tarnwick/airports/airport_keywords.h"
#include "tarnwick/airports/newer_airport.h"
#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"
#include "tarnwick/driver/xml_text.h"

namespace tarnwick {

namespace {

// Fixed parts of the subrecords (head included).
constexpr size_t kStartSize = 0x18;
// Both the size of the fixed part and the start of the name, so a com that ends right here still
// passes the size check.
constexpr size_t kComNameAt = 0x0C;
constexpr size_t kHelipadSize = 0x24;
constexpr size_t kDeleteEntriesAt = 0x0C;
constexpr size_t kDeleteEntrySize = 4;

// N comes from the array itself, so a longer table needs no other change. A name's position is its
// code: inserting one in the middle would shift all later codes.
template <size_t N>
const char* TableName(const char* const (&names)[N], uint32_t code) {
  return code < N ? names[code] : "";
}

const char* StartTypeName(uint32_t type) {
  static const char* const kNames[] = {"", "RUNWAY", "WATER", "HELIPAD"};
  return TableName(kNames, type);
}

const char* ComTypeName(uint32_t type) {
  static const char* const kNames[] = {"",          "ATIS",   "MULTICOM", "UNICOM", "CTAF",
                                       "GROUND",    "TOWER",  "CLEARANCE", "APPROACH", "DEPARTURE",
                                       "CENTER",    "FSS",    "AWOS",     "ASOS",   "CLEARANCE_PRE_TAXI",
                                       "REMOTE_CLEARANCE_DELIVERY"};
  return TableName(kNames, type);
}

// The frequency types of delete instructions: code 12 is ASOS here.
const char* DeleteFrequencyTypeName(uint32_t type) {
  // Kept apart from the table in ComTypeName, where 12 is AWOS and ASOS is 13. Sharing one table
  // would give delete entries the wrong type.
  static const char* const kNames[] = {"",       "ATIS",  "MULTICOM",  "UNICOM",   "CTAF",      "GROUND", "TOWER",
                                       "CLEARANCE", "APPROACH", "DEPARTURE", "CENTER", "FSS", "ASOS"};
  return TableName(kNames, type);
}

const char* HelipadTypeName(uint32_t type) {
  // Code 0 has a real name here, unlike in the other tables; codes 5 to 15 of the nibble give the
  // empty text.
  static const char* const kNames[] = {"NONE", "H", "SQUARE", "CIRCLE", "MEDICAL"};
  return TableName(kNames, type);
}

// False, after reporting the subrecord as a damaged `what`, when it is
// shorter than its fixed part.
bool HasFixedPart(RunState& run, const ByteView& subrecord, size_t size, const char* what) {
  // Callers test this before they write anything, so a subrecord that is too short leaves no
  // half-written element behind.
  if (subrecord.size() >= size) return true;
  ReportDamage(run, what, subrecord.fileOffset());
  return false;
}

}  // namespace

void WriteStart(RunState& run, const ByteView& subrecord) {
  if (!HasFixedPart(run, subrecord, kStartSize, "start subrecord")) return;
  // One byte holds two codes: the high nibble is the start type, the low nibble the runway
  // designator. For example, 0x12 is type 1, RUNWAY, with designator code 2.
  uint8_t kind = subrecord.u8(0x07);
  // Longitude is stored ahead of latitude (0x08, then 0x0C) but written after it, so the offsets
  // below are not in ascending order.
  WriteFormatted(run.XmlOut,
                 "  <Start type=\"%s\"\n"
                 "    number=\"%s\" designator=\"%s\"\n"
                 "    lat=\"%s\"\n    lon=\"%s\"\n"
                 "    alt=\"%.2fM\"\n    heading=\"%.2f\"/>\n\n",
                 StartTypeName(kind >> 4), RunwayNumberName(subrecord.u8(0x06)).c_str(),
                 RunwayDesignatorName(kind & 0x0F).c_str(), LatitudeText(subrecord.u32(0x0C)).view(),
                 LongitudeText(subrecord.u32(0x08)).view(), subrecord.i32(0x10) * kMillimetresToMetres,
                 static_cast<double>(subrecord.f32(0x14)));
}

namespace {

void WriteComOfType(RunState& run, const ByteView& subrecord, uint16_t type) {
  // The FS9 compiler knows the types up to ASOS only.
  bool commented = run.Fs9Mode && type > 13;
  if (commented) WriteText(run.XmlOut, "<!--\n");
  // Inside the comment no two hyphens of the name may stay together.
  std::string name = EscapeAttribute(subrecord.cstr(kComNameAt));
  // Runs on the escaped text, which is what really lands in the comment. Only the name needs it:
  // the type names hold no hyphens and the frequency is unsigned.
  if (commented) name = CommentSafe(name);
  WriteFormatted(run.XmlOut,
                 "  <Com type=\"%s\"\n"
                 "    frequency=\"%.3f\"\n"
                 "    name=\"%s\"/>\n\n",
                 ComTypeName(type), subrecord.u32(0x08) * kHertzToMegahertz, name.c_str());
  if (commented) WriteText(run.XmlOut, "-->\n");
}

}  // namespace

void WriteCom(RunState& run, const ByteView& subrecord) {
  if (!HasFixedPart(run, subrecord, kComNameAt, "com subrecord")) return;
  // Here the type is a full u16 that covers bytes 0x06 and 0x07.
  WriteComOfType(run, subrecord, subrecord.u16(0x06));
}

void WriteNewerCom(RunState& run, const ByteView& subrecord) {
  if (!HasFixedPart(run, subrecord, kComNameAt, "com subrecord")) return;
  constexpr uint8_t kNoCharacteristic = 7;
  // Must come before the element is written, because an XML comment cannot stand inside a tag.
  if (subrecord.u8(0x07) != kNoCharacteristic) WriteUnknownBytes(run, subrecord, {{0x07, 1}});
  // Only one byte is read: a u16 would take in the 7 at 0x07 as well and lead ATIS, code 1, far
  // beyond the type table.
  WriteComOfType(run, subrecord, subrecord.u8(0x06));
}

void WriteHelipad(RunState& run, const ByteView& subrecord, const ByteView* object) {
  if (!HasFixedPart(run, subrecord, kHelipadSize, "helipad subrecord")) return;
  // The low nibble is the type, 0x10 means transparent and 0x20 closed. For example, 0x31 is a
  // closed, transparent helipad of type H.
  uint8_t flags = subrecord.u8(0x07);
  std::string_view surface = SurfaceName(subrecord.u8(0x06));
  WriteFormatted(run.XmlOut,
                 "  <Helipad type=\"%s\"\n"
                 "    lat=\"%s\"\n    lon=\"%s\"\n"
                 "    alt=\"%.2fM\"\n    heading=\"%.2f\"\n"
                 "    length=\"%.2fM\"\n    width=\"%.2fM\"\n"
                 "    surface=\"%.*s\"\n",
                 HelipadTypeName(flags & 0x0F), LatitudeText(subrecord.u32(0x10)).view(),
                 LongitudeText(subrecord.u32(0x0C)).view(), subrecord.i32(0x14) * kMillimetresToMetres,
                 static_cast<double>(subrecord.f32(0x20)), static_cast<double>(subrecord.f32(0x18)),
                 static_cast<double>(subrecord.f32(0x1C)), static_cast<int>(surface.size()), surface.data());
  if (flags & 0x20) WriteText(run.XmlOut, "    closed=\"TRUE\"\n");
  // The transparent attribute is written last and carries the end of the tag: "/>" without an
  // object, ">" when a child follows. Any further attribute has to be written before this point.
  if (!object) {
    WriteText(run.XmlOut, flags & 0x10 ? "    transparent=\"TRUE\"/>\n\n" : "    transparent=\"FALSE\"/>\n\n");
    return;
  }
  WriteText(run.XmlOut, flags & 0x10 ? "    transparent=\"TRUE\">\n" : "    transparent=\"FALSE\">\n");
  WriteHelipadObject(run, *object);
  WriteText(run.XmlOut, "  </Helipad>\n\n");
}

void WriteDeleteAirport(RunState& run, const ByteView& subrecord) {
  if (!HasFixedPart(run, subrecord, kDeleteEntriesAt, "delete airport subrecord")) return;
  // The index of a line is the number of its flag bit, so the order must not change. For example,
  // flags of 0x09 (bits 0 and 3) write deleteAllApproaches and deleteAllFrequencies.
  static const char* const kFlags1Lines[] = {
      "    deleteAllApproaches=\"TRUE\"\n", "    deleteAllApronLights=\"TRUE\"\n",
      "    deleteAllAprons=\"TRUE\"\n",     "    deleteAllFrequencies=\"TRUE\"\n",
      "    deleteAllHelipads=\"TRUE\"\n",   "    deleteAllRunways=\"TRUE\"\n",
      "    deleteAllStarts=\"TRUE\"\n",     "    deleteAllTaxiways=\"TRUE\"\n",
  };
  static const char* const kFlags2Lines[] = {
      "    deleteAllBlastFences=\"TRUE\"\n",
      "    deleteAllBoundaryFences=\"TRUE\"\n",
      "    deleteAllJetways=\"TRUE\"\n",
      "    deleteAllControlTowers=\"TRUE\"\n",
  };
  XmlFile& out = run.XmlOut;
  uint8_t flags1 = subrecord.u8(0x06);
  uint8_t flags2 = subrecord.u8(0x07);
  WriteText(out, "  <DeleteAirport\n");
  for (int bit = 0; bit < 8; ++bit)
    if (flags1 & (1u << bit)) WriteText(out, kFlags1Lines[bit]);
  // The FS9 compiler knows none of the second flags; the comment stands even
  // when it is empty.
  if (run.Fs9Mode) WriteText(out, "<!--\n");
  // Only the low four bits have a line; the upper four are not written.
  for (int bit = 0; bit < 4; ++bit)
    if (flags2 & (1u << bit)) WriteText(out, kFlags2Lines[bit]);
  if (run.Fs9Mode) WriteText(out, "-->\n");
  WriteText(out, "    >\n");

  // The runway, start and frequency entries, 4 bytes each, in that order.
  // An entry that does not lie whole in the subrecord is reported and ends
  // the list.
  const uint32_t counts[3] = {subrecord.u8(0x08), subrecord.u8(0x09), subrecord.u8(0x0A)};
  // The position runs on through all three lists, so each list starts where the one before it
  // ended. With counts 2, 1 and 1, the runways are at 0x0C and 0x10, the start at 0x14 and the
  // frequency at 0x18.
  size_t pos = kDeleteEntriesAt;
  for (int list = 0; list < 3; ++list) {
    for (uint32_t i = 0; i < counts[list]; ++i, pos += kDeleteEntrySize) {
      auto entry = subrecord.sub(pos, kDeleteEntrySize);
      if (!entry) {
        ReportDamage(run, "delete airport entry", subrecord.fileOffset() + pos);
        // The opening tag is already out, so it has to be closed before leaving early.
        WriteText(out, "  </DeleteAirport>\n\n");
        return;
      }
      if (list == 0) {
        // Byte 0 is the surface, byte 1 the number and the low nibble of byte 3 the designator;
        // byte 2 is not read.
        std::string_view surface = SurfaceName(entry->u8(0));
        WriteFormatted(out,
                       "    <DeleteRunway\n"
                       "      number=\"%d\"\n"
                       "      designator=\"%s\"\n"
                       "      surface=\"%.*s\"/>\n",
                       entry->u8(1), RunwayDesignatorName(entry->u8(3) & 0x0F).c_str(),
                       static_cast<int>(surface.size()), surface.data());
      } else if (list == 1) {
        // Type and designator have a whole byte each here, not the shared nibbles that WriteStart
        // unpacks.
        WriteFormatted(out,
                       "    <DeleteStart\n"
                       "      type=\"%s\"\n"
                       "      number=\"%d\"\n"
                       "      designator=\"%s\"/>\n",
                       StartTypeName(entry->u8(2)), entry->u8(0), RunwayDesignatorName(entry->u8(1)).c_str());
      } else {
        // The top four bits are the type and the lower 28 the frequency in hertz. For example,
        // 0x670D1D60 splits into 6, TOWER, and 118300000, written as 118.300.
        uint32_t frequency = entry->u32(0);
        WriteFormatted(out,
                       "    <DeleteFrequency\n"
                       "      type=\"%s\"\n"
                       "      frequency=\"%.3f\"/>\n",
                       DeleteFrequencyTypeName(frequency >> 28), (frequency & 0x0FFFFFFF) * kHertzToMegahertz);
      }
    }
  }
  WriteText(out, "  </DeleteAirport>\n\n");
}

}  // namespace tarnwick

/*
 * Prints the parts of newer airport records that need their own handling, as XML comments or
 * elements. Bytes of unknown meaning all pass through one routine, which is given runs of offset,
 * length and mask. A helipad's object is handled in two steps: it is cut out of its subrecord and
 * checked, then written, and the writer relies on that check because it reads fixed offsets
 * untested.
 */
#include "tarnwick/airports/newer_airport.h"

#include <string>

#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/format.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"
#include "tarnwick/objects/scenery_object_section.h"

namespace tarnwick {

namespace {

// A library-object record: its kind data end with the scale at 0x3C.
constexpr size_t kLibraryObjectLength = 0x40;

}  // namespace

void WriteUnknownBytes(RunState& run, const ByteView& record, std::initializer_list<UnknownBytes> runs) {
  for (const UnknownBytes& bytes : runs) {
    std::string hex;
    bool any = false;
    for (size_t i = 0; i < bytes.length; ++i) {
      auto byte = record.getU8(bytes.offset + i);
      // A run that passes the end of the view is cut short here; the bytes read so far are still
      // printed if one of them is not zero.
      if (!byte) break;
      // Masking comes before the zero test, so known bits in a shared byte cause no comment: under
      // mask 0xC0, 0x3F gives 00 and 0xBF gives 80.
      unsigned value = *byte & bytes.mask;
      any = any || value != 0;
      AppendFormatted(hex, i == 0 ? "%02X" : " %02X", value);
    }
    if (!any) continue;
    WriteFormatted(run.XmlOut, "<!-- unknown bytes at offset 0x%zX: %s -->\n", record.fileOffset() + bytes.offset,
                   hex.c_str());
  }
}

void WriteNewerAirportHeadBytes(RunState& run, const ByteView& record) {
  // Bits 30-31 of the fuel word at 0x30 are the high bits of its last byte.
  WriteUnknownBytes(run, record, {{0x33, 1, 0xC0}, {0x34, 1}, {0x36, 2}});
}

void WriteNewerHelipadBytes(RunState& run, const ByteView& helipad) {
  if (helipad.u8(0x08) != 0xFF || helipad.u8(0x09) != 0xFF || helipad.u8(0x0A) != 0xFF)
    WriteUnknownBytes(run, helipad, {{0x08, 3}});
  WriteUnknownBytes(run, helipad, {{0x0B, 1}});
}

std::optional<ByteView> HelipadLibraryObject(const ByteView& subrecord) {
  auto size = subrecord.getU32(HelipadObjectRecord::kObjectSize);
  if (!size) return std::nullopt;
  auto object = subrecord.sub(HelipadObjectRecord::kObject, *size);
  // The last field read is the four-byte scale at 0x3C, so 0x40 bytes are the least that
  // WriteHelipadObject needs.
  if (!object || object->size() < kLibraryObjectLength) return std::nullopt;
  if (object->u16(SceneryObjectHeader::kId) != kLibraryObjectId) return std::nullopt;
  return object;
}

void WriteHelipadObject(RunState& run, const ByteView& object) {
  XmlFile& out = run.XmlOut;
  if (run.Fs9Mode) WriteText(out, "<!--\n");
  SceneryObjectHeader header = ReadSceneryObjectHeader(object);
  WriteFormatted(out, "    <SceneryObject\n      instanceId=\"%s\"\n",
                 FormatGuid(object, SceneryObjectHeader::kInstanceId).c_str());
  WriteSceneryObjectAttributes(run, header, "      ", "      ");
  WriteObjectFlags(run, header.Flags, "      ");
  WriteFormatted(out,
                 "      <LibraryObject\n"
                 "        name=\"%s\"\n"
                 "        scale=\"%.2f\"/>\n"
                 "    </SceneryObject>\n",
                 FormatGuid(object, 0x2C).c_str(), static_cast<double>(object.f32(0x3C)));
  if (run.Fs9Mode) WriteText(out, "-->\n");
}

}  // namespace tarnwick

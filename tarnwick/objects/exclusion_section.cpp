#include "tarnwick/objects/exclusion_section.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"

namespace tarnwick {

namespace {

// ExclusionRecord: 20 bytes, packed one after another.
constexpr size_t kExclusionRecordSize = 20;
constexpr size_t kFlags = 0x00;      // u16 ExclusionFlags
constexpr size_t kWestLon = 0x04;    // u32 longitude code
constexpr size_t kNorthLat = 0x08;   // u32 latitude code
constexpr size_t kEastLon = 0x0C;    // u32 longitude code
constexpr size_t kSouthLat = 0x10;   // u32 latitude code

// The whole flag word equal to this value excludes every object.
constexpr uint16_t kExcludeAll = 8;

// Bits 4 to 11 of the flag word, each excluding one object kind.
constexpr const char* kKindLines[] = {
    "  excludeBeaconObjects=\"TRUE\"\n",           "  excludeEffectObjects=\"TRUE\"\n",
    "  excludeGenericBuildingObjects=\"TRUE\"\n",  "  excludeLibraryObjects=\"TRUE\"\n",
    "  excludeTaxiwaySignObjects=\"TRUE\"\n",      "  excludeTriggerObjects=\"TRUE\"\n",
    "  excludeWindsockObjects=\"TRUE\"\n",         "  excludeExtrusionBridgeObjects=\"TRUE\"\n",
};
constexpr unsigned kFirstKindBit = 4;

void WriteExclusionRectangle(XmlFile& out, const ByteView& record) {
  WriteText(out, "<ExclusionRectangle\n");
  WriteFormatted(out, "  latitudeMinimum=\"%s\"\n", LatitudeText(record.u32(kSouthLat)).view());
  WriteFormatted(out, "  latitudeMaximum=\"%s\"\n", LatitudeText(record.u32(kNorthLat)).view());
  WriteFormatted(out, "  longitudeMinimum=\"%s\"\n", LongitudeText(record.u32(kWestLon)).view());
  WriteFormatted(out, "  longitudeMaximum=\"%s\"\n", LongitudeText(record.u32(kEastLon)).view());
  uint16_t flags = record.u16(kFlags);
  if (flags == kExcludeAll) {
    WriteText(out, "  excludeAllObjects=\"TRUE\"/>\n\n");
    return;
  }
  WriteText(out, "  excludeAllObjects=\"FALSE\"\n");
  for (unsigned i = 0; i < sizeof kKindLines / sizeof kKindLines[0]; ++i)
    if (flags & (1u << (kFirstKindBit + i))) WriteText(out, kKindLines[i]);
  WriteText(out, "/>\n\n");
}

}  // namespace

// Writes one ExclusionRectangle per whole record of the data area. Bytes left
// over that do not make a whole record are reported, not read.
void ExclusionSection::DisassembleSubsection(uint32_t id, uint32_t count, uint32_t offset, uint32_t size) {
  DisassemblePiece(id, count, offset, size, 0, size);
}

std::vector<uint32_t> ExclusionSection::PieceStarts(uint32_t, uint32_t size, size_t pieceBytes) const {
  std::vector<uint32_t> starts;
  size_t step = std::max<size_t>(pieceBytes / kExclusionRecordSize, 1) * kExclusionRecordSize;
  for (size_t at = step; at + kExclusionRecordSize <= size; at += step) starts.push_back(static_cast<uint32_t>(at));
  return starts;
}

bool ExclusionSection::DisassemblePiece(uint32_t, uint32_t, uint32_t offset, uint32_t size, uint32_t from,
                                        uint32_t to) {
  ByteView area = SubsectionData(offset, size);
  size_t off = from;
  for (; off < to && area.has(off, kExclusionRecordSize); off += kExclusionRecordSize)
    WriteExclusionRectangle(run.XmlOut, *area.sub(off, kExclusionRecordSize));
  if (to == area.size() && off < area.size()) ReportDamage(run, "exclusion record", area.fileOffset() + off);
  return true;
}

}  // namespace tarnwick

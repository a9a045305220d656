#include "tarnwick/airports/name_list_section.h"

#include <string_view>

#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/run_state.h"

namespace tarnwick {

namespace {

// NameListRecord fields (offsets from the start of the record).
constexpr size_t kCountsAt = 0x06;        // five u16 string counts, then the ident count
constexpr size_t kIdentCountAt = 0x10;    // u16
constexpr size_t kTableOffsetsAt = 0x12;  // five u32 table offsets, then the ident list offset
constexpr size_t kIdentListAt = 0x26;     // u32
constexpr size_t kFixedSize = 0x2A;

// IdentListEntry fields (20 bytes each).
constexpr size_t kIdentEntrySize = 20;
constexpr size_t kRegionIndex = 0;   // u8
constexpr size_t kCountryIndex = 1;  // u8
constexpr size_t kStateWord = 2;     // u16, index in bits 4-15
constexpr size_t kCityIndex = 4;     // u16
constexpr size_t kNameIndex = 6;     // u16
constexpr size_t kIdent = 8;         // u32, DecodeIdent form

enum TableIndex { kRegions, kCountries, kStates, kCities, kNames };

// Locates one string table of the name list `record`.
NameListSection::StringTable LocateTable(RunState& run, const ByteView& record, int which) {
  NameListSection::StringTable table;
  uint32_t count = record.u16(kCountsAt + 2 * static_cast<size_t>(which));
  uint32_t at = record.u32(kTableOffsetsAt + 4 * static_cast<size_t>(which));
  auto offsets = record.sub(at, size_t{count} * 4);
  if (!offsets) {
    ReportDamage(run, "name list string table", record.fileOffset() + at);
    table.damaged = true;
    return table;
  }
  table.offsets = *offsets;
  table.areaAt = size_t{at} + size_t{count} * 4;
  table.area = record.tail(table.areaAt);
  table.count = count;
  return table;
}

// The longest text taken from a string table. Many entries can share one
// string, and every airport of those entries writes it again; no real name
// comes near this length.
constexpr size_t kLongestName = 255;

// String `index` of `table`: the text up to its zero byte, given as its
// offset in the name list (NameListEntry::kNoText for none). False when the
// index is out of range, the string starts outside the name list, has no
// zero byte before its end or is longer than kLongestName.
bool LookUp(const NameListSection::StringTable& table, uint32_t index, uint32_t* textAt) {
  *textAt = NameListEntry::kNoText;
  if (index >= table.count) return false;
  uint32_t start = table.offsets.u32(size_t{index} * 4);
  if (start >= table.area.size()) return false;
  std::string_view found = table.area.cstr(start);
  if (found.size() == table.area.size() - start) return false;  // no zero byte
  if (found.size() > kLongestName) return false;
  // The name list lies in one subsection, so offsets in it fit 32 bits.
  *textAt = static_cast<uint32_t>(table.areaAt + start);
  return true;
}

}  // namespace

void NameListSection::DisassembleSubsection(uint32_t, uint32_t, uint32_t offset, uint32_t size) {
  // The name list is one record at the start of the subsection; its tables
  // and ident list must lie inside the subsection.
  ByteView record = SubsectionData(offset, size);
  if (!record.has(0, kFixedSize)) {
    ReportDamage(run, "name list record", record.fileOffset());
    return;
  }
  for (int which = kRegions; which <= kNames; ++which) tables_[which] = LocateTable(run, record, which);

  uint32_t identCount = record.u16(kIdentCountAt);
  uint32_t listAt = record.u32(kIdentListAt);
  ByteView list = record.tail(listAt);
  if (!record.has(listAt, size_t{identCount} * kIdentEntrySize)) {
    // Keep the entries that are there whole; report the list once.
    ReportDamage(run, "name list ident list", record.fileOffset() + listAt);
    identCount = static_cast<uint32_t>(list.size() / kIdentEntrySize);
  }

  for (uint32_t i = 0; i < identCount; ++i) {
    ByteView entry = *list.sub(size_t{i} * kIdentEntrySize, kIdentEntrySize);
    NameListEntry named;
    named.Ident = DecodeIdent(entry.u32(kIdent));
    named.List = record;
    // A text that cannot be found is left empty; the entry is reported once
    // (a damaged table was reported already when it was located).
    bool damaged = false;
    auto look = [&](int which, uint32_t index, NameListEntry::Text text) {
      if (!LookUp(tables_[which], index, &named.TextAt[text]) && !tables_[which].damaged) damaged = true;
    };
    look(kRegions, entry.u8(kRegionIndex), NameListEntry::kRegion);
    look(kCountries, entry.u8(kCountryIndex), NameListEntry::kCountry);
    look(kStates, entry.u16(kStateWord) >> 4, NameListEntry::kState);
    look(kCities, entry.u16(kCityIndex), NameListEntry::kCity);
    look(kNames, entry.u16(kNameIndex), NameListEntry::kName);
    if (damaged) ReportDamage(run, "name list entry", entry.fileOffset());
    run.NameListEntries.push_back(named);
  }
}

}  // namespace tarnwick

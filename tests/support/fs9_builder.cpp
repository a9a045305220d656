/*
 * Lays out a whole facility file from groups of bands, and encodes idents and the name-list
 * record. Offsets and sizes that are not yet known are first written as zeros and patched with
 * put32 once the data they describe has been placed. Build also records where it put each part, so
 * that later code can find and change single fields.
 */
#include "tests/support/fs9_builder.h"

namespace fixture {

Bytes Fs9Builder::Build() {
  directoryEntryOffsets.clear();
  tableOffsets.clear();
  // One empty list per group, because the loop below appends to bandOffsets[i] and a group without
  // bands still needs its place.
  bandOffsets.assign(groups_.size(), {});

  ByteBuilder b;
  b.u8(1).u8(2).zeros(14).u32(kFs9FormatMark).u32(static_cast<uint32_t>(groups_.size())).zeros(32);
  size_t directory = b.size();
  for (size_t i = 0; i < groups_.size(); ++i) {
    directoryEntryOffsets.push_back(static_cast<uint32_t>(b.size()));
    // The entries are reserved for all groups first, since a table's offset depends on the size of
    // every group before it.
    b.zeros(20);
  }
  for (size_t i = 0; i < groups_.size(); ++i) {
    const Group& g = groups_[i];
    size_t entry = directory + 20 * i;
    size_t table = b.size();
    uint32_t n = static_cast<uint32_t>(g.bands.size());
    tableOffsets.push_back(static_cast<uint32_t>(table));
    b.put32(entry + 0, g.type);
    b.put32(entry + 4, g.unknown1);
    b.put32(entry + 8, n);
    b.put32(entry + 12, static_cast<uint32_t>(table));
    // Two bands and an 8-byte tail give 16 * 2 + 8 = 40.
    b.put32(entry + 16, static_cast<uint32_t>(16 * n + g.tableTail.size()));
    b.zeros(16 * n);
    b.raw(g.tableTail);
    for (uint32_t k = 0; k < n; ++k) {
      const Band& band = g.bands[k];
      size_t at = b.size();
      bandOffsets[i].push_back(static_cast<uint32_t>(at));
      b.raw(band.records);
      b.put32(table + 16 * k + 0, band.bandValue);
      // The announced count is taken as given and not compared with the records, so a test can
      // make the two differ.
      b.put32(table + 16 * k + 4, band.count);
      b.put32(table + 16 * k + 8, static_cast<uint32_t>(at));
      b.put32(table + 16 * k + 12, static_cast<uint32_t>(band.records.size()));
    }
  }
  return b.bytes();
}

namespace {

uint32_t IdentDigit(char c) {
  if (c == '.') return 0;
  if (c == '/') return 1;
  if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0' + 2);
  if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c - 'A' + 12);
  return 0;
}

}  // namespace

uint32_t Fs9IdentNumber(std::string_view ident) {
  uint32_t n = 0;
  // "AB" gives 12 * 38 + 13 = 469. Six characters still fit in 32 bits; longer texts wrap around.
  for (char c : ident) n = n * 38 + IdentDigit(c);
  return n;
}

uint32_t Fs9RegionCode(std::string_view region) {
  auto code = [](char c) { return c == ' ' ? 0u : IdentDigit(c); };
  if (region.size() == 1) return code(region[0]);
  if (region.size() >= 2) return code(region[0]) * 38 + code(region[1]);
  return 0;
}

Bytes Fs9NameListRecord(const std::vector<std::string>& regions, const std::vector<std::string>& countries,
                        const std::vector<std::string>& states, const std::vector<std::string>& cities,
                        const std::vector<Fs9IcaoEntry>& index) {
  ByteBuilder b;
  b.u16(0x0027).u32(0);
  for (const auto* list : {&regions, &countries, &states, &cities}) b.u16(static_cast<uint16_t>(list->size()));
  b.u16(0).u16(static_cast<uint16_t>(index.size()));
  size_t offsets = b.size();
  b.zeros(6 * 4);
  size_t slot = 0;
  for (const auto* list : {&regions, &countries, &states, &cities}) {
    b.put32(offsets + 4 * slot++, static_cast<uint32_t>(b.size()));
    // One 4-byte slot per name stays zero ahead of the texts.
    b.zeros(4 * list->size());
    for (const std::string& name : *list) b.cstr(name);
  }
  b.put32(offsets + 4 * 4, static_cast<uint32_t>(b.size()));  // airport names: none
  b.align(4);
  b.put32(offsets + 4 * 5, static_cast<uint32_t>(b.size()));
  for (const Fs9IcaoEntry& e : index) {
    b.u8(e.region & 15).u8(e.country & 15);
    // The state is split across two bytes, low half first: 0x25 is stored as 0x50, then 0x02.
    b.u8(static_cast<uint8_t>((e.state & 15) << 4)).u8(static_cast<uint8_t>((e.state >> 4) & 15));
    b.u16(e.city).u16(0).u32(e.identField).zeros(8);
  }
  // The record's size, at +2 behind the id, is known only now.
  b.put32(2, static_cast<uint32_t>(b.size()));
  return b.bytes();
}

}  // namespace fixture

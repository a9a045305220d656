// Builds FS2004 facility BGL files: the 0x38-byte header, the object
// directory, each entry's table of latitude bands (LatInfo) with an optional
// tail (the record references of boundaries and geopol lines), and the band
// records, laid out in that order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/byte_builder.h"

namespace fixture {

inline constexpr uint32_t kFs9FormatMark = 0x08051803;

class Fs9Builder {
 public:
  struct Band {
    uint32_t bandValue = 0;
    uint32_t count = 0;  // records announced
    Bytes records;
  };
  struct Group {
    uint32_t type = 0;
    uint32_t unknown1 = 0;
    std::vector<Band> bands;
    Bytes tableTail;  // bytes after the LatInfo entries, counted in the table size
  };

  Group& AddGroup(uint32_t type, uint32_t unknown1 = 0) {
    groups_.push_back(Group{type, unknown1, {}, {}});
    return groups_.back();
  }
  static void AddBand(Group& g, uint32_t bandValue, uint32_t count, Bytes records) {
    g.bands.push_back(Band{bandValue, count, std::move(records)});
  }

  Bytes Build();

  // File offsets of the last Build, for tests that break one field.
  std::vector<uint32_t> directoryEntryOffsets;   // per group
  std::vector<uint32_t> tableOffsets;            // per group
  std::vector<std::vector<uint32_t>> bandOffsets;  // per group, per band

 private:
  std::vector<Group> groups_;
};

// The base-38 number of an ident text ("." 0, "/" 1, digits 2-11, letters
// 12-37), most significant character first; a packed ident field is this
// number shifted left by 5 bits.
uint32_t Fs9IdentNumber(std::string_view ident);
// A two-character region code as stored (blank, digits, letters).
uint32_t Fs9RegionCode(std::string_view region);

// One entry of the airport name index.
struct Fs9IcaoEntry {
  uint8_t region = 0;   // position in the region names
  uint8_t country = 0;  // position in the country names
  uint16_t state = 0;   // position in the state names (0 to 255)
  uint16_t city = 0;    // position in the city names
  uint32_t identField = 0;
};

// A name-list record (type 0x27) with its four name lists and its index.
Bytes Fs9NameListRecord(const std::vector<std::string>& regions, const std::vector<std::string>& countries,
                        const std::vector<std::string>& states, const std::vector<std::string>& cities,
                        const std::vector<Fs9IcaoEntry>& index);

}  // namespace fixture

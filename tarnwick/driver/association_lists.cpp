#include "tarnwick/driver/association_lists.h"

namespace tarnwick {

namespace {

// A grid cell spans 2^16 codes each way, some 2.4 km of latitude: an
// airport's taxiway area covers a few cells.
constexpr int kCellBits = 16;

uint64_t Cell(uint32_t row, uint32_t column) { return uint64_t{row} << 32 | column; }

}  // namespace

void TaxiwaySignList::push_back(std::unique_ptr<TaxiwaySignEntry> entry) {
  uint64_t cell = Cell(entry->Latitude >> kCellBits, entry->Longitude >> kCellBits);
  entries_.push_back(std::move(entry));
  cells_[cell].push_back(Placed{added_++, std::prev(entries_.end())});
}

std::vector<TaxiwaySignList::Placed> TaxiwaySignList::Collect(uint32_t minLatitude, uint32_t maxLatitude,
                                                              uint32_t minLongitude, uint32_t maxLongitude) {
  std::vector<Placed> found;
  if (minLatitude > maxLatitude || minLongitude > maxLongitude || cells_.empty()) return found;
  auto inside = [&](const Placed& p) {
    const TaxiwaySignEntry& e = **p.it;
    bool in = e.Latitude >= minLatitude && e.Latitude <= maxLatitude && e.Longitude >= minLongitude &&
              e.Longitude <= maxLongitude;
    if (in) found.push_back(p);
    return in;
  };
  const uint32_t firstRow = minLatitude >> kCellBits, lastRow = maxLatitude >> kCellBits;
  const uint32_t firstColumn = minLongitude >> kCellBits, lastColumn = maxLongitude >> kCellBits;
  const uint64_t covered = (uint64_t{lastRow} - firstRow + 1) * (uint64_t{lastColumn} - firstColumn + 1);
  if (covered <= cells_.size()) {
    for (uint64_t row = firstRow; row <= lastRow; ++row) {
      for (uint64_t column = firstColumn; column <= lastColumn; ++column) {
        auto cell = cells_.find(Cell(static_cast<uint32_t>(row), static_cast<uint32_t>(column)));
        if (cell == cells_.end()) continue;
        std::erase_if(cell->second, inside);
        if (cell->second.empty()) cells_.erase(cell);
      }
    }
  } else {
    // A box wider than the occupied cells: walk those instead.
    for (auto cell = cells_.begin(); cell != cells_.end();) {
      std::erase_if(cell->second, inside);
      cell = cell->second.empty() ? cells_.erase(cell) : std::next(cell);
    }
  }
  // Cells are visited in no particular order; the list order is restored.
  std::sort(found.begin(), found.end(), [](const Placed& a, const Placed& b) { return a.order < b.order; });
  return found;
}

}  // namespace tarnwick

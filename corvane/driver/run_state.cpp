#include "corvane/driver/run_state.h"

#include <algorithm>
#include <cmath>

#include "corvane/driver/input_mapping.h"
#include "corvane/driver/output.h"

namespace corvane {

RunState::~RunState() {
  // A run that ended early still gives back its file, lock and output.
  CloseOutput(*this);
  UnmapFile(Input);
}

void ReportDamage(RunState& run, const char* what, size_t fileOffset) {
  if (run.DeferredDamage) {
    run.DeferredDamage->emplace_back(what, fileOffset);
    return;
  }
  if (!run.ReportedDamage.emplace(what, fileOffset).second) return;
  std::fprintf(run.Stdout, "Warning: damaged %s at offset 0x%zX, skipped\n", what, fileOffset);
  std::fflush(run.Stdout);
}

namespace {

// A grid cell spans half a degree each way, the reach within which an
// airport takes its signs: the cells around an airport hold its signs and
// those of its neighbours only.
constexpr double kCellDegrees = 0.5;

// Row or column of a grid cell; positions lie within a few hundred degrees,
// the clamp only keeps the conversion defined.
int32_t CellIndex(double degrees) {
  return static_cast<int32_t>(std::clamp(std::floor(degrees / kCellDegrees), -1e9, 1e9));
}

uint64_t Cell(int32_t row, int32_t column) {
  return uint64_t{static_cast<uint32_t>(row)} << 32 | static_cast<uint32_t>(column);
}

}  // namespace

void PlacedGatheredList::Place(uint32_t node, const Position& at) {
  // A position that is not finite is never within reach.
  if (!std::isfinite(at.latitude) || !std::isfinite(at.longitude)) return;
  cells_[Cell(CellIndex(at.latitude), CellIndex(at.longitude))].push_back(Placed{node, at});
}

std::vector<PlacedGatheredList::Placed> PlacedGatheredList::Collect(double latitude, double longitude,
                                                                    double reach) {
  std::vector<Placed> found;
  if (cells_.empty() || !std::isfinite(latitude) || !std::isfinite(longitude) || !(reach > 0)) return found;
  auto within = [&](const Placed& p) {
    bool near = std::fabs(p.at.latitude - latitude) < reach && std::fabs(p.at.longitude - longitude) < reach;
    if (near) found.push_back(p);
    return near;
  };
  // One cell more on each side than the reach covers, against rounding at
  // the cell edges.
  const int64_t firstRow = CellIndex(latitude - reach) - 1, lastRow = CellIndex(latitude + reach) + 1;
  const int64_t firstColumn = CellIndex(longitude - reach) - 1, lastColumn = CellIndex(longitude + reach) + 1;
  const uint64_t covered = static_cast<uint64_t>(lastRow - firstRow + 1) * static_cast<uint64_t>(lastColumn - firstColumn + 1);
  if (covered <= cells_.size()) {
    for (int64_t row = firstRow; row <= lastRow; ++row) {
      for (int64_t column = firstColumn; column <= lastColumn; ++column) {
        auto cell = cells_.find(Cell(static_cast<int32_t>(row), static_cast<int32_t>(column)));
        if (cell == cells_.end()) continue;
        std::erase_if(cell->second, within);
        if (cell->second.empty()) cells_.erase(cell);
      }
    }
  } else {
    // Fewer occupied cells than the reach covers: walk those instead.
    for (auto cell = cells_.begin(); cell != cells_.end();) {
      std::erase_if(cell->second, within);
      cell = cell->second.empty() ? cells_.erase(cell) : std::next(cell);
    }
  }
  // Cells are visited in no particular order; the list order is restored.
  std::sort(found.begin(), found.end(), [](const Placed& a, const Placed& b) { return a.node < b.node; });
  return found;
}

namespace {

// A key of up to 8 bytes as a number; keys hold no zero byte, so two
// different keys never pack alike.
uint64_t PackedKey(std::string_view key) {
  uint64_t packed = 0;
  for (size_t i = 0; i < key.size(); ++i) packed |= uint64_t{static_cast<unsigned char>(key[i])} << (8 * i);
  return packed;
}

}  // namespace

void KeyedGatheredList::Link(std::string_view key, uint32_t position) {
  Chain& chain = key.size() <= 8 ? short_[PackedKey(key)] : long_[std::string(key)];
  if (chain.head == kEnd) chain.head = position;
  else next_[chain.tail] = position;
  chain.tail = position;
}

const KeyedGatheredList::Chain* KeyedGatheredList::ChainOf(std::string_view key) const {
  if (key.size() <= 8) {
    auto it = short_.find(PackedKey(key));
    return it == short_.end() ? nullptr : &it->second;
  }
  auto it = long_.find(key);
  return it == long_.end() ? nullptr : &it->second;
}

std::vector<uint32_t> KeyedGatheredList::Positions(std::string_view key) const {
  std::vector<uint32_t> positions;
  const Chain* chain = ChainOf(key);
  for (uint32_t at = chain ? chain->head : kEnd; at != kEnd; at = next_[at]) positions.push_back(at);
  return positions;
}

bool OffsetSet::Insert(uint32_t offset) {
  if (offset == 0xFFFFFFFF) {
    bool added = !hasLast_;
    hasLast_ = true;
    return added;
  }
  if (2 * (count_ + 1) > slots_.size()) {
    std::vector<uint32_t> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : 2 * old.size(), 0);
    count_ = 0;
    for (uint32_t value : old)
      if (value != 0) Insert(value - 1);
  }
  size_t mask = slots_.size() - 1;
  for (size_t slot = (offset * 0x9E3779B97F4A7C15ull) >> 32 & mask;; slot = (slot + 1) & mask) {
    if (slots_[slot] == offset + 1) return false;
    if (slots_[slot] == 0) {
      slots_[slot] = offset + 1;
      ++count_;
      return true;
    }
  }
}

void AppendGathered(GatheredList& list, uint32_t first, uint32_t second) {
  list.push_back(GatheredNode{first, second});
}

}  // namespace corvane

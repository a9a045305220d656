#include "corvane/driver/run_state.h"

#include <algorithm>
#include <cmath>

#include "corvane/driver/input_mapping.h"
#include "corvane/driver/output.h"

namespace corvane {

RunState::~RunState() {
  // The names filled aside are views of the file.
  if (NameTablesAside.valid()) NameTablesAside.wait();
  // A run that ended early still gives back its file, lock and output.
  CloseOutput(*this);
  UnmapFile(Input);
}

void ReportDamage(RunState& run, const char* what, size_t fileOffset) {
  // Deferred reports are stored with duplicates and print nothing; the check for repeats applies
  // only to direct reports.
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

// Row or column of a grid cell. Positions lie within a few hundred degrees;
// the clamp keeps the conversion defined and the index within 16 bits. Those
// of a damaged file farther out share the edge cells: the clamp keeps the
// order of positions, so the cells of a box still hold every sign within it.
constexpr double kMostCellIndex = 32766;
int32_t CellIndex(double degrees) {
  return static_cast<int32_t>(std::clamp(std::floor(degrees / kCellDegrees), -kMostCellIndex, kMostCellIndex));
}

// A cell's key: its row and column, 16 bits each; no cell gives kFreeCell,
// whose row lies past the clamp.
uint32_t Cell(int32_t row, int32_t column) {
  return uint32_t{static_cast<uint16_t>(row)} << 16 | static_cast<uint16_t>(column);
}

using gathered_detail::Mixed;

// The rows and columns of the grid cells that a box of `reach` about the
// point covers. The cells of the box's corners need no margin: a sign the
// caller finds within reach, |position - point| < reach as computed, lies
// within reach exactly, so past point - reach exactly, and rounding is
// monotonic, so its cell is not before the cell of point - reach as
// computed (likewise at the far side).
struct CellBox {
  int64_t firstRow, lastRow, firstColumn, lastColumn;
  CellBox(double latitude, double longitude, double reach)
      : firstRow(CellIndex(latitude - reach)),
        lastRow(CellIndex(latitude + reach)),
        firstColumn(CellIndex(longitude - reach)),
        lastColumn(CellIndex(longitude + reach)) {}
  uint64_t cells() const {
    return static_cast<uint64_t>(lastRow - firstRow + 1) * static_cast<uint64_t>(lastColumn - firstColumn + 1);
  }
};

}  // namespace

size_t PlacedGatheredList::SlotOf(uint32_t cell) const {
  size_t mask = cellKeys_.size() - 1;
  for (size_t slot = Mixed(cell) & mask;; slot = (slot + 1) & mask)
    if (cellKeys_[slot] == cell || cellKeys_[slot] == kFreeCell) return slot;
}

void PlacedGatheredList::GrowCells() {
  std::vector<uint32_t> keys = std::move(cellKeys_);
  std::vector<uint32_t> first = std::move(cellFirst_);
  // Emptied cells are left behind. At most a third full after growing, half
  // full before the next growth: few probes, and a few bytes per cell.
  size_t live = 0;
  for (uint32_t head : first) live += head != kEnd;
  size_t slots = 64;
  while (slots < 3 * (live + 1)) slots *= 2;
  cellKeys_.assign(slots, kFreeCell);
  cellFirst_.assign(slots, kEnd);
  cellCount_ = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == kFreeCell || first[i] == kEnd) continue;
    size_t slot = SlotOf(keys[i]);
    cellKeys_[slot] = keys[i];
    cellFirst_[slot] = first[i];
    ++cellCount_;
  }
}

void PlacedGatheredList::Place(uint32_t node, const Position& at) {
  // A position that is not finite is never within reach.
  if (!std::isfinite(at.latitude) || !std::isfinite(at.longitude)) return;
  if (2 * (cellCount_ + 1) > cellKeys_.size()) GrowCells();
  uint32_t cell = Cell(CellIndex(at.latitude), CellIndex(at.longitude));
  size_t slot = SlotOf(cell);
  if (cellKeys_[slot] == kFreeCell) {
    cellKeys_[slot] = cell;
    ++cellCount_;
  }
  next_[node] = cellFirst_[slot];
  cellFirst_[slot] = node;
  ++pending_;
}

bool PlacedGatheredList::Reachable(double latitude, double longitude, double reach) {
  // A NaN reach fails too, as a comparison with it is false.
  return std::isfinite(latitude) && std::isfinite(longitude) && reach > 0;
}

// Unlinks the nodes of one cell for which within answers true. link points at whichever field
// leads to the current node, so the head needs no special case. An emptied cell keeps its key,
// because freeing the slot would cut the probe path to cells stored behind it.
void PlacedGatheredList::Sweep(size_t slot, FunctionRef<bool(uint32_t)> within) {
  for (uint32_t* link = &cellFirst_[slot]; *link != kEnd;) {
    uint32_t node = *link;
    if (within(node)) {
      *link = next_[node];
      --pending_;
    } else {
      link = &next_[node];
    }
  }
}

void PlacedGatheredList::VisitCells(double latitude, double longitude, double reach,
                                    FunctionRef<void(size_t)> visit) const {
  const CellBox box(latitude, longitude, reach);
  if (box.cells() <= cellCount_) {
    for (int64_t row = box.firstRow; row <= box.lastRow; ++row) {
      for (int64_t column = box.firstColumn; column <= box.lastColumn; ++column) {
        size_t slot = SlotOf(Cell(static_cast<int32_t>(row), static_cast<int32_t>(column)));
        if (cellKeys_[slot] != kFreeCell) visit(slot);
      }
    }
  } else {
    // Fewer cells in the table than the reach covers: walk those instead.
    for (size_t slot = 0; slot < cellKeys_.size(); ++slot)
      if (cellKeys_[slot] != kFreeCell) visit(slot);
  }
}

uint32_t PlacedGatheredList::ReadAhead(double latitude, double longitude, double reach, int step,
                                      const ByteView& file, size_t positionAt) const {
  if (cellKeys_.empty() || !Reachable(latitude, longitude, reach)) return 0;
  const CellBox box(latitude, longitude, reach);
  if (box.cells() > cellCount_) return 0;  // TakeNear walks the whole table instead
  const size_t mask = cellKeys_.size() - 1;
  uint32_t read = 0;
  for (int64_t row = box.firstRow; row <= box.lastRow; ++row) {
    for (int64_t column = box.firstColumn; column <= box.lastColumn; ++column) {
      const uint32_t cell = Cell(static_cast<int32_t>(row), static_cast<int32_t>(column));
      const size_t slot = Mixed(cell) & mask;
      if (step == 0) {
        read += cellKeys_[slot];
        continue;
      }
      const uint32_t node = cellKeys_[slot] == cell ? cellFirst_[slot] : kEnd;
      if (node == kEnd || node >= indexed_) continue;
      read += step == 1 ? (*this)[node].first + next_[node] : file.u8(size_t{(*this)[node].first} + positionAt);
    }
  }
  return read;
}

// Nodes that within accepts leave their cell, so a later search does not meet them again.
void PlacedGatheredList::Collect(double latitude, double longitude, double reach, FunctionRef<bool(uint32_t)> within) {
  auto sweep = [this, within](size_t slot) { Sweep(slot, within); };
  VisitCells(latitude, longitude, reach, FunctionRef<void(size_t)>(sweep));
}

void PlacedGatheredList::Look(double latitude, double longitude, double reach,
                              FunctionRef<bool(uint32_t)> within) const {
  auto look = [this, within](size_t slot) {
    // The answer of within is ignored here: it sees each node of the visited cells and none is
    // unlinked.
    for (uint32_t node = cellFirst_[slot]; node != kEnd; node = next_[node]) within(node);
  };
  VisitCells(latitude, longitude, reach, FunctionRef<void(size_t)>(look));
}

void PlacedGatheredList::MarkTaken(const TakenNodes& taken) {
  if (taken.Count() == 0) return;
  taken.EachMarked([this](uint32_t node) { At(node).second = 0; });
  auto isTaken = [&taken](uint32_t node) { return taken.Has(node); };
  for (size_t slot = 0; slot < cellKeys_.size(); ++slot)
    if (cellKeys_[slot] != kFreeCell) Sweep(slot, FunctionRef<bool(uint32_t)>(isTaken));
  last_.reset();
}

void KeyedGatheredList::MarkTaken(const TakenNodes& taken) {
  if (taken.Count() == 0) return;
  auto mark = [&taken](uint32_t& last) {
    if (!(last & kTaken) && taken.Has(last)) last |= kTaken;  // kEnd carries the mark
  };
  for (uint32_t& last : slots_) mark(last);
  for (auto& [key, last] : long_) mark(last);
}

// Hands out a chain once: a second call, or one on an empty chain, gives an empty list. The links
// run from newest to oldest, so the result is reversed into the order of adding.
std::vector<uint32_t> KeyedGatheredList::TakeChain(uint32_t& last) {
  std::vector<uint32_t> positions;
  if (last & kTaken) return positions;
  for (uint32_t at = last; at != kEnd; at = previous_[at]) positions.push_back(at);
  last |= kTaken;
  std::reverse(positions.begin(), positions.end());
  return positions;
}

// Indexes the entries by ident field; trailing bytes short of a whole entry are not counted. Slots
// number at least twice the entries, so 100 entries get 256 and a probe always meets a free one.
void IcaoIndexList::Assign(const ByteView& entries) {
  clear();
  entries_ = entries;
  count_ = entries.size / kEntrySize;
  if (count_ == 0) return;
  size_t slots = 16;
  while (slots < 2 * count_) slots *= 2;
  first_.assign(slots, 0);
  size_t mask = slots - 1;
  for (size_t i = 0; i < count_; ++i) {
    uint32_t ident = IdentField(i);
    for (size_t slot = Mixed(ident) & mask;; slot = (slot + 1) & mask) {
      if (first_[slot] == 0) {
        // Stored as i + 1, since 0 means a free slot.
        first_[slot] = static_cast<uint32_t>(i + 1);
        break;
      }
      if (IdentField(first_[slot] - 1) == ident) break;  // the first entry of the field stays
    }
  }
}

IcaoIndexEntry IcaoIndexList::operator[](size_t i) const {
  ByteView entry = entries_.sub(i * kEntrySize, kEntrySize).value_or(ByteView{});
  IcaoIndexEntry e;
  e.regionPosition = entry.u8(0) & 15;
  e.countryPosition = entry.u8(1) & 15;
  // The low four bits come from the upper half of byte 2, the next four from the lower half of
  // byte 3: bytes 0x50 and 0x02 give 5 + 32 = 37.
  e.statePosition = (entry.u8(2) >> 4) + 16 * (entry.u8(3) & 15);
  e.cityPosition = entry.u16(4);
  e.identField = entry.u32(8);
  for (size_t b = 0; b < e.raw.size(); ++b) e.raw[b] = entry.u8(b);
  return e;
}

// Has to probe exactly as Assign does; the first free slot proves that the field is absent.
std::optional<IcaoIndexEntry> IcaoIndexList::Find(uint32_t identField) const {
  if (first_.empty()) return std::nullopt;
  size_t mask = first_.size() - 1;
  for (size_t slot = Mixed(identField) & mask; first_[slot] != 0; slot = (slot + 1) & mask)
    if (IdentField(first_[slot] - 1) == identField) return (*this)[first_[slot] - 1];
  return std::nullopt;
}

uint32_t IcaoIndexList::ReadAhead(uint32_t identField, int step) const {
  if (first_.empty()) return 0;
  const uint32_t slot = first_[Mixed(identField) & (first_.size() - 1)];
  if (step == 0 || slot == 0) return slot;
  return IdentField(slot - 1);
}

void AppendGathered(GatheredList& list, uint32_t first, uint32_t second) {
  list.push_back(GatheredNode{first, second});
}

}  // namespace corvane

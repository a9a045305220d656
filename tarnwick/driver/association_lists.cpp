/*
 * Turns stored list entries back into full ones, keeps records as compact references, and finds
 * taxiway signs by position. An added sign is split into a grid cell, which becomes its chain key,
 * and the low bits left in its node, while its record goes through the record store. A lookup
 * gathers node positions cell by cell and sorts them; the caller then unpacks each by position.
 * While a list is frozen, lookups read the shared list and write only their own marks, which
 * thawing applies or drops.
 */
#include "tarnwick/driver/association_lists.h"

namespace tarnwick {

namespace {

// A grid cell spans 2^16 codes each way, some 2.4 km of latitude: an
// airport's taxiway area covers a few cells. A node keeps the low 16 bits.
constexpr int kCellBits = 16;
constexpr uint32_t kInCell = 0xFFFF;

// The row must go in the low half and the column in the high half, since Node::latitude() and
// longitude() rebuild the codes from them.
ListKey Cell(uint32_t row, uint32_t column) { return ListKey{row, column}; }

}  // namespace

// The top byte of the key is the length and the characters fill it from the lowest byte up. "KSEA"
// has low 0x4145534B and high 0x04000000, which gives back four characters.
std::string IdentText(ListKey key) {
  std::string text(key.high >> 24, '\0');
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char>((i < 4 ? key.low >> (8 * i) : key.high >> (8 * (i - 4))) & 0xFF);
  return text;
}

RecordStore::Ref RecordStore::Keep(const ByteView& record) {
  if (image_ && record.fileOffset() >= image_->fileOffset()) {
    size_t at = record.fileOffset() - image_->fileOffset();
    // Offsets stay below bit 30 because the two top bits of a reference are flags. Six bytes are
    // needed to hold the 32-bit size at offset 2.
    if (at < kShortSize && record.size() >= 6) {
      auto same = image_->sub(at, record.size());
      // A matching offset is not enough: the bytes must be the image's own, as View reads them
      // from there.
      if (same && same->data() == record.data()) {
        if (same->u32(2) == record.size()) return Ref{static_cast<uint32_t>(at)};
        // A record at 0x100 with a 16-bit size becomes 0x40000100, so View knows which size to
        // read again.
        if (same->u16(2) == record.size()) return Ref{static_cast<uint32_t>(at) | kShortSize};
      }
    }
  }
  // The records of one name list share theirs.
  if (!aside_.empty() && aside_.back().data() == record.data() && aside_.back().size() == record.size() &&
      aside_.back().fileOffset() == record.fileOffset())
    return Ref{static_cast<uint32_t>(aside_.size() - 1) | kAside};
  if (aside_.size() >= kAside) throw std::length_error("association list too long");
  aside_.push_back(record);
  return Ref{static_cast<uint32_t>(aside_.size() - 1) | kAside};
}

ByteView RecordStore::View(Ref ref) const {
  // This flag is tested first, because a side-list index may itself use bit 30.
  if (ref.at & kAside) return aside_[ref.at & ~kAside];
  if (ref.at & kShortSize) {
    size_t at = ref.at & ~kShortSize;
    return image_->sub(at, image_->u16(at + 2)).value_or(ByteView());
  }
  return image_->sub(ref.at, image_->u32(size_t{ref.at} + 2)).value_or(ByteView());
}

// Swapping with an empty vector gives the capacity back too. References into the side list are
// invalid afterwards.
void RecordStore::Release() { std::vector<ByteView>().swap(aside_); }

NameListEntry EntryPacking<NameListEntry>::Unpack(const Stored& s, const RecordStore& records) {
  NameListEntry e;
  e.Ident = IdentText(s.key);
  e.List = records.View(s.list);
  e.TextAt = s.textAt;
  // The handler kept only texts that end inside the list.
  auto text = [&](NameListEntry::Text which) {
    uint32_t at = s.textAt[which];
    return at == NameListEntry::kNoText ? std::string_view() : e.List.cstr(at);
  };
  e.Name = text(NameListEntry::kName);
  e.City = text(NameListEntry::kCity);
  e.State = text(NameListEntry::kState);
  e.Country = text(NameListEntry::kCountry);
  e.Region = text(NameListEntry::kRegion);
  return e;
}

void TaxiwaySignList::push_back(const TaxiwaySignEntry& entry) {
  if (shared_) throw std::logic_error("association list is frozen");
  Node node;
  node.key = Cell(entry.Latitude >> kCellBits, entry.Longitude >> kCellBits);
  node.latitudeLow = static_cast<uint16_t>(entry.Latitude & kInCell);
  node.longitudeLow = static_cast<uint16_t>(entry.Longitude & kInCell);
  node.record = records_.Keep(entry.Record);
  nodes_.Add(node);
}

void TaxiwaySignList::AppendAll(const TaxiwaySignList& other) {
  if (shared_) throw std::logic_error("association list is frozen");
  nodes_.AppendLive(other.nodes_, other.records_.KeepsNoneAside(),
                    [&](Node& node) { AdoptRecord(node, other.records_, records_); });
}

TaxiwaySignEntry TaxiwaySignList::Unpack(uint32_t pos) const {
  const Node& n = nodes_[pos];
  return TaxiwaySignEntry{n.latitude(), n.longitude(), records_.View(n.record)};
}

std::vector<TaxiwaySignEntry> TaxiwaySignList::Entries() const {
  std::vector<TaxiwaySignEntry> out;
  for (uint32_t pos = 0; pos < nodes_.end(); ++pos)
    if (nodes_.live(pos)) out.push_back(Unpack(pos));
  return out;
}

TaxiwaySignEntry TaxiwaySignList::front() const {
  uint32_t pos = 0;
  while (!nodes_.live(pos)) ++pos;
  return Unpack(pos);
}

TaxiwaySignEntry TaxiwaySignList::back() const {
  uint32_t pos = nodes_.end() - 1;
  while (!nodes_.live(pos)) --pos;
  return Unpack(pos);
}

void TaxiwaySignList::Thaw() {
  // Only a list frozen on itself removes nodes; marks made against another list are dropped. This
  // must come before the resets below, which clear what it reads.
  if (shared_ == this && nodes_.TakeMarked(taken_.size(), [&](uint32_t pos) { return taken_.Has(pos); }))
    records_.Release();
  shared_ = nullptr;
  taken_ = TakenNodes();
}

std::vector<uint32_t> TaxiwaySignList::Collect(uint32_t minLatitude, uint32_t maxLatitude, uint32_t minLongitude,
                                               uint32_t maxLongitude) {
  std::vector<uint32_t> found;
  if (!shared_) nodes_.Link();
  const ChainedNodes<Node>& from = shared_ ? shared_->nodes_ : nodes_;
  if (minLatitude > maxLatitude || minLongitude > maxLongitude || from.empty()) return found;
  // Cells at the edge of the box are only partly inside it, so each node's full codes are
  // compared.
  auto inside = [&](const Node& n) {
    const uint32_t latitude = n.latitude(), longitude = n.longitude();
    return latitude >= minLatitude && latitude <= maxLatitude && longitude >= minLongitude &&
           longitude <= maxLongitude;
  };
  auto keep = [&](uint32_t pos) { found.push_back(pos); };
  // Frozen, the nodes stay in place: those inside and not taken here are
  // marked once found.
  auto sweep = [&](uint32_t slot) {
    if (!shared_) {
      // Taken nodes keep their positions and the slot table keeps its size, so the walk over cells
      // and the positions found stay valid until TakeInside releases the memory.
      nodes_.TakeWhere(slot, false, inside, keep);
      return;
    }
    from.WalkChain(slot, [&](uint32_t pos) {
      if (!taken_.Has(pos) && inside(from[pos])) found.push_back(pos);
      return true;
    });
  };
  const uint32_t firstRow = minLatitude >> kCellBits, lastRow = maxLatitude >> kCellBits;
  const uint32_t firstColumn = minLongitude >> kCellBits, lastColumn = maxLongitude >> kCellBits;
  // Counted in 64 bits, since a box over all codes covers 65536 * 65536 cells. Rows 1 to 3 and
  // columns 4 to 5 make 6 cells, looked up singly if at least 6 are occupied.
  const uint64_t covered = (uint64_t{lastRow} - firstRow + 1) * (uint64_t{lastColumn} - firstColumn + 1);
  if (covered <= from.keys()) {
    for (uint64_t row = firstRow; row <= lastRow; ++row) {
      for (uint64_t column = firstColumn; column <= lastColumn; ++column) {
        uint32_t slot = from.Find(Cell(static_cast<uint32_t>(row), static_cast<uint32_t>(column)));
        if (slot != ChainedNodes<Node>::kNone) sweep(slot);
      }
    }
  } else {
    // A box wider than the occupied cells: walk those instead.
    from.ForEachKey(sweep);
  }
  // Cells are visited in no particular order; the list order is restored.
  std::sort(found.begin(), found.end());
  if (shared_)
    for (uint32_t pos : found) taken_.Mark(pos);
  return found;
}

}  // namespace tarnwick

// The entries that carry records from one section handler to another. A
// consumer takes an entry out of its list when it writes it, so a record
// lands in at most one airport. Each list is indexed by what its consumer
// looks for, so that the airports of a large file do not each walk every
// entry.
//
// A large file holds hundreds of thousands of entries, so they are kept
// small: a list stores each entry as a few 32-bit numbers (its key, the
// position and size of its record in the input image, a link to the next
// entry of its key) in one block-allocated sequence, and gives it back as the
// entry type below when it is taken or read. The input image lives for the
// whole run, so records and texts are views into it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarnwick/driver/byte_view.h"

namespace tarnwick {

// One airport of the name list; the five texts point into the input image.
// The name-list handler fills Ident, List and TextAt; the list keeps those
// and gives the texts back as views when the entry is read.
struct NameListEntry {
  static constexpr uint32_t kNoText = 0xFFFFFFFF;
  enum Text { kName, kCity, kState, kCountry, kRegion };

  std::string Ident;
  std::string_view Name, City, State, Country, Region;
  // The name-list record and, by Text, the offset in it of each zero-ended
  // text (kNoText: the text is empty).
  ByteView List;
  std::array<uint32_t, 5> TextAt{kNoText, kNoText, kNoText, kNoText, kNoText};
};

// An airport-summary record with fuel; Record is the whole summary record.
struct AirportSummaryEntry {
  std::string Ident;
  ByteView Record;
};

// An ILS record collected in the airport pass. Both idents are decoded
// idents, at most five characters.
struct IlsEntry {
  std::string Ident;
  std::string AirportIdent;
  ByteView Record;
};

// An NDB record that belongs to an airport. Name is the writer's: a list
// neither keeps nor fills it.
struct NdbEntry {
  std::string AirportIdent;
  ByteView Record;
  std::string Name;
};

// A waypoint record that belongs to an airport.
struct WaypointEntry {
  std::string AirportIdent;
  ByteView Record;
};

// A taxiway-sign scenery record, waiting for the airport whose area holds it.
struct TaxiwaySignEntry {
  uint32_t Latitude = 0;
  uint32_t Longitude = 0;
  ByteView Record;
};

// The key an entry is found by, in two 32-bit halves so that stored entries
// need no 8-byte alignment.
struct ListKey {
  uint32_t low = 0;
  uint32_t high = 0;
  bool operator==(const ListKey&) const = default;
};

// The key of an ident text: its bytes and its length. Idents are at most five
// characters; a text longer than seven bytes has no key.
// Inline: entries are keyed and looked up by the hundred thousand.
inline std::optional<ListKey> IdentListKey(std::string_view text) {
  if (text.size() > 7) return std::nullopt;
  uint64_t bytes = uint64_t{text.size()} << 56;
  for (size_t i = 0; i < text.size(); ++i) bytes |= uint64_t{static_cast<uint8_t>(text[i])} << (8 * i);
  return ListKey{static_cast<uint32_t>(bytes), static_cast<uint32_t>(bytes >> 32)};
}
// The text whose key IdentListKey gave.
std::string IdentText(ListKey key);

// Records kept as their position in the input image, four bytes each; the
// size is read again from the record's head (a 32-bit size after the id, or
// the 16-bit one of scenery records). A record that does not lie in the
// image, lies past its first GiB, or whose head does not give its size is
// kept whole in a side list.
class RecordStore {
 public:
  struct Ref {
    uint32_t at = 0;  // with kAside set: the place in the side list
  };

  explicit RecordStore(const ByteView* image) : image_(image) {}
  const ByteView* Image() const { return image_; }
  Ref Keep(const ByteView& record);
  ByteView View(Ref ref) const;
  void Release();
  // Reads the byte `within` the record (0 when it lies outside), so that a
  // later view of the record finds it in the cache.
  uint8_t ReadAhead(Ref ref, size_t within) const {
    if (ref.at & kAside) {
      const size_t i = ref.at & ~kAside;
      return i < aside_.size() ? aside_[i].u8(within) : 0;
    }
    return image_ ? image_->u8((ref.at & ~kShortSize) + within) : 0;
  }
  // The reference here of `ref`, kept by `from`, a store over the same image.
  Ref Adopt(const RecordStore& from, Ref ref) { return ref.at & kAside ? Keep(from.View(ref)) : ref; }
  // Whether Adopt leaves every reference of this store as it is.
  bool KeepsNoneAside() const { return aside_.empty(); }
  // Takes the side list of `from`, a store over the same image; this one
  // must keep nothing aside: every reference of `from` is then one here.
  void TakeAside(RecordStore& from) { aside_.swap(from.aside_); }

 private:
  static constexpr uint32_t kAside = 0x80000000;
  static constexpr uint32_t kShortSize = 0x40000000;  // the size is 16-bit
  const ByteView* image_;
  std::vector<ByteView> aside_;
};

// Nodes in the order they were added, each on a chain with the other nodes of
// its key in that order. Node has `ListKey key` and `uint32_t next`. A chain
// is circular: its last node links to its first, and the hash table holds the
// position of the last node, so that a node is linked and the first one found
// with one look-up. A taken node stays in place, marked, until the list
// is empty; then all memory is given back.
//
// Adding a node only stores it: Link() puts the nodes added since into their
// chains, in order, exactly as linking each as it came would, and every
// look-up needs it first. So the lists filled by a section cost the thread
// that fills them a copy per node, and the lists are linked side by side
// once they are complete.
template <typename Node>
class ChainedNodes {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFF;

  size_t size() const { return live_; }
  bool empty() const { return live_ == 0; }
  // Number of keys that have nodes; the list must be linked.
  size_t keys() const {
    RequireLinked();
    return chains_;
  }
  bool Linked() const { return linked_ == nodes_.size(); }
  // Nodes added since the last Link().
  size_t Unlinked() const { return nodes_.size() - linked_; }
  void Link();
  const Node& operator[](uint32_t pos) const { return nodes_[pos]; }
  bool live(uint32_t pos) const { return nodes_[pos].next != kTaken; }
  // Positions in the order the nodes were added: one past the last.
  uint32_t end() const { return static_cast<uint32_t>(nodes_.size()); }

  void Add(Node node);

  // The slot of `key`'s chain, or kNone; the list must be linked, as for the
  // calls below.
  uint32_t Find(ListKey key) const;

  // Takes the nodes of the chain in `slot` for which take(node) holds, in
  // chain order, handing each position to found(pos) as it goes; with
  // `firstOnly` it stops after the first. The nodes stay readable.
  template <typename Take, typename Found>
  void TakeWhere(uint32_t slot, bool firstOnly, Take take, Found found);

  // Calls visit(pos) for the nodes of the chain in `slot`, in chain order,
  // until it returns false. Nothing is changed.
  template <typename Visit>
  void WalkChain(uint32_t slot, Visit visit) const {
    RequireLinked();
    const uint32_t last = slots_[slot] - 1;
    for (uint32_t cur = nodes_[last].next;; cur = nodes_[cur].next)
      if (!visit(cur) || cur == last) return;
  }

  // Adds the nodes of `other` not taken, in their order, each as
  // adopt(node) leaves it; with `asTheyStand`, adopt leaves every node as
  // it is, and a list that took nothing and looked nothing up (what a
  // decoding thread gathered) is copied whole.
  template <typename Adopt>
  void AppendLive(const ChainedNodes& other, bool asTheyStand, Adopt adopt) {
    // Nothing to add touches nothing: a list linked aside is appended
    // nothing by the sections after the one that fills it.
    if (other.nodes_.empty()) return;
    if (asTheyStand && other.live_ == other.nodes_.size() && other.linked_ == 0) {
      if (nodes_.size() + other.nodes_.size() >= kTaken - 1) throw std::length_error("association list too long");
      nodes_.insert(nodes_.end(), other.nodes_.begin(), other.nodes_.end());
      live_ += other.nodes_.size();
      return;
    }
    for (uint32_t pos = 0; pos < other.end(); ++pos) {
      if (!other.live(pos)) continue;
      Node node = other[pos];
      adopt(node);
      Add(node);
    }
  }

  // Takes the nodes of `other`, links included, when this list has never
  // held any: false (nothing changed) when it has.
  bool TakeWhole(ChainedNodes& other) {
    if (!nodes_.empty() || !slots_.empty()) return false;
    std::swap(*this, other);
    return true;
  }

  // Takes every node whose position marked(pos) holds for, `count` of
  // them; true when no node is left (all memory is then given back).
  template <typename Marked>
  bool TakeMarked(size_t count, Marked marked) {
    RequireLinked();
    if (count == live_) {
      live_ = 0;
    } else {
      for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i] != kFree && slots_[i] != kGone) TakeAt(static_cast<uint32_t>(i), false, marked, [](uint32_t) {});
    }
    ReleaseIfEmpty();
    return live_ == 0;
  }

  // Calls each(slot) for the slot of every key that has nodes.
  template <typename Each>
  void ForEachKey(Each each) const {
    RequireLinked();
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i] != kFree && slots_[i] != kGone) each(static_cast<uint32_t>(i));
  }

  // Gives all memory back once no node is left.
  bool ReleaseIfEmpty();

  // Reads ahead, a step at a time, what Find(key) and a walk of its chain
  // will read, so that they find it in the cache: step 0 the key's slot;
  // step 1 the node it names, the chain's last (the slot read by an earlier
  // step 0); step 2 the chain's first node, and `last` is set to the last
  // one. Returns a value of what was read, for the caller to keep alive.
  // Nothing changes; a slot that another key holds costs a wasted read, and
  // a list not linked yet reads nothing.
  uint32_t ReadAhead(ListKey key, int step, const Node*& last) const {
    if (slots_.empty() || !Linked()) return 0;
    const uint32_t s = slots_[Home(key)];
    if (step == 0 || s == kFree || s == kGone) return s;
    const Node& node = nodes_[s - 1];
    if (step == 1) return node.key.low + node.next;
    last = &node;
    return node.next < nodes_.size() ? nodes_[node.next].key.low : 0;
  }

 private:
  static constexpr uint32_t kTaken = 0xFFFFFFFF;  // as Node::next
  static constexpr uint32_t kFree = 0;            // slot never used
  static constexpr uint32_t kGone = 0xFFFFFFFF;   // slot whose chain was emptied
  // A slot holds the position of its chain's last node plus one.

  void RequireLinked() const {
    if (!Linked()) throw std::logic_error("association list read before it was linked");
  }
  // Links the node at `pos`, the first not linked, into its key's chain.
  void LinkNext(uint32_t pos);
  // Find, over the nodes linked so far.
  uint32_t FindLinked(ListKey key) const;
  size_t Home(ListKey key) const {
    uint64_t v = (uint64_t{key.high} << 32 | key.low) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(v >> (64 - bits_));
  }
  void InsertSlot(ListKey key, uint32_t value);
  void Rehash(size_t capacity);
  // TakeWhere with take(pos) asked by position.
  template <typename Take, typename Found>
  void TakeAt(uint32_t slot, bool firstOnly, Take take, Found found);

  std::deque<Node> nodes_;
  std::vector<uint32_t> slots_;
  int bits_ = 0;        // slots_.size() is 1 << bits_
  size_t used_ = 0;     // slots not kFree
  size_t chains_ = 0;   // slots with nodes
  size_t live_ = 0;     // nodes not taken
  size_t linked_ = 0;   // nodes linked into their chains: those before this position
};

template <typename Node>
void ChainedNodes<Node>::Add(Node node) {
  if (nodes_.size() >= kTaken - 1) throw std::length_error("association list too long");
  node.next = 0;  // not taken; set when linked
  nodes_.push_back(node);
  ++live_;
}

template <typename Node>
void ChainedNodes<Node>::Link() {
  // In batches: what the links of a batch will read is read ahead first, its
  // reads under way at once, where one by one each probe would wait for a
  // miss, then for the next (the slots and nodes of a large list lie all
  // over the memory); then the nodes are linked in order.
  constexpr size_t kBatch = 64;
  constexpr size_t kMostPerKey = 4;
  std::array<uint32_t, kBatch * kMostPerKey> named;
  while (linked_ < nodes_.size()) {
    const size_t batchEnd = std::min(nodes_.size(), linked_ + kBatch);
    if (!slots_.empty()) {
      const size_t mask = slots_.size() - 1;
      size_t namedCount = 0;
      for (size_t pos = linked_; pos < batchEnd; ++pos) {
        size_t i = Home(nodes_[pos].key);
        for (size_t n = 0; n < kMostPerKey; ++n, i = (i + 1) & mask) {
          const uint32_t s = slots_[i];
          if (s == kFree) break;
          if (s != kGone) named[namedCount++] = s - 1;
        }
      }
      uint32_t read = 0;
      for (size_t n = 0; n < namedCount; ++n) read += nodes_[named[n]].key.low;
      // The values are not needed; only the reads are.
      asm volatile("" : : "r"(read));
    }
    for (; linked_ < batchEnd; ++linked_) LinkNext(static_cast<uint32_t>(linked_));
  }
}

template <typename Node>
void ChainedNodes<Node>::LinkNext(uint32_t pos) {
  Node& node = nodes_[pos];
  const uint32_t slot = FindLinked(node.key);
  if (slot != kNone) {
    Node& last = nodes_[slots_[slot] - 1];
    node.next = last.next;  // the first node of the chain
    last.next = pos;
    slots_[slot] = pos + 1;
  } else {
    node.next = pos;
    InsertSlot(node.key, pos + 1);
    ++chains_;
  }
}

template <typename Node>
uint32_t ChainedNodes<Node>::Find(ListKey key) const {
  RequireLinked();
  return FindLinked(key);
}

template <typename Node>
uint32_t ChainedNodes<Node>::FindLinked(ListKey key) const {
  if (slots_.empty()) return kNone;
  const size_t mask = slots_.size() - 1;
  for (size_t i = Home(key);; i = (i + 1) & mask) {
    uint32_t s = slots_[i];
    if (s == kFree) return kNone;
    if (s != kGone && nodes_[s - 1].key == key) return static_cast<uint32_t>(i);
  }
}

template <typename Node>
void ChainedNodes<Node>::InsertSlot(ListKey key, uint32_t value) {
  // At most three quarters of the slots in use, so that probes stay short
  // and always meet a free slot.
  if ((used_ + 1) * 4 > slots_.size() * 3) {
    size_t capacity = 16;
    while (capacity < (chains_ + 1) * 2) capacity *= 2;
    Rehash(capacity);
  }
  const size_t mask = slots_.size() - 1;
  size_t i = Home(key);
  while (slots_[i] != kFree && slots_[i] != kGone) i = (i + 1) & mask;
  if (slots_[i] == kFree) ++used_;
  slots_[i] = value;
}

template <typename Node>
void ChainedNodes<Node>::Rehash(size_t capacity) {
  std::vector<uint32_t> old(capacity, kFree);
  old.swap(slots_);
  bits_ = 0;
  while ((size_t{1} << bits_) < capacity) ++bits_;
  used_ = 0;
  const size_t mask = capacity - 1;
  for (uint32_t s : old) {
    if (s == kFree || s == kGone) continue;
    size_t i = Home(nodes_[s - 1].key);
    while (slots_[i] != kFree) i = (i + 1) & mask;
    slots_[i] = s;
    ++used_;
  }
}

template <typename Node>
template <typename Take, typename Found>
void ChainedNodes<Node>::TakeWhere(uint32_t slot, bool firstOnly, Take take, Found found) {
  TakeAt(slot, firstOnly, [&](uint32_t pos) { return take(std::as_const(nodes_[pos])); }, found);
}

template <typename Node>
template <typename Take, typename Found>
void ChainedNodes<Node>::TakeAt(uint32_t slot, bool firstOnly, Take take, Found found) {
  uint32_t last = slots_[slot] - 1;
  uint32_t prev = last;
  uint32_t cur = nodes_[last].next;
  for (;;) {
    const uint32_t next = nodes_[cur].next;
    const bool atLast = cur == last;
    if (take(cur)) {
      if (prev == cur) {  // the chain's only node
        slots_[slot] = kGone;
        --chains_;
      } else {
        nodes_[prev].next = next;
        if (atLast) slots_[slot] = prev + 1;
      }
      nodes_[cur].next = kTaken;
      --live_;
      found(cur);
      if (firstOnly || prev == cur) return;
    } else {
      prev = cur;
    }
    if (atLast) return;
    cur = next;
  }
}

template <typename Node>
bool ChainedNodes<Node>::ReleaseIfEmpty() {
  if (live_ != 0 || nodes_.empty()) return false;
  std::deque<Node>().swap(nodes_);
  std::vector<uint32_t>().swap(slots_);
  bits_ = 0;
  used_ = chains_ = linked_ = 0;
  return true;
}

// The nodes taken from a frozen list (see KeyedEntryList::Freeze), by
// position. On the main run it holds the takes of everything given out so
// far; on a decoding thread the takes of its current task, which it hands to
// the main run to be checked against those.
class TakenNodes {
 public:
  static constexpr size_t kNever = SIZE_MAX;

  // What a decoding thread's task took from one list, and the most nodes it
  // had taken when the list told it that nodes were left (kNever: it did not
  // ask).
  struct Handed {
    std::vector<uint32_t> positions;
    size_t notEmptyAt = kNever;
  };

  // With `keepPositions` (a decoding thread's), the takes are kept as a list
  // and in a small hash set: a task takes few nodes, so a thread needs no
  // mark for every node of the list.
  explicit TakenNodes(bool keepPositions = false) : keepPositions_(keepPositions) {}

  bool Has(uint32_t pos) const {
    if (!keepPositions_) return pos < bits_.size() && bits_[pos];
    if (set_.empty()) return false;
    for (size_t at = SlotFor(pos);; at = (at + 1) & (set_.size() - 1)) {
      if (set_[at] == pos) return true;
      if (set_[at] == kNoPosition) return false;
    }
  }
  void Mark(uint32_t pos) {
    if (keepPositions_) {
      handed_.positions.push_back(pos);
      // The set stays at most half full.
      if (2 * handed_.positions.size() > set_.size()) {
        Rehash(std::max<size_t>(64, 4 * handed_.positions.size()));
      } else {
        Insert(pos);
      }
    } else {
      if (pos >= bits_.size()) bits_.resize(std::max<size_t>(size_t{pos} + 1, bits_.size() * 2));
      bits_[pos] = true;
    }
    ++count_;
  }
  size_t size() const { return count_; }
  // The list told that nodes were left, with this many taken here.
  void NoteNotEmpty() {
    if (handed_.notEmptyAt == kNever || count_ > handed_.notEmptyAt) handed_.notEmptyAt = count_;
  }

  // A decoding thread's takes and answers, handed over; it starts afresh.
  Handed Hand() {
    for (uint32_t pos : handed_.positions) Erase(pos);
    count_ = 0;
    Handed out = std::move(handed_);
    handed_ = Handed{};
    return out;
  }
  // Whether a task that took `task` from a list of `live` nodes, knowing
  // only its own takes, took and answered what it would have after all the
  // takes marked here.
  bool Fits(const Handed& task, size_t live) const {
    for (uint32_t pos : task.positions)
      if (Has(pos)) return false;
    return task.notEmptyAt == kNever || count_ + task.notEmptyAt < live;
  }
  void Commit(const Handed& task) {
    for (uint32_t pos : task.positions) Mark(pos);
  }

 private:
  static constexpr uint32_t kNoPosition = UINT32_MAX;

  size_t SlotFor(uint32_t pos) const { return (pos * 0x9E3779B1u >> 7) & (set_.size() - 1); }
  void Insert(uint32_t pos) {
    size_t at = SlotFor(pos);
    while (set_[at] != kNoPosition && set_[at] != pos) at = (at + 1) & (set_.size() - 1);
    set_[at] = pos;
  }
  // Empties the slot of `pos` and moves back the positions probed past it.
  void Erase(uint32_t pos) {
    const size_t mask = set_.size() - 1;
    size_t hole = SlotFor(pos);
    while (set_[hole] != pos) {
      if (set_[hole] == kNoPosition) return;
      hole = (hole + 1) & mask;
    }
    set_[hole] = kNoPosition;
    for (size_t at = (hole + 1) & mask; set_[at] != kNoPosition; at = (at + 1) & mask) {
      size_t home = SlotFor(set_[at]);
      // Moves back what would not be found past the hole.
      if (((at - home) & mask) >= ((at - hole) & mask)) {
        set_[hole] = set_[at];
        set_[at] = kNoPosition;
        hole = at;
      }
    }
  }
  void Rehash(size_t atLeast) {
    size_t size = 64;
    while (size < atLeast) size *= 2;
    set_.assign(size, kNoPosition);
    for (uint32_t pos : handed_.positions) Insert(pos);
  }

  bool keepPositions_;
  std::vector<bool> bits_;       // the main run's marks, by position
  std::vector<uint32_t> set_;    // a decoding thread's, kNoPosition where free
  size_t count_ = 0;
  Handed handed_;
};

// How an entry type is kept in a keyed list: Stored, what is kept of an
// entry; Key, the ident it is found by; Pack and Unpack.
template <typename Entry>
struct EntryPacking;

// The stored form of an entry that is its key and one record.
struct KeyedRecordNode {
  ListKey key;
  uint32_t next = 0;
  RecordStore::Ref record;
};

template <>
struct EntryPacking<NdbEntry> {
  using Stored = KeyedRecordNode;
  static const std::string& Key(const NdbEntry& e) { return e.AirportIdent; }
  static void Pack(const NdbEntry& e, RecordStore& records, Stored& s) { s.record = records.Keep(e.Record); }
  static NdbEntry Unpack(const Stored& s, const RecordStore& records) {
    return NdbEntry{IdentText(s.key), records.View(s.record), {}};
  }
};

template <>
struct EntryPacking<WaypointEntry> {
  using Stored = KeyedRecordNode;
  static const std::string& Key(const WaypointEntry& e) { return e.AirportIdent; }
  static void Pack(const WaypointEntry& e, RecordStore& records, Stored& s) { s.record = records.Keep(e.Record); }
  static WaypointEntry Unpack(const Stored& s, const RecordStore& records) {
    return WaypointEntry{IdentText(s.key), records.View(s.record)};
  }
};

template <>
struct EntryPacking<AirportSummaryEntry> {
  using Stored = KeyedRecordNode;
  static const std::string& Key(const AirportSummaryEntry& e) { return e.Ident; }
  static void Pack(const AirportSummaryEntry& e, RecordStore& records, Stored& s) {
    s.record = records.Keep(e.Record);
  }
  static AirportSummaryEntry Unpack(const Stored& s, const RecordStore& records) {
    return AirportSummaryEntry{IdentText(s.key), records.View(s.record)};
  }
};

template <>
struct EntryPacking<IlsEntry> {
  struct Stored {
    ListKey key;  // the airport
    uint32_t next = 0;
    ListKey ident;
    RecordStore::Ref record;
  };
  static const std::string& Key(const IlsEntry& e) { return e.AirportIdent; }
  static void Pack(const IlsEntry& e, RecordStore& records, Stored& s) {
    s.ident = IdentListKey(e.Ident).value_or(ListKey{});
    s.record = records.Keep(e.Record);
  }
  static IlsEntry Unpack(const Stored& s, const RecordStore& records) {
    return IlsEntry{IdentText(s.ident), IdentText(s.key), records.View(s.record)};
  }
};

template <>
struct EntryPacking<NameListEntry> {
  struct Stored {
    ListKey key;
    uint32_t next = 0;
    RecordStore::Ref list;
    std::array<uint32_t, 5> textAt;
  };
  static const std::string& Key(const NameListEntry& e) { return e.Ident; }
  static void Pack(const NameListEntry& e, RecordStore& records, Stored& s) {
    s.list = records.Keep(e.List);
    s.textAt = e.TextAt;
  }
  static NameListEntry Unpack(const Stored& s, const RecordStore& records);
};

// Re-keeps the record a stored entry holds (`record`, or the name list's
// `list`), kept by `from`, in `to`.
template <typename Stored>
void AdoptRecord(Stored& s, const RecordStore& from, RecordStore& to) {
  if constexpr (requires { s.record; })
    s.record = to.Adopt(from, s.record);
  else
    s.list = to.Adopt(from, s.list);
}

// Absorb of the lists below, which keep their nodes, records and frozen
// state alike: `from`'s entries added to `to`, `from` left empty.
template <typename List>
void AbsorbInto(List& to, List& from) {
  if (from.nodes_.end() == 0) return;  // touches nothing, as AppendAll
  if (!to.shared_ && !from.shared_ && to.records_.KeepsNoneAside() && to.nodes_.TakeWhole(from.nodes_)) {
    to.records_.TakeAside(from.records_);
    return;
  }
  to.AppendAll(from);
  from = List(from.records_.Image());
}

// Entries in the order they were added, indexed by their ident (see
// EntryPacking<Entry>::Key), so that the entries of one ident are found
// without walking all the others. An entry whose ident has no key (longer
// than seven bytes) is not kept.
template <typename Entry>
class KeyedEntryList {
  using Packing = EntryPacking<Entry>;
  using Stored = typename Packing::Stored;

 public:
  // Records are kept by their position in `image` (the run's input image).
  explicit KeyedEntryList(const ByteView* image = nullptr) : records_(image) {}

  void push_back(const Entry& entry) {
    if (shared_) throw std::logic_error("association list is frozen");
    std::optional<ListKey> key = IdentListKey(Packing::Key(entry));
    if (!key) return;
    Stored s{};
    s.key = *key;
    Packing::Pack(entry, records_, s);
    nodes_.Add(s);
  }

  // Frozen, the list answers empty() and takes as if the nodes marked in
  // Taken() were gone.
  // Adds the entries left in `other`, a list over the same image, in their
  // order, as push_back would.
  void AppendAll(const KeyedEntryList& other) {
    if (shared_) throw std::logic_error("association list is frozen");
    nodes_.AppendLive(other.nodes_, other.records_.KeepsNoneAside(),
                      [&](Stored& s) { AdoptRecord(s, other.records_, records_); });
  }
  // As AppendAll, `other` left empty: into a list that never held an entry
  // its entries move over whole, linked as they were, without a copy.
  void Absorb(KeyedEntryList& other) { AbsorbInto(*this, other); }

  bool empty() const {
    if (!shared_) return nodes_.empty();
    bool none = shared_->nodes_.size() == taken_.size();
    if (!none) taken_.NoteNotEmpty();
    return none;
  }
  // The entries not taken before the list was frozen; Entries, front and
  // back read them too.
  size_t size() const { return nodes_.size(); }

  // Links the entries added since the last look-up (see ChainedNodes),
  // which the next look-up would do first.
  void Link() { nodes_.Link(); }
  size_t Unlinked() const { return nodes_.Unlinked(); }

  // While threads decode airports, neither this list nor `shared` changes:
  // takes read `shared` (this list itself on the main run, linked here; the
  // main run's list on a decoding thread) and only mark the nodes taken in
  // Taken().
  void Freeze(const KeyedEntryList* shared) {
    if (shared == this) nodes_.Link();
    shared_ = shared;
    taken_ = TakenNodes(shared != this);
  }
  // Ends the frozen state; the main run's list takes the marked nodes out.
  void Thaw() {
    if (shared_ == this && nodes_.TakeMarked(taken_.size(), [&](uint32_t pos) { return taken_.Has(pos); }))
      records_.Release();
    shared_ = nullptr;
    taken_ = TakenNodes();
  }
  TakenNodes& Taken() { return taken_; }

  // Reads ahead, a step at a time, what a later take of `key` will read
  // (see ChainedNodes::ReadAhead), the list that takes read while frozen;
  // step 2 also reads the record of the key's last entry (of a name-list
  // entry, its name). Returns a value of what was read.
  uint32_t ReadAhead(ListKey key, int step) const {
    const KeyedEntryList& from = shared_ ? *shared_ : *this;
    const Stored* last = nullptr;
    uint32_t read = from.nodes_.ReadAhead(key, step, last);
    if (!last) return read;
    if constexpr (requires { last->record; }) {
      read += from.records_.ReadAhead(last->record, 2);
    } else {
      const uint32_t name = last->textAt[NameListEntry::kName];
      read += from.records_.ReadAhead(last->list, name == NameListEntry::kNoText ? 0 : name);
    }
    return read;
  }

  // The entries left, in list order.
  std::vector<Entry> Entries() const {
    std::vector<Entry> out;
    for (uint32_t pos = 0; pos < nodes_.end(); ++pos)
      if (nodes_.live(pos)) out.push_back(Packing::Unpack(nodes_[pos], records_));
    return out;
  }
  // The first and the last entry left; the list must not be empty.
  Entry front() const {
    uint32_t pos = 0;
    while (!nodes_.live(pos)) ++pos;
    return Packing::Unpack(nodes_[pos], records_);
  }
  Entry back() const {
    uint32_t pos = nodes_.end() - 1;
    while (!nodes_.live(pos)) --pos;
    return Packing::Unpack(nodes_[pos], records_);
  }

  // Removes and returns the first entry of `key` in list order, or nothing.
  std::optional<Entry> TakeFirst(std::string_view key) {
    return TakeFirst(key, [](const Entry&) { return true; });
  }

  // Removes and returns the first entry of `key` in list order for which
  // match(entry) holds, or nothing.
  template <typename Match>
  std::optional<Entry> TakeFirst(std::string_view key, Match match) {
    if (shared_) {
      std::optional<Entry> found;
      shared_->WalkUntaken(key, taken_, [&](uint32_t pos, Entry& e) {
        if (!match(std::as_const(e))) return true;
        taken_.Mark(pos);
        found = std::move(e);
        return false;
      });
      return found;
    }
    nodes_.Link();
    uint32_t slot = SlotOf(key);
    if (slot == Nodes::kNone) return std::nullopt;
    std::optional<Entry> found;
    nodes_.TakeWhere(
        slot, true,
        [&](const Stored& s) {
          found = Packing::Unpack(s, records_);
          if (match(std::as_const(*found))) return true;
          found.reset();
          return false;
        },
        [](uint32_t) {});
    Release();
    return found;
  }

  // Hands every entry of `key` to visit(Entry&), in list order, and removes
  // them from the list.
  template <typename Visit>
  void TakeAll(std::string_view key, Visit visit) {
    if (shared_) {
      shared_->WalkUntaken(key, taken_, [&](uint32_t pos, Entry& e) {
        taken_.Mark(pos);
        visit(e);
        return true;
      });
      return;
    }
    nodes_.Link();
    uint32_t slot = SlotOf(key);
    if (slot == Nodes::kNone) return;
    nodes_.TakeWhere(slot, false, [](const Stored&) { return true; }, [&](uint32_t pos) {
      Entry e = Packing::Unpack(nodes_[pos], records_);
      visit(e);
    });
    Release();
  }

 private:
  using Nodes = ChainedNodes<Stored>;

  uint32_t SlotOf(std::string_view key) const {
    std::optional<ListKey> k = IdentListKey(key);
    return k ? nodes_.Find(*k) : Nodes::kNone;
  }
  void Release() {
    if (nodes_.ReleaseIfEmpty()) records_.Release();
  }
  // Hands the entries of `key` that `skip` has not marked to
  // visit(pos, Entry&), in list order, until it returns false. Nothing of
  // this list changes.
  template <typename Visit>
  void WalkUntaken(std::string_view key, const TakenNodes& skip, Visit visit) const {
    uint32_t slot = SlotOf(key);
    if (slot == Nodes::kNone) return;
    nodes_.WalkChain(slot, [&](uint32_t pos) {
      if (skip.Has(pos)) return true;
      Entry e = Packing::Unpack(nodes_[pos], records_);
      return visit(pos, e);
    });
  }

  template <typename List>
  friend void AbsorbInto(List& to, List& from);

  Nodes nodes_;
  RecordStore records_;
  const KeyedEntryList* shared_ = nullptr;  // set while frozen
  mutable TakenNodes taken_;                // marks while frozen; empty() notes its answers
};

// Taxiway-sign entries in the order they were added, chained by grid cell of
// their position, so that the signs inside one airport's taxiway area are
// found without walking the signs of every other airport.
class TaxiwaySignList {
 public:
  explicit TaxiwaySignList(const ByteView* image = nullptr) : records_(image) {}

  void push_back(const TaxiwaySignEntry& entry);
  // Adds the entries left in `other`, a list over the same image, in their
  // order, as push_back would.
  void AppendAll(const TaxiwaySignList& other);
  // As KeyedEntryList::Absorb.
  void Absorb(TaxiwaySignList& other) { AbsorbInto(*this, other); }

  bool empty() const { return nodes_.empty(); }
  size_t size() const { return nodes_.size(); }

  // As KeyedEntryList::Link, Unlinked and Freeze.
  void Link() { nodes_.Link(); }
  size_t Unlinked() const { return nodes_.Unlinked(); }
  // Frozen as KeyedEntryList::Freeze tells: TakeInside reads `shared` and
  // marks what it takes in Taken().
  void Freeze(const TaxiwaySignList* shared) {
    if (shared == this) nodes_.Link();
    shared_ = shared;
    taken_ = TakenNodes(shared != this);
  }
  void Thaw();
  TakenNodes& Taken() { return taken_; }

  // The entries left, in list order; front and back need a list that is
  // not empty.
  std::vector<TaxiwaySignEntry> Entries() const;
  TaxiwaySignEntry front() const;
  TaxiwaySignEntry back() const;

  // Hands every entry whose latitude and longitude codes lie within the
  // bounds (bounds included, compared unsigned) to visit, in list order, and
  // removes them from the list. A box whose minimum exceeds its maximum
  // holds nothing.
  template <typename Visit>
  void TakeInside(uint32_t minLatitude, uint32_t maxLatitude, uint32_t minLongitude, uint32_t maxLongitude,
                  Visit visit) {
    const TaxiwaySignList& from = shared_ ? *shared_ : *this;
    for (uint32_t pos : Collect(minLatitude, maxLatitude, minLongitude, maxLongitude)) {
      TaxiwaySignEntry e = from.Unpack(pos);
      visit(std::as_const(e));
    }
    if (!shared_ && nodes_.ReleaseIfEmpty()) records_.Release();
  }

 private:
  // The grid cell holds the high halves of the position's codes, the node
  // their low halves.
  struct Node {
    ListKey key;  // the cell: latitude and longitude codes shifted down
    uint32_t next = 0;
    uint16_t latitudeLow = 0;
    uint16_t longitudeLow = 0;
    RecordStore::Ref record;

    uint32_t latitude() const { return key.low << 16 | latitudeLow; }
    uint32_t longitude() const { return key.high << 16 | longitudeLow; }
  };
  // Takes the entries inside the box and returns their positions in list
  // order.
  std::vector<uint32_t> Collect(uint32_t minLatitude, uint32_t maxLatitude, uint32_t minLongitude,
                                uint32_t maxLongitude);
  TaxiwaySignEntry Unpack(uint32_t pos) const;

  template <typename List>
  friend void AbsorbInto(List& to, List& from);

  ChainedNodes<Node> nodes_;
  RecordStore records_;
  const TaxiwaySignList* shared_ = nullptr;  // set while frozen
  TakenNodes taken_;                         // marks while frozen
};

}  // namespace tarnwick

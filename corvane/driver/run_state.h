// Everything one Corvane run keeps: console stream, settings, the names of
// the files, the input mapping and its byte view, the output stream, the
// lookup tables and the gathered lists. main creates one; a test or the fuzz
// target creates a fresh one for every run.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "corvane/driver/byte_view.h"
#include "corvane/driver/decoded_spans.h"
#include "corvane/driver/settings.h"
#include "corvane/driver/sorted_table.h"

namespace corvane {

// A file mapped read-only, with the single-run lock that guards it.
struct FileMapping {
#ifdef _WIN32
  void* file = nullptr;     // the open file's handle, or none
  void* mapping = nullptr;  // the named mapping object's handle (the single-run lock), or none
#else
  int fd = -1;                    // the open file, or -1
  int lockFd = -1;                // the held lock file, or -1
  // The file itself is mapped (not read into memory of our own): its bytes
  // hold only while the file keeps the size and time of change it had then.
  bool inPlace = false;
  long long mappedSize = 0;
  struct timespec mappedTime {};
#endif
  const uint8_t* base = nullptr;  // first mapped byte, or none
  size_t size = 0;                // file size in bytes
};

struct OutputWriter;
struct BlockPool;

// Output whose line ends are already CR LF, ready to be written as it is.
struct ExpandedBlock {
  std::unique_ptr<char[]> bytes;
  size_t size = 0;
  // Where the bytes go back once written, for another block; none: freed.
  std::shared_ptr<BlockPool> pool;
};

// Disk space reserved ahead of the writes of a large output file, in steps
// that grow with it up to 64 MB: the file system then maps blocks in bulk
// rather than page by page, which makes writing a large file about a third
// faster. Where the system cannot reserve, the run stops trying.
struct ReservedSpace {
  static constexpr uint64_t kFromBytes = uint64_t{4} << 20;
  static constexpr uint64_t kMostStep = uint64_t{64} << 20;
  uint64_t written = 0;
  uint64_t reserved = 0;  // the end of the reserved space
  bool tried = false;     // a reservation was asked for: one that failed may have reserved part
  bool off = false;
};

// Runs job() on a thread of its own, its end and any exception left in the
// future returned; where the system gives no thread, here at once (the
// future is then empty).
template <typename Job>
std::future<void> StartAside(const Job& job) {
  try {
    return std::async(std::launch::async, job);
  } catch (const std::system_error&) {
    job();
    return {};
  }
}

// Bytes written after the last whole aligned piece of the file, waiting for
// the rest of the piece (see WriteAll in output.cpp).
struct StagedBytes {
  std::unique_ptr<char[]> bytes;
  size_t used = 0;
};

// The XML output file. Text goes through WriteText/WriteFormatted, which
// gather the bytes in a large buffer as written; each line feed becomes CR LF
// when a full buffer is handed to the system. The first failed write is
// remembered (with its errno) and later output is dropped.

struct OutputStream {
  OutputStream();
  ~OutputStream();  // waits for the writer thread, if one runs
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  int fd = -1;
  ReservedSpace space;                // written by the writer thread while one runs
  StagedBytes staged;                 // likewise
  bool failed = false;
  int error = 0;                      // errno of the first failed write or close
  std::unique_ptr<char[]> buffer;     // bytes not yet handed to the system, `capacity` of them
  size_t capacity = 0;
  size_t used = 0;
  // Once the output outgrows one buffer, a thread of its own expands the line
  // ends of each full buffer and writes it while the next one is formatted.
  std::unique_ptr<OutputWriter> writer;
  // Output kept in memory instead of a file (a band decoded on a worker
  // thread): each full buffer is expanded into a block of its own here, for
  // the main thread to write in file order.
  bool capturing = false;
  std::vector<ExpandedBlock> captured;
  // Where captured blocks come from, shared by the workers of one walk, or
  // none: each block is allocated for its bytes.
  std::shared_ptr<BlockPool> blockPool;
};

// One entry of the airport name index, as read from the name list.
struct IcaoIndexEntry {
  uint32_t regionPosition = 0;   // low 4 bits of byte +0
  uint32_t countryPosition = 0;  // low 4 bits of byte +1
  uint32_t statePosition = 0;    // high 4 bits of byte +2, plus 16 x low 4 bits of byte +3
  uint32_t cityPosition = 0;     // u16 at +4
  uint32_t identField = 0;       // u32 at +8: the airport's packed ident field
  std::array<uint8_t, 20> raw{};  // the entry as stored
};

// A node of a gathered list: a record offset and a second value.
struct GatheredNode {
  uint32_t first = 0;
  uint32_t second = 0;
};

// A list of nodes appended at the tail and read by index. The nodes are held
// in chunks of a fixed size that never move: the list grows without copying
// and wastes at most one chunk.
class GatheredList {
 public:
  void push_back(GatheredNode node) {
    if (size_ % kChunkSize == 0) chunks_.push_back(std::make_unique<GatheredNode[]>(kChunkSize));
    chunks_[size_ / kChunkSize][size_ % kChunkSize] = node;
    ++size_;
  }
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  const GatheredNode& operator[](size_t i) const { return chunks_[i / kChunkSize][i % kChunkSize]; }

 protected:
  static constexpr size_t kChunkSize = 4096;
  GatheredNode& At(size_t i) { return chunks_[i / kChunkSize][i % kChunkSize]; }

 private:
  std::vector<std::unique_ptr<GatheredNode[]>> chunks_;
  size_t size_ = 0;
};

// A text key hashed for lookups by std::string_view without a copy.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

namespace gathered_detail {

// Spreads a 64-bit key over all bits, for the slot of an open-addressing
// table.
inline uint64_t Mixed(uint64_t key) {
  key ^= key >> 33;
  key *= 0xFF51AFD7ED558CCDull;
  key ^= key >> 33;
  return key;
}

// A key of up to 8 bytes as a number; keys hold no zero byte, so two
// different keys never pack alike.
inline uint64_t PackedKey(std::string_view key) {
  uint64_t packed = 0;
  for (size_t i = 0; i < key.size(); ++i) packed |= uint64_t{static_cast<unsigned char>(key[i])} << (8 * i);
  return packed;
}

}  // namespace gathered_detail

// Positions of a gathered list's nodes taken while the list is frozen (it is
// then read, never changed): a bit per node of the list, and the positions
// in the order marked.
class TakenNodes {
 public:
  // Sized for a list of `size` nodes, nothing marked. With `keepOrder` (a
  // worker's takes, handed on by Release) the positions are also kept in the
  // order marked; the main run's takes, which mark most of the list by the
  // end of a large file, are only counted.
  void Reset(size_t size, bool keepOrder = true) {
    bits_.assign((size + 63) / 64, 0);
    marked_.clear();
    count_ = 0;
    keepOrder_ = keepOrder;
  }
  bool Has(uint32_t node) const {
    size_t word = node / 64;
    return word < bits_.size() && (bits_[word] >> (node % 64) & 1) != 0;
  }
  // Marks a position of the list (below the size it was reset for).
  void Mark(uint32_t node) {
    if (Has(node)) return;
    bits_.at(node / 64) |= uint64_t{1} << (node % 64);
    ++count_;
    if (keepOrder_) marked_.push_back(node);
  }
  bool Any(const std::vector<uint32_t>& nodes) const {
    return std::any_of(nodes.begin(), nodes.end(), [this](uint32_t node) { return Has(node); });
  }
  size_t Count() const { return count_; }
  // The positions marked, in the order marked; kept with `keepOrder` only.
  const std::vector<uint32_t>& Marked() const { return marked_; }
  // Calls each(position) for every position marked, in ascending order.
  template <typename Each>
  void EachMarked(Each each) const {
    for (size_t word = 0; word < bits_.size(); ++word)
      for (uint64_t bits = bits_[word]; bits != 0; bits &= bits - 1)
        each(static_cast<uint32_t>(word * 64 + static_cast<size_t>(__builtin_ctzll(bits))));
  }
  // Hands out the marked positions and unmarks them; the size stays. Only
  // with `keepOrder`.
  std::vector<uint32_t> Release() {
    for (uint32_t node : marked_) bits_[node / 64] &= ~(uint64_t{1} << (node % 64));
    std::vector<uint32_t> released = std::move(marked_);
    marked_.clear();
    count_ = 0;
    return released;
  }

 private:
  std::vector<uint64_t> bits_;
  std::vector<uint32_t> marked_;
  size_t count_ = 0;
  bool keepOrder_ = true;
};

// The signs taken from a frozen sign list: those taken, those of them that
// were written, and the last question asked.
struct TakenSigns {
  struct Query {
    double latitude, longitude, reach;
  };
  TakenNodes Taken;
  std::vector<uint32_t> Written;
  std::optional<Query> Last;
};

// A gathered list with an index from a text key of each node to the
// positions of its nodes in list order, so that the nodes of one key are
// found without walking all the others, and taken: each node is handed out
// once. The key is read from the file, which the gathering decoders do not
// look at, so a lookup first indexes the nodes appended since the last one:
// keyOf(node) gives a node's key, or null for a node that has none, and is
// the same for every call on one list. The nodes of a key are chained back
// from its last one through a 32-bit link per node; a key of up to 8 bytes
// (every ident) has a 32-bit slot, its last node, in a table at most half
// full whose keys are read again through keyOf, so the index costs a few
// bytes per node and holds no key text.
class KeyedGatheredList : public GatheredList {
 public:
  // The positions of the nodes of `key` not taken before, in list order;
  // they are taken, so a later call for the key gives only nodes appended
  // since.
  template <typename KeyOf>
  std::vector<uint32_t> Take(std::string_view key, KeyOf keyOf) {
    Index(keyOf);
    uint32_t* last = nullptr;
    if (key.size() <= 8) {
      if (!slots_.empty()) last = &slots_[SlotOf(gathered_detail::PackedKey(key), keyOf)];
    } else if (auto it = long_.find(key); it != long_.end()) {
      last = &it->second;
    }
    return last ? TakeChain(*last) : std::vector<uint32_t>{};
  }

  // Indexes the nodes appended so far, so that TakeFrozen may read the list.
  // readKey(node), where given, reads the bytes of the file that
  // keyOf(node) reads, and only reads them (see ReadAheadProbes).
  template <typename KeyOf>
  void IndexAll(KeyOf keyOf) {
    Index(keyOf);
  }
  template <typename KeyOf, typename ReadKey>
  void IndexAll(KeyOf keyOf, ReadKey readKey) {
    Index(keyOf, readKey);
  }
  // IndexAll, with the keys of the nodes not indexed yet read first, on up
  // to `threads` threads side by side (keyFor() makes a keyOf for one
  // thread: as for IndexAll, with room of its own); the nodes are then
  // placed in order on this thread, as IndexAll places them, their keys and
  // those their probes meet taken from what was read. For a large list
  // whose every key costs a read of the file or a decoding (the ILS, the
  // terminal waypoints).
  template <typename KeyFor>
  void IndexAllSideBySide(KeyFor keyFor, unsigned threads);
  // Makes room at once for a short key of its own per node not indexed yet,
  // for a list whose nodes mostly have one (the ILS): growing on the way
  // reads every key placed so far again from the file.
  template <typename KeyOf>
  void ReserveKeyPerNode(KeyOf keyOf) {
    size_t keys = shortCount_ + (size() - indexed_);
    size_t room = slots_.empty() ? 64 : slots_.size();
    while (2 * (keys + 1) > room) room *= 2;
    if (room > slots_.size()) Grow(keyOf, room);
  }
  // Take on a list that does not change (indexed whole by IndexAll): the
  // nodes taken before are those taken in the list and those whose key's
  // last node is marked in `taken`. A key's nodes are taken together, so its
  // last node alone is marked for them all.
  template <typename KeyOf>
  std::vector<uint32_t> TakeFrozen(std::string_view key, KeyOf keyOf, TakenNodes& taken) const {
    uint32_t last = kEnd;
    if (key.size() <= 8) {
      if (!slots_.empty()) last = slots_[SlotOf(gathered_detail::PackedKey(key), keyOf)];
    } else if (auto it = long_.find(key); it != long_.end()) {
      last = it->second;
    }
    std::vector<uint32_t> positions;
    if ((last & kTaken) || taken.Has(last)) return positions;  // kEnd carries the mark too
    taken.Mark(last);
    for (uint32_t at = last; at != kEnd; at = previous_[at]) positions.push_back(at);
    std::reverse(positions.begin(), positions.end());
    return positions;
  }
  // Takes, as Take does, the nodes of every key whose last node TakeFrozen
  // marked in `taken`.
  void MarkTaken(const TakenNodes& taken);

  // Reads ahead, a step at a time, what a later take of `key` reads, so that
  // it is in the cache by then: step 0 the key's slot; step 1 the last node
  // that the slot names (the slot read by an earlier step 0); step 2 that
  // node's record, the byte `keyAt` into it in `file`. Returns a value of
  // what was read, for the caller to keep alive. Nothing changes; a slot
  // that another key holds costs a wasted read.
  uint32_t ReadAhead(std::string_view key, int step, const ByteView& file, size_t keyAt) const {
    if (key.size() > 8 || slots_.empty()) return 0;
    const uint32_t slot = slots_[gathered_detail::Mixed(gathered_detail::PackedKey(key)) & (slots_.size() - 1)];
    const uint32_t last = slot & ~kTaken;
    if (step == 0 || slot == kEnd || last >= indexed_) return slot;
    const GatheredNode& node = (*this)[last];
    if (step == 1) return node.first + previous_[last];
    return file.u8(size_t{node.first} + keyAt);
  }

 private:
  static constexpr uint32_t kEnd = 0xFFFFFFFF;
  // On a key's last node: it and the nodes before it are taken. Positions
  // stay below it.
  static constexpr uint32_t kTaken = 0x80000000;

  template <typename KeyOf>
  void Index(KeyOf& keyOf) {
    // Without a reader of the keys, only the slots and nodes are read ahead.
    auto readKey = [](const GatheredNode&) { return uint32_t{0}; };
    Index(keyOf, readKey);
  }
  template <typename KeyOf, typename ReadKey>
  void Index(KeyOf& keyOf, ReadKey& readKey) {
    if (indexed_ == size()) return;
    if (size() > kTaken) throw std::bad_alloc();  // no position could be told from the mark
    previous_.resize(size(), kEnd);
    // In batches: what the keys of a batch and their probes will read is
    // read ahead for the whole batch (ReadAheadProbes), and then the nodes
    // are placed in order, as one by one.
    std::array<BatchKey, kIndexBatch> keys;
    auto packedAt = [&](uint32_t last) { return PackedAt(last, keyOf); };
    while (indexed_ < size()) {
      const size_t count = std::min(kIndexBatch, size() - indexed_);
      ReadAheadProbes(keys, count, keyOf, readKey);
      for (size_t i = 0; i < count; ++i, ++indexed_) PlaceNext(keys[i], packedAt, keyOf);
    }
  }
  struct BatchKey {
    enum Kind : uint8_t { kNone, kShort, kLong } kind = kNone;
    uint64_t packed = 0;
  };
  static BatchKey BatchKeyOf(const char* key) {
    if (!key) return BatchKey{};
    const size_t length = std::strlen(key);
    if (length > 8) return BatchKey{BatchKey::kLong, 0};
    return BatchKey{BatchKey::kShort, gathered_detail::PackedKey({key, length})};
  }
  // Places the node at indexed_, whose key is `key`, at the end of its key's
  // chain; packedAt(last) gives the packed key of the indexed node that a
  // slot names.
  template <typename PackedAtFn, typename KeyOf>
  void PlaceNext(const BatchKey& key, PackedAtFn& packedAt, KeyOf& keyOf) {
    uint32_t* last;
    if (key.kind == BatchKey::kNone) return;
    if (key.kind == BatchKey::kShort) {
      if (2 * (shortCount_ + 1) > slots_.size()) GrowWith(slots_.empty() ? 64 : 2 * slots_.size(), packedAt);
      size_t slot = SlotWith(key.packed, packedAt);
      shortCount_ += slots_[slot] == kEnd;
      last = &slots_[slot];
    } else {
      last = &long_.try_emplace(std::string(keyOf((*this)[indexed_])), kEnd).first->second;
    }
    // A chain whose nodes are all taken starts again (kEnd carries the mark too).
    previous_[indexed_] = (*last & kTaken) ? kEnd : *last;
    *last = static_cast<uint32_t>(indexed_);
  }
  static constexpr size_t kIndexBatch = 64;
  // Fills `keys` with those of the batch of `count` nodes from indexed_ on,
  // and reads ahead what placing them will read: the nodes' own keys in the
  // file, then the slots that the probes of the short ones meet, the nodes
  // that those slots name, and those nodes' keys. The reads of each step
  // are under way at once, where one by one each probe would wait for a
  // miss, then for the next: the nodes of a large list lie all over the
  // memory and the file. Nothing of the list changes.
  template <typename KeyOf, typename ReadKey>
  void ReadAheadProbes(std::array<BatchKey, kIndexBatch>& keys, size_t count, KeyOf& keyOf, ReadKey& readKey) const {
    uint32_t read = 0;
    for (size_t i = 0; i < count; ++i) read += readKey((*this)[indexed_ + i]);
    for (size_t i = 0; i < count; ++i) keys[i] = BatchKeyOf(keyOf((*this)[indexed_ + i]));
    if (!slots_.empty()) {
      // The nodes named by the slots that a key's probe will meet before a
      // free one, the first few of them.
      constexpr size_t kMostPerKey = 4;
      const size_t mask = slots_.size() - 1;
      std::array<uint32_t, kIndexBatch * kMostPerKey> named;
      size_t namedCount = 0;
      for (size_t i = 0; i < count; ++i) {
        if (keys[i].kind != BatchKey::kShort) continue;
        size_t slot = gathered_detail::Mixed(keys[i].packed) & mask;
        for (size_t n = 0; n < kMostPerKey; ++n, slot = (slot + 1) & mask) {
          const uint32_t last = slots_[slot];
          if (last == kEnd) break;
          if ((last & ~kTaken) < indexed_) named[namedCount++] = last & ~kTaken;
        }
      }
      for (size_t i = 0; i < namedCount; ++i) read += (*this)[named[i]].first;
      for (size_t i = 0; i < namedCount; ++i) read += readKey((*this)[named[i]]);
    }
    // The values are not needed; only the reads are.
    asm volatile("" : : "r"(read));
  }
  // The packed key of an indexed node with a short key.
  template <typename KeyOf>
  uint64_t PackedAt(uint32_t last, KeyOf& keyOf) const {
    const char* key = keyOf((*this)[last & ~kTaken]);
    return key ? gathered_detail::PackedKey(key) : ~uint64_t{0};
  }
  // The slot of a packed short key: its own, or the free one where it would
  // go.
  template <typename KeyOf>
  size_t SlotOf(uint64_t packed, KeyOf& keyOf) const {
    auto packedAt = [&](uint32_t last) { return PackedAt(last, keyOf); };
    return SlotWith(packed, packedAt);
  }
  template <typename PackedAtFn>
  size_t SlotWith(uint64_t packed, PackedAtFn& packedAt) const {
    size_t mask = slots_.size() - 1;
    for (size_t slot = gathered_detail::Mixed(packed) & mask;; slot = (slot + 1) & mask)
      if (slots_[slot] == kEnd || packedAt(slots_[slot]) == packed) return slot;
  }
  // Grows to `room` slots, a power of two.
  template <typename KeyOf>
  void Grow(KeyOf& keyOf, size_t room) {
    auto packedAt = [&](uint32_t last) { return PackedAt(last, keyOf); };
    GrowWith(room, packedAt);
  }
  // The same, packedAt(last) giving the packed key of the node a slot names.
  template <typename PackedAtFn>
  void GrowWith(size_t room, PackedAtFn& packedAt) {
    std::vector<uint32_t> old = std::move(slots_);
    slots_.assign(room, kEnd);
    size_t mask = slots_.size() - 1;
    for (uint32_t last : old) {
      if (last == kEnd) continue;
      size_t slot = gathered_detail::Mixed(packedAt(last)) & mask;
      while (slots_[slot] != kEnd) slot = (slot + 1) & mask;
      slots_[slot] = last;
    }
  }
  // The positions chained back from a key's last node, in list order, unless
  // taken before; all are marked taken.
  std::vector<uint32_t> TakeChain(uint32_t& last);

  size_t indexed_ = 0;
  std::vector<uint32_t> previous_;  // per indexed node: the node before it of its key, or kEnd
  std::vector<uint32_t> slots_;     // short keys: the last node of each, or kEnd for a free slot
  size_t shortCount_ = 0;
  std::unordered_map<std::string, uint32_t, KeyHash, std::equal_to<>> long_;  // longer keys: last node
};

template <typename KeyFor>
void KeyedGatheredList::IndexAllSideBySide(KeyFor keyFor, unsigned threads) {
  if (indexed_ == size()) return;
  if (size() > kTaken) throw std::bad_alloc();  // no position could be told from the mark
  // A key read is kept in 8 bytes: a short key packed, and for a node
  // without one or with a longer one a value that no packed key has (its
  // first byte zero, a later one not: a key holds no zero byte).
  constexpr uint64_t kNoKey = 0xFF00, kLongKey = 0xFE00;
  const size_t from = indexed_, count = size() - from;
  std::vector<uint64_t> keys(count);
  auto read = [&](size_t begin, size_t end) {
    auto keyOf = keyFor();
    for (size_t i = begin; i < end; ++i) {
      const BatchKey key = BatchKeyOf(keyOf((*this)[from + i]));
      keys[i] = key.kind == BatchKey::kShort ? key.packed : key.kind == BatchKey::kNone ? kNoKey : kLongKey;
    }
  };
  // Parts of fewer nodes cost more to hand over than they save.
  constexpr size_t kLeastPart = 16384;
  const size_t parts = std::clamp<size_t>(count / kLeastPart, 1, std::max(threads, 1u));
  const size_t part = (count + parts - 1) / parts;
  {
    std::vector<std::future<void>> aside;
    for (size_t begin = part; begin < count; begin += part) {
      const size_t end = std::min(count, begin + part);
      aside.push_back(StartAside([&read, begin, end] { read(begin, end); }));
    }
    read(0, std::min(count, part));
    // An exception of a part (out of memory) comes out here, once every
    // part has ended.
    for (std::future<void>& f : aside)
      if (f.valid()) f.wait();
    for (std::future<void>& f : aside)
      if (f.valid()) f.get();
  }
  auto keyOf = keyFor();
  // Slots name nodes with short keys only.
  auto packedAt = [&](uint32_t last) {
    const uint32_t pos = last & ~kTaken;
    return pos < from ? PackedAt(last, keyOf) : keys[pos - from];
  };
  previous_.resize(size(), kEnd);
  for (size_t i = 0; i < count; ++i, ++indexed_) {
    const uint64_t code = keys[i];
    const BatchKey key = code == kNoKey     ? BatchKey{}
                         : code == kLongKey ? BatchKey{BatchKey::kLong, 0}
                                            : BatchKey{BatchKey::kShort, code};
    PlaceNext(key, packedAt, keyOf);
  }
}

// The taxiway-sign list: a node's second value is 1 while its sign waits for
// an airport and 0 once an airport has taken it. A grid of the pending signs
// finds those near an airport without walking all the others: each occupied
// cell chains its pending signs through a 32-bit link per node, and the
// signs' positions are read again (positionOf) when an airport looks.
class PlacedGatheredList : public GatheredList {
 public:
  // A sign's position in degrees, as positionOf gives it.
  struct Position {
    double latitude = 0;
    double longitude = 0;
  };

  // Takes every pending sign that lies less than `reach` degrees from
  // (latitude, longitude) both north-south and east-west, in list order: its
  // node is marked taken and handed to take(node, position). positionOf(node)
  // gives a sign's position, or nullopt for a sign that has none (it is never
  // taken), and is the same for every call on one list.
  template <typename PositionOf, typename Take>
  void TakeNear(double latitude, double longitude, double reach, PositionOf positionOf, Take take) {
    PlaceAll(positionOf);
    // The same question again with no sign placed since: the last answer
    // took every sign there was.
    if (last_ && last_->latitude == latitude && last_->longitude == longitude && last_->reach == reach) return;
    last_ = Query{latitude, longitude, reach};
    if (pending_ == 0 || !Reachable(latitude, longitude, reach)) return;
    std::vector<Placed> found;
    auto within = [&](uint32_t node) {
      // Only placed signs are chained, and positionOf gave each a position.
      Position at = *positionOf((*this)[node]);
      bool inReach = std::fabs(at.latitude - latitude) < reach && std::fabs(at.longitude - longitude) < reach;
      if (inReach) found.push_back(Placed{node, at});
      return inReach;
    };
    Collect(latitude, longitude, reach, FunctionRef<bool(uint32_t)>(within));
    // Cells are visited in no particular order; the list order is restored.
    std::sort(found.begin(), found.end(), [](const Placed& a, const Placed& b) { return a.node < b.node; });
    for (const Placed& sign : found) {
      At(sign.node).second = 0;
      take((*this)[sign.node], sign.at);
    }
  }

  // Places the signs appended so far, so that TakeNearFrozen may read the
  // list.
  template <typename PositionOf>
  void PlaceAll(PositionOf positionOf) {
    if (indexed_ < size()) next_.resize(size(), kEnd);
    for (; indexed_ < size(); ++indexed_) {
      if ((*this)[indexed_].second == 0) continue;
      if (std::optional<Position> at = positionOf((*this)[indexed_])) {
        Place(static_cast<uint32_t>(indexed_), *at);
        last_.reset();
      }
    }
  }
  // TakeNear on a list that does not change (placed whole by PlaceAll): the
  // signs taken before are those taken in the list and those marked in
  // taken.Taken, where the signs taken now are marked; take returns whether
  // it wrote the sign, and those it wrote are added to taken.Written.
  template <typename PositionOf, typename Take>
  void TakeNearFrozen(double latitude, double longitude, double reach, PositionOf positionOf, Take take,
                      TakenSigns& taken) const {
    // The same question again: the last answer took every sign there was.
    if (taken.Last && taken.Last->latitude == latitude && taken.Last->longitude == longitude &&
        taken.Last->reach == reach)
      return;
    taken.Last = TakenSigns::Query{latitude, longitude, reach};
    if (pending_ == 0 || !Reachable(latitude, longitude, reach)) return;
    std::vector<Placed> found;
    auto within = [&](uint32_t node) {
      if (taken.Taken.Has(node)) return false;
      Position at = *positionOf((*this)[node]);
      bool inReach = std::fabs(at.latitude - latitude) < reach && std::fabs(at.longitude - longitude) < reach;
      if (inReach) found.push_back(Placed{node, at});
      return inReach;
    };
    Look(latitude, longitude, reach, FunctionRef<bool(uint32_t)>(within));
    std::sort(found.begin(), found.end(), [](const Placed& a, const Placed& b) { return a.node < b.node; });
    for (const Placed& sign : found) {
      taken.Taken.Mark(sign.node);
      if (take((*this)[sign.node], sign.at)) taken.Written.push_back(sign.node);
    }
  }
  // Takes, the ordinary way, every sign marked in `taken`.
  void MarkTaken(const TakenNodes& taken);

  // Reads ahead, a step at a time, what a later TakeNear around the point
  // reads of the grid, as KeyedGatheredList::ReadAhead does: step 0 the home
  // slots of the cells around it, step 1 the first sign of each that is
  // occupied, step 2 that sign's record in `file`, the byte `positionAt`
  // into it, where positionOf reads its position.
  uint32_t ReadAhead(double latitude, double longitude, double reach, int step, const ByteView& file,
                     size_t positionAt) const;

 private:
  static constexpr uint32_t kEnd = 0xFFFFFFFF;
  struct Placed {
    uint32_t node;
    Position at;
  };
  // A callable taken by reference.
  template <typename Signature>
  struct FunctionRef;
  template <typename R, typename Argument>
  struct FunctionRef<R(Argument)> {
    template <typename F>
    explicit FunctionRef(F& f)
        : object(&f), call([](void* o, Argument a) -> R { return (*static_cast<F*>(o))(a); }) {}
    R operator()(Argument a) const { return call(object, a); }
    void* object;
    R (*call)(void*, Argument);
  };
  void Place(uint32_t node, const Position& at);
  static bool Reachable(double latitude, double longitude, double reach);
  // The slots of the occupied cells around the point, each handed to visit.
  void VisitCells(double latitude, double longitude, double reach, FunctionRef<void(size_t)> visit) const;
  // Unchains the pending signs of the cells around the point for which
  // within(node) holds.
  void Collect(double latitude, double longitude, double reach, FunctionRef<bool(uint32_t)> within);
  void Sweep(size_t slot, FunctionRef<bool(uint32_t)> within);
  // Hands within(node) the pending signs of the cells around the point,
  // unchaining none.
  void Look(double latitude, double longitude, double reach, FunctionRef<bool(uint32_t)> within) const;
  // The slot of a cell: its own, or the free one where it would go.
  size_t SlotOf(uint32_t cell) const;
  void GrowCells();

  struct Query {
    double latitude, longitude, reach;
  };

  size_t indexed_ = 0;
  std::vector<uint32_t> next_;  // per node: the next pending sign of its cell, or kEnd
  // Occupied cells (open addressing, a power of two in size, at most half
  // full; kFreeCell, a row no position gives, marks a free slot) with the
  // first pending sign of each, kEnd once none is left: a cell keeps its
  // slot when emptied.
  static constexpr uint32_t kFreeCell = uint32_t{1} << 31;
  std::vector<uint32_t> cellKeys_;
  std::vector<uint32_t> cellFirst_;
  size_t cellCount_ = 0;
  size_t pending_ = 0;         // signs chained in the grid
  std::optional<Query> last_;  // the last call's question, while no sign has been placed since
};

// Records gathered while their own types are decoded, written later inside
// airports and runways.
struct GatheredLists {
  KeyedGatheredList IlsList;               // ILS record offsets (second value unused); key: the ILS ident
  KeyedGatheredList TerminalWaypointList;  // waypoint offset, owning airport's ident number; key: that ident
  PlacedGatheredList TaxiwaySignList;      // sign record offset, 1 while pending, 0 once taken
};

// What airports took from the gathered lists while they were frozen: the
// takes of one task on a worker thread, or on the main thread those of every
// task written so far.
struct GatheredTakes {
  TakenNodes Ils;                // the last node of each key taken
  TakenNodes TerminalWaypoints;  // likewise
  TakenSigns TaxiwaySigns;
  // Sized for the lists, nothing taken; `keepOrder` as for TakenNodes.
  void Reset(const GatheredLists& lists, bool keepOrder = true) {
    Ils.Reset(lists.IlsList.size(), keepOrder);
    TerminalWaypoints.Reset(lists.TerminalWaypointList.size(), keepOrder);
    TaxiwaySigns.Taken.Reset(lists.TaxiwaySignList.size(), keepOrder);
    TaxiwaySigns.Written.clear();
    TaxiwaySigns.Last.reset();
  }
};

// The positions that one task took from the frozen lists, handed out of its
// GatheredTakes (which is then empty again).
struct TakenPositions {
  std::vector<uint32_t> Ils, TerminalWaypoints, TaxiwaySigns, WrittenSigns;
  explicit TakenPositions(GatheredTakes& from)
      : Ils(from.Ils.Release()),
        TerminalWaypoints(from.TerminalWaypoints.Release()),
        TaxiwaySigns(from.TaxiwaySigns.Taken.Release()),
        WrittenSigns(std::move(from.TaxiwaySigns.Written)) {
    from.TaxiwaySigns.Written.clear();
    from.TaxiwaySigns.Last.reset();
  }
  TakenPositions() = default;
};

// The airport name index, as stored in the mapped file: entries are read
// where they lie, with a table (open addressing, 32-bit slots) of the
// position of the first entry of each ident field.
class IcaoIndexList {
 public:
  static constexpr size_t kEntrySize = 20;

  void clear() {
    entries_ = ByteView{};
    count_ = 0;
    first_.clear();
    first_.shrink_to_fit();
  }
  // Takes the index: the entries that `entries` holds whole, in file order.
  void Assign(const ByteView& entries);
  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }
  IcaoIndexEntry operator[](size_t i) const;

  // The first entry of an ident field, or nothing.
  std::optional<IcaoIndexEntry> Find(uint32_t identField) const;
  // Reads ahead what a later Find of the ident field reads, as
  // KeyedGatheredList::ReadAhead does: step 0 its slot, step 1 the entry
  // that the slot names.
  uint32_t ReadAhead(uint32_t identField, int step) const;

 private:
  uint32_t IdentField(size_t i) const { return entries_.u32(i * kEntrySize + 8); }
  ByteView entries_;
  size_t count_ = 0;
  std::vector<uint32_t> first_;  // entry position + 1, or 0 for a free slot; a power of two in size
};

// What a run has decoded so far, so that entries pointing at shared data
// decode it once: the input ranges per kind of reference.
struct DecodedData {
  DecodedSpans Tables;   // LatInfo entries of a directory entry; whole boundary and geopol tables
  DecodedSpans Bands;
  DecodedSpans Records;  // boundary and geopol records
  DecodedSpans Models;
};

struct RunState {
  RunState() = default;
  ~RunState();
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  // All console output; tests point it at a memory stream.
  FILE* Stdout = stdout;
  // Only for the report that the console itself could not be written.
  FILE* Stderr = stderr;
  // Directory of the single-run lock files; empty: $XDG_RUNTIME_DIR, else
  // corvane-<uid> under the temporary directory. On Windows, where the names
  // of the mapping objects are the lock, a non-empty value is put before
  // those names instead, so that test processes running at once do not meet.
  std::string LockDirectory;

  corvane::Settings Settings;
  std::string ProgramPath;      // the program's path as given (argument 0)
  std::string InputName;
  std::string OutputName;
  std::string OutputDirectory;  // directory part of OutputName, where model files go

  FileMapping Input;
  ByteView File;  // the mapped input; every decoder reads through it
  OutputStream Output;

  SortedTable ObjectNameTable;  // object identifier (32 hex digits) -> name
  SortedTable RegionNames;
  SortedTable CountryNames;
  SortedTable StateNames;
  SortedTable CityNames;
  IcaoIndexList IcaoIndex;
  // The name tables and the ICAO index being filled aside (WaitForNameTables).
  std::future<void> NameTablesAside;
  GatheredLists Lists;
  DecodedData Decoded;
  // The MDL files of this run, without ".mdl", each with the next number to
  // try when its name comes again.
  std::map<std::string, unsigned> ModelFileNames;
  // File offset just past the airport record whose subrecords are being
  // written; a writer that looks past its own subrecord stays before it.
  // 0 outside an airport: the end of the file bounds it.
  size_t AirportRecordEnd = 0;

  // Damage already reported (what, file offset), so each is reported once.
  std::set<std::pair<std::string, size_t>> ReportedDamage;

  // The part of the band being decoded that its decoder writes: the records
  // that start at band offsets from SliceFrom up to SliceTo. The walk passes
  // over the records before it without writing or reporting anything, and
  // stops at SliceTo; a large band is so decoded in parts, one after another
  // or side by side.
  size_t SliceFrom = 0;
  size_t SliceTo = SIZE_MAX;

  // Threads that decode bands, the main thread included (1: the main thread
  // alone); 0 leaves the count to DecodingThreadCount.
  unsigned DecodingThreads = 0;
  // Input gathered into one task, and the slice size of a large band; 0:
  // kTaskInputBytes, or kAirportTaskInputBytes for airports. Tests and the fuzz target make it small to share small
  // files out.
  size_t DecodingTaskBytes = 0;
  // Set on the run state of a band decoded on a worker thread: the run it
  // belongs to, whose object names it reads (under ObjectNamesLock), whose
  // name tables and ICAO index its airports read (complete and unchanging
  // by then: ShareNameTables), and where its damage reports wait, in order,
  // for the main thread.
  RunState* Main = nullptr;
  std::vector<std::pair<const char*, size_t>>* DeferredDamage = nullptr;
  // While airports are decoded side by side the gathered lists do not
  // change: an airport takes from *FrozenLists (the main run's Lists) and
  // marks what it takes in *Takes, a worker's own or, on the main run, those
  // of every task written so far. Null otherwise: airports take from Lists.
  const GatheredLists* FrozenLists = nullptr;
  GatheredTakes* Takes = nullptr;
  // Guards the object-name lookups, which worker threads make too (a lookup
  // updates the table's own lookup view).
  mutable std::mutex ObjectNamesLock;
};

// Prints "Warning: damaged <what> at offset 0x<offset>, skipped" on the
// console, once per run for each structure and offset. On a worker thread's
// run state the report is kept for the main thread instead.
void ReportDamage(RunState& run, const char* what, size_t fileOffset);

// Appends a node at the tail of a gathered list.
void AppendGathered(GatheredList& list, uint32_t first, uint32_t second);

}  // namespace corvane

// A keyed text table: kept in ascending byte order of its keys and searched by
// halving, or, when unsorted, appended to. Holds the object names of
// "objfile.txt" and the names of the airport name list.
//
// The entries are stored in the order they came; a sorted table orders them
// through a balanced tree that also counts, so that inserting, searching and
// taking the entry at a position each cost log n however large the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

// The texts are views of the table's own storage (or of the bytes a kept key
// lies in), each followed by a NUL.
struct SortedTableEntry {
  std::string_view key;
  uint32_t value = 0;     // a number (the name tables: file offset of the name)
  std::string_view text;  // a text value (the object-name table: the name)
};

namespace sorted_table_detail {

// The store places of a sorted table's entries in key order (equal keys: the
// one stored last first), in a balanced search tree whose nodes count their
// subtrees, so that inserting, ranking a key and taking the place at a
// position each cost log n. A treap: each node's priority is a hash of its
// store place, so the shape, like everything else, is the same on every run.
class CountingTree {
 public:
  void clear() {
    nodes_.clear();
    path_.clear();
    root_ = kNone;
  }
  size_t size() const { return Size(root_); }
  // Inserts a newly stored place (the largest yet), `order(p)` telling
  // whether its key sorts before (below 0), with (0) or after the key at
  // place p; among equal keys it goes first. Returns its position, found on
  // the same walk down; or, with `refuseEqual` and an equal key there, -1
  // with nothing changed.
  template <typename Order>
  long insert(uint32_t place, Order order, bool refuseEqual);
  // The number of places ordered before a key, `below(place)` telling
  // whether a stored place comes before it.
  template <typename Below>
  size_t rank(Below below) const;
  // Builds the tree of places 0 to n - 1 from scratch, `inOrder` holding
  // each once in key order: the tree their inserts in place order leave,
  // since a treap's shape follows from its order and priorities alone.
  void build(const std::vector<uint32_t>& inOrder);
  // The store place at a position (below size()).
  uint32_t at(size_t position) const;
  // Every store place in order.
  template <typename Visit>
  void each(Visit visit) const;

 private:
  static constexpr uint32_t kNone = 0xFFFFFFFF;
  struct Node {
    uint32_t place, left, right, size;  // the priority is worked out again from the place
  };
  uint32_t Size(uint32_t n) const { return n == kNone ? 0 : nodes_[n].size; }
  void Update(uint32_t n) { nodes_[n].size = 1 + Size(nodes_[n].left) + Size(nodes_[n].right); }
  static uint64_t Priority(uint32_t place) {
    uint64_t z = place + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::deque<Node> nodes_;  // node i holds the i-th inserted place (a deque: no copy when it grows)
  uint32_t root_ = kNone;
  std::vector<uint32_t> path_;  // insert's walk down, kept so an insert allocates nothing
};

template <typename Order>
long CountingTree::insert(uint32_t place, Order order, bool refuseEqual) {
  auto fresh = static_cast<uint32_t>(nodes_.size());
  nodes_.push_back({place, kNone, kNone, 1});  // first: nothing is changed when it fails
  std::vector<uint32_t>& path = path_;
  path.clear();
  size_t position = 0;
  uint32_t* link = &root_;
  while (*link != kNone) {
    Node& n = nodes_[*link];
    int c = order(n.place);
    if (c == 0 && refuseEqual) {
      nodes_.pop_back();
      return -1;
    }
    path.push_back(*link);
    if (c <= 0) {
      link = &n.left;
    } else {
      position += Size(n.left) + 1;
      link = &n.right;
    }
  }
  for (uint32_t n : path) ++nodes_[n].size;
  *link = fresh;
  // Rotate the node up while its priority beats its parent's.
  const uint64_t priority = Priority(place);
  while (!path.empty()) {
    uint32_t parent = path.back();
    path.pop_back();
    if (priority <= Priority(nodes_[parent].place)) break;
    uint32_t* toParent = path.empty() ? &root_
                         : nodes_[path.back()].left == parent ? &nodes_[path.back()].left
                                                              : &nodes_[path.back()].right;
    if (nodes_[parent].left == fresh) {
      nodes_[parent].left = nodes_[fresh].right;
      nodes_[fresh].right = parent;
    } else {
      nodes_[parent].right = nodes_[fresh].left;
      nodes_[fresh].left = parent;
    }
    Update(parent);
    Update(fresh);
    *toParent = fresh;
  }
  return static_cast<long>(position);
}

template <typename Below>
size_t CountingTree::rank(Below below) const {
  size_t count = 0;
  for (uint32_t n = root_; n != kNone;) {
    if (below(nodes_[n].place)) {
      count += Size(nodes_[n].left) + 1;
      n = nodes_[n].right;
    } else {
      n = nodes_[n].left;
    }
  }
  return count;
}

inline uint32_t CountingTree::at(size_t position) const {
  uint32_t n = root_;
  for (;;) {
    size_t left = Size(nodes_[n].left);
    if (position == left) return nodes_[n].place;
    if (position < left) {
      n = nodes_[n].left;
    } else {
      position -= left + 1;
      n = nodes_[n].right;
    }
  }
}

template <typename Visit>
void CountingTree::each(Visit visit) const {
  std::vector<uint32_t> stack;
  for (uint32_t n = root_; n != kNone || !stack.empty();) {
    if (n != kNone) {
      stack.push_back(n);
      n = nodes_[n].left;
    } else {
      n = stack.back();
      stack.pop_back();
      visit(nodes_[n].place);
      n = nodes_[n].right;
    }
  }
}

}  // namespace sorted_table_detail

namespace sorted_table_detail {

// An entry as stored: its key, followed by a NUL, then its text, followed by
// a NUL, in the table's text blocks; or a key kept where it lies, with no
// text.
struct StoredEntry {
  const char* key;
  uint32_t keyLength;
  uint32_t textLength;
  uint32_t value;

  std::string_view Key() const { return {key, keyLength}; }
  std::string_view Text() const {
    return textLength == 0 ? std::string_view("", 0) : std::string_view(key + keyLength + 1, textLength);
  }
};

}  // namespace sorted_table_detail

struct SortedTable {
  std::deque<sorted_table_detail::StoredEntry> stored;  // in the order inserted (no entry moves)
  // The entries' texts, packed into blocks that never move.
  std::vector<std::unique_ptr<char[]>> textBlocks;
  char* blockAt = nullptr;
  size_t blockLeft = 0;
  sorted_table_detail::CountingTree order;  // a sorted table's entries in key order
  // The store places in key order, for the entry at a position in constant
  // time; rebuilt once enough lookups have passed since the last insert to
  // pay for it.
  mutable std::vector<uint32_t> view;
  mutable bool viewCurrent = false;
  mutable size_t staleLookups = 0;
  size_t capacity = 0;  // entries allocated, grown by the table's own rule
  bool sorted = false;
  int duplicates = 0;   // 0: duplicates allowed; 1: a key already present is refused
};

struct FindResult {
  bool found = false;
  size_t position = 0;  // of the key when found, else where it would be inserted
};

// Empties the table and sets its ordering and duplicate rule.
void Create(SortedTable& table, bool sorted, int duplicates);
// Binary search in a sorted table; a linear search in an unsorted one.
FindResult Find(const SortedTable& table, std::string_view key);
// Inserts the key with its values; returns the position, or -1 when the key
// is already present and the table refuses duplicates (nothing changes). A
// key allowed twice goes before its equals.
long Insert(SortedTable& table, std::string_view key, uint32_t value, std::string_view text = {});
// Inserts a key whose bytes stay in place while the table holds them (a
// name in the mapped input, followed by its NUL there) with no text: the
// table keeps a view of the key, no copy. Returns as Insert does.
long InsertKept(SortedTable& table, std::string_view key, uint32_t value);
// Inserts the keys with InsertKept, one after another (what each would
// return is not given), in far less time where the table is empty: the
// keys ordered at once, the tree built from that order.
struct KeptKey {
  std::string_view key;
  uint32_t value = 0;
};
void InsertAllKept(SortedTable& table, const std::vector<KeptKey>& keys);
// Frees every entry; count and capacity become 0.
void Clear(SortedTable& table);
// The capacity after one growth step from `capacity`.
size_t GrownCapacity(size_t capacity);
// The number of entries.
inline size_t EntryCount(const SortedTable& table) { return table.stored.size(); }
// The entry at a position, or nothing when the position is outside the table.
std::optional<SortedTableEntry> EntryAt(const SortedTable& table, size_t position);
// Builds the key-order view now rather than after enough lookups, so that
// EntryAt and Find only read the table until the next insert or clear: the
// table may then be read from several threads at once.
void MakeViewCurrent(SortedTable& table);
// Every entry in table order (a copy, for checks).
std::vector<SortedTableEntry> Entries(const SortedTable& table);

}  // namespace corvane

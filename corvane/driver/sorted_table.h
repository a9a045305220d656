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
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

struct SortedTableEntry {
  std::string key;
  uint32_t value = 0;  // a number (the name tables: file offset of the name)
  std::string text;    // a text value (the object-name table: the name)
};

namespace sorted_table_detail {

// A stored entry's key and its place in the store; among equal keys the one
// stored last comes first.
using Slot = std::pair<std::string_view, size_t>;
struct SlotOrder {
  bool operator()(const Slot& a, const Slot& b) const {
    int order = a.first.compare(b.first);
    return order != 0 ? order < 0 : a.second > b.second;
  }
};
using Tree = __gnu_pbds::tree<Slot, __gnu_pbds::null_type, SlotOrder, __gnu_pbds::rb_tree_tag,
                              __gnu_pbds::tree_order_statistics_node_update>;

}  // namespace sorted_table_detail

struct SortedTable {
  std::deque<SortedTableEntry> stored;  // in the order inserted (no entry moves)
  sorted_table_detail::Tree order;      // a sorted table's entries in key order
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
// Frees every entry; count and capacity become 0.
void Clear(SortedTable& table);
// The capacity after one growth step from `capacity`.
size_t GrownCapacity(size_t capacity);
// The number of entries.
inline size_t EntryCount(const SortedTable& table) { return table.stored.size(); }
// The key at a position, or nothing when the position is outside the table.
const SortedTableEntry* EntryAt(const SortedTable& table, size_t position);
// Every entry in table order (a copy, for checks).
std::vector<SortedTableEntry> Entries(const SortedTable& table);

}  // namespace corvane

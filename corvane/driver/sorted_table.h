// A keyed text table: kept in ascending byte order of its keys and searched by
// halving, or, when unsorted, appended to. Holds the object names of
// "objfile.txt" and the names of the airport name list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct SortedTableEntry {
  std::string key;
  uint32_t value = 0;  // a number (the name tables: file offset of the name)
  std::string text;    // a text value (the object-name table: the name)
};

struct SortedTable {
  std::vector<SortedTableEntry> entries;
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
// is already present and the table refuses duplicates (nothing changes).
long Insert(SortedTable& table, std::string_view key, uint32_t value, std::string_view text = {});
// Frees every entry; count and capacity become 0.
void Clear(SortedTable& table);
// The capacity after one growth step from `capacity`.
size_t GrownCapacity(size_t capacity);
// The key at a position, or nothing when the position is outside the table.
const SortedTableEntry* EntryAt(const SortedTable& table, size_t position);

}  // namespace corvane

#include "corvane/driver/sorted_table.h"

namespace corvane {

void Create(SortedTable& table, bool sorted, int duplicates) {
  Clear(table);
  table.sorted = sorted;
  table.duplicates = duplicates;
}

FindResult Find(const SortedTable& table, std::string_view key) {
  FindResult result;
  const auto& entries = table.entries;
  if (!table.sorted) {
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].key == key) return {true, i};
    result.position = entries.size();
    return result;
  }
  long lo = 0;
  long hi = static_cast<long>(entries.size()) - 1;
  while (lo <= hi) {
    long mid = (lo + hi) / 2;
    int order = std::string_view(entries[static_cast<size_t>(mid)].key).compare(key);
    if (order < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (order == 0) {
        result.found = true;
        if (table.duplicates) lo = mid;
      }
    }
  }
  result.position = static_cast<size_t>(lo);
  return result;
}

size_t GrownCapacity(size_t capacity) {
  if (capacity <= 16) return capacity + 4;
  if (capacity <= 64) return capacity + 8;
  return capacity + capacity / 4;
}

long Insert(SortedTable& table, std::string_view key, uint32_t value, std::string_view text) {
  size_t position = table.entries.size();
  if (table.sorted) {
    FindResult at = Find(table, key);
    if (at.found && table.duplicates == 1) return -1;
    position = at.position;
  }
  if (table.entries.size() == table.capacity) {
    table.capacity = GrownCapacity(table.capacity);
    table.entries.reserve(table.capacity);
  }
  table.entries.insert(table.entries.begin() + static_cast<long>(position),
                       SortedTableEntry{std::string(key), value, std::string(text)});
  return static_cast<long>(position);
}

void Clear(SortedTable& table) {
  table.entries.clear();
  table.entries.shrink_to_fit();
  table.capacity = 0;
}

const SortedTableEntry* EntryAt(const SortedTable& table, size_t position) {
  return position < table.entries.size() ? &table.entries[position] : nullptr;
}

}  // namespace corvane

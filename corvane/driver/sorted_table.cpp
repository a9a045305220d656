#include "corvane/driver/sorted_table.h"

#include <cstring>

namespace corvane {

namespace {

constexpr size_t kTextBlockSize = 64 * 1024;

// A copy of the text in the table's storage, followed by a NUL.
std::string_view Keep(SortedTable& table, std::string_view text) {
  if (text.empty()) return std::string_view("", 0);
  size_t need = text.size() + 1;
  char* at;
  if (need > kTextBlockSize / 4) {
    at = table.textBlocks.emplace_back(std::make_unique<char[]>(need)).get();
  } else {
    if (table.blockLeft < need) {
      table.blockAt = table.textBlocks.emplace_back(std::make_unique<char[]>(kTextBlockSize)).get();
      table.blockLeft = kTextBlockSize;
    }
    at = table.blockAt;
    table.blockAt += need;
    table.blockLeft -= need;
  }
  std::memcpy(at, text.data(), text.size());
  at[text.size()] = '\0';
  return {at, text.size()};
}

}  // namespace

void Create(SortedTable& table, bool sorted, int duplicates) {
  Clear(table);
  table.sorted = sorted;
  table.duplicates = duplicates;
}

FindResult Find(const SortedTable& table, std::string_view key) {
  if (!table.sorted) {
    for (size_t i = 0; i < table.stored.size(); ++i)
      if (table.stored[i].key == key) return {true, i};
    return {false, table.stored.size()};
  }
  // The first entry not below the key: equal keys sort by descending store
  // place, so the largest place starts them.
  size_t position = table.order.rank([&](uint32_t place) { return table.stored[place].key < key; });
  bool found = false;
  if (position < table.order.size()) found = table.stored[table.order.at(position)].key == key;
  return {found, position};
}

size_t GrownCapacity(size_t capacity) {
  if (capacity <= 16) return capacity + 4;
  if (capacity <= 64) return capacity + 8;
  return capacity + capacity / 4;
}

long Insert(SortedTable& table, std::string_view key, uint32_t value, std::string_view text) {
  size_t position = table.stored.size();
  if (table.sorted) {
    FindResult at = Find(table, key);
    if (at.found && table.duplicates == 1) return -1;
    position = at.position;
  }
  if (table.stored.size() == table.capacity) table.capacity = GrownCapacity(table.capacity);
  table.stored.push_back(SortedTableEntry{Keep(table, key), value, Keep(table, text)});
  table.viewCurrent = false;
  table.staleLookups = 0;
  if (table.sorted) {
    // Equal keys: the one stored last comes first.
    table.order.insert(static_cast<uint32_t>(table.stored.size() - 1), [&](uint32_t a, uint32_t b) {
      int order = table.stored[a].key.compare(table.stored[b].key);
      return order != 0 ? order < 0 : a > b;
    });
  }
  return static_cast<long>(position);
}

void Clear(SortedTable& table) {
  table.order.clear();
  table.view.clear();
  table.view.shrink_to_fit();
  table.viewCurrent = false;
  table.staleLookups = 0;
  table.stored.clear();
  table.stored.shrink_to_fit();
  table.textBlocks.clear();
  table.textBlocks.shrink_to_fit();
  table.blockAt = nullptr;
  table.blockLeft = 0;
  table.capacity = 0;
}

const SortedTableEntry* EntryAt(const SortedTable& table, size_t position) {
  if (position >= table.stored.size()) return nullptr;
  if (!table.sorted) return &table.stored[position];
  if (!table.viewCurrent && ++table.staleLookups >= table.stored.size() / 8) {
    table.view.clear();
    table.view.reserve(table.stored.size());
    table.order.each([&](uint32_t place) { table.view.push_back(place); });
    table.viewCurrent = true;
  }
  if (table.viewCurrent) return &table.stored[table.view[position]];
  return &table.stored[table.order.at(position)];
}

std::vector<SortedTableEntry> Entries(const SortedTable& table) {
  std::vector<SortedTableEntry> entries;
  entries.reserve(table.stored.size());
  if (!table.sorted) return {table.stored.begin(), table.stored.end()};
  table.order.each([&](uint32_t place) { entries.push_back(table.stored[place]); });
  return entries;
}

}  // namespace corvane

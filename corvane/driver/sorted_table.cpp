#include "corvane/driver/sorted_table.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace corvane {

namespace {

constexpr size_t kTextBlockSize = 64 * 1024;

// A copy of the key and the text in the table's storage, each followed by a
// NUL.
sorted_table_detail::StoredEntry Keep(SortedTable& table, std::string_view key, std::string_view text,
                                      uint32_t value) {
  size_t need = key.size() + text.size() + 2;
  char* at;
  if (need > kTextBlockSize / 4) {
    at = table.textBlocks.emplace_back(std::make_unique_for_overwrite<char[]>(need)).get();
  } else {
    if (table.blockLeft < need) {
      table.blockAt = table.textBlocks.emplace_back(std::make_unique_for_overwrite<char[]>(kTextBlockSize)).get();
      table.blockLeft = kTextBlockSize;
    }
    at = table.blockAt;
    table.blockAt += need;
    table.blockLeft -= need;
  }
  // An empty view may have no bytes at all to copy from.
  if (!key.empty()) std::memcpy(at, key.data(), key.size());
  at[key.size()] = '\0';
  if (!text.empty()) std::memcpy(at + key.size() + 1, text.data(), text.size());
  at[key.size() + 1 + text.size()] = '\0';
  return {at, static_cast<uint32_t>(key.size()), static_cast<uint32_t>(text.size()), value};
}

SortedTableEntry Public(const sorted_table_detail::StoredEntry& entry) {
  return SortedTableEntry{entry.Key(), entry.value, entry.Text()};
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
      if (table.stored[i].Key() == key) return {true, i};
    return {false, table.stored.size()};
  }
  // The first entry not below the key: equal keys sort by descending store
  // place, so the largest place starts them.
  size_t position = table.order.rank([&](uint32_t place) { return table.stored[place].Key() < key; });
  bool found = false;
  // When every key is below the sought one, the rank equals the size, and at() would walk off the
  // tree.
  if (position < table.order.size()) found = table.stored[table.order.at(position)].Key() == key;
  return {found, position};
}

size_t GrownCapacity(size_t capacity) {
  // Starting from 0 the steps run 4, 8, 12, 16, 20, 28 and so on to 68, then 85.
  if (capacity <= 16) return capacity + 4;
  if (capacity <= 64) return capacity + 8;
  return capacity + capacity / 4;
}

namespace {

// Inserts an entry made by make(), unless the table refuses its key.
template <typename Make>
long InsertEntry(SortedTable& table, std::string_view key, Make make) {
  // The stored lengths are 32 bits; no text read by the program comes near.
  if (key.size() > UINT32_MAX / 2) throw std::bad_alloc();
  auto place = static_cast<uint32_t>(table.stored.size());
  table.stored.push_back(make());
  long position = place;
  if (table.sorted) {
    position = table.order.insert(place, [&](uint32_t at) { return key.compare(table.stored[at].Key()); },
                                  table.duplicates == 1);
    if (position < 0) {
      // Taking the entry off again keeps the indices in step with the tree; bytes already copied
      // for it stay in their block until Clear.
      table.stored.pop_back();
      return -1;
    }
  }
  if (place == table.capacity) table.capacity = GrownCapacity(table.capacity);
  table.viewCurrent = false;
  table.staleLookups = 0;
  return position;
}

}  // namespace

long Insert(SortedTable& table, std::string_view key, uint32_t value, std::string_view text) {
  if (text.size() > UINT32_MAX / 2) throw std::bad_alloc();
  return InsertEntry(table, key, [&] { return Keep(table, key, text, value); });
}

long InsertKept(SortedTable& table, std::string_view key, uint32_t value) {
  return InsertEntry(table, key, [&] {
    return sorted_table_detail::StoredEntry{key.data(), static_cast<uint32_t>(key.size()), 0, value};
  });
}

void InsertAllKept(SortedTable& table, const std::vector<KeptKey>& keys) {
  const size_t n = keys.size();
  if (!table.sorted || !table.stored.empty() || n < 2 || n > UINT32_MAX / 2) {
    for (const KeptKey& k : keys) InsertKept(table, k.key, k.value);
    return;
  }
  for (const KeptKey& k : keys)
    if (k.key.size() > UINT32_MAX / 2) throw std::bad_alloc();
  // The keys in key order, equal keys in insert order (a name list comes in
  // key order already: that costs one look at each).
  std::vector<uint32_t> byKey(n);
  for (uint32_t i = 0; i < n; ++i) byKey[i] = i;
  auto before = [&keys](uint32_t a, uint32_t b) { return keys[a].key < keys[b].key; };
  if (!std::is_sorted(byKey.begin(), byKey.end(), before)) std::stable_sort(byKey.begin(), byKey.end(), before);
  // Of equal keys the first is kept where duplicates are refused; where they
  // are allowed, the one inserted last goes first.
  std::vector<bool> kept(n, true);
  for (size_t i = 0; i < n;) {
    size_t end = i + 1;
    while (end < n && keys[byKey[end]].key == keys[byKey[i]].key) ++end;
    if (table.duplicates == 1)
      for (size_t j = i + 1; j < end; ++j) kept[byKey[j]] = false;
    else
      std::reverse(byKey.begin() + static_cast<std::ptrdiff_t>(i), byKey.begin() + static_cast<std::ptrdiff_t>(end));
    i = end;
  }
  // Stored in insert order, each at the place its insert gives it.
  std::vector<uint32_t> placeOf(n);
  uint32_t places = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (!kept[i]) continue;
    placeOf[i] = places++;
    table.stored.push_back(
        sorted_table_detail::StoredEntry{keys[i].key.data(), static_cast<uint32_t>(keys[i].key.size()), 0, keys[i].value});
    if (placeOf[i] == table.capacity) table.capacity = GrownCapacity(table.capacity);
  }
  std::vector<uint32_t> inOrder;
  inOrder.reserve(places);
  for (uint32_t i : byKey)
    if (kept[i]) inOrder.push_back(placeOf[i]);
  table.order.build(inOrder);
  // The key-order view is that order itself.
  table.view = std::move(inOrder);
  table.viewCurrent = true;
  table.staleLookups = 0;
}

// The ordering and duplicate rule survive, so a cleared table can be filled again without Create.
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
  // The block it pointed into is gone; with no room left, the next small entry opens a new one.
  table.blockAt = nullptr;
  table.blockLeft = 0;
  table.capacity = 0;
}

namespace {

void BuildView(const SortedTable& table) {
  table.view.clear();
  table.view.reserve(table.stored.size());
  table.order.each([&](uint32_t place) { table.view.push_back(place); });
  // Set last, so that a failed allocation above leaves the view marked stale.
  table.viewCurrent = true;
}

}  // namespace

void MakeViewCurrent(SortedTable& table) {
  if (table.sorted && !table.viewCurrent) BuildView(table);
}

namespace sorted_table_detail {

void CountingTree::build(const std::vector<uint32_t>& inOrder) {
  clear();
  for (uint32_t place = 0; place < inOrder.size(); ++place) nodes_.push_back({place, kNone, kNone, 1});
  // The places in key order, each below the last one before it of higher
  // priority: the right spine of the tree so far is kept from the root down.
  std::vector<uint32_t>& spine = path_;
  for (uint32_t place : inOrder) {
    const uint64_t priority = Priority(place);
    uint32_t below = kNone;
    while (!spine.empty() && Priority(spine.back()) < priority) {
      below = spine.back();
      spine.pop_back();
    }
    nodes_[place].left = below;
    if (!spine.empty()) nodes_[spine.back()].right = place;
    spine.push_back(place);
  }
  root_ = spine.empty() ? kNone : spine.front();
  spine.clear();
  // The subtree sizes, children before their parent.
  std::vector<std::pair<uint32_t, bool>> stack;
  if (root_ != kNone) stack.push_back({root_, false});
  while (!stack.empty()) {
    auto [n, childrenDone] = stack.back();
    stack.pop_back();
    if (childrenDone) {
      Update(n);
      continue;
    }
    stack.push_back({n, true});
    if (nodes_[n].left != kNone) stack.push_back({nodes_[n].left, false});
    if (nodes_[n].right != kNone) stack.push_back({nodes_[n].right, false});
  }
}

}  // namespace sorted_table_detail

std::optional<SortedTableEntry> EntryAt(const SortedTable& table, size_t position) {
  if (position >= table.stored.size()) return std::nullopt;
  if (!table.sorted) return Public(table.stored[position]);
  // With 800 entries the 100th lookup since the last insert builds the view; below 16 entries the
  // first one does.
  if (!table.viewCurrent && ++table.staleLookups >= table.stored.size() / 8) BuildView(table);
  if (table.viewCurrent) return Public(table.stored[table.view[position]]);
  return Public(table.stored[table.order.at(position)]);
}

std::vector<SortedTableEntry> Entries(const SortedTable& table) {
  std::vector<SortedTableEntry> entries;
  entries.reserve(table.stored.size());
  if (!table.sorted) {
    for (const auto& entry : table.stored) entries.push_back(Public(entry));
    return entries;
  }
  table.order.each([&](uint32_t place) { entries.push_back(Public(table.stored[place])); });
  return entries;
}

}  // namespace corvane

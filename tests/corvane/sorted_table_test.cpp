// The keyed text table: order, refused duplicates, unsorted appending, the
// binary search's positions and the growth rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "corvane/driver/sorted_table.h"

namespace {

std::vector<std::string> Keys(const corvane::SortedTable& table) {
  std::vector<std::string> keys;
  for (const auto& e : corvane::Entries(table)) keys.emplace_back(e.key);
  return keys;
}

TEST(SortedTable, KeepsByteOrderAndRefusesDuplicates) {
  corvane::SortedTable table;
  // The second argument asks for sorted order. The third, 1, makes Insert answer -1 for a key
  // already present, where 0 lets equals in. Otherwise Insert returns the position the key took.
  corvane::Create(table, true, 1);
  EXPECT_EQ(corvane::Insert(table, "m", 1), 0);
  EXPECT_EQ(corvane::Insert(table, "c", 2), 0);
  EXPECT_EQ(corvane::Insert(table, "x", 3), 2);
  EXPECT_EQ(corvane::Insert(table, "B", 4), 0);  // upper case sorts before lower case
  EXPECT_EQ(corvane::Insert(table, "ca", 5), 2);
  EXPECT_EQ(corvane::Insert(table, "c", 6), -1);
  EXPECT_EQ(Keys(table), (std::vector<std::string>{"B", "c", "ca", "m", "x"}));
  EXPECT_EQ(corvane::Entries(table)[1].value, 2u);  // the refused insert changed nothing

  auto found = corvane::Find(table, "ca");
  EXPECT_TRUE(found.found);
  EXPECT_EQ(found.position, 2u);
  // A miss reports the place where the key would go: "d" belongs after "B", "c" and "ca", hence 3.
  // The empty key precedes everything, and "z" lands at 5, one past the last entry.
  auto missing = corvane::Find(table, "d");
  EXPECT_FALSE(missing.found);
  EXPECT_EQ(missing.position, 3u);
  EXPECT_EQ(corvane::Find(table, "").position, 0u);
  EXPECT_EQ(corvane::Find(table, "z").position, 5u);
}

// Keys kept where they lie order and refuse alike, alongside copied ones;
// the table holds a view of their bytes, and their text is empty. Copied
// texts come back NUL-terminated, the empty ones too.
TEST(SortedTable, KeptKeysAreViewsOfTheirBytes) {
  // The length is given because the constructor would otherwise stop at the first NUL, after
  // "Zurich". The names then start at 0, 7, 12 (an empty one) and 13, and the twentieth byte is
  // the literal's own terminator.
  const std::string names("Zurich\0Bern\0\0Basel\0", 20);
  // Returns views into names, so names has to outlive the table that keeps them.
  auto name = [&names](size_t at, size_t size) { return std::string_view(names).substr(at, size); };
  corvane::SortedTable table;
  corvane::Create(table, true, 1);
  EXPECT_EQ(corvane::InsertKept(table, name(0, 6), 10), 0);
  EXPECT_EQ(corvane::InsertKept(table, name(7, 4), 11), 0);
  EXPECT_EQ(corvane::Insert(table, "Aarau", 12, "copied"), 0);
  EXPECT_EQ(corvane::InsertKept(table, name(12, 0), 13), 0);  // the empty name
  EXPECT_EQ(corvane::InsertKept(table, name(13, 5), 14), 2);
  EXPECT_EQ(corvane::InsertKept(table, "Bern", 15), -1);  // refused like any duplicate
  EXPECT_EQ(corvane::Insert(table, "Bernex", 16), 4);
  EXPECT_EQ(Keys(table), (std::vector<std::string>{"", "Aarau", "Basel", "Bern", "Bernex", "Zurich"}));
  struct Case {
    size_t position;
    const char* data;  // where a kept key lies, or null for a copy
    uint32_t value;
    const char* text;
  };
  const Case cases[] = {{0, names.data() + 12, 13, ""}, {1, nullptr, 12, "copied"}, {2, names.data() + 13, 14, ""},
                        {3, names.data() + 7, 11, ""},  {4, nullptr, 16, ""},       {5, names.data(), 10, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    std::optional<corvane::SortedTableEntry> entry = corvane::EntryAt(table, c.position);
    ASSERT_TRUE(entry.has_value());
    if (c.data) {
      // Compared as void pointers so that a failure prints addresses instead of reading the bytes
      // as C strings.
      EXPECT_EQ(static_cast<const void*>(entry->key.data()), static_cast<const void*>(c.data));
    } else {
      // std::less orders pointers into unrelated objects, where a plain < gives no dependable
      // answer. A copied key must start before the names buffer or at or past its end.
      std::less<const char*> before;
      EXPECT_TRUE(before(entry->key.data(), names.data()) || !before(entry->key.data(), names.data() + names.size()));
    }
    EXPECT_EQ(entry->value, c.value);
    EXPECT_EQ(entry->text, c.text);
    // Looks one past the view's end, where the table keeps a NUL even for an empty text.
    EXPECT_EQ(entry->text.data()[entry->text.size()], '\0');
  }
}

TEST(SortedTable, DuplicatesAllowedGoBeforeTheirEquals) {
  corvane::SortedTable table;
  corvane::Create(table, true, 0);
  corvane::Insert(table, "a", 1);
  corvane::Insert(table, "b", 2);
  // A new equal goes to the first position whose key is not less, so both later inserts of "b"
  // land at 1 and push the older ones back: the values end as 1, 4, 3, 2.
  EXPECT_EQ(corvane::Insert(table, "b", 3), 1);
  EXPECT_EQ(corvane::Insert(table, "b", 4), 1);
  EXPECT_EQ(Keys(table), (std::vector<std::string>{"a", "b", "b", "b"}));
  EXPECT_EQ(corvane::Entries(table)[1].value, 4u);
  EXPECT_EQ(corvane::Entries(table)[3].value, 2u);
}

// A long mixed run against a plain sorted list: every insert's position or
// refusal, the entries in order with their values (the newest of equal keys
// first), and every search and position.
TEST(SortedTable, ManyInsertsAgreeWithASortedList) {
  for (int duplicates : {0, 1}) {
    SCOPED_TRACE(duplicates);
    corvane::SortedTable table;
    corvane::Create(table, true, duplicates);
    std::vector<std::pair<std::string, uint32_t>> model;
    // Seeded afresh in each round, so both duplicate settings see the same key sequence.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pick(0, 599);
    for (uint32_t i = 0; i < 3000; ++i) {
      // Keys of different lengths with shared beginnings; many repeat.
      int n = pick(random);
      // Each n has one fixed key: 9 gives "9", 10 gives "10" because 10 % 5 is 0, and 7 gives
      // "7aa". Drawing 3000 times from 600 numbers guarantees repeats.
      std::string key = n % 3 == 0 ? std::to_string(n) : std::to_string(n) + std::string(static_cast<size_t>(n % 5), 'a');
      auto at = std::lower_bound(model.begin(), model.end(), key,
                                 [](const auto& entry, const std::string& k) { return entry.first < k; });
      bool present = at != model.end() && at->first == key;
      // Taken before the insert below, which invalidates the iterator. Inserting at the lower
      // bound puts a new equal ahead of the older ones, as the table does.
      long expected = present && duplicates == 1 ? -1 : static_cast<long>(at - model.begin());
      if (expected >= 0) model.insert(at, {key, i});
      ASSERT_EQ(corvane::Insert(table, key, i), expected) << i << " " << key;
    }
    ASSERT_EQ(corvane::EntryCount(table), model.size());
    std::vector<corvane::SortedTableEntry> entries = corvane::Entries(table);
    for (size_t i = 0; i < model.size(); ++i) {
      EXPECT_EQ(entries[i].key, model[i].first) << i;
      EXPECT_EQ(entries[i].value, model[i].second) << i;
      std::optional<corvane::SortedTableEntry> entry = corvane::EntryAt(table, i);
      ASSERT_TRUE(entry.has_value());
      EXPECT_EQ(entry->value, model[i].second) << i;
    }
    EXPECT_FALSE(corvane::EntryAt(table, model.size()).has_value());
    // -1 and 600 lie outside the drawn range and no stored key ends in "b", so the sweep covers
    // misses at both ends and between entries as well as hits.
    for (int n = -1; n < 601; ++n) {
      for (const std::string& key : {std::to_string(n), std::to_string(n) + "a", std::to_string(n) + "b"}) {
        auto at = std::lower_bound(model.begin(), model.end(), key,
                                   [](const auto& entry, const std::string& k) { return entry.first < k; });
        corvane::FindResult found = corvane::Find(table, key);
        EXPECT_EQ(found.found, at != model.end() && at->first == key) << key;
        EXPECT_EQ(found.position, static_cast<size_t>(at - model.begin())) << key;
      }
    }
  }
}

// Keys inserted all at once (a name list) make the table that inserting them
// one by one makes: entries, positions, searches, refused or ordered
// duplicates, and the table goes on taking inserts alike after. In key order
// already, shuffled, and into a table that holds entries (one by one then).
TEST(SortedTable, KeysInsertedAtOnceMakeTheTableOfSingleInserts) {
  std::mt19937 random(29);
  std::vector<std::string> texts;
  for (int i = 0; i < 4000; ++i) {
    int n = static_cast<int>(random() % 900);
    texts.push_back(n % 4 == 0 ? std::to_string(n) : std::to_string(n) + std::string(static_cast<size_t>(n % 3), 'x'));
  }
  std::vector<std::string> inOrder = texts;
  std::sort(inOrder.begin(), inOrder.end());
  struct Case {
    const char* name;
    const std::vector<std::string>* keys;
    bool filledBefore;
  };
  const Case cases[] = {{"shuffled", &texts, false}, {"in key order", &inOrder, false}, {"into a table that holds entries", &texts, true}};
  for (const Case& c : cases) {
    for (int duplicates : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.name << ", duplicates " << duplicates);
      corvane::SortedTable single, atOnce;
      corvane::Create(single, true, duplicates);
      corvane::Create(atOnce, true, duplicates);
      if (c.filledBefore) {
        corvane::InsertKept(single, "500", 1);
        corvane::InsertKept(atOnce, "500", 1);
      }
      std::vector<corvane::KeptKey> keys;
      for (size_t i = 0; i < c.keys->size(); ++i) {
        keys.push_back({(*c.keys)[i], static_cast<uint32_t>(100 + i)});
        corvane::InsertKept(single, (*c.keys)[i], static_cast<uint32_t>(100 + i));
      }
      corvane::InsertAllKept(atOnce, keys);
      auto same = [&] {
        ASSERT_EQ(corvane::EntryCount(atOnce), corvane::EntryCount(single));
        std::vector<corvane::SortedTableEntry> a = corvane::Entries(atOnce), b = corvane::Entries(single);
        for (size_t i = 0; i < a.size(); ++i) {
          ASSERT_EQ(a[i].key, b[i].key) << i;
          ASSERT_EQ(a[i].value, b[i].value) << i;
          ASSERT_EQ(corvane::EntryAt(atOnce, i)->value, b[i].value) << i;
        }
        for (int n = -1; n < 901; n += 7) {
          for (const std::string& key : {std::to_string(n), std::to_string(n) + "x"}) {
            corvane::FindResult x = corvane::Find(atOnce, key), y = corvane::Find(single, key);
            ASSERT_EQ(x.found, y.found) << key;
            ASSERT_EQ(x.position, y.position) << key;
          }
        }
      };
      same();
      // Kept keys stay where they lie while the tables hold them.
      std::deque<std::string> more;
      for (int i = 0; i < 300; ++i) {
        const std::string& key = more.emplace_back(std::to_string(random() % 950));
        ASSERT_EQ(corvane::InsertKept(atOnce, key, 9000 + i), corvane::InsertKept(single, key, 9000 + i)) << key;
      }
      same();
    }
  }
}

TEST(SortedTable, UnsortedTableAppends) {
  corvane::SortedTable table;
  corvane::Create(table, false, 0);
  EXPECT_EQ(corvane::Insert(table, "z", 1), 0);
  // Without sorting, the position returned is the number of entries before the insert, and the
  // second "z" is accepted.
  EXPECT_EQ(corvane::Insert(table, "a", 2), 1);
  EXPECT_EQ(corvane::Insert(table, "z", 3), 2);
  EXPECT_EQ(Keys(table), (std::vector<std::string>{"z", "a", "z"}));
  auto found = corvane::Find(table, "a");
  EXPECT_TRUE(found.found);
  EXPECT_EQ(found.position, 1u);
}

TEST(SortedTable, GrowsByFourThenEightThenAQuarter) {
  // Capacities up to 16 grow by four, 17 to 64 by eight, and larger ones by a quarter rounded
  // down: 65 gains 16 and becomes 81, 103 gains 25 and becomes 128.
  const std::pair<size_t, size_t> steps[] = {{0, 4},   {4, 8},   {16, 20}, {17, 25},  {20, 28},
                                             {64, 72}, {65, 81}, {68, 85}, {100, 125}, {103, 128}};
  for (const auto& [from, to] : steps) EXPECT_EQ(corvane::GrownCapacity(from), to) << from;

  corvane::SortedTable table;
  corvane::Create(table, true, 1);
  std::vector<size_t> capacities;
  // 37 and 90 share no factor, so each number from 100 to 189 comes up once and nothing is
  // refused. Three digits throughout keep byte order equal to numeric order.
  for (int i = 0; i < 90; ++i) {
    // Keys in an order that is neither ascending nor descending.
    corvane::Insert(table, std::to_string((i * 37) % 90 + 100), static_cast<uint32_t>(i));
    if (capacities.empty() || capacities.back() != table.capacity) capacities.push_back(table.capacity);
  }
  EXPECT_EQ(capacities, (std::vector<size_t>{4, 8, 12, 16, 20, 28, 36, 44, 52, 60, 68, 85, 106}));
  ASSERT_EQ(corvane::EntryCount(table), 90u);
  for (size_t i = 0; i < 90; ++i) EXPECT_EQ(corvane::Entries(table)[i].key, std::to_string(100 + i));
  for (size_t i = 0; i < 90; ++i) EXPECT_EQ(corvane::Find(table, std::to_string(100 + i)).position, i);

  corvane::Clear(table);
  EXPECT_EQ(corvane::EntryCount(table), 0u);
  EXPECT_EQ(table.capacity, 0u);
  EXPECT_FALSE(corvane::EntryAt(table, 0).has_value());
}

}  // namespace

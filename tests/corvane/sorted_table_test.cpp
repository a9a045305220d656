// The keyed text table: order, refused duplicates, unsorted appending, the
// binary search's positions and the growth rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/driver/sorted_table.h"

namespace {

std::vector<std::string> Keys(const corvane::SortedTable& table) {
  std::vector<std::string> keys;
  for (const auto& e : table.entries) keys.push_back(e.key);
  return keys;
}

TEST(SortedTable, KeepsByteOrderAndRefusesDuplicates) {
  corvane::SortedTable table;
  corvane::Create(table, true, 1);
  EXPECT_EQ(corvane::Insert(table, "m", 1), 0);
  EXPECT_EQ(corvane::Insert(table, "c", 2), 0);
  EXPECT_EQ(corvane::Insert(table, "x", 3), 2);
  EXPECT_EQ(corvane::Insert(table, "B", 4), 0);  // upper case sorts before lower case
  EXPECT_EQ(corvane::Insert(table, "ca", 5), 2);
  EXPECT_EQ(corvane::Insert(table, "c", 6), -1);
  EXPECT_EQ(Keys(table), (std::vector<std::string>{"B", "c", "ca", "m", "x"}));
  EXPECT_EQ(table.entries[1].value, 2u);  // the refused insert changed nothing

  auto found = corvane::Find(table, "ca");
  EXPECT_TRUE(found.found);
  EXPECT_EQ(found.position, 2u);
  auto missing = corvane::Find(table, "d");
  EXPECT_FALSE(missing.found);
  EXPECT_EQ(missing.position, 3u);
  EXPECT_EQ(corvane::Find(table, "").position, 0u);
  EXPECT_EQ(corvane::Find(table, "z").position, 5u);
}

TEST(SortedTable, DuplicatesAllowedGoBeforeTheirEquals) {
  corvane::SortedTable table;
  corvane::Create(table, true, 0);
  corvane::Insert(table, "a", 1);
  corvane::Insert(table, "b", 2);
  EXPECT_EQ(corvane::Insert(table, "b", 3), 1);
  EXPECT_EQ(corvane::Insert(table, "b", 4), 1);
  EXPECT_EQ(Keys(table), (std::vector<std::string>{"a", "b", "b", "b"}));
  EXPECT_EQ(table.entries[1].value, 4u);
  EXPECT_EQ(table.entries[3].value, 2u);
}

TEST(SortedTable, UnsortedTableAppends) {
  corvane::SortedTable table;
  corvane::Create(table, false, 0);
  EXPECT_EQ(corvane::Insert(table, "z", 1), 0);
  EXPECT_EQ(corvane::Insert(table, "a", 2), 1);
  EXPECT_EQ(corvane::Insert(table, "z", 3), 2);
  EXPECT_EQ(Keys(table), (std::vector<std::string>{"z", "a", "z"}));
  auto found = corvane::Find(table, "a");
  EXPECT_TRUE(found.found);
  EXPECT_EQ(found.position, 1u);
}

TEST(SortedTable, GrowsByFourThenEightThenAQuarter) {
  const std::pair<size_t, size_t> steps[] = {{0, 4},   {4, 8},   {16, 20}, {17, 25},  {20, 28},
                                             {64, 72}, {65, 81}, {68, 85}, {100, 125}, {103, 128}};
  for (const auto& [from, to] : steps) EXPECT_EQ(corvane::GrownCapacity(from), to) << from;

  corvane::SortedTable table;
  corvane::Create(table, true, 1);
  std::vector<size_t> capacities;
  for (int i = 0; i < 90; ++i) {
    // Keys in an order that is neither ascending nor descending.
    corvane::Insert(table, std::to_string((i * 37) % 90 + 100), static_cast<uint32_t>(i));
    if (capacities.empty() || capacities.back() != table.capacity) capacities.push_back(table.capacity);
  }
  EXPECT_EQ(capacities, (std::vector<size_t>{4, 8, 12, 16, 20, 28, 36, 44, 52, 60, 68, 85, 106}));
  ASSERT_EQ(table.entries.size(), 90u);
  for (size_t i = 0; i < 90; ++i) EXPECT_EQ(table.entries[i].key, std::to_string(100 + i));
  for (size_t i = 0; i < 90; ++i) EXPECT_EQ(corvane::Find(table, std::to_string(100 + i)).position, i);

  corvane::Clear(table);
  EXPECT_TRUE(table.entries.empty());
  EXPECT_EQ(table.capacity, 0u);
  EXPECT_EQ(corvane::EntryAt(table, 0), nullptr);
}

}  // namespace

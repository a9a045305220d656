// The indexed association lists: what an airport takes from them, in which
// order, and what stays behind, against a plain list walked from its head
// (the order the airport writers rely on).
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tarnwick/driver/association_lists.h"

namespace {

using tarnwick::NdbEntry;
using tarnwick::TaxiwaySignEntry;

using NdbList = tarnwick::KeyedEntryList<NdbEntry, tarnwick::AirportIdentKey>;

// Each entry is told apart by its Name.
void Add(NdbList& list, const std::string& airport, const std::string& tag) {
  auto e = std::make_unique<NdbEntry>();
  e->AirportIdent = airport;
  e->Name = tag;
  list.push_back(std::move(e));
}

std::vector<std::string> Tags(const NdbList& list) {
  std::vector<std::string> tags;
  for (const auto& e : list) tags.push_back(e->Name);
  return tags;
}

using TagList = std::vector<std::string>;

TEST(KeyedEntryList, TakesInListOrderAndLeavesTheRestInOrder) {
  struct Step {
    char op;  // 'f' TakeFirst, 'a' TakeAll, 'e' erase the entry with this tag, '+' add
    std::string key;  // the airport; for 'e' the tag
    TagList taken;      // what the step took, in order
  };
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> added;  // airport, tag
    std::vector<Step> steps;
    TagList left;
  };
  const std::vector<std::pair<std::string, std::string>> mixed = {
      {"KSEA", "s1"}, {"KBFI", "b1"}, {"KSEA", "s2"}, {"KPDX", "p1"}, {"KBFI", "b2"}, {"KSEA", "s3"}};
  const Case cases[] = {
      {"first of duplicates, one after another", mixed,
       {{'f', "KSEA", {"s1"}}, {'f', "KSEA", {"s2"}}, {'f', "KSEA", {"s3"}}, {'f', "KSEA", {}}},
       {"b1", "p1", "b2"}},
      {"all of one key, the others kept", mixed, {{'a', "KSEA", {"s1", "s2", "s3"}}, {'a', "KSEA", {}}},
       {"b1", "p1", "b2"}},
      {"take all after take first", mixed, {{'f', "KBFI", {"b1"}}, {'a', "KBFI", {"b2"}}},
       {"s1", "s2", "p1", "s3"}},
      {"unknown and empty keys take nothing", mixed, {{'f', "KXXX", {}}, {'a', "", {}}, {'f', "ksea", {}}},
       {"s1", "b1", "s2", "p1", "b2", "s3"}},
      {"an erased entry is never taken", mixed,
       {{'e', "s2", {}}, {'a', "KSEA", {"s1", "s3"}}, {'e', "b1", {}}, {'f', "KBFI", {"b2"}}},
       {"p1"}},
      {"erasing a key's last entry", mixed, {{'e', "p1", {}}, {'f', "KPDX", {}}}, {"s1", "b1", "s2", "b2", "s3"}},
      {"added after taking: joins the end of its key", mixed,
       {{'f', "KSEA", {"s1"}}, {'+', "KSEA", {}}, {'a', "KSEA", {"s2", "s3", "new"}}},
       {"b1", "p1", "b2"}},
      {"added after the key emptied", {{"KSEA", "s1"}},
       {{'a', "KSEA", {"s1"}}, {'+', "KSEA", {}}, {'f', "KSEA", {"new"}}},
       {}},
      {"an empty ident is a key like any other", {{"", "e1"}, {"KSEA", "s1"}, {"", "e2"}},
       {{'f', "", {"e1"}}}, {"s1", "e2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NdbList list;
    for (const auto& [airport, tag] : c.added) Add(list, airport, tag);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(std::string(1, step.op) + " " + step.key);
      TagList taken;
      switch (step.op) {
        case 'f':
          if (auto e = list.TakeFirst(step.key)) taken.push_back(e->Name);
          break;
        case 'a': list.TakeAll(step.key, [&](NdbEntry& e) { taken.push_back(e.Name); }); break;
        case 'e':
          for (auto it = list.begin(); it != list.end(); ++it) {
            if ((*it)->Name == step.key) {
              list.erase(it);
              break;
            }
          }
          break;
        default: Add(list, step.key, "new"); break;
      }
      EXPECT_EQ(taken, step.taken);
    }
    EXPECT_EQ(Tags(list), c.left);
    EXPECT_EQ(list.size(), c.left.size());
    EXPECT_EQ(list.empty(), c.left.empty());
  }
}

// Random adds, takes and erases over a few keys, each step checked against a
// plain list searched from its head.
TEST(KeyedEntryList, MatchesAListSearchedFromItsHead) {
  std::mt19937 random(20240613);
  const std::string keys[] = {"KSEA", "KBFI", "KPDX", "", "KSE"};
  for (int round = 0; round < 20; ++round) {
    NdbList list;
    std::list<std::pair<std::string, std::string>> plain;  // airport, tag
    int next = 0;
    for (int step = 0; step < 400; ++step) {
      const std::string& key = keys[random() % 5];
      switch (random() % 5) {
        case 0:
        case 1: {
          std::string tag = std::to_string(next++);
          Add(list, key, tag);
          plain.emplace_back(key, tag);
          break;
        }
        case 2: {
          // Half the time the first of the key whose tag is even.
          bool even = random() % 2;
          auto isEven = [](const std::string& tag) { return std::stoi(tag) % 2 == 0; };
          auto e = even ? list.TakeFirst(key, [&](const NdbEntry& n) { return isEven(n.Name); }) : list.TakeFirst(key);
          auto it = plain.begin();
          while (it != plain.end() && (it->first != key || (even && !isEven(it->second)))) ++it;
          ASSERT_EQ(e != nullptr, it != plain.end());
          if (e) {
            EXPECT_EQ(e->Name, it->second);
            plain.erase(it);
          }
          break;
        }
        case 3: {
          TagList taken, expected;
          list.TakeAll(key, [&](NdbEntry& e) { taken.push_back(e.Name); });
          for (auto it = plain.begin(); it != plain.end();) {
            if (it->first == key) {
              expected.push_back(it->second);
              it = plain.erase(it);
            } else {
              ++it;
            }
          }
          EXPECT_EQ(taken, expected);
          break;
        }
        default: {
          if (plain.empty()) break;
          size_t at = random() % plain.size();
          auto it = list.begin();
          auto pit = plain.begin();
          std::advance(it, at);
          std::advance(pit, at);
          list.erase(it);
          plain.erase(pit);
          break;
        }
      }
      TagList expected;
      for (const auto& [airport, tag] : plain) expected.push_back(tag);
      ASSERT_EQ(Tags(list), expected) << "round " << round << ", step " << step;
    }
  }
}

// ---------------------------------------------------------------- taxiway signs

struct Sign {
  uint32_t lat, lon;
};

void Add(tarnwick::TaxiwaySignList& list, const Sign& s) {
  auto e = std::make_unique<TaxiwaySignEntry>();
  e->Latitude = s.lat;
  e->Longitude = s.lon;
  list.push_back(std::move(e));
}

struct Box {
  uint32_t minLat, maxLat, minLon, maxLon;
};

std::vector<std::pair<uint32_t, uint32_t>> Take(tarnwick::TaxiwaySignList& list, const Box& b) {
  std::vector<std::pair<uint32_t, uint32_t>> taken;
  list.TakeInside(b.minLat, b.maxLat, b.minLon, b.maxLon,
                  [&](const TaxiwaySignEntry& e) { taken.emplace_back(e.Latitude, e.Longitude); });
  return taken;
}

TEST(TaxiwaySignList, TakesTheSignsInsideInListOrder) {
  constexpr uint32_t kCell = 1u << 16;  // the grid's cell; signs on both sides of its edges
  const std::vector<Sign> signs = {{3 * kCell + 5, 7 * kCell},     {3 * kCell - 1, 7 * kCell - 1},
                                   {3 * kCell, 7 * kCell + 9},     {900 * kCell, 7 * kCell},
                                   {3 * kCell - 1, 7 * kCell},     {0xFFFFFFFF, 0xFFFFFFFF},
                                   {0, 0},                         {3 * kCell + 5, 7 * kCell}};
  using Taken = std::vector<std::pair<uint32_t, uint32_t>>;
  struct Case {
    const char* name;
    Box box;
    Taken taken;
    size_t left;
  };
  const Case cases[] = {
      {"box over four cells, list order across them", {3 * kCell - 1, 3 * kCell + 5, 7 * kCell - 1, 7 * kCell + 9},
       {{3 * kCell + 5, 7 * kCell}, {3 * kCell - 1, 7 * kCell - 1}, {3 * kCell, 7 * kCell + 9},
        {3 * kCell - 1, 7 * kCell}, {3 * kCell + 5, 7 * kCell}},
       3},
      {"bounds included, one code off left out", {3 * kCell, 3 * kCell + 5, 7 * kCell, 7 * kCell},
       {{3 * kCell + 5, 7 * kCell}, {3 * kCell + 5, 7 * kCell}}, 6},
      {"a single point", {3 * kCell - 1, 3 * kCell - 1, 7 * kCell - 1, 7 * kCell - 1},
       {{3 * kCell - 1, 7 * kCell - 1}}, 7},
      {"the whole code range", {0, 0xFFFFFFFF, 0, 0xFFFFFFFF},
       {{3 * kCell + 5, 7 * kCell}, {3 * kCell - 1, 7 * kCell - 1}, {3 * kCell, 7 * kCell + 9}, {900 * kCell, 7 * kCell},
        {3 * kCell - 1, 7 * kCell}, {0xFFFFFFFF, 0xFFFFFFFF}, {0, 0}, {3 * kCell + 5, 7 * kCell}},
       0},
      {"the top corner of the code range", {0xFFFFFFF0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, {{0xFFFFFFFF, 0xFFFFFFFF}},
       7},
      {"a tall thin box", {0, 0xFFFFFFFF, 7 * kCell, 7 * kCell},
       {{3 * kCell + 5, 7 * kCell}, {900 * kCell, 7 * kCell}, {3 * kCell - 1, 7 * kCell}, {3 * kCell + 5, 7 * kCell}},
       4},
      // An airport without taxiway points keeps the area's starting values.
      {"minimum above maximum", {0x20000000, 0, 0x30000000, 0}, {}, 8},
      {"empty latitude range only", {5, 4, 0, 0xFFFFFFFF}, {}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tarnwick::TaxiwaySignList list;
    for (const Sign& s : signs) Add(list, s);
    EXPECT_EQ(Take(list, c.box), c.taken);
    EXPECT_EQ(list.size(), c.left);
    // What was taken is gone; asking again takes nothing.
    EXPECT_EQ(Take(list, c.box), Taken{});
    EXPECT_EQ(list.size(), c.left);
  }
}

// Random signs and boxes, small and large, checked against a plain list
// walked from its head; signs are added between the takes too.
TEST(TaxiwaySignList, MatchesAListWalkedFromItsHead) {
  std::mt19937 random(7);
  auto code = [&]() -> uint32_t {
    switch (random() % 4) {
      case 0: return static_cast<uint32_t>(random());  // anywhere
      case 1: return 0xFFFFFFFFu - random() % 300000;  // near the top
      default: return 40u * 65536 + random() % 400000;  // a few cells
    }
  };
  for (int round = 0; round < 20; ++round) {
    tarnwick::TaxiwaySignList list;
    std::list<Sign> plain;
    for (int step = 0; step < 300; ++step) {
      if (random() % 3 != 0) {
        Sign s{code(), code()};
        Add(list, s);
        plain.push_back(s);
        continue;
      }
      Box b{code(), code(), code(), code()};
      if (random() % 4 != 0) {  // else the bounds may stand the wrong way round
        if (b.minLat > b.maxLat) std::swap(b.minLat, b.maxLat);
        if (b.minLon > b.maxLon) std::swap(b.minLon, b.maxLon);
      }
      std::vector<std::pair<uint32_t, uint32_t>> expected;
      for (auto it = plain.begin(); it != plain.end();) {
        if (it->lat >= b.minLat && it->lat <= b.maxLat && it->lon >= b.minLon && it->lon <= b.maxLon) {
          expected.emplace_back(it->lat, it->lon);
          it = plain.erase(it);
        } else {
          ++it;
        }
      }
      ASSERT_EQ(Take(list, b), expected) << "round " << round << ", step " << step;
      std::vector<std::pair<uint32_t, uint32_t>> left, plainLeft;
      for (const auto& e : list) left.emplace_back(e->Latitude, e->Longitude);
      for (const Sign& s : plain) plainLeft.emplace_back(s.lat, s.lon);
      ASSERT_EQ(left, plainLeft);
    }
  }
}

}  // namespace

// The indexed gathered lists and the name index: what a lookup finds, in
// which order, and which taxiway signs an airport takes, against the plain
// lists walked from their head (the order the airport and runway writers
// rely on).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "corvane/driver/run_state.h"
#include "tests/support/byte_builder.h"

namespace {

using corvane::GatheredNode;
using fixture::Bytes;
using corvane::KeyedGatheredList;
using corvane::PlacedGatheredList;

// Keys by node: the node's first value names its key in `keys`; past the
// end, no key.
struct KeysByFirst {
  const std::vector<const char*>* keys;
  const char* operator()(const GatheredNode& node) const {
    return node.first < keys->size() ? (*keys)[node.first] : nullptr;
  }
};

std::vector<uint32_t> Seconds(const KeyedGatheredList& list, const std::vector<uint32_t>& positions) {
  std::vector<uint32_t> seconds;
  for (uint32_t i : positions) seconds.push_back(list[i].second);
  return seconds;
}

TEST(KeyedGatheredList, TakesTheNodesOfAKeyInListOrderOnce) {
  const std::vector<const char*> keys = {"IZH", "IZS", "", "IZ", "ABCDEFGHIJ"};
  KeyedGatheredList list;
  KeysByFirst keyOf{&keys};
  // (key number, tag); key number 9 has no key.
  for (auto [key, tag] : std::vector<std::pair<uint32_t, uint32_t>>{
           {0, 10}, {1, 11}, {9, 12}, {0, 13}, {2, 14}, {3, 15}, {4, 18}, {4, 19}})
    corvane::AppendGathered(list, key, tag);
  struct Case {
    const char* key;
    std::vector<uint32_t> tags;
  };
  const Case cases[] = {
      {"IZH", {10, 13}}, {"IZS", {11}}, {"", {14}}, {"IZ", {15}}, {"IZHX", {}}, {"izh", {}},
      {"ABCDEFGHIJ", {18, 19}},
      // Taken already: nothing again.
      {"IZH", {}}, {"ABCDEFGHIJ", {}}, {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Seconds(list, list.Take(c.key, keyOf)), c.tags);
  }
  // Nodes appended later are found by the next lookup, alone.
  corvane::AppendGathered(list, 1, 16);
  corvane::AppendGathered(list, 0, 17);
  corvane::AppendGathered(list, 0, 20);
  corvane::AppendGathered(list, 4, 21);
  EXPECT_EQ(Seconds(list, list.Take("IZH", keyOf)), (std::vector<uint32_t>{17, 20}));
  EXPECT_EQ(Seconds(list, list.Take("IZH", keyOf)), (std::vector<uint32_t>{}));
  EXPECT_EQ(Seconds(list, list.Take("ABCDEFGHIJ", keyOf)), (std::vector<uint32_t>{21}));
  EXPECT_EQ(Seconds(list, list.Take("IZS", keyOf)), (std::vector<uint32_t>{16}));
  EXPECT_EQ(list.size(), 12u);
  // The nodes themselves stay, in list order.
  EXPECT_EQ(list[6].second, 18u);
  EXPECT_EQ(list[11].second, 21u);
}

// Keys that share one buffer, as the decoders' keyOf gives them: each call
// overwrites the text of the call before.
struct KeysInOneBuffer {
  const std::vector<std::string>* keys;
  char* buffer;
  const char* operator()(const GatheredNode& node) const {
    if (node.first >= keys->size()) return nullptr;
    std::snprintf(buffer, 32, "%s", (*keys)[node.first].c_str());
    return buffer;
  }
};

TEST(KeyedGatheredList, MatchesAListWalkedFromItsHead) {
  std::mt19937 random(99);
  // Short keys, keys at and past 8 bytes (held apart), and keys that begin
  // alike; then many keys, so that the table grows several times with
  // lookups between.
  std::vector<std::string> keys = {"A", "B", "AB", "", "C", "ABCDEFGH", "ABCDEFGHI", "ABCDEFGHIJKLMNOP"};
  for (int i = 0; i < 600; ++i) keys.push_back("K" + std::to_string(i * 7919 % 1000));
  char buffer[32];
  KeysInOneBuffer keyOf{&keys, buffer};
  for (int round = 0; round < 20; ++round) {
    KeyedGatheredList list;
    std::vector<GatheredNode> plain;
    std::vector<bool> taken;
    const size_t spread = round < 10 ? 9 : keys.size() + 1;  // the last one: no key
    for (uint32_t step = 0; step < 3000; ++step) {
      if (random() % 3 != 0) {
        GatheredNode node{static_cast<uint32_t>(random() % spread), step};
        if (round < 10 && node.first == 8) node.first = static_cast<uint32_t>(keys.size());
        corvane::AppendGathered(list, node.first, node.second);
        plain.push_back(node);
        taken.push_back(false);
        continue;
      }
      std::string key = keys[random() % (round < 10 ? 8 : keys.size())];
      if (random() % 8 == 0) key += "Z";  // a key no node has
      // The plain list walked from its head: the nodes of the key not taken yet.
      std::vector<uint32_t> expected;
      for (size_t i = 0; i < plain.size(); ++i)
        if (!taken[i] && plain[i].first < keys.size() && keys[plain[i].first] == key) {
          expected.push_back(plain[i].second);
          taken[i] = true;
        }
      ASSERT_EQ(Seconds(list, list.Take(key, keyOf)), expected) << "round " << round << ", step " << step;
    }
  }
}

// A large list indexed with its keys read side by side takes exactly as one
// indexed in order: short keys shared by many nodes and keys of one node,
// keys past 8 bytes, nodes without a key, nodes indexed by an earlier take
// before the rest, and a table that grows while the rest is placed.
TEST(KeyedGatheredList, IndexedSideBySideTakesAsIndexedInOrder) {
  std::mt19937 random(2027);
  std::vector<std::string> keys;
  for (int i = 0; i < 60000; ++i) keys.push_back("K" + std::to_string(i));
  for (int i = 0; i < 50; ++i) keys.push_back("LONG KEY NUMBER " + std::to_string(i));
  // Each reader has room of its own, as each thread's does.
  struct Reader {
    const std::vector<std::string>* keys;
    char room[32];
    const char* operator()(const GatheredNode& node) {
      if (node.first >= keys->size()) return nullptr;
      std::snprintf(room, sizeof room, "%s", (*keys)[node.first].c_str());
      return room;
    }
  };
  for (unsigned threads : {1u, 2u, 5u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    KeyedGatheredList inOrder, sideBySide;
    auto append = [&](size_t count) {
      for (size_t i = 0; i < count; ++i) {
        uint32_t r = static_cast<uint32_t>(random() % 100);
        // Few keys of many nodes, many keys of one or two, long keys, none.
        uint32_t key = r < 40   ? static_cast<uint32_t>(random() % 200)
                       : r < 90 ? static_cast<uint32_t>(random() % 60000)
                       : r < 95 ? static_cast<uint32_t>(60000 + random() % 50)
                                : static_cast<uint32_t>(keys.size());
        uint32_t second = static_cast<uint32_t>(inOrder.size());
        corvane::AppendGathered(inOrder, key, second);
        corvane::AppendGathered(sideBySide, key, second);
      }
    };
    Reader reader{&keys, {}};
    append(5000);
    // An earlier take indexes the first nodes.
    for (const char* key : {"K7", "LONG KEY NUMBER 3", "K12345"})
      ASSERT_EQ(sideBySide.Take(key, reader), inOrder.Take(key, reader)) << key;
    append(120000);
    inOrder.IndexAll(reader);
    sideBySide.IndexAllSideBySide([&keys] { return Reader{&keys, {}}; }, threads);
    for (size_t k = 0; k <= keys.size(); ++k) {
      std::string key = k < keys.size() ? keys[k] : "ABSENT";
      ASSERT_EQ(sideBySide.Take(key, reader), inOrder.Take(key, reader)) << key;
    }
  }
}

// ---------------------------------------------------------------- taxiway signs

using Position = PlacedGatheredList::Position;

// Sign positions by node: the node's first value indexes `places`; past the
// end, no position.
struct PlacesByFirst {
  const std::vector<Position>* places;
  std::optional<Position> operator()(const GatheredNode& node) const {
    if (node.first >= places->size()) return std::nullopt;
    return (*places)[node.first];
  }
};

struct Query {
  double lat, lon;
};

// What the airport at q takes from the plain list, walked from its head as
// the airport writer did: every pending sign less than half a degree away
// both ways, marked taken.
std::vector<uint32_t> TakePlain(std::vector<GatheredNode>& plain, const std::vector<Position>& places, Query q) {
  std::vector<uint32_t> taken;
  for (GatheredNode& n : plain) {
    if (n.second == 0 || n.first >= places.size()) continue;
    const Position& p = places[n.first];
    if (!(std::fabs(p.latitude - q.lat) < 0.5 && std::fabs(p.longitude - q.lon) < 0.5)) continue;
    n.second = 0;
    taken.push_back(n.first);
  }
  return taken;
}

std::vector<uint32_t> Take(PlacedGatheredList& list, const std::vector<Position>& places, Query q) {
  std::vector<uint32_t> taken;
  list.TakeNear(q.lat, q.lon, 0.5, PlacesByFirst{&places}, [&](const GatheredNode& node, const Position& at) {
    EXPECT_EQ(node.second, 0u);  // marked before it is handed on
    EXPECT_EQ(at.latitude, places[node.first].latitude);
    EXPECT_EQ(at.longitude, places[node.first].longitude);
    taken.push_back(node.first);
  });
  return taken;
}

TEST(PlacedGatheredList, TakesThePendingSignsWithinReachInListOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Positions on both sides of the grid's half-degree edges and at the
  // reach's edge.
  const std::vector<Position> places = {
      {47.4, 8.4},      {47.6, 8.6},   {std::nextafter(47.0, 48.0), 8.5}, {47.5, 8.0},      {46.9999, 8.5},
      {-0.2, -0.2},     {0.2, 0.2},    {nan, 8.5},          {47.5, inf},      {47.5, 8.5},
      {47.0, 8.5},      {48.0, 8.5},   {47.5, std::nextafter(8.0, 9.0)}, {-180.0, -180.0}, {179.9, 179.9},
      // A damaged file's positions far past the grid, which share its edge cells.
      {1e6, 8.5},       {2e6, 8.5},    {-3e9, -1e300},
  };
  struct Case {
    const char* name;
    std::vector<Query> airports;
    std::vector<std::vector<uint32_t>> taken;  // per airport, in list order
  };
  const Case cases[] = {
      // 0.5 away is not less than 0.5: 47.0, 48.0 and 8.0 stay; a hair nearer is in.
      {"reach edge, both grid sides", {{47.5, 8.5}}, {{0, 1, 2, 9, 12}}},
      {"taken signs are not taken again", {{47.5, 8.5}, {47.5, 8.5}, {47.4, 8.4}}, {{0, 1, 2, 9, 12}, {}, {3, 4, 10}}},
      {"the first airport within reach takes them", {{47.05, 8.15}, {47.5, 8.5}}, {{0, 2, 3, 4, 9, 10, 12}, {1}}},
      // The box's corners a hair off the grid's edges: the cells that hold
      // the signs a hair inside the reach are still visited.
      {"box a hair below the grid edges", {{std::nextafter(47.5, 0.0), std::nextafter(8.5, 0.0)}}, {{0, 1, 2, 3, 9, 10, 12}}},
      {"box a hair above the grid edges", {{std::nextafter(47.5, 99.0), std::nextafter(8.5, 99.0)}}, {{0, 1, 9, 11}}},
      {"across the equator and the meridian", {{0.0, 0.0}}, {{5, 6}}},
      {"far past the grid, each its own", {{2e6, 8.7}, {1e6 + 0.3, 8.5}, {-3e9, -1e300}}, {{16}, {15}, {17}}},
      {"far corners", {{-179.7, -179.7}, {179.7, 179.7}}, {{13}, {14}}},
      {"not a number takes nothing", {{nan, 8.5}, {47.5, nan}}, {{}, {}}},
      {"nowhere near", {{10.0, 10.0}}, {{}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlacedGatheredList list;
    for (uint32_t i = 0; i < places.size() + 1; ++i) corvane::AppendGathered(list, i, 1);  // the last: no position
    corvane::AppendGathered(list, 9, 0);  // not pending: never taken
    for (size_t a = 0; a < c.airports.size(); ++a) EXPECT_EQ(Take(list, places, c.airports[a]), c.taken[a]);
  }
}

TEST(PlacedGatheredList, MatchesAListWalkedFromItsHead) {
  std::mt19937 random(2004);
  std::uniform_real_distribution<double> spread(-2.0, 2.0);
  auto degrees = [&]() {
    switch (random() % 4) {
      case 0: return std::round(spread(random) * 4) / 4;  // on a grid edge or the reach's
      case 1: return std::round(spread(random) * 2) / 2 + (random() % 2 ? 1e-12 : -1e-12);
      default: return spread(random);
    }
  };
  for (int round = 0; round < 20; ++round) {
    std::vector<Position> places;
    PlacedGatheredList list;
    std::vector<GatheredNode> plain;
    Query last{0, 0};
    for (int step = 0; step < 300; ++step) {
      switch (random() % 4) {
        case 0:
        case 1: {
          places.push_back({degrees(), degrees()});
          uint32_t pending = random() % 8 ? 1 : 0;
          uint32_t node = random() % 10 ? static_cast<uint32_t>(places.size() - 1) : 100000;  // no position
          corvane::AppendGathered(list, node, pending);
          plain.push_back({node, pending});
          break;
        }
        default: {
          // Airports ask again after each of their subrecords.
          Query q = random() % 3 ? Query{degrees(), degrees()} : last;
          last = q;
          ASSERT_EQ(Take(list, places, q), TakePlain(plain, places, q)) << "round " << round << ", step " << step;
          break;
        }
      }
    }
    for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(list[i].second, plain[i].second);
  }
}

// Thousands of signs over many cells, so that the grid's table grows while
// emptied cells stay behind, airports that ask where signs lie, and a world
// with few cells left, where every cell is walked instead.
TEST(PlacedGatheredList, MatchesAListWalkedFromItsHeadOverManyCells) {
  std::mt19937 random(1947);
  std::uniform_real_distribution<double> wide(-40.0, 40.0);
  std::vector<Position> places;
  PlacedGatheredList list;
  std::vector<GatheredNode> plain;
  for (int batch = 0; batch < 6; ++batch) {
    for (int i = 0; i < 2000; ++i) {
      places.push_back({wide(random), wide(random)});
      corvane::AppendGathered(list, static_cast<uint32_t>(places.size() - 1), 1);
      plain.push_back({static_cast<uint32_t>(places.size() - 1), 1});
    }
    for (int q = 0; q < 1500; ++q) {
      const Position& at = places[random() % places.size()];
      Query query = random() % 4 ? Query{at.latitude + 0.3, at.longitude - 0.3} : Query{wide(random), wide(random)};
      ASSERT_EQ(Take(list, places, query), TakePlain(plain, places, query)) << "batch " << batch << ", query " << q;
    }
  }
  // Sweep most of the rest away, then ask where nothing or little is left.
  for (double lat = -40; lat <= 40; lat += 0.9)
    for (double lon = -40; lon <= 40; lon += 0.9)
      ASSERT_EQ(Take(list, places, {lat, lon}), TakePlain(plain, places, {lat, lon})) << lat << " " << lon;
  for (int q = 0; q < 200; ++q) {
    Query query{wide(random), wide(random)};
    ASSERT_EQ(Take(list, places, query), TakePlain(plain, places, query)) << q;
  }
  for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(list[i].second, plain[i].second) << i;
}

// ---------------------------------------------------------------- plain list

// Nodes read back by index across the chunks that hold them.
TEST(GatheredList, KeepsItsNodesInOrderAcrossChunks) {
  corvane::GatheredList list;
  EXPECT_TRUE(list.empty());
  for (uint32_t i = 0; i < 20000; ++i) corvane::AppendGathered(list, i * 3, ~i);
  ASSERT_EQ(list.size(), 20000u);
  for (uint32_t i : {0u, 1u, 4095u, 4096u, 4097u, 8191u, 8192u, 19999u}) {
    EXPECT_EQ(list[i].first, i * 3) << i;
    EXPECT_EQ(list[i].second, ~i) << i;
  }
}

// ---------------------------------------------------------------- name index

// Name index entries as stored: 20 bytes each, the city position at +4 and
// the ident field at +8, the other bytes marked with the entry's number.
Bytes IndexEntries(const std::vector<std::pair<uint32_t, uint16_t>>& entries) {
  fixture::ByteBuilder b;
  for (size_t i = 0; i < entries.size(); ++i) {
    b.u8(0x30 | (i & 15)).u8(0x40).u8(0x50).u8(0x06).u16(entries[i].second).u16(0).u32(entries[i].first);
    for (int pad = 12; pad < 20; ++pad) b.u8(static_cast<uint8_t>(i));
  }
  return b.bytes();
}

corvane::ByteView ViewOf(const Bytes& bytes, size_t size) { return corvane::ByteView{bytes.data(), size, 0}; }

TEST(IcaoIndexList, FindsTheFirstEntryOfAnIdentField) {
  const Bytes bytes = IndexEntries({{7, 0}, {9, 1}, {7, 2}, {0, 3}});
  corvane::IcaoIndexList index;
  index.Assign(ViewOf(bytes, bytes.size()));
  ASSERT_EQ(index.size(), 4u);
  struct Case {
    uint32_t ident;
    std::optional<uint32_t> city;
  };
  const Case cases[] = {{7, 0}, {9, 1}, {0, 3}, {8, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ident);
    std::optional<corvane::IcaoIndexEntry> found = index.Find(c.ident);
    ASSERT_EQ(found.has_value(), c.city.has_value());
    if (found) {
      EXPECT_EQ(found->cityPosition, *c.city);
    }
  }
  // The entry is read from its bytes.
  const corvane::IcaoIndexEntry third = index[2];
  EXPECT_EQ(third.regionPosition, 2u);
  EXPECT_EQ(third.countryPosition, 0u);
  EXPECT_EQ(third.statePosition, 0x65u);
  EXPECT_EQ(third.identField, 7u);
  EXPECT_EQ(third.raw[0], 0x32);
  EXPECT_EQ(third.raw[19], 2);

  // A second name list replaces the first one whole; bytes that do not make
  // a whole entry are not one.
  const Bytes second = IndexEntries({{9, 5}, {9, 6}, {7, 7}});
  index.Assign(ViewOf(second, second.size() - 1));
  EXPECT_EQ(index.size(), 2u);
  ASSERT_TRUE(index.Find(9).has_value());
  EXPECT_EQ(index.Find(9)->cityPosition, 5u);
  EXPECT_FALSE(index.Find(7).has_value());
  index.clear();
  EXPECT_TRUE(index.empty());
  EXPECT_FALSE(index.Find(9).has_value());
}

// Ident fields that crowd the table's slots (many alike in their low bits,
// many repeated) find the first entry of each across the table's sizes.
TEST(IcaoIndexList, MatchesAFirstMatchSearch) {
  std::mt19937 random(5);
  for (size_t count : {1u, 2u, 15u, 16u, 17u, 1000u, 65535u}) {
    SCOPED_TRACE(count);
    std::vector<std::pair<uint32_t, uint16_t>> entries;
    for (size_t i = 0; i < count; ++i) {
      uint32_t ident = random() % 3 == 0 ? static_cast<uint32_t>(random() % 50) << 16 : static_cast<uint32_t>(random() % (count + 1));
      entries.emplace_back(ident, static_cast<uint16_t>(i));
    }
    const Bytes bytes = IndexEntries(entries);
    corvane::IcaoIndexList index;
    index.Assign(ViewOf(bytes, bytes.size()));
    for (uint32_t probe = 0; probe < 200; ++probe) {
      uint32_t ident = probe % 2 ? probe << 16 : probe * 7;
      std::optional<uint16_t> expected;
      for (const auto& [field, city] : entries)
        if (field == ident) {
          expected = city;
          break;
        }
      std::optional<corvane::IcaoIndexEntry> found = index.Find(ident);
      ASSERT_EQ(found.has_value(), expected.has_value()) << ident;
      if (found) {
        ASSERT_EQ(found->cityPosition, *expected) << ident;
      }
    }
  }
}

}  // namespace

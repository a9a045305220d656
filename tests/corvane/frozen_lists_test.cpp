// The gathered lists read frozen: takes through a GatheredTakes give what
// the ordinary takes give, skip what another set of takes marked, and once
// the lists take what was marked they answer as if they had been taken from
// directly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "corvane/driver/run_state.h"

namespace {

using corvane::GatheredNode;
using corvane::GatheredTakes;
using corvane::KeyedGatheredList;
using corvane::PlacedGatheredList;
using corvane::TakenNodes;
using corvane::TakenSigns;
using Position = PlacedGatheredList::Position;

// Keys by node: the node's first value names its key; past the end, none.
struct KeysByFirst {
  const std::vector<std::string>* keys;
  const char* operator()(const GatheredNode& node) const {
    return node.first < keys->size() ? (*keys)[node.first].c_str() : nullptr;
  }
};

struct PositionsByFirst {
  const std::vector<Position>* places;
  std::optional<Position> operator()(const GatheredNode& node) const {
    if (node.first >= places->size()) return std::nullopt;
    return (*places)[node.first];
  }
};

// Two lists built alike: one taken from directly, one frozen.
struct ListPair {
  std::vector<std::string> keys;
  std::vector<Position> places;
  KeyedGatheredList direct, frozen;
  PlacedGatheredList directSigns, frozenSigns;
};

void Fill(ListPair& p, std::mt19937& random) {
  // Short keys (one slot each) and long ones (kept by their text); some
  // nodes have none.
  const char* const names[] = {"IZH", "IZS", "", "KLAX", "ABCDEFGH", "ABCDEFGHI", "LONGER KEY", "Q"};
  for (const char* name : names) p.keys.push_back(name);
  std::uniform_real_distribution<double> spread(-3.0, 3.0);
  for (int i = 0; i < 400; ++i) {
    uint32_t key = static_cast<uint32_t>(random() % (p.keys.size() + 1));
    corvane::AppendGathered(p.direct, key, static_cast<uint32_t>(i));
    corvane::AppendGathered(p.frozen, key, static_cast<uint32_t>(i));
    p.places.push_back({spread(random), spread(random)});
    uint32_t node = random() % 12 ? static_cast<uint32_t>(p.places.size() - 1) : 100000;  // no position
    uint32_t pending = random() % 10 ? 1 : 0;
    corvane::AppendGathered(p.directSigns, node, pending);
    corvane::AppendGathered(p.frozenSigns, node, pending);
  }
}

std::vector<uint32_t> TakeNear(PlacedGatheredList& list, const std::vector<Position>& places, Position at) {
  std::vector<uint32_t> taken;
  list.TakeNear(at.latitude, at.longitude, 0.5, PositionsByFirst{&places},
                [&](const GatheredNode& node, const Position&) { taken.push_back(node.first); });
  return taken;
}

std::vector<uint32_t> TakeNearFrozen(const PlacedGatheredList& list, const std::vector<Position>& places, Position at,
                                     TakenSigns& taken) {
  std::vector<uint32_t> found;
  list.TakeNearFrozen(at.latitude, at.longitude, 0.5, PositionsByFirst{&places},
                      [&](const GatheredNode& node, const Position&) {
                        found.push_back(node.first);
                        return node.first % 2 == 0;  // written: the even ones
                      },
                      taken);
  return found;
}

// One set of takes for the frozen lists, as the main thread keeps it for
// the tasks it decodes itself, against the ordinary takes; afterwards the
// frozen lists take what was marked and then answer alike, whether the
// takes kept their positions in order (a worker's) or only counted them
// (the main thread's).
TEST(FrozenGatheredLists, TakesThroughOneSetOfTakesMatchTheOrdinaryTakes) {
  std::mt19937 random(1718);
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ListPair p;
    Fill(p, random);
    KeysByFirst keyOf{&p.keys};
    PositionsByFirst positionOf{&p.places};
    // Some keys and signs were taken before the lists froze.
    for (int i = 0; i < 2; ++i) {
      const std::string& key = p.keys[random() % p.keys.size()];
      EXPECT_EQ(p.frozen.Take(key, keyOf), p.direct.Take(key, keyOf));
      Position at = p.places[random() % p.places.size()];
      EXPECT_EQ(TakeNear(p.frozenSigns, p.places, at), TakeNear(p.directSigns, p.places, at));
    }
    // Every other round, nodes of keys of their own come after those takes,
    // and room is made for a key per node first, as for the ILS list: the
    // keys the takes placed move to the larger table.
    if (round % 2) {
      for (int i = 0; i < 200; ++i) {
        auto key = static_cast<uint32_t>(p.keys.size());
        p.keys.push_back("K" + std::to_string(i));
        corvane::AppendGathered(p.direct, key, static_cast<uint32_t>(500 + i));
        corvane::AppendGathered(p.frozen, key, static_cast<uint32_t>(500 + i));
      }
      p.frozen.ReserveKeyPerNode(keyOf);
    }
    p.frozen.IndexAll(keyOf);
    p.frozenSigns.PlaceAll(positionOf);
    GatheredTakes takes;
    const bool keepOrder = round % 4 < 2;
    takes.Ils.Reset(p.frozen.size(), keepOrder);
    takes.TaxiwaySigns.Taken.Reset(p.frozenSigns.size(), keepOrder);
    Position last{0, 0};
    for (int step = 0; step < 200; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      if (random() % 2) {
        std::string key = random() % 8 ? p.keys[random() % p.keys.size()] : "NONE";
        EXPECT_EQ(p.frozen.TakeFrozen(key, keyOf, takes.Ils), p.direct.Take(key, keyOf));
      } else {
        // Airports ask again after each of their subrecords.
        Position at = random() % 3 ? p.places[random() % p.places.size()] : last;
        last = at;
        EXPECT_EQ(TakeNearFrozen(p.frozenSigns, p.places, at, takes.TaxiwaySigns),
                  TakeNear(p.directSigns, p.places, at));
      }
    }
    for (uint32_t sign : takes.TaxiwaySigns.Written) EXPECT_EQ(p.frozenSigns[sign].first % 2, 0u);
    p.frozen.MarkTaken(takes.Ils);
    p.frozenSigns.MarkTaken(takes.TaxiwaySigns.Taken);
    for (size_t i = 0; i < p.directSigns.size(); ++i)
      EXPECT_EQ(p.frozenSigns[i].second, p.directSigns[i].second) << i;
    // Nodes appended after the thaw, and every key and place asked again.
    for (uint32_t key = 0; key < p.keys.size(); ++key) {
      corvane::AppendGathered(p.direct, key, 1000 + key);
      corvane::AppendGathered(p.frozen, key, 1000 + key);
    }
    for (const std::string& key : p.keys) EXPECT_EQ(p.frozen.Take(key, keyOf), p.direct.Take(key, keyOf)) << key;
    for (const Position& at : p.places)
      ASSERT_EQ(TakeNear(p.frozenSigns, p.places, at), TakeNear(p.directSigns, p.places, at));
  }
}

// A worker's takes: what the list took before it froze and what they took
// themselves is not handed out again; what other takes marked is (the main
// thread finds it when it checks the worker's takes against its own).
// Releasing them leaves the takes empty for the next task.
TEST(FrozenGatheredLists, SkipWhatTheListOrTheyThemselvesTookAndTellWhereOthersTookToo) {
  std::vector<std::string> keys = {"IZH", "IGG", "LONGER KEY", "Q"};
  KeysByFirst keyOf{&keys};
  KeyedGatheredList list;
  for (uint32_t key : {0u, 1u, 0u, 2u, 1u, 2u, 3u}) corvane::AppendGathered(list, key, 0);
  EXPECT_EQ(list.Take("Q", keyOf), (std::vector<uint32_t>{6}));
  list.IndexAll(keyOf);
  std::vector<Position> places = {{1.0, 1.0}, {1.1, 1.1}, {1.7, 1.7}, {5.0, 5.0}};
  PositionsByFirst positionOf{&places};
  PlacedGatheredList signs;
  for (uint32_t i = 0; i < places.size(); ++i) corvane::AppendGathered(signs, i, 1);
  EXPECT_EQ(TakeNear(signs, places, {5.0, 5.0}), (std::vector<uint32_t>{3}));
  signs.PlaceAll(positionOf);

  GatheredTakes earlier, own;
  for (GatheredTakes* t : {&earlier, &own}) {
    t->Ils.Reset(list.size());
    t->TaxiwaySigns.Taken.Reset(signs.size());
  }
  // The earlier takes ask for IZH alone.
  EXPECT_EQ(list.TakeFrozen("IZH", keyOf, earlier.Ils), (std::vector<uint32_t>{0, 2}));
  struct Case {
    const char* key;
    std::vector<uint32_t> own;  // positions handed out
  };
  const Case cases[] = {
      {"IZH", {0, 2}},
      {"LONGER KEY", {3, 5}},
      {"IGG", {1, 4}},
      {"IGG", {}},  // taken by its own takes before
      {"Q", {}},    // taken in the list before it froze
      {"ABSENT", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(list.TakeFrozen(c.key, keyOf, own.Ils), c.own);
  }
  EXPECT_EQ(list.TakeFrozen("IZH", keyOf, earlier.Ils), (std::vector<uint32_t>{}));
  // The keys' last nodes, in the order taken.
  EXPECT_EQ(earlier.Ils.Marked(), (std::vector<uint32_t>{2}));
  EXPECT_EQ(own.Ils.Marked(), (std::vector<uint32_t>{2, 5, 4}));
  EXPECT_TRUE(earlier.Ils.Any(own.Ils.Marked()));
  EXPECT_FALSE(earlier.Ils.Any(std::vector<uint32_t>{5, 4, 9}));

  EXPECT_EQ(TakeNearFrozen(signs, places, {1.0, 1.0}, earlier.TaxiwaySigns), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(TakeNearFrozen(signs, places, {1.35, 1.35}, own.TaxiwaySigns), (std::vector<uint32_t>{0, 1, 2}));
  // The same question again: its takes hold every sign there was.
  EXPECT_EQ(TakeNearFrozen(signs, places, {1.35, 1.35}, own.TaxiwaySigns), (std::vector<uint32_t>{}));
  EXPECT_EQ(TakeNearFrozen(signs, places, {5.0, 5.0}, own.TaxiwaySigns), (std::vector<uint32_t>{}));
  EXPECT_EQ(own.TaxiwaySigns.Written, (std::vector<uint32_t>{0, 2}));
  EXPECT_TRUE(earlier.TaxiwaySigns.Taken.Any(own.TaxiwaySigns.Written));

  corvane::TakenPositions released(own);
  EXPECT_EQ(released.Ils, (std::vector<uint32_t>{2, 5, 4}));
  EXPECT_EQ(released.TaxiwaySigns, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(released.WrittenSigns, (std::vector<uint32_t>{0, 2}));
  EXPECT_TRUE(own.Ils.Marked().empty());
  EXPECT_FALSE(own.Ils.Has(5));
  EXPECT_TRUE(own.TaxiwaySigns.Written.empty());
  // Released, the takes find everything again that the list did not take.
  EXPECT_EQ(list.TakeFrozen("IGG", keyOf, own.Ils), (std::vector<uint32_t>{1, 4}));
  EXPECT_EQ(TakeNearFrozen(signs, places, {1.35, 1.35}, own.TaxiwaySigns), (std::vector<uint32_t>{0, 1, 2}));
  // The frozen lists themselves are unchanged.
  EXPECT_EQ(list.Take("IZH", keyOf), (std::vector<uint32_t>{0, 2}));
  EXPECT_EQ(TakeNear(signs, places, {1.35, 1.35}), (std::vector<uint32_t>{0, 1, 2}));
}

}  // namespace

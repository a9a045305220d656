// The indexed association lists: what an airport takes from them, in which
// order, and what stays behind, against a plain list walked from its head
// (the order the airport writers rely on).
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tarnwick/driver/association_lists.h"

namespace {

using tarnwick::ByteView;
using tarnwick::NdbEntry;
using tarnwick::TaxiwaySignEntry;

using NdbList = tarnwick::KeyedEntryList<NdbEntry>;

// An input image whose bytes stand for tags: an entry's record is the one
// byte at its tag's offset, so the list keeps it by position as it keeps
// the records of a run.
struct TagBook {
  explicit TagBook(size_t size = 8192) : bytes(size), image(bytes.data(), bytes.size()) {}
  TagBook(const TagBook&) = delete;
  TagBook& operator=(const TagBook&) = delete;
  std::vector<uint8_t> bytes;
  ByteView image;
  std::vector<std::string> tags;

  ByteView Record(const std::string& tag) {
    tags.push_back(tag);
    return *image.sub(tags.size() - 1, 1);
  }
  const std::string& Tag(const ByteView& record) const { return tags.at(record.fileOffset()); }
};

void Add(NdbList& list, TagBook& book, const std::string& airport, const std::string& tag) {
  list.push_back(NdbEntry{airport, book.Record(tag), {}});
}

std::vector<std::string> Tags(const NdbList& list, const TagBook& book) {
  std::vector<std::string> tags;
  for (const NdbEntry& e : list.Entries()) tags.push_back(book.Tag(e.Record));
  return tags;
}

using TagList = std::vector<std::string>;

// A key holds the ident's bytes and its length, so that texts that differ
// only in trailing bytes (a NUL, a blank) have keys of their own, and the
// text comes back from it.
TEST(ListKeys, HoldTheIdentAndItsLength) {
  const std::string idents[] = {"", "A", "KSEA", "AB   ", std::string("A\0", 2), "ABCDEFG", "\xFF\x80z"};
  std::set<std::pair<uint32_t, uint32_t>> keys;
  for (const std::string& ident : idents) {
    std::optional<tarnwick::ListKey> key = tarnwick::IdentListKey(ident);
    ASSERT_TRUE(key) << ident;
    EXPECT_EQ(tarnwick::IdentText(*key), ident);
    keys.insert({key->low, key->high});
  }
  EXPECT_EQ(keys.size(), std::size(idents));
  EXPECT_FALSE(tarnwick::IdentListKey("ABCDEFGH"));
}

TEST(KeyedEntryList, TakesInListOrderAndLeavesTheRestInOrder) {
  struct Step {
    char op;  // 'f' TakeFirst, 'a' TakeAll, 'm' TakeFirst of the entry with this tag, '+' add
    std::string key;  // the airport
    TagList taken;    // what the step took, in order
    std::string tag = {};  // for 'm'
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
      {"unknown, empty and too long keys take nothing", mixed,
       {{'f', "KXXX", {}}, {'a', "", {}}, {'f', "ksea", {}}, {'f', "KSEA0000", {}}, {'a', "KSE", {}}},
       {"s1", "b1", "s2", "p1", "b2", "s3"}},
      {"an entry taken from the middle is never taken again", mixed,
       {{'m', "KSEA", {"s2"}, "s2"}, {'a', "KSEA", {"s1", "s3"}}, {'m', "KBFI", {"b2"}, "b2"}, {'f', "KBFI", {"b1"}}},
       {"p1"}},
      {"the last entry of a key taken first", mixed,
       {{'m', "KSEA", {"s3"}, "s3"}, {'+', "KSEA", {}}, {'a', "KSEA", {"s1", "s2", "new"}}},
       {"b1", "p1", "b2"}},
      {"no match takes nothing", mixed, {{'m', "KSEA", {}, "b1"}, {'m', "KPDX", {"p1"}, "p1"}, {'f', "KPDX", {}}},
       {"s1", "b1", "s2", "b2", "s3"}},
      {"added after taking: joins the end of its key", mixed,
       {{'f', "KSEA", {"s1"}}, {'+', "KSEA", {}}, {'a', "KSEA", {"s2", "s3", "new"}}},
       {"b1", "p1", "b2"}},
      {"added after the key emptied", {{"KSEA", "s1"}, {"KBFI", "b1"}},
       {{'a', "KSEA", {"s1"}}, {'+', "KSEA", {}}, {'f', "KSEA", {"new"}}},
       {"b1"}},
      // An emptied list gives its memory back and starts afresh.
      {"added after the whole list emptied", {{"KSEA", "s1"}},
       {{'a', "KSEA", {"s1"}}, {'+', "KBFI", {}}, {'+', "KSEA", {}}, {'f', "KSEA", {"new"}}},
       {"new"}},
      {"an empty ident is a key like any other", {{"", "e1"}, {"KSEA", "s1"}, {"", "e2"}},
       {{'f', "", {"e1"}}}, {"s1", "e2"}},
      {"idents that differ in length or in a zero byte", {{"AB", "2"}, {std::string("AB\0", 3), "3z"}, {"AB0", "3"}},
       {{'a', "AB0", {"3"}}, {'a', std::string("AB\0", 3), {"3z"}}}, {"2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TagBook book;
    NdbList list(&book.image);
    for (const auto& [airport, tag] : c.added) Add(list, book, airport, tag);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(std::string(1, step.op) + " " + step.key);
      TagList taken;
      switch (step.op) {
        case 'f':
          if (auto e = list.TakeFirst(step.key)) {
            EXPECT_EQ(e->AirportIdent, step.key);
            taken.push_back(book.Tag(e->Record));
          }
          break;
        case 'm':
          if (auto e = list.TakeFirst(step.key, [&](const NdbEntry& n) { return book.Tag(n.Record) == step.tag; }))
            taken.push_back(book.Tag(e->Record));
          break;
        case 'a': list.TakeAll(step.key, [&](NdbEntry& e) { taken.push_back(book.Tag(e.Record)); }); break;
        default: Add(list, book, step.key, "new"); break;
      }
      EXPECT_EQ(taken, step.taken);
    }
    EXPECT_EQ(Tags(list, book), c.left);
    EXPECT_EQ(list.size(), c.left.size());
    EXPECT_EQ(list.empty(), c.left.empty());
    if (!c.left.empty()) {
      EXPECT_EQ(book.Tag(list.front().Record), c.left.front());
      EXPECT_EQ(book.Tag(list.back().Record), c.left.back());
    }
  }
}

// Random adds and takes, each step checked against a plain list searched
// from its head: over a few keys, and over thousands of them, so that the
// index grows and keys come and go.
TEST(KeyedEntryList, MatchesAListSearchedFromItsHead) {
  std::mt19937 random(20240613);
  const std::string few[] = {"KSEA", "KBFI", "KPDX", "", "KSE"};
  for (int round = 0; round < 24; ++round) {
    const bool many = round % 3 == 2;
    auto pick = [&]() { return many ? "K" + std::to_string(random() % 3000) : few[random() % 5]; };
    TagBook book(many ? 20000 : 8192);
    NdbList list(&book.image);
    std::list<std::pair<std::string, std::string>> plain;  // airport, tag
    int next = 0;
    const int steps = many ? 12000 : 400;
    for (int step = 0; step < steps; ++step) {
      const std::string key = pick();
      switch (random() % 5) {
        case 0:
        case 1:
        case 4: {
          if (static_cast<size_t>(next) == book.bytes.size()) break;
          std::string tag = std::to_string(next++);
          Add(list, book, key, tag);
          plain.emplace_back(key, tag);
          break;
        }
        case 2: {
          // Half the time the first of the key whose tag is even.
          bool even = random() % 2;
          auto isEven = [](const std::string& tag) { return std::stoi(tag) % 2 == 0; };
          auto e = even ? list.TakeFirst(key, [&](const NdbEntry& n) { return isEven(book.Tag(n.Record)); })
                        : list.TakeFirst(key);
          auto it = plain.begin();
          while (it != plain.end() && (it->first != key || (even && !isEven(it->second)))) ++it;
          ASSERT_EQ(e.has_value(), it != plain.end());
          if (e) {
            EXPECT_EQ(book.Tag(e->Record), it->second);
            plain.erase(it);
          }
          break;
        }
        default: {
          TagList taken, expected;
          list.TakeAll(key, [&](NdbEntry& e) { taken.push_back(book.Tag(e.Record)); });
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
      }
      ASSERT_EQ(list.size(), plain.size()) << "round " << round << ", step " << step;
      if (many && step % 500 != 0) continue;
      TagList expected;
      for (const auto& [airport, tag] : plain) expected.push_back(tag);
      ASSERT_EQ(Tags(list, book), expected) << "round " << round << ", step " << step;
    }
  }
}

// A list filled in bulk (AppendAll, as the main run takes a section's
// entries from its threads) is linked later, in batches and across the
// table's growth; it must take as a list linked one entry at a time.
TEST(KeyedEntryList, FilledInBulkTakesAsFilledOneByOne) {
  std::mt19937 random(1701);
  TagBook book(20000);
  NdbList bulk(&book.image), single(&book.image);
  for (int part = 0; part < 40; ++part) {
    NdbList gathered(&book.image);
    const int count = 1 + static_cast<int>(random() % 700);
    for (int i = 0; i < count && book.tags.size() < book.bytes.size(); ++i) {
      const std::string key = "K" + std::to_string(random() % 2500);
      const std::string tag = std::to_string(book.tags.size());
      Add(gathered, book, key, tag);
      single.push_back(NdbEntry{key, *book.image.sub(book.tags.size() - 1, 1), {}});
      single.TakeFirst("NONE");  // links what came so far
    }
    bulk.AppendAll(gathered);
    // Now and then a look-up between the parts, which links what came.
    if (part % 7 == 3) {
      const std::string key = "K" + std::to_string(random() % 2500);
      auto a = bulk.TakeFirst(key);
      auto b = single.TakeFirst(key);
      ASSERT_EQ(a.has_value(), b.has_value()) << key;
      if (a) {
        EXPECT_EQ(book.Tag(a->Record), book.Tag(b->Record));
      }
    }
  }
  bulk.Freeze(&bulk);  // links the rest, as the main run does before the airports
  bulk.Thaw();
  for (int k = 0; k < 2500; k += 3) {
    const std::string key = "K" + std::to_string(k);
    TagList fromBulk, fromSingle;
    bulk.TakeAll(key, [&](NdbEntry& e) { fromBulk.push_back(book.Tag(e.Record)); });
    single.TakeAll(key, [&](NdbEntry& e) { fromSingle.push_back(book.Tag(e.Record)); });
    ASSERT_EQ(fromBulk, fromSingle) << key;
  }
  EXPECT_EQ(Tags(bulk, book), Tags(single, book));
}

// A list that takes a section's entries whole (Absorb, as from a section
// decoded beside the others) takes as one that copies them in (AppendAll):
// the first list moves over with its links and records kept aside, the
// later ones are added, and an empty one changes nothing.
TEST(KeyedEntryList, AbsorbedTakesAsAppended) {
  std::mt19937 random(4242);
  TagBook book(6000);
  NdbList absorbed(&book.image), appended(&book.image);
  for (int part = 0; part < 6; ++part) {
    NdbList gathered(&book.image);
    const int count = part == 2 ? 0 : 300 + static_cast<int>(random() % 600);
    for (int i = 0; i < count; ++i) Add(gathered, book, "K" + std::to_string(random() % 400), std::to_string(i));
    if (part == 0) gathered.Link();  // linked where it was decoded
    appended.AppendAll(gathered);
    const size_t unlinkedBefore = absorbed.Unlinked();
    absorbed.Absorb(gathered);
    EXPECT_EQ(gathered.size(), 0u);
    if (part == 0) {
      EXPECT_EQ(absorbed.Unlinked(), 0u);  // moved over linked
    }
    if (part == 2) {
      EXPECT_EQ(absorbed.Unlinked(), unlinkedBefore);
    }
  }
  ASSERT_EQ(Tags(absorbed, book), Tags(appended, book));
  for (const NdbEntry& e : absorbed.Entries()) ASSERT_EQ(e.Record.size(), 1u);
  for (int k = 0; k < 400; ++k) {
    const std::string key = "K" + std::to_string(k);
    TagList fromAbsorbed, fromAppended;
    absorbed.TakeAll(key, [&](NdbEntry& e) { fromAbsorbed.push_back(book.Tag(e.Record)); });
    appended.TakeAll(key, [&](NdbEntry& e) { fromAppended.push_back(book.Tag(e.Record)); });
    ASSERT_EQ(fromAbsorbed, fromAppended) << key;
  }
  EXPECT_TRUE(absorbed.empty());
}

// Every entry type gives back what was put in: idents, texts and records,
// those of the image by position and others whole.
TEST(KeyedEntryList, EntriesComeBackAsTheyWereAdded) {
  std::vector<uint8_t> bytes = {'x', 'N', 'a', 'm', 'e', 0, 'C', 0, 'y', 'z'};
  ByteView image(bytes.data(), bytes.size(), 0x100);
  ByteView inside = *image.sub(1, 8);
  std::vector<uint8_t> other(4);
  ByteView outside(other.data(), other.size(), 0x104);  // not in the image, though its offset is

  tarnwick::KeyedEntryList<tarnwick::IlsEntry> ils(&image);
  ils.push_back(tarnwick::IlsEntry{"IABC", "LSZH", inside});
  ils.push_back(tarnwick::IlsEntry{"", "LSZH", outside});
  ils.push_back(tarnwick::IlsEntry{"IXYZ", "LSZH", image});
  auto first = ils.TakeFirst("LSZH", [](const tarnwick::IlsEntry& e) { return e.Ident.empty(); });
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Record.data(), other.data());
  EXPECT_EQ(first->Record.fileOffset(), 0x104u);
  std::vector<tarnwick::IlsEntry> left = ils.Entries();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].Ident, "IABC");
  EXPECT_EQ(left[0].AirportIdent, "LSZH");
  EXPECT_EQ(left[0].Record.data(), inside.data());
  EXPECT_EQ(left[0].Record.fileOffset(), 0x101u);
  EXPECT_EQ(left[0].Record.size(), 8u);
  EXPECT_EQ(left[1].Ident, "IXYZ");
  EXPECT_EQ(left[1].Record.size(), bytes.size());

  tarnwick::KeyedEntryList<tarnwick::NameListEntry> names(&image);
  tarnwick::NameListEntry n;
  n.Ident = "LSZH";
  n.List = inside;
  n.TextAt[tarnwick::NameListEntry::kName] = 0;
  n.TextAt[tarnwick::NameListEntry::kCity] = 5;
  n.TextAt[tarnwick::NameListEntry::kRegion] = 7;  // runs to the end of the list
  names.push_back(n);
  auto got = names.TakeFirst("LSZH");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Ident, "LSZH");
  EXPECT_EQ(got->Name, "Name");
  EXPECT_EQ(got->City, "C");
  EXPECT_EQ(got->State, "");
  EXPECT_EQ(got->Country, "");
  EXPECT_EQ(got->Region, "y");
  EXPECT_EQ(got->Name.data(), reinterpret_cast<const char*>(bytes.data() + 1));
  EXPECT_TRUE(names.empty());
}

// A record is kept by its position when its head gives its size, and comes
// back whole; any other view comes back as it was given.
TEST(KeyedEntryList, RecordsComeBackWithTheSizeTheyWereGiven) {
  std::vector<uint8_t> bytes(0x40, 0xEE);
  auto head = [&](size_t at, uint16_t id, uint32_t size) {
    bytes[at] = static_cast<uint8_t>(id);
    bytes[at + 1] = static_cast<uint8_t>(id >> 8);
    for (int k = 0; k < 4; ++k) bytes[at + 2 + k] = static_cast<uint8_t>(size >> (8 * k));
  };
  head(0x00, 0x0013, 12);         // 32-bit size
  head(0x10, 0x000A, 0xEEEE000A);  // 16-bit size, as scenery records have
  head(0x20, 0x0013, 20);         // the head says more than the view holds
  ByteView image(bytes.data(), bytes.size(), 0x1000);
  const struct {
    size_t at, size;
  } cases[] = {{0x00, 12}, {0x10, 10}, {0x20, 8}, {0x31, 3}};
  NdbList list(&image);
  for (const auto& c : cases) list.push_back(NdbEntry{"LSZH", *image.sub(c.at, c.size), {}});
  std::vector<NdbEntry> back = list.Entries();
  ASSERT_EQ(back.size(), std::size(cases));
  for (size_t i = 0; i < back.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back[i].Record.data(), bytes.data() + cases[i].at);
    EXPECT_EQ(back[i].Record.size(), cases[i].size);
    EXPECT_EQ(back[i].Record.fileOffset(), 0x1000 + cases[i].at);
  }
}

// Frozen, a list takes nothing out: a thread's takes are marked on its own
// list, checked against the takes before them, and taken out for good when
// the main run's list thaws.
TEST(KeyedEntryList, FrozenTakesAreMarkedCheckedAndThawed) {
  TagBook book;
  NdbList main(&book.image);
  const std::pair<const char*, const char*> entries[] = {{"AAA", "a1"}, {"AAA", "a2"}, {"BBB", "b1"}, {"CCC", "c1"}};
  for (auto [airport, tag] : entries) Add(main, book, airport, tag);
  main.Freeze(&main);
  NdbList thread;
  thread.Freeze(&main);

  // The thread takes both AAA entries and then finds none left for AAA.
  std::vector<std::string> taken;
  thread.TakeAll("AAA", [&](NdbEntry& e) { taken.push_back(book.Tag(e.Record)); });
  EXPECT_EQ(taken, (TagList{"a1", "a2"}));
  EXPECT_FALSE(thread.TakeFirst("AAA"));
  EXPECT_FALSE(thread.empty());
  tarnwick::TakenNodes::Handed handed = thread.Taken().Hand();
  EXPECT_EQ(Tags(main, book), (TagList{"a1", "a2", "b1", "c1"}));

  // Fits while the main run took other entries and left one for the
  // thread's "not empty"; not once it took one of the thread's.
  auto b1 = main.TakeFirst("BBB");
  ASSERT_TRUE(b1);
  EXPECT_TRUE(main.Taken().Fits(handed, main.size()));
  auto c1 = main.TakeFirst("CCC");
  ASSERT_TRUE(c1);
  EXPECT_FALSE(main.Taken().Fits(handed, main.size())) << "the list had run dry";
  NdbList other;
  other.Freeze(&main);
  ASSERT_TRUE(other.TakeFirst("AAA"));
  tarnwick::TakenNodes::Handed again = other.Taken().Hand();
  EXPECT_TRUE(main.Taken().Fits(again, main.size()));
  main.Taken().Commit(again);
  EXPECT_FALSE(main.Taken().Fits(handed, main.size())) << "a1 was taken before";

  main.Thaw();
  EXPECT_EQ(Tags(main, book), (TagList{"a2"}));
}

// A decoding thread keeps its takes in a small hash set that it empties for
// each task: across many tasks of every size (the set grown several times,
// positions that share slots, positions taken out in any order), it
// answers exactly as plain marks would, and nothing of a task is left for
// the next one.
TEST(TakenNodes, AThreadsTakesAgreeWithPlainMarksTaskAfterTask) {
  std::mt19937 random(7);
  tarnwick::TakenNodes thread(true);
  const size_t sizes[] = {1, 31, 32, 33, 200, 5, 1500, 0, 64, 3000, 2};
  uint32_t span = 1 << 20;
  for (int round = 0; round < 3; ++round) {
    for (size_t size : sizes) {
      SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(size) + " takes");
      std::set<uint32_t> marked;
      std::vector<uint32_t> order;
      while (marked.size() < size) {
        // Close runs and far positions both.
        uint32_t pos = random() % 4 == 0 ? static_cast<uint32_t>(random() % span) : static_cast<uint32_t>(order.size() * 3);
        if (marked.insert(pos).second) order.push_back(pos);
      }
      std::set<uint32_t> sofar;
      for (size_t i = 0; i < order.size(); ++i) {
        thread.Mark(order[i]);
        sofar.insert(order[i]);
        // Every mark so far is found, and nothing else.
        if (i % 97 == 0 || i + 1 == order.size()) {
          for (uint32_t pos : sofar) ASSERT_TRUE(thread.Has(pos)) << pos;
          for (uint32_t probe = 0; probe < 3 * order.size() + 8; ++probe)
            ASSERT_EQ(thread.Has(probe), sofar.count(probe) > 0) << probe;
        }
      }
      EXPECT_EQ(thread.size(), size);
      tarnwick::TakenNodes::Handed handed = thread.Hand();
      EXPECT_EQ(handed.positions, order);
      EXPECT_EQ(thread.size(), 0u);
      for (uint32_t pos : order) ASSERT_FALSE(thread.Has(pos)) << pos;
    }
    span /= 16;
  }
}

// ---------------------------------------------------------------- taxiway signs

struct Sign {
  uint32_t lat, lon;
};

void Add(tarnwick::TaxiwaySignList& list, const Sign& s) { list.push_back(TaxiwaySignEntry{s.lat, s.lon, {}}); }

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
    // The signs taken whole from two lists in turn (Absorb) take the same.
    tarnwick::TaxiwaySignList first, second, absorbed;
    for (size_t i = 0; i < signs.size(); ++i) Add(i < 3 ? first : second, signs[i]);
    absorbed.Absorb(first);
    absorbed.Absorb(second);
    EXPECT_EQ(first.size() + second.size(), 0u);
    EXPECT_EQ(Take(absorbed, c.box), c.taken);
    EXPECT_EQ(absorbed.size(), c.left);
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
      for (const TaxiwaySignEntry& e : list.Entries()) left.emplace_back(e.Latitude, e.Longitude);
      for (const Sign& s : plain) plainLeft.emplace_back(s.lat, s.lon);
      ASSERT_EQ(left, plainLeft);
    }
  }
}

}  // namespace

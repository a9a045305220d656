// The entries that carry records from one section handler to another. Each
// list owns its entries; a consumer takes an entry out of its list when it
// writes it, so a record lands in at most one airport. Records are kept as
// views into the input image, which lives for the whole run. Each list is
// indexed by what its consumer looks for, so that the airports of a large
// file do not each walk every entry.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tarnwick/driver/byte_view.h"

namespace tarnwick {

struct ListEntry {
  virtual ~ListEntry() = default;
};

// One airport of the name list; the five texts point into the input image.
struct NameListEntry : ListEntry {
  std::string Ident;
  std::string_view Name, City, State, Country, Region;
};

// An airport-summary record with fuel; Record is the whole summary record.
struct AirportSummaryEntry : ListEntry {
  std::string Ident;
  ByteView Record;
};

// An ILS record collected in the airport pass.
struct IlsEntry : ListEntry {
  std::string Ident;
  std::string AirportIdent;
  ByteView Record;
};

// An NDB record that belongs to an airport.
struct NdbEntry : ListEntry {
  std::string AirportIdent;
  ByteView Record;
  std::string Name;
};

// A waypoint record that belongs to an airport.
struct WaypointEntry : ListEntry {
  std::string AirportIdent;
  ByteView Record;
};

// A taxiway-sign scenery record, waiting for the airport whose area holds it.
struct TaxiwaySignEntry : ListEntry {
  uint32_t Latitude = 0;
  uint32_t Longitude = 0;
  ByteView Record;
};

// A text key hashed for lookups by std::string_view without a copy.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

// Entries in the order they were added, with an index from each entry's key
// to its entries in that order, so that the entries of one key are found
// without walking all the others. KeyOf gives the key of an entry as it is
// added; the key fields must not change while the entry is in the list.
template <typename Entry, typename KeyOf>
class KeyedEntryList {
  using Storage = std::list<std::unique_ptr<Entry>>;

 public:
  using iterator = typename Storage::iterator;
  using const_iterator = typename Storage::const_iterator;

  void push_back(std::unique_ptr<Entry> entry) {
    std::string key = KeyOf{}(*entry);
    entries_.push_back(std::move(entry));
    index_[std::move(key)].items.push_back(std::prev(entries_.end()));
  }

  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  const std::unique_ptr<Entry>& front() const { return entries_.front(); }
  const std::unique_ptr<Entry>& back() const { return entries_.back(); }

  // Removes the entry at `it`; returns the one after it.
  iterator erase(iterator it) {
    auto bucket = index_.find(KeyOf{}(**it));
    std::vector<iterator>& items = bucket->second.items;
    items.erase(std::find(items.begin() + static_cast<std::ptrdiff_t>(bucket->second.head), items.end(), it));
    if (bucket->second.head == items.size()) index_.erase(bucket);
    return entries_.erase(it);
  }

  // Removes and returns the first entry of `key` in list order, or null.
  std::unique_ptr<Entry> TakeFirst(std::string_view key) {
    return TakeFirst(key, [](const Entry&) { return true; });
  }

  // Removes and returns the first entry of `key` in list order for which
  // match(entry) holds, or null.
  template <typename Match>
  std::unique_ptr<Entry> TakeFirst(std::string_view key, Match match) {
    auto bucket = index_.find(key);
    if (bucket == index_.end()) return nullptr;
    std::vector<iterator>& items = bucket->second.items;
    size_t& head = bucket->second.head;
    for (size_t i = head; i < items.size(); ++i) {
      iterator it = items[i];
      if (!match(std::as_const(**it))) continue;
      if (i == head)
        ++head;
      else
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      if (head == items.size()) index_.erase(bucket);
      std::unique_ptr<Entry> found = std::move(*it);
      entries_.erase(it);
      return found;
    }
    return nullptr;
  }

  // Hands every entry of `key` to visit(Entry&), in list order, and removes
  // them from the list.
  template <typename Visit>
  void TakeAll(std::string_view key, Visit visit) {
    auto bucket = index_.find(key);
    if (bucket == index_.end()) return;
    Bucket taken = std::move(bucket->second);
    index_.erase(bucket);
    for (size_t i = taken.head; i < taken.items.size(); ++i) {
      visit(**taken.items[i]);
      entries_.erase(taken.items[i]);
    }
  }

 private:
  // The entries of one key in list order; those before `head` are gone.
  struct Bucket {
    std::vector<iterator> items;
    size_t head = 0;
  };
  Storage entries_;
  std::unordered_map<std::string, Bucket, KeyHash, std::equal_to<>> index_;
};

struct IdentKey {
  template <typename Entry>
  std::string operator()(const Entry& e) const {
    return e.Ident;
  }
};
struct AirportIdentKey {
  template <typename Entry>
  std::string operator()(const Entry& e) const {
    return e.AirportIdent;
  }
};

// Taxiway-sign entries in the order they were added, with a grid of their
// positions, so that the signs inside one airport's taxiway area are found
// without walking the signs of every other airport.
class TaxiwaySignList {
  using Storage = std::list<std::unique_ptr<TaxiwaySignEntry>>;

 public:
  using iterator = Storage::iterator;
  using const_iterator = Storage::const_iterator;

  void push_back(std::unique_ptr<TaxiwaySignEntry> entry);

  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  const std::unique_ptr<TaxiwaySignEntry>& front() const { return entries_.front(); }
  const std::unique_ptr<TaxiwaySignEntry>& back() const { return entries_.back(); }

  // Hands every entry whose latitude and longitude codes lie within the
  // bounds (bounds included, compared unsigned) to visit, in list order, and
  // removes them from the list. A box whose minimum exceeds its maximum
  // holds nothing.
  template <typename Visit>
  void TakeInside(uint32_t minLatitude, uint32_t maxLatitude, uint32_t minLongitude, uint32_t maxLongitude,
                  Visit visit) {
    for (const Placed& p : Collect(minLatitude, maxLatitude, minLongitude, maxLongitude)) {
      visit(std::as_const(**p.it));
      entries_.erase(p.it);
    }
  }

 private:
  struct Placed {
    uint64_t order;  // position in the list: the number of entries added before it
    iterator it;
  };
  // Removes the entries inside the box from the grid and returns them in
  // list order.
  std::vector<Placed> Collect(uint32_t minLatitude, uint32_t maxLatitude, uint32_t minLongitude,
                              uint32_t maxLongitude);

  Storage entries_;
  uint64_t added_ = 0;
  std::unordered_map<uint64_t, std::vector<Placed>> cells_;  // cell -> its entries in list order
};

}  // namespace tarnwick

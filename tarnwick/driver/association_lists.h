// The entries that carry records from one section handler to another. Each
// list owns its entries; a consumer takes an entry out of its list when it
// writes it, so a record lands in at most one airport. Records are kept as
// views into the input image, which lives for the whole run.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>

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

template <typename Entry>
using EntryList = std::list<std::unique_ptr<Entry>>;

// Removes and returns the first entry for which match(entry) holds, or null.
template <typename Entry, typename Match>
std::unique_ptr<Entry> TakeFirst(EntryList<Entry>& list, Match match) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (match(**it)) {
      std::unique_ptr<Entry> found = std::move(*it);
      list.erase(it);
      return found;
    }
  }
  return nullptr;
}

}  // namespace tarnwick

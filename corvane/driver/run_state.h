// Everything one Corvane run keeps: console stream, settings, the names of
// the files, the input mapping and its byte view, the output stream, the
// lookup tables and the gathered lists. main creates one; a test or the fuzz
// target creates a fresh one for every run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "corvane/driver/byte_view.h"
#include "corvane/driver/decoded_spans.h"
#include "corvane/driver/settings.h"
#include "corvane/driver/sorted_table.h"

namespace corvane {

// A file mapped read-only, with the single-run lock that guards it.
struct FileMapping {
#ifdef _WIN32
  void* file = nullptr;     // the open file's handle, or none
  void* mapping = nullptr;  // the named mapping object's handle (the single-run lock), or none
#else
  int fd = -1;                    // the open file, or -1
  int lockFd = -1;                // the held lock file, or -1
#endif
  const uint8_t* base = nullptr;  // first mapped byte, or none
  size_t size = 0;                // file size in bytes
};

struct OutputWriter;

// Output whose line ends are already CR LF, ready to be written as it is.
struct ExpandedBlock {
  std::unique_ptr<char[]> bytes;
  size_t size = 0;
};

// The XML output file. Text goes through WriteText/WriteFormatted, which
// gather the bytes in a large buffer as written; each line feed becomes CR LF
// when a full buffer is handed to the system. The first failed write is
// remembered (with its errno) and later output is dropped.

struct OutputStream {
  OutputStream();
  ~OutputStream();  // waits for the writer thread, if one runs
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  int fd = -1;
  bool failed = false;
  int error = 0;                      // errno of the first failed write or close
  std::unique_ptr<char[]> buffer;     // bytes not yet handed to the system, `capacity` of them
  size_t capacity = 0;
  size_t used = 0;
  // Once the output outgrows one buffer, a thread of its own expands the line
  // ends of each full buffer and writes it while the next one is formatted.
  std::unique_ptr<OutputWriter> writer;
  // Output kept in memory instead of a file (a band decoded on a worker
  // thread): each full buffer is expanded into a block of its own here, for
  // the main thread to write in file order.
  bool capturing = false;
  std::vector<ExpandedBlock> captured;
};

// One entry of the airport name index, as read from the name list.
struct IcaoIndexEntry {
  uint32_t regionPosition = 0;   // low 4 bits of byte +0
  uint32_t countryPosition = 0;  // low 4 bits of byte +1
  uint32_t statePosition = 0;    // high 4 bits of byte +2, plus 16 x low 4 bits of byte +3
  uint32_t cityPosition = 0;     // u16 at +4
  uint32_t identField = 0;       // u32 at +8: the airport's packed ident field
  std::array<uint8_t, 20> raw{};  // the entry as stored
};

// A node of a gathered list: a record offset and a second value.
struct GatheredNode {
  uint32_t first = 0;
  uint32_t second = 0;
};

// A list of nodes appended at the tail and read by index (an append may move
// the nodes, so no reference to a node is kept across one).
class GatheredList {
 public:
  void push_back(GatheredNode node) { nodes_.push_back(node); }
  bool empty() const { return nodes_.empty(); }
  size_t size() const { return nodes_.size(); }
  const GatheredNode& operator[](size_t i) const { return nodes_[i]; }

 protected:
  std::vector<GatheredNode> nodes_;
};

// A text key hashed for lookups by std::string_view without a copy.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

// A gathered list with an index from a text key of each node to the
// positions of its nodes in list order, so that the nodes of one key are
// found without walking all the others. The key is read from the file, which
// the gathering decoders do not look at, so Index brings the index up to date
// before the lookups: keyOf(node) gives a node's key, or null for a node that
// has none, and is the same for every call on one list. The nodes of a key
// are chained through a link per node; a key of up to 8 bytes (every ident)
// is held as a number, so the index costs a few bytes per node.
class KeyedGatheredList : public GatheredList {
 public:
  template <typename KeyOf>
  void Index(KeyOf keyOf) {
    for (; indexed_ < nodes_.size(); ++indexed_) {
      next_.push_back(kEnd);
      if (const char* key = keyOf(nodes_[indexed_])) Link(key, static_cast<uint32_t>(indexed_));
    }
  }
  // The positions of the nodes of `key` that the last Index saw, in list
  // order.
  std::vector<uint32_t> Positions(std::string_view key) const;

 private:
  static constexpr uint32_t kEnd = 0xFFFFFFFF;
  struct Chain {
    uint32_t head = kEnd;
    uint32_t tail = kEnd;
  };
  void Link(std::string_view key, uint32_t position);
  const Chain* ChainOf(std::string_view key) const;

  size_t indexed_ = 0;
  std::vector<uint32_t> next_;  // per indexed node: the next node of its key, or kEnd
  std::unordered_map<uint64_t, Chain> short_;  // keys of up to 8 bytes, packed
  std::unordered_map<std::string, Chain, KeyHash, std::equal_to<>> long_;
};

// File offsets, each kept once: open addressing in a table at most half
// full, a few bytes per offset.
class OffsetSet {
 public:
  // Adds the offset; false when it was there already.
  bool Insert(uint32_t offset);
  size_t size() const { return count_ + (hasLast_ ? 1 : 0); }

 private:
  std::vector<uint32_t> slots_;  // offset + 1, or 0 for a free slot
  size_t count_ = 0;
  bool hasLast_ = false;  // 0xFFFFFFFF, which has no slot value of its own
};

// The taxiway-sign list: a node's second value is 1 while its sign waits for
// an airport and 0 once an airport has taken it. A grid of the pending signs'
// positions finds those near an airport without walking all the others.
class PlacedGatheredList : public GatheredList {
 public:
  // A sign's position in degrees, as positionOf gives it.
  struct Position {
    double latitude = 0;
    double longitude = 0;
  };

  // Takes every pending sign that lies less than `reach` degrees from
  // (latitude, longitude) both north-south and east-west, in list order: its
  // node is marked taken and handed to take(node, position). positionOf(node)
  // gives a sign's position, or nullopt for a sign that has none (it is never
  // taken), and is the same for every call on one list.
  template <typename PositionOf, typename Take>
  void TakeNear(double latitude, double longitude, double reach, PositionOf positionOf, Take take) {
    for (; indexed_ < nodes_.size(); ++indexed_) {
      if (nodes_[indexed_].second == 0) continue;
      if (std::optional<Position> at = positionOf(nodes_[indexed_])) {
        Place(static_cast<uint32_t>(indexed_), *at);
        last_.reset();
      }
    }
    // The same question again with no sign placed since: the last answer
    // took every sign there was.
    if (last_ && last_->latitude == latitude && last_->longitude == longitude && last_->reach == reach) return;
    last_ = Query{latitude, longitude, reach};
    for (const Placed& sign : Collect(latitude, longitude, reach)) {
      nodes_[sign.node].second = 0;
      take(std::as_const(nodes_[sign.node]), sign.at);
    }
  }

 private:
  struct Placed {
    uint32_t node;
    Position at;
  };
  void Place(uint32_t node, const Position& at);
  // Removes the signs within reach from the grid and returns them in list
  // order.
  std::vector<Placed> Collect(double latitude, double longitude, double reach);

  struct Query {
    double latitude, longitude, reach;
  };

  size_t indexed_ = 0;
  std::unordered_map<uint64_t, std::vector<Placed>> cells_;  // cell -> its pending signs in list order
  std::optional<Query> last_;  // the last call's question, while no sign has been placed since
};

// Records gathered while their own types are decoded, written later inside
// airports and runways.
struct GatheredLists {
  KeyedGatheredList IlsList;               // ILS record offsets (second value unused); key: the ILS ident
  KeyedGatheredList TerminalWaypointList;  // waypoint offset, owning airport's ident number; key: that ident
  PlacedGatheredList TaxiwaySignList;      // sign record offset, 1 while pending, 0 once taken
};

// The airport name index, in file order, with the position of the first
// entry of each ident field.
class IcaoIndexList {
 public:
  void clear() {
    entries_.clear();
    first_.clear();
  }
  void reserve(size_t n) { entries_.reserve(n); }
  void push_back(const IcaoIndexEntry& entry) {
    first_.emplace(entry.identField, entries_.size());
    entries_.push_back(entry);
  }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  const IcaoIndexEntry& operator[](size_t i) const { return entries_[i]; }
  std::vector<IcaoIndexEntry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<IcaoIndexEntry>::const_iterator end() const { return entries_.end(); }

  // The first entry of an ident field, or null.
  const IcaoIndexEntry* Find(uint32_t identField) const {
    auto it = first_.find(identField);
    return it == first_.end() ? nullptr : &entries_[it->second];
  }

 private:
  std::vector<IcaoIndexEntry> entries_;
  std::unordered_map<uint32_t, size_t> first_;
};

// What a run has decoded so far, so that entries pointing at shared data
// decode it once: the input ranges per kind of reference, and the gathered
// records already written inside an airport or runway.
struct DecodedData {
  DecodedSpans Tables;   // LatInfo entries of a directory entry; whole boundary and geopol tables
  DecodedSpans Bands;
  DecodedSpans Records;  // boundary and geopol records
  DecodedSpans Models;
  OffsetSet Placed;  // file offsets of the ILS and terminal waypoint records written
};

struct RunState {
  RunState() = default;
  ~RunState();
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  // All console output; tests point it at a memory stream.
  FILE* Stdout = stdout;
  // Only for the report that the console itself could not be written.
  FILE* Stderr = stderr;
  // Directory of the single-run lock files; empty: $XDG_RUNTIME_DIR, else
  // corvane-<uid> under the temporary directory. On Windows, where the names
  // of the mapping objects are the lock, a non-empty value is put before
  // those names instead, so that test processes running at once do not meet.
  std::string LockDirectory;

  corvane::Settings Settings;
  std::string ProgramPath;      // the program's path as given (argument 0)
  std::string InputName;
  std::string OutputName;
  std::string OutputDirectory;  // directory part of OutputName, where model files go

  FileMapping Input;
  ByteView File;  // the mapped input; every decoder reads through it
  OutputStream Output;

  SortedTable ObjectNameTable;  // object identifier (32 hex digits) -> name
  SortedTable RegionNames;
  SortedTable CountryNames;
  SortedTable StateNames;
  SortedTable CityNames;
  IcaoIndexList IcaoIndex;
  GatheredLists Lists;
  DecodedData Decoded;
  // The MDL files of this run, without ".mdl", each with the next number to
  // try when its name comes again.
  std::map<std::string, unsigned> ModelFileNames;
  // File offset just past the airport record whose subrecords are being
  // written; a writer that looks past its own subrecord stays before it.
  // 0 outside an airport: the end of the file bounds it.
  size_t AirportRecordEnd = 0;

  // Damage already reported (what, file offset), so each is reported once.
  std::set<std::pair<std::string, size_t>> ReportedDamage;

  // The part of the band being decoded that its decoder writes: the records
  // that start at band offsets from SliceFrom up to SliceTo. The walk passes
  // over the records before it without writing or reporting anything, and
  // stops at SliceTo; a large band is so decoded in parts, one after another
  // or side by side.
  size_t SliceFrom = 0;
  size_t SliceTo = SIZE_MAX;

  // Threads that decode bands, the main thread included (1: the main thread
  // alone); 0 leaves the count to DecodingThreadCount.
  unsigned DecodingThreads = 0;
  // Set on the run state of a band decoded on a worker thread: the run it
  // belongs to, whose object names it reads (under ObjectNamesLock), and
  // where its damage reports wait, in order, for the main thread.
  RunState* Main = nullptr;
  std::vector<std::pair<const char*, size_t>>* DeferredDamage = nullptr;
  // Guards the object-name lookups, which worker threads make too (a lookup
  // updates the table's own lookup view).
  mutable std::mutex ObjectNamesLock;
};

// Prints "Warning: damaged <what> at offset 0x<offset>, skipped" on the
// console, once per run for each structure and offset. On a worker thread's
// run state the report is kept for the main thread instead.
void ReportDamage(RunState& run, const char* what, size_t fileOffset);

// Appends a node at the tail of a gathered list.
void AppendGathered(GatheredList& list, uint32_t first, uint32_t second);

}  // namespace corvane

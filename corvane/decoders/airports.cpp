#include "corvane/decoders/airports.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <future>
#include <optional>
#include <string_view>
#include <vector>

#include "corvane/decoders/approaches.h"
#include "corvane/decoders/exclusions_models.h"
#include "corvane/decoders/navaids.h"
#include "corvane/decoders/runways.h"
#include "corvane/decoders/scenery_objects.h"
#include "corvane/decoders/subrecords.h"
#include "corvane/decoders/taxiways.h"
#include "corvane/driver/byte_view.h"
#include "corvane/driver/formatting.h"
#include "corvane/driver/output.h"
#include "corvane/driver/platform.h"
#include "corvane/driver/run_state.h"
#include "corvane/driver/sorted_table.h"

namespace corvane {

namespace {

using FieldText = char[kFieldTextSize];

constexpr uint32_t kSubrecordHeadSize = 6;  // u16 id, u32 size
constexpr uint16_t kDeleteAirportId = 0x33;
constexpr uint16_t kComId = 0x12;
constexpr uint16_t kApronCompanionId = 0x30;

// Fixed fields of each subrecord kind written here: a subrecord shorter than
// these is reported and skipped.
constexpr uint32_t kStartSize = 24;
constexpr uint32_t kComFixedSize = 12;  // up to the name
constexpr uint32_t kHelipadSize = 36;
constexpr uint32_t kDeleteFlagsSize = 8;
constexpr uint32_t kDeleteCountsSize = 12;  // with the three entry counts
constexpr uint32_t kDeleteShortSize = 10;   // up to this size only the flags are written
constexpr uint32_t kDeleteEntrySize = 4;

// Raw tower coordinates that stand for no tower: latitude 0, longitude 0.
constexpr uint32_t kNoTowerLatitude = 0x10000000;
constexpr uint32_t kNoTowerLongitude = 0x18000000;

// Taxiway signs are taken by the first airport within half a degree either
// way, and written there when they are nearer than 8 km.
constexpr double kSignBoxDegrees = 0.5;
constexpr uint16_t kRunwayId = 0x04;
constexpr double kSignRangeMetres = 8000;

const char* const kStartTypeWords[] = {"NONE", "RUNWAY", "WATER", "HELIPAD"};
const char* const kFrequencyTypeWords[] = {" ",         "ATIS",     "MULTICOM",  "UNICOM", "CTAF", "GROUND", "TOWER",
                                           "CLEARANCE", "APPROACH", "DEPARTURE", "CENTER", "FSS",  "AWOS",   "ASOS"};
const char* const kHelipadTypeWords[] = {"NONE", "H", "SQUARE", "CIRCLE", "MEDICAL"};

const KeywordTable StartTypeWords{kStartTypeWords, 4};
const KeywordTable FrequencyTypeWords{kFrequencyTypeWords, 14};
const KeywordTable HelipadTypeWords{kHelipadTypeWords, 5};

// The subrecord at a file offset as a view of `size` bytes. The airport walk
// has checked that it lies inside the record; a subrecord shorter than its
// fixed fields is reported here.
std::optional<ByteView> SubrecordOfSize(RunState& run, uint32_t offset, uint32_t size, uint32_t fixedSize) {
  auto view = size >= fixedSize ? run.File.sub(offset, size) : std::nullopt;
  if (!view) ReportDamage(run, "airport subrecord", offset);
  return view;
}

// A subrecord's size as the walk reads it: the Com subrecord's from the low
// 16 bits of its size field (the upper half is not part of it), the others'
// from all 32.
uint32_t StoredSize(const ByteView& bytes, size_t at) {
  return bytes.u16(at) == kComId ? bytes.u16(at + 2) : bytes.u32(at + 2);
}

// One row of the airport subrecord table.
struct SubrecordKind {
  uint16_t id;
  const char* element;
  SubrecordWriter write;
};
const SubrecordKind kSubrecordKinds[] = {
    {kRunwayId, "Runway", WriteRunway},
    {0x11, "Start", WriteStart},
    {0x12, "Com", WriteCom},
    {0x1A, "TaxiwayPoint", WriteTaxiwayPoints},
    {0x1B, "TaxiwayParking", WriteTaxiwayParking},
    {0x1C, "TaxiwayPath", WriteTaxiwayPaths},
    {0x1D, "TaxiName", WriteTaxiNames},
    {0x24, "Approach", WriteApproach},
    {0x26, "Helipad", WriteHelipad},
    {0x31, "ApronEdgeLights", WriteApronEdgeLights},
    {kDeleteAirportId, "DeleteAirport", WriteDeleteAirport},
    {0x37, "Apron", WriteApron},
};

const SubrecordKind* FindKind(uint16_t id) {
  for (const SubrecordKind& kind : kSubrecordKinds)
    if (kind.id == id) return &kind;
  return nullptr;
}

// The taxiway signs still pending whose record lies within half a degree of
// the airport: each is taken, and written when it is nearer than 8 km.
// A gathered sign's position, read from its record.
// Where a sign record holds its position: longitude, then latitude.
constexpr size_t kSignPositionAt = 4;

auto SignPositionOf(const RunState& run) {
  return [&run](const GatheredNode& node) -> std::optional<PlacedGatheredList::Position> {
    auto position = run.File.sub(size_t{node.first} + kSignPositionAt, 8);
    if (!position) return std::nullopt;  // gathered from inside the file; kept for safety
    return PlacedGatheredList::Position{DecodeLatitude(position->i32(4)), DecodeLongitude(position->i32(0))};
  };
}

// The terminal-waypoint list's key of a node: its owning airport's ident,
// unpacked into `text`.
auto TerminalWaypointKeyOf(FieldText& text) {
  return [&text](const GatheredNode& node) { return UnpackIdent(node.second, text); };
}

void PlaceTaxiwaySigns(RunState& run, double latitude, double longitude) {
  using Position = PlacedGatheredList::Position;
  auto write = [&](const GatheredNode& node, const Position& sign) {
    // Points a hair apart can round the cosine past 1 and give no distance
    // at all; such a sign is right at the airport.
    double distance = GreatCircleDistance(latitude, longitude, sign.latitude, sign.longitude);
    if (distance >= kSignRangeMetres) return false;
    WriteTaxiwaySigns(run, node.first);
    return true;
  };
  if (run.Takes)
    run.FrozenLists->TaxiwaySignList.TakeNearFrozen(latitude, longitude, kSignBoxDegrees, SignPositionOf(run), write,
                                                    run.Takes->TaxiwaySigns);
  else
    run.Lists.TaxiwaySignList.TakeNear(latitude, longitude, kSignBoxDegrees, SignPositionOf(run), write);
}

// The gathered terminal waypoints whose owning airport has this ident; each
// is written once, inside the first airport of its ident.
void PlaceTerminalWaypoints(RunState& run, const char* ident) {
  FieldText owner;
  const KeyedGatheredList& list = run.Takes ? run.FrozenLists->TerminalWaypointList : run.Lists.TerminalWaypointList;
  auto keyOf = TerminalWaypointKeyOf(owner);
  std::vector<uint32_t> taken = run.Takes ? list.TakeFrozen(ident, keyOf, run.Takes->TerminalWaypoints)
                                          : run.Lists.TerminalWaypointList.Take(ident, keyOf);
  for (uint32_t i : taken) WriteTerminalWaypoint(run, list[i].first);
}

// The name-list attributes of the first index entry of the ident field; an
// ident listed twice would repeat the attributes. A worker thread reads the
// tables of the run it decodes for, which no longer change by then.
void WriteNameListAttributes(RunState& run, uint32_t identField) {
  const RunState& lists = run.Main ? *run.Main : run;
  std::optional<IcaoIndexEntry> first = lists.IcaoIndex.Find(identField);
  if (!first) return;
  const IcaoIndexEntry& entry = *first;
  const struct {
    const char* attribute;
    const SortedTable& table;
    uint32_t position;
  } names[] = {
      {"\n\t\tcity=", lists.CityNames, entry.cityPosition},
      {"\n\t\tstate=", lists.StateNames, entry.statePosition},
      {"\n\t\tcountry=", lists.CountryNames, entry.countryPosition},
      {"\n\t\tregion=", lists.RegionNames, entry.regionPosition},
  };
  for (const auto& name : names) {
    std::optional<SortedTableEntry> found = EntryAt(name.table, name.position);
    if (!found || found->key.empty()) continue;
    WriteText(run, name.attribute);
    WriteQuoted(run, found->key);
  }
}

// One airport record, already checked to hold its fixed fields.
void DecodeAirport(RunState& run, const ByteView& record) {
  const Settings& settings = run.Settings;
  uint32_t offset = static_cast<uint32_t>(record.fileOffset);
  double latitude = DecodeLatitude(record.i32(16));
  double longitude = DecodeLongitude(record.i32(12));
  if (OutsideCircle(settings, latitude, longitude)) return;
  if (!settings.terseOutput) WriteOffsetComment(run, "Airport", offset);

  // The subrecords that lead: an optional DeleteAirport, then the name. One
  // that does not fit the record ends the walk of its subrecords; the
  // airport is still written from its fixed fields.
  size_t at = kAirportFixedSize;
  bool walk = true;
  auto leading = [&run, &record, &at, &walk]() -> std::optional<ByteView> {
    if (!walk || at >= record.size) {
      walk = false;
      return std::nullopt;
    }
    auto head = record.sub(at, kSubrecordHeadSize);
    uint32_t size = head ? StoredSize(*head, 0) : 0;
    auto sub = size >= kSubrecordHeadSize ? record.sub(at, size) : std::nullopt;
    if (!sub) {
      ReportDamage(run, "airport subrecord", record.fileOffset + at);
      walk = false;
      return std::nullopt;
    }
    at += size;
    return sub;
  };
  std::optional<ByteView> deleteAirport;
  if (record.has(at, 2) && record.u16(at) == kDeleteAirportId) deleteAirport = leading();
  std::optional<ByteView> nameSubrecord = leading();
  std::string_view name = nameSubrecord ? nameSubrecord->text(kSubrecordHeadSize) : std::string_view();

  uint32_t identField = record.u32(40);
  FieldText ident, lat, lon, alt;
  UnpackIdent(identField, ident);
  WriteFormatted(run, "\t<%s ident=\"%s\" name=", "Airport", ident);
  WriteQuoted(run, name);
  int32_t altitude = record.i32(20);
  WriteFormatted(run, "\n\t\tlat=\"%s\" lon=\"%s\"\n\t\tmagvar=\"%0.2lf\" alt=%s",
                 FormatCoordinate(settings, latitude, lat), FormatCoordinate(settings, longitude, lon),
                 MagvarDegrees(record.f32(36)), FormatAltitude(settings, altitude, alt));
  WriteNameListAttributes(run, identField);
  WriteText(run, ">\n");

  if (record.u32(28) != kNoTowerLatitude && record.u32(24) != kNoTowerLongitude) {
    int32_t towerAltitude = record.i32(32);
    WriteFormatted(run, "\t\t<Tower lat=\"%s\" lon=\"%s\" alt=%s />\n",
                   FormatCoordinate(settings, DecodeLatitude(record.i32(28)), lat),
                   FormatCoordinate(settings, DecodeLongitude(record.i32(24)), lon),
                   FormatAltitude(settings, towerAltitude == 0 ? altitude : towerAltitude, alt));
  }
  if (deleteAirport)
    WriteDeleteAirport(run, "DeleteAirport", static_cast<uint32_t>(deleteAirport->fileOffset), identField);

  uint32_t services = record.u32(48);
  if (services != 0) {
    FuelText fuel = DecodeFuel(services);
    WriteFormatted(run,
                   "\t\t<Services>\n\t\t\t<Fuel type=\"%s\" availability=\"%s\" />\n<!-- 0x%.8x -->\n"
                   "\t\t</Services>\n",
                   fuel.type, fuel.availability, services);
  }

  // Every further subrecord through its writer, or dumped when unknown. One
  // whose size does not fit the record, or a writer that would not advance
  // inside it, ends the walk.
  char text[64];
  run.AirportRecordEnd = record.fileOffset + record.size;
  while (walk && at < record.size) {
    auto head = record.sub(at, kSubrecordHeadSize);
    uint32_t size = head ? StoredSize(*head, 0) : 0;
    uint32_t subOffset = static_cast<uint32_t>(record.fileOffset + at);
    if (size < kSubrecordHeadSize || !record.has(at, size)) {
      ReportDamage(run, "airport subrecord", subOffset);
      break;
    }
    uint16_t id = head->u16(0);
    uint32_t advance = size;
    if (const SubrecordKind* kind = FindKind(id)) {
      advance = kind->write(run, kind->element, subOffset, identField);
    } else if (!settings.terseOutput && id != kApronCompanionId) {
      std::snprintf(text, sizeof text, "Unknown (0x%x), len: %d", static_cast<unsigned>(id),
                    static_cast<int32_t>(size));
      WriteOffsetComment(run, text, subOffset);
      WriteHexDump(run, subOffset, size);
    }
    if (advance < kSubrecordHeadSize || !record.has(at, advance)) {
      ReportDamage(run, "airport subrecord", subOffset);
      break;
    }
    at += advance;
    PlaceTaxiwaySigns(run, latitude, longitude);
  }

  run.AirportRecordEnd = 0;

  PlaceTerminalWaypoints(run, ident);
  WriteFormatted(run, "\t</%s>\n\n", "Airport");
}

// The airport record at `at` of the band, when its head and size fit the
// band and it holds its fixed fields.
std::optional<ByteView> AirportRecordAt(const ByteView& band, size_t at) {
  auto head = band.sub(at, kSubrecordHeadSize);
  uint32_t size = head ? head->u32(2) : 0;
  if (size < kAirportFixedSize) return std::nullopt;
  return band.sub(at, size);
}

// What the lookups of one airport record ask the lists for: its ident (the
// name index and the terminal waypoints), its runway ends (the ILS) and its
// place (the taxiway signs).
struct AirportLookups {
  static constexpr size_t kMostEnds = 8;
  size_t at = 0;  // the record's place in its band
  double latitude = 0, longitude = 0;  // where it takes its taxiway signs
  uint32_t identField = 0;
  FieldText ident{};
  std::array<FieldText, kMostEnds> ends{};
  size_t endCount = 0;
};

// The airport records after the one being decoded, whose lookups are read
// ahead a step each time an airport is decoded (see
// KeyedGatheredList::ReadAhead). A lookup of the lists misses the cache two
// or three times in a row, each miss waiting for the one before; read ahead,
// the misses of several lookups are under way at once, while this airport
// is decoded. (Prefetch instructions, which would not wait at all, left the
// misses where they were when measured.) The records are read as
// DecodeAirports reads them; a record that it would not decode costs only
// wasted reads.
class LookupsAhead {
 public:
  LookupsAhead(const RunState& run, const ByteView& band) : run_(run), band_(band) {}

  // Called before the airport that ends at `end` is decoded.
  void Step(size_t end) {
    while (count_ > 0 && ring_[first_].at < end) Drop();
    if (next_ < end) next_ = end;
    while (count_ < kAhead && Read()) {
    }
    const RunState& lists = run_.Main ? *run_.Main : run_;
    const GatheredLists& gathered = run_.Takes ? *run_.FrozenLists : run_.Lists;
    // The next airport gets the last step, the farthest the first.
    for (size_t i = 0; i < count_; ++i) {
      const AirportLookups& a = ring_[(first_ + i) % kAhead];
      const int step = static_cast<int>(kAhead - 1 - i);
      uint32_t read = lists.IcaoIndex.ReadAhead(a.identField, std::min(step, 1));
      read += gathered.TerminalWaypointList.ReadAhead(a.ident, step, run_.File, 0);
      for (size_t e = 0; e < a.endCount; ++e) read += gathered.IlsList.ReadAhead(a.ends[e], step, run_.File, kIlsIdentOffset);
      read += gathered.TaxiwaySignList.ReadAhead(a.latitude, a.longitude, kSignBoxDegrees, step, run_.File,
                                                 kSignPositionAt);
      // The values are not needed; only the reads are.
      asm volatile("" : : "r"(read));
    }
  }

 private:
  static constexpr size_t kAhead = 3;

  void Drop() {
    first_ = (first_ + 1) % kAhead;
    --count_;
  }
  // Reads the record at next_ into the ring; false at the end of the walk.
  bool Read() {
    const std::optional<ByteView> found = AirportRecordAt(band_, next_);
    if (!found) return false;
    const ByteView& record = *found;
    AirportLookups& a = ring_[(first_ + count_) % kAhead];
    a.at = next_;
    a.latitude = DecodeLatitude(record.i32(16));
    a.longitude = DecodeLongitude(record.i32(12));
    a.identField = record.u32(40);
    UnpackIdent(a.identField, a.ident);
    a.endCount = 0;
    for (size_t at = kAirportFixedSize; record.has(at, kSubrecordHeadSize);) {
      uint32_t subSize = StoredSize(*record.sub(at, kSubrecordHeadSize), 0);
      if (subSize < kSubrecordHeadSize || !record.has(at, subSize)) break;
      if (record.u16(at) == kRunwayId && subSize >= kRunwayFixedSize) {
        for (size_t field : {at + 12, at + 16}) {
          uint32_t ident = record.u32(field);
          if (ident != 0 && a.endCount < AirportLookups::kMostEnds) UnpackIdentPlain(ident, a.ends[a.endCount++]);
        }
      }
      at += subSize;
    }
    next_ += record.size;
    ++count_;
    return true;
  }

  const RunState& run_;
  const ByteView& band_;
  std::array<AirportLookups, kAhead> ring_{};
  size_t first_ = 0, count_ = 0;
  size_t next_ = 0;  // the next record to read
};

}  // namespace

void DecodeAirports(RunState& run, uint32_t /*count*/, uint32_t offset, uint32_t length) {
  auto band = run.File.sub(offset, length);
  if (!band) {
    if (run.SliceFrom == 0) ReportDamage(run, "band", offset);
    return;
  }
  // Records follow one another by their sizes; one whose head or size does
  // not fit the band, or that is shorter than its fixed fields, ends the walk.
  LookupsAhead ahead(run, *band);
  for (size_t at = 0; at < band->size && at < run.SliceTo;) {
    const std::optional<ByteView> record = AirportRecordAt(*band, at);
    if (!record) {
      if (at >= run.SliceFrom) ReportDamage(run, "airport record", band->fileOffset + at);
      return;
    }
    if (at >= run.SliceFrom) {
      ahead.Step(at + record->size);
      DecodeAirport(run, *record);
    }
    at += record->size;
  }
}

void IndexTerminalWaypoints(RunState& run, unsigned threads) {
  KeyedGatheredList& list = run.Lists.TerminalWaypointList;
  if (threads > 1) {
    // Each thread's reader of the keys, with room of its own.
    struct KeyReader {
      FieldText text;
      const char* operator()(const GatheredNode& node) { return TerminalWaypointKeyOf(text)(node); }
    };
    list.IndexAllSideBySide([] { return KeyReader{}; }, threads);
    return;
  }
  FieldText text;
  // A node's key is its own second value: nothing of the file to read ahead.
  list.IndexAll(TerminalWaypointKeyOf(text), [](const GatheredNode& node) { return node.second; });
}

void PlaceTaxiwaySigns(RunState& run) { run.Lists.TaxiwaySignList.PlaceAll(SignPositionOf(run)); }

namespace {

// Runs `first` and `second` each on a thread of its own where `sideBySide`
// and the system allow, else here, and `last` here; an exception of one of
// them (out of memory) comes out once the threads are done.
template <typename First, typename Second, typename Last>
void SideBySide(bool sideBySide, const First& first, const Second& second, const Last& last) {
  std::future<void> aside[2];
  if (sideBySide) {
    aside[0] = StartAside(first);
    aside[1] = StartAside(second);
  } else {
    first();
    second();
  }
  last();
  for (std::future<void>& helper : aside)
    if (helper.valid()) helper.get();
}

}  // namespace

void FreezeGatheredLists(RunState& run, unsigned threads) {
  const bool sideBySide = threads > 1;
  // The three lists are indexed side by side, each on a thread of its own
  // where the system gives one: the workers wait for all of them. The ILS
  // and the terminal waypoints read their keys on the threads that the
  // signs leave, half each. (A list indexed before, aside, has nothing left.)
  const unsigned keyThreads = threads > 3 ? (threads - 1) / 2 : 1;
  SideBySide(
      sideBySide, [&run, keyThreads] { IndexTerminalWaypoints(run, keyThreads); }, [&run] { PlaceTaxiwaySigns(run); },
      [&run, keyThreads] { IndexIlsList(run, keyThreads); });
  // The keys read for the indexes, and the tables they outgrew, stay with
  // the allocation arenas of the threads that freed them: they go back to
  // the system before the airports take their memory.
  if (sideBySide) ReturnFreedMemory();
}

void ThawGatheredLists(RunState& run, const GatheredTakes& taken, unsigned threads) {
  // Side by side: one after another they were 10 ms of the 4x airport bench.
  SideBySide(
      threads > 1, [&run, &taken] { run.Lists.TerminalWaypointList.MarkTaken(taken.TerminalWaypoints); },
      [&run, &taken] { run.Lists.TaxiwaySignList.MarkTaken(taken.TaxiwaySigns.Taken); },
      [&run, &taken] { run.Lists.IlsList.MarkTaken(taken.Ils); });
}

uint32_t WriteDeleteAirport(RunState& run, const char* elementName, uint32_t offset, uint32_t /*identField*/) {
  uint32_t size = run.File.u32(offset + 2);
  auto found = SubrecordOfSize(run, offset, size, kDeleteFlagsSize);
  if (!found) return size;
  const ByteView& sub = *found;
  uint16_t flags = sub.u16(6);
  WriteFormatted(run,
                 "\t\t<%s\n\t\t\tdeleteAllApproaches = \"%s\"\n\t\t\tdeleteAllAprons = \"%s\"\n"
                 "\t\t\tdeleteAllFrequencies = \"%s\"\n\t\t\tdeleteAllHelipads = \"%s\"\n"
                 "\t\t\tdeleteAllRunways = \"%s\"\n\t\t\tdeleteAllStarts = \"%s\"\n"
                 "\t\t\tdeleteAllTaxiways = \"%s\"",
                 elementName, Flag(flags, 0), Flag(flags, 2), Flag(flags, 3), Flag(flags, 4), Flag(flags, 5),
                 Flag(flags, 6), Flag(flags, 7));
  if (size <= kDeleteShortSize) {
    WriteText(run, " />\n");
    return size;
  }
  WriteText(run, ">\n");
  // The entries: runways, then starts, then frequencies, 4 bytes each. The
  // first that does not fit the subrecord ends the list.
  uint32_t runways = sub.u8(8), starts = sub.u8(9), frequencies = sub.u8(10);
  size_t at = kDeleteCountsSize;
  if (!sub.has(0, kDeleteCountsSize)) {
    ReportDamage(run, "airport subrecord", offset);
    runways = starts = frequencies = 0;
  }
  for (uint32_t i = 0; i < runways + starts + frequencies; ++i, at += kDeleteEntrySize) {
    auto entry = sub.sub(at, kDeleteEntrySize);
    if (!entry) {
      ReportDamage(run, "airport subrecord", offset);
      break;
    }
    if (i < runways) {
      WriteFormatted(run, "\t\t\t<DeleteRunway surface=\"%s\" number=\"%s\" designator=\"%s\" />\n",
                     Keyword(SurfaceWords, SurfaceIndex(entry->u8(0))), RunwayNumberText(entry->u8(1)),
                     Keyword(SideWords, entry->u8(3) >> 4));
    } else if (i < runways + starts) {
      WriteFormatted(run, "\t\t\t<DeleteStart type=\"%s\" number=\"%s\" designator=\"%s\" />\n",
                     Keyword(StartTypeWords, entry->u8(2)), RunwayNumberText(entry->u8(0)),
                     Keyword(SideWords, entry->u8(1)));
    } else {
      uint32_t word = entry->u32(0);
      WriteFormatted(run, "\t\t\t<DeleteFrequency frequency=\"%.3lf\" type=\"%s\" />\n", (word & 0x0FFFFFFF) * 1e-6,
                     Keyword(FrequencyTypeWords, word >> 28));
    }
  }
  WriteFormatted(run, "\t\t</%s>\n", elementName);
  return size;
}

uint32_t WriteStart(RunState& run, const char* elementName, uint32_t offset, uint32_t /*identField*/) {
  uint32_t size = run.File.u32(offset + 2);
  auto found = SubrecordOfSize(run, offset, size, kStartSize);
  if (!found) return size;
  const ByteView& sub = *found;
  const Settings& settings = run.Settings;
  if (!settings.terseOutput) WriteOffsetComment(run, "Start", offset);
  FieldText lat, lon, alt;
  uint8_t kind = sub.u8(7);
  WriteFormatted(
      run,
      "\t\t<%s type=\"%s\" lat=\"%s\" lon=\"%s\"\n\t\t\talt=%s heading=\"%0.2lf\" number=\"%s\" "
      "designator=\"%s\" />\n",
      elementName, Keyword(StartTypeWords, kind >> 4), FormatCoordinate(settings, DecodeLatitude(sub.i32(12)), lat),
      FormatCoordinate(settings, DecodeLongitude(sub.i32(8)), lon), FormatAltitude(settings, sub.i32(16), alt),
      static_cast<double>(sub.f32(20)), RunwayNumberText(sub.u8(6)), Keyword(SideWords, kind & 15));
  return size;
}

uint32_t WriteCom(RunState& run, const char* elementName, uint32_t offset, uint32_t /*identField*/) {
  uint32_t size = run.File.u16(offset + 2);
  auto found = SubrecordOfSize(run, offset, size, kComFixedSize);
  if (!found) return size;
  const ByteView& sub = *found;
  if (!run.Settings.terseOutput) WriteOffsetComment(run, "Com", offset);
  WriteFormatted(run, "\t\t<%s frequency=\"%0.3lf\" type=\"%s\" name=", elementName, sub.i32(8) * 1e-6,
                 Keyword(FrequencyTypeWords, sub.u16(6)));
  WriteQuoted(run, sub.text(kComFixedSize));
  WriteText(run, " />\n");
  return size;
}

uint32_t WriteHelipad(RunState& run, const char* elementName, uint32_t offset, uint32_t /*identField*/) {
  uint32_t size = run.File.u32(offset + 2);
  auto found = SubrecordOfSize(run, offset, size, kHelipadSize);
  if (!found) return size;
  const ByteView& sub = *found;
  const Settings& settings = run.Settings;
  FieldText lat, lon, alt, length, width;
  uint8_t flags = sub.u8(7);
  WriteFormatted(run,
                 "\t\t<%s lat=\"%s\" lon=\"%s\" alt=%s\n\t\t\tsurface=\"%s\" heading=\"%.2lf\"\n"
                 "\t\t\tlength=%s width=%s\n\t\t\tclosed=\"%s\" transparent=\"%s\" type=\"%s\" />\n",
                 elementName, FormatCoordinate(settings, DecodeLatitude(sub.i32(16)), lat),
                 FormatCoordinate(settings, DecodeLongitude(sub.i32(12)), lon),
                 FormatAltitude(settings, sub.i32(20), alt), Keyword(SurfaceWords, SurfaceIndex(sub.u8(6))),
                 static_cast<double>(sub.f32(32)), FormatLength(settings, sub.f32(24), length),
                 FormatLength(settings, sub.f32(28), width), Flag(flags, 5), Flag(flags, 4),
                 Keyword(HelipadTypeWords, flags & ~0x30u));
  return size;
}

}  // namespace corvane

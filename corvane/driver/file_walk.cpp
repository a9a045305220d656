#include "corvane/driver/file_walk.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "corvane/decoders/airports.h"
#include "corvane/decoders/boundaries.h"
#include "corvane/decoders/exclusions_models.h"
#include "corvane/decoders/navaids.h"
#include "corvane/decoders/scenery_objects.h"
#include "corvane/driver/band_tasks.h"
#include "corvane/driver/output.h"
#include "corvane/driver/run_state.h"

namespace corvane {

bool CreateLookupTables(RunState& run) {
  WaitForNameTables(run);
  try {
    Create(run.ObjectNameTable, true, 1);
    for (SortedTable* table : {&run.RegionNames, &run.CountryNames, &run.StateNames, &run.CityNames})
      Create(*table, true, 1);
    run.IcaoIndex.clear();
    run.Lists = GatheredLists{};
    run.Decoded = DecodedData{};
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void ReleaseLookupTables(RunState& run) {
  WaitForNameTables(run);
  run.IcaoIndex = IcaoIndexList{};
  for (SortedTable* table :
       {&run.ObjectNameTable, &run.RegionNames, &run.CountryNames, &run.StateNames, &run.CityNames})
    Clear(*table);
  run.Lists = GatheredLists{};
}

void ShareNameTables(RunState& run) {
  WaitForNameTables(run);
  for (SortedTable* table : {&run.RegionNames, &run.CountryNames, &run.StateNames, &run.CityNames})
    MakeViewCurrent(*table);
}

// More than 55 bytes means at least 0x38, the full header, so the fixed header fields read later
// lie inside the file.
bool HeaderIsValid(const ByteView& file) {
  return file.size > 55 && (file.u8(0) == 1 || file.u8(1) == 1) && file.u32(kFormatMarkOffset) == kFormatMark;
}

namespace {

// The five 32-bit words of an entry in file order, 20 bytes together. tableOffset counts from the
// start of the file.
struct DirectoryEntry {
  uint32_t type;
  uint32_t unknown1;
  uint32_t groupCount;
  uint32_t tableOffset;
  uint32_t tableSize;
};

// Copies the directory entries that lie inside the file. The count is not
// trusted to size the copy: only entries whose bytes are present are taken.
std::vector<DirectoryEntry> ReadDirectory(RunState& run) {
  std::vector<DirectoryEntry> entries;
  uint32_t count = run.File.u32(kEntryCountOffset);
  ByteView rest = run.File.tail(kHeaderSize);
  size_t present = rest.size / kDirectoryEntrySize;
  // In a file of 100 bytes, 44 follow the header and hold 2 whole entries. A count of 5 is then
  // reported at 56 + 2 * 20 = 96, and the 2 present entries are still walked.
  if (count > present) ReportDamage(run, "object directory", kHeaderSize + present * kDirectoryEntrySize);
  size_t n = std::min<size_t>(count, present);
  entries.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    size_t at = i * kDirectoryEntrySize;
    entries.push_back(
        DirectoryEntry{rest.u32(at), rest.u32(at + 4), rest.u32(at + 8), rest.u32(at + 12), rest.u32(at + 16)});
  }
  return entries;
}

// The LatInfo entries of one directory entry, each band handed on.
void WalkBands(RunState& run, WalkTasks& tasks, const DirectoryEntry& entry) {
  // Damage is queued as a step instead of being reported on the spot, so that it keeps its place
  // among the comments and bands queued around it.
  auto damage = [&tasks](const char* what, size_t offset) {
    WalkStep step;
    step.kind = WalkStep::kDamage;
    step.what = what;
    step.offset = offset;
    tasks.Add(step);
  };
  auto table = run.File.sub(entry.tableOffset, entry.tableSize);
  if (!table) {
    damage("object table", entry.tableOffset);
    return;
  }
  // LatInfo entries that another directory entry has walked already.
  size_t used = std::min<size_t>(static_cast<size_t>(entry.groupCount) * kLatInfoSize, table->size);
  // The claim covers the LatInfo bytes in use, not the whole table: 3 groups claim 48 bytes, even
  // if tableSize is larger.
  if (!ClaimSpan(run.Decoded.Tables, entry.tableOffset, used)) {
    damage("object table", entry.tableOffset);
    return;
  }
  for (uint32_t i = 0; i < entry.groupCount; ++i) {
    auto info = table->sub(static_cast<size_t>(i) * kLatInfoSize, kLatInfoSize);
    // Later entries lie further on and cannot fit either, so the loop ends here. Going on would
    // queue a report for each remaining count, which the file can set as high as 2^32 - 1.
    if (!info) {
      damage("object table", entry.tableOffset);
      return;
    }
    uint32_t band = info->u32(0);
    uint32_t count = info->u32(4);
    uint32_t offset = info->u32(8);
    uint32_t length = info->u32(12);
    // The slots follow the order of the printed comment (band, offset, length, count), not the
    // order of the words in the file.
    if (!run.Settings.terseOutput) {
      WalkStep comment;
      comment.kind = WalkStep::kLatInfoComment;
      comment.values[0] = band;
      comment.values[1] = offset;
      comment.values[2] = length;
      comment.values[3] = count;
      tasks.Add(comment);
    }
    // A band outside the file, or sharing bytes with a band decoded before.
    if (!run.File.has(offset, length) || !ClaimSpan(run.Decoded.Bands, offset, length)) {
      // The report names the LatInfo entry that holds the bad reference, not the place it points
      // to. With a table at 0x100, the entry with index 2 is reported at 0x120.
      damage("band", info->fileOffset);
      continue;
    }
    // Slots 3 and 4 are the slice of the band to decode; 0 to length stands for the whole band.
    WalkStep step;
    step.kind = WalkStep::kBand;
    step.type = entry.type;
    step.values[0] = count;
    step.values[1] = offset;
    step.values[2] = length;
    step.values[3] = 0;
    step.values[4] = length;
    tasks.Add(step);
  }
}

}  // namespace

void WalkFile(RunState& run) {
  std::vector<DirectoryEntry> entries;
  try {
    entries = ReadDirectory(run);
  } catch (const std::bad_alloc&) {
    return;
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.type > b.type; });
  WalkTasks tasks(run);
  for (const DirectoryEntry& entry : entries) {
    if (!run.Settings.terseOutput) {
      WalkStep comment;
      comment.kind = WalkStep::kObjectTypeComment;
      comment.values[0] = entry.type;
      comment.values[1] = entry.tableOffset;
      comment.values[2] = entry.groupCount;
      comment.values[3] = entry.unknown1;
      comment.values[4] = entry.tableSize;
      tasks.Add(comment);
    }
    if (entry.type == kGeopol || entry.type == kBoundaries) {
      if (run.File.has(entry.tableOffset, entry.tableSize) &&
          ClaimSpan(run.Decoded.Tables, entry.tableOffset, entry.tableSize)) {
        DecodeShapeGroup(run, entry.type, entry.groupCount, entry.tableOffset, entry.tableSize, &tasks);
      } else {
        WalkStep step;
        step.kind = WalkStep::kDamage;
        step.what = "object table";
        step.offset = entry.tableOffset;
        tasks.Add(step);
      }
    } else {
      WalkBands(run, tasks, entry);
    }
  }
  tasks.Finish();
  WaitForNameTables(run);  // a walk without airports leaves them filled too
}

// The meaning of `values` depends on the step's kind. Counts are printed as signed numbers, so
// 0xFFFFFFFF appears as -1.
void RunWalkSteps(RunState& run, const WalkStep* steps, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const WalkStep& step = steps[i];
    const uint32_t* v = step.values;
    switch (step.kind) {
      case WalkStep::kObjectTypeComment:
        WriteFormatted(run,
                       "<!--\n\tObject type: 0x%.8X\n\toffset: 0x%.8X\n\tgroup count: %d\n\tunknown1: "
                       "0x%.8X\n\ttable size: 0x%.8X\n-->\n",
                       v[0], v[1], static_cast<int32_t>(v[2]), v[3], v[4]);
        break;
      case WalkStep::kLatInfoComment:
        WriteFormatted(run, "<!--\n\tLatInfo: 0x%.8X, offset: 0x%.8X, length: 0x%.8X, count: %d\n-->\n", v[0],
                       v[1], v[2], static_cast<int32_t>(v[3]));
        break;
      case WalkStep::kDamage: ReportDamage(run, step.what, step.offset); break;
      case WalkStep::kBand:
        run.SliceFrom = v[3];
        run.SliceTo = v[4];
        DecodeBand(run, step.type, v[0], v[1], v[2]);
        // The slice goes back to "no limit", so that it does not narrow a band decoded by other
        // means afterwards.
        run.SliceFrom = 0;
        run.SliceTo = SIZE_MAX;
        break;
      case WalkStep::kShapeRecord:
        if (step.type == kGeopol)
          WriteGeopol(run, v[0], v[1]);
        else
          WriteBoundary(run, v[0]);
        break;
    }
  }
}

// Shape types do not come this way, and an unlisted type is passed over without a report. A name
// list gets no count, because its record head carries its own.
void DecodeBand(RunState& run, uint32_t type, uint32_t count, uint32_t offset, uint32_t length) {
  switch (type) {
    case kAirports: DecodeAirports(run, count, offset, length); break;
    case kVorsDmesIlss: DecodeVors(run, count, offset, length); break;
    case kNdbs: DecodeNdbs(run, count, offset, length); break;
    case kMarkers: DecodeMarkers(run, count, offset, length); break;
    case kWaypoints: DecodeWaypoints(run, count, offset, length); break;
    case kSceneryObjects: DecodeSceneryObjects(run, count, offset, length); break;
    case kNameList: DecodeNameList(run, offset, length); break;
    case kModelData: DecodeModels(run, count, offset, length); break;
    case kExclusions: DecodeExclusions(run, count, offset, length); break;
    default: break;
  }
}

namespace {

// Reads the names of one list of the record into `names`: a table of 4
// bytes per name, then that many zero-terminated names. A list that runs
// past the band, or a name longer than any place name (every airport of its
// entries would write it again), is reported; the names before the damage
// are kept.
void ReadNameList(RunState& run, const ByteView& record, uint32_t count, uint32_t listOffset,
                  std::vector<KeptKey>& names) {
  size_t at = listOffset + static_cast<size_t>(count) * 4;
  if (!record.has(listOffset, static_cast<size_t>(count) * 4)) {
    ReportDamage(run, "name list", record.fileOffset + listOffset);
    return;
  }
  // Views of the mapped input, inserted all at once.
  names.reserve(std::min<size_t>(count, record.size / 2));
  for (uint32_t i = 0; i < count; ++i) {
    auto name = record.cstr(at);
    if (!name || name->size() > kLongestListedName) {
      ReportDamage(run, "name list", record.fileOffset + listOffset);
      return;
    }
    names.push_back(KeptKey{*name, static_cast<uint32_t>(record.fileOffset + at)});
    at += name->size() + 1;
  }
}

// What one name-list record puts in the tables: its four lists of names and
// its ICAO index.
struct NameListParts {
  std::vector<KeptKey> names[4];
  ByteView icaoIndex;
};

void FillNameTables(RunState& run, const NameListParts& parts) {
  SortedTable* tables[4] = {&run.RegionNames, &run.CountryNames, &run.StateNames, &run.CityNames};
  for (size_t i = 0; i < 4; ++i) InsertAllKept(*tables[i], parts.names[i]);
  run.IcaoIndex.Assign(parts.icaoIndex);
}

}  // namespace

void WaitForNameTables(RunState& run) {
  if (run.NameTablesAside.valid()) run.NameTablesAside.get();
}

void DecodeNameList(RunState& run, uint32_t offset, uint32_t length) {
  auto band = run.File.sub(offset, length);
  if (!band || !band->has(0, kNameListHeadSize)) {
    ReportDamage(run, "name list", offset);
    return;
  }
  const ByteView& record = *band;
  auto parts = std::make_shared<NameListParts>();
  ReadNameList(run, record, record.u16(6), record.u32(18), parts->names[0]);
  ReadNameList(run, record, record.u16(8), record.u32(22), parts->names[1]);
  ReadNameList(run, record, record.u16(10), record.u32(26), parts->names[2]);
  ReadNameList(run, record, record.u16(12), record.u32(30), parts->names[3]);

  uint32_t count = record.u16(16);
  uint32_t indexOffset = record.u32(38);
  // The entries that fit the record, read where they lie; the first one that
  // does not fit is damage.
  size_t fit = indexOffset <= record.size ? std::min<size_t>(count, (record.size - indexOffset) / kIcaoIndexEntrySize) : 0;
  if (fit < count) ReportDamage(run, "ICAO index", record.fileOffset + indexOffset);
  parts->icaoIndex = record.sub(indexOffset, fit * kIcaoIndexEntrySize).value_or(ByteView{});

  // The tables take the names on a thread of their own while the walk goes
  // on: only the airports read them, once ShareNameTables has waited for
  // them. A name list before this one fills them first.
  WaitForNameTables(run);
  if (DecodingThreadCount(run) > 1)
    run.NameTablesAside = StartAside([&run, parts] { FillNameTables(run, *parts); });
  else
    FillNameTables(run, *parts);
}

}  // namespace corvane

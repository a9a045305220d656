#include "corvane/decoders/boundaries.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "corvane/driver/band_tasks.h"
#include "corvane/driver/byte_view.h"
#include "corvane/driver/file_walk.h"
#include "corvane/driver/formatting.h"
#include "corvane/driver/output.h"
#include "corvane/driver/run_state.h"

namespace corvane {

namespace {

constexpr size_t kReferenceSize = 8;        // u32 record offset, u32 record size
constexpr size_t kBoundaryFixedSize = 32;   // up to the first subrecord
constexpr size_t kGeopolFixedSize = 24;     // up to the first vertex
constexpr size_t kVertexSize = 8;           // u32 longitude, u32 latitude
constexpr size_t kSubrecordHeadSize = 6;    // u16 id, u32 size
constexpr size_t kFrequencyFixedSize = 12;  // up to the centre name
constexpr size_t kPointListFixedSize = 8;   // up to the first point
constexpr size_t kPointSize = 10;

constexpr uint16_t kFrequencyId = 0x12;
constexpr uint16_t kNameId = 0x19;
constexpr uint16_t kPointListId = 0x21;

const char* const kBoundaryTypeWords[] = {
    "NONE",     "CENTER",   "CLASS_A",    "CLASS_B",    "CLASS_C",   "CLASS_D",    "CLASS_E",  "CLASS_F",
    "CLASS_G",  "TOWER",    "CLEARANCE",  "GROUND",     "DEPARTURE", "APPROACH",   "MOA",      "RESTRICTED",
    "PROHIBITED", "WARNING", "ALERT",     "DANGER",     "NATIONAL_PARK", "MODEC",  "RADAR",    "TRAINING"};
const char* const kAltitudeTypeWords[] = {"UNKNOWN", "MEAN_SEA_LEVEL", "ABOVE_GROUND_LEVEL", "UNLIMITED"};
const KeywordTable BoundaryTypeWords{kBoundaryTypeWords, 24};
const KeywordTable AltitudeTypeWords{kAltitudeTypeWords, 4};

// The primes from 2 to 4099, ascending.
constexpr uint32_t kPrimeLimit = 4099;
constexpr auto kPrimes = [] {
  constexpr size_t kCount = 565;  // primes up to 4099
  std::array<uint32_t, kCount> primes{};
  size_t found = 0;
  for (uint32_t candidate = 2; found < kCount; ++candidate) {
    bool prime = true;
    for (size_t i = 0; i < found && primes[i] * primes[i] <= candidate; ++i)
      if (candidate % primes[i] == 0) prime = false;
    if (prime) primes[found++] = candidate;
  }
  return primes;
}();
static_assert(kPrimes.back() == kPrimeLimit);

using FieldText = char[kFieldTextSize];

// The subrecord at `at` of the record, as a view of its size: nothing, and
// the damage reported, when it does not fit the record or its size is below
// `fixedSize`.
std::optional<ByteView> SubrecordAt(RunState& run, const ByteView& record, size_t at, size_t fixedSize) {
  auto head = record.sub(at, kSubrecordHeadSize);
  size_t size = head ? head->u32(2) : 0;
  if (!head || size < fixedSize || !record.has(at, size)) {
    ReportDamage(run, "boundary subrecord", record.fileOffset + at);
    return std::nullopt;
  }
  return record.sub(at, size);
}

// The altitude block of starts and circles, from the boundary's own head.
void WriteAltitudeBlock(RunState& run, const ByteView& record) {
  const Settings& settings = run.Settings;
  uint8_t types = record.u8(7);
  FieldText minimum, maximum;
  WriteFormatted(run,
                 "\n\t\t\tmaximumAltitudeType=\"%s\" minimumAltitudeType=\"%s\"\n"
                 "\t\t\taltitudeMinimum=%s altitudeMaximum=%s\n\t\t\t",
                 Keyword(AltitudeTypeWords, types >> 4), Keyword(AltitudeTypeWords, types & 15),
                 FormatAltitude(settings, record.i32(16), minimum), FormatAltitude(settings, record.i32(28), maximum));
}

// One point of a point list. Kinds without an element write nothing.
void WritePoint(RunState& run, const ByteView& record, const ByteView& point) {
  const Settings& settings = run.Settings;
  uint8_t kind = point.u8(0);
  int index = point.u8(1);
  FieldText lat, lon, radius;
  auto latText = [&] { return FormatCoordinate(settings, DecodeLatitude(point.i32(2)), lat); };
  auto lonText = [&] { return FormatCoordinate(settings, DecodeLongitude(point.i32(6)), lon); };
  switch (kind) {
    case 1:
      WriteText(run, "\t\t<BoundaryStart ");
      WriteAltitudeBlock(run, record);
      WriteFormatted(run, "lat=\"%s\" lon=\"%s\" />\n", latText(), lonText());
      break;
    case 2: WriteFormatted(run, "\t\t<Line lat=\"%s\" lon=\"%s\" />\n", latText(), lonText()); break;
    case 3: WriteFormatted(run, "\t\t<Origin lat=\"%s\" lon=\"%s\" />\n", latText(), lonText()); break;
    case 4:
      WriteFormatted(run, "\t\t<Arc type=\"CLOCKWISE\" index=\"%d\" lat=\"%s\" lon=\"%s\" />\n", index, latText(),
                     lonText());
      break;
    case 5:
      WriteFormatted(run, "\t\t<Arc type=\"COUNTER_CLOCKWISE\" index=\"%d\" lat=\"%s\" lon=\"%s\" />\n", index,
                     latText(), lonText());
      break;
    case 6:
      WriteText(run, "\t\t<Circle");
      WriteAltitudeBlock(run, record);
      WriteFormatted(run, "index=\"%d\" radius=%s />\n", index, FormatRange(settings, point.f32(6), radius));
      break;
    default: break;
  }
}

}  // namespace

uint32_t SetCapacity(uint32_t n) {
  if (n <= 2) return n;
  uint64_t m = n % 2 == 0 ? uint64_t{n} + 1 : n;
  if (m <= kPrimeLimit) return *std::lower_bound(kPrimes.begin(), kPrimes.end(), static_cast<uint32_t>(m));
  for (;; m += 2) {
    bool divided = false;
    for (uint32_t p : kPrimes) {
      if (uint64_t{p} * p > m) break;
      if (m % p == 0) {
        divided = true;
        break;
      }
    }
    // n is at most 2^29 here (a reference is 8 bytes of a 32-bit table), so m fits.
    if (!divided) return static_cast<uint32_t>(m);
  }
}

void CreateSet(SeenOffsets& set, uint32_t n) {
  set.slots.assign(SetCapacity(n), 0);
  set.seenZero = false;
}

bool InsertOnce(SeenOffsets& set, uint32_t offset) {
  if (offset == 0) {
    bool first = !set.seenZero;
    set.seenZero = true;
    return first;
  }
  size_t capacity = set.slots.size();
  if (capacity == 0) return false;  // never for a set made for the references
  size_t slot = offset % capacity;
  for (size_t probes = 0; probes < capacity; ++probes) {
    if (set.slots[slot] == 0) {
      set.slots[slot] = offset;
      return true;
    }
    if (set.slots[slot] == offset) return false;
    slot = slot + 1 == capacity ? 0 : slot + 1;
  }
  return false;  // full: cannot happen with the capacity of CreateSet
}

void DestroySet(SeenOffsets& set) {
  std::vector<uint32_t>().swap(set.slots);
  set.seenZero = false;
}

void DecodeShapeGroup(RunState& run, uint32_t type, uint32_t groupCount, uint32_t tableOffset, uint32_t tableSize,
                      WalkTasks* tasks) {
  auto damage = [&](const char* what, size_t offset) {
    if (!tasks) {
      ReportDamage(run, what, offset);
      return;
    }
    WalkStep step;
    step.kind = WalkStep::kDamage;
    step.what = what;
    step.offset = offset;
    tasks->Add(step);
  };
  auto table = run.File.sub(tableOffset, tableSize);
  if (!table) {
    damage("object table", tableOffset);
    return;
  }
  uint64_t start = uint64_t{groupCount} * kLatInfoSize;
  if (start > table->size) {
    damage("object table", tableOffset);
    return;
  }
  ByteView references = table->tail(static_cast<size_t>(start));
  size_t n = references.size / kReferenceSize;
  if (references.size % kReferenceSize != 0)
    damage("record reference", references.fileOffset + n * kReferenceSize);

  SeenOffsets seen;
  try {
    CreateSet(seen, static_cast<uint32_t>(n));
  } catch (const std::bad_alloc&) {
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    uint32_t recordOffset = references.u32(i * kReferenceSize);
    uint32_t recordSize = references.u32(i * kReferenceSize + 4);
    if (!InsertOnce(seen, recordOffset)) continue;
    // A record that shares bytes with one decoded before (of this group or
    // an earlier one) is not decoded again. A boundary's size is in its head;
    // a record outside the file is left to the writer's report.
    size_t span = type == kGeopol ? recordSize : run.File.u32(static_cast<size_t>(recordOffset) + 2);
    if (run.File.has(recordOffset, span) && !ClaimSpan(run.Decoded.Records, recordOffset, span)) {
      damage(type == kGeopol ? "geopol record" : "boundary record", recordOffset);
      continue;
    }
    if (tasks) {
      WalkStep step;
      step.kind = WalkStep::kShapeRecord;
      step.type = type;
      step.values[0] = recordOffset;
      step.values[1] = static_cast<uint32_t>(span);  // a geopol's size; a boundary's, for the task's share
      tasks->Add(step);
    } else if (type == kGeopol) {
      WriteGeopol(run, recordOffset, recordSize);
    } else {
      WriteBoundary(run, recordOffset);
    }
  }
  DestroySet(seen);
}

void WriteGeopol(RunState& run, uint32_t offset, uint32_t length) {
  auto found = run.File.sub(offset, length);
  if (!found || found->size < kGeopolFixedSize) {
    ReportDamage(run, "geopol record", offset);
    return;
  }
  const ByteView& record = *found;
  const Settings& settings = run.Settings;
  if (!settings.terseOutput) {
    WriteOffsetComment(run, "Geopol", offset);
    WriteFormatted(run,
                   "\t<!--\n\t\tMin East  = %.04lf\n\t\tMin North = %.04lf\n\t\tMax East  = %.04lf\n"
                   "\t\tMax North = %.04lf\n\t-->\n",
                   DecodeLongitude(record.i32(8)), DecodeLatitude(record.i32(12)), DecodeLongitude(record.i32(16)),
                   DecodeLatitude(record.i32(20)));
  }
  uint8_t flags = record.u8(7);
  const char* type = flags & 0x40 ? "BOUNDARY" : flags & 0x80 ? "COASTLINE" : "";
  WriteFormatted(run, "\t<%s type=\"%s\">\n", "Geopol", type);
  size_t at = kGeopolFixedSize;
  for (; at + kVertexSize <= record.size; at += kVertexSize) {
    FieldText lat, lon;
    WriteFormatted(run, "\t\t<Vertex lat=\"%s\" lon=\"%s\" />\n",
                   FormatCoordinate(settings, DecodeLatitude(record.i32(at + 4)), lat),
                   FormatCoordinate(settings, DecodeLongitude(record.i32(at)), lon));
  }
  if (at < record.size) ReportDamage(run, "geopol vertex", record.fileOffset + at);
  WriteFormatted(run, "\t</%s>\n", "Geopol");
}

void WriteBoundary(RunState& run, uint32_t offset) {
  auto head = run.File.sub(offset, kSubrecordHeadSize);
  size_t size = head ? head->u32(2) : 0;
  if (!head || size < kBoundaryFixedSize || !run.File.has(offset, size)) {
    ReportDamage(run, "boundary record", offset);
    return;
  }
  ByteView record = *run.File.sub(offset, size);
  const Settings& settings = run.Settings;

  // A leading name subrecord, or a frequency subrecord (its comment is
  // written even with -t) with perhaps a name subrecord after it.
  size_t at = kBoundaryFixedSize;
  std::optional<std::string_view> name;
  bool intact = true;  // false once a subrecord was found damaged
  auto takeName = [&] {
    if (at >= record.size || record.u16(at) != kNameId) return;
    auto sub = SubrecordAt(run, record, at, kSubrecordHeadSize);
    if (!sub) {
      intact = false;
      return;
    }
    name = sub->text(kSubrecordHeadSize);
    at += sub->size;
  };
  if (at < record.size && record.u16(at) == kFrequencyId) {
    if (auto sub = SubrecordAt(run, record, at, kFrequencyFixedSize)) {
      std::string centre = CommentSafe(sub->text(kFrequencyFixedSize));
      WriteFormatted(run, "\t<!--\n\t\tCenter %s, Freq: %0.3lf\n\t-->\n", centre.c_str(), sub->i32(8) * 1e-6);
      at += sub->size;
      takeName();
    } else {
      intact = false;
    }
  } else {
    takeName();
  }

  if (!settings.terseOutput) WriteOffsetComment(run, "Boundary", offset);
  WriteFormatted(run, "\t<%s type=\"%s\" ", "Boundary", Keyword(BoundaryTypeWords, record.u8(6)));
  if (name) {
    WriteText(run, "name=");
    WriteQuoted(run, *name);
  }
  WriteText(run, ">\n");

  // The point lists; other subrecords are skipped by their size.
  while (intact && at < record.size) {
    auto sub = SubrecordAt(run, record, at, kSubrecordHeadSize);
    if (!sub) break;
    if (sub->u16(0) == kPointListId) {
      uint16_t count = sub->u16(6);
      if (sub->size < kPointListFixedSize || !sub->has(kPointListFixedSize, size_t{count} * kPointSize)) {
        ReportDamage(run, "boundary subrecord", sub->fileOffset);
        break;
      }
      for (size_t i = 0; i < count; ++i)
        WritePoint(run, record, *sub->sub(kPointListFixedSize + i * kPointSize, kPointSize));
    }
    at += sub->size;
  }
  WriteFormatted(run, "\t</%s>\n", "Boundary");
}

}  // namespace corvane

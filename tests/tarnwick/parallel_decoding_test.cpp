// Scenery-object and exclusion subsections decoded on several threads: the
// XML, the console text, the exit code and the queued taxiway signs are the
// same for every thread count, damage included.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tarnwick/driver/parallel_decoding.h"
#include "tarnwick/driver/run_state.h"
#include "tests/support/byte_builder.h"
#include "tests/support/fsx_builder.h"
#include "tests/support/fsx_object_records.h"
#include "tests/support/fsx_scenery_records.h"
#include "tests/support/host.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xml_check.h"

namespace {

using fixture::Bytes;
using fixture::CountOf;
using fixture::FsxBuilder;

// Subsection and record numbers used by the damage in MakeDamagedFile must stay below these
// limits: it touches scenery subsections up to 40, objects up to 300 and exclusion subsections up
// to 21. Lower values would drop damage that the expected console text still names.
constexpr int kScenerySubsections = 48;
constexpr int kObjectsPerSubsection = 400;
constexpr int kExclusionSubsections = 30;
constexpr int kRectanglesPerSubsection = 700;

fixture::ObjectHead HeadOf(int subsection, int i) {
  fixture::ObjectHead head;
  // The step 37 reaches at most 399 * 37 = 14763, less than the 100000 between subsections, so no
  // two pairs of subsection and object share a latitude. An object written out of its place
  // therefore changes the XML.
  head.latitude = 0x10000000u + static_cast<uint32_t>(subsection * 100000 + i * 37);
  head.longitude = 0x18000000u + static_cast<uint32_t>(i * 1009);
  head.heading = static_cast<uint16_t>(subsection * 577 + i);
  return head;
}

void PutU32(Bytes& file, size_t at, uint32_t value) {
  // Lowest byte first: 0x12345678 is stored as 78 56 34 12. The four bytes must already exist,
  // since the file is not grown.
  for (int k = 0; k < 4; ++k) file[at + k] = static_cast<uint8_t>(value >> (8 * k));
}

// A file of many subsections of both kinds, more than one piece of work for
// the threads, with damage in several places: records that end their walk,
// a record of the older format (a console message), subsection entries
// outside the file and over data decoded before, exclusion data that end in
// part of a record; and taxiway signs queued in three subsections.
struct DamagedFile {
  Bytes bgl;
  // The exact standard error text, in file order and not in the order in which threads might
  // finish.
  std::string expectedErr;
};

DamagedFile MakeDamagedFile() {
  const fixture::Guid model = fixture::MakeGuid(0x01020304, 0x0506, 0x0708, 0x090A0B0C0D0E0F10ull);
  FsxBuilder builder;
  FsxBuilder::Section& scenery = builder.AddSection(fixture::kSceneryObjectSectionType);
  // Both are offsets within their own subsection's data. The place of that data in the file is
  // known after Build(), which is when they are turned into file offsets.
  size_t damagedRecordAt = 0;
  size_t damagedGroupAt = 0;
  fixture::AttachedObject beacon;
  beacon.kind = 0x11;
  beacon.attachPoint = "attachpt_beacon";
  beacon.kindData = fixture::BeaconData(502);
  for (int s = 0; s < kScenerySubsections; ++s) {
    fixture::ByteBuilder data;
    for (int i = 0; i < kObjectsPerSubsection; ++i) {
      // Eight objects (0, 50, up to 350) get an undamaged group, the counterpart of the damaged
      // one in subsection 20.
      if (s == 7 && i % 50 == 0) {  // library objects with attachment groups
        data.raw(fixture::LibraryObjectRecord(HeadOf(s, i), model, 2.0f));
        data.raw(fixture::AttachmentGroup(beacon));
      }
      if (s == 20 && i == 250) {  // an attached-object record too short: the walk ends
        data.raw(fixture::LibraryObjectRecord(HeadOf(s, i), model, 2.0f));
        Bytes group = fixture::AttachmentGroup(beacon);
        // The attached-object record starts 8 bytes into the group and its 16-bit size is at byte
        // 2, so these two lines set that size to 0x0010.
        group[8 + 2] = 0x10;
        group[8 + 3] = 0;
        // Taken before the group is appended; afterwards data.size() would point behind it.
        damagedGroupAt = data.size() + 8;
        data.raw(group);
      }
      // One sign each, labelled L[A5], L[A17] and L[A40], in subsections whose walk is not cut
      // short, so all three must reach the queue.
      if (i == 100 && (s == 5 || s == 17 || s == 40))
        data.raw(fixture::TaxiwaySignRecord(HeadOf(s, i), {{1, 2, 0, 3, 1, "L[A" + std::to_string(s) + "]"}}));
      if (i == 200 && s == 9) data.raw(fixture::SceneryRecord(0x01, HeadOf(s, i)));
      if (i == 300 && s == 12) {
        Bytes bad = fixture::LibraryObjectRecord(HeadOf(s, i), model, 1.0f);
        bad[2] = 0x10;  // a size below the header ends the walk
        bad[3] = 0;
        damagedRecordAt = data.size();
        data.raw(bad);
      }
      data.raw(fixture::LibraryObjectRecord(HeadOf(s, i), model, 1.0f + static_cast<float>(i % 7)));
    }
    FsxBuilder::AddSubsection(scenery, 0x00865789u + static_cast<uint32_t>(s), kObjectsPerSubsection, data.bytes());
  }
  FsxBuilder::Section& exclusions = builder.AddSection(0x2E);
  for (int s = 0; s < kExclusionSubsections; ++s) {
    fixture::ByteBuilder data;
    // The first field runs 0x08, 0x18, up to 0x78 and repeats every eight records. The rectangle's
    // number goes into the longitudes and the subsection's into a latitude, which keeps all
    // rectangles distinct.
    for (int i = 0; i < kRectanglesPerSubsection; ++i)
      data.raw(fixture::ExclusionRecord(static_cast<uint16_t>(8 + (i % 8) * 16),
                                        {0x18000000u + static_cast<uint32_t>(i), 0x10000000u + static_cast<uint32_t>(s),
                                         0x18001000u + static_cast<uint32_t>(i), 0x10001000u}));
    // Seven bytes are less than one 20-byte record, so the 700 whole rectangles before them still
    // count.
    if (s == 3 || s == 21) data.raw(Bytes(7, 0xEE));
    FsxBuilder::AddSubsection(exclusions, 0, kRectanglesPerSubsection, data.bytes());
  }
  DamagedFile made;
  made.bgl = builder.Build();
  // The offsets are read after Build(). Index 0 is the scenery section and 1 the exclusions, in
  // the order they were added.
  const uint32_t table = builder.subsectionTableOffsets[0];
  const auto& data = builder.dataOffsets;
  // A table entry has 16 bytes with the data offset at byte 8, so entry 25 is patched at table +
  // 408.
  PutU32(made.bgl, table + 25 * 16 + 8, static_cast<uint32_t>(made.bgl.size() + 100));  // outside the file
  PutU32(made.bgl, table + 33 * 16 + 8, data[0][32]);  // over the data of entry 32

  auto line = [](const char* what, size_t offset) {
    char text[128];
    std::snprintf(text, sizeof text, "Tarnwick: Error: damaged %s at offset 0x%zX, skipped\n", what, offset);
    return std::string(text);
  };
  auto exclusionEnd = [&](int s) {
    // The end of the whole records, where the partial one begins: 700 * 20 = 14000 bytes after the
    // start of the data.
    return data[1][static_cast<size_t>(s)] + size_t{kRectanglesPerSubsection} * 20;
  };
  // Sections come in file order, and within each the subsections by index: 12, 20, 25, 33, then 3
  // and 21. Damage found early by another thread must still be reported in this order.
  made.expectedErr = line("scenery object record", data[0][12] + damagedRecordAt) +
                     line("attached object record", data[0][20] + damagedGroupAt) +
                     line("subsection", table + 25 * 16) + line("subsection", table + 33 * 16) +
                     line("exclusion record", exclusionEnd(3)) + line("exclusion record", exclusionEnd(21));
  return made;
}

struct Outcome : fixture::TarnwickResult {
  std::vector<uint32_t> signs;  // latitude, longitude and record offset of each queued sign
};

Outcome RunWith(const fixture::TempDir& dir, unsigned threads, size_t pieceBytes = 0) {
  Outcome outcome;
  // The cast assigns the base part alone. The callback fills `signs` during the call, and
  // assigning the whole Outcome would lose them.
  static_cast<fixture::TarnwickResult&>(outcome) = fixture::RunTarnwickArgs(
      {"tarnwick", dir.file("in.bgl"), dir.file("out.xml")}, dir.file("out.xml"), threads, pieceBytes,
      [&](const tarnwick::RunState& run) {
        for (const tarnwick::TaxiwaySignEntry& sign : run.TaxiwaySignEntries.Entries()) {
          outcome.signs.push_back(sign.Latitude);
          outcome.signs.push_back(sign.Longitude);
          outcome.signs.push_back(static_cast<uint32_t>(sign.Record.fileOffset()));
        }
      });
  return outcome;
}

TEST(ParallelDecoding, EveryThreadCountGivesTheSameRun) {
  DamagedFile file = MakeDamagedFile();
  fixture::TempDir dir;
  fixture::WriteFile(dir.file("in.bgl"), file.bgl);

  // The run on one thread is checked against fixed expectations first, because the shared runs
  // below are compared with it alone.
  const Outcome alone = RunWith(dir, 1);
  EXPECT_EQ(alone.exitCode, 0);
  EXPECT_EQ(alone.err, file.expectedErr);
  EXPECT_EQ(CountOf(alone.out, "Error: this file contains FS9 code"), 1u);
  // Subsections 12 and 20 keep their heading although their walk ends early; entries 25 and 33 are
  // skipped whole, which leaves 46.
  EXPECT_EQ(CountOf(alone.xml, "<!-- object subsection -->"), size_t{kScenerySubsections - 2});
  EXPECT_EQ(CountOf(alone.xml, "<ExclusionRectangle"), size_t{kExclusionSubsections * kRectanglesPerSubsection});
  // Three signs with three numbers each.
  EXPECT_EQ(alone.signs.size(), 9u);
  EXPECT_TRUE(fixture::XmlIsWellFormed(alone.xml));

  // Pieces of the usual size, of a record each and of a few kilobytes.
  const std::pair<unsigned, size_t> shares[] = {{2, 0}, {3, 0}, {8, 0}, {0, 0}, {4, 1}, {3, 4096}};
  for (auto [threads, pieceBytes] : shares) {
    SCOPED_TRACE(testing::Message() << threads << " threads, pieces of " << pieceBytes);
    const Outcome shared = RunWith(dir, threads, pieceBytes);
    EXPECT_EQ(shared.exitCode, alone.exitCode);
    EXPECT_EQ(shared.out, alone.out);
    EXPECT_EQ(shared.err, alone.err);
    // A plain comparison keeps two very long texts out of the failure message, which shows their
    // sizes instead.
    EXPECT_TRUE(shared.xml == alone.xml) << "sizes " << shared.xml.size() << " and " << alone.xml.size();
    EXPECT_EQ(shared.signs, alone.signs);
  }
}

TEST(ParallelDecoding, ThreadCountComesFromTheRunTheEnvironmentOrTheProcessor) {
  tarnwick::RunState run;
  fixture::ScopedEnv none("TARNWICK_THREADS", nullptr);
  unsigned automatic = tarnwick::DecodingThreadCount(run);
  EXPECT_GE(automatic, 1u);
  EXPECT_LE(automatic, 12u);
  struct Case {
    const char* text;
    unsigned expected;
  };
  // Whole numbers from 1 to 64 are taken as they are. Zero, 65, a trailing letter, a minus sign
  // and the empty text all fall back to the automatic count.
  const Case cases[] = {{"1", 1}, {"5", 5}, {"64", 64}, {"0", automatic}, {"65", automatic},
                        {"3x", automatic}, {"-2", automatic}, {"", automatic}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("TARNWICK_THREADS=") + c.text);
    fixture::ScopedEnv count("TARNWICK_THREADS", c.text);
    EXPECT_EQ(tarnwick::DecodingThreadCount(run), c.expected);
  }
  run.DecodingThreads = 3;
  EXPECT_EQ(tarnwick::DecodingThreadCount(run), 3u);
}

}  // namespace

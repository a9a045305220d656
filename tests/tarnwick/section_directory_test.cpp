// The section table: console lines per section type, handler creation and
// replacement, the fixed handler order, both subsection forms and damaged tables.
#include "tarnwick/driver/section_directory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/run_state.h"
#include "tests/support/fsx_builder.h"
#include "tests/support/tarnwick_direct_run.h"
#include "tests/support/tarnwick_runner.h"

namespace {

using fixture::Bytes;
using fixture::FsxBuilder;
using tarnwick::HandlerSlot;
using tarnwick::RunState;
using tarnwick::SectionHandler;

// A run state over the bytes whose console goes to memory; the tests scan
// and process by hand.
class LoadedRun : public fixture::DirectRun {
 public:
  explicit LoadedRun(Bytes bytes) : DirectRun(std::move(bytes), false) {}
};

using Call = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>;  // id, count, offset, size

// Records every call it receives.
class RecordingHandler : public SectionHandler {
 public:
  // `entry` is the section's 20-byte table entry. `log` is optional: Process passes none and reads
  // `calls`, while HandlerOrder hands one vector to all its recorders, so that the order across
  // sections shows.
  RecordingHandler(RunState& run, tarnwick::ByteView entry, std::vector<std::string>* log = nullptr)
      : SectionHandler(run, entry), log_(log) {}
  // The log gets the section type in decimal, so type 0x13 appears as "19", or as "19 airport
  // pass" when `airportPass` is set at the moment of the call.
  void DisassembleSubsection(uint32_t id, uint32_t count, uint32_t offset, uint32_t size) override {
    calls.emplace_back(id, count, offset, size);
    if (log_) log_->push_back(std::to_string(SectionType()) + (airportPass ? " airport pass" : ""));
  }
  std::vector<Call> calls;

 private:
  // Borrowed and possibly null. In HandlerOrder the vector is declared after the run that owns the
  // recorders and so is destroyed before them; a destructor of this class must not touch it.
  std::vector<std::string>* log_;
};

// The sections stand in the table in the given order and hold no subsections, so only the scan has
// something to report. Types 0x20 and 0x23 need the two-level form.
Bytes WithSections(const std::vector<uint32_t>& types) {
  FsxBuilder file;
  for (uint32_t type : types) {
    auto& s = (type == 0x20 || type == 0x23) ? file.AddTwoLevelSection(type) : file.AddSection(type);
    (void)s;
  }
  return file.Build();
}

TEST(ScanSections, ConsoleLinesPerSectionTable) {
  struct Case {
    const char* name;
    std::vector<uint32_t> types;
    std::string out;  // after the "Analyzing file" line
    std::string err;
  };
  // Expected when type 0x03 is in the table and type 0x27 is not. It goes to the error stream, and
  // the exit code stays 0.
  const std::string msg20 = "Error: airport record without namelist cannot be disassembled\n";
  // The twelve types of the "every handler type" case give ten lines, because 0x27 and 0x2C print
  // nothing of their own. The texts are compared exactly, so "with this program" in the terrain
  // line and the space before the line end of the landclass line must stay.
  const Case cases[] = {
      {"VOR/ILS only", {0x13}, "File contains VOR/ILS data\n", ""},
      {"exclusion data without handler", {101}, "File contains exclusion data\n", ""},
      {"unknown types are silent", {45, 0xAA, 0x28, 0x65 + 1000}, "", ""},
      {"airport without name list", {0x03}, "File contains airport data\n", msg20},
      {"airport with name list", {0x27, 0x03}, "File contains airport data\n", ""},
      {"repeated type prints twice", {0x03, 0x27, 0x03},
       "File contains airport data\nFile contains airport data\n", ""},
      {"every handler type",
       {0x03, 0x13, 0x17, 0x18, 0x20, 0x22, 0x23, 0x25, 0x27, 0x2B, 0x2C, 0x2E},
       "File contains airport data\nFile contains VOR/ILS data\nFile contains NDB data\n"
       "File contains marker data\nFile contains boundary data\nFile contains waypoint data\n"
       "File contains geopol data\nFile contains scenery object data\nFile contains model data\n"
       "File contains exclusion data\n",
       ""},
      {"every message-only type",
       {47, 103, 104, 105, 106, 108, 111, 120},
       "File contains timezone data that cannot be analyzed by this program\n"
       "File contains terrain elevation data that cannot be analyzed with this program\n"
       "File contains landclass data that cannot be analyzed by this program \n"
       "File contains waterclass data that cannot be analyzed by this program\n"
       "File contains data that cannot be analyzed by this program\n"
       "File contains data that cannot be analyzed by this program\n"
       "File contains data that cannot be analyzed by this program\n"
       "File contains data that cannot be analyzed by this program\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDir dir;
    auto r = fixture::RunTarnwickOn(dir, WithSections(c.types));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Program Tarnwick  version 2006-12-01\nAnalyzing file " + dir.file("in.bgl") + "\n" + c.out);
    EXPECT_EQ(r.err, c.err);
    // No section holds a subsection, so nothing may stand between prologue and epilogue, not even
    // in the case that reports an error.
    EXPECT_EQ(r.xml, fixture::TarnwickPrologue(dir.file("in.bgl")) + fixture::TarnwickEpilogue());
  }
}

TEST(ScanSections, LaterSectionReplacesEarlierHandler) {
  FsxBuilder builder;
  builder.AddSection(0x03);
  builder.AddSection(0x13);
  builder.AddSection(0x03);
  LoadedRun loaded(builder.Build());
  tarnwick::ScanSections(loaded.run);
  ASSERT_NE(loaded.run.Handler(HandlerSlot::Airport), nullptr);
  // Both airport sections have the same type, so the offset of the table entry tells them apart:
  // index 2 is the third section added, index 0 the replaced one.
  EXPECT_EQ(loaded.run.Handler(HandlerSlot::Airport)->SectionEntryOffset(), builder.sectionEntryOffsets[2]);
  EXPECT_EQ(loaded.run.Handler(HandlerSlot::VorIls)->SectionEntryOffset(), builder.sectionEntryOffsets[1]);
  EXPECT_EQ(loaded.run.Handler(HandlerSlot::Ndb), nullptr);
}

// Replaces every created handler by a recorder and returns the order of calls.
std::vector<std::string> HandlerOrder(const std::vector<uint32_t>& types) {
  FsxBuilder builder;
  for (uint32_t type : types) {
    // Every section gets one subsection or one block. A section without any never reaches its
    // handler, and its type would be missing from the log.
    if (type == 0x20 || type == 0x23)
      FsxBuilder::AddBlocks(builder.AddTwoLevelSection(type), {Bytes(4, 0)});
    else
      FsxBuilder::AddSubsection(builder.AddSection(type), 0, 0, {});
  }
  LoadedRun loaded(builder.Build());
  tarnwick::ScanSections(loaded.run);
  std::vector<std::string> log;
  for (size_t i = 0; i < loaded.run.HandlerSlots.size(); ++i) {
    // A reference, so that the assignment below puts the recorder into the run itself and not into
    // a local copy.
    auto& slot = loaded.run.HandlerSlots[i];
    if (!slot) continue;
    // The offset must be read before the assignment destroys the handler that knows it. The
    // recorder then stands on the same 20 bytes of the table and reports the same section type.
    size_t at = slot->SectionEntryOffset();
    slot = std::make_unique<RecordingHandler>(loaded.run, *loaded.run.InputImage.sub(at, 20), &log);
  }
  tarnwick::RunHandlers(loaded.run);
  return log;
}

TEST(RunHandlers, FixedOrderWithAirportPass) {
  // The log is decimal: 0x25 is 37, 0x27 is 39, 0x2C is 44. Types 19, 34 and 23 come twice, first
  // in the airport pass and again in their normal place, and the pass takes 34 before 23 while the
  // normal order has 23 first.
  std::vector<std::string> expected = {
      "37",                 // scenery objects first
      "39", "44",           // name list, airport summary
      "19 airport pass", "34 airport pass", "23 airport pass",
      "3",                  // airports
      "19", "23", "24", "34", "32", "35", "43", "46"};
  // Section table in an order unlike the processing order.
  EXPECT_EQ(HandlerOrder({0x2E, 0x2B, 0x23, 0x20, 0x22, 0x18, 0x17, 0x13, 0x03, 0x2C, 0x27, 0x25}), expected);
}

TEST(RunHandlers, NoAirportPassWithoutNameList) {
  // Without type 0x27 the handlers of 0x03 and 0x2C are not called either: five sections go in,
  // and only 19, 23 and 34 come out, each without the pass suffix.
  EXPECT_EQ(HandlerOrder({0x13, 0x03, 0x22, 0x17, 0x2C}),
            (std::vector<std::string>{"19", "23", "34"}));
  // A name list without airports runs nothing of the airport pass.
  EXPECT_EQ(HandlerOrder({0x27, 0x13}), (std::vector<std::string>{"19"}));
}

// Runs ProcessSubsections with a recorder for section 0 of the built file.
struct Processed {
  std::vector<Call> calls;
  std::string alerts;
};
Processed Process(const Bytes& bytes) {
  LoadedRun loaded(bytes);
  // The section table starts at 0x38 with 20 bytes per entry, so this view is section 0, which the
  // built file must have. The recorder goes straight to ProcessSubsections; no scan and no handler
  // slot is involved.
  RecordingHandler handler(loaded.run, *loaded.run.InputImage.sub(0x38, 20));
  tarnwick::ProcessSubsections(loaded.run, handler);
  return {handler.calls, loaded.Err()};
}

TEST(ProcessSubsections, NormalFormCallsOncePerEntry) {
  FsxBuilder builder;
  auto& s = builder.AddSection(0x13);
  FsxBuilder::AddSubsection(s, 0x1234, 3, Bytes(10, 1));
  FsxBuilder::AddSubsection(s, 0x99, 0, {});
  Bytes bytes = builder.Build();
  auto p = Process(bytes);
  // The second entry has count 0 and no data, yet it is still handed on, with size 0. Skipping
  // empty subsections is not the job of the table walk.
  EXPECT_EQ(p.calls, (std::vector<Call>{{0x1234, 3, builder.dataOffsets[0][0], 10},
                                        {0x99, 0, builder.dataOffsets[0][1], 0}}));
  EXPECT_EQ(p.alerts, "");
}

TEST(ProcessSubsections, ZeroEntriesNeverCall) {
  FsxBuilder builder;
  builder.AddSection(0x25);
  EXPECT_TRUE(Process(builder.Build()).calls.empty());
}

TEST(ProcessSubsections, TwoLevelFormCallsPerBlockWithZeroIdAndCount) {
  FsxBuilder builder;
  auto& s = builder.AddTwoLevelSection(0x20);
  FsxBuilder::AddBlocks(s, {Bytes(8, 1), Bytes(12, 2), Bytes(4, 3)});
  FsxBuilder::AddBlocks(s, {Bytes(6, 4)});
  Bytes bytes = builder.Build();
  auto& off = builder.dataOffsets[0];
  // Two entries with three and one blocks give four calls, in block order. The block's own size is
  // passed on, not a sum per entry.
  EXPECT_EQ(Process(bytes).calls,
            (std::vector<Call>{{0, 0, off[0], 8}, {0, 0, off[1], 12}, {0, 0, off[2], 4}, {0, 0, off[3], 6}}));

  // Geopol uses the same form; an entry may point at blocks of another entry,
  // which are handed on once.
  FsxBuilder geopol;
  auto& g = geopol.AddTwoLevelSection(0x23);
  FsxBuilder::AddBlocks(g, {Bytes(8, 1), Bytes(9, 1)});
  FsxBuilder::AddBlocks(g, {});
  Bytes gbytes = geopol.Build();
  // Subsection entries are 16 bytes, so the second follows at +16. The builder left it empty; the
  // two writes make it point at block 1, the 9-byte block that the first entry already covers. The
  // block must still appear only once in the calls.
  uint32_t second = geopol.subsectionTableOffsets[0] + 16;
  fixture::Put32(gbytes, second + 4, 1);  // one block ...
  fixture::Put32(gbytes, second + 8, 1);  // ... starting at block 1
  auto& goff = geopol.dataOffsets[0];
  EXPECT_EQ(Process(gbytes).calls, (std::vector<Call>{{0, 0, goff[0], 8}, {0, 0, goff[1], 9}}));
}

// Damaged tables: each is reported once with its offset and skipped; the
// rest of the file is still processed.
TEST(ProcessSubsections, DamagedTablesAreReportedAndSkipped) {
  FsxBuilder builder;
  auto& s = builder.AddSection(0x13);
  FsxBuilder::AddSubsection(s, 1, 1, Bytes(4, 0));
  FsxBuilder::AddSubsection(s, 2, 1, Bytes(4, 0));
  const Bytes good = builder.Build();
  const uint32_t table = builder.subsectionTableOffsets[0];
  // Both subsections hold 4 bytes, one directly after the other, so `data1 - 4` in the cases is
  // the data offset of the first.
  const uint32_t data1 = builder.dataOffsets[0][1];
  const uint32_t fileSize = static_cast<uint32_t>(good.size());

  auto hex = [](uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return std::string(text);
  };
  struct Case {
    const char* name;
    // In the section entry at 0x38, +8 is the subsection count and +12 the table offset. In a
    // 16-byte subsection entry, +8 is the data offset and +12 the size, so `table + 16 + 12` is
    // the size of the second subsection.
    size_t at;        // field to break
    uint32_t value;
    std::vector<Call> calls;
    std::string alerts;
  };
  // A count of 0x10000000 times 16 bytes is 2^32, which is 0 in 32 bits, so a range check in
  // 32-bit arithmetic would let it pass. A size of `fileSize - data1` ends exactly at the file end
  // and is accepted; one byte more is damage. A bad second entry leaves the call for the first in
  // place.
  const std::vector<Case> cases = {
      {"subsection count past the file", 0x38 + 8, 0x10000000, {},
       "Tarnwick: Error: damaged subsection table at offset " + hex(table) + ", skipped\n"},
      {"subsection table offset past the file", 0x38 + 12, fileSize, {},
       "Tarnwick: Error: damaged subsection table at offset " + hex(fileSize) + ", skipped\n"},
      {"data one byte past the end", table + 16 + 12, fileSize - data1 + 1, {{1, 1, data1 - 4, 4}},
       "Tarnwick: Error: damaged subsection at offset " + hex(table + 16) + ", skipped\n"},
      {"data exactly to the end", table + 16 + 12, fileSize - data1, {{1, 1, data1 - 4, 4}, {2, 1, data1, fileSize - data1}}, ""},
      {"data offset wraps", table + 16 + 8, 0xFFFFFFF0u, {{1, 1, data1 - 4, 4}},
       "Tarnwick: Error: damaged subsection at offset " + hex(table + 16) + ", skipped\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case breaks a fresh copy, so exactly one field is wrong at a time.
    Bytes bytes = good;
    fixture::Put32(bytes, c.at, c.value);
    auto p = Process(bytes);
    EXPECT_EQ(p.calls, c.calls);
    EXPECT_EQ(p.alerts, c.alerts);
  }
}

TEST(ProcessSubsections, DamagedBlockListAndBlock) {
  FsxBuilder builder;
  auto& s = builder.AddTwoLevelSection(0x20);
  FsxBuilder::AddBlocks(s, {Bytes(8, 1)});
  FsxBuilder::AddBlocks(s, {Bytes(8, 2)});
  const Bytes good = builder.Build();
  const uint32_t table = builder.subsectionTableOffsets[0];
  // The block list follows the two 16-byte entries. A block's size stands at +4 of its list entry.
  const uint32_t blocks = table + 32;
  auto& off = builder.dataOffsets[0];

  Bytes longList = good;
  fixture::Put32(longList, table + 4, 0x40000000);  // first entry announces far too many blocks
  auto p = Process(longList);
  // Only the first entry is lost; the block of the second is still handed on. The alert names the
  // subsection entry for a bad list, but the block's own list entry for a bad block.
  EXPECT_EQ(p.calls, (std::vector<Call>{{0, 0, off[1], 8}}));
  char alert[128];
  std::snprintf(alert, sizeof alert, "Tarnwick: Error: damaged subsection block list at offset 0x%X, skipped\n", table);
  EXPECT_EQ(p.alerts, alert);

  Bytes farBlock = good;
  fixture::Put32(farBlock, blocks + 4, 0x7FFFFFFF);  // block 0 size past the file
  p = Process(farBlock);
  EXPECT_EQ(p.calls, (std::vector<Call>{{0, 0, off[1], 8}}));
  std::snprintf(alert, sizeof alert, "Tarnwick: Error: damaged subsection block at offset 0x%X, skipped\n", blocks);
  EXPECT_EQ(p.alerts, alert);
}

TEST(ScanSections, SectionTablePastTheFileIsSkipped) {
  Bytes bytes = WithSections({0x13, 0x25});
  struct Case {
    uint32_t count;
    bool damaged;
  };
  // Two entries fit exactly; three reach one entry past the end.
  const Case cases[] = {{2, false}, {3, true}, {0xFFFFFFFF, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    // Cuts the file right behind two 20-byte entries, at 0x38 + 40 = 96 bytes. A count of
    // 0xFFFFFFFF, computed in 32 bits, would give a table end of 0x24, inside the file, so it too
    // catches a range check that overflows.
    Bytes b(bytes.begin(), bytes.begin() + 0x38 + 40);
    fixture::Put32(b, 0x14, c.count);
    fixture::TempDir dir;
    auto r = fixture::RunTarnwickOn(dir, b);
    EXPECT_EQ(r.exitCode, 0);
    if (c.damaged) {
      EXPECT_EQ(r.err, "Tarnwick: Error: damaged section table at offset 0x38, skipped\n");
      // A damaged table is dropped as a whole: the two entries that do fit are not read either.
      EXPECT_EQ(r.out.find("File contains"), std::string::npos);
    } else {
      EXPECT_EQ(r.err, "");
      EXPECT_NE(r.out.find("File contains VOR/ILS data\nFile contains scenery object data\n"), std::string::npos);
    }
    EXPECT_EQ(r.xml, fixture::TarnwickPrologue(dir.file("in.bgl")) + fixture::TarnwickEpilogue());
  }
}

TEST(ReportDamage, EachStructureOnce) {
  // Offset 0x40 lies behind these 0x38 bytes, which does not matter, since the report depends on
  // name and offset alone. The same pair is silent the second time; another name at the same
  // offset is reported.
  LoadedRun loaded(Bytes(0x38, 0));
  tarnwick::ReportDamage(loaded.run, "subsection", 0x40);
  tarnwick::ReportDamage(loaded.run, "subsection", 0x40);
  tarnwick::ReportDamage(loaded.run, "record", 0x40);
  EXPECT_EQ(loaded.Err(),
            "Tarnwick: Error: damaged subsection at offset 0x40, skipped\n"
            "Tarnwick: Error: damaged record at offset 0x40, skipped\n");
}

}  // namespace

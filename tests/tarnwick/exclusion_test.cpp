/*
 * Builds small BGL files in memory, runs Tarnwick on them and compares the full result: exit code,
 * XML, console text and error text. One test gives each flag word a file of its own, the other
 * puts complete and incomplete records into several subsections of one section. Expected XML is
 * joined from the shared edge lines and the ending that a flag word produces, then set between the
 * runner's prologue and epilogue.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/fsx_builder.h"
#include "tests/support/fsx_object_records.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/xml_check.h"

namespace {

using fixture::Bytes;
using fixture::Crlf;
using fixture::FsxBuilder;

constexpr uint32_t kExclusionSection = 0x2E;

// Four different edges, so each attribute shows which edge it came from.
const fixture::ExclusionEdges kEdges = {
    /*westLon=*/0, /*northLat=*/100000000, /*eastLon=*/500000000, /*southLat=*/268435456};
// The element's tag is left open here, because what follows depends on the flags. Minimum latitude
// comes from southLat (268435456 gives N00) and maximum from northLat, while the longitudes run
// from westLon to eastLon.
const char* const kEdgeLines =
    "<ExclusionRectangle\n"
    "  latitudeMinimum=\"N00 0.00000\"\n"
    "  latitudeMaximum=\"N56 28.34324\"\n"
    "  longitudeMinimum=\"W180 0.00000\"\n"
    "  longitudeMaximum=\"E043 31.04507\"\n";

std::string ConsoleFor(const fixture::TempDir& dir) {
  return "Program Tarnwick  version 2006-12-01\nAnalyzing file " + dir.file("in.bgl") +
         "\nFile contains exclusion data\n";
}

void ExpectWellFormed(const std::string& xml) {
  std::string report;
  EXPECT_TRUE(fixture::XmlIsWellFormed(xml, &report)) << report;
}

TEST(Exclusion, FlagWords) {
  struct Case {
    uint16_t flags;
    const char* flagLines;
  };
  // Bits 4 to 11 each add one line, in bit order. 0x0A40 has bits 6, 9 and 11 set and so gives
  // generic building, trigger and extrusion bridge. The exact value 8 also ends differently, with
  // "/>" on the attribute's own line.
  const Case cases[] = {
      {0x0008, "  excludeAllObjects=\"TRUE\"/>\n\n"},
      {0x0000, "  excludeAllObjects=\"FALSE\"\n/>\n\n"},
      {0x0018, "  excludeAllObjects=\"FALSE\"\n  excludeBeaconObjects=\"TRUE\"\n/>\n\n"},
      {0x0FF0,
       "  excludeAllObjects=\"FALSE\"\n"
       "  excludeBeaconObjects=\"TRUE\"\n"
       "  excludeEffectObjects=\"TRUE\"\n"
       "  excludeGenericBuildingObjects=\"TRUE\"\n"
       "  excludeLibraryObjects=\"TRUE\"\n"
       "  excludeTaxiwaySignObjects=\"TRUE\"\n"
       "  excludeTriggerObjects=\"TRUE\"\n"
       "  excludeWindsockObjects=\"TRUE\"\n"
       "  excludeExtrusionBridgeObjects=\"TRUE\"\n"
       "/>\n\n"},
      // Bits 0 to 3 and 12 to 15 are not read; only the exact value 8 means all.
      {0xF00F, "  excludeAllObjects=\"FALSE\"\n/>\n\n"},
      {0x0408, "  excludeAllObjects=\"FALSE\"\n  excludeWindsockObjects=\"TRUE\"\n/>\n\n"},
      {0x0A40,
       "  excludeAllObjects=\"FALSE\"\n"
       "  excludeGenericBuildingObjects=\"TRUE\"\n"
       "  excludeTriggerObjects=\"TRUE\"\n"
       "  excludeExtrusionBridgeObjects=\"TRUE\"\n"
       "/>\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    FsxBuilder file;
    FsxBuilder::AddSubsection(file.AddSection(kExclusionSection), 0, 1, fixture::ExclusionRecord(c.flags, kEdges));
    fixture::TempDir dir;
    auto r = fixture::RunTarnwickOn(dir, file.Build());
    EXPECT_EQ(r.exitCode, 0);
    // Only the record text goes through Crlf; the prologue and epilogue are joined as the fixture
    // returns them.
    EXPECT_EQ(r.xml, fixture::TarnwickPrologue(dir.file("in.bgl")) + Crlf(std::string(kEdgeLines) + c.flagLines) +
                         fixture::TarnwickEpilogue());
    EXPECT_EQ(r.out, ConsoleFor(dir));
    EXPECT_EQ(r.err, "");
    ExpectWellFormed(r.xml);
  }
}

// Records are packed 20 bytes apart, over every subsection. Bytes at a
// subsection's end that make no whole record are reported and not read; the
// run goes on with the next subsection.
TEST(Exclusion, WholeRecordsOnlyAndLeftoverBytesReported) {
  auto twoRecords = [] {
    Bytes data = fixture::ExclusionRecord(0x0008, kEdges);
    Bytes second = fixture::ExclusionRecord(0x0010, kEdges);
    data.insert(data.end(), second.begin(), second.end());
    return data;
  };
  Bytes withTail = twoRecords();
  withTail.insert(withTail.end(), {0x08, 0x00, 0x00, 0x00, 0x01});  // 45 bytes
  Bytes tooShort = fixture::ExclusionRecord(0x0008, kEdges);
  tooShort.pop_back();  // 19 bytes

  FsxBuilder file;
  auto& section = file.AddSection(kExclusionSection);
  FsxBuilder::AddSubsection(section, 0, 2, twoRecords());
  // This subsection is added with 3, though its 45 bytes hold two whole records and 5 bytes more,
  // so the data length must limit the reading.
  FsxBuilder::AddSubsection(section, 0, 3, withTail);
  FsxBuilder::AddSubsection(section, 0, 1, tooShort);
  // An empty subsection has no leftover bytes, so it adds neither XML nor an error line.
  FsxBuilder::AddSubsection(section, 0, 0, {});
  FsxBuilder::AddSubsection(section, 0, 1, fixture::ExclusionRecord(0x0000, kEdges));
  Bytes bgl = file.Build();
  fixture::TempDir dir;
  auto r = fixture::RunTarnwickOn(dir, bgl);

  const std::string all = std::string(kEdgeLines) + "  excludeAllObjects=\"TRUE\"/>\n\n";
  const std::string beacons =
      std::string(kEdgeLines) + "  excludeAllObjects=\"FALSE\"\n  excludeBeaconObjects=\"TRUE\"\n/>\n\n";
  const std::string none = std::string(kEdgeLines) + "  excludeAllObjects=\"FALSE\"\n/>\n\n";
  // Damaged data does not make the run fail: the exit code stays 0 and the errors show only in the
  // error text.
  EXPECT_EQ(r.exitCode, 0);
  // The first two subsections give an "all" and a "beacons" record each, the 19-byte and the empty
  // one give nothing, and the last gives "none".
  EXPECT_EQ(r.xml, fixture::TarnwickPrologue(dir.file("in.bgl")) + Crlf(all + beacons + all + beacons + none) +
                       fixture::TarnwickEpilogue());
  EXPECT_EQ(r.out, ConsoleFor(dir));
  char expectedErr[256];
  // Each offset is where the unread bytes start: after two records of 20 bytes in the second
  // subsection, hence 40, and at the very beginning of the third.
  std::snprintf(expectedErr, sizeof expectedErr,
                "Tarnwick: Error: damaged exclusion record at offset 0x%X, skipped\n"
                "Tarnwick: Error: damaged exclusion record at offset 0x%X, skipped\n",
                file.dataOffsets[0][1] + 40, file.dataOffsets[0][2]);
  EXPECT_EQ(r.err, expectedErr);
  ExpectWellFormed(r.xml);
}

}  // namespace

// The scenery objects of the newest simulator: windsocks of record id 0x18
// and SimObjects (0x19) inside their SceneryObject frames, records that
// start at odd offsets, and records too short for their data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fsx_msfs_records.h"
#include "tests/support/fsx_scenery_records.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xml_check.h"
#include "tests/tarnwick/airport_fixture.h"

namespace fixture::msfs {
namespace {

using airports::DamageLine;
using airports::ExpectWellFormed;

constexpr const char* kSubsectionHead = "<!-- object subsection -->\n<!-- QUAD 0, QMID11: row 0 column 0 -->\n\n";

// The frame of an object with the default ObjectHead around `inner`.
std::string Frame(const std::string& inner) {
  return "<SceneryObject\n  lat=\"N00 0.00000\"\n  lon=\"E000 0.00000\"\n  alt=\"0.0000M\"\n"
         "  altitudeIsAgl=\"FALSE\"\n  pitch=\"0.00\"\n  bank=\"0.00\"\n  heading=\"0.00\"\n"
         "  imageComplexity=\"NORMAL\">\n" +
         inner + "</SceneryObject>\n\n";
}

TEST(MsfsObjects, WindsocksAndSimObjectsInTheirFrames) {
  ObjectHead head;
  // A title of odd length makes the record odd, so the next one starts at an odd offset.
  std::vector<Bytes> records = {
      WindsockRecord(head, 4.572f, 2.7432f),
      SimObjectRecord(head, 0.75f, "Asobo XCub"),
      SimObjectRecord(head, 1.0f, "Bonanza G36 Asobo"),
      WindsockRecord(head, 10.0f, 4.0f),
      SimObjectRecord(head, 1.0f, "A&B \"tee\""),
  };
  ASSERT_EQ(records[2].size() % 2, 1u);
  TempDir dir;
  TarnwickResult r = RunTarnwickOn(dir, SceneryObjectFile(records));
  EXPECT_EQ(r.xml, TarnwickXml(dir.file("in.bgl"),
                               kSubsectionHead + Frame("  <Windsock poleHeight=\"4.572\"\n    sockLength=\"2.7432\"/>\n") +
                                   Frame("  <SimObject containerTitle=\"Asobo XCub\"\n    scale=\"0.75\"/>\n") +
                                   Frame("  <SimObject containerTitle=\"Bonanza G36 Asobo\"\n    scale=\"1\"/>\n") +
                                   Frame("  <Windsock poleHeight=\"10\"\n    sockLength=\"4\"/>\n") +
                                   Frame("  <SimObject containerTitle=\"A&amp;B &quot;tee&quot;\"\n"
                                         "    scale=\"1\"/>\n")));
  EXPECT_EQ(r.err, "");
  ExpectWellFormed(r.xml);
}

TEST(MsfsObjects, RecordsTooShortForTheirDataKeepTheirFrames) {
  ObjectHead head;
  Bytes shortWindsock = SceneryRecord(0x18, head, Bytes(7, 0));  // pole height and 3 bytes of the sock length
  struct Case {
    const char* what;
    Bytes record;
    const char* damage;
    size_t damageAt;  // from the record's start
  };
  const Case cases[] = {
      {"windsock without its sock length", shortWindsock, "windsock record", 0},
      {"SimObject without its title length", SceneryRecord(0x19, head, Bytes(7, 0)), "SimObject record", 0},
      {"title longer than the record", SimObjectRecord(head, 1.0f, "Asobo", 8), "SimObject title", 0x34},
      {"title length near 2^32", SimObjectRecord(head, 1.0f, "Asobo", 0xFFFFFFFF), "SimObject title", 0x34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = SceneryObjectFile({c.record, WindsockRecord(head, 3.5f, 1.8f)});
    TempDir dir;
    TarnwickResult r = RunTarnwickOn(dir, file);
    // The record's own size still leads to the next record.
    EXPECT_EQ(r.xml, TarnwickXml(dir.file("in.bgl"), kSubsectionHead + Frame("") +
                                                         Frame("  <Windsock poleHeight=\"3.5\"\n    sockLength=\"1.8\"/>\n")));
    size_t recordAt = file.size() - c.record.size() - WindsockRecord(head, 3.5f, 1.8f).size();
    EXPECT_EQ(r.err, DamageLine(c.damage, recordAt + c.damageAt));
    ExpectWellFormed(r.xml);
  }
}

}  // namespace
}  // namespace fixture::msfs

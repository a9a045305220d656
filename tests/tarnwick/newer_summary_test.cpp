// The airport summary of current editors and newer compilers (section
// 0xAA): the Services of its airport, beside the summary of section 0x2C and
// the fuel word of the airport record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fsx_airport_records.h"
#include "tests/support/fsx_newer_records.h"
#include "tests/support/fsx_waypoint_records.h"
#include "tests/tarnwick/newer_fixture.h"

namespace fixture::newer {
namespace {

TEST(NewerAirportSummary, ServicesFromSection0xAA) {
  const std::string jet =
      "  <Services>\n    <Fuel type=\"73\"\n      availability=\"YES\"/>\n  </Services>\n\n";
  struct Case {
    const char* name;
    std::vector<AirportFileParts::CountedSection> sections;
    uint32_t recordFuel;
    std::string services;
    bool damaged;
  };
  const Case cases[] = {
      // The record's own word would give no fuel; the summary's does.
      {"the 0xAA entry", {{0xAA, 1, NewerAirportSummaryRecord(packed::Ident("KSEA"), 0xC0000003)}}, 0, jet, false},
      {"an 0xAA entry of another airport", {{0xAA, 1, NewerAirportSummaryRecord(packed::Ident("KBFI"), 3)}}, 0, "",
       false},
      {"a 0x2C entry comes first",
       {{0x2C, 1, AirportSummaryRecord(packed::Ident("KSEA"), 3)},
        {0xAA, 1, NewerAirportSummaryRecord(packed::Ident("KSEA"), 0x0C)}},
       0, jet, false},
      {"an 0xAA record too short for its fuel word",
       {{0xAA, 1, AirportSubrecord(0x00AA, Bytes(0x20, 0))}}, 3, jet, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirportFields f = airports::Airport();
    f.fuelWord = c.recordFuel;
    AirportFileParts parts = KseaRun::Parts(Record::Newer, {}, f, {});
    parts.countedSections = c.sections;
    AirportRun run(parts);
    EXPECT_EQ(run.result.xml, run.Xml(airports::kSubsection + airports::AirportXml(c.services)));
    EXPECT_EQ(run.result.out, run.Console());
    if (c.damaged) {
      EXPECT_NE(run.result.err.find("damaged airport summary record"), std::string::npos) << run.result.err;
    } else {
      EXPECT_EQ(run.result.err, "");
    }
  }
}

}  // namespace
}  // namespace fixture::newer

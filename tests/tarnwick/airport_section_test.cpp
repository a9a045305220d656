// The airport section: the subsection walk and its messages, the Airport
// head and Tower, the subrecord dispatch, fuel services, and the airport's
// own NDBs and waypoints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fsx_airport_records.h"
#include "tests/support/fsx_builder.h"
#include "tests/support/fsx_navaid_records.h"
#include "tests/support/fsx_scenery_records.h"
#include "tests/support/fsx_waypoint_records.h"
#include "tests/tarnwick/airport_fixture.h"

namespace fixture::airports {
namespace {

// For the test that builds its file without AirportRun, whose Console() brings its own banner.
const std::string kBanner = "Program Tarnwick  version 2006-12-01\n";

// --- Head and tower ---

TEST(AirportHead, TrafficScalarTestRadiusAndTowerInBothModes) {
  // The head is split where the modes and the traffic value make a difference, so each case can
  // put its own lines between the two fixed parts.
  const std::string beforeTraffic =
      "<Airport ident=\"KSEA\"\n  region=\"KSEA region\"\n  country=\"KSEA country\"\n  state=\"KSEA state\"\n"
      "  city=\"KSEA city\"\n  name=\"KSEA name\"\n  lat=\"N56 28.34324\"\n  lon=\"E043 31.04507\"\n"
      "  alt=\"123.46M\"\n";
  const std::string magvar = "  magvar=\"-17.50\">\n\n";
  // The codes lie one step from a round position: latitude 268435455 is one below the equator's
  // code, about 0.00002 minutes north, and longitude 1 is one above the code of W180. The end of
  // the tag is left open because normal mode writes a separate end tag and -fs9 closes the element
  // at once.
  const std::string tower = "  <Tower\n    lat=\"N00 0.00002\"\n    lon=\"W179 59.99997\"\n    alt=\"45.60M\"";
  struct Case {
    const char* name;
    bool fs9;
    uint8_t traffic;
    bool withTower;
    std::string expected;
  };
  // 0xFF stands for no traffic scalar, so 254 is the largest real value. 254 / 255 is 0.996 and
  // rounds to 1.00, where a division by 256 would give 0.99; 128 gives 0.50. A value of 0 must
  // still be written, since it is not the same as having none.
  const Case cases[] = {
      {"normal mode, no traffic scalar, no tower", false, 0xFF, false,
       beforeTraffic + "  airportTestRadius=\"4000M\"\n" + magvar},
      {"normal mode, traffic 128, tower", false, 128, true,
       beforeTraffic + "  trafficScalar=\"0.50\"\n  airportTestRadius=\"4000M\"\n" + magvar + tower +
           ">\n  </Tower>\n"},
      {"normal mode, traffic 254 rounds up", false, 254, false,
       beforeTraffic + "  trafficScalar=\"1.00\"\n  airportTestRadius=\"4000M\"\n" + magvar},
      {"normal mode, traffic 0", false, 0, false,
       beforeTraffic + "  trafficScalar=\"0.00\"\n  airportTestRadius=\"4000M\"\n" + magvar},
      {"-fs9, no traffic scalar: the comment holds the test radius alone", true, 0xFF, true,
       beforeTraffic + "<!--\n  airportTestRadius=\"4000M\"\n-->\n" + magvar + tower + "/>\n"},
      {"-fs9, traffic 128: the comment holds both lines", true, 128, false,
       beforeTraffic + "<!--\n  trafficScalar=\"0.50\"\n  airportTestRadius=\"4000M\"\n-->\n" + magvar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirportFields f = Airport();
    f.traffic = c.traffic;
    // Without these fields the record keeps its defaults, which mean no tower.
    if (c.withTower) {
      f.towerLatitude = 268435455;
      f.towerLongitude = 1;
      f.towerAltitudeMm = 45600;
    }
    AirportRun run(SeattleParts({}, f), c.fs9);
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_EQ(run.result.xml, run.Xml(kSubsection + c.expected + "</Airport>\n\n"));
    EXPECT_EQ(run.result.out, run.Console());
    EXPECT_EQ(run.result.err, "");
    // With -fs9 the comment stands inside the start tag of Airport, which XML does not allow, so
    // only normal mode is checked.
    if (!c.fs9) ExpectWellFormed(run.result.xml);
  }
}

TEST(AirportHead, NameListTextsAreEscaped) {
  // The arguments run name, city, state, country, region, the reverse of the order in the output.
  // The apostrophe in the city stays as it is, because the attributes stand in double quotes; &,
  // <, > and the double quote are replaced.
  NameList list = SingleAirportNameList("KSEA", "A&M <\"Field\">", "Tom's & Jerry's", "<S>", "\"C\"", "R&R");
  AirportFileParts parts = SeattleParts({});
  parts.nameList = list;
  AirportRun run(parts);
  EXPECT_EQ(run.result.xml,
            run.Xml(std::string(kSubsection) +
                    "<Airport ident=\"KSEA\"\n  region=\"R&amp;R\"\n  country=\"&quot;C&quot;\"\n"
                    "  state=\"&lt;S&gt;\"\n  city=\"Tom's &amp; Jerry's\"\n"
                    "  name=\"A&amp;M &lt;&quot;Field&quot;&gt;\"\n"
                    "  lat=\"N56 28.34324\"\n  lon=\"E043 31.04507\"\n  alt=\"123.46M\"\n"
                    "  airportTestRadius=\"4000M\"\n  magvar=\"-17.50\">\n\n</Airport>\n\n"));
  ExpectWellFormed(run.result.xml);
}

TEST(AirportHead, SubsectionIdGivesTheQmidComment) {
  AirportFileParts parts = SeattleParts({});
  // The other tests use id 0, whose quad, row and column are all 0; here each of the three differs
  // from 0.
  parts.subsectionId = 0x2F;  // quad 1, row 3, column 3
  AirportRun run(parts);
  EXPECT_EQ(run.result.xml, run.Xml("<!-- airport subsection -->\n<!-- QUAD 1, QMID9: row 3 column 3 -->\n\n" +
                                    AirportXml("")));
  ExpectWellFormed(run.result.xml);
}

// --- Subrecords that write nothing, unknown ones, damaged ones ---

TEST(AirportDispatch, SubrecordsWithoutElementAndUnknownOnes) {
  struct Case {
    const char* name;
    uint16_t id;
    bool unknown;
  };
  // Known ids without an element must be passed over silently, while the others leave a comment.
  // 0x0066 has a meaning only behind a tower, and this airport has none.
  const Case cases[] = {
      {"the airport's name", 0x0019, false},
      {"0x001B", 0x001B, false},
      {"0x003B", 0x003B, false},
      {"unknown id", 0x0005, true},
      {"tower object without a tower", 0x0066, true},
      {"largest id", 0xFFFF, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Between two unknown subrecords, so that the place of each is seen.
    std::vector<Bytes> subs = {AirportSubrecord(0x0001, {}), AirportSubrecord(c.id, Bytes(10, 0x19)),
                               AirportSubrecord(0x0002, Bytes(1, 0))};
    AirportRun run(SeattleParts(subs));
    // Takes id and size as the hex text expected in the output. The sizes include the 6-byte head:
    // no payload gives 6, ten bytes give 16, written 10, and one byte gives 7. It reads the
    // offsets from `run`, so it has to follow the run.
    auto comment = [&](const char* id, size_t index, const char* size) {
      char line[160];
      std::snprintf(line, sizeof line, "<!-- unknown type of subrecord in airport, Id = %s, Offset = %zX, size = %s -->\n",
                    id, SubrecordOffset(run, subs, index), size);
      return std::string(line);
    };
    char id[8];
    std::snprintf(id, sizeof id, "%X", c.id);
    // A silent subrecord still has to be stepped over by its full 16 bytes: the third one stands
    // at 0x38 + 6 + 16 = 0x4E from the start of the record, and its comment shows that offset.
    std::string middle = c.unknown ? comment(id, 1, "10") : "";
    EXPECT_EQ(run.result.xml, run.Xml(kSubsection + AirportXml(comment("1", 0, "6") + middle + comment("2", 2, "7"))));
    EXPECT_EQ(run.result.err, "");
    ExpectWellFormed(run.result.xml);
  }
}

TEST(AirportDispatch, NameSubrecordFirstStandsBeforeTheTower) {
  AirportFields f = Airport();
  // A tower position makes the Tower appear; its altitude stays 0 and is written as 0.00M.
  f.towerLatitude = kLatitude;
  f.towerLongitude = kLongitude;
  // The name subrecord writes nothing itself. The unknown one behind it shows that the Tower is
  // written before the walk goes on; it lies 6 + 4 bytes after the first, at 0x42 from the start
  // of the record.
  std::vector<Bytes> subs = {AirportSubrecord(0x0019, {'S', 'e', 'a', 0}), AirportSubrecord(0x0007, {})};
  AirportRun run(SeattleParts(subs, f));
  char unknown[160];
  std::snprintf(unknown, sizeof unknown,
                "<!-- unknown type of subrecord in airport, Id = 7, Offset = %zX, size = 6 -->\n",
                SubrecordOffset(run, subs, 1));
  EXPECT_EQ(run.result.xml,
            run.Xml(kSubsection + AirportXml("  <Tower\n    lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"\n"
                                             "    alt=\"0.00M\">\n  </Tower>\n" +
                                             std::string(unknown))));
  EXPECT_EQ(run.result.err, "");
  ExpectWellFormed(run.result.xml);
}

// A tower object that is not a library object writes nothing into the XML
// (its writer tells the console), so the stepping alone is seen here.
Bytes TowerObject(uint16_t objectId) {
  ByteBuilder b;
  // Four zero bytes come first, then the object with its own id and its own size. That size of
  // 0x40 counts from the object's id, so 0x40 - 4 bytes follow the two fields. With the 6-byte
  // head the whole subrecord takes 6 + 4 + 0x40 = 0x4A bytes.
  b.zeros(4).u16(objectId).u16(0x40).zeros(0x40 - 4);
  return AirportSubrecord(0x0066, b.bytes());
}

TEST(AirportDispatch, TowerObjectsDirectlyAfterTheTowerHeadGoToTheTower) {
  AirportFields f = Airport();
  f.towerLatitude = kLatitude;
  f.towerLongitude = kLongitude;
  const std::string tower =
      "  <Tower\n    lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"\n    alt=\"0.00M\">\n  </Tower>\n";
  // After the name subrecord too; a tower object after another subrecord is unknown.
  std::vector<Bytes> subs = {AirportSubrecord(0x0019, {'S', 0}), TowerObject(0x000A), TowerObject(0x000A),
                             AirportSubrecord(0x0005, {}), TowerObject(0x000A)};
  AirportRun run(SeattleParts(subs, f));
  // The first two objects belong to the tower and leave no trace, but their sizes count in the
  // offsets: 0x38 + 8 + 2 * 0x4A = 0xD4 for the unknown subrecord and 0xDA for the last object.
  // That last one has the same bytes as the others and is unknown only because of its place.
  EXPECT_EQ(run.result.xml,
            run.Xml(kSubsection + AirportXml(tower + UnknownComment(0x0005, SubrecordOffset(run, subs, 3), 6) +
                                             UnknownComment(0x0066, SubrecordOffset(run, subs, 4), 0x4A))));
  ExpectWellFormed(run.result.xml);
}

TEST(AirportDispatch, TowerObjectThatDoesNotFitEndsTheWalk) {
  // The tower writer steps by the low half of the size: 0 here, below the
  // head. It reports the damage; the Tower and the Airport are still closed.
  AirportFields f = Airport();
  f.towerLatitude = kLatitude;
  f.towerLongitude = kLongitude;
  Bytes object = TowerObject(0x000B);
  // The size is a 32-bit field behind the 16-bit id, hence offset 2. 0x10000 has a low half of 0.
  Put32(object, 2, 0x10000);
  // The second subrecord is a probe: if the walk went on, its comment would show up in the XML.
  AirportRun run(SeattleParts({object, AirportSubrecord(0x0005, {})}, f));
  EXPECT_EQ(run.result.xml,
            run.Xml(kSubsection + AirportXml("  <Tower\n    lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"\n"
                                             "    alt=\"0.00M\">\n  </Tower>\n")));
  ExpectWellFormed(run.result.xml);
}

TEST(AirportDispatch, DamagedSubrecordEndsTheWalkAndTheAirportIsClosed) {
  // Laid first in each case, so that the output shows the walk had begun and that what was written
  // before the damage stays.
  const Bytes unknown = AirportSubrecord(0x0005, {});
  struct Case {
    const char* name;
    Bytes damaged;  // laid after `unknown`, as the airport's last bytes
    bool withTower;
  };
  auto sized = [](uint32_t size) {
    // The subrecord really takes 6 + 18 = 24 bytes; only the size field is changed. As it is the
    // last of its airport, a size of 25 reaches just one byte past the record.
    Bytes b = AirportSubrecord(0x0011, Bytes(18, 0));
    Put32(b, 2, size);
    return b;
  };
  const Case cases[] = {
      {"size 0", sized(0), false},
      {"size below the head", sized(5), false},
      {"size past the airport record", sized(25), true},
      {"head cut by the end of the record", Bytes{0x11, 0x00, 0x18}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirportFields f = Airport();
    if (c.withTower) f.towerLatitude = kLatitude, f.towerLongitude = kLongitude;
    std::vector<Bytes> subs = {unknown, c.damaged};
    AirportFileParts parts = SeattleParts(subs, f);
    // The next airport of the subsection is still written.
    parts.airports.push_back(AirportRecordBytes(Airport("KBFI")));
    parts.names.push_back("KBFI");
    AirportRun run(parts);
    char comment[160];
    std::snprintf(comment, sizeof comment,
                  "<!-- unknown type of subrecord in airport, Id = 5, Offset = %zX, size = 6 -->\n",
                  SubrecordOffset(run, subs, 0));
    std::string tower = c.withTower ? "  <Tower\n    lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"\n"
                                      "    alt=\"0.00M\">\n  </Tower>\n"
                                    : "";
    // The damage stays within its airport: KSEA is closed properly and KBFI follows as if nothing
    // had happened.
    EXPECT_EQ(run.result.xml,
              run.Xml(kSubsection + AirportXml(tower + comment) + AirportXml("", "KBFI")));
    // One line only, with the offset of the damaged subrecord: 0x38 + 6 = 0x3E from the start of
    // the first airport.
    EXPECT_EQ(run.result.err, DamageLine("airport subrecord", SubrecordOffset(run, subs, 1)));
    ExpectWellFormed(run.result.xml);
  }
}

TEST(AirportSubsection, DamagedAirportRecordsEndTheSubsection) {
  // An airport without subrecords is the fixed part alone, 0x38 bytes.
  const Bytes good = AirportRecordBytes(Airport());
  struct Case {
    const char* name;
    Bytes second;
  };
  auto sized = [](uint32_t size) {
    // Size 0x37 is one byte short of the fixed part, and 0x39 reaches one byte past the
    // subsection, because this record is the last one in it. 0 and 5 are even less than the 6-byte
    // head.
    Bytes b = AirportRecordBytes(Airport("KBFI"));
    Put32(b, 2, size);
    return b;
  };
  const Case cases[] = {
      {"size 0", sized(0)},
      {"size below the head", sized(5)},
      {"size below the fixed part", sized(0x37)},
      {"size past the subsection", sized(0x39)},
      {"head cut by the end of the subsection", Bytes{0x3C, 0x00, 0x38, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirportFileParts parts;
    parts.airports = {good, c.second};
    parts.names = {"KSEA", "KBFI"};
    AirportRun run(parts);
    // A bad record size leaves no way to find the next record, so the subsection ends there, but
    // the airport written before it stays complete.
    EXPECT_EQ(run.result.xml, run.Xml(kSubsection + AirportXml("")));
    EXPECT_EQ(run.result.out, run.Console());
    EXPECT_EQ(run.result.err, DamageLine("airport record", run.airportsAt + good.size()));
    ExpectWellFormed(run.result.xml);
  }
}

TEST(AirportSubsection, ForeignRecordOrMissingNameEndsTheSubsection) {
  // 0x0003: an FS9 airport record.
  Bytes foreign = AirportRecordBytes(Airport("KXYZ"));
  // Only the id is changed. The size stays right, so nothing but the id can stop the walk.
  Put16(foreign, 0, 0x0003);
  struct Case {
    const char* name;
    Bytes second;
    std::string message;
  };
  const Case cases[] = {
      {"record of another id",
       foreign,
       "Error: this program can only diassemble FS X airport files, use Pellomar for airport files in FS 9 format\n"},
      {"no name-list entry", AirportRecordBytes(Airport("KXYZ")),
       "Error: no namelist entry for ICAO identifier KXYZ\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // KBFI after the record that ends the subsection is not written, though
    // the name list holds it.
    AirportFileParts parts;
    parts.airports = {AirportRecordBytes(Airport()), c.second, AirportRecordBytes(Airport("KBFI"))};
    // KXYZ is left out on purpose, for the second case. In the first case the record is refused
    // for its id, and the message names the format and not the missing entry.
    parts.names = {"KSEA", "KBFI"};
    AirportRun run(parts);
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_EQ(run.result.xml, run.Xml(kSubsection + AirportXml("")));
    // These messages go to standard output and the error stream stays empty, unlike the damage
    // lines. The run still ends with exit code 0.
    EXPECT_EQ(run.result.out, run.Console() + c.message);
    EXPECT_EQ(run.result.err, "");
    ExpectWellFormed(run.result.xml);
  }
}

TEST(AirportSubsection, TheNextSubsectionIsHandledAfterMessage22) {
  Bytes foreign = AirportRecordBytes(Airport("KXYZ"));
  Put16(foreign, 0, 0x0003);
  // Built by hand, because the test needs two airport subsections in one section.
  FsxBuilder file;
  auto& section = file.AddSection(0x03);
  // The good KSEA record behind the foreign one must not be written: the foreign record ends the
  // whole subsection, not just itself.
  FsxBuilder::AddSubsection(section, 0, 2, Join({foreign, AirportRecordBytes(Airport())}));
  FsxBuilder::AddSubsection(section, 0, 1, AirportRecordBytes(Airport("KBFI")));
  NameList list = SingleAirportNameList("KBFI", "KBFI name", "KBFI city", "KBFI state", "KBFI country", "KBFI region");
  // KSEA gets a name entry as well, so that its absence from the XML cannot come from a missing
  // name.
  list.idents.push_back(NameListIdent{0, 0, 0, 0, 0, packed::Ident("KSEA")});
  FsxBuilder::AddSubsection(file.AddSection(0x27), 0, 1, NameListRecord(list));
  TempDir dir;
  TarnwickResult r = RunTarnwickOn(dir, file.Build());
  std::string in = dir.file("in.bgl");
  // The opening comments appear twice, once for each subsection, and the first has no airport
  // under them.
  EXPECT_EQ(r.xml, TarnwickXml(in, std::string(kSubsection) + kSubsection + AirportXml("", "KBFI")));
  EXPECT_EQ(r.out, kBanner + "Analyzing file " + in +
                       "\nFile contains airport data\n"
                       "Error: this program can only diassemble FS X airport files, use Pellomar for airport files "
                       "in FS 9 format\n");
  EXPECT_EQ(r.err, "");
  ExpectWellFormed(r.xml);
}

// --- Two airports in one subsection ---

TEST(AirportSubsection, DuplicateIdentsTakeNameEntriesAndServicesInOrder) {
  NameList list;
  list.regions = {"R"};
  list.countries = {"C"};
  list.states = {"S"};
  list.cities = {"Seattle"};
  list.names = {"First", "Second"};
  // The fifth number is the index into `names`, 0 for First and 1 for Second; the other texts are
  // shared. The idents are equal, so only the order can tell the entries apart.
  list.idents = {{0, 0, 0, 0, 0, packed::Ident("KSEA")}, {0, 0, 0, 0, 1, packed::Ident("KSEA")}};
  AirportFileParts parts;
  parts.airports = {AirportRecordBytes(Airport()), AirportRecordBytes(Airport())};
  parts.nameList = list;
  // The words differ, so it shows which airport took which entry: 0x1 sets the field of fuel 73,
  // 0x4 that of fuel 87, both to 1, which is UNKNOWN.
  parts.countedSections = {{0x2C, 2,
                            Join({AirportSummaryRecord(packed::Ident("KSEA"), 0x1),
                                  AirportSummaryRecord(packed::Ident("KSEA"), 0x4)})}};
  AirportRun run(parts);
  auto airport = [](const char* name, const char* fuel) {
    return std::string("<Airport ident=\"KSEA\"\n  region=\"R\"\n  country=\"C\"\n  state=\"S\"\n  city=\"Seattle\"\n") +
           "  name=\"" + name +
           "\"\n  lat=\"N56 28.34324\"\n  lon=\"E043 31.04507\"\n  alt=\"123.46M\"\n"
           "  airportTestRadius=\"4000M\"\n  magvar=\"-17.50\">\n\n"
           "  <Services>\n    <Fuel type=\"" +
           fuel + "\"\n      availability=\"UNKNOWN\"/>\n  </Services>\n\n</Airport>\n\n";
  };
  // If the search began anew for the second airport, it would be written as First with fuel 73
  // again.
  EXPECT_EQ(run.result.xml, run.Xml(kSubsection + airport("First", "73") + airport("Second", "87")));
  EXPECT_EQ(run.result.err, "");
  ExpectWellFormed(run.result.xml);
}

// --- Services ---

TEST(AirportServices, FromTheFirstSummaryEntryOrElseTheRecordWord) {
  auto fuel = [](const char* type, const char* availability) {
    return std::string("    <Fuel type=\"") + type + "\"\n      availability=\"" + availability + "\"/>\n";
  };
  // The types stand in the order of their fields, from the lowest bits up. Thirteen fields of two
  // bits fill the low 26 bits of the word.
  std::string allYes;
  for (const char* type : {"73", "87", "100", "130", "145", "MOGAS", "JET", "JETA", "JETA1", "JETAP", "JETB", "JET4",
                           "JET5"})
    allYes += fuel(type, "YES");
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, uint32_t>> summaries;
    uint32_t fuelWord;
    // "-" stands for a Services element with nothing in it.
    std::string services;  // empty: no Services element
  };
  // A field of 0 writes nothing, 1 is UNKNOWN, 2 is PRIOR_REQUEST and 3 is YES. 0x27 is binary 10
  // 01 11: from the right, 73 is YES, 87 UNKNOWN and 100 PRIOR_REQUEST. 0x02000000 sets bit 25,
  // the upper bit of the last field, so JET5 gets 2. The top six bits are no fuel fields: a
  // summary entry with only these still wins over the record word and gives an empty element,
  // while a record word with only these gives no element.
  const Case cases[] = {
      {"first of two summary entries", {{"KSEA", 0x0000000D}, {"KSEA", 0x03FFFFFF}}, 0,
       fuel("73", "UNKNOWN") + fuel("87", "YES")},
      {"the summary entry wins over the record word", {{"KBFI", 0x3}, {"KSEA", 0x00000027}}, 0xC3FFFFFF,
       fuel("73", "YES") + fuel("87", "UNKNOWN") + fuel("100", "PRIOR_REQUEST")},
      {"summary entry without fuel fields gives an empty element", {{"KSEA", 0xFC000000}}, 0xC3FFFFFF, "-"},
      {"record word of a current airport editor", {}, 0xC3FFFFFF, allYes},
      {"record word, last field alone", {{"KBFI", 0x3}}, 0x02000000, fuel("JET5", "PRIOR_REQUEST")},
      {"record word with flag bits only", {}, 0xFC000000, ""},
      {"nothing at all", {}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirportFields f = Airport();
    f.fuelWord = c.fuelWord;
    AirportFileParts parts = SeattleParts({}, f);
    // Without summaries the section is left out altogether, so the record word is the only source.
    if (!c.summaries.empty()) {
      std::vector<Bytes> records;
      for (const auto& [ident, word] : c.summaries) records.push_back(AirportSummaryRecord(packed::Ident(ident), word));
      parts.countedSections = {{0x2C, static_cast<uint32_t>(records.size()), Join(records)}};
    }
    AirportRun run(parts);
    std::string services;
    if (c.services == "-")
      services = "  <Services>\n  </Services>\n\n";
    else if (!c.services.empty())
      services = "  <Services>\n" + c.services + "  </Services>\n\n";
    EXPECT_EQ(run.result.xml, run.Xml(kSubsection + AirportXml(services)));
    EXPECT_EQ(run.result.err, "");
    ExpectWellFormed(run.result.xml);
  }
}

// --- The airport's NDBs and waypoints ---

NdbFields AirportNdb(const char* ident, const char* airport) {
  // The values are chosen for their known texts in AirportNdbXml: 46300 m are 25 nautical miles of
  // 1852 m, 350000 Hz are written as 350.000, and 56789 mm round to 56.79M. Change them together.
  NdbFields f;
  f.type = 1;
  f.frequencyHz = 350000;
  f.latitude = 123456789;
  f.longitude = 450000000;
  f.altitudeMm = 56789;
  f.rangeM = 46300.0f;
  f.magvar = 2.75f;
  f.ident = PackIdent(ident);
  // The airport's ident is packed in with the region; this is what ties the NDB to its airport.
  f.region = PackRegion("K1", airport);
  return f;
}

std::string AirportNdbXml(const char* ident, const char* name) {
  return std::string(
             "  <Ndb\n    lat=\"N48 36.47316\"\n    lon=\"E021 9.94057\"\n    alt=\"56.79M\"\n    type=\"MH\"\n"
             "    frequency=\"350.000\"\n    range=\"25.0N\"\n    magvar=\"2.75\"\n    region=\"K1\"\n    ident=\"") +
         ident + "\"\n    name=\"" + name + "\"/>\n\n";
}

Waypoint AirportWaypoint(const char* ident, const char* airport) {
  Waypoint w;
  w.type = 6;
  w.latitude = kEquator;
  w.longitude = kMeridian;
  w.ident = packed::Ident(ident);
  // The region takes the low 11 bits and the airport's ident the bits above. The shift binds
  // tighter than the |, so it moves the ident alone.
  w.regionField = packed::Region("K1") | packed::IdentDigits(airport) << 11;
  return w;
}

std::string AirportWaypointXml(const char* ident) {
  return std::string("  <Waypoint waypointType=\"IAF\"\n    waypointRegion=\"K1\"\n    waypointIdent=\"") + ident +
         "\"\n    lat=\"N00 0.00000\"\n    lon=\"E000 0.00000\"\n    magvar=\"0.00\">\n  </Waypoint>\n\n";
}

TEST(AirportNavaids, NdbsThenWaypointsOfTheAirportInListOrder) {
  AirportFields f = Airport();
  // Gives the airport a Services element, so that the test also shows that services come before
  // the navaids.
  f.fuelWord = 0x3;
  AirportFileParts parts = SeattleParts({}, f);
  // In both lists the KBFI entry stands between two of KSEA, so the search has to pass over it and
  // go on instead of stopping at the first entry that does not match.
  parts.countedSections = {
      {0x17, 3,
       Join({NdbRecord(AirportNdb("SA", "KSEA"), {NameSubrecord("Alpha")}),
             NdbRecord(AirportNdb("BF", "KBFI"), {NameSubrecord("Boeing")}),
             NdbRecord(AirportNdb("SB", "KSEA"), {NameSubrecord("Bravo & Co")})})},
      {0x22, 3,
       Join({WaypointRecord(AirportWaypoint("CF16", "KSEA")), WaypointRecord(AirportWaypoint("BF1", "KBFI")),
             WaypointRecord(AirportWaypoint("FF16", "KSEA"))})},
  };
  AirportRun run(parts);
  // KBFI is not in the file: its NDB and waypoint are written nowhere.
  EXPECT_EQ(run.result.xml,
            run.Xml(kSubsection +
                    AirportXml("  <Services>\n    <Fuel type=\"73\"\n      availability=\"YES\"/>\n  </Services>\n\n" +
                               AirportNdbXml("SA", "Alpha") + AirportNdbXml("SB", "Bravo &amp; Co") +
                               AirportWaypointXml("CF16") + AirportWaypointXml("FF16"))));
  // Each kind of section is announced once, whether or not all of its entries are written.
  EXPECT_EQ(run.result.out, run.Console("File contains airport data\nFile contains NDB data\n"
                                        "File contains waypoint data\n"));
  EXPECT_EQ(run.result.err, "");
  ExpectWellFormed(run.result.xml);
}

}  // namespace
}  // namespace fixture::airports

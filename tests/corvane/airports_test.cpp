// Airports: the head with its name-list attributes, the tower, leading and
// listed delete instructions, services, starts, frequencies, helipads,
// unknown subrecords, the taxiway signs and terminal waypoints placed inside,
// the decoding circle, and damaged records and subrecords.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/corvane/airport_fixture.h"

namespace {

using airport_test::Bytes;
using airport_test::Decode;
using airport_test::kAirportEnd;
using airport_test::kZurichHead;
using airport_test::Warning;
using airport_test::Xml;
using airport_test::Zurich;

// The file offset of each subrecord of an airport record at `offset`.
std::vector<uint32_t> SubrecordOffsets(uint32_t offset, const fixture::Fs9Airport& a, const std::vector<Bytes>& subs) {
  // Offsets are counted from the real byte length of the subrecords, not from their size fields,
  // so the result holds even when a test has damaged a size field. The list starts behind 52 bytes
  // of fixed fields, the optional leading delete instruction and the name subrecord, which takes a
  // 6 byte head, the text and one terminating byte. For "Zurich" without a leading part that is 52
  // + 13 = 65 bytes after the start of the record.
  std::vector<uint32_t> at;
  uint32_t next = offset + 52 + static_cast<uint32_t>(a.leading.size() + 6 + a.name.size() + 1);
  for (const Bytes& s : subs) {
    at.push_back(next);
    next += static_cast<uint32_t>(s.size());
  }
  return at;
}

// The tables are region, country, state and city, and an index entry gives a position in each in
// that order, followed by the ident. The two cities tell entries apart: {0, 0, 0, 1, ident} yields
// city Zurich, {0, 0, 0, 0, ident} yields Kloten.
Bytes NameList(const std::vector<fixture::Fs9IcaoEntry>& index) {
  return fixture::Fs9NameListRecord({"LS"}, {"Switzerland"}, {"Zurich"}, {"Kloten", "Zurich"}, index);
}

// Goes with DeleteEverything(): its three entries become the child elements, so the start tag ends
// in a plain ">" and needs a closing tag. Change the two together.
const char* const kAllDeleted =
    "\t\t<DeleteAirport\n"
    "\t\t\tdeleteAllApproaches = \"TRUE\"\n"
    "\t\t\tdeleteAllAprons = \"TRUE\"\n"
    "\t\t\tdeleteAllFrequencies = \"TRUE\"\n"
    "\t\t\tdeleteAllHelipads = \"TRUE\"\n"
    "\t\t\tdeleteAllRunways = \"TRUE\"\n"
    "\t\t\tdeleteAllStarts = \"TRUE\"\n"
    "\t\t\tdeleteAllTaxiways = \"TRUE\">\n"
    "\t\t\t<DeleteRunway surface=\"ASPHALT\" number=\"14\" designator=\"LEFT\" />\n"
    "\t\t\t<DeleteStart type=\"RUNWAY\" number=\"28\" designator=\"RIGHT\" />\n"
    "\t\t\t<DeleteFrequency frequency=\"118.100\" type=\"TOWER\" />\n"
    "\t\t</DeleteAirport>\n";
// Without entries the element closes itself. Two tests below cut the last four characters, blank,
// slash, bracket and line feed, to turn this into an open start tag, so the text has to keep
// ending in exactly those.
const char* const kNoneDeleted =
    "\t\t<DeleteAirport\n"
    "\t\t\tdeleteAllApproaches = \"FALSE\"\n"
    "\t\t\tdeleteAllAprons = \"FALSE\"\n"
    "\t\t\tdeleteAllFrequencies = \"FALSE\"\n"
    "\t\t\tdeleteAllHelipads = \"FALSE\"\n"
    "\t\t\tdeleteAllRunways = \"FALSE\"\n"
    "\t\t\tdeleteAllStarts = \"FALSE\"\n"
    "\t\t\tdeleteAllTaxiways = \"FALSE\" />\n";

// One entry of each kind. The runway entry is surface, number, designator: {4, 14, 1} is written
// as ASPHALT, 14, LEFT. The start entry is number, designator, type: {28, 2, 1} is written as 28,
// RIGHT, RUNWAY. The frequency is in hertz, followed by its type: 118100000 and 6 give 118.100 and
// TOWER.
fixture::Fs9DeleteAirport DeleteEverything() {
  fixture::Fs9DeleteAirport d;
  d.flags = 0xFD;  // every flag but the unused bit 1
  d.runways = {{4, 14, 1}};
  d.starts = {{28, 2, 1}};
  d.frequencies = {{118100000, 6}};
  return d;
}

// A delete instruction without entry lists. With flags 0x02 just the bit that has no attribute is
// set, so the expected text is kNoneDeleted.
fixture::Fs9DeleteAirport FlagsOnly(uint16_t flags) {
  fixture::Fs9DeleteAirport d;
  d.flags = flags;
  d.flagsOnly = true;
  return d;
}

// ---------------------------------------------------------------- one whole airport

TEST(Airports, EverySubrecordKindOfThisUnitInEachOutputMode) {
  // Altitudes are stored in millimetres, so 420000 is expected as 420.00 metres. Number 14 with
  // designator 1 is written as 14 and LEFT.
  fixture::Fs9Start start;
  start.number = 14;
  start.designator = 1;
  start.lat = 47.109375;
  start.lon = 9.140625;
  start.altitudeMm = 420000;
  start.heading = 137.5f;
  fixture::Fs9Helipad helipad;
  helipad.surface = 4;
  // 0x23 splits into type 3, CIRCLE, and bit 0x20, closed. Bit 0x10, transparent, is clear.
  helipad.flags = 0x23;
  helipad.lat = 47.109375;
  helipad.lon = 9.140625;
  helipad.length = 20;
  helipad.width = 15.5f;
  helipad.heading = 90;
  // The order here is the order of the expected output and of the offsets in `at`. Type 0x99 is
  // not known to the decoder and is dumped as hex in verbose mode, while 0x30 is passed over
  // without a trace in both modes. The delete instruction at the end shows that the walk goes on
  // after both.
  const std::vector<Bytes> subs = {
      fixture::Fs9StartSubrecord(start),     fixture::Fs9ComSubrecord(6, 118100000, "Zurich Tower-1"),
      fixture::Fs9HelipadSubrecord(helipad), fixture::Fs9Subrecord(0x99, {1, 2, 3, 4}),
      fixture::Fs9Subrecord(0x30, {0, 1}),   fixture::Fs9DeleteAirportSubrecord(FlagsOnly(0x02)),
  };
  fixture::Fs9Airport a = Zurich(airport_test::Join(subs));
  a.name = "Zurich-Kloten's";
  // This one stands before the name subrecord and is written between the tower and the services,
  // whereas the listed one in `subs` is written at its own place in the list.
  a.leading = fixture::Fs9DeleteAirportSubrecord(DeleteEverything());
  a.services = 0x40000C00;
  airport_test::Parts parts;
  // The index entry must carry the airport's own ident field, otherwise the four name attributes
  // of the head would be missing.
  parts.nameList = NameList({{0, 0, 0, 1, a.identField}});
  parts.airports = {fixture::Fs9AirportRecord(a)};
  auto file = airport_test::Build(parts);
  uint32_t airport = file.airports[0];
  // Needs the same `a` and `subs` that built the record, because the leading instruction and the
  // longer name both move the subrecords.
  auto at = SubrecordOffsets(airport, a, subs);

  // The name is written with hexadecimal character references for the hyphen and the apostrophe.
  // The tower shows 432.00, the altitude of the airport, since its own altitude is 0.
  const std::string head =
      "\t<Airport ident=\"LSZH\" name=\"Zurich&#x2D;Kloten&#x27;s\"\n"
      "\t\tlat=\"47.812500\" lon=\"8.437500\"\n"
      "\t\tmagvar=\"-2.00\" alt=\"432.00\"\n"
      "\t\tcity=\"Zurich\"\n\t\tstate=\"Zurich\"\n\t\tcountry=\"Switzerland\"\n\t\tregion=\"LS\">\n"
      "\t\t<Tower lat=\"47.109375\" lon=\"9.140625\" alt=\"432.00\" />\n";
  const std::string services =
      "\t\t<Services>\n\t\t\t<Fuel type=\"MOGAS\" availability=\"YES\" />\n<!-- 0x40000c00 -->\n\t\t</Services>\n";
  const std::string startXml =
      "\t\t<Start type=\"RUNWAY\" lat=\"47.109375\" lon=\"9.140625\"\n"
      "\t\t\talt=\"420.00\" heading=\"137.50\" number=\"14\" designator=\"LEFT\" />\n";
  const std::string com = "\t\t<Com frequency=\"118.100\" type=\"TOWER\" name=\"Zurich Tower&#x2D;1\" />\n";
  const std::string helipadXml =
      "\t\t<Helipad lat=\"47.109375\" lon=\"9.140625\" alt=\"0.00\"\n"
      "\t\t\tsurface=\"ASPHALT\" heading=\"90.00\"\n"
      "\t\t\tlength=\"20.00\" width=\"15.50\"\n"
      "\t\t\tclosed=\"TRUE\" transparent=\"FALSE\" type=\"CIRCLE\" />\n";

  struct Case {
    const char* name;
    std::vector<std::string> switches;
    std::string body;
  };
  // The verbose case has offset comments for the airport, the start, the frequency and the unknown
  // subrecord, but none for the helipad or the delete instructions. With -d the fraction becomes
  // minutes: 47.8125 is 47 and 0.8125 * 60 = 48.75. With -f metres are multiplied by 3.2808: 420
  // gives 1377.936 and the width 15.5 gives 50.852. A more exact factor would change these digits.
  // Headings stay as they are.
  const Case cases[] = {
      {"verbose",
       {},
       file.walk[0x27] + file.walk[0x03] + fixture::Fs9OffsetComment("Airport", airport) + head + kAllDeleted +
           services + fixture::Fs9OffsetComment("Start", at[0]) + startXml + fixture::Fs9OffsetComment("Com", at[1]) +
           com + helipadXml + fixture::Fs9OffsetComment("Unknown (0x99), len: 10", at[3]) +
           "\t\t<!--\n\t\t\t99 00 0A 00 00 00 01 02  03 04 \n\t\t-->\n\n" + kNoneDeleted + kAirportEnd},
      // Without comments the unknown subrecord leaves no trace; the fuel
      // word's comment stays.
      {"terse", {"-t"}, head + kAllDeleted + services + startXml + com + helipadXml + kNoneDeleted + kAirportEnd},
      {"terse, degrees and minutes, feet, nautical miles",
       {"-t", "-d", "-f", "-m"},
       "\t<Airport ident=\"LSZH\" name=\"Zurich&#x2D;Kloten&#x27;s\"\n"
       "\t\tlat=\"47 48.75000\" lon=\"8 26.25000\"\n"
       "\t\tmagvar=\"-2.00\" alt=\"1417.306F\"\n"
       "\t\tcity=\"Zurich\"\n\t\tstate=\"Zurich\"\n\t\tcountry=\"Switzerland\"\n\t\tregion=\"LS\">\n"
       "\t\t<Tower lat=\"47 6.56250\" lon=\"9 8.43750\" alt=\"1417.306F\" />\n" +
           std::string(kAllDeleted) + services +
           "\t\t<Start type=\"RUNWAY\" lat=\"47 6.56250\" lon=\"9 8.43750\"\n"
           "\t\t\talt=\"1377.936F\" heading=\"137.50\" number=\"14\" designator=\"LEFT\" />\n" +
           com +
           "\t\t<Helipad lat=\"47 6.56250\" lon=\"9 8.43750\" alt=\"0.000F\"\n"
           "\t\t\tsurface=\"ASPHALT\" heading=\"90.00\"\n"
           "\t\t\tlength=\"65.616F\" width=\"50.852F\"\n"
           "\t\t\tclosed=\"TRUE\" transparent=\"FALSE\" type=\"CIRCLE\" />\n" +
           kNoneDeleted + kAirportEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = Decode(file.bytes, c.switches);
    EXPECT_EQ(r.xml, Xml(c.body));
    EXPECT_EQ(r.console, "");
  }
}

// ---------------------------------------------------------------- head

TEST(Airports, TowerIsLeftOutAtLatitudeOrLongitudeZero) {
  struct Case {
    const char* name;
    double lat, lon;
    int32_t altitudeMm;
    const char* tower;
  };
  // An altitude of 0 stands for "same as the airport", while another value, negative ones
  // included, is used as it is: -2500 mm gives -2.50. In the last two cases one coordinate is zero
  // degrees, which the file stores as the non-zero code named in the case. One such coordinate is
  // enough to drop the tower, even though the other one and the altitude are usable.
  const Case cases[] = {
      {"airport's altitude", 47.109375, 9.140625, 0,
       "\t\t<Tower lat=\"47.109375\" lon=\"9.140625\" alt=\"432.00\" />\n"},
      {"own altitude", 47.109375, 9.140625, -2500, "\t\t<Tower lat=\"47.109375\" lon=\"9.140625\" alt=\"-2.50\" />\n"},
      {"latitude code 0x10000000", 0, 9.140625, 5000, ""},
      {"longitude code 0x18000000", 47.109375, 0, 5000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::Fs9Airport a = Zurich();
    a.towerLat = c.lat;
    a.towerLon = c.lon;
    a.towerAltitudeMm = c.altitudeMm;
    auto r = Decode(airport_test::AirportsOnly({fixture::Fs9AirportRecord(a)}).bytes, {"-t"});
    EXPECT_EQ(r.xml, Xml("\t<Airport ident=\"LSZH\" name=\"Zurich\"\n\t\tlat=\"47.812500\" lon=\"8.437500\"\n"
                         "\t\tmagvar=\"-2.00\" alt=\"432.00\">\n" +
                         std::string(c.tower) + kAirportEnd));
  }
}

TEST(Airports, ServicesWordsOfBothGroups) {
  struct Case {
    uint32_t services;
    const char* fuel;  // the Fuel line and its comment, or nothing
  };
  // A word of 0 drops the whole Services element. Otherwise one Fuel line is expected, with two
  // bits giving the availability: 0xC00 is 3 in bits 10 and 11, hence YES for MOGAS, 0x800000 is 2
  // in bits 22 and 23, hence PRIOR_REQUEST for JET4, and 1 in the lowest bits is UNKNOWN for 73.
  // The last word has 3 in those lowest bits too, but without 0x40000000 it still yields 73 with
  // NO.
  const Case cases[] = {
      {0, nullptr},
      {0x40000C00, "\t\t\t<Fuel type=\"MOGAS\" availability=\"YES\" />\n<!-- 0x40000c00 -->\n"},
      {0x40000001, "\t\t\t<Fuel type=\"73\" availability=\"UNKNOWN\" />\n<!-- 0x40000001 -->\n"},
      {0x40000000, "\t\t\t<Fuel type=\"73\" availability=\"NO\" />\n<!-- 0x40000000 -->\n"},
      {0x80000000, "\t\t\t<Fuel type=\"JET\" availability=\"NO\" />\n<!-- 0x80000000 -->\n"},
      {0x80800000, "\t\t\t<Fuel type=\"JET4\" availability=\"PRIOR_REQUEST\" />\n<!-- 0x80800000 -->\n"},
      {0x20000003, "\t\t\t<Fuel type=\"73\" availability=\"NO\" />\n<!-- 0x20000003 -->\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.services);
    fixture::Fs9Airport a = Zurich();
    a.services = c.services;
    auto r = Decode(airport_test::AirportsOnly({fixture::Fs9AirportRecord(a)}).bytes, {"-t"});
    // A null `fuel` stands for no element at all, not for an empty one. The comment with the raw
    // word belongs to the expected text although the run is terse.
    std::string services = c.fuel ? std::string("\t\t<Services>\n") + c.fuel + "\t\t</Services>\n" : "";
    EXPECT_EQ(r.xml, Xml(kZurichHead + services + kAirportEnd));
  }
}

TEST(Airports, NameListAttributesFromTheFirstMatchingIndexEntry) {
  // The index is matched on the complete ident field, which is why the cases can build a near miss
  // by setting its lowest bit.
  uint32_t zurich = fixture::Fs9IdentField("LSZH");
  const std::string attributes =
      "\n\t\tcity=\"Zurich\"\n\t\tstate=\"Zurich\"\n\t\tcountry=\"Switzerland\"\n\t\tregion=\"LS\"";
  struct Case {
    const char* name;
    Bytes nameList;
    std::string attributes;
  };
  // The first entry with the airport's ident decides and later ones are ignored. A position
  // outside its table drops that attribute alone: {1, 0, 5, 2} has valid data for the country
  // only, because region 1, state 5 and city 2 lie past the end. An empty string, like the region
  // in the last case, also gives no attribute instead of an empty one.
  const Case cases[] = {
      {"one entry", NameList({{0, 0, 0, 1, zurich}}), attributes},
      // A second entry of the same ident would repeat every attribute.
      {"ident listed twice", NameList({{0, 0, 0, 1, zurich}, {0, 0, 0, 0, zurich}}), attributes},
      {"other idents only", NameList({{0, 0, 0, 1, fixture::Fs9IdentField("LSGG")}}), ""},
      {"entries of other idents first", NameList({{0, 0, 0, 1, zurich | 1}, {0, 0, 0, 0, zurich}}),
       "\n\t\tcity=\"Kloten\"\n\t\tstate=\"Zurich\"\n\t\tcountry=\"Switzerland\"\n\t\tregion=\"LS\""},
      {"positions past the tables", NameList({{1, 0, 5, 2, zurich}}), "\n\t\tcountry=\"Switzerland\""},
      {"empty names", fixture::Fs9NameListRecord({""}, {"A&B-C"}, {}, {"Zurich"}, {{0, 0, 0, 0, zurich}}),
       "\n\t\tcity=\"Zurich\"\n\t\tcountry=\"A&#x26;B&#x2D;C\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    airport_test::Parts parts;
    parts.nameList = c.nameList;
    parts.airports = {fixture::Fs9AirportRecord(Zurich())};
    auto r = Decode(airport_test::Build(parts).bytes, {"-t"});
    EXPECT_EQ(r.xml,
              Xml("\t<Airport ident=\"LSZH\" name=\"Zurich\"\n\t\tlat=\"47.812500\" lon=\"8.437500\"\n"
                  "\t\tmagvar=\"-2.00\" alt=\"432.00\"" +
                  c.attributes + ">\n\t\t<Tower lat=\"47.109375\" lon=\"9.140625\" alt=\"432.00\" />\n" + kAirportEnd));
  }
}

TEST(Airports, NamesAreEscapedAndKeptWhole) {
  struct Case {
    std::string name;
    std::string written;
  };
  // 70 characters, to show that neither the airport nor the frequency writer cuts a long name.
  const std::string longName(70, 'N');
  const Case cases[] = {
      {"Zurich-Kloten's", "Zurich&#x2D;Kloten&#x27;s"},
      {"A&B <\"C\">", "A&#x26;B &#x3C;&#x22;C&#x22;&#x3E;"},
      {"", ""},
      {longName, longName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same text goes through two writers, the airport head and the Com subrecord, and both
    // must escape it alike. An empty name keeps its attribute, with an empty value.
    fixture::Fs9Airport a = Zurich(fixture::Fs9ComSubrecord(3, 122800000, c.name));
    a.name = c.name;
    auto r = Decode(airport_test::AirportsOnly({fixture::Fs9AirportRecord(a)}).bytes, {"-t"});
    EXPECT_EQ(r.xml, Xml("\t<Airport ident=\"LSZH\" name=\"" + c.written +
                         "\"\n\t\tlat=\"47.812500\" lon=\"8.437500\"\n\t\tmagvar=\"-2.00\" alt=\"432.00\">\n"
                         "\t\t<Tower lat=\"47.109375\" lon=\"9.140625\" alt=\"432.00\" />\n"
                         "\t\t<Com frequency=\"122.800\" type=\"UNICOM\" name=\"" +
                         c.written + "\" />\n" + kAirportEnd));
  }
}

// ---------------------------------------------------------------- delete instructions

TEST(DeleteAirport, LeadingOrListedShortOrWithEntries) {
  struct Case {
    const char* name;
    Bytes leading;
    Bytes listed;
    std::string afterTower;  // between the tower and the services
    std::string afterServices;
  };
  const Bytes everything = fixture::Fs9DeleteAirportSubrecord(DeleteEverything());
  const Bytes tenBytes = fixture::Fs9DeleteAirportSubrecord(FlagsOnly(0x02));
  // Bit 0 is the approaches flag and bit 5 the runways flag, so 0x21 must turn exactly those two
  // attributes to TRUE.
  fixture::Fs9DeleteAirport some = FlagsOnly(0x21);  // approaches and runways
  const std::string someDeleted =
      "\t\t<DeleteAirport\n"
      "\t\t\tdeleteAllApproaches = \"TRUE\"\n"
      "\t\t\tdeleteAllAprons = \"FALSE\"\n"
      "\t\t\tdeleteAllFrequencies = \"FALSE\"\n"
      "\t\t\tdeleteAllHelipads = \"FALSE\"\n"
      "\t\t\tdeleteAllRunways = \"TRUE\"\n"
      "\t\t\tdeleteAllStarts = \"FALSE\"\n"
      "\t\t\tdeleteAllTaxiways = \"FALSE\" />\n";
  // A leading instruction and a listed one are independent: in the last case both are written,
  // each at its own place, and neither replaces or merges with the other.
  const Case cases[] = {
      {"leading, with entries", everything, {}, kAllDeleted, ""},
      {"leading, 10 bytes", tenBytes, {}, kNoneDeleted, ""},
      {"leading, flags", fixture::Fs9DeleteAirportSubrecord(some), {}, someDeleted, ""},
      {"listed", {}, everything, "", kAllDeleted},
      {"both", tenBytes, everything, kNoneDeleted, kAllDeleted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::Fs9Airport a = Zurich(c.listed);
    a.leading = c.leading;
    // The services serve as a marker here. They are written after a leading instruction and before
    // the listed subrecords, so the output shows from which of the two places an element came.
    a.services = 0x80000000;
    auto r = Decode(airport_test::AirportsOnly({fixture::Fs9AirportRecord(a)}).bytes, {"-t"});
    EXPECT_EQ(r.xml, Xml(kZurichHead + c.afterTower +
                         "\t\t<Services>\n\t\t\t<Fuel type=\"JET\" availability=\"NO\" />\n<!-- 0x80000000 -->\n"
                         "\t\t</Services>\n" +
                         c.afterServices + kAirportEnd));
    EXPECT_EQ(r.console, "");
  }
}

TEST(DeleteAirport, EntryKeywordsAndFrequencies) {
  fixture::Fs9DeleteAirport d;
  // Values at and past the ends of the keyword tables. Runway number 0 is written as 36, 37 is the
  // first of the compass words, and 45 has no word and leaves the attribute empty. Surface 99 and
  // designator 6 are empty in the same way.
  d.runways = {{0, 0, 0}, {254, 37, 5}, {99, 45, 6}};
  d.starts = {{1, 3, 3}, {36, 0, 4}};
  // Type 0 is written as a single blank, while type 15, which has no word, gives an empty string.
  // 0x0FFFFFFF is 268435455 Hz and is written as 268.435.
  d.frequencies = {{121500000, 0}, {0x0FFFFFFF, 15}, {135975000, 13}};
  auto r = Decode(
      airport_test::AirportsOnly({fixture::Fs9AirportRecord(Zurich(fixture::Fs9DeleteAirportSubrecord(d)))}).bytes,
      {"-t"});
  // The flags are all FALSE but there are entries, so the self-closing end of kNoneDeleted is
  // replaced by ">" and a line feed. Entries appear as runways, starts, frequencies, each group in
  // its stored order.
  EXPECT_EQ(r.xml, Xml(kZurichHead + std::string(kNoneDeleted).replace(std::string(kNoneDeleted).size() - 4, 4, ">\n") +
                       "\t\t\t<DeleteRunway surface=\"CONCRETE\" number=\"36\" designator=\"NONE\" />\n"
                       "\t\t\t<DeleteRunway surface=\"UNKNOWN\" number=\"NORTH\" designator=\"BOTH\" />\n"
                       "\t\t\t<DeleteRunway surface=\"\" number=\"\" designator=\"\" />\n"
                       "\t\t\t<DeleteStart type=\"HELIPAD\" number=\"01\" designator=\"CENTER\" />\n"
                       "\t\t\t<DeleteStart type=\"\" number=\"36\" designator=\"NONE\" />\n"
                       "\t\t\t<DeleteFrequency frequency=\"121.500\" type=\" \" />\n"
                       "\t\t\t<DeleteFrequency frequency=\"268.435\" type=\"\" />\n"
                       "\t\t\t<DeleteFrequency frequency=\"135.975\" type=\"ASOS\" />\n"
                       "\t\t</DeleteAirport>\n" +
                       kAirportEnd));
}

// ---------------------------------------------------------------- starts, frequencies, helipads

TEST(Starts, TypesNumbersAndDesignators) {
  struct Case {
    uint8_t number, type, designator;
    // The expected words are packed as "type|number|designator". An empty part means the attribute
    // is written with an empty value, as in "|NORTH|WATER", where type 4 has no word.
    const char* attributes;  // type, then number and designator
  };
  // The numbers walk the table's edges: 0 and 36 both give 36, single digits are padded to 01, 37
  // to 44 run from NORTH to NORTHWEST, and 45 has no word.
  const Case cases[] = {
      {0, 0, 0, "NONE|36|NONE"},    {1, 1, 1, "RUNWAY|01|LEFT"},
      {18, 2, 2, "WATER|18|RIGHT"}, {36, 3, 3, "HELIPAD|36|CENTER"},
      {37, 4, 4, "|NORTH|WATER"},   {44, 15, 5, "|NORTHWEST|BOTH"},
      {45, 0, 6, "NONE||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    fixture::Fs9Start s;
    s.number = c.number;
    s.type = c.type;
    s.designator = c.designator;
    // Rounding to two decimals yields 360.00, and the result is expected to stay that way instead
    // of wrapping to 0.00.
    s.heading = 359.996f;
    auto r = Decode(
        airport_test::AirportsOnly({fixture::Fs9AirportRecord(Zurich(fixture::Fs9StartSubrecord(s)))}).bytes, {"-t"});
    std::string a = c.attributes;
    // Both bars must be present. For "NONE||" they are at 4 and 5, so the number is a substring of
    // length 0 and the designator starts at the very end of the string, which substr allows.
    size_t bar1 = a.find('|'), bar2 = a.find('|', bar1 + 1);
    EXPECT_EQ(r.xml, Xml(kZurichHead + std::string("\t\t<Start type=\"") + a.substr(0, bar1) +
                         "\" lat=\"47.812500\" lon=\"8.437500\"\n\t\t\talt=\"0.00\" heading=\"360.00\" number=\"" +
                         a.substr(bar1 + 1, bar2 - bar1 - 1) + "\" designator=\"" + a.substr(bar2 + 1) + "\" />\n" +
                         kAirportEnd));
  }
}

TEST(Coms, TypesAndTheSixteenBitSize) {
  struct Case {
    const char* name;
    Bytes sub;
    std::string xml;
  };
  Bytes wide = fixture::Fs9ComSubrecord(5, 121900000, "Ground");
  // The size field occupies bytes 2 to 5, so a 1 at offset 4 adds 0x10000 to it. Read as 32 bits,
  // the subrecord would reach far past the record and be reported as damaged.
  fixture::Put16(wide, 4, 1);  // the upper half of the size is not part of it
  Bytes unterminated = fixture::Fs9ComSubrecord(12, 124000000, "ATIS X");
  // Drops the terminating byte of the name. The size is lowered to match, so the name runs to the
  // last byte and the next subrecord follows directly. The writer has to stop at the size, or
  // bytes of that subrecord would end up in the name.
  unterminated.pop_back();
  fixture::Put32(unterminated, 2, static_cast<uint32_t>(unterminated.size()));
  const Case cases[] = {
      {"blank type", fixture::Fs9ComSubrecord(0, 122800000, "Radio"),
       "\t\t<Com frequency=\"122.800\" type=\" \" name=\"Radio\" />\n"},
      {"ASOS", fixture::Fs9ComSubrecord(13, 135975000, ""),
       "\t\t<Com frequency=\"135.975\" type=\"ASOS\" name=\"\" />\n"},
      {"type without a word", fixture::Fs9ComSubrecord(14, 118000000, "X"),
       "\t\t<Com frequency=\"118.000\" type=\"\" name=\"X\" />\n"},
      {"size with an upper half", wide, "\t\t<Com frequency=\"121.900\" type=\"GROUND\" name=\"Ground\" />\n"},
      {"name up to the end", unterminated, "\t\t<Com frequency=\"124.000\" type=\"AWOS\" name=\"ATIS X\" />\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A second frequency after it shows where the walk went on.
    Bytes subs = airport_test::Join({c.sub, fixture::Fs9ComSubrecord(6, 118100000, "Tower")});
    auto r = Decode(airport_test::AirportsOnly({fixture::Fs9AirportRecord(Zurich(subs))}).bytes, {"-t"});
    EXPECT_EQ(r.xml, Xml(kZurichHead + c.xml + "\t\t<Com frequency=\"118.100\" type=\"TOWER\" name=\"Tower\" />\n" +
                         kAirportEnd));
    EXPECT_EQ(r.console, "");
  }
}

TEST(Helipads, FlagBitsSurfacesAndTypes) {
  struct Case {
    uint8_t surface, flags;
    const char* surfaceWord;
    const char* closed;
    const char* transparent;
    const char* type;
  };
  // Bit 0x10 is transparent and bit 0x20 is closed. The remaining bits form the type, including
  // the top two: 0x40 has a low half of 0 but is expected with an empty type, not NONE, and 0xB0
  // sets both flags and is left with 0x80, which has no word either. Surfaces without a word, like
  // 25, are empty as well.
  const Case cases[] = {
      {0, 0x00, "CONCRETE", "FALSE", "FALSE", "NONE"},
      {1, 0x01, "GRASS", "FALSE", "FALSE", "H"},
      {2, 0x12, "WATER", "FALSE", "TRUE", "SQUARE"},
      {4, 0x23, "ASPHALT", "TRUE", "FALSE", "CIRCLE"},
      {254, 0x34, "UNKNOWN", "TRUE", "TRUE", "MEDICAL"},
      {23, 0x05, "TARMAC", "FALSE", "FALSE", ""},
      {25, 0x40, "", "FALSE", "FALSE", ""},
      {12, 0xB0, "DIRT", "TRUE", "TRUE", ""},
  };
  for (const Case& c : cases) {
    // The cast makes the trace show a number. A uint8_t would be streamed as a character.
    SCOPED_TRACE(static_cast<int>(c.flags));
    fixture::Fs9Helipad h;
    h.surface = c.surface;
    h.flags = c.flags;
    h.altitudeMm = 1250;
    h.length = 30;
    h.width = 30;
    h.heading = 45.25f;
    auto r = Decode(
        airport_test::AirportsOnly({fixture::Fs9AirportRecord(Zurich(fixture::Fs9HelipadSubrecord(h)))}).bytes, {"-t"});
    EXPECT_EQ(r.xml,
              Xml(kZurichHead +
                  std::string("\t\t<Helipad lat=\"47.812500\" lon=\"8.437500\" alt=\"1.25\"\n\t\t\tsurface=\"") +
                  c.surfaceWord + "\" heading=\"45.25\"\n\t\t\tlength=\"30.00\" width=\"30.00\"\n\t\t\tclosed=\"" +
                  c.closed + "\" transparent=\"" + c.transparent + "\" type=\"" + c.type + "\" />\n" + kAirportEnd));
  }
}

// ---------------------------------------------------------------- taxiway signs and terminal waypoints

Bytes SignAt(double lat, double lon, const std::string& label = "A") {
  // Builds a record with a single sign, which is expected at the position of the record itself.
  // The two ones in the sign are its size and justification, written as SIZE1 and LEFT in
  // SignXml().
  fixture::Fs9Placement place;
  place.latitude = fixture::Fs9RawLatitude(lat);
  place.longitude = fixture::Fs9RawLongitude(lon);
  return fixture::Fs9TaxiwaySigns(place, {{0, 0, 0, 1, 1, label}});
}

std::string SignXml(const char* lat, const char* lon, const std::string& label = "A") {
  return std::string("\t\t<TaxiwaySign lat=\"") + lat + "\" lon=\"" + lon +
         "\" heading=\"0.00\"\n\t\t\tsize=\"SIZE1\" justification=\"LEFT\" label=\"" + label + "\" />\n";
}

// A second airport without a tower.
fixture::Fs9Airport Other(double lat, double lon, const char* ident, const Bytes& subrecords) {
  fixture::Fs9Airport a;
  a.lat = lat;
  a.lon = lon;
  // Latitude zero suppresses the tower, so OtherHead() can end right after the airport's start
  // tag.
  a.towerLat = 0;
  a.identField = fixture::Fs9IdentField(ident);
  a.name = ident;
  a.subrecords = subrecords;
  return a;
}

// Matches Other(): the ident doubles as the name, and the variation and altitude stay at zero.
std::string OtherHead(const char* lat, const char* lon, const char* ident) {
  return std::string("\t<Airport ident=\"") + ident + "\" name=\"" + ident + "\"\n\t\tlat=\"" + lat + "\" lon=\"" +
         lon + "\"\n\t\tmagvar=\"0.00\" alt=\"0.00\">\n";
}

TEST(TaxiwaySignPlacement, TakenByTheFirstAirportInTheBoxAndWrittenWhenNear) {
  const Bytes first = fixture::Fs9ComSubrecord(6, 118100000, "One");
  const Bytes second = fixture::Fs9ComSubrecord(6, 118200000, "Two");
  const std::string firstXml = "\t\t<Com frequency=\"118.100\" type=\"TOWER\" name=\"One\" />\n";
  const std::string secondXml = "\t\t<Com frequency=\"118.200\" type=\"TOWER\" name=\"Two\" />\n";
  // Which airport is expected to write the sign. kNowhere is the case where the first airport
  // takes the sign but is too far away to write it, which loses it for the second one too.
  enum Where { kFirst, kSecond, kNowhere };
  struct Case {
    const char* name;
    // The second airport stands exactly on the sign, so distance cannot be the reason when it does
    // not write it.
    double lat, lon;  // of the sign, and of the second airport
    const char* latText;
    const char* lonText;
    bool firstHasSubrecords;
    Where where;
  };
  // Two limits work one after the other. The first airport whose box of half a degree in latitude
  // and longitude holds the sign takes it, and it then writes the sign only if it is close. A sign
  // 0.0625 degree north, about 7 km, is written, while one 0.081 degree north, about 9 km, is in
  // the box but too far. At 0.51 degree in one direction the sign is outside the box and free for
  // the second airport.
  const Case cases[] = {
      {"7 km north", 47.875, 8.4375, "47.875000", "8.437500", true, kFirst},
      {"0.3 degree north", 48.1125, 8.4375, "48.112500", "8.437500", true, kNowhere},
      {"9 km north", 47.8935, 8.4375, "47.893500", "8.437500", true, kNowhere},
      {"0.49 degree east", 47.8125, 8.9275, "47.812500", "8.927500", true, kNowhere},
      {"0.51 degree north", 48.3225, 8.4375, "48.322500", "8.437500", true, kSecond},
      {"0.51 degree east", 47.8125, 8.9475, "47.812500", "8.947500", true, kSecond},
      {"0.51 degree south and west", 47.3025, 7.9275, "47.302500", "7.927500", true, kSecond},
      // An airport without subrecords after its name places no signs.
      {"near, first without subrecords", 47.875, 8.4375, "47.875000", "8.437500", false, kSecond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    airport_test::Parts parts;
    parts.objects = {SignAt(c.lat, c.lon)};
    // With two subrecords in the first airport the place of the sign becomes visible: it belongs
    // after the first one, not at the end of the list.
    Bytes subs = c.firstHasSubrecords ? airport_test::Join({first, second}) : Bytes();
    parts.airports = {fixture::Fs9AirportRecord(Zurich(subs)),
                      fixture::Fs9AirportRecord(Other(c.lat, c.lon, "LSZB", second))};
    auto r = Decode(airport_test::Build(parts).bytes, {"-t"});
    std::string sign = SignXml(c.latText, c.lonText);
    std::string firstAirport = kZurichHead +
                               (c.firstHasSubrecords ? firstXml + (c.where == kFirst ? sign : "") + secondXml : "") +
                               kAirportEnd;
    std::string secondAirport =
        OtherHead(c.latText, c.lonText, "LSZB") + secondXml + (c.where == kSecond ? sign : "") + kAirportEnd;
    EXPECT_EQ(r.xml, Xml(firstAirport + secondAirport));
    EXPECT_EQ(r.console, "");
  }
}

TEST(TaxiwaySignPlacement, EverySignRecordNearTheAirportAfterTheSameSubrecord) {
  airport_test::Parts parts;
  // The sign labelled "far" is 1.0625 degrees east and so outside the box, yet the record after it
  // must still be found. The third is about 4 km away. Labels are escaped with named entities,
  // "B<" becoming "B&lt;", unlike the names of airports and frequencies, which use hexadecimal
  // references.
  parts.objects = {SignAt(47.8125, 8.4375, "A"), SignAt(47.8125, 9.5, "far"), SignAt(47.84375, 8.46875, "B<")};
  parts.airports = {fixture::Fs9AirportRecord(Zurich(
      airport_test::Join({fixture::Fs9Subrecord(0x30, {0, 0}), fixture::Fs9ComSubrecord(6, 118100000, "One")})))};
  // The signs come after the first subrecord, a silently skipped one too.
  auto r = Decode(airport_test::Build(parts).bytes, {"-t"});
  EXPECT_EQ(r.xml, Xml(kZurichHead + SignXml("47.812500", "8.437500", "A") + SignXml("47.843750", "8.468750", "B&lt;") +
                       "\t\t<Com frequency=\"118.100\" type=\"TOWER\" name=\"One\" />\n" + kAirportEnd));
}

TEST(TerminalWaypoints, WrittenInTheAirportOfTheirOwnerAfterTheSubrecords) {
  auto terminal = [](const char* ident, const char* owner, uint8_t type) {
    fixture::Fs9Waypoint w;
    w.type = type;
    w.identField = fixture::Fs9IdentField(ident, 6);
    // One word holds the owning airport's ident above the region code, hence the shift by 6 on top
    // of the ident field.
    w.regionField = fixture::Fs9IdentField(owner) << 6 | fixture::Fs9RegionCode("LS");
    return fixture::Fs9WaypointRecord(w);
  };
  auto waypointXml = [](const char* ident, const char* type) {
    return std::string("\t\t<Waypoint lat=\"47.812500\" lon=\"8.437500\" waypointType=\"") + type +
           "\"\n\t\t\tmagvar=\"0.00\" waypointRegion=\"LS\" waypointIdent=\"" + ident + "\" />\n";
  };
  airport_test::Parts parts;
  // Type 6 is written as IAF and 7 as FAF. The owner of OLD1 shares four letters with LSZH but is
  // a different ident without an airport in the file, so this waypoint must not appear.
  parts.waypoints = {terminal("FI14", "LSZH", 6), terminal("GVA1", "LSGG", 7), terminal("FF14", "LSZH", 7),
                     terminal("OLD1", "LSZHX", 6)};
  parts.objects = {SignAt(47.8125, 8.4375)};
  parts.airports = {fixture::Fs9AirportRecord(Zurich(fixture::Fs9ComSubrecord(6, 118100000, "One"))),
                    fixture::Fs9AirportRecord(Other(46.40625, 6.1875, "LSGG", {})),
                    fixture::Fs9AirportRecord(Other(45, 9.84375, "LIMC", {}))};
  auto file = airport_test::Build(parts);
  // Signs come with the first subrecord and waypoints after the last one. LSGG has no subrecords
  // and yet writes its waypoint, whereas an airport without subrecords places no signs. Waypoints
  // of one owner keep their order in the file.
  const std::string body = kZurichHead +
                           std::string("\t\t<Com frequency=\"118.100\" type=\"TOWER\" name=\"One\" />\n") +
                           SignXml("47.812500", "8.437500") + waypointXml("FI14", "IAF") + waypointXml("FF14", "FAF") +
                           kAirportEnd + OtherHead("46.406250", "6.187500", "LSGG") + waypointXml("GVA1", "FAF") +
                           kAirportEnd + OtherHead("45.000000", "9.843750", "LIMC") + kAirportEnd;
  auto r = Decode(file.bytes, {"-t"});
  EXPECT_EQ(r.xml, Xml(body));
  EXPECT_EQ(r.console, "");
}

// Each terminal waypoint is written inside the first airport of its owner's
// ident; a second airport of that ident writes none of them again.
TEST(TerminalWaypoints, WrittenOnceInTheFirstAirportOfTheirOwner) {
  auto terminal = [](const char* ident, const char* owner) {
    fixture::Fs9Waypoint w;
    w.type = 6;
    w.identField = fixture::Fs9IdentField(ident, 6);
    w.regionField = fixture::Fs9IdentField(owner) << 6 | fixture::Fs9RegionCode("LS");
    return fixture::Fs9WaypointRecord(w);
  };
  auto waypointXml = [](const char* ident) {
    return std::string("\t\t<Waypoint lat=\"47.812500\" lon=\"8.437500\" waypointType=\"IAF\"\n\t\t\tmagvar=\"0.00\" "
                       "waypointRegion=\"LS\" waypointIdent=\"") +
           ident + "\" />\n";
  };
  airport_test::Parts parts;
  // Two waypoints of LSZH with one of LSGG between them, so collecting by owner has to pass over
  // the foreign one and go on.
  parts.waypoints = {terminal("FI14", "LSZH"), terminal("GVA1", "LSGG"), terminal("FI28", "LSZH")};
  parts.airports = {fixture::Fs9AirportRecord(Zurich()), fixture::Fs9AirportRecord(Other(46.40625, 6.1875, "LSGG", {})),
                    fixture::Fs9AirportRecord(Zurich())};
  auto file = airport_test::Build(parts);
  // The third airport repeats the first one's ident and is expected to consist of its head and end
  // tag alone.
  const std::string body = kZurichHead + waypointXml("FI14") + waypointXml("FI28") + kAirportEnd +
                           OtherHead("46.406250", "6.187500", "LSGG") + waypointXml("GVA1") + kAirportEnd +
                           kZurichHead + kAirportEnd;
  auto r = Decode(file.bytes, {"-t"});
  EXPECT_EQ(r.xml, Xml(body));
  EXPECT_EQ(r.console, "");
}

// ---------------------------------------------------------------- the decoding circle

TEST(Airports, OutsideTheCircleSkippedWithAllItsSubrecords) {
  airport_test::Parts parts;
  // The far airport comes first; only a circle around both keeps it and its sign.
  parts.objects = {SignAt(45.0625, 9.84375)};
  parts.airports = {
      fixture::Fs9AirportRecord(Other(45, 9.84375, "LIMC", fixture::Fs9ComSubrecord(6, 119000000, "Far"))),
      fixture::Fs9AirportRecord(Zurich(fixture::Fs9ComSubrecord(6, 118100000, "One")))};
  auto file = airport_test::Build(parts);
  const std::string nearAirport =
      kZurichHead + std::string("\t\t<Com frequency=\"118.100\" type=\"TOWER\" name=\"One\" />\n") + kAirportEnd;
  struct Case {
    const char* name;
    std::vector<std::string> switches;
    std::string body;
  };
  // In the first two cases LIMC lies outside, and its frequency and sign vanish with it. In
  // verbose mode it does not get an offset comment either. The Com offset is 52 bytes of fixed
  // fields plus 13 for the name subrecord of "Zurich". The centre of the last case lies about 156
  // km from each airport in latitude, so a radius of 500 takes in both.
  const Case cases[] = {
      {"inside",
       {"-n", "47.8125", "-e", "8.4375", "-r", "10"},
       file.walk[0x25] + file.walk[0x03] + fixture::Fs9OffsetComment("Airport", file.airports[1]) + kZurichHead +
           fixture::Fs9OffsetComment("Com", file.airports[1] + 52 + 13) +
           "\t\t<Com frequency=\"118.100\" type=\"TOWER\" name=\"One\" />\n" + kAirportEnd},
      {"terse", {"-t", "-n", "47.8125", "-e", "8.4375", "-r", "10"}, nearAirport},
      {"both inside",
       {"-t", "-n", "46.40625", "-e", "9", "-r", "500"},
       OtherHead("45.000000", "9.843750", "LIMC") + "\t\t<Com frequency=\"119.000\" type=\"TOWER\" name=\"Far\" />\n" +
           SignXml("45.062500", "9.843750") + kAirportEnd + nearAirport},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = Decode(file.bytes, c.switches);
    EXPECT_EQ(r.xml, Xml(c.body));
  }
}

// ---------------------------------------------------------------- damage

TEST(DamagedAirports, RecordsThatDoNotFitEndTheBandWalk) {
  const Bytes good = fixture::Fs9AirportRecord(Zurich());
  // The cases below begin with the same good record, so the broken one starts at this offset in
  // each of them and the expected warnings can share it.
  const uint32_t second = airport_test::AirportsOnly({good, good}).airports[1];
  auto withSecondSize = [&good](uint32_t size) {
    Bytes b = good;
    fixture::Put32(b, 2, size);
    return b;
  };
  // A record of exactly 52 bytes is the smallest accepted one, and a size of 51 is already damage.
  // The size field has to be lowered as well, or the record would claim bytes that are not there.
  Bytes fixedFieldsOnly(good.begin(), good.begin() + 52);
  fixture::Put32(fixedFieldsOnly, 2, 52);
  struct Case {
    const char* name;
    std::vector<Bytes> records;
    std::string body;
    std::string console;
  };
  // The size is the only way to the next record, so a wrong one ends the walk: the good third
  // record is not written, and the output keeps what came before. Size 0 would otherwise leave the
  // walk on the same record. Four zero bytes are too few for the 6 byte head with type and size. A
  // record without a name subrecord is valid, giving an empty name and no warning.
  const Case cases[] = {
      {"size 0",
       {good, withSecondSize(0), good},
       kZurichHead + std::string(kAirportEnd),
       Warning("airport record", second)},
      {"size below the fixed fields",
       {good, withSecondSize(51), good},
       kZurichHead + std::string(kAirportEnd),
       Warning("airport record", second)},
      {"size past the band",
       {good, withSecondSize(static_cast<uint32_t>(good.size()) + 1)},
       kZurichHead + std::string(kAirportEnd),
       Warning("airport record", second)},
      {"head cut by the band",
       {good, Bytes(4, 0)},
       kZurichHead + std::string(kAirportEnd),
       Warning("airport record", second)},
      // Exactly the fixed fields: no name, no subrecords.
      {"no name subrecord",
       {good, fixedFieldsOnly},
       kZurichHead + std::string(kAirportEnd) +
           std::string(kZurichHead).replace(std::string(kZurichHead).find("Zurich"), 6, "") + kAirportEnd,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = Decode(airport_test::AirportsOnly(c.records).bytes, {"-t"});
    EXPECT_EQ(r.xml, Xml(c.body));
    EXPECT_EQ(r.console, c.console);
  }
}

TEST(DamagedAirports, SubrecordsThatDoNotFitAreReportedAndTheAirportIsClosed) {
  const Bytes one = fixture::Fs9ComSubrecord(6, 118100000, "One");
  const Bytes two = fixture::Fs9ComSubrecord(6, 118200000, "Two");
  const std::string oneXml = "\t\t<Com frequency=\"118.100\" type=\"TOWER\" name=\"One\" />\n";
  const std::string twoXml = "\t\t<Com frequency=\"118.200\" type=\"TOWER\" name=\"Two\" />\n";
  // Changes the size field but leaves the bytes alone, so the field and the content disagree. With
  // `cut` below they agree, and the subrecord is merely too short for its type.
  auto sized = [](Bytes b, uint32_t size) {
    fixture::Put32(b, 2, size);
    return b;
  };
  // The subrecord cut to `size` bytes, its size field saying so.
  auto cut = [](Bytes b, uint32_t size) {
    b.resize(size);
    fixture::Put32(b, 2, size);
    return b;
  };
  fixture::Fs9Start start;
  fixture::Fs9Helipad helipad;
  fixture::Fs9DeleteAirport twoRunways;
  twoRunways.runways = {{4, 14, 1}, {4, 32, 2}};
  Bytes withTwo = fixture::Fs9DeleteAirportSubrecord(twoRunways);
  // Removes the second runway entry, which is 4 bytes long, while the count still says two.
  Bytes oneEntryMissing = cut(withTwo, static_cast<uint32_t>(withTwo.size() - 4));
  // 11 bytes hold the flags but not the complete entry counts.
  Bytes countsCut = cut(withTwo, 11);
  const std::string noneDeletedOpen = std::string(kNoneDeleted).substr(0, std::string(kNoneDeleted).size() - 4) + ">\n";

  struct Case {
    const char* name;
    Bytes leading;
    std::vector<Bytes> subs;
    std::string airportName;
    std::string xml;  // after the tower
    int damaged;      // index of the reported subrecord (-1 leading, -2 name, -3 none)
  };
  // Two outcomes are told apart. A size below the 6 byte head or past the record gives no way to
  // the next subrecord, so the list ends there. A size that can be stepped over but is too small
  // for the type loses just that subrecord, and "Two" is still written. A delete instruction with
  // its flags intact is partly written: the entries that fit appear and the element is closed.
  // After a damaged leading instruction the name cannot be located, so the name is empty and no
  // subrecords follow.
  const Case cases[] = {
      {"size 0", {}, {one, sized(two, 0), one}, "Zurich", oneXml, 1},
      {"size 5", {}, {one, sized(two, 5), one}, "Zurich", oneXml, 1},
      {"past the record", {}, {one, sized(two, static_cast<uint32_t>(two.size()) + 1)}, "Zurich", oneXml, 1},
      {"head cut by the record", {}, {one, Bytes(5, 0)}, "Zurich", oneXml, 1},
      {"Com size below its fields", {}, {one, cut(two, 8), two}, "Zurich", oneXml + twoXml, 1},
      {"start below its fields", {}, {cut(fixture::Fs9StartSubrecord(start), 23), two}, "Zurich", twoXml, 0},
      {"helipad below its fields", {}, {cut(fixture::Fs9HelipadSubrecord(helipad), 35), two}, "Zurich", twoXml, 0},
      {"delete below its flags",
       {},
       {cut(fixture::Fs9DeleteAirportSubrecord(FlagsOnly(0)), 7), two},
       "Zurich",
       twoXml,
       0},
      {"delete entries past the subrecord",
       {},
       {oneEntryMissing, two},
       "Zurich",
       noneDeletedOpen + "\t\t\t<DeleteRunway surface=\"ASPHALT\" number=\"14\" designator=\"LEFT\" />\n" +
           "\t\t</DeleteAirport>\n" + twoXml,
       0},
      {"delete counts cut", {}, {countsCut, two}, "Zurich", noneDeletedOpen + "\t\t</DeleteAirport>\n" + twoXml, 0},
      {"leading delete past the record",
       sized(fixture::Fs9DeleteAirportSubrecord(FlagsOnly(0)), 0x1000),
       {two},
       "",
       "",
       -1},
      {"leading delete of size 0", sized(fixture::Fs9DeleteAirportSubrecord(FlagsOnly(0)), 0), {two}, "", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::Fs9Airport a = Zurich(airport_test::Join(c.subs));
    a.leading = c.leading;
    auto file = airport_test::AirportsOnly({fixture::Fs9AirportRecord(a)});
    auto at = SubrecordOffsets(file.airports[0], a, c.subs);
    // A leading instruction starts right behind the 52 bytes of fixed fields. Other cases index
    // the list, whose offsets are right for the damaged entry because they come from actual
    // lengths.
    uint32_t reported = c.damaged == -1 ? file.airports[0] + 52 : at[static_cast<size_t>(c.damaged)];
    auto r = Decode(file.bytes, {"-t"});
    std::string head = kZurichHead;
    // Replaces the first "Zurich" in the head, which is the name attribute, as the ident LSZH does
    // not contain it.
    head.replace(head.find("Zurich"), 6, c.airportName);
    EXPECT_EQ(r.xml, Xml(head + c.xml + kAirportEnd));
    EXPECT_EQ(r.console, Warning("airport subrecord", reported));
  }
}

TEST(DamagedAirports, NameSubrecordThatDoesNotFit) {
  fixture::Fs9Airport a = Zurich(fixture::Fs9ComSubrecord(6, 118100000, "One"));
  Bytes record = fixture::Fs9AirportRecord(a);
  // Writes into the size field of the name subrecord, which comes directly after the fixed fields
  // here. 0x7FFF reaches past the record, so the end of the name is unknown: the intact Com behind
  // it cannot be found and is missing from the output, while the head and tower, which come from
  // the fixed fields, are still written.
  fixture::Put32(record, 52 + 2, 0x7FFF);
  auto file = airport_test::AirportsOnly({record});
  auto r = Decode(file.bytes, {"-t"});
  std::string head = kZurichHead;
  head.replace(head.find("Zurich"), 6, "");
  EXPECT_EQ(r.xml, Xml(head + kAirportEnd));
  EXPECT_EQ(r.console, Warning("airport subrecord", file.airports[0] + 52));
}

}  // namespace

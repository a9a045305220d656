// Starts, frequencies, helipads and delete instructions of an airport.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fsx_airport_records.h"
#include "tests/tarnwick/airport_fixture.h"

namespace fixture::airports {
namespace {

// The written form of kLongitude and kLatitude, which every start and helipad here uses; these
// constants must change together.
const std::string kPosition = "    lat=\"N56 28.34324\"\n    lon=\"E043 31.04507\"\n";

// --- Starts ---

TEST(Starts, TypesNumbersAndDesignators) {
  struct Case {
    uint8_t type, number, designator;
    const char* typeText;
    const char* numberText;
    const char* designatorText;
  };
  // Number 36 is written in decimal and 37 as a direction, while 45 and 255 fall back to
  // hexadecimal; designators 7 and 15 do the same. An unknown type has no such fallback and gives
  // an empty text, as types 4 and 15 show.
  const Case cases[] = {
      {1, 7, 1, "RUNWAY", "7", "LEFT"},
      {0, 37, 0, "", "NORTH", "NONE"},
      {2, 36, 4, "WATER", "36", "WATER"},
      {3, 45, 7, "HELIPAD", "0x2d", "0x7"},
      {4, 255, 15, "", "0xff", "0xf"},
      {15, 0, 6, "", "0", "B"},
  };
  std::vector<Bytes> subs;
  std::string expected;
  for (const Case& c : cases) {
    // The builder takes number, designator, type, while the case lists the type first. The
    // altitude is in thousandths of a metre: -1500 becomes "-1.50M".
    subs.push_back(StartSubrecord({c.number, c.designator, c.type, kLongitude, kLatitude, -1500, 70.0f}));
    expected += std::string("  <Start type=\"") + c.typeText + "\"\n    number=\"" + c.numberText +
                "\" designator=\"" + c.designatorText + "\"\n" + kPosition +
                "    alt=\"-1.50M\"\n    heading=\"70.00\"/>\n\n";
  }
  // All cases sit in one airport, so the test also fixes that the elements come in the order of
  // the subrecords.
  SeattleRun r(subs);
  EXPECT_EQ(r.run.result.xml, r.Expected(expected));
  EXPECT_EQ(r.run.result.err, "");
  ExpectWellFormed(r.run.result.xml);
}

// --- Frequencies ---

TEST(Coms, EveryTypeInBothModes) {
  // The index is the stored type, and type 0 has an empty text.
  const char* const kTypes[] = {"",        "ATIS",      "MULTICOM", "UNICOM", "CTAF", "GROUND",
                                "TOWER",   "CLEARANCE", "APPROACH", "DEPARTURE", "CENTER", "FSS",
                                "AWOS",    "ASOS",      "CLEARANCE_PRE_TAXI", "REMOTE_CLEARANCE_DELIVERY"};
  struct Case {
    uint16_t type;
    const char* text;
  };
  std::vector<Case> cases;
  for (uint16_t t = 0; t < 16; ++t) cases.push_back({t, kTypes[t]});
  // 16 is the first value behind the table and 0xFFFF the largest the field can hold; both must
  // give an empty type, not a read past the names.
  cases.push_back({16, ""});
  cases.push_back({0xFFFF, ""});
  for (bool fs9 : {false, true}) {
    SCOPED_TRACE(fs9 ? "-fs9" : "normal mode");
    std::vector<Bytes> subs;
    std::string expected;
    for (const Case& c : cases) {
      std::string name = "Com " + std::to_string(c.type);
      subs.push_back(ComSubrecord({c.type, 118300000, name}));
      std::string element = std::string("  <Com type=\"") + c.text + "\"\n    frequency=\"118.300\"\n    name=\"" +
                            name + "\"/>\n\n";
      // The FS9 compiler knows the types up to ASOS (13).
      expected += fs9 && c.type > 13 ? "<!--\n" + element + "-->\n" : element;
    }
    SeattleRun r(subs, fs9);
    EXPECT_EQ(r.run.result.xml, r.Expected(expected));
    EXPECT_EQ(r.run.result.err, "");
    if (!fs9) ExpectWellFormed(r.run.result.xml);
  }
}

TEST(Coms, NamesEndAtTheZeroByteOrTheSubrecordAndAreEscaped) {
  struct Case {
    const char* what;
    Com com;
    const char* frequency;
    const char* name;
  };
  // The fourth value `false` stores the name without its zero byte, so the name must stop at the
  // end of the subrecord. Frequencies are in hertz and written in megahertz with three decimals,
  // so 1 Hz becomes "0.000".
  const Case cases[] = {
      {"name with its zero byte", {6, 119900000, "Seattle Tower"}, "119.900", "Seattle Tower"},
      {"escaped name", {5, 121700000, "A&B <\"Ground\">"}, "121.700", "A&amp;B &lt;&quot;Ground&quot;&gt;"},
      {"name to the end of the subrecord", {1, 118000000, "ATIS", false}, "118.000", "ATIS"},
      {"no name", {3, 122950000, "", false}, "122.950", ""},
      {"frequency of one hertz", {2, 1, "X"}, "0.000", "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SeattleRun r({ComSubrecord(c.com)});
    // Covers only the types used in the cases. Type 4 is left blank and types above 6 are missing,
    // so a new case with such a type must extend this table first.
    const char* const kTypes[] = {"", "ATIS", "MULTICOM", "UNICOM", "", "GROUND", "TOWER"};
    EXPECT_EQ(r.run.result.xml, r.Expected(std::string("  <Com type=\"") + kTypes[c.com.type] +
                                           "\"\n    frequency=\"" + c.frequency + "\"\n    name=\"" + c.name +
                                           "\"/>\n\n"));
    EXPECT_EQ(r.run.result.err, "");
    ExpectWellFormed(r.run.result.xml);
  }
}

TEST(Coms, NamesInCommentedComsKeepNoTwoHyphensTogether) {
  struct Case {
    const char* what;
    bool fs9;
    uint16_t type;
    const char* typeText;
    const char* name;
    const char* written;
  };
  // XML forbids two hyphens in a row inside a comment, so a space goes between neighbours: "---"
  // becomes "- - -". The single hyphen at the end of "B-" stays, since a quotation mark follows
  // it. Outside a comment the name is kept as stored.
  const Case cases[] = {
      {"normal mode: as stored", false, 14, "CLEARANCE_PRE_TAXI", "DEL--WEST---B-", "DEL--WEST---B-"},
      {"-fs9, a type the FS9 compiler knows: as stored", true, 13, "ASOS", "ASOS--1", "ASOS--1"},
      {"-fs9, commented out", true, 14, "CLEARANCE_PRE_TAXI", "DEL--WEST---B-", "DEL- -WEST- - -B-"},
      {"-fs9, commented out and escaped", true, 15, "REMOTE_CLEARANCE_DELIVERY", "<--RCD-->",
       "&lt;- -RCD- -&gt;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SeattleRun r({ComSubrecord({c.type, 121800000, c.name})}, c.fs9);
    std::string element = std::string("  <Com type=\"") + c.typeText + "\"\n    frequency=\"121.800\"\n    name=\"" +
                          c.written + "\"/>\n\n";
    EXPECT_EQ(r.run.result.xml, r.Expected(c.fs9 && c.type > 13 ? "<!--\n" + element + "-->\n" : element));
    EXPECT_EQ(r.run.result.err, "");
  }
}

// --- Helipads ---

TEST(Helipads, TypesSurfacesAndFlags) {
  struct Case {
    uint8_t surface, flags;
    const char* type;
    const char* surfaceText;
    const char* flagLines;
  };
  // The low four bits of the flags are the type, 0x10 is transparent and 0x20 is closed. So 0x33
  // is type 3 with both set, and 0xC4 is type 4 with its two top bits ignored. The closed line is
  // written only when set, the transparent line always. Surface 3 gives an empty text, surface 24
  // "UNKNOWN".
  const Case cases[] = {
      {0, 0x00, "NONE", "CONCRETE", "    transparent=\"FALSE\"/>\n\n"},
      {1, 0x21, "H", "GRASS", "    closed=\"TRUE\"\n    transparent=\"FALSE\"/>\n\n"},
      {4, 0x12, "SQUARE", "ASPHALT", "    transparent=\"TRUE\"/>\n\n"},
      {23, 0x33, "CIRCLE", "TARMAC", "    closed=\"TRUE\"\n    transparent=\"TRUE\"/>\n\n"},
      {24, 0xC4, "MEDICAL", "UNKNOWN", "    transparent=\"FALSE\"/>\n\n"},
      {3, 0x05, "", "", "    transparent=\"FALSE\"/>\n\n"},
      {0, 0x0F, "", "CONCRETE", "    transparent=\"FALSE\"/>\n\n"},
  };
  std::vector<Bytes> subs;
  std::string expected;
  for (const Case& c : cases) {
    // The altitude is in thousandths of a metre, 750050 giving "750.05M", while length, width and
    // heading are floats, written with two decimals.
    subs.push_back(HelipadSubrecord({c.surface, c.flags, kLongitude, kLatitude, 750050, 18.3f, 12.0f, 45.5f}));
    expected += std::string("  <Helipad type=\"") + c.type + "\"\n" + kPosition +
                "    alt=\"750.05M\"\n    heading=\"45.50\"\n    length=\"18.30M\"\n    width=\"12.00M\"\n"
                "    surface=\"" + c.surfaceText + "\"\n" + c.flagLines;
  }
  SeattleRun r(subs);
  EXPECT_EQ(r.run.result.xml, r.Expected(expected));
  EXPECT_EQ(r.run.result.err, "");
  ExpectWellFormed(r.run.result.xml);
}

// --- Delete instructions ---

TEST(DeleteAirport, FlagsAndEntriesInBothModes) {
  const std::string allFirst =
      "    deleteAllApproaches=\"TRUE\"\n    deleteAllApronLights=\"TRUE\"\n    deleteAllAprons=\"TRUE\"\n"
      "    deleteAllFrequencies=\"TRUE\"\n    deleteAllHelipads=\"TRUE\"\n    deleteAllRunways=\"TRUE\"\n"
      "    deleteAllStarts=\"TRUE\"\n    deleteAllTaxiways=\"TRUE\"\n";
  const std::string allSecond =
      "    deleteAllBlastFences=\"TRUE\"\n    deleteAllBoundaryFences=\"TRUE\"\n    deleteAllJetways=\"TRUE\"\n"
      "    deleteAllControlTowers=\"TRUE\"\n";
  DeleteAirport withEntries;
  withEntries.flags1 = 0x21;  // approaches, runways
  withEntries.flags2 = 0x14;  // jetways; bit 4 is not read
  // A runway entry is surface, number, designator, and only the low four bits of the last byte
  // count: 0x12 gives 2, "RIGHT". Number 37 stays "37" here, unlike in a Start element.
  withEntries.runways = {{4, 37, 0x12}, {24, 9, 0x07}};
  // The order is number, designator, type: the first entry is runway start 16 CENTER. Type 4 is
  // unknown and gives an empty text.
  withEntries.starts = {{16, 3, 1}, {5, 9, 4}};
  // The top four bits are the type and the lower 28 the frequency in hertz. The numbering is not
  // that of Com subrecords: 12 is "ASOS" here but "AWOS" there, and 13 has no text. 0x0FFFFFFF is
  // the largest frequency that fits, 268435455 Hz, written "268.435".
  withEntries.frequencies = {12u << 28 | 118300000, 13u << 28 | 121500000, 5u << 28 | 0x0FFFFFFF};
  const std::string entries =
      "    <DeleteRunway\n      number=\"37\"\n      designator=\"RIGHT\"\n      surface=\"ASPHALT\"/>\n"
      "    <DeleteRunway\n      number=\"9\"\n      designator=\"0x7\"\n      surface=\"UNKNOWN\"/>\n"
      "    <DeleteStart\n      type=\"RUNWAY\"\n      number=\"16\"\n      designator=\"CENTER\"/>\n"
      "    <DeleteStart\n      type=\"\"\n      number=\"5\"\n      designator=\"0x9\"/>\n"
      "    <DeleteFrequency\n      type=\"ASOS\"\n      frequency=\"118.300\"/>\n"
      "    <DeleteFrequency\n      type=\"\"\n      frequency=\"121.500\"/>\n"
      "    <DeleteFrequency\n      type=\"GROUND\"\n      frequency=\"268.435\"/>\n";
  struct Case {
    const char* name;
    DeleteAirport d;
    bool fs9;
    std::string xml;
  };
  // With -fs9 the comment marks surround only the attributes of the second flag byte and are
  // written even when none is set. The entries follow after the ">" and are the same in both
  // modes.
  const Case cases[] = {
      {"every flag", {0xFF, 0x0F, {}, {}, {}}, false,
       "  <DeleteAirport\n" + allFirst + allSecond + "    >\n  </DeleteAirport>\n\n"},
      {"every flag, -fs9", {0xFF, 0x0F, {}, {}, {}}, true,
       "  <DeleteAirport\n" + allFirst + "<!--\n" + allSecond + "-->\n    >\n  </DeleteAirport>\n\n"},
      {"no second flags, -fs9: the empty comment stays", {0x40, 0x00, {}, {}, {}}, true,
       "  <DeleteAirport\n    deleteAllStarts=\"TRUE\"\n<!--\n-->\n    >\n  </DeleteAirport>\n\n"},
      {"no flags", {0, 0, {}, {}, {}}, false, "  <DeleteAirport\n    >\n  </DeleteAirport>\n\n"},
      {"entries of every kind", withEntries, false,
       "  <DeleteAirport\n    deleteAllApproaches=\"TRUE\"\n    deleteAllRunways=\"TRUE\"\n"
       "    deleteAllJetways=\"TRUE\"\n    >\n" +
           entries + "  </DeleteAirport>\n\n"},
      {"entries of every kind, -fs9", withEntries, true,
       "  <DeleteAirport\n    deleteAllApproaches=\"TRUE\"\n    deleteAllRunways=\"TRUE\"\n"
       "<!--\n    deleteAllJetways=\"TRUE\"\n-->\n    >\n" +
           entries + "  </DeleteAirport>\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeattleRun r({DeleteAirportSubrecord(c.d)}, c.fs9);
    EXPECT_EQ(r.run.result.xml, r.Expected(c.xml));
    EXPECT_EQ(r.run.result.err, "");
    // With -fs9 the comment stands inside the start tag, where XML allows none, so that output
    // cannot pass this check.
    if (!c.fs9) ExpectWellFormed(r.run.result.xml);
  }
}

TEST(DeleteAirport, EntriesThatDoNotFitAreReportedAndTheElementClosed) {
  // Two runway entries announced, one stored: the start entry count is
  // read but nothing follows.
  Bytes oneMissing = DeleteAirportSubrecord({0, 0, {{0, 16, 1}}, {}, {}});
  // Bytes 8, 9 and 10 hold the counts of runway, start and frequency entries. The builder set them
  // to match its lists; they are raised by hand to announce more than is stored.
  oneMissing[8] = 2;
  oneMissing[9] = 1;
  // The entries would start at the end of the subrecord.
  Bytes noRoom = DeleteAirportSubrecord({0x01, 0, {}, {}, {}});
  noRoom[10] = 1;
  struct Case {
    const char* name;
    Bytes subrecord;
    std::string xml;
    // The entries start at 0x0C and a runway entry takes 4 bytes, so the missing second one would
    // be at 0x10. The walk stops there, so the announced start entry gives no second report.
    size_t at;  // offset of the missing entry in the subrecord
  };
  const Case cases[] = {
      {"one of two runway entries", oneMissing,
       "  <DeleteAirport\n    >\n"
       "    <DeleteRunway\n      number=\"16\"\n      designator=\"LEFT\"\n      surface=\"CONCRETE\"/>\n"
       "  </DeleteAirport>\n\n",
       0x10},
      {"a frequency entry at the end of the subrecord", noRoom,
       "  <DeleteAirport\n    deleteAllApproaches=\"TRUE\"\n    >\n  </DeleteAirport>\n\n", 0x0C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeattleRun r({c.subrecord});
    EXPECT_EQ(r.run.result.xml, r.Expected(c.xml));
    EXPECT_EQ(r.run.result.err, DamageLine("delete airport entry", r.Offset(0) + c.at));
    ExpectWellFormed(r.run.result.xml);
  }
}

// --- Subrecords shorter than their fixed part ---

TEST(StartsHelipadsDamage, ShortSubrecordsAreReportedAndWriteNothing) {
  // The size field at offset 2 must shrink with the bytes, since the walk finds the next subrecord
  // by it. `size` must be at least 6, the id and size field, or the write would go past the end.
  auto cut = [](Bytes b, size_t size) {
    b.resize(size);
    Put32(b, 2, static_cast<uint32_t>(size));
    return b;
  };
  struct Case {
    const char* name;
    Bytes subrecord;
    const char* what;
  };
  const Case cases[] = {
      {"start", cut(StartSubrecord({}), 0x17), "start subrecord"},
      {"com", cut(ComSubrecord({1, 118000000, ""}), 0x0B), "com subrecord"},
      {"helipad", cut(HelipadSubrecord({}), 0x23), "helipad subrecord"},
      {"delete airport", cut(DeleteAirportSubrecord({}), 0x0B), "delete airport subrecord"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The walk goes on with the next subrecord.
    std::vector<Bytes> subs = {c.subrecord, AirportSubrecord(0x0005, {})};
    SeattleRun r(subs);
    // The second subrecord is an id and a size with no content, 6 bytes in all. Its comment at the
    // right offset shows that the damaged one was stepped over by its own size and wrote nothing.
    EXPECT_EQ(r.run.result.xml, r.Expected(UnknownComment(0x0005, r.Offset(1), 6)));
    EXPECT_EQ(r.run.result.err, DamageLine(c.what, r.Offset(0)));
    ExpectWellFormed(r.run.result.xml);
  }
}

}  // namespace
}  // namespace fixture::airports

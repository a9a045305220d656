// Runways of current editors and newer compilers (subrecord 0x003E) in both
// kinds of airport record: the surface word with its transparent bit, the
// details after the 16 added bytes, the approach lights 0x00B3/0x00B4, the
// Ils of each end, bytes of unknown meaning, and damaged sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fsx_navaid_records.h"
#include "tests/support/fsx_newer_records.h"
#include "tests/support/fsx_runway_records.h"
#include "tests/tarnwick/newer_fixture.h"

namespace fixture::newer {
namespace {

// Runway 25R at the airport's position, 3500 x 60 m, heading 250, pattern
// altitude 457.2 m (1500 ft).
NewerRunwayFields Runway25R(uint16_t surface = 4) {
  // The coded values reappear as text in RunwayHead(): surface 4 is ASPHALT, designator 2 is
  // RIGHT, 123456 mm is alt 123.46M and 457.2 m is 1500.0F. A value changed here must be changed
  // there too, because the tests compare the full text.
  NewerRunwayFields f;
  f.runway.surface = surface;
  f.runway.number = 25;
  f.runway.designator = 2;
  f.runway.latitude = airports::kLatitude;
  f.runway.longitude = airports::kLongitude;
  f.runway.altitudeMm = 123456;
  f.runway.length = 3500.0f;
  f.runway.width = 60.0f;
  f.runway.heading = 250.0f;
  f.runway.patternAltitude = 457.2f;
  return f;
}

// Runway25R() sets no takeoff, landing or pattern field, so these lines show what the defaults of
// the fixture give. They are kept apart because the classic runway test needs them after a head
// without a transparent line.
const char* const kPatternLines =
    "    primaryTakeoff=\"YES\"\n"
    "    primaryLanding=\"YES\"\n"
    "    primaryPattern=\"LEFT\"\n"
    "    secondaryTakeoff=\"YES\"\n"
    "    secondaryLanding=\"YES\"\n"
    "    secondaryPattern=\"LEFT\"\n";

// The start tag of Runway25R() with the given surface and transparent line
// (as written in the mode of the test).
std::string RunwayHead(const std::string& surface, const std::string& transparentLines) {
  // The transparent lines go between surface and the pattern lines exactly as passed, so the
  // caller decides whether they carry comment marks.
  return "  <Runway number=\"25\" designator=\"RIGHT\"\n"
         "    lat=\"N56 28.34324\"\n"
         "    lon=\"E043 31.04507\"\n"
         "    alt=\"123.46M\"\n"
         "    length=\"3500.00M\"\n    width=\"60.00M\"\n"
         "    heading=\"250.00\"\n    surface=\"" +
         surface + "\"\n" + transparentLines + kPatternLines + "    patternAltitude=\"1500.0F\">\n";
}

std::string TransparentLines(bool transparent, bool fs9) {
  // With fs9 the marks stand on their own lines inside the start tag. XML allows no comment inside
  // a tag, so such output cannot be checked as well-formed.
  std::string line = transparent ? "    transparent=\"TRUE\"\n" : "    transparent=\"FALSE\"\n";
  return fs9 ? "<!--\n" + line + "-->\n" : line;
}

const char* const kRunwayEnd = "  </Runway>\n\n";

const Record kRecords[] = {Record::Classic, Record::Newer};

// Four cases run in two kinds of record and two modes, sixteen runs in all. The expected text is
// the same for both records; only the mode changes it.
TEST(NewerRunway, SurfaceTransparentAndUnknownBytesInBothRecordsAndModes) {
  struct Case {
    const char* name;
    NewerRunwayFields runway;
    const char* surface;
    bool transparent;
    // The comments before the runway, from the runway's file offset.
    std::vector<std::pair<size_t, std::string>> unknown;
  };
  NewerRunwayFields water = Runway25R(2);
  water.transparent = true;
  // Surface 23 is 0x17, so the whole word is 0x8117. Its high byte has its own top bit set, yet
  // transparent must stay FALSE: only bit 7 of the word counts, and the high byte at 0x07 is
  // reported by itself.
  NewerRunwayFields highBits = Runway25R(23);
  highBits.surfaceHighByte = 0x81;
  // Setting the first and the last byte pins both ends of the block: it runs from 0x34 through
  // 0x43, just before the details at 0x44. The comment shows all 16 bytes, including the zeros
  // between.
  NewerRunwayFields block = Runway25R(0);
  block.block[0] = 0x12;
  block.block[15] = 0xAB;
  const Case cases[] = {
      {"asphalt, not transparent", Runway25R(), "ASPHALT", false, {}},
      // Read as a whole, the word 0x0082 would be surface 130, "UNKNOWN".
      {"transparent water: bit 7 is not part of the surface", water, "WATER", true, {}},
      {"bits 8-15 of the surface word are named", highBits, "TARMAC", false, {{0x07, "81"}}},
      {"the 16 added bytes are named when not zero", block, "CONCRETE", false,
       {{0x34, "12 00 00 00 00 00 00 00 00 00 00 00 00 00 00 AB"}}},
  };
  for (Record record : kRecords) {
    for (bool fs9 : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(RecordName(record)) + (fs9 ? " -fs9: " : ": ") + c.name);
        KseaRun r(record, {NewerRunwaySubrecord(c.runway)}, fs9);
        std::string comments;
        // The offsets in a case count from the start of the runway subrecord, and Offset(0) turns
        // them into file offsets. A case with an empty list adds nothing, so the comparison also
        // fails if a comment appears for bytes that are zero.
        for (const auto& [offset, hex] : c.unknown) comments += UnknownBytes(r.Offset(0) + offset, hex);
        EXPECT_EQ(r.Xml(), r.Expected(comments + RunwayHead(c.surface, TransparentLines(c.transparent, fs9)) +
                                      kRunwayEnd));
        EXPECT_EQ(r.Err(), "");
        ExpectWellFormedUnlessFs9(r);
      }
    }
  }
}

// The details are expected in the order in which they are stored, between the start tag and the
// end tag of the runway.
TEST(NewerRunway, DetailsFollowTheAddedBytesWithTheNewApproachLights) {
  const std::string pavement =
      "    <BlastPad end=\"PRIMARY\"\n"
      "      length=\"380.00M\"\n      width=\"60.05M\"\n"
      "      surface=\"ASPHALT\"/>\n";
  const std::string vasi =
      "    <Vasi end=\"SECONDARY\" side=\"RIGHT\"\n"
      "      type=\"PAPI4\"\n"
      "      biasX=\"13.72M\"\n      biasZ=\"304.80M\"\n"
      "      spacing=\"9.14M\"\n      pitch=\"3.10\"/>\n";
  const std::string primaryLights =
      "    <ApproachLights end=\"PRIMARY\"\n"
      "      system=\"ALSF2\"\n"
      "      strobes=\"11\"\n"
      "      endLights=\"TRUE\"\n"
      "      reil=\"TRUE\"\n"
      "      touchdown=\"TRUE\"/>\n";
  const std::string secondaryLights =
      "    <ApproachLights end=\"SECONDARY\"\n"
      "      system=\"MALSR\"\n"
      "      strobes=\"5\"\n"
      "      endLights=\"TRUE\"\n"
      "      reil=\"FALSE\"\n"
      "      touchdown=\"FALSE\"/>\n";
  // These eight bytes follow the flags and the strobe count. The secondary lights below leave the
  // argument out, and no comment is expected for them.
  std::array<uint8_t, 8> reilBias = {0, 0, 0x80, 0x3F, 0, 0, 0, 0};
  // The flags byte holds the system in its low bits and three switches above: 0xE7 is system 7
  // (ALSF2) with bits 5 to 7 set, so all three attributes are TRUE. 0x23 is system 3 (MALSR) with
  // bit 5 alone, which is endLights.
  std::vector<Bytes> details = {PavementDetail(0x0007, 4, 380.0f, 60.05f),
                                NewerApproachLightsDetail(0x00B3, 0xE7, 11, reilBias),
                                NewerApproachLightsDetail(0x00B4, 0x23, 5),
                                VasiDetail(0x000E, 8, 13.716f, 304.8f, 9.144f, 3.1f)};
  for (Record record : kRecords) {
    for (bool fs9 : {false, true}) {
      SCOPED_TRACE(std::string(RecordName(record)) + (fs9 ? " -fs9" : ""));
      KseaRun r(record, {NewerRunwaySubrecord(Runway25R(), details)}, fs9);
      // The unknown bytes of the primary lights: from the first detail at 0x44.
      size_t lightsAt = r.Offset(0) + 0x44 + details[0].size();
      // The unknown bytes begin 8 bytes into the lights: 6 for the id and size, then one each for
      // flags and strobes. Their comment comes directly before the ApproachLights element, not
      // before the runway.
      EXPECT_EQ(r.Xml(), r.Expected(RunwayHead("ASPHALT", TransparentLines(false, fs9)) + pavement +
                                    UnknownBytes(lightsAt + 8, "00 00 80 3F 00 00 00 00") + primaryLights +
                                    secondaryLights + vasi + kRunwayEnd));
      EXPECT_EQ(r.Err(), "");
      ExpectWellFormedUnlessFs9(r);
    }
  }
}

TEST(NewerRunway, NewApproachLightsAreNoDetailsOfAClassicRunway) {
  // Only the classic part is taken, so the subrecord has neither the transparent bit nor the 16
  // added bytes.
  RunwayFields classic = Runway25R().runway;
  // The classic lights come second on purpose: they are written only if the reader steps over the
  // unexpected 0x00B3 subrecord by its size and goes on.
  KseaRun r(Record::Classic,
            {RunwaySubrecord(classic, {NewerApproachLightsDetail(0x00B3, 0xE7, 11), ApproachLightsDetail(0x10, 3, 1)})});
  // RunwayHead() cannot be used here, since a classic runway gets no transparent attribute at all,
  // not even FALSE.
  const std::string head = "  <Runway number=\"25\" designator=\"RIGHT\"\n"
                           "    lat=\"N56 28.34324\"\n"
                           "    lon=\"E043 31.04507\"\n"
                           "    alt=\"123.46M\"\n"
                           "    length=\"3500.00M\"\n    width=\"60.00M\"\n"
                           "    heading=\"250.00\"\n    surface=\"ASPHALT\"\n" +
                           std::string(kPatternLines) + "    patternAltitude=\"1500.0F\">\n";
  EXPECT_EQ(r.Xml(), r.Expected(head +
                                "    <ApproachLights end=\"SECONDARY\"\n"
                                "      system=\"MALSR\"\n"
                                "      strobes=\"1\"\n"
                                "      endLights=\"FALSE\"\n"
                                "      reil=\"FALSE\"\n"
                                "      touchdown=\"FALSE\"/>\n" +
                                kRunwayEnd));
  EXPECT_EQ(r.Err(), "Unexpected subrecord of runway\n");
}

TEST(NewerRunway, DamagedSizesAreReportedAndTheElementStaysWhole) {
  // The size field at offset 2 is set to the new length, so the subrecord agrees with itself and
  // the next one is still found. Only the fixed part is too short.
  Bytes shortRunway = NewerRunwaySubrecord(Runway25R());
  shortRunway.resize(0x40);  // below the details' offset 0x44
  Put32(shortRunway, 2, 0x40);
  // The lights hold just flags and strobes, without the eight bytes after them. The sound pavement
  // behind them is missing from the expected text: a damaged detail ends the details of its
  // runway.
  Bytes shortLights = NewerRunwaySubrecord(
      Runway25R(), {AirportSubrecord(0x00B3, {0xE7, 11}), PavementDetail(0x0007, 4, 380.0f, 60.05f)});
  // The pavement is the last detail, so its end is also the end of the runway. Raising its size to
  // 0x11 makes it reach one byte past that end.
  Bytes pastTheRunway = NewerRunwaySubrecord(Runway25R(), {PavementDetail(0x0007, 4, 380.0f, 60.05f)});
  Put32(pastTheRunway, 0x44 + 2, 0x11);  // one byte more than the runway holds
  for (Record record : kRecords) {
    SCOPED_TRACE(RecordName(record));
    KseaRun r(record, {shortRunway, shortLights, pastTheRunway, NewerRunwaySubrecord(Runway25R())});
    const std::string runway = RunwayHead("ASPHALT", TransparentLines(false, false)) + kRunwayEnd;
    // Four runways go in and three come out. The first is dropped whole, the next two keep their
    // tags but lose their details, and the intact fourth shows that reading continues after each
    // damage.
    EXPECT_EQ(r.Xml(), r.Expected(runway + runway + runway));
    // A runway too short is reported at its own offset, a bad detail at the detail, here 0x44 into
    // the runway.
    EXPECT_EQ(r.Err(), airports::DamageLine("runway subrecord", r.Offset(0)) +
                           airports::DamageLine("subrecord of runway", r.Offset(1) + 0x44) +
                           airports::DamageLine("subrecord of runway", r.Offset(2) + 0x44));
    airports::ExpectWellFormed(r.Xml());
  }
}

// An ILS record of KSEA; the frequency tells the ends apart.
Bytes KseaIls(std::string_view ident, uint32_t frequencyHz) {
  // IlsXml() repeats these values as text: -1234 mm is -1.23M, and 27780 m divided by 1852 is
  // 15.0N. Both functions must change together.
  VorIlsFields f;
  f.type = 4;
  f.flags = 0x00;
  f.latitude = 123456789;
  f.longitude = 300000000;
  f.altitudeMm = -1234;
  f.frequencyHz = frequencyHz;
  f.rangeM = 27780.0f;
  f.magvar = 3.5f;
  f.ident = PackIdent(ident);
  f.region = PackRegion("K1", "KSEA");
  f.heading = 123.45f;
  f.width = 4.2f;
  return VorIlsRecord(f);
}

std::string IlsXml(const std::string& end, const std::string& ident, const std::string& frequency) {
  return "    <Ils end=\"" + end + "\" ident=\"" + ident +
         "\"\n"
         "      lat=\"N48 36.47316\"\n"
         "      lon=\"W045 53.37296\"\n"
         "      alt=\"-1.23M\"\n"
         "      frequency=\"" +
         frequency +
         "\"\n"
         "      range=\"15.0N\"\n"
         "      magvar=\"3.50\"\n"
         "      backCourse=\"FALSE\"\n"
         "      heading=\"123.45\"\n"
         "      width=\"4.20\"\n"
         "      name=\"\">\n"
         "    </Ils>\n\n";
}

TEST(NewerRunway, EachEndTakesItsIlsAfterTheDetails) {
  NewerRunwayFields f = Runway25R();
  // The runway stores its idents in the unshifted packing, while KseaIls() uses PackIdent(). The
  // match has to work across the two forms.
  f.runway.primaryIls = PackIdentUnshifted("IABT");
  f.runway.secondaryIls = PackIdentUnshifted("IAE");
  for (Record record : kRecords) {
    SCOPED_TRACE(RecordName(record));
    AirportFileParts parts = KseaRun::Parts(
        record, {NewerRunwaySubrecord(f, {NewerApproachLightsDetail(0x00B4, 0x03, 2)})}, airports::Airport(), {});
    // The records are stored in the reverse order of the ends, IAE before IABT. Output in file
    // order would therefore fail, as would a mix-up of the two frequencies.
    parts.countedSections = {{0x13, 2, Concat({KseaIls("IAE", 110500000), KseaIls("IABT", 109100000)})}};
    AirportRun run(parts);
    // Each Ils stands inside the runway element, primary before secondary, after the approach
    // lights.
    EXPECT_EQ(run.result.xml,
              run.Xml(airports::kSubsection +
                      airports::AirportXml(RunwayHead("ASPHALT", TransparentLines(false, false)) +
                                           "    <ApproachLights end=\"SECONDARY\"\n"
                                           "      system=\"MALSR\"\n"
                                           "      strobes=\"2\"\n"
                                           "      endLights=\"FALSE\"\n"
                                           "      reil=\"FALSE\"\n"
                                           "      touchdown=\"FALSE\"/>\n" +
                                           IlsXml("PRIMARY", "IABT", "109.100") +
                                           IlsXml("SECONDARY", "IAE", "110.500") + kRunwayEnd)));
    EXPECT_EQ(run.result.err, "");
    airports::ExpectWellFormed(run.result.xml);
  }
}

}  // namespace
}  // namespace fixture::newer

// Runways inside airports: the head with its pattern flags, markings,
// lights, every child subrecord kind, the ILS of each end found among the
// gathered ILS records, and damaged runways and children.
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

// Runway 14L/32R, asphalt, 3300 m by 60 m.
fixture::Fs9Runway Runway14(const Bytes& children = {}) {
  // Shared baseline runway. The position, pattern, markings, lights and ILS idents are not set
  // here, so the fixture's defaults supply the 47.8125 and 8.4375 that kRunwayHead expects. A
  // changed value here has to be changed in kRunwayHead too, which nearly every test below
  // compares against. The altitude is in millimetres, so 432000 comes out as 432.00; the other
  // lengths are in metres.
  fixture::Fs9Runway r;
  r.surface = 4;
  r.number = 14;
  r.designator = 1;
  r.secondaryNumber = 32;
  r.secondaryDesignator = 2;
  r.altitudeMm = 432000;
  r.length = 3300;
  r.width = 60;
  r.heading = 137.5f;
  r.patternAltitude = 304.8f;
  r.children = children;
  return r;
}

// Stops inside the start tag: the takeoff, landing and pattern attributes must follow, and the
// last of them brings the closing bracket. Expected texts are therefore put together as head,
// attributes, child elements, kRunwayEnd.
const char* const kRunwayHead =
    "\t\t<Runway lat=\"47.812500\" lon=\"8.437500\" alt=\"432.00\"\n"
    "\t\t\tsurface=\"ASPHALT\" heading=\"137.50\" length=\"3300.00\" width=\"60.00\"\n"
    "\t\t\tnumber=\"14\" designator=\"LEFT\" patternAltitude=\"304.80\"\n";
// The attributes for a pattern byte of 0. The bits forbid rather than allow, so a clear bit gives
// YES, or LEFT for the pattern side.
const char* const kAllowed =
    "\t\t\tprimaryTakeoff=\"YES\" primaryLanding=\"YES\" primaryPattern=\"LEFT\"\n"
    "\t\t\tsecondaryTakeoff=\"YES\" secondaryLanding=\"YES\" secondaryPattern=\"LEFT\">\n";
// Written on its own line even when the runway has no child elements; the tests with an empty
// child list expect the start tag followed directly by this.
const char* const kRunwayEnd = "\t\t</Runway>\n";

// One airport holding the subrecords, with -t.
airport_test::Outcome DecodeAirportWith(const Bytes& subrecords, const std::vector<Bytes>& ils = {},
                                        std::vector<std::string> switches = {"-t"}) {
  // ILS records are handed over as a list of their own beside the airport, not inside it. A runway
  // refers to them by ident, so the decoder has to join the two.
  airport_test::Parts parts;
  parts.ils = ils;
  parts.airports = {fixture::Fs9AirportRecord(Zurich(subrecords))};
  return Decode(airport_test::Build(parts).bytes, switches);
}

// Builds the record whose text IlsXml gives; the fixed values in the two must be changed together.
// End 0 is written as PRIMARY and 1 as SECONDARY, and 110300000 Hz as 110.300.
fixture::Fs9Ils Ils(const char* ident, uint8_t end, const char* name) {
  fixture::Fs9Ils ils;
  ils.altitudeMm = 432000;
  ils.frequencyHz = 110300000;
  ils.range = 27780;
  // Values above 180 come out as negative: 358.5 - 360 gives the -1.50 in IlsXml.
  ils.magvar = 358.5f;
  // The record takes its ident from Fs9IdentField, while a runway's reference to it takes
  // Fs9IdentNumber. Each side needs its own helper for the two to match.
  ils.identField = fixture::Fs9IdentField(ident);
  ils.end = end;
  ils.heading = 137.5f;
  ils.width = 5;
  ils.subrecords = fixture::Fs9NameSubrecord(name);
  return ils;
}

// Counterpart of Ils() for metric output, with the end given as a word instead of a number. The
// first literal is wrapped in std::string because two plain character pointers cannot be joined
// with a plus sign.
std::string IlsXml(const char* ident, const char* end, const char* name) {
  return std::string(
             "\t\t\t<Ils lat=\"47.812500\" lon=\"8.437500\"\n\t\t\t\talt=\"432.00\" heading=\"137.50\"\n"
             "\t\t\t\tfrequency=\"110.300\" end=\"") +
         end + "\" backCourse=\"FALSE\"\n\t\t\t\trange=\"27780.00\" magvar=\"-1.50\" ident=\"" + ident +
         "\" width=\"5.00\"\n\t\t\t\tname=\"" + name + "\" />\n";
}

// ---------------------------------------------------------------- a whole runway

TEST(Runways, HeadChildrenAndIlsInEachOutputMode) {
  // One runway with something in every section, which fixes the order of the sections: markings,
  // lights, the children in file order, then the ILS. In the approach lights byte 0xE3 the top
  // three bits set touchdown, reil and endLights, and the remaining 3 selects MALSR.
  fixture::Fs9Runway runway = Runway14(
      airport_test::Join({fixture::Fs9RunwaySurfaceChild(5, 4, 150, 60), fixture::Fs9VasiChild(11, 8, -20, 300, 9, 3),
                          fixture::Fs9ApproachLightsChild(15, 0xE3, 21)}));
  runway.primaryIls = fixture::Fs9IdentNumber("IZH");
  runway.markings = 0x0003;
  // 0x15 is binary 1 01 01: edge lights 1 (LOW) in bits 0 and 1, center lights 1 (LOW) in bits 2
  // and 3, and centerRed in bit 4.
  runway.lights = 0x15;
  // 0x24 is 0x04 plus 0x20, the pattern side bits of the primary and the secondary end, so both
  // become RIGHT while takeoff and landing stay YES.
  runway.pattern = 0x24;
  airport_test::Parts parts;
  parts.ils = {fixture::Fs9IlsRecord(Ils("IZH", 0, "ILS 14"))};
  parts.airports = {fixture::Fs9AirportRecord(Zurich(fixture::Fs9RunwaySubrecord(runway)))};
  auto file = airport_test::Build(parts);
  // The first subrecord handed to Zurich() starts 52 + 13 = 65 bytes into the airport record. The
  // damage test at the end counts its warning offsets from the same place.
  uint32_t runwayOffset = file.airports[0] + 52 + 13;

  // Holds no length or coordinate, so the metric and the feet cases can share it. The approach
  // lights text below is shared for the same reason.
  const std::string pattern =
      "\t\t\tprimaryTakeoff=\"YES\" primaryLanding=\"YES\" primaryPattern=\"RIGHT\"\n"
      "\t\t\tsecondaryTakeoff=\"YES\" secondaryLanding=\"YES\" secondaryPattern=\"RIGHT\">\n"
      "\t\t\t<Markings edges=\"TRUE\" threshold=\"TRUE\"\n"
      "\t\t\t\tfixedDistance=\"FALSE\" touchdown=\"FALSE\"\n"
      "\t\t\t\tdashes=\"FALSE\" ident=\"FALSE\"\n"
      "\t\t\t\tprecision=\"FALSE\" edgePavement=\"FALSE\"\n"
      "\t\t\t\tsingleEnd=\"FALSE\" primaryClosed=\"FALSE\"\n"
      "\t\t\t\tsecondaryClosed=\"FALSE\"\n"
      "\t\t\t\tprimaryStol=\"FALSE\" secondaryStol=\"FALSE\" />\n"
      "\t\t\t<Lights center=\"LOW\" edge=\"LOW\" centerRed=\"TRUE\" />\n";
  const std::string lights =
      "\t\t\t<ApproachLights end=\"PRIMARY\" strobes=\"21\"\n"
      "\t\t\t\ttouchdown=\"TRUE\" reil=\"TRUE\" endLights=\"TRUE\"\n"
      "\t\t\t\tsystem=\"MALSR\" />\n";
  const std::string metric = kRunwayHead + pattern +
                             "\t\t\t<OffsetThreshold end=\"PRIMARY\" length=\"150.00\" width=\"60.00\" "
                             "surface=\"ASPHALT\" />\n"
                             "\t\t\t<Vasi end=\"PRIMARY\" side=\"LEFT\" type=\"PAPI4\"\n"
                             "\t\t\t\tbiasX=\"-20.00\" biasZ=\"300.00\" spacing=\"9.00\" pitch=\"3.00\" />\n" +
                             lights + IlsXml("IZH", "PRIMARY", "ILS 14") + kRunwayEnd;
  struct Case {
    const char* name;
    std::vector<std::string> switches;
    std::string body;
  };
  // In the verbose case the ILS group comes before the airports, yet only its offset comment
  // appears there; the element itself waits for the runway that names it. With -d, -f and -m, feet
  // are metres times 3.2808 (432 gives 1417.306F) and 47.8125 degrees becomes 47 48.75000.
  // Heading, pitch, magvar and the ILS width are angles and stay as they are.
  const Case cases[] = {
      {"verbose",
       {},
       file.walk[0x13] + fixture::Fs9OffsetComment("VOR", file.ils[0]) + file.walk[0x03] +
           fixture::Fs9OffsetComment("Airport", file.airports[0]) + kZurichHead +
           fixture::Fs9OffsetComment("Runway", runwayOffset) + metric + kAirportEnd},
      {"terse", {"-t"}, kZurichHead + metric + kAirportEnd},
      {"terse, degrees and minutes, feet, nautical miles",
       {"-t", "-d", "-f", "-m"},
       "\t<Airport ident=\"LSZH\" name=\"Zurich\"\n\t\tlat=\"47 48.75000\" lon=\"8 26.25000\"\n"
       "\t\tmagvar=\"-2.00\" alt=\"1417.306F\">\n"
       "\t\t<Tower lat=\"47 6.56250\" lon=\"9 8.43750\" alt=\"1417.306F\" />\n"
       "\t\t<Runway lat=\"47 48.75000\" lon=\"8 26.25000\" alt=\"1417.306F\"\n"
       "\t\t\tsurface=\"ASPHALT\" heading=\"137.50\" length=\"10826.640F\" width=\"196.848F\"\n"
       "\t\t\tnumber=\"14\" designator=\"LEFT\" patternAltitude=\"999.988F\"\n" +
           pattern +
           "\t\t\t<OffsetThreshold end=\"PRIMARY\" length=\"492.120F\" width=\"196.848F\" surface=\"ASPHALT\" />\n"
           "\t\t\t<Vasi end=\"PRIMARY\" side=\"LEFT\" type=\"PAPI4\"\n"
           "\t\t\t\tbiasX=\"-65.616F\" biasZ=\"984.240F\" spacing=\"29.527F\" pitch=\"3.00\" />\n" +
           lights +
           "\t\t\t<Ils lat=\"47 48.75000\" lon=\"8 26.25000\"\n\t\t\t\talt=\"1417.306F\" heading=\"137.50\"\n"
           "\t\t\t\tfrequency=\"110.300\" end=\"PRIMARY\" backCourse=\"FALSE\"\n"
           "\t\t\t\trange=\"14.99N\" magvar=\"-1.50\" ident=\"IZH\" width=\"5.00\"\n\t\t\t\tname=\"ILS 14\" />\n" +
           kRunwayEnd + kAirportEnd},
  };
  // The same bytes are decoded under each set of switches, so a difference in the output can come
  // only from the switches. The empty console shows that an undamaged runway raises no warning.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = Decode(file.bytes, c.switches);
    EXPECT_EQ(r.xml, Xml(c.body));
    EXPECT_EQ(r.console, "");
  }
}

TEST(Runways, EveryChildKindInFileOrderAndUnknownChildrenPassedOver) {
  // The size field takes bytes 2 to 5, so the write at byte 4 changes only its upper half. A
  // decoder that used all 32 bits would step far past the runway and lose every child after this
  // one.
  Bytes unknown = fixture::Fs9Subrecord(0x40, {9, 9, 9, 9});
  fixture::Put16(unknown, 4, 0x0100);  // only the low half of the size counts
  // Kinds 5 and 6 are offset thresholds, 7 and 8 blast pads, 9 and 10 overruns, each pair primary
  // then secondary. Kinds 11 to 14 are the VASI of primary left, primary right, secondary left and
  // secondary right, and 15 and 16 the approach lights. The kind 5 child stands last so that
  // output sorted by kind would fail.
  Bytes children = airport_test::Join({
      fixture::Fs9RunwaySurfaceChild(6, 1, 100, 0, false),  // no width stored: the length again
      fixture::Fs9RunwaySurfaceChild(7, 0, 60, 45),
      fixture::Fs9RunwaySurfaceChild(8, 254, 61, 46),
      unknown,
      fixture::Fs9RunwaySurfaceChild(9, 2, 30, 60),
      fixture::Fs9RunwaySurfaceChild(10, 300, 31, 61),
      fixture::Fs9VasiChild(12, 1, 20, 310, 10, 2.5f),
      fixture::Fs9VasiChild(13, 13, -21, 320, 11, 3.25f),
      fixture::Fs9VasiChild(14, 0, 22, 330, 12, 3.5f),
      fixture::Fs9VasiChild(11, 14, 23, 340, 13, 3.75f),
      fixture::Fs9ApproachLightsChild(16, 0, 0),
      fixture::Fs9RunwaySurfaceChild(5, 12, 150, 60),
  });
  auto r = DecodeAirportWith(fixture::Fs9RunwaySubrecord(Runway14(children)));
  // Numbers without a name give an empty attribute, not a dropped element: surface 300 and the
  // VASI types 0 and 14. Surface 254 does have a name, UNKNOWN. The unknown child leaves no trace
  // between the blast pads and the overruns.
  EXPECT_EQ(r.xml,
            Xml(kZurichHead + std::string(kRunwayHead) + kAllowed +
                "\t\t\t<OffsetThreshold end=\"SECONDARY\" length=\"100.00\" width=\"100.00\" surface=\"GRASS\" />\n"
                "\t\t\t<BlastPad end=\"PRIMARY\" length=\"60.00\" width=\"45.00\" surface=\"CONCRETE\" />\n"
                "\t\t\t<BlastPad end=\"SECONDARY\" length=\"61.00\" width=\"46.00\" surface=\"UNKNOWN\" />\n"
                "\t\t\t<Overrun end=\"PRIMARY\" length=\"30.00\" width=\"60.00\" surface=\"WATER\" />\n"
                "\t\t\t<Overrun end=\"SECONDARY\" length=\"31.00\" width=\"61.00\" surface=\"\" />\n"
                "\t\t\t<Vasi end=\"PRIMARY\" side=\"RIGHT\" type=\"VASI21\"\n"
                "\t\t\t\tbiasX=\"20.00\" biasZ=\"310.00\" spacing=\"10.00\" pitch=\"2.50\" />\n"
                "\t\t\t<Vasi end=\"SECONDARY\" side=\"LEFT\" type=\"APAP\"\n"
                "\t\t\t\tbiasX=\"-21.00\" biasZ=\"320.00\" spacing=\"11.00\" pitch=\"3.25\" />\n"
                "\t\t\t<Vasi end=\"SECONDARY\" side=\"RIGHT\" type=\"\"\n"
                "\t\t\t\tbiasX=\"22.00\" biasZ=\"330.00\" spacing=\"12.00\" pitch=\"3.50\" />\n"
                "\t\t\t<Vasi end=\"PRIMARY\" side=\"LEFT\" type=\"\"\n"
                "\t\t\t\tbiasX=\"23.00\" biasZ=\"340.00\" spacing=\"13.00\" pitch=\"3.75\" />\n"
                "\t\t\t<ApproachLights end=\"SECONDARY\" strobes=\"0\"\n"
                "\t\t\t\ttouchdown=\"FALSE\" reil=\"FALSE\" endLights=\"FALSE\"\n"
                "\t\t\t\tsystem=\"NONE\" />\n"
                "\t\t\t<OffsetThreshold end=\"PRIMARY\" length=\"150.00\" width=\"60.00\" surface=\"DIRT\" />\n" +
                kRunwayEnd + kAirportEnd));
  // An unknown kind with a usable size is not damage, so it is passed over without a warning.
  EXPECT_EQ(r.console, "");
}

// The flags and the system share one byte: 0x80 is touchdown, 0x40 reil, 0x20 endLights, and the
// low bits number the system. For example 0x8C is 0x80 plus 0x0C, touchdown with SALS.
TEST(Runways, ApproachLightSystemsAndFlags) {
  struct Case {
    uint8_t byte;
    const char* flags;  // touchdown, reil, endLights
    const char* system;
  };
  // System numbers without a name fall back to NONE, the same word as for 0: see 0x4B (number
  // 0x0B), 0x0D and 0xFF. The flags of such a byte are still written.
  const Case cases[] = {
      {0x00, "FALSE|FALSE|FALSE", "NONE"}, {0x01, "FALSE|FALSE|FALSE", "ODALS"},   {0x8C, "TRUE|FALSE|FALSE", "SALS"},
      {0x4B, "FALSE|TRUE|FALSE", "NONE"},  {0x2A, "FALSE|FALSE|TRUE", "CALVERT2"}, {0x0D, "FALSE|FALSE|FALSE", "NONE"},
      {0xFF, "TRUE|TRUE|TRUE", "NONE"},    {0x07, "FALSE|FALSE|FALSE", "ALSF2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    auto r = DecodeAirportWith(fixture::Fs9RunwaySubrecord(Runway14(fixture::Fs9ApproachLightsChild(15, c.byte, 255))));
    std::string flags = c.flags;
    // Splits the three words at the bars. For TRUE|FALSE|FALSE the bars are at 4 and 10, so the
    // middle word starts at 5 and has 10 - 4 - 1 = 5 characters.
    size_t bar1 = flags.find('|'), bar2 = flags.find('|', bar1 + 1);
    EXPECT_EQ(r.xml,
              Xml(kZurichHead + std::string(kRunwayHead) + kAllowed +
                  "\t\t\t<ApproachLights end=\"PRIMARY\" strobes=\"255\"\n\t\t\t\ttouchdown=\"" +
                  flags.substr(0, bar1) + "\" reil=\"" + flags.substr(bar1 + 1, bar2 - bar1 - 1) + "\" endLights=\"" +
                  flags.substr(bar2 + 1) + "\"\n\t\t\t\tsystem=\"" + c.system + "\" />\n" + kRunwayEnd + kAirportEnd));
  }
}

// ---------------------------------------------------------------- flags

TEST(Runways, LightFlags) {
  // Bits 0 and 1 hold the edge level and bits 2 and 3 the center level, each from 1 (LOW) to 3
  // (HIGH); bit 4 is centerRed.
  struct Case {
    uint8_t lights;
    const char* element;
  };
  // A level of 0 leaves its attribute out, while centerRed is written whenever the element is.
  // Only a byte of 0 drops the whole element: 0xE0 sets none of the bits that have a meaning here
  // and still gives an element with centerRed FALSE.
  const Case cases[] = {
      {0x00, ""},
      {0x0F, "\t\t\t<Lights center=\"HIGH\" edge=\"HIGH\" centerRed=\"FALSE\" />\n"},
      {0x05, "\t\t\t<Lights center=\"LOW\" edge=\"LOW\" centerRed=\"FALSE\" />\n"},
      {0x10, "\t\t\t<Lights centerRed=\"TRUE\" />\n"},
      {0x0A, "\t\t\t<Lights center=\"MEDIUM\" edge=\"MEDIUM\" centerRed=\"FALSE\" />\n"},
      {0x06, "\t\t\t<Lights center=\"LOW\" edge=\"MEDIUM\" centerRed=\"FALSE\" />\n"},
      {0x1C, "\t\t\t<Lights center=\"HIGH\" centerRed=\"TRUE\" />\n"},
      {0x03, "\t\t\t<Lights edge=\"HIGH\" centerRed=\"FALSE\" />\n"},
      {0xE0, "\t\t\t<Lights centerRed=\"FALSE\" />\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.lights));
    fixture::Fs9Runway runway = Runway14();
    runway.lights = c.lights;
    auto r = DecodeAirportWith(fixture::Fs9RunwaySubrecord(runway));
    EXPECT_EQ(r.xml, Xml(kZurichHead + std::string(kRunwayHead) + kAllowed + c.element + kRunwayEnd + kAirportEnd));
  }
}

// Bits 0 to 2 are takeoff, landing and pattern side of the primary end, bits 3 to 5 the same for
// the secondary end.
TEST(Runways, PatternFlags) {
  struct Case {
    uint8_t pattern;
    const char* attributes;
  };
  // After none and all six, each bit is set alone, so two swapped bits would show up. 0xC0 sets
  // just the two bits above the six and must read like 0.
  const Case cases[] = {
      {0x00, kAllowed},
      {0x3F,
       "\t\t\tprimaryTakeoff=\"NO\" primaryLanding=\"NO\" primaryPattern=\"RIGHT\"\n"
       "\t\t\tsecondaryTakeoff=\"NO\" secondaryLanding=\"NO\" secondaryPattern=\"RIGHT\">\n"},
      {0x01,
       "\t\t\tprimaryTakeoff=\"NO\" primaryLanding=\"YES\" primaryPattern=\"LEFT\"\n"
       "\t\t\tsecondaryTakeoff=\"YES\" secondaryLanding=\"YES\" secondaryPattern=\"LEFT\">\n"},
      {0x02,
       "\t\t\tprimaryTakeoff=\"YES\" primaryLanding=\"NO\" primaryPattern=\"LEFT\"\n"
       "\t\t\tsecondaryTakeoff=\"YES\" secondaryLanding=\"YES\" secondaryPattern=\"LEFT\">\n"},
      {0x04,
       "\t\t\tprimaryTakeoff=\"YES\" primaryLanding=\"YES\" primaryPattern=\"RIGHT\"\n"
       "\t\t\tsecondaryTakeoff=\"YES\" secondaryLanding=\"YES\" secondaryPattern=\"LEFT\">\n"},
      {0x08,
       "\t\t\tprimaryTakeoff=\"YES\" primaryLanding=\"YES\" primaryPattern=\"LEFT\"\n"
       "\t\t\tsecondaryTakeoff=\"NO\" secondaryLanding=\"YES\" secondaryPattern=\"LEFT\">\n"},
      {0x10,
       "\t\t\tprimaryTakeoff=\"YES\" primaryLanding=\"YES\" primaryPattern=\"LEFT\"\n"
       "\t\t\tsecondaryTakeoff=\"YES\" secondaryLanding=\"NO\" secondaryPattern=\"LEFT\">\n"},
      {0x20,
       "\t\t\tprimaryTakeoff=\"YES\" primaryLanding=\"YES\" primaryPattern=\"LEFT\"\n"
       "\t\t\tsecondaryTakeoff=\"YES\" secondaryLanding=\"YES\" secondaryPattern=\"RIGHT\">\n"},
      {0xC0, kAllowed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.pattern));
    fixture::Fs9Runway runway = Runway14();
    runway.pattern = c.pattern;
    auto r = DecodeAirportWith(fixture::Fs9RunwaySubrecord(runway));
    EXPECT_EQ(r.xml, Xml(kZurichHead + std::string(kRunwayHead) + c.attributes + kRunwayEnd + kAirportEnd));
  }
}

// Bit n of the word belongs to the nth attribute in the order written, counted from 0. The
// expected element is computed by a helper, which is itself checked first against a text written
// out in full.
TEST(Runways, MarkingFlags) {
  // The thirteen words in the order written: edges threshold fixedDistance
  // touchdown dashes ident precision edgePavement singleEnd primaryClosed
  // secondaryClosed primaryStol secondaryStol.
  auto markings = [](uint16_t flags) {
    // The shift binds tighter than the bitwise and, which binds tighter than the conditional, so
    // this tests the single bit without parentheses.
    auto w = [flags](int bit) { return flags >> bit & 1 ? std::string("TRUE") : std::string("FALSE"); };
    return "\t\t\t<Markings edges=\"" + w(0) + "\" threshold=\"" + w(1) + "\"\n\t\t\t\tfixedDistance=\"" + w(2) +
           "\" touchdown=\"" + w(3) + "\"\n\t\t\t\tdashes=\"" + w(4) + "\" ident=\"" + w(5) +
           "\"\n\t\t\t\tprecision=\"" + w(6) + "\" edgePavement=\"" + w(7) + "\"\n\t\t\t\tsingleEnd=\"" + w(8) +
           "\" primaryClosed=\"" + w(9) + "\"\n\t\t\t\tsecondaryClosed=\"" + w(10) + "\"\n\t\t\t\tprimaryStol=\"" +
           w(11) + "\" secondaryStol=\"" + w(12) + "\" />\n";
  };
  // Spot checks of the helper's layout against the written-out element.
  ASSERT_EQ(markings(0x1001),
            "\t\t\t<Markings edges=\"TRUE\" threshold=\"FALSE\"\n\t\t\t\tfixedDistance=\"FALSE\" touchdown=\"FALSE\"\n"
            "\t\t\t\tdashes=\"FALSE\" ident=\"FALSE\"\n\t\t\t\tprecision=\"FALSE\" edgePavement=\"FALSE\"\n"
            "\t\t\t\tsingleEnd=\"FALSE\" primaryClosed=\"FALSE\"\n\t\t\t\tsecondaryClosed=\"FALSE\"\n"
            "\t\t\t\tprimaryStol=\"FALSE\" secondaryStol=\"TRUE\" />\n");
  // 0x0555 sets the even bits 0 to 10 and 0x0AAA the odd bits 1 to 11, so neighbouring attributes
  // cannot be swapped unnoticed. 0x0200 and 0x0400 set primaryClosed and secondaryClosed alone.
  // 0xE000 lies above the thirteen flags.
  for (uint16_t flags : {uint16_t{0}, uint16_t{0x1FFF}, uint16_t{0x0555}, uint16_t{0x0AAA}, uint16_t{0x0200},
                         uint16_t{0x0400}, uint16_t{0xE000}}) {
    SCOPED_TRACE(flags);
    fixture::Fs9Runway runway = Runway14();
    runway.markings = flags;
    auto r = DecodeAirportWith(fixture::Fs9RunwaySubrecord(runway));
    // The element depends on the whole word being non-zero, not on a known flag: 0 writes nothing,
    // while 0xE000 writes an element with every word FALSE.
    EXPECT_EQ(r.xml, Xml(kZurichHead + std::string(kRunwayHead) + kAllowed + (flags ? markings(flags) : "") +
                         kRunwayEnd + kAirportEnd));
  }
}

// ---------------------------------------------------------------- ILS ends

TEST(RunwayEnds, IlsOfEachEndFromTheGatheredList) {
  // Joins runway ends and ILS records by ident. An ident number of 0 in the runway means that the
  // end has no ILS.
  const uint32_t izh = fixture::Fs9IdentNumber("IZH"), izs = fixture::Fs9IdentNumber("IZS");
  // The secondary end's ILS is put first on purpose; otherwise list order and end order would give
  // the same text and the case with both ends would prove nothing.
  const std::vector<Bytes> gathered = {fixture::Fs9IlsRecord(Ils("IZS", 1, "ILS 32")),
                                       fixture::Fs9IlsRecord(Ils("IZH", 0, "ILS 14"))};
  const std::string ils14 = IlsXml("IZH", "PRIMARY", "ILS 14"), ils32 = IlsXml("IZS", "SECONDARY", "ILS 32");
  struct Case {
    const char* name;
    uint32_t primary, secondary;
    std::vector<std::string> switches;
    std::string ils;
  };
  // An ident that no gathered ILS carries is not damage: the runway is written without an ILS
  // element and the console stays empty.
  const Case cases[] = {
      {"primary found", izh, 0, {"-t"}, ils14},
      {"secondary found", 0, izs, {"-t"}, ils32},
      // In the order of the gathered list, not of the ends.
      {"both found", izh, izs, {"-t"}, ils32 + ils14},
      {"primary not found", fixture::Fs9IdentNumber("IXX"), 0, {"-t"}, ""},
      // An ILS is written once, for the first end that names it.
      {"one ILS for both ends", izh, izh, {"-t"}, ils14},
      {"no ILS idents", 0, 0, {"-t"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::Fs9Runway runway = Runway14();
    runway.primaryIls = c.primary;
    runway.secondaryIls = c.secondary;
    auto r = DecodeAirportWith(fixture::Fs9RunwaySubrecord(runway), gathered, c.switches);
    EXPECT_EQ(r.xml, Xml(kZurichHead + std::string(kRunwayHead) + kAllowed + c.ils + kRunwayEnd + kAirportEnd));
    EXPECT_EQ(r.console, "");
  }
}

// One ident may belong to several ILS records, and all of them go into the runway. The names S1,
// H1 and so on tell the otherwise equal records apart in the output.
TEST(RunwayEnds, IlsListedSeveralTimesComeInListOrder) {
  const uint32_t izh = fixture::Fs9IdentNumber("IZH"), izs = fixture::Fs9IdentNumber("IZS");
  // The ends' ILS alternate in the list, with one of another ident between.
  const std::vector<Bytes> gathered = {
      fixture::Fs9IlsRecord(Ils("IZS", 1, "S1")), fixture::Fs9IlsRecord(Ils("IZH", 0, "H1")),
      fixture::Fs9IlsRecord(Ils("IZX", 0, "X1")), fixture::Fs9IlsRecord(Ils("IZH", 0, "H2")),
      fixture::Fs9IlsRecord(Ils("IZS", 1, "S2")), fixture::Fs9IlsRecord(Ils("IZS", 1, "S3"))};
  const std::string h1 = IlsXml("IZH", "PRIMARY", "H1"), h2 = IlsXml("IZH", "PRIMARY", "H2");
  const std::string s1 = IlsXml("IZS", "SECONDARY", "S1"), s2 = IlsXml("IZS", "SECONDARY", "S2"),
                    s3 = IlsXml("IZS", "SECONDARY", "S3");
  struct Case {
    const char* name;
    uint32_t primary, secondary;
    std::string ils;
  };
  // The matches of both ends are merged by their place in the list, so swapping the ends changes
  // nothing. When both ends name IZS the elements still say SECONDARY, as the end attribute
  // follows the end stored in the ILS record, not the runway end that named it. X1 appears in no
  // row, since no end names it.
  const Case cases[] = {
      {"both ends, merged in list order", izh, izs, s1 + h1 + h2 + s2 + s3},
      {"ends the other way round", izs, izh, s1 + h1 + h2 + s2 + s3},
      {"primary only", izh, 0, h1 + h2},
      {"secondary only", 0, izs, s1 + s2 + s3},
      // An ILS is written once, for the first end that names it.
      {"both ends the same", izs, izs, s1 + s2 + s3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::Fs9Runway runway = Runway14();
    runway.primaryIls = c.primary;
    runway.secondaryIls = c.secondary;
    auto r = DecodeAirportWith(fixture::Fs9RunwaySubrecord(runway), gathered, {"-t"});
    EXPECT_EQ(r.xml, Xml(kZurichHead + std::string(kRunwayHead) + kAllowed + c.ils + kRunwayEnd + kAirportEnd));
    EXPECT_EQ(r.console, "");
  }
}

// Each gathered ILS is written inside the first runway end that names it: a
// later runway of the same idents gets only those it names that no runway
// took before.
TEST(RunwayEnds, AnIlsGoesIntoTheFirstRunwayThatNamesIt) {
  // Needs several runways in one airport, because what is checked is the state kept from one
  // runway to the next: which ILS records have been written already.
  const uint32_t izh = fixture::Fs9IdentNumber("IZH"), izs = fixture::Fs9IdentNumber("IZS");
  const std::vector<Bytes> gathered = {
      fixture::Fs9IlsRecord(Ils("IZS", 1, "S1")), fixture::Fs9IlsRecord(Ils("IZH", 0, "H1")),
      fixture::Fs9IlsRecord(Ils("IZH", 0, "H2")), fixture::Fs9IlsRecord(Ils("IZS", 1, "S2"))};
  const std::string h1 = IlsXml("IZH", "PRIMARY", "H1"), h2 = IlsXml("IZH", "PRIMARY", "H2");
  const std::string s1 = IlsXml("IZS", "SECONDARY", "S1"), s2 = IlsXml("IZS", "SECONDARY", "S2");
  auto runway = [](uint32_t primary, uint32_t secondary) {
    fixture::Fs9Runway r = Runway14();
    r.primaryIls = primary;
    r.secondaryIls = secondary;
    return fixture::Fs9RunwaySubrecord(r);
  };
  const std::string open = std::string(kRunwayHead) + kAllowed;
  struct Case {
    const char* name;
    std::vector<std::pair<uint32_t, uint32_t>> runways;
    // Must have as many entries as runways, as the loop below reads both with the same index. An
    // empty string stands for a runway that gets no ILS.
    std::vector<std::string> ils;  // per runway
  };
  // In the first row the second runway names IZH again but gets just the two IZS records. In the
  // second row the first runway takes all four, leaving nothing for the other two, whichever way
  // round they name the idents. In the third row a runway without idents takes nothing away from
  // the next.
  const Case cases[] = {
      {"the second runway names what the first took", {{izh, 0}, {izh, izs}}, {h1 + h2, s1 + s2}},
      {"both taken by the first", {{izs, izh}, {izh, izs}, {izh, 0}}, {s1 + h1 + h2 + s2, "", ""}},
      {"the first names none", {{0, 0}, {izs, 0}}, {"", s1 + s2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes subrecords;
    std::string body = kZurichHead;
    // Builds the input and the expected text side by side, so the runways must come out in the
    // order of their subrecords.
    for (size_t i = 0; i < c.runways.size(); ++i) {
      const Bytes one = runway(c.runways[i].first, c.runways[i].second);
      subrecords.insert(subrecords.end(), one.begin(), one.end());
      body += open + c.ils[i] + kRunwayEnd;
    }
    auto r = DecodeAirportWith(subrecords, gathered);
    EXPECT_EQ(r.xml, Xml(body + kAirportEnd));
    EXPECT_EQ(r.console, "");
  }
}

// Decodes one file twice, without and with a circle given by -n, -e and -r. The circle is centred
// on the runway's own position, so the airport stays in while the ILS, almost three degrees of
// latitude to the south, drops out.
TEST(RunwayEnds, AnIlsOutsideTheCircleIsNotGathered) {
  fixture::Fs9Ils far = Ils("IZH", 0, "Far");
  far.lat = 45;
  far.lon = 9.84375;
  fixture::Fs9Runway runway = Runway14();
  runway.primaryIls = fixture::Fs9IdentNumber("IZH");
  const Bytes sub = fixture::Fs9RunwaySubrecord(runway);
  const std::string open = kZurichHead + std::string(kRunwayHead) + kAllowed;
  // IlsXml has the usual position built in, so the two coordinates are replaced in its text. The
  // lengths 9 and 8 are those of the texts searched for.
  std::string farXml = IlsXml("IZH", "PRIMARY", "Far");
  farXml.replace(farXml.find("47.812500"), 9, "45.000000");
  farXml.replace(farXml.find("8.437500"), 8, "9.843750");
  // Without a circle the distance does not matter: the ident alone joins the ILS to the runway.
  EXPECT_EQ(DecodeAirportWith(sub, {fixture::Fs9IlsRecord(far)}).xml, Xml(open + farXml + kRunwayEnd + kAirportEnd));
  // The runway still names IZH, but the ILS was left out when the list was gathered, so the result
  // is the same as for an ident that is not found.
  EXPECT_EQ(
      DecodeAirportWith(sub, {fixture::Fs9IlsRecord(far)}, {"-t", "-n", "47.8125", "-e", "8.4375", "-r", "50"}).xml,
      Xml(open + kRunwayEnd + kAirportEnd));
}

// ---------------------------------------------------------------- damage

TEST(DamagedRunways, ShortRunwaysAndChildrenThatDoNotFit) {
  // Follows every runway with this Com subrecord. Its text in each expected output shows that the
  // airport is read on after the damage.
  const Bytes com = fixture::Fs9ComSubrecord(6, 118100000, "Tower");
  const std::string comXml = "\t\t<Com frequency=\"118.100\" type=\"TOWER\" name=\"Tower\" />\n";
  const Bytes threshold = fixture::Fs9RunwaySurfaceChild(5, 4, 150, 60);
  const std::string thresholdXml =
      "\t\t\t<OffsetThreshold end=\"PRIMARY\" length=\"150.00\" width=\"60.00\" surface=\"ASPHALT\" />\n";
  // Shortens the bytes and stores the new size as well, so the record stays consistent and what
  // follows it is still found. The only thing wrong is that it is too short for its fields.
  auto cut = [](Bytes b, uint32_t size) {
    b.resize(size);
    fixture::Put32(b, 2, size);
    return b;
  };
  // Changes the stored size alone and leaves the bytes, so the size no longer agrees with the
  // data.
  auto sized = [](Bytes b, uint32_t size) {
    fixture::Put32(b, 2, size);
    return b;
  };
  // As a 32-bit number this size is 65536, but the low half that counts is 0, and a step of 0
  // would never get past the child. It has to be reported like a plain size of 0.
  Bytes unknownWithoutSize = fixture::Fs9Subrecord(0x40, {1, 2});
  fixture::Put32(unknownWithoutSize, 2, 0x00010000);  // low half 0
  // The ILS comes after the children in the output, so finding it there shows that a damaged child
  // does not stop the rest of the runway from being written.
  fixture::Fs9Runway withIls = Runway14();
  withIls.primaryIls = fixture::Fs9IdentNumber("IZH");
  const std::string open = kRunwayHead + std::string(kAllowed);
  const std::string ils = IlsXml("IZH", "PRIMARY", "ILS 14");

  struct Case {
    const char* name;
    Bytes runway;
    std::string xml;
    uint32_t reported;  // offset of the damage from the runway's start
    const char* what;
  };
  auto runwayWith = [&withIls](const Bytes& children) {
    fixture::Fs9Runway r = withIls;
    r.children = children;
    return fixture::Fs9RunwaySubrecord(r);
  };
  // A runway of 51 bytes lacks one of its 52 fixed bytes and is dropped whole. A child with an
  // unusable size ends the child list, as nothing tells where the next one starts: in the size 0
  // row the third child is lost. A known child that is too short but has a good size is skipped,
  // and the threshold after it is written. Children start at 52 and a full threshold takes 16
  // bytes, so 52 + 16 points at the second child.
  const Case cases[] = {
      {"runway below its fixed fields", cut(fixture::Fs9RunwaySubrecord(withIls), 51), "", 0, "runway subrecord"},
      {"child of size 0", runwayWith(airport_test::Join({threshold, sized(threshold, 0), threshold})),
       open + thresholdXml + ils + kRunwayEnd, 52 + 16, "runway child subrecord"},
      {"child past the runway", runwayWith(airport_test::Join({threshold, sized(threshold, 17)})),
       open + thresholdXml + ils + kRunwayEnd, 52 + 16, "runway child subrecord"},
      {"child head cut by the runway", runwayWith(airport_test::Join({threshold, Bytes(5, 0)})),
       open + thresholdXml + ils + kRunwayEnd, 52 + 16, "runway child subrecord"},
      {"unknown child whose low half of the size is 0", runwayWith(airport_test::Join({threshold, unknownWithoutSize})),
       open + thresholdXml + ils + kRunwayEnd, 52 + 16, "runway child subrecord"},
      {"VASI below its fields",
       runwayWith(airport_test::Join({cut(fixture::Fs9VasiChild(11, 1, 0, 0, 0, 0), 23), threshold})),
       open + thresholdXml + ils + kRunwayEnd, 52, "runway child subrecord"},
      {"approach lights below their fields",
       runwayWith(airport_test::Join({cut(fixture::Fs9ApproachLightsChild(15, 1, 1), 7), threshold})),
       open + thresholdXml + ils + kRunwayEnd, 52, "runway child subrecord"},
      {"threshold below its fields", runwayWith(airport_test::Join({cut(threshold, 11), threshold})),
       open + thresholdXml + ils + kRunwayEnd, 52, "runway child subrecord"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::Fs9Airport a = Zurich(airport_test::Join({c.runway, com}));
    airport_test::Parts parts;
    parts.ils = {fixture::Fs9IlsRecord(Ils("IZH", 0, "ILS 14"))};
    parts.airports = {fixture::Fs9AirportRecord(a)};
    auto file = airport_test::Build(parts);
    auto r = Decode(file.bytes, {"-t"});
    EXPECT_EQ(r.xml, Xml(kZurichHead + c.xml + comXml + kAirportEnd));
    // Compares the whole console text, so there must be exactly one warning. For damage at the
    // second child its offset is 52 + 13 + 68 = 133 bytes past the start of the airport record.
    EXPECT_EQ(r.console, Warning(c.what, file.airports[0] + 52 + 13 + c.reported));
  }
}

}  // namespace

// Value formatting in every switch combination, escaped text, the verbose
// comments, hex dumps, keyword tables and the circle test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "corvane/driver/formatting.h"
#include "corvane/driver/output.h"
#include "corvane/driver/run_state.h"
#include "tests/support/corvane_runner.h"

namespace {

// Every combination of the -d, -f and -m switches.
std::vector<corvane::Settings> AllSwitchCombinations() {
  std::vector<corvane::Settings> all;
  // Each bit stands for one switch, and a nonzero result converts to true. For example, 5 turns on
  // degreesMinutes and rangesInNauticalMiles and leaves the altitudes in metres.
  for (int bits = 0; bits < 8; ++bits) {
    corvane::Settings s;
    s.degreesMinutes = bits & 1;
    s.altitudesInFeet = bits & 2;
    s.rangesInNauticalMiles = bits & 4;
    all.push_back(s);
  }
  return all;
}

std::string Describe(const corvane::Settings& s) {
  // The first part is made a std::string so that + joins text and does not add pointers. With no
  // switch on, the trace is empty.
  return std::string(s.degreesMinutes ? "-d " : "") + (s.altitudesInFeet ? "-f " : "") +
         (s.rangesInNauticalMiles ? "-m" : "");
}

// The bytes that `write` sends to the output file, over the file `input`.
std::string Written(const std::function<void(corvane::RunState&)>& write, const fixture::Bytes& input = {}) {
  // The file is read back after CloseOutput, so whatever was still buffered has been written. The
  // checks are EXPECT because this function returns a value. `input` has to live until `write` is
  // done, which holds for the default argument too, as it lasts to the end of the calling
  // expression.
  fixture::TempDir dir;
  corvane::RunState run;
  run.File = corvane::ByteView(input.data(), input.size());
  std::string path = dir.file("out.xml");
  EXPECT_TRUE(corvane::OpenOutput(run, path));
  write(run);
  EXPECT_TRUE(corvane::CloseOutput(run));
  return fixture::ReadFile(path);
}

TEST(Coordinates, RawValuesDecodeToDegrees) {
  char text[corvane::kFieldTextSize];
  corvane::Settings decimal;
  // Latitude falls as the raw value rises: 90 degrees less raw * 180 / 2^29. With raw = 3 * 2^27
  // that is 90 - 135 = -45.
  const std::pair<int32_t, const char*> latitudes[] = {
      {0, "90.000000"}, {1 << 28, "0.000000"}, {1 << 29, "-90.000000"}, {(1 << 28) + (1 << 27), "-45.000000"}};
  for (const auto& [raw, expected] : latitudes)
    EXPECT_STREQ(corvane::FormatCoordinate(decimal, corvane::DecodeLatitude(raw), text), expected) << raw;
  // Longitude rises from -180 over a full turn of 3 * 2^28 units. The last case is 5/8 of a turn,
  // and 225 - 180 = 45.
  const std::pair<int32_t, const char*> longitudes[] = {
      {0, "-180.000000"}, {3 << 27, "0.000000"}, {3 << 28, "180.000000"}, {(3 << 27) + (3 << 25), "45.000000"}};
  for (const auto& [raw, expected] : longitudes)
    EXPECT_STREQ(corvane::FormatCoordinate(decimal, corvane::DecodeLongitude(raw), text), expected) << raw;
}

TEST(Coordinates, DecimalOrDegreesAndMinutesInEveryCombination) {
  struct Case {
    double degrees;
    const char* decimal;
    const char* minutes;
  };
  // The minutes are the fraction times 60, so 0.87 gives 52.2. For -0.5 the sign has to be written
  // separately, because the whole degrees are 0 and an integer zero has no sign. 179.999999 stays
  // at 59.99994 minutes and is not carried over to 180 degrees.
  const Case cases[] = {
      {47.5, "47.500000", "47 30.00000"},
      {-0.5, "-0.500000", "-0 30.00000"},
      {-33.87, "-33.870000", "-33 52.20000"},
      {0, "0.000000", "0 0.00000"},
      {-122.31, "-122.310000", "-122 18.60000"},
      {179.999999, "179.999999", "179 59.99994"},
  };
  for (const corvane::Settings& s : AllSwitchCombinations()) {
    SCOPED_TRACE(Describe(s));
    for (const Case& c : cases) {
      char text[corvane::kFieldTextSize];
      EXPECT_STREQ(corvane::FormatCoordinate(s, c.degrees, text), s.degreesMinutes ? c.minutes : c.decimal);
    }
  }
}

TEST(Measures, AltitudeLengthAndRangeFollowTheirSwitches) {
  struct AltitudeCase {
    int32_t millimetres;
    const char* metres;
    const char* feet;
  };
  // Altitudes are stored in whole millimetres: 12500 * 0.001 = 12.50 metres, or 12500 * 0.0032808
  // = 41.010 feet. The quotes and the unit letter belong to the formatted text, unlike with
  // coordinates, and feet have three decimals where metres have two.
  const AltitudeCase altitudes[] = {
      {12500, "\"12.50\"", "\"41.010F\""},
      {0, "\"0.00\"", "\"0.000F\""},
      {-1000, "\"-1.00\"", "\"-3.281F\""},
      {2147483647, "\"2147483.65\"", "\"7045464.349F\""},
  };
  struct FloatCase {
    float value;
    const char* plain;
    const char* converted;
  };
  const FloatCase lengths[] = {
      {1000.0f, "\"1000.00\"", "\"3280.800F\""},
      {0.5f, "\"0.50\"", "\"1.640F\""},
      {-2.0f, "\"-2.00\"", "\"-6.562F\""},
  };
  // A nautical mile is taken as 1853.2 metres here, so 92660 / 1853.2 gives exactly 50.
  const FloatCase ranges[] = {
      {1853.2f, "\"1853.20\"", "\"1.00N\""},
      {0.0f, "\"0.00\"", "\"0.00N\""},
      {92660.0f, "\"92660.00\"", "\"50.00N\""},
  };
  // Running all eight combinations also shows that the switches are independent. Altitudes and
  // lengths follow -f, ranges follow -m, and -d changes none of the three.
  for (const corvane::Settings& s : AllSwitchCombinations()) {
    SCOPED_TRACE(Describe(s));
    char text[corvane::kFieldTextSize];
    for (const auto& c : altitudes)
      EXPECT_STREQ(corvane::FormatAltitude(s, c.millimetres, text), s.altitudesInFeet ? c.feet : c.metres);
    for (const auto& c : lengths)
      EXPECT_STREQ(corvane::FormatLength(s, c.value, text), s.altitudesInFeet ? c.converted : c.plain);
    for (const auto& c : ranges)
      EXPECT_STREQ(corvane::FormatRange(s, c.value, text), s.rangesInNauticalMiles ? c.converted : c.plain);
  }
}

// The field conversions write straight into the buffer; they must give what
// their templates give through the library, for raw fields of every value,
// random degrees and measures of every magnitude, negative zero, the largest
// floats, values too long for the buffer (cut as snprintf cuts them), and
// values that are not finite (written as the standard writes
// them, whatever the host's library does with a NaN's sign).
TEST(Measures, DirectConversionsMatchTheirTemplates) {
  auto library = [](const char* format, auto... values) {
    char text[corvane::kFieldTextSize];  // cut where the field buffer cuts
    std::snprintf(text, sizeof text, format, values...);
    return std::string(text);
  };
  // This repeats the template for degrees and minutes. The cast to int is defined only while the
  // degrees fit an int, so larger values must not be passed in.
  auto minutes = [&](double degrees) {
    double x = degrees < 0 ? -degrees : degrees;
    int d = static_cast<int>(x);
    return library("%s%d %0.5lf", degrees < 0 ? "-" : "", d, (x - d) * 60);
  };
  corvane::Settings plain, converted;
  converted.degreesMinutes = converted.altitudesInFeet = converted.rangesInNauticalMiles = true;
  char text[corvane::kFieldTextSize];
  // The seed is fixed, so a failure comes back with the same values on the next run.
  std::mt19937 random(5);
  std::uniform_int_distribution<int32_t> raw(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  // An upper exponent of 38 keeps the powers below the largest float, about 3.4e38, so the casts
  // below stay finite.
  std::uniform_real_distribution<double> exponent(-8.0, 38.0);
  for (int i = 0; i < 20000; ++i) {
    double latitude = corvane::DecodeLatitude(raw(random));
    double longitude = corvane::DecodeLongitude(raw(random));
    EXPECT_EQ(corvane::FormatCoordinate(plain, latitude, text), library("%0.6lf", latitude));
    EXPECT_EQ(corvane::FormatCoordinate(plain, longitude, text), library("%0.6lf", longitude));
    EXPECT_EQ(corvane::FormatCoordinate(converted, latitude, text), minutes(latitude));
    EXPECT_EQ(corvane::FormatCoordinate(converted, longitude, text), minutes(longitude));
    // The shift runs from 0 to 30 bits and spreads the values over all magnitudes. Without it
    // nearly all random numbers would be huge. At 30 bits just -2 to 1 remain.
    int32_t millimetres = raw(random) >> (i % 31);
    EXPECT_EQ(corvane::FormatAltitude(plain, millimetres, text), library("\"%0.2lf\"", millimetres * 0.001));
    EXPECT_EQ(corvane::FormatAltitude(converted, millimetres, text),
              library("\"%0.3lfF\"", millimetres * 0.0032808000000000004));
    auto metres = static_cast<float>(std::pow(10.0, exponent(random)) * (i % 2 ? -1 : 1));
    EXPECT_EQ(corvane::FormatLength(plain, metres, text), library("\"%0.2lf\"", static_cast<double>(metres)));
    // A float times a double factor is computed in double. The factors are written to full
    // precision because the results are compared as exact text.
    EXPECT_EQ(corvane::FormatLength(converted, metres, text), library("\"%0.3lfF\"", metres * 3.2808));
    EXPECT_EQ(corvane::FormatRange(plain, metres, text), library("\"%0.2lf\"", static_cast<double>(metres)));
    EXPECT_EQ(corvane::FormatRange(converted, metres, text),
              library("\"%0.2lfN\"", metres * 0.0005396071659831643));
  }
  // 1e300 has far more digits than the field holds, so both sides are cut at the same length.
  // 2147483647 and -2147483648 would fit an int but already count as past it, since the limit
  // below is exclusive.
  const double unusual[] = {-0.0, 0.0, 1e300, -1e300, 9007199254740992.0, 2147483647.0, -2147483648.0};
  for (double v : unusual) {
    EXPECT_EQ(corvane::FormatCoordinate(plain, v, text), library("%0.6lf", v)) << v;
    // Degrees past an int stay decimal.
    EXPECT_EQ(corvane::FormatCoordinate(converted, v, text),
              std::fabs(v) < 2147483647.0 ? minutes(v) : library("%0.6lf", v))
        << v;
  }
  // Negative zero is not less than zero, so no sign goes before the degrees. The fraction is still
  // -0.0, and the library prints its sign in front of the minutes.
  EXPECT_STREQ(corvane::FormatCoordinate(converted, -0.0, text), "0 -0.00000");
  // The largest float times 3.2808 is about 1.1e39, which is finite in double but would be
  // infinite in float. The smallest one rounds to zero in each format.
  const float floats[] = {-0.0f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min()};
  for (float f : floats) {
    EXPECT_EQ(corvane::FormatLength(plain, f, text), library("\"%0.2lf\"", static_cast<double>(f))) << f;
    EXPECT_EQ(corvane::FormatLength(converted, f, text), library("\"%0.3lfF\"", f * 3.2808)) << f;
    EXPECT_EQ(corvane::FormatRange(converted, f, text), library("\"%0.2lfN\"", f * 0.0005396071659831643)) << f;
  }
  // Here the expected text is spelled out and not taken from the library, whose NaN sign may
  // differ between hosts. The unit letter and the quotes still surround the word. An infinite
  // coordinate takes the decimal path even with -d, since it has no whole degrees.
  const float infinity = std::numeric_limits<float>::infinity();
  EXPECT_STREQ(corvane::FormatLength(plain, infinity, text), "\"inf\"");
  EXPECT_STREQ(corvane::FormatLength(converted, -infinity, text), "\"-infF\"");
  EXPECT_STREQ(corvane::FormatRange(converted, infinity, text), "\"infN\"");
  EXPECT_STREQ(corvane::FormatRange(plain, std::nanf(""), text), "\"nan\"");
  EXPECT_STREQ(corvane::FormatLength(plain, -std::nanf(""), text), "\"-nan\"");
  EXPECT_STREQ(corvane::FormatCoordinate(plain, std::nan(""), text), "nan");
  EXPECT_STREQ(corvane::FormatCoordinate(converted, -std::numeric_limits<double>::infinity(), text), "-inf");
}

TEST(Measures, LargestFloatFitsTheFieldBuffer) {
  corvane::Settings feet;
  feet.altitudesInFeet = true;
  char text[corvane::kFieldTextSize];
  // In feet the largest float has 40 digits before the point. With the quotes, three decimals and
  // the F that makes 47 characters, so the field buffer must hold at least 48.
  std::string written = corvane::FormatLength(feet, 3.4028235e38f, text);
  EXPECT_EQ(written.front(), '"');
  EXPECT_EQ(written.substr(written.size() - 6), ".000F\"");
  // No length is passed, so the limit comes from the array itself. Seven characters and the
  // terminator fit: the opening quote and six digits. The decimals and the closing quote are lost.
  char small[8];
  EXPECT_STREQ(corvane::FormatRange(feet, 123456.0f, small), "\"123456");  // cut to fit, terminated
}

TEST(Measures, MagneticVariation) {
  // Values from 180 up have 360 taken off, so 358 becomes -2 and 180 itself becomes -180. Smaller
  // values stay as they are, including ones that are already negative.
  const std::pair<float, double> cases[] = {{358, -2}, {180, -180}, {179.5f, 179.5}, {0, 0}, {-3, -3}};
  for (const auto& [stored, degrees] : cases) EXPECT_DOUBLE_EQ(corvane::MagvarDegrees(stored), degrees) << stored;
}

TEST(Idents, UnpackIdentAndPlain) {
  // Idents are numbers in base 38, where 2 to 11 are the digits 0 to 9 and 12 to 37 the letters A
  // to Z.
  const uint32_t abc = 12 * 38 * 38 + 13 * 38 + 14;
  struct Case {
    uint32_t field;
    const char* ident;  // UnpackIdent of the field
    const char* plain;  // UnpackIdentPlain of the same number
  };
  // UnpackIdent drops the low five bits first, while UnpackIdentPlain uses the number as it is.
  // They also differ on zero, which gives "0" in one and an empty text in the other. In the last
  // row a zero inside the shifted number comes out as a dot. A null `plain` skips the second
  // check.
  const Case cases[] = {
      {0, "0", ""},
      {31, "0", "T"},        // only flag bits: no ident; unshifted 31 is the letter T
      {1u << 5, "/", "U"},   // 32 = the digit 32
      {2u << 5, "0", "/O"},  // digit 2 is the character 0; 64 = 1 * 38 + 26
      {abc << 5, "ABC", nullptr},
      {0xFFFFFFFF, "/OC.JF", "/E5SG13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    char text[16];
    EXPECT_STREQ(corvane::UnpackIdent(c.field, text), c.ident);
    if (c.plain) {
      EXPECT_STREQ(corvane::UnpackIdentPlain(c.field, text), c.plain);
    }
  }
  char text[16];
  EXPECT_STREQ(corvane::UnpackIdentPlain(abc, text), "ABC");
  EXPECT_STREQ(corvane::UnpackIdentPlain(37, text), "Z");
}

TEST(Idents, UnpackRegion) {
  // Only the low 11 bits count, so 2048 reads as 0 and 2049 as 1. Two base-38 digits reach up to
  // 37 * 38 + 37 = 1443, and both 1 and the values from 1444 to 2047 give "AA". A zero second
  // digit becomes a space, as in "A ".
  const std::pair<uint32_t, const char*> cases[] = {
      {0, ""},       {1, "AA"},       {2, "0"},        {22, "K"},         {22 * 38 + 3, "K1"},
      {1443, "ZZ"},  {1444, "AA"},    {2047, "AA"},    {2048, ""},        {2049, "AA"},
      {2048 + 22, "K"}, {12 * 38, "A "}, {0xFFFFFFFF, "AA"}, {37, "Z"},
  };
  for (const auto& [field, region] : cases) {
    char text[16];
    EXPECT_STREQ(corvane::UnpackRegion(field, text), region) << field;
  }
}

TEST(Keywords, RunwayNumbersSurfacesAndTables) {
  // Both 0 and 36 mean runway 36, and single digits get a leading zero. From 37 to 44 the number
  // stands for a compass direction, and from 45 on the text is empty.
  const std::pair<int, const char*> runways[] = {{0, "36"},      {1, "01"},   {7, "07"},        {36, "36"},
                                                 {37, "NORTH"},  {40, "SOUTHEAST"}, {44, "NORTHWEST"},
                                                 {45, ""},       {255, ""}};
  for (const auto& [number, text] : runways)
    EXPECT_STREQ(corvane::RunwayNumberText(static_cast<uint8_t>(number)), text) << number;

  // The stored value 254 is moved to 24, the table's UNKNOWN entry. Other values pass unchanged,
  // so 253 lies outside the table and gives an empty word, not UNKNOWN.
  EXPECT_EQ(corvane::SurfaceIndex(254), 24u);
  EXPECT_EQ(corvane::SurfaceIndex(253), 253u);
  EXPECT_EQ(corvane::SurfaceIndex(4), 4u);
  const std::pair<uint32_t, const char*> surfaces[] = {{0, "CONCRETE"}, {4, "ASPHALT"}, {15, "OIL_TREATED"},
                                                       {23, "TARMAC"},  {24, "UNKNOWN"}, {25, ""}, {253, ""}};
  for (const auto& [index, word] : surfaces) EXPECT_STREQ(corvane::Keyword(corvane::SurfaceWords, index), word);

  EXPECT_STREQ(corvane::Keyword(corvane::BooleanWords, 0), "FALSE");
  EXPECT_STREQ(corvane::Keyword(corvane::BooleanWords, 1), "TRUE");
  EXPECT_STREQ(corvane::Keyword(corvane::BooleanWords, 2), "");
  EXPECT_STREQ(corvane::Keyword(corvane::SideWords, 3), "CENTER");
  EXPECT_STREQ(corvane::Keyword(corvane::SideWords, 5), "BOTH");
  EXPECT_STREQ(corvane::Keyword(corvane::SideWords, 6), "");
  // This table is indexed by the stored runway number itself, so its words start at 37 and a lower
  // index gives an empty text.
  EXPECT_STREQ(corvane::Keyword(corvane::CompassWords, 36), "");
  EXPECT_STREQ(corvane::Keyword(corvane::CompassWords, 43), "WEST");
}

TEST(WriteQuoted, EscapesAllButSpacesLettersDigitsAndSlash) {
  // Tabs and line breaks also pass without a reference, and a newline reaches the file as \r\n.
  // Every other byte becomes a two-digit hexadecimal reference, even a harmless hyphen or
  // apostrophe.
  const std::pair<std::string, std::string> cases[] = {
      {"Dulles Int'l A-1", "\"Dulles Int&#x27;l A&#x2D;1\""},
      {"Caf\xE9", "\"Caf&#xE9;\""},
      {"A&M <\"x\">", "\"A&#x26;M &#x3C;&#x22;x&#x22;&#x3E;\""},
      {"a/b\tc", "\"a/b\tc\""},
      {"two\nlines", "\"two\r\nlines\""},
      {"x\x01y", "\"x&#x01;y\""},
      {"", "\"\""},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(Written([&text](corvane::RunState& run) { corvane::WriteQuoted(run, text); }), expected) << text;

  // Each hyphen grows to six characters, so 1000 bytes of input become 6000 bytes of output. No
  // length limit may be based on the input alone.
  std::string hyphens(1000, '-');
  std::string expected = "\"";
  for (int i = 0; i < 1000; ++i) expected += "&#x2D;";
  EXPECT_EQ(Written([&hyphens](corvane::RunState& run) { corvane::WriteQuoted(run, hyphens); }), expected + "\"");

  // Long names of every length around a kilobyte, ending in an escaped byte:
  // the closing quote must follow the last entity whatever the length.
  for (size_t letters = 1000; letters < 1040; ++letters) {
    SCOPED_TRACE(letters);
    std::string name(letters, 'n');
    name += '-';
    EXPECT_EQ(Written([&name](corvane::RunState& run) { corvane::WriteQuoted(run, name); }),
              "\"" + std::string(letters, 'n') + "&#x2D;\"");
  }
}

// Taxi names, airline codes, sign labels and route names: the file has no
// encoding declaration, so a byte above 0x7F written as it is would make it
// unreadable as UTF-8.
TEST(EscapeAttribute, MarkupAndHighBytesBecomeReferences) {
  // Unlike WriteQuoted, this returns the text without surrounding quotes, uses the named entities
  // for markup, and leaves apostrophes and hyphens alone. A caller has to supply double quotes,
  // because an apostrophe would end a value in single quotes.
  const std::pair<std::string, std::string> cases[] = {
      {"Dulles Int'l A-1", "Dulles Int'l A-1"},
      {"A&M <\"x\">", "A&amp;M &lt;&quot;x&quot;&gt;"},
      {"Caf\xE9", "Caf&#xE9;"},
      {"\x80\xFF", "&#x80;&#xFF;"},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(corvane::EscapeAttribute(text), expected) << text;
}

TEST(VerboseComments, OffsetCommentAndHexDump) {
  EXPECT_EQ(Written([](corvane::RunState& run) { corvane::WriteOffsetComment(run, "Airport", 0x1234); }),
            "\r\n\t<!-- Airport, offset 0x00001234 (4660) -->\r\n");
  // XML does not allow two hyphens in a row inside a comment, so a space is put between them.
  EXPECT_EQ(Written([](corvane::RunState& run) { corvane::WriteOffsetComment(run, "a--b", 0); }),
            "\r\n\t<!-- a- -b, offset 0x00000000 (0) -->\r\n");

  fixture::Bytes bytes;
  // The values wrap after 0xFF, so the byte at position 16 is 00. In the dump from position 2, the
  // first row therefore ends with FE FF 00 01.
  for (int i = 0; i < 40; ++i) bytes.push_back(static_cast<uint8_t>(0xF0 + i));
  // A row has 16 bytes, with an extra space after the eighth and a space after the last. The 20
  // bytes asked for here make one full row and one of four.
  EXPECT_EQ(Written([](corvane::RunState& run) { corvane::WriteHexDump(run, 2, 20); }, bytes),
            "\t\t<!--\r\n\t\t\tF2 F3 F4 F5 F6 F7 F8 F9  FA FB FC FD FE FF 00 01 \r\n\t\t\t02 03 04 05 \r\n\t\t-->\r\n\r\n");
  EXPECT_EQ(Written([](corvane::RunState& run) { corvane::WriteHexDump(run, 0, 0); }, bytes),
            "\t\t<!--\r\n\t\t-->\r\n\r\n");
  // Only the bytes inside the file are dumped.
  EXPECT_EQ(Written([](corvane::RunState& run) { corvane::WriteHexDump(run, 37, 20); }, bytes),
            "\t\t<!--\r\n\t\t\t15 16 17 \r\n\t\t-->\r\n\r\n");
  // In 32 bits, 0xFFFFFFFF + 20 would wrap to 19, a position inside the file. The expected dump is
  // empty, so the start has to be compared without such a wrap.
  EXPECT_EQ(Written([](corvane::RunState& run) { corvane::WriteHexDump(run, 0xFFFFFFFF, 20); }, bytes),
            "\t\t<!--\r\n\t\t-->\r\n\r\n");
}

TEST(Circle, GreatCircleDistanceAndOutsideCircle) {
  // One degree of latitude is the earth radius times pi / 180, with a radius of 6367311.808279065
  // metres. The other two cases are a quarter turn along the equator and a pair of opposite
  // points, half a turn apart.
  EXPECT_NEAR(corvane::GreatCircleDistance(0, 0, 1, 0), 111130.55555555558, 1e-6);
  EXPECT_NEAR(corvane::GreatCircleDistance(0, 0, 0, 90), 6367311.808279065 * M_PI / 2, 1e-3);
  EXPECT_NEAR(corvane::GreatCircleDistance(47.5, 8.5, -47.5, -171.5), 6367311.808279065 * M_PI, 1e-3);

  corvane::Settings s;
  s.centreLatitude = 47.5;
  s.centreLongitude = 8.5;
  // The radius comes from the same function that OutsideCircle's result depends on, so the point
  // at 47.6 lies exactly on the circle. It counts as inside, which means that only a greater
  // distance is outside.
  s.radiusMetres = corvane::GreatCircleDistance(47.5, 8.5, 47.6, 8.5);
  EXPECT_FALSE(corvane::OutsideCircle(s, 60, 60));  // partial decoding off
  s.partialDecoding = true;
  EXPECT_FALSE(corvane::OutsideCircle(s, 47.6, 8.5));  // at the radius: inside
  EXPECT_FALSE(corvane::OutsideCircle(s, 47.5, 8.5));  // the centre itself
  EXPECT_TRUE(corvane::OutsideCircle(s, 47.61, 8.5));
  EXPECT_TRUE(corvane::OutsideCircle(s, -47.5, -171.5));
  // One centimetre less is enough to put the same point outside, so the comparison has no
  // tolerance of that size.
  s.radiusMetres -= 0.01;
  EXPECT_TRUE(corvane::OutsideCircle(s, 47.6, 8.5));
}

}  // namespace

#include "tarnwick/codecs/codecs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace tarnwick {
namespace {

struct CoordinateCase {
  uint32_t code;
  const char* text;
};

TEST(Codecs, LatitudeCodes) {
  const CoordinateCase cases[] = {
      {0, "N90 0.00000"},          {268435456, "N00 0.00000"}, {536870912, "S90 0.00000"},
      {100000000, "N56 28.34324"}, {268435455, "N00 0.00002"},
      // Just below a whole degree: minutes round to 60 and never carry.
      {265452840, "N00 60.00000"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatLatitude(c.code), c.text) << c.code;
}

TEST(Codecs, LongitudeCodes) {
  const CoordinateCase cases[] = {
      {0, "W180 0.00000"},        {402653184, "E000 0.00000"}, {1, "W179 59.99997"},
      {500000000, "E043 31.04507"}, {0x80000000u, "E780 0.00000"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatLongitude(c.code), c.text) << c.code;
}

TEST(Codecs, DegreeFormsKeepMinutesUnpadded) {
  EXPECT_EQ(FormatLatitudeDegrees(47.0 + 5.5 / 60.0), "N47 5.50000");
  EXPECT_EQ(FormatLatitudeDegrees(-0.0), "N00 0.00000");
  EXPECT_EQ(FormatLatitudeDegrees(-33.5), "S33 30.00000");
  EXPECT_EQ(FormatLongitudeDegrees(-122.25), "W122 15.00000");
  EXPECT_EQ(FormatLongitudeDegrees(7.125), "E007 7.50000");
}

// Sign positions are computed from stored offsets; damaged ones can give
// degrees far outside any coordinate, or NaN.
TEST(Codecs, DegreeFormsOfValuesNoCoordinateHas) {
  EXPECT_EQ(FormatLatitudeDegrees(1.16173e27), "N2147483647 0.00000");
  EXPECT_EQ(FormatLongitudeDegrees(-1e300), "W2147483647 0.00000");
  EXPECT_EQ(FormatLatitudeDegrees(std::nan("")), "N2147483647 0.00000");
  EXPECT_EQ(FormatLongitudeDegrees(2147483647.5), "E2147483647 30.00000");
}

// Packs up to five ident characters as base-38 digits, most significant first.
uint32_t Pack(const char* text) {
  uint32_t v = 0;
  for (const char* p = text; *p; ++p) {
    const char* at = std::char_traits<char>::find(IdentAlphabet, 38, *p);
    v = v * 38 + static_cast<uint32_t>(at - IdentAlphabet);
  }
  return v;
}

TEST(Codecs, Idents) {
  struct Case {
    const char* packed;  // five digits as characters
    const char* text;
  };
  const Case cases[] = {
      {" KSEA", "KSEA"},  // leading blank dropped: four-letter idents keep four characters
      {"  SEA", "SEA"},    {"ABCDE", "ABCDE"},
      {"K_1 2", "K_1 2"},  // digit 1 is "_", an inner digit 0 stays a blank
      {"AB   ", "AB   "},  // trailing blanks stay
  };
  for (const auto& c : cases) {
    uint32_t v = Pack(c.packed);
    EXPECT_EQ(DecodeIdentUnshifted(v), c.text) << c.packed;
    EXPECT_EQ(DecodeIdent(v << 5 | 0x1F), c.text) << c.packed;  // low 5 bits are not part of it
  }
  EXPECT_EQ(DecodeIdent(0), "");
  EXPECT_EQ(DecodeIdentUnshifted(0), "");
  // Only the flag bits set: the digits are all blanks.
  EXPECT_EQ(DecodeIdent(0x1F), "");
  // A damaged value past five digits keeps its five lowest.
  EXPECT_EQ(DecodeIdentUnshifted(0xFFFFFFFF), "5SG13");
  EXPECT_EQ(DecodeIdent(0xFFFFFFFF), "OC JF");
  EXPECT_EQ(DecodeIdentUnshifted(79235168), "");  // 38^5: five blank digits
  EXPECT_EQ(DecodeIdentUnshifted(79235168 + 39), "__");
}

TEST(Codecs, Regions) {
  EXPECT_EQ(DecodeRegion(Pack("K1")), "K1");
  EXPECT_EQ(DecodeRegion(Pack("LE")), "LE");
  EXPECT_EQ(DecodeRegion(0x10000), "");      // low 16 bits zero
  EXPECT_EQ(DecodeRegion(Pack(" Z")), "Z");  // below 38: one character
  EXPECT_EQ(DecodeRegion(1), "_");
  EXPECT_EQ(DecodeRegion(0xFFFF), "CL");  // past two digits: the two lowest
}

TEST(Codecs, Names) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* name;
  };
  const Case cases[] = {
      {{0x19, 0, 10, 0, 0, 0, 'S', 'e', 'a', 0}, "Sea"},
      {{0x19, 0, 9, 0, 0, 0, 'S', 'e', 'a'}, "Sea"},  // no zero byte: ends with the subrecord
      {{0x19, 0, 8, 0, 0, 0, 0, 'x'}, ""},            // zero byte at offset 6
      {{0x19, 0, 6, 0, 0, 0}, ""},                   // head only
  };
  for (const auto& c : cases) {
    ByteView view(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(DecodeName(view), c.name);
  }
}

TEST(Codecs, Guid) {
  const uint8_t b[] = {0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE,
                       0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x55};
  ByteView view(b, sizeof b);
  EXPECT_EQ(FormatGuid(view), "{12345678-9ABC-DEF0-0123-456789ABCDEF}");
  EXPECT_EQ(FormatGuid(view, 2), "");  // only 15 bytes left
  EXPECT_EQ(GuidText(view, 2).view(), "");
  // Put together digit by digit: the same text as the printf template, for
  // any bytes.
  std::mt19937 random(11);
  for (int i = 0; i < 2000; ++i) {
    uint8_t g[16];
    for (auto& byte : g) byte = static_cast<uint8_t>(random());
    ByteView bytes(g, sizeof g);
    char expected[64];
    std::snprintf(expected, sizeof expected, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(bytes.u32(0)), static_cast<unsigned>(bytes.u16(4)),
                  static_cast<unsigned>(bytes.u16(6)), g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15]);
    ASSERT_EQ(GuidText(bytes).view(), expected);
  }
}

TEST(Codecs, QmidComments) {
  EXPECT_EQ(DeinterleaveBits(0x1FFF), 12763u);
  EXPECT_EQ(DeinterleaveBits(0), 0u);
  EXPECT_EQ(DeinterleaveBits(0x2), 1u);    // bit 1 -> A
  EXPECT_EQ(DeinterleaveBits(0x1), 100u);  // bit 0 -> B
  EXPECT_EQ(DeinterleaveBits(0xE000), 0u); // bits above 12 are not used
  EXPECT_EQ(FormatQmid9Comment(0x1FFF0 | 0xA), "<!-- QUAD 12763, QMID9: row 3 column 0 -->\n\n");
  EXPECT_EQ(FormatQmid9Comment(0x5), "<!-- QUAD 0, QMID9: row 0 column 3 -->\n\n");
  EXPECT_EQ(FormatQmid11Comment(0x1FFF00 | 0xAA), "<!-- QUAD 12763, QMID11: row 15 column 0 -->\n\n");
  EXPECT_EQ(FormatQmid11Comment(0x55 | 0x200), "<!-- QUAD 1, QMID11: row 0 column 15 -->\n\n");
}

}  // namespace
}  // namespace tarnwick

// Exclusion rectangles with their flag words, model data with the MDL files
// beside the output (named and unnamed, a file that cannot be created, models
// outside the file), and the taxiway-sign writer with its local-to-geographic
// conversion.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "corvane/decoders/exclusions_models.h"
#include "corvane/decoders/scenery_objects.h"
#include "corvane/driver/output.h"
#include "corvane/driver/run_state.h"
#include "tests/corvane/object_fixture.h"
#include "tests/support/fs9_object_records.h"
#include "tests/support/xml_check.h"

namespace {

using fixture::Bytes;
using fixture::Fs9Placement;
using fixture::TempDir;
using objects_test::DirectRun;
using objects_test::kOneBandRecords;
using objects_test::MakeOneBandFile;
using objects_test::RunWithNames;
using objects_test::WalkComments;
using objects_test::WholeXml;

// Section types given to MakeOneBandFile: 0x2E selects the exclusion tests' band, 0x2B the model
// tests' band.
constexpr uint32_t kExclusionType = 0x2E;
constexpr uint32_t kModelType = 0x2B;
// An object name list with no entry in it, so every lookup fails and a model falls back to its
// hexadecimal id as its name.
const std::string kNoNames = "; no object names\n";

// The parser's report goes into the failure message, so a mismatch says what is wrong with the
// XML. The exact string comparisons beside it would not notice an expected text that is itself
// malformed.
void ExpectWellFormed(const std::string& xml) {
  std::string report;
  EXPECT_TRUE(fixture::XmlIsWellFormed(xml, &report)) << report;
}

// The offset is a file offset in upper-case hexadecimal without padding: 62 gives "0x3E".
std::string Warning(const char* what, uint32_t offset) {
  char line[128];
  std::snprintf(line, sizeof line, "Warning: damaged %s at offset 0x%X, skipped\n", what, offset);
  return line;
}

Bytes Join(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// ---- Exclusion rectangles ---------------------------------------------------

// West 60, north 45, east 61.875, south 44.296875.
Bytes Exclusion(uint16_t flags) {
  // The arguments are flags, west, north, east, south. Latitude counts down from the pole with 1
  // << 27 as 45 degrees, so the larger raw value is the southern edge: 1 << 21 more is 45/64 =
  // 0.703125 degree less, 44.296875. Longitude starts at -180 and 1 << 29 is 240 degrees, giving
  // 60; 1 << 22 more adds 1.875.
  return fixture::Fs9Exclusion(flags, 1 << 29, 1 << 27, (1 << 29) + (1 << 22), (1 << 27) + (1 << 21));
}
std::string ExclusionHead(bool degreesMinutes) {
  return degreesMinutes ? "\t<ExclusionRectangle\n\t\tlatitudeMinimum = \"44 17.81250\"\n"
                          "\t\tlatitudeMaximum = \"45 0.00000\"\n\t\tlongitudeMinimum = \"60 0.00000\"\n"
                          "\t\tlongitudeMaximum = \"61 52.50000\"\n"
                        : "\t<ExclusionRectangle\n\t\tlatitudeMinimum = \"44.296875\"\n"
                          "\t\tlatitudeMaximum = \"45.000000\"\n\t\tlongitudeMinimum = \"60.000000\"\n"
                          "\t\tlongitudeMaximum = \"61.875000\"\n";
}
// The parameters follow the flag bits upwards from 0x0010 for beacons to 0x0400 for windsocks, one
// bit per kind, and the attributes come out in the same order.
std::string ExclusionFlags(const char* beacons, const char* effects, const char* buildings, const char* library,
                           const char* signs, const char* triggers, const char* windsocks) {
  return std::string("\t\texcludeAllObjects = \"FALSE\"") + "\n\t\texcludeBeaconObjects = \"" + beacons + "\"" +
         "\n\t\texcludeEffectObjects = \"" + effects + "\"" + "\n\t\texcludeGenericBuildingObjects = \"" +
         buildings + "\"" + "\n\t\texcludeLibraryObjects = \"" + library + "\"" +
         "\n\t\texcludeTaxiwaySignObjects = \"" + signs + "\"" + "\n\t\texcludeTriggerObjects = \"" + triggers +
         "\"" + "\n\t\texcludeWindSockObjects = \"" + windsocks + "\" />\n";
}
// With everything excluded, the attributes for single kinds are left out altogether and not
// written as TRUE.
const std::string kExcludeAll = "\t\texcludeAllObjects = \"TRUE\" />\n";

// The cases separate two readings of one word. A low byte of exactly 0x08 means all objects,
// whatever the high byte holds; otherwise each kind has its own bit. For 0x0190 these are 0x0100
// signs, 0x0080 library objects and 0x0010 beacons. 0xF80F has bit 0x0008 set, but its low byte is
// 0x0F, so nothing is excluded.
TEST(Exclusions, FlagWords) {
  struct Case {
    const char* name;
    uint16_t flags;
    std::string attributes;
  };
  const Case cases[] = {
      {"exclude all", 0x0008, kExcludeAll},
      {"low byte 8 wins over the other bits", 0x0708, kExcludeAll},
      {"8 is the whole low byte, not a bit", 0x0018, ExclusionFlags("TRUE", "FALSE", "FALSE", "FALSE", "FALSE", "FALSE", "FALSE")},
      {"beacons, library objects and signs", 0x0190,
       ExclusionFlags("TRUE", "FALSE", "FALSE", "TRUE", "TRUE", "FALSE", "FALSE")},
      {"every kind one by one", 0x07F0, ExclusionFlags("TRUE", "TRUE", "TRUE", "TRUE", "TRUE", "TRUE", "TRUE")},
      {"effects, buildings, triggers, windsocks", 0x0660,
       ExclusionFlags("FALSE", "TRUE", "TRUE", "FALSE", "FALSE", "TRUE", "TRUE")},
      {"nothing", 0x0000, ExclusionFlags("FALSE", "FALSE", "FALSE", "FALSE", "FALSE", "FALSE", "FALSE")},
      {"bits outside the kinds", 0xF80F, ExclusionFlags("FALSE", "FALSE", "FALSE", "FALSE", "FALSE", "FALSE", "FALSE")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = MakeOneBandFile(kExclusionType, 1, Exclusion(c.flags));
    TempDir dir;
    auto r = RunWithNames(dir, file.bytes, kNoNames);
    // Without -t the walk comments come before the element, so they are part of the expected text.
    EXPECT_EQ(r.result.xml, WholeXml(WalkComments(file) + ExclusionHead(false) + c.attributes));
    ExpectWellFormed(r.result.xml);
  }
}

TEST(Exclusions, SwitchesAndTheCircleAndEveryRecordOfTheBand) {
  // Two records with different flags show that the band is read to its end and that no flag
  // carries over from the first record to the second.
  auto file = MakeOneBandFile(kExclusionType, 2, Join({Exclusion(0x0008), Exclusion(0x0190)}));
  std::string both = ExclusionHead(true) + kExcludeAll + ExclusionHead(true) +
                     ExclusionFlags("TRUE", "FALSE", "FALSE", "TRUE", "TRUE", "FALSE", "FALSE");
  TempDir dir;
  // Far outside the circle: partial decoding does not apply to exclusions.
  auto r = RunWithNames(dir, file.bytes, kNoNames, {"-t", "-d", "-f", "-m", "-n", "10", "-e", "10", "-r", "1"});
  EXPECT_EQ(r.result.xml, WholeXml(both));
  ExpectWellFormed(r.result.xml);
}

TEST(Exclusions, BytesLeftOverAfterTheRecordsAreReported) {
  // The band announces two records but holds one whole record of 20 bytes and 19 more bytes, one
  // short of a second.
  Bytes records = Join({Exclusion(0x0008), Bytes(19, 0)});
  auto file = MakeOneBandFile(kExclusionType, 2, records);
  TempDir dir;
  auto r = RunWithNames(dir, file.bytes, kNoNames, {"-t"});
  // The warning carries the offset where the incomplete record starts, 20 bytes into the band's
  // records. The sound record before it is still written.
  EXPECT_EQ(r.result.out, objects_test::ConsoleWith(r, Warning("exclusion record", kOneBandRecords + 20)));
  EXPECT_EQ(r.result.xml, WholeXml(ExclusionHead(false) + kExcludeAll));
  ExpectWellFormed(r.result.xml);
}

// ---- Model data ----------------------------------------------------------------

const fixture::Fs9ObjectId kNamedId = {0x0A1B2C3D, 0x4E5F6071, 0x8293A4B5, 0xC6D7E8F9};
// Leading zeros and words with the top bit set show that each of the four words is printed as
// exactly eight lower-case digits, unsigned and in order.
const fixture::Fs9ObjectId kUnnamedId = {0x00000001, 0x00000002, 0xFFFFFFFF, 0x80000000};
const std::string kNamedKey = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";
const std::string kUnnamedKey = "0000000100000002ffffffff80000000";
// Lowered on loading; the "&" is escaped in the attribute, the "--" spaced in the comment.
const std::string kObjfile = "0A1B2C3D4E5F60718293A4B5C6D7E8F9 , Tower&Co--Hall\n";
// The loaded name as it appears in file names and on the console, with neither the XML escape nor
// the spaced dashes.
const std::string kNamedSource = "tower&co--hall";

// Steps of 7 wrap modulo 256, and since 7 is odd, any 256 bytes in a row hold every byte value
// once. The 300-byte model therefore contains line feeds, carriage returns and zeros, which a
// text-mode or string-based copy would damage.
Bytes ModelBytes(uint8_t first, size_t n) {
  Bytes b;
  for (size_t i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(first + i * 7));
  return b;
}

// The source name must arrive already escaped for XML, because it is inserted as it stands.
std::string ModelElement(const std::string& key, const std::string& sourceInXml) {
  return "\t<ModelData\n\t\tname=\"" + key + "\"\n\t\tsourceFile=\"" + sourceInXml + ".mdl\"\n\t\tfileOffset=\"0\" />\n";
}

// Only the named model gets an object comment; both get an element and a file. The two models
// differ in length and content, so swapped offsets or lengths would show.
TEST(Models, TwoModelsWrittenToTheirFilesBesideTheOutput) {
  Bytes first = ModelBytes(1, 300);
  Bytes second = ModelBytes(0x80, 45);
  auto file = MakeOneBandFile(kModelType, 2, fixture::Fs9ModelBand({{kNamedId, first}, {kUnnamedId, second}}));
  for (bool terse : {false, true}) {
    SCOPED_TRACE(terse ? "terse" : "default");
    // A fresh directory for each pass, so model files left by the first pass cannot satisfy the
    // checks of the second.
    TempDir dir;
    auto r = RunWithNames(dir, file.bytes, kObjfile, terse ? std::vector<std::string>{"-t"} : std::vector<std::string>{});
    EXPECT_EQ(r.result.exitCode, 0);
    EXPECT_EQ(r.result.out, objects_test::ConsoleWith(r, "Writing model " + kNamedSource + ".mdl...\nWriting model " +
                                                            kUnnamedKey + ".mdl...\n"));
    // The object comment stays with -t.
    std::string body = terse ? "" : WalkComments(file);
    // One name in three forms: "--" is not allowed inside an XML comment and becomes "- -", "&" is
    // escaped in the attribute, and the file on disk keeps the plain name.
    body += "\n\t<!-- Object \"tower&co- -hall\" -->\n" + ModelElement(kNamedKey, "tower&amp;co--hall") +
            ModelElement(kUnnamedKey, kUnnamedKey);
    EXPECT_EQ(r.result.xml, WholeXml(body));
    ExpectWellFormed(r.result.xml);
    EXPECT_EQ(fixture::ReadFile(dir.file(kNamedSource + ".mdl")), std::string(first.begin(), first.end()));
    EXPECT_EQ(fixture::ReadFile(dir.file(kUnnamedKey + ".mdl")), std::string(second.begin(), second.end()));
  }
}

TEST(Models, AnExistingFileIsReplacedAndAnEmptyModelGivesAnEmptyFile) {
  auto file = MakeOneBandFile(kModelType, 2, fixture::Fs9ModelBand({{kUnnamedId, ModelBytes(3, 10)}, {kNamedId, {}}}));
  TempDir dir;
  // The old file is longer than the new model, 500 bytes against 10. Without truncation, 490 old
  // bytes would remain after the new ones.
  fixture::WriteFile(dir.file(kUnnamedKey + ".mdl"), ModelBytes(9, 500));
  auto r = RunWithNames(dir, file.bytes, kNoNames, {"-t"});
  Bytes expected = ModelBytes(3, 10);
  EXPECT_EQ(fixture::ReadFile(dir.file(kUnnamedKey + ".mdl")), std::string(expected.begin(), expected.end()));
  // Existence is checked separately, so that the empty content compared next is that of a file
  // really created.
  EXPECT_TRUE(fixture::FileExists(dir.file(kNamedKey + ".mdl")));
  EXPECT_EQ(fixture::ReadFile(dir.file(kNamedKey + ".mdl")), "");
  EXPECT_EQ(r.result.xml, WholeXml(ModelElement(kUnnamedKey, kUnnamedKey) + ModelElement(kNamedKey, kNamedKey)));
}

// What the system reports for a directory in the way of a file, and for a
// directory that does not exist.
#ifdef _WIN32
const int kMissingDirectoryCode = 3;  // ERROR_PATH_NOT_FOUND
const std::string kDirectoryInTheWay = fixture::CorvaneSystemReport(5);  // ERROR_ACCESS_DENIED
const std::string kMissingDirectory = fixture::CorvaneSystemReport(kMissingDirectoryCode);
#else
// The system's error number, which WriteModelFile also returns; the texts below hold the matching
// system message and code.
const int kMissingDirectoryCode = 2;
const std::string kDirectoryInTheWay = "\n(Is a directory)\nError code: 21\n";
const std::string kMissingDirectory = "\n(No such file or directory)\nError code: 2\n";
#endif

// The failing model comes first on purpose: the second one must still be written, and the exit
// code stays 0.
TEST(Models, AFileThatCannotBeCreatedIsReportedAndTheRunGoesOn) {
  Bytes second = ModelBytes(5, 64);
  auto file = MakeOneBandFile(kModelType, 2, fixture::Fs9ModelBand({{kNamedId, ModelBytes(1, 8)}, {kUnnamedId, second}}));
  TempDir dir;
  // A directory in the way of the first model's file.
  std::filesystem::create_directory(dir.file(kNamedKey + ".mdl"));
  auto r = RunWithNames(dir, file.bytes, kNoNames, {"-t"});
  EXPECT_EQ(r.result.exitCode, 0);
  // The "Writing model" line is printed before the file is opened, so it also appears for the
  // model that fails. It gives the bare file name, while the error gives the whole path.
  EXPECT_EQ(r.result.out, objects_test::ConsoleWith(r, "Writing model " + kNamedKey + ".mdl...\nCan't open " +
                                                          dir.file(kNamedKey + ".mdl") + kDirectoryInTheWay +
                                                          "Writing model " + kUnnamedKey + ".mdl...\n"));
  // The XML names no model file that was not written.
  EXPECT_EQ(r.result.xml, WholeXml(ModelElement(kUnnamedKey, kUnnamedKey)));
  EXPECT_EQ(fixture::ReadFile(dir.file(kUnnamedKey + ".mdl")), std::string(second.begin(), second.end()));
}

// Calls the writer directly, without a decoding run, to see its return value: the system error
// code. The parent directory is not created on the way.
TEST(Models, WriteModelFileReportsAMissingDirectory) {
  TempDir dir;
  fixture::CaptureStream console;
  corvane::RunState run;
  run.Stdout = console.stream();
  Bytes bytes = {1, 2, 3};
  std::string path = dir.file("missing/model.mdl");
  EXPECT_EQ(corvane::WriteModelFile(run, path, corvane::ByteView(bytes.data(), bytes.size())), kMissingDirectoryCode);
  EXPECT_EQ(console.Take(), "Can't open " + path + kMissingDirectory);
}

TEST(Models, DamagedEntriesAndModelsOutsideTheFile) {
  // Entry 0 points past the file; entry 1 is sound; a third entry is
  // announced, but the band ends 4 bytes after its start.
  Bytes good = ModelBytes(7, 16);
  Bytes band = fixture::Fs9ModelBand({{kNamedId, ModelBytes(1, 4)}, {kUnnamedId, good}});
  // Bytes 16 to 19 of an entry, right after the 16-byte id, hold the model's offset counted from
  // the start of the band. The new value lies far beyond the end of the file.
  fixture::Put32(band, 16, 0x7FFFFFF0);
  auto file = MakeOneBandFile(kModelType, 3, band);
  TempDir dir;
  auto r = RunWithNames(dir, file.bytes, kNoNames, {"-t"});
  uint32_t bandAt = kOneBandRecords;
  // The messages follow the order of the entries. A model outside the file costs only its own
  // entry, and the next one is still read. Entries are 24 bytes apart, so the incomplete third one
  // is reported at 2 * 24 = 48.
  EXPECT_EQ(r.result.out, objects_test::ConsoleWith(r, Warning("model", bandAt + 0x7FFFFFF0) + "Writing model " +
                                                          kUnnamedKey + ".mdl...\n" +
                                                          Warning("model entry", bandAt + 48)));
  EXPECT_EQ(r.result.xml, WholeXml(ModelElement(kUnnamedKey, kUnnamedKey)));
  EXPECT_EQ(fixture::ReadFile(dir.file(kUnnamedKey + ".mdl")), std::string(good.begin(), good.end()));
}

// ---- Taxiway signs --------------------------------------------------------------

Fs9Placement SignReference() {
  Fs9Placement p;
  p.latitude = (1 << 27) + (1 << 21);   // 44.296875
  p.longitude = (1 << 29) + (1 << 22);  // 61.875
  return p;
}

// Three signs: north, east (y 0) and south-west of the reference point.
const std::vector<fixture::Fs9Sign> kSigns = {
    {0, 100, 16384, 2, 1, "A<B"},
    {500, 0, 0, 1, 3, "l[A]&\"x\""},
    {-250.5f, -80, 65535, 5, 9, "C"},
};

// The same offset is printed twice, as eight hexadecimal digits and in decimal.
std::string SignComment(const char* xy, uint32_t offset) {
  char line[128];
  std::snprintf(line, sizeof line, "\n\t<!-- TaxiwaySign %s, offset 0x%.8X (%u) -->\n", xy, offset, offset);
  return line;
}

TEST(TaxiwaySigns, EachSignWithItsPositionLabelAndTheNextAtAnEvenOffset) {
  // The record starts at an odd file offset, so the padding depends on the
  // file offset, not on the offset inside the record.
  for (uint32_t lead : {0u, 3u}) {
    // Lead 0 puts the signs at 32, 48 and 70, lead 3 at 35, 52 and 74. The first sign directly
    // follows the 32-byte head, even at an odd offset; only the signs after it are moved up to an
    // even one.
    SCOPED_TRACE(lead);
    Bytes file(lead, 0xEE);
    Bytes record = fixture::Fs9TaxiwaySigns(SignReference(), kSigns, lead);
    file.insert(file.end(), record.begin(), record.end());
    // Label "A<B" ends at +32+12+4; "l[A]&\"x\"" at +48+12+9.
    uint32_t first = lead + 32;
    // A sign takes 12 fixed bytes plus its label with the closing zero: 12 + 4 = 16 for "A<B".
    uint32_t second = first + 16;
    second += second & 1;
    uint32_t third = second + 12 + 9;
    third += third & 1;

    struct Case {
      const char* name;
      bool terse, degreesMinutes;
      std::string xml;
    };
    const Case cases[] = {
        {"default", false, false,
         SignComment("x: 0.0000, y: 100.0000", first) +
             "\t\t<TaxiwaySign lat=\"44.297775\" lon=\"61.875000\" heading=\"90.00\"\n"
             "\t\t\tsize=\"SIZE2\" justification=\"LEFT\" label=\"A&lt;B\" />\n" +
             SignComment("x: 500.0000, y: 0.0000", second) +
             "\t\t<TaxiwaySign lat=\"44.296875\" lon=\"61.881276\" heading=\"0.00\"\n"
             "\t\t\tsize=\"SIZE1\" justification=\"CENTER\" label=\"l[A]&amp;&quot;x&quot;\" />\n" +
             SignComment("x: -250.5000, y: -80.0000", third) +
             "\t\t<TaxiwaySign lat=\"44.296155\" lon=\"61.871856\" heading=\"360.00\"\n"
             "\t\t\tsize=\"SIZE5\" justification=\"\" label=\"C\" />\n"},
        {"terse, degrees and minutes", true, true,
         "\t\t<TaxiwaySign lat=\"44 17.86649\" lon=\"61 52.50000\" heading=\"90.00\"\n"
         "\t\t\tsize=\"SIZE2\" justification=\"LEFT\" label=\"A&lt;B\" />\n"
         "\t\t<TaxiwaySign lat=\"44 17.81250\" lon=\"61 52.87653\" heading=\"0.00\"\n"
         "\t\t\tsize=\"SIZE1\" justification=\"CENTER\" label=\"l[A]&amp;&quot;x&quot;\" />\n"
         "\t\t<TaxiwaySign lat=\"44 17.76931\" lon=\"61 52.31136\" heading=\"360.00\"\n"
         "\t\t\tsize=\"SIZE5\" justification=\"\" label=\"C\" />\n"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      DirectRun d(file);
      ASSERT_TRUE(d.opened());
      d.run.Settings.terseOutput = c.terse;
      d.run.Settings.degreesMinutes = c.degreesMinutes;
      // The second argument is the file offset of the record, so the offsets in the comments
      // include the lead.
      corvane::WriteTaxiwaySigns(d.run, lead);
      std::string xml = d.Xml();
      EXPECT_EQ(xml, fixture::CorvaneCrlf(c.xml));
      EXPECT_EQ(d.Console(), "");
      // The signs are siblings without a common root, which is not a well-formed document by
      // itself, so a parent element is put around them.
      ExpectWellFormed("<Airport>" + xml + "</Airport>");
    }
  }
}

// Damage to the head or to the record size rejects the whole record; damage further on keeps the
// signs before it. The head takes 32 bytes, the first sign lies at 32, the second at 48, and the
// record ends at 48 + 12 + 2 = 62.
TEST(TaxiwaySigns, DamagedRecordsAndSigns) {
  Bytes record = fixture::Fs9TaxiwaySigns(SignReference(), {{0, 100, 16384, 2, 1, "A<B"}, {0, 0, 0, 1, 1, "Z"}});
  const std::string firstSign =
      "\t\t<TaxiwaySign lat=\"44.297775\" lon=\"61.875000\" heading=\"90.00\"\n"
      "\t\t\tsize=\"SIZE2\" justification=\"LEFT\" label=\"A&lt;B\" />\n";
  const std::string secondSign =
      "\t\t<TaxiwaySign lat=\"44.296875\" lon=\"61.875000\" heading=\"0.00\"\n"
      "\t\t\tsize=\"SIZE1\" justification=\"LEFT\" label=\"Z\" />\n";
  // The sign count is a signed 32-bit value at offset 28. A count of zero or below means no signs
  // and brings no warning; read as unsigned, -3 would announce over four billion.
  auto withCount = [&record](int32_t n) {
    Bytes b = record;
    fixture::Put32(b, 28, static_cast<uint32_t>(n));
    return b;
  };
  // The record size is a 16-bit value at offset 2. One byte less than the real size cuts off the
  // closing zero of the last label, so only the second sign is lost.
  auto withSize = [&record](uint16_t n) {
    Bytes b = record;
    fixture::Put16(b, 2, n);
    return b;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    std::string xml;
    std::string console;
  };
  const Case cases[] = {
      {"as built", record, firstSign + secondSign, ""},
      {"no signs", withCount(0), "", ""},
      {"negative count", withCount(-3), "", ""},
      {"more signs announced than present", withCount(3), firstSign + secondSign, Warning("taxiway sign", 62)},
      {"second label runs past the record", withSize(static_cast<uint16_t>(record.size() - 1)), firstSign,
       Warning("taxiway sign", 48)},
      {"size below the head", withSize(31), "", Warning("taxiway sign record", 0)},
      {"size past the file", withSize(static_cast<uint16_t>(record.size() + 1)), "",
       Warning("taxiway sign record", 0)},
      {"record cut by the file", Bytes(record.begin(), record.begin() + 30), "", Warning("taxiway sign record", 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DirectRun d(c.bytes);
    ASSERT_TRUE(d.opened());
    d.run.Settings.terseOutput = true;
    corvane::WriteTaxiwaySigns(d.run, 0);
    std::string xml = d.Xml();
    EXPECT_EQ(xml, fixture::CorvaneCrlf(c.xml));
    EXPECT_EQ(d.Console(), c.console);
    ExpectWellFormed("<Airport>" + xml + "</Airport>");
  }
}

// North-south uses about 111,131 metres per degree. East-west uses about 111,319 at the equator,
// multiplied by the cosine of the latitude. In the last case a degree is only about 194 metres
// wide, so 1e6 metres would be over 5,000 degrees; the result stops at 180 and does not wrap.
TEST(TaxiwaySigns, SignToGeographic) {
  struct Case {
    const char* name;
    double lat, lon, x, y;
    double wantLat, wantLon;
  };
  const Case cases[] = {
      // 100 m north: 0.000899 degree.
      {"north", 10, 20, 0, 100, 10.000899842, 20},
      // Due east, y exactly 0: the longitude still moves.
      {"east on the equator", 0, 0, 1000, 0, 0, 0.008983156581},
      {"west on the equator", 0, 0, -1000, 0, 0, -0.008983156581},
      {"at the reference", 45, 7, 0, 0, 45, 7},
      // At the pole the east-west offset has no longitude.
      {"pole", 90, 7, 1000, 0, 90, 7},
      // Further east than half a small circle at latitude 89.9.
      {"past the far side", 89.9, 0, 1e6, 0, 89.9, 180.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    corvane::GeographicPoint p = corvane::SignToGeographic(c.lat, c.lon, c.x, c.y);
    // The tolerance of 1e-9 degree is about a tenth of a millimetre on the ground, fine enough to
    // tell the two scales apart.
    EXPECT_NEAR(p.latitude, c.wantLat, 1e-9);
    EXPECT_NEAR(p.longitude, c.wantLon, 1e-9);
  }
}

}  // namespace

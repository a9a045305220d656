// VORs with their flag words, ILS records gathered for the runways and the ILS
// writer, NDBs, markers, waypoints with routes, terminal waypoints gathered
// for the airports and their writer, the partial-decoding circle, and
// damaged records.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "corvane/decoders/navaids.h"
#include "corvane/driver/file_walk.h"
#include "corvane/driver/output.h"
#include "corvane/driver/run_state.h"
#include "tests/support/corvane_runner.h"
#include "tests/support/fs9_builder.h"
#include "tests/support/fs9_navaid_records.h"
#include "tests/support/xml_check.h"

namespace {

using fixture::Bytes;

// A file with one directory entry of `type` and one band holding the records.
struct BandFile {
  Bytes bytes;
  uint32_t table = 0;   // file offset of the LatInfo table
  uint32_t band = 0;    // file offset of the band
  uint32_t length = 0;  // byte length of the band
  std::vector<uint32_t> records;  // file offset of each record
  // The record count announced in the LatInfo entry. It equals records.size() unless the test
  // passed OneBand a count of its own.
  uint32_t count = 0;

  // The walk's comments before the band's records (without -t).
  std::string WalkComments(uint32_t type) const {
    // The 0x77 has to match the value OneBand hands to AddBand, and the offsets, length and count
    // come from the built file, so the text follows the layout when a test changes its records. It
    // suits files with one group and one band.
    return fixture::Fs9ObjectTypeComment(type, table, 1, 0, 16) + fixture::Fs9LatInfoComment(0x77, band, length, count);
  }
};

// Packs the records back to back into one band and keeps their start offsets, first relative to
// the band and, once Build has fixed the layout, relative to the file. A negative count announces
// the real number of records. A count of zero or more is announced as given, while the band still
// holds the bytes of all records, so a test can make the two disagree.
BandFile OneBand(uint32_t type, const std::vector<Bytes>& records, int count = -1) {
  fixture::Fs9Builder builder;
  Bytes all;
  std::vector<uint32_t> starts;
  for (const Bytes& r : records) {
    starts.push_back(static_cast<uint32_t>(all.size()));
    all.insert(all.end(), r.begin(), r.end());
  }
  BandFile f;
  f.count = count < 0 ? static_cast<uint32_t>(records.size()) : static_cast<uint32_t>(count);
  fixture::Fs9Builder::AddBand(builder.AddGroup(type), 0x77, f.count, all);
  f.bytes = builder.Build();
  f.table = builder.tableOffsets[0];
  f.band = builder.bandOffsets[0][0];
  f.length = static_cast<uint32_t>(all.size());
  // The band's place is known after Build, so the starts noted while joining become file offsets
  // here. The warnings and offset comments print file offsets, which is why the tests compare with
  // these.
  for (uint32_t s : starts) f.records.push_back(f.band + s);
  return f;
}

// Frames the expected body with the header and closing that a full run writes. The body is given
// with plain line feeds and converted here, so it can be compared with the raw file text that
// Decode returns.
std::string Xml(const std::string& body) {
  return fixture::CorvaneXmlHeader() + fixture::CorvaneCrlf(body) + fixture::CorvaneClosing();
}

struct Outcome {
  std::string console;  // the lines between "Analyzing" and "Done!"
  std::string xml;
  int exitCode;
};

// Runs the whole program on the bytes in a scratch directory of its own and returns what it
// printed, wrote and exited with. It also checks that the XML is well formed, so each test that
// decodes this way gets that check without asking. An empty console string means that the run
// printed nothing between its two fixed lines.
Outcome Decode(const Bytes& bytes, const std::vector<std::string>& switches = {}) {
  fixture::TempDir dir;
  auto r = fixture::RunCorvaneOn(dir, bytes, switches);
  std::string analyzing = "Analyzing " + dir.file("in.bgl") + "...\n";
  std::string console = r.out;
  size_t from = console.find(analyzing);
  size_t to = console.find("Done!\n");
  // The last condition keeps the unsigned length from wrapping if "Done!" came before the end of
  // the "Analyzing" line. If either line is absent the console text stays whole, so a failing
  // comparison shows everything that was printed.
  if (from != std::string::npos && to != std::string::npos && to >= from + analyzing.size())
    console = console.substr(from + analyzing.size(), to - from - analyzing.size());
  std::string report;
  EXPECT_TRUE(fixture::XmlIsWellFormed(r.xml, &report)) << report << r.xml;
  return Outcome{console, r.xml, r.exitCode};
}

// A run state over the bytes with its output in a scratch file, for calling
// the decoders and writers directly.
class DirectRun {
 public:
  // The view given to the run points into file_, so the bytes are moved into the member first and
  // the view is taken from there. Settings are left alone here; a test changes them on run before
  // it calls a decoder or writer.
  explicit DirectRun(Bytes file) : file_(std::move(file)), console_(std::tmpfile()) {
    run.File = corvane::ByteView(file_.data(), file_.size());
    run.Stdout = console_;
    EXPECT_TRUE(corvane::OpenOutput(run, dir_.file("out.xml")));
  }
  ~DirectRun() {
    // This is a second CloseOutput when the test has already called Xml(), so closing an output
    // that is already closed has to stay harmless.
    corvane::CloseOutput(run);
    // The run is pointed back at the real stdout before the scratch stream closes, so it is not
    // left holding a closed FILE. The run itself is destroyed later, after this body.
    run.Stdout = stdout;
    std::fclose(console_);
  }
  // The XML written so far, with plain line feeds.
  std::string Xml() {
    // The output is closed before it is read back so that text still buffered reaches the file.
    // Call this after the last decoder or writer call, since nothing can be added to the document
    // afterwards.
    corvane::CloseOutput(run);
    std::string text = fixture::ReadFile(dir_.file("out.xml"));
    // Dropping the carriage returns lets direct tests compare with plain "\n" strings. Results
    // from Decode keep their CRLF pairs and need Xml() or CorvaneCrlf on the expected side.
    std::string plain;
    for (char c : text)
      if (c != '\r') plain += c;
    return plain;
  }
  std::string Console() {
    // C requires a flush or a reposition between writing to a stream and reading from it. The
    // rewind then takes the reading back to the first byte, so the whole text is returned, on a
    // repeated call as well.
    std::fflush(console_);
    std::rewind(console_);
    std::string text;
    for (int c; (c = std::fgetc(console_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  Bytes file_;
  fixture::TempDir dir_;
  FILE* console_;

 public:
  // Declared last so that it is destroyed first, while the bytes its view points to and the
  // scratch directory still exist.
  corvane::RunState run;
};

// ---------------------------------------------------------------- VORs

fixture::Fs9Vor ZurichEast(uint8_t flags) {
  // The position is left at the builder's default, which the expected text shows as 47.8125,
  // 8.4375. The values are chosen so that each conversion shows: 12500 mm prints as 12.50 and
  // 114850000 Hz as 114.850.
  fixture::Fs9Vor vor;
  vor.type = 3;
  vor.flags = flags;
  vor.altitudeMm = 12500;
  vor.frequencyHz = 114850000;
  vor.range = 92660;
  // Variations above 180 are printed as negative angles: 358 - 360 gives -2.00. The NDB test has
  // the other side, where 2.5 stays 2.50.
  vor.magvar = 358;
  vor.identField = fixture::Fs9IdentField("ZUE");
  vor.regionField = fixture::Fs9RegionCode("LS");
  vor.dmeLat = 46.40625;
  vor.dmeLon = 7.03125;
  // A negative altitude shows that the field is read as signed: -1000 mm has to print as -1.00.
  vor.dmeAltitudeMm = -1000;
  vor.dmeRange = 1853.2f;
  vor.name = "Zurich-East";
  return vor;
}

// Ends after the name and one space, because what follows depends on the flags; the tests append
// the dme attributes and the tag's end. The hyphen in the name is expected as a character
// reference.
const char* const kVorHead =
    "\t<Vor lat=\"47.812500\" lon=\"8.437500\" alt=\"12.50\" type=\"HIGH\"\n"
    "\t\tfrequency=\"114.850\" magvar=\"-2.00\" range=\"92660.00\" region=\"LS\"\n"
    "\t\tident=\"ZUE\" name=\"Zurich&#x2D;East\" ";
const char* const kVorDme = "\t\t<Dme lat=\"46.406250\" lon=\"7.031250\" alt=\"-1.00\" range=\"1853.20\" />\n";

// The start tag and the child are decided separately. Flags 1, 16, 17 and 49 produce dme
// attributes, while the Dme child follows for any case here above 15. So 32 gives a child without
// attributes, and 1 gives attributes without a child.
TEST(Vors, FlagWordsChooseTheDmeAttributesAndChild) {
  struct Case {
    uint8_t flags;
    const char* end;  // the start tag's end
    bool dme;
  };
  const Case cases[] = {
      {1, "dme=\"FALSE\" dmeOnly=\"FALSE\" >\n", false},
      {16, "dme=\"TRUE\" dmeOnly=\"TRUE\" >\n", true},
      {17, "dme=\"TRUE\" dmeOnly=\"FALSE\" >\n", true},
      {49, "dme=\"TRUE\" dmeOnly=\"FALSE\" >\n", true},
      {0, ">\n", false},   // other flags: the start tag is still closed
      {32, ">\n", true},   // above 15 without a name of its own: the DME child still follows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.flags));
    auto file = OneBand(0x13, {fixture::Fs9VorRecord(ZurichEast(c.flags))});
    auto r = Decode(file.bytes, {"-t"});
    EXPECT_EQ(r.xml, Xml(std::string(kVorHead) + c.end + (c.dme ? kVorDme : "") + "\t</Vor>\n\n"));
    EXPECT_EQ(r.console, "");
  }
}

// Worked values: 0.8125 degrees times 60 is 48.75 minutes, and 12.5 m times 3.2808 is 41.010 feet.
// The range 92660 divided by 1853.2 is 50.00, where 1852 metres to the mile would print 50.03.
// Frequency and variation are not touched by the switches.
TEST(Vors, UnitAndNotationSwitches) {
  auto file = OneBand(0x13, {fixture::Fs9VorRecord(ZurichEast(17))});
  auto r = Decode(file.bytes, {"-t", "-d", "-f", "-m"});
  EXPECT_EQ(r.xml, Xml("\t<Vor lat=\"47 48.75000\" lon=\"8 26.25000\" alt=\"41.010F\" type=\"HIGH\"\n"
                       "\t\tfrequency=\"114.850\" magvar=\"-2.00\" range=\"50.00N\" region=\"LS\"\n"
                       "\t\tident=\"ZUE\" name=\"Zurich&#x2D;East\" dme=\"TRUE\" dmeOnly=\"FALSE\" >\n"
                       "\t\t<Dme lat=\"46 24.37500\" lon=\"7 1.87500\" alt=\"-3.281F\" range=\"1.00N\" />\n"
                       "\t</Vor>\n\n"));
}

// Two comments look alike but come from different steps. The upper-case "VOR" one appears for each
// record of the band, ILS records included, while "Vor" and the flags comment appear for the
// records that are written as elements.
TEST(Vors, VerboseCommentsForEveryRecordAndIlsRecordsAreNotWritten) {
  fixture::Fs9Ils ils;
  ils.identField = fixture::Fs9IdentField("IZUE");
  ils.subrecords = fixture::Fs9NameSubrecord("ILS 14");
  fixture::Fs9Vor vot = ZurichEast(1);
  // Type 5 has to print as VOT, where the type 3 set by ZurichEast prints as HIGH.
  vot.type = 5;
  vot.name = "Test";
  auto file = OneBand(0x13, {fixture::Fs9VorRecord(ZurichEast(17)), fixture::Fs9IlsRecord(ils),
                             fixture::Fs9VorRecord(vot)});

  auto verbose = Decode(file.bytes);
  EXPECT_EQ(verbose.xml,
            Xml(file.WalkComments(0x13) + fixture::Fs9OffsetComment("VOR", file.records[0]) +
                fixture::Fs9OffsetComment("Vor", file.records[0]) + "<!-- VOR flags, 0x11-->\n" + kVorHead +
                "dme=\"TRUE\" dmeOnly=\"FALSE\" >\n" + kVorDme + "\t</Vor>\n\n" +
                fixture::Fs9OffsetComment("VOR", file.records[1]) +  // the ILS: its comment only
                fixture::Fs9OffsetComment("VOR", file.records[2]) +
                fixture::Fs9OffsetComment("Vor", file.records[2]) + "<!-- VOR flags, 0x1-->\n" +
                "\t<Vor lat=\"47.812500\" lon=\"8.437500\" alt=\"12.50\" type=\"VOT\"\n"
                "\t\tfrequency=\"114.850\" magvar=\"-2.00\" range=\"92660.00\" region=\"LS\"\n"
                "\t\tident=\"ZUE\" name=\"Test\" dme=\"FALSE\" dmeOnly=\"FALSE\" >\n\t</Vor>\n\n"));

  auto terse = Decode(file.bytes, {"-t"});
  EXPECT_EQ(terse.xml.find("Ils"), std::string::npos);
  EXPECT_EQ(terse.xml.find("IZUE"), std::string::npos);
  // The search starts behind the header, so a comment inside the header would not count. With -t
  // the decoded part has to be free of comments.
  EXPECT_EQ(terse.xml.find("<!--", fixture::CorvaneXmlHeader().size()), std::string::npos);

  // Flags 0 show as an empty hexadecimal number in the flags comment.
  auto zero = Decode(OneBand(0x13, {fixture::Fs9VorRecord(ZurichEast(0))}).bytes);
  // This looks into the raw output without going through Xml(), so the line end is spelled out as
  // CRLF.
  EXPECT_NE(zero.xml.find("<!-- VOR flags, 0x-->\r\n"), std::string::npos);
}

// ILS records share the 0x13 band with the VORs. They are put on the run's list by file offset,
// and WriteIls is later given such an offset. The VOR between the two shows that the walk carries
// on past a gathered record and that the list keeps file order.
TEST(Vors, IlsRecordsAreGatheredInFileOrder) {
  fixture::Fs9Ils first, second;
  first.identField = fixture::Fs9IdentField("IZUE");
  second.identField = fixture::Fs9IdentField("IKLO");
  auto file = OneBand(0x13, {fixture::Fs9IlsRecord(first), fixture::Fs9VorRecord(ZurichEast(1)),
                             fixture::Fs9IlsRecord(second)});
  DirectRun direct(file.bytes);
  direct.run.Settings.terseOutput = true;
  // The decoder gets the band's place in the whole file, not a slice of it, which is why the
  // gathered offsets can be compared with file.records directly.
  corvane::DecodeVors(direct.run, file.count, file.band, file.length);
  ASSERT_EQ(direct.run.Lists.IlsList.size(), 2u);
  EXPECT_EQ(direct.run.Lists.IlsList[0].first, file.records[0]);
  EXPECT_EQ(direct.run.Lists.IlsList[1].first, file.records[2]);
  EXPECT_EQ(direct.Xml().find("Ils"), std::string::npos);
}

// The band holds two VORs but announces one. The second lies inside the band's length and must
// still be left unread, and ending early is no damage, so the console stays empty.
TEST(Vors, WalkEndsAfterTheAnnouncedCount) {
  auto file = OneBand(0x13, {fixture::Fs9VorRecord(ZurichEast(1)), fixture::Fs9VorRecord(ZurichEast(17))}, 1);
  auto r = Decode(file.bytes, {"-t"});
  EXPECT_EQ(r.xml, Xml(std::string(kVorHead) + "dme=\"FALSE\" dmeOnly=\"FALSE\" >\n\t</Vor>\n\n"));
  EXPECT_EQ(r.console, "");
}

// ---------------------------------------------------------------- ILS writer

fixture::Fs9Ils Ils14(uint8_t flags, Bytes subrecords) {
  // Supplies fixed values that IlsStart repeats as text, so the two must be changed together: end
  // 1 prints as SECONDARY, 110300000 Hz as 110.300 and variation 358 as -2.00. Flags and
  // subrecords are left to the caller because they decide the start tag's end and the children.
  fixture::Fs9Ils ils;
  ils.flags = flags;
  ils.altitudeMm = 12500;
  ils.frequencyHz = 110300000;
  ils.range = 27780;
  ils.magvar = 358;
  ils.identField = fixture::Fs9IdentField("IZUE");
  ils.end = 1;
  ils.heading = 123.5f;
  ils.width = 5;
  ils.subrecords = std::move(subrecords);
  return ils;
}

// The order of the parts matters: the ILS writer puts out children in the order in which they are
// stored, and the name may stand before or after them.
Bytes Join(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The record placed at file offset 0x40 behind filler bytes.
Bytes AtOffset40(const Bytes& record) {
  // An offset other than zero shows that the writers count from the given offset. If one read from
  // the start of the file it would meet 0xEE bytes instead of a record.
  Bytes file(0x40, 0xEE);
  file.insert(file.end(), record.begin(), record.end());
  return file;
}

// The name is passed with its quotes, and the end is either ">\n" for an element with children or
// a closing tag, or " />\n" for an empty one.
std::string IlsStart(const char* backCourse, const char* name, const char* end) {
  return std::string(
             "\t\t\t<Ils lat=\"47.812500\" lon=\"8.437500\"\n"
             "\t\t\t\talt=\"12.50\" heading=\"123.50\"\n"
             "\t\t\t\tfrequency=\"110.300\" end=\"SECONDARY\" backCourse=\"") +
         backCourse +
         "\"\n"
         "\t\t\t\trange=\"27780.00\" magvar=\"-2.00\" ident=\"IZUE\" width=\"5.00\"\n"
         "\t\t\t\tname=" +
         name + end;
}

const char* const kGlideSlope =
    "\t\t\t\t<GlideSlope lat=\"46.406250\" lon=\"7.031250\"\n\t\t\t\t\talt=\"-1.00\" pitch=\"3.00\" range=\"18520.00\" />\n";
const char* const kIlsDme = "\t\t\t\t<Dme lat=\"45.000000\" lon=\"9.843750\" alt=\"0.50\" range=\"1853.20\" />\n";

// The name is an attribute of the start tag but may be stored behind the children, as in the first
// case, so the writer has to find it before it puts out the first child. Whether the tag stays
// open depends on the flags and on the subrecords that are really there, and one wrong choice
// would leave the tags unbalanced.
TEST(IlsWriter, StartTagChildrenAndEnd) {
  Bytes gs = fixture::Fs9GlideSlope(46.40625, 7.03125, -1000, 18520, 3);
  Bytes dme = fixture::Fs9IlsDme(45, 9.84375, 500, 1853.2f);
  Bytes name = fixture::Fs9NameSubrecord("ILS/DME 14");
  // A well-formed subrecord with an id that yields no element. Its size is correct, so the walk
  // can step over it to the DME and glide slope behind it.
  Bytes other = [] {
    fixture::ByteBuilder b;
    size_t at = b.beginRecord(0x77);
    b.u32(0xFFFFFFFF);
    b.endRecord(at);
    return b.bytes();
  }();
  struct Case {
    const char* name;
    uint8_t flags;
    Bytes subrecords;
    std::string expected;
  };
  // Bit 0x04 alone turns backCourse to TRUE, which is why 0x0C gives TRUE and 0x18 gives FALSE.
  // Bit 0x10 opens the element even with no child stored, while 0x04 or 0x08 alone leaves it
  // self-closed. With flags 0 a stored glide slope still opens it, since a child needs a parent.
  const Case cases[] = {
      {"glide slope and DME (0x0C holds the back-course bit)", 0x0C | 0x10, Join({gs, dme, name}),
       IlsStart("TRUE", "\"ILS/DME 14\"", ">\n") + kGlideSlope + kIlsDme + "\t\t\t</Ils>\n"},
      {"name first, unknown subrecord skipped", 0x18, Join({name, other, dme, gs}),
       IlsStart("FALSE", "\"ILS/DME 14\"", ">\n") + kIlsDme + kGlideSlope + "\t\t\t</Ils>\n"},
      {"DME flag alone opens the element", 0x10, Join({name}),
       IlsStart("FALSE", "\"ILS/DME 14\"", ">\n") + "\t\t\t</Ils>\n"},
      {"no children announced", 0x04, Join({name}), IlsStart("TRUE", "\"ILS/DME 14\"", " />\n")},
      {"glide slope bit alone does not open", 0x08, Join({name}), IlsStart("FALSE", "\"ILS/DME 14\"", " />\n")},
      {"children the flags do not announce still get a parent", 0, Join({name, gs}),
       IlsStart("FALSE", "\"ILS/DME 14\"", ">\n") + kGlideSlope + "\t\t\t</Ils>\n"},
      {"no name subrecord: empty name, one start tag", 0x10, Join({dme}),
       IlsStart("FALSE", "\"\"", ">\n") + kIlsDme + "\t\t\t</Ils>\n"},
      {"a second name subrecord is not a second start tag", 0, Join({name, fixture::Fs9NameSubrecord("X")}),
       IlsStart("FALSE", "\"ILS/DME 14\"", " />\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DirectRun direct(AtOffset40(fixture::Fs9IlsRecord(Ils14(c.flags, c.subrecords))));
    corvane::WriteIls(direct.run, 0x40);
    std::string xml = direct.Xml();
    EXPECT_EQ(xml, c.expected);
    EXPECT_EQ(direct.Console(), "");
    std::string report;
    // The comparison above pins the text, and this pins the nesting: the fragment gets a parent as
    // its root, so an unclosed or doubled Ils tag fails here too.
    EXPECT_TRUE(fixture::XmlIsWellFormed("<Runway>" + xml + "</Runway>", &report)) << report;
  }
}

// Sets directly on the run what the -d, -f and -m switches ask for in a full run. The range 27780
// divided by 1853.2 is 14.99, where 1852 would print 15.00. Heading, width and pitch keep their
// plain form.
TEST(IlsWriter, UnitAndNotationSwitches) {
  Bytes subrecords = Join({fixture::Fs9GlideSlope(46.40625, 7.03125, -1000, 18520, 3), fixture::Fs9NameSubrecord("I")});
  DirectRun direct(AtOffset40(fixture::Fs9IlsRecord(Ils14(0x0C, subrecords))));
  direct.run.Settings.degreesMinutes = true;
  direct.run.Settings.altitudesInFeet = true;
  direct.run.Settings.rangesInNauticalMiles = true;
  corvane::WriteIls(direct.run, 0x40);
  EXPECT_EQ(direct.Xml(),
            "\t\t\t<Ils lat=\"47 48.75000\" lon=\"8 26.25000\"\n"
            "\t\t\t\talt=\"41.010F\" heading=\"123.50\"\n"
            "\t\t\t\tfrequency=\"110.300\" end=\"SECONDARY\" backCourse=\"TRUE\"\n"
            "\t\t\t\trange=\"14.99N\" magvar=\"-2.00\" ident=\"IZUE\" width=\"5.00\"\n"
            "\t\t\t\tname=\"I\">\n"
            "\t\t\t\t<GlideSlope lat=\"46 24.37500\" lon=\"7 1.87500\"\n"
            "\t\t\t\t\talt=\"-3.281F\" pitch=\"3.00\" range=\"9.99N\" />\n"
            "\t\t\t</Ils>\n");
}

TEST(IlsWriter, DamagedRecordsAndSubrecords) {
  Bytes gs = fixture::Fs9GlideSlope(46.40625, 7.03125, -1000, 18520, 3);
  Bytes name = fixture::Fs9NameSubrecord("ILS/DME 14");

  // A glide slope too short for its fields ends the subrecord walk; the
  // element is still closed.
  Bytes shortGs = gs;
  // The size field is the four bytes behind the two-byte id. A size of 20 is larger than the
  // six-byte head and stays inside the record, so the general bounds checks pass and the check
  // against the glide slope's own fields has to catch it.
  fixture::Put32(shortGs, 2, 20);
  Bytes record = fixture::Fs9IlsRecord(Ils14(0x0C, Join({name, shortGs})));
  {
    DirectRun direct(AtOffset40(record));
    corvane::WriteIls(direct.run, 0x40);
    // The start tag is expected open with flags 0x0C although the only child is dropped, so the
    // closing tag must still follow. In the table of the test above neither 0x04 nor 0x08 alone
    // opens the element.
    EXPECT_EQ(direct.Xml(), IlsStart("TRUE", "\"ILS/DME 14\"", ">\n") + "\t\t\t</Ils>\n");
    // Subrecords begin 56 bytes into an ILS record, behind the fixed fields, and the damaged glide
    // slope follows the name.
    uint32_t at = 0x40 + 56 + static_cast<uint32_t>(name.size());
    char expected[96];
    std::snprintf(expected, sizeof expected, "Warning: damaged ILS subrecord at offset 0x%X, skipped\n", at);
    EXPECT_EQ(direct.Console(), expected);
  }
  // A subrecord reaching past the record, and one of size 0.
  for (uint32_t size : {uint32_t{0}, uint32_t{1000}}) {
    SCOPED_TRACE(size);
    // Size 0 would keep the walk on the same spot for good if it were accepted, and 1000 points
    // past the record. The broken subrecord stands first and ends the walk, so the name behind it
    // is not reached and the element comes out with an empty name. The reported offset is 0x40 +
    // 56 = 0x78.
    Bytes broken = gs;
    fixture::Put32(broken, 2, size);
    DirectRun direct(AtOffset40(fixture::Fs9IlsRecord(Ils14(0, Join({broken, name})))));
    corvane::WriteIls(direct.run, 0x40);
    EXPECT_EQ(direct.Xml(), IlsStart("FALSE", "\"\"", " />\n"));
    EXPECT_EQ(direct.Console(), "Warning: damaged ILS subrecord at offset 0x78, skipped\n");
  }
  // A record smaller than its fixed fields, and one reaching past the file.
  for (uint32_t size : {uint32_t{55}, static_cast<uint32_t>(record.size() + 1)}) {
    SCOPED_TRACE(size);
    // Both sizes miss by one: 55 is a byte less than the 56 fixed bytes, and the other reaches a
    // byte past the file, since the record is its last content. Nothing of such a record may be
    // written, not even a start tag.
    Bytes broken = record;
    fixture::Put32(broken, 2, size);
    DirectRun direct(AtOffset40(broken));
    corvane::WriteIls(direct.run, 0x40);
    EXPECT_EQ(direct.Xml(), "");
    EXPECT_EQ(direct.Console(), "Warning: damaged ILS record at offset 0x40, skipped\n");
  }
}

// ---------------------------------------------------------------- NDBs and markers

TEST(Ndbs, FrequencyInKilohertzAndEveryType) {
  // Indexed by the type number. Type 4 has no word and prints an empty attribute instead of
  // dropping the record.
  const char* const types[] = {"COMPASS_POINT", "MH", "H", "HH", ""};
  std::vector<Bytes> records;
  for (uint16_t t = 0; t < 5; ++t) {
    fixture::Fs9Ndb ndb;
    ndb.type = t;
    // Types 1 to 4 add one to four hertz, for example 415502 Hz for type 2. In kilohertz with two
    // decimals they still print as 415.50, so the small remainder must round away.
    ndb.frequencyHz = t == 0 ? 344000 : 415500 + t;
    ndb.altitudeMm = 430000;
    ndb.range = 46330;
    ndb.magvar = 2.5f;
    ndb.identField = fixture::Fs9IdentField("ZH");
    ndb.regionField = fixture::Fs9RegionCode("LS");
    ndb.name = t == 0 ? "Kloten & Co" : "Zurich";
    records.push_back(fixture::Fs9NdbRecord(ndb));
  }
  auto file = OneBand(0x17, records);
  std::string expected;
  for (int t = 0; t < 5; ++t) {
    char frequency[16];
    std::snprintf(frequency, sizeof frequency, "%s", t == 0 ? "344.00" : "415.50");
    expected += std::string("\t<Ndb type=\"") + types[t] + "\" name=" +
                (t == 0 ? "\"Kloten &#x26; Co\"" : "\"Zurich\"") +
                " lat=\"47.812500\" lon=\"8.437500\"\n"
                "\t\talt=\"430.00\" frequency=\"" +
                frequency +
                "\" range=\"46330.00\" magvar=\"2.50\"\n"
                "\t\tregion=\"LS\" ident=\"ZH\" />\n\n";
  }
  EXPECT_EQ(Decode(file.bytes, {"-t"}).xml, Xml(expected));

  auto verbose = Decode(OneBand(0x17, {records[0]}).bytes, {"-f", "-m", "-d"});
  // Built from the same record as the file decoded above, so its offsets are the same. It is
  // needed here for the walk and offset comments.
  auto one = OneBand(0x17, {records[0]});
  // 430 m times 3.2808 is 1410.744. The finer factor 3.28084 would print 1410.761, so the expected
  // text holds the converter to the shorter one. The range 46330 divided by 1853.2 is 25.00.
  EXPECT_EQ(verbose.xml, Xml(one.WalkComments(0x17) + fixture::Fs9OffsetComment("NDB", one.records[0]) +
                             "\t<Ndb type=\"COMPASS_POINT\" name=\"Kloten &#x26; Co\" lat=\"47 48.75000\" "
                             "lon=\"8 26.25000\"\n"
                             "\t\talt=\"1410.744F\" frequency=\"344.00\" range=\"25.00N\" magvar=\"2.50\"\n"
                             "\t\tregion=\"LS\" ident=\"ZH\" />\n\n"));
}

// For markers a region of 0 prints as "0" and code 1 as "AA". This differs from NDBs and
// waypoints, where a region of 0 prints as an empty attribute. Type 9 has no word and gives an
// empty type.
TEST(Markers, TypesHeadingAndRegionZero) {
  struct Case {
    uint8_t type;
    uint32_t region;
    const char* typeWord;
    const char* regionText;
  };
  const Case cases[] = {
      {0, 0, "INNER", "0"},
      {1, fixture::Fs9RegionCode("K"), "MIDDLE", "K"},
      {2, fixture::Fs9RegionCode("LS"), "OUTER", "LS"},
      {3, 1, "BACKCOURSE", "AA"},
      {9, 0, "", "0"},
  };
  std::vector<Bytes> records;
  std::string expected;
  for (const Case& c : cases) {
    fixture::Fs9Marker m;
    m.type = c.type;
    // A full turn is 65280 units here: 16320 * 360 / 65280 is 90. Counting 65536 units to the turn
    // would print 89.65.
    m.heading = 16320;  // 90 degrees
    m.altitudeMm = 500;
    m.identField = fixture::Fs9IdentField("OM");
    m.regionField = c.region;
    records.push_back(fixture::Fs9MarkerRecord(m));
    expected += std::string("\t<Marker type=\"") + c.typeWord +
                "\" lat=\"47.812500\" lon=\"8.437500\"\n\t\talt=\"0.50\" heading=\"90.00\" region=\"" +
                c.regionText + "\" ident=\"OM\" />\n\n";
  }
  auto file = OneBand(0x18, records);
  EXPECT_EQ(Decode(file.bytes, {"-t"}).xml, Xml(expected));
  auto verbose = Decode(file.bytes, {"-f"});
  // The closing tag is part of the searched text, so this also shows that nothing follows the last
  // marker. The altitude is 0.5 m times 3.2808, which is 1.640 feet.
  EXPECT_NE(verbose.xml.find(fixture::CorvaneCrlf(fixture::Fs9OffsetComment("Marker", file.records[4]) +
                                                  "\t<Marker type=\"\" lat=\"47.812500\" lon=\"8.437500\"\n"
                                                  "\t\talt=\"1.640F\" heading=\"90.00\" region=\"0\" ident=\"OM\" "
                                                  "/>\n\n</FSData>")),
            std::string::npos)
      << verbose.xml;
}

// ---------------------------------------------------------------- waypoints

fixture::Fs9Waypoint Waypoint(std::vector<fixture::Fs9Route> routes) {
  // A named waypoint at the builder's default position; the variation 358.5 prints as -1.50. The
  // routes decide whether the element is self-closed or gets children.
  fixture::Fs9Waypoint w;
  w.type = 1;
  w.magvar = 358.5f;
  w.identField = fixture::Fs9IdentField("GIPOL");
  w.regionField = fixture::Fs9RegionCode("LS");
  w.routes = std::move(routes);
  return w;
}

// Stops before the tag's end, since " />" or " >" depends on the routes.
const char* const kWaypointHead =
    "\t<Waypoint lat=\"47.812500\" lon=\"8.437500\" waypointType=\"NAMED\"\n"
    "\t\tmagvar=\"-1.50\" waypointRegion=\"LS\" waypointIdent=\"GIPOL\"";

// A route stores its next point before its previous one, but the output puts Previous first. An
// ident of 0 means that the neighbour does not exist, whatever its other fields hold. A route with
// neither neighbour still gets its element.
TEST(Waypoints, WithAndWithoutRoutes) {
  fixture::Fs9Route both{2, "UN871", fixture::Fs9IdentField("NEXTP"), fixture::Fs9RegionCode("LF"), 7620.5f,
                         fixture::Fs9IdentField("PREVP"), fixture::Fs9RegionCode("ED"), 3048};
  // The previous ident is 0 while its region and altitude are filled in, so no Previous element
  // may appear. The name shows the escaping of route names, where "&" becomes &amp;amp; and not
  // the numeric reference used for NDB names.
  fixture::Fs9Route nextOnly{1, "A&B\"<>", fixture::Fs9IdentField("NEXTP"), fixture::Fs9RegionCode("LF"), 100, 0,
                             fixture::Fs9RegionCode("ED"), 200};
  fixture::Fs9Route previousOnly{3, "LONGNAME", 0, 0, 0, fixture::Fs9IdentField("PREVP"), 0, 1.25f};
  fixture::Fs9Route neither{0, "", 0, 0, 0, 0, 0, 0};
  auto file = OneBand(0x22, {fixture::Fs9WaypointRecord(Waypoint({})),
                             fixture::Fs9WaypointRecord(Waypoint({both, nextOnly, previousOnly, neither}))});
  std::string expected = std::string(kWaypointHead) + " />\n\n" + kWaypointHead +
                         " >\n"
                         "\t\t<Route routeType=\"JET\" name=\"UN871\" >\n"
                         "\t\t\t<Previous waypointType=\"UNNAMED\" waypointRegion=\"ED\"\n"
                         "\t\t\t\twaypointIdent=\"PREVP\" altitudeMinimum=\"3048.000\" />\n"
                         "\t\t\t<Next waypointType=\"UNNAMED\" waypointRegion=\"LF\"\n"
                         "\t\t\t\twaypointIdent=\"NEXTP\" altitudeMinimum=\"7620.500\" />\n"
                         "\t\t</Route>\n"
                         "\t\t<Route routeType=\"VICTOR\" name=\"A&amp;B&quot;&lt;&gt;\" >\n"
                         "\t\t\t<Next waypointType=\"UNNAMED\" waypointRegion=\"LF\"\n"
                         "\t\t\t\twaypointIdent=\"NEXTP\" altitudeMinimum=\"100.000\" />\n"
                         "\t\t</Route>\n"
                         "\t\t<Route routeType=\"BOTH\" name=\"LONGNAME\" >\n"
                         "\t\t\t<Previous waypointType=\"UNNAMED\" waypointRegion=\"\"\n"
                         "\t\t\t\twaypointIdent=\"PREVP\" altitudeMinimum=\"1.250\" />\n"
                         "\t\t</Route>\n"
                         "\t\t<Route routeType=\" \" name=\"\" >\n"
                         "\t\t</Route>\n"
                         "\t</Waypoint>\n\n";
  EXPECT_EQ(Decode(file.bytes, {"-t"}).xml, Xml(expected));
  // Route altitudes stay in metres with -f.
  EXPECT_EQ(Decode(file.bytes, {"-t", "-f"}).xml, Xml(expected));

  auto verbose = Decode(file.bytes);
  // The expected text is cut behind the first " />\n\n", five characters that end the first
  // waypoint, so that the second record's offset comment can go between the two elements.
  EXPECT_EQ(verbose.xml, Xml(file.WalkComments(0x22) + fixture::Fs9OffsetComment("Waypoint", file.records[0]) +
                             expected.substr(0, expected.find(" />\n\n") + 5) +
                             fixture::Fs9OffsetComment("Waypoint", file.records[1]) +
                             expected.substr(expected.find(" />\n\n") + 5)));
}

// Type 5 is the compiler's OFF_ROUTE (every compiler schema spells it so).
TEST(Waypoints, TypeWords) {
  // Indexed by type number. Type 0 gives a single space and type 8, past the last known word, an
  // empty string; the two must not be mixed up.
  const char* const words[] = {" ", "NAMED", "UNNAMED", "VOR", "NDB", "OFF_ROUTE", "IAF", "FAF", ""};
  for (uint8_t t = 0; t < 9; ++t) {
    SCOPED_TRACE(static_cast<int>(t));
    fixture::Fs9Waypoint w = Waypoint({});
    w.type = t;
    auto r = Decode(OneBand(0x22, {fixture::Fs9WaypointRecord(w)}).bytes, {"-t"});
    EXPECT_NE(r.xml.find(std::string("waypointType=\"") + words[t] + "\"\r\n"), std::string::npos) << r.xml;
  }
}

// A terminal waypoint belongs to an airport, so the band walk puts it on a list with the owner's
// number and goes on. This file has no airport, so such a waypoint shows nowhere in the full run's
// output.
TEST(Waypoints, TerminalWaypointsAreGatheredNotWritten) {
  fixture::Fs9Waypoint terminal = Waypoint({});
  terminal.type = 6;
  terminal.identField = fixture::Fs9IdentField("FI14", 6);
  // The word carries two things: the airport's ident shifted up by 6 and the region code below it.
  // The shift binds tighter than the bitwise or, so no brackets are needed.
  terminal.regionField = fixture::Fs9IdentField("LSZH") << 6 | fixture::Fs9RegionCode("LS");
  auto file = OneBand(0x22, {fixture::Fs9WaypointRecord(terminal), fixture::Fs9WaypointRecord(Waypoint({}))});

  EXPECT_EQ(Decode(file.bytes, {"-t"}).xml, Xml(std::string(kWaypointHead) + " />\n\n"));

  // Gathered with the owning airport's ident number, inside the circle or not.
  for (bool far : {false, true}) {
    SCOPED_TRACE(far);
    DirectRun direct(file.bytes);
    direct.run.Settings.terseOutput = true;
    // With far false the circle is off and the centre set below has no effect. With far true the
    // circle is one kilometre wide and on the other side of the globe, so the ordinary waypoint
    // disappears while the terminal one must still be gathered.
    direct.run.Settings.partialDecoding = far;
    direct.run.Settings.centreLatitude = -33;
    direct.run.Settings.centreLongitude = 151;
    direct.run.Settings.radiusMetres = 1000;
    // The 0 stands where DecodeVors is given the record count. Both records of the band are still
    // expected to be handled.
    corvane::DecodeWaypoints(direct.run, 0, file.band, file.length);
    ASSERT_EQ(direct.run.Lists.TerminalWaypointList.size(), 1u);
    EXPECT_EQ(direct.run.Lists.TerminalWaypointList[0].first, file.records[0]);
    // Compared with the same shift of the whole word and not with the LSZH ident itself, because
    // bits of the region code above the lowest six would remain in the number.
    EXPECT_EQ(direct.run.Lists.TerminalWaypointList[0].second, terminal.regionField >> 6);
    EXPECT_EQ(direct.Xml(), far ? "" : std::string(kWaypointHead) + " />\n\n");
  }
}

TEST(TerminalWaypointWriter, ElementInsideTheAirport) {
  // The route has a next point, for which the ordinary waypoint output would write a Route child.
  // The element inside an airport stays self-closed, so the route must be left out.
  fixture::Fs9Waypoint terminal = Waypoint({fixture::Fs9Route{1, "R", 1u << 5, 0, 0, 0, 0, 0}});
  terminal.type = 7;
  terminal.identField = fixture::Fs9IdentField("FF14", 6);
  terminal.regionField = fixture::Fs9IdentField("LSZH") << 6 | fixture::Fs9RegionCode("LS");
  Bytes file = AtOffset40(fixture::Fs9WaypointRecord(terminal));
  const std::string element =
      "\t\t<Waypoint lat=\"47.812500\" lon=\"8.437500\" waypointType=\"FAF\"\n"
      "\t\t\tmagvar=\"-1.50\" waypointRegion=\"LS\" waypointIdent=\"FF14\" />\n";
  {
    DirectRun direct(file);
    corvane::WriteTerminalWaypoint(direct.run, 0x40);
    // Without terse output the writer puts the offset comment in front of the element itself, so
    // the caller need not.
    EXPECT_EQ(direct.Xml(), fixture::Fs9OffsetComment("Waypoint", 0x40) + element);
  }
  {
    DirectRun direct(file);
    direct.run.Settings.terseOutput = true;
    direct.run.Settings.degreesMinutes = true;
    corvane::WriteTerminalWaypoint(direct.run, 0x40);
    EXPECT_EQ(direct.Xml(),
              "\t\t<Waypoint lat=\"47 48.75000\" lon=\"8 26.25000\" waypointType=\"FAF\"\n"
              "\t\t\tmagvar=\"-1.50\" waypointRegion=\"LS\" waypointIdent=\"FF14\" />\n");
  }
  for (uint32_t size : {uint32_t{27}, static_cast<uint32_t>(file.size() - 0x40 + 1)}) {
    SCOPED_TRACE(size);
    Bytes broken = file;
    // 0x42 is the size field of the record at 0x40. The size 27 is one byte short of the 28 fixed
    // bytes, and the other reaches one byte past the end of the file.
    fixture::Put32(broken, 0x42, size);
    DirectRun direct(broken);
    corvane::WriteTerminalWaypoint(direct.run, 0x40);
    EXPECT_EQ(direct.Xml(), "");
    EXPECT_EQ(direct.Console(), "Warning: damaged waypoint record at offset 0x40, skipped\n");
  }
}

// ---------------------------------------------------------------- partial decoding

TEST(PartialDecoding, RecordsOutsideTheCircleAreSkipped) {
  // Near (47.8125, 8.4375) and far (45, 9.84375), about 330 km apart.
  fixture::Fs9Vor nearVor = ZurichEast(1), farVor = ZurichEast(1);
  farVor.lat = 45;
  farVor.lon = 9.84375;
  farVor.name = "Far";
  fixture::Fs9Ils farIls;
  farIls.lat = 45;
  farIls.lon = 9.84375;
  fixture::Fs9Ils nearIls;
  fixture::Fs9Ndb nearNdb, farNdb;
  nearNdb.name = "Near";
  farNdb.lat = 45;
  farNdb.lon = 9.84375;
  farNdb.name = "Far";
  fixture::Fs9Marker nearMarker, farMarker;
  farMarker.lat = 45;
  farMarker.lon = 9.84375;
  fixture::Fs9Waypoint nearWaypoint = Waypoint({}), farWaypoint = Waypoint({});
  farWaypoint.lat = 45;
  farWaypoint.lon = 9.84375;

  fixture::Fs9Builder builder;
  // Adds one group with one band for the type. The announced count matches the records, so nothing
  // but the circle can leave one out.
  auto band = [&](uint32_t type, std::vector<Bytes> records) {
    fixture::Fs9Builder::AddBand(builder.AddGroup(type), 0, static_cast<uint32_t>(records.size()), Join(records));
  };
  // The far records stand in front of the near ones, so a walk that stopped at the first record
  // outside the circle would lose the near ones and fail.
  band(0x13, {fixture::Fs9VorRecord(farVor), fixture::Fs9IlsRecord(farIls), fixture::Fs9VorRecord(nearVor),
              fixture::Fs9IlsRecord(nearIls)});
  band(0x17, {fixture::Fs9NdbRecord(farNdb), fixture::Fs9NdbRecord(nearNdb)});
  band(0x18, {fixture::Fs9MarkerRecord(farMarker), fixture::Fs9MarkerRecord(nearMarker)});
  band(0x22, {fixture::Fs9WaypointRecord(farWaypoint), fixture::Fs9WaypointRecord(nearWaypoint)});
  Bytes bytes = builder.Build();

  // The near records lie about 3 km from this centre and the far ones about 330 km, so the radius
  // parts them by a wide margin and small differences in the distance formula do not matter.
  auto inside = Decode(bytes, {"-t", "-n", "47.8", "-e", "8.4", "-r", "50"});
  // The elements come out in the reverse of the order in which the bands were added: waypoint,
  // marker, NDB, then VOR. The fields left at zero show the empty forms, such as ident "0".
  EXPECT_EQ(inside.xml,
            Xml(std::string(kWaypointHead) + " />\n\n" +
                "\t<Marker type=\"INNER\" lat=\"47.812500\" lon=\"8.437500\"\n"
                "\t\talt=\"0.00\" heading=\"0.00\" region=\"0\" ident=\"0\" />\n\n"
                "\t<Ndb type=\"MH\" name=\"Near\" lat=\"47.812500\" lon=\"8.437500\"\n"
                "\t\talt=\"0.00\" frequency=\"0.00\" range=\"0.00\" magvar=\"0.00\"\n"
                "\t\tregion=\"\" ident=\"0\" />\n\n" +
                kVorHead + "dme=\"FALSE\" dmeOnly=\"FALSE\" >\n\t</Vor>\n\n"));

  // Without -t every VOR-band record keeps its "VOR" comment, also outside the
  // circle; only the written VOR gets the "Vor" comment.
  auto verbose = Decode(bytes, {"-n", "47.8", "-e", "8.4", "-r", "50"});
  // Encoded again just for their lengths; each offset below is the one before it plus the size of
  // that record.
  const std::vector<Bytes> vorRecords = {fixture::Fs9VorRecord(farVor), fixture::Fs9IlsRecord(farIls),
                                         fixture::Fs9VorRecord(nearVor), fixture::Fs9IlsRecord(nearIls)};
  std::vector<uint32_t> at = {builder.bandOffsets[0][0]};
  for (const Bytes& r : vorRecords) at.push_back(at.back() + static_cast<uint32_t>(r.size()));
  std::string vorPart = fixture::Fs9OffsetComment("VOR", at[0]) + fixture::Fs9OffsetComment("VOR", at[1]) +
                        fixture::Fs9OffsetComment("VOR", at[2]) + fixture::Fs9OffsetComment("Vor", at[2]) +
                        "<!-- VOR flags, 0x1-->\n" + kVorHead + "dme=\"FALSE\" dmeOnly=\"FALSE\" >\n\t</Vor>\n\n" +
                        fixture::Fs9OffsetComment("VOR", at[3]);
  // The VOR band is written last, so the text from its first comment to the end of the file can be
  // compared in one piece.
  size_t vorStart = verbose.xml.find("\r\n\t<!-- VOR");
  ASSERT_NE(vorStart, std::string::npos);
  EXPECT_EQ(verbose.xml.substr(vorStart), fixture::CorvaneCrlf(vorPart) + fixture::CorvaneClosing());

  // Without the circle every record is written; a zero radius means no circle.
  auto all = Decode(bytes, {"-t", "-n", "47.8", "-e", "8.4", "-r", "0"});
  EXPECT_EQ(all.xml, Decode(bytes, {"-t"}).xml);
  // The attribute behind the name tells the two far records apart: a VOR continues with dme and an
  // NDB with lat.
  EXPECT_NE(all.xml.find("name=\"Far\" dme"), std::string::npos);
  EXPECT_NE(all.xml.find("name=\"Far\" lat"), std::string::npos);

  // The ILS outside the circle is not gathered; the one inside is.
  DirectRun direct(bytes);
  direct.run.Settings.terseOutput = true;
  direct.run.Settings.partialDecoding = true;
  direct.run.Settings.centreLatitude = 47.8;
  direct.run.Settings.centreLongitude = 8.4;
  direct.run.Settings.radiusMetres = 50000;
  corvane::WalkFile(direct.run);
  ASSERT_EQ(direct.run.Lists.IlsList.size(), 1u);
  // The near ILS is the fourth record of the VOR band, so its offset is the band's start plus the
  // sizes of the three before it.
  EXPECT_EQ(direct.run.Lists.IlsList[0].first,
            builder.bandOffsets[0][0] + fixture::Fs9VorRecord(farVor).size() + fixture::Fs9IlsRecord(farIls).size() +
                fixture::Fs9VorRecord(nearVor).size());
}

// ---------------------------------------------------------------- damaged records

std::string Warning(const char* what, uint32_t offset) {
  // Builds the console line for one damaged record or subrecord, with the offset in upper-case
  // hexadecimal. Comparing the whole console with it also shows that no second warning was
  // printed.
  char text[128];
  std::snprintf(text, sizeof text, "Warning: damaged %s at offset 0x%X, skipped\n", what, offset);
  return text;
}

TEST(DamagedNavaids, RecordSizesEndTheBandWalk) {
  struct Case {
    const char* name;
    uint32_t type;
    Bytes record;
    // All four records keep their size at offset 2, but the marker's is 16 bits wide and the
    // others' 32, hence the shortSize flag.
    size_t sizeAt;  // the size field inside the record
    bool shortSize;
    const char* what;
  };
  fixture::Fs9Marker marker;
  const Case cases[] = {
      {"VOR", 0x13, fixture::Fs9VorRecord(ZurichEast(17)), 2, false, "VOR record"},
      {"NDB", 0x17, fixture::Fs9NdbRecord(fixture::Fs9Ndb{}), 2, false, "NDB record"},
      {"marker", 0x18, fixture::Fs9MarkerRecord(marker), 2, true, "marker record"},
      {"waypoint", 0x22, fixture::Fs9WaypointRecord(Waypoint({})), 2, false, "waypoint record"},
  };
  for (const Case& c : cases) {
    // Size 0 would not move the walk forward and 5 is too small for a record. The last one counts
    // from the middle record, where two record lengths remain in the band, so twice the length
    // plus one reaches one byte past its end.
    for (uint32_t size : {uint32_t{0}, uint32_t{5}, static_cast<uint32_t>(c.record.size() * 2 + 1)}) {
      SCOPED_TRACE(std::string(c.name) + " size " + std::to_string(size));
      Bytes broken = c.record;
      if (c.shortSize)
        fixture::Put16(broken, c.sizeAt, static_cast<uint16_t>(size));
      else
        fixture::Put32(broken, c.sizeAt, size);
      // A good record, the broken one, and a good one that is never reached.
      auto file = OneBand(c.type, {c.record, broken, c.record});
      // The reference is the output of a band with the good record alone. This works because -t
      // leaves out the comments, whose offsets and counts would differ.
      auto good = Decode(OneBand(c.type, {c.record}).bytes, {"-t"});
      auto r = Decode(file.bytes, {"-t"});
      EXPECT_EQ(r.xml, good.xml);
      EXPECT_EQ(r.console, Warning(c.what, file.records[1]));
      // Damage is reported and stepped over, not treated as a failed run.
      EXPECT_EQ(r.exitCode, 0);
    }
  }
}

TEST(DamagedNavaids, SubrecordsAndRoutesThatDoNotFit) {
  // VOR whose name subrecord reaches past the record: written without a name.
  Bytes vor = fixture::Fs9VorRecord(ZurichEast(1));
  // The first subrecord of a VOR without a DME starts at offset 40, and its size field two bytes
  // further on.
  fixture::Put32(vor, 42, 1000);
  auto vorFile = OneBand(0x13, {vor});
  auto r = Decode(vorFile.bytes, {"-t"});
  EXPECT_EQ(r.xml, Xml("\t<Vor lat=\"47.812500\" lon=\"8.437500\" alt=\"12.50\" type=\"HIGH\"\n"
                       "\t\tfrequency=\"114.850\" magvar=\"-2.00\" range=\"92660.00\" region=\"LS\"\n"
                       "\t\tident=\"ZUE\" name=\"\" dme=\"FALSE\" dmeOnly=\"FALSE\" >\n\t</Vor>\n\n"));
  EXPECT_EQ(r.console, Warning("VOR subrecord", vorFile.records[0] + 40));

  // VOR announcing a DME that the record cannot hold: no Dme child.
  fixture::ByteBuilder shortVor;
  shortVor.raw(fixture::Fs9VorRecord(ZurichEast(1)));
  // Byte 7 holds the flags. The record was built with flags 1 and so has no DME part; raising the
  // byte to 17 announces one, and the name subrecord now sits where the DME is expected. The
  // warning names that place, and the name is lost as well.
  shortVor.put8(7, 17);
  auto dmeFile = OneBand(0x13, {shortVor.bytes()});
  r = Decode(dmeFile.bytes, {"-t"});
  // The 17 characters replaced run from "Zurich" through the closing quote, which is put back,
  // leaving an empty name and the space before dme.
  EXPECT_EQ(r.xml, Xml(std::string(kVorHead).replace(std::string(kVorHead).find("Zurich"), 17, "\"") +
                       "dme=\"TRUE\" dmeOnly=\"FALSE\" >\n\t</Vor>\n\n"));
  EXPECT_EQ(r.console, Warning("VOR subrecord", dmeFile.records[0] + 40));

  // NDB whose name subrecord is smaller than its head.
  fixture::Fs9Ndb ndb;
  ndb.name = "Lost";
  Bytes ndbRecord = fixture::Fs9NdbRecord(ndb);
  // A subrecord head takes six bytes, two for the id and four for the size, so a size of 3 cannot
  // be right.
  fixture::Put32(ndbRecord, 42, 3);
  auto ndbFile = OneBand(0x17, {ndbRecord});
  r = Decode(ndbFile.bytes, {"-t"});
  EXPECT_EQ(r.xml, Xml("\t<Ndb type=\"MH\" name=\"\" lat=\"47.812500\" lon=\"8.437500\"\n"
                       "\t\talt=\"0.00\" frequency=\"0.00\" range=\"0.00\" magvar=\"0.00\"\n"
                       "\t\tregion=\"\" ident=\"0\" />\n\n"));
  EXPECT_EQ(r.console, Warning("NDB subrecord", ndbFile.records[0] + 40));

  // A waypoint whose last route is cut short: the whole routes are written,
  // the cut one is reported. Up to 28 trailing bytes start no route.
  fixture::Fs9Route route{1, "R1", fixture::Fs9IdentField("NX"), 0, 0, 0, 0, 0};
  Bytes twoRoutes = fixture::Fs9WaypointRecord(Waypoint({route, route}));
  const std::string oneRoute = std::string(kWaypointHead) +
                               " >\n\t\t<Route routeType=\"VICTOR\" name=\"R1\" >\n"
                               "\t\t\t<Next waypointType=\"UNNAMED\" waypointRegion=\"\"\n"
                               "\t\t\t\twaypointIdent=\"NX\" altitudeMinimum=\"0.000\" />\n\t\t</Route>\n"
                               "\t</Waypoint>\n\n";
  for (uint32_t cut : {uint32_t{4}, uint32_t{5}, uint32_t{33}}) {
    SCOPED_TRACE(cut);
    // Two routes of 33 bytes follow the 28 fixed bytes. Cutting 4 leaves 29 bytes of the second
    // route, which is reported; cutting 5 leaves 28, which is passed over silently; cutting 33
    // leaves one whole route and nothing more.
    Bytes broken(twoRoutes.begin(), twoRoutes.end() - cut);
    // The record's size is brought down to the shortened length, so the record itself fits its
    // band and the cut shows in the route alone.
    fixture::Put32(broken, 2, static_cast<uint32_t>(broken.size()));
    auto file = OneBand(0x22, {broken});
    r = Decode(file.bytes, {"-t"});
    EXPECT_EQ(r.xml, Xml(oneRoute));
    // The second route starts at 28 + 33 = 61 bytes into the record.
    EXPECT_EQ(r.console, cut == 4 ? Warning("route", file.records[0] + 28 + 33) : "");
  }
}

}  // namespace

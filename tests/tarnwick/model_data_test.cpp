#include "tarnwick/objects/model_data_section.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fsx_builder.h"
#include "tests/support/fsx_object_records.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/xml_check.h"

namespace {

using fixture::Bytes;
using fixture::Crlf;
using fixture::FsxBuilder;
using fixture::IndexedModel;

constexpr uint32_t kModelDataSection = 0x2B;

// GUIDs and their texts. The index GUIDs differ from the models' own, so the
// tests show which one each output takes.
const fixture::Guid kGuidA = fixture::CountingGuid(0x10);
const char* const kGuidAText = "{13121110-1514-1716-1819-1A1B1C1D1E1F}";
const fixture::Guid kGuidB = fixture::CountingGuid(0x40);
const char* const kGuidBText = "{43424140-4544-4746-4849-4A4B4C4D4E4F}";
const fixture::Guid kGuidC = fixture::CountingGuid(0x60);
const char* const kGuidCText = "{63626160-6564-6766-6869-6A6B6C6D6E6F}";
const fixture::Guid kIndexGuid = fixture::CountingGuid(0x80);
const char* const kIndexGuidText = "{83828180-8584-8786-8889-8A8B8C8D8E8F}";

// Three models: a long-named one, one whose first chunk length is not a
// multiple of 4 (the walk rounds it down), and a plain one.
const Bytes kModelA = fixture::MdlModel(kGuidA, "Hangar A", 8, 40);
const Bytes kModelB = fixture::MdlModel(kGuidB, "Tower", 10, 3);
const Bytes kModelC = fixture::MdlModel(kGuidC, "Fuel station", 4, 0);

std::string ModelXml(const char* guidText, const std::string& name, const std::string& file) {
  return "\n<!-- GUID " + std::string(guidText) + " -->\n<!-- " + name + " -->\n\n<ModelData\n  sourceFile=\"" + file +
         "\"\n  fileOffset=\"0\"/>\n";
}

std::string ConsoleFor(const std::string& input) {
  return "Program Tarnwick  version 2006-12-01\nAnalyzing file " + input + "\nFile contains model data\n";
}

std::string WholeXml(const std::string& input, const std::string& body) {
  return fixture::TarnwickXml(input, body);
}

void ExpectWellFormed(const std::string& xml) {
  std::string report;
  EXPECT_TRUE(fixture::XmlIsWellFormed(xml, &report)) << report;
}

std::string AsText(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The names of the files in dir besides the run's own input and output.
std::vector<std::string> ModelFiles(const fixture::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    std::string name = e.path().filename().string();
    if (name != "in.bgl" && name != "out.xml") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// One model-data section with the given subsections (count = models given).
Bytes ModelFile(const std::vector<std::vector<IndexedModel>>& subsections) {
  FsxBuilder file;
  auto& section = file.AddSection(kModelDataSection);
  for (const auto& models : subsections)
    FsxBuilder::AddSubsection(section, 0, static_cast<uint32_t>(models.size()), fixture::ModelDataSubsection(models));
  return file.Build();
}

TEST(ModelData, TwoModelsAreCopiedInOrder) {
  fixture::TempDir dir;
  auto r = fixture::RunTarnwickOn(dir, ModelFile({{{kIndexGuid, kModelA}, {kIndexGuid, kModelB}}}));
  std::string in = dir.file("in.bgl");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.xml, WholeXml(in, ModelXml(kGuidAText, "Hangar A", dir.file("out_00.mdl")) +
                                    ModelXml(kGuidBText, "Tower", dir.file("out_01.mdl"))));
  EXPECT_EQ(r.out, ConsoleFor(in));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(fixture::ReadFile(dir.file("out_00.mdl")), AsText(kModelA));
  EXPECT_EQ(fixture::ReadFile(dir.file("out_01.mdl")), AsText(kModelB));
  EXPECT_EQ(ModelFiles(dir), (std::vector<std::string>{"out_00.mdl", "out_01.mdl"}));
  ExpectWellFormed(r.xml);
}

// The numbers go on over the subsections, so no MDL file replaces another.
TEST(ModelData, NumberingContinuesOverSubsections) {
  fixture::TempDir dir;
  auto r = fixture::RunTarnwickOn(
      dir, ModelFile({{{kIndexGuid, kModelA}, {kIndexGuid, kModelB}}, {}, {{kIndexGuid, kModelC}}}));
  std::string in = dir.file("in.bgl");
  EXPECT_EQ(r.xml, WholeXml(in, ModelXml(kGuidAText, "Hangar A", dir.file("out_00.mdl")) +
                                    ModelXml(kGuidBText, "Tower", dir.file("out_01.mdl")) +
                                    ModelXml(kGuidCText, "Fuel station", dir.file("out_02.mdl"))));
  EXPECT_EQ(r.out, ConsoleFor(in));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(fixture::ReadFile(dir.file("out_00.mdl")), AsText(kModelA));
  EXPECT_EQ(fixture::ReadFile(dir.file("out_01.mdl")), AsText(kModelB));
  EXPECT_EQ(fixture::ReadFile(dir.file("out_02.mdl")), AsText(kModelC));
  ExpectWellFormed(r.xml);
}

// A model that fails a check ends its subsection: the models before it are
// written, its own file stays empty, the ones after it are not handled; the
// next subsection goes on with the next number.
TEST(ModelData, FailedCheckEndsTheSubsection) {
  Bytes notRiff = kModelB;
  notRiff[0] = 'X';
  Bytes sizeShort = kModelB;
  fixture::Put32(sizeShort, 4, static_cast<uint32_t>(sizeShort.size() - 9));
  Bytes sizeLong = kModelB;
  fixture::Put32(sizeLong, 4, static_cast<uint32_t>(sizeLong.size() - 7));
  struct Case {
    const char* name;
    Bytes bad;
    std::string message;
  };
  const Case cases[] = {
      {"not RIFF", notRiff, std::string("Model file not of RIFF type") + kIndexGuidText + "\n"},
      {"RIFF size one short", sizeShort, std::string("MDL file size incorrect ") + kIndexGuidText + "\n"},
      {"RIFF size one over", sizeLong, std::string("MDL file size incorrect ") + kIndexGuidText + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDir dir;
    auto r = fixture::RunTarnwickOn(
        dir, ModelFile({{{kGuidA, kModelA}, {kIndexGuid, c.bad}, {kGuidC, kModelC}}, {{kGuidC, kModelC}}}));
    std::string in = dir.file("in.bgl");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.xml, WholeXml(in, ModelXml(kGuidAText, "Hangar A", dir.file("out_00.mdl")) +
                                      ModelXml(kGuidCText, "Fuel station", dir.file("out_02.mdl"))));
    EXPECT_EQ(r.out, ConsoleFor(in) + c.message);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(fixture::ReadFile(dir.file("out_00.mdl")), AsText(kModelA));
    EXPECT_TRUE(fixture::FileExists(dir.file("out_01.mdl")));
    EXPECT_EQ(fixture::ReadFile(dir.file("out_01.mdl")), "");
    EXPECT_EQ(fixture::ReadFile(dir.file("out_02.mdl")), AsText(kModelC));
    EXPECT_EQ(ModelFiles(dir), (std::vector<std::string>{"out_00.mdl", "out_01.mdl", "out_02.mdl"}));
    ExpectWellFormed(r.xml);
  }
}

// Both skipped chunks are passed over by their lengths rounded down to a
// multiple of 4: the first chunk on the way to the GUID chunk, the GUID chunk
// on the way to the name chunk.
TEST(ModelData, ChunkLengthsAreRoundedDownToWholeWords) {
  const Bytes odd = fixture::MdlModel(kGuidA, "Odd lengths", 7, 8, 19);   // 4 and 16 bytes held
  const Bytes wideGuidChunk = fixture::MdlModel(kGuidB, "Long GUID chunk", 9, 0, 22);  // 8 and 20 bytes held
  fixture::TempDir dir;
  auto r = fixture::RunTarnwickOn(dir, ModelFile({{{kIndexGuid, odd}, {kIndexGuid, wideGuidChunk}}}));
  std::string in = dir.file("in.bgl");
  EXPECT_EQ(r.xml, WholeXml(in, ModelXml(kGuidAText, "Odd lengths", dir.file("out_00.mdl")) +
                                    ModelXml(kGuidBText, "Long GUID chunk", dir.file("out_01.mdl"))));
  EXPECT_EQ(r.out, ConsoleFor(in));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(fixture::ReadFile(dir.file("out_00.mdl")), AsText(odd));
  EXPECT_EQ(fixture::ReadFile(dir.file("out_01.mdl")), AsText(wideGuidChunk));
  ExpectWellFormed(r.xml);
}

TEST(ModelData, CountZeroWritesNothing) {
  FsxBuilder file;
  FsxBuilder::AddSubsection(file.AddSection(kModelDataSection), 0, 0, fixture::ModelDataSubsection({{kGuidA, kModelA}}));
  fixture::TempDir dir;
  auto r = fixture::RunTarnwickOn(dir, file.Build());
  std::string in = dir.file("in.bgl");
  EXPECT_EQ(r.xml, WholeXml(in, ""));
  EXPECT_EQ(r.out, ConsoleFor(in));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ModelFiles(dir), std::vector<std::string>{});
  ExpectWellFormed(r.xml);
}

// A file that cannot be created (a directory holds its name) is named after
// message 8 on standard error; the rest of the subsection is skipped, the run
// goes on, and the name is not tried again.
TEST(ModelData, FileThatCannotBeCreated) {
  fixture::TempDir dir;
  std::filesystem::create_directory(dir.file("out_00.mdl"));
  auto r = fixture::RunTarnwickOn(dir, ModelFile({{{kGuidA, kModelA}, {kGuidB, kModelB}}, {{kGuidC, kModelC}}}));
  std::string in = dir.file("in.bgl");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.xml, WholeXml(in, ModelXml(kGuidCText, "Fuel station", dir.file("out_01.mdl"))));
  EXPECT_EQ(r.out, ConsoleFor(in));
  EXPECT_EQ(r.err, "Error: unable to open output file" + dir.file("out_00.mdl") + "\n");
  EXPECT_EQ(fixture::ReadFile(dir.file("out_01.mdl")), AsText(kModelC));
  ExpectWellFormed(r.xml);
}

// An MDL name that leads to the input file would destroy it: it is refused
// like a file that cannot be created.
TEST(ModelData, NeverOverwritesTheInput) {
  fixture::TempDir dir;
  std::string in = dir.file("out_00.mdl");
  Bytes bgl = ModelFile({{{kGuidA, kModelA}}, {{kGuidB, kModelB}}});
  fixture::WriteFile(in, bgl);
  auto r = fixture::RunTarnwickArgs({"tarnwick", in, dir.file("out.xml")}, dir.file("out.xml"));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.xml, WholeXml(in, ModelXml(kGuidBText, "Tower", dir.file("out_01.mdl"))));
  EXPECT_EQ(r.err, "Error: unable to open output file" + in + "\n");
  EXPECT_EQ(fixture::ReadFile(in), AsText(bgl));
  EXPECT_EQ(fixture::ReadFile(dir.file("out_01.mdl")), AsText(kModelB));
  ExpectWellFormed(r.xml);
}

#ifndef _WIN32
// A copy that cannot be written whole (the disk is full) is reported and not
// named in the XML.
TEST(ModelData, FailedWriteIsReported) {
  fixture::TempDir dir;
  std::filesystem::create_symlink("/dev/full", dir.file("out_00.mdl"));
  auto r = fixture::RunTarnwickOn(dir, ModelFile({{{kGuidA, kModelA}, {kGuidB, kModelB}}, {{kGuidC, kModelC}}}));
  std::string in = dir.file("in.bgl");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.xml, WholeXml(in, ModelXml(kGuidCText, "Fuel station", dir.file("out_01.mdl"))));
  EXPECT_EQ(r.err, "Error: unable to write output file " + dir.file("out_00.mdl") + "\n");
  EXPECT_EQ(fixture::ReadFile(dir.file("out_01.mdl")), AsText(kModelC));
  ExpectWellFormed(r.xml);
}
#endif

// Index entries, models and the chunks inside a model must lie inside their
// structure; what does not is reported, ends the subsection and is not read.
TEST(ModelData, DamagedIndexOrModelIsReported) {
  Bytes data = fixture::ModelDataSubsection({{kGuidA, kModelA}});
  struct Case {
    const char* name;
    uint32_t count;
    Bytes data;
    size_t damageAt;  // from the subsection data start
    const char* what;
    bool emptyFileLeft;
  };
  auto patched = [&](size_t at, uint32_t value) {
    Bytes b = data;
    fixture::Put32(b, at, value);
    return b;
  };
  Bytes hugeFirstChunk = patched(24 + 0x10, 0x7FFFFFF0);
  // The GUID chunk's length reaches past the model, so the name chunk is missing.
  Bytes hugeSecondChunk = patched(24 + 0x14 + 8 + 4, 0xFFFFFFFF);
  const Case cases[] = {
      {"index entry cut off", 1, Bytes(data.begin(), data.begin() + 20), 0, "model index entry", false},
      {"model past the subsection", 1, patched(0x14, static_cast<uint32_t>(kModelA.size() + 1)), 24, "model", false},
      {"model offset past the file", 1, patched(0x10, 0xFFFFFF00), 0xFFFFFF00, "model", false},
      {"model smaller than the RIFF head", 1, patched(0x14, 7), 24, "model", false},
      {"model size zero", 1, patched(0x14, 0), 24, "model", false},
      {"first chunk past the model", 1, hugeFirstChunk, 24, "model", true},
      {"second chunk past the model", 1, hugeSecondChunk, 24, "model", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FsxBuilder file;
    auto& section = file.AddSection(kModelDataSection);
    FsxBuilder::AddSubsection(section, 0, c.count, c.data);
    FsxBuilder::AddSubsection(section, 0, 1, fixture::ModelDataSubsection({{kGuidB, kModelB}}));
    Bytes bgl = file.Build();
    fixture::TempDir dir;
    auto r = fixture::RunTarnwickOn(dir, bgl);
    std::string in = dir.file("in.bgl");
    std::string next = c.emptyFileLeft ? "out_01.mdl" : "out_00.mdl";
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.xml, WholeXml(in, ModelXml(kGuidBText, "Tower", dir.file(next))));
    EXPECT_EQ(r.out, ConsoleFor(in));
    char expected[160];
    std::snprintf(expected, sizeof expected, "Tarnwick: Error: damaged %s at offset 0x%zX, skipped\n", c.what,
                  file.dataOffsets[0][0] + c.damageAt);
    EXPECT_EQ(r.err, expected);
    if (c.emptyFileLeft) {
      EXPECT_EQ(fixture::ReadFile(dir.file("out_00.mdl")), "");
    }
    EXPECT_EQ(fixture::ReadFile(dir.file(next)), AsText(kModelB));
    ExpectWellFormed(r.xml);
  }
}

// Texts in comments get "- -" for "--"; the file name in sourceFile is
// escaped; only the output name's last "." starts its extension.
TEST(ModelData, NamesAreMadeSafeForTheXml) {
  // Windows file names cannot hold "<" or ">".
#ifdef _WIN32
  const std::string name = "a&b (1).old", escaped = "a&amp;b (1).old";
#else
  const std::string name = "a&b <1>.old", escaped = "a&amp;b &lt;1&gt;.old";
#endif
  fixture::TempDir dir;
  std::string in = dir.file("in.bgl");
  std::string out = dir.file(name + ".xml");
  fixture::WriteFile(in, ModelFile({{{kGuidA, fixture::MdlModel(kGuidA, "Hangar--\"A\"---x", 8, 4)}}}));
  auto r = fixture::RunTarnwickArgs({"tarnwick", in, out}, out);
  std::string expectedFile = dir.file(escaped + "_00.mdl");
  EXPECT_EQ(r.xml, WholeXml(in, ModelXml(kGuidAText, "Hangar- -\"A\"- - -x", expectedFile)));
  EXPECT_TRUE(fixture::FileExists(dir.file(name + "_00.mdl")));
  ExpectWellFormed(r.xml);
}

TEST(ModelData, ModelFileBaseAndName) {
  std::string cwd = (std::filesystem::current_path() / "").string();
  struct Case {
    std::string output, base;
  };
  const Case cases[] = {
#ifdef _WIN32
      {"C:\\scenery\\town.xml", "C:\\scenery\\town"},
      {"C:\\scenery\\town.old.xml", "C:\\scenery\\town.old"},
      {"C:\\scenery\\v1.2\\town", "C:\\scenery\\v1.2\\town"},
      {"C:/scenery/v1.2/town", "C:\\scenery\\v1.2\\town"},  // the system's full path has backslashes
      {"C:\\scenery\\.hidden", "C:\\scenery\\.hidden"},
      {"C:\\scenery\\.\\town.xml", "C:\\scenery\\town"},
      {"C:\\scenery\\old\\..\\town.xml", "C:\\scenery\\town"},  // the system drops ".." by name
      {"out.xml", cwd + "out"},
      {".\\out.xml", cwd + "out"},
#else
      {"/scenery/town.xml", "/scenery/town"},
      {"/scenery/town.old.xml", "/scenery/town.old"},
      // Only the file name's own extension counts: a dotted folder is kept,
      // and a name without an extension is kept whole.
      {"/scenery/v1.2/town", "/scenery/v1.2/town"},
      {"/scenery/town", "/scenery/town"},
      {"/scenery/.hidden", "/scenery/.hidden"},
      {"/scenery/./town.xml", "/scenery/town"},
      {"out.xml", cwd + "out"},
      {"./out.xml", cwd + "out"},
      {"../up/out.xml", cwd + "../up/out"},
      // A backslash parts the path as well: the dot before it is no extension.
      {"/scenery/v1.2\\town", "/scenery/v1.2\\town"},
#endif
  };
  for (const Case& c : cases) EXPECT_EQ(tarnwick::ModelFileBase(c.output), c.base) << c.output;
  EXPECT_EQ(tarnwick::ModelFileName("/s/town", 0), "/s/town_00.mdl");
  EXPECT_EQ(tarnwick::ModelFileName("/s/town", 7), "/s/town_07.mdl");
  EXPECT_EQ(tarnwick::ModelFileName("/s/town", 100), "/s/town_100.mdl");
}

// A relative output name: the MDL files go beside it and sourceFile holds
// their full path.
TEST(ModelData, RelativeOutputNameGivesFullPaths) {
  fixture::TempDir dir;
  std::string in = dir.file("in.bgl");
  fixture::WriteFile(in, ModelFile({{{kGuidA, kModelA}}}));
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  auto r = fixture::RunTarnwickArgs({"tarnwick", "in.bgl", "town.xml"}, "town.xml");
  std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(before);
  std::string expectedFile = (std::filesystem::path(cwd) / "town_00.mdl").string();
  EXPECT_EQ(r.xml, WholeXml("in.bgl", ModelXml(kGuidAText, "Hangar A", expectedFile)));
  EXPECT_EQ(fixture::ReadFile(dir.file("town_00.mdl")), AsText(kModelA));
  ExpectWellFormed(r.xml);
}

}  // namespace

// The MDL files of a run stay inside the output folder and never replace one
// another, the input or the XML file: a model name holding a path is reduced
// to its last plain component, a name already used gets a number, and each
// change is reported on the console. A model file that cannot be written
// whole is removed and gets no element.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "corvane/decoders/model_names.h"
#include "corvane/driver/platform.h"
#include "tests/corvane/object_fixture.h"
#include "tests/support/corvane_runner.h"
#include "tests/support/fs9_object_records.h"
#include "tests/support/host.h"
#include "tests/support/temp_dir.h"

namespace {

using fixture::Bytes;
using fixture::TempDir;

TEST(ModelNames, LastPlainComponent) {
  const std::pair<const char*, const char*> cases[] = {
      {"hangar", "hangar"},           {"sub/dir/hangar", "hangar"}, {"../../escape", "escape"},
      {"..\\..\\escape", "escape"},   {"a\\b/c", "c"},              {"/etc/passwd", "passwd"},
      {"hangar/", "hangar"},          {"./hangar", "hangar"},       {"a/b/..", "b"},
      {"a/./.", "a"},                 {"..", ""},                   {"/", ""},
      {"", ""},                       {"tower.mdl", "tower.mdl"},   {"...", "..."},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(corvane::LastPlainComponent(name), expected) << name;
}

const fixture::Fs9ObjectId kIds[] = {
    {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 0, 0}, {5, 0, 0, 0}, {6, 0, 0, 0},
};
std::string Key(int i) {
  char text[33];
  std::snprintf(text, sizeof text, "%.8x000000000000000000000000", static_cast<unsigned>(i + 1));
  return text;
}

Bytes ModelBytes(int i) { return Bytes(10 + i, static_cast<uint8_t>('a' + i)); }

std::string Element(int i, const std::string& source) {
  return "\t<ModelData\n\t\tname=\"" + Key(i) + "\"\n\t\tsourceFile=\"" + source +
         ".mdl\"\n\t\tfileOffset=\"0\" />\n";
}

// Writes the input and "objfile.txt" beside the program, and makes the
// output folder <dir>/out.
void Prepare(const TempDir& dir, const std::string& input, const Bytes& bgl, const std::string& objfile) {
  std::filesystem::create_directory(dir.file("out"));
  fixture::WriteFile(dir.file(input), bgl);
  fixture::WriteFile(dir.file("objfile.txt"), Bytes(objfile.begin(), objfile.end()));
}

// Runs "<dir>/corvane -t <dir>/<input> <dir>/out/out.xml".
fixture::CorvaneResult RunPrepared(const TempDir& dir, const std::string& input) {
  return fixture::RunCorvaneArgs({dir.file("corvane"), "-t", dir.file(input), dir.file("out/out.xml")},
                                 dir.file("out/out.xml"));
}

fixture::CorvaneResult RunInto(const TempDir& dir, const std::string& input, const Bytes& bgl,
                               const std::string& objfile) {
  Prepare(dir, input, bgl, objfile);
  return RunPrepared(dir, input);
}

TEST(ModelNames, PathsAreReducedAndRepeatedNamesNumbered) {
  // Models 0 to 5: a name climbing out of the folder, two models of one
  // name, a name that reduces to that name too, a name with nothing plain
  // left, and a model without a name whose key is then used twice.
  std::string objfile;
  const char* names[] = {"../../escape", "hangar", "hangar", "sub\\hangar", "..", nullptr};
  for (int i = 0; i < 6; ++i)
    if (names[i]) objfile += Key(i) + ", " + names[i] + "\n";
  objfile += Key(6) + ", " + Key(5) + "\n";  // a name equal to another model's key
  std::vector<fixture::Fs9Model> models;
  for (int i = 0; i < 6; ++i) models.push_back({kIds[i], ModelBytes(i)});
  models.push_back({{7, 0, 0, 0}, ModelBytes(6)});
  auto file = objects_test::MakeOneBandFile(0x2B, 7, fixture::Fs9ModelBand(models));

  TempDir dir;
  auto r = RunInto(dir, "in.bgl", file.bytes, objfile);
  EXPECT_EQ(r.exitCode, 0);
  std::string out = dir.file("out") + "/";
  EXPECT_EQ(r.out, "Corvane version 1.7 / WIN32\nAnalyzing " + dir.file("in.bgl") + "...\n" +
                       "Warning: model name ../../escape holds a path, written as escape.mdl\n"
                       "Writing model escape.mdl...\n"
                       "Writing model hangar.mdl...\n"
                       "Warning: model file hangar.mdl already written, written as hangar_2.mdl\n"
                       "Writing model hangar_2.mdl...\n"
                       "Warning: model name sub\\hangar holds a path, written as hangar.mdl\n"
                       "Warning: model file hangar.mdl already written, written as hangar_3.mdl\n"
                       "Writing model hangar_3.mdl...\n"
                       "Warning: model name .. holds a path, written as " + Key(4) + ".mdl\n"
                       "Writing model " + Key(4) + ".mdl...\n"
                       "Writing model " + Key(5) + ".mdl...\n"
                       "Warning: model file " + Key(5) + ".mdl already written, written as " + Key(5) + "_2.mdl\n"
                       "Writing model " + Key(5) + "_2.mdl...\n"
                       "Done!\nOutput saved as " + out + "out.xml\n");
  EXPECT_EQ(r.xml, objects_test::WholeXml(
                       "\n\t<!-- Object \"../../escape\" -->\n" + Element(0, "escape") +
                       "\n\t<!-- Object \"hangar\" -->\n" + Element(1, "hangar") +
                       "\n\t<!-- Object \"hangar\" -->\n" + Element(2, "hangar_2") +
                       "\n\t<!-- Object \"sub\\hangar\" -->\n" + Element(3, "hangar_3") +
                       "\n\t<!-- Object \"..\" -->\n" + Element(4, Key(4)) + Element(5, Key(5)) +
                       "\n\t<!-- Object \"" + Key(5) + "\" -->\n" + Element(6, Key(5) + "_2")));
  const std::pair<std::string, int> written[] = {{"escape", 0},        {"hangar", 1},      {"hangar_2", 2},
                                                 {"hangar_3", 3},      {Key(4), 4},        {Key(5), 5},
                                                 {Key(5) + "_2", 6}};
  for (const auto& [name, i] : written) {
    Bytes b = ModelBytes(i);
    EXPECT_EQ(fixture::ReadFile(out + name + ".mdl"), std::string(b.begin(), b.end())) << name;
  }
  // Only these files, and nothing beside the output folder.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.file("out"))) files += entry.is_regular_file();
  EXPECT_EQ(files, std::size(written) + 1);
  EXPECT_FALSE(fixture::FileExists(dir.file("escape.mdl")));
}

TEST(ModelNames, ModelFileNeverReplacesTheInputOrTheXml) {
  // The input is out/tower.mdl, which a model named "tower" would overwrite;
  // one named "out" goes to out.mdl beside out.xml under its own name.
  std::string objfile = Key(0) + ", tower\n" + Key(1) + ", out\n";
  auto file = objects_test::MakeOneBandFile(0x2B, 2, fixture::Fs9ModelBand({{kIds[0], ModelBytes(0)},
                                                                           {kIds[1], ModelBytes(1)}}));
  TempDir dir;
  auto r = RunInto(dir, "out/tower.mdl", file.bytes, objfile);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("Warning: model file tower.mdl already written, written as tower_2.mdl\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(fixture::ReadFile(dir.file("out/tower.mdl")), std::string(file.bytes.begin(), file.bytes.end()));
  Bytes b = ModelBytes(0);
  EXPECT_EQ(fixture::ReadFile(dir.file("out/tower_2.mdl")), std::string(b.begin(), b.end()));
  b = ModelBytes(1);
  EXPECT_EQ(fixture::ReadFile(dir.file("out/out.mdl")), std::string(b.begin(), b.end()));
}

#ifndef _WIN32
// A model file that fills the disk is removed, reported, and not named in
// the XML; the models before and after it are written. The disk is full at
// a file size limit, set in a child process (POSIX hosts only).
TEST(ModelNames, ModelFileCutShortIsRemovedAndNotNamed) {
  std::vector<fixture::Fs9Model> models = {{kIds[0], Bytes(100, 'a')}, {kIds[1], Bytes(5000, 'b')},
                                           {kIds[2], Bytes(100, 'c')}};
  auto file = objects_test::MakeOneBandFile(0x2B, 3, fixture::Fs9ModelBand(models));
  TempDir dir;
  Prepare(dir, "in.bgl", file.bytes, "; none\n");
  int code = fixture::ExitCodeUnderFileLimit(4096, [&] {
    corvane::PrepareFileWrites();
    auto r = RunPrepared(dir, "in.bgl");
    fixture::WriteFile(dir.file("console.txt"), Bytes(r.out.begin(), r.out.end()));
    return r.exitCode;
  });
  ASSERT_NE(code, -1) << "the child did not exit";
  EXPECT_EQ(code, 0);
  std::string cut = dir.file("out/" + Key(1) + ".mdl");
  EXPECT_EQ(fixture::ReadFile(dir.file("console.txt")),
            "Corvane version 1.7 / WIN32\nAnalyzing " + dir.file("in.bgl") + "...\n" + "Writing model " + Key(0) +
                ".mdl...\nWriting model " + Key(1) + ".mdl...\nCan't write " + cut +
                "\n(File too large)\nError code: 27\nWriting model " + Key(2) + ".mdl...\nDone!\nOutput saved as " +
                dir.file("out/out.xml") + "\n");
  EXPECT_FALSE(fixture::FileExists(cut));
  EXPECT_EQ(fixture::ReadFile(dir.file("out/out.xml")),
            objects_test::WholeXml(Element(0, Key(0)) + Element(2, Key(2))));
  EXPECT_EQ(fixture::ReadFile(dir.file("out/" + Key(2) + ".mdl")), std::string(100, 'c'));
}

#endif  // _WIN32

}  // namespace

// Write failures: an XML or MDL file that the disk cannot take whole is
// removed and reported, the XML names no MDL file that was not written, and
// a console that cannot be written fails the run. The full disk is a file
// size limit set in a child process, or /dev/full.
// Child processes, file locks and file size limits: POSIX hosts only.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "tarnwick/driver/platform.h"
#include "tarnwick/driver/program.h"
#include "tarnwick/driver/run_state.h"
#include "tests/support/fsx_builder.h"
#include "tests/support/fsx_object_records.h"
#include "tests/support/fsx_scenery_records.h"
#include "tests/support/host.h"
#include "tests/support/tarnwick_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xml_check.h"

namespace {

using fixture::Bytes;
using fixture::FsxBuilder;
using fixture::TempDir;

// Runs `body` in a child process whose files may grow to `limit` bytes at
// most, set up for writes as the program's start sets it up (a write past
// the limit fails); returns the child's exit code.
int WithFileSizeLimit(uint64_t limit, const std::function<int()>& body) {
  return fixture::ExitCodeUnderFileLimit(limit, [&] {
    tarnwick::PrepareFileWrites();
    return body();
  });
}

void Keep(const TempDir& dir, const char* name, const std::string& text) {
  fixture::WriteFile(dir.file(name), Bytes(text.begin(), text.end()));
}

TEST(WriteFailures, XmlCutShortIsRemoved) {
  FsxBuilder file;
  fixture::ByteBuilder records;
  for (int i = 0; i < 3000; ++i) records.raw(fixture::ExclusionRecord(0x07F0, {}));
  FsxBuilder::AddSubsection(file.AddSection(0x2E), 0, 3000, records.bytes());
  TempDir dir;
  fixture::WriteFile(dir.file("in.bgl"), file.Build());
  int code = WithFileSizeLimit(64 * 1024, [&] {
    auto r = fixture::RunTarnwickArgs({"tarnwick", dir.file("in.bgl"), dir.file("out.xml")});
    Keep(dir, "err.txt", r.err);
    return r.exitCode;
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(fixture::ReadFile(dir.file("err.txt")), "Error: unable to write output file\n");
  EXPECT_FALSE(fixture::FileExists(dir.file("out.xml")));
}

TEST(WriteFailures, XmlCutShortIsRemovedWhenDecodedOnThreads) {
  // Scenery objects enough for several threads, text far past the limit:
  // the run still fails whole, once, and leaves no file.
  FsxBuilder file;
  FsxBuilder::Section& scenery = file.AddSection(0x25);
  for (int s = 0; s < 40; ++s) {
    fixture::ByteBuilder records;
    for (int i = 0; i < 500; ++i) records.raw(fixture::LibraryObjectRecord({}, fixture::CountingGuid(1), 1.0f));
    FsxBuilder::AddSubsection(scenery, 0x00865789u + static_cast<uint32_t>(s), 500, records.bytes());
  }
  TempDir dir;
  fixture::WriteFile(dir.file("in.bgl"), file.Build());
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    int code = WithFileSizeLimit(256 * 1024, [&] {
      auto r = fixture::RunTarnwickArgs({"tarnwick", dir.file("in.bgl"), dir.file("out.xml")}, {}, threads);
      Keep(dir, "err.txt", r.err);
      return r.exitCode;
    });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(fixture::ReadFile(dir.file("err.txt")), "Error: unable to write output file\n");
    EXPECT_FALSE(fixture::FileExists(dir.file("out.xml")));
  }
}

TEST(WriteFailures, ModelCutShortIsRemovedAndNotNamed) {
  Bytes small = fixture::MdlModel({}, "Small", 8, 16);
  Bytes big = fixture::MdlModel({}, "Big", 8, 100000);
  FsxBuilder file;
  auto& s = file.AddSection(0x2B);
  FsxBuilder::AddSubsection(s, 0, 1, fixture::ModelDataSubsection({{{}, small}}));
  FsxBuilder::AddSubsection(s, 0, 1, fixture::ModelDataSubsection({{{}, big}}));
  FsxBuilder::AddSubsection(s, 0, 1, fixture::ModelDataSubsection({{{}, small}}));
  TempDir dir;
  fixture::WriteFile(dir.file("in.bgl"), file.Build());
  int code = WithFileSizeLimit(64 * 1024, [&] {
    auto r = fixture::RunTarnwickArgs({"tarnwick", dir.file("in.bgl"), dir.file("out.xml")});
    Keep(dir, "err.txt", r.err);
    return r.exitCode;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(fixture::ReadFile(dir.file("err.txt")), "Error: unable to write output file " + dir.file("out_01.mdl") + "\n");
  EXPECT_FALSE(fixture::FileExists(dir.file("out_01.mdl")));
  EXPECT_EQ(fixture::ReadFile(dir.file("out_00.mdl")), std::string(small.begin(), small.end()));
  EXPECT_EQ(fixture::ReadFile(dir.file("out_02.mdl")), std::string(small.begin(), small.end()));
  std::string xml = fixture::ReadFile(dir.file("out.xml"));
  EXPECT_NE(xml.find("out_00.mdl"), std::string::npos);
  EXPECT_EQ(xml.find("out_01.mdl"), std::string::npos);
  EXPECT_NE(xml.find("out_02.mdl"), std::string::npos);
  EXPECT_TRUE(fixture::XmlIsWellFormed(xml));
}

// Standard output or standard error on a full disk, in a run that has an
// alert to show: the XML is written whole, the run ends with 1, and standard
// error says what it can.
TEST(WriteFailures, ConsoleOnAFullDiskFailsTheRun) {
  if (!fixture::FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  FsxBuilder file;
  auto& s = file.AddSection(0x2E);
  FsxBuilder::AddSubsection(s, 0, 1, fixture::ExclusionRecord(0, {}));
  FsxBuilder::AddSubsection(s, 0, 1, {});
  Bytes bgl = file.Build();
  uint32_t damaged = file.subsectionTableOffsets[0] + 16;
  fixture::Put32(bgl, damaged + 8, 0xFFFFFF00);  // data outside the file
  char alert[128];
  std::snprintf(alert, sizeof alert, "Tarnwick: Error: damaged subsection at offset 0x%X, skipped\n", damaged);

  struct Case {
    const char* name;
    bool outFull, errFull;
    std::string err;  // standard error, when it is not the full one
  };
  const Case cases[] = {
      {"standard output", true, false, std::string(alert) + "Error: unable to write standard output\n"},
      {"standard error", false, true, ""},
      {"both", true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fixture::WriteFile(dir.file("in.bgl"), bgl);
    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    char* errText = nullptr;
    size_t errSize = 0;
    FILE* err = open_memstream(&errText, &errSize);
    int code;
    {
      tarnwick::RunState run;
      run.Stdout = c.outFull ? full : err;
      run.Stderr = c.errFull ? full : err;
      code = tarnwick::RunTarnwick(run, {"tarnwick", dir.file("in.bgl"), dir.file("out.xml")});
    }
    std::fclose(full);
    std::fclose(err);
    std::string errOut(errText, errSize);
    std::free(errText);
    EXPECT_EQ(code, 1);
    if (!c.errFull) {
      EXPECT_EQ(errOut, c.err);
    }
    std::string xml = fixture::ReadFile(dir.file("out.xml"));
    EXPECT_NE(xml.find("<ExclusionRectangle"), std::string::npos);
    EXPECT_TRUE(fixture::XmlIsWellFormed(xml));
  }
}

}  // namespace

#endif  // _WIN32

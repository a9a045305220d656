// Shared pieces of the scenery-object, exclusion and model tests: a file of
// one object group, a run with an object-name file beside the program, and
// the walk comments that precede a band.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "corvane/driver/byte_view.h"
#include "corvane/driver/output.h"
#include "corvane/driver/run_state.h"
#include "corvane/driver/sorted_table.h"
#include "tests/support/byte_builder.h"
#include "tests/support/corvane_runner.h"
#include "tests/support/fs9_builder.h"
#include "tests/support/temp_dir.h"

namespace objects_test {

// A file with one group of `type` holding one band of `count` records.
struct OneBandFile {
  fixture::Bytes bytes;
  uint32_t tableOffset = 0;
  uint32_t bandOffset = 0;
  uint32_t bandLength = 0;
  uint32_t count = 0;
  uint32_t type = 0;
};
inline OneBandFile MakeOneBandFile(uint32_t type, uint32_t count, const fixture::Bytes& records,
                                   uint32_t bandValue = 0x1234) {
  fixture::Fs9Builder b;
  fixture::Fs9Builder::AddBand(b.AddGroup(type), bandValue, count, records);
  OneBandFile f;
  f.bytes = b.Build();
  f.tableOffset = b.tableOffsets[0];
  f.bandOffset = b.bandOffsets[0][0];
  f.bandLength = static_cast<uint32_t>(records.size());
  f.count = count;
  f.type = type;
  return f;
}
// File offset where a band's records start in MakeOneBandFile (header,
// one directory entry, one LatInfo entry).
inline constexpr uint32_t kOneBandRecords = 0x38 + 20 + 16;

// The comments that the walk writes before the band (not with -t).
inline std::string WalkComments(const OneBandFile& f, uint32_t bandValue = 0x1234) {
  char text[512];
  std::snprintf(text, sizeof text,
                "<!--\n\tObject type: 0x%.8X\n\toffset: 0x%.8X\n\tgroup count: 1\n\tunknown1: 0x00000000\n"
                "\ttable size: 0x00000010\n-->\n"
                "<!--\n\tLatInfo: 0x%.8X, offset: 0x%.8X, length: 0x%.8X, count: %u\n-->\n",
                f.type, f.tableOffset, bandValue, f.bandOffset, f.bandLength, f.count);
  return text;
}

struct ObjectRun {
  fixture::CorvaneResult result;
  std::string in, xml;
};

// Writes the input and "objfile.txt" (beside the program path) into `dir`
// and runs "<dir>/corvane [switches] in.bgl out.xml".
inline ObjectRun RunWithNames(const fixture::TempDir& dir, const fixture::Bytes& bgl, const std::string& objfile,
                              const std::vector<std::string>& switches = {}) {
  ObjectRun r;
  r.in = dir.file("in.bgl");
  r.xml = dir.file("out.xml");
  fixture::WriteFile(r.in, bgl);
  fixture::WriteFile(dir.file("objfile.txt"), fixture::Bytes(objfile.begin(), objfile.end()));
  std::vector<std::string> args = {dir.file("corvane")};
  args.insert(args.end(), switches.begin(), switches.end());
  args.push_back(r.in);
  args.push_back(r.xml);
  r.result = fixture::RunCorvaneArgs(args, r.xml);
  return r;
}

// The whole XML file of a run whose decoders wrote `body` (plain line feeds).
inline std::string WholeXml(const std::string& body) {
  return fixture::CorvaneXmlHeader() + fixture::CorvaneCrlf(body) + fixture::CorvaneClosing();
}

// The console of a run with lines between "Analyzing" and "Done!".
inline std::string ConsoleWith(const ObjectRun& r, const std::string& middle) {
  return "Corvane version 1.7 / WIN32\nAnalyzing " + r.in + "...\n" + middle + "Done!\nOutput saved as " + r.xml +
         "\n";
}

// A decoder or writer run alone on a byte image: the output goes to a file
// of a fresh directory, the console to memory.
class DirectRun {
 public:
  explicit DirectRun(fixture::Bytes bytes) : bytes_(std::move(bytes)) {
    run.Stdout = console_.stream();
    run.File = corvane::ByteView(bytes_.data(), bytes_.size());
    corvane::Create(run.ObjectNameTable, true, 1);
    opened_ = corvane::OpenOutput(run, dir_.file("out.xml"));
  }
  DirectRun(const DirectRun&) = delete;
  DirectRun& operator=(const DirectRun&) = delete;

  bool opened() const { return opened_; }
  // Closes the output and returns the file's text.
  std::string Xml() {
    corvane::CloseOutput(run);
    return fixture::ReadFile(dir_.file("out.xml"));
  }
  std::string Console() { return console_.Take(); }

  corvane::RunState run;

 private:
  fixture::TempDir dir_;
  fixture::Bytes bytes_;
  fixture::CaptureStream console_;
  bool opened_ = false;
};

}  // namespace objects_test

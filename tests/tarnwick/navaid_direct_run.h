// A Tarnwick run driven by hand: the sections of a built file are scanned and
// single handlers are processed with airportPass as the test wants, so that
// collected list entries can be handed to their writers directly.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/section_directory.h"
#include "tests/support/byte_builder.h"
#include "tests/support/temp_dir.h"

namespace fixture {

class DirectRun {
 public:
  explicit DirectRun(Bytes file) : bytes_(std::move(file)) {
    out_ = open_memstream(&outText_, &outSize_);
    err_ = open_memstream(&errText_, &errSize_);
    run.Stdout = out_;
    run.Stderr = err_;
    run.InputImage = tarnwick::ByteView(bytes_.data(), bytes_.size());
    xmlPath_ = dir_.file("out.xml");
    run.XmlOut.Open(xmlPath_);
    tarnwick::ScanSections(run);
  }
  ~DirectRun() {
    std::fclose(out_);
    std::fclose(err_);
    std::free(outText_);
    std::free(errText_);
  }
  DirectRun(const DirectRun&) = delete;
  DirectRun& operator=(const DirectRun&) = delete;

  // Processes the handler of `slot` (which must exist) with the given pass.
  void Process(tarnwick::HandlerSlot slot, uint32_t airportPass) {
    tarnwick::SectionHandler* handler = run.Handler(slot);
    handler->airportPass = airportPass;
    tarnwick::ProcessSubsections(run, *handler);
  }

  // Everything written to the XML file so far (the file is closed).
  std::string Xml() {
    run.XmlOut.Close();
    return ReadFile(xmlPath_);
  }
  // The standard error text so far (alerts included).
  std::string Err() {
    std::fflush(err_);
    return std::string(errText_ ? errText_ : "", errSize_);
  }

  tarnwick::RunState run;

 private:
  Bytes bytes_;
  TempDir dir_;
  std::string xmlPath_;
  char* outText_ = nullptr;
  size_t outSize_ = 0;
  char* errText_ = nullptr;
  size_t errSize_ = 0;
  FILE* out_ = nullptr;
  FILE* err_ = nullptr;
};

}  // namespace fixture

// A Tarnwick run driven by hand: the run state over a built file, with the
// console caught in memory and the XML going to a temporary file, so that a
// test can scan the sections, process single handlers with the pass it wants
// and hand collected list entries to their writers directly.
#pragma once

#include <cstdio>
#include <string>

#include "tarnwick/driver/run_state.h"
#include "tests/support/byte_builder.h"
#include "tests/support/host.h"
#include "tests/support/temp_dir.h"

namespace fixture {

class DirectRun {
 public:
  // With `scan`, the section table of `file` is scanned, so the handlers exist.
  explicit DirectRun(Bytes file = {}, bool scan = true);
  ~DirectRun();
  DirectRun(const DirectRun&) = delete;
  DirectRun& operator=(const DirectRun&) = delete;

  // Processes the handler of `slot` (which must exist) with the given pass.
  void Process(tarnwick::HandlerSlot slot, uint32_t airportPass);

  // Everything written to the XML file so far (the file is closed).
  std::string Xml();
  // Standard output and standard error (alerts included) so far.
  std::string Out();
  std::string Err();

  tarnwick::RunState run;

 private:
  Bytes bytes_;
  TempDir dir_;
  std::string xmlPath_;
  CaptureStream out_;
  CaptureStream err_;
};

}  // namespace fixture

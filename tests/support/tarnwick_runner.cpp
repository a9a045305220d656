/*
 * Runs the program inside the test process and gathers what it wrote: console text, XML file, exit
 * code. RunTarnwickOn lays the input into a directory and hands over to RunTarnwickArgs, which
 * wires a fresh run state to captured streams and reads the results once that state is gone. The
 * text helpers build the expected XML with the same CR LF line ends. DirectRun instead keeps its
 * run state alive, so a test can process single handlers and then ask for the XML or the console
 * text.
 */
#include "tests/support/tarnwick_runner.h"

#include <cstdio>
#include <cstdlib>

#include "tarnwick/driver/program.h"
#include "tarnwick/driver/run_state.h"
#include "tests/support/host.h"

namespace fixture {

TarnwickResult RunTarnwickArgs(const std::vector<std::string>& args, const std::string& xmlPath,
                               unsigned decodingThreads, size_t pieceBytes,
                               const std::function<void(const tarnwick::RunState&)>& afterRun) {
  // The variable stays set in the process afterwards; it is not restored.
  SetEnvironment("SOURCE_DATE_EPOCH", kTestEpoch);
  CaptureStream out, err;
  TarnwickResult result;
  {
    // The run state is destroyed at the end of this block, before the console is taken and the XML
    // read, so whatever its destruction still writes or closes is included.
    tarnwick::RunState run;
    run.Stdout = out.stream();
    run.Stderr = err.stream();
    run.DecodingThreads = decodingThreads;
    run.DecodingPieceBytes = pieceBytes;
    result.exitCode = tarnwick::RunTarnwick(run, args);
    result.fs9Mode = run.Fs9Mode;
    if (afterRun) afterRun(run);
  }
  result.out = out.Take();
  result.err = err.Take();
  if (!xmlPath.empty()) result.xml = ReadFile(xmlPath);
  return result;
}

TarnwickResult RunTarnwickOn(const TempDir& dir, const Bytes& bgl, const std::vector<std::string>& extra) {
  std::string in = dir.file("in.bgl");
  std::string xml = dir.file("out.xml");
  WriteFile(in, bgl);
  KeepAsSeed(bgl);
  std::vector<std::string> args = {"tarnwick", in, xml};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunTarnwickArgs(args, xml);
}

size_t CountOf(const std::string& text, const std::string& piece) {
  size_t n = 0;
  // The search goes on behind each hit, so "aa" in "aaaa" is found at 0 and 2 and counts 2. The
  // piece must not be empty, or the search would not move on.
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

std::string Crlf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    // Each LF gets a CR, even one that already has it, so the text must come with plain LF.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string TarnwickPrologue(const std::string& inputName) {
  return Crlf("<?xml version=\"1.0\"?>\n\n<!-- " + inputName + " disassembled by Tarnwick " + kTestDateText +
              " -->\n\n<FSData version=\"9.0\"\nxmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'\n"
              "xsi:noNamespaceSchemaLocation=\"bglcomp.xsd\">\n\n");
}

std::string TarnwickEpilogue() { return Crlf("\n</FSData>\n"); }

std::string TarnwickXml(const std::string& inputName, const std::string& body) {
  // The prologue and epilogue are already converted; only the body is converted here, or their CRs
  // would be doubled.
  return TarnwickPrologue(inputName) + Crlf(body) + TarnwickEpilogue();
}

}  // namespace fixture

#include "tarnwick/driver/section_directory.h"
#include "tests/support/tarnwick_direct_run.h"

namespace fixture {

DirectRun::DirectRun(Bytes file, bool scan) : bytes_(std::move(file)) {
  if (scan) KeepAsSeed(bytes_);
  run.Stdout = out_.stream();
  run.Stderr = err_.stream();
  // Taken from bytes_, because `file` has been moved from.
  run.InputImage = tarnwick::ByteView(bytes_.data(), bytes_.size());
  xmlPath_ = dir_.file("out.xml");
  run.XmlOut.Open(xmlPath_);
  // Scanning comes last: it gets only the run, which by now has its streams, input and XML output.
  if (scan) tarnwick::ScanSections(run);
}

DirectRun::~DirectRun() = default;

void DirectRun::Process(tarnwick::HandlerSlot slot, uint32_t airportPass) {
  tarnwick::SectionHandler* handler = run.Handler(slot);
  handler->airportPass = airportPass;
  tarnwick::ProcessSubsections(run, *handler);
}

std::string DirectRun::Xml() {
  // Closed first, so that buffered text reaches the file before it is read.
  run.XmlOut.Close();
  return ReadFile(xmlPath_);
}

std::string DirectRun::Out() { return out_.Take(); }

std::string DirectRun::Err() { return err_.Take(); }

}  // namespace fixture

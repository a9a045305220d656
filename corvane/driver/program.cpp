#include "corvane/driver/program.h"

#include <cstdio>

#include "corvane/driver/command_line.h"
#include "corvane/driver/file_walk.h"
#include "corvane/driver/input_mapping.h"
#include "corvane/driver/object_names.h"
#include "corvane/driver/output.h"
#include "corvane/driver/platform.h"
#include "corvane/driver/run_state.h"

namespace corvane {

namespace {

// Puts the text out as it stands, so a percent sign in a message is not read as a conversion. The
// flush keeps it from waiting in the buffer while later steps run.
void Print(RunState& run, const char* text) {
  std::fputs(text, run.Stdout);
  std::fflush(run.Stdout);
}

void PrintUsage(RunState& run, bool withHint) {
  Print(run, kUsageLine);
  if (withHint) Print(run, kHintLine);
}

// Removes the output file of a failed write when it is a plain file, so that
// no file cut short is left under the name of a complete one.
void RemoveCutOutput(const std::string& name) {
  if (IsPlainFile(name)) std::remove(name.c_str());
}

int RunSteps(RunState& run, const std::vector<std::string>& args) {
  std::fprintf(run.Stdout, "Corvane version %s\n", kVersionText);
  std::fflush(run.Stdout);
  run.InputName.clear();
  run.OutputName.clear();
  run.ProgramPath = args.empty() ? std::string() : args[0];
  if (args.size() < 2) {
    PrintUsage(run, true);
    return 0;
  }

  auto table = SwitchTable(run.Settings);
  int parsed = ParseCommandLine(
      args, table.size(), table.data(),
      [&run](const std::string& text, int number) { return StorePositional(run, text, number); },
      [&run](const std::string& message) { Print(run, message.c_str()); });
  if (parsed == kParseHelp) {
    PrintUsage(run, false);
    Print(run, "\nSwitches:\n");
    PrintSwitchHelp(run, table.size(), table.data());
    std::fflush(run.Stdout);
    return 0;
  }
  if (parsed == kParseError) {
    PrintUsage(run, true);
    return 0;
  }
  if (run.InputName.empty()) {
    Print(run, "Error: missing an input file name\n");
    PrintUsage(run, true);
    return 2;
  }
  if (run.OutputName.empty()) run.OutputName = ReplaceExtension(run.InputName, ".xml");

  if (!CreateLookupTables(run)) {
    Print(run, "Not enough memory to allocate airport arrays\n");
    return 0;
  }
  if (int code = MapInput(run, run.InputName)) {
    ReleaseLookupTables(run);
    return code;
  }
  if (!HeaderIsValid(run.File)) {
    Print(run, "Input file: not a valid FS2004 facility data BGL!\n");
    UnmapInput(run);
    ReleaseLookupTables(run);
    return 0;
  }
  // Opening the output would truncate the input before it is read.
  if (SameFile(run.InputName, run.OutputName)) {
    Print(run, "Error: output file is the input file\n");
    UnmapInput(run);
    ReleaseLookupTables(run);
    return 2;
  }
  if (!OpenOutput(run, run.OutputName)) {
    UnmapInput(run);
    ReleaseLookupTables(run);
    return 2;
  }
  SetUpPartialDecoding(run.Settings);
  run.OutputDirectory = DirectoryPart(run.OutputName);
  LoadObjectNames(run, ObjectNameFilePath(run.ProgramPath));
  WriteXmlHeader(run);
  std::fprintf(run.Stdout, "Analyzing %s...\n", run.InputName.c_str());
  std::fflush(run.Stdout);
  WalkFile(run);
  ReleaseLookupTables(run);
  WriteText(run, "</FSData>\n");
  bool written = CloseOutput(run);
  // Bytes of a file cut or written to meanwhile make no XML to keep.
  int changed = CheckMappedFile(run, run.InputName, run.Input);
  UnmapInput(run);
  if (changed) {
    RemoveCutOutput(run.OutputName);
    return changed;
  }
  if (!written) {
    RemoveCutOutput(run.OutputName);
    ReportSystemError(run, "Can't write " + run.OutputName, run.Output.error);
    return 2;
  }
  std::fprintf(run.Stdout, "Done!\nOutput saved as %s\n", run.OutputName.c_str());
  std::fflush(run.Stdout);
  return 0;
}

}  // namespace

int RunCorvane(RunState& run, const std::vector<std::string>& args) {
  int code = RunSteps(run, args);
  // A console that could not be written (standard output on a full disk)
  // fails the run: its messages are lost. Standard error says so.
  if (std::fflush(run.Stdout) == 0 && !std::ferror(run.Stdout)) return code;
  std::fputs("Can't write standard output\n", run.Stderr);
  std::fflush(run.Stderr);
  // A run that already failed keeps its own code; a run that ended with 0 now ends with 2.
  return code ? code : 2;
}

}  // namespace corvane

#include "tarnwick/driver/program.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/platform.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/section_directory.h"
#include "tarnwick/driver/xml_text.h"

namespace tarnwick {

std::string DefaultOutputName(const std::string& inputName) {
  size_t dot = inputName.rfind('.');
  if (dot != std::string::npos && dot != 0) return inputName.substr(0, dot) + ".xml";
  return inputName + ".xml";
}

std::string RunDateText() {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  struct tm parts {};
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  char* end = nullptr;
  long long seconds = epoch && *epoch ? std::strtoll(epoch, &end, 10) : 0;
  if (epoch && *epoch && end && *end == '\0')
    BrokenDownTime(static_cast<time_t>(seconds), true, parts);
  else
    BrokenDownTime(std::time(nullptr), false, parts);
  char text[64];
  std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %d", kDays[(parts.tm_wday % 7 + 7) % 7],
                kMonths[(parts.tm_mon % 12 + 12) % 12], parts.tm_mday, parts.tm_hour, parts.tm_min,
                parts.tm_sec, parts.tm_year + 1900);
  return text;
}

namespace {

// Called between the size step and the read; tests change the file there.
SizeStepHook g_sizeStepHook = nullptr;
SizeStepHook g_mappedHook = nullptr;

// True unless the input is mapped and the file was cut, grown or written to
// since its size step: the bytes read from the mapping may then be partly
// another file's.
bool InputUnchanged(const RunState& run) {
  const RunState::InputMap& map = run.InputMapping;
  if (!map.base) return true;
  struct stat now {};
  return !InputMappingCut(map.base) && fstat(fileno(map.file), &now) == 0 && now.st_size == map.state.st_size &&
         SameModification(now, map.state);
}

// Makes the whole input file the run's input image, mapped where the system
// maps it, else read with one read. Returns 0 or the number of the message
// that reports the failure. A file that shrinks, grows or is written to
// between its size step and the end of the read is a failed read, never
// taken as complete; for a mapped file the read lasts until the handlers are
// done.
int ReadInput(RunState& run) {
  struct stat info {};
  FILE* in = std::fopen(run.InputName.c_str(), "rb");
  // Windows does not open a directory as a file: it is a read error everywhere.
  if (!in) return stat(run.InputName.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? 6 : 4;
  if (fstat(fileno(in), &info) != 0 || S_ISDIR(info.st_mode) || info.st_size < 0) {
    std::fclose(in);
    return S_ISDIR(info.st_mode) ? 6 : 4;
  }
  if (g_sizeStepHook) g_sizeStepHook(run.InputName);
  size_t length = static_cast<size_t>(info.st_size);
  // A plain file is mapped: its bytes are read in place from the system's
  // cache as the handlers come to them, nothing copied first. The file stays
  // open so that the end of the run can see whether it stayed as it was.
  if (S_ISREG(info.st_mode) && length > 0) {
    if (const uint8_t* base = MapInputFile(fileno(in), length)) {
      run.InputMapping.base = base;
      run.InputMapping.length = length;
      run.InputMapping.file = in;
      run.InputMapping.state = info;
      if (!InputUnchanged(run)) return 6;
      if (g_mappedHook) g_mappedHook(run.InputName);
      run.InputImage = ByteView(base, length);
      return 0;
    }
  }
  run.InputBytes.reset(AllocateInputBuffer(length));
  if (!run.InputBytes) {
    std::fclose(in);
    return 5;
  }
  size_t got = length ? ReadFileStart(in, run.InputBytes.get(), length) : 0;
  bool atEnd = got == length && std::fgetc(in) == EOF && !std::ferror(in);
  struct stat after {};
  bool unchanged = fstat(fileno(in), &after) == 0 && after.st_size == info.st_size &&
                   SameModification(after, info);
  std::fclose(in);
  if (!atEnd || !unchanged) return 6;
  run.InputImage = ByteView(run.InputBytes.get(), length);
  return 0;
}

bool HeaderIsValid(const ByteView& file) {
  return file.size() >= kBglHeaderSize && file.u16(BglHeader::kMagic1) == 0x0201 &&
         file.u16(BglHeader::kMagic2) == 0x1992 && file.u32(BglHeader::kHeaderSize) == kBglHeaderSize;
}

void WriteError(RunState& run, const char* text) {
  std::fprintf(run.Stderr, "%s\n", text);
  std::fflush(run.Stderr);
}

}  // namespace

void SetSizeStepHook(SizeStepHook hook) { g_sizeStepHook = hook; }
void SetMappedHook(SizeStepHook hook) { g_mappedHook = hook; }

namespace {

// Removes the output file of a failed write when it is a plain file, so that
// no file cut short is left under the name of a complete one.
void RemoveCutOutput(const std::string& name) {
  if (IsPlainFile(name)) std::remove(name.c_str());
}

int RunSteps(RunState& run, const std::vector<std::string>& args) {
  if (args.size() < 2) {
    WriteMessage(run, 2);
    return 1;
  }
  WriteMessage(run, 3);

  run.InputName = args[1];
  std::string outputName;
  const std::string* option = nullptr;
  if (args.size() > 2) {
    if (!args[2].empty() && args[2][0] == '-') {
      option = &args[2];
    } else {
      outputName = args[2];
      if (args.size() > 3) option = &args[3];
    }
  }
  if (option && (option->compare(0, 4, "-fs9") == 0 || option->compare(0, 4, "-FS9") == 0))
    run.Fs9Mode = true;
  run.OutputName = outputName.empty() ? DefaultOutputName(run.InputName) : outputName;

  if (int failure = ReadInput(run)) {
    WriteMessage(run, failure, failure == 4 ? " " + run.InputName : std::string());
    return 1;
  }
  if (!HeaderIsValid(run.InputImage)) {
    WriteMessage(run, 7);
    return 1;
  }
  if (SameFile(run.InputName, run.OutputName)) {
    WriteError(run, "Error: output file is the input file");
    return 1;
  }
  if (!run.XmlOut.Open(run.OutputName)) {
    WriteMessage(run, 8);
    return 1;
  }
  WriteMessage(run, 1, run.InputName);

  XmlFile& out = run.XmlOut;
  WriteText(out, "<?xml version=\"1.0\"?>\n\n");
  WriteFormatted(out, "<!-- %s disassembled by Tarnwick %s -->\n\n", CommentSafe(run.InputName).c_str(),
                 RunDateText().c_str());
  WriteText(out, "<FSData version=\"9.0\"\n");
  WriteText(out, "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'\n");
  WriteText(out, "xsi:noNamespaceSchemaLocation=\"bglcomp.xsd\">\n\n");

  ScanSections(run);
  RunHandlers(run);
  if (!InputUnchanged(run)) {
    out.Close();  // its XML is dropped
    RemoveCutOutput(run.OutputName);
    WriteMessage(run, 6);
    return 1;
  }

  WriteText(out, "\n</FSData>\n");
  if (!out.Close()) {
    RemoveCutOutput(run.OutputName);
    WriteError(run, "Error: unable to write output file");
    return 1;
  }
  return 0;
}

}  // namespace

int RunTarnwick(RunState& run, const std::vector<std::string>& args) {
  int code = RunSteps(run, args);
  // A console that could not be written (standard output on a full disk)
  // fails the run: its messages are lost. Standard error says so if it can.
  bool outFailed = std::fflush(run.Stdout) != 0 || std::ferror(run.Stdout);
  if (outFailed) WriteError(run, "Error: unable to write standard output");
  bool errFailed = std::fflush(run.Stderr) != 0 || std::ferror(run.Stderr);
  return outFailed || errFailed ? 1 : code;
}

}  // namespace tarnwick

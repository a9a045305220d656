/*
 * Turns the argument list into filled settings and file names. ParseCommandLine builds a letter
 * list from the switch table and calls ScanSwitches in a loop, one letter or name per call, with
 * the position carried between calls in a ScanState. A letter found in the table sets a bool
 * through the row's pointer or sends its argument to ConvertSwitchValue; names go to the caller's
 * callback, a role StorePositional can fill. SetUpPartialDecoding works from the stored centre
 * texts and radius, so it has to run after the parse.
 */
#include "corvane/driver/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "corvane/driver/run_state.h"

namespace corvane {

// The rows hold raw pointers into `settings`, so that object must outlive the table and stay in
// place. The void pointer drops the field's type, so a row's kind has to agree with the field it
// points to.
std::array<SwitchSpec, 7> SwitchTable(Settings& settings) {
  return {{
      {'t', '!', &settings.terseOutput, "Do not print verbose information to output file"},
      {'d', '!', &settings.degreesMinutes, "Print lat/lon as DD/MM/SS instead of decimal deg"},
      {'f', '!', &settings.altitudesInFeet, "Print altitudes in feet instead of meters"},
      {'m', '!', &settings.rangesInNauticalMiles, "Print ranges in nautical miles instead of meters"},
      {'n', 's', &settings.centreLatitudeText, "Center latitude of circle for partial decoding"},
      {'e', 's', &settings.centreLongitudeText, "Center longitude of circle for partial decoding"},
      {'r', 'U', &settings.radiusKm, "Radius of circle (in KM) for partial decoding"},
  }};
}

namespace {

void Report(const ReportFn& report, const char* format, char c) {
  char text[64];
  std::snprintf(text, sizeof text, format, c);
  report(text);
}

}  // namespace

// The index moves on once the last letter of a cluster is used or a value is taken: "-tf" gives
// 't' and then 'f' on two calls, and the index grows by one on the second.
int ScanSwitches(const std::vector<std::string>& args, const std::string& letters, ScanState& state,
                 const char*& argument, const ReportFn& report) {
  argument = nullptr;
  if (state.index >= args.size()) {
    state.inCluster = false;
    ++state.index;
    return kScanEnd;
  }
  if (!state.inCluster) {
    const std::string& text = args[state.index];
    // An empty argument counts as a name, not as a switch.
    if (text.empty() || text[0] != '-') return kScanPositional;
    state.cluster = text.substr(1);
    state.clusterPosition = 0;
    state.inCluster = true;
    if (!state.cluster.empty() && state.cluster[0] == '-') {
      state.inCluster = false;
      Report(report, "? -- invalid argument %c\n", '-');
      return kScanError;
    }
  }
  // A lone "-" ends here, because its cluster is empty.
  if (state.clusterPosition >= state.cluster.size()) {
    report("? -- no options on line\n");
    state.inCluster = false;
    return kScanError;
  }
  char c = state.cluster[state.clusterPosition++];
  // ':' is a marker inside the letter list, so it is kept out of the search; otherwise "-:" would
  // match as a switch.
  size_t at = c == ':' || c == '\0' ? std::string::npos : letters.find(c);
  if (at == std::string::npos) {
    Report(report, "? -- unrecognized option %c\n", c);
    return kScanError;
  }
  bool takesArgument = at + 1 < letters.size() && letters[at + 1] == ':';
  if (!takesArgument) {
    if (state.clusterPosition >= state.cluster.size()) {
      ++state.index;
      state.inCluster = false;
    }
    return c;
  }
  // Once the index has advanced, args[index - 1] holds the cluster and args[index] a separate
  // value. For "-n45:30" the cluster position is 1 after 'n', so the argument starts 1 + 1
  // characters in, at "45:30".
  ++state.index;
  if (state.clusterPosition < state.cluster.size()) {
    // The argument is the rest of the cluster; it stays inside args[index - 1].
    argument = args[state.index - 1].c_str() + 1 + state.clusterPosition;
    state.inCluster = false;
    return c;
  }
  // The next argument is taken whole, whatever its first character, so "-e -122.5" yields "-122.5"
  // as the value and not a new cluster.
  if (state.index < args.size()) {
    argument = args[state.index].c_str();
    ++state.index;
    state.inCluster = false;
    return c;
  }
  Report(report, "? -- expect an argument after %c\n", c);
  return kScanError;
}

// For the rows of SwitchTable the result is "hH?tdfmn:e:r:".
std::string LetterList(const SwitchSpec* table, size_t rows) {
  std::string letters = "hH?";
  for (size_t i = 0; i < rows; ++i) {
    letters += table[i].letter;
    if (table[i].kind != '!') letters += ':';
  }
  return letters;
}

// Names are numbered from 1, wherever switches stand between them. A help letter ends the parse at
// once, so later arguments stay unread, while settings made by earlier switches remain.
int ParseCommandLine(const std::vector<std::string>& args, size_t rows, const SwitchSpec* table,
                     const PositionalFn& positional, const ReportFn& report) {
  std::string letters = LetterList(table, rows);
  ScanState state;
  int number = 1;
  for (;;) {
    const char* argument = nullptr;
    int result = ScanSwitches(args, letters, state, argument, report);
    if (result == kScanEnd) return kParseDone;
    if (result == kScanError) return kParseError;
    if (result == kScanPositional) {
      if (positional(args[state.index], number) == kParseError) return kParseError;
      ++state.index;
      ++number;
      continue;
    }
    if (result == 'h' || result == 'H' || result == '?') return kParseHelp;
    for (size_t i = 0; i < rows; ++i) {
      if (table[i].letter != result) continue;
      if (table[i].kind == '!') {
        *static_cast<bool*>(table[i].setting) = true;
      } else if (ConvertSwitchValue(table[i], argument) == kParseError) {
        return kParseError;
      }
      break;
    }
  }
}

int StorePositional(RunState& run, const std::string& text, int number) {
  if (number == 1) {
    run.InputName = text;
  } else if (number == 2) {
    run.OutputName = text;
  } else {
    return kParseError;
  }
  return kStored;
}

namespace {

// A scanf conversion of the start of the text into a value of type T, stored
// into the setting as type S.
template <typename T, typename S>
int Convert(const char* text, const char* format, void* setting) {
  T value{};
  // Text after the number is not looked at: "%d" takes 12 from "12km". Text with no number at its
  // start, such as "abc", gives 0 conversions and so an error.
  int n = std::sscanf(text, format, &value);
  if (n == EOF) return kStored;  // nothing but blanks: the setting stays
  if (n != 1) return kParseError;
  *static_cast<S*>(setting) = static_cast<S>(value);
  return kStored;
}

}  // namespace

// A null argument is treated as empty text: kind 's' then stores an empty string, while the
// numeric kinds leave their setting as it was.
int ConvertSwitchValue(const SwitchSpec& row, const char* argument) {
  const char* text = argument ? argument : "";
  switch (row.kind) {
    case 's': *static_cast<std::optional<std::string>*>(row.setting) = text; return kStored;
    // The settings are 32 bits wide; unsigned values wrap modulo 2^32. The
    // long kinds read 64 bits on every host (Windows has a 32-bit long), so
    // a value past 32 bits wraps alike everywhere.
    case 'd': return Convert<int, int32_t>(text, "%d", row.setting);
    case 'D': return Convert<long long, int32_t>(text, "%lld", row.setting);
    case 'u': return Convert<unsigned, uint32_t>(text, "%u", row.setting);
    case 'U': return Convert<unsigned long long, uint32_t>(text, "%llu", row.setting);
    case 'h': return Convert<unsigned, uint32_t>(text, "%x", row.setting);
    case 'H': return Convert<unsigned long long, uint32_t>(text, "%llx", row.setting);
    case 'o': return Convert<unsigned, uint32_t>(text, "%o", row.setting);
    case 'O': return Convert<unsigned long long, uint32_t>(text, "%llo", row.setting);
    case 'f':
    case 'L': return Convert<float, float>(text, "%f", row.setting);
    case 'F': return Convert<double, double>(text, "%lf", row.setting);
    default: return kParseError;
  }
}

// Both formats put seven characters between the letter and the help text, so the help column lines
// up.
void PrintSwitchHelp(RunState& run, size_t rows, const SwitchSpec* table) {
  for (size_t i = 0; i < rows; ++i)
    std::fprintf(run.Stdout, table[i].kind == '!' ? "  -%c       %s\n" : "  -%c<arg>  %s\n", table[i].letter,
                 table[i].help);
}

// The sign applies to the whole sum, not just to the degrees: "S12:15" gives -(12 + 15/60) =
// -12.25, and "N45:30:36" gives 45 + 0.5 + 0.01 = 45.51. Null gives 0, and text after the third
// piece is ignored.
double ParseAngle(const char* text) {
  if (!text) return 0;
  double sign = 1;
  if (*text == '+' || *text == 'E' || *text == 'N') {
    ++text;
  } else if (*text == '-' || *text == 'S' || *text == 'W') {
    sign = -1;
    ++text;
  }
  static const double kWeights[] = {1.0, 0.016666666666666666, 0.0002777777777777778};
  double value = 0;
  int piece = 0;
  while (*text && piece < 3) {
    // A colon does not advance the piece number, so "45::30" still reads 30 as minutes.
    if (*text == ':') {
      ++text;
      continue;
    }
    const char* end = std::strchr(text, ':');
    size_t length = end ? static_cast<size_t>(end - text) : std::strlen(text);
    std::string part(text, length);
    value += std::atof(part.c_str()) * kWeights[piece++];
    text += length;
  }
  return sign * value;
}

// The extension brings its own dot: "field.bgl" with ".xml" gives "field.xml".
std::string ReplaceExtension(const std::string& name, const std::string& extension) {
  size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
}

std::string DirectoryPart(const std::string& path) {
  // The index is tested before it is lowered, so an empty path ends the loop at once and position
  // 0 is not examined: "/a.bgl" gives the empty text, "maps/a.bgl" gives "maps/".
  for (size_t i = path.size(); i-- > 1;)
    if (path[i] == '\\' || path[i] == '/') return path.substr(0, i + 1);
  return {};
}

void SetUpPartialDecoding(Settings& settings) {
  if (!settings.centreLatitudeText || !settings.centreLongitudeText) return;
  // The cap comes before the conversion, so radiusMetres is at most 4,000,000.
  if (settings.radiusKm > 4000) settings.radiusKm = 4000;
  settings.radiusMetres = settings.radiusKm * 1000.0;
  settings.centreLatitude = ParseAngle(settings.centreLatitudeText->c_str());
  settings.centreLongitude = ParseAngle(settings.centreLongitudeText->c_str());
  settings.partialDecoding =
      settings.radiusMetres != 0 && settings.centreLatitude != 0 && settings.centreLongitude != 0;
}

}  // namespace corvane

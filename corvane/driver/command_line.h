// The command line: the switch table, the scanner of switch clusters, the
// positional names, the conversions of switch arguments, and the help texts.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "corvane/driver/settings.h"

namespace corvane {

struct RunState;

// One switch: its letter, its kind ('!' a flag without argument; any other
// code takes an argument and names its conversion), the setting it fills
// (bool for '!', std::optional<std::string> for 's', the conversion's type otherwise) and
// its help text.
struct SwitchSpec {
  char letter;
  char kind;
  void* setting;
  const char* help;
};

inline constexpr int kScanEnd = -1;
inline constexpr int kScanPositional = -2;
inline constexpr int kScanError = -3;
inline constexpr int kParseDone = -1;
inline constexpr int kParseError = -3;
inline constexpr int kParseHelp = -4;
inline constexpr int kStored = -1;

inline constexpr const char* kUsageLine = "Usage: corvane [-switches] infile.bgl [outfile.xml]\n";
inline constexpr const char* kHintLine = "Type corvane -? for help\n";

// The seven switches, filling `settings`, in help order.
std::array<SwitchSpec, 7> SwitchTable(Settings& settings);

// Receives a finished message text, printed as it is.
using ReportFn = std::function<void(const std::string&)>;
// Receives a positional name and its number; returns kStored or kParseError.
using PositionalFn = std::function<int(const std::string& text, int number)>;

// The scanner's position between calls.
struct ScanState {
  size_t index = 1;           // the argument being scanned
  std::string cluster;        // the letters of the switch cluster in progress
  size_t clusterPosition = 0; // next letter in it
  bool inCluster = false;
};

// One step of the scan: a switch letter, kScanEnd, kScanPositional (the name
// is args[state.index]; the caller advances) or kScanError (reported).
// `argument` receives the switch's argument, or nullptr.
int ScanSwitches(const std::vector<std::string>& args, const std::string& letters, ScanState& state,
                 const char*& argument, const ReportFn& report);

// The letter list "hH?" followed by each row's letter, ":" after those that
// take an argument.
std::string LetterList(const SwitchSpec* table, size_t rows);

// Reads the switches and positional names: kParseDone, kParseError or kParseHelp.
int ParseCommandLine(const std::vector<std::string>& args, size_t rows, const SwitchSpec* table,
                     const PositionalFn& positional, const ReportFn& report);

// Stores positional name 1 as the input name and 2 as the output name.
int StorePositional(RunState& run, const std::string& text, int number);

// Converts a switch argument by the row's kind: kStored or kParseError.
int ConvertSwitchValue(const SwitchSpec& row, const char* argument);

// One help line per row.
void PrintSwitchHelp(RunState& run, size_t rows, const SwitchSpec* table);

// Degrees from "[+-ENSW]deg[:min[:sec]]".
double ParseAngle(const char* text);

// Cuts the name at its last "." (if any) and appends the extension.
std::string ReplaceExtension(const std::string& name, const std::string& extension);
// The path up to and including its last "\" or "/" after the first
// character, else the empty text.
std::string DirectoryPart(const std::string& path);

// Sets up the decoding circle when both centre texts are given.
void SetUpPartialDecoding(Settings& settings);

}  // namespace corvane

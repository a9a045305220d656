// Everything one Corvane run keeps: console stream, settings, the names of
// the files, the input mapping and its byte view, the output stream, the
// lookup tables and the gathered lists. main creates one; a test or the fuzz
// target creates a fresh one for every run.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "corvane/driver/byte_view.h"
#include "corvane/driver/decoded_spans.h"
#include "corvane/driver/settings.h"
#include "corvane/driver/sorted_table.h"

namespace corvane {

// A file mapped read-only, with the single-run lock that guards it.
struct FileMapping {
#ifdef _WIN32
  void* file = nullptr;     // the open file's handle, or none
  void* mapping = nullptr;  // the named mapping object's handle (the single-run lock), or none
#else
  int fd = -1;                    // the open file, or -1
  int lockFd = -1;                // the held lock file, or -1
#endif
  const uint8_t* base = nullptr;  // first mapped byte, or none
  size_t size = 0;                // file size in bytes
};

// The XML output file. Text goes through WriteText/WriteFormatted, which
// gather the bytes in a large buffer as written; each line feed becomes CR LF
// when a full buffer is handed to the system. The first failed write is
// remembered (with its errno) and later output is dropped.
struct OutputStream {
  int fd = -1;
  bool failed = false;
  int error = 0;                      // errno of the first failed write or close
  std::unique_ptr<char[]> buffer;     // bytes not yet handed to the system, `capacity` of them
  std::unique_ptr<char[]> expanded;   // the same with CR LF line ends
  size_t capacity = 0;
  size_t used = 0;
};

// One entry of the airport name index, as read from the name list.
struct IcaoIndexEntry {
  uint32_t regionPosition = 0;   // low 4 bits of byte +0
  uint32_t countryPosition = 0;  // low 4 bits of byte +1
  uint32_t statePosition = 0;    // high 4 bits of byte +2, plus 16 x low 4 bits of byte +3
  uint32_t cityPosition = 0;     // u16 at +4
  uint32_t identField = 0;       // u32 at +8: the airport's packed ident field
  std::array<uint8_t, 20> raw{};  // the entry as stored
};

// A node of a gathered list: a record offset and a second value.
struct GatheredNode {
  uint32_t first = 0;
  uint32_t second = 0;
};
// Appended at the tail, walked from the head by index (an append may move
// the nodes, so no reference to a node is kept across one).
using GatheredList = std::vector<GatheredNode>;

// Records gathered while their own types are decoded, written later inside
// airports and runways.
struct GatheredLists {
  GatheredList IlsList;               // ILS record offsets (second value unused)
  GatheredList TerminalWaypointList;  // waypoint offset, owning airport's ident number
  GatheredList TaxiwaySignList;       // sign record offset, 1 while pending, 0 once written
};

// What a run has decoded so far, so that entries pointing at shared data
// decode it once: the input ranges per kind of reference, and the gathered
// records already written inside an airport or runway.
struct DecodedData {
  DecodedSpans Tables;   // LatInfo entries of a directory entry; whole boundary and geopol tables
  DecodedSpans Bands;
  DecodedSpans Records;  // boundary and geopol records
  DecodedSpans Models;
  std::set<uint32_t> Placed;  // file offsets of the ILS and terminal waypoint records written
};

struct RunState {
  RunState() = default;
  ~RunState();
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  // All console output; tests point it at a memory stream.
  FILE* Stdout = stdout;
  // Only for the report that the console itself could not be written.
  FILE* Stderr = stderr;
  // Directory of the single-run lock files; empty: $XDG_RUNTIME_DIR, else
  // corvane-<uid> under the temporary directory. On Windows, where the names
  // of the mapping objects are the lock, a non-empty value is put before
  // those names instead, so that test processes running at once do not meet.
  std::string LockDirectory;

  corvane::Settings Settings;
  std::string ProgramPath;      // the program's path as given (argument 0)
  std::string InputName;
  std::string OutputName;
  std::string OutputDirectory;  // directory part of OutputName, where model files go

  FileMapping Input;
  ByteView File;  // the mapped input; every decoder reads through it
  OutputStream Output;

  SortedTable ObjectNameTable;  // object identifier (32 hex digits) -> name
  SortedTable RegionNames;
  SortedTable CountryNames;
  SortedTable StateNames;
  SortedTable CityNames;
  std::vector<IcaoIndexEntry> IcaoIndex;
  GatheredLists Lists;
  DecodedData Decoded;
  // The MDL files of this run, without ".mdl", each with the next number to
  // try when its name comes again.
  std::map<std::string, unsigned> ModelFileNames;
  // File offset just past the airport record whose subrecords are being
  // written; a writer that looks past its own subrecord stays before it.
  // 0 outside an airport: the end of the file bounds it.
  size_t AirportRecordEnd = 0;

  // Damage already reported (what, file offset), so each is reported once.
  std::set<std::pair<std::string, size_t>> ReportedDamage;
};

// Prints "Warning: damaged <what> at offset 0x<offset>, skipped" on the
// console, once per run for each structure and offset.
void ReportDamage(RunState& run, const char* what, size_t fileOffset);

// Appends a node at the tail of a gathered list.
void AppendGathered(GatheredList& list, uint32_t first, uint32_t second);

}  // namespace corvane

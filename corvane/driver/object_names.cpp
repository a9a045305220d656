/*
 * Fills a table of object names from a text file of "key,name" lines. LoadObjectNames takes the
 * file under its own lock and hands the bytes to ParseObjectNames, which cuts them at line ends
 * and semicolons. AddLine lowercases each stretch, splits it at commas and inserts the pair.
 */
#include "corvane/driver/object_names.h"

#include "corvane/driver/command_line.h"
#include "corvane/driver/input_mapping.h"
#include "corvane/driver/platform.h"
#include "corvane/driver/run_state.h"

namespace corvane {

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view piece) {
  // Without the unsigned cast, bytes from 128 up would be negative where char is signed, and be
  // trimmed as blanks.
  auto blank = [](char c) { return c != 0 && static_cast<unsigned char>(c) <= 32; };
  while (!piece.empty() && blank(piece.front())) piece.remove_prefix(1);
  while (!piece.empty() && blank(piece.back())) piece.remove_suffix(1);
  return piece;
}

// The next non-empty piece between "," separators from `at`, or nothing.
bool NextPiece(std::string_view line, size_t& at, std::string_view& piece) {
  while (at < line.size() && line[at] == ',') ++at;
  if (at >= line.size()) return false;
  size_t end = line.find(',', at);
  if (end == std::string_view::npos) end = line.size();
  piece = line.substr(at, end - at);
  at = end;
  return true;
}

void AddLine(std::string_view raw, SortedTable& table, std::string& lowered) {
  // A zero byte ends the line's text.
  raw = raw.substr(0, raw.find('\0'));
  lowered.assign(raw);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  std::string_view line = lowered;
  size_t at = 0;
  std::string_view key, name;
  // Runs of commas count as one: "12,,Tower,x" gives "12" and "tower" and ignores the rest. A line
  // with fewer than two pieces adds nothing.
  if (!NextPiece(line, at, key) || !NextPiece(line, at, name)) return;
  key = Trim(key);
  name = Trim(name);
  if (key.empty()) return;
  Insert(table, key, 0, name);  // refused when the key is present: the first line wins
}

}  // namespace

void ParseObjectNames(std::string_view text, SortedTable& table) {
  std::string lowered;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (IsLineEnd(c)) {
      ++i;
    } else if (c == ';') {
      while (i < text.size() && !IsLineEnd(text[i])) ++i;
    } else {
      // The stretch stops before a semicolon, so the next pass skips the remainder of the line as
      // a comment.
      size_t start = i;
      while (i < text.size() && !IsLineEnd(text[i]) && text[i] != ';') ++i;
      AddLine(text.substr(start, i - start), table, lowered);
    }
  }
}

void LoadObjectNames(RunState& run, const std::string& path) {
  FileMapping mapping;
  // MapFile has already reported the failure, an empty file included; the table stays as it was.
  if (MapFile(run, path, "xml_obj_file", mapping) != 0) return;
  ParseObjectNames(std::string_view(reinterpret_cast<const char*>(mapping.base), mapping.size),
                   run.ObjectNameTable);
  UnmapFile(mapping);
}

std::string ObjectNameFilePath(const std::string& programPath) {
  std::string dir = DirectoryPart(programPath);
  if (dir.empty()) dir = DirectoryPart(ExecutablePath());
  return dir + "objfile.txt";
}

}  // namespace corvane

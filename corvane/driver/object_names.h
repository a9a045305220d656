// "objfile.txt": names for object identifiers, one "key, name" pair a line.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

struct RunState;
struct SortedTable;

// Maps the file at `path` (lock "xml_obj_file") and fills
// run.ObjectNameTable. A file that cannot be mapped has been reported and
// leaves the table as it was; the run goes on.
void LoadObjectNames(RunState& run, const std::string& path);

// Adds the lines of an object-name text to the table. A ";" starts a comment
// up to the line end; a line is lowered, split at "," (empty pieces skipped)
// into key and name, each trimmed of codes 1 to 32 at both ends. A line
// without a key or without a name is skipped; the first line of a key wins.
void ParseObjectNames(std::string_view text, SortedTable& table);

// The path of "objfile.txt": the directory part of the program's path, or,
// when that has none, the directory of the running executable.
std::string ObjectNameFilePath(const std::string& programPath);

}  // namespace corvane

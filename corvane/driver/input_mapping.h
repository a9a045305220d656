// The input file mapped read-only (where the system cannot map it, and for
// the object-name file, read whole into memory of our own), guarded by the
// per-user single-run lock, and the console report of system errors.
#pragma once

#include <cerrno>
#include <string>

namespace corvane {

struct RunState;
struct FileMapping;

// The code of a second run while one holds the lock.
inline constexpr int kAlreadyExists = 183;
// The code of a file that shrank, grew or was written to while it was read.
inline constexpr int kFileChanged = EAGAIN;

// Takes the whole file, read-only, under the lock of `lockName`. Returns 0,
// or the code of the failure after reporting it: the errno of the failed
// step, 5 for an empty file, 183 when another run holds the lock,
// kFileChanged when the file changed between its size step and the end of
// the read. With `inPlace` the file itself is mapped where the system maps
// it, and its read lasts until CheckMappedFile.
int MapFile(RunState& run, const std::string& name, const char* lockName, FileMapping& mapping,
            bool inPlace = false);
// For a file mapped in place: reports it and returns kFileChanged when the
// file was cut, grown or written to since its size step (the bytes taken
// from the mapping may then be partly another file's; a page past a cut
// reads as zeros). 0 otherwise.
int CheckMappedFile(RunState& run, const std::string& name, const FileMapping& mapping);
// Releases the view, the lock and the file, each if present, and clears the record.
void UnmapFile(FileMapping& mapping);

// Takes the input file (lock "corvane_file") and points run.File at it.
int MapInput(RunState& run, const std::string& name);
void UnmapInput(RunState& run);

// Prints "<message>\n(<system text>)\nError code: <code>\n", the system text
// without trailing blanks, control characters and full stops.
void ReportSystemError(RunState& run, const std::string& message, int code);
// The system text of a code, trimmed as ReportSystemError prints it.
std::string SystemErrorText(int code);
// The text without its trailing blanks, control characters and full stops.
std::string TrimSystemText(std::string text);

// The directory of the lock files (see RunState::LockDirectory); when it is
// corvane-<uid> under the temporary directory it is created with mode 0700.
// Empty, with errno set, when no usable directory exists.
std::string LockDirectoryPath(const RunState& run);

// For tests: a function called with the file's name between the size step
// and the read (null: none).
using SizeStepHook = void (*)(const std::string& name);
void SetSizeStepHook(SizeStepHook hook);
// Called with the name of a file mapped in place once it is mapped, before
// anything reads it; tests change the file there.
void SetMappedHook(SizeStepHook hook);

// True when both names lead to the same existing file (device and inode).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace corvane

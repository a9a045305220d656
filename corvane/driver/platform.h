// The operating-system services that Corvane uses besides the input mapping
// (input_mapping.h), behind one small interface: platform_posix.cpp on
// Linux, platform_win32.cpp on Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

namespace corvane {

// Puts standard output in binary mode, so that console lines end in a plain
// line feed on every host.
void PrepareConsole();
// Makes a write past the process's file size limit fail with an error that
// the program reports (removing the cut file) instead of ending the process
// with a signal. Nothing to do on Windows.
void PrepareFileWrites();
// Has the allocator take memory from the system in large steps: where each
// thread's heap grows a page range at a time, every step changes the
// process's mappings and holds up the page faults of all other threads
// meanwhile. Nothing to do on Windows.
void PrepareAllocator();

// The system's code for the last failed call of this interface (errno on
// Linux, the Windows error code on Windows), never 0.
int LastSystemError();
// The system's code for a disk that takes no more bytes.
int DiskFullError();

// Creates or truncates a file for writing in binary mode (the writers make
// their own CR LF). A descriptor, or -1.
int CreateOutputFile(const std::string& path);
// Writes up to `size` bytes: the count written, or -1 after a failure.
// Interrupted calls are retried inside.
long long WriteToFile(int fd, const void* data, size_t size);
// Reserves disk space for `length` bytes of the file from `offset` on,
// without changing its size: false where the system cannot.
bool ReserveFileSpace(int fd, uint64_t offset, uint64_t length);
// Gives back the space reserved past the end of the file.
void ReleaseSpacePastEnd(int fd);
// Hands the memory that the allocator holds freed back to the system, where
// it can (the allocation arenas of threads keep what their threads freed).
void ReturnFreedMemory();
// Closes the descriptor: false when the system reports a failure.
bool CloseFile(int fd);

// True when the name is a plain file itself (not a link, device or folder).
bool IsPlainFile(const std::string& name);

// The broken-down time of a moment, in UTC or in local time. False (and
// `parts` zeroed) when the system cannot convert it.
bool BrokenDownTime(std::time_t moment, bool utc, std::tm& parts);

// The path of the running program's executable, or the empty text.
std::string ExecutablePath();

}  // namespace corvane

// The operating-system services that Tarnwick uses, behind one small
// interface: platform_posix.cpp on Linux, platform_win32.cpp on Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/stat.h>

namespace tarnwick {

// Puts standard output and standard error in binary mode, so that console
// lines end in a plain line feed on every host.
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

// Creates or truncates a file for writing in binary mode (the XML writer
// makes its own CR LF). A descriptor, or -1.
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
// Room for an input file of `length` bytes (at least one), or null; given
// back with ReleaseInputBuffer. Large rooms are laid out so that the system
// can back them with large pages.
uint8_t* AllocateInputBuffer(size_t length);
void ReleaseInputBuffer(uint8_t* buffer);

// Maps the first `length` bytes (at least one) of a plain file opened for
// reading, read-only: the bytes are then read from the system's file cache
// in place, nothing copied. Null where the system does not map it (the file
// is then read). A page that the file no longer covers when it is read
// (another process cut the file meanwhile) reads as zeros instead of ending
// the process, and InputMappingCut then tells. Nothing is mapped on Windows.
const uint8_t* MapInputFile(int fd, size_t length);
void UnmapInputFile(const uint8_t* base, size_t length);
// True when some page of the mapping at `base` lay past the file's end when
// it was read, so that its bytes were not the file's.
bool InputMappingCut(const uint8_t* base);

// Reads the first `length` bytes of a file opened for reading and not read
// yet into `to`, and leaves the stream after them. The count read: `length`
// when all of them were read, less otherwise. A large file is read in
// pieces side by side where the system allows it.
size_t ReadFileStart(FILE* in, uint8_t* to, size_t length);
// Closes the descriptor: false when the system reports a failure.
bool CloseFile(int fd);

// True when both names lead to the same existing file (after links).
bool SameFile(const std::string& a, const std::string& b);
// True when the name is a plain file itself (not a link, device or folder).
bool IsPlainFile(const std::string& name);
// True when two states of one file (fstat) show the same time of last
// change, as finely as the system keeps it.
bool SameModification(const struct stat& a, const struct stat& b);

// The broken-down time of a moment, in UTC or in local time. False (and
// `parts` zeroed) when the system cannot convert it.
bool BrokenDownTime(std::time_t moment, bool utc, std::tm& parts);

// The name made absolute against the current directory, without resolving
// links ("." steps dropped).
std::string FullPath(const std::string& name);

}  // namespace tarnwick

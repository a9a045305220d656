#include "corvane/driver/input_mapping.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <thread>
#include <vector>

#include "corvane/driver/run_state.h"

namespace corvane {

namespace {

// An errno that is never 0, for failures that did not set one.
int ErrnoOrIo() { return errno ? errno : EIO; }

// Takes the lock of `lockName`: 0, kAlreadyExists, or the errno of the failure.
int TakeLock(const RunState& run, const char* lockName, int& lockFd) {
  std::string dir = LockDirectoryPath(run);
  if (dir.empty()) return ErrnoOrIo();
  std::string path = dir + "/" + lockName;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return ErrnoOrIo();
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int code = errno == EWOULDBLOCK ? kAlreadyExists : ErrnoOrIo();
    ::close(fd);
    return code;
  }
  lockFd = fd;
  return 0;
}

// Called between the size step and the read; tests change the file there.
SizeStepHook g_sizeStepHook = nullptr;
SizeStepHook g_mappedHook = nullptr;

constexpr const char* kChangedWhileRead = " - the file changed while it was read";

bool SameMoment(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Reads the `size` bytes of the open file into `bytes`. Returns 0, the errno
// of a failed read, or kFileChanged when the file turned out shorter or
// longer than `before` said, or was written to while it was read.
// Reads `size` bytes at `at`: 0, the errno of a failed read, or
// kFileChanged when the file ends before them.
int ReadPiece(int fd, uint8_t* to, size_t size, size_t at) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(fd, to + done, size - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrnoOrIo();
    if (n == 0) return kFileChanged;  // shrunk since its size was taken
    done += static_cast<size_t>(n);
  }
  return 0;
}

// Reads the bytes, a large file in pieces side by side: the first touches
// of fresh memory, which can cost more than the copying, are then shared
// between threads. The outcome is that of the first piece that failed, as
// one read from the start would have found it.
int ReadPieces(int fd, uint8_t* bytes, size_t size) {
  constexpr size_t kSharedReadBytes = 32 << 20;
  constexpr unsigned kMostReaders = 8;
  unsigned readers = std::clamp(std::thread::hardware_concurrency(), 1u, kMostReaders);
  if (size < kSharedReadBytes || readers < 2) return ReadPiece(fd, bytes, size, 0);
  size_t piece = (size + readers - 1) / readers;
  std::vector<int> outcomes(readers, 0);
  auto read = [&](unsigned i) {
    size_t at = i * piece;
    if (at < size) outcomes[i] = ReadPiece(fd, bytes + at, std::min(piece, size - at), at);
  };
  std::vector<std::thread> threads;
  for (unsigned i = 1; i < readers; ++i) {
    try {
      threads.emplace_back(read, i);
    } catch (const std::system_error&) {
      read(i);  // a piece whose thread the system cannot start is read here
    }
  }
  read(0);
  for (std::thread& thread : threads) thread.join();
  for (int outcome : outcomes)
    if (outcome != 0) return outcome;
  return 0;
}

int ReadWhole(int fd, uint8_t* bytes, size_t size, const struct stat& before) {
  if (int code = ReadPieces(fd, bytes, size)) return code;
  uint8_t extra;
  ssize_t n;
  while ((n = ::pread(fd, &extra, 1, static_cast<off_t>(size))) < 0 && errno == EINTR) {
  }
  if (n < 0) return ErrnoOrIo();
  if (n > 0) return kFileChanged;  // grown
  struct stat after {};
  if (::fstat(fd, &after) != 0) return ErrnoOrIo();
  if (after.st_size != before.st_size || !SameMoment(after.st_mtim, before.st_mtim))
    return kFileChanged;
  return 0;
}

// The files mapped in place in this process (tests and the fuzz target make
// one run after another in one process). A slot is taken by `used`; the bus
// error handler reads `begin` (0: free) and `end` of each.
struct InPlaceMapping {
  std::atomic<bool> used{false};
  std::atomic<uintptr_t> begin{0};
  std::atomic<uintptr_t> end{0};
  std::atomic<bool> cut{false};
};
constexpr size_t kMostInPlaceMappings = 8;
InPlaceMapping g_inPlace[kMostInPlaceMappings];
struct sigaction g_previousBusAction {};
uintptr_t g_pageSize = 4096;

// A read of a mapped page that the file no longer covers raises SIGBUS: the
// rest of that mapping is replaced by zero pages, and the read is made again.
// Any other bus error goes to the handler there was before, or ends the
// process as it would have without this one.
void OnBusError(int number, siginfo_t* info, void* context) {
  auto at = reinterpret_cast<uintptr_t>(info->si_addr);
  for (InPlaceMapping& mapping : g_inPlace) {
    uintptr_t begin = mapping.begin.load(std::memory_order_acquire);
    uintptr_t end = mapping.end.load(std::memory_order_relaxed);
    if (begin == 0 || at < begin || at >= end) continue;
    uintptr_t page = at & ~(g_pageSize - 1);
    void* zeros = ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (zeros == MAP_FAILED) break;
    mapping.cut.store(true, std::memory_order_relaxed);
    return;
  }
  if (g_previousBusAction.sa_flags & SA_SIGINFO) {
    if (g_previousBusAction.sa_sigaction) return g_previousBusAction.sa_sigaction(number, info, context);
  } else if (g_previousBusAction.sa_handler != SIG_DFL && g_previousBusAction.sa_handler != SIG_IGN) {
    return g_previousBusAction.sa_handler(number);
  }
  ::signal(SIGBUS, SIG_DFL);
  ::raise(SIGBUS);
}

bool InstallBusHandler() {
  static const bool installed = [] {
    long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0 || (page & (page - 1)) != 0) return false;
    g_pageSize = static_cast<uintptr_t>(page);
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, &g_previousBusAction) == 0;
  }();
  return installed;
}

InPlaceMapping* FindInPlace(const uint8_t* base) {
  auto at = reinterpret_cast<uintptr_t>(base);
  for (InPlaceMapping& mapping : g_inPlace)
    if (mapping.begin.load(std::memory_order_acquire) == at) return &mapping;
  return nullptr;
}

// Maps the first `size` bytes of the open file read-only, or returns null.
const uint8_t* MapInPlace(int fd, size_t size) {
  if (size == 0 || size > SIZE_MAX - g_pageSize || !InstallBusHandler()) return nullptr;
  InPlaceMapping* slot = nullptr;
  for (InPlaceMapping& mapping : g_inPlace) {
    if (!mapping.used.exchange(true, std::memory_order_acquire)) {
      slot = &mapping;
      break;
    }
  }
  if (!slot) return nullptr;
  void* base = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (base == MAP_FAILED) {
    slot->used.store(false, std::memory_order_release);
    return nullptr;
  }
  // A file not in the system's cache yet is read ahead whole, not a page
  // range at a time as the reads come to it.
  ::madvise(base, size, MADV_WILLNEED);
  auto begin = reinterpret_cast<uintptr_t>(base);
  slot->cut.store(false, std::memory_order_relaxed);
  slot->end.store(begin + (size + g_pageSize - 1) / g_pageSize * g_pageSize, std::memory_order_relaxed);
  slot->begin.store(begin, std::memory_order_release);
  return static_cast<const uint8_t*>(base);
}

void UnmapInPlace(const uint8_t* base, size_t size) {
  InPlaceMapping* slot = FindInPlace(base);
  if (!slot) return;
  slot->begin.store(0, std::memory_order_release);
  ::munmap(const_cast<uint8_t*>(base), size);
  slot->used.store(false, std::memory_order_release);
}

}  // namespace

std::string LockDirectoryPath(const RunState& run) {
  if (!run.LockDirectory.empty()) return run.LockDirectory;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return runtime;
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvane-" + std::to_string(::getuid());
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat info {};
  if (::lstat(dir.c_str(), &info) != 0) return {};
  // Someone else's directory, or one open to others, could hand us their lock file.
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
    errno = EACCES;
    return {};
  }
  return dir;
}

std::string SystemErrorText(int code) {
  // Linux has no text for the lock code; it means what EEXIST says.
  return TrimSystemText(std::strerror(code == kAlreadyExists ? EEXIST : code));
}

int MapFile(RunState& run, const std::string& name, const char* lockName, FileMapping& mapping, bool inPlace) {
  UnmapFile(mapping);
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) {
    int code = ErrnoOrIo();
    ReportSystemError(run, "Can't open " + name, code);
    return code;
  }
  if (S_ISDIR(info.st_mode)) {
    ReportSystemError(run, "Can't open " + name, EISDIR);
    return EISDIR;
  }
  if (info.st_size <= 0) {
    std::fprintf(run.Stdout, "%s is 0 bytes in size. Nothing to decode\n", name.c_str());
    std::fflush(run.Stdout);
    return 5;
  }
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    int code = ErrnoOrIo();
    ReportSystemError(run, "Can't open " + name, code);
    return code;
  }
  mapping.fd = fd;
  if (int code = TakeLock(run, lockName, mapping.lockFd)) {
    UnmapFile(mapping);
    if (code == kAlreadyExists)
      ReportSystemError(run, "File mapping failed, object already exists\n, file: " + name, code);
    else
      ReportSystemError(run, "File mapping failed file: " + name, code);
    return code;
  }
  if (g_sizeStepHook) g_sizeStepHook(name);

  struct stat opened {};
  if (::fstat(fd, &opened) != 0) {
    int code = ErrnoOrIo();
    UnmapFile(mapping);
    ReportSystemError(run, "Can't read " + name, code);
    return code;
  }
  if (opened.st_size != info.st_size) {
    UnmapFile(mapping);
    ReportSystemError(run, "Can't read " + name + kChangedWhileRead, kFileChanged);
    return kFileChanged;
  }
  size_t size = static_cast<size_t>(opened.st_size);
  // Mapped in place, the bytes are read from the system's file cache as the
  // decoders come to them, nothing copied first.
  if (inPlace && S_ISREG(opened.st_mode)) {
    if (const uint8_t* base = MapInPlace(fd, size)) {
      mapping.base = base;
      mapping.size = size;
      mapping.inPlace = true;
      mapping.mappedSize = opened.st_size;
      mapping.mappedTime = opened.st_mtim;
      if (g_mappedHook) g_mappedHook(name);
      return 0;
    }
  }
  // Otherwise the file is read whole into memory of our own.
  void* base = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) {
    int code = ErrnoOrIo();
    UnmapFile(mapping);
    ReportSystemError(run, "Could not map " + name + " - MapViewOfFile() failed", code);
    return code;
  }
#ifdef MADV_HUGEPAGE
  // Large pages where the system offers them: far fewer page faults while
  // the file is read in.
  ::madvise(base, size, MADV_HUGEPAGE);
#endif
  mapping.base = static_cast<const uint8_t*>(base);
  mapping.size = size;
  if (int code = ReadWhole(fd, static_cast<uint8_t*>(base), size, opened)) {
    UnmapFile(mapping);
    if (code == kFileChanged)
      ReportSystemError(run, "Can't read " + name + kChangedWhileRead, code);
    else
      ReportSystemError(run, "Can't read " + name, code);
    return code;
  }
  ::mprotect(base, size, PROT_READ);
  return 0;
}

void SetSizeStepHook(SizeStepHook hook) { g_sizeStepHook = hook; }
void SetMappedHook(SizeStepHook hook) { g_mappedHook = hook; }

int CheckMappedFile(RunState& run, const std::string& name, const FileMapping& mapping) {
  if (!mapping.inPlace) return 0;
  struct stat now {};
  const InPlaceMapping* slot = FindInPlace(mapping.base);
  if (slot && !slot->cut.load(std::memory_order_relaxed) && ::fstat(mapping.fd, &now) == 0 &&
      now.st_size == mapping.mappedSize && SameMoment(now.st_mtim, mapping.mappedTime))
    return 0;
  ReportSystemError(run, "Can't read " + name + kChangedWhileRead, kFileChanged);
  return kFileChanged;
}

void UnmapFile(FileMapping& mapping) {
  if (mapping.inPlace)
    UnmapInPlace(mapping.base, mapping.size);
  else if (mapping.base)
    ::munmap(const_cast<uint8_t*>(mapping.base), mapping.size);
  if (mapping.lockFd >= 0) ::close(mapping.lockFd);
  if (mapping.fd >= 0) ::close(mapping.fd);
  mapping = FileMapping{};
}

int MapInput(RunState& run, const std::string& name) {
  run.File = ByteView();
  int code = MapFile(run, name, "corvane_file", run.Input, true);
  if (code == 0) run.File = ByteView(run.Input.base, run.Input.size);
  return code;
}

void UnmapInput(RunState& run) {
  run.File = ByteView();
  UnmapFile(run.Input);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace corvane

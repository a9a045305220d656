#include "tarnwick/driver/platform.h"

#include <algorithm>
#include <cstdint>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarnwick {

void PrepareConsole() {}

void PrepareFileWrites() { std::signal(SIGXFSZ, SIG_IGN); }

void PrepareAllocator() {
#if defined(__GLIBC__)
  // 16 MB: the threads that fill the association lists side by side spent
  // half their time waiting for each other's heap steps of 128 KB. Room
  // taken this way and never touched takes no memory.
  ::mallopt(M_TOP_PAD, 16 << 20);
#endif
}

int CreateOutputFile(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

long long WriteToFile(int fd, const void* data, size_t size) {
  for (;;) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

bool ReserveFileSpace(int fd, uint64_t offset, uint64_t length) {
#ifdef FALLOC_FL_KEEP_SIZE
  // Under a file size limit some file systems end the process for a
  // reservation past the limit that the writes themselves never reach.
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur != RLIM_INFINITY) return false;
  if (offset > INT64_MAX || length > INT64_MAX - offset) return false;
  int result;
  do {
    result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset), static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  return result == 0;
#else
  (void)fd, (void)offset, (void)length;
  return false;
#endif
}

void ReleaseSpacePastEnd(int fd) {
  // Cutting a file to its own size frees the blocks reserved past its end.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return;
  while (::ftruncate(fd, info.st_size) != 0 && errno == EINTR) {
  }
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  ::malloc_trim(0);
#endif
}

namespace {

// Reads length bytes at `at`: true when all of them were read.
bool ReadPiece(int fd, uint8_t* to, size_t length, off_t at) {
  while (length > 0) {
    ssize_t n = ::pread(fd, to, std::min<size_t>(length, size_t{1} << 30), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    to += n;
    at += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

uint8_t* AllocateInputBuffer(size_t length) {
  // Large pages: fewer page faults while the file is read, and the memory
  // goes back at once when the run ends.
  constexpr size_t kLargePage = 2 << 20;
  if (length < 4 * kLargePage) return static_cast<uint8_t*>(std::malloc(length ? length : 1));
  if (length > SIZE_MAX - kLargePage) return nullptr;
  size_t room = (length + kLargePage - 1) / kLargePage * kLargePage;
  auto* buffer = static_cast<uint8_t*>(std::aligned_alloc(kLargePage, room));
#ifdef MADV_HUGEPAGE
  // Only whole large pages within the file: the room past its end is never
  // touched and takes no memory.
  if (buffer) ::madvise(buffer, length / kLargePage * kLargePage, MADV_HUGEPAGE);
#endif
  return buffer;
}

void ReleaseInputBuffer(uint8_t* buffer) { std::free(buffer); }

namespace {

// The input files mapped in this process (tests and the fuzz target make one
// run after another in one process). A slot is taken by `used`; the bus
// error handler reads `begin` (0: free) and `end` of each.
struct MappedInput {
  std::atomic<bool> used{false};
  std::atomic<uintptr_t> begin{0};
  std::atomic<uintptr_t> end{0};
  std::atomic<bool> cut{false};
};
constexpr size_t kMostMappedInputs = 8;
MappedInput g_mappedInputs[kMostMappedInputs];
struct sigaction g_previousBusAction {};
uintptr_t g_pageSize = 4096;

// A read of a mapped page that the file no longer covers raises SIGBUS: the
// rest of that mapping is replaced by zero pages, and the read is made again.
// Any other bus error goes to the handler there was before, or ends the
// process as it would have without this one.
void OnBusError(int number, siginfo_t* info, void* context) {
  auto at = reinterpret_cast<uintptr_t>(info->si_addr);
  for (MappedInput& input : g_mappedInputs) {
    uintptr_t begin = input.begin.load(std::memory_order_acquire);
    uintptr_t end = input.end.load(std::memory_order_relaxed);
    if (begin == 0 || at < begin || at >= end) continue;
    uintptr_t page = at & ~(g_pageSize - 1);
    void* zeros = ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (zeros == MAP_FAILED) break;
    input.cut.store(true, std::memory_order_relaxed);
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

MappedInput* FindMappedInput(const uint8_t* base) {
  auto at = reinterpret_cast<uintptr_t>(base);
  for (MappedInput& input : g_mappedInputs)
    if (input.begin.load(std::memory_order_acquire) == at) return &input;
  return nullptr;
}

}  // namespace

const uint8_t* MapInputFile(int fd, size_t length) {
  if (length == 0 || length > SIZE_MAX - g_pageSize || !InstallBusHandler()) return nullptr;
  MappedInput* slot = nullptr;
  for (MappedInput& input : g_mappedInputs) {
    if (!input.used.exchange(true, std::memory_order_acquire)) {
      slot = &input;
      break;
    }
  }
  if (!slot) return nullptr;
  void* base = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
  if (base == MAP_FAILED) {
    slot->used.store(false, std::memory_order_release);
    return nullptr;
  }
  // A file not in the system's cache yet is read ahead whole, not a page
  // range at a time as the reads come to it.
  ::madvise(base, length, MADV_WILLNEED);
  auto begin = reinterpret_cast<uintptr_t>(base);
  slot->cut.store(false, std::memory_order_relaxed);
  slot->end.store(begin + (length + g_pageSize - 1) / g_pageSize * g_pageSize, std::memory_order_relaxed);
  slot->begin.store(begin, std::memory_order_release);
  return static_cast<const uint8_t*>(base);
}

void UnmapInputFile(const uint8_t* base, size_t length) {
  MappedInput* slot = FindMappedInput(base);
  if (!slot) return;
  slot->begin.store(0, std::memory_order_release);
  ::munmap(const_cast<uint8_t*>(base), length);
  slot->used.store(false, std::memory_order_release);
}

bool InputMappingCut(const uint8_t* base) {
  MappedInput* slot = FindMappedInput(base);
  return slot && slot->cut.load(std::memory_order_relaxed);
}

size_t ReadFileStart(FILE* in, uint8_t* to, size_t length) {
  // Below this size one read is as fast; above it the copying and the
  // first touches of the memory are shared between threads.
  constexpr size_t kSharedReadBytes = 32 << 20;
  constexpr size_t kMostReaders = 8;
  if (length < kSharedReadBytes) return std::fread(to, 1, length, in);
  int fd = fileno(in);
  size_t readers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMostReaders);
  size_t piece = (length + readers - 1) / readers;
  std::atomic<bool> whole{true};
  std::vector<std::thread> threads;
  auto read = [&](size_t i) {
    size_t start = i * piece;
    size_t size = std::min(piece, length - start);
    if (!ReadPiece(fd, to + start, size, static_cast<off_t>(start))) whole = false;
  };
  // A piece whose thread the system cannot start is read here.
  for (size_t i = 1; i < readers && i * piece < length; ++i) {
    try {
      threads.emplace_back(read, i);
    } catch (const std::system_error&) {
      read(i);
    }
  }
  read(0);
  for (auto& thread : threads) thread.join();
  if (!whole || fseeko(in, static_cast<off_t>(length), SEEK_SET) != 0) return 0;
  return length;
}

bool CloseFile(int fd) { return ::close(fd) == 0; }

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool IsPlainFile(const std::string& name) {
  struct stat info {};
  return ::lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool SameModification(const struct stat& a, const struct stat& b) {
  return a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool BrokenDownTime(std::time_t moment, bool utc, std::tm& parts) {
  parts = std::tm{};
  if ((utc ? gmtime_r(&moment, &parts) : localtime_r(&moment, &parts)) != nullptr) return true;
  parts = std::tm{};
  return false;
}

std::string FullPath(const std::string& name) {
  std::string path = name;
  if (path.empty() || path[0] != '/') {
    std::error_code error;
    std::string cwd = std::filesystem::current_path(error).string();
    if (!error) {
      if (cwd.empty() || cwd.back() != '/') cwd += '/';
      path = cwd + name;
    }
  }
  // "./" steps add nothing to the name; ".." steps are kept, since dropping
  // them would resolve links differently from the system.
  for (size_t at; (at = path.find("/./")) != std::string::npos;) path.erase(at, 2);
  return path;
}

}  // namespace tarnwick

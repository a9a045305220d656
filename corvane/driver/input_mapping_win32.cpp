// The input mapping on Windows: a read-only named file mapping of the whole
// file. The name ("corvane_file", "xml_obj_file") is the single-run rule:
// while one run holds it, a second run gets code 183 from the system.
#include "corvane/driver/input_mapping.h"

#include <windows.h>

#include <cstdio>

#include "corvane/driver/run_state.h"

namespace corvane {

namespace {

// Called between the size step and the mapping; tests change the file there.
SizeStepHook g_sizeStepHook = nullptr;

// The code of the last failed call; never 0.
int LastError() {
  DWORD code = GetLastError();
  return code ? static_cast<int>(code) : ERROR_GEN_FAILURE;
}

// The object name of a mapping: the lock name itself, or (for tests) put
// after the run's scope. Object names may hold no backslash.
std::string MappingName(const RunState& run, const char* lockName) {
  if (run.LockDirectory.empty()) return lockName;
  std::string name = run.LockDirectory + "/" + lockName;
  for (char& c : name)
    if (c == '\\') c = '/';
  return name;
}

}  // namespace

std::string LockDirectoryPath(const RunState& run) { return run.LockDirectory; }

std::string SystemErrorText(int code) {
  char text[512] = {};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text,
                           nullptr);
  return TrimSystemText(std::string(text, n < sizeof text ? n : 0));
}

// The system refuses to cut a file while it is mapped.
int CheckMappedFile(RunState&, const std::string&, const FileMapping&) { return 0; }

int MapFile(RunState& run, const std::string& name, const char* lockName, FileMapping& mapping, bool) {
  UnmapFile(mapping);
  // The size by name; unlike a directory search, this never matches wildcards.
  WIN32_FILE_ATTRIBUTE_DATA found {};
  if (!GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &found)) {
    int code = LastError();
    ReportSystemError(run, "Can't open " + name, code);
    return code;
  }
  if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    ReportSystemError(run, "Can't open " + name, ERROR_ACCESS_DENIED);
    return ERROR_ACCESS_DENIED;
  }
  if (found.nFileSizeHigh == 0 && found.nFileSizeLow == 0) {
    std::fprintf(run.Stdout, "%s is 0 bytes in size. Nothing to decode\n", name.c_str());
    std::fflush(run.Stdout);
    return 5;
  }
  // Others may read the file while it is mapped, but nobody can change it.
  HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    int code = LastError();
    ReportSystemError(run, "Can't open " + name, code);
    return code;
  }
  mapping.file = file;
  if (g_sizeStepHook) g_sizeStepHook(name);
  std::string objectName = MappingName(run, lockName);
  HANDLE object = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, objectName.c_str());
  DWORD code = GetLastError();
  if (object && code == ERROR_ALREADY_EXISTS) {
    // Another run holds the name; the handle is that run's mapping.
    CloseHandle(object);
    UnmapFile(mapping);
    ReportSystemError(run, "File mapping failed, object already exists\n, file: " + name, kAlreadyExists);
    return kAlreadyExists;
  }
  if (!object) {
    int failure = code ? static_cast<int>(code) : ERROR_GEN_FAILURE;
    UnmapFile(mapping);
    ReportSystemError(run, "File mapping failed file: " + name, failure);
    return failure;
  }
  mapping.mapping = object;
  // The size as the open file has it; nobody can change it while it is open.
  LARGE_INTEGER size {};
  const void* base =
      GetFileSizeEx(file, &size) && size.QuadPart > 0 ? MapViewOfFile(object, FILE_MAP_READ, 0, 0, 0) : nullptr;
  if (!base) {
    int failure = LastError();
    UnmapFile(mapping);
    ReportSystemError(run, "Could not map " + name + " - MapViewOfFile() failed", failure);
    return failure;
  }
  mapping.base = static_cast<const uint8_t*>(base);
  mapping.size = static_cast<size_t>(size.QuadPart);
  return 0;
}

void SetSizeStepHook(SizeStepHook hook) { g_sizeStepHook = hook; }
// Nothing is mapped in place here.
void SetMappedHook(SizeStepHook) {}

void UnmapFile(FileMapping& mapping) {
  if (mapping.base) UnmapViewOfFile(mapping.base);
  if (mapping.mapping) CloseHandle(mapping.mapping);
  if (mapping.file) CloseHandle(mapping.file);
  mapping = FileMapping{};
}

int MapInput(RunState& run, const std::string& name) {
  run.File = ByteView();
  int code = MapFile(run, name, "corvane_file", run.Input);
  if (code == 0) run.File = ByteView(run.Input.base, run.Input.size);
  return code;
}

void UnmapInput(RunState& run) {
  run.File = ByteView();
  UnmapFile(run.Input);
}

bool SameFile(const std::string& a, const std::string& b) {
  auto identity = [](const std::string& name, BY_HANDLE_FILE_INFORMATION& info) {
    HANDLE file = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    return ok;
  };
  BY_HANDLE_FILE_INFORMATION ia {}, ib {};
  if (!identity(a, ia) || !identity(b, ib)) return false;
  return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
         ia.nFileIndexLow == ib.nFileIndexLow;
}

}  // namespace corvane

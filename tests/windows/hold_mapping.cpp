// Holds a read-only named file mapping of a file, as a Corvane run does, until
// its standard input ends: "hold_mapping <file> <mapping name>". Prints
// "held" once the name is taken, or "failed <code>" and exits with 1.
#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  if (argc != 3) {
    std::fprintf(stderr, "usage: hold_mapping <file> <mapping name>\n");
    return 2;
  }
  HANDLE file = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  HANDLE mapping = file == INVALID_HANDLE_VALUE
                       ? nullptr
                       : CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, argv[2]);
  if (!mapping || GetLastError() == ERROR_ALREADY_EXISTS) {
    std::printf("failed %lu\n", static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  char buffer[64];
  DWORD got = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) && got > 0) {
  }
  CloseHandle(mapping);
  CloseHandle(file);
  return 0;
}

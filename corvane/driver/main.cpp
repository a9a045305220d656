#include <clocale>
#include <string>
#include <vector>

#include "corvane/driver/platform.h"
#include "corvane/driver/program.h"
#include "corvane/driver/run_state.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");
  corvane::PrepareConsole();
  corvane::PrepareFileWrites();
  corvane::PrepareAllocator();
  std::vector<std::string> args(argv, argv + argc);
  corvane::RunState run;
  return corvane::RunCorvane(run, args);
}

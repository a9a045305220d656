/*
 * Prepares the process, then hands the arguments to RunTarnwick, whose result becomes the exit
 * status.
 */
#include <clocale>
#include <string>
#include <vector>

#include "tarnwick/driver/platform.h"
#include "tarnwick/driver/program.h"
#include "tarnwick/driver/run_state.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");
  tarnwick::PrepareConsole();
  tarnwick::PrepareFileWrites();
  tarnwick::PrepareAllocator();
  std::vector<std::string> args(argv, argv + argc);
  // Destroyed before args, so the argument strings outlive the run state.
  tarnwick::RunState run;
  return tarnwick::RunTarnwick(run, args);
}

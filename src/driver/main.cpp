#include <iostream>
#include <new>
#include <string_view>
#include <vector>

#include "driver/run.h"
#include "host/console.h"
#include "host/memory.h"

int main(int argc, char** argv) {
  zantor::host::prepareConsole();
  zantor::host::prepareMemory();
  std::ios::sync_with_stdio(false);
  std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  zantor::host::FileSystem files = zantor::host::FileSystem::forThisMachine();
  zantor::Host host{files, std::cout};
  host.diagnostics = &std::cerr;
  int status = 1;
  try {
    status = zantor::runZantor(arguments, host);
  } catch (const std::bad_alloc&) {
    std::cout << "\n\x1b[0;1;31mInsufficient memory available...exiting\n\x1b[0m";
  }
  std::cout.flush();
  return status;
}

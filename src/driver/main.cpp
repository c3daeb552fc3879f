#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "driver/console_output.h"
#include "driver/run.h"
#include "host/console.h"
#include "host/memory.h"
#include "host/messages.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Whether the descriptors of standard output and standard error were open at the start. A
// closed one is taken by /dev/null at once, so that no file the run opens gets its number
// and the console's bytes into it.
bool claimStandardDescriptor(int descriptor) {
#if defined(_WIN32)
  (void)descriptor;
  return true;
#else
  if (fcntl(descriptor, F_GETFD) != -1) return true;
  int null = open("/dev/null", O_WRONLY);
  if (null != -1 && null != descriptor) {
    dup2(null, descriptor);
    close(null);
  }
  return false;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  bool outputOpen = claimStandardDescriptor(1);
  claimStandardDescriptor(2);
#if defined(SIGPIPE)
  // A console pipe closed by its reader (zantor | head) must not end the run between two
  // files: the write fails instead, and the run says so at its end.
  std::signal(SIGPIPE, SIG_IGN);
#endif
#if defined(SIGXFSZ)
  // A file that grows past the file-size limit (ulimit -f) must not end the run without a word:
  // the write fails with "File too large" instead, and the run stops with that message.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  zantor::host::prepareConsole();
  zantor::host::prepareMemory();
  std::ios::sync_with_stdio(false);

  zantor::ConsoleOutput output(stdout);
  if (!outputOpen) output.markClosed("Bad file descriptor");
  std::ostream console(&output);
  std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  zantor::host::FileSystem files = zantor::host::FileSystem::forThisMachine();
  zantor::Host host{files, console};
  host.diagnostics = &std::cerr;
  // A terminal that shows no sequences gets the plain lines of a pipe, as with NO_COLOR.
  const bool sequences = zantor::host::termShowsSequences(std::getenv("TERM"));
  host.consoleMode.terminal = sequences && zantor::host::isTerminal(1);
  host.consoleMode.errorsInColor = sequences && zantor::host::isTerminal(2);
  host.consoleMode.width = zantor::host::terminalWidth();
  if (host.consoleMode.terminal || host.consoleMode.errorsInColor) {
    zantor::host::restoreColorsOnInterrupt(host.consoleMode.terminal ? 1 : 2);
  }
  int status = 1;
  try {
    status = zantor::runCommandLine(arguments, host, std::getenv("NO_COLOR"));
  } catch (const std::bad_alloc&) {
    zantor::reportError(host, zantor::noMemoryAtAll);
  }
  console.flush();
  // Every file is complete or untouched by now; a console that lost bytes fails the run.
  if (output.failed()) {
    std::cerr << "zantor: cannot write to standard output: " << output.failure() << "\n";
    if (status == 0) status = 1;
  }
  return status;
}

#include "host/console.h"

#include <csignal>
#include <cstdio>
#include <initializer_list>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>

#include "host/windows_api.h"
#else
#include <unistd.h>
#endif

namespace zantor::host {

namespace {

// The normal colours of the terminal: what every interrupted run leaves it with.
constexpr char normalColors[] = "\x1b[0m";

}  // namespace

#if defined(_WIN32)

#if !defined(ENABLE_VIRTUAL_TERMINAL_PROCESSING)
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

void prepareConsole() {
  // The messages carry their own line ends; text mode would turn each "\n" into CR LF. The
  // same bytes go out as on every other system, warnings and errors included.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // Consoles before Windows 10 refuse the mode and show the sequences as they are; so does
  // anything that is not a console (a pipe, a file), which takes the bytes unchanged anyway.
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (output != INVALID_HANDLE_VALUE && output != nullptr && GetConsoleMode(output, &mode)) {
    SetConsoleMode(output, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
}

namespace {

DWORD interruptedHandle = STD_OUTPUT_HANDLE;

BOOL WINAPI restoreColors(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    DWORD written = 0;
    WriteFile(GetStdHandle(interruptedHandle), normalColors, sizeof normalColors - 1, &written,
              nullptr);
  }
  return FALSE;  // the system's own handler ends the run, as without this one
}

}  // namespace

void restoreColorsOnInterrupt(int descriptor) {
  interruptedHandle = descriptor == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
  SetConsoleCtrlHandler(restoreColors, TRUE);
}

#else

void prepareConsole() {}

namespace {

volatile std::sig_atomic_t interruptedDescriptor = 1;

extern "C" void restoreColors(int signal) {
  // Only what may be done in a signal handler: one write, then the signal's own ending (the
  // handler was reset on entry), so the shell sees the run ended by it.
  const ssize_t written = write(interruptedDescriptor, normalColors, sizeof normalColors - 1);
  (void)written;
  raise(signal);
}

}  // namespace

void restoreColorsOnInterrupt(int descriptor) {
  interruptedDescriptor = descriptor;
  struct sigaction action {};
  action.sa_handler = restoreColors;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction previous {};
    // A signal ignored when the run started (nohup, a background job) stays ignored.
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

#endif

}  // namespace zantor::host

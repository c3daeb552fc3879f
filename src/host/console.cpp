#include "host/console.h"

#include <cstdio>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>

#include "host/windows_api.h"
#endif

namespace zantor::host {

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

#else

void prepareConsole() {}

#endif

}  // namespace zantor::host

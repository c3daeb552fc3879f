#include "host/console_mode.h"

#include <initializer_list>
#include <string_view>

#if defined(_WIN32)
#include <io.h>

#include "host/windows_api.h"
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace zantor::host {

namespace {

constexpr std::size_t unknownWidth = 80;

}  // namespace

#if defined(_WIN32)

bool termShowsSequences(const char* term) { return !term || std::string_view(term) != "dumb"; }

bool isTerminal(int descriptor) {
  if (!_isatty(descriptor)) return false;
  // A character device that is not a console (NUL) takes no sequences either.
  HANDLE handle = GetStdHandle(descriptor == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  // The value itself is not used: that the query succeeds is what tells a console.
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

std::size_t terminalWidth() {
  for (DWORD stream : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    HANDLE handle = GetStdHandle(stream);
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr &&
        GetConsoleScreenBufferInfo(handle, &info)) {
      int columns = info.srWindow.Right - info.srWindow.Left + 1;
      if (columns > 0) return static_cast<std::size_t>(columns);
    }
  }
  return unknownWidth;
}

#else

bool termShowsSequences(const char* term) {
  return term && *term && std::string_view(term) != "dumb";
}

bool isTerminal(int descriptor) { return isatty(descriptor) == 1; }

std::size_t terminalWidth() {
  // Standard output may go to a file while the warnings on standard error show on the screen.
  for (int descriptor : {STDOUT_FILENO, STDERR_FILENO}) {
    winsize size{};
    if (ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  }
  return unknownWidth;
}

#endif

}  // namespace zantor::host

#include "host/host.h"

namespace zantor {

void warn(Host& host, std::string_view text) {
  // Where the warning shows on the terminal's screen, it stands on rows of its own: an open
  // progress row ends first and comes back behind it.
  if (!host.diagnostics || host.consoleMode.errorsInColor) {
    interruptProgressRow(host);
    host.warningOnScreen = true;
  }
  // What the console holds comes first, so that the two streams read in order at a terminal.
  if (host.diagnostics) host.console.flush();
  std::ostream& out = host.diagnostics ? *host.diagnostics : host.console;
  out << "zantor: warning: " << text << '\n';
  if (host.warningSeen) host.warningSeen(text);
}

}  // namespace zantor

#include "host/host.h"

namespace zantor {

void warn(Host& host, std::string_view text) {
  // What the console holds comes first, so that the two streams read in order at a terminal.
  if (host.diagnostics) host.console.flush();
  std::ostream& out = host.diagnostics ? *host.diagnostics : host.console;
  out << "zantor: warning: " << text << '\n';
  if (host.warningSeen) host.warningSeen(text);
}

}  // namespace zantor

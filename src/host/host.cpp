#include "host/host.h"

namespace zantor {

void warn(Host& host, std::string_view text) {
  std::ostream& out = host.diagnostics ? *host.diagnostics : host.console;
  out << "zantor: warning: " << text << '\n';
}

}  // namespace zantor

#include "host/host.h"

#include <algorithm>

#include "host/wrapping.h"

namespace zantor {

bool diagnosticsOnScreen(const Host& host) {
  return host.diagnostics ? host.consoleMode.errorsInColor : host.consoleMode.terminal;
}

std::string diagnosticLines(const Host& host, std::string_view prefix, std::string_view text) {
  std::string out(prefix);
  if (diagnosticsOnScreen(host)) {
    for (const char c : text) {
      out += c;
      if (c == '\n') out += host::continuationIndent;
    }
    out = host::wrappedAtWords(out, host.consoleMode.width);
  } else {
    // A log filtered by the prefix keeps every line of the message.
    for (const char c : text)
      out += c == '\n' ? std::string_view("\nzantor: ") : std::string_view(&c, 1);
  }
  out += '\n';
  return out;
}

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
  out << diagnosticLines(host, "zantor: warning: ", text);
  ++host.warningsGiven;
  if (host.warningSeen) host.warningSeen(text);
}

void adviseOnce(Host& host, std::string_view text) {
  std::vector<std::string>& advice = host.pendingAdvice;
  if (std::find(advice.begin(), advice.end(), text) == advice.end()) advice.emplace_back(text);
}

void giveAdvice(Host& host) {
  if (host.pendingAdvice.empty()) return;
  if (!host.diagnostics || host.consoleMode.errorsInColor) interruptProgressRow(host);
  if (host.diagnostics) host.console.flush();
  std::ostream& out = host.diagnostics ? *host.diagnostics : host.console;
  for (const std::string& advice : host.pendingAdvice)
    out << diagnosticLines(host, "zantor: ", advice);
  host.pendingAdvice.clear();
}

}  // namespace zantor

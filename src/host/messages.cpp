/*
 * Gives each message the form its stream needs. Text arrives written for a terminal: onScreen()
 * wraps it there, and elsewhere plainLines() strips it through plainText() and prefixes what is
 * left. Standard output follows consoleMode.terminal, while reportError() follows
 * consoleMode.errorsInColor, so the two streams may differ in form within one run. Errors flush
 * the console before they are written, which keeps the order when both streams end in the same
 * place.
 */
#include "host/messages.h"

#include <ostream>
#include <string>

#include "host/host.h"
#include "host/wrapping.h"
#include "zantor_version.h"

namespace zantor {

namespace {

// Without a diagnostics stream, errors fall back to the console and are not lost.
std::ostream& errorStream(Host& host) {
  return host.diagnostics ? *host.diagnostics : host.console;
}

}  // namespace

std::string onScreen(const Host& host, std::string_view text) {
  return host::wrappedAtWords(text, host.consoleMode.width);
}

std::string plainLines(std::string_view text, std::string_view prefix) {
  std::string out;
  // Sequences go before the split, so a line holding nothing but colour codes counts as empty and
  // gets no prefix. "\n\x1b[0;1;31mFailed\n" becomes "\nFailed\n" and, with "zantor: ", the single
  // line "zantor: Failed\n".
  std::string plain = plainText(text);
  std::size_t start = 0;
  // Equality is allowed: after a final '\n' `start` equals the size, and substr() gives an empty
  // line there, which is dropped. A last line without '\n' sets `end` to the size, so `start`
  // moves past it and the loop ends.
  while (start <= plain.size()) {
    std::size_t end = plain.find('\n', start);
    if (end == std::string::npos) end = plain.size();
    std::string_view line = std::string_view(plain).substr(start, end - start);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    if (!line.empty()) {
      out += prefix;
      out += line;
      out += '\n';
    }
    start = end + 1;
  }
  return out;
}

std::string plainText(std::string_view terminalText) {
  std::string out;
  out.reserve(terminalText.size());
  for (std::size_t i = 0; i < terminalText.size(); ++i) {
    char c = terminalText[i];
    if (c == '\a') continue;
    if (c == '\x1b') {
      // A control sequence: ESC '[', parameters, one final byte from '@' to '~'.
      if (i + 1 < terminalText.size() && terminalText[i + 1] == '[') {
        // The scan stops on the final byte and the loop's own step passes it. In "\x1b[0;1;33m3"
        // it runs over "0;1;33", stops at 'm', and the next character kept is '3'. A sequence cut
        // short runs to the end of the text and is dropped whole.
        i += 2;
        while (i < terminalText.size() && !(terminalText[i] >= '@' && terminalText[i] <= '~')) ++i;
      } else {
        ++i;
      }
      continue;
    }
    out += c;
  }
  return out;
}

void complain(Host& host, std::string_view text) {
  host.console.flush();
  errorStream(host) << diagnosticLines(host, "zantor: ", text);
}

void say(Host& host, std::string_view terminalText) {
  if (host.consoleMode.quiet) return;
  if (host.consoleMode.terminal) {
    closeProgressRow(host);
    host.console << onScreen(host, terminalText);
  } else {
    host.console << plainLines(terminalText, "");
  }
}

void reportError(Host& host, std::string_view terminalText, std::string_view details,
                 std::string_view advice) {
  closeProgressRow(host);
  host.console.flush();
  std::ostream& out = errorStream(host);
  if (host.consoleMode.errorsInColor) {
    std::string text = onScreen(host, terminalText);
    // The details get a colour of their own, else they would carry on in the one the message left
    // set.
    if (!details.empty()) text += "\x1b[0;36m" + onScreen(host, details);
    text += onScreen(host, advice);
    // The terminal's colours are left as they were before the run.
    if (text.find('\x1b') != std::string::npos && !text.ends_with("\x1b[0m")) text += "\x1b[0m";
    out << text;
  } else {
    // Each part is converted separately, so one that lacks its final '\n' still cannot run into
    // the next, and an empty part adds no line.
    out << plainLines(terminalText, "zantor: ") << plainLines(details, "zantor: ")
        << plainLines(advice, "zantor: ");
  }
  out.flush();
}

std::string fileTried(Host& host, std::string_view dosPath, std::string_view reason,
                      host::NewName newName) {
  std::string line = host.files.shownPath(dosPath, newName);
  line += ": ";
  line += reason;
  // The line end lets a caller join several of these lines into the `details` of reportError().
  line += '\n';
  return line;
}
void showNotice(Host& host) {
  // Shown in a quiet run too: it is all that "?" asks for.
  std::string_view notice =
      "Zantor!  Now uses the file ZANTOR.CFG instead of \n\a\a"
      "command line parameters. \n\n"
      "\n\n"
      "Zantor! " ZANTOR_VERSION
      " writes ASC and RIP menus for Synchronet bulletin board systems.\n"
      "Copyright (c) 2026 the Zantor! authors.\n"
      "Free software: use it, share it, and send your fixes back.\n";
  if (host.consoleMode.terminal) {
    host.console << onScreen(host, notice);
  } else {
    host.console << plainLines(notice, "");
  }
}

}  // namespace zantor

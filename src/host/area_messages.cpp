#include "host/area_messages.h"

#include <string>

#include "host/host.h"
#include "host/messages.h"

namespace zantor {

void showAreaReading(Host& host, std::string_view title, bool first) {
  if (host.consoleMode.quiet || !host.consoleMode.terminal) return;
  closeProgressRow(host);
  // A warning of the settings, shown before the first area, stays on the screen.
  host.console << (first && !host.warningOnScreen ? "\n\n\x1b[H\x1b[2J" : "\n\n");
  startProgressRow(host, "Reading in " + std::string(title));
}

void showAreaCounts(Host& host, std::string_view title, CountedNoun groupsName, int groups,
                    CountedNoun itemsName, int items) {
  if (host.consoleMode.quiet) return;
  if (host.consoleMode.terminal) {
    closeProgressRow(host);
    host.console << "\n\x1b[0;32mNumber of " << groupsName.plural << " = \x1b[0;1;33m" << groups
                 << "\n\x1b[0;32mNumber of " << itemsName.plural << " = \x1b[0;1;33m" << items
                 << "\n";
  } else {
    host.console << title << ": " << groups << ' ' << groupsName.agreeingWith(groups) << ", "
                 << items << ' ' << itemsName.agreeingWith(items) << '\n';
  }
}

void showAreaCreating(Host& host, std::string_view title, bool checking) {
  if (host.consoleMode.quiet || !host.consoleMode.terminal) return;
  // A check writes nothing: it says what it does.
  startProgressRow(host,
                   (checking ? "Checking Menus for " : "Creating Menus for ") + std::string(title));
}

void showClosingLines(Host& host) {
  say(host,
      "\n\n\n\x1b[0;1;37mAll Menus have been created...\n\n"
      "\x1b[0;32mThank You for using \x1b[0;36mZantor! \x1b[0;32mYour callers will "
      "find their way.\n\n"
      "\x1b[0m");
}

void showCallerPatterns(Host& host, std::string_view menu, std::size_t count) {
  std::string text = "\n\x1b[0;32m";
  text += menu;
  text += ": written in \x1b[0;1;33m";
  text += std::to_string(count);
  text += "\x1b[0;32m blocks";
  // Said once what the blocks are; the later menus only count theirs.
  if (!host.callerBlocksExplained) text += ", one per kind of caller (see the preview)";
  host.callerBlocksExplained = true;
  say(host, text);
}
std::string withThousands(std::size_t number) {
  std::string digits = std::to_string(number);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

void showMenuCounts(Host& host, const MenuTally& tally, bool checked,
                    std::span<const MenuFileNote> files, std::string_view menuDirectory) {
  // Not through say: a quiet run tells what it changed.
  if (host.consoleMode.quiet && tally.written == 0 && tally.removed == 0) return;
  // A check created nothing: at a terminal its closing line says what it did, and the
  // colours go back to normal, as after the closing lines of a run.
  if (checked && !host.consoleMode.quiet && host.consoleMode.terminal) {
    closeProgressRow(host);
    host.console << "\n\n\n\x1b[0;1;37mAll Menus have been checked...\n\n\x1b[0m";
  }
  std::string lines;
  for (const MenuFileNote& file : files) {
    switch (file.kind) {
      case MenuFileNote::Kind::written:
        lines += (checked ? "would change: " : "wrote: ") + file.path + "\n";
        break;
      case MenuFileNote::Kind::upToDate:
        lines += "up to date: " + file.path + "\n";
        break;
      case MenuFileNote::Kind::kept:
        lines += (checked ? "would keep: " : "kept: ") + file.path + " as " + file.keptAs + "\n";
        break;
      case MenuFileNote::Kind::leftAsYours:
        lines += "left as yours: " + file.path + "\n";
        break;
      case MenuFileNote::Kind::removed:
        lines += (checked ? "would remove: " : "removed: ") + file.path + "\n";
        break;
    }
  }
  const bool terminal = host.consoleMode.terminal;
  lines += withThousands(tally.written) + (tally.written == 1 ? " menu" : " menus") +
           (checked ? " would change" : " written");
  // A sysop at the screen is told where they are; a log has them named by -v.
  if (terminal && !menuDirectory.empty()) lines += " in " + std::string(menuDirectory);
  lines += ", " + withThousands(tally.upToDate) + " up to date";
  if (tally.kept > 0) {
    lines += ", " + withThousands(tally.kept) + (checked ? " would be kept" : " kept");
  }
  if (tally.removed > 0) {
    lines += ", " + withThousands(tally.removed) + (checked ? " would be removed" : " removed");
  }
  if (tally.leftAsYours > 0) lines += ", " + withThousands(tally.leftAsYours) + " left as yours";
  if (host.warningsGiven > 0) {
    lines += ", " + withThousands(host.warningsGiven) +
             (host.warningsGiven == 1 ? " warning" : " warnings");
    // Where they stand on the same screen.
    if (terminal && diagnosticsOnScreen(host)) lines += " (above)";
  }
  lines += "\n";
  host.console << (terminal ? onScreen(host, lines) : lines);
}
void showPreviewWritten(Host& host, std::size_t menus, std::string_view indexPath) {
  if (!host.consoleMode.quiet && host.consoleMode.terminal) host.console << "\x1b[0m\n\n";
  const std::string line = "zantor: preview of " + withThousands(menus) +
                           (menus == 1 ? " menu" : " menus") + " in " + std::string(indexPath) +
                           "\n";
  host.console << (host.consoleMode.terminal ? onScreen(host, line) : line);
}

}  // namespace zantor

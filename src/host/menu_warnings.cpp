/*
 * Builds the wording of the warnings about menu files and the preview's directory. Each function
 * joins fixed text and the names it is given into one string, then passes it on once: to warn(),
 * or to complain() for a refused preview directory. Nothing here touches a file or ends the run,
 * so words such as "left as it is" are true only if the caller acts that way.
 */
#include "host/menu_warnings.h"

#include <string>

#include "host/host.h"
#include "host/messages.h"

namespace zantor {

void warnNeverShown(Host& host, std::string_view otherPath, std::string_view otherName,
                    std::string_view shownName) {
  std::string text(otherPath);
  text += " is never shown by the BBS: it opens ";
  text += shownName;
  text += ", which zantor writes. ";
  text += otherName;
  text += " is left as it is.";
  warn(host, text);
}

void warnShownInstead(Host& host, std::string_view hiding, std::string_view hidden,
                      std::string_view callers, std::string_view versions) {
  std::string text(hiding);
  text += " is shown by the BBS in place of ";
  text += hidden;
  // `callers` is joined on directly and must bring its own leading blank, while `versions` comes
  // bare and gets blank and brackets below. With " to PETSCII callers" and "Synchronet 3.21 and
  // later" the middle reads "to PETSCII callers (Synchronet 3.21 and later); remove or rename it".
  text += callers;
  if (!versions.empty()) {
    text += " (";
    text += versions;
    text += ')';
  }
  text += "; remove or rename it to have the new menu shown.";
  warn(host, text);
}

void warnGroupsNumberedBy320(Host& host, std::string_view menu,
                             std::span<const std::string_view> groups) {
  std::string text(menu);
  text +=
      ": the default shell of Synchronet 3.20 also numbers the message groups that hold no "
      "sub-board a caller may use (";
  // At most five names are quoted, however many groups there are. Seven groups give five names and
  // " and 2 more"; exactly five give no tail.
  for (std::size_t g = 0; g < groups.size() && g < 5; ++g) {
    if (g > 0) text += ", ";
    text += '"';
    text += groups[g];
    text += '"';
  }
  // The size is unsigned, so the subtraction may only run behind this test: with fewer than five
  // groups it would wrap round to a huge number.
  if (groups.size() > 5) text += " and " + std::to_string(groups.size() - 5) + " more";
  text += "), which 3.21 and later and the other shells leave out, as ";
  text += menu;
  text +=
      " does: each number after such a group selects the next one for those callers on "
      "3.20. The version the BBS runs is not known here (no BBS module in exec/ tells it); "
      "if it is 3.20, run zantor with --synchronet=3.20 (the BBS shows its version for the "
      "VER command).";
  warn(host, text);
}

void warnAtCodeInName(Host& host, std::string_view menus, std::string_view name,
                      std::string_view code) {
  std::string text(menus);
  // The verb follows the number of menus, told by the word " and ": "SUBS1" gives "SUBS1 lists",
  // "GRPS and SUBS3" gives "GRPS and SUBS3 list". A caller naming several menus must join them
  // with that word.
  text += menus.find(" and ") == std::string_view::npos ? " lists \"" : " list \"";
  text += name;
  text += "\", in which Synchronet 3.20 and older read \"";
  text += code;
  text +=
      "\" as an @-code in the ASC menu and show what it stands for in its place (for "
      "digits, a string of their own text table); put a blank between the two '@' in SCFG "
      "to have the name shown as it stands.";
  warn(host, text);
}

void warnKept(Host& host, std::string_view path, std::string_view keptAs) {
  std::string text(path);
  text += " was not written by zantor: kept as ";
  text += keptAs;
  warn(host, text);
}

void warnLeftInPlace(Host& host, std::string_view path, std::string_view menu) {
  std::string text(path);
  text += " is not zantor's (edited or drawn by hand): left in place, callers see it. To have ";
  text += "zantor write ";
  text += menu;
  text += " again, delete or rename it, or run zantor --replace-own.";
  warn(host, text);
}

void warnWrittenRecordUnused(Host& host, std::string_view path, std::string_view reason) {
  std::string text(path);
  text += " is not used (";
  text += reason;
  text += "): zantor's own menus are known by their credit line in this run";
  warn(host, text);
}
void warnPreviewFileLeft(Host& host, std::string_view path) {
  warn(host, std::string(path) +
                 " is named on the preview's list but is not a page of zantor's: left as it is");
}

void refusePreviewDirectory(Host& host, std::string_view directory, std::string_view why) {
  // `why` continues the sentence after the directory's name, so it starts with a verb and has no
  // blank or full stop of its own.
  complain(host, "the preview directory " + std::string(directory) + " " + std::string(why) +
                     "; name a new or empty directory for the preview");
}

}  // namespace zantor

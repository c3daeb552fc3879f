/*
 * Takes DOS paths apart and joins them as text alone, without asking the disk whether anything
 * exists. parseDosPath cuts the root off the front and then walks the rest a component at a time.
 * The same drive and separator tests serve parsing and joining, so both agree on how a path
 * starts.
 */
#include "host/dos_path.h"

namespace zantor::host {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool startsWithDrive(std::string_view text) {
  return text.size() >= 2 && text[1] == ':' && isDriveLetter(text[0]);
}

}  // namespace

DosPath parseDosPath(std::string_view text, HostKind kind) {
  DosPath path;
  std::string_view rest = text;
  if (startsWithDrive(rest)) {
    path.start = PathStart::drive;
    path.root = std::string(rest.substr(0, 2));
    rest.remove_prefix(2);
  } else if (kind == HostKind::windows && rest.size() > 2 && isSeparator(rest[0]) &&
             isSeparator(rest[1]) && !isSeparator(rest[2])) {
    // The share is the root: a server cannot be listed for its shares.
    std::size_t server = rest.find_first_of("\\/", 2);
    // Without a separator after the server, `share` stays npos and the whole text becomes the
    // root: "\\SERVER" leaves no components.
    std::size_t share = server == std::string_view::npos ? std::string_view::npos
                                                         : rest.find_first_of("\\/", server + 1);
    path.start = PathStart::share;
    path.root = std::string(rest.substr(0, share));
    for (char& c : path.root) {
      if (c == '/') c = '\\';
    }
    // The separator after the share stays in `rest`; the loop below drops the empty component it
    // makes.
    rest.remove_prefix(share == std::string_view::npos ? rest.size() : share);
  } else if (!rest.empty() && isSeparator(rest.front())) {
    path.start = PathStart::machineRoot;
  }
  path.endsWithSeparator = !text.empty() && isSeparator(text.back());

  // A separator is consumed with the component before it, so only a component that runs to the end
  // of the text counts as last. "SBBS\CTRL" gives the directory SBBS and the name CTRL;
  // "SBBS\CTRL\" gives two directories and no name.
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !isSeparator(rest[end])) ++end;
    std::string_view component = rest.substr(0, end);
    bool last = end == rest.size();
    rest.remove_prefix(last ? end : end + 1);
    if (last && component != "." && component != "..") {
      path.name = std::string(component);
    } else if (!component.empty() && component != ".") {
      path.directories.emplace_back(component);
    }
  }
  return path;
}

std::string_view trimPathSetting(std::string_view setting) {
  while (!setting.empty() && (setting.back() == ' ' || setting.back() == '\t')) {
    setting.remove_suffix(1);
  }
  // Still a view into the caller's characters, valid only as long as they are.
  return setting;
}

bool isAbsoluteDosPath(std::string_view path) {
  return (!path.empty() && isSeparator(path.front())) || startsWithDrive(path);
}

std::string dosPathBeside(std::string_view includingPath, std::string_view name) {
  if (isAbsoluteDosPath(name)) return std::string(name);
  std::size_t separator = includingPath.find_last_of("\\/");
  // The separator is kept with the directory. Without one a drive still counts: "C:MSGS.INI" and
  // "subs.ini" give "C:subs.ini".
  std::size_t directoryLength = separator != std::string_view::npos ? separator + 1
                                : startsWithDrive(includingPath)    ? 2
                                                                    : 0;
  return std::string(includingPath.substr(0, directoryLength)).append(name);
}

}  // namespace zantor::host

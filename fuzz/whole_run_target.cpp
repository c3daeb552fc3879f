#include "fuzz/whole_run_target.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "bbsdata/area_lists.h"
#include "driver/run.h"
#include "fuzz/targets.h"
#include "host/byte_source.h"
#include "host/directory_lock.h"
#include "host/dos_text.h"
#include "host/file_system.h"
#include "host/host.h"
#include "host/sha256.h"
#include "host/written_record.h"
#include "menus/asc_columns.h"
#include "menus/menu_area.h"
#include "menus/own_menus.h"
#include "settings/color_set.h"
#include "settings/config.h"
#include "test_support/memory_disk.h"
#include "zantor_version.h"

namespace zantor::fuzz {

namespace fs = std::filesystem;

namespace {

const std::map<char, std::string> directories = {
    {'w', "work"}, {'c', "sbbs/ctrl"}, {'t', "sbbs/data/text"}, {'m', "sbbs/text/menu"}};

bool isNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '$' || c == '~' || c == '.';
}

bool isFileName(std::string_view name) {
  return !name.empty() && name.size() <= 12 && name.front() != '.' &&
         std::all_of(name.begin(), name.end(), isNameCharacter);
}

std::string folded(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The head stems, whose colour files a run creates when they are missing.
constexpr std::array<std::string_view, 8> headStems = {
    "msggrp", "sublist", "liblist", "dirlist", "xtrnsecs", "xtrnlist", "textsecs", "textlist"};

struct AreaMenus {
  std::string_view topStem;
  std::string_view groupStem;
  std::string_view groupsCountLabel;  // as the console shows the count
};

constexpr std::array<AreaMenus, 4> areaMenus = {{
    {"grps", "subs", "Number of Message Groups = \x1b[0;1;33m"},
    {"libs", "dirs", "Number of Libraries = \x1b[0;1;33m"},
    {"xtrn_sec", "xtrn", "Number of External Groups = \x1b[0;1;33m"},
    {"text_sec", "text", "Number of Text Sections = \x1b[0;1;33m"},
}};

// The endings of complete menus: the ASC credit, the RIP credit, and the scene end that
// closes a top menu's RIP file.
constexpr std::string_view ascCredit =
    "\r\n\1n\1h\1KMenu created by Zantor! " ZANTOR_VERSION "  \r\n";
constexpr std::string_view ripCredit =
    "!|Y00000100|c08|m0F93|TMenu Created by Zantor\\! " ZANTOR_VERSION "  \r\n";
constexpr std::string_view ripSceneEnd = "!|#|#|#\r\n";

// The temporary name of a file being replaced: ".<name>.zt<n>".
bool isTemporaryName(std::string_view name) {
  if (name.empty() || name.front() != '.') return false;
  std::size_t mark = name.rfind(".zt");
  if (mark == std::string_view::npos || mark + 3 == name.size()) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(mark) + 3, name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view fileNameOf(std::string_view relative) {
  std::size_t slash = relative.rfind('/');
  return slash == std::string_view::npos ? relative : relative.substr(slash + 1);
}

std::string_view directoryOf(std::string_view relative) {
  std::size_t slash = relative.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : relative.substr(0, slash);
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// A drive letter and ':', as the run takes them: only a letter names a drive.
bool startsWithDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// A directory setting that keeps every file of the run inside the tree: one that starts with
// a drive letter (the tree's root) or is relative to work/, and holds no ".." and no second ':'.
bool staysInTree(std::string_view path) {
  if (path.find("..") != std::string_view::npos) return false;
  bool driveRooted = startsWithDrive(path);
  if (driveRooted) path.remove_prefix(2);
  if (path.find(':') != std::string_view::npos) return false;
  return driveRooted || path.empty() || (path.front() != '\\' && path.front() != '/');
}

// Whether the lines of an .ini file include only files inside the tree: no include names a
// path from a root, a drive or with "..".
bool includesStayInTree(std::string_view bytes) {
  constexpr std::string_view blanks = " \t\r\v\f";
  auto trimmed = [&](std::string_view text) {
    while (!text.empty() && blanks.find(text.front()) != std::string_view::npos) {
      text.remove_prefix(1);
    }
    return text;
  };
  while (!bytes.empty()) {
    std::size_t lineEnd = std::min(bytes.find('\n'), bytes.size());
    std::string_view line = trimmed(bytes.substr(0, lineEnd));
    bytes.remove_prefix(std::min(lineEnd + 1, bytes.size()));
    if (line.size() < 8 || line.front() != '!' ||
        !equalIgnoringCase(line.substr(1, 7), "include")) {
      continue;
    }
    std::string_view name = trimmed(line.substr(8));
    if (name.find("..") != std::string_view::npos || name.find(':') != std::string_view::npos ||
        (!name.empty() && (name.front() == '\\' || name.front() == '/'))) {
      return false;
    }
  }
  return true;
}

Config configFrom(const std::string& bytes) {
  host::StringSource source(bytes);
  host::DosTextReader text(source);
  Config config;
  readConfig(config, text);
  return config;
}

// What a menu file of the menu directory is: its area and whether it is the top menu; the
// name is the menu directory's last component followed by a stem and ".ASC", ".RIP" or, for
// the narrow form of the ASC menu, ".40COL.ASC".
struct MenuName {
  std::size_t area;
  bool top;
  bool asc;
  int number;  // of a group menu
  bool narrow = false;
};

std::optional<MenuName> menuName(std::string_view name, std::string_view prefix) {
  std::string fold = folded(name);
  std::string foldedPrefix = folded(prefix);
  if (fold.size() < foldedPrefix.size() + 4 || fold.compare(0, foldedPrefix.size(), foldedPrefix)) {
    return std::nullopt;
  }
  std::string_view rest = std::string_view(fold).substr(foldedPrefix.size());
  std::string_view extension = rest.substr(rest.size() - 4);
  if (extension != ".asc" && extension != ".rip") return std::nullopt;
  rest.remove_suffix(4);
  const bool narrow = extension == ".asc" && rest.ends_with(".40col");
  if (narrow) rest.remove_suffix(6);
  for (std::size_t area = 0; area < areaMenus.size(); ++area) {
    if (rest == areaMenus[area].topStem) {
      return MenuName{area, true, extension == ".asc", 0, narrow};
    }
    std::string_view stem = areaMenus[area].groupStem;
    if (rest.size() > stem.size() && rest.substr(0, stem.size()) == stem) {
      std::string_view digits = rest.substr(stem.size());
      if (digits.size() > 5 || digits.front() == '0' ||
          !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        continue;
      }
      return MenuName{area, false, extension == ".asc", std::stoi(std::string(digits)), narrow};
    }
  }
  return std::nullopt;
}

std::string expectedEnding(const MenuName& menu, const Config& config) {
  if (!menu.asc) return std::string(ripCredit) + (menu.top ? std::string(ripSceneEnd) : "");
  std::string ending(ascCredit);
  if (menu.area == 2) {
    const std::string prompt = "\1n" + config.externalProgramPromptAsc.str();
    ending += crLf("\n" +
                   std::string(menu.narrow ? fittingColumns(prompt, narrowColumns)
                                           : std::string_view(prompt)) +
                   "\n");
  }
  return ending;
}

bool mentionsAFatalError(std::string_view console) {
  for (std::string_view message :
       {"Failed to open ", "Failed to read ", "Failed to write ",
        " ends before the records that its counts announce.",
        " is not a Synchronet configuration file (", "Insufficient memory available",
        "Wrote a default ZANTOR.CFG in ", "FAILED TO CREATE FILE!!!"}) {
    if (console.find(message) != std::string_view::npos) return true;
  }
  return false;
}

// A run that stopped on its settings: the error names the line, and nothing was written.
bool settingsRefused(const WholeRunResult& result) {
  if (result.diagnostics.find("zantor: ZANTOR.CFG line ") == std::string::npos) return false;
  check(result.after == result.before, "files changed although the settings were refused");
  return true;
}

// Per group of `lists`: whether no item belongs to it.
std::vector<bool> emptyGroupsOf(const AreaLists& lists) {
  std::vector<bool> empty(lists.groups.size(), true);
  for (const ItemNode& item : lists.items) {
    if (item.groupIndex >= 0 && static_cast<std::size_t>(item.groupIndex) < empty.size()) {
      empty[static_cast<std::size_t>(item.groupIndex)] = false;
    }
  }
  return empty;
}

}  // namespace

std::vector<TreeFile> decodeWholeRunInput(std::string_view input) {
  std::vector<std::string_view> parts = splitAt(input, filePartMarker);
  std::vector<TreeFile> files;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    std::size_t lineEnd = part.find('\n');
    if (part.empty() || !directories.count(part.front()) || lineEnd == std::string_view::npos) {
      continue;
    }
    std::string_view name = part.substr(1, lineEnd - 1);
    if (!isFileName(name)) continue;
    TreeFile file{part.front(), std::string(name), std::string(part.substr(lineEnd + 1))};
    auto same = std::find_if(files.begin(), files.end(), [&](const TreeFile& other) {
      return other.directory == file.directory && other.name == file.name;
    });
    if (same != files.end()) files.erase(same);
    files.push_back(std::move(file));
  }
  return files;
}

std::string encodeWholeRunInput(const std::vector<TreeFile>& files) {
  std::string input;
  for (const TreeFile& file : files) {
    if (!directories.count(file.directory) || !isFileName(file.name) ||
        file.bytes.find(filePartMarker) != std::string::npos) {
      throw std::invalid_argument("a whole-run input cannot hold the file " + file.name);
    }
    input += filePartMarker;
    input += file.directory;
    input += file.name + "\n" + file.bytes;
  }
  return input;
}

WholeRunResult runWholeRun(const std::vector<TreeFile>& files, bool unnamedFiles) {
  WholeRunResult result;
  // Every file that the run may take for its settings (a name of any case), read once.
  std::vector<std::pair<std::string, Config>> settings;
  for (const TreeFile& file : files) {
    if (!includesStayInTree(file.bytes)) return result;
    if (file.directory != 'w' || folded(file.name) != "zantor.cfg") continue;
    Config config = configFrom(file.bytes);
    if (!staysInTree(config.synchronetPath) || !staysInTree(config.menuDirectory)) return result;
    settings.emplace_back(directories.at('w') + "/" + file.name, std::move(config));
  }
  // In memory: a run through the machine's file system costs a hundred times as much.
  const fs::path root = "/";
  host::MemoryDisk disk;
  disk.makeUnnamedFiles(unnamedFiles);
  for (const auto& [tag, directory] : directories) disk.addDirectory(root / directory);
  for (const TreeFile& file : files) {
    disk.addFile(root / directories.at(file.directory) / file.name, file.bytes);
    // The tree before the run: what was just written, the later of two files of a name.
    result.before[directories.at(file.directory) + "/" + file.name] = file.bytes;
  }

  // The settings file and the menu directory, found as the run finds them.
  {
    host::FileSystem lookUp(root, root / "work", disk);
    std::optional<fs::path> configFile = lookUp.findExisting("ZANTOR.CFG");
    if (configFile) {
      result.configFile = configFile->lexically_relative(root).generic_string();
      auto read = std::find_if(settings.begin(), settings.end(), [&](const auto& setting) {
        return setting.first == result.configFile;
      });
      result.config =
          read != settings.end() ? read->second : configFrom(result.before.at(result.configFile));
      // As the run keeps it: a setting of its own width.
      std::string setting = PathSetting(lookUp.directoryPrefix(result.config->menuDirectory)).str();
      std::optional<fs::path> place = lookUp.placeFor(setting + "GRPS.ASC");
      if (place) {
        std::string relative = place->parent_path().lexically_relative(root).generic_string();
        result.menuDirectory = relative == "." ? std::string() : relative;
      }
      std::string_view tail = setting;
      if (startsWithDrive(tail)) tail.remove_prefix(2);
      std::size_t separator = tail.find_last_of("\\/");
      result.menuPrefix = tail.substr(separator == std::string_view::npos ? 0 : separator + 1);
    }
  }

  {
    host::FileSystem fileSystem(root, root / "work", disk);
    std::ostringstream console;
    std::ostringstream diagnostics;
    Host host{fileSystem, console};
    host.diagnostics = &diagnostics;
    // Which message groups and file libraries have no entries, from the lists the run read.
    auto listsSeen = [&result](AreaKind kind, const AreaLists& lists) {
      if (kind == AreaKind::messages) result.emptyMessageGroups = emptyGroupsOf(lists);
      if (kind == AreaKind::files) result.emptyFileLibraries = emptyGroupsOf(lists);
    };
    result.exitStatus = runZantor({}, host, listsSeen);
    result.console = console.str();
    result.diagnostics = diagnostics.str();
  }
  result.after = disk.files(root);
  result.ran = true;
  return result;
}

// "<n> menus written, <n> up to date" (at a terminal "<n> menus written in <directory>, ..."),
// then ", <n> kept", ", <n> left as yours", ", <n> removed" and ", <n> warnings" (at a terminal
// "<n> warnings (above)") where there are any, and the line end.
bool isCountLine(std::string_view line) {
  auto number = [&line] {
    const std::size_t digits = line.find_first_not_of("0123456789,");
    if (digits == 0 || digits == std::string_view::npos) return false;
    line.remove_prefix(digits);
    return true;
  };
  auto word = [&line](std::string_view text) {
    if (!line.starts_with(text)) return false;
    line.remove_prefix(text.size());
    return true;
  };
  if (!number() || !(word(" menus written") || word(" menu written"))) return false;
  if (word(" in ")) {
    // The menu directory, which may hold ", " itself: up to the count of those up to date.
    const std::size_t upToDate = line.find(" up to date");
    const std::size_t comma =
        upToDate == std::string_view::npos ? upToDate : line.rfind(", ", upToDate);
    if (comma == std::string_view::npos) return false;
    line.remove_prefix(comma);
  }
  if (!word(", ") || !number() || !word(" up to date")) return false;
  for (std::string_view tail : {" kept", " removed", " left as yours"}) {
    std::string_view rest = line;
    if (word(", ") && number() && word(tail)) continue;
    line = rest;
  }
  std::string_view rest = line;
  if (word(", ") && number() && (word(" warnings") || word(" warning"))) {
    word(" (above)");
  } else {
    line = rest;
  }
  return line == "\n";
}

void checkWholeRun(const WholeRunResult& result, std::size_t inputSize) {
  if (!result.ran) return;
  const std::string& console = result.console;
  check(result.exitStatus == 0 || result.exitStatus == 1, "exit status ", result.exitStatus);
  const bool completed = console.find("All Menus have been created...") != std::string::npos;
  if (result.exitStatus == 0) {
    // The closing lines, then the line that counts the menus.
    std::size_t closing = console.rfind("\x1b[0m");
    std::string_view counts =
        closing == std::string::npos ? "" : std::string_view(console).substr(closing + 4);
    check(completed && isCountLine(counts),
          "status 0 without the closing lines and the counts: ", quoted(counts, 80));
  } else {
    check(!completed, "status 1 after the closing lines");
    const std::string_view errors = result.diagnostics;
    check(mentionsAFatalError(errors) || settingsRefused(result), "status 1 without a message: ",
          quoted(errors.substr(errors.size() > 300 ? errors.size() - 300 : 0), 300));
  }

  const std::optional<Config>& config = result.config;
  const std::optional<std::string>& menuDirectory = result.menuDirectory;
  const std::string& menuPrefix = result.menuPrefix;

  const std::string defaultColors = crLf(colorFileText(defaultColorSet()));
  std::size_t menuBytes = 0;
  std::size_t menusWritten = 0;
  for (const auto& [path, bytes] : result.before) {
    // Zantor's own group menus (by their credit line: there is no record yet) of groups that
    // are gone are removed at the end of a complete run, and so is zantor's own narrow form of
    // a menu that no longer needs one.
    const std::optional<MenuName> before = menuDirectory && directoryOf(path) == *menuDirectory
                                               ? menuName(fileNameOf(path), menuPrefix)
                                               : std::nullopt;
    const bool stale =
        before && endsWithCredit(bytes) && ((!before->top && completed) || before->narrow);
    check(result.after.count(path) || stale, path, " is gone");
    // A menu there that is not zantor's (no record yet: no credit line at its end) stays as
    // it is, whatever the run did.
    if (menuDirectory && directoryOf(path) == *menuDirectory &&
        menuName(fileNameOf(path), menuPrefix) && !endsWithCredit(bytes)) {
      auto after = result.after.find(path);
      check(after == result.after.end() || after->second == bytes, path,
            ", the sysop's own, was changed");
    }
  }
  for (const auto& [path, bytes] : result.after) {
    const std::string_view name = fileNameOf(path);
    check(!isTemporaryName(name), "a temporary file is left: ", path);
    auto old = result.before.find(path);
    if (old != result.before.end() && old->second == bytes) continue;

    std::optional<MenuName> menu;
    if (menuDirectory && directoryOf(path) == *menuDirectory) menu = menuName(name, menuPrefix);
    if (menu) {
      const std::string_view written = bytes;
      check(written.ends_with(expectedEnding(*menu, *config)), path, " is not complete: ",
            quoted(written.substr(written.size() > 200 ? written.size() - 200 : 0), 200));
      check(everyLineEndIsCrLf(bytes), path, " has a line end that is not CR LF");
      menuBytes += bytes.size();
      ++menusWritten;
      continue;
    }
    // The lock file that a run keeps in the menu directory, empty.
    if (menuDirectory && directoryOf(path) == *menuDirectory && name == host::lockFileName) {
      check(bytes.empty(), "the lock file ", path, " holds ", quoted(bytes));
      continue;
    }
    // The record of the files zantor wrote there: each entry holds the bytes of its file.
    if (menuDirectory && directoryOf(path) == *menuDirectory && name == host::writtenRecordName) {
      std::optional<host::WrittenRecord> record = host::WrittenRecord::parse(bytes);
      check(record.has_value(), "the record ", path, " is no record: ", quoted(bytes, 200));
      for (const auto& [recorded, entry] : record->entries()) {
        // A menu directory at the disk's top holds its files without a folder before them.
        const std::string recordedPath =
            menuDirectory->empty() ? std::string(recorded)
                                   : std::string(*menuDirectory) + "/" + std::string(recorded);
        auto file = result.after.find(recordedPath);
        check(file != result.after.end() &&
                  entry == host::WrittenEntry{file->second.size(), host::sha256(file->second)},
              "the record names ", recorded, " with bytes it does not hold");
      }
      continue;
    }
    check(old == result.before.end(), path, " changed, though it is no menu");
    // A menu file that zantor did not write is kept beside before it is replaced, as
    // <name>.orig (.orig.2, ...), with the bytes it had.
    if (menuDirectory && directoryOf(path) == *menuDirectory) {
      const std::size_t mark = name.rfind(".orig");
      const std::string_view number = mark == std::string_view::npos ? "" : name.substr(mark + 5);
      if (mark != std::string_view::npos &&
          (number.empty() || (number.size() > 1 && number.front() == '.' &&
                              number.find_first_not_of("0123456789", 1) == std::string::npos)) &&
          menuName(name.substr(0, mark), menuPrefix)) {
        auto kept = result.before.find(std::string(path.substr(0, path.size() - name.size())) +
                                       std::string(name.substr(0, mark)));
        check(kept != result.before.end() && kept->second == bytes, path,
              " is no copy of the file it was kept from");
        continue;
      }
    }
    bool colorFile = false;
    for (std::string_view stem : headStems) {
      colorFile = colorFile || (directoryOf(path) == "work" && name.size() == stem.size() + 4 &&
                                equalIgnoringCase(name.substr(0, stem.size()), stem) &&
                                equalIgnoringCase(name.substr(stem.size()), ".clr"));
    }
    if (colorFile) {
      check(bytes == defaultColors, "the colour file ", path, " was created with ", quoted(bytes));
    } else {
      check(!config && path == "work/ZANTOR.CFG", path, " appeared, though it is no menu");
      check(bytes == crLf(defaultConfigText()), "the default ZANTOR.CFG is not what it should be");
    }
  }
  for (const auto& [path, bytes] : result.before) {
    check(!isTemporaryName(fileNameOf(path)), "the tree held a temporary name from the start");
  }

  if (!config) {
    check(result.exitStatus == 1, "a run without ZANTOR.CFG did not end with status 1");
    check(console.find("\x1b[2J") == std::string::npos,
          "a run without ZANTOR.CFG cleared the screen");
  }

  // A complete run wrote every menu of every area.
  if (completed) {
    check(menuDirectory.has_value(), "menus were written into a directory that does not exist");
    // A menu replaces the file of its name in lower case, which the BBS opens first; without
    // one, that of its name; without one, the first in byte order of those whose names differ
    // from it only in case.
    auto menuFile = [&](const std::string& name) -> const std::string* {
      std::string prefix = *menuDirectory + (menuDirectory->empty() ? "" : "/");
      auto lower = result.after.find(prefix + folded(name));
      if (lower != result.after.end()) return &lower->second;
      auto exact = result.after.find(prefix + name);
      if (exact != result.after.end()) return &exact->second;
      for (const auto& [path, bytes] : result.after) {
        if (directoryOf(path) == *menuDirectory && equalIgnoringCase(fileNameOf(path), name)) {
          return &bytes;
        }
      }
      return nullptr;
    };
    const bool narrowHeads =
        std::any_of(result.before.begin(), result.before.end(), [](const auto& file) {
          return directoryOf(file.first) == "work" && folded(file.first).ends_with(".40col.asc");
        });
    // The ASC colours are Ctrl-A codes; a colour file whose colour holds text puts it on
    // every line it colours, and no cut of a name or title makes that fit.
    const bool colourText =
        std::any_of(result.before.begin(), result.before.end(), [](const auto& file) {
          if (directoryOf(file.first) != "work" || !folded(file.first).ends_with(".clr")) {
            return false;
          }
          host::StringSource source(file.second);
          host::DosTextReader reader(source);
          const ColorSet colours = readColorValues(reader).values;
          for (std::string_view colour :
               {colours.namesColorAsc.view(), colours.headingColorAsc.view(),
                colours.numbersColorAsc.view(), colours.menuitemsColorAsc.view()}) {
            for (std::size_t i = 0; i < colour.size(); i += 2) {
              if (colour[i] != '\1') return true;  // a code is \1 and its letter
            }
          }
          return false;
        });
    std::size_t from = 0;
    for (const AreaMenus& area : areaMenus) {
      std::size_t at = console.find(area.groupsCountLabel, from);
      check(at != std::string::npos, "no count of ", area.topStem, "'s groups");
      from = at + area.groupsCountLabel.size();
      int groups = std::stoi(console.substr(from, 7));
      std::vector<std::string> stems = {std::string(area.topStem)};
      // Message groups and file libraries without entries have no menu; program and text
      // sections have one, empty or not.
      const std::vector<bool>* empty = area.topStem == "grps"   ? &result.emptyMessageGroups
                                       : area.topStem == "libs" ? &result.emptyFileLibraries
                                                                : nullptr;
      check(!empty || empty->size() == static_cast<std::size_t>(std::max(groups, 0)),
            "the run counted ", groups, " groups for ", area.topStem, ", its lists hold ",
            empty ? empty->size() : 0);
      for (int n = 1; n <= groups; ++n) {
        if (empty && (*empty)[static_cast<std::size_t>(n - 1)]) continue;
        stems.push_back(std::string(area.groupStem) + std::to_string(n));
      }
      for (std::string stem : stems) {
        std::transform(stem.begin(), stem.end(), stem.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
        for (const char* extension : {".ASC", ".RIP"}) {
          std::string name = menuPrefix + stem + extension;
          const std::string* bytes = menuFile(name);
          check(bytes != nullptr, "the menu ", name, " is missing after a complete run");
          std::optional<MenuName> menu = menuName(name, menuPrefix);
          // The sysop's own, left in place, is as it was.
          const bool sysops = !endsWithCredit(*bytes) &&
                              std::any_of(result.before.begin(), result.before.end(),
                                          [&](const auto& file) { return file.second == *bytes; });
          check(menu && (sysops || bytes->ends_with(expectedEnding(*menu, *config))), "the menu ",
                name, " is not complete after a complete run");
        }
        // An ASC menu of zantor's too wide for a 40-column screen has its narrow form beside
        // it, which fits (but for a head of the sysop's own for that form, which is his to
        // draw, and for text in his colours).
        const std::string* asc = menuFile(menuPrefix + stem + ".ASC");
        if (asc && endsWithCredit(*asc) && visibleColumns(*asc) > narrowColumns) {
          const std::string name = menuPrefix + stem + ".40COL.ASC";
          const std::string* narrow = menuFile(name);
          std::optional<MenuName> menu = menuName(name, menuPrefix);
          check(narrow && menu && narrow->ends_with(expectedEnding(*menu, *config)), "the menu ",
                name, " is missing or not complete after a complete run");
          check(narrowHeads || colourText || visibleColumns(*narrow) <= narrowColumns, "the menu ",
                name, " has a line wider than ", narrowColumns, " columns");
        }
      }
    }
  }

  // Each menu holds a head (a copy of a file of the input, its line ends doubled at most), its
  // title and its entries; each entry stands for a record or a line of the input.
  check(menuBytes <= menusWritten * (2 * inputSize + 4096) + 4096 * inputSize, menuBytes,
        " bytes in ", menusWritten, " menus from ", inputSize, " bytes of input");
}

void fuzzWholeRun(std::string_view input) {
  // Both ways of replacing a file, by a bit that nothing else reads: the input's length.
  WholeRunResult result = runWholeRun(decodeWholeRunInput(input), input.size() % 2 == 0);
  checkWholeRun(result, input.size());
}

}  // namespace zantor::fuzz

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace zantor {

/// One `key=value` (or `key: value`) line of an .ini file, trimmed and decoded.
struct IniKey {
  std::string name;
  std::string value;
};

/// One `[section]` and the keys that follow it, in file order.
struct IniSection {
  std::string name;
  std::vector<IniKey> keys;

  /// The value of the first key of this name (compared without regard to case), or null.
  const std::string* find(std::string_view key) const;
};

/// An .ini file as Synchronet reads it: the keys before the first section, then the sections
/// in file order. Includes are spliced in where their `!include` line stands.
struct IniFile {
  std::vector<IniKey> rootKeys;
  std::vector<IniSection> sections;
  /// An included file that was read, and the file whose `!include` named it.
  struct Include {
    std::string includingPath;
    std::string includedPath;
  };
  /// Every file included, in the order they were read (DOS paths as composed).
  std::vector<Include> includes;
  std::string path;  ///< the DOS path it was read from; empty for text parsed in memory
};

/// Parses .ini text held in memory. Any bytes are accepted. `!include` lines are passed over:
/// there is no file to resolve them against.
IniFile parseIni(std::string_view bytes);

/// Reads the .ini file at `dosPath` with the files it includes, each resolved relative to the
/// directory of the file that includes it. Empty when the file does not exist. A file that
/// exists but cannot be read, an included one too, ends the run with the read-failure message
/// naming it; an included file that does not exist is passed over.
std::optional<IniFile> loadIniFile(Host& host, std::string_view dosPath);

/// `name` with ASCII letters in lower case: the form in which .ini names compare.
std::string foldIniName(std::string_view name);

/// True when the two names are equal without regard to case.
bool iniNamesEqual(std::string_view a, std::string_view b);

}  // namespace zantor

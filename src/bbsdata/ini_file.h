#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/host.h"

namespace zantor {

/// What a reader takes from an .ini file, told line by line as the file is read: nothing of
/// the file is kept but what the reader keeps itself. Includes are read where their
/// `!include` line stands, so their lines come in that place.
class IniHandler {
 public:
  virtual ~IniHandler() = default;
  /// A `[section]` header, its name trimmed: the keys that follow are this section's.
  virtual void section(std::string_view name) = 0;
  /// A `[` line without its `]`: the keys that follow belong to no section and are not told.
  virtual void noSection() {}
  /// One `key=value` (or `key: value`) line, trimmed and decoded: a key of the last section
  /// told, or, before any, of the file's root. Every key comes, the repeated ones too.
  virtual void key(std::string_view name, std::string_view value) = 0;
};

/// One reading of an .ini file from its start, through the handler given. A reader that needs
/// a second look at the file reads it again.
using IniPass = std::function<void(IniHandler&)>;

/// How loadIni reads a file beyond its lines.
struct IniReading {
  /// The warnings of the file's own limits (a line too long, includes nested too deep or too
  /// many) are printed; false on a second reading, which would only repeat them.
  bool warnings = true;
  /// Told of each included file as it is reached, before its lines.
  std::function<void(std::string_view includingPath, std::string_view includedPath)> included;
};

/// Reads .ini text held in memory through `handler`. Any bytes are accepted. `!include` lines
/// are passed over: there is no file to resolve them against.
void parseIni(std::string_view bytes, IniHandler& handler);

/// A pass over a copy of `bytes`, read by parseIni.
IniPass iniTextPass(std::string bytes);

/// Reads the .ini file at `dosPath` with the files it includes through `handler`, each
/// included file resolved relative to the directory of the file that includes it and read as
/// its line is reached. False, with nothing told, when the file does not exist. A file that
/// exists but cannot be read, an included one too, ends the run with the read-failure message
/// naming it, and so does memory that runs out while a file is read; an included file that
/// does not exist is passed over.
bool loadIni(Host& host, std::string_view dosPath, IniHandler& handler,
             const IniReading& reading = {});

/// `name` with ASCII letters in lower case: the form in which .ini names compare.
std::string foldIniName(std::string_view name);

/// True when the two names are equal without regard to case.
bool iniNamesEqual(std::string_view a, std::string_view b);

}  // namespace zantor

#pragma once

// The grammar of the BBS world's paths as pure functions of their text and the kind of host:
// drive letters, `\` and `/` as separators, `\\SERVER\SHARE\`, `..`. Nothing here touches
// a file; the file system layer looks up what a path names.

#include <string>
#include <string_view>
#include <vector>

namespace zantor::host {

/// The two kinds of machine the BBS world's paths are mapped onto. On a Linux-like host a
/// drive letter stands for one chosen directory and `\\server\share` has no meaning of its
/// own; on Windows both name what they name there.
enum class HostKind { linuxLike, windows };

/// The kind of host this program runs on.
#if defined(_WIN32)
inline constexpr HostKind thisHostKind = HostKind::windows;
#else
inline constexpr HostKind thisHostKind = HostKind::linuxLike;
#endif

/// Where a DOS path starts.
enum class PathStart {
  workDirectory,  ///< neither a drive nor a leading separator
  machineRoot,    ///< a leading separator
  drive,          ///< a drive letter and its colon, with or without a separator after them
  share,          ///< `\\server\share`, on a Windows host only
};

/// A DOS path taken apart. `\` and `/` both separate components.
struct DosPath {
  PathStart start = PathStart::workDirectory;
  /// For a drive its letter and colon as written ("c:"); for a share `\\server\share` with
  /// backslashes; otherwise empty.
  std::string root;
  /// The steps from the start to the directory that holds `name`: names as written, and ".."
  /// for a step up. Empty components and "." are left out.
  std::vector<std::string> directories;
  /// The last component; empty when the path names a directory (it ends in a separator, in
  /// "." or "..", or is a bare root).
  std::string name;
  /// The text ends in a separator.
  bool endsWithSeparator = false;

  friend bool operator==(const DosPath&, const DosPath&) = default;
};

/// Takes `text` apart as `kind` of host reads it. "C:SBBS" counts as "C:\SBBS": there is no
/// current directory per drive.
DosPath parseDosPath(std::string_view text, HostKind kind);

/// A path setting as a sysop writes it: blanks and tabs at its end are no part of it.
std::string_view trimPathSetting(std::string_view setting);

/// Whether a path named in a file is absolute, and so not taken relative to that file's
/// directory: it starts with a separator or a drive letter.
bool isAbsoluteDosPath(std::string_view path);

/// The path of `name`, named in the file at `includingPath`: `name` itself when it is
/// absolute, otherwise `name` in the directory of that file.
std::string dosPathBeside(std::string_view includingPath, std::string_view name);

}  // namespace zantor::host

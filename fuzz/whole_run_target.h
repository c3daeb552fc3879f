#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "settings/config.h"

namespace zantor::fuzz {

// A whole run works on a tree of files whose drive root is the tree's root, so that
// "C:\SBBS\" is its sbbs/ directory, and whose current directory is work/. Each file of the
// tree lies in one of four directories, named by a tag:
//
//   'w'  work/            ZANTOR.CFG, colour files, header and background files
//   'c'  sbbs/ctrl/       MSGS.CNF, FILE.CNF, XTRN.CNF
//   't'  sbbs/data/text/  the .IXT index files
//   'm'  sbbs/text/menu/  menus of an earlier run

struct TreeFile {
  char directory;  ///< one of the tags above
  std::string name;
  std::string bytes;
};

/// The marker in front of every file of an input.
inline constexpr std::string_view filePartMarker = "\xFE\xED";

/// Reads the files of an input: each is the marker, a tag, a name of 1 to 12 of the
/// characters A-Z a-z 0-9 _ - $ ~ . (not starting with '.'), '\n', and the file's bytes up to
/// the next marker. Bytes in front of the first marker, and parts with any other tag or name,
/// are passed over; of two files of the same name the later one counts.
std::vector<TreeFile> decodeWholeRunInput(std::string_view input);

/// The input that decodes to `files`. Throws std::invalid_argument for a file that the form
/// cannot hold (a bad tag or name, the marker inside the bytes).
std::string encodeWholeRunInput(const std::vector<TreeFile>& files);

struct WholeRunResult {
  bool ran = false;  ///< not run: a ZANTOR.CFG or an .ini include names a place outside the tree
  int exitStatus = -1;
  std::string console;
  std::string diagnostics;       ///< what the run wrote to standard error
  TreeSnapshot before;           ///< the tree as written, before the run
  TreeSnapshot after;            ///< and after it
  std::string configFile;        ///< the ZANTOR.CFG that the run reads, empty when there is none
  std::optional<Config> config;  ///< and its settings as read, before the run
  /// Where the menus go: the directory, relative to the root ("" for the root itself), when
  /// the menu directory setting names one, and what the setting puts in front of the stems.
  std::optional<std::string> menuDirectory;
  std::string menuPrefix;
  /// Per message group and file library of the lists the run read (by 0-based position, as
  /// the configuration lists them): whether it has no entry, and so no menu of its own.
  std::vector<bool> emptyMessageGroups;
  std::vector<bool> emptyFileLibraries;
};

/// Writes the tree on a disk in memory and runs zantor on it in-process. `unnamedFiles`: the
/// disk makes files without a name, as Linux does (otherwise new files are written under a
/// temporary name and moved over their targets).
WholeRunResult runWholeRun(const std::vector<TreeFile>& files, bool unnamedFiles = true);

/// Checks what must hold after a run: exit status 0 or 1 and the messages that go with it;
/// no temporary file left; nothing changed but menus in the menu directory and colour files
/// or a ZANTOR.CFG created with their defaults; every menu written complete, in DOS text, and
/// after a complete run every menu of every area there; menu bytes bounded by the input's
/// size (`inputSize`).
void checkWholeRun(const WholeRunResult& result, std::size_t inputSize);

}  // namespace zantor::fuzz

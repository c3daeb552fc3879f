#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zantor::testing {

/// A fresh directory, removed with everything in it when the test ends.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

/// Writes `bytes` to `path` exactly, making its directories.
void writeFile(const std::filesystem::path& path, std::string_view bytes);
/// The bytes of `path`; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);
/// `text` with every '\n' as CR LF.
std::string toDos(std::string_view text);
/// The names in `directory`, sorted.
std::string listDirectory(const std::filesystem::path& directory);
/// Names of new menus, given in lower case, as this host writes them: in lower case where
/// names are case-sensitive, in upper case (as the program names them) on Windows.
std::string newMenuNames(std::string names);

/// The line of a listing of a menu directory that a run locked: Windows locks a file of the
/// program's own there (".zantor.lock\n"); elsewhere the directory is locked by itself ("").
std::string lockFileListed();

/// The bytes that name `name` in a path given to zantor: the name as stored on Linux, its
/// ANSI code page form on Windows; empty when that code page cannot write it.
std::string nameBytes(const std::filesystem::path& name);

/// The project's source directory.
std::filesystem::path sourceDirectory();

/// `name` in the shared test data, ../shared beside the checkout (the stock Synchronet
/// configurations in "sbbs-stock", the measured RIP font widths), or empty when it is not there.
std::filesystem::path sharedData(std::string_view name);
/// Why a test that needs sharedData(name) is skipped: the folder or file, and where it was looked
/// for.
std::string withoutSharedData(std::string_view name);

struct ProgramResult {
  int exitStatus = -1;
  std::string console;  ///< standard output
  std::string errors;   ///< standard error
};

/// Runs the zantor binary in `directory` with `arguments` and takes its standard output and
/// standard error, each through a pipe or a file (never a terminal). Arguments that redirect
/// standard error themselves ("2>&1") keep it.
ProgramResult runProgram(const std::filesystem::path& directory, std::string_view arguments = "");

/// Runs a command line through the system's shell (sh; cmd on Windows) and gives its exit
/// status. Its first word may be a quoted path.
int runCommand(const std::string& command);

/// The drive root of a file system view in which a native absolute path means what it means
/// to the machine: "/" (where a drive letter stands for the root), or on Windows none, so that
/// drive letters name the machine's own drives.
std::filesystem::path nativeDriveRoot();

}  // namespace zantor::testing

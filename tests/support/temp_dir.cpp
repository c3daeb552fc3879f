#include "support/temp_dir.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "host/dos_path.h"

#if defined(_WIN32)
#include "host/windows_api.h"
#else
#include <sys/wait.h>
#endif

namespace zantor::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::random_device random;
  for (;;) {
    fs::path candidate = fs::temp_directory_path() / ("zantor-test-" + std::to_string(random()));
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      break;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

void writeFile(const fs::path& path, std::string_view bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string newMenuNames(std::string names) {
#if defined(_WIN32)
  for (char& c : names) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
#endif
  return names;
}

std::string lockFileListed() {
#if defined(_WIN32)
  return ".zantor.lock\n";
#else
  return "";
#endif
}

std::string toDos(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string listDirectory(const fs::path& directory) {
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string out;
  for (auto& name : names) out += name + "\n";
  return out;
}

std::string nameBytes(const fs::path& name) {
#if defined(_WIN32)
  const std::wstring& wide = name.native();
  BOOL lossy = FALSE;
  bool utf8 = GetACP() == CP_UTF8;
  int length = static_cast<int>(wide.size());
  int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr,
                                 utf8 ? nullptr : &lossy);
  if (size <= 0 || lossy) return std::string();
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), length, bytes.data(), size, nullptr, nullptr);
  return bytes;
#else
  return name.native();
#endif
}

namespace {

// The build's paths made whole before any test runs, in the directory the tests started in: a
// cross build for Windows knows them only as "/work/..." (Wine's Z: drive), which would
// otherwise name a place on whatever drive is current when they are used.
const fs::path zantorBinary = fs::absolute(ZANTOR_BINARY).make_preferred();
const fs::path sourceDirectoryPath = fs::absolute(ZANTOR_SOURCE_DIR).make_preferred();

}  // namespace

fs::path sourceDirectory() { return sourceDirectoryPath; }

namespace {

fs::path sharedPath(std::string_view name) {
  return (sourceDirectoryPath.parent_path() / "shared" / name).make_preferred();
}

}  // namespace

fs::path sharedData(std::string_view name) {
  std::error_code ignored;
  return fs::exists(sharedPath(name), ignored) ? sharedPath(name) : fs::path();
}

std::string withoutSharedData(std::string_view name) {
  return "needs ../shared/" + std::string(name) + " beside the checkout (not found at " +
         sharedPath(name).string() + ")";
}

namespace {

#if defined(_WIN32)
// _popen and system hand the line to "cmd /c", which takes the first and the last quote of a
// line that starts with one as its own; outer quotes of its own keep the line's quotes whole.
std::string forCmd(const std::string& command) { return "\"" + command + "\""; }
#endif

}  // namespace

int runCommand(const std::string& command) {
#if defined(_WIN32)
  return std::system(forCmd(command).c_str());
#else
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

fs::path nativeDriveRoot() {
  return host::thisHostKind == host::HostKind::windows ? fs::path() : fs::path("/");
}

ProgramResult runProgram(const fs::path& directory, std::string_view arguments) {
  ProgramResult result;
  // Standard error goes to a file of its own, outside the directory the run works in.
  TempDir errorDir;
  const fs::path errorFile = errorDir / "stderr";
#if defined(_WIN32)
  // "rb": the bytes as the program wrote them.
  std::string command =
      "cd /d \"" + directory.string() + "\" && \"" + zantorBinary.string() + "\" ";
  command += arguments;
  if (arguments.find("2>") == std::string_view::npos)
    command += " 2>\"" + errorFile.string() + "\"";
  std::FILE* pipe = _popen(forCmd(command).c_str(), "rb");
#else
  std::string command = "cd \"" + directory.string() + "\" && \"" + zantorBinary.string() + "\" ";
  command += arguments;
  if (arguments.find("2>") == std::string_view::npos)
    command += " 2>\"" + errorFile.string() + "\"";
  std::FILE* pipe = popen(command.c_str(), "r");
#endif
  if (!pipe) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.console.append(buffer, n);
#if defined(_WIN32)
  result.exitStatus = _pclose(pipe);
#else
  int status = pclose(pipe);
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  if (fs::exists(errorFile)) result.errors = readFile(errorFile);
  return result;
}

}  // namespace zantor::testing

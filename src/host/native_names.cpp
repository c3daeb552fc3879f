// The machine's own names for files and its texts for errors.

#include <cerrno>
#include <cstring>
#include <utility>

#include "host/disk.h"
#include "host/native_file.h"

#if defined(_WIN32)
#include "host/windows_api.h"
#endif

namespace zantor::host {

namespace fs = std::filesystem;

DiskError DiskError::fromErrno(int error) {
  return DiskError{errorText(error != 0 ? error : EIO), error == ENOENT,
                   error == EACCES || error == EPERM || error == EROFS, error == EROFS};
}

std::string errorText(int error) { return std::strerror(error); }

#if defined(_WIN32)

// Names from the BBS world are bytes. Windows reads such bytes in the ANSI code page (as
// fopen would), and so does this layer, both ways, so that a name read from a directory
// compares equal to the same name written in ZANTOR.CFG. MinGW's std::filesystem reads narrow
// names as Latin-1 but writes them as UTF-8, so its own conversions cannot be used.
fs::path nativeName(std::string_view name) {
  if (name.empty()) return fs::path();
  int size = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), size);
  return fs::path(std::move(wide));
}

// Empty when the name has a character that the ANSI code page cannot write: no name from
// the BBS world can then be this one.
std::optional<std::string> narrowName(const fs::path& name) {
  const std::wstring& wide = name.native();
  if (wide.empty()) return std::string();
  BOOL lossy = FALSE;
  bool utf8 = GetACP() == CP_UTF8;  // takes neither the flag nor the default-character test
  DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL* lossyOut = utf8 ? nullptr : &lossy;
  int length = static_cast<int>(wide.size());
  int size = WideCharToMultiByte(CP_ACP, flags, wide.data(), length, nullptr, 0, nullptr, lossyOut);
  if (size <= 0 || lossy) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, flags, wide.data(), length, bytes.data(), size, nullptr, lossyOut);
  return bytes;
}

// The system's own text for an error, without the closing full stop that the messages add.
std::string windowsErrorText(unsigned long error) {
  char* text = nullptr;
  DWORD size = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string out = size > 0 && text ? std::string(text, size) : std::string();
  if (text) LocalFree(text);
  while (!out.empty() &&
         (out.back() == '.' || out.back() == ' ' || out.back() == '\r' || out.back() == '\n')) {
    out.pop_back();
  }
  return out.empty() ? "Windows error " + std::to_string(error) : out;
}

#else

fs::path nativeName(std::string_view name) { return fs::path(std::string(name)); }

std::optional<std::string> narrowName(const fs::path& name) { return name.string(); }

#endif

}  // namespace zantor::host

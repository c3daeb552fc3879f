#pragma once

// The machine's own calls for files, for the file system layer alone: names in the machine's
// form, files opened, created and moved as this kind of system does it.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zantor::host {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

/// An open C file, closed when dropped.
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

/// Closes the file now and gives true when fclose succeeded: the last bytes reached the system.
inline bool closeFile(FileHandle& file) { return std::fclose(file.release()) == 0; }

/// The text of a C error number.
std::string errorText(int error);

/// A name from the BBS world (bytes) as this machine names files.
std::filesystem::path nativeName(std::string_view name);
/// A name from a directory listing as bytes; empty when no name from the BBS world can be
/// that one.
std::optional<std::string> narrowName(const std::filesystem::path& name);

/// Opens an existing file for reading in binary; null with errno set when it fails.
FileHandle openForInput(const std::filesystem::path& path);
/// Creates a file that must not exist yet, for writing in binary; null with errno set.
FileHandle createNew(const std::filesystem::path& path);
/// Moves `from` over `to` in one step; the reason when that fails, otherwise empty.
std::string replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

/// What the commit of a replacement needs to know of the file it replaces.
struct FileFacts {
  bool regular = false;
  std::uint64_t size = 0;
  unsigned mode = 0;  ///< the permission bits
  long owner = -1;    ///< user and group ids; -1 where the machine has none
  long group = -1;
};

/// A file opened for reading with the machine's own calls, unbuffered: for reading a whole
/// file in large blocks, where a C stream would only add a copy. Closed when dropped.
class InputDescriptor {
 public:
  InputDescriptor() = default;
  explicit InputDescriptor(int fd) : fd_(fd) {}
  InputDescriptor(InputDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  InputDescriptor& operator=(InputDescriptor&& other) noexcept;
  ~InputDescriptor() { reset(); }

  explicit operator bool() const { return fd_ >= 0; }
  void reset();
  /// Reads until `size` bytes or the end of the file: the count, or -1 with errno set.
  long long read(char* buffer, std::size_t size);
  /// Back to the first byte; false with errno set when that fails.
  bool rewind();

 private:
  friend InputDescriptor openRegularForInput(const std::filesystem::path& path, FileFacts& facts);
  int fd_ = -1;
};

/// Opens an existing regular file for reading in binary, without waiting on a device or a
/// pipe, with its facts in `facts`; none with errno set when it is missing or cannot be
/// opened, and none with `facts.regular` false when it is something other than a file.
InputDescriptor openRegularForInput(const std::filesystem::path& path, FileFacts& facts);
/// Gives `file` the owner, group and permission bits of `facts`, as far as this user may
/// set them: a group or owner the user may not give is left as the system made it.
void takeOwnerAndMode(std::FILE* file, const FileFacts& facts);

/// A file without a name in `directory`, where the system makes such files; otherwise null.
FileHandle createUnnamed(const std::filesystem::path& directory);
/// Gives an unnamed file the name `name`: 0, or the error (EEXIST when the name is taken).
int linkUnnamed(std::FILE* file, const std::filesystem::path& name);

/// Whether the directory holds an entry of this exact name, as a listing would show it: a
/// dangling link counts.
bool entryExists(const std::filesystem::path& path);

/// Whether a directory listing on this machine may leave names out (see FileSystem).
#if defined(_WIN32)
// Windows folds the case of names itself, so its listings keep every name.
inline constexpr bool listingsMayLeaveNamesOut = false;
#else
inline constexpr bool listingsMayLeaveNamesOut = true;
#endif

}  // namespace zantor::host

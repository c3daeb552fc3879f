#pragma once

// What the file system layer asks of the place where files are kept: the machine's own file
// system, or one held in memory (for the fuzz targets, and for tests of what a machine does
// that a test cannot make it do, as a folder it may not read). The machine's is native_file,
// with native_names, native_sync, native_lock and native_moves: the only files that make the
// machine's own calls. The one in memory is MemoryDisk, in tools/test_support.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantor::host {

/// Why an operation failed: empty while all is well. `missing` marks the one failure that
/// means "there is no such file or directory", `denied` those that mean this user may not
/// write there (no permission, a read-only file system).
struct DiskError {
  std::string reason;
  bool missing = false;
  bool denied = false;
  bool readOnly = false;  ///< the denial is that of a file system mounted read-only

  explicit operator bool() const { return !reason.empty(); }
  static DiskError fromErrno(int error);
};

/// The reason for a file that is neither a regular file nor a directory (a FIFO, a device).
inline constexpr const char* notARegularFile = "Not a regular file";

/// What replacing a file needs to know of the file it replaces.
struct FileFacts {
  std::uint64_t size = 0;
  unsigned mode = 0;  ///< the permission bits
  long owner = -1;    ///< user and group ids; -1 where the disk keeps none
  long group = -1;
};

/// A file opened by a Disk, for reading or for writing.
class DiskFile {
 public:
  virtual ~DiskFile() = default;
  /// Up to `size` bytes; fewer only at the end of the file or on an error, kept in `error`.
  virtual std::size_t read(char* buffer, std::size_t size, DiskError& error) = 0;
  /// Back to the first byte, of a file opened for reading.
  virtual DiskError rewind() = 0;
  /// All the bytes, or the reason why not.
  virtual DiskError write(const char* bytes, std::size_t size) = 0;
  /// Gives a file being written the owner, group and permission bits of `facts`, as far as
  /// this user may give them: what is refused stays as the disk made it.
  virtual void takeOwnerAndMode(const FileFacts& facts) = 0;
  /// Puts the bytes written so far on the disk itself, so that a crash or a power cut after it
  /// cannot lose them: for a file written, before it is given its name.
  virtual DiskError sync() = 0;
  /// Starts writing the bytes written so far to the disk and returns at once, so that the
  /// wait before the file's name (sync or waitWrittenBack) finds them written or on their way.
  /// Nothing where the system has no such call.
  virtual void startWriteBack() {}
  /// Writes the bytes written so far to the disk and waits until they are there: the data
  /// alone, neither the file's own records (its size, where its blocks are) nor the disk's
  /// cache. Enough before a name only where Disk::syncsWithDirectory says so; a sync elsewhere.
  virtual DiskError waitWrittenBack() { return sync(); }
  /// Closes the file: whether the last bytes reached the disk. Called once at most.
  virtual DiskError close() = 0;
  /// Gives a file made by createUnnamed the name `path` (it stays open). `taken` is set when
  /// the name is in use.
  virtual DiskError link(const std::filesystem::path& path, bool& taken) = 0;
};

enum class EntryKind { none, regularFile, directory, other };

/// Whether a symbolic link at a path is followed to what it points to.
enum class Links { followed, notFollowed };

/// What an attempt to take a lock came to.
enum class LockAttempt {
  taken,
  heldByAnother,  ///< in a way that excludes this one
  unsupported,    ///< the file system takes no locks of this kind
  failed,         ///< for another reason, given with it
};

/// An advisory lock, of a directory or of a lock file, held by one run at a time (exclusive)
/// or by several that only read (shared), released when dropped. Nothing is written into it.
class DiskLock {
 public:
  virtual ~DiskLock() = default;
  /// Takes the lock without waiting; `error` says why where it is unsupported or failed.
  virtual LockAttempt tryLock(bool exclusive, DiskError& error) = 0;
  /// The number of a process, not this one, that holds the lock, as far as the system tells;
  /// none where it does not.
  virtual std::optional<long> holder() = 0;
};

class Disk {
 public:
  virtual ~Disk() = default;

  /// The names that `directory` holds (not "." and ".."), as listed.
  virtual DiskError list(const std::filesystem::path& directory,
                         std::vector<std::filesystem::path>& names) = 0;
  /// What the path names, links followed; `none` when nothing (or a dangling link).
  virtual EntryKind kindOf(const std::filesystem::path& path) = 0;
  /// Whether the directory holds an entry of this exact name, as a listing would show it: a
  /// dangling link counts.
  virtual bool entryExists(const std::filesystem::path& path) = 0;
  /// Opens an existing regular file for reading, never waiting for a writer (a FIFO) to come;
  /// its facts go to `facts` where one is given. With `links` notFollowed a symbolic link at
  /// the path is not opened but refused (see linkTarget).
  virtual std::unique_ptr<DiskFile> openForInput(const std::filesystem::path& path,
                                                 DiskError& error, FileFacts* facts,
                                                 Links links = Links::followed) = 0;
  /// What the symbolic link at `path` points to, as it is written; empty when the entry is
  /// not a symbolic link or there is none.
  virtual std::optional<std::string> linkTarget(const std::filesystem::path& path) = 0;
  /// Whether the entry itself (not what a link points to) is a regular file of the user who
  /// runs this program.
  virtual bool isOwnRegularFile(const std::filesystem::path& path) = 0;
  /// Creates a file that must not exist yet; `taken` is set when it does.
  virtual std::unique_ptr<DiskFile> createNew(const std::filesystem::path& path, DiskError& error,
                                              bool& taken) = 0;
  /// A file without a name in `directory`, where the disk makes such files; otherwise null.
  virtual std::unique_ptr<DiskFile> createUnnamed(const std::filesystem::path& directory) = 0;
  /// Moves `from` over `to` in one step.
  virtual DiskError replace(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  /// Moves `from` to `to`, which must not exist: `taken` is set, and nothing moved, when it
  /// does.
  virtual DiskError moveToNew(const std::filesystem::path& from, const std::filesystem::path& to,
                              bool& taken) = 0;
  /// Gives the file `to` the time stamps (last written, and last read where the system keeps
  /// it) of the file `from`.
  virtual DiskError copyTimes(const std::filesystem::path& from,
                              const std::filesystem::path& to) = 0;
  /// Puts on the disk the entries of `directory`, the names given and moved there. Nothing
  /// where the system cannot (Windows has no way to sync a directory; its moves are written
  /// through).
  virtual DiskError syncDirectory(const std::filesystem::path& directory) = 0;
  /// Whether a new file in `directory` whose bytes were written back (DiskFile::waitWrittenBack)
  /// before its name was given is on the disk as surely as a synced one once the directory is
  /// synced after the name: on the journaled local file systems, where that sync commits the
  /// journal, the new files' records with it, and flushes the disk's cache, and where no name
  /// reaches the journal before the bytes it points to reached the disk.
  virtual bool syncsWithDirectory(const std::filesystem::path& directory) = 0;
  /// Opens the lock file at `path` (see DiskLock), created empty where it is missing and
  /// `create` is set; null, with the reason, where that fails. Neither a link followed nor a
  /// FIFO waited for: anything but a regular file is refused (notARegularFile).
  virtual std::unique_ptr<DiskLock> openLock(const std::filesystem::path& path, bool create,
                                             DiskError& error) = 0;
  /// Opens the lock of `directory` itself, which no other user can plant or take away: on
  /// Linux the directory, locked with flock(2) (unsupported on a file system that locks no
  /// directory); on Windows the lock file `lockName` in it opened with sharing denied, made
  /// where missing for an exclusive lock, or the directory's own handle where that file cannot
  /// be made or opened. Null, with the reason, where the directory cannot be opened for it.
  virtual std::unique_ptr<DiskLock> openDirectoryLock(const std::filesystem::path& directory,
                                                      std::string_view lockName,
                                                      DiskError& error) = 0;
  /// Removes a file; nothing when it is not there.
  virtual void remove(const std::filesystem::path& path) = 0;
  /// Makes a directory whose parent exists; fails when anything of that name is there.
  virtual DiskError createDirectory(const std::filesystem::path& path) = 0;
  /// The path with links followed and "." and ".." gone; empty when that cannot be found.
  virtual std::optional<std::filesystem::path> canonical(const std::filesystem::path& path) = 0;

  /// The machine's own file system.
  static Disk& machine();
};

}  // namespace zantor::host

#pragma once

// The machine's own calls for files, for the file system layer alone: names in the machine's
// form, files opened, created, moved, synced and locked as this kind of system does it.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zantor::host {

struct DiskError;
class DiskLock;

/// The text of a C error number.
std::string errorText(int error);
#if defined(_WIN32)
/// The text of a Windows error number.
std::string windowsErrorText(unsigned long error);
#endif

// The machine's calls behind Disk::machine() (native_sync.cpp, native_lock.cpp).

/// Puts the data of an open file on the disk.
DiskError syncFileData(std::FILE* file);
/// See DiskFile::startWriteBack and DiskFile::waitWrittenBack.
void startFileWriteBack(std::FILE* file);
DiskError waitFileWrittenBack(std::FILE* file);
/// See Disk::syncDirectory and Disk::syncsWithDirectory.
DiskError syncDirectoryEntries(const std::filesystem::path& directory);
bool onJournaledFileSystem(const std::filesystem::path& directory);
/// See Disk::openLock and Disk::openDirectoryLock.
std::unique_ptr<DiskLock> openLockFile(const std::filesystem::path& path, bool create,
                                       DiskError& error);
std::unique_ptr<DiskLock> openDirectoryLockOf(const std::filesystem::path& directory,
                                              std::string_view lockName, DiskError& error);

/// See Disk::moveToNew and Disk::copyTimes (native_moves.cpp).
DiskError moveToNewName(const std::filesystem::path& from, const std::filesystem::path& to,
                        bool& taken);
DiskError copyFileTimes(const std::filesystem::path& from, const std::filesystem::path& to);

/// A name from the BBS world (bytes) as this machine names files.
std::filesystem::path nativeName(std::string_view name);
/// A name from a directory listing as bytes; empty when no name from the BBS world can be
/// that one.
std::optional<std::string> narrowName(const std::filesystem::path& name);

/// Whether a directory listing on this machine may leave names out (see FileSystem).
#if defined(_WIN32)
// Windows folds the case of names itself, so its listings keep every name.
inline constexpr bool listingsMayLeaveNamesOut = false;
#else
inline constexpr bool listingsMayLeaveNamesOut = true;
#endif

}  // namespace zantor::host

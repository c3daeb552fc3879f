#pragma once

// A file replaced whole: written aside and moved over the old one only when complete, and left
// alone when its bytes are the same (see FileSystem::createReplacing, which makes it).

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/disk.h"
#include "host/native_file.h"
#include "host/sha256.h"
#include "host/text.h"
#include "host/written_record.h"

namespace zantor::host {

class FileSystem;

/// A file's bytes as a successful commit left them (see FileSystem::setFinishedFileSink).
struct FinishedFile {
  std::string name;          ///< its name in its directory, as found there or created
  std::string bytes;         ///< every byte written, line ends as written
  bool upToDate = false;     ///< the file there held these bytes already
  bool leftInPlace = false;  ///< the file there is not the program's own and stays as it is
};

/// Told of each replacement file once it is committed, on the thread that commits it.
using FinishedFileSink = std::function<void(FinishedFile&)>;

/// A file written under a temporary name beside its target (on Linux, without a name) and
/// moved over the target by commit(), so that the target is either the old file or the
/// complete new one. Dropped without a successful commit, it removes the temporary file and
/// leaves the target alone.
///
/// While the bytes written match those of the file there, block by block, nothing is written
/// at all; a target that ends up with the same bytes is left as it is (its inode, time stamps,
/// owner and mode). At the first difference the new file is made, with the owner, group and
/// permission bits of the old one, and the bytes that matched are copied into it from the
/// old file. For a file system that only checks (FileSystem::setCheckOnly) nothing is ever
/// made: the commit tells whether the target would change.
///
/// A new file's bytes are on the disk itself before the target's name points to them: their
/// write-back is started when the file is finished (on the thread that finished it), and
/// waited for before the name is given, by a sync of the file, or, on the file systems where
/// the sync of the directory after the names puts them on the disk (Disk::syncsWithDirectory),
/// by the wait for the write-back alone (see FileSystem::syncNamedDirectories for the names).
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ReplacementFile(ReplacementFile&& other) noexcept = default;
  ReplacementFile& operator=(ReplacementFile&& other) noexcept;
  ~ReplacementFile();

  bool isOpen() const { return open_; }
  /// The first error met while creating or writing; empty while all is well.
  const std::string& error() const { return error_; }
  /// Whether that error came from reading the file being replaced, to compare it.
  bool readFailed() const { return readFailed_; }
  /// After a successful commit: the target already held exactly these bytes and was left
  /// alone (false: it was replaced or created, or would have been when only checking).
  bool upToDate() const { return upToDate_; }
  /// For a menu, where names have case: the other spellings of its name that the directory
  /// holds, which the BBS never shows in its place. They are left as they are.
  const std::vector<std::string>& otherSpellings() const { return otherSpellings_; }
  /// After a successful commit: the name, beside the target, under which the file there was
  /// kept before it was replaced (when only checking: would have been); empty when none was.
  const std::string& keptAs() const { return keptAs_; }
  /// After a successful commit: the file there is not the program's own and was left in its
  /// place, nothing written (see OwnFileRule).
  bool leftInPlace() const { return leftInPlace_; }
  /// The target's name in its directory.
  const std::string& targetName() const { return targetName_; }
  /// What the symbolic link at the target points to, where there is one: the link, never
  /// followed, is what the new file replaces.
  const std::optional<std::string>& replacedLink() const { return replacedLink_; }
  /// The target as this machine names it.
  std::filesystem::path targetPath() const;
  /// The same as text for the console, in the bytes of the machine's names.
  std::string targetText() const;
  /// A file of this name beside the target, as text for the console.
  std::string besideText(std::string_view name) const;

  /// Writes the bytes as they are.
  void write(std::string_view bytes) {
    if (bytes.size() <= shortText && bufferSize - used_ >= shortText && open_ && error_.empty()) {
      if (!bytes.empty()) std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
    } else {
      writeLong(bytes);
    }
  }
  /// Writes text in DOS form: every '\n' becomes CR LF.
  void writeText(std::string_view text) {
    // Menus are written a few characters at a time: such pieces go straight into the buffer.
    if (text.size() <= shortText && bufferSize - used_ >= 2 * shortText && open_ &&
        error_.empty()) {
      char* out = buffer_.get() + used_;
      // Most pieces hold no line end; for a literal piece the compiler settles this at once.
      if (text.empty()) return;
      if (std::memchr(text.data(), '\n', text.size()) == nullptr) {
        std::memcpy(out, text.data(), text.size());
        used_ += text.size();
        return;
      }
      for (char c : text) {
        if (c == '\n') *out++ = '\r';
        *out++ = c;
      }
      used_ = static_cast<std::size_t>(out - buffer_.get());
    } else {
      writeLongText(text);
    }
  }
  /// Writes what is left of the bytes and ends the comparison with the old file, so that the
  /// commit has at most the move left: for one thread to do before another commits. Nothing
  /// may be written after it. The commit does it where it was not done.
  void finishWriting();
  /// Puts a finished file's bytes on the disk now, on the thread that calls it, rather than at
  /// the commit: for the worker that finished it, once the write-back of its other files has
  /// started too. A failure is kept for the commit to report.
  void syncAhead() {
    if (finished_ && file_) syncData();
  }
  /// Completes the file and moves it over the target, unless the target holds these bytes
  /// already. False, with error(), when any step failed; the target is then unchanged.
  bool commit();

 private:
  friend class FileSystem;
  bool commitFile();
  static constexpr std::size_t bufferSize = 64 * 1024;
  static constexpr std::size_t shortText = 64;

  void writeLong(std::string_view bytes);
  void writeLongText(std::string_view text);
  // `last`: these are the file's last bytes.
  bool flush(bool last = false);
  // Whether the buffer's bytes are the old file's next ones; false when they are not, or the
  // old file could not be read (error_).
  bool matchesOld(bool last);
  // Makes the new file, with the old one's owner and mode and the bytes that matched.
  bool startNewFile();
  bool copyMatchedBytes();
  void failReading(const std::string& reason);
  // Reads the file there, once it is known to be replaced, and asks the rule whether it is the
  // program's own (see FileSystem::createReplacing).
  void judgeOld();
  // The first kept name not taken beside the target; empty when none is free.
  std::string freeKeptName() const;
  // Copies the file there to the first free kept name; the reason when that fails.
  std::string keepOldFile();
  std::string copyInto(DiskFile& from, DiskFile& to);
  // The committed file in the record of written files (in its journal before its name).
  void noteWritten();
  void journalWritten();
  WrittenEntry writtenEntry();
  bool commitUnnamed();
  // Puts the new file's bytes on the disk before its name, unless they are already: false, with
  // error_, when that fails.
  bool syncData();
  // Names an unnamed file (see createUnnamed); the reason when that fails.
  std::string nameUnnamed();
  void discard();

  std::unique_ptr<DiskFile> file_;  // the new file; none while the bytes match the old file's
  FileSystem* fileSystem_ = nullptr;
  std::filesystem::path directory_;
  std::string targetName_;
  std::vector<std::string> otherSpellings_;
  std::filesystem::path temporaryPath_;
  bool unnamed_ = false;  // created without a name, which the commit gives it
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::string error_;
  std::unique_ptr<DiskFile> old_;  // the file being replaced, while compared or copied from
  FileFacts oldFacts_;
  std::unique_ptr<char[]> oldBuffer_;  // a block of the old file, made when first needed
  std::uint64_t matched_ = 0;          // the bytes known to equal the old file's first ones
  OwnFileRule rule_;                   // see FileSystem::createReplacing
  bool judged_ = false;                // the file there was read to tell whose it is
  bool keepOld_ = false;      // the file there is not the program's own: kept before it is replaced
  bool leftInPlace_ = false;  // the file there is not the program's own: left as it is
  bool hashing_ = false;      // the bytes are hashed for the record of written files
  Sha256 hash_;
  std::uint64_t hashed_ = 0;
  std::optional<Sha256Digest> digest_;
  std::string keptAs_;
  bool open_ = false;
  bool differs_ = false;   // the new bytes are not the old file's
  bool finished_ = false;  // see finishWriting
  bool checkOnly_ = false;
  bool upToDate_ = false;
  bool readFailed_ = false;
  std::optional<std::string> replacedLink_;
  bool synced_ = false;       // the new file's bytes are on the disk, or that failed
  bool byDirectory_ = false;  // made durable by its directory's sync (see syncsWithDirectory)
  bool keepsBytes_ = false;   // for the file system's finished-file sink
  std::string kept_;
};

/// The target of a temporary name that files are written under before they replace their
/// targets: "." followed by the target's name, ".zt" and a decimal number; none for any other
/// name.
std::optional<std::string_view> leftoverTarget(std::string_view name);

}  // namespace zantor::host

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/file_system.h"
#include "host/host.h"
#include "menus/asc_columns.h"

namespace zantor {

/// Size of the block in which a header or background file is copied.
constexpr std::size_t menuHeadBlockSize = 250;

/// The longest header or background file that MenuHeads keeps, in characters as copied.
constexpr std::size_t menuHeadKeptSize = 64 * 1024;

/// Writes the heads of a menu pair: <headBase>.ASC and <headBase>.RIP from the current
/// directory copied as DOS text (up to their first Ctrl-Z), or, where a file does not exist,
/// the clear-screen code and the default RIP scene. A file that exists but cannot be read
/// ends the run.
void writeMenuHead(std::string_view headBase, host::ReplacementFile& ascFile,
                   host::ReplacementFile& ripFile, Host& host);

/// The clear-screen code: the head of an ASC menu without a header file.
inline constexpr std::string_view defaultAscHead = "\1l";

/// The heads of one kind of menu, for all the menus of that kind that an area has, written as
/// writeMenuHead writes them. Each file is looked for at the first menu. What it holds, or that
/// it is missing, is kept for the later menus when it copies to at most menuHeadKeptSize
/// characters: nothing in a run writes a header or background file, so a new read would give
/// the same. A longer file is copied anew for every menu. The narrow form of an ASC menu takes
/// <headBase>.40COL.ASC for its head, or the clear-screen code: never the head of the wider
/// screens. It is looked for at the first menu as well.
class MenuHeads {
 public:
  explicit MenuHeads(std::string_view headBase) : headBase_(headBase) {}

  /// `ascColumns`, when given, measures the ASC head as it is written.
  void write(host::ReplacementFile& ascFile, host::ReplacementFile& ripFile, Host& host,
             AscColumns* ascColumns = nullptr);
  /// The head of a narrow form, once write() has been called.
  void writeNarrow(host::ReplacementFile& narrowFile, Host& host);

  /// Whether writing the heads reads no file any more: each is kept, or known to be missing.
  bool readsNoFile() const;
  /// Write the heads as write() and writeNarrow() do, when readsNoFile(): from several threads
  /// at once.
  void writeKept(host::ReplacementFile& ascFile, host::ReplacementFile& ripFile,
                 AscColumns* ascColumns = nullptr) const;
  void writeNarrowKept(host::ReplacementFile& narrowFile) const;

 private:
  struct Head {
    enum class State { unread, missing, kept, copied };
    State state = State::unread;
    std::string text;    // when kept
    AscColumns columns;  // of the text, or of the fallback when missing
  };
  static void writeKnown(const Head& head, std::string_view fallback, host::ReplacementFile& menu,
                         AscColumns* columns);
  // A head written into `menu`, or only learnt where there is none yet.
  void writeOne(Head& head, std::string_view extension, std::string_view fallback,
                host::ReplacementFile* menu, Host& host, AscColumns* columns);

  std::string headBase_;
  Head asc_;
  Head rip_;
  Head narrow_;
};

/// The RIP scene of a menu without a background file, with '\n' line ends.
std::string_view defaultRipScene();

}  // namespace zantor

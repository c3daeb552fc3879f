#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/file_system.h"
#include "host/host.h"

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

/// The heads of one kind of menu, for all the menus of that kind that an area has, written as
/// writeMenuHead writes them. Each file is looked for at the first menu. What it holds, or that
/// it is missing, is kept for the later menus when it copies to at most menuHeadKeptSize
/// characters: nothing in a run writes a header or background file, so a new read would give
/// the same. A longer file is copied anew for every menu.
class MenuHeads {
 public:
  explicit MenuHeads(std::string_view headBase) : headBase_(headBase) {}

  void write(host::ReplacementFile& ascFile, host::ReplacementFile& ripFile, Host& host);

  /// Whether writing the heads reads no file any more: each is kept, or known to be missing.
  bool readsNoFile() const;
  /// Writes the heads as write() does, when readsNoFile(): from several threads at once.
  void writeKept(host::ReplacementFile& ascFile, host::ReplacementFile& ripFile) const;

 private:
  struct Head {
    enum class State { unread, missing, kept, copied };
    State state = State::unread;
    std::string text;  // when kept
  };
  static void writeKnown(const Head& head, std::string_view fallback, host::ReplacementFile& menu);
  void writeOne(Head& head, std::string_view extension, std::string_view fallback,
                host::ReplacementFile& menu, Host& host);

  std::string headBase_;
  Head asc_;
  Head rip_;
};

/// The RIP scene of a menu without a background file, with '\n' line ends.
std::string_view defaultRipScene();

}  // namespace zantor

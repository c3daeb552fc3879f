#pragma once

// An ASC menu column by column, as a text caller's screen shows it: Synchronet's Ctrl-A codes,
// the @SHOW codes of per-caller blocks and the ANSI sequences a sysop's head may hold take no
// column.

#include <cstddef>
#include <string>
#include <string_view>

namespace zantor {

/// The width of the screens that a menu's narrow form, <name>.40COL.ASC, is written for:
/// Synchronet shows it, before <name>.ASC, to callers with exactly that many columns.
inline constexpr std::size_t narrowColumns = 40;

/// The widest line of ASC text as the BBS sends it, fed in order piece by piece (a code may
/// be split between pieces; an @SHOW code is one piece, as the writer writes it).
class AscColumns {
 public:
  void feed(std::string_view text);
  /// The most columns any line has taken so far.
  std::size_t widest() const { return widest_; }

 private:
  enum class State { text, ctrlA, escape, sequence };
  State state_ = State::text;
  std::size_t column_ = 0;
  std::size_t widest_ = 0;
};

/// The columns of the widest line of `text`.
std::size_t visibleColumns(std::string_view text);

/// The longest start of `text` that takes at most `columns`, never cut inside a Ctrl-A code;
/// the codes right after its last character are kept with it.
std::string_view fittingColumns(std::string_view text, std::size_t columns);

/// Whether `text` cut at `at` leaves each of its Ctrl-A codes whole.
bool cutsBetweenCodes(std::string_view text, std::size_t at);

/// What a caller sees of `text` on one line: its characters without the codes, the blanks at
/// the end dropped. Two names that give the same look alike on the screen.
std::string shownAscText(std::string_view text);

}  // namespace zantor

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

// Synchronet (3.19 and later) shows the text after @SHOW:<requirement>@ only to callers who
// meet the requirement, up to the next @SHOW@. These functions turn the access requirements of
// a list's entries into one block per pattern of met and unmet requirements, each holding the
// list exactly as a caller of that pattern sees it and numbers it. Each requirement is written
// without blanks from the stream it compiles to (requirement_syntax), so that the BBS compiles
// the code to what it compiles the stored requirement to.

/// The closing code of a block.
inline constexpr std::string_view showEnd = "@SHOW@";
/// The most characters of an @-code, from its first '@' to its last.
inline constexpr std::size_t maxShowCodeLength = 121;
/// The most blocks written for one list; more falls back to the one list for everyone.
inline constexpr std::size_t maxCallerPatterns = 16;

/// The length of the span from the '@' at `at` that Synchronet 3.20 and older take for an
/// @-code (and expand, where it is one they know, a number standing for a string of their own
/// text table): up to the next '@' within 127 characters with no blank between, line ends and
/// tabs not counting as blanks. 0 when there is none.
std::size_t oldAtCodeLength(std::string_view text, std::size_t at);

/// A stored access requirement (`LEVEL 90 OR REST Q`, `USER=1`, `TIME 22:00`) in the
/// blank-free form an @-code can hold (`LEVEL90&OR&RESTQ`, `USER=1`, `TIME22:00`), which
/// Synchronet compiles to the same stream. Nothing when it is blank or nothing the BBS knows,
/// when the BBS itself does not read it whole (a sign without its term, `$Z`, a nest misread),
/// or when the written form cannot stand in an @-code (a word holding '@', a blank or '|').
std::optional<std::string> showableRequirement(std::string_view requirement);

/// The negation of a requirement in blank-free form: `!SYSOP`, `!USER=1`, or `!(R)` for
/// anything longer.
std::string negatedRequirement(std::string_view showable);

/// The conjunction of each requirement (blank-free form) when `met[i]`, else its negation:
/// `(R1)&!(R2)`, written so that Synchronet's reader reads every nest as written (a negation
/// turned round term by term, one requirement left unnested at the end, where that is needed).
/// Empty when there are no requirements, or when no such form exists.
std::string blockCondition(const std::vector<std::string>& showables, const std::vector<bool>& met);

/// `@SHOW:<condition>@`; nothing when the code would break a rule of the @-code parser: empty,
/// a blank, '|' or '@' inside, or longer than `maxShowCodeLength`.
std::optional<std::string> showCode(std::string_view condition);

/// Who may see an entry of a list. A group of a top menu is seen by callers who meet its own
/// requirement and at least one of its entries' requirements (Synchronet lists only groups that
/// hold an entry the caller may use); a group with no entries is seen by nobody.
struct EntryAccess {
  std::string requirement;                                     ///< as stored; empty: unrestricted
  std::optional<std::vector<std::string>> memberRequirements;  ///< a group's entries', as stored
};

/// One block: the list as every caller with exactly this combination of met requirements sees it.
struct CallerPattern {
  std::vector<bool> met;             ///< per distinct requirement
  std::vector<std::size_t> entries;  ///< indexes into the list; the caller's number is position + 1
  std::string condition;             ///< blank-free, as showCode() takes it
  std::string code;                  ///< `@SHOW:<condition>@`, which opens the block
};

enum class PatternOutcome {
  sameForAll,             ///< every caller sees the whole list
  perCaller,              ///< numbering differs; `patterns` holds the blocks
  unwritableRequirement,  ///< numbering differs, but `refused` cannot be written in a code
  tooManyPatterns,        ///< numbering differs, but it would take more than maxCallerPatterns
  conditionTooLong,       ///< numbering differs, but a block's code would pass maxShowCodeLength
  nestsMisread,           ///< numbering differs, but a block's nests would be misread
};

struct CallerPatterns {
  PatternOutcome outcome = PatternOutcome::sameForAll;
  std::vector<std::string> requirements;  ///< distinct, blank-free, in order of first use
  std::vector<CallerPattern> patterns;    ///< 2^requirements.size() of them, when perCaller
  std::string refused;                    ///< the requirement as stored, when unwritable
  bool refusedByTheBbs = false;           ///< the BBS itself does not read `refused` whole
};

/// The blocks of a plain list (sub-boards, directories, sections, programs), given each
/// entry's requirement as stored, in list order.
CallerPatterns listCallerPatterns(const std::vector<std::string>& requirements);

/// The blocks of any list, groups of a top menu included.
CallerPatterns callerPatterns(const std::vector<EntryAccess>& entries);

/// For each pattern, the index of the entry at `position` (from 1) of that caller's list, or
/// nothing when his list is shorter: what `text<position>` must hold for him.
std::vector<std::optional<std::size_t>> entriesAtPosition(const CallerPatterns& patterns,
                                                          std::size_t position);

}  // namespace zantor

#pragma once

// An access requirement evaluated for a given caller as Synchronet evaluates it when it shows
// a menu: what each kind of caller receives of a file written in per-caller blocks.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

/// What Synchronet knows of a caller when it checks an access requirement, at the moment a
/// menu is shown to him.
struct SampleCaller {
  std::string name;  ///< what the tests call him
  int level = 0;
  std::string flags[4];      ///< letters of flag sets 1 to 4
  std::string restrictions;  ///< letters; G makes a guest account
  int age = 30;
  bool ansi = false;
  bool rip = false;
  bool expert = false;
  int number = 2;  ///< his user number; 1 is the sysop's account
  std::string alias = "CALLER";
  std::string exemptions;  ///< letters
  char sex = 'M';
  std::string charset = "CP437";  ///< CP437, UTF8, ASCII or PETSCII
  std::string terminal = "ANSI";
  std::string language;  ///< empty: the board's own
  std::string shell = "DEFAULT";
  int columns = 80;
  int rows = 24;
  int node = 1;
  int logons = 10;
  int minutesLeft = 60;  ///< of his time on this call
  int minutesUsed = 5;
  int clock = 12 * 60;  ///< the time of day, in minutes after midnight
  int weekday = 3;      ///< 0 is Sunday
  std::string subCode;  ///< the internal code of his current sub-board
  std::string dirCode;  ///< and of his current directory
};

/// Level 50, level 90 with restriction Q, a guest, the sysop (user 1), and callers that tell
/// the rest of the keywords apart: flags, ages, user numbers, terminals, the time of day and
/// the week, current areas.
std::vector<SampleCaller> sampleCallers();

/// Whether `caller` meets `requirement`, compiled as Synchronet compiles one (stored with
/// blanks or written blank-free in an @-code) and evaluated as it evaluates one: left to right
/// without precedence, a nest that stops early left at the next ')' or zero byte of the
/// compiled stream. Nothing when the reading breaks down (a sign with no term after it, `$Z`,
/// which takes its argument from what follows) or the keyword asks about what a sample
/// caller does not hold (the host system, transfer ratios, chance).
std::optional<bool> meetsRequirement(std::string_view requirement, const SampleCaller& caller);

/// The bytes of a menu file that `caller` receives, as Synchronet expands its show codes: the
/// text after `@SHOW:<requirement>@` only when he meets the requirement, up to the next
/// `@SHOW@` or show code (which replaces it) or the end. Nothing when a requirement cannot be
/// evaluated (see meetsRequirement).
std::optional<std::string> receivedBy(std::string_view menuFile, const SampleCaller& caller);

}  // namespace zantor

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

/// What Synchronet knows of a caller when it checks an access requirement.
struct SampleCaller {
  std::string name;
  int level = 0;
  std::string flags[4];      ///< letters of flag sets 1 to 4
  std::string restrictions;  ///< letters; G makes a guest account
  int age = 30;
  bool ansi = false;
  bool rip = false;
  bool expert = false;
};

/// Level 50, level 90 with restriction Q, a guest, the sysop, and callers that tell the rest
/// of the keywords apart.
std::vector<SampleCaller> sampleCallers();

/// Whether `caller` meets `requirement`, read as Synchronet reads one (stored with blanks or
/// written blank-free in an @-code) and evaluated left to right without precedence, nests as
/// Synchronet reads them; `$Z` as REST, its documented meaning. Nothing when the reading breaks
/// down (a join with no term after it, a keyword without its argument) or is not modelled (`=`).
std::optional<bool> meetsRequirement(std::string_view requirement, const SampleCaller& caller);

/// The bytes of a menu file that `caller` receives, as Synchronet expands its show codes: the
/// text after `@SHOW:<requirement>@` only when he meets the requirement, up to the next
/// `@SHOW@` or show code (which replaces it) or the end. Nothing when a requirement cannot be
/// evaluated (see meetsRequirement).
std::optional<std::string> receivedBy(std::string_view menuFile, const SampleCaller& caller);

}  // namespace zantor

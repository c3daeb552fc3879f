#pragma once

// Which Synchronet a board runs. The configuration does not say (no version key in .ini or
// .cnf); the BBS module itself does: it carries its version notice, "Synchronet BBS for
// Linux  Version 3.21", which the BBS shows for its VER command, in EXEC\ under the Synchronet
// directory (libsbbs.so beside sbbs on Linux and the other Unixes, sbbs.dll on Windows; a
// statically linked sbbs holds it itself).

#include <optional>
#include <string_view>

#include "host/byte_source.h"
#include "host/host.h"
#include "settings/config.h"

namespace zantor {

/// Versions as 100 × major + minor: 3.20 is 320.
inline constexpr int anyOldVersion = 0;
inline constexpr int anyNewVersion = 9999;

/// The versions a board may run: every version from `oldest` to `newest`.
struct SynchronetVersions {
  int oldest = anyOldVersion;
  int newest = anyNewVersion;

  static constexpr SynchronetVersions exactly(int version) { return {version, version}; }
  constexpr bool known() const { return oldest == newest; }
  /// Whether some version from `low` to `high` may be the board's.
  constexpr bool mayBe(int low, int high = anyNewVersion) const {
    return oldest <= high && low <= newest;
  }
  /// Whether every version the board may run lies from `low` to `high`.
  constexpr bool surely(int low, int high = anyNewVersion) const {
    return low <= oldest && newest <= high;
  }
};

/// "3.21", "3.21e" or "v3.20": 321, 320; nothing for anything else.
std::optional<int> parseSynchronetVersion(std::string_view text);

/// The version in the first version notice that `bytes` hold ("Synchronet BBS for ",
/// the platform, "  Version 3.21"); nothing when they hold none.
std::optional<int> versionInNotice(host::ByteSource& bytes);

/// The BBS module's version: that of the first of EXEC\LIBSBBS.SO, SBBS.DLL, SBBS and SBBS.EXE
/// that holds a notice; nothing when none does (or none can be read).
std::optional<int> detectSynchronetVersion(const Config& config, Host& host);

/// What a run knows: the version `chosen` on the command line, else the one detected, else
/// what the form of the configuration tells (an .ini one is 3.20 or later, a .cnf one 3.19
/// or older).
SynchronetVersions synchronetVersions(std::optional<int> chosen, std::optional<int> detected,
                                      bool fromIni);

}  // namespace zantor

#pragma once

// The files that the BBS shows in place of the menus written, by Synchronet version and kind
// of caller.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bbsdata/synchronet_version.h"
#include "host/host.h"
#include "settings/config.h"

namespace zantor {

/// Warns of the files that the BBS shows in place of written menus: a .mon, .ans, .seq or .msg
/// of a menu's name in the menu directory, any menu of its name in Synchronet's
/// MODS\TEXT\MENU\ (read since 3.21: by 3.21 only for the extensions whose plain
/// <name>.<ext> is there exactly as the BBS spells it, lower case where names have case; since
/// 3.22 before the menu directory whatever the extension and case), the variants for callers
/// of a terminal width (<name>.<N>col.<ext>, exactly N columns, and, since 3.20,
/// <name>.c<N>.<ext>, N columns or more) in either, and any of these in a language's folder of
/// either (MENU\<language>\), which the BBS tries first for callers of that language. Each
/// warning names the callers it concerns: by the kind of terminal (.rip RIP, .mon ANSI without
/// colour, .ans ANSI, .seq PETSCII, .msg all but plain ASCII; a RIP caller gets a .ans, .msg or
/// .asc of MODS\TEXT\MENU\ in place of the .RIP since 3.22), width and language, and, where
/// `versions` leave it open, the versions it holds for. Where to look is settled once for the
/// menus of a run.
class ShadowingMenus {
 public:
  ShadowingMenus(const Config& config, Host& host, SynchronetVersions versions = {});

  /// Warns for menu `stem` (as the menu writer names it, "GRPS", "SUBS1") of each such file
  /// the BBS shows to some callers, in the order it looks. With `narrowFormSettled`, the menu
  /// directory's <stem>.40COL.ASC is left out: the run has written it as the menu's narrow
  /// form, or told of it already.
  void warnFor(std::string_view stem, bool narrowFormSettled = false);

  /// The file the BBS sends in place of menu `stem`'s .RIP (`rip`: to a RIP caller) or .ASC
  /// (to an ANSI caller with colour), of 80 columns and no language of his own, with the
  /// newest of the versions: its path as the disk names it, and why, in words ("shown by the
  /// BBS in place of GRPS.ASC to callers with 80 columns or more"). None where the BBS sends
  /// the menu written. With `columns` of narrowColumns, in place of the narrow form
  /// (<stem>.40COL.ASC) to such a caller: none where the BBS sends the narrow form.
  struct ShownInstead {
    std::string path;
    std::string why;
  };
  std::optional<ShownInstead> shownInstead(std::string_view stem, bool rip,
                                           unsigned columns = 80) const;

 private:
  // A file of a menu's name, where the BBS finds it.
  // Small: the menu directory of a large board holds a narrow form for each of thousands of
  // menus.
  struct Hider {
    std::string stem;        // in lower case
    std::string name;        // as it is in its folder
    std::uint32_t folder;    // the folder's place in the order the BBS looks
    std::uint8_t extension;  // the extension's place in the order the BBS looks
    std::int8_t variant;     // 0: <N>col, 1: c<N>, 2: the plain name, shown to every width
    std::uint32_t columns;   // the N of a variant
    bool spelt;              // named exactly as the BBS asks for it
  };
  struct Folder {
    std::string directory;
    std::size_t chain;     // the folders tried for the same callers share it
    std::string language;  // empty outside a language's folder
    bool mods;             // under MODS\TEXT\MENU\, which the BBS reads since 3.21
    bool ours;             // where the menus are written
  };
  struct Shown;
  void addFolder(std::string directory, std::size_t chain, std::string language, bool mods,
                 bool ours);
  void walk(std::span<const Hider> hiders, int versionClass, std::size_t chain, unsigned kind,
            std::vector<Shown>& shown) const;
  // Those of `stem`, in the order the BBS looks; empty for most.
  std::span<const Hider> hidersOf(std::string_view stem) const;
  std::string pathOf(const Hider& hider) const {
    return folders_[hider.folder].directory + hider.name;
  }

  Host& host_;
  SynchronetVersions versions_;
  std::string menuDirectory_;
  std::vector<Folder> folders_;
  // By the lower-case stem, each stem's in the order the BBS looks: most runs find none, so a
  // run of thousands of menus asks the disk for nothing.
  std::vector<Hider> hiders_;
};

}  // namespace zantor

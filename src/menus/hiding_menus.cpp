#include "menus/hiding_menus.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <tuple>

#include "host/messages.h"
#include "host/text.h"
#include "menus/asc_columns.h"

namespace zantor {

namespace {

// The extensions of a menu's files, in the order the BBS looks for them.
constexpr std::array<std::string_view, 6> lookedUp = {".RIP", ".MON", ".ANS",
                                                      ".SEQ", ".MSG", ".ASC"};

// The parts of a file name that the BBS may show for a menu: <stem>.<ext>, <stem>.<N>col.<ext>
// or <stem>.c<N>.<ext>.
struct MenuFileName {
  std::string stem;  // in lower case
  std::size_t extension;
  int variant;  // as in ShadowingMenus::Hider
  unsigned columns;
};

std::optional<unsigned> columnsIn(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  unsigned columns = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    columns = columns * 10 + static_cast<unsigned>(c - '0');
  }
  return columns;
}

std::optional<MenuFileName> menuFileName(std::string_view name) {
  // Every extension here is "." and three letters: most names fail at the dot.
  if (name.size() < 5 || name[name.size() - 4] != '.') return std::nullopt;
  const std::string_view extension = name.substr(name.size() - 4);
  auto known = std::find_if(lookedUp.begin(), lookedUp.end(), [&](std::string_view e) {
    return host::equalsIgnoringAsciiCase(e, extension);
  });
  if (known == lookedUp.end()) return std::nullopt;
  MenuFileName parts{{}, static_cast<std::size_t>(known - lookedUp.begin()), 2, 0};
  std::string_view stem = name.substr(0, name.size() - 4);
  const std::size_t dot = stem.rfind('.');
  if (dot != std::string_view::npos && dot > 0) {
    const std::string_view width = stem.substr(dot + 1);
    std::optional<unsigned> columns;
    if (width.size() > 3 && host::equalsIgnoringAsciiCase(width.substr(width.size() - 3), "col")) {
      columns = columnsIn(width.substr(0, width.size() - 3));
      parts.variant = 0;
    } else if (width.size() > 1 && (width[0] == 'c' || width[0] == 'C')) {
      columns = columnsIn(width.substr(1));
      parts.variant = 1;
    }
    if (columns) {
      parts.columns = *columns;
      stem = stem.substr(0, dot);
    } else {
      parts.variant = 2;
    }
  }
  if (stem.empty()) return std::nullopt;
  parts.stem = host::asciiLowerCase(stem);
  return parts;
}

// The kinds of caller, each with the extensions the BBS tries for him in order (indexes into
// lookedUp). A RIP caller has a colour ANSI terminal too; a plain-ASCII one is tried for .asc
// before .msg.
enum Kind : unsigned {
  ripCaller = 1,
  ansiCaller = 2,
  monoCaller = 4,
  petsciiCaller = 8,
  asciiCaller = 16
};
struct KindRow {
  Kind kind;
  std::array<int, 4> extensions;  // -1: no more
};
constexpr std::array<KindRow, 5> kinds = {{
    {ripCaller, {0, 2, 4, 5}},
    {ansiCaller, {2, 4, 5, -1}},
    {monoCaller, {1, 2, 4, 5}},
    {petsciiCaller, {3, 4, 5, -1}},
    {asciiCaller, {5, 4, -1, -1}},
}};
constexpr std::size_t ripExtension = 0;
constexpr std::size_t ascExtension = 5;

// The versions whose rules differ: 3.19 and older, 3.20 (the c<N> variants), 3.21 (MODS\ per
// extension), 3.22 and later (MODS\ first, whatever the case).
constexpr std::array<std::pair<int, int>, 4> versionClasses = {
    {{anyOldVersion, 319}, {320, 320}, {321, 321}, {322, anyNewVersion}}};

std::string versionsText(unsigned classes, unsigned possible) {
  if (classes == possible) return {};
  int low = 0;
  while (!(classes & (1u << low))) ++low;
  int high = 3;
  while (!(classes & (1u << high))) --high;
  constexpr std::array<std::string_view, 4> first = {"", "3.20", "3.21", "3.22"};
  constexpr std::array<std::string_view, 4> last = {"3.19", "3.20", "3.21", ""};
  std::string text = "Synchronet ";
  if (high == 3) return text + std::string(first[static_cast<std::size_t>(low)]) + " and later";
  if (low == 0) return text + std::string(last[static_cast<std::size_t>(high)]) + " and older";
  if (low == high) return text + std::string(first[static_cast<std::size_t>(low)]);
  return text + std::string(first[static_cast<std::size_t>(low)]) + " to " +
         std::string(last[static_cast<std::size_t>(high)]);
}

// The callers a file is shown to, for the warning: nothing where it is every caller.
std::string shownTo(unsigned callers, std::string_view language, int variant, unsigned columns) {
  std::vector<std::string_view> kindsShown;
  if (callers == ripCaller) kindsShown.push_back("RIP callers");
  if (callers & ansiCaller && callers & monoCaller) {
    kindsShown.push_back("ANSI callers");
  } else if (callers & ansiCaller) {
    kindsShown.push_back("ANSI callers with colour");
  } else if (callers & monoCaller) {
    kindsShown.push_back("ANSI callers without colour");
  }
  if (callers & petsciiCaller) kindsShown.push_back("PETSCII callers");
  if (callers & asciiCaller) kindsShown.push_back("plain-ASCII callers");
  const bool everyKind = callers == (ansiCaller | monoCaller | petsciiCaller | asciiCaller);
  std::string who;
  if (!everyKind) {
    for (std::size_t k = 0; k < kindsShown.size(); ++k) {
      if (k > 0) who += " and ";
      who += kindsShown[k];
    }
  }
  if (who.empty() && language.empty() && variant == 2) return {};
  std::string text = " to " + (who.empty() ? std::string("callers") : who);
  if (!language.empty()) text += " whose language is " + std::string(language);
  if (variant == 2) return text;
  text += language.empty() ? " with " : ", with ";
  if (variant == 0) text += "exactly ";
  text += std::to_string(columns);
  text += variant == 0 ? " columns" : " columns or more";
  return text;
}

}  // namespace

// What one file is shown in place of: by kind of caller and version, for the warning.
struct ShadowingMenus::Shown {
  std::size_t hider;
  bool rip;  // in place of the .RIP menu, else the .ASC
  unsigned callers = 0;
  unsigned classes = 0;
};

ShadowingMenus::ShadowingMenus(const Config& config, Host& host, SynchronetVersions versions)
    : host_(host), versions_(versions), menuDirectory_(config.menuDirectory.str()) {
  const std::string& menuDirectory = menuDirectory_;
  const std::string mods = config.synchronetPath.str() + "MODS\\TEXT\\MENU\\";
  std::optional<std::filesystem::path> modsId = host.files.identityOf(mods);
  // Where the menus are written to MODS\TEXT\MENU\ itself, its .ASC and .RIP are these.
  const bool modsIsOurs = modsId && modsId == host.files.identityOf(menuDirectory);
  std::vector<std::pair<std::string, bool>> bases;
  if (modsId) bases.emplace_back(mods, true);
  if (!modsIsOurs) bases.emplace_back(menuDirectory, false);
  // The languages' folders come first, each language's tried for its callers alone.
  struct LanguageFolder {
    std::string folder;
    std::string name;
    bool mods;
  };
  std::map<std::string, std::vector<LanguageFolder>> languages;
  for (const auto& [base, underMods] : bases) {
    std::vector<std::string> names = host.files.namesIn(base);
    const char separator = base.empty() || base.back() != '/' ? '\\' : '/';
    for (const std::string& name : names) {
      // A menu's name has an extension; a folder of a language has none.
      if (name.find('.') != std::string::npos) continue;
      std::string folder = base + name + separator;
      if (!host.files.namesIn(folder).empty()) {
        languages[host::asciiLowerCase(name)].push_back({std::move(folder), name, underMods});
      }
    }
  }
  std::size_t chain = 0;
  for (auto& [language, folders] : languages) {
    ++chain;
    for (LanguageFolder& f : folders) addFolder(std::move(f.folder), chain, f.name, f.mods, false);
  }
  if (modsId) addFolder(mods, 0, {}, !modsIsOurs, modsIsOurs);
  if (!modsIsOurs) addFolder(menuDirectory, 0, {}, false, true);
  // Of two names that differ only in case the BBS takes the one spelt as it asks first.
  std::stable_sort(hiders_.begin(), hiders_.end(), [](const Hider& a, const Hider& b) {
    return std::tie(a.stem, a.folder, a.extension, a.variant, a.columns, b.spelt) <
           std::tie(b.stem, b.folder, b.extension, b.variant, b.columns, a.spelt);
  });
  hiders_.shrink_to_fit();
}

std::span<const ShadowingMenus::Hider> ShadowingMenus::hidersOf(std::string_view stem) const {
  const std::string key = host::asciiLowerCase(stem);
  auto first = std::lower_bound(hiders_.begin(), hiders_.end(), key,
                                [](const Hider& h, const std::string& k) { return h.stem < k; });
  auto last = first;
  while (last != hiders_.end() && last->stem == key) ++last;
  return {first, last};
}

void ShadowingMenus::addFolder(std::string directory, std::size_t chain, std::string language,
                               bool mods, bool ours) {
  const std::size_t folder = folders_.size();
  for (const std::string& name : host_.files.namesIn(directory)) {
    std::optional<MenuFileName> parts = menuFileName(name);
    if (!parts) continue;
    // The menu directory's own .ASC and .RIP are the menus written there.
    if (ours && parts->variant == 2 &&
        (parts->extension == ripExtension || parts->extension == ascExtension)) {
      continue;
    }
    // The BBS asks for the menu's name in lower case; where names have case, only that
    // spelling is the name as spelt.
    const bool spelt = !host_.files.namesHaveCase() || name == host::asciiLowerCase(name);
    hiders_.push_back({parts->stem, name, static_cast<std::uint32_t>(folder),
                       static_cast<std::uint8_t>(parts->extension),
                       static_cast<std::int8_t>(parts->variant),
                       static_cast<std::uint32_t>(parts->columns), spelt});
  }
  folders_.push_back({std::move(directory), chain, std::move(language), mods, ours});
}

void ShadowingMenus::walk(std::span<const Hider> hiders, int versionClass, std::size_t chain,
                          unsigned kind, std::vector<Shown>& shown) const {
  const bool readsMods = versionClass >= 2;
  const bool readsWidthOrMore = versionClass >= 1;
  const KindRow& row =
      *std::find_if(kinds.begin(), kinds.end(), [&](const KindRow& r) { return r.kind == kind; });
  const std::size_t ourExtension = kind == ripCaller ? ripExtension : ascExtension;
  // The files of one folder and extension in the order the BBS tries them; true once one is
  // shown to every width (or the written menu is reached), after which nothing more is.
  auto tryFiles = [&](std::size_t folder, std::size_t extension) {
    for (std::size_t h = 0; h < hiders.size(); ++h) {
      const Hider& hider = hiders[h];
      if (hider.folder != folder || hider.extension != extension) continue;
      if (hider.variant == 1 && !readsWidthOrMore) continue;
      auto same = std::find_if(shown.begin(), shown.end(), [&](const Shown& s) {
        return s.hider == h && s.rip == (kind == ripCaller);
      });
      if (same == shown.end()) {
        shown.push_back({h, kind == ripCaller});
        same = shown.end() - 1;
      }
      same->callers |= kind;
      same->classes |= 1u << versionClass;
      if (hider.variant == 2) return true;
    }
    return folders_[folder].ours && extension == ourExtension;
  };
  std::vector<std::size_t> folders;
  for (std::size_t f = 0; f < folders_.size(); ++f) {
    if (folders_[f].chain == chain && (!folders_[f].mods || readsMods)) folders.push_back(f);
  }
  if (versionClass == 2 && chain == 0) {
    // 3.21 takes MODS\TEXT\MENU\ for an extension only where the plain name is there as spelt.
    auto ours = std::find_if(folders.begin(), folders.end(),
                             [&](std::size_t f) { return folders_[f].ours; });
    for (int extension : row.extensions) {
      if (extension < 0) break;
      const auto e = static_cast<std::size_t>(extension);
      std::size_t folder = ours == folders.end() ? folders_.size() : *ours;
      for (const Hider& hider : hiders) {
        if (folders_[hider.folder].mods && folders_[hider.folder].chain == 0 &&
            hider.extension == e && hider.variant == 2 && hider.spelt) {
          folder = hider.folder;
        }
      }
      if (folder < folders_.size() && tryFiles(folder, e)) return;
    }
    return;
  }
  for (std::size_t folder : folders) {
    for (int extension : row.extensions) {
      if (extension >= 0 && tryFiles(folder, static_cast<std::size_t>(extension))) return;
    }
  }
}

std::optional<ShadowingMenus::ShownInstead> ShadowingMenus::shownInstead(std::string_view stem,
                                                                         bool rip,
                                                                         unsigned columns) const {
  const std::span<const Hider> hiders = hidersOf(stem);
  if (hiders.empty()) return std::nullopt;
  int newest = 0;
  for (int c = 0; c < static_cast<int>(versionClasses.size()); ++c) {
    const auto [low, high] = versionClasses[static_cast<std::size_t>(c)];
    if (versions_.mayBe(low, high)) newest = c;
  }
  std::vector<Shown> shown;
  walk(hiders, newest, 0, rip ? ripCaller : ansiCaller, shown);
  // The run writes the narrow form as the first .ASC of the menu directory a narrow caller is
  // tried for: the files there after it are never reached.
  const bool narrow = !rip && columns == narrowColumns;
  // In the order the BBS tries them: the first for a caller of these columns is what he gets.
  for (const Shown& s : shown) {
    const Hider& hider = hiders[s.hider];
    if (narrow && folders_[hider.folder].ours && hider.extension == ascExtension) break;
    if ((hider.variant == 0 && hider.columns != columns) ||
        (hider.variant == 1 && hider.columns > columns)) {
      continue;
    }
    const std::string menu = menuDirectory_ + std::string(stem) +
                             (rip      ? ".RIP"
                              : narrow ? ".40COL.ASC"
                                       : ".ASC");
    return ShownInstead{pathOf(hider), "shown by the BBS in place of " +
                                           host_.files.shownPath(menu, host::NewName::bbsMenu) +
                                           shownTo(s.callers, {}, hider.variant, hider.columns)};
  }
  return std::nullopt;
}

void ShadowingMenus::warnFor(std::string_view stem, bool narrowFormSettled) {
  const std::span<const Hider> hiders = hidersOf(stem);
  if (hiders.empty()) return;
  std::vector<std::size_t> chains;
  for (const Folder& folder : folders_) {
    if (std::find(chains.begin(), chains.end(), folder.chain) == chains.end()) {
      chains.push_back(folder.chain);
    }
  }
  unsigned possible = 0;
  std::vector<Shown> shown;
  for (int c = 0; c < static_cast<int>(versionClasses.size()); ++c) {
    const auto [low, high] = versionClasses[static_cast<std::size_t>(c)];
    if (!versions_.mayBe(low, high)) continue;
    possible |= 1u << c;
    for (std::size_t chain : chains) {
      for (const KindRow& row : kinds) walk(hiders, c, chain, row.kind, shown);
    }
  }
  std::sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
    return std::tie(a.hider, a.rip) < std::tie(b.hider, b.rip);
  });
  for (const Shown& s : shown) {
    const Hider& hider = hiders[s.hider];
    const Folder& folder = folders_[hider.folder];
    if (narrowFormSettled && folder.ours && hider.variant == 0 && hider.columns == narrowColumns &&
        hider.extension == ascExtension) {
      continue;
    }
    // Both as they are on the disk, the written menu as it is named there or will be.
    warnShownInstead(
        host_, host_.files.shownPath(pathOf(hider)),
        host_.files.shownPath(menuDirectory_ + std::string(stem) + (s.rip ? ".RIP" : ".ASC"),
                              host::NewName::bbsMenu),
        shownTo(s.callers, folder.language, hider.variant, hider.columns),
        versionsText(s.classes, possible));
  }
}

}  // namespace zantor

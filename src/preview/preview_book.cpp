#include "preview/preview_book.h"

#include <algorithm>
#include <iterator>

#include "host/text.h"

namespace zantor::preview {

namespace {

bool isWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether `warning` names the menu `stem` as a word of its own.
bool names(std::string_view warning, std::string_view stem) {
  for (std::size_t i = 0; i < warning.size();) {
    std::size_t end = i;
    while (end < warning.size() && isWordCharacter(warning[end])) ++end;
    if (end > i && host::equalsIgnoringAsciiCase(warning.substr(i, end - i), stem)) return true;
    i = end == i ? i + 1 : end;
  }
  return false;
}

}  // namespace

void PreviewBook::handOver() {
  if (areas_.empty()) return;
  PreviewArea& area = areas_.back();
  std::vector<std::string>& pending = pending_.back();
  for (PreviewMenu& menu : open_) {
    // The warnings that name it have come by now: they come before its files or with them.
    for (auto warning = pending.begin(); warning != pending.end();) {
      if (names(*warning, menu.stem)) {
        menu.warnings.push_back(std::move(*warning));
        warning = pending.erase(warning);
      } else {
        ++warning;
      }
    }
    area.menus.push_back(menu);
    if (done_) done_(menu, area);
  }
  open_.clear();
}

void PreviewBook::startArea(std::string title, std::string counts,
                            std::vector<std::string> groupNames) {
  handOver();
  areas_.push_back(PreviewArea{std::move(title), std::move(counts), std::move(groupNames), {}, {}});
  pending_.emplace_back();
}

bool PreviewBook::isNarrowForm(std::string_view stem) {
  constexpr std::string_view suffix = ".40col";
  return stem.size() > suffix.size() &&
         host::equalsIgnoringAsciiCase(stem.substr(stem.size() - suffix.size()), suffix);
}

bool PreviewBook::isMenuFile(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  return host::equalsIgnoringAsciiCase(name.substr(dot), ".rip") ||
         host::equalsIgnoringAsciiCase(name.substr(dot), ".asc");
}

void PreviewBook::addFile(host::FinishedFile& file, std::optional<ShownFile> shown) {
  if (areas_.empty()) return;
  const std::size_t dot = file.name.rfind('.');
  std::string stem = host::asciiUpperCase(file.name.substr(0, dot));
  const std::string_view extension =
      dot == std::string::npos ? std::string_view() : std::string_view(file.name).substr(dot);
  const bool rip = host::equalsIgnoringAsciiCase(extension, ".rip");
  // The run also hands over the colour files it would create.
  if (!rip && !host::equalsIgnoringAsciiCase(extension, ".asc")) return;
  // A narrow form comes after its menu's .ASC and .RIP.
  const bool narrow = !rip && isNarrowForm(stem);
  if (narrow) stem.resize(stem.rfind('.'));
  PreviewMenu* menu = nullptr;
  // A menu's files come before the next menu's; the menus handed over are complete.
  for (PreviewMenu& open : open_) {
    if (open.stem == stem) menu = &open;
  }
  if (!menu) {
    // A new menu: those before it are complete.
    handOver();
    menu = &open_.emplace_back();
    menu->stem = stem;
    std::size_t digits = stem.size();
    while (digits > 0 && stem[digits - 1] >= '0' && stem[digits - 1] <= '9') --digits;
    if (digits < stem.size() && stem.size() - digits < 7)
      menu->number = std::stoi(stem.substr(digits));
  }
  if (narrow) {
    menu->narrow = NarrowForm{file.name, std::move(file.bytes), file.upToDate, file.leftInPlace,
                              std::move(shown)};
    return;
  }
  (rip ? menu->ripName : menu->ascName) = file.name;
  (rip ? menu->hasRip : menu->hasAsc) = true;
  (rip ? menu->rip : menu->asc) = std::move(file.bytes);
  (rip ? menu->ripUpToDate : menu->ascUpToDate) = file.upToDate;
  (rip ? menu->ripLeftInPlace : menu->ascLeftInPlace) = file.leftInPlace;
  (rip ? menu->ripShown : menu->ascShown) = std::move(shown);
  ++files_;
}

void PreviewBook::addWarning(std::string_view text) {
  if (pending_.empty()) {
    general_.emplace_back(text);
  } else {
    pending_.back().emplace_back(text);
  }
}

void PreviewBook::finish() {
  handOver();
  for (std::size_t a = 0; a < areas_.size(); ++a) {
    PreviewArea& area = areas_[a];
    // The top menu is written last; it is listed first. Moved there in place: an area may
    // list 32,767 menus.
    auto byNumber = [](const MenuListing& x, const MenuListing& y) { return x.number < y.number; };
    if (!area.menus.empty() && area.menus.back().number == 0 &&
        std::is_sorted(area.menus.begin(), std::prev(area.menus.end()), byNumber) &&
        (area.menus.size() == 1 || area.menus.front().number > 0)) {
      std::rotate(area.menus.begin(), std::prev(area.menus.end()), area.menus.end());
    } else {
      std::stable_sort(area.menus.begin(), area.menus.end(), byNumber);
    }
    for (std::string& warning : pending_[a]) {
      MenuListing* named = nullptr;
      for (MenuListing& menu : area.menus) {
        if (names(warning, menu.stem)) {
          named = &menu;
          break;
        }
      }
      (named ? named->warnings : area.warnings).push_back(std::move(warning));
    }
    pending_[a].clear();
  }
}

}  // namespace zantor::preview

#include "preview/preview_book.h"

#include <algorithm>

#include "host/text.h"

namespace zantor::preview {

namespace {

bool isWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

void PreviewBook::startArea(std::string title, std::string counts,
                            std::vector<std::string> groupNames) {
  areas_.push_back(PreviewArea{std::move(title), std::move(counts), std::move(groupNames), {}, {}});
  pending_.emplace_back();
}

void PreviewBook::addFile(host::FinishedFile& file) {
  if (areas_.empty()) return;
  const std::size_t dot = file.name.rfind('.');
  const std::string stem = host::asciiUpperCase(file.name.substr(0, dot));
  const std::string_view extension =
      dot == std::string::npos ? std::string_view() : std::string_view(file.name).substr(dot);
  const bool rip = host::equalsIgnoringAsciiCase(extension, ".rip");
  // The run also hands over the colour files it would create, and the narrow forms of menus
  // (<name>.40COL.ASC), which the pages do not draw: they show each menu's 80-column screen.
  if (!rip && !host::equalsIgnoringAsciiCase(extension, ".asc")) return;
  if (stem.ends_with(".40COL")) return;
  std::vector<PreviewMenu>& menus = areas_.back().menus;
  PreviewMenu* menu = nullptr;
  for (PreviewMenu& known : menus) {
    if (known.stem == stem) menu = &known;
  }
  if (!menu) {
    menus.emplace_back();
    menu = &menus.back();
    menu->stem = stem;
    std::size_t digits = stem.size();
    while (digits > 0 && stem[digits - 1] >= '0' && stem[digits - 1] <= '9') --digits;
    if (digits < stem.size() && stem.size() - digits < 7)
      menu->number = std::stoi(stem.substr(digits));
  }
  (rip ? menu->ripName : menu->ascName) = file.name;
  (rip ? menu->rip : menu->asc) = std::move(file.bytes);
  (rip ? menu->ripUpToDate : menu->ascUpToDate) = file.upToDate;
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
  for (std::size_t a = 0; a < areas_.size(); ++a) {
    PreviewArea& area = areas_[a];
    // The top menu is written last; it is listed first.
    std::stable_sort(
        area.menus.begin(), area.menus.end(),
        [](const PreviewMenu& x, const PreviewMenu& y) { return x.number < y.number; });
    for (std::string& warning : pending_[a]) {
      PreviewMenu* named = nullptr;
      for (std::size_t i = 0; i < warning.size() && !named;) {
        std::size_t end = i;
        while (end < warning.size() && isWordCharacter(warning[end])) ++end;
        const std::string word = host::asciiUpperCase(std::string_view(warning).substr(i, end - i));
        for (PreviewMenu& menu : area.menus) {
          if (!word.empty() && menu.stem == word) named = &menu;
        }
        i = end == i ? i + 1 : end;
      }
      (named ? named->warnings : area.warnings).push_back(std::move(warning));
    }
    pending_[a].clear();
  }
}

}  // namespace zantor::preview

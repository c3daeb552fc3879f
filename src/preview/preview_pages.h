#pragma once

// The pages of a preview: one per menu, and the index of all of them.

#include <functional>
#include <string>
#include <string_view>

#include "preview/preview_book.h"
#include "preview/screen_frame.h"

namespace zantor::preview {

/// The file name of a menu's page: "grps.html".
std::string pageName(const MenuListing& menu);

/// What a menu shows, for the index and its page: "top menu", "group 2: Lantern Clubs".
std::string menuRole(const MenuListing& menu, const PreviewArea& area);

/// Where a page goes, a piece at a time.
using PageOut = std::function<void(std::string_view)>;

/// A menu's page: every view of it (one per kind of caller where it holds per-caller blocks),
/// each with its ASC screen and its RIP picture (packed by `encoder`), handed to `out` as it
/// is drawn.
void writeMenuPage(const PreviewMenu& menu, const PreviewArea& area, PngEncoder& encoder,
                   const PageOut& out);

/// The index: the areas, each with its menus, counts, warnings and whether a run would
/// change each file, handed to `out` a piece at a time. `menuDirectory` as the settings name
/// it.
void writeIndexPage(const PreviewBook& book, const std::string& menuDirectory, const PageOut& out);

}  // namespace zantor::preview

#pragma once

// The pages of a preview: one per menu, and the index of all of them.

#include <string>

#include "preview/preview_book.h"

namespace zantor::preview {

/// The file name of a menu's page: "grps.html".
std::string pageName(const PreviewMenu& menu);

/// What a menu shows, for the index and its page: "top menu", "group 2: Lantern Clubs".
std::string menuRole(const PreviewMenu& menu, const PreviewArea& area);

/// A menu's page: every view of it (one per kind of caller where it holds per-caller blocks),
/// each with its ASC screen and its RIP picture.
std::string menuPage(const PreviewMenu& menu, const PreviewArea& area);

/// The index: the areas, each with its menus, counts, warnings and whether a run would
/// change each file. `menuDirectory` as the settings name it.
std::string indexPage(const PreviewBook& book, const std::string& menuDirectory);

}  // namespace zantor::preview

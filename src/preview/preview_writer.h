#pragma once

#include <string>
#include <string_view>

#include "host/file_system.h"
#include "host/host.h"
#include "preview/preview_book.h"

namespace zantor::preview {

/// The file in a preview's directory that lists what the preview wrote there, so that the next
/// one removes the pages of menus that are gone and nothing else.
inline constexpr std::string_view manifestName = "zantor-preview.txt";

/// Whether a file of the preview's directory, whose first bytes are `start`, is one that a
/// preview wrote: a page with zantor's generator, the style sheet or the script with its mark.
bool isPreviewFile(std::string_view name, std::string_view start);

/// The entries of `dosDirectory` that keep a preview out of it, named (up to three, then
/// "..."): empty when it is missing, empty, or an earlier preview, its list there and every
/// other entry a file named on the list that a preview wrote.
std::string foreignPreviewEntries(host::FileSystem& files, std::string_view dosDirectory);

/// Writes the preview of `book` into `dosDirectory` (made when missing) through `files`: the
/// index, a page per menu, the style sheet and the script. A file on an earlier preview's list
/// and not written by this one is removed where a preview wrote it, otherwise left with a
/// warning. A directory or file that cannot be made or written ends the run (RunStop).
/// Returns the index's path in this machine's form.
std::string writePreview(PreviewBook& book, std::string_view dosDirectory,
                         const std::string& menuDirectory, host::FileSystem& files, Host& host);

}  // namespace zantor::preview

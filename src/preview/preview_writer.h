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

/// Writes the preview of `book` into `dosDirectory` (made when missing) through `files`: the
/// index, a page per menu, the style sheet and the script. A file written by an earlier preview
/// and not by this one is removed. A directory or file that cannot be made or written ends the
/// run (RunStop). Returns the index's path in this machine's form.
std::string writePreview(PreviewBook& book, std::string_view dosDirectory,
                         const std::string& menuDirectory, host::FileSystem& files, Host& host);

}  // namespace zantor::preview

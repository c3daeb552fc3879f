#pragma once

// The texts a menu's entries show: each name cut to its place, and alike names told apart.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "menus/rip_fonts.h"

namespace zantor {

/// What an entry's place is measured in: the pixels of a RIP font, or the columns of a text
/// screen (asc_columns.h), where Synchronet's Ctrl-A codes take none and are never cut apart.
enum class EntryMeasure { ripPixels, ascColumns };

/// One entry of a menu as it is to be shown: its name, where its text starts and the last x
/// it may reach (pixels in `style`, or columns), and the most characters it may show.
struct EntryPlace {
  std::string_view name;
  RipFontStyle style = RipFontStyle::entry;
  int x = 0;
  int lastX = 0;
  std::size_t maxLength = 0;
  EntryMeasure measure = EntryMeasure::ripPixels;
};

/// The place of an ASC entry whose name may take `columns` columns.
EntryPlace ascEntryPlace(std::string_view name, std::size_t columns);

/// The mark between the start and the end of a name that is shown with its end kept.
inline constexpr std::string_view keptEndMark = "..";

/// What the caller's terminal shows of `text` in `style`: the stroke fonts draw nothing below
/// 32, the bitmap font drops a line feed, 255 shows as a blank in both, and blanks at the end
/// show nothing.
std::string drawnText(RipFontStyle style, std::string_view text);

/// The text each entry shows (entry i being number i + 1 of its menu): its name cut to fit
/// its place. Where entries whose names differ would show the same text, each of those that is
/// cut shows the start of its name, `keptEndMark` and its end from the part where the names
/// part (the word, the run of letters and digits, the digits or the character itself,
/// whichever is the longest that fits whole), the end cut at its own end when even the
/// character's does not fit. Where that still shows the same as another entry of another name,
/// the start of the name, the mark and "#" with the entry's number.
std::vector<std::string> shownEntryTexts(const std::vector<EntryPlace>& entries);

}  // namespace zantor

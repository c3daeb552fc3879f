#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "menus/rip_entry_texts.h"  // the entries' texts: EntryPlace, shownEntryTexts
#include "menus/rip_fonts.h"

namespace zantor {

/// The sum of the glyph pitches of `text` in `style`.
int textWidth(RipFontStyle style, std::string_view text);

/// True when the '$' at `at` opens a text variable for the caller's terminal: another '$'
/// follows it with no blank in between. Such a '$' is written with |T right after it.
bool opensVariable(std::string_view text, std::size_t at);

/// The x of the last pixel of `text` drawn from `x`, as written: with `breaksVariables`, the
/// text continues after each '$' that opens a variable at the position where |T goes on.
/// An empty text ends at x - 1.
int lastPixel(RipFontStyle style, int x, std::string_view text, bool breaksVariables);

/// Where a |T continues after `text` drawn from `x`.
int continuedX(RipFontStyle style, int x, std::string_view text);

/// The longest start of `text`, at most `maxLength` characters, whose last pixel drawn from
/// `x` is at most `lastX`.
std::string_view fittingStart(RipFontStyle style, int x, int lastX, std::string_view text,
                              std::size_t maxLength, bool breaksVariables);

/// Text from the BBS's data as RIP text: '\', '|' and '!' escaped, |T after each '$' that
/// opens a variable, so the caller's terminal draws it as it stands, and CR and LF, which no
/// font draws and which would end the text command, left out.
std::string ripDataText(std::string_view shown);
/// Whether ripDataText would give `shown` as it stands: it holds nothing to escape or break.
bool isRipDataTextAlready(std::string_view shown);

/// A sysop's own RIP text (a title or prefix, which may hold |c colour changes, |T and
/// escapes of its own) cut to end by `lastX` when drawn from `x`, and where a |T after it
/// continues.
struct FittedRipText {
  std::string_view text;  ///< the start of the text that is kept, cut between characters
  int endX = 0;           ///< where a |T after the kept text continues
};

/// Cuts `ripText` only where its drawn characters would pass `lastX`. The text is measured up
/// to the first command other than |c and |T (a font change, say); from there it is kept
/// whole, since its widths cannot be known.
FittedRipText fitRipText(RipFontStyle style, int x, int lastX, std::string_view ripText);

/// A group menu's title in RIP form: the sysop's prefix, cut to the title bar, and after it
/// (past one blank, in the names' colour, at the |T position) the group's name cut to what
/// is left of the bar, escaped and with its variables broken.
struct GroupTitleText {
  std::string_view prefix;
  std::string name;
};

/// A top menu's title, a sysop's RIP text, cut to end inside the title bar.
std::string_view topTitleText(std::string_view titleRip);

/// The parts of a group menu's title line "<prefix> |c<colour>|T<name>".
GroupTitleText groupTitleText(std::string_view prefixRip, std::string_view groupName);

}  // namespace zantor

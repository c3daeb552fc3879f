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

/// True when text from the BBS's data, as ripDataText writes it, goes on in a run of its own
/// after the character at `at`: after a '$' that opens a variable, after a backslash before a
/// bar, and after an '@' that no blank follows.
bool continuesAfter(std::string_view text, std::size_t at);

/// The x of the last pixel of `text` drawn from `x`, as written: with `breaksVariables`, as
/// text from the BBS's data, which goes on after each character where continuesAfter holds at
/// the position where |T continues. An empty text ends at x - 1.
int lastPixel(RipFontStyle style, int x, std::string_view text, bool breaksVariables);

/// Where a |T continues after `text` drawn from `x`.
int continuedX(RipFontStyle style, int x, std::string_view text);

/// The longest start of `text`, at most `maxLength` characters, whose last pixel drawn from
/// `x` is at most `lastX`.
std::string_view fittingStart(RipFontStyle style, int x, int lastX, std::string_view text,
                              std::size_t maxLength, bool breaksVariables);

/// Where a text starts: its font style and position.
struct TextPen {
  RipFontStyle style = RipFontStyle::entry;
  int x = 0;
  int y = 0;
};

/// Text from the BBS's data, drawn from `pen`, as RIP text that the caller's terminal draws as
/// it stands and that the BBS passes on whole: '\', '|' and '!' escaped; |T after each '$'
/// that opens a variable; a bar after a backslash starting a |T run of its own (the terminal
/// takes a bar after an escaped backslash for a command); each '@' that no blank follows
/// followed by a blank drawn with |T and a |m back to where the text goes on, so that no '@'
/// of it reaches another with no blank between (the BBS's @-code reader of 3.20 and older
/// takes such a span for a code); CR and LF, which no font draws and which would end the text
/// command, left out.
std::string ripDataText(std::string_view shown, const TextPen& pen);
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

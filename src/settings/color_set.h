#pragma once

#include <string>
#include <string_view>

#include "host/dos_text.h"
#include "host/fixed_string.h"
#include "host/host.h"

namespace zantor {

using AscColor = FixedString<10>;  ///< Synchronet Ctrl-A codes
using RipColor = FixedString<2>;   ///< a RIPscrip colour number, "00" to "0F"
using Bracket = FixedString<5>;    ///< text around ASC entry numbers; may be empty

/// The colours and number brackets in force, in the order of a colour file's lines.
/// Empty at the start of a run; each load replaces the fields its file supplies.
struct ColorSet {
  AscColor namesColorAsc;
  AscColor headingColorAsc;
  AscColor numbersColorAsc;
  AscColor menuitemsColorAsc;
  AscColor inputPromptColorAsc;
  RipColor namesColorRip;
  RipColor headingColorRip;
  RipColor numbersColorRip;
  RipColor menuitemsColorRip;
  RipColor quitColorRip;
  Bracket leftBracket;
  Bracket rightBracket;
};

/// What one colour file supplies: its first `count` values (0 to 12), in the order of the
/// fields of `values`; the later fields of `values` are unused.
struct ColorFileValues {
  int count = 0;
  ColorSet values;
  /// False when the file was missing and could not be created: a later load tries again.
  bool stored = true;
  std::string error{};  ///< why it could not be created, where it was not stored
};

// A load of a colour file is readColorFile, then applyColorFile.

/// What <headBase>.CLR in the current directory supplies: the file's values, or, when it is
/// missing, all twelve defaults after creating it with them (the defaults apply even when it
/// cannot be created). A file that exists but cannot be read ends the run.
ColorFileValues readColorFile(std::string_view headBase, Host& host);

/// Reads the values of a colour file's text, stopping at the first line that yields none.
ColorFileValues readColorValues(host::DosTextReader& text);

/// Puts the values that a colour file supplies into `colors`, then applies the NONE rule to the
/// brackets: the rest of a load.
void applyColorFile(ColorSet& colors, const ColorFileValues& file);

ColorSet defaultColorSet();

/// The content of a colour file holding `colors`, with '\n' line ends.
std::string colorFileText(const ColorSet& colors);

}  // namespace zantor

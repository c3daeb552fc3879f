#include "settings/color_set.h"

#include <string>

#include "host/failures.h"
#include "host/messages.h"
#include "host/text.h"
#include "settings/default_notes.h"

namespace zantor {

namespace {

bool endsValue(int c) { return c == ' ' || c == ';' || c == '\n' || c == host::endOfText; }

// One value: the characters up to the first space, semicolon or line end (a tab does not end
// it). False when there is none. A value longer than its field keeps the field's capacity,
// and so is never held longer than that.
template <std::size_t N>
bool readValue(FixedString<N>& field, host::DosTextReader& text) {
  // Nothing has been taken from the text yet. A blank at the very start of a file therefore ends
  // the reading at once, while blanks before later values were already skipped by the call before.
  if (endsValue(text.peek())) return false;
  std::string value;
  while (!endsValue(text.peek())) {
    int c = text.get();
    // The string may grow to N + 1 characters, 11 for a field of 10, and assign cuts it to the
    // capacity. Characters past that are still taken from the text, so that the loop reaches the
    // end of the value.
    if (value.size() <= N) value += static_cast<char>(c);
  }
  field.assign(value);
  while (text.peek() != '\n' && text.peek() != host::endOfText) text.get();
  // Takes the line end. The white space skipped after it covers empty lines and the indentation of
  // the next value.
  text.get();
  while (host::isCSpace(text.peek())) text.get();
  return true;
}

bool isNone(std::string_view value) { return host::equalsIgnoringAsciiCase(value, "NONE"); }

// Pads short values so that the semicolons line up: "04" becomes "04", six blanks and " ;". Longer
// values push the semicolon right. The value must be non-empty and free of blanks and semicolons
// to read back as it was, since readValue stops at these.
template <std::size_t N>
void appendLine(std::string& out, const FixedString<N>& value, std::string_view description) {
  std::string padded(value.view());
  if (padded.size() < 8) padded.resize(8, ' ');
  out += padded;
  out += " ;";
  out += description;
  out += '\n';
}

}  // namespace

ColorSet defaultColorSet() {
  ColorSet colors;
  // The octal escape \1 ends at the letter behind it. A hex escape would take in the 'b' or 'c' as
  // further digits.
  colors.namesColorAsc = "\1c\1h";
  colors.headingColorAsc = "\1b\1h";
  colors.numbersColorAsc = "\1b\1h";
  colors.menuitemsColorAsc = "\1c\1h";
  colors.inputPromptColorAsc = "\1y\1h";
  colors.namesColorRip = "09";
  colors.headingColorRip = "01";
  colors.numbersColorRip = "01";
  colors.menuitemsColorRip = "01";
  colors.quitColorRip = "04";
  colors.leftBracket = "[";
  colors.rightBracket = "]";
  return colors;
}

ColorFileValues readColorValues(host::DosTextReader& text) {
  ColorFileValues file;
  ColorSet& v = file.values;
  auto next = [&](auto& field) {
    if (!readValue(field, text)) return false;
    ++file.count;
    return true;
  };
  // The && chain stops at the first line without a value, so `count` is the length of an unbroken
  // run of filled fields from the first one on.
  next(v.namesColorAsc) && next(v.headingColorAsc) && next(v.numbersColorAsc) &&
      next(v.menuitemsColorAsc) && next(v.inputPromptColorAsc) && next(v.namesColorRip) &&
      next(v.headingColorRip) && next(v.numbersColorRip) && next(v.menuitemsColorRip) &&
      next(v.quitColorRip) && next(v.leftBracket) && next(v.rightBracket);
  return file;
}

// With a count of 2 the first two takes copy and the other ten leave `colors` as it was, `left`
// just falling below zero. The pointers to members let one lambda serve all three field types.
void applyColorFile(ColorSet& colors, const ColorFileValues& file) {
  int left = file.count;
  auto take = [&](auto field) {
    if (left-- > 0) colors.*field = file.values.*field;
  };
  take(&ColorSet::namesColorAsc);
  take(&ColorSet::headingColorAsc);
  take(&ColorSet::numbersColorAsc);
  take(&ColorSet::menuitemsColorAsc);
  take(&ColorSet::inputPromptColorAsc);
  take(&ColorSet::namesColorRip);
  take(&ColorSet::headingColorRip);
  take(&ColorSet::numbersColorRip);
  take(&ColorSet::menuitemsColorRip);
  take(&ColorSet::quitColorRip);
  take(&ColorSet::leftBracket);
  take(&ColorSet::rightBracket);
  // The brackets in force, whichever load they come from.
  if (isNone(colors.leftBracket)) colors.leftBracket.clear();
  // The word itself is gone after this, so a cleared bracket stays empty through later loads that
  // do not supply it.
  if (isNone(colors.rightBracket)) colors.rightBracket.clear();
}

std::string colorFileText(const ColorSet& colors) {
  std::string out;
  appendLine(out, colors.namesColorAsc, "BBS, Sub-Board names, etc...     (ASC)");
  appendLine(out, colors.headingColorAsc, "Heading (e.g. Sub-Boards of)     (ASC)");
  appendLine(out, colors.numbersColorAsc, "Numbers                          (ASC)");
  appendLine(out, colors.menuitemsColorAsc, "Menuitems and Brackets           (ASC)");
  appendLine(out, colors.inputPromptColorAsc, "Input prompt (some menus)        (ASC)");
  appendLine(out, colors.namesColorRip, "BBS, Sub-Board names, etc...     (RIP)");
  appendLine(out, colors.headingColorRip, "Heading (e.g. Sub-Boards of)     (RIP)");
  appendLine(out, colors.numbersColorRip, "Numbers                          (RIP)");
  appendLine(out, colors.menuitemsColorRip, "Menuitems                        (RIP)");
  appendLine(out, colors.quitColorRip, "Quit Menu selection color        (RIP)");
  appendLine(out, colors.leftBracket, "Left number bracket  (MAX 5 char, ASC)");
  appendLine(out, colors.rightBracket, "Right number bracket (MAX 5 char, ASC)");
  // The reader asks for no more than twelve values, so these notes are never taken for colours.
  out +=
      "\nNOTE: Use the word NONE for no bracket.\n"
      "This is the Color Configuration, only the first word of each line will \n"
      "be read in for the color.  Use valid Synchronet Ctrl-A codes and keep\n"
      "each color under 10 characters for the ASC menus.  For RIP menus\n"
      "use the numbers in the following chart:\n";
  out += colorChartAndRestartNote;
  return out;
}

ColorFileValues readColorFile(std::string_view headBase, Host& host) {
  std::string name = std::string(headBase) + ".CLR";
  host::InputFile file = host.files.openForReading(name);
  if (file.missing()) {
    // The defaults apply whether or not the file can be created; a colour file that cannot be
    // written (a read-only directory) is tried again at the next load. The file written reads
    // back as exactly these twelve values.
    ColorFileValues defaults{12, defaultColorSet()};
    host::ReplacementFile created = host.files.createReplacing(name);
    created.writeText(colorFileText(defaults.values));
    defaults.stored = created.commit();
    if (!defaults.stored) defaults.error = created.error();
    if (defaults.stored && created.replacedLink()) {
      warnLinkReplaced(host, created.targetText(), *created.replacedLink());
    }
    return defaults;
  }
  ColorFileValues values;
  if (file.isOpen()) {
    host::DosTextReader text(file);
    values = readColorValues(text);
  }
  if (file.failed()) {
    stopOnReadFailure(host, name, file.error());
  }
  // It changes no colour, as documented; but a file left empty (by a crash while it was being
  // saved, say) would otherwise go unseen, its menus without colours or brackets.
  if (values.count == 0 && file.sizeBound() == 0)
    warnEmptyColorFile(host, host.files.shownPath(name));
  return values;
}

}  // namespace zantor

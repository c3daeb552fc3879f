/*
 * Compares a menu's narrow form with its wide one by what reaches the screen, after dropping the
 * codes that take no column. Each file is split into shown lines tagged with the per-caller block
 * in force, and numbered entries are then picked out of those lines and paired by position. Faults
 * are collected rather than ending the check at the first, so one call can report several.
 */
#include "support/narrow_check.h"

#include <map>
#include <optional>

namespace zantor::testing {

namespace {

// One line of a menu as a caller sees it, and the per-caller block it stands in.
struct ShownLine {
  std::string text;
  std::string block;  // the last @SHOW code before it, or none
};

// The length of the @SHOW code at `at` (no blank in it), or 0.
std::size_t showCodeAt(std::string_view line, std::size_t at) {
  const std::string_view rest = line.substr(at);
  if (rest.starts_with("@SHOW@")) return 6;
  if (!rest.starts_with("@SHOW:")) return 0;
  // A blank before the closing '@', or no closing '@', gives 0, and the caller then keeps the
  // characters as text: "@SHOW:A B@" counts as ten columns.
  const std::size_t end = rest.find_first_of("@ ", 6);
  return end != std::string_view::npos && rest[end] == '@' ? end + 1 : 0;
}

std::vector<ShownLine> shownLines(std::string_view file) {
  std::vector<ShownLine> lines;
  // Declared outside the loop because a block runs on over lines until the next code. "@SHOW@" is
  // stored like the others, so a line after a closed block differs from one before the first
  // block, where this is empty.
  std::string block;
  std::size_t start = 0;
  while (start < file.size()) {
    std::size_t end = file.find("\r\n", start);
    if (end == std::string_view::npos) end = file.size();
    const std::string_view line = file.substr(start, end - start);
    std::string text;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '\1') {
        i += 2;  // a Ctrl-A code
      } else if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        // The '[' must be passed first: it lies in the final-byte range itself and would end the
        // scan at once.
        i += 2;  // an ANSI sequence, to its final byte
        while (i < line.size() && !(line[i] >= '@' && line[i] <= '~')) ++i;
        ++i;
      } else if (const std::size_t code = line[i] == '@' ? showCodeAt(line, i) : 0) {
        block = std::string(line.substr(i, code));
        i += code;
      } else {
        text += line[i++];
      }
    }
    lines.push_back({text, block});
    // After a last line without CR LF this lands past the end and stops the loop; a CR LF at the
    // very end adds no empty line.
    start = end + 2;
  }
  return lines;
}

// An entry line: three blanks, the number in its brackets, a blank and the name.
struct Entry {
  std::string block;
  std::string number;
  std::string name;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "   [ 1] General" gives number "1" and name "General". Padding is dropped, so "[ 1]" and "[1]"
// compare equal.
std::vector<Entry> entries(const std::vector<ShownLine>& lines) {
  std::vector<Entry> found;
  for (const ShownLine& line : lines) {
    const std::string& t = line.text;
    if (!t.starts_with("   ")) continue;
    std::size_t i = 3;
    while (i < t.size() && !isDigit(t[i]) && t[i] != ' ') ++i;  // the left bracket
    while (i < t.size() && t[i] == ' ') ++i;
    const std::size_t digits = i;
    while (i < t.size() && isDigit(t[i])) ++i;
    if (i == digits) continue;
    const std::string number = t.substr(digits, i - digits);
    while (i < t.size() && !isDigit(t[i]) && t[i] != ' ') ++i;  // the right bracket
    if (i >= t.size() || t[i] != ' ') continue;
    found.push_back({line.block, number, t.substr(i + 1)});
  }
  return found;
}

}  // namespace

std::size_t shownWidth(std::string_view ascFile) {
  std::size_t widest = 0;
  for (const ShownLine& line : shownLines(ascFile)) widest = std::max(widest, line.text.size());
  return widest;
}

std::vector<std::string> checkNarrowForm(std::string_view ascFile, std::string_view narrowFile) {
  std::vector<std::string> faults;
  const std::vector<ShownLine> lines = shownLines(narrowFile);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].text.size() > 40) {
      faults.push_back("line " + std::to_string(i + 1) + " takes " +
                       std::to_string(lines[i].text.size()) + " columns: " + lines[i].text);
    }
  }
  const std::vector<Entry> wide = entries(shownLines(ascFile));
  const std::vector<Entry> narrow = entries(lines);
  if (wide.size() != narrow.size()) {
    faults.push_back(std::to_string(narrow.size()) + " entries for the .asc's " +
                     std::to_string(wide.size()));
  }
  std::map<std::string, std::map<std::string, std::string>> shownByBlock;  // text -> name
  // Pairs go by position, so an entry missing in the middle shifts those after it and can bring
  // further faults.
  for (std::size_t i = 0; i < std::min(wide.size(), narrow.size()); ++i) {
    const Entry& w = wide[i];
    const Entry& n = narrow[i];
    const std::string where = "entry " + std::to_string(i + 1) + " (" + w.name + ")";
    if (w.block != n.block || w.number != n.number) {
      faults.push_back(where + ": number " + n.number + " in " + n.block + " for " + w.number +
                       " in " + w.block);
    }
    // "Programming..C++" passes for "Programming in C++", as only the part before the first ".."
    // must start the full name.
    const std::size_t mark = n.name.find("..");
    const std::string start = mark == std::string::npos ? n.name : n.name.substr(0, mark);
    if (n.name != w.name && !w.name.starts_with(start)) {
      faults.push_back(where + ": shown as " + n.name);
    }
    // The first name shown under a text stays recorded, so a repeat is a fault only when its full
    // name differs.
    auto [known, added] = shownByBlock[n.block].emplace(n.name, w.name);
    if (!added && known->second != w.name) {
      faults.push_back(where + ": shown as " + n.name + ", as " + known->second + " is");
    }
  }
  const std::vector<ShownLine> wideLines = shownLines(ascFile);
  auto lastLine = [](const std::vector<ShownLine>& shown) {
    for (auto line = shown.rbegin(); line != shown.rend(); ++line) {
      if (!line->text.empty()) return line->text;
    }
    return std::string();
  };
  const std::string wideLast = lastLine(wideLines);
  const std::string narrowLast = lastLine(lines);
  // Every string starts with an empty one, so a narrow form without text needs its own test.
  if (!wideLast.starts_with(narrowLast) || narrowLast.empty()) {
    faults.push_back("the last line is " + narrowLast + " for the .asc's " + wideLast);
  }
  return faults;
}

}  // namespace zantor::testing

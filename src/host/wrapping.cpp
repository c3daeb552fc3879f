#include "host/wrapping.h"

#include <algorithm>

namespace zantor::host {

namespace {

// The length of the piece of `text` at `at` that takes no column (a control sequence, a bell,
// a CR), or 0 where a character that takes a column starts there.
std::size_t invisibleAt(std::string_view text, std::size_t at) {
  const char c = text[at];
  if (c == '\a' || c == '\r') return 1;
  if (c != '\x1b') return 0;
  // ESC '[', parameters, one final byte from '@' to '~'; ESC and one byte otherwise.
  if (at + 1 >= text.size()) return 1;
  if (text[at + 1] != '[') return 2;
  std::size_t end = at + 2;
  while (end < text.size() && !(text[end] >= '@' && text[end] <= '~')) ++end;
  return end < text.size() ? end + 1 - at : text.size() - at;
}

bool utf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// One line of a message (no line end in it) wrapped into `out`.
void wrapLine(std::string_view line, std::size_t width, std::string& out) {
  const std::size_t last = width - 1;  // the most columns a row takes
  const std::size_t indent = continuationIndent.size();
  std::size_t column = 0;
  bool wordOnRow = false;
  std::size_t i = 0;
  while (i < line.size()) {
    std::size_t blanksEnd = i;
    while (blanksEnd < line.size() && line[blanksEnd] == ' ') ++blanksEnd;
    std::size_t wordEnd = blanksEnd;
    while (wordEnd < line.size() && line[wordEnd] != ' ') ++wordEnd;
    const std::string_view blanks = line.substr(i, blanksEnd - i);
    const std::string_view word = line.substr(blanksEnd, wordEnd - blanksEnd);
    i = wordEnd;
    const std::size_t columns = visibleColumns(word);
    if (columns == 0) {
      // Blanks at the end of the line, or sequences only: as they are, but for blanks that
      // would pass the row's end and start an empty row.
      const std::size_t room = column < last ? last - column : 0;
      out += blanks.substr(0, room);
      out += word;
      column += std::min(blanks.size(), room);
      continue;
    }
    const bool tooLongForAnyRow = indent + columns > last;
    if (wordOnRow && column + blanks.size() + columns > last &&
        !(tooLongForAnyRow && column + blanks.size() < last)) {
      out += '\n';
      out += continuationIndent;
      column = indent;
    } else {
      out += blanks;
      column += blanks.size();
    }
    wordOnRow = true;
    if (column + columns <= last) {
      out += word;
      column += columns;
      continue;
    }
    // A word longer than the rest of its row and than any row: cut where the row ends.
    for (std::size_t at = 0; at < word.size();) {
      const std::size_t invisible = invisibleAt(word, at);
      if (invisible > 0) {
        out += word.substr(at, invisible);
        at += invisible;
        continue;
      }
      std::size_t end = at + 1;
      while (end < word.size() && utf8Continuation(word[end])) ++end;
      if (column >= last) {
        out += '\n';
        out += continuationIndent;
        column = indent;
      }
      out += word.substr(at, end - at);
      ++column;
      at = end;
    }
  }
}

}  // namespace

std::size_t visibleColumns(std::string_view text) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t invisible = invisibleAt(text, i);
    if (invisible > 0) {
      i += invisible;
      continue;
    }
    if (text[i] != '\n' && !utf8Continuation(text[i])) ++columns;
    ++i;
  }
  return columns;
}

std::string wrappedAtWords(std::string_view text, std::size_t width) {
  // A row too narrow for the indent and a character is not wrapped at all.
  if (width <= continuationIndent.size() + 1) return std::string(text);
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    wrapLine(text.substr(start, end == std::string_view::npos ? end : end - start), width, out);
    if (end == std::string_view::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace zantor::host

#include "menus/asc_columns.h"

#include <algorithm>

namespace zantor {

namespace {

constexpr char ctrlA = '\1';
constexpr char escape = '\x1b';

// The length of the @SHOW code that starts at `at`, or 0: the BBS sends nothing for it. Like
// any @-code it holds no blank.
std::size_t showCodeLength(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  if (rest.starts_with("@SHOW@")) return 6;
  if (!rest.starts_with("@SHOW:")) return 0;
  const std::size_t end = rest.find_first_of("@ \t\r\n", 6);
  return end != std::string_view::npos && rest[end] == '@' ? end + 1 : 0;
}

bool endsSequence(char c) { return c >= 0x40 && c <= 0x7e; }

// The column after character `c` shown from `column`: a line end starts the next line, a tab
// goes to the next stop of eight, other control characters show nothing.
std::size_t columnAfter(char c, std::size_t column) {
  if (c == '\r' || c == '\n') return 0;
  if (c == '\t') return (column / 8 + 1) * 8;
  return static_cast<unsigned char>(c) < 32 ? column : column + 1;
}

// The length of the character or code at `at`, and whether it shows on the screen.
struct Unit {
  std::size_t length;
  bool shown;
};

Unit unitAt(std::string_view text, std::size_t at) {
  const std::size_t left = text.size() - at;
  switch (text[at]) {
    case ctrlA:
      return {std::min<std::size_t>(2, left), false};
    case escape: {
      if (left < 2 || text[at + 1] != '[') return {std::min<std::size_t>(2, left), false};
      std::size_t end = at + 2;
      while (end < text.size() && !endsSequence(text[end])) ++end;
      return {std::min(end + 1, text.size()) - at, false};
    }
    case '@':
      if (std::size_t code = showCodeLength(text, at)) return {code, false};
      return {1, true};
    default:
      return {1, static_cast<unsigned char>(text[at]) >= 32 || text[at] == '\t'};
  }
}

}  // namespace

void AscColumns::feed(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (state_) {
      case State::ctrlA:
        state_ = State::text;
        continue;
      case State::escape:
        state_ = c == '[' ? State::sequence : State::text;
        continue;
      case State::sequence:
        if (endsSequence(c)) state_ = State::text;
        continue;
      case State::text:
        break;
    }
    if (c == ctrlA) {
      state_ = State::ctrlA;
    } else if (c == escape) {
      state_ = State::escape;
    } else if (std::size_t code = c == '@' ? showCodeLength(text, i) : 0) {
      i += code - 1;
    } else {
      column_ = columnAfter(c, column_);
      widest_ = std::max(widest_, column_);
    }
  }
}

std::size_t visibleColumns(std::string_view text) {
  AscColumns columns;
  columns.feed(text);
  return columns.widest();
}

std::string_view fittingColumns(std::string_view text, std::size_t columns) {
  std::size_t column = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const Unit unit = unitAt(text, at);
    if (unit.shown) {
      const std::size_t next = columnAfter(text[at], column);
      if (next > columns) break;
      column = next;
    }
    at += unit.length;
  }
  return text.substr(0, at);
}

bool cutsBetweenCodes(std::string_view text, std::size_t at) {
  std::size_t i = 0;
  while (i < at && i < text.size()) i += unitAt(text, i).length;
  return i == at;
}

std::string shownAscText(std::string_view text) {
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    const Unit unit = unitAt(text, at);
    if (unit.shown) shown += text[at] == '\t' ? ' ' : text[at];
    at += unit.length;
  }
  shown.erase(shown.find_last_not_of(' ') + 1);
  return shown;
}

}  // namespace zantor

#include "preview/rip_script.h"

#include <array>
#include <utility>

namespace zantor::preview {

namespace {

// A command's text with its escapes resolved: a backslash keeps the character after it; one
// at the end is dropped.
std::string unescaped(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\') {
      if (++i < raw.size()) out += raw[i];
      continue;
    }
    out += raw[i];
  }
  return out;
}

// Reads one line's commands from `at` (just past the '!'), to the end of its line or of the
// lines a trailing backslash joins to it; returns where the next line starts.
std::size_t readCommands(std::string_view bytes, std::size_t at, int& line,
                         std::vector<RipItem>& items) {
  RipItem* current = nullptr;
  std::string raw;  // the current command's text as written, escapes and all
  bool inName = false;
  int backslashes = 0;  // how many backslashes stand right before the character read now
  auto close = [&] {
    if (current) current->args = unescaped(raw);
    raw.clear();
  };
  while (at < bytes.size()) {
    const char c = bytes[at];
    if (c == '\n' || (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n')) {
      at += c == '\r' ? 2 : 1;
      ++line;
      close();
      return at;
    }
    if (c == '\\') {
      // At the end of a line the backslash joins the next one.
      std::size_t next = at + 1;
      if (next < bytes.size() && bytes[next] == '\r' && next + 1 < bytes.size() &&
          bytes[next + 1] == '\n') {
        at = next + 2;
        ++line;
        continue;
      }
      if (next < bytes.size() && bytes[next] == '\n') {
        at = next + 1;
        ++line;
        continue;
      }
    }
    ++at;
    // The terminal decides where a command starts by the two characters before the bar only.
    if (c == '|' && !(backslashes == 1)) {
      close();
      items.push_back(RipItem{false, {}, {}, line, backslashes >= 3 && backslashes % 2 == 1});
      current = &items.back();
      inName = true;
      backslashes = 0;
      continue;
    }
    backslashes = c == '\\' ? backslashes + 1 : 0;
    if (!current) continue;  // text before the first '|' is not a command
    if (inName && c != '\\') {
      current->name += c;
      // Level digits 1-9 come before the command letter; any other character is the letter.
      if (!(c >= '1' && c <= '9') || current->name.size() > 9) inName = false;
      continue;
    }
    inName = false;
    raw += c;
  }
  close();
  return at;
}

}  // namespace

std::vector<RipItem> readRipScript(std::string_view bytes) {
  std::vector<RipItem> items;
  std::size_t at = 0;
  int line = 1;
  while (at < bytes.size()) {
    if (bytes[at] == '!') {
      at = readCommands(bytes, at + 1, line, items);
      continue;
    }
    std::size_t end = bytes.find('\n', at);
    const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    if (end > at && bytes[end - 1] == '\r') --end;
    items.push_back(RipItem{true, {}, std::string(bytes.substr(at, end - at)), line});
    at = next;
    ++line;
  }
  return items;
}

int megaNum(std::string_view args, std::size_t at, std::size_t width) {
  int value = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    const char c = i < args.size() ? args[i] : '0';
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'Z') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'z') {
      digit = c - 'a' + 10;
    }
    value = value * 36 + digit;
  }
  return value;
}

std::string ripCommandName(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 46> names = {{
      {"w", "RIP_TEXT_WINDOW"},    {"v", "RIP_VIEWPORT"},
      {"*", "RIP_RESET_WINDOWS"},  {"e", "RIP_ERASE_WINDOW"},
      {"E", "RIP_ERASE_VIEW"},     {"g", "RIP_GOTOXY"},
      {"H", "RIP_HOME"},           {">", "RIP_ERASE_EOL"},
      {"c", "RIP_COLOR"},          {"Q", "RIP_SET_PALETTE"},
      {"a", "RIP_ONE_PALETTE"},    {"W", "RIP_WRITE_MODE"},
      {"m", "RIP_MOVE"},           {"T", "RIP_TEXT"},
      {"@", "RIP_TEXT_XY"},        {"Y", "RIP_FONT_STYLE"},
      {"X", "RIP_PIXEL"},          {"L", "RIP_LINE"},
      {"R", "RIP_RECTANGLE"},      {"B", "RIP_BAR"},
      {"C", "RIP_CIRCLE"},         {"O", "RIP_OVAL"},
      {"o", "RIP_FILLED_OVAL"},    {"A", "RIP_ARC"},
      {"V", "RIP_OVAL_ARC"},       {"I", "RIP_PIE_SLICE"},
      {"i", "RIP_OVAL_PIE_SLICE"}, {"Z", "RIP_BEZIER"},
      {"P", "RIP_POLYGON"},        {"p", "RIP_FILL_POLYGON"},
      {"l", "RIP_POLYLINE"},       {"F", "RIP_FILL"},
      {"=", "RIP_LINE_STYLE"},     {"S", "RIP_FILL_STYLE"},
      {"s", "RIP_FILL_PATTERN"},   {"#", "RIP_NO_MORE"},
      {"1M", "RIP_MOUSE"},         {"1K", "RIP_KILL_MOUSE_FIELDS"},
      {"1T", "RIP_BEGIN_TEXT"},    {"1t", "RIP_REGION_TEXT"},
      {"1E", "RIP_END_TEXT"},      {"1C", "RIP_GET_IMAGE"},
      {"1P", "RIP_PUT_IMAGE"},     {"1I", "RIP_LOAD_ICON"},
      {"1B", "RIP_BUTTON_STYLE"},  {"1U", "RIP_BUTTON"},
  }};
  for (const auto& [command, symbol] : names) {
    if (command == name) return std::string(symbol);
  }
  return "|" + std::string(name);
}

}  // namespace zantor::preview

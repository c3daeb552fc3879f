#include "menus/rip_text.h"

#include <algorithm>

#include "menus/rip_layout.h"

namespace zantor {

namespace {

unsigned char byte(char c) { return static_cast<unsigned char>(c); }

int unscaledSum(RipFontStyle style, std::string_view text) {
  const auto& unscaled = fontWidths(style).unscaled;
  int sum = 0;
  for (char c : text) sum += unscaled[byte(c)];
  return sum;
}

}  // namespace

int textWidth(RipFontStyle style, std::string_view text) {
  const auto& pitch = fontWidths(style).pitch;
  int width = 0;
  for (char c : text) width += pitch[byte(c)];
  return width;
}

bool opensVariable(std::string_view text, std::size_t at) {
  if (at >= text.size() || text[at] != '$') return false;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == '$') return true;
    if (text[i] == ' ') return false;
  }
  return false;
}

bool continuesAfter(std::string_view text, std::size_t at) {
  if (at >= text.size()) return false;
  // CR and LF are left out of what is written: the character after them is the next one.
  std::size_t next = at + 1;
  while (next < text.size() && (text[next] == '\r' || text[next] == '\n')) ++next;
  switch (text[at]) {
    case '$':
      return opensVariable(text, at);
    case '\\':
      return next < text.size() && text[next] == '|';
    case '@':
      return next >= text.size() || text[next] != ' ';
    default:
      return false;
  }
}

int lastPixel(RipFontStyle style, int x, std::string_view text, bool breaksVariables) {
  std::size_t runStart = 0;
  if (breaksVariables) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (!continuesAfter(text, i)) continue;
      x = continuedX(style, x, text.substr(runStart, i + 1 - runStart));
      runStart = i + 1;
    }
  }
  return x + textWidth(style, text.substr(runStart)) - 1;
}

int continuedX(RipFontStyle style, int x, std::string_view text) {
  return x + scaledAdvance(style, unscaledSum(style, text));
}

std::string_view fittingStart(RipFontStyle style, int x, int lastX, std::string_view text,
                              std::size_t maxLength, bool breaksVariables) {
  text = text.substr(0, std::min(maxLength, text.size()));
  if (!breaksVariables || text.find_first_of("$\\@") == std::string_view::npos) {
    // Without runs to break it in, each character adds its pitch: the first that passes the
    // limit ends the start.
    const auto& pitch = fontWidths(style).pitch;
    int last = x - 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
      last += pitch[byte(text[i])];
      if (last > lastX) return text.substr(0, i);
    }
    return text;
  }
  if (lastPixel(style, x, text, breaksVariables) <= lastX) return text;
  // A longer start never ends further left, so the longest that fits is found by halving.
  std::size_t fits = 0;
  std::size_t tooLong = text.size();
  while (tooLong - fits > 1) {
    std::size_t middle = fits + (tooLong - fits) / 2;
    if (lastPixel(style, x, text.substr(0, middle), breaksVariables) <= lastX) {
      fits = middle;
    } else {
      tooLong = middle;
    }
  }
  return text.substr(0, fits);
}

bool isRipDataTextAlready(std::string_view shown) {
  return std::none_of(shown.begin(), shown.end(), [](char c) {
    return c == '\\' || c == '|' || c == '!' || c == '$' || c == '@' || c == '\r' || c == '\n';
  });
}

std::string ripDataText(std::string_view shown, const TextPen& pen) {
  if (isRipDataTextAlready(shown)) return std::string(shown);
  std::string text;
  text.reserve(shown.size() + 16);
  int runX = pen.x;
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    char c = shown[i];
    // A carriage return would end the text command, the rest going to the caller's text
    // window, and a line feed is written as a line end; neither is drawn, so both are left out.
    if (c == '\r' || c == '\n') continue;
    if (c == '\\' || c == '|' || c == '!') text += '\\';
    text += c;
    if (!continuesAfter(shown, i)) continue;
    runX = continuedX(pen.style, runX, shown.substr(runStart, i + 1 - runStart));
    runStart = i + 1;
    if (c != '@') {
      text += "|T";
      continue;
    }
    // A blank draws nothing; the move takes the pen back to where the text goes on.
    text += "|T |m";
    text += encodeMegaNum(runX).view();
    text += encodeMegaNum(pen.y).view();
    if (i + 1 < shown.size()) text += "|T";
  }
  return text;
}

FittedRipText fitRipText(RipFontStyle style, int x, int lastX, std::string_view ripText) {
  FittedRipText fitted{ripText, x};
  int runX = x;         // where the current text run started
  int runUnscaled = 0;  // its unscaled widths so far
  int runPitches = 0;   // its pitches so far
  std::size_t i = 0;
  while (i < ripText.size()) {
    char c = ripText[i];
    if (c == '|') {
      char command = i + 1 < ripText.size() ? ripText[i + 1] : '\0';
      if (command == 'c' && i + 4 <= ripText.size()) {
        i += 4;
        continue;
      }
      if (command == 'T') {
        runX += scaledAdvance(style, runUnscaled);
        runUnscaled = 0;
        runPitches = 0;
        i += 2;
        continue;
      }
      fitted.endX = runX + scaledAdvance(style, runUnscaled);
      return fitted;  // widths unknown from here on: kept whole
    }
    // A backslash draws nothing and keeps the character after it, whatever it is; one that
    // ends the line draws nothing either (it joins the next line to the text).
    if (c == '\\' && i + 1 == ripText.size()) break;
    std::size_t length = c == '\\' ? 2 : 1;
    unsigned char drawn = byte(ripText[i + length - 1]);
    if (runX + runPitches + glyphPitch(style, drawn) - 1 > lastX) {
      fitted.text = ripText.substr(0, i);
      break;
    }
    runPitches += glyphPitch(style, drawn);
    runUnscaled += unscaledWidth(style, drawn);
    i += length;
  }
  fitted.endX = runX + scaledAdvance(style, runUnscaled);
  return fitted;
}

namespace {

// The title bar's text, written at (20, 15); its last pixel may reach x 619.
constexpr int titleStartX = 20;
constexpr int titleY = 15;
constexpr int titleEndX = 619;

}  // namespace

std::string_view topTitleText(std::string_view titleRip) {
  std::string_view title = fitRipText(RipFontStyle::title, titleStartX, titleEndX, titleRip).text;
  // The title ends its line: a backslash left at its end would join the menu's next line to
  // it, and draws nothing.
  std::size_t backslashes = 0;
  while (backslashes < title.size() && title[title.size() - 1 - backslashes] == '\\') {
    ++backslashes;
  }
  if (backslashes % 2 == 1) title.remove_suffix(1);
  return title;
}

GroupTitleText groupTitleText(std::string_view prefixRip, std::string_view groupName) {
  GroupTitleText title;
  title.prefix = fitRipText(RipFontStyle::title, titleStartX, titleEndX, prefixRip).text;
  // The blank goes on in the prefix's last text run, so it is measured with it.
  std::string withBlank = std::string(title.prefix) + " ";
  int nameX = fitRipText(RipFontStyle::title, titleStartX, 1 << 20, withBlank).endX;
  title.name = ripDataText(
      fittingStart(RipFontStyle::title, nameX, titleEndX, groupName, std::string_view::npos, true),
      {RipFontStyle::title, nameX, titleY});
  return title;
}

}  // namespace zantor

#include "menus/rip_text.h"

#include <algorithm>

namespace zantor {

namespace {

unsigned char byte(char c) { return static_cast<unsigned char>(c); }

int unscaledSum(RipFontStyle style, std::string_view text) {
  const auto& unscaled = fontWidths(style).unscaled;
  int sum = 0;
  for (char c : text) sum += unscaled[byte(c)];
  return sum;
}

std::size_t commonStart(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

// The kept end starts with the word in which the name differs from the others.
std::size_t wordStart(std::string_view name, std::size_t at) {
  while (at > 0 && name[at - 1] != ' ') --at;
  return at;
}

// The start and the end of `name` joined by the mark, within the entry's place; the end is
// `name` from `tailFrom` on, cut at its own end only when the mark and it alone do not fit.
std::string keptEnd(const EntryPlace& entry, std::size_t tailFrom) {
  std::string_view tail = entry.name.substr(tailFrom);
  std::size_t headLength = tailFrom;
  auto fits = [&](const std::string& text) {
    return text.size() <= entry.maxLength &&
           lastPixel(entry.style, entry.x, text, true) <= entry.lastX;
  };
  auto compose = [&](std::size_t head, std::size_t tailLength) {
    return std::string(entry.name.substr(0, head)) + std::string(keptEndMark) +
           std::string(tail.substr(0, tailLength));
  };
  for (std::size_t head = headLength + 1; head-- > 0;) {
    std::string text = compose(head, tail.size());
    if (fits(text)) return text;
  }
  for (std::size_t length = tail.size(); length-- > 0;) {
    std::string text = compose(0, length);
    if (fits(text)) return text;
  }
  return std::string(
      fittingStart(entry.style, entry.x, entry.lastX, entry.name, entry.maxLength, true));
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

int lastPixel(RipFontStyle style, int x, std::string_view text, bool breaksVariables) {
  std::size_t runStart = 0;
  if (breaksVariables) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (!opensVariable(text, i)) continue;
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
  if (!breaksVariables || text.find('$') == std::string_view::npos) {
    // Without variables to break, each character adds its pitch: the first that passes the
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
    return c == '\\' || c == '|' || c == '!' || c == '$' || c == '\r' || c == '\n';
  });
}

std::string ripDataText(std::string_view shown) {
  if (isRipDataTextAlready(shown)) return std::string(shown);
  std::string text;
  text.reserve(shown.size() + 8);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    char c = shown[i];
    // A carriage return would end the text command, the rest going to the caller's text
    // window, and a line feed is written as a line end; neither is drawn, so both are left out.
    if (c == '\r' || c == '\n') continue;
    if (c == '\\' || c == '|' || c == '!') text += '\\';
    text += c;
    if (opensVariable(shown, i)) text += "|T";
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
    std::size_t length = c == '\\' && i + 1 < ripText.size() ? 2 : 1;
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

std::vector<std::string> shownEntryTexts(const std::vector<EntryPlace>& entries) {
  std::vector<std::string> shown;
  shown.reserve(entries.size());
  std::vector<std::size_t> cut;  // the entries shown shorter than their names
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const EntryPlace& e = entries[i];
    shown.emplace_back(fittingStart(e.style, e.x, e.lastX, e.name, e.maxLength, true));
    if (shown.back().size() < e.name.size()) cut.push_back(i);
  }
  // The cut entries by the text they show, in the order of that text, each text's entries in
  // list order.
  std::stable_sort(cut.begin(), cut.end(),
                   [&](std::size_t a, std::size_t b) { return shown[a] < shown[b]; });
  for (auto from = cut.begin(); from != cut.end();) {
    const std::string text = shown[*from];
    auto to = std::find_if(from, cut.end(), [&](std::size_t i) { return shown[i] != text; });
    // The cut entries first; entries shown whole with the same text are among the alike ones
    // too.
    std::vector<std::size_t> group(from, to);
    const std::size_t cutCount = group.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (shown[i] == text && entries[i].name.size() == text.size()) group.push_back(i);
    }
    from = to;
    if (group.size() < 2) continue;
    for (std::size_t k = 0; k < cutCount; ++k) {
      const std::size_t i = group[k];
      std::size_t differsAt = 0;
      for (std::size_t j : group) {
        if (entries[j].name != entries[i].name) {
          differsAt = std::max(differsAt, commonStart(entries[i].name, entries[j].name));
        }
      }
      if (differsAt == 0) continue;  // only entries of the same name alike: nothing to tell
      // The end from the word that differs, or from the very character when that is too long.
      std::string kept = keptEnd(entries[i], wordStart(entries[i].name, differsAt));
      if (kept.find(entries[i].name.substr(differsAt)) == std::string::npos) {
        kept = keptEnd(entries[i], differsAt);
      }
      shown[i] = std::move(kept);
    }
  }
  return shown;
}

namespace {

// The title bar's text, written at (20, 15); its last pixel may reach x 619.
constexpr int titleStartX = 20;
constexpr int titleEndX = 619;

}  // namespace

std::string_view topTitleText(std::string_view titleRip) {
  return fitRipText(RipFontStyle::title, titleStartX, titleEndX, titleRip).text;
}

GroupTitleText groupTitleText(std::string_view prefixRip, std::string_view groupName) {
  GroupTitleText title;
  title.prefix = fitRipText(RipFontStyle::title, titleStartX, titleEndX, prefixRip).text;
  // The blank goes on in the prefix's last text run, so it is measured with it.
  std::string withBlank = std::string(title.prefix) + " ";
  int nameX = fitRipText(RipFontStyle::title, titleStartX, 1 << 20, withBlank).endX;
  title.name = ripDataText(
      fittingStart(RipFontStyle::title, nameX, titleEndX, groupName, std::string_view::npos, true));
  return title;
}

}  // namespace zantor

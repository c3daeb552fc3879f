// Synchronet's .ini dialect, as its own reader takes it:
//
//   [section]            a header; the name is what stands between the '[' and the last ']',
//                        trimmed. A '[' line without a ']' is no header, but it still ends
//                        the section before it: the keys after it belong to no section.
//   key=value            key and value trimmed of white space
//   key: value           the literal form (the ':' comes before any '='): the value may be
//                        quoted, keeps its inner white space, and has its C escapes decoded
//   ; comment            only where ';' is the first non-blank character of the line
//   !include FILE        the lines of FILE stand in place of this one
//   !eof                 the file ends here, when the line starts with it
//
// Names compare without regard to case; where a key appears twice in a section, the first
// one counts, as Synchronet's look-up stops at the first match. A line keeps its first
// maxLineLength characters (Synchronet's own lines are far shorter); the rest is dropped.
// A line with neither '=' nor ':' is passed over. The text is DOS text: CR LF or LF ends a
// line, Ctrl-Z ends the file, and a NUL byte ends its line's content, as it ends a C string.

#include "bbsdata/ini_file.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "host/dos_path.h"
#include "host/dos_text.h"
#include "host/failures.h"
#include "host/messages.h"
#include "host/run_stop.h"
#include "host/text.h"

namespace zantor {

namespace {

// Includes nested deeper than this, and includes beyond this number in one read, are passed
// over: a guard against cycles that file names hide and against runaway fan-out, both far
// beyond any real configuration.
constexpr std::size_t maxIncludeDepth = 16;
constexpr std::size_t maxLineLength = 1024 * 1024;
constexpr int maxIncludedFiles = 256;
// The longest path Windows takes. Names on the way that stand for nothing ("." and empty ones)
// could make a longer one that still leads to a file, and each file it includes would add
// its own directory's path to the next: the paths of the files being read would then take
// more memory than everything kept.
constexpr std::size_t maxIncludePathLength = 32767;

std::string_view trimLeft(std::string_view text) {
  while (!text.empty() && host::isCSpace(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view trimRight(std::string_view text) {
  while (!text.empty() && host::isCSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view trim(std::string_view text) { return trimRight(trimLeft(text)); }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

// C escapes: \n \r \t \a \b \f \v, \xHH (up to two digits), \ooo (up to three); any other
// escaped character stands for itself (\\ \" \' \?). A decoded NUL ends the value, as it
// ends the C string Synchronet decodes into.
void decodeEscapes(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      char escaped = text[++i];
      switch (escaped) {
        case 'n':
          c = '\n';
          break;
        case 'r':
          c = '\r';
          break;
        case 't':
          c = '\t';
          break;
        case 'a':
          c = '\a';
          break;
        case 'b':
          c = '\b';
          break;
        case 'f':
          c = '\f';
          break;
        case 'v':
          c = '\v';
          break;
        case 'x': {
          int value = 0;
          int digits = 0;
          while (digits < 2 && i + 1 < text.size() && hexDigit(text[i + 1]) >= 0) {
            value = value * 16 + hexDigit(text[++i]);
            ++digits;
          }
          c = digits > 0 ? static_cast<char>(value) : 'x';
          break;
        }
        default:
          if (isOctalDigit(escaped)) {
            int value = escaped - '0';
            for (int digits = 1; digits < 3 && i + 1 < text.size() && isOctalDigit(text[i + 1]);
                 ++digits) {
              value = value * 8 + (text[++i] - '0');
            }
            c = static_cast<char>(value & 0xff);
          } else {
            c = escaped;
          }
      }
    }
    if (c == '\0') break;
    out += c;
  }
}

// One line of the file, without its line end. False at the end of the text. `tooLong` is set
// when the line was longer than maxLineLength.
bool readLine(host::DosTextReader& text, std::string& line, bool& tooLong) {
  line.clear();
  int c = text.get();
  if (c == host::endOfText) return false;
  bool cut = false;
  for (; c != host::endOfText && c != '\n'; c = text.get()) {
    if (c == 0) cut = true;
    if (!cut && line.size() == maxLineLength) {
      tooLong = true;
      cut = true;
    }
    if (!cut) line += static_cast<char>(c);
  }
  return true;
}

// Tells a handler the meaning of each line, one at a time.
class IniParser {
 public:
  enum class Line { plain, include, endOfFile };

  explicit IniParser(IniHandler& handler) : handler_(handler) {}

  /// Takes one line; for an `!include` line, `includeName` gets the file it names.
  Line take(std::string_view line, std::string& includeName) {
    std::string_view text = trimLeft(line);
    if (text.empty() || text.front() == ';') return Line::plain;
    if (text.front() == '[') {
      std::size_t close = text.rfind(']');
      inNoSection_ = close == std::string_view::npos;
      if (inNoSection_) {
        handler_.noSection();
      } else {
        handler_.section(trim(text.substr(1, close - 1)));
      }
      return Line::plain;
    }
    if (text.front() == '!') {
      // Only a line that starts with it ends the file: indented, it is a line like others.
      if (line.front() == '!' && iniNamesEqual(trimRight(text), "!eof")) return Line::endOfFile;
      constexpr std::string_view include = "!include";
      if (text.size() > include.size() && iniNamesEqual(text.substr(0, include.size()), include) &&
          host::isCSpace(text[include.size()])) {
        includeName = trim(text.substr(include.size()));
        return includeName.empty() ? Line::plain : Line::include;
      }
    }
    if (inNoSection_) return Line::plain;
    std::size_t equal = text.find('=');
    std::size_t colon = text.find(':');
    if (equal == std::string_view::npos && colon == std::string_view::npos) return Line::plain;
    bool literal = colon < equal;
    std::size_t split = literal ? colon : equal;
    std::string_view name = trim(text.substr(0, split));
    if (literal) {
      decodeLiteral(text.substr(split + 1), value_);
      handler_.key(name, value_);
    } else {
      handler_.key(name, trim(text.substr(split + 1)));
    }
    return Line::plain;
  }

 private:
  static void decodeLiteral(std::string_view text, std::string& out) {
    text = trimLeft(text);
    if (!text.empty() && text.front() == '"') {
      text.remove_prefix(1);
      std::size_t close = text.rfind('"');
      if (close != std::string_view::npos) text = text.substr(0, close);
    } else {
      text = trimRight(text);
    }
    decodeEscapes(text, out);
  }

  IniHandler& handler_;
  bool inNoSection_ = false;  // after a '[' line without its ']'
  std::string value_;         // the decoded value of a literal line
};

class IniLoader {
 public:
  IniLoader(Host& host, IniHandler& handler, const IniReading& reading)
      : host_(host), parser_(handler), reading_(reading) {}

  /// Reads one file into the parser; false when it does not exist.
  bool read(const std::string& dosPath) {
    std::optional<std::filesystem::path> id = identity(dosPath);
    if (!id) return false;
    try {
      host::InputFile input = host_.files.openForReading(dosPath);
      if (!input.isOpen()) {
        if (input.missing()) return false;
        stopOnReadFailure(host_, dosPath, input.error());
      }
      open_.push_back(std::move(*id));
      host::DosTextReader text(input);
      // One line at a time, the included files' lines in the same buffer: what a line says is
      // taken before the next one is read.
      std::string includeName;
      bool tooLong = false;
      while (readLine(text, line_, tooLong)) {
        IniParser::Line kind = parser_.take(line_, includeName);
        if (kind == IniParser::Line::endOfFile) break;
        if (kind == IniParser::Line::include) include(dosPath, includeName);
      }
      if (input.failed()) stopOnReadFailure(host_, dosPath, input.error());
      // A file included again and again is told once.
      if (tooLong && reading_.warnings &&
          std::find(toldLong_.begin(), toldLong_.end(), open_.back()) == toldLong_.end()) {
        toldLong_.push_back(open_.back());
        warn(host_, host_.files.shownPath(dosPath) + ": a line longer than " +
                        std::to_string(maxLineLength) + " characters keeps only its first " +
                        std::to_string(maxLineLength));
      }
      open_.pop_back();
    } catch (const std::bad_alloc&) {
      // The innermost file being read when memory ran out: the one the sysop should look at.
      reportNoMemoryToRead(host_, dosPath);
      stopRun(1);
    }
    return true;
  }

 private:
  void include(const std::string& includingPath, const std::string& name) {
    std::string path = host::dosPathBeside(includingPath, name);
    if (path.size() > maxIncludePathLength) {
      if (std::exchange(warnedLength_, true) || !reading_.warnings) return;
      warn(host_, host_.files.shownPath(includingPath) + ": an !include of a path longer than " +
                      std::to_string(maxIncludePathLength) + " characters is left out");
      return;
    }
    if (open_.size() > maxIncludeDepth) {
      if (std::exchange(warnedDepth_, true) || !reading_.warnings) return;
      warn(host_, host_.files.shownPath(includingPath) + ": the !include of " +
                      host_.files.shownPath(path) + " is left out: includes nest " +
                      std::to_string(maxIncludeDepth) + " files deep at most");
      return;
    }
    if (included_ >= maxIncludedFiles) {
      if (std::exchange(warnedCount_, true) || !reading_.warnings) return;
      warn(host_, host_.files.shownPath(includingPath) + ": the !include of " +
                      host_.files.shownPath(path) + " is left out: a file includes " +
                      std::to_string(maxIncludedFiles) + " files at most, with those they include");
      return;
    }
    std::optional<std::filesystem::path> id = identity(path);
    if (!id) return;
    for (const std::filesystem::path& reading : open_) {
      if (reading == *id) return;  // a cycle: the file is already being read
    }
    ++included_;
    if (reading_.included) reading_.included(includingPath, path);
    read(path);
  }

  // The file's identity; empty when it does not exist. One that cannot be looked up (a folder
  // on the way that may not be read) stops the run: it is not a missing file.
  std::optional<std::filesystem::path> identity(const std::string& dosPath) {
    std::optional<std::filesystem::path> id = host_.files.identityOf(dosPath);
    if (id) return id;
    host::FileSystem::Found found = host_.files.lookUp(dosPath);
    if (found.error && !found.error.missing) stopOnReadFailure(host_, dosPath, found.error.reason);
    return std::nullopt;
  }

  Host& host_;
  IniParser parser_;
  const IniReading& reading_;
  std::string line_;
  std::vector<std::filesystem::path> open_;      // the files being read, the outermost first
  std::vector<std::filesystem::path> toldLong_;  // the files told of a line too long
  int included_ = 0;
  bool warnedDepth_ = false;  // each limit is told once, at the first include it leaves out
  bool warnedCount_ = false;
  bool warnedLength_ = false;
};

}  // namespace

void parseIni(std::string_view bytes, IniHandler& handler) {
  host::StringSource source{std::string(bytes)};
  host::DosTextReader text(source);
  IniParser parser(handler);
  std::string line;
  std::string includeName;
  bool tooLong = false;
  while (readLine(text, line, tooLong)) {
    if (parser.take(line, includeName) == IniParser::Line::endOfFile) break;
  }
}

IniPass iniTextPass(std::string bytes) {
  return [bytes = std::move(bytes)](IniHandler& handler) { parseIni(bytes, handler); };
}

bool loadIni(Host& host, std::string_view dosPath, IniHandler& handler, const IniReading& reading) {
  IniLoader loader(host, handler, reading);
  return loader.read(std::string(dosPath));
}

std::string foldIniName(std::string_view name) { return host::asciiLowerCase(name); }

bool iniNamesEqual(std::string_view a, std::string_view b) {
  return host::equalsIgnoringAsciiCase(a, b);
}

}  // namespace zantor

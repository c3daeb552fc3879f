/*
 * Turns a line-based description of a bulletin board into the configuration files of a Synchronet
 * tree, in the binary .cnf form or the .ini form. Parser builds a BbsDescription statement by
 * statement, remembering the latest entry so that qualifying statements know where to go. The
 * builders each turn that description, or one of its text sections, into the bytes of a file
 * without touching the disk. writeTree then creates the directories and writes the files, with a
 * TreeForm telling it which builders and extensions to use. Malformed input and failed writes end
 * in exceptions.
 */
#include "bbs_builder/bbs_description.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include "bbs_builder/cnf_builder.h"

namespace zantor::bbs_builder {

namespace fs = std::filesystem;

namespace {

// Bytes of real settings behind the records that the menus need.
constexpr std::size_t tailSize = 97;

// Record sizes of the tables that precede the groups, matched by position to the counts in the
// description. A wrong size or order shifts everything that follows in the binary file.
constexpr std::array<std::size_t, 7> fileTableRecordSizes = {125, 125, 125, 166, 166, 472, 80};
constexpr std::array<std::size_t, 2> programTableRecordSizes = {64, 239};

// The result is a view into `text`, so it lives no longer than that text. Dropping '\r' makes
// descriptions with CR LF line ends read the same as those with LF.
std::string_view trimmed(std::string_view text) {
  const char* blanks = " \t\r";
  std::size_t start = text.find_first_not_of(blanks);
  if (start == std::string_view::npos) return {};
  std::size_t end = text.find_last_not_of(blanks);
  return text.substr(start, end - start + 1);
}

// The first word of `text` and the rest behind it, trimmed.
std::pair<std::string_view, std::string_view> splitWord(std::string_view text) {
  // Expects text without leading blanks; a blank in front would give an empty first word. Without
  // any blank the whole text is the word and the rest is empty.
  std::size_t end = text.find_first_of(" \t");
  if (end == std::string_view::npos) return {text, {}};
  return {text.substr(0, end), trimmed(text.substr(end))};
}

// Good for one parse: the text is borrowed and must outlive the parser, and parse() moves the
// result out.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  BbsDescription parse() {
    std::size_t start = 0;
    // "<=" lets the last line go without a line end and still stops: after the end of the text,
    // start is size + 1. A text that ends with '\n' gives one more empty statement, which does
    // nothing.
    while (start <= text_.size()) {
      std::size_t end = text_.find('\n', start);
      if (end == std::string_view::npos) end = text_.size();
      ++line_;
      statement(trimmed(text_.substr(start, end - start)));
      start = end + 1;
    }
    return std::move(bbs_);
  }

 private:
  // Never returns, and callers rely on that to use their values without further checks. The line
  // number counts from 1, as it is raised before each statement.
  [[noreturn]] void fail(const std::string& message) const {
    throw DescriptionError("line " + std::to_string(line_) + ": " + message);
  }

  // The capacity is counted in bytes and may be filled exactly. It serves requirements and section
  // codes as well as names, so an empty requirement is refused too.
  std::string checkedName(std::string_view name, std::size_t capacity, const char* what) const {
    if (name.empty()) fail(std::string(what) + " without a name");
    if (name.size() > capacity) {
      fail(std::string(what) + " \"" + std::string(name) + "\" is longer than " +
           std::to_string(capacity) + " characters");
    }
    return std::string(name);
  }

  void group(Area& area, std::string_view name, const char* what) {
    // Tested before the append, so at most 32767 groups exist. That keeps both the table's 16-bit
    // count and an item's 16-bit group index in range.
    if (area.groups.size() >= static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
      fail("too many of " + std::string(what));
    }
    area.groups.push_back(checkedName(name, 40, what));
    // Keeps one requirement slot per group, empty until a requirement statement fills it. The
    // pointer must come after the resize, which may move the strings.
    area.groupRequirements.resize(area.groups.size());
    latestRequirement_ = &area.groupRequirements.back();
    // An event after a new section must not fall to the last program of the section before.
    latestProgram_ = nullptr;
  }

  // An item belongs to the group added last in the same area, even when statements for other areas
  // stand between them.
  void item(Area& area, std::string_view name, const char* what, const char* groupWhat) {
    if (area.groups.empty()) fail(std::string(what) + " before any " + groupWhat);
    if (area.items.size() >= static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
      fail("too many of " + std::string(what));
    }
    area.items.push_back(
        {static_cast<std::int16_t>(area.groups.size() - 1), checkedName(name, 40, what)});
    latestRequirement_ = &area.items.back().requirement;
    // The area is recognised by its address: only a program may take an event, so a sub-board or
    // directory clears the pointer.
    latestProgram_ = &area == &bbs_.programs ? &area.items.back() : nullptr;
  }

  // A second requirement for the same entry replaces the first.
  void requirement(std::string_view text) {
    if (!latestRequirement_) fail("requirement before any group, item or text-section");
    *latestRequirement_ = checkedName(text, 40, "requirement");
  }

  void event(std::string_view text) {
    if (!latestProgram_) fail("event without a program before it");
    // The first word goes through strtoul with base 0, so it may be decimal, hexadecimal or octal:
    // "0x10" is 16 and "010" is 8. `end` stays null when either word cannot be read, and the test
    // below catches that together with trailing characters and a third word.
    std::istringstream in{std::string(text)};
    std::string misc;
    unsigned type = 0;
    std::string extra;
    char* end = nullptr;
    unsigned long value = 0;
    if (in >> misc >> type) value = std::strtoul(misc.c_str(), &end, 0);
    if (!end || *end != '\0' || value > UINT32_MAX || type > 255 || in >> extra) {
      fail("event takes misc settings (a 32-bit number) and a type (0-255)");
    }
    latestProgram_->misc = static_cast<std::uint32_t>(value);
    latestProgram_->event = static_cast<std::uint8_t>(type);
  }

  // Fills the whole array or fails; N comes from the array, so the message always names the right
  // number of counts. Reading into a long first lets 40000 be refused instead of being cut down to
  // 16 bits.
  template <std::size_t N>
  void counts(std::array<std::int16_t, N>& into, std::string_view text, const char* what) {
    std::istringstream in{std::string(text)};
    for (std::int16_t& count : into) {
      long value;
      if (!(in >> value) || value < 0 || value > std::numeric_limits<std::int16_t>::max()) {
        fail(std::string(what) + " takes " + std::to_string(N) + " counts from 0 to 32767");
      }
      count = static_cast<std::int16_t>(value);
    }
    std::string extra;
    if (in >> extra) fail(std::string(what) + " takes " + std::to_string(N) + " counts");
  }

  void statement(std::string_view line) {
    // '#' starts a comment only as the first character of a line; later in the line it is part of
    // a name.
    if (line.empty() || line.front() == '#') return;
    auto [keyword, rest] = splitWord(line);
    if (keyword == "message-group") {
      group(bbs_.messages, rest, "message-group");
    } else if (keyword == "sub-board") {
      item(bbs_.messages, rest, "sub-board", "message-group");
    } else if (keyword == "file-library") {
      group(bbs_.files, rest, "file-library");
    } else if (keyword == "directory") {
      item(bbs_.files, rest, "directory", "file-library");
    } else if (keyword == "program-section") {
      group(bbs_.programs, rest, "program-section");
    } else if (keyword == "program") {
      item(bbs_.programs, rest, "program", "program-section");
    } else if (keyword == "text-section") {
      // The rest is split again: the first word is the section's code, and everything after it,
      // blanks included, is its name.
      auto [code, name] = splitWord(rest);
      TextSection section;
      section.code = checkedName(code, 8, "text-section code");
      section.name = checkedName(name, 40, "text-section");
      bbs_.textSections.push_back(std::move(section));
      // Points into the stored section, not the local one, whose contents have been moved away.
      latestRequirement_ = &bbs_.textSections.back().requirement;
      latestProgram_ = nullptr;
    } else if (keyword == "text-file") {
      if (bbs_.textSections.empty()) fail("text-file before any text-section");
      auto [fileName, description] = splitWord(rest);
      if (fileName.empty()) fail("text-file without a file name");
      // A file name ends at the first blank, so it cannot contain one. The description may be
      // empty.
      bbs_.textSections.back().entries.push_back({std::string(fileName), std::string(description)});
    } else if (keyword == "file-tables") {
      counts(bbs_.fileTableCounts, rest, "file-tables");
    } else if (keyword == "program-tables") {
      counts(bbs_.programTableCounts, rest, "program-tables");
    } else if (keyword == "requirement") {
      requirement(rest);
    } else if (keyword == "event") {
      event(rest);
    } else {
      fail("unknown statement \"" + std::string(keyword) + "\"");
    }
  }

  std::string_view text_;
  BbsDescription bbs_;
  int line_ = 0;
  // Where the statements that qualify the latest entry go; none before any entry. Items and
  // groups are only appended while parsing, but a vector may move them: the pointers are
  // taken afresh by every entry.
  std::string* latestRequirement_ = nullptr;
  Item* latestProgram_ = nullptr;
};

// Narrows without a check. The parser's limit keeps groups and items in range; a description built
// by hand must keep to 32767 of each as well.
std::int16_t count(std::size_t size) { return static_cast<std::int16_t>(size); }

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the test brings out errors that appear only when the buffer is flushed. A file
  // that could not be opened fails the same test.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Changes ASCII letters only, whatever the locale.
std::string lowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The .ini form, as Synchronet 3.20 and later keep it: one section per group and item,
// tab-indented keys, LF line ends.

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A key line. A value with blanks at either end would be trimmed in the plain form, so it
// goes in quotes in the literal form, which decodes C escapes: '\' and '"' are escaped there.
std::string key(std::string_view name, std::string_view value) {
  // Blanks inside a value do no harm, and an empty value stays plain. A value of a blank followed
  // by a"b is written as " a\"b" behind a colon.
  if (value.empty() || (!isBlank(value.front()) && !isBlank(value.back()))) {
    return "\t" + std::string(name) + "=" + std::string(value) + "\n";
  }
  std::string quoted;
  for (char c : value) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return "\t" + std::string(name) + ": \"" + quoted + "\"\n";
}

// Digits without a prefix; areaIni puts "0x" before them, so 16 becomes "0x10".
std::string hex(std::uint32_t value) {
  std::ostringstream out;
  out << std::hex << value;
  return out.str();
}

std::string section(std::string_view name) { return "[" + std::string(name) + "]\n"; }

// The groups and items of one area, in the sections `groupKind`:<short name> and
// `itemKind`:<group's short name>:<code>.
std::string areaIni(const Area& area, std::string_view groupKind, std::string_view groupPrefix,
                    std::string_view itemKind, std::string_view nameKey) {
  std::string text;
  // Short names count from 1, so index 0 with prefix "G" is "G1". An index outside the groups,
  // negative ones included, gives NOGROUP instead of reading past the list.
  auto shortName = [&](int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= area.groups.size()) {
      return std::string("NOGROUP");
    }
    return std::string(groupPrefix) + std::to_string(index + 1);
  };
  for (std::size_t g = 0; g < area.groups.size(); ++g) {
    text += section(std::string(groupKind) + ":" + shortName(static_cast<int>(g)));
    text += key(nameKey, area.groups[g]);
    if (!area.groupRequirement(g).empty()) text += key("ars", area.groupRequirement(g));
  }
  for (std::size_t i = 0; i < area.items.size(); ++i) {
    const Item& item = area.items[i];
    // Item codes count through the whole area and do not restart with each group, which keeps them
    // distinct. The third item, lying in the second group, becomes [sub:G2:S3].
    text += section(std::string(itemKind) + ":" + shortName(item.groupIndex) + ":S" +
                    std::to_string(i + 1));
    text += key(nameKey, item.name);
    if (!item.requirement.empty()) text += key("ars", item.requirement);
    // Settings and event are left out when zero, as an empty requirement is above.
    if (item.misc != 0) text += key("settings", "0x" + hex(item.misc));
    if (item.event != 0) text += key("event", std::to_string(item.event));
  }
  return text;
}

}  // namespace

BbsDescription parseBbsDescription(std::string_view text) { return Parser(text).parse(); }

const std::string& Area::groupRequirement(std::size_t group) const {
  // Returning a reference needs a string that outlives the call. It stands in for groups without a
  // slot, as when a description filled by hand has fewer requirements than groups.
  static const std::string none;
  return group < groupRequirements.size() ? groupRequirements[group] : none;
}

namespace {

// A record of `size` bytes from where `cnf` stands: `fields(start)` writes its fields, each
// at its offset from `start`, and the rest is filler.
template <typename Fields>
void record(CnfBuilder& cnf, std::size_t size, Fields fields) {
  std::size_t start = cnf.size();
  fields(start);
  // Ends the record at its full size however little was written, so that the next one starts where
  // a reader expects it.
  cnf.at(start + size);
}

// A group table: the count, then records of `size` bytes with the name at 0 and the access
// requirement at `requirementAt`.
void groupTable(CnfBuilder& cnf, const Area& area, std::size_t size, std::size_t requirementAt) {
  cnf.int16(count(area.groups.size()));
  for (std::size_t g = 0; g < area.groups.size(); ++g) {
    record(cnf, size, [&](std::size_t start) {
      cnf.name(area.groups[g]).at(start + requirementAt).name(area.groupRequirement(g));
    });
  }
}

// An item table: the count, then records of `size` bytes with the group index at 0, the
// name at 2 and the access requirement at `requirementAt`; `more` writes any further field.
template <typename More>
void itemTable(CnfBuilder& cnf, const Area& area, std::size_t size, std::size_t requirementAt,
               More more) {
  cnf.int16(count(area.items.size()));
  for (const Item& item : area.items) {
    record(cnf, size, [&](std::size_t start) {
      // Offsets given to at() count from the start of the file, hence `start` is added to each
      // field's place in the record.
      cnf.int16(item.groupIndex).name(item.name).at(start + requirementAt).name(item.requirement);
      more(item, start);
    });
  }
}

// For sub-boards and directories, whose misc and event the parser never sets.
void noMoreFields(const Item&, std::size_t) {}

}  // namespace

// The group count stands at byte 1034, so the first group record starts at 1036 and the second at
// 1036 + 194 = 1230, with its requirement at 1230 + 57 = 1287.
std::string msgsCnf(const BbsDescription& bbs) {
  CnfBuilder cnf;
  cnf.skip(1034);
  groupTable(cnf, bbs.messages, 194, 57);
  itemTable(cnf, bbs.messages, 697, 153, noMoreFields);
  return cnf.skip(tailSize).bytes();
}

std::string fileCnf(const BbsDescription& bbs) {
  CnfBuilder cnf;
  cnf.skip(152);
  for (std::size_t table = 0; table < fileTableRecordSizes.size(); ++table) {
    // An empty table still writes its count. With all seven counts zero, the libraries' count
    // stands at 152 + 7 * 2 = 166.
    cnf.int16(bbs.fileTableCounts[table]);
    for (int i = 0; i < bbs.fileTableCounts[table]; ++i) cnf.skip(fileTableRecordSizes[table]);
  }
  groupTable(cnf, bbs.files, 194, 57);
  itemTable(cnf, bbs.files, 579, 142, noMoreFields);
  cnf.int16(count(bbs.textSections.size()));
  for (const TextSection& section : bbs.textSections) {
    // Here the three strings follow each other without gaps, so the start offset is not needed.
    // The name comes before the code, the reverse of their order in the description.
    record(cnf, 107, [&](std::size_t) {
      cnf.name(section.name).code(section.code).name(section.requirement);
    });
  }
  return cnf.skip(tailSize).bytes();
}

std::string xtrnCnf(const BbsDescription& bbs) {
  CnfBuilder cnf;
  for (std::size_t table = 0; table < programTableRecordSizes.size(); ++table) {
    cnf.int16(bbs.programTableCounts[table]);
    for (int i = 0; i < bbs.programTableCounts[table]; ++i) {
      cnf.skip(programTableRecordSizes[table]);
    }
  }
  groupTable(cnf, bbs.programs, 107, 50);
  itemTable(cnf, bbs.programs, 352, 52, [&](const Item& program, std::size_t start) {
    // The 32-bit settings go out as two 16-bit halves, the low one first: 0x00012345 gives 0x2345
    // and then 0x0001. They take bytes 135 to 138 of the record, which puts the event type at 139.
    cnf.at(start + 135)
        .int16(static_cast<std::int16_t>(program.misc & 0xFFFF))
        .int16(static_cast<std::int16_t>(program.misc >> 16))
        .raw(std::string(1, static_cast<char>(program.event)));
  });
  return cnf.skip(tailSize).bytes();
}

std::string ixtFile(const TextSection& section) {
  std::string text;
  for (const IndexEntry& entry : section.entries) {
    // Each entry takes exactly two lines. An empty description still writes its blank line, or
    // every later pair would be read out of step.
    text += entry.fileName + "\r\n" + entry.description + "\r\n";
  }
  return text;
}

std::string msgsIni(const BbsDescription& bbs) {
  return "[mail]\n\tmax_crcs=1000\n" + areaIni(bbs.messages, "grp", "G", "sub", "description") +
         "[FidoNet]\n\tdefault_zone=1\n";
}

std::string fileIni(const BbsDescription& bbs) {
  // In the order of the first six file table counts; the seventh has no section in this form.
  constexpr std::string_view kinds[] = {"extractor", "compressor", "viewer",
                                        "tester",    "dlevent",    "protocol"};
  // Stands before the first section, so it belongs to none.
  std::string text = "min_dspace=1G\n";
  for (std::size_t table = 0; table < std::size(kinds); ++table) {
    for (int i = 0; i < bbs.fileTableCounts[table]; ++i) {
      text += section(std::string(kinds[table]) + ":" + std::to_string(i));
      text += key("cmd", "?run %s");
    }
  }
  text += areaIni(bbs.files, "lib", "G", "dir", "description");
  for (const TextSection& textSection : bbs.textSections) {
    text += section("text:" + textSection.code);
    text += key("name", textSection.name);
    // Written even when empty, unlike the requirements of libraries and directories.
    text += key("ars", textSection.requirement);
  }
  return text;
}

std::string xtrnIni(const BbsDescription& bbs) {
  // The program table counts play no part in this form; a single fixed editor section stands
  // before the areas. Sections get the prefix "X", and names go under "name" instead of
  // "description".
  return "[editor:FSED]\n\tname=Editor\n" + areaIni(bbs.programs, "sec", "X", "prog", "name");
}

std::string textIndexIni(const TextSection& textSection) {
  std::string text = "mode=0\ncols=1\n";
  for (const IndexEntry& entry : textSection.entries) {
    text += section(entry.fileName);
    text += key("desc", entry.description);
  }
  return text;
}

namespace {

// One form of a Synchronet tree: the three area files and a section's index file, with
// lower-case names as on Linux.
struct TreeForm {
  std::string_view extension;       // of the area files, with its dot
  std::string_view indexExtension;  // of the index files, with its dot
  // Filled by position in writeBbsTree and writeBbsIniTree. The first three builders share one
  // signature, so swapping two of them would still compile and put the wrong contents in a file.
  std::string (*msgs)(const BbsDescription&);
  std::string (*file)(const BbsDescription&);
  std::string (*xtrn)(const BbsDescription&);
  std::string (*index)(const TextSection&);
};

// Directories that already exist are kept and files of the same name are overwritten. The menu
// directory is created but nothing is written into it.
void writeTree(const BbsDescription& bbs, const fs::path& root, const TreeForm& form) {
  fs::create_directories(root / "ctrl");
  fs::create_directories(root / "data" / "text");
  fs::create_directories(root / "text" / "menu");
  std::string extension(form.extension);
  writeBytes(root / "ctrl" / ("msgs" + extension), form.msgs(bbs));
  writeBytes(root / "ctrl" / ("file" + extension), form.file(bbs));
  writeBytes(root / "ctrl" / ("xtrn" + extension), form.xtrn(bbs));
  for (const TextSection& section : bbs.textSections) {
    // A section without entries is still listed in the file configuration, but gets no index file.
    if (section.entries.empty()) continue;
    // A section with code GAMES has its index in data/text/games.ixt or games.ini, while the
    // configuration keeps the code as it was written.
    writeBytes(
        root / "data" / "text" / (lowerCase(section.code) + std::string(form.indexExtension)),
        form.index(section));
  }
}

}  // namespace

// May share a root with writeBbsIniTree: the file names differ in their extensions, so both forms
// then lie side by side.
void writeBbsTree(const BbsDescription& bbs, const fs::path& root) {
  writeTree(bbs, root, {".cnf", ".ixt", msgsCnf, fileCnf, xtrnCnf, ixtFile});
}

void writeBbsIniTree(const BbsDescription& bbs, const fs::path& root) {
  writeTree(bbs, root, {".ini", ".ini", msgsIni, fileIni, xtrnIni, textIndexIni});
}

}  // namespace zantor::bbs_builder

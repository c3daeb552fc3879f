// The three .CNF readers, each checked against a model of its file's layout that this file
// works out on its own from the raw bytes: which counts and whole records are there, and what
// the reader must have taken from them.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bbsdata/external_programs.h"
#include "bbsdata/file_areas.h"
#include "bbsdata/message_areas.h"
#include "bbsdata/reader_support.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/targets.h"
#include "host/byte_source.h"
#include "host/host.h"
#include "host/run_stop.h"

namespace zantor::fuzz {

namespace {

// What modelOf does with a table's records: those of a skipped table are only counted and stepped
// over, the other three kinds are copied into the model's lists.
enum class Table { skipped, groups, items, sections };

struct TableLayout {
  Table kind;
  // The bytes of one record, without the count before the table. Fields that modelOf reads must
  // lie inside it: a section's code ends at 41 + 9 = 50, well within 107.
  std::size_t recordSize;
};

// The offset of the first count and the tables from there on, back to back.
struct FileLayout {
  // Bytes before this offset are never looked at; a file that ends before start + 2 has no first
  // count and is incomplete.
  std::size_t start;
  std::vector<TableLayout> tables;
};

// With both counts zero, the counts stand at 1034 and 1036, and the model ends at 1038.
const FileLayout msgsLayout = {1034, {{Table::groups, 194}, {Table::items, 697}}};
const FileLayout fileLayout = {152,
                               {{Table::skipped, 125},
                                {Table::skipped, 125},
                                {Table::skipped, 125},
                                {Table::skipped, 166},
                                {Table::skipped, 166},
                                {Table::skipped, 472},
                                {Table::skipped, 80},
                                {Table::groups, 194},
                                {Table::items, 579},
                                {Table::sections, 107}}};
const FileLayout xtrnLayout = {
    0, {{Table::skipped, 64}, {Table::skipped, 239}, {Table::groups, 107}, {Table::items, 352}}};

struct ModelItem {
  // Kept as read, so it may be negative or name no group; no range is applied to it.
  std::int16_t groupIndex;
  std::string name;
};

struct ModelSection {
  std::string name;
  std::string code;
};

// What a reader must make of the bytes.
struct Model {
  bool complete = false;    // every count and every record they announce is there
  bool impossible = false;  // a count is negative, or its records would outgrow the file
  std::size_t end = 0;      // where the last record ends, when complete
  // The counts are set as announced, before their records are read. In an incomplete model they
  // can exceed the sizes of the lists, so checkReader compares them only when the model is
  // complete.
  std::int16_t groupCount = 0;
  std::int16_t itemCount = 0;
  std::int16_t sectionCount = 0;
  std::vector<std::string> groups;
  std::vector<ModelItem> items;
  std::vector<ModelSection> sections;
};

// Reads a little-endian signed value; the caller must have made sure that at + 1 is inside the
// bytes. The casts to unsigned char keep a byte of 0x80 or more from spreading its sign over the
// other half.
std::int16_t int16At(std::string_view bytes, std::size_t at) {
  unsigned value = static_cast<unsigned char>(bytes[at]) |
                   static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  // The bytes FE FF make 0xFFFE, or 65534, and 65534 - 65536 gives -2.
  return static_cast<std::int16_t>(value >= 0x8000 ? static_cast<int>(value) - 0x10000
                                                   : static_cast<int>(value));
}

// A zero-terminated field: the bytes before the first zero, at most `keep` of them.
std::string fieldAt(std::string_view bytes, std::size_t at, std::size_t width, std::size_t keep) {
  std::string_view field = bytes.substr(at, width);
  // Without a zero, find gives npos and the whole field stays; `keep` then cuts a 41-byte name to
  // 40 characters.
  field = field.substr(0, field.find('\0'));
  return std::string(field.substr(0, keep));
}

// Walks the tables in file order. An early return leaves the lists with the whole records found so
// far, and with `complete` and `impossible` both false it stands for a file that is cut short.
Model modelOf(std::string_view bytes, const FileLayout& layout) {
  Model model;
  std::size_t at = layout.start;
  for (const TableLayout& table : layout.tables) {
    if (at + 2 > bytes.size()) return model;
    std::int16_t count = int16At(bytes, at);
    at += 2;
    // The limit is the size of the whole file, not what is left of it. In a MSGS.CNF of 1040
    // bytes, 5 groups need 970 bytes and pass here, though only 4 bytes remain after the count;
    // the record loop then finds the file short.
    if (count < 0 || static_cast<std::size_t>(count) * table.recordSize > bytes.size()) {
      model.impossible = true;
      return model;
    }
    if (table.kind == Table::groups) model.groupCount = count;
    if (table.kind == Table::items) model.itemCount = count;
    if (table.kind == Table::sections) model.sectionCount = count;
    for (int i = 0; i < count; ++i) {
      // A record that is only partly there adds nothing to the lists.
      if (at + table.recordSize > bytes.size()) return model;
      switch (table.kind) {
        case Table::skipped:
          break;
        case Table::groups:
          model.groups.push_back(fieldAt(bytes, at, 41, 40));
          break;
        case Table::items:
          // An item starts with its two-byte group index, and the name follows at offset 2.
          model.items.push_back({int16At(bytes, at), fieldAt(bytes, at + 2, 41, 40)});
          break;
        case Table::sections:
          model.sections.push_back({fieldAt(bytes, at, 41, 40), fieldAt(bytes, at + 41, 9, 8)});
          break;
      }
      // Skipped records move the offset too, or the next count would be read from the wrong place.
      at += table.recordSize;
    }
  }
  model.complete = true;
  model.end = at;
  return model;
}

using Parse = void (*)(BinaryCursor&, AreaLists&, Host&);

// Runs the reader first and then the model over the same bytes. The two exceptions for bad input
// become flags to compare with the model's, and `lists` lives outside the try block so that what
// was read before an exception can still be checked.
void checkReader(std::string_view input, Parse parse, const FileLayout& layout) {
  host::StringSource source{std::string(input)};
  BinaryCursor cursor(source);
  AreaLists lists;
  std::ostringstream console;
  host::FileSystem files({}, {});  // the readers open nothing themselves
  Host host{files, console};
  bool truncated = false;
  bool impossible = false;
  try {
    parse(cursor, lists, host);
  } catch (const TruncatedInput&) {
    truncated = true;
  } catch (const ImpossibleCount&) {
    impossible = true;
  } catch (const RunStop& stop) {
    check(false, "the reader ended the run with status ", stop.exitStatus,
          ", but nodes can always be allocated here");
  }

  const Model model = modelOf(input, layout);
  check(impossible == model.impossible, impossible ? "refused" : "took", " a count that ",
        model.impossible ? "no file holds" : "fits the file");
  // Exactly one outcome fits each file: refused for an impossible count, stopped as short, or read
  // whole.
  check(truncated == (!model.complete && !model.impossible),
        truncated ? "stopped as short" : "read as whole", " a file of ", input.size(),
        " bytes whose records ",
        model.complete ? "end at " + std::to_string(model.end) : std::string("run past its end"));
  check(cursor.offset() <= input.size(), "took ", cursor.offset(), " bytes of ", input.size());
  if (model.complete) {
    // Bytes after the last table must stay unread: the reader stops where the records end, not
    // where the file does.
    check(cursor.offset() == model.end, "stopped at ", cursor.offset(), ", not at ", model.end);
  }

  if (model.complete) {
    // Each count is the size of its list, or, for a list without nodes, the count as read.
    check(lists.groupCount() == model.groupCount, "group count ", lists.groupCount(), ", expected ",
          model.groupCount);
    check(lists.itemCount() == model.itemCount, "item count ", lists.itemCount(), ", expected ",
          model.itemCount);
    check(lists.textSectionCount() == model.sectionCount, "text-section count ",
          lists.textSectionCount(), ", expected ", model.sectionCount);
  }

  // The lists are compared on every outcome, not just on complete files: a reader that stops early
  // must have kept the whole records before that point, and no part of the next. The sizes come
  // first because the loops index both lists.
  check(lists.groups.size() == model.groups.size(), lists.groups.size(), " groups, expected ",
        model.groups.size());
  for (std::size_t i = 0; i < model.groups.size(); ++i) {
    check(lists.groups[i].name.size() <= 40, "group ", i, " has a name of ",
          lists.groups[i].name.size(), " characters");
    check(lists.groups[i].name.view() == model.groups[i], "group ", i, " is ",
          quoted(lists.groups[i].name.view()), ", expected ", quoted(model.groups[i]));
  }
  check(lists.items.size() == model.items.size(), lists.items.size(), " items, expected ",
        model.items.size());
  for (std::size_t i = 0; i < model.items.size(); ++i) {
    const ItemNode& item = lists.items[i];
    check(item.name.size() <= 40, "item ", i, " has a name of ", item.name.size(), " characters");
    // The group index must come through unchanged, even when it names no group.
    check(item.groupIndex == model.items[i].groupIndex && item.name.view() == model.items[i].name,
          "item ", i, " is ", item.groupIndex, " ", quoted(item.name.view()), ", expected ",
          model.items[i].groupIndex, " ", quoted(model.items[i].name));
  }
  check(lists.textSections.size() == model.sections.size(), lists.textSections.size(),
        " text sections, expected ", model.sections.size());
  for (std::size_t i = 0; i < model.sections.size(); ++i) {
    const TextSectionNode& section = lists.textSections[i];
    check(section.name.size() <= 40 && section.code.size() <= 8, "text section ", i,
          " is past its capacity");
    check(section.name.view() == model.sections[i].name &&
              section.code.view() == model.sections[i].code,
          "text section ", i, " is ", quoted(section.code.view()), " ", quoted(section.name.view()),
          ", expected ", quoted(model.sections[i].code), " ", quoted(model.sections[i].name));
  }

  // The progress row: a few bytes for each record at most.
  check(console.str().size() <= 8 * input.size() + 64, "wrote ", console.str().size(),
        " console bytes for ", input.size(), " bytes of file");
}

}  // namespace

void fuzzMessageAreas(std::string_view input) { checkReader(input, parseMessageAreas, msgsLayout); }

void fuzzFileAreas(std::string_view input) { checkReader(input, parseFileAreas, fileLayout); }

void fuzzExternalPrograms(std::string_view input) {
  checkReader(input, parseExternalPrograms, xtrnLayout);
}

}  // namespace zantor::fuzz

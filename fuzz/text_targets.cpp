// Text inputs read line by line: a text section's .IXT index, the header and background files
// copied into menus, and Synchronet's .ini files.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "bbsdata/ini_areas.h"
#include "bbsdata/ini_file.h"
#include "bbsdata/text_files.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/targets.h"
#include "host/byte_source.h"
#include "host/dos_text.h"
#include "host/file_system.h"
#include "host/host.h"
#include "host/run_stop.h"
#include "menus/menu_head.h"
#include "test_support/ini_document.h"
#include "test_support/memory_disk.h"

namespace zantor::fuzz {

namespace fs = std::filesystem;

namespace {

// A fixed set that does not depend on the locale. A zero byte is not in it, so the model does not
// skip one between lines.
bool isWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The descriptions of an index file: after its first character, pairs of a file-name line and
// the next line that is not blank, which is the description.
std::vector<std::string> modelDescriptions(std::string_view bytes) {
  // All offsets below count characters of the decoded text, not bytes of the file.
  std::string text = decodeDosText(bytes);
  std::vector<std::string> descriptions;
  // Matches the one character that fuzzTextIndex takes before its first readIndexEntry call.
  std::size_t at = 1;
  auto skipWhiteSpace = [&] {
    while (at < text.size() && isWhiteSpace(text[at])) ++at;
  };
  // For "xA\n\nDesc\nB\nText", the first round goes from the line end at 2 to 4 and takes "Desc",
  // then moves on to 9; the second takes "Text" and ends at 15, the size.
  while (at < text.size()) {
    // A last file name with no line after it puts `at` at the end of the text, and the entry gets
    // an empty description instead of being dropped.
    at = std::min(text.find('\n', at), text.size());
    skipWhiteSpace();
    std::size_t end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, end - at);
    // The cut at the first zero comes before the cut to capacity, so a zero early in a long line
    // decides the length.
    line = line.substr(0, line.find('\0')).substr(0, ItemName::capacity);
    descriptions.push_back(line);
    at = end;
    skipWhiteSpace();
  }
  return descriptions;
}

}  // namespace

void fuzzTextIndex(std::string_view input) {
  host::StringSource source{std::string(input)};
  host::DosTextReader text(source);
  std::vector<std::string> descriptions;
  // An empty input has no first character and so no entries; the model agrees, since its start at
  // 1 is already past the end.
  if (text.get() != host::endOfText) {
    ItemName description;
    while (readIndexEntry(text, description)) {
      check(description.size() <= ItemName::capacity, "a description of ", description.size(),
            " characters");
      // The length of 2 is needed because the literal holds a zero; without it the view would end
      // after the line end and zeros would go unchecked.
      check(description.view().find_first_of(std::string_view("\n\0", 2)) == std::string_view::npos,
            "description ", quoted(description.view()), " holds a line end or a zero");
      descriptions.push_back(description.str());
      // Checked inside the loop, so that a reader which no longer consumes text fails here instead
      // of filling memory.
      check(descriptions.size() <= input.size(), "more entries than bytes: the loop runs away");
    }
  }
  std::vector<std::string> expected = modelDescriptions(input);
  check(descriptions.size() == expected.size(), descriptions.size(), " entries, expected ",
        expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    check(descriptions[i] == expected[i], "entry ", i, " is ", quoted(descriptions[i]),
          ", expected ", quoted(expected[i]));
  }
}

// Input: one byte of flags (bit 0: the header exists, bit 1: the background exists; bits 2 and
// 3: the files hold their content once, twice, four times, or as many times as it takes to
// pass 64 KiB, so that small inputs make files that cross the copying's block boundaries),
// then the header's content and the background's, split at the first "\xFE\xED".
void fuzzMenuHead(std::string_view input) {
  if (input.empty()) return;
  // Unsigned, so that a flag byte of 0x80 or more is not negative when it is shifted.
  const auto flags = static_cast<unsigned char>(input.front());
  input.remove_prefix(1);
  // Parts after the second are ignored. The first is used without a test, so splitAt has to return
  // at least one part.
  std::vector<std::string_view> parts = splitAt(input, "\xFE\xED");
  const bool headerExists = (flags & 1) != 0;
  const bool backgroundExists = (flags & 2) != 0;
  // A flag byte of 0x0B, binary 1011, makes both files exist and gives repeat 2, which is four
  // copies.
  const unsigned repeat = (flags >> 2) & 3;
  auto repeated = [&](std::string_view content) {
    std::string bytes(content);
    // Empty content has to stay empty here, since adding it again and again would never pass the
    // limit.
    if (repeat == 3) {
      // Just past the boundary and no further: bytes beyond it reach nothing new, and only
      // take the fuzzer's time.
      bytes.reserve(menuHeadKeptSize + content.size() + 1);
      while (!content.empty() && bytes.size() <= menuHeadKeptSize) bytes += content;
    } else {
      // `bytes` already holds one copy, so the loop starts at 1: repeat 2 adds three more, and
      // repeat 0 adds none.
      for (unsigned i = 1; i < (1u << repeat); ++i) bytes += content;
    }
    return bytes;
  };
  const std::string header = repeated(parts[0]);
  // An input without the marker has an empty background, which still differs from one that does
  // not exist.
  const std::string background = repeated(parts.size() > 1 ? parts[1] : std::string_view());

  const fs::path root = "/work";
  host::MemoryDisk disk;
  disk.addDirectory(root);
  // The two names differ in case while writeMenuHead gets "SUBLIST", so the background is found
  // only if the lookup ignores case.
  if (headerExists) disk.addFile(root / "SUBLIST.ASC", header);
  if (backgroundExists) disk.addFile(root / "sublist.rip", background);

  {
    // The block ends the life of both replacement files before the tree is read, so anything they
    // leave behind on destruction shows up in the file count.
    host::FileSystem files(root, root, disk);
    std::ostringstream console;
    Host host{files, console};
    host::ReplacementFile asc = files.createReplacing("MENU.ASC");
    host::ReplacementFile rip = files.createReplacing("MENU.RIP");
    check(asc.isOpen() && rip.isOpen(), "the menu files cannot be created");
    try {
      writeMenuHead("SUBLIST", asc, rip, host);
    } catch (const RunStop&) {
      check(false, "the heads were not copied: ", quoted(console.str()));
    }
    // The commits happen inside this condition, so they go if the check goes. The second runs only
    // when the first has succeeded.
    check(asc.commit() && rip.commit(), "the menu files cannot be completed");
    check(console.str().empty(), "console output ", quoted(console.str()));
  }

  TreeSnapshot tree = disk.files(root);
  std::size_t expectedFiles = 2 + (headerExists ? 1 : 0) + (backgroundExists ? 1 : 0);
  check(tree.size() == expectedFiles && tree.count("MENU.ASC") && tree.count("MENU.RIP"),
        tree.size(), " files where ", expectedFiles, " were expected: a temporary file is left");
  // Without a header file the ASC head is just the two characters \1 and l, with no line end;
  // without a background the RIP head is the default scene.
  const std::string expectedAsc = headerExists ? crLf(decodeDosText(header)) : "\1l";
  const std::string expectedRip =
      backgroundExists ? crLf(decodeDosText(background)) : crLf(defaultRipScene());
  // operator[] would add an entry for a missing name, but the count check above has already shown
  // that both menus are there.
  check(tree["MENU.ASC"] == expectedAsc, "the header came out as ", quoted(tree["MENU.ASC"]),
        ", expected ", quoted(expectedAsc));
  check(tree["MENU.RIP"] == expectedRip, "the background came out as ", quoted(tree["MENU.RIP"]),
        ", expected ", quoted(expectedRip));
  if (headerExists) check(tree["SUBLIST.ASC"] == header, "the header file changed");
  if (backgroundExists) check(tree["sublist.rip"] == background, "the background file changed");
}

namespace {

using testing::IniDocument;

bool isTrimmed(std::string_view text) {
  return text.empty() || (!isWhiteSpace(text.front()) && !isWhiteSpace(text.back()));
}

bool hasZero(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// Gives the rest of a section name after its kind: "grp:Main" with "grp:" gives "Main". A name
// that is nothing but the kind gives an empty view, which is still a match, unlike nullopt. The
// view points into `name`, which must outlive it.
std::optional<std::string_view> afterKind(std::string_view name, std::string_view kind) {
  if (name.size() < kind.size() || !iniNamesEqual(name.substr(0, kind.size()), kind)) {
    return std::nullopt;
  }
  return name.substr(kind.size());
}

std::size_t sectionsOfKind(const IniDocument& ini, std::string_view kind) {
  // The optional itself serves as the predicate's answer, so a section with nothing after its kind
  // counts as well.
  return static_cast<std::size_t>(std::count_if(
      ini.sections.begin(), ini.sections.end(),
      [&](const IniDocument::Section& section) { return afterKind(section.name, kind); }));
}

void checkKeys(const std::vector<IniDocument::Key>& keys, const char* where) {
  for (const IniDocument::Key& key : keys) {
    check(isTrimmed(key.name) && !hasZero(key.name) &&
              key.name.find_first_of("=:\n") == std::string::npos,
          "key name ", quoted(key.name), " in ", where);
    check(!hasZero(key.value), "value ", quoted(key.value), " holds a zero");
  }
}

// A key that is missing and one with an empty value both give the fallback. The result points into
// the section or the fallback, so it must not outlive either.
std::string_view valueOr(const IniDocument::Section& section, std::string_view key,
                         std::string_view fallback) {
  const std::string* value = section.find(key);
  return value && !value->empty() ? std::string_view(*value) : fallback;
}

// The area as the whole document gives it, the plain way: every group, then every item
// against them all. The readers, which keep one section at a time, must give the same.
std::string modelArea(const IniDocument& ini, std::string_view groupKind, std::string_view itemKind,
                      std::string_view nameKey, bool atFirst) {
  std::string out;
  std::vector<std::string> groups;
  for (const IniDocument::Section& section : ini.sections) {
    std::optional<std::string_view> name = afterKind(section.name, groupKind);
    // Groups past the limit are left out of `groups`, so items that name one of them find no group
    // below and are dropped too.
    if (!name || groups.size() >= maxIniEntries) continue;
    // Two groups of the same folded name both stay in the list, and std::find then gives their
    // items to the first.
    groups.push_back(foldIniName(*name));
    out += "group " + GroupName(valueOr(section, nameKey, *name)).str() + " " +
           Requirement(valueOr(section, "ars", {})).str() + "\n";
  }
  std::size_t items = 0;
  for (const IniDocument::Section& section : ini.sections) {
    std::optional<std::string_view> rest = afterKind(section.name, itemKind);
    if (!rest || items >= maxIniEntries) continue;
    // For "A:B:C", the first colon gives group "A" and item "B:C", the last gives group "A:B" and
    // item "C".
    std::size_t colon = atFirst ? rest->find(':') : rest->rfind(':');
    if (colon == std::string_view::npos) continue;
    auto group = std::find(groups.begin(), groups.end(), foldIniName(rest->substr(0, colon)));
    if (group == groups.end()) continue;
    // Counted only once the group is found, so items without a colon or a known group do not use
    // up the limit.
    ++items;
    // The distance from begin() is the group's zero-based index, which dumpArea prints from the
    // node's groupIndex.
    out += "item " + std::to_string(group - groups.begin()) + " " +
           ItemName(valueOr(section, nameKey, rest->substr(colon + 1))).str() + " " +
           Requirement(valueOr(section, "ars", {})).str() + "\n";
  }
  return out;
}

// Must write exactly the format of modelArea, since checkArea compares the two texts as a whole.
std::string dumpArea(const IniArea& area) {
  std::string out;
  for (const GroupNode& group : area.groups) {
    out += "group " + group.name.str() + " " + group.requirement.str() + "\n";
  }
  for (const ItemNode& item : area.items) {
    out += "item " + std::to_string(item.groupIndex) + " " + item.name.str() + " " +
           item.requirement.str() + "\n";
  }
  return out;
}

void checkArea(const IniArea& area, const IniDocument& ini, std::string_view groupKind,
               std::string_view itemKind, std::string_view nameKey, bool atFirst,
               const char* what) {
  check(area.groups.size() == std::min(sectionsOfKind(ini, groupKind), maxIniEntries), what, ": ",
        area.groups.size(), " groups from ", sectionsOfKind(ini, groupKind), " sections");
  const std::string model = modelArea(ini, groupKind, itemKind, nameKey, atFirst);
  const std::string read = dumpArea(area);
  check(read == model, what, ": read ", quoted(read), ", the whole file gives ", quoted(model));
}

}  // namespace

void fuzzIni(std::string_view input) {
  const IniDocument ini = testing::parseIniDocument(input);
  // One pass serves all the readers below, so each of them must see the document from its
  // beginning.
  const IniPass pass = iniTextPass(std::string(input));

  // Every key and section stands on a line of its own.
  const std::string text = decodeDosText(input);
  // One more than the line ends, for a last line without one: "a=1\n[b]" has one line end, two
  // lines and two entries.
  const std::size_t lines =
      static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  std::size_t entries = ini.rootKeys.size() + ini.sections.size();
  for (const IniDocument::Section& section : ini.sections) entries += section.keys.size();
  check(entries <= lines, entries, " keys and sections from ", lines, " lines");

  checkKeys(ini.rootKeys, "the root");
  for (const IniDocument::Section& section : ini.sections) {
    check(isTrimmed(section.name) && !hasZero(section.name) &&
              section.name.find('\n') == std::string::npos,
          "section name ", quoted(section.name));
    checkKeys(section.keys, "a section");
  }

  // The flag picks the colon that parts group from item: the last one for message and file areas,
  // the first for external programs.
  checkArea(messageAreasFromIni(pass), ini, "grp:", "sub:", "description", false, "MSGS.INI");
  // Kept in a variable because its text sections are checked further down.
  const IniArea file = fileAreasFromIni(pass);
  checkArea(file, ini, "lib:", "dir:", "description", false, "FILE.INI");
  checkArea(externalProgramsFromIni(pass), ini, "sec:", "prog:", "name", true, "XTRN.INI");

  check(file.textSections.size() == std::min(sectionsOfKind(ini, "text:"), maxIniEntries),
        file.textSections.size(), " text sections");
  for (const TextSectionNode& section : file.textSections) {
    check(
        section.name.size() <= GroupName::capacity && section.code.size() <= SectionCode::capacity,
        "a text section past its capacity");
    check(section.code.empty() || isSafeTextSectionCode(section.code), "text section code ",
          quoted(section.code.view()), " could lead out of DATA/TEXT");
  }

  // Every section counts here, whatever its kind, in document order up to the limit; description i
  // therefore belongs to section i.
  std::vector<ItemName> descriptions = textFileDescriptionsFromIni(pass);
  check(descriptions.size() == std::min(ini.sections.size(), maxIniEntries), descriptions.size(),
        " descriptions from ", ini.sections.size(), " sections");
  for (std::size_t i = 0; i < descriptions.size(); ++i) {
    const IniDocument::Section& section = ini.sections[i];
    // A section without a "desc" value is described by its full name, kind included, cut as
    // ItemName cuts it.
    check(descriptions[i] == ItemName(valueOr(section, "desc", section.name)).view(),
          "description ", i, " is ", quoted(descriptions[i].view()));
  }
}

}  // namespace zantor::fuzz

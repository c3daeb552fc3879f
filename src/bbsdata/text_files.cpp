#include "bbsdata/text_files.h"

#include <string>
#include <utility>
#include <vector>

#include "bbsdata/ini_areas.h"
#include "bbsdata/reader_support.h"
#include "host/failures.h"
#include "host/text.h"

namespace zantor {

// A text section's index, DATA\TEXT\<code>.IXT, is DOS text: two lines per text file of the
// section, its file name and its description. Only the descriptions are used. The first
// character of the file is taken to see whether there is any content, so it is not part of
// the first file name.
//
// Since 3.18 Synchronet keeps the index as DATA\TEXT\<code>.INI instead, one section per
// text file; it is read wherever it exists, with the same dots and messages, and an .IXT
// beside it is ignored.

namespace {

void skipWhiteSpace(host::DosTextReader& text) {
  while (host::isCSpace(text.peek())) text.get();
}

// The text files of every section share one list. Once it is full, the sections after are
// read for nothing more: the warning is told once, at the file that filled it.
bool listIsFull(AreaLists& lists, std::string_view path, Host& host, bool& toldFull) {
  if (lists.items.size() < maxListSize) return false;
  if (!std::exchange(toldFull, true)) {
    warnListCut(host, path, "text files with those of the sections before it");
  }
  return true;
}

void readIndexFile(host::DosTextReader& text, std::int16_t section, std::string_view path,
                   AreaLists& lists, Host& host, bool& toldFull) {
  if (text.get() == host::endOfText) return;  // empty, or a Ctrl-Z first
  const std::string laterMessage = noMemoryForLaterTextFile(path);
  ItemNode item;
  item.groupIndex = section;
  while (readIndexEntry(text, item.name)) {
    if (listIsFull(lists, path, host, toldFull)) return;
    appendTextFile(lists, item, host, laterMessage);
  }
}

std::string indexPath(const Config& config, std::string_view code, std::string_view extension) {
  std::string path = config.synchronetPath.str() + "DATA\\TEXT\\";
  path += code;
  path += extension;
  return path;
}

// The .INI form of a section's index; false when it does not exist. Its includes are
// followed without a word: Synchronet reads these files with a reader that follows them.
bool readIniIndex(const std::string& path, std::int16_t section, AreaLists& lists, Host& host,
                  bool& toldFull) {
  bool exists = false;
  bool cut = false;
  std::vector<ItemName> descriptions = textFileDescriptionsFromIni(
      [&](IniHandler& handler) { exists = loadIni(host, path, handler); }, &cut);
  if (!exists) return false;
  if (cut) {
    // Its own limit fills the list, whatever the sections before it hold: told once, so.
    warnListCut(host, path, "text files");
    toldFull = true;
  }
  const std::string laterMessage = noMemoryForLaterTextFile(path);
  ItemNode item;
  item.groupIndex = section;
  for (const ItemName& description : descriptions) {
    if (listIsFull(lists, path, host, toldFull)) return true;
    item.name = description;
    appendTextFile(lists, item, host, laterMessage);
  }
  return true;
}

}  // namespace

bool readIndexEntry(host::DosTextReader& text, ItemName& description) {
  if (text.peek() == host::endOfText) return false;
  // The file-name line. When it is empty (the first character of the file was all of its
  // line), nothing is taken and the white space below moves on past its line end.
  while (text.peek() != '\n' && text.peek() != host::endOfText) text.get();
  skipWhiteSpace(text);
  // The description: the rest of its line. What does not fit is dropped with its line; a
  // zero byte ends the text, as it would in the name field.
  std::string line;
  bool ended = false;
  while (text.peek() != '\n' && text.peek() != host::endOfText) {
    int c = text.get();
    if (c == 0) ended = true;
    if (!ended && line.size() < ItemName::capacity) line += static_cast<char>(c);
  }
  description = line;
  skipWhiteSpace(text);
  return true;
}

void readTextFiles(AreaLists& lists, const Config& config, Host& host) {
  lists.fromIni = lists.textSectionsFromIni;
  // One group per text section, counted as the sections are.
  std::size_t next = 0;
  appendGroupTable(lists, lists.textSectionCount(), host, [&] {
    GroupNode group;
    group.name = lists.textSections[next].name;
    group.requirement = lists.textSections[next++].requirement;
    return group;
  });
  const int sections = static_cast<int>(lists.textSections.size());
  bool toldFull = false;
  for (int s = 0; s < sections; ++s) {
    restartProgressRow(host);
    std::string_view code = lists.textSections[s].code.view();
    // The code comes from FILE.CNF or FILE.INI and becomes part of a path: one that would lead
    // out of DATA\TEXT, or an empty one, names no index file.
    if (!isSafeTextSectionCode(code)) continue;
    std::string path = indexPath(config, code, ".IXT");
    // Since 3.18 the .INI form is the live one; an .IXT beside it is what the upgrade left.
    std::string iniPath = indexPath(config, code, ".INI");
    if (readIniIndex(iniPath, static_cast<std::int16_t>(s), lists, host, toldFull)) {
      warnOlderFormIgnored(host, iniPath, path);
      continue;
    }
    host::InputFile file = host.files.openForReading(path);
    if (!file.isOpen()) {
      if (file.missing()) continue;
      stopOnReadFailure(host, path, file.error());
    }
    host::DosTextReader text(file);
    readIndexFile(text, static_cast<std::int16_t>(s), path, lists, host, toldFull);
    if (file.failed()) stopOnReadFailure(host, path, file.error());
  }
}

}  // namespace zantor

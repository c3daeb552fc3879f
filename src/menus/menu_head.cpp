/*
 * Writes the start of each menu, from a file in the current directory or a built-in fallback.
 * MenuHeads holds three Head records that begin unread; writeOne moves each to missing, kept or
 * copied by way of copyHead, which streams the file into a HeadSink and, on the first read, into
 * memory. From then on missing and kept heads are written from memory by writeKnown, while copied
 * ones are read again. write() has to run before writeKept() and writeNarrowKept(), which rely on
 * the states it leaves.
 */
#include "menus/menu_head.h"

#include <array>
#include <string>

#include "host/dos_text.h"
#include "host/failures.h"

namespace zantor {

namespace {

// Copies <headBase><extension> to `write`, block by block; false when there is no such file.
// While what is copied fits in menuHeadKeptSize it is also put in `kept`, if given; `whole`
// tells whether it all did.
template <typename Write>
bool copyHead(std::string_view headBase, std::string_view extension, Write write, Host& host,
              std::string* kept, bool& whole) {
  std::string name = std::string(headBase) + std::string(extension);
  host::InputFile file = host.files.openForReading(name);
  // A file that is there but cannot be opened gets past this test, skips the loop and ends at the
  // failure check, so the fallback stands in only for a file that does not exist.
  if (file.missing()) return false;
  whole = kept != nullptr;
  if (file.isOpen()) {
    host::DosTextReader text(file);
    std::array<char, menuHeadBlockSize> block;
    while (std::size_t n = text.readBlock(block.data(), block.size())) {
      std::string_view copied(block.data(), n);
      write(copied);
      // The sum is tested before appending, so `kept` never passes 65536 characters. With full
      // blocks of 250, 262 of them make 65500; another would make 65750, so the kept text is
      // dropped while the copying to the menu goes on.
      if (whole && kept->size() + n <= menuHeadKeptSize) {
        kept->append(copied);
      } else if (whole) {
        whole = false;
        kept->clear();
      }
    }
  }
  // A head cut short by a read error would make a menu that only looks complete.
  if (file.failed()) stopOnReadFailure(host, name, file.error());
  return true;
}

// Writes text into a menu, measured where `columns` is given.
struct HeadSink {
  host::ReplacementFile* menu;
  AscColumns* columns;
  void operator()(std::string_view text) const {
    if (menu) menu->writeText(text);
    if (columns) columns->feed(text);
  }
};

constexpr std::string_view narrowHeadExtension = ".40COL.ASC";

}  // namespace

std::string_view defaultRipScene() {
  return "!|\n"
         "!|*|w0513201310|c00|S0107|1B00000000LC0300000F080700000007000000\n"
         "!|1U0303HO9M0000\n"
         "!|1B00000000LC030000080F0700000007000000|1U0B0AHG9F0000\n"
         "!|1B00000000LC010000080F0000000000000000|1U128NGA8Y0000\n"
         "!|1B00000000LC0300000F080700000007000000|1U0I0HH7110000\n";
}

void writeMenuHead(std::string_view headBase, host::ReplacementFile& ascFile,
                   host::ReplacementFile& ripFile, Host& host) {
  // The object lasts for this one call, so nothing is kept between calls. The narrow head is
  // looked for too, and an unreadable one ends the run.
  MenuHeads(headBase).write(ascFile, ripFile, host);
}

void MenuHeads::write(host::ReplacementFile& ascFile, host::ReplacementFile& ripFile, Host& host,
                      AscColumns* ascColumns) {
  writeOne(asc_, ".ASC", defaultAscHead, &ascFile, host, ascColumns);
  writeOne(rip_, ".RIP", defaultRipScene(), &ripFile, host, nullptr);
  // Only looked for here, so that what the heads read is known after the first menu.
  if (narrow_.state == Head::State::unread) {
    writeOne(narrow_, narrowHeadExtension, defaultAscHead, nullptr, host, nullptr);
  }
}

void MenuHeads::writeNarrow(host::ReplacementFile& narrowFile, Host& host) {
  writeOne(narrow_, narrowHeadExtension, defaultAscHead, &narrowFile, host, nullptr);
}

bool MenuHeads::readsNoFile() const {
  auto known = [](const Head& head) {
    return head.state == Head::State::missing || head.state == Head::State::kept;
  };
  return known(asc_) && known(rip_) && known(narrow_);
}

void MenuHeads::writeKept(host::ReplacementFile& ascFile, host::ReplacementFile& ripFile,
                          AscColumns* ascColumns) const {
  writeKnown(asc_, defaultAscHead, ascFile, ascColumns);
  writeKnown(rip_, defaultRipScene(), ripFile, nullptr);
}

void MenuHeads::writeNarrowKept(host::ReplacementFile& narrowFile) const {
  writeKnown(narrow_, defaultAscHead, narrowFile, nullptr);
}

void MenuHeads::writeKnown(const Head& head, std::string_view fallback, host::ReplacementFile& menu,
                           AscColumns* columns) {
  // Any state but kept gives the fallback, a copied head included, hence the readsNoFile()
  // condition on writeKept() and writeNarrowKept().
  menu.writeText(head.state == Head::State::kept ? std::string_view(head.text) : fallback);
  // Assigned, not fed: measurements already in `columns` are lost, so the head must be the first
  // text measured.
  if (columns) *columns = head.columns;
}

void MenuHeads::writeOne(Head& head, std::string_view extension, std::string_view fallback,
                         host::ReplacementFile* menu, Host& host, AscColumns* columns) {
  switch (head.state) {
    case Head::State::missing:
    case Head::State::kept:
      if (menu) writeKnown(head, fallback, *menu, columns);
      return;
    case Head::State::unread:
    case Head::State::copied:
      break;
  }
  bool first = head.state == Head::State::unread;
  bool whole = false;
  // Only the first read gets a buffer; later reads of a copied head leave its state and columns
  // alone.
  bool found = copyHead(headBase_, extension, HeadSink{menu, columns}, host,
                        first ? &head.text : nullptr, whole);
  if (!found) HeadSink{menu, columns}(fallback);
  if (first) {
    // An empty file is found and whole, so it is kept as an empty head and not replaced by the
    // fallback.
    head.state = !found ? Head::State::missing : whole ? Head::State::kept : Head::State::copied;
    if (head.state != Head::State::copied) head.columns.feed(found ? head.text : fallback);
  }
}

}  // namespace zantor

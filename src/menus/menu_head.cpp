/*
 * Writes the start of ASC and RIP menu files, from a custom file where one exists and from a
 * built-in default otherwise. The two heads of a pair are settled separately: the first write
 * looks for the file and records whether it was missing, kept in memory or too long to keep. Later
 * writes answer the first two cases from memory and open the file again for the third. The const
 * path reads only these recorded states, so it depends on an earlier write having settled them.
 */
#include "menus/menu_head.h"

#include <array>
#include <string>

#include "host/dos_text.h"
#include "host/failures.h"

namespace zantor {

namespace {

// Copies <headBase><extension> into `menu`; false when there is no such file. While what is
// copied fits in menuHeadKeptSize it is also put in `kept`, if given; `whole` tells whether it
// all did.
bool copyHead(std::string_view headBase, std::string_view extension, host::ReplacementFile& menu,
              Host& host, std::string* kept, bool& whole) {
  std::string name = std::string(headBase) + std::string(extension);
  host::InputFile file = host.files.openForReading(name);
  // Returns before anything is written to `menu`, so the caller can still put the default there. A
  // file that exists but did not open goes on to the failure check below.
  if (file.missing()) return false;
  whole = kept != nullptr;
  if (file.isOpen()) {
    host::DosTextReader text(file);
    std::array<char, menuHeadBlockSize> block;
    while (std::size_t n = text.readBlock(block.data(), block.size())) {
      std::string_view copied(block.data(), n);
      menu.writeText(copied);
      // The limit is 65536 characters: 262 full blocks make 65500 and are kept, while the 263rd
      // would make 65750. From then on the text is dropped and `whole` stays false, but copying to
      // the menu continues.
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
  // An empty file counts as found too, so it gives an empty head and not the default.
  return true;
}

}  // namespace

std::string_view defaultRipScene() {
  return "!|\n"
         "!|*|w0513201310|c00|S0107|1B00000000LC0300000F080700000007000000\n"
         "!|1U0303HO9M0000\n"
         "!|1B00000000LC030000080F0700000007000000|1U0B0AHG9F0000\n"
         "!|1B00000000LC010000080F0000000000000000|1U128NGA8Y0000\n"
         "!|1B00000000LC0300000F080700000007000000|1U0I0HH7110000\n";
}

// The temporary object starts with both heads unread, so each call looks for the files anew.
void writeMenuHead(std::string_view headBase, host::ReplacementFile& ascFile,
                   host::ReplacementFile& ripFile, Host& host) {
  MenuHeads(headBase).write(ascFile, ripFile, host);
}

void MenuHeads::write(host::ReplacementFile& ascFile, host::ReplacementFile& ripFile, Host& host) {
  writeOne(asc_, ".ASC", "\1l", ascFile, host);
  writeOne(rip_, ".RIP", defaultRipScene(), ripFile, host);
}

// A head that is unread or was too long to keep still needs its file, so either one makes this
// false.
bool MenuHeads::readsNoFile() const {
  auto known = [](const Head& head) {
    return head.state == Head::State::missing || head.state == Head::State::kept;
  };
  return known(asc_) && known(rip_);
}

void MenuHeads::writeKept(host::ReplacementFile& ascFile, host::ReplacementFile& ripFile) const {
  writeKnown(asc_, "\1l", ascFile);
  writeKnown(rip_, defaultRipScene(), ripFile);
}

// Any state but kept gives the fallback, so callers must first make sure that the head is kept or
// missing.
void MenuHeads::writeKnown(const Head& head, std::string_view fallback,
                           host::ReplacementFile& menu) {
  menu.writeText(head.state == Head::State::kept ? std::string_view(head.text) : fallback);
}

void MenuHeads::writeOne(Head& head, std::string_view extension, std::string_view fallback,
                         host::ReplacementFile& menu, Host& host) {
  switch (head.state) {
    case Head::State::missing:
    case Head::State::kept:
      writeKnown(head, fallback, menu);
      return;
    case Head::State::unread:
    case Head::State::copied:
      break;
  }
  // Text is collected and the state set at the first write only. A later copy of a long file
  // passes null and leaves the state as it is.
  bool first = head.state == Head::State::unread;
  bool whole = false;
  bool found = copyHead(headBase_, extension, menu, host, first ? &head.text : nullptr, whole);
  if (!found) menu.writeText(fallback);
  if (first) {
    head.state = !found ? Head::State::missing : whole ? Head::State::kept : Head::State::copied;
  }
}

}  // namespace zantor

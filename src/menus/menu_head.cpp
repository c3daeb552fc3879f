#include "menus/menu_head.h"

#include <array>
#include <string>

#include "host/dos_text.h"
#include "host/failures.h"

namespace zantor {

namespace {

// Copies <headBase><extension> into `menu`; false when there is no such file.
bool copyHead(std::string_view headBase, std::string_view extension, host::ReplacementFile& menu,
              Host& host) {
  std::string name = std::string(headBase) + std::string(extension);
  host::InputFile file = host.files.openForReading(name);
  if (file.missing()) return false;
  if (file.isOpen()) {
    host::DosTextReader text(file);
    std::array<char, menuHeadBlockSize> block;
    while (std::size_t n = text.readBlock(block.data(), block.size())) {
      menu.writeText(std::string_view(block.data(), n));
    }
  }
  // A head cut short by a read error would make a menu that only looks complete.
  if (file.failed()) stopOnReadFailure(host, name, file.error());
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

void writeMenuHead(std::string_view headBase, host::ReplacementFile& ascFile,
                   host::ReplacementFile& ripFile, Host& host) {
  if (!copyHead(headBase, ".ASC", ascFile, host)) ascFile.writeText("\1l");
  if (!copyHead(headBase, ".RIP", ripFile, host)) ripFile.writeText(defaultRipScene());
}

}  // namespace zantor

#include "menus/own_menus.h"

#include <gtest/gtest.h>

#include <string>

#include "host/sha256.h"
#include "host/written_record.h"
#include "menus/menu_lines.h"

namespace zantor {
namespace {

std::string crLf(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// Only the credit line as zantor writes it, at the very end, marks a file as zantor's.
TEST(OwnMenus, TheCreditLineAtTheEndTellsZantorsFilesWithoutARecord) {
  const std::string asc = "\r\n\1n\1h\1KMenu created by Zantor! 1.0  \r\n";
  const std::string rip = "!|Y00000100|c08|@0F93Menu Created by Zantor\\! 1.0  \r\n";
  struct Case {
    const char* what;
    std::string tail;
    bool own;
  };
  const Case cases[] = {
      {"ASC group menu", "   \1n[ 1] General\r\n" + asc, true},
      {"ASC of an older version", "x\r\n\r\n\1n\1h\1KMenu created by Zantor! 0.9-rc2  \r\n", true},
      {"ASC program menu with its prompt", "x\r\n" + asc + "\r\n\1nPick a program: \r\n", true},
      {"RIP group menu", "!|1U...\r\n" + rip, true},
      {"RIP top menu, scene end after it", "!|1U...\r\n" + rip + "!|#|#|#\r\n", true},
      {"RIP credit moved to, then drawn at the pen",
       "!|1U...\r\n!|Y00000100|c08|m0F93|TMenu Created by Zantor\\! 1.0  \r\n!|#|#|#\r\n", true},
      {"the credit's words in the text", "(menu created by zantor! inspired it)\r\n", false},
      {"the credit, then a line of the sysop's", "x\r\n" + asc + "Our own line\r\n", false},
      {"RIP credit, then a command", rip + "!|c0F\r\n", false},
      {"credit without its line end", asc.substr(0, asc.size() - 2), false},
      {"credit in another case", "\r\n\1n\1h\1KMenu Created By Zantor! 1.0  \r\n", false},
      {"credit without a version", "\r\n\1n\1h\1KMenu created by Zantor!   \r\n", false},
      {"credit inside a line", "x \1n\1h\1KMenu created by Zantor! 1.0  \r\n", false},
      {"prompt line without the credit before it", "x\r\n\r\n\1nPick a program: \r\n", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(endsWithCredit(c.tail), c.own) << c.what;
  }
  // What the writer writes ends so.
  EXPECT_TRUE(endsWithCredit(crLf(menu_lines::ascCredit)));
  EXPECT_TRUE(endsWithCredit(
      crLf(std::string(menu_lines::ripCredit) + std::string(menu_lines::ripSceneEnd))));
}

// With a record, only the bytes it holds for a file's name make the file zantor's: an edited
// menu that kept its credit line is the sysop's, and so is a file the record does not name.
TEST(OwnMenus, WithARecordOnlyTheRecordedBytesAreZantors) {
  const std::string ours = "menu\r\n\r\n\1n\1h\1KMenu created by Zantor! 1.0  \r\n";
  const std::string edited = "edited " + ours;
  auto fingerprint = [](const std::string& bytes) {
    return host::FileFingerprint{bytes.size(), host::sha256(bytes), bytes};
  };
  host::WrittenRecord record;
  record.set("grps.asc", fingerprint(ours).entry());
  EXPECT_TRUE(isZantorsMenu(&record, "grps.asc", fingerprint(ours)));
  EXPECT_FALSE(isZantorsMenu(&record, "grps.asc", fingerprint(edited)));
  EXPECT_FALSE(isZantorsMenu(&record, "grps.rip", fingerprint(ours)));
  EXPECT_FALSE(isZantorsMenu(&record, "GRPS.ASC", fingerprint(ours)));
  // Without one, the credit line tells.
  EXPECT_TRUE(isZantorsMenu(nullptr, "grps.asc", fingerprint(edited)));
}

}  // namespace
}  // namespace zantor

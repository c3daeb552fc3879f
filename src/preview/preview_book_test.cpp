/*
 * Checks how PreviewBook pairs files into menus, orders the menus and places the warnings. The
 * tests feed a book by hand, with no file system, then call finish() and read areas(), since
 * ordering and the last handover happen there. What the callback receives is checked apart from
 * the listings, because the files' bytes reach the callback and are not kept in areas().
 */
#include "preview/preview_book.h"

#include <gtest/gtest.h>

namespace zantor::preview {
namespace {

// The arguments are positional. A flag beyond these three, such as leftInPlace, is set on the
// result by the test that needs it.
host::FinishedFile menuFile(std::string name, std::string bytes, bool upToDate = false) {
  return host::FinishedFile{std::move(name), std::move(bytes), upToDate};
}

TEST(PreviewBook, PairsTheFilesOfAMenuAndPutsTheTopMenuFirst) {
  std::vector<PreviewMenu> handed;
  // Copies the menu, since the reference points into the book's list of open menus, which is
  // emptied after the handover.
  PreviewBook book([&](PreviewMenu& menu, const PreviewArea&) { handed.push_back(menu); });
  book.startArea("Message Groups and Sub-Boards", "2 Message Groups, 3 Sub-Boards", {"A", "B"});
  for (auto file :
       {menuFile("subs1.asc", "a1"), menuFile("subs1.rip", "r1", true), menuFile("SUBS2.ASC", "a2"),
        menuFile("SUBS2.40COL.ASC", "n2", true), menuFile("SUBLIST.CLR", "colours"),
        menuFile("grps.asc", "ga"), menuFile("grps.rip", "gr")}) {
    // addFile() takes a non-const reference and moves the bytes out, so the loop variable is a
    // copy of the list's element.
    book.addFile(file);
  }
  book.finish();
  ASSERT_EQ(book.areas().size(), 1U);
  const auto& menus = book.areas()[0].menus;
  ASSERT_EQ(menus.size(), 3U);      // the colour file is no menu
  // The five are SUBS1's pair, SUBS2.ASC and GRPS's pair.
  EXPECT_EQ(book.fileCount(), 5U);  // the narrow form is a view of its menu
  EXPECT_EQ(menus[0].stem, "GRPS");
  EXPECT_EQ(menus[0].number, 0);
  EXPECT_EQ(menus[1].stem, "SUBS1");
  EXPECT_EQ(menus[1].number, 1);
  EXPECT_FALSE(menus[1].ascUpToDate);
  EXPECT_TRUE(menus[1].ripUpToDate);
  EXPECT_TRUE(menus[2].hasAsc);
  EXPECT_FALSE(menus[2].hasRip);
  // The files' bytes went with the menus handed over, in the order written.
  ASSERT_EQ(handed.size(), 3U);
  // The handover comes before finish() sorts, so GRPS is last here although it is listed first.
  EXPECT_EQ(handed[0].stem, "SUBS1");
  EXPECT_EQ(handed[0].asc, "a1");
  EXPECT_EQ(handed[0].rip, "r1");
  EXPECT_FALSE(handed[0].narrow);
  EXPECT_EQ(handed[1].ascName, "SUBS2.ASC");
  EXPECT_EQ(handed[1].ripName, "");
  ASSERT_TRUE(handed[1].narrow);
  EXPECT_EQ(handed[1].narrow->name, "SUBS2.40COL.ASC");
  EXPECT_EQ(handed[1].narrow->bytes, "n2");
  EXPECT_TRUE(handed[1].narrow->upToDate);
  EXPECT_EQ(handed[2].stem, "GRPS");
}

// The top menu comes last and is listed first; the rest keep their order, also where the
// numbers do not come in order.
TEST(PreviewBook, ListsTheTopMenuFirstAndTheGroupsInOrder) {
  // The first two cases take the path that rotates the last menu to the front. In the third, 3
  // before 1 forces the sort; in the fourth the last menu's number is 1, not 0, which forces it
  // too.
  const struct {
    std::vector<const char*> written;
    std::vector<const char*> listed;
  } cases[] = {
      {{"subs1.asc", "subs2.asc", "subs10.asc", "grps.asc"}, {"GRPS", "SUBS1", "SUBS2", "SUBS10"}},
      {{"grps.asc"}, {"GRPS"}},
      {{"subs3.asc", "subs1.asc", "grps.asc"}, {"GRPS", "SUBS1", "SUBS3"}},
      {{"grps.asc", "subs1.asc"}, {"GRPS", "SUBS1"}},
  };
  for (const auto& c : cases) {
    PreviewBook book;
    book.startArea("Messages", "", {});
    for (const char* name : c.written) {
      auto file = menuFile(name, "");
      book.addFile(file);
    }
    book.finish();
    std::vector<std::string> listed;
    for (const MenuListing& menu : book.areas()[0].menus) listed.push_back(menu.stem);
    EXPECT_EQ(listed, std::vector<std::string>(c.listed.begin(), c.listed.end()))
        << c.written.front();
  }
}

TEST(PreviewBook, EachWarningGoesBesideTheMenuItNames) {
  PreviewBook book;
  book.addWarning("ZANTOR.CFG: line 3 is not a number");
  book.startArea("Message Groups and Sub-Boards", "", {});
  book.addWarning("SUBS2 lists \"Ops\" (requires SYSOP) before entries open to more callers");
  // The name is found inside a path and in lower case: the text is split at characters such as "/"
  // and ".", and "grps" is compared without regard to case.
  book.addWarning("/sbbs/mods/text/menu/grps.asc is shown by the BBS in place of GRPS.ASC");
  book.addWarning("/sbbs/ctrl/msgs.cnf holds more than 32,767 sub-boards");
  auto subs = menuFile("subs2.asc", "");
  auto grps = menuFile("grps.asc", "");
  auto subs12 = menuFile("subs12.asc", "");
  book.addFile(subs);
  book.addFile(grps);
  book.addFile(subs12);
  book.finish();
  EXPECT_EQ(book.generalWarnings(), std::vector<std::string>{"ZANTOR.CFG: line 3 is not a number"});
  const PreviewArea& area = book.areas()[0];
  EXPECT_EQ(area.menus[0].stem, "GRPS");
  EXPECT_EQ(area.menus[0].warnings.size(), 1U);
  EXPECT_EQ(area.menus[1].stem, "SUBS2");
  EXPECT_EQ(area.menus[1].warnings.size(), 1U);
  EXPECT_TRUE(area.menus[2].warnings.empty());  // SUBS12 is not SUBS2's warning
  EXPECT_EQ(area.warnings,
            std::vector<std::string>{"/sbbs/ctrl/msgs.cnf holds more than 32,767 sub-boards"});
}

// A preview holds a menu only until the next one starts: each is handed over once, its files
// in, with the warnings named before it and the file the BBS sends in its place.
TEST(PreviewBook, HandsEachMenuOverOnceItsFilesAreIn) {
  std::vector<std::string> handed;
  PreviewBook book([&](PreviewMenu& menu, const PreviewArea& area) {
    handed.push_back(area.title + " " + menu.stem + " " + menu.asc + "/" + menu.rip + " " +
                     std::to_string(menu.warnings.size()) +
                     (menu.ascShown ? " shows " + menu.ascShown->bytes : ""));
  });
  book.startArea("Messages", "", {"A"});
  book.addWarning("SUBS1 lists \"Ops\" (requires SYSOP) first");
  for (auto file : {menuFile("subs1.asc", "a1"), menuFile("subs1.rip", "r1")}) book.addFile(file);
  // Both files are in, but the book can't know that no narrow form follows, so SUBS1 stays open
  // until another menu's file comes.
  EXPECT_TRUE(handed.empty());
  auto own = menuFile("grps.asc", "ga");
  own.leftInPlace = true;
  book.addFile(own, ShownFile{"grps.asc", "the sysop's own", "mine"});
  EXPECT_EQ(handed, std::vector<std::string>{"Messages SUBS1 a1/r1 1"});
  // Starting an area hands over GRPS first, while "Messages" is still the current area.
  book.startArea("Files", "", {});
  book.finish();
  EXPECT_EQ(handed,
            (std::vector<std::string>{"Messages SUBS1 a1/r1 1", "Messages GRPS ga/ 0 shows mine"}));
  const MenuListing& grps = book.areas()[0].menus[0];
  EXPECT_TRUE(grps.ascLeftInPlace);
}

}  // namespace
}  // namespace zantor::preview

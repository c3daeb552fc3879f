// zantor --preview DIR run as a sysop runs it: the real binary on the sample BBS in a fresh
// directory. What the pages look like in a browser is tested by tests/browser.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/sample_board.h"
#include "support/temp_dir.h"

namespace zantor {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::runProgram;
using testing::TempDir;
using testing::writeFile;

std::size_t entriesIn(const fs::path& dir) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++count;
  return count;
}

TEST(PreviewRun, DrawsEveryMenuAndWritesNothingElse) {
  TempDir dir;
  testing::writeBoardForRun(dir.path());
  const auto result = runProgram(dir.path(), "--preview preview");
  ASSERT_EQ(result.exitStatus, 0) << result.errors;
  const fs::path preview = dir.path() / "preview";
  // The last line names the index by its whole path.
  const std::string told = "zantor: preview of 30 menus in ";
  const std::size_t at = result.console.rfind(told);
  ASSERT_NE(at, std::string::npos) << result.console;
  const std::string index = result.console.substr(at + told.size());
  ASSERT_FALSE(index.empty());
  EXPECT_EQ(index.back(), '\n');
  const fs::path indexPath = index.substr(0, index.size() - 1);
  EXPECT_TRUE(indexPath.is_absolute()) << index;
  EXPECT_TRUE(fs::equivalent(indexPath, preview / "index.html")) << index;
  EXPECT_EQ(result.console.find("All Menus have been created"), std::string::npos);
  EXPECT_EQ(result.errors, "");
  // No menu, no colour file: the working directory holds what it held and the preview.
  EXPECT_EQ(entriesIn(dir.path() / "sbbs/text/menu"), 0U);
  EXPECT_EQ(entriesIn(dir.path()), 3U);  // ZANTOR.CFG, sbbs, preview
  const std::string indexPage = readFile(preview / "index.html");
  for (const char* page :
       {"grps", "subs1", "subs4", "libs", "dirs3", "xtrn_sec", "xtrn2", "text_sec", "text2"}) {
    EXPECT_NE(indexPage.find("href=\"" + std::string(page) + ".html\""), std::string::npos) << page;
    EXPECT_TRUE(fs::exists(preview / (std::string(page) + ".html"))) << page;
  }
  EXPECT_NE(indexPage.find("would change"), std::string::npos);
  EXPECT_NE(indexPage.find("group 2: Lantern Clubs"), std::string::npos);
  EXPECT_TRUE(fs::exists(preview / "preview.css"));
  EXPECT_TRUE(fs::exists(preview / "preview.js"));
  const std::string grps = readFile(preview / "grps.html");
  // The page names its files (in the case of the machine's names) and what a run would do
  // with each.
  std::string lowerGrps = grps;
  for (char& c : lowerGrps) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(lowerGrps.find("<p class=\"status\">grps.asc: <span class=\"changes\">would change"
                           "</span> · grps.rip: <span class=\"changes\">would change</span>"),
            std::string::npos);
  EXPECT_NE(grps.find("<pre class=\"asc\">"), std::string::npos);
  EXPECT_NE(grps.find("data-screen=\"rip\" data-width=\"640\" data-height=\"350\""),
            std::string::npos);
  EXPECT_NE(grps.find("src=\"data:image/png;base64,iVBORw0KGgo"), std::string::npos);
  EXPECT_NE(grps.find("data-command=\"2\""), std::string::npos);
  // TEXT1's lines are too wide for 40 columns: its page shows the narrow form too, on a screen
  // of 40 columns of 8 px; GRPS fits and has none.
  const std::string text1 = readFile(preview / "text1.html");
  EXPECT_NE(text1.find("data-screen=\"asc\" data-width=\"320\""), std::string::npos);
  EXPECT_NE(text1.find("TEXT1.40COL.ASC"), std::string::npos);
  EXPECT_EQ(grps.find("data-width=\"320\""), std::string::npos);
  // Nothing from the network.
  EXPECT_EQ(grps.find("http://"), std::string::npos);
  EXPECT_EQ(grps.find("https:"), std::string::npos);
}

// A page of the earlier preview's that names a group that is gone goes; the list leads
// nowhere outside the folder.
TEST(PreviewRun, AfterARunEveryMenuIsUpToDateAndOldPagesGo) {
  TempDir dir;
  testing::writeBoardForRun(dir.path());
  ASSERT_EQ(runProgram(dir.path(), "--quiet").exitStatus, 0);
  ASSERT_EQ(runProgram(dir.path(), "--quiet --preview=preview").exitStatus, 0);
  const std::string page = readFile(dir.path() / "preview/subs1.html");
  writeFile(dir.path() / "preview/subs9.html", page);
  writeFile(dir.path() / "preview/zantor-preview.txt",
            readFile(dir.path() / "preview/zantor-preview.txt") + "subs9.html\n../ZANTOR.CFG\n");
  const auto result = runProgram(dir.path(), "--quiet --preview=preview");
  ASSERT_EQ(result.exitStatus, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
  const std::string index = readFile(dir.path() / "preview/index.html");
  EXPECT_EQ(index.find("would change"), std::string::npos);
  EXPECT_NE(index.find("up to date"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.path() / "preview/subs9.html"));
  EXPECT_TRUE(fs::exists(dir.path() / "ZANTOR.CFG"));
  EXPECT_NE(result.console.find("zantor: preview of 30 menus in "), std::string::npos);
}

// A preview that stops halfway (here, at a configuration file gone) leaves its pages listed as
// its own: the next preview into the folder takes it and replaces them.
TEST(PreviewRun, AfterAPreviewThatStoppedTheNextTakesTheFolder) {
  TempDir dir;
  testing::writeBoardForRun(dir.path());
  const std::string programs = readFile(dir.path() / "sbbs/ctrl/xtrn.cnf");
  fs::remove(dir.path() / "sbbs/ctrl/xtrn.cnf");
  const auto stopped = runProgram(dir.path(), "--quiet --preview preview");
  ASSERT_EQ(stopped.exitStatus, 1) << stopped.errors;
  ASSERT_TRUE(fs::exists(dir.path() / "preview/subs1.html"));
  EXPECT_FALSE(fs::exists(dir.path() / "preview/xtrn_sec.html"));
  const std::string list = readFile(dir.path() / "preview/zantor-preview.txt");
  for (const char* name : {"preview.css\n", "preview.js\n", "subs1.html\n", "dirs1.html\n"}) {
    EXPECT_NE(list.find(name), std::string::npos) << name;
  }
  writeFile(dir.path() / "sbbs/ctrl/xtrn.cnf", programs);
  const auto next = runProgram(dir.path(), "--quiet --preview preview");
  ASSERT_EQ(next.exitStatus, 0) << next.errors;
  EXPECT_EQ(next.errors, "");
  EXPECT_TRUE(fs::exists(dir.path() / "preview/xtrn_sec.html"));
  EXPECT_TRUE(fs::exists(dir.path() / "preview/index.html"));
}

// Each page draws the file the BBS sends: the sysop's own left in place, or one that hides the
// menu, and says which it is and why.
TEST(PreviewRun, DrawsWhatTheBbsReallySends) {
  TempDir dir;
  testing::writeBoardForRun(dir.path());
  writeFile(dir.path() / "sbbs/text/menu/grps.asc", "My own groups menu\r\n");
  writeFile(dir.path() / "sbbs/mods/text/menu/subs1.asc", "Hidden sub-boards\r\n");
  const auto result = runProgram(dir.path(), "--quiet --preview preview");
  ASSERT_EQ(result.exitStatus, 0) << result.errors;
  const std::string grps = readFile(dir.path() / "preview/grps.html");
  EXPECT_NE(grps.find("<span class=\"yours\">left as yours</span>"), std::string::npos);
  EXPECT_NE(grps.find("What the BBS sends: <code>"), std::string::npos);
  EXPECT_NE(grps.find("grps.asc</code>, the sysop&#39;s own file"), std::string::npos);
  EXPECT_NE(grps.find("<pre class=\"asc\"><span class=\"f7 b0\">My own groups menu</span>"),
            std::string::npos);
  const std::string subs1 = readFile(dir.path() / "preview/subs1.html");
  const std::size_t named = subs1.find("subs1.asc</code>, shown by the BBS in place of");
  ASSERT_NE(named, std::string::npos);
  EXPECT_NE(subs1.rfind("mods", named), std::string::npos);
  EXPECT_NE(subs1.find(">Hidden sub-boards</span>"), std::string::npos);
  // The RIP menus are zantor's and drawn as written.
  EXPECT_EQ(readFile(dir.path() / "preview/subs2.html").find("What the BBS sends"),
            std::string::npos);
  EXPECT_EQ(readFile(dir.path() / "sbbs/text/menu/grps.asc"), "My own groups menu\r\n");
}

// The preview writes only into a folder of its own: a folder holding files it did not write
// (a web site's index.html, a list planted to name the sysop's files), one inside the BBS's
// tree and the root are refused, and nothing in them is touched.
TEST(PreviewRun, RefusesAFolderThatIsNotItsOwn) {
  TempDir dir;
  testing::writeBoardForRun(dir.path());
  const std::string site = "<!DOCTYPE html>\n<title>Our BBS on the web</title>\n";
  struct Case {
    const char* what;
    const char* directory;
    std::vector<std::pair<std::string, std::string>> files;  // in the directory
    std::string why;
  };
  const Case cases[] = {
      {"a web site",
       "www",
       {{"index.html", site}},
       "holds files that are not zantor's preview (index.html)"},
      {"a planted list",
       "notes",
       {{"zantor-preview.txt", "notes.txt\nindex.html\n"}, {"notes.txt", "the sysop's notes"}},
       "holds files that are not zantor's preview (notes.txt)"},
      {"a page beside files of the sysop's",
       "mixed",
       {{"index.html", "<!DOCTYPE html>\n<meta name=\"generator\" content=\"zantor --preview\">"},
        {"zantor-preview.txt", "index.html\n"},
        {"a.txt", "1"},
        {"b.txt", "2"},
        {"c.txt", "3"},
        {"d.txt", "4"}},
       "holds files that are not zantor's preview (a.txt, b.txt, c.txt, ...)"},
      {"inside the BBS's tree", "sbbs/web", {}, "is inside the BBS's directory "},
      {"the menu directory", "sbbs/text/menu", {}, "is the menu directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir.path() / c.directory;
    for (const auto& [name, bytes] : c.files) writeFile(folder / name, bytes);
    const std::size_t before = fs::exists(folder) ? entriesIn(folder) : 0;
    const auto result = runProgram(dir.path(), std::string("--preview ") + c.directory);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.errors.find("zantor: the preview directory "), std::string::npos)
        << result.errors;
    EXPECT_NE(result.errors.find(c.why), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find("; name a new or empty directory for the preview\n"),
              std::string::npos);
    for (const auto& [name, bytes] : c.files) EXPECT_EQ(readFile(folder / name), bytes) << name;
    EXPECT_EQ(fs::exists(folder) ? entriesIn(folder) : 0, before);
  }
  const auto root = runProgram(dir.path(), "--preview /");
  EXPECT_EQ(root.exitStatus, 1);
  EXPECT_NE(root.errors.find("is the root of the file system"), std::string::npos) << root.errors;
}

TEST(PreviewRun, RefusesTheMenuDirectoryAndARunWithoutSettings) {
  TempDir dir;
  testing::writeBoardForRun(dir.path());
  auto result = runProgram(dir.path(), "--preview sbbs/text/menu");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.errors.find("is the menu directory"), std::string::npos) << result.errors;
  EXPECT_EQ(entriesIn(dir.path() / "sbbs/text/menu"), 0U);

  fs::remove(dir.path() / "ZANTOR.CFG");
  result = runProgram(dir.path(), "--preview preview");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_FALSE(fs::exists(dir.path() / "ZANTOR.CFG"));
  EXPECT_FALSE(fs::exists(dir.path() / "preview"));
}

TEST(PreviewRun, TheOptionNeedsADirectory) {
  TempDir dir;
  for (const char* arguments :
       {"--preview", "--preview=", "--preview --quiet", "--check --preview x"}) {
    const auto result = runProgram(dir.path(), arguments);
    EXPECT_EQ(result.exitStatus, 2) << arguments;
    EXPECT_NE(result.errors.find("--preview"), std::string::npos) << arguments << result.errors;
  }
  EXPECT_EQ(entriesIn(dir.path()), 0U);
}

}  // namespace
}  // namespace zantor

/*
 * Tests the splitting, trimming and joining of DOS paths with tables of cases, none of which
 * touches the disk. describe() flattens a parsed path into one line, so that a single string
 * comparison covers all its fields. The host kind is passed as an argument, so the rules of both
 * kinds are tested on whatever machine runs this.
 */
#include "host/dos_path.h"

#include <gtest/gtest.h>

namespace zantor::host {
namespace {

// A path taken apart, in one line: "<start> <root>|<dir>|<dir>|...: <name><flag>", where the
// flag "/" marks a text that ends in a separator.
std::string describe(const DosPath& path) {
  // Indexed by the value of PathStart, so the order must follow that of its enumerators.
  static const char* const starts[] = {"work", "root", "drive", "share"};
  std::string out = starts[static_cast<int>(path.start)];
  out += " " + path.root;
  for (const std::string& step : path.directories) out += "|" + step;
  out += ": " + path.name;
  if (path.endsWithSeparator) out += "/";
  return out;
}

// The last column is filled only where a leading double separator makes a share on Windows;
// elsewhere the same text is a machine root with ordinary components. Three separators in a row
// make no share on either host, and "1:" is a plain directory name because a digit is no drive
// letter.
TEST(ParseDosPath, EveryFormOnBothKindsOfHost) {
  struct Case {
    const char* text;
    const char* linuxLike;
    const char* windows;  // null: as on a Linux-like host
  } cases[] = {
      {"C:\\SBBS\\CTRL\\MSGS.CNF", "drive C:|SBBS|CTRL: MSGS.CNF", nullptr},
      {"d:/Sbbs//Ctrl\\msgs.CNF", "drive d:|Sbbs|Ctrl: msgs.CNF", nullptr},
      {"C:SBBS\\", "drive C:|SBBS: /", nullptr},
      {"C:", "drive C:: ", nullptr},
      {"C:\\", "drive C:: /", nullptr},
      {"1:\\X", "work |1:: X", nullptr},
      {"\\SBBS\\TEXT\\MENU\\", "root |SBBS|TEXT|MENU: /", nullptr},
      {"/sbbs/text/menu", "root |sbbs|text: menu", nullptr},
      {"\\\\SERVER\\SHARE\\SBBS\\", "root |SERVER|SHARE|SBBS: /",
       "share \\\\SERVER\\SHARE|SBBS: /"},
      {"//server/share/x.cnf", "root |server|share: x.cnf", "share \\\\server\\share: x.cnf"},
      {"\\\\SERVER", "root : SERVER", "share \\\\SERVER: "},
      {"\\\\\\X", "root : X", nullptr},
      {"sbbs\\CTRL\\XTRN.CNF", "work |sbbs|CTRL: XTRN.CNF", nullptr},
      {".\\sbbs\\..\\sbbs\\ctrl\\", "work |sbbs|..|sbbs|ctrl: /", nullptr},
      {"..\\..\\X.INI", "work |..|..: X.INI", nullptr},
      {"C:\\SBBS\\.", "drive C:|SBBS: ", nullptr},
      {"C:\\SBBS\\..", "drive C:|SBBS|..: ", nullptr},
      {"GRPS.ASC", "work : GRPS.ASC", nullptr},
      {"", "work : ", nullptr},
      {"A B\\C D ", "work |A B: C D ", nullptr},
  };
  for (const Case& c : cases) {
    // Puts the input into a failure's output, as the descriptions compared do not always show it
    // as written.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(describe(parseDosPath(c.text, HostKind::linuxLike)), c.linuxLike);
    EXPECT_EQ(describe(parseDosPath(c.text, HostKind::windows)),
              c.windows ? c.windows : c.linuxLike);
  }
}

// Only the end is trimmed: blanks inside a setting or before it stay, and a setting of nothing but
// blanks becomes empty.
TEST(PathSettings, TrailingBlanksAreNoPartOfThem) {
  struct Case {
    const char* setting;
    const char* path;
  } cases[] = {
      {"C:\\SBBS\\ ", "C:\\SBBS\\"},
      {"C:\\SBBS\\ \t \t", "C:\\SBBS\\"},
      {"C:\\MY MENUS\\", "C:\\MY MENUS\\"},
      {" C:\\SBBS\\", " C:\\SBBS\\"},
      {"   ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(trimPathSetting(c.setting), c.path) << c.setting;
  // Trimming has to come before parsing: with the two blanks left on, they would be the last
  // component, a name, and the path would not end in a separator.
  EXPECT_TRUE(parseDosPath(trimPathSetting("C:\\SBBS\\  "), HostKind::linuxLike).endsWithSeparator);
}

// The join is purely textual: ".." and mixed separators stay as written, for parseDosPath to sort
// out later. "d:common.ini" counts as absolute although no separator follows its drive.
TEST(DosPathBeside, RelativeNamesAreTakenInTheNamingFilesDirectory) {
  struct Case {
    const char* including;
    const char* name;
    const char* path;
  } cases[] = {
      {"C:\\SBBS\\CTRL\\MSGS.INI", "more/Subs.INI", "C:\\SBBS\\CTRL\\more/Subs.INI"},
      {"C:\\SBBS\\CTRL\\more/subs.ini", "../Extra.ini", "C:\\SBBS\\CTRL\\more/../Extra.ini"},
      {"msgs.ini", "subs.ini", "subs.ini"},
      {"C:MSGS.INI", "subs.ini", "C:subs.ini"},
      {"ctrl\\file.ini", "C:\\ELSEWHERE\\COMMON.INI", "C:\\ELSEWHERE\\COMMON.INI"},
      {"ctrl\\file.ini", "d:common.ini", "d:common.ini"},
      {"ctrl\\file.ini", "/etc/common.ini", "/etc/common.ini"},
      {"ctrl\\file.ini", "\\\\SERVER\\SHARE\\X.INI", "\\\\SERVER\\SHARE\\X.INI"},
  };
  for (const Case& c : cases) EXPECT_EQ(dosPathBeside(c.including, c.name), c.path) << c.name;
}

}  // namespace
}  // namespace zantor::host

/*
 * Checks the .ini reader from two sides: text held in memory goes through parseIniDocument, and
 * files written into a temporary directory go through loadIni with a Host built over that
 * directory. Either way the lines land in an IniDocument, which dump flattens to one string, so
 * that a case is an input and the exact text expected of it. The loading tests also compare what
 * was printed to the console, since warnings and the message before a stopped run are part of the
 * behaviour. A loading test writes its files first, then loads, and empties the console text
 * between two loads whose output it compares separately.
 */
#include "bbsdata/ini_file.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "host/run_stop.h"
#include "support/temp_dir.h"
#include "test_support/ini_document.h"

namespace zantor {
namespace {

using testing::IniDocument;
using testing::parseIniDocument;
using testing::TempDir;
using testing::writeFile;

// The file in one line: root keys, then "[section]key=value;" for each section.
std::string dump(const IniDocument& file) {
  // Repeated keys and repeated sections all appear, in file order, so a test sees what the parser
  // told and not what a look-up would pick. Both key forms come out with '=': "k: v" and "k=v"
  // dump alike.
  std::string out;
  for (const IniDocument::Key& key : file.rootKeys) out += key.name + "=" + key.value + ";";
  for (const IniDocument::Section& section : file.sections) {
    out += "[" + section.name + "]";
    for (const IniDocument::Key& key : section.keys) out += key.name + "=" + key.value + ";";
  }
  return out;
}

// The file at `dosPath` read whole, or nothing when it does not exist.
std::optional<IniDocument> loadDocument(Host& host, std::string_view dosPath,
                                        const IniReading& reading = {}) {
  // The document is itself the handler the loader talks to. When loadIni returns false it was told
  // nothing, so dropping it loses nothing.
  IniDocument document;
  if (!loadIni(host, dosPath, document, reading)) return std::nullopt;
  return document;
}

// Each row feeds one small text to the parser and compares the whole dump, so a key that slips
// into the wrong section fails as surely as a wrong value.
TEST(ParseIni, DialectRules) {
  using namespace std::string_literals;
  // The text is a std::string so that a row can hold a NUL: with the s suffix the literal keeps
  // its full length, where a plain literal would stop at the NUL. In the row of literal escapes,
  // \x41 is 4*16+1 = 65 and \101 is 64+0+1 = 65, both 'A', while \q is no known escape and gives
  // 'q'.
  struct Case {
    const char* name;
    std::string text;
    std::string parsed;
  } cases[] = {
      {"tab-indented keys", "[grp:Main]\n\tdescription=Main Group\n\tars=\n",
       "[grp:Main]description=Main Group;ars=;"},
      {"key and value trimmed", "[s]\n  key \t=  a  b \t\n", "[s]key=a  b;"},
      {"CR LF line ends", "[s]\r\nk=v\r\nj=w\r\n", "[s]k=v;j=w;"},
      {"keys before the first section", "mode=1\n[s]\nk=v\n", "mode=1;[s]k=v;"},
      {"comment where ; comes first", "[s]\n;k=v\n \t; j=w\nk=v\n", "[s]k=v;"},
      {"no comment at the end of a line", "[s]\nk=v ; more\n", "[s]k=v ; more;"},
      {"# is no comment", "[s]\n#k=v\n", "[s]#k=v;"},
      {"header trimmed, up to the last ]", "  [ a]b ] tail\nk=v\n", "[a]b]k=v;"},
      {"empty header", "[]\nk=v\n", "[]k=v;"},
      {"split at the first =", "[s]\nk=a=b\n", "[s]k=a=b;"},
      {"= before : is the plain form", "[s]\naddr=1:100/0\ncmd=?printfile %s\n",
       "[s]addr=1:100/0;cmd=?printfile %s;"},
      {"plain form keeps backslashes", "[s]\npath=C:\\sbbs\\n\n", "[s]path=C:\\sbbs\\n;"},
      {"literal form", "[s]\nk: a   b \t\n", "[s]k=a   b;"},
      {"literal quoted keeps its blanks", "[s]\nk:  \"  a \\\"b\\\" \"  \n", "[s]k=  a \"b\" ;"},
      {"literal unclosed quote", "[s]\nk: \"ab \n", "[s]k=ab ;"},
      {"literal escapes", "[s]\nk: 1\\t2\\x41\\101\\\\\\q\\n\n", "[s]k=1\t2AA\\q\n;"},
      {"literal \\x without digits", "[s]\nk: \\xg\n", "[s]k=xg;"},
      {"literal escaped NUL ends the value", "[s]\nk: ab\\0cd\n", "[s]k=ab;"},
      {"literal trailing backslash", "[s]\nk: ab\\\n", "[s]k=ab\\;"},
      {"line with neither = nor :", "[s]\njunk line\nk=v\n", "[s]k=v;"},
      {"empty key", "[s]\n=v\n", "[s]=v;"},
      {"unterminated header ends the section", "[a]\nk=1\n[b\nk=2\n[c]\nk=3\n", "[a]k=1;[c]k=3;"},
      {"unterminated header at the end", "[a]\nk=1\n[grp:Mai", "[a]k=1;"},
      {"file ends mid-line", "[a]\nk=va", "[a]k=va;"},
      {"file ends inside a header", "k=1\n[a", "k=1;"},
      {"!eof ends the file", "[a]\nk=1\n!eof\nk=2\n[b]\n", "[a]k=1;"},
      {"!eof in any case, blanks after", "[a]\n!EOF \t\nk=2\n", "[a]"},
      {"an indented !eof ends nothing", "[a]\n  !eof\nk=2\n\t!EOF\nk3=3\n", "[a]k=2;k3=3;"},
      {"!eofx is a key", "[a]\n!eofx=1\n", "[a]!eofx=1;"},
      {"!include passed over in memory", "[a]\n!include more.ini\nk=v\n", "[a]k=v;"},
      {"!include without a file", "[a]\n!include \nk=v\n", "[a]k=v;"},
      {"Ctrl-Z ends the text", "[a]\nk=1\x1a\nk=2\n", "[a]k=1;"},
      {"NUL ends the line's content", "[a]\nk=v\0junk=1\nj=2\n"s, "[a]k=v;j=2;"},
      {"lone CR stays inside a line", "[a]\nk=v\rj=2\n", "[a]k=v\rj=2;"},
      {"duplicate sections both kept", "[a]\nk=1\n[A]\nk=2\n", "[a]k=1;[A]k=2;"},
      {"empty file", "", ""},
  };
  // EXPECT and not ASSERT: a failing row is named and the rows after it still run.
  for (const Case& c : cases) EXPECT_EQ(dump(parseIniDocument(c.text)), c.parsed) << c.name;
}

TEST(ParseIni, FirstOfDuplicateKeysCountsAndNamesIgnoreCase) {
  // The two keys differ only in case, so they are the same name to a look-up, though the parser
  // tells both.
  IniDocument file =
      parseIniDocument("[Sub:Local:GENERAL]\nDescription=First\ndescription=Second\n");
  ASSERT_EQ(file.sections.size(), 1u);
  const std::string* description = file.sections[0].find("DESCRIPTION");
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(*description, "First");
  // "name" is not in the section: a key that is absent gives a null pointer, not an empty string.
  EXPECT_EQ(file.sections[0].find("name"), nullptr);
  EXPECT_TRUE(iniNamesEqual("sub:Local", "SUB:local"));
  // The shorter name is a prefix of the longer one, which must not be enough to match.
  EXPECT_FALSE(iniNamesEqual("sub:Local", "sub:Loca"));
  // Only ASCII letters fold. The byte 0xC4, a letter in some code pages, has to come through
  // unchanged.
  EXPECT_EQ(foldIniName("Grp:DOVE-Net\xc4"), "grp:dove-net\xc4");
}

TEST(ParseIni, LongLinesAreKeptWhole) {
  // With "k=" before it the line has 300002 characters, well under the limit of 1048576, so
  // nothing may be cut.
  std::string value(300000, 'x');
  // A blank in the middle shows that trimming works on the ends of a value only.
  value[150000] = ' ';
  IniDocument file =
      parseIniDocument("[" + std::string(5000, 's') + "]\r\nk=" + value + "\r\nj=2\r\n");
  ASSERT_EQ(file.sections.size(), 1u);
  EXPECT_EQ(file.sections[0].name.size(), 5000u);
  ASSERT_EQ(file.sections[0].keys.size(), 2u);
  EXPECT_EQ(file.sections[0].keys[0].value, value);
  EXPECT_EQ(file.sections[0].keys[1].value, "2");
}

// Whatever the bytes, names come out as trimmed single lines.
void expectWellFormed(const IniDocument& file, const std::string& bytes) {
  // The same six characters the C locale counts as white space, which is what the parser trims.
  auto blank = [](char c) { return std::string_view(" \t\r\n\v\f").find(c) != std::string::npos; };
  // Names are never escape-decoded, so a line feed or NUL in one would mean that line splitting
  // had failed. Values are left unchecked because a literal value may rightly hold a decoded line
  // feed.
  auto wellFormed = [&](const std::string& name) {
    return name.find('\n') == std::string::npos && name.find('\0') == std::string::npos &&
           (name.empty() || (!blank(name.front()) && !blank(name.back())));
  };
  for (const IniDocument::Key& key : file.rootKeys)
    EXPECT_TRUE(wellFormed(key.name)) << bytes.size();
  for (const IniDocument::Section& section : file.sections) {
    EXPECT_TRUE(wellFormed(section.name)) << bytes.size();
    for (const IniDocument::Key& key : section.keys)
      EXPECT_TRUE(wellFormed(key.name)) << bytes.size();
  }
}

TEST(ParseIni, BinaryGarbageNeverBreaksIt) {
  // The seed is fixed and the standard defines this generator's output, so a failing round comes
  // back the same on the next run.
  std::mt19937 random(7);
  // Bytes that matter to the dialect, mixed with anything at all.
  const std::string alphabet = std::string("[]=:;!\"\\ \t\r\n\x1a\0ab", 17);
  for (int round = 0; round < 300; ++round) {
    std::string bytes(random() % 400, '\0');
    for (char& c : bytes) {
      // About half the bytes come from the dialect's own characters; purely random bytes would
      // seldom form a header or a quoted value. The alphabet is built with an explicit length
      // because it holds a NUL.
      c = random() % 2 ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
    }
    expectWellFormed(parseIniDocument(bytes), bytes);
  }
}

TEST(ParseIni, EveryTruncationOfARealLookingFileParses) {
  const std::string text =
      "settings=0\r\n[grp:Main]\r\n\tdescription=Main\r\n[sub:Main:GEN]\r\n"
      "\tdescription=General\r\n\ttagline: \"a\\tb\"\r\n";
  IniDocument whole = parseIniDocument(text);
  // Runs from the empty text up to and including the whole one.
  for (std::size_t n = 0; n <= text.size(); ++n) {
    IniDocument part = parseIniDocument(text.substr(0, n));
    expectWellFormed(part, text.substr(0, n));
    EXPECT_LE(part.sections.size(), whole.sections.size()) << n;
  }
  EXPECT_EQ(dump(whole),
            "settings=0;[grp:Main]description=Main;[sub:Main:GEN]description=General;"
            "tagline=a\tb;");
}

class LoadIniTest : public ::testing::Test {
 protected:
  // The temporary directory serves both as the root of the drive and as the directory that
  // relative DOS paths start from, so "C:\CTRL\X.INI" and "ctrl\x.ini" lead to the same file.
  LoadIniTest() : files_(dir_.path(), dir_.path()), host_{files_, console_} {}

  // The parsed file, "missing", or "stop" when the run ended.
  std::string load(std::string_view dosPath) {
    // A stopped run arrives here as an exception. Turning it into a word lets a test go on to look
    // at the console text printed before the stop.
    try {
      std::optional<IniDocument> file = loadDocument(host_, dosPath);
      return file ? dump(*file) : "missing";
    } catch (const RunStop&) {
      return "stop";
    }
  }

  // The order of these members matters: they are built from top to bottom, files_ needs the path
  // of dir_, and host_ needs files_ and console_.
  TempDir dir_;
  host::FileSystem files_;
  std::ostringstream console_;
  Host host_;
};

TEST_F(LoadIniTest, IncludesStandInPlaceOfTheirLineRelativeToTheIncludingFile) {
  writeFile(dir_ / "sbbs/ctrl/msgs.ini",
            "top=1\r\n[grp:Main]\r\n!include more/Subs.INI\r\n\tafter=1\r\n[grp:Last]\r\n");
  // Found without regard to case; "../" is relative to ctrl/more, where subs.ini lies.
  writeFile(dir_ / "sbbs/ctrl/more/subs.ini",
            "\tfrom_subs=1\n[sub:Main:A]\n!include ../Extra.ini\n!include nowhere.ini\n");
  writeFile(dir_ / "sbbs/ctrl/extra.ini", "\tfrom_extra=1\n!eof\nhidden=1\n");
  // One parser takes the lines of all the files, so the current section carries across file
  // borders: from_subs falls into [grp:Main], where the include stands, and after=1 falls into
  // [sub:Main:A], the last header the included file gave. The !eof ends extra.ini alone, not the
  // files that include it.
  EXPECT_EQ(load("C:\\SBBS\\CTRL\\MSGS.INI"),
            "top=1;[grp:Main]from_subs=1;[sub:Main:A]from_extra=1;after=1;[grp:Last]");
  // The include of nowhere.ini names no existing file and is passed over without a word.
  EXPECT_EQ(console_.str(), "");
}

TEST_F(LoadIniTest, AbsoluteIncludePath) {
  writeFile(dir_ / "elsewhere/common.ini", "[common]\nk=v\n");
  // A drive letter stands for the view's drive root.
  writeFile(dir_ / "ctrl/drive.ini", "!include C:\\ELSEWHERE\\COMMON.INI\n");
  EXPECT_EQ(load("ctrl\\drive.ini"), "[common]k=v;");
  // The machine's own full path, in the view where it means what it means to the machine.
  writeFile(dir_ / "ctrl/native.ini",
            "!include " + (dir_ / "elsewhere/common.ini").string() + "\n");
  // A second view whose drive root is the machine's own, as the full path of the temporary
  // directory leads nowhere when taken from the root of the first view.
  host::FileSystem machine(testing::nativeDriveRoot(), dir_.path());
  Host host{machine, console_};
  std::optional<IniDocument> file = loadDocument(host, "ctrl\\native.ini");
  ASSERT_TRUE(file);
  EXPECT_EQ(dump(*file), "[common]k=v;");
}

// The file system keeps its directory listings for the run: each test writes its files first.

TEST_F(LoadIniTest, IncludeCyclesEnd) {
  // Files being read are compared by identity and not by spelling, so SELF.INI is caught as well
  // as self.ini.
  writeFile(dir_ / "self.ini", "[self]\n!include self.ini\n!include SELF.INI\nk=1\n");
  writeFile(dir_ / "a.ini", "[a]\n!include b.ini\n");
  writeFile(dir_ / "b.ini", "[b]\n!include ./sub/../a.ini\n!include c.ini\n");
  writeFile(dir_ / "c.ini", "[c]\n");
  writeFile(dir_ / "twice.ini", "!include c.ini\n!include c.ini\n");
  EXPECT_EQ(load("self.ini"), "[self]k=1;");
  // Reading b.ini goes on after the cycle is passed over, which is why [c] still comes.
  EXPECT_EQ(load("a.ini"), "[a][b][c]");
  // A file may be included again where it is not being read: no cycle there.
  EXPECT_EQ(load("twice.ini"), "[c][c]");
}

TEST_F(LoadIniTest, IncludeDepthAndCountAreBounded) {
  // A chain of 30 files: the top one and 16 nested includes are read.
  for (int i = 0; i < 30; ++i) {
    writeFile(dir_ / ("chain" + std::to_string(i) + ".ini"),
              "[" + std::to_string(i) + "]\n!include chain" + std::to_string(i + 1) + ".ini\n");
  }
  // Fan-out: each level includes the next one twice, 2^12 includes in all; at most 256 are read.
  for (int i = 0; i < 12; ++i) {
    std::string next = "!include fan" + std::to_string(i + 1) + ".ini\n";
    writeFile(dir_ / ("fan" + std::to_string(i) + ".ini"), "[x]\n" + next + next);
  }
  writeFile(dir_ / "fan12.ini", "[x]\n");

  std::string expected;
  // While chain16 is read, 17 files are open, the top one among them; 17 is more than 16, so its
  // include of chain17 is the first left out.
  for (int i = 0; i <= 16; ++i) expected += "[" + std::to_string(i) + "]";
  EXPECT_EQ(load("chain0.ini"), expected);
  // Each file named as it is on the disk.
  auto shown = [&](const char* name) { return (dir_ / name).make_preferred().string(); };
  EXPECT_EQ(console_.str(), "zantor: warning: " + shown("chain16.ini") + ": the !include of " +
                                shown("chain17.ini") +
                                " is left out: includes nest 16 files deep at most\n");
  console_.str("");
  std::optional<IniDocument> fan = loadDocument(host_, "fan0.ini");
  ASSERT_TRUE(fan);
  // The 256 included files and the top one give one [x] each.
  EXPECT_EQ(fan->sections.size(), 257u);
  // Reading goes depth first: fan1 to fan4 take 4 includes, and the first fan5 with everything
  // below it would take 255. The limit leaves 252 of these, so the last 3 are missing: one fan11
  // and its two fan12. The first include refused is therefore the second one in a fan10.
  EXPECT_EQ(console_.str(), "zantor: warning: " + shown("fan10.ini") + ": the !include of " +
                                shown("fan11.ini") +
                                " is left out: a file includes 256 files at most, with those "
                                "they include\n");
  // Each file included is told as it is reached; a second reading tells no limit again.
  console_.str("");
  IniReading quiet{false, {}};
  int included = 0;
  quiet.included = [&](std::string_view, std::string_view) { ++included; };
  ASSERT_TRUE(loadDocument(host_, "fan0.ini", quiet));
  ASSERT_TRUE(loadDocument(host_, "chain0.ini", quiet));
  // The count starts afresh with each loadIni, so the chain still gets its 16 after the fan has
  // used up 256. Includes that a limit leaves out are not told to the callback.
  EXPECT_EQ(included, 256 + 16);
  EXPECT_EQ(console_.str(), "");
}

// A path that only names things that stand for nothing can lead to a file however long it is;
// beyond the longest path Windows takes it is left out, once told.
TEST_F(LoadIniTest, AnIncludePathLongerThanAnySystemTakesIsLeftOut) {
  std::string far;
  // 16384 times "./" makes 32768 characters, one over the limit even before the file name is
  // added.
  for (int i = 0; i < 16384; ++i) far += "./";
  writeFile(dir_ / "c.ini", "[c]\n");
  writeFile(dir_ / "top.ini", "!include " + far + "c.ini\n!include " + far + "c.ini\n!include " +
                                  far.substr(0, 200) + "c.ini\n");
  // The single [c] comes from the third include, whose path has only 100 such steps: the length is
  // what counts, not the form.
  EXPECT_EQ(load("top.ini"), "[c]");
  EXPECT_EQ(console_.str(), "zantor: warning: " + (dir_ / "top.ini").make_preferred().string() +
                                ": an !include of a path longer than 32767 characters is left "
                                "out\n");
}

// Memory that runs out while a file is read: the message names the file being read, the
// included one where it was reached.
TEST_F(LoadIniTest, MemoryRunningOutNamesTheFileBeingRead) {
  writeFile(dir_ / "ctrl/msgs.ini", "[grp:Main]\n!include Subs.ini\n[grp:Last]\n");
  writeFile(dir_ / "ctrl/subs.ini", "[sub:Main:A]\n[sub:Main:B]\n");
  struct Greedy : IniHandler {
    // The throw passes through the parser into the loader's read of subs.ini, which reports it and
    // stops the run. The read of msgs.ini around it catches only bad_alloc, so the stop goes
    // straight through and no second message names the outer file.
    void section(std::string_view name) override {
      if (name == "sub:Main:B") throw std::bad_alloc();
    }
    void key(std::string_view, std::string_view) override {}
  } greedy;
  EXPECT_THROW(loadIni(host_, "C:\\CTRL\\MSGS.INI", greedy), RunStop);
  EXPECT_EQ(console_.str(), "\x1b[0;1;31mInsufficient memory available to load file.\n\x1b[0;36m" +
                                (dir_ / "ctrl/subs.ini").make_preferred().string() +
                                ": not enough memory left to read the file\n\x1b[0m");
}

TEST_F(LoadIniTest, ALineBeyondAMegabyteKeepsItsFirstMegabyteWithAWarning) {
  const std::string value(1024 * 1024 + 10, 'v');
  writeFile(dir_ / "long.ini", "[s]\nk=" + value + "\nj=2\n");
  // Included three times, it is told once, as it is on the disk.
  const std::string warning = "zantor: warning: " + (dir_ / "long.ini").make_preferred().string() +
                              ": a line longer than 1048576 characters keeps only its first "
                              "1048576\n";
  writeFile(dir_ / "thrice.ini", "!include long.ini\n!include long.ini\n!include LONG.INI\n");
  ASSERT_TRUE(loadDocument(host_, "thrice.ini"));
  // The files already told are remembered by identity, so the spelling LONG.INI brings no second
  // warning.
  EXPECT_EQ(console_.str(), warning);
  console_.str("");
  std::optional<IniDocument> file = loadDocument(host_, "long.ini");
  ASSERT_TRUE(file);
  ASSERT_EQ(file->sections.size(), 1u);
  ASSERT_EQ(file->sections[0].keys.size(), 2u);
  // The limit counts the line and not the value: of the 1048576 characters kept, "k=" takes 2.
  EXPECT_EQ(file->sections[0].keys[0].value, value.substr(0, 1024 * 1024 - 2));
  // The dropped rest is still read up to its line end; otherwise it would turn up as a line of its
  // own before j=2.
  EXPECT_EQ(file->sections[0].keys[1].value, "2");
  EXPECT_EQ(console_.str(), warning);
}

TEST_F(LoadIniTest, MissingFileIsToldUnreadableOneEndsTheRun) {
  // A directory under the file's name is something that exists but cannot be read as a file.
  // Creating it also creates ctrl, so MSGS.INI is missing from a folder that is there.
  std::filesystem::create_directories(dir_ / "ctrl/file.ini");
  EXPECT_EQ(load("C:\\CTRL\\MSGS.INI"), "missing");
  EXPECT_EQ(console_.str(), "");
  EXPECT_EQ(load("C:\\CTRL\\FILE.INI"), "stop");
  EXPECT_EQ(console_.str(),
            "\n\x1b[0;1;31mFailed to read C:\\CTRL\\FILE.INI file.\n\x1b[0;36m" +
                (dir_ / "ctrl/file.ini").make_preferred().string() +
                ": Is a directory\n\x1b[0;32mExiting...Check the file and the disk.\n\x1b[0m");
}

TEST_F(LoadIniTest, UnreadableIncludedFileEndsTheRunNamingIt) {
  writeFile(dir_ / "ctrl/xtrn.ini", "[sec:MAIN]\n!include Progs\n");
  std::filesystem::create_directories(dir_ / "ctrl/progs");
  EXPECT_EQ(load("C:\\CTRL\\XTRN.INI"), "stop");
  // The first line gives the DOS path with the name spelled as in the !include line, the second
  // the path as it is on the disk.
  EXPECT_EQ(console_.str(),
            "\n\x1b[0;1;31mFailed to read C:\\CTRL\\Progs file.\n\x1b[0;36m" +
                (dir_ / "ctrl/progs").make_preferred().string() +
                ": Is a directory\n\x1b[0;32mExiting...Check the file and the disk.\n\x1b[0m");
}

TEST_F(LoadIniTest, FaultInAnIncludedFileEndsTheRunNamingIt) {
  writeFile(dir_ / "ctrl/msgs.ini", "[grp:Main]\n!include Subs.ini\n");
  writeFile(dir_ / "ctrl/subs.ini", "[sub:Main:A]\n");
  for (host::IoOp failing : {host::IoOp::open, host::IoOp::read}) {
    SCOPED_TRACE(static_cast<int>(failing));
    // The console and the file system are shared by both rounds, so the text of the first must go
    // before the second is compared.
    console_.str("");
    int seen = 0;  // the including file's goes through; the included file's fails
    // The && counts only operations of the kind under test. The hook holds a reference to this
    // round's counter, so the next round has to set its own hook before it loads.
    files_.setFaultHook([&](host::IoOp op) { return op == failing && ++seen == 2; });
    EXPECT_EQ(load("C:\\CTRL\\MSGS.INI"), "stop");
    // rfind from position 0 asks whether the text starts with this line; the reason that follows
    // is left open, as it may differ between a failed open and a failed read.
    EXPECT_EQ(console_.str().rfind("\n\x1b[0;1;31mFailed to read C:\\CTRL\\Subs.ini file.\n", 0),
              0u)
        << console_.str();
  }
}

TEST_F(LoadIniTest, ReadErrorEndsTheRun) {
  writeFile(dir_ / "msgs.ini", "[grp:Main]\n");
  // Opening succeeds and every read fails. The loader has to tell this from a normal end of the
  // text, or a file cut short by a fault would pass for a whole one.
  files_.setFaultHook([](host::IoOp op) { return op == host::IoOp::read; });
  EXPECT_EQ(load("MSGS.INI"), "stop");
  EXPECT_NE(
      console_.str().find("Failed to read MSGS.INI file.\n\x1b[0;36m" +
                          (dir_ / "msgs.ini").make_preferred().string() + ": Input/output error\n"),
      std::string::npos)
      << console_.str();
}

}  // namespace
}  // namespace zantor

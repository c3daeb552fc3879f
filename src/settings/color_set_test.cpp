/*
 * Checks how colour files are read, applied and created. In-memory text goes through parse(),
 * which reads it as DOS text and applies the values over a starting colour set; the ColorFileLoad
 * fixture takes the same two steps on real files in a temporary directory. Most tests start from
 * earlier(), whose values differ from the defaults, so a result shows whether a field was read,
 * reset to its default or left alone.
 */
#include "settings/color_set.h"

#include <gtest/gtest.h>

#include <sstream>

#include "host/run_stop.h"
#include "support/temp_dir.h"

namespace zantor {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::toDos;
using testing::writeFile;

ColorSet parse(std::string text, ColorSet colors = {}) {
  host::StringSource source(std::move(text));
  host::DosTextReader reader(source);
  applyColorFile(colors, readColorValues(reader));
  return colors;
}

// A colour set whose every field differs from the defaults, to show what a load keeps.
ColorSet earlier() {
  ColorSet colors;
  colors.namesColorAsc = "\1r";
  colors.headingColorAsc = "\1g";
  colors.numbersColorAsc = "\1y";
  colors.menuitemsColorAsc = "\1m";
  colors.inputPromptColorAsc = "\1w";
  colors.namesColorRip = "0A";
  colors.headingColorRip = "0B";
  colors.numbersColorRip = "0C";
  colors.menuitemsColorRip = "0D";
  colors.quitColorRip = "0E";
  colors.leftBracket = "<";
  colors.rightBracket = ">";
  return colors;
}

TEST(ColorFile, DefaultFileIsByteExact) {
  std::string text = colorFileText(defaultColorSet());
  // The value is padded to nine columns and the semicolon stands in the tenth: "\1c\1h" is four
  // characters and takes five blanks, "[" takes eight, "04" takes seven.
  EXPECT_EQ(text.substr(0, text.find('\n', 0) + 1),
            "\1c\1h     ;BBS, Sub-Board names, etc...     (ASC)\n");
  EXPECT_NE(text.find("\n[        ;Left number bracket  (MAX 5 char, ASC)\n"), std::string::npos);
  EXPECT_NE(text.find("\n04       ;Quit Menu selection color        (RIP)\n"), std::string::npos);
  EXPECT_NE(text.find("only the first word of each line will \nbe read"), std::string::npos);
  EXPECT_TRUE(text.ends_with("defaults.\n\nType ZANTOR ? to see Copyright information\n"));
  // Read back, it gives exactly the defaults.
  ColorSet back = parse(toDos(text), earlier());
  // A field the reader missed would still hold its earlier() value and give a different line here.
  ColorSet defaults = defaultColorSet();
  EXPECT_EQ(colorFileText(back), colorFileText(defaults));
}

// An expected "\1r", "\1g", "<" or ">" means the field kept its earlier() value. A blank or a
// semicolon ends a value but a tab does not, so "\1h\tcomment here" gives the ten characters
// "\1h\tcomment". After the first value, blank lines are passed over, while a line that starts
// with a semicolon ends the reading: the "\1b" below it is not taken.
TEST(ColorFile, ReadingRules) {
  struct Case {
    const char* name;
    std::string text;
    // Expected fields: names ASC, numbers RIP, left and right bracket.
    std::string namesAsc, headingAsc, leftBracket, rightBracket;
  } cases[] = {
      {"value then line end, no comment", "\1h\r\n\1b\r\n", "\1h", "\1b", "<", ">"},
      {"value then semicolon", "\1h;x\r\n\1b ;y\r\n", "\1h", "\1b", "<", ">"},
      {"blank lines and indentation skipped", "\1h\r\n\r\n   \t\1b\r\n", "\1h", "\1b", "<", ">"},
      {"tab joins the comment", "\1h\tcomment here\r\n", "\1h\tcomment", "\1g", "<", ">"},
      {"semicolon line stops", "\1h\r\n ;\r\n\1b\r\n", "\1h", "\1g", "<", ">"},
      {"leading space changes nothing", " \1h\r\n", "\1r", "\1g", "<", ">"},
      {"leading line end changes nothing", "\r\n\1h\r\n", "\1r", "\1g", "<", ">"},
      {"empty file", "", "\1r", "\1g", "<", ">"},
      {"overlong value keeps its capacity", "0123456789ABC\r\n", "0123456789", "\1g", "<", ">"},
  };
  for (const Case& c : cases) {
    ColorSet colors = parse(c.text, earlier());
    EXPECT_EQ(colors.namesColorAsc, c.namesAsc) << c.name;
    EXPECT_EQ(colors.headingColorAsc, c.headingAsc) << c.name;
    EXPECT_EQ(colors.leftBracket, c.leftBracket) << c.name;
    EXPECT_EQ(colors.rightBracket, c.rightBracket) << c.name;
  }
}

TEST(ColorFile, NoneBracketsBecomeEmpty) {
  std::string lines = "a\nb\nNONE\nd\ne\n01\n02\n03\n04\n05\n";
  ColorSet colors = parse(lines + "none\nNoNe\n");
  EXPECT_EQ(colors.leftBracket, "");
  EXPECT_EQ(colors.rightBracket, "");
  // Only a whole NONE, and only in the brackets.
  EXPECT_EQ(colors.numbersColorAsc, "NONE");
  colors = parse(lines + "NONEX\n(\n");
  EXPECT_EQ(colors.leftBracket, "NONEX");
  EXPECT_EQ(colors.rightBracket, "(");
  // The rule applies even when reading stopped early: to what the brackets held before.
  ColorSet before = earlier();
  before.leftBracket = "none";
  // The semicolon ends reading before any value is taken, so the "none" that becomes empty is the
  // one already in the set.
  EXPECT_EQ(parse(";", before).leftBracket, "");
  // Brackets keep at most five characters.
  EXPECT_EQ(parse(lines + "[[[[[[\n").leftBracket, "[[[[[");
}

TEST(ColorFile, RipColorsKeepTwoCharacters) {
  // The letters fill the five ASC colours, which makes "0F1" the first RIP colour.
  ColorSet colors = parse("a\nb\nc\nd\ne\n0F1\n");
  EXPECT_EQ(colors.namesColorRip, "0F");
}

// Members are built in the order they are declared: dir_ must come first because files_ takes its
// path, and host_ last because it is built from files_ and console_. No separate diagnostics
// stream is set here, so warnings arrive in console_ too.
class ColorFileLoad : public ::testing::Test {
 protected:
  ColorFileLoad() : files_(dir_.path(), dir_.path()), host_{files_, console_} {}
  TempDir dir_;
  host::FileSystem files_;
  std::ostringstream console_;
  Host host_;

  // One load of <headBase>.CLR, as the menu writer makes it.
  void load(ColorSet& colors, std::string_view headBase) {
    applyColorFile(colors, readColorFile(headBase, host_));
  }
};

TEST_F(ColorFileLoad, MissingFileIsCreatedWithTheDefaultsAndReadNextTime) {
  ColorSet colors = earlier();
  load(colors, "SUBLIST");
  EXPECT_EQ(colorFileText(colors), colorFileText(defaultColorSet()));
  EXPECT_EQ(readFile(dir_ / "SUBLIST.CLR"), toDos(colorFileText(defaultColorSet())));
  // The new file supplies one value. The heading therefore keeps the default from the first load,
  // not the "\1g" of earlier().
  writeFile(dir_ / "SUBLIST.CLR", "\1w\r\n");
  load(colors, "SUBLIST");
  EXPECT_EQ(colors.namesColorAsc, "\1w");
  EXPECT_EQ(colors.headingColorAsc, "\1b\1h");
  EXPECT_EQ(console_.str(), "");
}

TEST_F(ColorFileLoad, FileIsFoundInAnyCaseAndNeverRewritten) {
  writeFile(dir_ / "msggrp.clr", "");
  ColorSet colors = earlier();
  load(colors, "MSGGRP");
  EXPECT_EQ(colors.namesColorAsc, "\1r");
  // A single entry shows that the lower-case file was matched and no MSGGRP.CLR was made beside
  // it.
  EXPECT_EQ(testing::listDirectory(dir_.path()), "msggrp.clr\n");
  EXPECT_EQ(readFile(dir_ / "msggrp.clr"), "");
}

// An empty file changes no colour, as any file that supplies no value; it alone is told of, by
// the name it has on the disk: a crash while it was saved leaves one so.
TEST_F(ColorFileLoad, AnEmptyFileIsToldOf) {
  writeFile(dir_ / "msggrp.clr", "");
  // This file supplies no value either, but it has content, so the one expected message is about
  // msggrp.clr.
  writeFile(dir_ / "SUBLIST.CLR", " ;no value on the first line\r\n");
  ColorSet colors = earlier();
  load(colors, "MSGGRP");
  load(colors, "SUBLIST");
  EXPECT_EQ(colorFileText(colors), colorFileText(earlier()));
  EXPECT_EQ(console_.str(), "zantor: warning: " + (dir_ / "msggrp.clr").make_preferred().string() +
                                " is empty: it sets no colour (delete it to have it made anew "
                                "with the defaults)\n");
}

TEST_F(ColorFileLoad, UncreatableFileStillGivesTheDefaults) {
  // Failing each open also stops the default file from being created; the defaults must still
  // replace the earlier colours, without a message.
  files_.setFaultHook([](host::IoOp op) { return op == host::IoOp::open; });
  ColorSet colors = earlier();
  load(colors, "LIBLIST");
  EXPECT_EQ(colorFileText(colors), colorFileText(defaultColorSet()));
  EXPECT_EQ(testing::listDirectory(dir_.path()), "");
  EXPECT_EQ(console_.str(), "");
}

TEST_F(ColorFileLoad, UnreadableFileEndsTheRunWithAMessage) {
  // A directory under the file's name exists but cannot be read as a file, which sets this case
  // apart from a missing file.
  std::filesystem::create_directory(dir_ / "DIRLIST.CLR");
  ColorSet colors;
  try {
    load(colors, "DIRLIST");
    // FAIL returns from the test at once, so the message below is checked only after a RunStop.
    FAIL() << "the run went on";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.exitStatus, 1);
  }
  EXPECT_NE(
      console_.str().find("Failed to read DIRLIST.CLR file.\n\x1b[0;36m" +
                          (dir_ / "DIRLIST.CLR").make_preferred().string() + ": Is a directory\n"),
      std::string::npos)
      << console_.str();
}

}  // namespace
}  // namespace zantor

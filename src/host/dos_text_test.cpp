#include "host/dos_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zantor::host {
namespace {

std::string readAll(std::string bytes) {
  StringSource source(std::move(bytes));
  DosTextReader text(source);
  std::string out;
  for (int c = text.get(); c != endOfText; c = text.get()) out += static_cast<char>(c);
  return out;
}

TEST(DosTextReader, TurnsLineEndsIntoNewlinesAndStopsAtCtrlZ) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"crlf", "a\r\nb\r\n", "a\nb\n"},
      {"lf only", "a\nb", "a\nb"},
      {"lone cr stays", "a\rb\r", "a\rb\r"},
      {"cr cr lf", "a\r\r\n", "a\r\n"},
      {"ctrl-z ends",
       std::string("ab\r\n\x1a"
                   "cd\r\n"),
       "ab\n"},
      {"ctrl-z first",
       std::string("\x1a"
                   "abc"),
       ""},
      {"empty", "", ""},
      {"binary bytes pass", std::string("\xff\x01\0x", 4), std::string("\xff\x01\0x", 4)},
  };
  for (const Case& c : cases) EXPECT_EQ(readAll(c.bytes), c.text) << c.name;
}

TEST(DosTextReader, PairsCrAndLfAcrossBlockBoundaries) {
  // The reader fills 4096 bytes at a time: put the CR last in the first block.
  std::string bytes(4095, 'x');
  bytes += "\r\ny";
  std::string expected(4095, 'x');
  expected += "\ny";
  EXPECT_EQ(readAll(bytes), expected);
}

TEST(DosTextReader, PeekDoesNotTake) {
  StringSource source("\r\nz");
  DosTextReader text(source);
  EXPECT_EQ(text.peek(), '\n');
  EXPECT_EQ(text.peek(), '\n');
  EXPECT_EQ(text.get(), '\n');
  EXPECT_EQ(text.get(), 'z');
  EXPECT_EQ(text.get(), endOfText);
  EXPECT_EQ(text.peek(), endOfText);
}

}  // namespace
}  // namespace zantor::host

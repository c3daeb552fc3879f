/*
 * Checks that the reader gives the same text whether it is taken by character, by block or after a
 * peek. readAll() goes through get(); the first test holds it to literal results, and the block
 * test then uses it as the reference.
 */
#include "host/dos_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zantor::host {
namespace {

std::string readAll(std::string bytes) {
  StringSource source(std::move(bytes));
  DosTextReader text(source);
  std::string out;
  // Compared as int before the cast: byte 0xFF comes as 255 and so is not mistaken for endOfText,
  // which is -1.
  for (int c = text.get(); c != endOfText; c = text.get()) out += static_cast<char>(c);
  return out;
}

// The literals are split after \x1a because a hex escape takes in every hex digit that follows,
// such as the "c" of "cd". The binary case gives its length, as its NUL would otherwise end the
// string.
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
  // The CR is byte 4096 and the LF opens the next fill, so the reader must refill its buffer while
  // it decodes the CR.
  bytes += "\r\ny";
  std::string expected(4095, 'x');
  expected += "\ny";
  EXPECT_EQ(readAll(bytes), expected);
}

// Blocks read the same text as characters do, whatever their size and wherever the reader's
// own 4096-byte fills end.
TEST(DosTextReader, ReadsBlocksAsItReadsCharacters) {
  std::string crAtFill(4095, 'x');
  crAtFill += "\r\ny\r";
  // Puts the Ctrl-Z at offset 5002, inside the second fill; the bytes after it must not come out.
  std::string ctrlZLate(5000, 'q');
  ctrlZLate += "\r\n\x1a\r\nafter";
  const std::string inputs[] = {
      "a\r\nb\nc\rd\r\r\ne\r",
      std::string("\r\n\r\n\x1a", 5),
      std::string("\0\xff\r", 3),
      crAtFill,
      ctrlZLate,
      std::string(9000, '\n'),
      "",
  };
  for (const std::string& bytes : inputs) {
    for (std::size_t size : {1, 2, 3, 250, 4096, 10000}) {
      // A peek leaves a decoded character in the lookahead, which readBlock must hand out before
      // the buffered bytes, or return 0 if it is endOfText.
      for (bool peekFirst : {false, true}) {
        StringSource source{std::string(bytes)};
        DosTextReader text(source);
        if (peekFirst) text.peek();
        std::string out;
        std::string block(size, '\0');
        // Only 0 ends the loop; a block shorter than `size` does not mean the end.
        while (std::size_t n = text.readBlock(block.data(), size)) {
          ASSERT_LE(n, size);
          out.append(block, 0, n);
        }
        EXPECT_EQ(out, readAll(bytes)) << "input of " << bytes.size() << " bytes, blocks of "
                                       << size << (peekFirst ? ", peeked first" : "");
        EXPECT_EQ(text.get(), endOfText);
      }
    }
  }
}

// The first peek consumes both CR and LF from the source but keeps the '\n' until get() takes it.
// The end can be asked for repeatedly.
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

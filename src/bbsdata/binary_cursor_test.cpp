/*
 * Feeds in-memory byte strings through a cursor and checks both the decoded values and the offset,
 * which must grow by whole field widths whatever the text in them. Running out of data has to end
 * in TruncatedInput. The last test repeats the reads over a source that yields single bytes.
 */
#include "bbsdata/binary_cursor.h"

#include <gtest/gtest.h>

#include <string>

namespace zantor {
namespace {

using namespace std::string_literals;

TEST(BinaryCursor, SixteenBitNumbersAreLittleEndianAndSigned) {
  struct Case {
    std::string bytes;
    std::int16_t value;
  };
  // The first byte weighs 1 and the second 256: 8a 04 gives 138 + 4 * 256 = 1162, and fe ff gives
  // 65534, which wraps to 65534 - 65536 = -2.
  for (const Case& c :
       {Case{"\x02\x00"s, 2}, Case{"\x00\x01"s, 256}, Case{"\xff\x7f"s, 32767},
        Case{"\x00\x80"s, -32768}, Case{"\xfe\xff"s, -2}, Case{"\x8a\x04"s, 1162}}) {
    host::StringSource source(c.bytes);
    BinaryCursor cursor(source);
    EXPECT_EQ(cursor.readInt16(), c.value);
    EXPECT_EQ(cursor.offset(), 2u);
  }
}

TEST(BinaryCursor, FieldsEndAtTheirZeroAndNeverHoldMoreThanTheirCapacity) {
  // The s suffix keeps the embedded zero, so the field is 4 + 1 + 4 + 32 = 41 bytes; a plain
  // literal would stop at "Main".
  std::string bytes = "Main\0junk"s + std::string(32, 'x');  // 41 bytes
  bytes += std::string(41, 'N');                             // no zero at all
  bytes += "INFO\0\xff\xff\xff\xff"s;                        // a 9-byte code
  bytes += "LONGCODE!"s;                                     // 9 bytes, no zero
  host::StringSource source(bytes);
  BinaryCursor cursor(source);
  FixedString<40> name;
  cursor.readField(41, name);
  EXPECT_EQ(name, "Main");
  EXPECT_EQ(cursor.offset(), 41u);
  cursor.readField(41, name);
  EXPECT_EQ(name, std::string(40, 'N'));
  EXPECT_EQ(cursor.offset(), 82u);
  FixedString<8> code;
  cursor.readField(9, code);
  EXPECT_EQ(code, "INFO");
  cursor.readField(9, code);
  EXPECT_EQ(code, "LONGCODE");
  EXPECT_EQ(cursor.offset(), 100u);
}

TEST(BinaryCursor, EveryStepChecksThatItsBytesAreThere) {
  FixedString<40> name;
  {
    host::StringSource source("\x01"s);
    BinaryCursor cursor(source);
    EXPECT_THROW(cursor.readInt16(), TruncatedInput);
  }
  {
    host::StringSource source(std::string(40, 'a'));
    BinaryCursor cursor(source);
    EXPECT_THROW(cursor.readField(41, name), TruncatedInput);
  }
  {
    host::StringSource source(std::string(1500, 'a'));
    BinaryCursor cursor(source);
    // This leaves 1500 - 1034 = 466 bytes, one fewer than the next skip asks for.
    cursor.skip(1034);
    EXPECT_EQ(cursor.offset(), 1034u);
    EXPECT_THROW(cursor.skip(467), TruncatedInput);
  }
  {
    host::StringSource source(std::string(1500, 'a'));
    BinaryCursor cursor(source);
    cursor.skip(1500);
    // At the very end a skip of 0 still succeeds, because 0 obtained is not less than 0 wanted.
    cursor.skip(0);
    EXPECT_THROW(cursor.readInt16(), TruncatedInput);
  }
}

// A source that hands out one byte per read, as a slow device might.
class TrickleSource : public host::ByteSource {
 public:
  explicit TrickleSource(std::string bytes) : bytes_(std::move(bytes)) {}

 protected:
  std::size_t readBeyond(char* buffer, std::size_t size) override {
    // Returning 0 is how the end is told to take, which otherwise keeps asking.
    if (size == 0 || position_ == bytes_.size()) return 0;
    *buffer = bytes_[position_++];
    return 1;
  }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

TEST(BinaryCursor, ShortReadsAreAssembled) {
  // The text and its filler are 8 + 33 = 41 bytes, so the field uses up the source and the last
  // read finds nothing.
  TrickleSource source("\x34\x12"s + std::string(700, 'z') + "General\0"s + std::string(33, 'q'));
  BinaryCursor cursor(source);
  EXPECT_EQ(cursor.readInt16(), 0x1234);
  cursor.skip(700);
  FixedString<40> name;
  cursor.readField(41, name);
  EXPECT_EQ(name, "General");
  EXPECT_THROW(cursor.readInt16(), TruncatedInput);
}

}  // namespace
}  // namespace zantor

#include "bbs_builder/cnf_builder.h"

#include <gtest/gtest.h>

namespace zantor::bbs_builder {
namespace {

using namespace std::string_literals;

TEST(CnfBuilder, FieldsInFileOrder) {
  CnfBuilder cnf;
  cnf.int16(2).int16(-2).name("Main").code("INFO").field("ABC", 3);
  const std::string& bytes = cnf.bytes();
  ASSERT_EQ(bytes.size(), 2u + 2 + 41 + 9 + 3);
  EXPECT_EQ(bytes.substr(0, 4), "\x02\x00\xfe\xff"s);
  EXPECT_EQ(bytes.substr(4, 5), "Main\0"s);
  EXPECT_EQ(bytes.substr(45, 5), "INFO\0"s);
  EXPECT_EQ(bytes.substr(54), "ABC") << "a full field has no zero";
  // Behind a name's zero the field holds filler, as real files hold leftover bytes.
  EXPECT_EQ(bytes.find('\0', 9), 45u + 4);
  EXPECT_THROW(cnf.field("ABCD", 3), std::invalid_argument);
}

TEST(CnfBuilder, FillerIsNeverZeroAndNeverARunOfOneByte) {
  CnfBuilder cnf;
  cnf.skip(5000);
  EXPECT_EQ(cnf.bytes().find('\0'), std::string::npos);
  for (std::size_t i = 1; i < cnf.size(); ++i) ASSERT_NE(cnf.bytes()[i], cnf.bytes()[i - 1]);
  // Read as a count at any offset, filler is far beyond what a small file holds.
  for (std::size_t i = 0; i + 1 < 200; ++i) {
    int count = static_cast<unsigned char>(cnf.bytes()[i]) |
                static_cast<unsigned char>(cnf.bytes()[i + 1]) << 8;
    ASSERT_GT(count, 16000);
  }
}

TEST(CnfBuilder, AtFillsUpToAnOffsetAndRefusesToGoBack) {
  CnfBuilder cnf;
  cnf.at(1034).int16(7);
  EXPECT_EQ(cnf.size(), 1036u);
  EXPECT_EQ(cnf.bytes().substr(1034), "\x07\x00"s);
  cnf.at(1036);
  EXPECT_EQ(cnf.size(), 1036u);
  EXPECT_THROW(cnf.at(1035), std::invalid_argument);
}

}  // namespace
}  // namespace zantor::bbs_builder

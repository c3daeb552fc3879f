#include "host/written_record.h"

#include <gtest/gtest.h>

#include <string>

#include "host/sha256.h"

namespace zantor::host {
namespace {

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const std::string twoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  EXPECT_EQ(sha256Hex(twoBlocks),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // Given in pieces of every size, the digest is the same.
  const std::string million(1000000, 'a');
  for (std::size_t piece : {1u, 63u, 64u, 65u, 4096u}) {
    Sha256 hash;
    for (std::size_t at = 0; at < million.size(); at += piece) {
      hash.update(std::string_view(million).substr(at, piece));
    }
    EXPECT_EQ(hash.hexDigest(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0")
        << piece;
  }
}

const std::string hashA(64, 'a');
const std::string hashB(64, 'b');
Sha256Digest digestOf(const std::string& hex) {
  Sha256Digest digest{};
  EXPECT_TRUE(Sha256::fromHexText(hex, digest)) << hex;
  return digest;
}
const Sha256Digest digestA = digestOf(hashA);
const Sha256Digest digestB = digestOf(hashB);

TEST(WrittenRecord, ReadsWhatItWritesAndRefusesWhatIsNoRecord) {
  WrittenRecord record;
  record.set("subs1.asc", {12, digestA});
  record.set("grps.rip", {0, digestB});
  const std::string text = record.text();
  EXPECT_EQ(text,
            "zantor written files 1\r\n0 " + hashB + " grps.rip\r\n12 " + hashA + " subs1.asc\r\n");
  std::optional<WrittenRecord> read = WrittenRecord::parse(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->entries(), record.entries());

  const char* notRecords[] = {
      "",
      "zantor written files 1",  // cut short
      "zantor written files 2\r\n",
      "something else\r\n",
      "zantor written files 1\r\nx 0123 grps.asc\r\n",
      "zantor written files 1\r\n12 abc grps.asc\r\n",
      "zantor written files 1\r\n-1 "
      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa grps.asc\r\n",
      "zantor written files 1\r\n12 "
      "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA grps.asc\r\n",
      "zantor written files 1\r\n12 "
      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n",
  };
  for (const char* text : notRecords) EXPECT_FALSE(WrittenRecord::parse(text)) << text;
}

// A name that leads out of the directory is left out; the rest of the record stands.
TEST(WrittenRecord, NamesOutsideTheDirectoryAreLeftOut) {
  std::string text = "zantor written files 1\r\n";
  for (const char* name : {"../../etc/passwd", "..", ".", "sub/grps.asc", "sub\\grps.asc",
                           "C:grps.asc", "a..b", "grps.asc"}) {
    text += "5 " + hashA + " " + name + "\r\n";
  }
  std::optional<WrittenRecord> record = WrittenRecord::parse(text);
  ASSERT_TRUE(record);
  ASSERT_EQ(record->entries().size(), 1u);
  EXPECT_TRUE(record->find("grps.asc"));
  EXPECT_TRUE(WrittenRecord::isPlainName(".grps.asc.zt1"));
}

// What a run saves: the record found with the run's notes, none where nothing changed it.
TEST(WrittenFiles, SavesTheFoundRecordWithTheNotesOfTheRun) {
  const std::filesystem::path menus = "/sbbs/text/menu";
  WrittenRecord found;
  found.set("grps.asc", {1, digestA});
  found.set("subs3.asc", {2, digestA});
  WrittenFiles files;
  files.start(menus, found);
  files.noteWritten(menus, "grps.asc", {1, digestA});
  files.noteWritten("/elsewhere", "other.asc", {1, digestA});
  EXPECT_FALSE(files.toSave()) << "nothing changed";
  files.noteWritten(menus, "grps.rip", {3, digestB});
  files.noteRemoved(menus, "subs3.asc");
  std::optional<WrittenRecord> saved = files.toSave();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->text(),
            "zantor written files 1\r\n1 " + hashA + " grps.asc\r\n3 " + hashB + " grps.rip\r\n");

  WrittenFiles none;
  none.start(menus, std::nullopt);
  EXPECT_FALSE(none.toSave());
  none.noteWritten(menus, "grps.asc", {1, digestA});
  ASSERT_TRUE(none.toSave());
  EXPECT_EQ(none.toSave()->entries().size(), 1u);
}

}  // namespace
}  // namespace zantor::host

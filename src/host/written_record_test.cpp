#include "host/written_record.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
  EXPECT_EQ(*read, record);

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

// A record written by someone else holds its lines in any order, a name twice: read, it is in
// name order with the last line of each name; set one by one or together, the same.
TEST(WrittenRecord, EntriesInAnyOrderStandInNameOrderTheLastOfEachName) {
  const std::string text = "zantor written files 1\r\n3 " + hashA + " subs2.asc\r\n1 " + hashA +
                           " grps.asc\r\n4 " + hashB + " subs10.asc\r\n2 " + hashB +
                           " grps.asc\r\n5 " + hashA + " subs1.asc\r\n";
  const std::string ordered = "zantor written files 1\r\n2 " + hashB + " grps.asc\r\n5 " + hashA +
                              " subs1.asc\r\n4 " + hashB + " subs10.asc\r\n3 " + hashA +
                              " subs2.asc\r\n";
  std::optional<WrittenRecord> read = WrittenRecord::parse(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->text(), ordered);
  ASSERT_TRUE(read->find("grps.asc"));
  EXPECT_EQ(read->find("grps.asc")->size, 2u);
  EXPECT_FALSE(read->find("grps"));
  EXPECT_FALSE(read->find("subs3.asc"));

  WrittenRecord oneByOne;
  for (const char* name : {"subs2.asc", "grps.asc", "subs10.asc", "subs1.asc"}) {
    oneByOne.set(name, *read->find(name));
  }
  EXPECT_EQ(oneByOne, *read);
  WrittenRecord together;
  together.set("subs1.asc", {9, digestB});
  together.set("zz.asc", {9, digestB});
  together.setAll({{"subs2.asc", {3, digestA}},
                   {"grps.asc", {1, digestA}},
                   {"subs10.asc", {4, digestB}},
                   {"grps.asc", {2, digestB}},
                   {"subs1.asc", {5, digestA}}});
  together.erase("zz.asc");
  EXPECT_EQ(together.text(), ordered);
}

// Notes from several threads, each name written, rewritten, removed and written again in any
// mix, of names the record found holds and of others: the record saved is the record found
// with the last note of each name, as a plain map of them says.
TEST(WrittenFiles, NotesFromThreadsSaveTheLastNoteOfEachName) {
  const std::filesystem::path menus = "/sbbs/text/menu";
  constexpr int threads = 4;
  constexpr int namesPerThread = 300;
  WrittenRecord found;
  std::map<std::string, WrittenEntry> model;
  for (int i = 0; i < threads * namesPerThread; i += 2) {
    const std::string name = "subs" + std::to_string(i) + ".asc";
    found.set(name, {static_cast<std::uint64_t>(i), digestA});
    model[name] = {static_cast<std::uint64_t>(i), digestA};
  }
  // What thread t does to its names: a step for each name by its number.
  const auto notes = [&](int t, WrittenFiles* files, std::map<std::string, WrittenEntry>* into) {
    for (int k = namesPerThread - 1; k >= 0; --k) {
      const int i = k * threads + t;
      const std::string name = "subs" + std::to_string(i) + ".asc";
      const WrittenEntry other{static_cast<std::uint64_t>(i) + 1, digestB};
      const WrittenEntry same{static_cast<std::uint64_t>(i), digestA};
      std::optional<WrittenEntry> last;
      switch (i % 5) {
        case 0:  // written as found
          last = same;
          if (files) files->noteWritten(menus, name, same);
          break;
        case 1:  // changed, then removed
          if (files) files->noteWritten(menus, name, other);
          if (files) files->noteRemoved(menus, name);
          break;
        case 2:  // removed, then written again
          if (files) files->noteRemoved(menus, name);
          if (files) files->noteWritten(menus, name, other);
          last = other;
          break;
        case 3:  // changed twice, the second time back as found
          if (files) files->noteWritten(menus, name, other);
          if (files) files->noteWritten(menus, name, same);
          last = same;
          break;
        default:  // left alone
          continue;
      }
      if (!into) continue;
      if (last) {
        (*into)[name] = *last;
      } else {
        into->erase(name);
      }
    }
  };
  WrittenFiles files;
  files.start(menus, found);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) workers.emplace_back(notes, t, &files, nullptr);
  for (std::thread& worker : workers) worker.join();
  for (int t = 0; t < threads; ++t) notes(t, nullptr, &model);

  std::string expected = WrittenRecord::firstLineText();
  for (const auto& [name, entry] : model) expected += WrittenRecord::lineOf(name, entry);
  std::string written;
  files.writeToSave([&](std::string_view line) { written += line; });
  EXPECT_EQ(written, expected);
  EXPECT_TRUE(files.changed());
  ASSERT_TRUE(files.toSave());
  EXPECT_EQ(files.toSave()->text(), expected);
  // Noted once more, now from one thread: the later notes stand after those already read.
  files.noteRemoved(menus, "subs2.asc");
  files.noteWritten(menus, "new.asc", {7, digestB});
  model.erase("subs2.asc");
  model["new.asc"] = {7, digestB};
  expected = WrittenRecord::firstLineText();
  for (const auto& [name, entry] : model) expected += WrittenRecord::lineOf(name, entry);
  EXPECT_EQ(files.toSave()->text(), expected);
}

// A run that finds every file as recorded, and one whose new files are all removed again,
// change nothing.
TEST(WrittenFiles, NotesThatLeaveTheRecordAsFoundChangeNothing) {
  const std::filesystem::path menus = "/sbbs/text/menu";
  WrittenRecord found;
  found.set("grps.asc", {1, digestA});
  found.set("subs1.asc", {2, digestA});
  WrittenFiles files;
  files.start(menus, found);
  files.noteWritten(menus, "subs1.asc", {3, digestB});
  files.noteWritten(menus, "subs1.asc", {2, digestA});
  files.noteWritten(menus, "grps.asc", {1, digestA});
  files.noteWritten(menus, "subs9.asc", {3, digestB});
  files.noteRemoved(menus, "subs9.asc");
  files.noteRemoved(menus, "gone.asc");
  EXPECT_FALSE(files.changed());
  EXPECT_FALSE(files.toSave());
  files.noteRemoved(menus, "grps.asc");
  EXPECT_TRUE(files.changed());
}

}  // namespace
}  // namespace zantor::host

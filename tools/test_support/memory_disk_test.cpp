/*
 * Checks path lookup on an in-memory disk holding one file, comparing the kind reported for
 * equivalent and near-miss spellings.
 */
#include "test_support/memory_disk.h"

#include <gtest/gtest.h>

namespace zantor::host {
namespace {

// Every spelling of a path names the entry of its normal form.
TEST(MemoryDisk, NamesAnEntryByEverySpellingOfItsPath) {
  MemoryDisk disk;
  disk.addFile("/sbbs/ctrl/MSGS.CNF", "x");
  // No data entry was ever added, so ".." must cancel the name before it as text, without a
  // lookup.
  for (const char* spelling :
       {"/sbbs/ctrl/MSGS.CNF", "/sbbs//ctrl/MSGS.CNF", "/sbbs/./ctrl/MSGS.CNF",
        "/sbbs/data/../ctrl/MSGS.CNF", "//sbbs/ctrl/MSGS.CNF", "/sbbs/ctrl/./MSGS.CNF"}) {
    EXPECT_EQ(disk.kindOf(spelling), EntryKind::regularFile) << spelling;
  }
  // These directories exist only because the file's path implies them.
  for (const char* spelling : {"/sbbs/ctrl", "/sbbs/ctrl/", "/sbbs/ctrl//", "/sbbs/ctrl/.",
                               "/sbbs/ctrl/x/..", "/sbbs/./ctrl/"}) {
    EXPECT_EQ(disk.kindOf(spelling), EntryKind::directory) << spelling;
  }
  // Near misses: "..x" is an ordinary name, case counts, and "/sbbs/ctr" is merely a string
  // prefix.
  for (const char* spelling : {"/sbbs/ctrl/MSGS.CNF/..x", "/sbbs/ctrl/msgs.cnf", "/sbbs/ctr"}) {
    EXPECT_EQ(disk.kindOf(spelling), EntryKind::none) << spelling;
  }
  EXPECT_EQ(disk.kindOf("/"), EntryKind::directory);
  // Stepping up from /sbbs leaves the root, not an empty path.
  EXPECT_EQ(disk.kindOf("/sbbs/.."), EntryKind::directory);
}

}  // namespace
}  // namespace zantor::host

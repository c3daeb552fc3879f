// The fuzz targets as tests: the inputs kept in fuzz/regressions/ (a few seeds of each target
// and every input that ever failed one), and the seed corpora; and that the whole-run target's
// checks see what they are there to see.

#include <gtest/gtest.h>

#include <functional>

#include "fuzz/fuzz_support.h"
#include "fuzz/seeds.h"
#include "fuzz/targets.h"
#include "fuzz/whole_run_target.h"
#include "host/directory_lock.h"
#include "host/written_record.h"
#include "support/temp_dir.h"

namespace zantor {
namespace fuzz {

// Test names and failure messages show a target by its name.
void PrintTo(const NamedTarget& target, std::ostream* out) { *out << target.name; }

}  // namespace fuzz

namespace {

namespace fs = std::filesystem;
using fuzz::CheckFailure;
using fuzz::NamedTarget;

std::string runTarget(const NamedTarget& target, std::string_view input) {
  try {
    target.run(input);
  } catch (const CheckFailure& failure) {
    return failure.what();
  }
  return std::string();
}

const std::map<std::string, fuzz::Seeds>& seeds() {
  static const std::map<std::string, fuzz::Seeds> all =
      fuzz::makeSeeds(testing::readFile(testing::sourceDirectory() / "example" / "sample_bbs.txt"));
  return all;
}

// The checks' own model of DOS text, which every target's expectations are built from.
TEST(FuzzSupport, DecodesDosTextAndWritesLineEndsAsCrLf) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\nb", "a\nb"},
      {"\ra\rb\r", "\ra\rb\r"},
      {"a\r\r\n\r", "a\r\n\r"},
      {std::string("ab\r\n\x1a"
                   "cd\r\n"),
       "ab\n"},
      {std::string("\0\n\0", 3), std::string("\0\n\0", 3)},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fuzz::decodeDosText(c.bytes), c.text) << fuzz::quoted(c.bytes);
  }
  EXPECT_EQ(fuzz::crLf("\na\n\nb\r"), "\r\na\r\n\r\nb\r");
  EXPECT_EQ(fuzz::crLf(std::string(3, '\n')), "\r\n\r\n\r\n");
  EXPECT_EQ(fuzz::crLf("plain"), "plain");
  EXPECT_EQ(fuzz::crLf(""), "");
}

class FuzzTarget : public ::testing::TestWithParam<NamedTarget> {};

TEST_P(FuzzTarget, HoldsForEveryInputThatOnceFailedIt) {
  fs::path directory = testing::sourceDirectory() / "fuzz" / "regressions" / GetParam().name;
  // Every target keeps a few inputs there: some of its seeds, the inputs that once failed it.
  ASSERT_TRUE(fs::is_directory(directory)) << directory;
  ASSERT_FALSE(fs::is_empty(directory)) << directory;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    EXPECT_EQ(runTarget(GetParam(), testing::readFile(entry.path())), "")
        << entry.path().filename().string();
  }
}

TEST_P(FuzzTarget, HoldsForItsSeeds) {
  auto found = seeds().find(GetParam().name);
  ASSERT_NE(found, seeds().end());
  ASSERT_FALSE(found->second.empty());
  for (const auto& [name, bytes] : found->second) {
    EXPECT_EQ(runTarget(GetParam(), bytes), "") << name;
  }
}

INSTANTIATE_TEST_SUITE_P(, FuzzTarget, ::testing::ValuesIn(fuzz::fuzzTargets),
                         [](const ::testing::TestParamInfo<NamedTarget>& info) {
                           return std::string(info.param.name);
                         });

// A complete run of the sample board, as the whole-run target makes it.
class WholeRunChecks : public ::testing::Test {
 protected:
  static fuzz::WholeRunResult sampleRun(std::string_view seed = "sample_customised",
                                        bool unnamedFiles = true) {
    for (const auto& [name, bytes] : seeds().at("whole_run")) {
      if (name == seed) {
        return fuzz::runWholeRun(fuzz::decodeWholeRunInput(bytes), unnamedFiles);
      }
    }
    ADD_FAILURE() << "no sample seed";
    return {};
  }
};

TEST_F(WholeRunChecks, TheSampleRunsToItsEndAndPasses) {
  fuzz::WholeRunResult named = sampleRun("sample_customised", false);
  ASSERT_TRUE(named.ran);
  EXPECT_EQ(named.exitStatus, 0) << named.console << named.diagnostics;
  EXPECT_NO_THROW(fuzz::checkWholeRun(named, 100000));

  fuzz::WholeRunResult result = sampleRun();
  ASSERT_TRUE(result.ran);
  EXPECT_EQ(result.after, named.after);
  EXPECT_EQ(result.exitStatus, 0) << result.console;
  EXPECT_EQ(result.configFile, "work/ZANTOR.CFG");
  EXPECT_EQ(result.menuDirectory, "sbbs/text/menu");
  // New menus are named in lower case on this host; GRPS.ASC and subs9.rip are there from
  // before and keep their names.
  for (const char* menu : {"GRPS.ASC", "subs9.rip", "subs4.asc", "libs.rip", "dirs2.asc",
                           "xtrn_sec.asc", "xtrn2.rip", "text_sec.rip", "text2.asc"}) {
    EXPECT_TRUE(result.after.count(std::string("sbbs/text/menu/") + menu)) << menu;
  }
  EXPECT_NO_THROW(fuzz::checkWholeRun(result, 100000));
}

TEST_F(WholeRunChecks, TheIniFormOfTheSampleGivesTheSameMenus) {
  fuzz::WholeRunResult binary = sampleRun("sample");
  fuzz::WholeRunResult ini = sampleRun("sample_ini");
  ASSERT_EQ(ini.exitStatus, 0) << ini.console;
  std::size_t menus = 0;
  for (const auto& [path, bytes] : binary.after) {
    if (!path.starts_with("sbbs/text/menu/")) continue;
    EXPECT_EQ(ini.after[path], bytes) << path;
    if (!path.ends_with(host::lockFileName) && !path.ends_with(host::writtenRecordName)) ++menus;
  }
  EXPECT_EQ(menus, 30u + 2u);  // two of them the narrow forms of menus too wide for 40 columns
  EXPECT_NO_THROW(fuzz::checkWholeRun(ini, 100000));
}

// A run refused on its settings passes the checks only while it leaves every file alone.
TEST_F(WholeRunChecks, ARunRefusedOnItsSettingsMustChangeNothing) {
  fuzz::WholeRunResult refused = fuzz::runWholeRun(fuzz::decodeWholeRunInput(testing::readFile(
      testing::sourceDirectory() / "fuzz/regressions/whole_run/nul_in_menu_directory")));
  ASSERT_TRUE(refused.ran);
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_NE(refused.diagnostics.find("ZANTOR.CFG line 2: the menu directory holds the control"),
            std::string::npos)
      << refused.diagnostics;
  EXPECT_NO_THROW(fuzz::checkWholeRun(refused, 100000));
  refused.after["work/MSGGRP.CLR"] = "written anyway";
  EXPECT_THROW(fuzz::checkWholeRun(refused, 100000), CheckFailure);
}

TEST_F(WholeRunChecks, SeeWhatABrokenRunWouldLeave) {
  const fuzz::WholeRunResult sample = sampleRun();
  ASSERT_EQ(sample.exitStatus, 0);
  const std::string grps = "sbbs/text/menu/GRPS.ASC";
  struct Case {
    const char* what;
    std::function<void(fuzz::WholeRunResult&)> breakIt;
  };
  const Case cases[] = {
      {"a temporary file left",
       [](fuzz::WholeRunResult& r) { r.after["sbbs/text/menu/.SUBS1.RIP.zt7"] = "partial"; }},
      {"a menu cut short", [&](fuzz::WholeRunResult& r) { r.after[grps].resize(40); }},
      {"a menu with a bare LF", [&](fuzz::WholeRunResult& r) { r.after[grps].insert(0, "\n"); }},
      {"a group menu missing",
       [](fuzz::WholeRunResult& r) { r.after.erase("sbbs/text/menu/dirs2.rip"); }},
      {"ZANTOR.CFG changed", [](fuzz::WholeRunResult& r) { r.after["work/ZANTOR.CFG"] += "x"; }},
      {"an input file removed",
       [](fuzz::WholeRunResult& r) { r.after.erase("sbbs/ctrl/msgs.cnf"); }},
      {"a file beside the menus",
       [](fuzz::WholeRunResult& r) { r.after["sbbs/text/menu/GRPS"] = ""; }},
      {"a colour file not the default",
       [](fuzz::WholeRunResult& r) { r.after["work/LIBLIST.CLR"] = "\1r\r\n"; }},
      {"status 1 without a message",
       [](fuzz::WholeRunResult& r) {
         r.exitStatus = 1;
         r.console = "\x1b[0m";
       }},
      {"status 2", [](fuzz::WholeRunResult& r) { r.exitStatus = 2; }},
      {"menus past the bound",
       [&](fuzz::WholeRunResult& r) { r.after[grps].insert(0, std::string(1 << 20, 'x')); }},
  };
  for (const Case& c : cases) {
    fuzz::WholeRunResult broken = sample;
    c.breakIt(broken);
    EXPECT_THROW(fuzz::checkWholeRun(broken, 100), CheckFailure) << c.what;
  }
}

}  // namespace
}  // namespace zantor

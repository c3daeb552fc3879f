#include "menus/caller_patterns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bbsdata/ini_file.h"
#include "menus/requirement_eval.h"
#include "support/temp_dir.h"

namespace zantor {
namespace {

// The condition inside a code written by showCode().
std::string insideCode(const std::string& condition) {
  const auto code = showCode(condition);
  EXPECT_TRUE(code.has_value()) << condition;
  if (!code) return {};
  EXPECT_EQ(code->rfind("@SHOW:", 0), 0U);
  EXPECT_EQ(code->back(), '@');
  return code->substr(6, code->size() - 7);
}

int nestDepth(std::string_view s) {
  int depth = 0, most = 0;
  for (const char c : s) {
    if (c == '(') most = std::max(most, ++depth);
    if (c == ')') --depth;
  }
  return most;
}

bool meets(std::string_view requirement, const SampleCaller& caller) {
  if (requirement.find_first_not_of(' ') == std::string_view::npos) return true;
  const auto result = meetsRequirement(requirement, caller);
  EXPECT_TRUE(result.has_value()) << requirement;
  return result.value_or(false);
}

// What Synchronet lists for `caller`: the entries he may use, in order; a group only when it
// holds an entry he may use.
std::vector<std::size_t> listFor(const std::vector<EntryAccess>& entries,
                                 const SampleCaller& caller) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!meets(entries[i].requirement, caller)) continue;
    if (const auto& members = entries[i].memberRequirements) {
      bool any = false;
      for (const std::string& m : *members) any = any || meets(m, caller);
      if (!any) continue;
    }
    out.push_back(i);
  }
  return out;
}

// Every sample caller is shown exactly one block, and it lists what Synchronet lists for him,
// so the numbers 1, 2, 3 … of the block are the positions he types.
void expectEveryCallerSeesHisList(const std::vector<EntryAccess>& entries,
                                  const CallerPatterns& result) {
  ASSERT_EQ(result.outcome, PatternOutcome::perCaller);
  ASSERT_EQ(result.patterns.size(), std::size_t{1} << result.requirements.size());
  for (const CallerPattern& p : result.patterns) {
    EXPECT_LE(nestDepth(p.condition), 1) << p.condition;
    EXPECT_EQ(showCode(p.condition), p.code);
  }
  for (const SampleCaller& caller : sampleCallers()) {
    std::vector<const CallerPattern*> shown;
    for (const CallerPattern& p : result.patterns) {
      const auto met = meetsRequirement(insideCode(p.condition), caller);
      ASSERT_TRUE(met.has_value()) << p.condition;
      if (*met) shown.push_back(&p);
    }
    ASSERT_EQ(shown.size(), 1U) << caller.name;
    EXPECT_EQ(shown[0]->entries, listFor(entries, caller)) << caller.name;
  }
}

std::vector<EntryAccess> plain(const std::vector<std::string>& requirements) {
  std::vector<EntryAccess> out;
  for (const std::string& r : requirements) out.push_back({r, std::nullopt});
  return out;
}

TEST(CallerPatterns, WritesRequirementsWithoutBlanksInTheSameMeaning) {
  struct Case {
    const char* stored;
    const char* written;
  };
  const Case cases[] = {
      // The stock sets.
      {"LEVEL 90 OR REST Q", "LEVEL90&OR&RESTQ"},
      {"REST Q", "RESTQ"},
      {"LEVEL 90", "LEVEL90"},
      {"SYSOP", "SYSOP"},
      {"ANSI", "ANSI"},
      {"ANSI AND !GUEST", "ANSI&!GUEST"},
      // NOT as '!', AND as '&', OR kept apart from its neighbours, any case.
      {"NOT SYSOP", "!SYSOP"},
      {"level 50 or flag a", "LEVEL50&OR&FLAGA"},
      {"SYSOP | GUEST", "SYSOP&OR&GUEST"},
      {"NOT ANSI OR RIP", "!ANSI&OR&RIP"},
      {"LEVEL90 FLAG2B", "LEVEL90&FLAG2B"},
      {"AGE 21 AND NOT GUEST OR EXPERT", "AGE21&!GUEST&OR&EXPERT"},
      {"LEVEL90&OR&RESTQ", "LEVEL90&OR&RESTQ"},
      // Short forms: a plain number is a level, $L a level, $Z is written as REST.
      {"90", "LEVEL90"},
      {"$L 60", "LEVEL60"},
      {"$Z Q", "RESTQ"},
      {"$ZQ OR SYSOP", "RESTQ&OR&SYSOP"},
  };
  for (const Case& c : cases) {
    const auto written = showableRequirement(c.stored);
    ASSERT_TRUE(written.has_value()) << c.stored;
    EXPECT_EQ(*written, c.written) << c.stored;
    EXPECT_EQ(written->find_first_of(" |$"), std::string::npos) << *written;
    const std::string negated = negatedRequirement(*written);
    for (const SampleCaller& caller : sampleCallers()) {
      const auto stored = meetsRequirement(c.stored, caller);
      ASSERT_TRUE(stored.has_value()) << c.stored;
      EXPECT_EQ(meetsRequirement(*written, caller), stored) << c.stored << ", " << caller.name;
      EXPECT_EQ(meetsRequirement("(" + *written + ")", caller), stored) << c.stored;
      EXPECT_EQ(meetsRequirement(negated, caller), !*stored) << negated << ", " << caller.name;
    }
  }
  EXPECT_EQ(negatedRequirement("LEVEL90&OR&RESTQ"), "!(LEVEL90&OR&RESTQ)");
  EXPECT_EQ(negatedRequirement("!GUEST"), "!(!GUEST)");
  EXPECT_EQ(negatedRequirement("SYSOP"), "!SYSOP");
}

TEST(CallerPatterns, RefusesWhatCannotBeWrittenSafely) {
  const char* refused[] = {
      "",                           // unrestricted: nothing to write
      "   ",                        //
      "(SYSOP OR GUEST) AND ANSI",  // parentheses of its own
      "!(LEVEL 90)",                //
      "USER=1",                     // '=' and an unknown keyword
      "ANSI AND COLS 80",           //
      "NOTSYSOP",                   // words run together: Synchronet reads SYSOP
      "LEVEL90ORLEVEL50",           // Synchronet reads LEVEL 90 AND LEVEL 50
      "RESTQR",                     //
      "SYSOP OR",                   // a join with no term
      "OR SYSOP",                   //
      "SYSOP OR OR GUEST",          //
      "NOT NOT SYSOP",              //
      "SYSOP AND",                  //
      "LEVEL",                      // a keyword without its argument
      "LEVEL 300",                  //
      "FLAG 5A",                    //
      "ANSI\tRIP",                  // only blanks separate
      "SYSOP @ GUEST",              //
  };
  for (const char* r : refused) EXPECT_EQ(showableRequirement(r), std::nullopt) << r;
}

TEST(CallerPatterns, ShowCodesKeepTheParsersRules) {
  EXPECT_EQ(showCode("SYSOP"), "@SHOW:SYSOP@");
  EXPECT_EQ(showCode("(LEVEL90&OR&RESTQ)&!RESTQ"), "@SHOW:(LEVEL90&OR&RESTQ)&!RESTQ@");
  EXPECT_EQ(showCode(""), std::nullopt);
  EXPECT_EQ(showCode("LEVEL 90"), std::nullopt);
  EXPECT_EQ(showCode("SYSOP|GUEST"), std::nullopt);
  EXPECT_EQ(showCode("SYSOP@"), std::nullopt);
  // 121 characters from the first '@' to the last, no more.
  EXPECT_EQ(showCode(std::string(114, 'A'))->size(), 121U);
  EXPECT_EQ(showCode(std::string(115, 'A')), std::nullopt);

  EXPECT_EQ(blockCondition({"LEVEL90&OR&RESTQ", "RESTQ"}, {true, false}),
            "(LEVEL90&OR&RESTQ)&!RESTQ");
  EXPECT_EQ(blockCondition({"LEVEL90&OR&RESTQ", "RESTQ"}, {false, true}),
            "!(LEVEL90&OR&RESTQ)&RESTQ");
  EXPECT_EQ(blockCondition({"ANSI&!GUEST", "SYSOP"}, {true, true}), "ANSI&!GUEST&SYSOP");
  EXPECT_EQ(blockCondition({"ANSI&!GUEST"}, {false}), "!(ANSI&!GUEST)");
  EXPECT_EQ(blockCondition({}, {}), "");
}

TEST(CallerPatterns, ListsNumberedAlikeForEveryoneNeedNoBlocks) {
  const std::vector<std::vector<std::string>> lists = {
      {},
      {"", "", ""},
      {"", "", "SYSOP", "SYSOP"},  // restricted entries, all alike, after the rest
      {"", "USER=1"},              // even one that cannot be written
  };
  for (const auto& list : lists) {
    const CallerPatterns result = listCallerPatterns(list);
    EXPECT_EQ(result.outcome, PatternOutcome::sameForAll);
    EXPECT_TRUE(result.patterns.empty());
  }
}

TEST(CallerPatterns, OneBlockPerCombinationOfTheListsRequirements) {
  // Shaped like the stock DOVE-Net group: restricted sub-boards among unrestricted ones.
  const std::vector<std::string> doveNet = {
      "", "", "LEVEL 90 OR REST Q", "", "REST Q", "LEVEL 90 OR REST Q", ""};
  const CallerPatterns dove = listCallerPatterns(doveNet);
  expectEveryCallerSeesHisList(plain(doveNet), dove);
  EXPECT_EQ(dove.requirements, (std::vector<std::string>{"LEVEL90&OR&RESTQ", "RESTQ"}));
  ASSERT_EQ(dove.patterns.size(), 4U);
  EXPECT_EQ(dove.patterns[0].condition, "(LEVEL90&OR&RESTQ)&RESTQ");
  EXPECT_EQ(dove.patterns[0].code, "@SHOW:(LEVEL90&OR&RESTQ)&RESTQ@");
  EXPECT_EQ(dove.patterns[0].entries, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(dove.patterns[1].condition, "!(LEVEL90&OR&RESTQ)&RESTQ");
  EXPECT_EQ(dove.patterns[1].entries, (std::vector<std::size_t>{0, 1, 3, 4, 6}));
  EXPECT_EQ(dove.patterns[2].condition, "(LEVEL90&OR&RESTQ)&!RESTQ");
  EXPECT_EQ(dove.patterns[2].entries, (std::vector<std::size_t>{0, 1, 2, 3, 5, 6}));
  EXPECT_EQ(dove.patterns[3].condition, "!(LEVEL90&OR&RESTQ)&!RESTQ");
  EXPECT_EQ(dove.patterns[3].entries, (std::vector<std::size_t>{0, 1, 3, 6}));

  const std::vector<std::vector<std::string>> lists = {
      {"SYSOP", "", ""},                                       // one requirement
      {"", "ANSI AND !GUEST", "", "ANSI AND !GUEST", "$Z Q"},  // two, one a short form
      {"", "SYSOP", "ANSI"},  // after all unrestricted, but an ANSI caller's number differs
      {"SYSOP", "ANSI", "RIP", "LEVEL 90", ""},  // four: 16 blocks
      {"", "LEVEL 90", "90", "$L90", ""},        // one, written three ways
  };
  for (const auto& list : lists) {
    SCOPED_TRACE(::testing::PrintToString(list));
    expectEveryCallerSeesHisList(plain(list), listCallerPatterns(list));
  }
  EXPECT_EQ(listCallerPatterns(lists[4]).requirements.size(), 1U);
}

TEST(CallerPatterns, FallsBackWhenBlocksCannotBeWritten) {
  // Five requirements would take 32 blocks.
  const CallerPatterns five =
      listCallerPatterns({"SYSOP", "ANSI", "RIP", "LEVEL 90", "REST Q", ""});
  EXPECT_EQ(five.outcome, PatternOutcome::tooManyPatterns);
  EXPECT_EQ(five.requirements.size(), 5U);
  EXPECT_TRUE(five.patterns.empty());

  const CallerPatterns unwritable = listCallerPatterns({"ANSI AND COLS 80", "", "SYSOP"});
  EXPECT_EQ(unwritable.outcome, PatternOutcome::unwritableRequirement);
  EXPECT_EQ(unwritable.refused, "ANSI AND COLS 80");

  const std::string longOne =
      "LEVEL 10 OR LEVEL 11 OR LEVEL 12 OR LEVEL 13 OR LEVEL 14 OR LEVEL 15 OR LEVEL 16 OR "
      "LEVEL 17 OR LEVEL 18 OR LEVEL 19";
  const CallerPatterns tooLong = listCallerPatterns({longOne, "", "SYSOP AND ANSI AND RIP"});
  EXPECT_EQ(tooLong.outcome, PatternOutcome::conditionTooLong);
  EXPECT_TRUE(tooLong.patterns.empty());
}

TEST(CallerPatterns, GroupsCountAsRestrictedOnlyWhenEveryEntryIs) {
  using Members = std::vector<std::string>;
  const std::vector<EntryAccess> groups = {
      {"", Members{"SYSOP", "SYSOP"}},    // seen by the sysop only
      {"", Members{"", "SYSOP"}},         // seen by everyone
      {"", Members{"ANSI", "LEVEL 90"}},  // seen by ANSI callers and level 90
      {"", Members{}},                    // holds nothing: listed for nobody
      {"LEVEL 60", Members{"", "RIP"}},   // its own requirement
      {"", Members{""}},
  };
  const CallerPatterns result = callerPatterns(groups);
  expectEveryCallerSeesHisList(groups, result);
  EXPECT_EQ(result.requirements, (std::vector<std::string>{"SYSOP", "ANSI", "LEVEL90", "LEVEL60"}));

  // Every group holds an entry everyone may use, or the restricted ones come last alike.
  const std::vector<EntryAccess> alike = {{"", Members{"", "SYSOP"}},
                                          {"", Members{"REST Q", ""}},
                                          {"", Members{}},
                                          {"", Members{"SYSOP"}},
                                          {"", Members{"SYSOP"}}};
  EXPECT_EQ(callerPatterns(alike).outcome, PatternOutcome::sameForAll);
}

TEST(CallerPatterns, TextSectionsByTheirPositionInEachCallersList) {
  const CallerPatterns sections = listCallerPatterns({"SYSOP", "", ""});
  ASSERT_EQ(sections.patterns.size(), 2U);
  ASSERT_EQ(sections.patterns[0].met, (std::vector<bool>{true}));
  EXPECT_EQ(entriesAtPosition(sections, 1), (std::vector<std::optional<std::size_t>>{0, 1}));
  EXPECT_EQ(entriesAtPosition(sections, 2), (std::vector<std::optional<std::size_t>>{1, 2}));
  EXPECT_EQ(entriesAtPosition(sections, 3),
            (std::vector<std::optional<std::size_t>>{2, std::nullopt}));
  EXPECT_EQ(entriesAtPosition(sections, 0),
            (std::vector<std::optional<std::size_t>>{std::nullopt, std::nullopt}));
}

TEST(CallerPatterns, StockMessageAreas) {
  const std::filesystem::path shared = testing::sharedDataDirectory();
  const std::filesystem::path msgs = shared / "sbbs-stock/v3.22a-2026-ini/ctrl/msgs.ini";
  if (shared.empty() || !std::filesystem::exists(msgs))
    GTEST_SKIP() << "no stock Synchronet configuration in ../shared";
  const IniFile ini = parseIni(testing::readFile(msgs));
  // Group short names in file order; the sub-boards' requirements by group.
  std::vector<std::string> groups;
  std::map<std::string, std::vector<std::string>> subs;
  for (const IniSection& section : ini.sections) {
    const std::string name = foldIniName(section.name);
    const std::string* ars = section.find("ars");
    if (name.rfind("grp:", 0) == 0) {
      groups.push_back(name.substr(4));
    } else if (name.rfind("sub:", 0) == 0) {
      const std::string group = name.substr(4, name.rfind(':') - 4);
      subs[group].push_back(ars ? *ars : std::string());
    }
  }
  ASSERT_EQ(subs.count("dove-net"), 1U);
  std::vector<EntryAccess> top;
  for (const std::string& group : groups) {
    top.push_back({"", subs[group]});
    const CallerPatterns result = listCallerPatterns(subs[group]);
    if (group == "dove-net") {
      SCOPED_TRACE(group);
      expectEveryCallerSeesHisList(plain(subs[group]), result);
      EXPECT_EQ(result.patterns.size(), 4U);
    } else {
      EXPECT_EQ(result.outcome, PatternOutcome::sameForAll) << group;
    }
  }
  EXPECT_EQ(callerPatterns(top).outcome, PatternOutcome::sameForAll);
}

}  // namespace
}  // namespace zantor

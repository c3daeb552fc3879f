#include "menus/caller_patterns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bbsdata/ini_file.h"
#include "menus/requirement_eval.h"
#include "menus/requirement_syntax.h"
#include "support/temp_dir.h"
#include "test_support/ini_document.h"

namespace zantor {
namespace {

// The condition inside a code written by showCode().
std::string insideCode(const std::string& condition) {
  // A failed expectation does not stop the function, so the empty return keeps a missing code from
  // being dereferenced below.
  const auto code = showCode(condition);
  EXPECT_TRUE(code.has_value()) << condition;
  if (!code) return {};
  EXPECT_EQ(code->rfind("@SHOW:", 0), 0U);
  EXPECT_EQ(code->back(), '@');
  // Seven characters go: six of "@SHOW:" and the closing '@'. "@SHOW:SYSOP@" has 12, which leaves
  // the 5 of "SYSOP".
  return code->substr(6, code->size() - 7);
}

bool meets(std::string_view requirement, const SampleCaller& caller) {
  // An empty or all-blank requirement restricts nobody, so it is settled here and never reaches
  // the evaluator.
  if (requirement.find_first_not_of(' ') == std::string_view::npos) return true;
  const auto result = meetsRequirement(requirement, caller);
  EXPECT_TRUE(result.has_value()) << requirement;
  // A requirement the evaluator cannot read has already failed the test above; counting it as
  // unmet lets the remaining checks run.
  return result.value_or(false);
}

// What Synchronet lists for `caller`: the entries he may use, in order; a group only when it
// holds an entry he may use.
std::vector<std::size_t> listFor(const std::vector<EntryAccess>& entries,
                                 const SampleCaller& caller) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!meets(entries[i].requirement, caller)) continue;
    // The condition tests whether the optional is engaged, not whether the vector holds anything.
    // A plain entry skips this block, while a group with an empty vector enters it, leaves `any`
    // false and is dropped.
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
    EXPECT_TRUE(nestsReadAsWritten(compileRequirement(p.condition))) << p.condition;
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

// Leaves the members disengaged to mark each entry as no group; an empty vector in their place
// would make it a group that nobody sees.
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
      {"ANSI AND COLS 80", "ANSI&COLS80"},
      {"USER=1", "USER=1"},
      // NOT as '!', AND as '&', OR kept apart from its neighbours, any case.
      {"NOT SYSOP", "!SYSOP"},
      {"level 50 or flag a", "LEVEL50&OR&FLAGA"},
      {"SYSOP | GUEST", "SYSOP&OR&GUEST"},
      {"NOT ANSI OR RIP", "!ANSI&OR&RIP"},
      {"LEVEL90 FLAG2B", "LEVEL90&FLAG2B"},
      {"AGE 21 AND NOT GUEST OR EXPERT", "AGE21&!GUEST&OR&EXPERT"},
      {"LEVEL90&OR&RESTQ", "LEVEL90&OR&RESTQ"},
      // Equality in every spelling; short forms; a plain number is a level.
      {"LEVEL=50", "LEVEL=50"},
      {"LEVEL EQUAL TO 50", "LEVEL=50"},
      {"NOT LEVEL EQUALS 50", "!LEVEL=50"},
      {"$U1", "USER1"},
      {"$U = 1", "USER=1"},
      {"90", "LEVEL90"},
      {"$L 60", "LEVEL60"},
      {"$[ AND NOT $*", "ANSI&!RIP"},
      // Times, days, flag sets, words.
      {"TIME 22:00", "TIME22:00"},
      {"TIME 6", "TIME6:00"},
      {"NOT TIME 21:59 OR DAY SATURDAY", "!TIME21:59&OR&DAY6"},
      {"DAY = FRIDAY", "DAY=5"},
      {"FLAG1 A", "FLAGA"},
      {"FLAG 2 B OR FLAG=A", "FLAG2B&OR&FLAG=A"},
      {"SUBCODE DOVE-SYSOPS", "SUBCODEDOVE-SYSOPS"},
      {"sub dove-* or dir main~", "SUBCODEDOVE-*&OR&DIRCODEMAIN~"},
      {"USER Joe", "USERJOE"},
      {"USER SYSOP", "SYSOP"},  // as the BBS reads it
      {"LANG FR AND SEX F", "LANGFR&SEXF"},
      {"EXEMPT T OR COLS=132", "EXEMPTT&OR&COLS=132"},
      // Nests of their own, as long as the BBS reads them as written.
      {"(LEVEL 90 OR REST Q) AND ANSI", "(LEVEL90&OR&RESTQ)&ANSI"},
      {"!(SYSOP OR GUEST)", "!(SYSOP&OR&GUEST)"},
      {"(USER=1 OR SYSOP) AND NOT GUEST", "(USER=1&OR&SYSOP)&!GUEST"},
      // What Synchronet reads, it writes: the words that run together are read as the BBS
      // reads them, what it does not know is left out.
      {"NOTSYSOP", "SYSOP"},
      {"LEVEL90ORLEVEL50", "LEVEL90&LEVEL50"},
      {"ANSI\tRIP", "ANSI&RIP"},
      {"LEVEL 50 60", "LEVEL50&LEVEL60"},
      {"NOT NOT SYSOP", "!SYSOP"},
      {"SYSOP AND", "SYSOP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const auto written = showableRequirement(c.stored);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, c.written);
    EXPECT_EQ(written->find_first_of(" |@"), std::string::npos) << *written;
    EXPECT_EQ(compileRequirement(*written), compileRequirement(c.stored));
    // Alone, and as the block of those who meet it and of those who do not.
    const std::string met = blockCondition({*written}, {true});
    const std::string unmet = blockCondition({*written}, {false});
    const std::string withOthers =
        blockCondition({"SYSOP", *written, "ANSI"}, {false, false, true});
    for (const SampleCaller& caller : sampleCallers()) {
      SCOPED_TRACE(caller.name);
      const auto stored = meetsRequirement(c.stored, caller);
      ASSERT_TRUE(stored.has_value());
      EXPECT_EQ(meetsRequirement(*written, caller), stored);
      EXPECT_EQ(meetsRequirement(met, caller), stored) << met;
      EXPECT_EQ(meetsRequirement(unmet, caller), !*stored) << unmet;
      const bool others = caller.level < 90 && caller.ansi && !*stored;
      EXPECT_EQ(meetsRequirement(withOthers, caller), others) << withOthers;
    }
  }
  EXPECT_EQ(negatedRequirement("LEVEL90&OR&RESTQ"), "!(LEVEL90&OR&RESTQ)");
  EXPECT_EQ(negatedRequirement("!GUEST"), "!(!GUEST)");
  EXPECT_EQ(negatedRequirement("SYSOP"), "!SYSOP");
  EXPECT_EQ(negatedRequirement("USER=1"), "!USER=1");
}

TEST(CallerPatterns, RefusesWhatCannotBeWrittenSafely) {
  const char* refused[] = {
      "",          // unrestricted: nothing to write
      "   ",       //
      "LEVEL",     // a keyword without its argument, which the BBS drops: nothing left
      "BOGUS",     //
      "SYSOP OR",  // a join with no term, which the BBS reads past the end
      "OR SYSOP",  //
      "SYSOP OR OR GUEST",
      "NOT",
      "(SYSOP",  // nests that do not close, or close what is not open
      "SYSOP) OR GUEST",
      "$Z Q",  // REST without its argument, taken from whatever follows
      "$ZQ OR SYSOP",
      "(SYSOP OR USER 1) AND ANSI",  // the BBS misreads its own nest: USER 1 holds a zero byte
      "(SYSOP (ANSI OR RIP)) OR GUEST",
      "SUBCODE A@B",     // a word that cannot stand in an @-code
      "SUBCODE OR-NET",  // ... or that the BBS reads as a join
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
  // The code adds seven characters to its condition, so 114 make exactly 121 and 115 make 122, one
  // too many.
  EXPECT_EQ(showCode(std::string(115, 'A')), std::nullopt);

  // A requirement holding OR keeps its parentheses even when met, since the next term would
  // otherwise join its last alternative. A single term needs no more than a '!'.
  EXPECT_EQ(blockCondition({"LEVEL90&OR&RESTQ", "RESTQ"}, {true, false}),
            "(LEVEL90&OR&RESTQ)&!RESTQ");
  EXPECT_EQ(blockCondition({"LEVEL90&OR&RESTQ", "RESTQ"}, {false, true}),
            "!(LEVEL90&OR&RESTQ)&RESTQ");
  // Terms joined by '&' alone can be run together when met, but need parentheses once negated, as
  // the next case shows.
  EXPECT_EQ(blockCondition({"ANSI&!GUEST", "SYSOP"}, {true, true}), "ANSI&!GUEST&SYSOP");
  EXPECT_EQ(blockCondition({"ANSI&!GUEST"}, {false}), "!(ANSI&!GUEST)");
  EXPECT_EQ(blockCondition({}, {}), "");
}

TEST(CallerPatterns, ListsNumberedAlikeForEveryoneNeedNoBlocks) {
  const std::vector<std::vector<std::string>> lists = {
      {}, {"", "", ""}, {"", "BOGUS", "LEVEL"},  // nothing the BBS knows: open to every caller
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

  // Restricted entries first, in the middle and last, with one requirement and with several:
  // a caller who sees fewer entries than the list holds has a list of his own, last entries
  // included, since the BBS's prompt takes no number past the end of it.
  const std::vector<std::vector<std::string>> lists = {
      {"SYSOP", "", ""},                                         // first
      {"", "SYSOP", ""},                                         // in the middle
      {"", "", "SYSOP", "SYSOP"},                                // last, alike
      {"", "", "LEVEL 90", "USER=1"},                            // last, different
      {"", "ANSI AND !GUEST", "", "ANSI AND !GUEST", "REST Q"},  // two
      {"", "SYSOP", "ANSI"},
      {"SYSOP", "ANSI", "RIP", "LEVEL 90", ""},  // four: 16 blocks
      {"", "LEVEL 90", "90", "$L90", ""},        // one, written three ways
      {"", "USER=1", "", "TIME 22:00", "FLAG1 A"},
      {"", "SUBCODE DOVE-SYSOPS", "(LEVEL 90 OR REST Q) AND ANSI", "LEVEL EQUAL TO 50"},
      {"$U1", "", "DAY SATURDAY OR SEX F", "!(SYSOP OR GUEST)"},
      // Nests and zero bytes that must not be written inside a nest: a negation turned round
      // term by term, or left for the end of the condition.
      {"", "LEVEL 90 OR USER=1", "ANSI"},
      {"", "SYSOP OR SUBCODE LOCAL-*", "(LEVEL 60 OR REST Q) AND ANSI"},
      {"TIME 22:00 OR DAY 6", "", "USER=50 OR FLAG=A"},
  };
  for (const auto& list : lists) {
    SCOPED_TRACE(::testing::PrintToString(list));
    expectEveryCallerSeesHisList(plain(list), listCallerPatterns(list));
  }
  EXPECT_EQ(listCallerPatterns(lists[7]).requirements.size(), 1U);
  const CallerPatterns user = listCallerPatterns(lists[11]);
  ASSERT_EQ(user.patterns.size(), 4U);
  EXPECT_EQ(user.patterns[0].condition, "ANSI&LEVEL90&OR&USER=1");
  EXPECT_EQ(user.patterns[1].condition, "!LEVEL90&!USER=1&ANSI");
}

TEST(CallerPatterns, FallsBackWhenBlocksCannotBeWritten) {
  // Five requirements would take 32 blocks.
  const CallerPatterns five =
      listCallerPatterns({"SYSOP", "ANSI", "RIP", "LEVEL 90", "REST Q", ""});
  EXPECT_EQ(five.outcome, PatternOutcome::tooManyPatterns);
  EXPECT_EQ(five.requirements.size(), 5U);
  EXPECT_TRUE(five.patterns.empty());

  const std::pair<const char*, bool> refusals[] = {
      {"$Z Q", true},
      {"SYSOP OR", true},
      {"(SYSOP OR USER 1) AND ANSI", true},  // the BBS's
      {"SUBCODE A@B", false},                // the code's
  };
  for (const auto& [refused, byTheBbs] : refusals) {
    const CallerPatterns unwritable = listCallerPatterns({refused, "", "SYSOP"});
    EXPECT_EQ(unwritable.outcome, PatternOutcome::unwritableRequirement);
    EXPECT_EQ(unwritable.refused, refused);
    EXPECT_EQ(unwritable.refusedByTheBbs, byTheBbs) << refused;
  }

  // Written whole, each reads as written; their negations cannot be, nor put last both.
  const CallerPatterns deep =
      listCallerPatterns({"", "ANSI AND (SYSOP OR GUEST)", "RIP AND (LEVEL 60 OR REST Q)"});
  EXPECT_EQ(deep.outcome, PatternOutcome::nestsMisread);
  EXPECT_TRUE(deep.patterns.empty());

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

  // Every group holds an entry everyone may use.
  const std::vector<EntryAccess> alike = {
      {"", Members{"", "SYSOP"}}, {"", Members{"REST Q", ""}}, {"", Members{}}};
  EXPECT_EQ(callerPatterns(alike).outcome, PatternOutcome::sameForAll);
  // The restricted ones last: fewer groups for the others.
  const std::vector<EntryAccess> last = {
      {"", Members{"", "SYSOP"}}, {"", Members{"SYSOP"}}, {"", Members{"SYSOP"}}};
  expectEveryCallerSeesHisList(last, callerPatterns(last));
}

TEST(CallerPatterns, TextSectionsByTheirPositionInEachCallersList) {
  const CallerPatterns sections = listCallerPatterns({"SYSOP", "", ""});
  ASSERT_EQ(sections.patterns.size(), 2U);
  // Pins the order of the two patterns, since each pair expected below names the sysop's entry
  // first and the other callers' second.
  ASSERT_EQ(sections.patterns[0].met, (std::vector<bool>{true}));
  EXPECT_EQ(entriesAtPosition(sections, 1), (std::vector<std::optional<std::size_t>>{0, 1}));
  EXPECT_EQ(entriesAtPosition(sections, 2), (std::vector<std::optional<std::size_t>>{1, 2}));
  // The sysop's list has three entries and the other callers' two, so the third position is empty
  // for them.
  EXPECT_EQ(entriesAtPosition(sections, 3),
            (std::vector<std::optional<std::size_t>>{2, std::nullopt}));
  // Positions count from 1, so 0 names no entry in either pattern.
  EXPECT_EQ(entriesAtPosition(sections, 0),
            (std::vector<std::optional<std::size_t>>{std::nullopt, std::nullopt}));
}

TEST(CallerPatterns, StockMessageAreas) {
  const std::filesystem::path stock = testing::sharedData("sbbs-stock/v3.22a-2026-ini");
  if (stock.empty()) GTEST_SKIP() << testing::withoutSharedData("sbbs-stock/v3.22a-2026-ini");
  const std::filesystem::path msgs = stock / "ctrl" / "msgs.ini";
  const testing::IniDocument ini = testing::parseIniDocument(testing::readFile(msgs));
  // Group short names in file order; the sub-boards' requirements by group.
  std::vector<std::string> groups;
  std::map<std::string, std::vector<std::string>> subs;
  for (const testing::IniDocument::Section& section : ini.sections) {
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
    SCOPED_TRACE(group);
    // DOVE-Net's LEVEL 90 OR REST Q and REST Q; Local's Entertainment for user 1 only.
    expectEveryCallerSeesHisList(plain(subs[group]), result);
    EXPECT_EQ(result.patterns.size(), group == "dove-net" ? 4U : 2U);
  }
  EXPECT_EQ(callerPatterns(top).outcome, PatternOutcome::sameForAll);
}

}  // namespace
}  // namespace zantor

namespace zantor {
namespace {

// The @-code reader of Synchronet 3.20 and older: a span from an '@' to the next within 127
// characters with no blank between, line ends and tabs not counting as blanks.
TEST(OldAtCodes, SpansTheBbsTakesForCodes) {
  struct Case {
    std::string text;
    std::size_t length;
  } cases[] = {
      {"@SHOW:LEVEL90@", 14},
      {"@2day\r\n@SHOW@", 8},
      {"@home\tnext@", 11},
      {"@ home@", 0},
      {"@home", 0},
      {"@@", 2},
      {"@4V1CGeneral\r\n!|Y02000300|1U421N4D1U0000<>2<>2\r\n!|Y00000100|c0E|@", 65},
      {"@|T |m5Z1C|Thome\r\n@", 0},
      {"@" + std::string(126, 'x') + "@", 128},
      {"@" + std::string(127, 'x') + "@", 0},
      {"x@", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(oldAtCodeLength(c.text, 0), c.length) << c.text;
  EXPECT_EQ(oldAtCodeLength("user@home@", 4), 6u);
}

}  // namespace
}  // namespace zantor

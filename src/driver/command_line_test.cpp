/*
 * Hands argument lists to parseCommandLine and compares the action, options or error text that
 * come back; no run is started. Most tests walk a table of cases, and each row is parsed into a
 * new CommandLine, so neither rows nor tests depend on their order. The last test instead takes
 * the option table from optionNames and looks up each entry in the usage text and in two documents
 * read from the source tree, which must therefore be present at ZANTOR_SOURCE_DIR when the test
 * runs.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace zantor {
namespace {

TEST(CommandLine, OptionsOfARun) {
  struct Case {
    std::vector<std::string_view> arguments;
    const char* noColor;
    bool quiet;
    ColorMode color;
    // The default lets rows that do not concern --check leave the field out.
    bool check = false;
  };
  // Two --color options give the later one: always, then auto, ends as automatic. NO_COLOR set to
  // "1" gives never by itself but yields to --color=always, and set to an empty string it changes
  // nothing.
  const Case cases[] = {
      {{}, nullptr, false, ColorMode::automatic},
      {{"--quiet"}, nullptr, true, ColorMode::automatic},
      {{"-q", "--color=always"}, nullptr, true, ColorMode::always},
      {{"--color=never"}, nullptr, false, ColorMode::never},
      {{"--color=always", "--color=auto"}, nullptr, false, ColorMode::automatic},
      {{}, "1", false, ColorMode::never},
      {{}, "", false, ColorMode::automatic},
      {{"--color=always"}, "1", false, ColorMode::always},
      {{"--check"}, nullptr, false, ColorMode::automatic, true},
      {{"-q", "--check"}, nullptr, true, ColorMode::automatic, true},
  };
  for (const Case& c : cases) {
    CommandLine line = parseCommandLine(c.arguments, c.noColor);
    // The empty list needs its own label because front() on an empty vector is undefined.
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : std::string(c.arguments.front()));
    EXPECT_EQ(line.action, CommandAction::run);
    EXPECT_EQ(line.options.quiet, c.quiet);
    EXPECT_EQ(line.options.color, c.color);
    EXPECT_EQ(line.options.check, c.check);
  }
}

// Each -v or --verbose lists more, up to two; short options run together count one by one.
TEST(CommandLine, Verbosity) {
  struct Case {
    std::vector<std::string_view> arguments;
    int verbosity;
    bool quiet = false;
  };
  // The count stops at its limit without an error: --verbose with -vvv makes four and still gives
  // 2. In -vq -v the q sets quiet and leaves the count alone, so the result is 2.
  const Case cases[] = {
      {{}, 0},
      {{"-v"}, 1},
      {{"--verbose"}, 1},
      {{"-vv"}, 2},
      {{"-v", "-v"}, 2},
      {{"--verbose", "-vvv"}, 2},
      {{"-qv"}, 1, true},
      {{"-vq", "-v"}, 2, true},
  };
  for (const Case& c : cases) {
    CommandLine line = parseCommandLine(c.arguments);
    SCOPED_TRACE(std::string(c.arguments.empty() ? "(none)" : c.arguments.front()));
    EXPECT_EQ(line.action, CommandAction::run);
    EXPECT_EQ(line.options.verbosity, c.verbosity);
    EXPECT_EQ(line.options.quiet, c.quiet);
  }
  // The v before it is valid, yet the whole line is refused, and the message names just the
  // unknown letter, not the cluster it was typed in.
  CommandLine unknown = parseCommandLine({"-vx"});
  EXPECT_EQ(unknown.action, CommandAction::usageError);
  EXPECT_EQ(unknown.error, "unknown option '-x'");
  // The level rises by repetition alone, so even a plausible number after the equals sign is
  // refused.
  EXPECT_EQ(parseCommandLine({"--verbose=2"}).error, "option '--verbose' takes no value");
}

// The later of --per-caller and --no-per-caller holds; without either, the configuration's
// form decides.
TEST(CommandLine, PerCallerOptions) {
  struct Case {
    std::vector<std::string_view> arguments;
    PerCallerMode mode;
  };
  const Case cases[] = {
      {{}, PerCallerMode::automatic},
      {{"--per-caller"}, PerCallerMode::on},
      {{"--no-per-caller"}, PerCallerMode::off},
      {{"--no-per-caller", "-q", "--per-caller"}, PerCallerMode::on},
      {{"--per-caller", "--no-per-caller"}, PerCallerMode::off},
  };
  for (const Case& c : cases) {
    CommandLine line = parseCommandLine(c.arguments);
    EXPECT_EQ(line.action, CommandAction::run);
    EXPECT_EQ(line.options.perCaller, c.mode);
  }
  CommandLine valued = parseCommandLine({"--per-caller=yes"});
  EXPECT_EQ(valued.action, CommandAction::usageError);
  EXPECT_EQ(valued.error, "option '--per-caller' takes no value");
  // The indentation and the newline pin each option to a line of its own, with no short form
  // before it and no value after it.
  EXPECT_NE(usageText().find("      --per-caller\n"), std::string::npos);
  EXPECT_NE(usageText().find("      --no-per-caller\n"), std::string::npos);
}

// --synchronet takes a version as the BBS names it; without it, the install tells.
TEST(CommandLine, SynchronetVersionOption) {
  EXPECT_EQ(parseCommandLine({}).options.synchronetVersion, std::nullopt);
  // 3.20 becomes 100 × 3 + 20 = 320.
  EXPECT_EQ(parseCommandLine({"--synchronet=3.20"}).options.synchronetVersion, 320);
  // The value may also be the next argument, and the letter after the minor number is dropped:
  // 3.21e gives 321.
  EXPECT_EQ(parseCommandLine({"--synchronet", "3.21e"}).options.synchronetVersion, 321);
  // A single minor digit is refused instead of being read as 302 or 320.
  CommandLine wrong = parseCommandLine({"--synchronet=3.2"});
  EXPECT_EQ(wrong.action, CommandAction::usageError);
  EXPECT_EQ(wrong.error, "invalid value '3.2' for --synchronet (a version such as 3.20 or 3.21e)");
  // Nothing follows the option here that could serve as its value.
  EXPECT_EQ(parseCommandLine({"--synchronet"}).error,
            "option '--synchronet' needs a value: --synchronet=VERSION");
}

// An option cannot be added without its documentation: every option of the table is in
// --help (made from the table), in the manual page and in the README.
TEST(CommandLine, EveryOptionIsDocumented) {
  std::string manual = testing::readFile(ZANTOR_SOURCE_DIR "/doc/zantor.1");
  // The manual page writes a hyphen as \-.
  std::erase(manual, '\\');
  const std::string readme = testing::readFile(ZANTOR_SOURCE_DIR "/README.md");
  const std::string help = usageText();
  const std::vector<OptionName> options = optionNames();
  // With an empty table the loop below would check nothing and the test would pass.
  ASSERT_FALSE(options.empty());
  for (const OptionName& option : options) {
    const std::string name = "--" + std::string(option.name);
    EXPECT_NE(help.find(name), std::string::npos) << name << " is not in --help";
    EXPECT_NE(manual.find(name), std::string::npos) << name << " is not in doc/zantor.1";
    EXPECT_NE(readme.find(name), std::string::npos) << name << " is not in README.md";
    // Zero marks an option without a short form, for which there is nothing more to look up.
    if (option.shortName != 0) {
      const std::string shortName = std::string("-") + option.shortName;
      // The comma ties the match to the short form's own entry; a bare "-q" would also be found
      // inside "--quiet".
      EXPECT_NE(help.find(shortName + ","), std::string::npos) << shortName << " is not in --help";
      EXPECT_NE(manual.find(shortName), std::string::npos)
          << shortName << " is not in doc/zantor.1";
    }
  }
}

}  // namespace
}  // namespace zantor

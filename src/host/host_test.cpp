/*
 * Checks that warn() writes to the console until a diagnostics stream is set and then to that
 * stream alone, and that the count covers both.
 */
#include "host/host.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zantor {
namespace {

TEST(Warn, GoesToTheDiagnosticsStreamWhereThereIsOne) {
  host::FileSystem files = host::FileSystem::forThisMachine();
  std::ostringstream console;
  std::ostringstream diagnostics;
  Host host{files, console};
  warn(host, "no diagnostics stream");
  host.diagnostics = &diagnostics;
  warn(host, "two\nlines");
  // Without color a continued line starts with the program's name, not two spaces.
  host.consoleMode.errorsInColor = false;
  warn(host, "through\na pipe");
  EXPECT_EQ(console.str(), "zantor: warning: no diagnostics stream\n");
  EXPECT_EQ(diagnostics.str(),
            "zantor: warning: two\n  lines\nzantor: warning: through\nzantor: a pipe\n");
  EXPECT_EQ(host.warningsGiven, 3u);
}

}  // namespace
}  // namespace zantor

/*
 * Checks that a warning goes to the console until a diagnostics stream is set and to that stream
 * alone afterwards, with the prefix written once even for two lines.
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
  EXPECT_EQ(console.str(), "zantor: warning: no diagnostics stream\n");
  EXPECT_EQ(diagnostics.str(), "zantor: warning: two\nlines\n");
}

}  // namespace
}  // namespace zantor

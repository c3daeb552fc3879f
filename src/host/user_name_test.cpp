/*
 * Compares the name with a separate getpwuid lookup, or with the number form where no entry
 * exists; Windows checks only for non-empty text.
 */
#include "host/user_name.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <pwd.h>
#include <unistd.h>
#endif

namespace zantor::host {
namespace {

TEST(RunningUserName, NamesTheEffectiveUser) {
  const std::string name = runningUserName();
  EXPECT_FALSE(name.empty());
#if !defined(_WIN32)
  const passwd* entry = getpwuid(geteuid());
  EXPECT_EQ(name, entry ? std::string(entry->pw_name) : "uid " + std::to_string(geteuid()));
#endif
}

}  // namespace
}  // namespace zantor::host

/*
 * Looks up the effective user's name and falls back to a fixed text or the user's number.
 */
#include "host/user_name.h"

#if defined(_WIN32)
#include "host/windows_api.h"
#else
#include <pwd.h>
#include <unistd.h>

#include <vector>
#endif

namespace zantor::host {

#if defined(_WIN32)

std::string runningUserName() {
  char name[257];
  DWORD size = sizeof name;
  // On success `size` counts the closing null, so 1 means an empty name.
  if (GetUserNameA(name, &size) && size > 1) return std::string(name, size - 1);
  return "the current user";
}

#else

std::string runningUserName() {
  const uid_t user = geteuid();
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A return of 0 with `found` null means no entry matched.
  if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_name && *found->pw_name) {
    return found->pw_name;
  }
  return "uid " + std::to_string(user);
}

#endif

}  // namespace zantor::host

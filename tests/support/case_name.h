#pragma once

#include <string>
#include <string_view>

#include "host/text.h"

namespace zantor::testing {

/// A table case's description as the name of its test, "bar in the fill colour" as
/// "BarInTheFillColour": its words (letters and digits; an apostrophe stays inside its word)
/// each begun with a capital, so that ctest lists a name that can be read and typed.
inline std::string caseName(std::string_view description) {
  std::string name;
  bool wordStart = true;
  for (char c : description) {
    const bool letterOrDigit = (c >= '0' && c <= '9') || host::asciiLower(c) != host::asciiUpper(c);
    if (letterOrDigit) {
      name += wordStart ? host::asciiUpper(c) : c;
      wordStart = false;
    } else if (c != '\'') {
      wordStart = true;
    }
  }
  return name;
}

}  // namespace zantor::testing

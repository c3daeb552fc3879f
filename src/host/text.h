#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zantor::host {

// The few character rules every layer shares. Synchronet and DOS compare names without
// regard to case in ASCII only: bytes beyond 127 are left as they are, whatever the locale.

/// `c` in lower case when it is an ASCII capital, otherwise `c`.
constexpr char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// `c` in upper case when it is an ASCII small letter, otherwise `c`.
constexpr char asciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// True for the six characters C's isspace() takes in the "C" locale.
constexpr bool isCSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

/// `text` with every ASCII capital made small.
inline std::string asciiLowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiLower(c);
  return out;
}

/// `text` with every ASCII small letter made capital.
inline std::string asciiUpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiUpper(c);
  return out;
}

/// Orders two texts by their lower-case forms, byte by byte as memcmp does: <0, 0 or >0.
constexpr int compareIgnoringAsciiCase(std::string_view a, std::string_view b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(asciiLower(a[i]));
    auto y = static_cast<unsigned char>(asciiLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

/// True when the texts are equal without regard to ASCII case.
constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && compareIgnoringAsciiCase(a, b) == 0;
}

}  // namespace zantor::host

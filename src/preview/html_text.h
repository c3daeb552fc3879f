#pragma once

// Text into a web page: HTML escaping and the IBM PC character set (code page 437), in which
// the BBS's menus are written, as UTF-8.

#include <string>
#include <string_view>

namespace zantor::preview {

/// The Unicode character that code page 437 shows for `byte` (0 for byte 0).
char32_t cp437Character(unsigned char byte);

/// Appends `c` in UTF-8.
void appendUtf8(std::string& out, char32_t c);

/// Appends `text` (UTF-8 or ASCII) with `&`, `<`, `>`, `"` and `'` as character references,
/// for the content of an element or an attribute's quoted value.
void appendEscaped(std::string& out, std::string_view text);
std::string escaped(std::string_view text);

/// Appends the bytes of a menu shown as code page 437, escaped.
void appendCp437(std::string& out, std::string_view bytes);

}  // namespace zantor::preview

#pragma once

// The spellings of one name in a directory where names have case: which of them a look-up
// finds, and which of a menu's the BBS opens.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantor::host {

/// Whether the name holds an ASCII small letter.
bool hasLowerCase(std::string_view name);

/// Of the spellings of a menu's name that a directory holds (in byte order), the one the BBS
/// shows: the name in lower case where it is there, which the BBS opens before it looks
/// without regard to case; otherwise `given` where it is there, otherwise the first. None when
/// there are no spellings. The rest go to `others`, where given, in byte order: files the BBS
/// never shows for that name.
std::optional<std::string> menuSpelling(const std::vector<std::string>& spellings,
                                        std::string_view given,
                                        std::vector<std::string>* others = nullptr);

}  // namespace zantor::host

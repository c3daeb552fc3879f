#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zantor::fuzz {

/// The seed inputs of one target: a file name and the bytes, each.
using Seeds = std::vector<std::pair<std::string, std::string>>;

/// The seeds of every target, by target name, made with the fixture builder from a few BBS
/// descriptions of its own and from `sampleDescription` (the text of one more; empty for
/// none). Throws what the fixture builder throws for a description it cannot read.
std::map<std::string, Seeds> makeSeeds(std::string_view sampleDescription);

}  // namespace zantor::fuzz

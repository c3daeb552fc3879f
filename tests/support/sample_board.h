#pragma once

#include <filesystem>

#include "tools/bbs_builder/bbs_description.h"

namespace zantor::testing {

/// The sample BBS that ships with the project (example/sample_bbs.txt).
bbs_builder::BbsDescription sampleBbs();

/// A directory ready for a run, as the quick start leaves one: `bbs` in the binary form under
/// `dir`/sbbs and the sample ZANTOR.CFG in `dir`.
void writeBoardForRun(const std::filesystem::path& dir,
                      const bbs_builder::BbsDescription& bbs = sampleBbs());

}  // namespace zantor::testing

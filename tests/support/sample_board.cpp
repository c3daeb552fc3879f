/*
 * Builds test boards from the source tree's example files, read afresh on each call.
 */
#include "support/sample_board.h"

#include "support/temp_dir.h"

namespace zantor::testing {

bbs_builder::BbsDescription sampleBbs() {
  return bbs_builder::parseBbsDescription(readFile(sourceDirectory() / "example/sample_bbs.txt"));
}

void writeBoardForRun(const std::filesystem::path& dir, const bbs_builder::BbsDescription& bbs) {
  bbs_builder::writeBbsTree(bbs, dir / "sbbs");
  // Throws if `dir` already holds a ZANTOR.CFG, so give each call a fresh directory.
  std::filesystem::copy_file(sourceDirectory() / "example/ZANTOR.CFG", dir / "ZANTOR.CFG");
}

}  // namespace zantor::testing

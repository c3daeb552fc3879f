#pragma once

// The preview is a run whose file system only checks, as --check does, and hands each menu
// file it commits, name and bytes, to a PreviewBook (FileSystem::setFinishedFileSink); the
// run's warnings come the same way (Host::warningSeen). So the pages show exactly the bytes a
// run would write, and the preview knows nothing of how the writer makes them. The pages are
// written through a file system of their own beside the run's (FileSystem::alongside).

#include "driver/command_line.h"
#include "driver/run.h"
#include "host/host.h"

namespace zantor {

/// `zantor --preview DIR`: a run that only checks the menus, as --check does, and draws each
/// menu it would write into web pages in `options.previewDirectory`. Prints where the index is;
/// the exit status is a run's.
int runPreview(const RunOptions& options, Host& host, AreaListsSeen listsSeen = {});

}  // namespace zantor

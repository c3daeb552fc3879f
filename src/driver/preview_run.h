#pragma once

#include "driver/command_line.h"
#include "driver/run.h"
#include "host/host.h"

namespace zantor {

/// `zantor --preview DIR`: a run that only checks the menus, as --check does, and draws each
/// menu it would write into web pages in `options.previewDirectory`. Prints where the index is;
/// the exit status is a run's.
int runPreview(const RunOptions& options, Host& host, AreaListsSeen listsSeen = {});

}  // namespace zantor

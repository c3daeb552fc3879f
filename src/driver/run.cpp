#include "driver/run.h"

#include <exception>

#include "host/run_stop.h"

namespace zantor {

void printNotice(Host& host) {
  host.console << "Zantor!  Now uses the file ZANTOR.CFG instead of \n\a\a"
                  "command line parameters. \n\n"
                  "\n\n"
                  "Zantor! 1.0 writes ASC and RIP menus for Synchronet bulletin board systems.\n"
                  "Copyright (c) 2026 the Zantor! authors.\n"
                  "Free software: use it, share it, and send your fixes back.\n";
}

int runZantor(const std::vector<std::string_view>& arguments, Host& host) {
  try {
    if (!arguments.empty() && (arguments.front() == "?" || arguments.front() == "/?")) {
      printNotice(host);
      return 1;
    }
    Run run;
    loadConfig(run.config, host);
    return 0;
  } catch (const RunStop& stop) {
    return stop.exitStatus;
  }
}

}  // namespace zantor

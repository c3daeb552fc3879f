#include "host/failures.h"

#include <string>

#include "host/messages.h"
#include "host/run_stop.h"

namespace zantor {

void stopOnReadFailure(Host& host, std::string_view path, std::string_view reason) {
  reportError(host, "\n\x1b[0;1;5;31mFailed to read " + std::string(path) + " file.\n",
              fileTried(host, path, reason), "\x1b[0;32mExiting...Check the file and the disk.\n");
  stopRun(1);
}

void stopOnWriteFailure(Host& host, std::string_view path, std::string_view reason) {
  reportError(host, "\n\x1b[0;1;5;31mFailed to write " + std::string(path) + " file.\n",
              fileTried(host, path, reason),
              "\x1b[0;32mExiting...Check the menu directory in your ZANTOR.CFG file (line 2).\n");
  stopRun(1);
}

void stopOnShortFile(Host& host, std::string_view path) {
  reportError(host,
              "\n\x1b[0;1;5;31m" + std::string(path) +
                  " ends before the records that its counts announce.\n",
              fileTried(host, path, "the file is shorter than its counts say"),
              "\x1b[0;32mExiting...Check the file with Synchronet's SCFG.\n");
  stopRun(1);
}

}  // namespace zantor

#include "host/failures.h"

#include "host/run_stop.h"

namespace zantor {

void stopOnReadFailure(Host& host, std::string_view path, std::string_view reason) {
  host.console << "\n\x1b[0;1;5;31mFailed to read " << path << " file: " << reason
               << ".\n\x1b[0;32mExiting...Check the file and the disk.\n\x1b[0m";
  stopRun(1);
}

void stopOnWriteFailure(Host& host, std::string_view path, std::string_view reason) {
  host.console << "\n\x1b[0;1;5;31mFailed to write " << path << " file: " << reason
               << ".\n\x1b[0;32mExiting...Check the menu directory in your ZANTOR.CFG file.\n"
                  "\x1b[0m";
  stopRun(1);
}

void stopOnShortFile(Host& host, std::string_view path) {
  host.console << "\n\x1b[0;1;5;31m" << path
               << " ends before the records that its counts announce.\n"
                  "\x1b[0;32mExiting...Check the file with Synchronet's SCFG.\n\x1b[0m";
  stopRun(1);
}

}  // namespace zantor

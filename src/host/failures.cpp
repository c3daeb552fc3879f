#include "host/failures.h"

#include "host/messages.h"
#include "host/run_stop.h"

namespace zantor {

void stopOnReadFailure(Host& host, std::string_view path, std::string_view reason) {
  reportReadFailure(host, path, reason);
  stopRun(1);
}

void stopOnWriteFailure(Host& host, std::string_view path, std::string_view reason,
                        host::NewName newName) {
  reportWriteFailure(host, path, reason, newName);
  stopRun(1);
}

void stopOnShortFile(Host& host, std::string_view path) {
  reportShortFile(host, path);
  stopRun(1);
}

}  // namespace zantor

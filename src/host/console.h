#pragma once

namespace zantor::host {

/// Readies standard output and standard error before anything is written: every byte
/// passes as given (no CR added before LF) and, in a Windows console, the ANSI colour and
/// cursor sequences are understood rather than shown.
void prepareConsole();

}  // namespace zantor::host

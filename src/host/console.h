#pragma once

namespace zantor::host {

/// Readies standard output and standard error before anything is written: every byte
/// passes as given (no CR added before LF) and, in a Windows console, the ANSI colour and
/// cursor sequences are understood rather than shown.
void prepareConsole();

/// Has an interrupt (Ctrl-C, Ctrl-Break, a termination request) put the colours of the
/// terminal on `descriptor` (1 or 2) back to normal before the run ends as the interrupt ends
/// it: the run's progress row leaves them bright.
void restoreColorsOnInterrupt(int descriptor);

}  // namespace zantor::host

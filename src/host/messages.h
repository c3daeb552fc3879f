#pragma once

#include <string>
#include <string_view>

#include "host/file_system.h"

// The messages by theme, gathered here: most code that says anything says several kinds.
#include "host/area_messages.h"
#include "host/failure_messages.h"
#include "host/lock_messages.h"
#include "host/menu_warnings.h"

namespace zantor {

struct Host;

// The messages of a run, each in the form of the console mode (see host::ConsoleMode): at
// a terminal the colours and line breaks a sysop sees; in plain mode the same words without
// sequences or bells, one message a line. Errors and warnings go to standard error
// (Host::diagnostics), each plain line prefixed "zantor: ".

/// Text shown on standard output as it is at a terminal, and in plain mode without its
/// colour and cursor sequences, bells and blank lines. Nothing in a quiet run.
void say(Host& host, std::string_view terminalText);

/// An error that ends the run: `terminalText` is its message as a terminal shows it; then
/// `details`, lines that each name a file as the system tried it and the reason the system
/// gave (see fileTried), and `advice`, the line that says what to do. Standard output is
/// flushed first, so the two streams interleave as written.
void reportError(Host& host, std::string_view terminalText, std::string_view details = {},
                 std::string_view advice = {});

/// A line of details: "<the file in this machine's form>: <reason>\n"; a file that is not there
/// named as `newName` would create it.
std::string fileTried(Host& host, std::string_view dosPath, std::string_view reason,
                      host::NewName newName = host::NewName::asGiven);

/// An error line in the program's own words, "zantor: <text>", on standard error in every
/// mode (a usage error, a setting that cannot be used). `text` has no line end.
void complain(Host& host, std::string_view text);

/// `text` without ANSI sequences and bells.
std::string plainText(std::string_view terminalText);
/// Text for a terminal's screen: wrapped at words to its width.
std::string onScreen(const Host& host, std::string_view text);
/// Each line of `text` that has any words, prefixed by `prefix` and ended by '\n'.
std::string plainLines(std::string_view text, std::string_view prefix);

/// The notice of "?" and "/?" on standard output.
void showNotice(Host& host);

}  // namespace zantor

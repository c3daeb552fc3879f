#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zantor::host {

/// The blanks that start each row a message is wrapped onto.
inline constexpr std::string_view continuationIndent = "  ";

/// The columns a terminal gives `text` on its row: every byte but ANSI control sequences,
/// bells, CR and the continuation bytes of UTF-8.
std::size_t visibleColumns(std::string_view text);

/// `text` as a terminal of `width` columns shows it without splitting a word: where a word
/// would pass the row's last-but-one column, the blanks before it become a line end and the
/// row goes on, after continuationIndent, with that word (the last column is never written:
/// some terminals wrap as soon as it is). A word longer than a row fills the rest of its row
/// and goes on in the next. The line ends in `text` stay; each line of it starts at column 0.
/// ANSI sequences and bells take no column. `width` 0: no limit, `text` as it is.
std::string wrappedAtWords(std::string_view text, std::size_t width);

}  // namespace zantor::host

#pragma once

// The style sheet and the script that every page of a preview uses, kept in its directory so
// that the pages need nothing from the network.

#include <string_view>

namespace zantor::preview {

/// preview.css: the page layout, the 16 text colours (`.f0`-`.f15`, `.b0`-`.b7`) and the RIP
/// fonts' stand-ins.
std::string_view styleSheet();

/// preview.js: a click on a RIP button shows what it sends. With "#check" in the page's
/// address it also writes what the browser drew (script errors, boxes, colours and texts)
/// as JSON into `<pre id="check-results">`; with "#shot=N" it shows RIP picture N alone at the
/// page's top left, one CSS pixel to a RIP pixel ("#shot=texts-N": its texts alone, on
/// black), and with "#shot=asc-N" ASC screen N.
std::string_view pageScript();

}  // namespace zantor::preview

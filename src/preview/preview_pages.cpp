/*
 * Builds the HTML of a menu's page and of the index and passes it to a PageOut callback in pieces.
 * A menu's page starts from the bytes the BBS sends, splits them into views by kind of caller, and
 * draws the figures of each view: ASC, RIP and, where the menu has one, the narrow form. A figure
 * with bytes to show is a screen element holding PNG pictures under a layer of positioned
 * elements, which preview.css scales and preview.js reads. The pieces must be written in the order
 * they come, since a tag opened in one is often closed in a later one.
 */
#include "preview/preview_pages.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "host/text.h"
#include "preview/asc_screen.h"
#include "preview/caller_views.h"
#include "preview/html_text.h"
#include "preview/rip_picture.h"
#include "preview/screen_frame.h"

namespace zantor::preview {

namespace {

// The text screens: 80 columns, and 40 for a menu's narrow form; the caller's screen of 24 rows
// that the BBS pauses.
constexpr int ascColumns = 80;
// Also selects the narrow branch of ascFigure().
constexpr int narrowColumns = 40;
// Also the least height a text screen is drawn at.
constexpr int callerRows = 24;

// Leaves body open for the caller to close. The title is escaped here; bodyClass goes in as it
// stands, so pass plain class names.
std::string pageStart(std::string_view title, std::string_view bodyClass) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"generator\" content=\"zantor --preview\">"
         "<meta name=\"viewport\" content=\"width=device-width\"><title>" +
         escaped(title) +
         "</title><link rel=\"stylesheet\" href=\"preview.css\">"
         "<script src=\"preview.js\"></script></head>\n<body class=\"" +
         std::string(bodyClass) + "\">\n";
}

// `first` goes in unescaped like the notes, so it must already be valid HTML. With nothing to list
// there is no empty list element.
std::string notesList(const std::vector<std::string>& notes, std::string_view first = {}) {
  if (notes.empty() && first.empty()) return {};
  std::string html = "<ul class=\"notes\">";
  if (!first.empty()) html += "<li>" + std::string(first) + "</li>";
  // The notes are escaped where they are made.
  for (const std::string& note : notes) html += "<li>" + note + "</li>";
  return html + "</ul>";
}

// Warnings are plain text, unlike the notes, and are escaped here.
std::string warningsList(const std::vector<std::string>& warnings) {
  if (warnings.empty()) return {};
  std::string html = "<ul class=\"warnings\">";
  for (const std::string& warning : warnings) html += "<li>" + escaped(warning) + "</li>";
  return html + "</ul>";
}

// The order of the tests decides: a missing file is "not written" whatever its flags, and a file
// left in place is "yours" even when it is also up to date.
std::string status(bool present, bool upToDate, bool leftInPlace = false) {
  if (!present) return "<span class=\"absent\">not written</span>";
  if (leftInPlace) return "<span class=\"yours\">left as yours</span>";
  return upToDate ? "<span class=\"same\">up to date</span>"
                  : "<span class=\"changes\">would change</span>";
}

// Where an element lies over a frame, in the frame's pixels; the style sheet multiplies them
// by the scale the screen is shown at.
std::string box(int x, int y, int width, int height) {
  // box(16, 32, 8, 16) gives "--x:16;--y:32;--w:8;--h:16". The numbers carry no unit because the
  // style sheet multiplies them by 1px.
  return "--x:" + std::to_string(x) + ";--y:" + std::to_string(y) +
         ";--w:" + std::to_string(width) + ";--h:" + std::to_string(height);
}

// The mask keeps the number to six digits, so "#", the digits and the closing null fill the 8
// bytes exactly; 0xAA becomes "#0000AA".
std::string colorText(std::uint32_t rgb) {
  char out[8];
  std::snprintf(out, sizeof out, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  return out;
}

// A piece of a page that grows large (a top menu of thousands of entries) goes out whenever
// it passes this.
constexpr std::size_t pieceSize = 64 * 1024;

// The opening of a screen's element: its frame's size, shown at 1 x until the script fits it.
std::string screenStart(std::string_view kind, int width, int height) {
  // data-width and data-height keep the frame's own size, from which the script works out the
  // scale; the style's width is what it overwrites. The div is left open for the caller to close
  // after the layer.
  const std::string w = std::to_string(width), h = std::to_string(height);
  return "<div class=\"screen\" data-screen=\"" + std::string(kind) + "\" data-width=\"" + w +
         "\" data-height=\"" + h + "\" style=\"width:" + w + "px;aspect-ratio:" + w + "/" + h +
         "\">";
}

// The picture is embedded as a data URI, so a page has no image files of its own to keep beside
// it.
std::string frameImage(int width, int height, std::string_view png) {
  std::string html = "<img class=\"frame\" alt=\"\" width=\"" + std::to_string(width) +
                     "\" height=\"" + std::to_string(height) + "\" src=\"data:image/png;base64,";
  appendBase64(html, png);
  return html + "\">";
}

// Rows of a text screen in one picture: a long list is drawn in several, one under the other.
constexpr int rowsPerPicture = 256;

// What the BBS sends in place of the menu written, said above its screen.
std::string shownNote(const std::optional<ShownFile>& shown) {
  if (!shown) return {};
  return "<p class=\"shows\">What the BBS sends: <code>" + escaped(shown->name) + "</code>, " +
         escaped(shown->why) + ". zantor's menu is not what callers see.</p>";
}

// A text screen of `columns`: the .ASC, or its narrow form for 40 columns.
void ascFigure(const PreviewMenu& menu, int columns, std::optional<std::string_view> bytes,
               PngEncoder& encoder, const PageOut& out) {
  // This branch reads menu.narrow without a test, so pass narrowColumns only for a menu that has a
  // narrow form. `bytes` may still be empty, when a kind of caller gets no such screen.
  if (columns == narrowColumns) {
    out("<figure class=\"asc-view narrow\" data-columns=\"40\"><figcaption>" + escaped(menu.stem) +
        ".40COL.ASC, the narrow form, shown by the BBS in place of " + escaped(menu.stem) +
        ".ASC to callers with exactly 40 columns, as a colour ANSI terminal of 40 columns "
        "shows it (the IBM PC's 8 × 16 font)</figcaption>" +
        shownNote(menu.narrow->shown));
  } else {
    out("<figure class=\"asc-view\"><figcaption>" + escaped(menu.stem) +
        ".ASC, as a colour ANSI terminal shows it (80 columns, the IBM PC's 8 × 16 "
        "font)</figcaption>" +
        shownNote(menu.ascShown));
  }
  if (!bytes) {
    out("<p class=\"none\">No caller receives this view.</p></figure>");
    return;
  }
  // The screen's rows are counted first; its pictures are drawn and its text layer made after
  // that, a piece at a time, so that a long list is never held whole.
  const AscScreen screen = layOutAscScreen(*bytes, columns);
  // A menu of 10 rows is still drawn 24 rows high, 384 pixels, as it would stand on the caller's
  // screen.
  const int rows = std::max(screen.rows(), callerRows);
  // A character cell is 8 × 16 pixels, so 80 columns make a frame 640 wide and 40 columns one 320
  // wide.
  out(screenStart("asc", screen.columns * 8, rows * 16));
  // A picture goes out as soon as it is encoded, with its height taken from its own count of rows,
  // so the last one may be shorter.
  packAscPictures(*bytes, screen, rows, rowsPerPicture, encoder,
                  [&](int, int count, std::string_view png) {
                    out(frameImage(screen.columns * 8, count * 16, png));
                  });
  out("<div class=\"layer\">");
  writeAscText(*bytes, screen, out);
  std::string layer;
  // Turns cells into frame pixels: column 10, row 2, length 5 becomes a box at 80, 32 that is 40
  // wide and 16 high.
  auto span = [&](const AscSpan& at) { return box(at.column * 8, at.row * 16, at.length * 8, 16); };
  for (const AscSpan& code : screen.atCodes) {
    layer +=
        "<mark class=\"atcode\" title=\"replaced by the BBS when it shows the menu\" "
        "style=\"" +
        span(code) + "\"></mark>";
  }
  // The letters are already in the picture, so blinking is done by a cover in the run's background
  // colour that the style sheet shows and hides. The mask keeps the index within the eight
  // background colours.
  for (const AscSpan& run : screen.blinking) {
    layer += "<span class=\"blink\" style=\"" + span(run) +
             ";background:" + colorText(pcPalette()[static_cast<std::size_t>(run.background & 7)]) +
             "\"></span>";
    // exchange() leaves the string empty after its text is put out, so nothing is written twice;
    // the remainder goes out with the closing tags.
    if (layer.size() > pieceSize) out(std::exchange(layer, {}));
  }
  // The BBS stops a caller's screen of 24 rows when 23 lines have come since the last stop,
  // and asks for a key on the 24th.
  for (int row = callerRows - 1; row < screen.rows(); row += callerRows - 1) {
    // For 50 rows the marks stand at rows 23 and 46, that is 368 and 736 pixels down. The loop
    // runs to screen.rows(), not to the padded `rows`, so a menu of 23 rows or fewer gets no mark.
    layer += "<div class=\"pause\" data-pause=\"" + std::to_string(row) +
             "\" style=\"--y:" + std::to_string(row * 16) + "\"><span>a " +
             std::to_string(callerRows) + "-row caller presses a key here</span></div>";
    if (layer.size() > pieceSize) out(std::exchange(layer, {}));
  }
  out(layer + "</div></div>" + notesList(screen.notes) + "</figure>");
}

// Works like ascFigure(), but the frame is a single picture. The figure is closed on both paths.
void ripFigure(const PreviewMenu& menu, const std::optional<std::string>& bytes,
               PngEncoder& encoder, const PageOut& out) {
  out("<figure class=\"rip-view\"><figcaption>" + escaped(menu.stem) +
      ".RIP, as a RIPscrip 1.54 terminal shows it (640 × 350)</figcaption>" +
      shownNote(menu.ripShown));
  if (!bytes) {
    out("<p class=\"none\">No caller receives this view.</p></figure>");
    return;
  }
  const RipPicture picture = drawRipPicture(*bytes);
  out(screenStart("rip", picture.frame.width, picture.frame.height) +
      frameImage(picture.frame.width, picture.frame.height,
                 encoder.encode(picture.frame, picture.palette)) +
      "<div class=\"layer\">");
  std::string layer;
  for (const RipText& text : picture.texts) {
    // The data attributes hold the picture's own values for the script's report; --x and --y
    // repeat the position for the style sheet. The text itself is invisible over the drawn
    // letters.
    layer += "<span class=\"text\" data-x=\"" + std::to_string(text.x) + "\" data-y=\"" +
             std::to_string(text.y) + "\" data-end=\"" + std::to_string(text.end) +
             "\" data-font=\"" + std::to_string(text.font) + "\" data-size=\"" +
             std::to_string(text.size) + "\" data-color=\"" +
             colorText(picture.palette[static_cast<std::size_t>(text.color)]) +
             "\" style=\"--x:" + std::to_string(text.x) + ";--y:" + std::to_string(text.y) + "\">";
    appendCp437(layer, text.text);
    layer += "</span>";
    if (layer.size() > pieceSize) out(std::exchange(layer, {}));
  }
  for (const RipButton& button : picture.buttons) {
    layer += "<a class=\"button\" data-x0=\"" + std::to_string(button.x0) + "\" data-y0=\"" +
             std::to_string(button.y0) + "\" data-x1=\"" + std::to_string(button.x1) +
             "\" data-y1=\"" + std::to_string(button.y1) + "\" data-face=\"" +
             colorText(picture.palette[static_cast<std::size_t>(button.face)]) + "\"";
    // data-command is what the script's click handler and the hover style select on, so a button
    // without the mouse flag gets a plain box that does nothing.
    if (button.mouse) {
      layer += " href=\"#\" data-hotkey=\"" + escaped(button.hotkey) + "\" data-command=\"";
      appendCp437(layer, button.command);
      layer += "\" data-sends=\"" + escaped(button.sends) + "\"";
      if (!button.responds) layer += " data-responds=\"no\"";
      // The hover text is put together first and escaped whole, for example "hotkey A, sends A",
      // or "no hotkey" when both are empty.
      layer += " title=\"" +
               escaped((button.hotkey.empty() ? "no hotkey" : "hotkey " + button.hotkey) +
                       (button.sends.empty() ? "" : ", sends " + button.sends)) +
               "\"";
    }
    // The corners are inclusive, hence the + 1: from x0 = 10 to x1 = 109 the box is 100 pixels
    // wide.
    layer += " style=\"" +
             box(button.x0, button.y0, button.x1 - button.x0 + 1, button.y1 - button.y0 + 1) +
             "\"></a>";
    if (layer.size() > pieceSize) out(std::exchange(layer, {}));
  }
  // The "sends" line must stay inside the figure, because the script looks for it in the figure
  // around the button clicked.
  out(layer + "</div></div>" +
      "<p class=\"sends\">Point at a button for its hotkey and host command; click it "
      "to see what it sends.</p>" +
      notesList(picture.notes,
                "Letters: font 0 is the IBM PC's 8 × 8 font; fonts 1–10 are drawn with "
                "the Hershey designs nearest to the terminal's stroked fonts, at the "
                "terminal's widths.") +
      "</figure>");
}

}  // namespace

// The index links to a menu's page by this name, so the page must be saved under the same one:
// "SUBS2" gives "subs2.html".
std::string pageName(const MenuListing& menu) { return host::asciiLowerCase(menu.stem) + ".html"; }

// Returns plain text, which both callers escape.
std::string menuRole(const MenuListing& menu, const PreviewArea& area) {
  if (menu.number == 0) return "top menu";
  std::string role = "group " + std::to_string(menu.number);
  // Group 3 has its name at index 2. A number past the end of the list gives just "group 3".
  const auto at = static_cast<std::size_t>(menu.number - 1);
  if (at < area.groupNames.size()) role += ": " + area.groupNames[at];
  return role;
}

// `menu` must stay alive and unchanged throughout, since the bytes are used through references and
// views into it.
void writeMenuPage(const PreviewMenu& menu, const PreviewArea& area, PngEncoder& encoder,
                   const PageOut& out) {
  out(pageStart(menu.stem + " · menu preview", "menu-page") +
      "<nav><a href=\"index.html\">All menus</a></nav>\n<h1>" + escaped(menu.stem) + " <small>" +
      escaped(area.title) + ": " + escaped(menuRole(menu, area)) +
      "</small></h1>\n<p class=\"status\">" + escaped(menu.ascName) + ": " +
      status(menu.hasAsc, menu.ascUpToDate, menu.ascLeftInPlace) + " · " + escaped(menu.ripName) +
      ": " + status(menu.hasRip, menu.ripUpToDate, menu.ripLeftInPlace) +
      (menu.narrow ? " · " + escaped(menu.narrow->name) + ": " +
                         status(true, menu.narrow->upToDate, menu.narrow->leftInPlace)
                   : std::string()) +
      "</p>\n" + warningsList(menu.warnings));
  // The files the BBS sends: the menus written, or those in their place.
  const std::string& asc = menu.ascShown ? menu.ascShown->bytes : menu.asc;
  const std::string& rip = menu.ripShown ? menu.ripShown->bytes : menu.rip;
  // Both arms below name strings held in `menu`, so the view refers to them and not to a
  // temporary.
  std::optional<std::string_view> narrow;
  if (menu.narrow) narrow = menu.narrow->shown ? menu.narrow->shown->bytes : menu.narrow->bytes;
  std::vector<CallerView> views = callerViews(asc, rip, narrow);
  // No views means there are no blocks to tell callers apart, so one section shows the files
  // whole. It carries no data-condition, which the script reports as null.
  if (views.empty()) {
    out("<section class=\"view\"><h2>every caller</h2><div class=\"screens\">");
    ascFigure(menu, ascColumns, asc, encoder, out);
    ripFigure(menu, rip, encoder, out);
    if (narrow) ascFigure(menu, narrowColumns, narrow, encoder, out);
    out("</div></section>\n");
  } else {
    out("<p class=\"views\">Written in blocks for " + std::to_string(views.size()) +
        " kinds of caller; each view is what the BBS sends that caller.</p>\n");
    for (const CallerView& view : views) {
      out("<section class=\"view\" data-condition=\"" + escaped(view.condition) + "\"><h2>" +
          escaped(view.title) + "</h2><div class=\"screens\">");
      ascFigure(menu, ascColumns, view.asc, encoder, out);
      ripFigure(menu, view.rip, encoder, out);
      // The test is on the menu's narrow form, not the view's: callers who get none still have the
      // figure, which then says so.
      if (narrow) ascFigure(menu, narrowColumns, view.narrow, encoder, out);
      out("</div></section>\n");
    }
  }
  out("</body></html>\n");
}

// Call this after the book's finish(), which hands over the last menus, puts the top menu first
// and places the waiting warnings.
void writeIndexPage(const PreviewBook& book, const std::string& menuDirectory, const PageOut& out) {
  std::string html = pageStart("Menu preview", "index-page");
  html += "<h1>Menu preview</h1>\n<p>" + std::to_string(book.fileCount()) +
          " menu files, as a run would write them now into <code>" + escaped(menuDirectory) +
          "</code>; nothing there was changed.</p>\n" + warningsList(book.generalWarnings());
  for (const PreviewArea& area : book.areas()) {
    html += "<section class=\"area\"><h2>" + escaped(area.title) + " <small>" +
            escaped(area.counts) +
            "</small></h2>\n<table><thead><tr><th>menu</th><th>shows</th>"
            "<th>ASC</th><th>RIP</th><th>warnings</th></tr></thead><tbody>\n";
    for (const MenuListing& menu : area.menus) {
      html += "<tr><td><a href=\"" + escaped(pageName(menu)) + "\">" + escaped(menu.stem) +
              "</a></td><td>" + escaped(menuRole(menu, area)) + "</td><td>" +
              status(menu.hasAsc, menu.ascUpToDate, menu.ascLeftInPlace) + "</td><td>" +
              status(menu.hasRip, menu.ripUpToDate, menu.ripLeftInPlace) + "</td><td>" +
              warningsList(menu.warnings) + "</td></tr>\n";
      // An index of 32,767 groups goes out as it is made.
      if (html.size() > pieceSize) out(std::exchange(html, {}));
    }
    // These are the warnings that name none of the area's menus; the others stand in their menu's
    // row.
    html += "</tbody></table>\n" + warningsList(area.warnings) + "</section>\n";
  }
  out(html + "</body></html>\n");
}

}  // namespace zantor::preview

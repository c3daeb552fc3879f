#include "preview/preview_pages.h"

#include "host/text.h"
#include "preview/asc_screen.h"
#include "preview/caller_views.h"
#include "preview/html_text.h"
#include "preview/rip_picture.h"

namespace zantor::preview {

namespace {

std::string pageStart(std::string_view title, std::string_view bodyClass) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"generator\" content=\"zantor --preview\">"
         "<meta name=\"viewport\" content=\"width=device-width\"><title>" +
         escaped(title) +
         "</title><link rel=\"stylesheet\" href=\"preview.css\">"
         "<script src=\"preview.js\"></script></head>\n<body class=\"" +
         std::string(bodyClass) + "\">\n";
}

std::string notesList(const std::vector<std::string>& notes, std::string_view first = {}) {
  if (notes.empty() && first.empty()) return {};
  std::string html = "<ul class=\"notes\">";
  if (!first.empty()) html += "<li>" + std::string(first) + "</li>";
  // The notes are escaped where they are made.
  for (const std::string& note : notes) html += "<li>" + note + "</li>";
  return html + "</ul>";
}

std::string warningsList(const std::vector<std::string>& warnings) {
  if (warnings.empty()) return {};
  std::string html = "<ul class=\"warnings\">";
  for (const std::string& warning : warnings) html += "<li>" + escaped(warning) + "</li>";
  return html + "</ul>";
}

std::string status(bool present, bool upToDate) {
  if (!present) return "<span class=\"absent\">not written</span>";
  return upToDate ? "<span class=\"same\">up to date</span>"
                  : "<span class=\"changes\">would change</span>";
}

std::string ascFigure(const PreviewMenu& menu, const std::optional<std::string>& bytes) {
  std::string html = "<figure class=\"asc-view\"><figcaption>" + escaped(menu.stem) +
                     ".ASC, as a colour ANSI terminal shows it (80 columns)</figcaption>";
  if (!bytes) return html + "<p class=\"none\">No caller receives this view.</p></figure>";
  AscScreen screen = drawAscScreen(*bytes);
  return html + screen.html + notesList(screen.notes) + "</figure>";
}

std::string ripFigure(const PreviewMenu& menu, const std::optional<std::string>& bytes) {
  std::string html = "<figure class=\"rip-view\"><figcaption>" + escaped(menu.stem) +
                     ".RIP, as a RIPscrip 1.54 terminal shows it (640 × 350)</figcaption>";
  if (!bytes) return html + "<p class=\"none\">No caller receives this view.</p></figure>";
  RipPicture picture = drawRipPicture(*bytes);
  return html + "<div class=\"screen\">" + picture.svg +
         "</div><p class=\"sends\">Point at a button for its hotkey and host command; click it "
         "to see what it sends.</p>" +
         notesList(picture.notes,
                   "Letters: a common font stretched to the widths of the RIP fonts, so that each "
                   "text ends where it ends on the terminal.") +
         "</figure>";
}

}  // namespace

std::string pageName(const PreviewMenu& menu) { return host::asciiLowerCase(menu.stem) + ".html"; }

std::string menuRole(const PreviewMenu& menu, const PreviewArea& area) {
  if (menu.number == 0) return "top menu";
  std::string role = "group " + std::to_string(menu.number);
  const auto at = static_cast<std::size_t>(menu.number - 1);
  if (at < area.groupNames.size()) role += ": " + area.groupNames[at];
  return role;
}

std::string menuPage(const PreviewMenu& menu, const PreviewArea& area) {
  std::string html = pageStart(menu.stem + " · menu preview", "menu-page");
  html += "<nav><a href=\"index.html\">All menus</a></nav>\n<h1>" + escaped(menu.stem) +
          " <small>" + escaped(area.title) + ": " + escaped(menuRole(menu, area)) +
          "</small></h1>\n<p class=\"status\">" + escaped(menu.ascName) + ": " +
          status(!menu.ascName.empty(), menu.ascUpToDate) + " · " + escaped(menu.ripName) + ": " +
          status(!menu.ripName.empty(), menu.ripUpToDate) + "</p>\n" + warningsList(menu.warnings);
  std::vector<CallerView> views = callerViews(menu.asc, menu.rip);
  if (views.empty()) {
    html += "<section class=\"view\"><h2>every caller</h2><div class=\"screens\">" +
            ascFigure(menu, menu.asc) + ripFigure(menu, menu.rip) + "</div></section>\n";
  } else {
    html += "<p class=\"views\">Written in blocks for " + std::to_string(views.size()) +
            " kinds of caller; each view is what the BBS sends that caller.</p>\n";
    for (const CallerView& view : views) {
      html += "<section class=\"view\" data-condition=\"" + escaped(view.condition) + "\"><h2>" +
              escaped(view.title) + "</h2><div class=\"screens\">" + ascFigure(menu, view.asc) +
              ripFigure(menu, view.rip) + "</div></section>\n";
    }
  }
  return html + "</body></html>\n";
}

std::string indexPage(const PreviewBook& book, const std::string& menuDirectory) {
  std::string html = pageStart("Menu preview", "index-page");
  html += "<h1>Menu preview</h1>\n<p>" + std::to_string(book.fileCount()) +
          " menu files, as a run would write them now into <code>" + escaped(menuDirectory) +
          "</code>; nothing there was changed.</p>\n" + warningsList(book.generalWarnings());
  for (const PreviewArea& area : book.areas()) {
    html += "<section class=\"area\"><h2>" + escaped(area.title) + " <small>" +
            escaped(area.counts) +
            "</small></h2>\n<table><thead><tr><th>menu</th><th>shows</th>"
            "<th>ASC</th><th>RIP</th><th>warnings</th></tr></thead><tbody>\n";
    for (const PreviewMenu& menu : area.menus) {
      html += "<tr><td><a href=\"" + escaped(pageName(menu)) + "\">" + escaped(menu.stem) +
              "</a></td><td>" + escaped(menuRole(menu, area)) + "</td><td>" +
              status(!menu.ascName.empty(), menu.ascUpToDate) + "</td><td>" +
              status(!menu.ripName.empty(), menu.ripUpToDate) + "</td><td>" +
              warningsList(menu.warnings) + "</td></tr>\n";
    }
    html += "</tbody></table>\n" + warningsList(area.warnings) + "</section>\n";
  }
  return html + "</body></html>\n";
}

}  // namespace zantor::preview

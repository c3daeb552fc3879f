#include "preview/preview_writer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include "host/failures.h"
#include "host/messages.h"
#include "host/ordered_jobs.h"
#include "preview/preview_assets.h"
#include "preview/preview_pages.h"

namespace zantor::preview {

namespace {

void commitFile(host::ReplacementFile& file, const std::string& path, Host& host) {
  if (!file.isOpen() || !file.commit()) {
    stopOnWriteFailure(host, path, file.error(), host::NewName::asGiven, WriteTarget::preview);
  }
}

void writeFile(host::FileSystem& files, const std::string& path, std::string_view bytes,
               Host& host) {
  host::ReplacementFile file = files.createReplacing(path);
  file.write(bytes);
  commitFile(file, path, host);
}

// A page drawn and written aside by a worker, for the run's own thread to commit.
struct PageFile {
  std::string path;
  host::ReplacementFile file;
};

// The names an earlier preview listed in its manifest.
std::vector<std::string> earlierNames(host::FileSystem& files, const std::string& path) {
  std::vector<std::string> names;
  host::InputFile file = files.openForReading(path);
  if (!file.isOpen()) return names;
  std::string text;
  std::array<char, 4096> block;
  while (std::size_t n = file.read(block.data(), block.size())) text.append(block.data(), n);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(start, end - start);
    if (!name.empty() && name.back() == '\r') name.pop_back();
    // Only plain names in the directory itself are ever removed.
    if (!name.empty() && name.find_first_of("/\\:") == std::string::npos && name != "." &&
        name != "..") {
      names.push_back(std::move(name));
    }
    start = end + 1;
  }
  return names;
}

// The first bytes of a file there, where they can be read.
std::optional<std::string> startOf(host::FileSystem& files, const std::string& path) {
  host::InputFile file = files.openForReading(path);
  if (!file.isOpen()) return std::nullopt;
  std::string start(1024, '\0');
  start.resize(file.read(start.data(), start.size()));
  if (file.failed()) return std::nullopt;
  return start;
}

bool isPreviewFileAt(host::FileSystem& files, const std::string& path, std::string_view name) {
  const std::optional<std::string> start = startOf(files, path);
  return start && isPreviewFile(name, *start);
}

}  // namespace

bool isPreviewFile(std::string_view name, std::string_view start) {
  if (name == "preview.css") return start.starts_with("/* zantor --preview */\n");
  if (name == "preview.js") return start.starts_with("// zantor --preview\n");
  return name.ends_with(".html") && start.starts_with("<!DOCTYPE html>") &&
         start.find("<meta name=\"generator\" content=\"zantor ") != std::string_view::npos;
}

std::string foreignPreviewEntries(host::FileSystem& files, std::string_view dosDirectory) {
  const std::optional<std::filesystem::path> found = files.findExisting(dosDirectory);
  if (!found) return {};
  const std::string prefix = files.directoryPrefix(dosDirectory);
  const std::vector<std::string> entries = files.namesIn(prefix);  // copied: files are read below
  const std::vector<std::string> listed = earlierNames(files, prefix + std::string(manifestName));
  std::vector<std::string> foreign;
  for (const std::string& name : entries) {
    if (name == manifestName) continue;
    const bool onList = std::find(listed.begin(), listed.end(), name) != listed.end();
    if (!onList || !isPreviewFileAt(files, prefix + name, name)) foreign.push_back(name);
  }
  std::string text;
  for (std::size_t i = 0; i < foreign.size() && i < 3; ++i) text += (i ? ", " : "") + foreign[i];
  if (foreign.size() > 3) text += ", ...";
  return text;
}

std::string writePreview(PreviewBook& book, std::string_view dosDirectory,
                         const std::string& menuDirectory, host::FileSystem& files, Host& host) {
  book.finish();
  if (host::DiskError failure = files.makeDirectory(dosDirectory)) {
    stopOnWriteFailure(host, dosDirectory, failure.reason, host::NewName::asGiven,
                       WriteTarget::preview);
  }
  const std::string prefix = files.directoryPrefix(dosDirectory);
  const std::vector<std::string> earlier = earlierNames(files, prefix + std::string(manifestName));
  std::set<std::string> written;
  auto write = [&](const std::string& name, std::string_view bytes) {
    writeFile(files, prefix + name, bytes, host);
    written.insert(name);
  };
  write("preview.css", styleSheet());
  write("preview.js", pageScript());
  std::vector<std::pair<const PreviewMenu*, const PreviewArea*>> menus;
  for (const PreviewArea& area : book.areas()) {
    for (const PreviewMenu& menu : area.menus) menus.emplace_back(&menu, &area);
  }
  // The pages are drawn and written on up to eight threads where the file system allows it,
  // and committed here in order, so that a failure stops at the first page that failed.
  const unsigned threads =
      files.sharesAcrossThreads() ? std::min(8u, std::thread::hardware_concurrency()) : 0;
  host::OrderedJobs<PageFile> pages(menus.size(), threads, 2 * std::max(threads, 1u),
                                    [&](std::size_t m, PageFile& page) {
                                      const auto [menu, area] = menus[m];
                                      page.path = prefix + pageName(*menu);
                                      page.file = files.createReplacing(page.path);
                                      page.file.write(menuPage(*menu, *area));
                                      page.file.finishWriting();
                                      page.file.syncAhead();
                                    });
  for (std::size_t m = 0; m < menus.size(); ++m) {
    PageFile page = pages.take(m);
    commitFile(page.file, page.path, host);
    written.insert(pageName(*menus[m].first));
  }
  write("index.html", indexPage(book, menuDirectory));
  std::string manifest;
  for (const std::string& name : written) manifest += name + "\n";
  writeFile(files, prefix + std::string(manifestName), manifest, host);
  // Only what a preview wrote goes; anything else of a name on the list stays.
  for (const std::string& name : earlier) {
    if (written.count(name) || name == manifestName) continue;
    if (!files.findExisting(prefix + name)) continue;
    if (isPreviewFileAt(files, prefix + name, name)) {
      files.removeFile(prefix + name);
    } else {
      warnPreviewFileLeft(host, files.shownPath(prefix + name));
    }
  }
  return files.shownPath(prefix + "index.html");
}

}  // namespace zantor::preview

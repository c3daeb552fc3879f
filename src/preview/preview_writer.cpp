#include "preview/preview_writer.h"

#include <algorithm>
#include <array>
#include <set>
#include <thread>
#include <utility>

#include "host/failures.h"
#include "host/ordered_jobs.h"
#include "preview/preview_assets.h"
#include "preview/preview_pages.h"

namespace zantor::preview {

namespace {

void commitFile(host::ReplacementFile& file, const std::string& path, Host& host) {
  if (!file.isOpen() || !file.commit()) stopOnWriteFailure(host, path, file.error());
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

}  // namespace

std::string writePreview(PreviewBook& book, std::string_view dosDirectory,
                         const std::string& menuDirectory, host::FileSystem& files, Host& host) {
  book.finish();
  if (host::DiskError failure = files.makeDirectory(dosDirectory)) {
    stopOnWriteFailure(host, dosDirectory, failure.reason);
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
  for (const std::string& name : earlier) {
    if (!written.count(name) && name != manifestName) files.removeFile(prefix + name);
  }
  return files.shownPath(prefix + "index.html");
}

}  // namespace zantor::preview

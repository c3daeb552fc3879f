#include "preview/preview_writer.h"

#include <algorithm>
#include <array>
#include <thread>
#include <utility>

#include "host/failures.h"
#include "host/ordered_jobs.h"
#include "preview/preview_assets.h"
#include "preview/preview_pages.h"

namespace zantor::preview {

namespace {

// Menus drawn together, one batch at a time: what a preview holds at once does not grow with
// the board.
constexpr std::size_t batchSize = 32;

void commitFile(host::ReplacementFile& file, const std::string& path, Host& host) {
  if (!file.isOpen() || !file.commit()) stopOnWriteFailure(host, path, file.error());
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

PreviewWriter::PreviewWriter(std::string_view dosDirectory, std::string menuDirectory,
                             host::FileSystem& files, Host& host)
    : files_(files), host_(host), menuDirectory_(std::move(menuDirectory)) {
  if (host::DiskError failure = files.makeDirectory(dosDirectory)) {
    stopOnWriteFailure(host, dosDirectory, failure.reason);
  }
  prefix_ = files.directoryPrefix(dosDirectory);
  earlier_ = earlierNames(files, prefix_ + std::string(manifestName));
  writeFile("preview.css", styleSheet());
  writeFile("preview.js", pageScript());
}

void PreviewWriter::writeFile(const std::string& name, std::string_view bytes) {
  const std::string path = prefix_ + name;
  host::ReplacementFile file = files_.createReplacing(path);
  file.write(bytes);
  commitFile(file, path, host_);
  written_.insert(name);
}

void PreviewWriter::addMenu(const PreviewMenu& menu, const PreviewArea& area) {
  waiting_.push_back(Waiting{menu, &area});
  if (waiting_.size() >= batchSize) writePages();
}

void PreviewWriter::writePages() {
  // The pages are drawn and written on up to eight threads where the file system allows it,
  // and committed here in order, so that a failure stops at the first page that failed.
  const unsigned threads = files_.sharesAcrossThreads()
                               ? std::min<unsigned>({8u, std::thread::hardware_concurrency(),
                                                     static_cast<unsigned>(waiting_.size())})
                               : 0;
  {
    host::OrderedJobs<PageFile> pages(
        waiting_.size(), threads, std::max(threads, 1u), [&](std::size_t m, PageFile& page) {
          const Waiting& waiting = waiting_[m];
          page.path = prefix_ + pageName(waiting.menu);
          page.file = files_.createReplacing(page.path);
          writeMenuPage(waiting.menu, *waiting.area,
                        [&](std::string_view piece) { page.file.write(piece); });
          page.file.finishWriting();
          page.file.syncAhead();
        });
    for (std::size_t m = 0; m < waiting_.size(); ++m) {
      PageFile page = pages.take(m);
      commitFile(page.file, page.path, host_);
      written_.insert(pageName(waiting_[m].menu));
    }
  }
  waiting_.clear();
}

std::string PreviewWriter::finish(PreviewBook& book) {
  book.finish();
  writePages();
  writeFile("index.html", indexPage(book, menuDirectory_));
  std::string manifest;
  for (const std::string& name : written_) manifest += name + "\n";
  writeFile(std::string(manifestName), manifest);
  for (const std::string& name : earlier_) {
    if (!written_.count(name) && name != manifestName) files_.removeFile(prefix_ + name);
  }
  return files_.shownPath(prefix_ + "index.html");
}

}  // namespace zantor::preview

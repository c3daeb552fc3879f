#include "preview/preview_writer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <thread>
#include <utility>

#include "host/failures.h"
#include "host/messages.h"
#include "host/ordered_jobs.h"
#include "preview/preview_assets.h"
#include "preview/preview_pages.h"

namespace zantor::preview {

namespace {

// Menus drawn together, a batch at a time while the run writes the next: what a preview holds
// at once does not grow with the board.
constexpr std::size_t batchSize = 32;

void commitFile(host::ReplacementFile& file, const std::string& path, Host& host) {
  if (!file.isOpen() || !file.commit()) {
    stopOnWriteFailure(host, path, file.error(), host::NewName::asGiven, WriteTarget::preview);
  }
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

PreviewWriter::PreviewWriter(std::string_view dosDirectory, std::string menuDirectory,
                             host::FileSystem& files, Host& host)
    : files_(files), host_(host), menuDirectory_(std::move(menuDirectory)) {
  if (host::DiskError failure = files.makeDirectory(dosDirectory)) {
    stopOnWriteFailure(host, dosDirectory, failure.reason, host::NewName::asGiven,
                       WriteTarget::preview);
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

// Pages drawn and written aside by workers while the run goes on, committed in order by the
// run's own thread when the next batch is ready, so that a failure stops at the first page
// that failed.
struct PreviewWriter::Batch {
  std::vector<Waiting> menus;
  std::unique_ptr<host::OrderedJobs<PageFile>> pages;
};

PreviewWriter::~PreviewWriter() = default;

void PreviewWriter::addMenu(PreviewMenu& menu, const PreviewArea& area) {
  // The bytes are moved, the rest copied: the book keeps it for the index.
  std::string asc = std::move(menu.asc), rip = std::move(menu.rip);
  std::optional<ShownFile> ascShown = std::move(menu.ascShown), ripShown = std::move(menu.ripShown);
  waiting_.push_back(Waiting{menu, &area});
  Waiting& waiting = waiting_.back();
  waiting.menu.asc = std::move(asc);
  waiting.menu.rip = std::move(rip);
  waiting.menu.ascShown = std::move(ascShown);
  waiting.menu.ripShown = std::move(ripShown);
  // What the index says of them stays with the book.
  if (waiting.menu.ascShown)
    menu.ascShown = ShownFile{waiting.menu.ascShown->name, waiting.menu.ascShown->why, {}};
  if (waiting.menu.ripShown)
    menu.ripShown = ShownFile{waiting.menu.ripShown->name, waiting.menu.ripShown->why, {}};
  if (waiting_.size() >= batchSize) {
    commitBatch();
    startBatch();
  }
}

void PreviewWriter::startBatch() {
  if (waiting_.empty()) return;
  const unsigned threads =
      files_.sharesAcrossThreads() ? std::min(8u, std::thread::hardware_concurrency()) : 0;
  drawing_ = std::make_unique<Batch>();
  drawing_->menus = std::exchange(waiting_, {});
  const std::vector<Waiting>& menus = drawing_->menus;
  drawing_->pages = std::make_unique<host::OrderedJobs<PageFile>>(
      menus.size(), threads, menus.size(), [this, &menus](std::size_t m, PageFile& page) {
        const Waiting& waiting = menus[m];
        page.path = prefix_ + pageName(waiting.menu);
        page.file = files_.createReplacing(page.path);
        writeMenuPage(waiting.menu, *waiting.area,
                      [&](std::string_view piece) { page.file.write(piece); });
        page.file.finishWriting();
        page.file.syncAhead();
      });
}

void PreviewWriter::commitBatch() {
  if (!drawing_) return;
  for (std::size_t m = 0; m < drawing_->menus.size(); ++m) {
    PageFile page = drawing_->pages->take(m);
    commitFile(page.file, page.path, host_);
    written_.insert(pageName(drawing_->menus[m].menu));
  }
  drawing_.reset();
}

std::string PreviewWriter::finish(PreviewBook& book) {
  book.finish();
  commitBatch();
  startBatch();
  commitBatch();
  writeFile("index.html", indexPage(book, menuDirectory_));
  std::string manifest;
  for (const std::string& name : written_) manifest += name + "\n";
  writeFile(std::string(manifestName), manifest);
  // Only what a preview wrote goes; anything else of a name on the list stays.
  for (const std::string& name : earlier_) {
    if (written_.count(name) || name == manifestName) continue;
    if (!files_.findExisting(prefix_ + name)) continue;
    if (isPreviewFileAt(files_, prefix_ + name, name)) {
      files_.removeFile(prefix_ + name);
    } else {
      warnPreviewFileLeft(host_, files_.shownPath(prefix_ + name));
    }
  }
  return files_.shownPath(prefix_ + "index.html");
}

}  // namespace zantor::preview

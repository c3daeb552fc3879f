#include "preview/preview_writer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <thread>
#include <utility>

#include "host/failures.h"
#include "host/messages.h"
#include "preview/preview_assets.h"
#include "preview/preview_pages.h"

namespace zantor::preview {

namespace {

// The menus a preview holds at once, waiting, being drawn, or drawn and not yet named: what
// it holds does not grow with the board.
constexpr std::size_t menusHeld = 32;

void commitFile(host::ReplacementFile& file, const std::string& path, Host& host) {
  if (!file.isOpen() || !file.commit()) {
    stopOnWriteFailure(host, path, file.error(), host::NewName::asGiven, WriteTarget::preview);
  }
}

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
  written_ = {"preview.css", "preview.js"};
  // Drawing is most of a preview's work: up to twelve threads draw (eight left the run's own
  // thread waiting for pages for half its time on a large board).
  const unsigned threads =
      files.sharesAcrossThreads() ? std::min(12u, std::thread::hardware_concurrency()) : 0;
  pages_ = std::make_unique<host::JobStream<Waiting, PageFile>>(
      threads, menusHeld, [this](Waiting& waiting, PageFile& page) { drawPage(waiting, page); });
}

void PreviewWriter::writeFile(const std::string& name,
                              const std::function<void(const PageOut&)>& write) {
  const std::string path = prefix_ + name;
  host::ReplacementFile file = files_.createReplacing(path);
  write([&](std::string_view piece) { file.write(piece); });
  commitFile(file, path, host_);
}

void PreviewWriter::writeFile(const std::string& name, std::string_view bytes) {
  writeFile(name, [&](const PageOut& out) { out(bytes); });
}

PreviewWriter::~PreviewWriter() = default;

void PreviewWriter::addMenu(PreviewMenu& menu, const PreviewArea& area) {
  Waiting waiting{std::move(menu), &area};
  while (pages_->full()) commitPage(true);
  pages_->add(std::move(waiting));
  while (commitPage(false)) {
  }
}

// A worker's job: the page drawn and written aside, its bytes synced ahead of their name.
void PreviewWriter::drawPage(Waiting& waiting, PageFile& page) {
  page.name = pageName(waiting.menu);
  page.file = files_.createReplacing(prefix_ + page.name);
  // A worker takes an encoder for the page and puts it back after: each keeps its packer's
  // tables and buffers from one picture to the next.
  std::unique_ptr<PngEncoder> encoder;
  {
    std::lock_guard<std::mutex> hold(encodersLock_);
    if (!encoders_.empty()) {
      encoder = std::move(encoders_.back());
      encoders_.pop_back();
    }
  }
  if (!encoder) encoder = std::make_unique<PngEncoder>();
  writeMenuPage(waiting.menu, *waiting.area, *encoder,
                [&](std::string_view piece) { page.file.write(piece); });
  {
    std::lock_guard<std::mutex> hold(encodersLock_);
    encoders_.push_back(std::move(encoder));
  }
  page.file.finishWriting();
  page.file.syncAhead();
}

// Names the next page drawn, in the order of the menus, so that a failure stops at the first
// page that failed: waiting for it or only when it is done; false when none was named.
bool PreviewWriter::commitPage(bool wait) {
  if (!pages_) return false;
  std::optional<PageFile> page = pages_->next(wait);
  if (!page) return false;
  commitFile(page->file, prefix_ + page->name, host_);
  written_.push_back(page->name);
  return true;
}

void PreviewWriter::writeList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += name + "\n";
  writeFile(std::string(manifestName), list);
}

void PreviewWriter::listWhatStays() {
  // The pages of the menus handed over are whole: they are named, and no other after them.
  try {
    while (commitPage(true)) {
    }
  } catch (...) {
    pages_.reset();
    throw;
  }
  pages_.reset();
  std::vector<std::string> names = earlier_;
  names.insert(names.end(), written_.begin(), written_.end());
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::erase(names, std::string(manifestName));
  writeList(names);
}

std::string PreviewWriter::finish(PreviewBook& book) {
  book.finish();
  while (commitPage(true)) {
  }
  writeFile("index.html", [&](const PageOut& out) { writeIndexPage(book, menuDirectory_, out); });
  written_.push_back("index.html");
  std::sort(written_.begin(), written_.end());
  written_.erase(std::unique(written_.begin(), written_.end()), written_.end());
  writeList(written_);
  // Only what a preview wrote goes; anything else of a name on the list stays.
  for (const std::string& name : earlier_) {
    if (std::binary_search(written_.begin(), written_.end(), name) || name == manifestName) {
      continue;
    }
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

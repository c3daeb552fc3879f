#include "preview/preview_writer.h"

#include <algorithm>
#include <array>
#include <set>

#include "host/failures.h"
#include "preview/preview_assets.h"
#include "preview/preview_pages.h"

namespace zantor::preview {

namespace {

void writeFile(host::FileSystem& files, const std::string& path, std::string_view bytes, Host& host) {
  host::ReplacementFile file = files.createReplacing(path);
  if (!file.isOpen()) stopOnWriteFailure(host, path, file.error());
  file.write(bytes);
  if (!file.commit()) stopOnWriteFailure(host, path, file.error());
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
  for (const PreviewArea& area : book.areas()) {
    for (const PreviewMenu& menu : area.menus) write(pageName(menu), menuPage(menu, area));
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

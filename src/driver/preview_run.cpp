#include "driver/preview_run.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "host/messages.h"
#include "host/run_stop.h"
#include "host/text.h"
#include "menus/menu_entries.h"
#include "menus/menu_lines.h"
#include "preview/preview_book.h"
#include "preview/preview_writer.h"

namespace zantor {

namespace {

// The bytes of a file the BBS would send, read whole; empty when it cannot be read.
std::string readWhole(host::FileSystem& files, const std::string& dosPath) {
  std::string bytes;
  host::InputFile file = files.openForReading(dosPath);
  if (!file.isOpen()) return bytes;
  std::array<char, 16384> block;
  while (std::size_t n = file.read(block.data(), block.size())) bytes.append(block.data(), n);
  return bytes;
}

}  // namespace

int runPreview(const RunOptions& options, Host& host, AreaListsSeen listsSeen) {
  applyConsoleOptions(options, host);
  // The preview's own files are written by a file system of their own; the run's writes
  // nothing, and hands each menu it would write to the preview.
  host::FileSystem previewFiles = host.files.alongside();
  host.files.setCheckOnly(true);
  std::unique_ptr<preview::PreviewWriter> writer;
  preview::PreviewBook book([&](preview::PreviewMenu& menu, const preview::PreviewArea& area) {
    writer->addMenu(menu, area);
  });
  // What the BBS sends for each menu: the file written, or the sysop's own left in place, or a
  // file of the menu's name that it finds first.
  std::optional<ShadowingMenus> shadows;
  std::string menuDirectory;
  host.files.setFinishedFileSink([&](host::FinishedFile& file) {
    std::optional<preview::ShownFile> shown;
    if (preview::PreviewBook::isMenuFile(file.name)) {
      const std::size_t dot = file.name.rfind('.');
      const bool rip = host::equalsIgnoringAsciiCase(file.name.substr(dot), ".rip");
      if (auto other =
              shadows ? shadows->shownInstead(file.name.substr(0, dot), rip) : std::nullopt) {
        shown = preview::ShownFile{host.files.shownPath(other->path), other->why,
                                   readWhole(host.files, other->path)};
      } else if (file.leftInPlace) {
        const std::string path = menuDirectory + file.name;
        shown = preview::ShownFile{host.files.shownPath(path),
                                   "the sysop's own file, left as it is: zantor did not write it",
                                   readWhole(host.files, path)};
      }
    }
    book.addFile(file, std::move(shown));
  });
  auto warningSeen =
      std::exchange(host.warningSeen, [&](std::string_view text) { book.addWarning(text); });
  int status = 0;
  try {
    Run run;
    run.options = options;
    run.listsSeen = [&](AreaKind kind, const AreaLists& lists) {
      std::vector<std::string> names;
      for (std::int16_t g = 0; g < lists.groupCount(); ++g) {
        names.emplace_back(menu_lines::shownName(lists.groups[static_cast<std::size_t>(g)].name));
      }
      AreaDescription area = describeArea(kind, lists);
      book.startArea(std::move(area.title), std::move(area.counts), std::move(names));
      if (listsSeen) listsSeen(kind, lists);
    };
    loadConfig(run.config, host);
    menuDirectory = run.config.menuDirectory.str();
    const auto menus = previewFiles.identityOf(menuDirectory);
    if (menus && menus == previewFiles.identityOf(options.previewDirectory)) {
      complain(host, "the preview directory " + previewFiles.shownPath(options.previewDirectory) +
                         " is the menu directory; name another");
      throw RunStop{1};
    }
    host::DirectoryLock lock = lockMenuDirectory(run.config, host, true);
    // The pages are written as the run goes: a menu's page soon after its files.
    writer = std::make_unique<preview::PreviewWriter>(
        options.previewDirectory, previewFiles.shownPath(menuDirectory), previewFiles, host);
    shadows.emplace(run.config, host);
    runAreas(run, host);
    const std::string index = writer->finish(book);
    showPreviewWritten(host, book.fileCount(), index);
  } catch (const RunStop& stop) {
    status = stop.exitStatus;
  }
  host.files.setFinishedFileSink({});
  host.warningSeen = std::move(warningSeen);
  return status;
}

}  // namespace zantor

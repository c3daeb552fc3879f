#include "driver/preview_run.h"

#include <memory>
#include <utility>

#include "host/messages.h"
#include "host/run_stop.h"
#include "menus/menu_lines.h"
#include "preview/preview_book.h"
#include "preview/preview_writer.h"

namespace zantor {

int runPreview(const RunOptions& options, Host& host, AreaListsSeen listsSeen) {
  applyConsoleOptions(options, host);
  // The preview's own files are written by a file system of their own; the run's writes
  // nothing, and hands each menu it would write to the preview.
  host::FileSystem previewFiles = host.files.alongside();
  host.files.setCheckOnly(true);
  std::unique_ptr<preview::PreviewWriter> writer;
  preview::PreviewBook book([&](const preview::PreviewMenu& menu,
                                const preview::PreviewArea& area) { writer->addMenu(menu, area); });
  host.files.setFinishedFileSink([&](host::FinishedFile& file) { book.addFile(file); });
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
    const std::string menuDirectory = run.config.menuDirectory.str();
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

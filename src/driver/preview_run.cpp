#include "driver/preview_run.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/messages.h"
#include "host/run_stop.h"
#include "host/text.h"
#include "menus/asc_columns.h"
#include "menus/hiding_menus.h"
#include "menus/menu_lines.h"
#include "preview/preview_book.h"
#include "preview/preview_writer.h"

namespace zantor {

namespace {

namespace fs = std::filesystem;

// The bytes of a file the BBS would send, read whole; empty when it cannot be read.
std::string readWhole(host::FileSystem& files, const std::string& dosPath) {
  std::string bytes;
  host::InputFile file = files.openForReading(dosPath);
  if (!file.isOpen()) return bytes;
  std::array<char, 16384> block;
  while (std::size_t n = file.read(block.data(), block.size())) bytes.append(block.data(), n);
  return bytes;
}

// Where `dosPath` is, or would be once made: the place its nearest existing folder has, links
// followed, with the names still to be made after it.
std::optional<fs::path> placeOf(std::string_view dosPath, host::FileSystem& files) {
  std::string path(dosPath);
  std::vector<std::string> missing;
  for (;;) {
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    if (std::optional<fs::path> found = files.identityOf(path.empty() ? "." : path)) {
      for (auto name = missing.rbegin(); name != missing.rend(); ++name) *found /= *name;
      return found;
    }
    const std::size_t cut = path.find_last_of("\\/");
    if (path.empty() || cut == std::string::npos) {
      missing.push_back(path);
      path = ".";
      if (std::optional<fs::path> here = files.identityOf(path)) {
        for (auto name = missing.rbegin(); name != missing.rend(); ++name) *here /= *name;
        return here;
      }
      return std::nullopt;
    }
    missing.push_back(path.substr(cut + 1));
    path.resize(cut + 1);
    if (path.size() > 1) path.pop_back();
  }
}

// Whether `inner` is `outer` or lies inside it.
bool liesIn(const fs::path& inner, const fs::path& outer) {
  auto [at, in] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return at == outer.end() || (std::next(at) == outer.end() && at->empty());
}

// A preview writes only into a folder of its own: new, empty, or an earlier preview's; never
// the root, the BBS's tree or the menu directory.
void checkPreviewDirectory(std::string_view dosDirectory, const Config& config,
                           host::FileSystem& files, Host& host) {
  const std::string shown = files.shownPath(dosDirectory);
  auto refuse = [&](const std::string& why) {
    refusePreviewDirectory(host, shown, why);
    throw RunStop{1};
  };
  const std::optional<fs::path> place = placeOf(dosDirectory, files);
  if (!place) return;  // the first write says why
  if (*place == place->root_path()) refuse("is the root of the file system");
  const std::optional<fs::path> menus = placeOf(config.menuDirectory.str(), files);
  if (menus && liesIn(*place, *menus)) {
    refuse(*place == *menus ? "is the menu directory" : "is inside the menu directory");
  }
  const std::optional<fs::path> bbs = files.identityOf(config.synchronetPath.str());
  if (bbs && liesIn(*place, *bbs)) refuse("is inside the BBS's directory " + bbs->string());
  const std::string foreign = preview::foreignPreviewEntries(files, dosDirectory);
  if (!foreign.empty()) refuse("holds files that are not zantor's preview (" + foreign + ")");
}

// The pages written before a preview stopped stay, listed: the next preview into the folder
// takes them as its own and replaces them. A failure to list them is told where it happens;
// the run's own failure stands.
void listWhatStays(preview::PreviewWriter* writer) {
  if (!writer) return;
  try {
    writer->listWhatStays();
  } catch (const RunStop&) {
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

int runPreview(const RunOptions& options, Host& host, AreaListsSeen listsSeen) {
  applyConsoleOptions(options, host);
  // The preview's own files are written by a file system of their own; the run's writes
  // nothing, and hands each menu it would write to the preview.
  host::FileSystem previewFiles = host.files.alongside();
  host.files.setCheckOnly(true);
  preview::PreviewWriter* drawing = nullptr;
  preview::PreviewBook book([&](preview::PreviewMenu& menu, const preview::PreviewArea& area) {
    drawing->addMenu(menu, area);
  });
  // After the book: the writer's workers, drawing the book's menus, stop before it goes.
  std::unique_ptr<preview::PreviewWriter> writer;
  // What the BBS sends for each menu: the file written, or the sysop's own left in place, or a
  // file of the menu's name that it finds first.
  std::optional<ShadowingMenus> shadows;
  std::string menuDirectory;
  host.files.setFinishedFileSink([&](host::FinishedFile& file) {
    std::optional<preview::ShownFile> shown;
    if (preview::PreviewBook::isMenuFile(file.name)) {
      const std::size_t dot = file.name.rfind('.');
      const bool rip = host::equalsIgnoringAsciiCase(file.name.substr(dot), ".rip");
      std::string_view stem = std::string_view(file.name).substr(0, dot);
      // A narrow form stands in for its menu's .ASC to the callers of 40 columns.
      const bool narrow = !rip && preview::PreviewBook::isNarrowForm(stem);
      if (narrow) stem = stem.substr(0, stem.rfind('.'));
      const unsigned columns = narrow ? static_cast<unsigned>(narrowColumns) : 80;
      if (auto other = shadows ? shadows->shownInstead(stem, rip, columns) : std::nullopt) {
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
  // The run's file system and warnings are the host's again however the preview ends.
  struct Restore {
    Host& host;
    std::function<void(std::string_view)> warningSeen;
    ~Restore() {
      host.files.setFinishedFileSink({});
      host.warningSeen = std::move(warningSeen);
    }
  } restore{host,
            std::exchange(host.warningSeen, [&](std::string_view text) { book.addWarning(text); })};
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
    checkPreviewDirectory(options.previewDirectory, run.config, previewFiles, host);
    host::DirectoryLock lock = lockMenuDirectory(run.config, host, true);
    // The pages are written as the run goes: a menu's page soon after its files.
    writer = std::make_unique<preview::PreviewWriter>(
        options.previewDirectory, previewFiles.shownPath(menuDirectory), previewFiles, host);
    drawing = writer.get();
    shadows.emplace(run.config, host);
    runAreas(run, host);
    const std::string index = writer->finish(book);
    showPreviewWritten(host, book.fileCount(), index);
  } catch (const RunStop& stop) {
    status = stop.exitStatus;
    listWhatStays(writer.get());
  } catch (const std::bad_alloc&) {
    listWhatStays(writer.get());
    throw;  // told where the run ends
  }
  return status;
}

}  // namespace zantor

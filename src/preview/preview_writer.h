#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.h"
#include "host/host.h"
#include "host/job_stream.h"
#include "preview/preview_book.h"
#include "preview/preview_pages.h"
#include "preview/screen_frame.h"

namespace zantor::preview {

/// The file in a preview's directory that lists what the preview wrote there, so that the next
/// one removes the pages of menus that are gone and nothing else.
inline constexpr std::string_view manifestName = "zantor-preview.txt";

/// Whether a file of the preview's directory, whose first bytes are `start`, is one that a
/// preview wrote: a page with zantor's generator, the style sheet or the script with its mark.
bool isPreviewFile(std::string_view name, std::string_view start);

/// The entries of `dosDirectory` that keep a preview out of it, named (up to three, then
/// "..."): empty when it is missing, empty, or an earlier preview, its list there and every
/// other entry a file named on the list that a preview wrote.
std::string foreignPreviewEntries(host::FileSystem& files, std::string_view dosDirectory);

/// Writes a preview into its directory through `files` as the run goes: the style sheet and
/// the script at once, each menu's page soon after the book hands the menu over (drawn on up
/// to twelve threads where the file system allows it, a few dozen menus held at a time), the
/// index and the list of files at the end. A file on an earlier preview's list and not written by
/// this one is then removed where a preview wrote it, otherwise left with a warning. A directory or
/// file that cannot be made or written ends the run (RunStop).
class PreviewWriter {
 public:
  /// Makes `dosDirectory` where it is missing. `menuDirectory` as the index names it.
  PreviewWriter(std::string_view dosDirectory, std::string menuDirectory, host::FileSystem& files,
                Host& host);
  ~PreviewWriter();
  PreviewWriter(const PreviewWriter&) = delete;
  PreviewWriter& operator=(const PreviewWriter&) = delete;

  /// The page of a menu the book hands over, its bytes taken; `area` stays where it is until
  /// finish().
  void addMenu(PreviewMenu& menu, const PreviewArea& area);
  /// The pages still waiting, the index and the list; returns the index's path in this
  /// machine's form.
  std::string finish(PreviewBook& book);
  /// For a preview that stops before finish(): names the pages of the menus handed over, then
  /// lists the files it wrote beside those an earlier preview listed, so that the next preview
  /// knows them as its own and replaces them.
  void listWhatStays();

 private:
  struct Waiting {
    PreviewMenu menu;
    const PreviewArea* area;
  };
  // A page drawn and written aside by a worker, for the run's own thread to name.
  struct PageFile {
    std::string name;
    host::ReplacementFile file;
  };
  void drawPage(Waiting& waiting, PageFile& page);
  bool commitPage(bool wait);
  // A file of the preview's own (not a page), made whole and named at once.
  void writeFile(const std::string& name, const std::function<void(const PageOut&)>& write);
  void writeFile(const std::string& name, std::string_view bytes);
  void writeList(const std::vector<std::string>& names);

  host::FileSystem& files_;
  Host& host_;
  std::string prefix_;
  std::string menuDirectory_;
  std::vector<std::string> earlier_;
  std::vector<std::string> written_;  // the names this preview wrote, sorted at the end
  std::mutex encodersLock_;
  std::vector<std::unique_ptr<PngEncoder>> encoders_;  // those not in a worker's hands
  std::unique_ptr<host::JobStream<Waiting, PageFile>> pages_;
};

}  // namespace zantor::preview

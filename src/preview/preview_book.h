#pragma once

// What a preview shows: each menu a run would write, by area, with the run's warnings.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.h"

namespace zantor::preview {

/// A file the BBS sends in place of a menu written: the sysop's own left in place, or one that
/// hides it.
struct ShownFile {
  std::string name;  ///< as the sysop finds it
  std::string why;   ///< "the sysop's own, left as it is", "shown by the BBS in place of …"
  std::string bytes;
};

/// The narrow form of a menu's .ASC (<name>.40COL.ASC), for the callers of 40 columns.
struct NarrowForm {
  std::string name;  ///< in the menu directory
  std::string bytes;
  bool upToDate = false, leftInPlace = false;
  std::optional<ShownFile> shown;  ///< what the BBS sends those callers in its place
};

/// What the index lists of a menu: a board of 32,767 groups has as many, all kept to the end.
struct MenuListing {
  std::string stem;                     ///< "GRPS", "SUBS2"
  int number = 0;                       ///< a group menu's number; 0 for the top menu
  bool hasAsc = false, hasRip = false;  ///< whether the run writes (or left) the file
  bool ascUpToDate = false, ripUpToDate = false;
  bool ascLeftInPlace = false, ripLeftInPlace = false;  ///< the sysop's own, left as they are
  std::vector<std::string> warnings;                    ///< those that name this menu
};

/// One menu: its ASC and RIP files as a run would write them.
struct PreviewMenu : MenuListing {
  std::string ascName, ripName;  ///< the files' names in the menu directory; empty when none
  std::string asc, rip;
  std::optional<ShownFile> ascShown, ripShown;  ///< what the BBS sends in their place
  std::optional<NarrowForm> narrow;             ///< where the run writes one
};

struct PreviewArea {
  std::string title;                    ///< "Message Groups and Sub-Boards"
  std::string counts;                   ///< "4 Message Groups, 15 Sub-Boards"
  std::vector<std::string> groupNames;  ///< group n's name at n - 1
  std::deque<MenuListing> menus;        ///< those handed over; the top menu first after finish()
  std::vector<std::string> warnings;    ///< those of the area that name none of its menus
};

class PreviewBook {
 public:
  /// Called with each menu once its files are all in (when the next menu's first file comes,
  /// an area starts or the book is finished), with the warnings named so far beside it; it may
  /// be taken whole: the book has kept its listing.
  using MenuDone = std::function<void(PreviewMenu& menu, const PreviewArea& area)>;

  explicit PreviewBook(MenuDone done = {}) : done_(std::move(done)) {}
  /// The area the files and warnings that follow belong to.
  void startArea(std::string title, std::string counts, std::vector<std::string> groupNames);
  /// A menu file (.ASC, .RIP or a narrow form, .40COL.ASC), as the file system hands it over
  /// once committed, with the file the BBS sends in its place if any; any other file is left
  /// out.
  void addFile(host::FinishedFile& file, std::optional<ShownFile> shown = std::nullopt);
  /// Whether `name` is a menu file the book takes (.ASC or .RIP).
  static bool isMenuFile(std::string_view name);
  /// Whether the stem of a menu file's name is that of a narrow form ("SUBS4.40COL"); the
  /// menu's is before the last dot.
  static bool isNarrowForm(std::string_view stem);
  void addWarning(std::string_view text);
  /// Hands over the menus not handed yet and puts each warning left beside the menu it names.
  void finish();

  /// The areas in order; an area stays where it is while others are added.
  const std::deque<PreviewArea>& areas() const { return areas_; }
  /// The warnings before the first area (the settings').
  const std::vector<std::string>& generalWarnings() const { return general_; }
  /// Menu files in all: each .ASC and each .RIP counts (a narrow form is a view of its menu).
  std::size_t fileCount() const { return files_; }

 private:
  void handOver();  // the current area's open menus, into its listings

  MenuDone done_;
  std::deque<PreviewArea> areas_;
  std::vector<std::string> general_;
  std::vector<std::vector<std::string>> pending_;  // per area: warnings not placed yet
  std::vector<PreviewMenu> open_;                  // the current area's, not handed over yet
  std::size_t files_ = 0;
};

}  // namespace zantor::preview

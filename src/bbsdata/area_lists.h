#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <vector>

#include "host/fixed_string.h"

namespace zantor {

// The .cnf forms store 40 characters; the .ini form holds names of up to 60 since 3.21.
/// A name as a 41-byte zero-terminated .CNF field holds it.
using RecordName = FixedString<40>;
using GroupName = FixedString<60>;
using ItemName = FixedString<79>;
// Internal codes are 8 characters in the .cnf forms and up to 16 in the .ini form since 3.20.
using SectionCode = FixedString<16>;
/// An access requirement as SCFG writes it ("LEVEL 90 OR REST Q"), of at most 40 characters
/// in either form; empty: everyone.
using Requirement = FixedString<40>;

/// One group of an area: a message group, file library, program section or text section.
struct GroupNode {
  GroupName name;
  Requirement requirement = {};
};

/// One item of an area: a sub-board, directory, program or text file.
struct ItemNode {
  std::int16_t groupIndex = 0;  ///< 0-based position of the owning group in the group list
  ItemName name;
  Requirement requirement = {};
  bool eventOnly = false;  ///< a program run only by its event, which no caller is offered
};

/// Whether a program with these settings runs only as its event: an event type other than
/// 0 (none) with the "event only" bit of its misc settings. Synchronet offers no caller such a
/// program.
constexpr bool isEventOnly(std::uint32_t misc, int eventType) {
  constexpr std::uint32_t eventOnlyBit = 0x20;
  return eventType != 0 && (misc & eventOnlyBit) != 0;
}

/// A text section as FILE.CNF defines it; `code` names its index file.
struct TextSectionNode {
  GroupName name;
  SectionCode code;
  Requirement requirement = {};
};

/// The most nodes a list holds: its count is a signed 16-bit number.
constexpr std::size_t maxListSize = INT16_MAX;

/// One table of a configuration: its nodes in file order, and its count. Once the list holds
/// a node its count is its size; while it holds none, the count is what the table announced
/// when that was 0 or less (Synchronet's counts are signed, and the progress row and the
/// summary show them as read). So the count cannot disagree with the list.
template <typename Node>
class NodeList {
 public:
  /// The list's size, or, while it is empty, the count of 0 or less that the table announced.
  std::int16_t count() const {
    return nodes_.empty() ? emptyCount_ : static_cast<std::int16_t>(nodes_.size());
  }
  /// Takes the count that the table about to be read announces. A count above 0 is counted as
  /// its nodes arrive.
  void announce(int count) { emptyCount_ = static_cast<std::int16_t>(count < 0 ? count : 0); }

  /// Appends a node. False when no memory is left for it or the list is full; the list is
  /// then unchanged.
  bool append(const Node& node) {
    if (nodes_.size() >= maxListSize) return false;
    try {
      nodes_.push_back(node);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  /// Makes room for `count` nodes ahead where memory allows; append() still tells when it
  /// does not.
  void reserve(std::size_t count) {
    try {
      nodes_.reserve(std::min(count, maxListSize));
    } catch (const std::bad_alloc&) {
    }
  }
  /// Empties the list and sets its count to 0. Its room is kept for the next area's table:
  /// memory once touched costs nothing more, fresh memory costs a fault for every page.
  void release() {
    nodes_.clear();
    emptyCount_ = 0;
  }

  bool empty() const { return nodes_.empty(); }
  std::size_t size() const { return nodes_.size(); }
  const Node& operator[](std::size_t i) const { return nodes_[i]; }
  const Node& back() const { return nodes_.back(); }
  auto begin() const { return nodes_.begin(); }
  auto end() const { return nodes_.end(); }

 private:
  std::vector<Node> nodes_;
  std::int16_t emptyCount_ = 0;
};

/// What the readers take out of Synchronet's files for the area being generated, plus the
/// text sections, which live from the file area to the end of the run. The group at 0-based
/// position g owns the items whose `groupIndex` is g; other items belong to no group but still
/// count. A field of a group or an item is added to GroupNode or ItemNode alone.
struct AreaLists {
  NodeList<GroupNode> groups;
  NodeList<ItemNode> items;
  NodeList<TextSectionNode> textSections;
  /// Whether the groups and items came from an .ini configuration (Synchronet 3.20 and
  /// later) rather than a .cnf one, whose version is not known.
  bool fromIni = false;
  /// The same for the text sections, which come with the file area.
  bool textSectionsFromIni = false;

  std::int16_t groupCount() const { return groups.count(); }
  std::int16_t itemCount() const { return items.count(); }
  std::int16_t textSectionCount() const { return textSections.count(); }
};

/// The items of every group of `lists`, each group's in list order, found in one pass over
/// the items. Items whose group index names no group are in none.
class ItemsByGroup {
 public:
  explicit ItemsByGroup(const AreaLists& lists);
  /// The items of the group at 0-based position `group`.
  std::span<const ItemNode* const> of(std::size_t group) const {
    return std::span(items_).subspan(first_[group], first_[group + 1] - first_[group]);
  }

 private:
  std::vector<std::size_t> first_;  // group g's items are items_[first_[g]] to before first_[g + 1]
  std::vector<const ItemNode*> items_;
};

/// Empties the group and item lists and sets both counts to 0; the text sections stay.
/// `fromIni` is cleared for the next area's reader.
void releaseAreaLists(AreaLists& lists);

}  // namespace zantor

#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "host/fixed_string.h"

namespace zantor {

// The .cnf forms store 40 characters; the .ini form holds names of up to 60 since 3.21.
/// A name as a 41-byte zero-terminated .CNF field holds it.
using RecordName = FixedString<40>;
using GroupName = FixedString<60>;
using ItemName = FixedString<79>;
using SectionCode = FixedString<8>;

/// One group of an area: a message group, file library, program section or text section.
struct GroupNode {
  GroupName name;
};

/// One item of an area: a sub-board, directory, program or text file.
struct ItemNode {
  std::int16_t groupIndex = 0;  ///< 0-based position of the owning group in the group list
  ItemName name;
};

/// A text section as FILE.CNF defines it; `code` names its index file.
struct TextSectionNode {
  GroupName name;
  SectionCode code;
};

/// Lets a test make the Nth node allocation of a run fail, as running out of memory would.
struct NodeBudget {
  long remaining = -1;  ///< nodes that may still be allocated; negative: no limit
};

/// What the readers take out of Synchronet's files for the area being generated, plus the
/// text sections, which live from the file area to the end of the run.
///
/// The lists hold their nodes in file order. A count of 1 or more equals the size of its
/// list; a count of 0 or less goes with an empty list. The group at 1-based position i owns
/// the items whose `groupIndex` + 1 is i; other items belong to no group but still count.
struct AreaLists {
  std::vector<GroupNode> groups;
  std::vector<ItemNode> items;
  std::int16_t groupCount = 0;
  std::int16_t itemCount = 0;
  std::vector<TextSectionNode> textSections;
  std::int16_t textSectionCount = 0;
  NodeBudget budget;
};

/// Empties the group and item lists and sets both counts to 0; the text sections stay.
void releaseAreaLists(AreaLists& lists);

/// The most nodes a list holds: its count is a signed 16-bit number.
constexpr std::size_t maxListSize = INT16_MAX;

/// Appends a node to one of the lists of `lists`. False when no memory is left for it (or
/// the test budget is spent, or the list is full); the list is then unchanged.
template <typename Node>
bool appendNode(AreaLists& lists, std::vector<Node>& list, const Node& node) {
  if (lists.budget.remaining == 0 || list.size() >= maxListSize) return false;
  try {
    list.push_back(node);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (lists.budget.remaining > 0) --lists.budget.remaining;
  return true;
}

}  // namespace zantor

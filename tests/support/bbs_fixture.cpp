/*
 * Gives tests a throwaway BBS directory and ways to compare the area lists that readers produce.
 * Lists are compared either as text, through describe, or as prefixes, through isPrefixOf, which
 * the truncation checks in the header use for files cut short.
 */
#include "support/bbs_fixture.h"

#include <algorithm>

namespace zantor::testing {

// The temporary directory is declared before the file system in the class, so it already exists
// when its path is passed on here.
SbbsFixture::SbbsFixture() : files(root_.path(), root_ / "work") {
  std::filesystem::create_directories(root_ / "work");
  std::filesystem::create_directories(sbbs());
  config.synchronetPath = "C:\\SBBS\\";
}

void SbbsFixture::write(std::string_view relative, std::string_view bytes) {
  writeFile(sbbs() / relative, bytes);
}

host::AllocationCheck allowingNodes(long nodes) {
  // The count lives in the callable and goes down with each call: allowingNodes(2) answers true,
  // true, then false.
  return [nodes]() mutable { return nodes-- > 0; };
}

std::string describe(const AreaLists& lists) {
  std::string text;
  for (const GroupNode& group : lists.groups) text += "group " + group.name.str() + "\n";
  for (const ItemNode& item : lists.items) {
    text += "item " + std::to_string(item.groupIndex) + " " + item.name.str() + "\n";
  }
  for (const TextSectionNode& section : lists.textSections) {
    text += "section " + section.code.str() + " " + section.name.str() + "\n";
  }
  return text;
}

namespace {

template <typename Node, typename Same>
bool startsWith(const NodeList<Node>& whole, const NodeList<Node>& part, Same same) {
  // The size is compared first because std::equal reads as many nodes from the whole list as the
  // part holds.
  return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin(), same);
}

}  // namespace

bool isPrefixOf(const AreaLists& part, const AreaLists& whole) {
  return startsWith(whole.groups, part.groups,
                    [](const GroupNode& a, const GroupNode& b) {
                      return a.name.view() == b.name.view();
                    }) &&
         startsWith(whole.items, part.items,
                    [](const ItemNode& a, const ItemNode& b) {
                      return a.groupIndex == b.groupIndex && a.name.view() == b.name.view();
                    }) &&
         startsWith(whole.textSections, part.textSections,
                    [](const TextSectionNode& a, const TextSectionNode& b) {
                      return a.name.view() == b.name.view() && a.code.view() == b.code.view();
                    });
}

}  // namespace zantor::testing

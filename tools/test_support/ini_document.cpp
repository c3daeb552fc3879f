/*
 * Gathers what parseIni reports into a whole document: a key joins the last section begun, or
 * rootKeys while there is none yet, and repeated names are kept as separate items in the order
 * they come.
 */
#include "test_support/ini_document.h"

namespace zantor::testing {

const std::string* IniDocument::Section::find(std::string_view key) const {
  for (const Key& candidate : keys) {
    if (iniNamesEqual(candidate.name, key)) return &candidate.value;
  }
  return nullptr;
}

void IniDocument::section(std::string_view name) { sections.push_back({std::string(name), {}}); }

void IniDocument::key(std::string_view name, std::string_view value) {
  std::vector<Key>& keys = sections.empty() ? rootKeys : sections.back().keys;
  keys.push_back({std::string(name), std::string(value)});
}

IniDocument parseIniDocument(std::string_view bytes) {
  IniDocument document;
  parseIni(bytes, document);
  return document;
}

}  // namespace zantor::testing

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bbsdata/ini_file.h"

namespace zantor::testing {

/// An .ini file held whole, every line of it: what the tests and the fuzz targets compare the
/// readers, which keep only what they use, against.
class IniDocument : public IniHandler {
 public:
  struct Key {
    std::string name;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Key> keys;
    /// The value of the first key of this name (compared without regard to case), or null.
    const std::string* find(std::string_view key) const;
  };

  std::vector<Key> rootKeys;
  std::vector<Section> sections;

  void section(std::string_view name) override;
  void key(std::string_view name, std::string_view value) override;
};

/// The document of .ini text held in memory, as parseIni reads it.
IniDocument parseIniDocument(std::string_view bytes);

}  // namespace zantor::testing

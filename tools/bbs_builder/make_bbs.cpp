// make_bbs [--ini] DESCRIPTION DIRECTORY: writes the Synchronet files of the BBS that
// DESCRIPTION describes (see bbs_description.h) under DIRECTORY: the binary files of
// Synchronet 3.19 and before, or with --ini the .ini files of 3.20 and later.

#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "bbs_builder/bbs_description.h"

int main(int argc, char** argv) {
  const bool ini = argc == 4 && std::string_view(argv[1]) == "--ini";
  if (argc != 3 && !ini) {
    std::cerr << "usage: make_bbs [--ini] DESCRIPTION DIRECTORY\n";
    return 2;
  }
  const char* description = argv[argc - 2];
  const char* directory = argv[argc - 1];
  std::ifstream in(description, std::ios::binary);
  if (!in) {
    std::cerr << "make_bbs: cannot read " << description << "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  try {
    zantor::bbs_builder::BbsDescription bbs = zantor::bbs_builder::parseBbsDescription(text.str());
    if (ini) {
      zantor::bbs_builder::writeBbsIniTree(bbs, directory);
    } else {
      zantor::bbs_builder::writeBbsTree(bbs, directory);
    }
  } catch (const std::exception& error) {
    std::cerr << "make_bbs: " << description << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}

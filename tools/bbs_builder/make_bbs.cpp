// make_bbs DESCRIPTION DIRECTORY: writes the Synchronet files of the BBS that DESCRIPTION
// describes (see bbs_description.h) under DIRECTORY.

#include <fstream>
#include <iostream>
#include <sstream>

#include "bbs_builder/bbs_description.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_bbs DESCRIPTION DIRECTORY\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "make_bbs: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  try {
    zantor::bbs_builder::BbsDescription bbs = zantor::bbs_builder::parseBbsDescription(text.str());
    zantor::bbs_builder::writeBbsTree(bbs, argv[2]);
  } catch (const std::exception& error) {
    std::cerr << "make_bbs: " << argv[1] << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}

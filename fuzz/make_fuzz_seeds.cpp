// make_fuzz_seeds DIRECTORY [DESCRIPTION]: writes the seed corpus of every fuzz target into
// DIRECTORY/<target>/, built with the fixture builder (and from the BBS description in the
// file DESCRIPTION, when given).

#include <fstream>
#include <iostream>
#include <sstream>

#include "fuzz/fuzz_support.h"
#include "fuzz/seeds.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: make_fuzz_seeds DIRECTORY [DESCRIPTION]\n";
    return 2;
  }
  std::string description;
  if (argc == 3) {
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
      std::cerr << "make_fuzz_seeds: cannot read " << argv[2] << "\n";
      return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    description = text.str();
  }
  try {
    for (const auto& [target, seeds] : zantor::fuzz::makeSeeds(description)) {
      for (const auto& [name, bytes] : seeds) {
        zantor::fuzz::writeBytes(std::filesystem::path(argv[1]) / target / name, bytes);
      }
    }
  } catch (const std::exception& error) {
    std::cerr << "make_fuzz_seeds: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

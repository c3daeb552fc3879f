// draw_rip FILE.RIP OUT.PNG: the screen the preview draws for a RIP file, as a PNG.

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "preview/rip_picture.h"
#include "preview/screen_frame.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: draw_rip FILE.RIP OUT.PNG\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 1;
  }
  const zantor::preview::RipPicture picture = zantor::preview::drawRipPicture(bytes);
  std::ofstream out(argv[2], std::ios::binary);
  out << zantor::preview::encodePng(picture.frame, picture.palette);
  return out.good() ? 0 : 1;
}

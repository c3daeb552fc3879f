// draw_rip FILE.RIP OUT.PNG: the screen the preview draws for a RIP file, as a PNG. Prints the
// box of each text drawn, "x0 y0 x1 y1" a line, for measuring the rest of the screen alone.

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "preview/rip_lettering.h"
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
  for (const zantor::preview::RipText& text : picture.texts) {
    const zantor::preview::FontRows rows = zantor::preview::fontRows(text.font, text.size);
    // The ink of descenders and accents lies a little outside the capitals' rows.
    const int bottom = text.font == 0 ? text.y + 8 * text.size - 1
                                      : text.y + rows.base + (rows.base - rows.top) / 2 + 1;
    std::cout << text.x - 1 << ' ' << text.y << ' ' << text.end + 2 << ' ' << bottom << '\n';
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << zantor::preview::encodePng(picture.frame, picture.palette);
  return out.good() ? 0 : 1;
}

#pragma once

// The font files the terminals' letters are drawn from, read from the system's packages when
// zantor is built (console-setup's PSF fonts, hershey-fonts-data's .jhf files).

#include <string_view>

namespace zantor::preview {

/// The bytes of the packaged font file `name` ("Uni2-VGA8.psf", "rowmans.jhf"), decompressed;
/// empty when the build took no such file.
std::string_view packagedFont(std::string_view name);

}  // namespace zantor::preview

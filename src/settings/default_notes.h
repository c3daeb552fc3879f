#pragma once

#include <string_view>

namespace zantor {

/// The end of the help that the default ZANTOR.CFG and the default colour files carry: the
/// RIP colour chart and how to start over.
inline constexpr std::string_view colorChartAndRestartNote =
    "00 - Black    06 - Brown        0B - Light Cyan\n"
    "01 - Blue     07 - Light Gray   0C - Light Red\n"
    "02 - Green    08 - Dark Gray    0D - Light Magenta\n"
    "03 - Cyan     09 - Light Blue   0E - Yellow\n"
    "04 - Red      0A - Light Green  0F - White\n"
    "05 - Magenta\n"
    "Also, if you mess up and want to start over,\n"
    "just delete this file and it will be created with defaults.\n"
    "\nType ZANTOR ? to see Copyright information\n";

}  // namespace zantor

#pragma once

// <windows.h> as the host layer and its tests take it: without the rarely used parts and
// without the min and max macros that would break std::min and std::max. Only for Windows.

#if defined(_WIN32)
#if !defined(WIN32_LEAN_AND_MEAN)
#define WIN32_LEAN_AND_MEAN
#endif
#if !defined(NOMINMAX)
#define NOMINMAX
#endif
#include <windows.h>
#endif

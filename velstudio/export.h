// What the shared library exports. Everything is hidden unless marked: the
// public classes, functions and variables of the library and of the platform
// layer carry VEL_EXPORT; helpers inside the library stay internal to it.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define VEL_EXPORT __attribute__((visibility("default")))
#define VEL_NO_EXPORT __attribute__((visibility("hidden")))
#else
#define VEL_EXPORT
#define VEL_NO_EXPORT
#endif

/*
 * Gives callers, at run time, the library version string that the VELSTUDIO_VERSION macro supplies
 * at build time.
 */
#include "velstudio/version.h"

namespace vel {

const char* LibraryVersion() { return VELSTUDIO_VERSION; }

}  // namespace vel

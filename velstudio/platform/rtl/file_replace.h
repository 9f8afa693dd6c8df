// Replacing a file's contents so that a failure leaves the old file whole.
#pragma once

#include <string>

#include "velstudio/export.h"

namespace vel::platform {

/// Writes Data to the file Name and returns 0, or the errno of the failure.
/// A regular file (or a new one) is replaced whole: the bytes go to a new file
/// beside it, flushed to disk, which then takes its place with the old file's
/// permissions, so a failure (a full disk) leaves the old file as it was. A
/// symbolic link is written through. Anything else that exists (a device, a
/// pipe) is written to directly with WriteThroughSpecial, and refused with
/// EINVAL without it; a directory gives EISDIR.
VEL_EXPORT int ReplaceFileContents(const std::string& Name, const std::string& Data, bool WriteThroughSpecial);

}  // namespace vel::platform

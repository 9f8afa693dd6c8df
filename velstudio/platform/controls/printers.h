// Printing an image: one PDF page, to a file or to the system's print queue.
#pragma once

#include "velstudio/export.h"
#include "velstudio/platform/gfx/bitmap.h"
#include "velstudio/platform/rtl/sysutils.h"

namespace vel::platform {

VEL_DECLARE_EXCEPTION(EPrinter, Exception);

/// Prints Image as one PDF page of its own size: to the file that the
/// environment variable VELSTUDIO_PRINT_FILE names, else through the print
/// system (lp) by way of a temporary file in the system's temporary folder.
/// EPrinter when the file cannot be written or there is no print system.
VEL_EXPORT void PrintImage(TBitmap* Image);

}  // namespace vel::platform

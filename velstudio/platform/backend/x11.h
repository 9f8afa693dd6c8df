// The X11 backend: a real X window per top-level window, X events as input,
// the CLIPBOARD selection for the clipboard. Xlib stays inside x11.cpp.
#pragma once

#include "velstudio/export.h"

#include <memory>

#include "velstudio/platform/win/backend.h"

namespace vel::platform {

/// A backend on the display named by DISPLAY, or nullptr when none opens.
VEL_EXPORT std::unique_ptr<TBackend> CreateX11Backend();
/// Makes an X11 backend current (only while no window exists); false when no display opens.
VEL_EXPORT bool UseX11Backend();
/// True when the current backend is the X11 one.
VEL_EXPORT bool IsX11Backend();
/// Handles X events until the top-level window has been exposed once; false on timeout.
VEL_EXPORT bool X11WaitExposed(HWND Top, int TimeoutMs);
/// The pixels the X server shows for the top-level window's client area, as a
/// new RGB24 image (the caller destroys it); nullptr on failure.
VEL_EXPORT cairo_surface_t* X11CaptureWindow(HWND Top);

}  // namespace vel::platform

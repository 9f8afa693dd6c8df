// The headless backend: top-level images stay in memory, input comes from
// PostInputEvent, time is a clock that tests advance, the clipboard lives
// in the process.
#pragma once

#include "velstudio/export.h"

#include "velstudio/platform/win/backend.h"

namespace vel::platform {

/// \brief Shows nothing and waits for nothing; time moves only when told to.
class VEL_EXPORT THeadlessBackend : public TBackend {
 public:
  const char* Name() const override { return "headless"; }
  void TopLevelCreated(HWND, const TRect&) override {}
  void TopLevelDestroyed(HWND) override {}
  void TopLevelShown(HWND, bool) override {}
  void TopLevelMoved(HWND, const TRect&) override {}
  void TopLevelTitle(HWND, std::string_view) override {}
  void Present(HWND, cairo_surface_t*, const TRect&) override {}
  void CursorChanged(TCursor) override {}
  void PollEvents() override {}
  bool WaitEvents(int) override { return false; }
  DWORD TickCount() override { return FClock; }
  bool ClipboardOwned() override { return true; }
  bool ClipboardIsForeign() override { return false; }
  bool ForeignClipboardHas(UINT) override { return false; }
  bool ReadForeignClipboard(UINT, std::string&) override { return false; }

  /// Moves the clock on: timers fall due, and input injected without a time
  /// afterwards counts as later (two clicks at the same time on a window with
  /// CS_DBLCLKS make a double click).
  void AdvanceTime(DWORD Milliseconds) { FClock += Milliseconds; }

 private:
  DWORD FClock = 100000;
};

/// Makes the headless backend current (only while no window exists) and returns it.
VEL_EXPORT THeadlessBackend& UseHeadlessBackend();
/// The current backend when it is headless, else nullptr.
VEL_EXPORT THeadlessBackend* HeadlessBackend();

}  // namespace vel::platform

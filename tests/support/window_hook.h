// One window-procedure hook for the tests: it replaces a window's procedure for
// its own life, the way a design proxy does, and puts the previous one back.
#pragma once

#include <functional>
#include <utility>

#include "velstudio/platform/win/windows.h"

/// \brief Hooks a window's procedure: Before sees each message first and answers
/// true when it consumed it (its Result set); otherwise the message goes on to
/// the previous procedure, and After sees it with the Result it came back with.
class ScopedHook {
 public:
  using THandler = std::function<bool(vel::platform::TMessage&)>;
  using TObserver = std::function<void(vel::platform::TMessage&)>;

  ScopedHook(vel::platform::HWND Wnd, THandler Before, TObserver After = nullptr)
      : FWnd(Wnd), FBefore(std::move(Before)), FAfter(std::move(After)) {
    FProc = vel::platform::MakeObjectInstance([this](vel::platform::TMessage& M) {
      if (FBefore && FBefore(M)) return;
      M.Result = vel::platform::CallWindowProc(FPrevious, FWnd, M.Msg, M.WParam, M.LParam);
      if (FAfter) FAfter(M);
    });
    FPrevious = reinterpret_cast<vel::platform::WNDPROC>(
        vel::platform::SetWindowLong(FWnd, vel::platform::GWL_WNDPROC, vel::platform::LONG_PTR(FProc)));
  }
  ~ScopedHook() {
    if (!FUnhooked) Unhook();
    vel::platform::FreeObjectInstance(FProc);
  }
  ScopedHook(const ScopedHook&) = delete;
  ScopedHook& operator=(const ScopedHook&) = delete;

  /// Puts the previous procedure back (once) and returns the one it replaced,
  /// which is this hook's own unless a later hook is still in place.
  vel::platform::WNDPROC Unhook() {
    FUnhooked = true;
    if (!vel::platform::IsWindow(FWnd)) return nullptr;
    return reinterpret_cast<vel::platform::WNDPROC>(
        vel::platform::SetWindowLong(FWnd, vel::platform::GWL_WNDPROC, vel::platform::LONG_PTR(FPrevious)));
  }

  vel::platform::WNDPROC Proc() const { return FProc; }
  vel::platform::WNDPROC Previous() const { return FPrevious; }

 private:
  vel::platform::HWND FWnd;
  THandler FBefore;
  TObserver FAfter;
  vel::platform::WNDPROC FProc = nullptr;
  vel::platform::WNDPROC FPrevious = nullptr;
  bool FUnhooked = false;
};

// A test fixture for controls on the headless window system: forms owned by
// the application, real input injected through the window system's routing,
// and helpers to read pixels and save images.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/gfx/bitmap.h"
#include "velstudio/platform/gfx/colors.h"
#include "velstudio/platform/win/backend.h"

/// Hooks a window's procedure for the life of the object: Handler sees each
/// message first and answers true when it consumed it (its Result set);
/// otherwise the message goes on to the previous procedure.
class ScopedHook {
 public:
  ScopedHook(vel::platform::HWND Wnd, std::function<bool(vel::platform::TMessage&)> Handler)
      : FWnd(Wnd), FHandler(std::move(Handler)) {
    FHook = vel::platform::MakeObjectInstance([this](vel::platform::TMessage& M) {
      if (FHandler(M)) return;
      M.Result = vel::platform::CallWindowProc(FOld, FWnd, M.Msg, M.WParam, M.LParam);
    });
    FOld = reinterpret_cast<vel::platform::WNDPROC>(
        vel::platform::SetWindowLong(FWnd, vel::platform::GWL_WNDPROC, vel::platform::LONG_PTR(FHook)));
  }
  ~ScopedHook() {
    if (vel::platform::IsWindow(FWnd))
      vel::platform::SetWindowLong(FWnd, vel::platform::GWL_WNDPROC, vel::platform::LONG_PTR(FOld));
    vel::platform::FreeObjectInstance(FHook);
  }
  ScopedHook(const ScopedHook&) = delete;
  ScopedHook& operator=(const ScopedHook&) = delete;

 private:
  vel::platform::HWND FWnd;
  std::function<bool(vel::platform::TMessage&)> FHandler;
  vel::platform::WNDPROC FHook = nullptr;
  vel::platform::WNDPROC FOld = nullptr;
};

class WindowFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    vel::platform::DoneApplication();
    vel::platform::ResetWindowSystem();
  }

  /// A shown form of that client size, owned by the application.
  vel::platform::TForm* NewForm(int Width, int Height) {
    auto* F = new vel::platform::TForm(vel::platform::Application());
    F->SetBounds(0, 0, Width, Height);
    F->Show();
    vel::platform::Application()->ProcessMessages();
    return F;
  }

  static void ProcessMessages() { vel::platform::Application()->ProcessMessages(); }

  static void Press(vel::platform::TCustomForm* F, int X, int Y,
                    vel::platform::TInputButton B = vel::platform::TInputButton::Left) {
    vel::platform::InjectMouseMove(F->Handle(), vel::platform::Point(X, Y));
    vel::platform::InjectMouseButton(F->Handle(), B, true, vel::platform::Point(X, Y));
    ProcessMessages();
  }
  static void Release(vel::platform::TCustomForm* F, int X, int Y,
                      vel::platform::TInputButton B = vel::platform::TInputButton::Left) {
    vel::platform::InjectMouseMove(F->Handle(), vel::platform::Point(X, Y));
    vel::platform::InjectMouseButton(F->Handle(), B, false, vel::platform::Point(X, Y));
    ProcessMessages();
  }
  static void Click(vel::platform::TCustomForm* F, int X, int Y,
                    vel::platform::TInputButton B = vel::platform::TInputButton::Left) {
    Press(F, X, Y, B);
    Release(F, X, Y, B);
  }

  /// The colour of a pixel as an RGB TColor.
  static vel::platform::TColor PixelOf(vel::platform::TBitmap* B, int X, int Y) { return B->Canvas()->Pixels(X, Y); }
  static vel::platform::TColor ColorToRGB(vel::platform::TColor C) {
    return vel::platform::TColor(vel::platform::ColorToRGB(C));
  }

  /// Saves B under the build tree's test-output folder.
  static void SavePng(vel::platform::TBitmap* B, const std::string& Name) {
    const std::filesystem::path Dir = std::filesystem::current_path() / "test-output";
    std::filesystem::create_directories(Dir);
    B->SaveToFile((Dir / Name).string());
  }
};

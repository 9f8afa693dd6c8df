// A test fixture for controls on the headless window system: forms owned by
// the application, real input injected through the window system's routing,
// and helpers to read pixels and save images.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/window_hook.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/gfx/bitmap.h"
#include "velstudio/platform/gfx/colors.h"
#include "velstudio/platform/win/backend.h"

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

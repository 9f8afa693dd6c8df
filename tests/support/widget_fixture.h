// A fixture for the widget tests (grids, tree views, scroll bars): the forms
// and mouse helpers of WindowFixture plus typing, keys with modifiers, the
// mouse wheel, double clicks and the headless clock.
#pragma once

#include <string>

#include "support/window_fixture.h"
#include "velstudio/platform/backend/headless.h"
#include "velstudio/platform/controls/controls.h"

class WidgetFixture : public WindowFixture {
 protected:
  void SetUp() override {
    vel::platform::ResetWindowSystem();
    vel::platform::UseHeadlessBackend();
    vel::platform::Application()->SetShowHint(false);
  }

  /// Moves the clock past the double-click time, so that the next click is a single click.
  static void Later(vel::platform::DWORD Ms = 1000) {
    vel::platform::HeadlessBackend()->AdvanceTime(Ms);
    ProcessMessages();
  }

  /// Types each character as a key press with that character.
  static void Type(const std::u32string& Chars) {
    using namespace vel::platform;
    for (char32_t C : Chars) {
      const UINT Key = (C >= U'a' && C <= U'z') ? UINT(C - U'a' + 'A') : (C >= U'0' && C <= U'9') ? UINT(C) : 0xE5;
      InjectKey(Key, true, C);
      InjectKey(Key, false);
    }
    ProcessMessages();
  }

  /// Presses and releases a key with the modifiers held.
  static void Key(vel::platform::UINT K, vel::platform::TShiftState Shift = {}, char32_t Char = 0) {
    using namespace vel::platform;
    if (Shift.Contains(ssShift)) InjectKey(VK_SHIFT, true);
    if (Shift.Contains(ssCtrl)) InjectKey(VK_CONTROL, true);
    if (Shift.Contains(ssAlt)) InjectKey(VK_MENU, true);
    InjectKey(K, true, Char);
    InjectKey(K, false);
    if (Shift.Contains(ssAlt)) InjectKey(VK_MENU, false);
    if (Shift.Contains(ssCtrl)) InjectKey(VK_CONTROL, false);
    if (Shift.Contains(ssShift)) InjectKey(VK_SHIFT, false);
    ProcessMessages();
  }

  /// A click with modifier keys held (Shift, Ctrl).
  static void ClickWith(vel::platform::TCustomForm* F, int X, int Y, vel::platform::TShiftState Shift) {
    using namespace vel::platform;
    if (Shift.Contains(ssShift)) InjectKey(VK_SHIFT, true);
    if (Shift.Contains(ssCtrl)) InjectKey(VK_CONTROL, true);
    Click(F, X, Y);
    if (Shift.Contains(ssCtrl)) InjectKey(VK_CONTROL, false);
    if (Shift.Contains(ssShift)) InjectKey(VK_SHIFT, false);
    ProcessMessages();
  }

  /// Two clicks at once at the same place: a double click on a window that takes them.
  static void DoubleClick(vel::platform::TCustomForm* F, int X, int Y) {
    using namespace vel::platform;
    const DWORD T = GetTickCount();
    InjectMouseMove(F->Handle(), Point(X, Y), T);
    InjectMouseButton(F->Handle(), TInputButton::Left, true, Point(X, Y), T);
    InjectMouseButton(F->Handle(), TInputButton::Left, false, Point(X, Y), T);
    InjectMouseButton(F->Handle(), TInputButton::Left, true, Point(X, Y), T);
    InjectMouseButton(F->Handle(), TInputButton::Left, false, Point(X, Y), T);
    ProcessMessages();
  }

  /// A drag with the left button from one point to another, in steps.
  static void Drag(vel::platform::TCustomForm* F, vel::platform::TPoint From, vel::platform::TPoint To, int Steps = 4) {
    using namespace vel::platform;
    Press(F, From.X, From.Y);
    for (int I = 1; I <= Steps; ++I)
      InjectMouseMove(F->Handle(), Point(From.X + (To.X - From.X) * I / Steps, From.Y + (To.Y - From.Y) * I / Steps));
    ProcessMessages();
    Release(F, To.X, To.Y);
  }

  /// Turns the wheel over a point (Notches > 0: away from the user).
  static void Wheel(vel::platform::TCustomForm* F, int X, int Y, int Notches) {
    using namespace vel::platform;
    InjectMouseMove(F->Handle(), Point(X, Y));
    InjectMouseWheel(F->Handle(), Point(X, Y), 120 * Notches);
    ProcessMessages();
  }

  /// A point of a control's client area in its form's client coordinates.
  static vel::platform::TPoint At(vel::platform::TControl* C, int X, int Y) {
    vel::platform::TCustomForm* F = C->GetParentForm();
    return F->ScreenToClient(C->ClientToScreen(vel::platform::Point(X, Y)));
  }
  static vel::platform::TPoint Center(vel::platform::TControl* C, const vel::platform::TRect& R) {
    return At(C, (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  }
};

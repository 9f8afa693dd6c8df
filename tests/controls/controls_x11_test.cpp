// Tool buttons, tabs and action shortcuts on a real X server (Xvfb under
// scripts/test), with input from xdotool.
#include <gtest/gtest.h>

#include <string>

#include "support/x11_connect.h"
#include "support/x11_process.h"
#include "velstudio/platform/controls/actnlist.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/tabctrl.h"
#include "velstudio/platform/controls/toolbar.h"

using namespace vel::platform;
using x11test::PumpUntil;
using x11test::Shell;

namespace {

// Skips when no X display is set. TearDown calls DoneApplication because the test's form is owned
// by Application().
class ControlsX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowSystem();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(ConnectX11()) << "DISPLAY is set but does not open";
  }
  void TearDown() override {
    DoneApplication();
    ResetWindowSystem();
  }

  /// xdotool's click on the middle of a control.
  static std::string ClickOn(TControl* C) {
    // ClickOn returns the control's centre in screen coordinates. The trailing space lets several
    // steps be joined into one xdotool command.
    const TPoint P = C->ClientToScreen(Point(C->Width() / 2, C->Height() / 2));
    return "mousemove --sync " + std::to_string(P.X) + " " + std::to_string(P.Y) + " click 1 ";
  }
};

}  // namespace

// The two check buttons are grouped and the first starts down. Clicking the second must release
// the first, clicking the third tab must select it, and Ctrl+D must run the action once.
TEST_F(ControlsX11, ToolButtonsTabsAndShortCutsTakeRealInput) {
  auto* Form = new TForm(Application());
  Form->SetBounds(100, 100, 320, 220);
  auto* Bar = new TToolBar(Form);
  Bar->SetParent(Form);
  TToolButton* Buttons[2];
  for (int I = 0; I < 2; ++I) {
    Buttons[I] = new TToolButton(Form);
    Buttons[I]->SetCaption(I == 0 ? "Arrow" : "Button");
    Buttons[I]->SetStyle(tbsCheck);
    Buttons[I]->SetGrouped(true);
    Buttons[I]->SetLeft(1000);
    Buttons[I]->SetParent(Bar);
  }
  Buttons[0]->SetDown(true);
  auto* Tabs = new TTabControl(Form);
  Tabs->SetParent(Form);
  Tabs->SetBounds(10, 40, 300, 150);
  Tabs->Tabs()->SetCommaText("Standard,Data,Dialogs");
  int TabChanges = 0;
  Tabs->OnChange = [&](TObject*) { ++TabChanges; };
  auto* List = new TActionList(Form);
  auto* Dup = new TAction(Form);
  Dup->SetActionList(List);
  Dup->SetShortCut(TextToShortCut("Ctrl+D"));
  int Runs = 0;
  Dup->OnExecute = [&](TObject*) { ++Runs; };
  Form->Show();
  ASSERT_TRUE(X11WaitExposed(Form->Handle(), 5000));
  ProcessMessages();

  const TRect Tab = Tabs->TabRect(2);
  // TabRect(2) is the "Dialogs" tab. Its centre is turned into screen coordinates for xdotool.
  const TPoint TabAt = Tabs->ClientToScreen(Point((Tab.Left + Tab.Right) / 2, (Tab.Top + Tab.Bottom) / 2));
  // Without a window manager the keyboard follows the pointer, which stays on the form.
  ASSERT_EQ(Shell("xdotool " + ClickOn(Buttons[1]) + "mousemove --sync " + std::to_string(TabAt.X) + " " +
                  std::to_string(TabAt.Y) + " click 1 key --delay 20 ctrl+d"),
            0);
  // The shortcut is the last step of the command, and the checks below rely on the two clicks sent
  // before it having been handled by then.
  ASSERT_TRUE(PumpUntil([&] { return Runs > 0; }));
  EXPECT_TRUE(Buttons[1]->Down());
  EXPECT_FALSE(Buttons[0]->Down()) << "grouped: the other button is released";
  EXPECT_EQ(Tabs->TabIndex(), 2);
  // Only the click on the third tab changes the tab, so OnChange runs once.
  EXPECT_EQ(TabChanges, 1);
  EXPECT_TRUE(Tabs->Focused());
  EXPECT_EQ(Runs, 1);
}

// The design commands on a real X server (Xvfb under scripts/test), in a
// window wired as an application wires it: a stage of controls, a design
// manager and a design center, the default design popup menu, and an action
// list with design actions and their shortcuts. Driven with real X input
// (xdotool): a right click on a control and "Bring to Front" from the menu;
// an alignment chosen in the alignment dialog opened from the menu; Ctrl+C
// and Ctrl+V; then, with a Chinese catalogue in force, the menu and the size
// and scale dialogs. Screenshots of the menu and the three dialogs go to
// out/design_actions/. Skipped without a display.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/window_hook.h"
#include "support/x11_connect.h"
#include "velstudio/console/design_actions.h"
#include "velstudio/console/design_center.h"
#include "velstudio/console/popup_menu.h"
#include "velstudio/console/pos_align_form.h"
#include "velstudio/console/pos_scale_form.h"
#include "velstudio/console/pos_size_form.h"
#include "velstudio/designer/manager.h"
#include "velstudio/designer/sizer.h"
#include "velstudio/platform/backend/x11.h"
#include "velstudio/platform/controls/actnlist.h"
#include "velstudio/platform/controls/clipbrd.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/shortcuts.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/rtl/resources.h"

using namespace vel::platform;
using namespace vel;

namespace {

using Components = std::vector<TComponent*>;

const char* const ChineseCatalogue = R"PO(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

msgctxt "sMenuEdit"
msgid "&Edit"
msgstr "编辑(&E)"

msgctxt "sMenuCopy"
msgid "&Copy"
msgstr "复制(&C)"

msgctxt "sMenuCut"
msgid "&Cut"
msgstr "剪切(&T)"

msgctxt "sMenuPaste"
msgid "&Paste"
msgstr "粘贴(&P)"

msgctxt "sMenuSelAll"
msgid "Select &All"
msgstr "全选(&A)"

msgctxt "sMenuDelSel"
msgid "&Delete"
msgstr "删除(&D)"

msgctxt "sMenuControl"
msgid "&Control"
msgstr "控件(&C)"

msgctxt "sMenuBringToFront"
msgid "&Bring to Front"
msgstr "移到最前(&B)"

msgctxt "sMenuSendToBack"
msgid "&Send to Back"
msgstr "移到最后(&S)"

msgctxt "sMenuFlipChildren"
msgid "&Flip Children"
msgstr "镜像子控件(&F)"

msgctxt "sMenuFlipChildrenAll"
msgid "&All"
msgstr "全部(&A)"

msgctxt "sMenuFlipChildrenSelected"
msgid "&Selected"
msgstr "选中者(&S)"

msgctxt "sMenuPosition"
msgid "&Position"
msgstr "位置(&P)"

msgctxt "sMenuPositionAlign"
msgid "&Align..."
msgstr "对齐(&A)..."

msgctxt "sMenuPositionSize"
msgid "&Size..."
msgstr "尺寸(&S)..."

msgctxt "sMenuPositionScale"
msgid "Scal&e..."
msgstr "缩放(&E)..."

msgctxt "TDialogPos.OKBtn.Caption"
msgid "&OK"
msgstr "确定(&O)"

msgctxt "TDialogPos.CancelBtn.Caption"
msgid "&Cancel"
msgstr "取消(&C)"

msgctxt "TDialogPosSize.Caption"
msgid "Size"
msgstr "尺寸"

msgctxt "TDialogPosSize.RadioGroupWidth.Caption"
msgid "Width:"
msgstr "宽度:"

msgctxt "TDialogPosSize.RadioGroupWidth.Items"
msgid ""
"&No Change\n"
"&Shrink to Smallest\n"
"&Grow to Largest\n"
"&Width:"
msgstr ""
"不变(&N)\n"
"缩至最小(&S)\n"
"扩至最大(&G)\n"
"宽度(&W):"

msgctxt "TDialogPosSize.RadioGroupHeight.Caption"
msgid "Height:"
msgstr "高度:"

msgctxt "TDialogPosSize.RadioGroupHeight.Items"
msgid ""
"&No Change\n"
"Shrin&k to Smallest\n"
"Grow to &Largest\n"
"&Height:"
msgstr ""
"不变(&N)\n"
"缩至最小(&K)\n"
"扩至最大(&L)\n"
"高度(&H):"

msgctxt "TDialogPosScale.Caption"
msgid "Scale"
msgstr "缩放"

msgctxt "TDialogPosScale.Label1.Caption"
msgid "&Scaling factor:"
msgstr "缩放比例(&S):"
)PO";

class DesignActionsOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowSystem();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(ConnectX11()) << "DISPLAY is set but does not open";
    Application()->SetShowHint(false);
    Build();
  }
  void TearDown() override {
    Ticker.reset();
    ClearStringTranslation(HInstance());
    // The dialogs outlive the application; their windows go with the window system.
    delete DialogPosAlign();
    delete DialogPosSize();
    delete DialogPosScale();
    DoneApplication();
    ResetWindowSystem();
  }

  /// The window an application would make: a stage of controls; a manager, a
  /// center and the default design popup menu; an action list holding design
  /// actions with their shortcuts.
  void Build() {
    Form = new TForm(Application());
    Form->SetName("DesignForm");
    Form->SetCaption("velstudio-design-actions");
    Form->SetBounds(40, 40, 560, 420);
    Stage = new TPanel(Form);
    Stage->SetName("Stage");
    Stage->SetParent(Form);
    Stage->SetBounds(8, 8, 544, 404);
    Stage->SetCaption("");
    Button1 = NewControl<TButton>("Button1", 30, 30, 110, 30);
    Button2 = NewControl<TButton>("Button2", 90, 45, 110, 30);  // lies over Button1's right half
    Edit1 = NewControl<TEdit>("Edit1", 300, 30, 140, 24);
    Panel1 = NewControl<TPanel>("Panel1", 30, 150, 240, 150);

    Manager = new TVelDesignManager(Form);
    Manager->SetDesignStage(Stage);
    Menu = new TVelDefDesignCompPopupMenu(Form);
    Center = new TVelDesignCenter(Form);
    Center->SetDesignManager(Manager);
    Center->SetDesignPopupMenu(Menu);
    Actions = new TActionList(Form);
    auto Add = [&](TVelDesignAction* A, WORD Key) {
      A->SetConsoleCenter(Center);
      A->SetActionList(Actions);
      A->SetShortCut(ShortCut(Key, {ssCtrl}));
    };
    Add(new TVelDesignEditCopy(Form), 'C');
    Add(new TVelDesignEditPaste(Form), 'V');
    Add(new TVelDesignEditCut(Form), 'X');
    Manager->SetIsDesigning(true);
    Form->Show();
    ASSERT_TRUE(X11WaitExposed(Form->Handle(), 5000));
    Application()->ProcessMessages();
  }
  template <class T>
  T* NewControl(const char* Name, int X, int Y, int W, int H) {
    auto* C = new T(Stage);
    C->SetName(Name);
    C->SetParent(Stage);
    C->SetBounds(X, Y, W, H);
    return C;
  }

  static bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs = 5000) {
    const DWORD Start = GetTickCount();
    for (;;) {
      Application()->ProcessMessages();
      if (Done()) return true;
      if (int(GetTickCount() - Start) > TimeoutMs) return false;
      Backend().WaitEvents(20);
    }
  }
  static void Settle(int Ms = 300) {
    PumpUntil([] { return false; }, Ms);
  }
  static void Run(const std::string& Cmd) { ASSERT_EQ(std::system(Cmd.c_str()), 0) << Cmd; }
  /// Moves the real pointer to a screen point and clicks there with Button
  /// (1 left, 3 right). The pointer leaves first: a synchronous move waits
  /// for the pointer to move.
  static void RealClickAt(TPoint S, int Button = 1) {
    Run("xdotool mousemove --sync 0 0 mousemove --sync " + std::to_string(S.X) + " " + std::to_string(S.Y) + " click " +
        std::to_string(Button));
  }
  static void RealClick(const TControl* C, TPoint P, int Button = 1) { RealClickAt(C->ClientToScreen(P), Button); }
  static void RealClickMiddle(const TControl* C) { RealClick(C, Point(C->Width() / 2, C->Height() / 2)); }
  /// Clicks a menu item where the shown menu lists it.
  void RealClickItem(const TMenuItem* Item) {
    ASSERT_NE(Menu->ItemWindow(Item), nullptr) << Item->Caption() << " is not shown";
    const TRect R = Menu->ItemScreenRect(Item);
    RealClickAt(Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
  }
  /// Opens the sub-menu Parent (a top item) and then clicks its sub-item Index.
  void RealChoose(const std::string& Parent, int Index) {
    TMenuItem* Top = Menu->Items()->Find(Parent);
    ASSERT_NE(Top, nullptr) << Parent;
    RealClickItem(Top);
    ASSERT_TRUE(PumpUntil([&] { return Menu->ItemWindow(Top->Items(Index)) != nullptr; })) << Parent;
    RealClickItem(Top->Items(Index));
  }

  /// Runs Steps in turn while the modal loop that the next command starts
  /// waits: a timer on the form (whose window procedure the test hooks)
  /// ticks every 40 ms and each tick asks the next step, which answers false
  /// to be asked again at the next tick.
  void DriveModal(std::vector<std::function<bool()>> Steps) {
    auto Start = GetTickCount();
    std::size_t Next = 0;
    Ticker = std::make_unique<ScopedHook>(
        Form->Handle(), [Steps = std::move(Steps), Start, Next, Busy = false](TMessage& M) mutable {
          if (M.Msg != WM_TIMER || M.WParam != TickerId) return false;
          if (Busy || Next >= Steps.size()) return true;
          Busy = true;  // a step that handles messages itself is not asked again meanwhile
          if (int(GetTickCount() - Start) > 20000) {
            ADD_FAILURE() << "the modal steps took too long at step " << Next;
            if (TCustomForm* Dialog = Modal()) Dialog->SetModalResult(mrCancel);
            Next = Steps.size();
          } else if (Steps[Next]()) {
            ++Next;
          }
          Busy = false;
          return true;
        });
    SetTimer(Form->Handle(), TickerId, 40);
  }
  void DriveModalDone() {
    KillTimer(Form->Handle(), TickerId);
    Ticker.reset();
  }
  static TCustomForm* Modal() {
    for (int I = 0; I < Screen()->FormCount(); ++I)
      if (Screen()->Forms(I)->Modal()) return Screen()->Forms(I);
    return nullptr;
  }
  /// A step: the modal dialog is shown and exposed.
  static std::function<bool()> WhenShown(TCustomForm* Dialog) {
    return [Dialog] { return Dialog->Modal() && Dialog->Showing() && X11WaitExposed(Dialog->Handle(), 5000); };
  }
  /// A step that runs Action once.
  static std::function<bool()> Do(std::function<void()> Action) {
    return [Action] {
      Action();
      return true;
    };
  }
  /// A step: waits until Condition holds.
  static std::function<bool()> Until(std::function<bool()> Condition) { return Condition; }

  static std::filesystem::path OutDir() {
    const std::filesystem::path Dir = std::filesystem::path(VEL_OUT_DIR) / "design_actions";
    std::filesystem::create_directories(Dir);
    return Dir;
  }
  /// Saves what the X server shows for a top-level window and checks it
  /// against what was painted.
  static void Capture(HWND Top, const std::string& Name) {
    UpdateWindow(Top);
    cairo_surface_t* Shown = X11CaptureWindow(Top);
    ASSERT_NE(Shown, nullptr) << Name;
    EXPECT_EQ(cairo_surface_write_to_png(Shown, (OutDir() / Name).string().c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_t* Painted = GetWindowImage(Top);
    ASSERT_NE(Painted, nullptr);
    cairo_surface_flush(Painted);
    cairo_surface_flush(Shown);
    const int W = cairo_image_surface_get_width(Shown), H = cairo_image_surface_get_height(Shown);
    ASSERT_EQ(W, cairo_image_surface_get_width(Painted)) << Name;
    ASSERT_EQ(H, cairo_image_surface_get_height(Painted)) << Name;
    int Different = 0;
    for (int Y = 0; Y < H; ++Y) {
      const auto* A = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(Shown) +
                                                             Y * cairo_image_surface_get_stride(Shown));
      const auto* B = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(Painted) +
                                                             Y * cairo_image_surface_get_stride(Painted));
      for (int X = 0; X < W; ++X) Different += (A[X] & 0xFFFFFF) != (B[X] & 0xFFFFFF);
    }
    EXPECT_EQ(Different, 0) << Name << ": the X server shows what was painted";
    cairo_surface_destroy(Shown);
  }
  /// The windowed controls of the stage bottom to top, the library's own left out.
  std::vector<TControl*> StageOrder() const {
    std::vector<TControl*> R;
    for (int I = 0; I < Stage->ControlCount(); ++I)
      if (auto* W = dynamic_cast<TWinControl*>(Stage->Controls(I)); W && !IsVelDesignCtrl(W)) R.push_back(W);
    return R;
  }
  static Components Items(const TComponentList* L) {
    Components R;
    for (int I = 0; I < L->Count(); ++I) R.push_back(L->Items(I));
    return R;
  }
  static int IndexOf(const std::vector<TControl*>& L, const TControl* C) {
    for (std::size_t I = 0; I < L.size(); ++I)
      if (L[I] == C) return int(I);
    return -1;
  }

  TForm* Form = nullptr;
  TPanel* Stage = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TEdit* Edit1 = nullptr;
  TPanel* Panel1 = nullptr;
  TVelDesignManager* Manager = nullptr;
  TVelDefDesignCompPopupMenu* Menu = nullptr;
  TVelDesignCenter* Center = nullptr;
  TActionList* Actions = nullptr;
  static constexpr UINT_PTR TickerId = 77;
  std::unique_ptr<ScopedHook> Ticker;
};

TEST_F(DesignActionsOnX11, MenuDialogsAndShortcutsThroughRealInput) {
  // A right click on Button1 (where Button2 does not cover it): the menu
  // opens for it; "Bring to Front" lifts it above Button2.
  ASSERT_LT(IndexOf(StageOrder(), Button1), IndexOf(StageOrder(), Button2));
  RealClick(Button1, Point(20, 15), 3);
  ASSERT_TRUE(PumpUntil([&] { return Menu->IsShown(); })) << "the design menu opens";
  EXPECT_EQ(Items(Center->SelCompList()), Components{Button1});
  EXPECT_EQ(Menu->PopupComponent(), Button1);
  Settle(200);
  Capture(Menu->MenuWindow(), "menu.png");
  TMenuItem* Control = Menu->Items()->Find("&Control");
  ASSERT_NE(Control, nullptr);
  RealClickItem(Control);
  ASSERT_TRUE(PumpUntil([&] { return Menu->ItemWindow(Control->Items(0)) != nullptr; }));
  Settle(200);
  Capture(Menu->ItemWindow(Control->Items(0)), "menu_control.png");
  RealClickItem(Control->Items(0));  // &Bring to Front
  ASSERT_TRUE(PumpUntil([&] { return IndexOf(StageOrder(), Button1) > IndexOf(StageOrder(), Button2); }))
      << "Button1 comes to the front";
  EXPECT_FALSE(Menu->IsShown());
  EXPECT_TRUE(Center->Dirty());
  Settle(200);
  Capture(Form->Handle(), "form_button1_in_front.png");

  // Both buttons selected (Shift adds); from the menu of Button2's sizer,
  // Position > Align... opens the alignment dialog; left sides and bottom
  // sides are chosen with the mouse, then OK.
  RealClick(Button2, Point(100, 20));
  ASSERT_TRUE(PumpUntil([&] { return Items(Center->SelCompList()) == Components{Button2}; }));
  Run("xdotool keydown shift");
  RealClick(Button1, Point(20, 15));
  Run("xdotool keyup shift");
  ASSERT_TRUE(PumpUntil([&] { return Center->SelCompList()->Count() == 2; }));
  Settle(int(GetDoubleClickTime()) + 100);
  RealClick(Button2, Point(100, 20), 3);
  ASSERT_TRUE(PumpUntil([&] { return Menu->IsShown(); }));
  EXPECT_EQ(Center->SelCompList()->Count(), 2) << "a right click on a sizer keeps the selection";
  TDialogPosAlign* Dialog = DialogPosAlign();
  DriveModal({WhenShown(Dialog), Do([&] { RealClickMiddle(Dialog->RadioGroupHorizontal()->Buttons(1)); }),
              Until([&] { return Dialog->RadioGroupHorizontal()->ItemIndex() == 1; }),
              Do([&] { RealClickMiddle(Dialog->RadioGroupVertical()->Buttons(3)); }),
              Until([&] { return Dialog->RadioGroupVertical()->ItemIndex() == 3; }),
              Do([&] { Capture(Dialog->Handle(), "dialog_align.png"); }),
              Do([&] { RealClickMiddle(Dialog->OKBtn()); })});
  RealChoose("&Position", 0);  // &Align...
  ASSERT_TRUE(PumpUntil([&] { return Button1->Left() == Button2->Left(); })) << "left sides aligned";
  DriveModalDone();
  EXPECT_EQ(Modal(), nullptr);
  EXPECT_EQ(Button1->BoundsRect().Bottom, Button2->BoundsRect().Bottom) << "bottom sides aligned";
  EXPECT_EQ(Button2->BoundsRect(), (TRect{30, 45, 140, 75}));
  EXPECT_EQ(Button1->BoundsRect(), (TRect{30, 45, 140, 75}));

  // Ctrl+C and Ctrl+V through the form's action list copy the selected edit
  // and paste a second one beside it.
  Settle(int(GetDoubleClickTime()) + 100);
  RealClickMiddle(Edit1);
  ASSERT_TRUE(PumpUntil([&] { return Items(Center->SelCompList()) == Components{Edit1}; }));
  const int Before = Stage->ComponentCount();
  Run("xdotool key ctrl+c");
  ASSERT_TRUE(PumpUntil([&] { return Clipboard()->AsText().find("object Edit1: TEdit") != std::string::npos; }));
  Run("xdotool key ctrl+v");
  ASSERT_TRUE(PumpUntil([&] { return Stage->ComponentCount() == Before + 1; })) << "pasted";
  TEdit* Pasted = nullptr;
  for (int I = 0; I < Stage->ComponentCount(); ++I)
    if (auto* E = dynamic_cast<TEdit*>(Stage->Components(I)); E && E != Edit1) Pasted = E;
  ASSERT_NE(Pasted, nullptr);
  EXPECT_EQ(Pasted->BoundsRect(), (TRect{304, 34, 444, 58}));
  EXPECT_EQ(Pasted->Parent(), Stage);
  Settle(200);
  Capture(Form->Handle(), "form_after_paste.png");

  // In Chinese: the menu, and the size and scale dialogs opened from it.
  const std::filesystem::path Po = std::filesystem::temp_directory_path() / "velstudio_design_actions_zh.po";
  std::ofstream(Po) << ChineseCatalogue;
  LoadStringTranslation(HInstance(), Po.string());
  std::filesystem::remove(Po);
  Settle(int(GetDoubleClickTime()) + 100);
  RealClick(Button1, Point(20, 15));
  ASSERT_TRUE(PumpUntil([&] { return Items(Center->SelCompList()) == Components{Button1}; }));
  Settle(int(GetDoubleClickTime()) + 100);
  RealClick(Button1, Point(20, 15), 3);
  ASSERT_TRUE(PumpUntil([&] { return Menu->IsShown(); }));
  Settle(200);
  Capture(Menu->MenuWindow(), "menu_zh.png");
  TMenuItem* Position = Menu->Items()->Find("位置(&P)");
  ASSERT_NE(Position, nullptr) << "the top items are translated";
  RealClickItem(Position);
  ASSERT_TRUE(PumpUntil([&] { return Menu->ItemWindow(Position->Items(1)) != nullptr; }));
  EXPECT_EQ(Position->Items(1)->Caption(), "尺寸(&S)...");
  Settle(200);
  Capture(Menu->ItemWindow(Position->Items(0)), "menu_position_zh.png");

  TDialogPosSize* SizeDialog = DialogPosSize();
  DriveModal(
      {WhenShown(SizeDialog), Do([&] { RealClickMiddle(SizeDialog->RadioGroupWidth()->Buttons(3)); }),
       Until([&] { return SizeDialog->RadioGroupWidth()->ItemIndex() == 3; }),
       Do([&] { RealClickMiddle(SizeDialog->EditWidth()); }), Until([&] { return SizeDialog->EditWidth()->Focused(); }),
       Do([&] { Run("xdotool type --delay 30 ' 150'"); }),
       Until([&] { return SizeDialog->EditWidth()->Text() == " 150"; }),
       Do([&] { Capture(SizeDialog->Handle(), "dialog_size_zh.png"); }), Do([&] { Run("xdotool key Return"); })});
  RealClickItem(Position->Items(1));  // 尺寸(&S)...
  ASSERT_TRUE(PumpUntil([&] { return Button1->Width() == 150; })) << "the typed width, blank first";
  DriveModalDone();
  EXPECT_EQ(SizeDialog->Caption(), "尺寸");

  Settle(int(GetDoubleClickTime()) + 100);
  RealClick(Button1, Point(20, 15), 3);
  ASSERT_TRUE(PumpUntil([&] { return Menu->IsShown(); }));
  TDialogPosScale* ScaleDialog = DialogPosScale();
  ScaleDialog->RBtnAll()->Show();  // as a program may: the scope buttons in Chinese
  ScaleDialog->RBtnSelected()->Show();
  DriveModal({WhenShown(ScaleDialog), Until([&] { return ScaleDialog->EditScaleFactor()->Text() == "100"; }),
              Do([&] { Capture(ScaleDialog->Handle(), "dialog_scale_zh.png"); }),
              Do([&] { Run("xdotool key Escape"); })});
  RealChoose("位置(&P)", 2);  // 缩放(&E)...
  ASSERT_TRUE(PumpUntil([&] { return !ScaleDialog->Visible() && Modal() == nullptr; }));
  DriveModalDone();
  EXPECT_EQ(Button1->Width(), 150) << "cancelled: nothing scaled";
  EXPECT_EQ(ScaleDialog->Caption(), "缩放");
}

}  // namespace

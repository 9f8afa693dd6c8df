// The palette, the design stage and the component tree joined by a design
// center on a real X server (Xvfb under scripts/test), driven with real X
// input (xdotool): a palette click and a click on the stage insert a control
// that is selected on the stage and in the tree; Ctrl+clicks in the tree give
// two controls sizers; F2, typing and Enter rename a node's component; the
// tree reorders. What the X server shows must be what was painted. Skipped
// without a display.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/palette_support.h"
#include "support/x11_connect.h"
#include "velstudio/console/design_center.h"
#include "velstudio/designer/manager.h"
#include "velstudio/designer/sizer.h"
#include "velstudio/inspector/obj_inspect.h"
#include "velstudio/palette/VelClassesMan.h"
#include "velstudio/palette/comp_tree_view.h"
#include "velstudio/platform/backend/x11.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/gfx/colors.h"
#include "velstudio/platform/rtl/resources.h"

using namespace vel::platform;
using namespace vel;

namespace {

class ConsoleOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowSystem();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(ConnectX11()) << "DISPLAY is set but does not open";
    Application()->SetShowHint(false);
    Build();
  }
  void TearDown() override {
    DoneApplication();
    ResetWindowSystem();
  }

  /// Tabs and the palette on top, the tree at the left, the stage in the middle, the inspector at the right.
  void Build() {
    Form = new TForm(Application());
    Form->SetCaption("velstudio-palette");
    Form->SetBounds(40, 40, 1160, 560);
    Images = new TVelClassesImageList(Form);
    auto Icon = [&](TColor Face) {
      TBitmap B(24, 24);
      TCanvas* C = B.Canvas();
      C->Brush()->SetColor(clFuchsia);
      C->FillRect(Rect(0, 0, 24, 24));
      C->Brush()->SetColor(Face);
      C->Pen()->SetColor(clBlack);
      C->Rectangle(3, 3, 21, 21);
      B.SetTransparent(true);
      return Images->Add(&B, nullptr);
    };
    Icon(clBlack);  // the deselector's
    Classes.SetImages(Images);
    Classes.AddClass(TButton::StaticClass(), "Standard", Icon(clRed));
    Classes.AddClass(TEdit::StaticClass(), "Standard", Icon(clLime));
    Classes.AddClass(TLabel::StaticClass(), "Standard", Icon(clYellow));
    Classes.AddClass(TPanel::StaticClass(), "Containers", Icon(clBlue));

    Tabs = new TVelCompPalleteTab(Form);
    Tabs->SetParent(Form);
    Tabs->SetBounds(0, 0, 900, 26);
    Palette = new TVelCompPalleteToolBar(Form);
    Palette->SetAlign(alNone);
    Palette->SetParent(Form);
    Palette->SetBounds(0, 26, 900, 34);
    Palette->SetClassList(&Classes);
    Tabs->SetPalleteToolBar(Palette);
    Tabs->Refresh();
    Tabs->UpdateToolBarPallete();

    Tree = new TVelCompTreeView(Form);
    Tree->SetParent(Form);
    Tree->SetBounds(0, 64, 220, 490);
    Tree->SetClassList(&Classes);
    Stage = new TPanel(Form);
    Stage->SetName("Stage");
    Stage->SetParent(Form);
    Stage->SetBounds(230, 64, 660, 490);
    Button1 = new TButton(Stage);
    Button1->SetName("Button1");
    Button1->SetParent(Stage);
    Button1->SetBounds(20, 20, 90, 26);
    Panel1 = new TPanel(Stage);
    Panel1->SetName("Panel1");
    Panel1->SetParent(Stage);
    Panel1->SetBounds(20, 80, 260, 160);

    Inspector = new TWynObjInspector(Form);
    Inspector->SetParent(Form);
    Inspector->SetBounds(900, 64, 250, 490);
    Inspector->SetOwnerComponent(Stage);

    Manager = new TVelDesignManager(Stage);
    Center = new TVelDesignCenter(Form);
    Center->SetObjInspector(Inspector);
    Center->SetDesignManager(Manager);
    Center->SetCompTreeView(Tree);
    Center->SetCompPalleteToolBar(Palette);
    Manager->SetIsDesigning(true);
    Form->Show();
    ASSERT_TRUE(X11WaitExposed(Form->Handle(), 5000));
    Application()->ProcessMessages();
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
  /// Lets everything that is queued run for a while.
  static void Settle(int Ms = 300) {
    PumpUntil([] { return false; }, Ms);
  }
  static void Run(const std::string& Cmd) { ASSERT_EQ(std::system(Cmd.c_str()), 0) << Cmd; }
  /// Moves the real pointer to a point of a control and clicks there. The
  /// pointer leaves first: a synchronous move waits for the pointer to move.
  static void RealClick(const TControl* C, TPoint P) {
    const TPoint S = C->ClientToScreen(P);
    Run("xdotool mousemove --sync 0 0 mousemove --sync " + std::to_string(S.X) + " " + std::to_string(S.Y) +
        " click 1");
  }
  static void RealClickMiddle(const TControl* C) { RealClick(C, Point(C->Width() / 2, C->Height() / 2)); }
  void RealClickNode(const TComponent* C) {
    TTreeNode* N = Tree->FindComponentNode(C);
    ASSERT_NE(N, nullptr);
    N->MakeVisible();
    Application()->ProcessMessages();
    const TRect R = N->DisplayRect(true);
    RealClick(Tree, Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
  }

  std::vector<TComponent*> Sized() const {
    std::vector<TComponent*> R;
    const TVelSizerList* L = Manager->Sizers();
    for (int I = 0; I < L->Count(); ++I)
      if (const TVelSizer* S = L->GetSizers(I); S && S->Control()) R.push_back(S->Control());
    return R;
  }
  std::vector<TComponent*> TreeSelection() const {
    std::vector<TComponent*> R;
    for (int I = 0; I < Tree->SelectionCount(); ++I) R.push_back(static_cast<TComponent*>(Tree->Selections(I)->Data()));
    return R;
  }
  static std::vector<TComponent*> Items(const TComponentList* L) {
    std::vector<TComponent*> R;
    for (int I = 0; I < L->Count(); ++I) R.push_back(L->Items(I));
    return R;
  }
  static std::uint32_t PixelAt(cairo_surface_t* S, TPoint P) {
    cairo_surface_flush(S);
    const unsigned char* Row = cairo_image_surface_get_data(S) + P.Y * cairo_image_surface_get_stride(S);
    return reinterpret_cast<const std::uint32_t*>(Row)[P.X] & 0xFFFFFF;
  }
  /// The pixels in which two images differ.
  static int Differences(cairo_surface_t* A, cairo_surface_t* B) {
    const int W = cairo_image_surface_get_width(A), H = cairo_image_surface_get_height(A);
    if (W != cairo_image_surface_get_width(B) || H != cairo_image_surface_get_height(B)) return W * H;
    int N = 0;
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) N += PixelAt(A, Point(X, Y)) != PixelAt(B, Point(X, Y));
    return N;
  }
  /// Captures the window as the X server shows it, saves it and checks it against what was painted.
  void CaptureAndSave(const std::string& Name) {
    Settle();
    cairo_surface_t* Shown = X11CaptureWindow(Form->Handle());
    ASSERT_NE(Shown, nullptr);
    const std::filesystem::path Dir = std::filesystem::current_path() / "test-output";
    std::filesystem::create_directories(Dir);
    cairo_surface_write_to_png(Shown, (Dir / Name).string().c_str());
    EXPECT_EQ(Differences(Shown, GetWindowImage(Form->Handle())), 0) << "the X server shows what was painted";
    cairo_surface_destroy(Shown);
  }

  TForm* Form = nullptr;
  TVelClassesImageList* Images = nullptr;
  TVelDesignClassList Classes;
  TVelCompPalleteTab* Tabs = nullptr;
  TVelCompPalleteToolBar* Palette = nullptr;
  TVelCompTreeView* Tree = nullptr;
  TWynObjInspector* Inspector = nullptr;
  TPanel* Stage = nullptr;
  TButton* Button1 = nullptr;
  TPanel* Panel1 = nullptr;
  TVelDesignManager* Manager = nullptr;
  TVelDesignCenter* Center = nullptr;
};

TEST_F(ConsoleOnX11, InsertSelectRenameAndReorderThroughThePaletteAndTheTree) {
  ASSERT_EQ(Tabs->Tabs()->CommaText(), "Standard,Containers");
  ASSERT_EQ(Palette->ButtonCount(), 4) << "the deselector and three classes";

  // A palette click arms TButton; a click on the stage inserts one there.
  RealClickMiddle(PaletteButtonOf(Palette, TButton::StaticClass()));
  ASSERT_TRUE(PumpUntil([&] { return Palette->GetCurrClass() == TButton::StaticClass(); }));
  CaptureAndSave("console_palette_armed.png");
  const int Before = Stage->ComponentCount();
  RealClick(Stage, Point(400, 60));
  ASSERT_TRUE(PumpUntil([&] { return Stage->ComponentCount() > Before && Palette->GetCurrClass() == nullptr; }));
  Settle();
  TButton* New = nullptr;
  for (int I = 0; I < Stage->ComponentCount(); ++I)
    if (auto* B = dynamic_cast<TButton*>(Stage->Components(I)); B && B != Button1) New = B;
  ASSERT_NE(New, nullptr);
  EXPECT_EQ(New->Name(), "Button2") << "a unique name";
  EXPECT_EQ(New->Parent(), Stage);
  EXPECT_EQ(New->Left(), 400);
  EXPECT_EQ(New->Top(), 60);
  EXPECT_TRUE(Palette->GetDeselector()->Down()) << "the palette is back to no class";
  EXPECT_EQ(Sized(), std::vector<TComponent*>{New}) << "selected on the stage";
  EXPECT_EQ(Items(Center->SelCompList()), std::vector<TComponent*>{New});
  ASSERT_NE(Tree->FindComponentNode(New), nullptr) << "in the tree";
  EXPECT_EQ(TreeSelection(), std::vector<TComponent*>{New}) << "selected in the tree";
  ASSERT_EQ(Inspector->GetActiveComponents()->Count(), 1);
  EXPECT_EQ(Inspector->GetActiveComponents()->Items(0), New) << "shown in the inspector";
  std::string NameRow = "<no row>";
  for (int I = 0; I < Inspector->Strings()->Count(); ++I)
    if (Trim(Inspector->Strings()->Keys(I)) == "Name") NameRow = Inspector->Strings()->ValueFromIndex(I);
  EXPECT_EQ(NameRow, "Button2");
  CaptureAndSave("console_inserted.png");

  // Two nodes with Ctrl: both controls get sizers.
  RealClickNode(Button1);
  ASSERT_TRUE(PumpUntil([&] { return Sized() == std::vector<TComponent*>{Button1}; }));
  Run("xdotool keydown ctrl");
  RealClickNode(New);
  Run("xdotool keyup ctrl");
  ASSERT_TRUE(PumpUntil([&] { return Sized().size() == 2; }));
  EXPECT_EQ(Sized(), (std::vector<TComponent*>{Button1, New}));
  EXPECT_EQ(TreeSelection(), (std::vector<TComponent*>{Button1, New}));
  CaptureAndSave("console_tree_two_selected.png");

  // F2, typing and Enter rename the node's component. The click waits past
  // the double-click time: the last click was on the same node.
  Settle(int(GetDoubleClickTime()) + 100);
  RealClickNode(New);
  ASSERT_TRUE(PumpUntil([&] { return Sized() == std::vector<TComponent*>{New}; }));
  ASSERT_TRUE(PumpUntil([&] { return Tree->Focused(); })) << "the tree keeps the keyboard";
  Run("xdotool key F2");
  ASSERT_TRUE(PumpUntil([&] { return Tree->IsEditing(); }));
  Run("xdotool key ctrl+a");
  Run("xdotool type --delay 30 OkButton");
  Run("xdotool key Return");
  ASSERT_TRUE(PumpUntil([&] { return !Tree->IsEditing(); }));
  EXPECT_EQ(New->Name(), "OkButton");
  EXPECT_EQ(Tree->FindComponentNode(New)->Text(), "OkButton");
  EXPECT_TRUE(Center->Dirty());

  // The tree reorders: two places up, past the design manager (a component
  // of the stage without a node) and Panel1.
  auto OwnedControls = [&] {
    std::vector<TComponent*> R;
    for (int I = 0; I < Stage->ComponentCount(); ++I)
      if (dynamic_cast<TControl*>(Stage->Components(I))) R.push_back(Stage->Components(I));
    return R;
  };
  ASSERT_EQ(OwnedControls(), (std::vector<TComponent*>{Button1, Panel1, New}));
  Tree->MoveSelCompIndexesUp(2);
  EXPECT_EQ(OwnedControls(), (std::vector<TComponent*>{Button1, New, Panel1}));
  std::vector<std::string> Shown;
  for (int I = 0; I < Tree->Items()->Count(); ++I) Shown.push_back(Tree->Items()->Item(I)->Text());
  EXPECT_EQ(Shown, (std::vector<std::string>{"Stage", "Button1", "OkButton", "Panel1"}));
  EXPECT_EQ(TreeSelection(), std::vector<TComponent*>{New}) << "the selection is kept";
  CaptureAndSave("console_tree_renamed_reordered.png");

  // The other tab shows the other page.
  const TRect R = Tabs->TabRect(1);
  RealClick(Tabs, Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
  ASSERT_TRUE(PumpUntil([&] { return Palette->Pallete() == "Containers"; }));
  EXPECT_EQ(Palette->ButtonCount(), 2);
}

}  // namespace

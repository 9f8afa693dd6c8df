// The object inspector beside a design stage on a real X server (Xvfb under
// scripts/test), wired through a design center and a design manager as an
// application wires them, and driven with real X input (xdotool): a control
// selected on the stage, its caption typed, an enumeration picked from the
// drop-down list, a set expanded and an element switched on, the column line
// dragged. Screenshots of each step go to out/inspector/. Skipped without a
// display.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "support/inspector_translation.h"
#include "support/x11_connect.h"
#include "velstudio/console/design_center.h"
#include "velstudio/designer/manager.h"
#include "velstudio/designer/sizer.h"
#include "velstudio/inspector/ObjInspect.h"
#include "velstudio/platform/backend/x11.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/gfx/colors.h"

using namespace vel::platform;
using namespace vel;

namespace {

class InspectorOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowSystem();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(ConnectX11()) << "DISPLAY is set but does not open";
    Application()->SetShowHint(false);

    // The window an application would make: a stage of controls, the inspector beside it, a center joining them.
    Form = new TForm(Application());
    Form->SetName("DesignForm");
    Form->SetCaption("velstudio-inspector");
    Form->SetBounds(40, 40, 760, 520);
    Stage = new TPanel(Form);
    Stage->SetName("Stage");
    Stage->SetParent(Form);
    Stage->SetBounds(8, 8, 420, 500);
    Stage->SetCaption("");
    Button = new TButton(Stage);
    Button->SetName("Button1");
    Button->SetParent(Stage);
    Button->SetBounds(40, 60, 120, 32);
    auto* Other = new TButton(Stage);
    Other->SetName("Button2");
    Other->SetParent(Stage);
    Other->SetBounds(40, 140, 120, 32);
    Inspector = new TVelObjInspector(Form);
    Inspector->SetName("Inspector");
    Inspector->SetParent(Form);
    Inspector->SetBounds(436, 8, 316, 500);
    Inspector->SetOwnerComponent(Stage);
    Manager = new TVelDesignManager(Form);
    Manager->SetDesignStage(Stage);
    Center = new TVelDesignCenter(Form);
    Center->SetDesignManager(Manager);
    Center->SetObjInspector(Inspector);
    Manager->SetIsDesigning(true);
    Application()->OnException = [this](TObject*, const Exception& E) { Errors.push_back(E.Message()); };
    Form->Show();
    ASSERT_TRUE(X11WaitExposed(Form->Handle(), 5000));
    Application()->ProcessMessages();
  }
  void TearDown() override {
    DoneApplication();
    ResetWindowSystem();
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
  static void Settle() {
    PumpUntil([] { return false; }, 250);
  }
  static void Xdo(const std::string& Args) {
    const std::string Cmd = "xdotool " + Args;
    ASSERT_EQ(std::system(Cmd.c_str()), 0) << Cmd;
  }
  static std::string At(TControl* C, TPoint P) {
    const TPoint S = C->ClientToScreen(P);
    return std::to_string(S.X) + " " + std::to_string(S.Y);
  }
  static void RealClick(TControl* C, TPoint P, int Times = 1) {
    Xdo("mousemove --sync " + At(C, P) + " click --repeat " + std::to_string(Times) + " --delay 60 1");
  }
  static TPoint Mid(const TRect& R) { return Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }

  int RowOf(const std::string& Label) const {
    TValueListStrings* Rows = Inspector->Strings();
    for (int I = 0; I < Rows->Count(); ++I) {
      std::string K = Trim(Rows->Keys(I));
      if (!K.empty() && (K[0] == '+' || K[0] == '-')) K = Trim(K.substr(1));
      if (K == Label) return I;
    }
    return -1;
  }
  /// Scrolls the row into view and gives the middle of one of its cells.
  TPoint CellMid(int Col, int Row) {
    if (Row < Inspector->TopRow() || Row >= Inspector->TopRow() + Inspector->VisibleRowCount())
      Inspector->SetTopRow(Row - 2);
    Application()->ProcessMessages();
    return Mid(Inspector->CellRect(Col, Row));
  }
  /// Clicks a row's value, opens its drop-down list and clicks the entry.
  void PickFromList(const std::string& Label, const std::string& Entry) {
    const int R = RowOf(Label);
    ASSERT_GE(R, 0) << Label;
    RealClick(Inspector, CellMid(1, R));
    ASSERT_TRUE(PumpUntil([&] { return Inspector->Row() == R && Inspector->EditorMode(); })) << Label;
    TInplaceEdit* E = Inspector->InplaceEditor();
    ASSERT_EQ(E->EditStyle(), esPickList);
    RealClick(E, Mid(E->EditButtonRect()));
    ASSERT_TRUE(PumpUntil([&] { return E->DroppedDown(); }));
    TCustomControl* List = E->ListWindow();
    ASSERT_TRUE(X11WaitExposed(List->Handle(), 5000));
    const int Index = E->Items()->IndexOf(Entry);
    ASSERT_GE(Index, 0) << Entry;
    const int RowHeight = (List->Height() - 2) / E->Items()->Count();
    const TPoint P = Point(30, 1 + Index * RowHeight + RowHeight / 2);
    Xdo("mousemove --sync " + At(List, P));
    Settle();
    Shot(Label + "_list", List);
    Xdo("click 1");
    ASSERT_TRUE(PumpUntil([&] { return !E->DroppedDown(); }));
    Settle();
  }
  /// Saves what the X server shows of a top-level window.
  static void Shot(const std::string& Name, TWinControl* Window) {
    cairo_surface_t* S = X11CaptureWindow(Window->Handle());
    ASSERT_NE(S, nullptr);
    const std::filesystem::path Dir = std::filesystem::path(VEL_OUT_DIR) / "inspector";
    std::filesystem::create_directories(Dir);
    cairo_surface_write_to_png(S, (Dir / (Name + ".png")).string().c_str());
    cairo_surface_destroy(S);
  }
  /// The pixels of a control's area in the shown window, as a string to compare.
  std::string ShownPixels(TControl* C) {
    cairo_surface_t* S = X11CaptureWindow(Form->Handle());
    cairo_surface_flush(S);
    const TPoint O = Form->ScreenToClient(C->ClientToScreen(Point(0, 0)));
    std::string Pixels;
    for (int Y = 0; Y < C->Height(); ++Y) {
      const auto* Row = reinterpret_cast<const char*>(cairo_image_surface_get_data(S) +
                                                      (O.Y + Y) * cairo_image_surface_get_stride(S)) +
                        4 * O.X;
      Pixels.append(Row, std::size_t(4 * C->Width()));
    }
    cairo_surface_destroy(S);
    return Pixels;
  }

  TForm* Form = nullptr;
  TPanel* Stage = nullptr;
  TButton* Button = nullptr;
  TVelObjInspector* Inspector = nullptr;
  TVelDesignManager* Manager = nullptr;
  TVelDesignCenter* Center = nullptr;
  std::vector<std::string> Errors;
};

TEST_F(InspectorOnX11, SelectTypePickToggleAndDragOnTheRealWindow) {
  Shot("0_start", Form);
  // 1. A click on the button selects it on the stage; the inspector shows it.
  RealClick(Button, Point(60, 16));
  ASSERT_TRUE(PumpUntil([&] { return Inspector->GetActiveComponent() == Button; }));
  Settle();
  EXPECT_EQ(Manager->SelectedComps()->Count(), 1);
  EXPECT_EQ(Inspector->Strings()->Values("  Name"), "Button1");
  Shot("1_selected", Form);

  // 2. Its caption typed into the Caption row and confirmed with Enter: the button shows it.
  const std::string Before = ShownPixels(Button);
  const int Caption = RowOf("Caption");
  ASSERT_GE(Caption, 0);
  RealClick(Inspector, CellMid(0, Caption));
  ASSERT_TRUE(PumpUntil([&] { return Inspector->Row() == Caption && Inspector->EditorMode(); }));
  Xdo("key ctrl+a");
  Xdo("type --delay 30 'Hello X'");
  Xdo("key Return");
  ASSERT_TRUE(PumpUntil([&] { return Button->Caption() == "Hello X"; }));
  Settle();
  EXPECT_EQ(Inspector->Strings()->Values("  Caption"), "Hello X");
  EXPECT_NE(ShownPixels(Button), Before) << "the button is painted with its new caption";
  EXPECT_TRUE(Center->Dirty());
  Shot("2_caption", Form);

  // 3. An enumeration picked from the drop-down list: the button docks at the top of the stage.
  PickFromList("Align", "alTop");
  EXPECT_EQ(Button->Align(), alTop);
  // Docked inside the panel's border: at its top, across its width.
  ASSERT_TRUE(PumpUntil([&] { return Button->Top() <= 2 && Button->Width() >= Stage->ClientWidth() - 4; }))
      << Button->Top() << " " << Button->Width();
  EXPECT_EQ(Inspector->Strings()->Values("  Align"), "alTop");
  Settle();
  Shot("3_align", Form);

  // 4. The set of anchors expanded by a double click and one element switched on.
  const int Anchors = RowOf("Anchors");
  ASSERT_GE(Anchors, 0);
  RealClick(Inspector, CellMid(0, Anchors), 2);
  ASSERT_TRUE(PumpUntil([&] { return RowOf("akBottom") > Anchors; }));
  EXPECT_EQ(Inspector->Row(), Anchors);
  const TAnchors Was = Button->Anchors();
  ASSERT_FALSE(Was.Contains(akBottom));
  PickFromList("akBottom", "True");
  EXPECT_EQ(Button->Anchors(), Was + TAnchors{akBottom});
  EXPECT_EQ(Inspector->Strings()->ValueFromIndex(RowOf("akBottom")), "True");
  Shot("4_anchors", Form);

  // 5. The column line dragged with the button held.
  const int W0 = Inspector->ColWidths(0);
  const TPoint Line = Point(W0, Inspector->CellRect(0, 2).Top + 6);
  Xdo("mousemove --sync " + At(Inspector, Line));
  Settle();
  EXPECT_EQ(Inspector->Cursor(), crHSplit);
  Xdo("mousedown 1");
  for (int Dx = 10; Dx <= 40; Dx += 10) Xdo("mousemove --sync " + At(Inspector, Point(Line.X + Dx, Line.Y)));
  Xdo("mouseup 1");
  ASSERT_TRUE(PumpUntil([&] { return !Inspector->Resizing(); }));
  EXPECT_EQ(Inspector->ColWidths(0), W0 + 40);
  Xdo("mousemove --sync " + At(Inspector, Point(20, Line.Y)));
  Settle();
  EXPECT_NE(Inspector->Cursor(), crHSplit);
  Shot("5_column", Form);

  // What the X server shows is what was painted.
  cairo_surface_t* Shown = X11CaptureWindow(Form->Handle());
  cairo_surface_t* Painted = GetWindowImage(Form->Handle());
  ASSERT_NE(Shown, nullptr);
  cairo_surface_flush(Shown);
  cairo_surface_flush(Painted);
  int Differences = 0;
  const int W = cairo_image_surface_get_width(Shown), H = cairo_image_surface_get_height(Shown);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      const auto Pixel = [&](cairo_surface_t* S) {
        return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(S) +
                                                      Y * cairo_image_surface_get_stride(S))[X] &
               0xFFFFFF;
      };
      Differences += Pixel(Shown) != Pixel(Painted);
    }
  cairo_surface_destroy(Shown);
  EXPECT_EQ(Differences, 0);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

#ifdef VELTABLE_PATH
TEST_F(InspectorOnX11, TranslatedRowsOnTheRealWindow) {
  TransTables Tables;
  const std::string Labels =
      Tables.FromTsv(VELTABLE_PATH, VEL_INSPECTOR_FIXTURES "/inspector_labels.tsv", "labels.xml");
  VelTransMan()->SetDbFileName(Labels);
  TranslateThroughManager(Inspector, VelTransMan());
  RealClick(Button, Point(60, 16));
  ASSERT_TRUE(PumpUntil([&] { return Inspector->GetActiveComponent() == Button; }));
  EXPECT_EQ(Inspector->Strings()->Values("  对齐"), "不对齐");
  PickFromList("对齐", "充满");
  EXPECT_EQ(Button->Align(), alClient);
  EXPECT_EQ(Inspector->Strings()->Values("  对齐"), "充满");
  Shot("6_translated", Form);
  VelTransMan()->SetDbFileName(std::string());
  EXPECT_TRUE(Errors.empty());
}
#endif

}  // namespace

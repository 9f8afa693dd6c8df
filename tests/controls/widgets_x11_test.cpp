// The value list editor with its pick list open and the tree view with
// images and a selection, on a real X server (Xvfb under scripts/test),
// driven with real X input (xdotool): what the X server shows must be what
// the controls painted. Skipped without a display.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "support/x11_connect.h"
#include "velstudio/platform/backend/x11.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/treeview.h"
#include "velstudio/platform/controls/valedit.h"
#include "velstudio/platform/gfx/colors.h"

using namespace vel::platform;

namespace {

class WidgetsOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowSystem();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(ConnectX11()) << "DISPLAY is set but does not open";
    Application()->SetShowHint(false);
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
  /// Moves the real pointer to a point of a control and clicks there.
  static void RealClick(TControl* C, TPoint P) {
    const TPoint S = C->ClientToScreen(P);
    const std::string Cmd = "xdotool mousemove --sync " + std::to_string(S.X) + " " + std::to_string(S.Y) + " click 1";
    ASSERT_EQ(std::system(Cmd.c_str()), 0) << Cmd;
  }
  /// A colour as the X server shows it (0xRRGGBB).
  static std::uint32_t Shown(TColor C) {
    const auto V = std::uint32_t(ColorToRGB(C));
    return ((V & 0xFF) << 16) | (V & 0xFF00) | ((V >> 16) & 0xFF);
  }
  static std::uint32_t PixelAt(cairo_surface_t* S, TPoint P) {
    cairo_surface_flush(S);
    const unsigned char* Row = cairo_image_surface_get_data(S) + P.Y * cairo_image_surface_get_stride(S);
    return reinterpret_cast<const std::uint32_t*>(Row)[P.X] & 0xFFFFFF;
  }
  /// The pixels of two images that differ, outside Skip.
  static int Differences(cairo_surface_t* A, cairo_surface_t* B, TRect Skip = TRect{}) {
    const int W = cairo_image_surface_get_width(A), H = cairo_image_surface_get_height(A);
    if (W != cairo_image_surface_get_width(B) || H != cairo_image_surface_get_height(B)) return W * H;
    int N = 0;
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X)
        if (!PtInRect(Skip, Point(X, Y))) N += PixelAt(A, Point(X, Y)) != PixelAt(B, Point(X, Y));
    return N;
  }
  static void Save(cairo_surface_t* S, const std::string& Name) {
    const std::filesystem::path Dir = std::filesystem::current_path() / "test-output";
    std::filesystem::create_directories(Dir);
    cairo_surface_write_to_png(S, (Dir / Name).string().c_str());
  }
};

std::unique_ptr<TBitmap> Glyph(TColor Face) {
  auto B = std::make_unique<TBitmap>(16, 16);
  TCanvas* C = B->Canvas();
  C->Brush()->SetColor(clFuchsia);
  C->FillRect(Rect(0, 0, 16, 16));
  C->Brush()->SetColor(Face);
  C->Pen()->SetColor(clBlack);
  C->Rectangle(2, 2, 14, 14);
  B->SetTransparent(true);
  return B;
}

TEST_F(WidgetsOnX11, PickListAndTreeSelectionShowOnTheRealWindow) {
  auto* Form = new TForm(Application());
  Form->SetCaption("velstudio-widgets");
  Form->SetBounds(60, 60, 560, 300);
  auto* Grid = new TValueListEditor(Form);
  Grid->SetParent(Form);
  Grid->SetBounds(10, 10, 260, 220);
  Grid->SetColor(clBtnFace);
  for (const char* Row : {"Name=Panel1", "Align=alNone", "Caption=Hello", "Visible=True"}) Grid->Strings()->Add(Row);
  Grid->ItemProps(1)->SetEditStyle(esPickList);
  Grid->ItemProps(1)->PickList()->SetCommaText("alNone,alTop,alBottom,alLeft,alRight,alClient");
  auto* Images = new TImageList(Form);
  Images->Add(Glyph(clRed).get(), nullptr);
  Images->Add(Glyph(clLime).get(), nullptr);
  Images->Add(Glyph(clBlue).get(), nullptr);
  auto* Tree = new TTreeView(Form);
  Tree->SetParent(Form);
  Tree->SetBounds(290, 10, 250, 220);
  Tree->SetImages(Images);
  Tree->SetMultiSelect(true);
  Tree->SetHideSelection(false);
  TTreeNode* Root = Tree->Items()->AddChild(nullptr, "Form1");
  Root->SetImageIndex(0);
  Root->SetSelectedIndex(0);
  std::vector<TTreeNode*> Kids;
  for (const char* Name : {"Panel1", "Button1", "Edit1", "Label1"}) {
    TTreeNode* N = Tree->Items()->AddChild(Root, Name);
    N->SetImageIndex(1);
    N->SetSelectedIndex(2);
    Kids.push_back(N);
  }
  Root->SetExpanded(true);
  Form->Show();
  ASSERT_TRUE(X11WaitExposed(Form->Handle(), 5000));
  Application()->ProcessMessages();

  // The tree: Button1, then Label1 with Ctrl; then the grid's pick list row and its button.
  RealClick(Tree, [&] {
    const TRect R = Kids[1]->DisplayRect(true);
    return Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  }());
  ASSERT_TRUE(PumpUntil([&] { return Tree->Selected() == Kids[1]; }));
  ASSERT_EQ(std::system("xdotool keydown ctrl"), 0);
  RealClick(Tree, [&] {
    const TRect R = Kids[3]->DisplayRect(true);
    return Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  }());
  ASSERT_EQ(std::system("xdotool keyup ctrl"), 0);
  ASSERT_TRUE(PumpUntil([&] { return Tree->SelectionCount() == 2; }));
  const TRect Cell = Grid->CellRect(1, 2);
  RealClick(Grid, Point((Cell.Left + Cell.Right) / 2, (Cell.Top + Cell.Bottom) / 2));
  ASSERT_TRUE(PumpUntil([&] { return Grid->Row() == 2 && Grid->InplaceEditor() && Grid->EditorMode(); }));
  TInplaceEdit* Editor = Grid->InplaceEditor();
  const TRect B = Editor->EditButtonRect();
  RealClick(Editor, Point((B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2));
  ASSERT_TRUE(PumpUntil([&] { return Editor->DroppedDown(); }));
  TCustomControl* List = Editor->ListWindow();
  ASSERT_NE(List, nullptr);
  // Hovering over the fourth entry makes it the highlighted one.
  const int RowHeight = (List->Height() - 2) / 6;
  const TPoint Entry = List->ClientToScreen(Point(30, 1 + 3 * RowHeight + RowHeight / 2));
  ASSERT_EQ(
      std::system(("xdotool mousemove --sync " + std::to_string(Entry.X) + " " + std::to_string(Entry.Y)).c_str()), 0);
  ASSERT_TRUE(X11WaitExposed(List->Handle(), 5000));
  PumpUntil([] { return false; }, 300);

  cairo_surface_t* FormShown = X11CaptureWindow(Form->Handle());
  cairo_surface_t* ListShown = X11CaptureWindow(List->Handle());
  ASSERT_NE(FormShown, nullptr);
  ASSERT_NE(ListShown, nullptr);
  Save(FormShown, "widgets_x11_form.png");
  Save(ListShown, "widgets_x11_picklist.png");
  // The list is a window of its own above the form: the form's capture shows it only where it is not covered.
  const TPoint ListAt = Form->ScreenToClient(List->ClientToScreen(Point(0, 0)));
  const TRect Covered = Bounds(ListAt.X, ListAt.Y, List->Width(), List->Height());
  EXPECT_EQ(Differences(FormShown, GetWindowImage(Form->Handle()), Covered), 0)
      << "the X server shows what was painted";
  EXPECT_EQ(Differences(ListShown, GetWindowImage(List->Handle())), 0);

  auto InForm = [&](TControl* C, int X, int Y) { return Form->ScreenToClient(C->ClientToScreen(Point(X, Y))); };
  // The grid: the current row selected, the editor in its value cell.
  EXPECT_EQ(PixelAt(FormShown, InForm(Grid, 3, Cell.Top + 2)), Shown(clHighlight));
  EXPECT_EQ(PixelAt(FormShown, InForm(Grid, 3, Grid->CellRect(0, 1).Top + 2)), Shown(clBtnFace));
  EXPECT_EQ(PixelAt(FormShown, InForm(Editor, 1, 1)), Shown(clWindow));
  // The list: its fourth entry highlighted, the others not.
  EXPECT_EQ(PixelAt(ListShown, Point(4, 1 + 3 * RowHeight + 2)), Shown(clHighlight));
  EXPECT_EQ(PixelAt(ListShown, Point(4, 1 + 1 * RowHeight + 2)), Shown(clWindow));
  // The tree: both selected nodes in the inactive colour with their selected image, the others plain.
  for (TTreeNode* N : Kids) {
    const TRect T = N->DisplayRect(true);
    const TRect R = N->DisplayRect(false);
    const std::uint32_t Want = N->Selected() ? Shown(clBtnFace) : Shown(clWindow);
    EXPECT_EQ(PixelAt(FormShown, InForm(Tree, T.Left + 1, T.Top + 1)), Want) << N->Text();
    const TPoint Img = InForm(Tree, 2 * Tree->Indent() + 8, (R.Top + R.Bottom) / 2);
    EXPECT_EQ(PixelAt(FormShown, Img), N->Selected() ? Shown(clBlue) : Shown(clLime)) << N->Text();
    const TPoint Corner = InForm(Tree, 2 * Tree->Indent() + 1, R.Top + 1 + (R.Height() - 16) / 2);
    EXPECT_EQ(PixelAt(FormShown, Corner), Shown(clWindow)) << "the transparent colour is not drawn";
  }
  cairo_surface_destroy(FormShown);
  cairo_surface_destroy(ListShown);
  // A click on the entry writes it.
  ASSERT_EQ(std::system("xdotool click 1"), 0);
  ASSERT_TRUE(PumpUntil([&] { return !Editor->DroppedDown(); }));
  EXPECT_EQ(Grid->Strings()->Get(1), "Align=alLeft");
}

}  // namespace

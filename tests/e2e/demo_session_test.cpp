// The demo's design console on a real X server, driven with real X input
// (XTest): the scripted session step by step with the controls' bounds, the
// selection, the tree, the inspector and the status line after each step, the
// grab handles in the window's image as the X server shows it; the design
// switch, the keyboard, the tool bar, the inspector's pages, the Chinese
// labels and the layout as the window's size changes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "examples/demo/demo_window.h"
#include "examples/demo/session.h"
#include "support/x11_connect.h"
#include "velstudio/console/pos_align_form.h"
#include "velstudio/console/qrt_ctrl.h"
#include "velstudio/platform/backend/x11.h"
#include "velstudio/platform/controls/clipbrd.h"
#include "velstudio/platform/gfx/colors.h"
#include "velstudio/platform/rtl/typinfo.h"
#include "velstudio/translation/trans_man.h"

using namespace vel::platform;
using namespace demo;

namespace {

/// The Chinese label files the build writes for the demo; none without veltable.
TDemoFiles LabelFiles() {
  // LabelTable and Catalogue keep their defaults when the build defines no VEL_DEMO_LABELS; the
  // label tests treat an empty LabelTable as no table and skip.
  TDemoFiles Files;
#ifdef VEL_DEMO_LABELS
  Files.LabelTable = VEL_DEMO_LABELS;
  Files.Catalogue = VEL_DEMO_CATALOGUE;
#endif
  // Save and Open use a file of this test run's own.
  Files.DesignFile =
      (std::filesystem::temp_directory_path() / ("velstudio-demo-test-" + std::to_string(getpid()) + ".txt")).string();
  // TearDown deletes this file after each test, so Open in one test never reads what another test
  // saved.
  return Files;
}

// Each test gets a fresh demo window and session driver on a real X display; a test is skipped
// when DISPLAY is unset and fails when the display or XTest cannot be used.
class DemoOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window system is reset before the DISPLAY check and again in TearDown, so even a skipped
    // test starts and ends with it reset.
    ResetWindowSystem();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(ConnectX11()) << "DISPLAY is set but does not open";
    Application()->SetShowHint(false);
    Window = std::make_unique<TDemoWindow>(LabelFiles());
    // The driver is built on *Window; TearDown resets it before the window, so it never outlives
    // what it refers to.
    Driver = std::make_unique<TSessionDriver>(*Window);
    ASSERT_TRUE(Driver->Ready()) << "the window did not come up, or XTest is missing";
  }
  void TearDown() override {
    // TearDown also runs after a skip in SetUp, when Window was never made, hence the null check.
    if (Window) std::filesystem::remove(Window->Files().DesignFile);
    Driver.reset();
    Window.reset();
    DoneApplication();
    ResetWindowSystem();
  }

  // Gives nullptr for a name no longer on the stage, which the delete, rename and cut checks rely
  // on.
  TControl* Named(const char* Name) const { return Window->StageControl(Name); }
  vel::TVelDesignManager* Manager() const { return Window->Manager(); }

  /// The names of the selected controls, in sizer-list order.
  std::vector<std::string> Selected() const {
    std::vector<std::string> Names;
    const vel::TVelSizerList* L = Manager()->Sizers();
    // Slots without a sizer or whose sizer has no control are skipped.
    for (int I = 0; I < L->Count(); ++I)
      if (const vel::TVelSizer* S = L->GetSizers(I); S && S->Control()) Names.push_back(S->Control()->Name());
    return Names;
  }
  vel::TVelSizer* SizerOf(const TControl* C) const {
    const int I = Manager()->Sizers()->GetControlIndex(C);
    // A control outside the selection gives index -1 and so nullptr.
    return I >= 0 ? Manager()->Sizers()->GetSizers(I) : nullptr;
  }
  // A sizer frames its control with 2 pixels on each side: {16, 296, 96, 322} gives {14, 294, 98,
  // 324}.
  static TRect Grown(TRect R) { return TRect{R.Left - 2, R.Top - 2, R.Right + 2, R.Bottom + 2}; }

  /// The value the inspector shows in the row whose label is Label (a "+" or
  /// "-" before an expandable row's label left aside); "<no row>" for none.
  std::string InspectorValue(const std::string& Label) const {
    TValueListStrings* Rows = Window->Inspector()->Strings();
    for (int I = 0; I < Rows->Count(); ++I) {
      // Keys are trimmed, then a leading "+" or "-" and the spaces after it are dropped, so "+
      // Font" compares as "Font"; the first matching row wins.
      std::string K = Trim(Rows->Keys(I));
      if (!K.empty() && (K[0] == '+' || K[0] == '-')) K = Trim(K.substr(1));
      if (K == Label) return Rows->ValueFromIndex(I);
    }
    return "<no row>";
  }
  /// The text of the tree's selected node, or "<none>".
  std::string TreeSelection() const {
    const TTreeNode* N = Window->Tree()->Selected();
    return N ? N->Text() : "<none>";
  }
  std::vector<std::string> PaletteTabs() const {
    std::vector<std::string> Tabs;
    // The palette's page captions in tab order; they change with the Chinese switch.
    for (int I = 0; I < Window->PaletteTabs()->Tabs()->Count(); ++I)
      Tabs.push_back(Window->PaletteTabs()->Tabs()->Strings(I));
    return Tabs;
  }
  /// The caption of the palette button that inserts AClass, or "<none>".
  std::string PaletteCaption(TClass AClass) const {
    vel::TVelCompPalleteToolBar* Bar = Window->Palette();
    for (int I = 0; I < Bar->ButtonCount(); ++I)
      if (auto* B = dynamic_cast<vel::TVelClassToolBtn*>(Bar->Buttons(I)); B && B->ClassRef() == AClass)
        return B->Caption();
    return "<none>";
  }
  /// The stage keeps its margin inside the area between the tree, the inspector, the palette and the status line.
  void ExpectStageFillsItsArea() const {
    const TWinControl* Host = Window->Stage()->Parent();
    // The stage fills its host's client area less 12 pixels on every side, and the host runs from
    // the tree's right edge to the left edge of the inspector's parent.
    EXPECT_EQ(Window->Stage()->BoundsRect(), (TRect{12, 12, Host->ClientWidth() - 12, Host->ClientHeight() - 12}));
    EXPECT_EQ(Host->Left(), Window->Tree()->Left() + Window->Tree()->Width());
    EXPECT_EQ(Host->Left() + Host->Width(), Window->Inspector()->Parent()->Left());
  }
  /// The status line's selection text ends before its mouse text begins.
  void ExpectStatusPartsApart() const {
    const TControl* Sel = Window->SelectionLabel();
    const TControl* MousePane = Window->MouseLabel()->Parent();
    EXPECT_EQ(Sel->Parent(), MousePane->Parent());
    // Both sit in one parent, so their coordinates compare directly: the selection label's right
    // edge must not pass the mouse pane's left edge.
    EXPECT_LE(Sel->Left() + Sel->Width(), MousePane->Left());
    // Over 200 pixels, so the check above cannot pass by the label shrinking away.
    EXPECT_GT(Sel->Width(), 200);
  }

  /// The pixel of the shown image at a point of a control's client area, as 0xRRGGBB.
  std::uint32_t ShownPixel(cairo_surface_t* Image, const TControl* C, int X, int Y) const {
    // The point goes from the control's client coordinates to the screen and back into the form's
    // client coordinates, the coordinates the captured image is indexed by.
    const TPoint P = Window->Form()->ScreenToClient(C->ClientToScreen(Point(X, Y)));
    // Flushing before reading the surface's data makes pending drawing show in the bytes read.
    cairo_surface_flush(Image);
    // Rows are stride bytes apart, which can be more than four bytes times the width.
    const unsigned char* Row = cairo_image_surface_get_data(Image) + P.Y * cairo_image_surface_get_stride(Image);
    // Only the low 24 bits of the 32-bit pixel are kept, to compare with Shown's value.
    return reinterpret_cast<const std::uint32_t*>(Row)[P.X] & 0xFFFFFF;
  }
  /// A colour as the X server shows it (0xRRGGBB).
  static std::uint32_t Shown(TColor C) {
    const auto V = std::uint32_t(ColorToRGB(C));
    // Swaps the lowest and the third byte: ColorToRGB's 0x123456 becomes 0x563412, the byte order
    // the captured pixels are compared in.
    return ((V & 0xFF) << 16) | (V & 0xFF00) | ((V >> 16) & 0xFF);
  }

  /// Every pixel of each of the handles Indexes of S shows Color; the sizer's
  /// margin between handles 1 and 2 does not.
  void ExpectHandles(const vel::TVelSizer* S, TColor Color, const std::vector<int>& Indexes) const {
    // The caller owns the captured surface and destroys it at the end; a null capture ends the
    // helper through the ASSERT with nothing to free.
    cairo_surface_t* Image = Driver->Capture();
    ASSERT_NE(Image, nullptr);
    const std::uint32_t Want = Shown(Color);
    for (int I : Indexes) {
      const TRect H = S->PaintRect(I);
      EXPECT_EQ(H.Width(), 5) << "handle " << I;
      EXPECT_EQ(H.Height(), 5) << "handle " << I;
      int Wrong = 0;
      for (int Y = H.Top; Y < H.Bottom; ++Y)
        for (int X = H.Left; X < H.Right; ++X) Wrong += ShownPixel(Image, S, X, Y) != Want;
      EXPECT_EQ(Wrong, 0) << "pixels of handle " << I << " not in the handle colour";
    }
    // The midpoint between handle 1's right edge and handle 2's left edge, read on the sizer's top
    // row.
    const int Between = (S->PaintRect(1).Right + S->PaintRect(2).Left) / 2;
    EXPECT_NE(ShownPixel(Image, S, Between, 0), Want) << "the margin between the handles is see-through";
    cairo_surface_destroy(Image);
  }

  std::unique_ptr<TDemoWindow> Window;
  std::unique_ptr<TSessionDriver> Driver;
};

TEST_F(DemoOnX11, ScriptedSessionStepByStep) {
  TPanel* Stage = Window->Stage();
  TControl* OK = Named("ButtonOK");
  TControl* List = Named("ListCountry");
  // Keyed by step id; the loop below fails on a step with no entry, so each new step of the
  // session needs one here.
  const std::map<std::string, std::function<void()>> Checks = {
      {"start",
       [&] {
         EXPECT_TRUE(Selected().empty());
         EXPECT_EQ(Manager()->StageSizer()->Control(), Stage);
         EXPECT_EQ(Window->SelectionStatus(), "Selected: Stage");
         EXPECT_EQ(Window->MouseStatus(), "Mouse: -");
         EXPECT_EQ(PaletteTabs(), (std::vector<std::string>{"Standard", "Containers"}));
         EXPECT_EQ(PaletteCaption(TCheckBox::StaticClass()), "TCheckBox");
         EXPECT_EQ(PaletteCaption(TPanel::StaticClass()), "<none>") << "on the other page";
         EXPECT_EQ(TreeSelection(), "Stage");
         EXPECT_NE(Window->Tree()->FindComponentNode(Named("RadioPickup")), nullptr) << "nested controls too";
         EXPECT_EQ(InspectorValue("Name"), "Stage");
         EXPECT_EQ(InspectorValue("OnClick"), "<no row>") << "the property page";
         ExpectStatusPartsApart();
       }},
      {"select",
       [&] {
         EXPECT_EQ(Selected(), (std::vector<std::string>{"ButtonOK"}));
         // 80 by 26 at (16, 296), as the status line reports it.
         EXPECT_EQ(OK->BoundsRect(), (TRect{16, 296, 96, 322})) << "a click moves nothing";
         EXPECT_EQ(SizerOf(OK)->BoundsRect(), Grown(OK->BoundsRect()));
         EXPECT_EQ(SizerOf(OK)->SizerMode(), vel::smSingle);
         EXPECT_EQ(GetCapture(), nullptr);
         EXPECT_EQ(Window->SelectionStatus(), "Selected: ButtonOK  (16, 296, 80 x 26)");
         // The click landed at the button's centre: 16 + 80 / 2 = 56 and 296 + 26 / 2 = 309.
         EXPECT_EQ(Window->MouseStatus(), "Mouse: 56, 309 over ButtonOK");
         EXPECT_EQ(TreeSelection(), "ButtonOK");
         EXPECT_EQ(InspectorValue("Name"), "ButtonOK");
         EXPECT_EQ(InspectorValue("Caption"), "OK");
         // A single selection shows all eight handles in the single-selection colour.
         ExpectHandles(SizerOf(OK), SizerOf(OK)->SingleSelColor(), {1, 2, 3, 4, 5, 6, 7, 8});
       }},
      {"shift-select",
       [&] {
         EXPECT_EQ(Selected(), (std::vector<std::string>{"ButtonOK", "ButtonCancel"}));
         for (const char* Name : {"ButtonOK", "ButtonCancel"})
           EXPECT_EQ(SizerOf(Named(Name))->SizerMode(), vel::smMulti);
         EXPECT_EQ(Named("ButtonCancel")->BoundsRect(), (TRect{104, 296, 184, 322}));
         // In a multiple selection only handles 1, 3, 5 and 7 are checked, in the other colour.
         ExpectHandles(SizerOf(OK), SizerOf(OK)->MultiSelColor(), {1, 3, 5, 7});
         EXPECT_EQ(Window->SelectionStatus(), "Selected: ButtonOK, ButtonCancel");
       }},
      {"drag",
       [&] {
         // The drag moved both buttons by one offset, 150 right and 40 up: 16 to 166 and 296 to
         // 256, and 104 to 254 for Cancel.
         EXPECT_EQ(OK->BoundsRect(), (TRect{166, 256, 246, 282}));
         EXPECT_EQ(Named("ButtonCancel")->BoundsRect(), (TRect{254, 256, 334, 282}));
         EXPECT_EQ(Selected(), (std::vector<std::string>{"ButtonOK", "ButtonCancel"}));
         for (const char* Name : {"ButtonOK", "ButtonCancel"})
           EXPECT_EQ(SizerOf(Named(Name))->BoundsRect(), Grown(Named(Name)->BoundsRect())) << Name;
         EXPECT_EQ(GetCapture(), nullptr);
       }},
      {"resize",
       [&] {
         EXPECT_EQ(Selected(), (std::vector<std::string>{"ListCountry"}));
         EXPECT_EQ(List->BoundsRect(), (TRect{490, 10, 590, 230}));
         vel::TVelSizer* S = SizerOf(List);
         ASSERT_NE(S, nullptr);
         EXPECT_EQ(S->BoundsRect(), Grown(List->BoundsRect()));
         EXPECT_EQ(S->SizerMode(), vel::smSingle);
         ExpectHandles(S, S->SingleSelColor(), {1, 2, 3, 4, 5, 6, 7, 8});
         EXPECT_EQ(Window->SelectionStatus(), "Selected: ListCountry  (490, 10, 100 x 220)");
       }},
      {"rubber-band",
       [&] {
         EXPECT_EQ(Selected(), (std::vector<std::string>{"CheckNews", "CheckTerms", "CheckRemember"}));
         // The rubber band is gone once the drag that drew it ends.
         EXPECT_EQ(Manager()->StageProxy()->RubberBand(), nullptr);
         EXPECT_EQ(Named("CheckNews")->BoundsRect(), (TRect{22, 90, 222, 110}));
         EXPECT_EQ(Named("CheckTerms")->BoundsRect(), (TRect{16, 116, 216, 136}));
         EXPECT_EQ(Named("CheckRemember")->BoundsRect(), (TRect{30, 142, 230, 162}));
       }},
      {"align",
       [&] {
         // All three take the left edge 16, CheckTerms' own and the smallest of 22, 16 and 30;
         // tops and widths stay.
         EXPECT_EQ(Named("CheckNews")->BoundsRect(), (TRect{16, 90, 216, 110}));
         EXPECT_EQ(Named("CheckTerms")->BoundsRect(), (TRect{16, 116, 216, 136}));
         EXPECT_EQ(Named("CheckRemember")->BoundsRect(), (TRect{16, 142, 216, 162}));
         EXPECT_EQ(Selected(), (std::vector<std::string>{"CheckNews", "CheckTerms", "CheckRemember"}));
         for (const char* Name : {"CheckNews", "CheckTerms", "CheckRemember"})
           EXPECT_EQ(SizerOf(Named(Name))->BoundsRect(), Grown(Named(Name)->BoundsRect())) << Name;
       }},
      {"delete",
       [&] {
         EXPECT_EQ(Named("ButtonCancel"), nullptr);
         EXPECT_NE(Named("ButtonOK"), nullptr);
         EXPECT_TRUE(Selected().empty());
         EXPECT_EQ(Window->SelectionStatus(), "Selected: Stage");
         EXPECT_EQ(Window->MouseStatus().find("ButtonCancel"), std::string::npos) << "a deleted control is not named";
         EXPECT_NE(Window->Tree()->FindComponentNode(Named("ButtonOK")), nullptr);
         EXPECT_EQ(Window->Tree()->Items()->Count(), 17) << "the stage and its 16 controls left";
       }},
      {"insert",
       [&] {
         TControl* Box = Named("CheckBox1");
         ASSERT_NE(Box, nullptr);
         EXPECT_TRUE(dynamic_cast<TCheckBox*>(Box));
         EXPECT_EQ(Box->Parent(), Stage);
         EXPECT_EQ(Box->Left(), 16);
         EXPECT_EQ(Box->Top(), 190);
         EXPECT_EQ(Window->Palette()->GetCurrClass(), nullptr) << "the palette is disarmed after one insertion";
         EXPECT_EQ(TreeSelection(), "CheckBox1");
         EXPECT_EQ(InspectorValue("Name"), "CheckBox1");
         // rfind at position 0 tests only for a prefix, so the size after it is not fixed here.
         EXPECT_EQ(Window->SelectionStatus().rfind("Selected: CheckBox1  (16, 190, ", 0), 0u)
             << Window->SelectionStatus();
       }},
      {"caption",
       [&] {
         auto* Box = static_cast<TCheckBox*>(Named("CheckBox1"));
         ASSERT_NE(Box, nullptr);
         EXPECT_EQ(Box->Caption(), "Express");
         EXPECT_EQ(InspectorValue("Caption"), "Express");
       }},
      {"enum",
       [&] {
         TControl* Box = Named("CheckBox1");
         ASSERT_NE(Box, nullptr);
         EXPECT_EQ(GetEnumProp(Box, "Alignment"), "taLeftJustify");
         EXPECT_EQ(InspectorValue("Alignment"), "taLeftJustify");
       }},
      {"rename",
       [&] {
         EXPECT_EQ(Named("CheckBox1"), nullptr);
         TControl* Box = Named("CheckExpress");
         ASSERT_NE(Box, nullptr);
         EXPECT_EQ(TreeSelection(), "CheckExpress");
         EXPECT_EQ(InspectorValue("Name"), "CheckExpress");
         EXPECT_FALSE(Window->Tree()->IsEditing());
       }},
      {"copy-paste",
       [&] {
         TControl* Original = Named("CheckExpress");
         TControl* Copy = Named("CheckBox1");
         ASSERT_NE(Original, nullptr);
         ASSERT_NE(Copy, nullptr);
         EXPECT_EQ(Copy->Parent(), Stage);
         const TRect B = Original->BoundsRect();
         // The copy sits 28 pixels below the original with the same size, under the name
         // CheckBox1, free again since the rename.
         EXPECT_EQ(Copy->BoundsRect(), (TRect{B.Left, B.Top + 28, B.Right, B.Bottom + 28}));
         EXPECT_EQ(static_cast<TCheckBox*>(Copy)->Caption(), "Express");
         EXPECT_EQ(GetEnumProp(Copy, "Alignment"), "taLeftJustify");
         // The clipboard holds the copied control as text, under its name and class.
         EXPECT_NE(Clipboard()->AsText().find("object CheckExpress: TCheckBox"), std::string::npos);
         EXPECT_EQ(TreeSelection(), "CheckBox1");
       }},
      {"popup",
       [&] {
         vel::TVelDefDesignCompPopupMenu* Menu = Window->PopupMenu();
         EXPECT_TRUE(Menu->IsShown());
         TMenuItem* Edit = Menu->Items()->Find(vel::sMenuEdit());
         ASSERT_NE(Edit, nullptr);
         TMenuItem* SelAll = Edit->Find(vel::sMenuSelAll());
         ASSERT_NE(SelAll, nullptr);
         EXPECT_NE(Menu->ItemWindow(SelAll), nullptr) << "the Edit sub-menu is open";
       }},
      {"select-all",
       [&] {
         EXPECT_FALSE(Window->PopupMenu()->IsShown());
         // 18 = the 16 controls left after the delete, plus CheckExpress and its pasted copy
         // CheckBox1.
         EXPECT_EQ(Selected().size(), 18u);
         const std::string Status = Window->SelectionStatus();
         EXPECT_EQ(Status.rfind("Selected: CheckBox1, LabelName, ", 0), 0u) << Status;
         // "…" takes three bytes in UTF-8, hence the last three bytes.
         EXPECT_EQ(Status.substr(Status.size() - 3), "…") << "shortened to its room: " << Status;
         ExpectStatusPartsApart();
       }},
      {"chinese",
       [&] {
         // ASSERT stops the step when the build wrote no table, since every check after it reads
         // translated text.
         ASSERT_TRUE(Window->HasLabelTable()) << "the build writes the translation table";
         EXPECT_TRUE(Window->Chinese());
         EXPECT_TRUE(Window->ChineseSwitch()->Checked());
         EXPECT_EQ(PaletteTabs(), (std::vector<std::string>{"标准", "容器"}));
         EXPECT_EQ(PaletteCaption(TCheckBox::StaticClass()), "复选框");
         // Property names and enumeration values are translated; a component name is not.
         EXPECT_EQ(InspectorValue("名称"), "CheckExpress") << "a name is shown as it is";
         EXPECT_EQ(InspectorValue("标题"), "Express");
         EXPECT_EQ(InspectorValue("文字对齐"), "左对齐");
         EXPECT_EQ(InspectorValue("可见"), "是");
         EXPECT_EQ(InspectorValue("Caption"), "<no row>");
         EXPECT_EQ(Window->SelectionStatus().rfind("选中：CheckExpress  (16, 190, ", 0), 0u)
             << Window->SelectionStatus();
         EXPECT_EQ(Window->Action(vel::TVelDesignEditCopy::StaticClass())->Hint(), "复制 (Ctrl+C)");
         EXPECT_EQ(Window->Action(vel::TVelDesignSelCtrlPositionAlign::StaticClass())->Hint(), "对齐");
       }},
      {"chinese-menu",
       [&] {
         vel::TVelDefDesignCompPopupMenu* Menu = Window->PopupMenu();
         EXPECT_TRUE(Menu->IsShown());
         TMenuItem* Position = Menu->Items()->Find(vel::sMenuPosition());
         ASSERT_NE(Position, nullptr);
         EXPECT_EQ(Position->Caption(), "位置(&P)");
         TMenuItem* Align = Position->Find(vel::sMenuPositionAlign());
         ASSERT_NE(Align, nullptr);
         EXPECT_EQ(Align->Caption(), "对齐(&A)...");
         EXPECT_NE(Menu->ItemWindow(Align), nullptr);
       }},
      {"chinese-dialog",
       [&] {
         EXPECT_FALSE(Window->PopupMenu()->IsShown());
         EXPECT_FALSE(vel::DialogPosAlign()->Visible());
         EXPECT_EQ(vel::DialogPosAlign()->Caption(), "对齐");
         // Cancel keeps the dialog's choice, item 2 of the horizontal group, while moving nothing.
         EXPECT_EQ(vel::DialogPosAlign()->RadioGroupHorizontal()->ItemIndex(), 2) << "the choice made before Cancel";
         TControl* Box = Named("CheckExpress");
         ASSERT_NE(Box, nullptr);
         EXPECT_EQ(Box->Left(), 16) << "a cancelled dialog moves nothing";
         EXPECT_EQ(Box->Top(), 190);
       }},
  };
  // Per step: play its input, wait for the window to settle and every sent event to arrive,
  // require no driver failure, then run the step's checks and the common ones.
  for (const TSessionStep& Step : DemoSession()) {
    SCOPED_TRACE("step " + Step.Id);
    Step.Play(*Driver);
    // ASSERT rather than EXPECT: once input is lost or unsettled, every later step would check the
    // wrong state.
    ASSERT_TRUE(Driver->Settle());
    ASSERT_TRUE(Driver->AllArrived());
    ASSERT_EQ(Driver->Failure(), "");
    const auto It = Checks.find(Step.Id);
    ASSERT_NE(It, Checks.end()) << "a step without checks";
    It->second();
    // The selection text must equal the one the session lists for this step.
    EXPECT_EQ(Window->SelectionText(), Step.Selection);
    ExpectStageFillsItsArea();
    // No two clicks of neighbouring steps make a double click.
    Driver->Pause(600);
  }
}

TEST_F(DemoOnX11, SwitchingDesignOffLetsTheControlsWorkAndOnAgainSelects) {
  auto* News = static_cast<TCheckBox*>(Named("CheckNews"));
  ASSERT_FALSE(News->Checked());
  ASSERT_TRUE(Window->DesignButton()->Down());
  // Switching designing off also disables the selection actions, the align button and the palette.
  Driver->Click(TSessionDriver::CentreOf(Window->DesignButton()));
  EXPECT_FALSE(Manager()->IsDesigning());
  EXPECT_FALSE(Window->DesignButton()->Down());
  EXPECT_FALSE(Window->Action(vel::TVelDesignEditSelAll::StaticClass())->Enabled());
  EXPECT_FALSE(Window->ActionButton(vel::TVelDesignSelCtrlPositionAlign::StaticClass())->Enabled());
  EXPECT_FALSE(Window->Palette()->Enabled());
  EXPECT_EQ(Window->SelectionStatus(), "Not designing: the controls work as in the application");
  // Clicked at (8, 10) of its client area, the check box toggles as a running control would, and
  // nothing gets selected.
  Driver->Click(TSessionDriver::ScreenOf(News, Point(8, 10)));
  EXPECT_TRUE(News->Checked()) << "a working check box";
  EXPECT_TRUE(Selected().empty());
  // Pauses keep two clicks on one spot from counting as a double click.
  Driver->Pause(600);

  Driver->Click(TSessionDriver::CentreOf(Window->DesignButton()));
  EXPECT_TRUE(Manager()->IsDesigning());
  EXPECT_TRUE(Window->DesignButton()->Down());
  EXPECT_TRUE(Window->Action(vel::TVelDesignEditSelAll::StaticClass())->Enabled());
  EXPECT_TRUE(Window->Palette()->Enabled());
  Driver->Pause(600);
  // With designing on again the same click selects CheckNews and leaves it checked from before.
  Driver->Click(TSessionDriver::ScreenOf(News, Point(8, 10)));
  EXPECT_TRUE(News->Checked()) << "a designed check box does not toggle";
  EXPECT_EQ(Selected(), (std::vector<std::string>{"CheckNews"}));
}

TEST_F(DemoOnX11, UndoRedoSaveAndOpenFromTheKeyboardAndTheToolBar) {
  TControl* News = Named("CheckNews");
  // Bounds before any move, for the undo and reopen checks.
  const TRect Was = News->BoundsRect();
  Driver->Click(TSessionDriver::ScreenOf(News, Point(40, 8)));
  ASSERT_EQ(Selected(), (std::vector<std::string>{"CheckNews"}));
  TCustomAction* Undo = Window->Action(vel::TVelDesignEditUndo::StaticClass());
  TCustomAction* Redo = Window->Action(vel::TVelDesignEditRedo::StaticClass());
  EXPECT_FALSE(Undo->Enabled());

  // A burst of three Ctrl+Right presses is one step.
  for (int I = 0; I < 3; ++I) Driver->Stroke(TXKey::Right, TXKey::Control);
  // Each Ctrl+Right moves the selection one pixel, so three give +3; the single undo below
  // restores all three.
  ASSERT_EQ(News->Left(), Was.Left + 3);
  Driver->Stroke(TXKey::Z, TXKey::Control);
  EXPECT_EQ(News->BoundsRect(), Was);
  EXPECT_TRUE(Redo->Enabled());
  // Redo through its tool button brings the +3 back.
  Driver->Click(TSessionDriver::CentreOf(Window->ActionButton(vel::TVelDesignEditRedo::StaticClass())));
  EXPECT_EQ(News->Left(), Was.Left + 3);

  // Saved, then deleted and opened again: back where it was saved, designing on.
  auto* Save = dynamic_cast<TToolButton*>(Window->Form()->FindComponent("ButtonSave"));
  auto* Open = dynamic_cast<TToolButton*>(Window->Form()->FindComponent("ButtonOpen"));
  ASSERT_TRUE(Save && Open);
  Driver->Click(TSessionDriver::CentreOf(Save));
  EXPECT_TRUE(std::filesystem::exists(Window->Files().DesignFile));
  // After a save the form's caption names the file written.
  EXPECT_EQ(Window->Form()->Caption(), "velstudio demo - " + Window->Files().DesignFile);
  Driver->Click(TSessionDriver::ScreenOf(News, Point(40, 8)));
  Driver->Stroke(TXKey::Delete);
  ASSERT_EQ(Named("CheckNews"), nullptr);
  // Opening the saved file brings CheckNews back at its saved position, Left + 3, with designing
  // still on.
  Driver->Click(TSessionDriver::CentreOf(Open));
  TControl* Back = Named("CheckNews");
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->Left(), Was.Left + 3);
  EXPECT_EQ(Back->Top(), Was.Top);
  EXPECT_TRUE(Manager()->IsDesigning());
  Driver->Pause(600);
  Driver->Click(TSessionDriver::ScreenOf(Back, Point(40, 8)));
  EXPECT_EQ(Selected(), (std::vector<std::string>{"CheckNews"}));
}

TEST_F(DemoOnX11, CtrlArrowsNudgeTheSelectionAndSelectAllTakesEveryControl) {
  TControl* Edit = Named("EditName");
  Driver->Click(TSessionDriver::CentreOf(Edit));
  ASSERT_EQ(Selected(), (std::vector<std::string>{"EditName"}));
  Driver->Stroke(TXKey::Right, TXKey::Control);
  Driver->Stroke(TXKey::Right, TXKey::Control);
  Driver->Stroke(TXKey::Down, TXKey::Control);
  // One pixel a press, two Ctrl+Right and one Ctrl+Down move the edit by (2, 1): Left 98 and Top
  // 15 come from 96 and 14.
  EXPECT_EQ(Edit->BoundsRect(), (TRect{98, 15, 278, 39}));
  EXPECT_EQ(SizerOf(Edit)->BoundsRect(), Grown(Edit->BoundsRect()));
  EXPECT_EQ(InspectorValue("Left"), "98") << "the inspector follows a move";
  Driver->Pause(600);

  Driver->Click(TSessionDriver::CentreOf(Window->ActionButton(vel::TVelDesignEditSelAll::StaticClass())));
  std::vector<std::string> All;
  for (int I = 0; I < Window->Stage()->ComponentCount(); ++I)
    if (auto* C = dynamic_cast<TControl*>(Window->Stage()->Components(I)); C && !vel::IsVelDesignCtrl(C))
      All.push_back(C->Name());
  std::vector<std::string> Now = Selected();
  // Both lists are sorted, so only membership counts, not the sizer list's order.
  std::sort(Now.begin(), Now.end());
  std::sort(All.begin(), All.end());
  EXPECT_EQ(Now, All);
  EXPECT_EQ(All.size(), 17u) << "every control on the stage, nested ones too";

  // The keyboard went back to the selection after the tool button took it.
  Driver->Stroke(TXKey::Up, TXKey::Control);
  // Ctrl+Up after the tool button click still moves the edit, from 15 back to 14.
  EXPECT_EQ(Edit->Top(), 14);
}

TEST_F(DemoOnX11, ToolBarActionsCarryHintsAndShortcutsAndFollowTheSelection) {
  // One button per action of the list, each with the list's shortcut and a hint naming it.
  for (const TDemoActionEntry& E : DemoActions()) {
    SCOPED_TRACE(E.Name);
    // Looked up by name: two entries (Save and Open) are plain actions of one class.
    auto* A = dynamic_cast<TCustomAction*>(Window->Form()->FindComponent(E.Name));
    ASSERT_NE(A, nullptr);
    // The button's name is "Button" followed by the action's name less its first three characters.
    auto* B = dynamic_cast<TToolButton*>(Window->Form()->FindComponent(std::string("Button") + (E.Name + 3)));
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(B->Action(), A);
    EXPECT_EQ(A->ShortCut(), E.ShortCut);
    EXPECT_FALSE(A->Hint().empty());
    // Hints carry no "&" accelerator marks.
    EXPECT_EQ(A->Hint().find('&'), std::string::npos);
    EXPECT_GE(A->ImageIndex(), 0);
  }
  EXPECT_EQ(Window->Action(vel::TVelDesignEditCopy::StaticClass())->Hint(), "Copy (Ctrl+C)");
  EXPECT_EQ(Window->Action(vel::TVelDesignSelCtrlPositionAlign::StaticClass())->Hint(), "Align");

  TCustomAction* Copy = Window->Action(vel::TVelDesignEditCopy::StaticClass());
  TCustomAction* Cut = Window->Action(vel::TVelDesignEditCut::StaticClass());
  TCustomAction* Paste = Window->Action(vel::TVelDesignEditPaste::StaticClass());
  TControl* Clear = Named("ButtonClear");
  Driver->Click(TSessionDriver::CentreOf(Clear));
  ASSERT_EQ(Selected(), (std::vector<std::string>{"ButtonClear"}));
  EXPECT_TRUE(Copy->Enabled());
  // With one control selected, Copy and Cut are enabled.
  EXPECT_TRUE(Cut->Enabled());

  // Cut from the tool button, paste with the keyboard: the button comes back into its panel.
  const TRect Was = Clear->BoundsRect();
  Driver->Click(TSessionDriver::CentreOf(Window->ActionButton(vel::TVelDesignEditCut::StaticClass())));
  EXPECT_EQ(Named("ButtonClear"), nullptr);
  EXPECT_EQ(Window->Tree()->FindComponentNode(Clear), nullptr) << "the tree lets the cut button go";
  // Paste is enabled once something has been cut.
  EXPECT_TRUE(Paste->Enabled());
  Driver->Pause(600);
  // Clicking PanelNotes makes it the paste target; Ctrl+V then puts the button inside it with the
  // width it had.
  Driver->Click(TSessionDriver::CentreOf(Named("PanelNotes")));
  Driver->Stroke(TXKey::V, TXKey::Control);
  TControl* Back = Named("ButtonClear");
  ASSERT_NE(Back, nullptr) << "pasted under its own name, free again";
  EXPECT_EQ(Back->Parent(), Named("PanelNotes"));
  EXPECT_EQ(Back->Width(), Was.Width());
  EXPECT_EQ(Selected(), (std::vector<std::string>{"ButtonClear"}));
  EXPECT_NE(Window->Tree()->FindComponentNode(Back), nullptr);
}

TEST_F(DemoOnX11, TheInspectorsEventPageListsTheEvents) {
  Driver->Click(TSessionDriver::CentreOf(Named("ButtonOK")));
  ASSERT_EQ(InspectorValue("Caption"), "OK");
  TTabControl* Tabs = Window->InspectorTabs();
  // The event page is tab 1; the click goes to the centre of its tab rectangle, turned into screen
  // coordinates.
  Driver->Click(TSessionDriver::ScreenOf(Tabs, TSessionDriver::CentreOf(Tabs->TabRect(1))));
  EXPECT_EQ(Tabs->TabIndex(), 1);
  // OnClick has no handler, so its value is empty, and the property page's Caption row is gone.
  EXPECT_EQ(InspectorValue("OnClick"), "");
  EXPECT_EQ(InspectorValue("Caption"), "<no row>");
  Driver->Pause(600);
  Driver->Click(TSessionDriver::ScreenOf(Tabs, TSessionDriver::CentreOf(Tabs->TabRect(0))));
  EXPECT_EQ(InspectorValue("Caption"), "OK");
  EXPECT_EQ(InspectorValue("OnClick"), "<no row>");
}

TEST_F(DemoOnX11, TheChineseSwitchTurnsTheLabelsOnAndBackOff) {
  if (!Window->HasLabelTable()) GTEST_SKIP() << "built without veltable: no translation table";
  Driver->Click(TSessionDriver::CentreOf(Named("ButtonOK")));
  TCheckBox* Switch = Window->ChineseSwitch();
  ASSERT_TRUE(Switch->Enabled());
  // Clicking the switch at (8, 11) of its client area turns the Chinese labels on.
  Driver->Click(TSessionDriver::ScreenOf(Switch, Point(8, 11)));
  ASSERT_TRUE(Window->Chinese());
  EXPECT_EQ(InspectorValue("标题"), "OK");
  EXPECT_EQ(Window->InspectorTabs()->Tabs()->Strings(1), "事件");
  EXPECT_EQ(Window->MouseStatus().rfind("鼠标：", 0), 0u) << Window->MouseStatus();

  // The event page in Chinese.
  TTabControl* Tabs = Window->InspectorTabs();
  Driver->Click(TSessionDriver::ScreenOf(Tabs, TSessionDriver::CentreOf(Tabs->TabRect(1))));
  // On the Chinese event page OnClick appears under its label with an empty value.
  EXPECT_EQ(InspectorValue("单击"), "");
  Driver->Pause(600);
  Driver->Click(TSessionDriver::ScreenOf(Tabs, TSessionDriver::CentreOf(Tabs->TabRect(0))));

  Driver->Pause(600);
  // A second click turns the labels off; captions, hints and status text return to English and the
  // Chinese rows disappear.
  Driver->Click(TSessionDriver::ScreenOf(Switch, Point(8, 11)));
  EXPECT_FALSE(Window->Chinese());
  EXPECT_FALSE(Switch->Checked());
  EXPECT_EQ(InspectorValue("Caption"), "OK");
  EXPECT_EQ(InspectorValue("标题"), "<no row>");
  EXPECT_EQ(PaletteTabs(), (std::vector<std::string>{"Standard", "Containers"}));
  EXPECT_EQ(PaletteCaption(TCheckBox::StaticClass()), "TCheckBox");
  EXPECT_EQ(Window->Action(vel::TVelDesignEditCopy::StaticClass())->Hint(), "Copy (Ctrl+C)");
  EXPECT_EQ(Window->SelectionStatus(), "Selected: ButtonOK  (16, 296, 80 x 26)");
}

TEST_F(DemoOnX11, TheStageAndTheStatusLineFollowTheWindowsSize) {
  TForm* Form = Window->Form();
  TPanel* Stage = Window->Stage();
  ExpectStageFillsItsArea();
  const int Width = Stage->Width(), Height = Stage->Height();
  // The form shrinks by 200 by 100, and the stage must lose exactly the same amounts.
  Form->SetBounds(Form->Left(), Form->Top(), Form->Width() - 200, Form->Height() - 100);
  // A short pause lets the new size reach the window and its layout.
  Driver->Pause(200);
  EXPECT_EQ(Stage->Width(), Width - 200);
  EXPECT_EQ(Stage->Height(), Height - 100);
  ExpectStageFillsItsArea();
  ExpectStatusPartsApart();
  EXPECT_EQ(Window->Inspector()->Parent()->Left() + Window->Inspector()->Parent()->Width(), Form->ClientWidth())
      << "the inspector keeps to the right edge";

  // The selection still works in the smaller window, and its text keeps to its part.
  Driver->Click(TSessionDriver::CentreOf(Window->ActionButton(vel::TVelDesignEditSelAll::StaticClass())));
  // 17 controls, with none deleted in this test; in the narrower window the status text is cut
  // with "…" and still stays left of the mouse pane.
  EXPECT_EQ(Selected().size(), 17u);
  ExpectStatusPartsApart();
  const std::string Status = Window->SelectionStatus();
  EXPECT_EQ(Status.substr(Status.size() - 3), "…") << Status;
}

// The demo's translation table, as the build writes it: every class of the
// palette, every property, enumeration value and event they publish has a
// label, and each label leads back to its identifier.
TEST(DemoLabels, ThePaletteClassesArePublishedWholeInTheTable) {
  const TDemoFiles Files = LabelFiles();
  if (Files.LabelTable.empty()) GTEST_SKIP() << "built without veltable: no translation table";
  vel::TVelTransMan Table(Files.LabelTable);
  // A label must differ from its identifier and map back to exactly it, so no two identifiers of
  // one kind and type share a label.
  auto Covered = [&](vel::TTransTypeKind Kind, const std::string& TypeName, const std::string& Ident) {
    SCOPED_TRACE(TypeName + " " + Ident);
    const std::string Label = Table.IdentToLabel(Kind, TypeName, Ident, nullptr);
    EXPECT_NE(Label, Ident) << "no label";
    EXPECT_EQ(Table.LabelToIdent(Kind, TypeName, Label, nullptr), Ident) << "the label " << Label << " is not unique";
  };
  for (TClass C : DemoPaletteClasses()) {
    // The class's own name is checked as a class value.
    Covered(vel::ttkClassValue, C->ClassName(), C->ClassName());
    for (PPropInfo P : GetPropList(C->ClassInfo())) {
      const PTypeInfo T = P->PropType;
      // Events are keyed without a type name.
      if (T->Kind == tkMethod) {
        Covered(vel::ttkEvent, "", P->Name);
        continue;
      }
      // Property names are keyed by the name of the property's type.
      Covered(vel::ttkPropName, T->Name, P->Name);
      // For a set the values are those of its element type; other properties use their own type.
      PTypeInfo Values = T->Kind == tkSet ? GetTypeData(T)->CompType : T;
      if (Values && Values->Kind == tkEnumeration) {
        const TTypeData* D = GetTypeData(Values);
        // Every value from MinValue to MaxValue of the enumeration needs a label.
        for (auto V = D->MinValue; V <= D->MaxValue; ++V) Covered(vel::ttkEnum, Values->Name, GetEnumName(Values, V));
      }
    }
  }
}

}  // namespace

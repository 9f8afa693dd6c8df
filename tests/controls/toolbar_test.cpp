// The tool bar and its buttons: the order of the controls on the bar, the
// layout, grouped check buttons clicked with real input, actions, hints and
// the painted look.
#include "velstudio/platform/controls/toolbar.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "support/test_image_list.h"
#include "support/window_fixture.h"
#include "velstudio/platform/backend/headless.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/gfx/colors.h"
#include "velstudio/platform/rtl/stream.h"

using namespace vel::platform;

namespace {
// Luma gives perceived brightness from 0 to 255 using weights of 299, 587 and 114 per thousand.
// For example, white gives 255 and pure red gives 255*299/1000 = 76.
int Luma(TColor C) { return (GetRValue(C) * 299 + GetGValue(C) * 587 + GetBValue(C) * 114) / 1000; }
}  // namespace

// Each test gets a tool bar placed on a 300x200 form.
class ToolBars : public WindowFixture {
 protected:
  void SetUp() override {
    Form = NewForm(300, 200);
    Bar = new TToolBar(Form);
    Bar->SetParent(Form);
  }

  /// A button joining the bar at Left, as a palette places its buttons.
  TToolButton* Join(const std::string& Name, int Left, TToolButtonStyle Style = tbsButton) {
    auto* B = new TToolButton(Form);
    B->SetName(Name);
    B->SetStyle(Style);
    B->SetLeft(Left);
    B->SetParent(Bar);
    return B;
  }

  std::vector<std::string> Order() const {
    std::vector<std::string> Names;
    for (int I = 0; I < Bar->ButtonCount(); ++I) Names.push_back(Bar->Buttons(I)->Name());
    return Names;
  }

  /// The centre of a control on the bar, in the form's client coordinates.
  TPoint Centre(TControl* C) const {
    // The centre goes through screen coordinates because the control sits on the bar, not directly
    // on the form that Click expects.
    const TPoint P = C->ClientToScreen(Point(C->Width() / 2, C->Height() / 2));
    return Form->ScreenToClient(P);
  }
  void ClickOn(TControl* C) {
    const TPoint P = Centre(C);
    Click(Form, P.X, P.Y);
  }

  TForm* Form = nullptr;
  TToolBar* Bar = nullptr;
};

TEST_F(ToolBars, AControlTakesItsPlaceByItsLeft) {
  Join("A", 0);
  ASSERT_EQ(Order(), (std::vector<std::string>{"A"}));
  // The right edge of the last button appends; a button's Left puts the newcomer before it.
  Join("C", Bar->Buttons(0)->Left() + Bar->Buttons(0)->Width());
  Join("B", Bar->Buttons(1)->Left());
  Join("First", 0);
  Join("Last", 10000);
  EXPECT_EQ(Order(), (std::vector<std::string>{"First", "A", "B", "C", "Last"}));
  // Laid out in that order, from left to right without gaps.
  for (int I = 1; I < Bar->ButtonCount(); ++I)
    EXPECT_EQ(Bar->Buttons(I)->Left(), Bar->Buttons(I - 1)->Left() + Bar->Buttons(I - 1)->Width());
  // Any control joins the same way.
  auto* Edit = new TEdit(Form);
  Edit->SetName("Edit");
  Edit->SetWidth(60);
  Edit->SetLeft(Bar->Buttons(2)->Left() + 3);
  Edit->SetParent(Bar);
  EXPECT_EQ(Order(), (std::vector<std::string>{"First", "A", "B", "Edit", "C", "Last"}));
  EXPECT_EQ(Edit->Width(), 60);
  // Freeing a button, or taking a control off the bar, removes it from the order.
  delete Bar->Buttons(1);
  Edit->SetParent(Form);
  EXPECT_EQ(Order(), (std::vector<std::string>{"First", "B", "C", "Last"}));
  EXPECT_EQ(Bar->ButtonCount(), 4);
  EXPECT_EQ(Bar->Buttons(0)->Left() + Bar->Buttons(0)->Width(), Bar->Buttons(1)->Left());
  // An index equal to ButtonCount throws EListError.
  EXPECT_THROW(Bar->Buttons(4), EListError);
  EXPECT_EQ(static_cast<TToolButton*>(Bar->Buttons(2))->Index(), 2);
}

TEST_F(ToolBars, ButtonsFitTheirImagesAndWrapWhenTheBarIsTooNarrow) {
  // alNone keeps the bar at the 100x70 set below; wrapping starts off.
  auto* Images = NewTestImageList(Form, 24, {clRed, clLime, clBlue});
  Bar->SetImages(Images);
  Bar->SetWrapable(false);
  Bar->SetAlign(alNone);
  Bar->SetBounds(0, 0, 100, 70);
  std::vector<TToolButton*> Buttons;
  // Four buttons are appended with images 0, 1, 2 and 0 from the three-image list.
  for (int I = 0; I < 4; ++I) {
    Buttons.push_back(Join("B" + std::to_string(I), 10000));
    Buttons.back()->SetImageIndex(I % 3);
  }
  Join("Gap", 10000, tbsSeparator);
  for (TToolButton* B : Buttons) {
    // Each image button is 30 square, for 24 of image plus padding. Four of them need 120 px, more
    // than the bar's 100. Unwrapped they stay in one row; once wrapping is on, three fit (90 px)
    // and the fourth starts a second row 30 px lower.
    EXPECT_EQ(B->Width(), 30) << "an image of 24 and its padding";
    EXPECT_EQ(B->Height(), 30);
    EXPECT_EQ(B->Top(), Buttons[0]->Top());
  }
  EXPECT_EQ(Bar->Buttons(4)->Width(), 8) << "a separator is a narrow gap";
  EXPECT_EQ(Bar->RowCount(), 1);
  Bar->SetWrapable(true);
  EXPECT_EQ(Bar->RowCount(), 2);
  EXPECT_EQ(Buttons[3]->Left(), Buttons[0]->Left());
  EXPECT_EQ(Buttons[3]->Top(), Buttons[0]->Top() + 30);
  // A wider bar takes them back into one row.
  Bar->SetWidth(200);
  EXPECT_EQ(Bar->RowCount(), 1);
  // A button without an image shows its caption and is as wide as it needs.
  auto* Text = Join("Text", 10000);
  Text->SetCaption("A long caption");
  EXPECT_GT(Text->Width(), 60);
  // Losing the image list makes the image buttons plain ones.
  delete Images;
  EXPECT_EQ(Bar->Images(), nullptr);
  EXPECT_EQ(Buttons[0]->Width(), Bar->ButtonWidth());
}

// G1 to G3 are adjacent grouped check buttons and form one group. Other is also grouped but sits
// past the separator, so it forms a group of its own. Plain is not grouped and simply toggles.
TEST_F(ToolBars, GroupedCheckButtonsKeepOneDown) {
  auto* Plain = Join("Plain", 10000, tbsCheck);
  auto* G1 = Join("G1", 10000, tbsCheck);
  auto* G2 = Join("G2", 10000, tbsCheck);
  auto* G3 = Join("G3", 10000, tbsCheck);
  auto* Gap = Join("Gap", 10000, tbsSeparator);
  auto* Other = Join("Other", 10000, tbsCheck);
  for (TToolButton* B : {G1, G2, G3, Other}) B->SetGrouped(true);
  std::vector<std::string> Clicks;
  for (TToolButton* B : {Plain, G1, G2, G3, Other})
    B->OnClick = [&Clicks, B](TObject*) { Clicks.push_back(B->Name() + (B->Down() ? " down" : " up")); };
  auto DownOnes = [&] {
    std::vector<std::string> Names;
    for (int I = 0; I < Bar->ButtonCount(); ++I)
      if (static_cast<TToolButton*>(Bar->Buttons(I))->Down()) Names.push_back(Bar->Buttons(I)->Name());
    return Names;
  };

  ClickOn(Plain);
  ClickOn(G1);
  ClickOn(Other);  // another group behind the separator
  EXPECT_EQ(DownOnes(), (std::vector<std::string>{"Plain", "G1", "Other"}));
  ClickOn(G3);
  EXPECT_EQ(DownOnes(), (std::vector<std::string>{"Plain", "G3", "Other"}));
  // Clicking the pressed button of a group keeps it down but still fires OnClick, hence "G3 down"
  // twice. Clicking Plain again releases it.
  ClickOn(G3);  // the button that is down stays down
  ClickOn(Plain);
  EXPECT_EQ(DownOnes(), (std::vector<std::string>{"G3", "Other"}));
  EXPECT_EQ(Clicks,
            (std::vector<std::string>{"Plain down", "G1 down", "Other down", "G3 down", "G3 down", "Plain up"}));

  // D10: a grouped button is released in code; pressing one in code releases the others.
  G3->SetDown(false);
  EXPECT_EQ(DownOnes(), (std::vector<std::string>{"Other"}));
  G2->SetDown(true);
  G1->SetDown(true);
  EXPECT_EQ(DownOnes(), (std::vector<std::string>{"G1", "Other"}));
  // With AllowAllUp a click releases it.
  G1->SetAllowAllUp(true);
  ClickOn(G1);
  EXPECT_EQ(DownOnes(), (std::vector<std::string>{"Other"}));
  // A disabled button takes no click; a separator does nothing.
  G2->SetEnabled(false);
  ClickOn(G2);
  ClickOn(Gap);
  EXPECT_EQ(DownOnes(), (std::vector<std::string>{"Other"}));
}

TEST_F(ToolBars, AButtonShowsAndRunsItsAction) {
  auto* Images = NewTestImageList(Form, 16, {clRed, clLime});
  Bar->SetImages(Images);
  auto* A = new TAction(Form);
  A->SetCaption("&Bold");
  A->SetHint("Bold|Makes the text bold");
  A->SetImageIndex(1);
  // AutoCheck makes each execution toggle the action's Checked, and the check button's Down
  // follows it.
  A->SetAutoCheck(true);
  auto* B = Join("BoldButton", 10000, tbsCheck);
  B->SetAction(A);
  EXPECT_EQ(B->Caption(), "&Bold");
  EXPECT_EQ(B->Hint(), "Bold|Makes the text bold");
  EXPECT_EQ(B->ImageIndex(), 1);
  int Runs = 0;
  A->OnExecute = [&](TObject*) { ++Runs; };
  ClickOn(B);
  EXPECT_EQ(Runs, 1);
  EXPECT_TRUE(A->Checked());
  EXPECT_TRUE(B->Down());
  // Later changes to the action (its check, image index and enabled state) reach the button as
  // well.
  A->SetChecked(false);
  EXPECT_FALSE(B->Down()) << "the button follows the action's check";
  A->SetImageIndex(0);
  EXPECT_EQ(B->ImageIndex(), 0);
  A->SetEnabled(false);
  EXPECT_FALSE(B->Enabled());
  // Once the action is disabled, clicking its button runs nothing, so Runs stays 1.
  ClickOn(B);
  EXPECT_EQ(Runs, 1);
}

TEST_F(ToolBars, ButtonsShowTheirHintsWhenTheMouseRests) {
  auto* B = Join("Save", 10000);
  B->SetHint("Save|Saves the design");
  const TPoint P = Centre(B);
  InjectMouseMove(Form->Handle(), P);
  ProcessMessages();
  // The headless backend's clock is moved past HintPause so the hint shows without real waiting.
  // The window shows the part of the hint before the bar.
  UseHeadlessBackend().AdvanceTime(Application()->HintPause() + 10);
  ProcessMessages();
  ASSERT_EQ(Application()->HintControl(), B);
  EXPECT_EQ(Application()->HintWindow()->Caption(), "Save");

  // A button's action may change its hint, or forbid it.
  auto* A = new TAction(Form);
  A->SetHint("Print|Prints the design");
  auto* Print = Join("Print", 10000);
  Print->SetAction(A);
  bool Allow = true;
  // OnHint can rewrite the hint and forbid it. Here the text becomes "Print now|Print|Prints the
  // design", whose short part is "Print now".
  A->OnHint = [&](std::string& Hint, bool& CanShow) {
    Hint = "Print now|" + Hint;
    CanShow = Allow;
  };
  for (bool Shown : {true, false}) {
    Allow = Shown;
    // Moving away first and then onto Print starts a fresh rest over the button on each pass.
    InjectMouseMove(Form->Handle(), Point(5, 150));
    InjectMouseMove(Form->Handle(), Centre(Print));
    ProcessMessages();
    UseHeadlessBackend().AdvanceTime(Application()->HintPause() + 10);
    ProcessMessages();
    if (Shown) {
      ASSERT_EQ(Application()->HintControl(), Print);
      EXPECT_EQ(Application()->HintWindow()->Caption(), "Print now");
    } else {
      // When OnHint forbids the hint, no control holds the hint.
      EXPECT_EQ(Application()->HintControl(), nullptr);
    }
  }
}

TEST_F(ToolBars, ButtonsArePaintedFlat) {
  auto* Images = NewTestImageList(Form, 16, {clRed, clLime, clBlue, clYellow});
  Bar->SetImages(Images);
  Bar->SetShowCaptions(true);
  // The 36 px buttons leave room for captions under the images; the bar is 41 high.
  Bar->SetButtonHeight(36);
  Bar->SetHeight(41);
  std::vector<TToolButton*> B;
  const char* Captions[] = {"New", "Open", "Down", "Off"};
  for (int I = 0; I < 4; ++I) {
    // The third button is a check button pressed below, and the fourth is disabled, so each
    // painted state appears once.
    B.push_back(Join(Captions[I], 10000, I == 2 ? tbsCheck : tbsButton));
    B.back()->SetImageIndex(I);
    B.back()->SetCaption(Captions[I]);
  }
  Join("Line", 10000, tbsDivider);
  auto* Text = Join("Text", 10000);
  Text->SetCaption("Text only");
  B[2]->SetDown(true);
  B[3]->SetEnabled(false);
  // The mouse rests on the second button.
  InjectMouseMove(Form->Handle(), Centre(B[1]));
  ProcessMessages();
  std::unique_ptr<TBitmap> Image(Form->GetFormImage());
  SavePng(Image.get(), "toolbar.png");

  // At maps a control's coordinates to the form image through screen coordinates.
  auto At = [&](TControl* C, int X, int Y) {
    const TPoint P = Form->ScreenToClient(C->ClientToScreen(Point(X, Y)));
    return PixelOf(Image.get(), P.X, P.Y);
  };
  const TColor Face = ColorToRGB(clBtnFace);
  // A button at rest draws no frame, so at 1,1 it shows the bar's face. The hovered button has a
  // shadow frame at its left edge, and the pressed one the highlight colour.
  EXPECT_EQ(At(B[0], 1, 1), Face) << "a button at rest shows the bar";
  EXPECT_EQ(At(B[1], 0, 5), ColorToRGB(clBtnShadow)) << "the button under the mouse has a frame";
  EXPECT_EQ(At(B[2], 0, 5), ColorToRGB(clHighlight)) << "a button that is down";
  auto Count = [&](TControl* C, auto&& Pred) {
    int N = 0;
    for (int Y = 0; Y < C->Height(); ++Y)
      for (int X = 0; X < C->Width(); ++X) N += Pred(At(C, X, Y));
    return N;
  };
  auto Is = [](TColor Want) { return [Want](TColor C) { return C == ColorToRGB(Want); }; };
  // The red 16 px image shows as exactly 14 by 14 = 196 pixels of pure red.
  EXPECT_EQ(Count(B[0], Is(clRed)), 14 * 14) << "the image inside its frame";
  // The disabled button has none of its yellow left. More than 100 of its pixels are grey
  // (channels within 16 of each other) and differ from the face colour.
  EXPECT_EQ(Count(B[3], Is(clYellow)), 0) << "a disabled image is greyed";
  const auto GreyImage = [](TColor C) {
    const int R = GetRValue(C), G = GetGValue(C), B = GetBValue(C);
    return std::abs(R - G) < 16 && std::abs(G - B) < 16 && C != ColorToRGB(clBtnFace);
  };
  EXPECT_GT(Count(B[3], GreyImage), 100) << "the greyed image shows";
  // The captions are there: dark pixels below each image.
  for (TToolButton* Btn : {B[0], B[1], B[2]}) {
    int Dark = 0;
    for (int Y = Btn->Height() / 2 + 2; Y < Btn->Height() - 1; ++Y)
      for (int X = 1; X < Btn->Width() - 1; ++X) Dark += Luma(At(Btn, X, Y)) < 100;
    EXPECT_GT(Dark, 5) << Btn->Name();
  }
}

TEST_F(ToolBars, ABarStreamsWithItsButtonsInOrder) {
  Join("A", 10000);
  Join("B", 10000, tbsCheck)->SetDown(true);
  Join("S", 10000, tbsDivider);
  Join("C", 10000)->SetCaption("Third");
  // Z joins at Left 0 and becomes first, so the bar's order is Z, A, B, S, C. That order, B's
  // pressed state, S's divider style and C's caption must all survive the stream.
  Join("Z", 0);
  Form->SetName("Form1");
  Bar->SetName("Bar");
  TMemoryStream S;
  S.WriteComponent(Form);
  S.SetPosition(0);
  // The copy form has no owner, so the test frees it.
  auto* Copy = new TForm(nullptr);
  S.ReadComponent(Copy);
  auto* Bar2 = dynamic_cast<TToolBar*>(Copy->FindComponent("Bar"));
  ASSERT_NE(Bar2, nullptr);
  std::vector<std::string> Names;
  for (int I = 0; I < Bar2->ButtonCount(); ++I) Names.push_back(Bar2->Buttons(I)->Name());
  EXPECT_EQ(Names, (std::vector<std::string>{"Z", "A", "B", "S", "C"}));
  EXPECT_TRUE(static_cast<TToolButton*>(Bar2->Buttons(2))->Down());
  EXPECT_EQ(static_cast<TToolButton*>(Bar2->Buttons(3))->Style(), tbsDivider);
  EXPECT_EQ(Bar2->Buttons(4)->Caption(), "Third");
  delete Copy;
}

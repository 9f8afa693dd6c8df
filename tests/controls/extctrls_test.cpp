// Panels, bevels, shapes, images and radio groups, and a form holding one of
// each standard control, painted and checked pixel by pixel.
#include "velstudio/platform/controls/extctrls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/window_fixture.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/rtl/typinfo.h"
#include "velstudio/platform/win/backend.h"

using namespace vel::platform;

namespace {

// Fixture for the extended-control tests; it adds two helpers to WindowFixture, which supplies
// NewForm, Click, PixelOf and the other calls the tests make.
class ExtControls : public WindowFixture {
 protected:
  // Creates a T owned by Owner, gives it Parent and places it at L, T0; a negative W or H keeps
  // the size the control took in its constructor, so Put<TPanel>(Form, Form, 10, 10) leaves the
  // panel at the 185 by 41 the panel test checks.
  template <class T>
  static T* Put(TWinControl* Parent, TComponent* Owner, int L, int T0, int W = -1, int H = -1) {
    auto* C = new T(Owner);
    C->SetParent(Parent);
    C->SetBounds(L, T0, W < 0 ? C->Width() : W, H < 0 ? C->Height() : H);
    return C;
  }
  /// Pixels in R darker than Level in each channel on average: text, check marks, arrows.
  static int CountDark(TBitmap* B, const TRect& R, int Level = 128) {
    // R is half-open: Right and Bottom are not scanned, so the count covers exactly (Right - Left)
    // * (Bottom - Top) pixels at most.
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) {
        const std::int32_t C = std::int32_t(PixelOf(B, X, Y));
        // The channel sum is compared with three times Level: a grey of 100, 100, 100 sums to 300,
        // which counts at the default 128 (300 < 384) but not at Level 100 (300 < 300 is false);
        // the disabled-button check relies on that gap.
        if (GetRValue(C) + GetGValue(C) + GetBValue(C) < 3 * Level) ++N;
      }
    return N;
  }
};

// ---------------------------------------------------------------- TRadioGroup

TEST_F(ExtControls, RadioGroupBuildsButtonsAndTracksItemIndex) {
  TForm* Form = NewForm(300, 200);
  auto* G = Put<TRadioGroup>(Form, Form, 10, 10, 185, 105);
  // A new group has no items and checks nothing.
  EXPECT_EQ(G->ItemIndex(), -1);
  for (const char* S : {"Small", "Medium", "Large"}) G->Items()->Add(S);
  ASSERT_EQ(G->ButtonCount(), 3);
  EXPECT_EQ(G->Buttons(1)->Caption(), "Medium");
  // Adding items builds one button per item but selects none of them.
  EXPECT_EQ(G->ItemIndex(), -1);
  int Clicks = 0;
  G->OnClick = [&](TObject*) { ++Clicks; };

  struct TCase {
    int Set;
    int Expect;
  };
  // The cases run in order on one group, so each starts where the last left off; 5 after 2 shows
  // that an index out of range clears the check rather than keeping 2, and 3 with three items is
  // one past the end.
  for (const TCase& C : {TCase{1, 1}, TCase{2, 2}, TCase{5, -1}, TCase{0, 0}, TCase{-7, -1}, TCase{3, -1}}) {
    SCOPED_TRACE(C.Set);
    G->SetItemIndex(C.Set);
    EXPECT_EQ(G->ItemIndex(), C.Expect);
    // Exactly the button at Expect is checked, and with -1 none is.
    for (int I = 0; I < 3; ++I) EXPECT_EQ(G->Buttons(I)->Checked(), I == C.Expect);
  }
  // Six calls to SetItemIndex, none from the user, fired OnClick zero times.
  EXPECT_EQ(Clicks, 0);  // set by the program

  // A click on a button checks it and fires the group's OnClick once.
  TRadioButton* Third = G->Buttons(2);
  // A point 6 pixels in from the third button's left edge and halfway down its height, turned into
  // screen coordinates before the click.
  const TPoint P = Third->ClientToScreen(Point(6, Third->Height() / 2));
  Click(Form, P.X, P.Y);
  EXPECT_EQ(G->ItemIndex(), 2);
  EXPECT_EQ(Clicks, 1);
  EXPECT_TRUE(Third->Checked());

  // Removing the checked item leaves none checked.
  G->Items()->Delete(2);
  EXPECT_EQ(G->ButtonCount(), 2);
  EXPECT_EQ(G->ItemIndex(), -1);

  // The buttons are the group's own: not presented as children to streaming.
  int Children = 0;
  // GetChildren reports children through the callback with Form as root; a count of zero shows the
  // buttons are not handed to streaming.
  G->GetChildren([&](TComponent*) { ++Children; }, Form);
  EXPECT_EQ(Children, 0);
}

TEST_F(ExtControls, ArrowKeysMoveTheCheckWithinARadioGroup) {
  TForm* Form = NewForm(300, 200);
  auto* G = Put<TRadioGroup>(Form, Form, 10, 10, 185, 105);
  for (const char* S : {"a", "b", "c"}) G->Items()->Add(S);
  // Starts on the last item so both ends of the wrap-around are crossed.
  G->SetItemIndex(2);
  std::vector<int> Seen;
  G->OnClick = [&](TObject*) { Seen.push_back(G->ItemIndex()); };
  // The checked button takes the focus so the arrow keys reach it.
  G->Buttons(2)->SetFocus();
  // Each key goes in as a press and a release; the messages are handled together afterwards.
  for (UINT K : {VK_DOWN, VK_DOWN, VK_UP, VK_LEFT}) {
    InjectKey(K, true);
    InjectKey(K, false);
  }
  ProcessMessages();
  // Trace: from 2, Down wraps to 0, Down goes to 1, Up back to 0, Left wraps to 2; each move fires
  // OnClick once, after ItemIndex has changed.
  EXPECT_EQ(Seen, (std::vector<int>{0, 1, 0, 2}));  // wrapping round at either end
  // The focus moves with the check.
  EXPECT_TRUE(G->Buttons(2)->Focused());
  EXPECT_TRUE(G->Buttons(2)->Checked());
  EXPECT_FALSE(G->Buttons(0)->Checked());
}

TEST_F(ExtControls, RadioGroupLaysItemsOutInColumns) {
  TForm* Form = NewForm(300, 200);
  auto* G = Put<TRadioGroup>(Form, Form, 10, 10, 200, 100);
  for (const char* S : {"a", "b", "c", "d"}) G->Items()->Add(S);
  // Four items in two columns fill each column before the next: items 0 and 1 in the first, 2 and
  // 3 in the second.
  G->SetColumns(2);
  EXPECT_EQ(G->Buttons(0)->Left(), G->Buttons(1)->Left());
  EXPECT_GT(G->Buttons(2)->Left(), G->Buttons(0)->Left());
  EXPECT_GT(G->Buttons(1)->Top(), G->Buttons(0)->Top());
  EXPECT_EQ(G->Buttons(2)->Top(), G->Buttons(0)->Top());
  // Each button's bounds, relative to the group, lie within the group's width and height.
  for (int I = 0; I < 4; ++I) {
    const TRect R = G->Buttons(I)->BoundsRect();
    EXPECT_GE(R.Left, 0);
    EXPECT_LE(R.Right, G->Width());
    EXPECT_LE(R.Bottom, G->Height());
  }
}

// --------------------------------------------------------------------- TPanel

TEST_F(ExtControls, PanelAlignsChildrenInsideItsBevels) {
  TForm* Form = NewForm(300, 200);
  auto* P = Put<TPanel>(Form, Form, 10, 10);
  // The default size a panel gets on construction, kept by Put because no size was passed.
  EXPECT_EQ(P->Width(), 185);
  EXPECT_EQ(P->Height(), 41);
  EXPECT_EQ(P->Color(), clBtnFace);
  EXPECT_TRUE(P->ControlStyle().Contains(csAcceptsControls));
  auto* Inner = Put<TButton>(P, Form, 0, 0);
  Inner->SetAlign(alClient);
  // The default outer bevel takes one pixel on each side: 185 - 1 = 184 and 41 - 1 = 40.
  EXPECT_EQ(Inner->BoundsRect(), Rect(1, 1, 184, 40));
  P->SetBevelInner(bvLowered);
  P->SetBorderWidth(2);
  // Trace: outer bevel 1 + border width 2 + inner bevel 1 = 4 on each side, so 185 - 4 = 181 and
  // 41 - 4 = 37; each setter realigns the child at once.
  EXPECT_EQ(Inner->BoundsRect(), Rect(4, 4, 181, 37));
  P->SetBevelOuter(bvNone);
  P->SetBevelInner(bvNone);
  P->SetBorderWidth(0);
  // With no bevels and no border the client-aligned child fills the whole 185 by 41.
  EXPECT_EQ(Inner->BoundsRect(), Rect(0, 0, 185, 41));
}

// ------------------------------------------------------------ TShape, TImage

TEST_F(ExtControls, ShapeRepaintsWhenItsPenOrBrushChanges) {
  TForm* Form = NewForm(200, 100);
  auto* S = Put<TShape>(Form, Form, 10, 10, 60, 40);
  S->Brush()->SetColor(clRed);
  // GetFormImage hands back a bitmap the test frees through unique_ptr, so each fresh capture
  // replaces the last through reset.
  std::unique_ptr<TBitmap> Image(Form->GetFormImage());
  // Point 40, 30 lies inside the 60 by 40 shape placed at 10, 10, on the brush.
  EXPECT_EQ(PixelOf(Image.get(), 40, 30), clRed);
  // The shape's top-left corner lies on its outline, drawn with the pen.
  EXPECT_EQ(PixelOf(Image.get(), 10, 10), clBlack);  // the pen
  S->Brush()->SetColor(clLime);
  S->SetShape(stCircle);
  Image.reset(Form->GetFormImage());
  EXPECT_EQ(PixelOf(Image.get(), 40, 30), clLime);
  // Point 12, 12 is in the shape's corner, outside the circle, where the form's face colour shows
  // through.
  EXPECT_EQ(PixelOf(Image.get(), 12, 12), ColorToRGB(clBtnFace));  // outside the circle
  auto Other = std::make_unique<TBrush>();
  Other->SetColor(clBlue);
  // SetObjectProp sets the published Brush property by name; the shape keeps a copy, so Other can
  // be freed by its unique_ptr while the shape's brush stays blue.
  SetObjectProp(S, "Brush", Other.get());  // the setter copies
  EXPECT_EQ(S->Brush()->Color(), clBlue);
  EXPECT_NE(S->Brush(), Other.get());
}

TEST_F(ExtControls, ImagePlacesItsPictureAsAsked) {
  TForm* Form = NewForm(200, 200);
  auto* I = Put<TImage>(Form, Form, 0, 0, 100, 50);
  // A 20 by 10 picture filled blue, placed in a 100 by 50 image.
  auto Pic = std::make_unique<TBitmap>(20, 10);
  Pic->Canvas()->Brush()->SetColor(clBlue);
  Pic->Canvas()->FillRect(Rect(0, 0, 20, 10));
  I->Picture()->SetGraphic(Pic.get());
  struct TCase {
    bool Stretch, Center, Proportional;
    TRect Expect;
  };
  // Trace: plain draws at natural size at the origin; Center alone gives (100 - 20) / 2 = 40 and
  // (50 - 10) / 2 = 20; Stretch fills 100 by 50; the 2:1 picture in a 2:1 box fills it with
  // Proportional too, and centring then moves nothing.
  for (const TCase& C :
       {TCase{false, false, false, Rect(0, 0, 20, 10)}, TCase{false, true, false, Rect(40, 20, 60, 30)},
        TCase{true, false, false, Rect(0, 0, 100, 50)}, TCase{true, false, true, Rect(0, 0, 100, 50)},
        TCase{true, true, true, Rect(0, 0, 100, 50)}}) {
    I->SetStretch(C.Stretch);
    I->SetCenter(C.Center);
    I->SetProportional(C.Proportional);
    EXPECT_EQ(I->DestRect(), C.Expect);
  }
  // The flags of the last case stay set: Stretch, Center and Proportional.
  I->SetBounds(0, 0, 100, 100);
  // Trace: scale 100 / 20 = 5, height 10 * 5 = 50, centred at (100 - 50) / 2 = 25, giving 0, 25,
  // 100, 75.
  EXPECT_EQ(I->DestRect(), Rect(0, 25, 100, 75));  // proportional and centred
  std::unique_ptr<TBitmap> Image(Form->GetFormImage());
  EXPECT_EQ(PixelOf(Image.get(), 50, 50), clBlue);
  // Row 10 lies above the 25-pixel band where the picture starts.
  EXPECT_EQ(PixelOf(Image.get(), 50, 10), ColorToRGB(clBtnFace));
  // AutoSize shrinks the image to the picture's natural 20 by 10.
  I->SetAutoSize(true);
  EXPECT_EQ(I->Width(), 20);
  EXPECT_EQ(I->Height(), 10);
}

// ------------------------------------------------------- one of each, painted

TEST_F(ExtControls, FormWithOneOfEachControlPaintsEachWhereItLies) {
  TForm* Form = NewForm(480, 340);
  auto* Label = Put<TLabel>(Form, Form, 10, 10);
  Label->SetCaption("&Label text");
  auto* Button = Put<TButton>(Form, Form, 10, 40);
  Button->SetCaption("Button");
  auto* Edit = Put<TEdit>(Form, Form, 100, 40);
  Edit->SetText("Edit text");
  auto* Memo = Put<TMemo>(Form, Form, 10, 80, 150, 60);
  Memo->Lines()->Add("Memo line one");
  Memo->Lines()->Add("Memo line two");
  auto* Check = Put<TCheckBox>(Form, Form, 170, 80);
  Check->SetCaption("Check");
  Check->SetChecked(true);
  auto* Radio = Put<TRadioButton>(Form, Form, 170, 105);
  Radio->SetCaption("Radio");
  Radio->SetChecked(true);
  auto* Group = Put<TGroupBox>(Form, Form, 285, 10);
  Group->SetCaption("Group");
  auto* RadioGroup = Put<TRadioGroup>(Form, Form, 285, 120, 185, 90);
  RadioGroup->SetCaption("Sizes");
  for (const char* S : {"Small", "Medium", "Large"}) RadioGroup->Items()->Add(S);
  RadioGroup->SetItemIndex(1);
  auto* Panel = Put<TPanel>(Form, Form, 10, 150);
  Panel->SetCaption("Panel");
  auto* Bevel = Put<TBevel>(Form, Form, 210, 150);
  auto* Shape = Put<TShape>(Form, Form, 10, 210);
  Shape->Brush()->SetColor(clRed);
  auto* Img = Put<TImage>(Form, Form, 90, 210, 64, 64);
  auto Pic = std::make_unique<TBitmap>(64, 64);
  Pic->Canvas()->Brush()->SetColor(clBlue);
  Pic->Canvas()->FillRect(Rect(0, 0, 64, 64));
  Img->Picture()->SetGraphic(Pic.get());
  auto* List = Put<TListBox>(Form, Form, 170, 220);
  for (const char* S : {"First", "Second", "Third"}) List->Items()->Add(S);
  List->SetItemIndex(1);
  auto* Combo = Put<TComboBox>(Form, Form, 300, 220);
  for (const char* S : {"Apple", "Pear"}) Combo->Items()->Add(S);
  Combo->SetItemIndex(0);

  // The painted form is saved as a PNG so a failure can be looked at.
  std::unique_ptr<TBitmap> Image(Form->GetFormImage());
  SavePng(Image.get(), "standard_controls.png");
  TBitmap* B = Image.get();
  // System colours are turned into RGB once, so they compare with the pixels read from the image.
  const TColor Face = ColorToRGB(clBtnFace), Window = ColorToRGB(clWindow), Shadow = ColorToRGB(clBtnShadow),
               Hilite = ColorToRGB(clHighlight), Light = ColorToRGB(clBtnHighlight);
  // Shrinks a control's bounds by DL and DT from the left and top and by DR and DB from the right
  // and bottom, e.g. a button inset by 10 and 4 to leave out its frame and keep its caption.
  auto Inside = [](TControl* C, int DL, int DT, int DR, int DB) {
    const TRect R = C->BoundsRect();
    return Rect(R.Left + DL, R.Top + DT, R.Right - DR, R.Bottom - DB);
  };

  EXPECT_GT(CountDark(B, Label->BoundsRect()), 20);  // the caption's text
  // The label's top-right corner shows only the face colour.
  EXPECT_EQ(PixelOf(B, Label->Left() + Label->Width() - 1, Label->Top()), Face);

  // The button's outer corner is the shadow colour while 3 pixels in is the face: a frame with a
  // face-coloured inside.
  EXPECT_EQ(PixelOf(B, Button->Left(), Button->Top()), Shadow);
  EXPECT_EQ(PixelOf(B, Button->Left() + 3, Button->Top() + 3), Face);
  EXPECT_GT(CountDark(B, Inside(Button, 10, 4, 10, 4)), 20);

  EXPECT_EQ(PixelOf(B, Edit->Left(), Edit->Top()), Shadow);
  // Near the edit's right edge, on its text row, is the window colour, past the text.
  EXPECT_EQ(PixelOf(B, Edit->Left() + Edit->Width() - 5, Edit->Top() + 10), Window);
  EXPECT_GT(CountDark(B, Inside(Edit, 2, 2, 2, 2)), 20);

  EXPECT_EQ(PixelOf(B, Memo->Left() + Memo->Width() - 5, Memo->Top() + Memo->Height() - 5), Window);
  // For a memo 60 high, insets of 2 at the top and 40 at the bottom keep rows 2 to 19, the first
  // line; the next check keeps rows 17 to 34.
  EXPECT_GT(CountDark(B, Inside(Memo, 2, 2, 2, 40)), 20);   // the first line
  EXPECT_GT(CountDark(B, Inside(Memo, 2, 17, 2, 25)), 20);  // the second line

  // The check mark inside the box and the dot inside the circle.
  EXPECT_GT(CountDark(B, Bounds(Check->Left() + 2, Check->Top() + 4, 9, 9)), 10);
  // The left edge of the check box, 8 rows down, is the box's shadow-coloured frame.
  EXPECT_EQ(PixelOf(B, Check->Left(), Check->Top() + 8), Shadow);
  EXPECT_GT(CountDark(B, Bounds(Radio->Left() + 4, Radio->Top() + 6, 5, 5)), 5);
  // Skipping the first 17 pixels leaves the caption right of the box.
  EXPECT_GT(CountDark(B, Inside(Check, 17, 0, 0, 0)), 10);

  // 50 rows down the group box's left edge is its frame; 50 pixels in is plain face.
  EXPECT_EQ(PixelOf(B, Group->Left(), Group->Top() + 50), Shadow);  // the frame's left side
  EXPECT_EQ(PixelOf(B, Group->Left() + 50, Group->Top() + 50), Face);
  // The caption's band along the top edge, starting 6 pixels in.
  EXPECT_GT(CountDark(B, Bounds(Group->Left() + 6, Group->Top(), 50, 14)), 20);

  TRadioButton* Medium = RadioGroup->Buttons(1);
  const TPoint M = Medium->ClientToScreen(Point(0, 0));
  // The radio circle is 13 pixels high and centred vertically, so (Height - 13) / 2 is its top and
  // +4 each way gives the 5 by 5 centre; with a 17-pixel button that is rows 6 to 10.
  EXPECT_GT(CountDark(B, Bounds(M.X + 4, M.Y + (Medium->Height() - 13) / 2 + 4, 5, 5)), 5);
  TRadioButton* Small = RadioGroup->Buttons(0);
  const TPoint S = Small->ClientToScreen(Point(0, 0));
  // The same box on the unchecked Small button holds no dark pixel.
  EXPECT_EQ(CountDark(B, Bounds(S.X + 4, S.Y + (Small->Height() - 13) / 2 + 4, 5, 5)), 0);

  // A raised panel: light top-left corner, shadow at the bottom-right, face inside.
  EXPECT_EQ(PixelOf(B, Panel->Left() + 5, Panel->Top() + 5), Face);
  EXPECT_EQ(PixelOf(B, Panel->Left(), Panel->Top()), Light);
  EXPECT_EQ(PixelOf(B, Panel->Left() + Panel->Width() - 1, Panel->Top() + Panel->Height() - 1), Shadow);
  // Insets of 60 on each side leave the middle strip, where the centred caption lies.
  EXPECT_GT(CountDark(B, Inside(Panel, 60, 5, 60, 5)), 20);  // the centred caption

  // The bevel's corners are the other way round from the panel's: shadow top-left, light
  // bottom-right.
  EXPECT_EQ(PixelOf(B, Bevel->Left(), Bevel->Top()), Shadow);
  EXPECT_EQ(PixelOf(B, Bevel->Left() + Bevel->Width() - 1, Bevel->Top() + Bevel->Height() - 1), Light);

  EXPECT_EQ(PixelOf(B, Shape->Left() + 30, Shape->Top() + 30), clRed);
  EXPECT_EQ(PixelOf(B, Img->Left() + 30, Img->Top() + 30), clBlue);

  // With a 1-pixel frame, row 1 + IH + IH / 2 is the middle of item 1, the selected one, drawn in
  // the highlight colour.
  const int IH = List->ItemHeight();
  EXPECT_EQ(PixelOf(B, List->Left() + List->Width() - 4, List->Top() + 1 + IH + IH / 2), Hilite);
  // The bottom of the list, below the three items, is empty window colour.
  EXPECT_EQ(PixelOf(B, List->Left() + List->Width() - 4, List->Top() + List->Height() - 4), Window);
  EXPECT_GT(CountDark(B, Bounds(List->Left() + 2, List->Top() + 1, 60, IH)), 10);

  EXPECT_EQ(PixelOf(B, Combo->Left() + 100, Combo->Top() + 10), Window);
  EXPECT_GT(CountDark(B, Bounds(Combo->Left() + 3, Combo->Top() + 2, 60, 17)), 10);                  // "Apple"
  // The last 17 pixels of the combo hold its drop-down arrow.
  EXPECT_GT(CountDark(B, Bounds(Combo->Left() + Combo->Width() - 17, Combo->Top() + 6, 16, 9)), 5);  // the arrow

  // A focused control shows it: the edit's and the check box's borders take the highlight colour.
  Edit->SetFocus();
  ProcessMessages();
  Image.reset(Form->GetFormImage());
  EXPECT_EQ(PixelOf(Image.get(), Edit->Left(), Edit->Top()), Hilite);
  Check->SetFocus();
  ProcessMessages();
  Image.reset(Form->GetFormImage());
  SavePng(Image.get(), "standard_controls_focused.png");
  // Once the focus leaves the edit its border goes back to the shadow colour.
  EXPECT_EQ(PixelOf(Image.get(), Edit->Left(), Edit->Top()), Shadow);
  EXPECT_EQ(PixelOf(Image.get(), Check->Left(), Check->Top() + 8), Hilite);
  B = Image.get();

  // A disabled control draws its text in the grey text colour: nothing darker than it.
  EXPECT_GT(CountDark(B, Inside(Button, 10, 4, 10, 4), 100), 20);
  Button->SetEnabled(false);
  Image.reset(Form->GetFormImage());
  EXPECT_EQ(CountDark(Image.get(), Inside(Button, 10, 4, 10, 4), 100), 0);
  EXPECT_GT(CountDark(Image.get(), Inside(Button, 10, 4, 10, 4)), 20);
}

}  // namespace

// The standard controls through real input: clicks and keys are injected into
// the window system and reach the controls through its routing.
#include "velstudio/platform/controls/stdctrls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/window_fixture.h"
#include "velstudio/platform/backend/headless.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/rtl/typinfo.h"
#include "velstudio/platform/win/backend.h"

using namespace vel::platform;

namespace {

class StdControls : public WindowFixture {
 protected:
  /// Types each character as a key press with that character.
  static void Type(const std::u32string& Chars) {
    for (char32_t C : Chars) {
      // Letters are sent as the upper-case key code, so 'h' goes as 'H', and digits are sent as
      // their own code. Any other character, such as ' ', 'é' or '€', goes as key 0xE5 with the
      // character attached.
      const UINT Key = (C >= U'a' && C <= U'z') ? UINT(C - U'a' + 'A') : (C >= U'0' && C <= U'9') ? UINT(C) : 0xE5;
      // The character rides only on the press; the release carries none.
      InjectKey(Key, true, C);
      InjectKey(Key, false);
    }
    ProcessMessages();
  }
  static void Key(UINT K, TShiftState Shift = {}) {
    // The modifiers go down before the key and come up after it, in reverse order, so the key
    // event sees them held.
    if (Shift.Contains(ssShift)) InjectKey(VK_SHIFT, true);
    if (Shift.Contains(ssCtrl)) InjectKey(VK_CONTROL, true);
    InjectKey(K, true);
    InjectKey(K, false);
    if (Shift.Contains(ssCtrl)) InjectKey(VK_CONTROL, false);
    if (Shift.Contains(ssShift)) InjectKey(VK_SHIFT, false);
    ProcessMessages();
  }
  template <class T>
  static T* Put(TForm* Form, int L, int T0, int W = -1, int H = -1) {
    auto* C = new T(Form);
    C->SetParent(Form);
    C->SetBounds(L, T0, W < 0 ? C->Width() : W, H < 0 ? C->Height() : H);
    return C;
  }
};

// ----------------------------------------------------------------------- TButton

TEST_F(StdControls, ButtonClickFiresOnClickOnceEvenWhenClickedQuicklyTwice) {
  TForm* Form = NewForm(200, 100);
  auto* B = Put<TButton>(Form, 10, 10);
  EXPECT_EQ(B->Width(), 75);
  EXPECT_EQ(B->Height(), 25);
  int Clicks = 0;
  B->OnClick = [&](TObject* Sender) {
    EXPECT_EQ(Sender, B);
    ++Clicks;
  };
  // Point (30, 20) lies inside the button at (10, 10) with its default size of 75 by 25.
  Click(Form, 30, 20);
  EXPECT_EQ(Clicks, 1);
  EXPECT_TRUE(B->Focused());  // a click gives a button the focus
  // A second click at once at the same place is a click, not a double click.
  Click(Form, 30, 20);
  EXPECT_EQ(Clicks, 2);
  // Pressed inside, released outside: no click.
  Press(Form, 30, 20);
  Release(Form, 150, 80);
  EXPECT_EQ(Clicks, 2);
  // Space on the focused button clicks it.
  Key(VK_SPACE);
  EXPECT_EQ(Clicks, 3);
  // A disabled button gets no click.
  B->SetEnabled(false);
  Click(Form, 40, 20);
  EXPECT_EQ(Clicks, 3);
}

TEST_F(StdControls, ButtonPaintsFaceBorderAndPressedState) {
  TForm* Form = NewForm(200, 100);
  auto* B = Put<TButton>(Form, 10, 10);
  B->SetCaption("&Go");
  std::unique_ptr<TBitmap> Image(Form->GetFormImage());
  // Pixel (10, 10) is the button's top-left border corner, and (14, 14) is inside the face.
  EXPECT_EQ(PixelOf(Image.get(), 10, 10), ColorToRGB(clBtnShadow));  // the border
  EXPECT_EQ(PixelOf(Image.get(), 14, 14), ColorToRGB(clBtnFace));    // the face
  Press(Form, 15, 15);
  Image.reset(Form->GetFormImage());
  // While the button is held, its face is drawn in the shadow colour. The border turns to the
  // highlight colour because the press also focused the button.
  EXPECT_EQ(PixelOf(Image.get(), 14, 14), ColorToRGB(clBtnShadow));  // pressed
  EXPECT_EQ(PixelOf(Image.get(), 10, 10), ColorToRGB(clHighlight));  // focused
  Release(Form, 15, 15);
  Image.reset(Form->GetFormImage());
  EXPECT_EQ(PixelOf(Image.get(), 14, 14), ColorToRGB(clBtnFace));
}

// Each row is one run of the parameterised test, and Name becomes that run's name.
struct TModalCase {
  const char* Name;
  int Action;  // 0: click OK, 1: click Retry, 2: Enter, 3: Escape, 4: nothing
  TModalResult Expected;
};

class ModalResults : public StdControls, public ::testing::WithParamInterface<TModalCase> {};

TEST_P(ModalResults, ShowModalReturnsTheResultOfTheButtonOrKey) {
  const TModalCase& Case = GetParam();
  auto* Form = new TForm(Application());
  Form->SetBounds(0, 0, 300, 120);
  auto* Edit = Put<TEdit>(Form, 10, 10);
  auto* Ok = Put<TButton>(Form, 10, 60);
  Ok->SetCaption("OK");
  Ok->SetModalResult(mrOk);
  Ok->SetDefault(true);
  auto* Cancel = Put<TButton>(Form, 100, 60);
  Cancel->SetCaption("Cancel");
  Cancel->SetModalResult(mrCancel);
  Cancel->SetCancel(true);
  auto* Retry = Put<TButton>(Form, 190, 60);
  Retry->SetCaption("Retry");
  Retry->SetModalResult(mrRetry);
  // With the edit focused and no button focused, Enter goes to the default OK button and Escape to
  // the Cancel button.
  Form->SetActiveControl(Edit);
  int OkClicks = 0;
  Ok->OnClick = [&](TObject*) { ++OkClicks; };

  bool Injected = false;
  // The modal loop calls this handler when it has nothing to do. The input is injected on the
  // first call only; case 4 injects nothing, and ShowModal is then expected to return mrCancel.
  SetIdleHandler([&] {
    // The input goes in once; after that nothing more can arrive and the loop must end.
    if (Injected) return false;
    Injected = true;
    switch (Case.Action) {
      case 0:
        // (20, 70) falls inside OK at (10, 60), and (200, 70) falls inside Retry at (190, 60).
        InjectMouseMove(Form->Handle(), Point(20, 70));
        InjectMouseButton(Form->Handle(), TInputButton::Left, true, Point(20, 70));
        InjectMouseButton(Form->Handle(), TInputButton::Left, false, Point(20, 70));
        break;
      case 1:
        InjectMouseMove(Form->Handle(), Point(200, 70));
        InjectMouseButton(Form->Handle(), TInputButton::Left, true, Point(200, 70));
        InjectMouseButton(Form->Handle(), TInputButton::Left, false, Point(200, 70));
        break;
      case 2:
        InjectKey(VK_RETURN, true, U'\r');
        InjectKey(VK_RETURN, false);
        break;
      case 3:
        InjectKey(VK_ESCAPE, true, U'\x1b');
        InjectKey(VK_ESCAPE, false);
        break;
      default:
        return false;
    }
    return true;
  });
  // ShowModal returns the result and leaves the form hidden. OK's OnClick runs exactly when the
  // result is mrOk, whether it came from a mouse click or from Enter.
  EXPECT_EQ(Form->ShowModal(), Case.Expected);
  SetIdleHandler(nullptr);
  EXPECT_FALSE(Form->Visible());
  EXPECT_EQ(OkClicks, Case.Expected == mrOk ? 1 : 0);
}

// The name generator gives each run its case name, for example ".../Enter" or
// ".../NothingArrives".
INSTANTIATE_TEST_SUITE_P(StdControls, ModalResults,
                         ::testing::Values(TModalCase{"ClickOk", 0, mrOk}, TModalCase{"ClickRetry", 1, mrRetry},
                                           TModalCase{"Enter", 2, mrOk}, TModalCase{"Escape", 3, mrCancel},
                                           TModalCase{"NothingArrives", 4, mrCancel}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(StdControls, EnterClicksTheFocusedButtonRatherThanTheDefaultOne) {
  TForm* Form = NewForm(200, 100);
  auto* Def = Put<TButton>(Form, 10, 10);
  Def->SetDefault(true);
  auto* Other = Put<TButton>(Form, 100, 10);
  int DefClicks = 0, OtherClicks = 0;
  Def->OnClick = [&](TObject*) { ++DefClicks; };
  Other->OnClick = [&](TObject*) { ++OtherClicks; };
  Other->SetFocus();
  // Enter goes to the focused button, even though another button is the default.
  Key(VK_RETURN);
  EXPECT_EQ(OtherClicks, 1);
  EXPECT_EQ(DefClicks, 0);
  // Escape with no cancel button does nothing.
  Key(VK_ESCAPE);
  EXPECT_EQ(OtherClicks + DefClicks, 1);
}

TEST_F(StdControls, AcceleratorsClickButtonsAndFocusTheLabelsControl) {
  TForm* Form = NewForm(300, 150);
  auto* B = Put<TButton>(Form, 10, 10);
  B->SetCaption("&Save");
  auto* C = Put<TCheckBox>(Form, 10, 40);
  C->SetCaption("Save &all");
  auto* L = Put<TLabel>(Form, 10, 70);
  L->SetCaption("&Name && title");
  auto* E = Put<TEdit>(Form, 100, 70);
  L->SetFocusControl(E);
  int Clicks = 0;
  B->OnClick = [&](TObject*) { ++Clicks; };
  // The lambda broadcasts CM_DIALOGCHAR to the form's controls and reports whether any control set
  // a nonzero Result. The character is widened through unsigned char so that bytes above 127 do
  // not turn negative.
  auto DialogChar = [&](char Ch) {
    TMessage M{CM_DIALOGCHAR, WPARAM(static_cast<unsigned char>(Ch)), 0, 0};
    Form->Broadcast(M);
    return M.Result != 0;
  };
  // 's' matches "&Save" regardless of case; it clicks the button and focuses it. 'A' then toggles
  // "Save &all", and 'n' goes to the label "&Name", which focuses its FocusControl.
  EXPECT_TRUE(DialogChar('s'));
  EXPECT_EQ(Clicks, 1);
  EXPECT_TRUE(B->Focused());
  EXPECT_TRUE(DialogChar('A'));
  EXPECT_TRUE(C->Checked());
  EXPECT_TRUE(DialogChar('n'));
  EXPECT_TRUE(E->Focused());
  // "&&" stands for a literal ampersand, so the 't' of "title" is not marked.
  EXPECT_FALSE(DialogChar('t'));  // "&&" marks nothing
  // Deleting the edit clears the label's link. After that, 'n' finds no control to act on and goes
  // unhandled.
  delete E;                       // the label forgets it
  EXPECT_EQ(L->FocusControl(), nullptr);
  EXPECT_FALSE(DialogChar('n'));
  // A marker counts only when a character follows it, so a trailing "&" marks nothing and "&&"
  // marks no '&'.
  EXPECT_TRUE(IsAccel('x', "E&xit"));
  EXPECT_FALSE(IsAccel('x', "Exit&"));
  EXPECT_FALSE(IsAccel('&', "a && b"));
}

// ------------------------------------------------------------------------ TEdit

TEST_F(StdControls, TypingIntoAnEditChangesTextAndFiresOnChange) {
  TForm* Form = NewForm(300, 100);
  auto* E = Put<TEdit>(Form, 10, 10);
  EXPECT_EQ(E->Width(), 121);
  EXPECT_EQ(E->Height(), 21);
  std::vector<std::string> Seen;
  E->OnChange = [&](TObject*) { Seen.push_back(E->Text()); };
  Click(Form, 20, 20);
  ASSERT_TRUE(E->Focused());
  // 'é' and '€' take two and three bytes in UTF-8, so Text holds 8 bytes while SelStart counts 5
  // characters. OnChange fires once per typed character, 5 times in all.
  Type(U"hi é€");
  EXPECT_EQ(E->Text(), "hi \xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(Seen.size(), 5u);
  EXPECT_EQ(Seen.front(), "h");
  EXPECT_EQ(E->SelStart(), 5);  // characters, not bytes
  // Backspace removes '€'. Home and then Delete remove the leading 'h'.
  Key(VK_BACK);
  EXPECT_EQ(E->Text(), "hi \xC3\xA9");
  Key(VK_HOME);
  Key(VK_DELETE);
  EXPECT_EQ(E->Text(), "i \xC3\xA9");
  // Shift+End selects to the end; typing replaces the selection.
  Key(VK_RIGHT);
  Key(VK_END, {ssShift});
  EXPECT_EQ(E->SelStart(), 1);
  EXPECT_EQ(E->SelLength(), 2);
  EXPECT_EQ(E->SelText(), " \xC3\xA9");
  Type(U"t");
  EXPECT_EQ(E->Text(), "it");
  EXPECT_EQ(Seen.back(), "it");
}

TEST_F(StdControls, EditKeepsMaxLengthAndReadOnlyAndSetTextFiresOnChange) {
  TForm* Form = NewForm(300, 100);
  auto* E = Put<TEdit>(Form, 10, 10);
  int Changes = 0;
  E->OnChange = [&](TObject*) { ++Changes; };
  // SetText raises OnChange only when the text actually differs.
  E->SetText("abc");
  EXPECT_EQ(Changes, 1);
  E->SetText("abc");  // unchanged: no event
  EXPECT_EQ(Changes, 1);
  E->SetMaxLength(5);
  // Focusing the edit selects all 3 characters.
  E->SetFocus();  // focus by keyboard selects everything
  EXPECT_EQ(E->SelLength(), 3);
  Key(VK_END);
  // End drops the selection. With MaxLength 5 only "de" of "defg" fits, so the count is 1 for
  // SetText plus 2 for the keys, 3 in all. Typing into the read-only edit then adds nothing.
  Type(U"defg");
  EXPECT_EQ(E->Text(), "abcde");
  E->SetReadOnly(true);
  Type(U"x");
  Key(VK_BACK);
  EXPECT_EQ(E->Text(), "abcde");
  EXPECT_EQ(Changes, 3);
  // The program may still change a read-only edit.
  E->SetSelStart(1);
  E->SetSelLength(2);
  E->SetSelText("XY-");
  EXPECT_EQ(E->Text(), "aXY-de");
}

TEST_F(StdControls, EditSelectsWithTheMouseAndCopiesAndPastes) {
  TForm* Form = NewForm(300, 100);
  auto* E = Put<TEdit>(Form, 10, 10, 200);
  auto* Other = Put<TEdit>(Form, 10, 50, 200);
  E->SetText("hello world");
  // The press at x 14 lies just inside the edit's left side. The release at x 200, past the last
  // character, selects to the end.
  Press(Form, 14, 20);
  Release(Form, 200, 20);  // dragging past the end selects to it
  EXPECT_EQ(E->SelText(), "hello world");
  // Ctrl+C copies "hello world". Focusing the empty Other and pressing End then Ctrl+V pastes it
  // there.
  Key('C', {ssCtrl});
  Other->SetFocus();
  Key(VK_END);
  Key('V', {ssCtrl});
  EXPECT_EQ(Other->Text(), "hello world");
  // Two Shift+Left presses select "ld", and Ctrl+X cuts it. Home followed by Ctrl+V puts "ld" at
  // the front.
  Key(VK_LEFT, {ssShift});
  Key(VK_LEFT, {ssShift});
  Key('X', {ssCtrl});
  EXPECT_EQ(Other->Text(), "hello wor");
  Key(VK_HOME);
  Key('V', {ssCtrl});
  EXPECT_EQ(Other->Text(), "ldhello wor");
  // Ctrl+arrows go by words; Ctrl+Shift selects as they go.
  Other->SetText("one two  three");
  Key(VK_RIGHT, {ssCtrl});
  EXPECT_EQ(Other->SelStart(), 4);
  Key(VK_RIGHT, {ssCtrl, ssShift});
  EXPECT_EQ(Other->SelText(), "two  ");
  Key(VK_END);
  Key(VK_LEFT, {ssCtrl});
  EXPECT_EQ(Other->SelStart(), 9);
  // A double click selects the word under the mouse.
  E->SetText("hello world");
  // Moving the clock past the double-click time keeps the next click from pairing with the earlier
  // press. The two clicks that follow then form one double click.
  dynamic_cast<THeadlessBackend&>(Backend()).AdvanceTime(GetDoubleClickTime() + 1);  // apart from the first press
  Click(Form, 16, 20);
  Click(Form, 16, 20);
  EXPECT_EQ(E->SelText(), "hello");
}

TEST_F(StdControls, FocusedEditShowsABlinkingCaretAndTheSelection) {
  TForm* Form = NewForm(200, 60);
  auto* E = Put<TEdit>(Form, 10, 10);
  E->SetText("WWW");
  std::unique_ptr<TBitmap> Image(Form->GetFormImage());
  // The unfocused border is drawn in the shadow colour. (120, 20) lies inside the 121-wide edit
  // that starts at x 10 and shows the window colour.
  EXPECT_EQ(PixelOf(Image.get(), 10, 10), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelOf(Image.get(), 120, 20), ColorToRGB(clWindow));
  E->SetFocus();  // selects all
  Image.reset(Form->GetFormImage());
  EXPECT_EQ(PixelOf(Image.get(), 10, 10), ColorToRGB(clHighlight));
  // Some pixel of the selected text's background is the highlight colour.
  bool Highlighted = false;
  for (int X = 14; X < 30; ++X) Highlighted |= PixelOf(Image.get(), X, 20) == ColorToRGB(clHighlight);
  EXPECT_TRUE(Highlighted);
  EXPECT_TRUE(E->CaretShown());
  // The caret blinks with the window system's timer.
  auto* Headless = dynamic_cast<THeadlessBackend*>(&Backend());
  ASSERT_NE(Headless, nullptr);
  // Each 600 ms step flips the caret, first off and then back on. Moving focus to the form hides
  // it.
  Headless->AdvanceTime(600);
  ProcessMessages();
  EXPECT_FALSE(E->CaretShown());
  Headless->AdvanceTime(600);
  ProcessMessages();
  EXPECT_TRUE(E->CaretShown());
  Form->SetFocus();
  ProcessMessages();
  EXPECT_FALSE(E->CaretShown());
}

// ------------------------------------------------------------------------ TMemo

TEST_F(StdControls, MemoTypesLinesAndKeepsLinesInStepWithText) {
  TForm* Form = NewForm(300, 200);
  auto* M = Put<TMemo>(Form, 10, 10);
  // The default button is there to show that Enter in the memo inserts a line and does not click
  // the button.
  auto* Def = Put<TButton>(Form, 10, 150);
  Def->SetDefault(true);
  int DefClicks = 0;
  Def->OnClick = [&](TObject*) { ++DefClicks; };
  Click(Form, 30, 30);
  Type(U"one");
  Key(VK_RETURN);  // a new line, not the default button
  Type(U"two");
  EXPECT_EQ(DefClicks, 0);
  // Text joins the lines with "\n" and has no trailing line break.
  EXPECT_EQ(M->Text(), "one\ntwo");
  ASSERT_EQ(M->Lines()->Count(), 2);
  EXPECT_EQ(M->Lines()->Get(1), "two");
  // Up moves the caret from column 3 of "two" to column 3 of "one", its end, so "X" lands after
  // "one".
  Key(VK_UP);
  Type(U"X");
  EXPECT_EQ(M->Lines()->Get(0), "oneX");
  M->Lines()->Add("three");
  EXPECT_EQ(M->Text(), "oneX\ntwo\nthree");
  M->Lines()->Delete(0);
  EXPECT_EQ(M->Lines()->Count(), 2);
  // "\r\n" separates lines, and a final line break adds no empty third line.
  M->Lines()->SetText("a\r\nb\r\n");
  EXPECT_EQ(M->Text(), "a\nb");
  EXPECT_EQ(M->Lines()->Count(), 2);
  EXPECT_THROW(M->Lines()->Get(2), EStringListError);
  auto Copy = std::make_unique<TStringList>();
  Copy->Add("x");
  Copy->Add("y");
  // Assign replaces the memo's lines with a copy of the list's lines.
  M->Lines()->Assign(Copy.get());
  EXPECT_EQ(M->Text(), "x\ny");
}

// ------------------------------------------------------- check and radio buttons

TEST_F(StdControls, CheckBoxTogglesOnClickAndSpace) {
  TForm* Form = NewForm(200, 100);
  auto* C = Put<TCheckBox>(Form, 10, 10);
  C->SetCaption("Check");
  // The default size is 97 by 17. (15, 18) hits the box near the left side of the control at (10,
  // 10).
  EXPECT_EQ(C->Width(), 97);
  EXPECT_EQ(C->Height(), 17);
  int Clicks = 0;
  C->OnClick = [&](TObject*) { ++Clicks; };
  Click(Form, 15, 18);
  EXPECT_TRUE(C->Checked());
  EXPECT_EQ(Clicks, 1);
  Key(VK_SPACE);
  EXPECT_FALSE(C->Checked());
  EXPECT_EQ(Clicks, 2);
  // With AllowGrayed set, clicks go from unchecked to grayed and then to checked. Each click
  // counts, so the total reaches 4.
  C->SetAllowGrayed(true);
  Click(Form, 15, 18);
  EXPECT_EQ(C->State(), cbGrayed);
  Click(Form, 15, 18);
  EXPECT_EQ(C->State(), cbChecked);
  EXPECT_EQ(Clicks, 4);
  C->SetChecked(true);  // no change, no event
  EXPECT_EQ(Clicks, 4);
}

TEST_F(StdControls, CheckingARadioButtonUnchecksItsSiblingsOnly) {
  TForm* Form = NewForm(300, 150);
  auto* A = Put<TRadioButton>(Form, 10, 10);
  auto* B = Put<TRadioButton>(Form, 10, 30);
  auto* Box = Put<TGroupBox>(Form, 130, 10);
  // C belongs to the group box, and unchecking affects only radio buttons with the same parent.
  auto* C = new TRadioButton(Form);
  C->SetParent(Box);
  C->SetBounds(10, 20, 100, 17);
  C->SetChecked(true);
  int BClicks = 0;
  B->OnClick = [&](TObject*) { ++BClicks; };
  A->SetChecked(true);
  // (15, 38) hits B at (10, 30). (140, 38) lies in C, since the box at (130, 10) places C at (140,
  // 30) on the form.
  Click(Form, 15, 38);
  EXPECT_TRUE(B->Checked());
  EXPECT_FALSE(A->Checked());
  EXPECT_TRUE(C->Checked());  // another parent
  EXPECT_EQ(BClicks, 1);
  Click(Form, 140, 38);  // C again: stays checked
  EXPECT_TRUE(C->Checked());
  EXPECT_TRUE(B->Checked());
}

// --------------------------------------------------------------------- TListBox

TEST_F(StdControls, ListBoxSelectsByClickAndArrowKeys) {
  TForm* Form = NewForm(200, 150);
  auto* L = Put<TListBox>(Form, 10, 10);
  for (const char* S : {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota"})
    L->Items()->Add(S);
  EXPECT_EQ(L->ItemIndex(), -1);
  int Clicks = 0;
  L->OnClick = [&](TObject*) { ++Clicks; };
  const int H = L->ItemHeight();
  // y = top 10 + 1 border + one row + half a row, which lands in row 1, "beta".
  Click(Form, 30, 10 + 1 + H + H / 2);
  EXPECT_EQ(L->ItemIndex(), 1);
  EXPECT_EQ(Clicks, 1);
  Key(VK_DOWN);
  EXPECT_EQ(L->ItemIndex(), 2);
  EXPECT_EQ(Clicks, 2);
  // End goes to the last index, 8, and scrolls the list so that it is visible.
  Key(VK_END);
  EXPECT_EQ(L->ItemIndex(), 8);
  EXPECT_GT(L->TopIndex(), 0);  // scrolled to show it
  Key(VK_UP);
  EXPECT_EQ(L->ItemIndex(), 7);
  // An index out of range gives -1, and clearing the items drops the selection too.
  L->SetItemIndex(42);
  EXPECT_EQ(L->ItemIndex(), -1);
  L->SetItemIndex(3);
  L->Items()->Clear();
  EXPECT_EQ(L->ItemIndex(), -1);
  Click(Form, 30, 20);  // nothing there
  EXPECT_EQ(L->ItemIndex(), -1);
}

// -------------------------------------------------------------------- TComboBox

TEST_F(StdControls, ComboBoxDropsDownAndPicksAnItemWithTheMouse) {
  TForm* Form = NewForm(300, 250);
  auto* C = Put<TComboBox>(Form, 10, 10);
  // The default size is 145 by 21. x 145 is near the right end, at 10 + 145 = 155, where the drop
  // button is.
  EXPECT_EQ(C->Width(), 145);
  EXPECT_EQ(C->Height(), 21);
  for (const char* S : {"red", "green", "blue"}) C->Items()->Add(S);
  std::vector<std::string> Events;
  C->OnChange = [&](TObject*) { Events.push_back("change " + C->Text()); };
  C->OnClick = [&](TObject*) { Events.push_back("click"); };
  Click(Form, 145, 20);  // the button
  ASSERT_TRUE(C->DroppedDown());
  TCustomControl* List = C->ListWindow();
  ASSERT_NE(List, nullptr);
  // The list opens right under the combo, in screen coordinates.
  EXPECT_EQ(List->Top(), C->ClientToScreen(Point(0, C->Height())).Y);
  // The list is a window of its own: click its third row there. Hovering highlights the row.
  const int RowH = (List->Height() - 2) / 3;
  const TPoint P = Point(20, 1 + 2 * RowH + RowH / 2);
  InjectMouseMove(List->Handle(), P);
  ProcessMessages();
  // The list's window is painted and saved on its own, then read back, because the form's image
  // does not contain it.
  UpdateWindow(List->Handle());
  const std::filesystem::path Dir = std::filesystem::current_path() / "test-output";
  std::filesystem::create_directories(Dir);
  ASSERT_TRUE(SaveWindowImage(List->Handle(), (Dir / "combo_list.png").string()));
  TBitmap Shot;
  Shot.LoadFromFile((Dir / "combo_list.png").string());
  // Near the right side, the hovered row is highlighted and row 0 keeps the window colour.
  EXPECT_EQ(PixelOf(&Shot, List->Width() - 4, P.Y), ColorToRGB(clHighlight));
  EXPECT_EQ(PixelOf(&Shot, List->Width() - 4, 1 + RowH / 2), ColorToRGB(clWindow));
  InjectMouseButton(List->Handle(), TInputButton::Left, true, P);
  InjectMouseButton(List->Handle(), TInputButton::Left, false, P);
  ProcessMessages();
  EXPECT_FALSE(C->DroppedDown());
  EXPECT_EQ(C->ItemIndex(), 2);
  EXPECT_EQ(C->Text(), "blue");
  // Picking an item raises OnChange with the new text first, then OnClick.
  EXPECT_EQ(Events, (std::vector<std::string>{"change blue", "click"}));
  // Dropped again, a click elsewhere closes the list and changes nothing.
  Click(Form, 145, 20);
  ASSERT_TRUE(C->DroppedDown());
  // A click outside the open list closes it without picking an item, so no event fires.
  Click(Form, 250, 200);
  EXPECT_FALSE(C->DroppedDown());
  EXPECT_EQ(C->ItemIndex(), 2);
  EXPECT_EQ(Events.size(), 2u);
}

TEST_F(StdControls, ComboBoxKeysAndEscapeCloseTheListBeforeTheCancelButton) {
  TForm* Form = NewForm(300, 250);
  auto* C = Put<TComboBox>(Form, 10, 10);
  // In this style a typed letter selects the next item starting with it. "t" picks "two", and a
  // second "t" moves on to "three".
  C->SetStyle(csDropDownList);
  for (const char* S : {"one", "two", "three"}) C->Items()->Add(S);
  auto* Cancel = Put<TButton>(Form, 200, 200);
  Cancel->SetCancel(true);
  int Cancels = 0, Changes = 0;
  Cancel->OnClick = [&](TObject*) { ++Cancels; };
  C->OnChange = [&](TObject*) { ++Changes; };
  C->SetFocus();
  Type(U"t");  // the first item starting with "t"
  EXPECT_EQ(C->Text(), "two");
  EXPECT_EQ(Changes, 1);
  Type(U"t");
  EXPECT_EQ(C->Text(), "three");
  // VK_F1 + 3 is F4, which opens the list.
  Key(VK_F1 + 3);  // F4
  ASSERT_TRUE(C->DroppedDown());
  // The first Escape only closes the list; the second one reaches the Cancel button.
  Key(VK_ESCAPE);
  EXPECT_FALSE(C->DroppedDown());
  EXPECT_EQ(Cancels, 0);
  Key(VK_ESCAPE);
  EXPECT_EQ(Cancels, 1);
  Key(VK_DOWN, {});
  EXPECT_EQ(C->ItemIndex(), 2);  // already the last
  Key(VK_UP);
  EXPECT_EQ(C->Text(), "two");
  // F4 opens the list, Up moves from "two" to "one", and Enter closes the list and keeps "one".
  Key(VK_F1 + 3);
  Key(VK_UP);
  Key(VK_RETURN);
  EXPECT_FALSE(C->DroppedDown());
  EXPECT_EQ(C->Text(), "one");
  // Typing is refused in a drop-down list; the program sets what it likes.
  C->SetItemIndex(-1);
  EXPECT_EQ(C->Text(), "");
}

TEST_F(StdControls, EditableComboBoxTakesTypedTextAndMatchesItems) {
  TForm* Form = NewForm(300, 100);
  auto* C = Put<TComboBox>(Form, 10, 10);
  for (const char* S : {"ab", "abc"}) C->Items()->Add(S);
  int Changes = 0;
  C->OnChange = [&](TObject*) { ++Changes; };
  // Each typed character is a change, 3 of them, and "abc" matches item 1. Backspace makes 4, and
  // "ab" matches item 0. "x" makes 5 with "abx", which matches nothing.
  Click(Form, 20, 20);
  Type(U"abc");
  EXPECT_EQ(C->Text(), "abc");
  EXPECT_EQ(C->ItemIndex(), 1);
  Key(VK_BACK);
  EXPECT_EQ(C->ItemIndex(), 0);
  Type(U"x");
  EXPECT_EQ(C->ItemIndex(), -1);
  EXPECT_EQ(Changes, 5);
  // Setting the text from code raises no OnChange but still updates ItemIndex to the matching
  // item.
  C->SetText("abc");  // by the program: no OnChange
  EXPECT_EQ(C->ItemIndex(), 1);
  EXPECT_EQ(Changes, 5);
}

TEST_F(StdControls, ComboBoxReadFromAStreamKeepsItsItemIndex) {
  // Properties arrive in published order: the item index before the items.
  TForm* Form = NewForm(300, 100);
  // While csLoading is set, ItemIndex 1 arrives before any item exists. After Loaded, the index
  // still points at "second".
  auto* C = new TComboBox(Form);
  C->SetStreamingState(csLoading, true);
  C->SetParent(Form);
  SetOrdProp(C, "Style", csDropDownList);
  SetOrdProp(C, "ItemIndex", 1);
  C->Items()->Add("first");
  C->Items()->Add("second");
  SetStrProp(C, "Text", "second");
  C->SetStreamingState(csLoading, false);
  static_cast<TComponent*>(C)->Loaded();  // what the reader calls at the end
  EXPECT_EQ(C->ItemIndex(), 1);
  EXPECT_EQ(C->Text(), "second");
}

// --------------------------------------------------------------------- TLabel

TEST_F(StdControls, LabelSizesItselfToItsCaptionAndHidesTheAmpersand) {
  TForm* Form = NewForm(300, 100);
  auto* L = Put<TLabel>(Form, 10, 10);
  L->SetCaption("Name");
  // AutoSize makes the width follow the caption, and an accelerator '&' adds no width. Once
  // AutoSize is off, the label keeps the width it had for "Name and more".
  const int W1 = L->Width();
  EXPECT_GT(W1, 10);
  L->SetCaption("Name and more");
  EXPECT_GT(L->Width(), W1);
  auto* Plain = Put<TLabel>(Form, 10, 40);
  Plain->SetCaption("Name");
  auto* Accel = Put<TLabel>(Form, 10, 70);
  Accel->SetCaption("&Name");
  EXPECT_EQ(Accel->Width(), Plain->Width());  // "&" takes no room
  L->SetAutoSize(false);
  L->SetCaption("x");
  EXPECT_GT(L->Width(), W1);  // keeps its size
}

// ------------------------------------------------------ registration, publishing

TEST_F(StdControls, ClassesAreRegisteredAndPublishTheirProperties) {
  struct TExpect {
    const char* Class;
    std::vector<const char*> Props;
  };
  // Each entry gives a class name and properties that class must publish.
  const std::vector<TExpect> Cases = {
      {"TLabel", {"Caption", "AutoSize", "Alignment", "Font", "Color", "OnClick", "Align", "Anchors"}},
      {"TButton", {"Caption", "Default", "Cancel", "ModalResult", "TabOrder", "TabStop", "OnClick", "OnKeyDown"}},
      {"TEdit", {"Text", "MaxLength", "ReadOnly", "OnChange", "Color", "Font", "TabStop"}},
      {"TMemo", {"Lines", "WantReturns", "OnChange", "ReadOnly"}},
      {"TCheckBox", {"Caption", "Checked", "State", "AllowGrayed", "OnClick"}},
      {"TRadioButton", {"Caption", "Checked", "OnClick"}},
      {"TGroupBox", {"Caption", "Color", "Font"}},
      {"TListBox", {"Items", "Sorted", "OnClick"}},
      {"TComboBox", {"Items", "ItemIndex", "Style", "Text", "OnChange", "OnDropDown"}},
  };
  for (const TExpect& E : Cases) {
    SCOPED_TRACE(E.Class);
    TClass C = GetClass(E.Class);
    ASSERT_NE(C, nullptr);
    for (const char* Name : E.Props) EXPECT_NE(GetPropInfo(C, Name), nullptr) << Name;
  }
  // A class found by name makes a working control.
  std::unique_ptr<TComponent> Obj(FindClass("TButton")->CreateComponent(nullptr));
  auto* B = dynamic_cast<TButton*>(Obj.get());
  ASSERT_NE(B, nullptr);
  SetOrdProp(B, "ModalResult", mrYes);
  EXPECT_EQ(B->ModalResult(), mrYes);
  SetStrProp(B, "Caption", "Yes");
  EXPECT_EQ(B->Caption(), "Yes");
  EXPECT_EQ(GetObjectProp(B, "Font"), B->Font());
}

// ------------------------------------------------------- focus, wheel, layout

TEST_F(StdControls, TabMovesThroughTheFocusableControlsInOrder) {
  TForm* Form = NewForm(400, 300);
  auto* E = Put<TEdit>(Form, 10, 10);
  auto* B = Put<TButton>(Form, 10, 40);
  Put<TLabel>(Form, 10, 70)->SetCaption("not focusable");
  auto* C = Put<TCheckBox>(Form, 10, 90);
  auto* M = Put<TMemo>(Form, 10, 110);
  // The label cannot take focus, and the unchecked radio button is no tab stop. Five Tabs from E
  // therefore visit B, C, M, L and wrap back to E.
  auto* R = Put<TRadioButton>(Form, 200, 10);  // unchecked: no tab stop
  auto* L = Put<TListBox>(Form, 200, 40);
  E->SetText("abc");
  E->SetFocus();
  std::vector<TWinControl*> Order;
  for (int I = 0; I < 5; ++I) {
    Key(VK_TAB);
    for (TWinControl* W : std::vector<TWinControl*>{E, B, C, M, R, L})
      if (W->Focused()) Order.push_back(W);
  }
  EXPECT_EQ(Order, (std::vector<TWinControl*>{B, C, M, L, E}));
  // Reaching the edit by Tab selects all 3 characters. Shift+Tab then goes back to L, and checking
  // R turns on its tab stop.
  EXPECT_EQ(E->SelLength(), 3);  // an edit reached by Tab selects its text
  Key(VK_TAB, {ssShift});
  EXPECT_TRUE(L->Focused());
  R->SetChecked(true);
  EXPECT_TRUE(R->TabStop());
}

TEST_F(StdControls, DefaultButtonHighlightFollowsTheFocusedButton) {
  TForm* Form = NewForm(200, 60);
  auto* Def = Put<TButton>(Form, 10, 10);
  Def->SetDefault(true);
  auto* Other = Put<TButton>(Form, 100, 10);
  std::unique_ptr<TBitmap> Image(Form->GetFormImage());
  // With no other button focused, the default button's border is highlighted. Focusing Other moves
  // the highlight to its border.
  EXPECT_EQ(PixelOf(Image.get(), 10, 10), ColorToRGB(clHighlight));
  EXPECT_EQ(PixelOf(Image.get(), 100, 10), ColorToRGB(clBtnShadow));
  Other->SetFocus();
  ProcessMessages();
  Image.reset(Form->GetFormImage());
  EXPECT_EQ(PixelOf(Image.get(), 10, 10), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelOf(Image.get(), 100, 10), ColorToRGB(clHighlight));
}

TEST_F(StdControls, MemoAndListBoxScrollWithTheCaretAndTheWheel) {
  TForm* Form = NewForm(300, 200);
  // At 150 by 50 the memo cannot show six lines at once.
  auto* M = Put<TMemo>(Form, 10, 10, 150, 50);
  // Wheel posts a wheel event to the form at (20, 20), which is over the memo. The list box test
  // below still scrolls the focused list box from this same point.
  auto Wheel = [&](int Delta) {
    TInputEvent W;
    W.Kind = TInputKind::Wheel;
    W.Window = Form->Handle();
    W.Pos = Point(20, 20);
    W.WheelDelta = Delta;
    PostInputEvent(W);
    ProcessMessages();
  };
  M->SetFocus();
  // This types "l0" to "l5", one per line, so each line before the last takes 3 characters:
  // "lN\n".
  for (int I = 0; I < 6; ++I) {
    if (I) Key(VK_RETURN);
    Type(std::u32string(U"l") + char32_t(U'0' + I));
  }
  // The caret's line is in view: the top row now shows a later line.
  EXPECT_GT(M->CharFromPoint(Point(3, 3)), 0);
  // One notch up goes back to the top line, index 0. One notch down then moves three lines, to 3 *
  // 3 = 9.
  Wheel(120);
  EXPECT_EQ(M->CharFromPoint(Point(3, 3)), 0);
  Wheel(-120);
  EXPECT_EQ(M->CharFromPoint(Point(3, 3)), 9);  // three lines of "lN\n" further

  auto* L = Put<TListBox>(Form, 170, 10, 100, 60);
  for (int I = 0; I < 20; ++I) L->Items()->Add("item " + std::to_string(I));
  L->SetFocus();
  // One notch down moves the list 3 rows. A long scroll down stops where the last row fits: with
  // an ItemHeight of 13, (60 - 2) / 13 = 4 rows, so 20 - 4 = 16.
  Wheel(-120);
  EXPECT_EQ(L->TopIndex(), 3);
  Wheel(-120 * 10);
  EXPECT_EQ(L->TopIndex(), 20 - (60 - 2) / L->ItemHeight());  // no further than the last row
  Wheel(120 * 10);
  EXPECT_EQ(L->TopIndex(), 0);
}

TEST_F(StdControls, GroupBoxAlignsChildrenInsideItsFrame) {
  TForm* Form = NewForm(300, 200);
  auto* G = Put<TGroupBox>(Form, 10, 10);
  // The default size is 185 by 105. An alClient child fills the inside, leaving 2 pixels on the
  // sides and bottom and more at the top for the caption.
  EXPECT_EQ(G->Width(), 185);
  EXPECT_EQ(G->Height(), 105);
  auto* E = new TEdit(Form);
  E->SetParent(G);
  E->SetAlign(alClient);
  EXPECT_EQ(E->Left(), 2);
  EXPECT_GT(E->Top(), 8);
  EXPECT_EQ(E->Left() + E->Width(), G->Width() - 2);
  EXPECT_EQ(E->Top() + E->Height(), G->Height() - 2);
}

}  // namespace

// ------------------------------------------------------------- owner notices

namespace {

// An application's button: it holds a reference it does not link, and relies
// on its owner to tell it when the referenced component goes.
class TAppButton : public TButton {
 public:
  using TButton::TButton;
  // Buddy is a plain pointer. Only the owner's opRemove notice, handled below, clears it.
  TComponent* Buddy = nullptr;
  void Notification(TComponent* AComponent, TOperation Operation) override {
    // The base call comes first so TButton's own notice handling still runs.
    TButton::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == Buddy) Buddy = nullptr;
  }
};

}  // namespace

TEST_F(StdControls, StandardControlsHearDeletionsThroughLinksAndDerivedClassesThroughTheOwner) {
  TForm* Form = NewForm(300, 200);
  auto* Edit = Put<TEdit>(Form, 10, 10);
  auto* Label = Put<TLabel>(Form, 10, 40);
  Label->SetFocusControl(Edit);
  auto* App = Put<TAppButton>(Form, 10, 70);
  auto* Other = Put<TButton>(Form, 10, 100);
  App->Buddy = Other;
  // Only the derived class reports hearing owner changes. The standard controls learn of deletions
  // through their links: deleting Other clears Buddy through the owner, and deleting Edit clears
  // the label's link.
  EXPECT_TRUE(App->HearsOwnerChanges());
  for (TControl* C : std::vector<TControl*>{Edit, Label, Other}) EXPECT_FALSE(C->HearsOwnerChanges()) << C->ClassName();
  delete Other;
  EXPECT_EQ(App->Buddy, nullptr);
  delete Edit;
  EXPECT_EQ(Label->FocusControl(), nullptr);
  ProcessMessages();
}

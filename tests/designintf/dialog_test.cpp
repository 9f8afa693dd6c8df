// The dialog editors (colour, font, string list) run as modal forms and are
// answered with input injected while their modal loop idles.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <vector>

#include "support/designintf_fixtures.h"
#include "support/window_fixture.h"
#include "velstudio/platform/designintf/dialogs.h"
#include "velstudio/platform/designintf/propedit.h"

namespace fixture {

using TProp = TInterfaceRef<IProperty>;

// Each test starts from a root holding Fixture1 and Fixture2, both red with the lines "a" and "b",
// so a dialog's starting value and what it writes back can be told apart.
class DialogEditors : public WindowFixture {
 protected:
  void SetUp() override {
    Root = new TFixtureRoot(Application());
    F1 = new TFixture(Root);
    F1->SetName("Fixture1");
    F2 = new TFixture(Root);
    F2->SetName("Fixture2");
    for (TFixture* F : {F1, F2}) {
      F->SetColor(clRed);
      F->Lines()->SetText("a\nb");
      // Writes is zeroed after the setters above, so the counts the tests check come only from the
      // dialog's result being written.
      F->Writes = 0;
    }
  }

  // Collects the editors GetComponentProperties hands out for the selection with tkAny and keeps
  // the last one whose name matches; an empty TProp comes back when none does.
  static TProp EditorFor(std::vector<TPersistent*> Objects, const std::string& Name) {
    TDesignerSelections Selection;
    for (TPersistent* P : Objects) Selection.Add(P);
    TProp Found;
    GetComponentProperties(&Selection, tkAny, nullptr, [&](const TProp& P) {
      if (P->GetName() == Name) Found = P;
    });
    return Found;
  }

  /// Runs one step each time the modal loop idles; when the steps are done,
  /// nothing more can arrive (a dialog still open then ends as cancelled).
  void Script(std::vector<std::function<void()>> Steps) {
    // The steps and the index live in shared_ptrs because the lambda is copied into the idle
    // handler and must keep them after Script returns, with every idle call seeing the same index.
    auto Shared = std::make_shared<std::vector<std::function<void()>>>(std::move(Steps));
    auto Next = std::make_shared<size_t>(0);
    SetIdleHandler([Shared, Next] {
      // With every step run, the handler answers false.
      if (*Next >= Shared->size()) return false;
      (*Shared)[(*Next)++]();
      return true;
    });
  }

  /// The modal form being shown.
  static TCustomForm* Modal() {
    // The first screen form flagged modal wins; null means no dialog is open, which the tests use
    // to check that a dialog closed.
    for (int I = 0; I < Screen()->FormCount(); ++I)
      if (Screen()->Forms(I)->Modal()) return Screen()->Forms(I);
    return nullptr;
  }
  template <class T>
  static T* ModalAs() {
    // A missing modal form, or one of another class, is recorded as a non-fatal test failure, and
    // null is returned.
    T* F = dynamic_cast<T*>(Modal());
    EXPECT_NE(F, nullptr);
    return F;
  }

  // A press that carries the character Ch, then a release without one; Ch stays 0 for keys such as
  // Enter or Backspace.
  static void Key(UINT Vk, char32_t Ch = 0) {
    InjectKey(Vk, true, Ch);
    InjectKey(Vk, false);
  }
  static void Type(const std::string& Text) {
    for (char C : Text) {
      // Letters and digits go out under their upper-case character as the key code, so 'l' is sent
      // as 'L' carrying 'l'; any other character uses the fixed code 0xBA and still carries itself
      // as Ch.
      const UINT Vk = std::isalnum(static_cast<unsigned char>(C)) ? UINT(std::toupper(C)) : 0xBA;
      Key(Vk, char32_t(static_cast<unsigned char>(C)));
    }
  }
  static void Backspaces(int N) {
    for (int I = 0; I < N; ++I) Key(VK_BACK);
  }
  /// A left click in the middle of a control of the modal form.
  static void ClickOn(TControl* C) {
    TCustomForm* F = C->GetParentForm();
    // The control's centre is taken to screen coordinates and back into the form's client area,
    // because the mouse events are injected into the form's handle, not the control's.
    const TPoint P = F->ScreenToClient(C->ClientToScreen(Point(C->Width() / 2, C->Height() / 2)));
    InjectMouseMove(F->Handle(), P);
    InjectMouseButton(F->Handle(), TInputButton::Left, true, P);
    InjectMouseButton(F->Handle(), TInputButton::Left, false, P);
  }

  TFixtureRoot* Root = nullptr;
  TFixture* F1 = nullptr;
  TFixture* F2 = nullptr;
};

TEST_F(DialogEditors, ColourTypedIntoTheDialogGoesToEverySelectedComponent) {
  TProp Color = EditorFor({F1, F2}, "Color");
  std::string Shown;
  // One step runs per idle call: read the text the dialog shows, save an image of the form, erase
  // the five letters of "clRed", type "clBlue" and press Enter.
  Script({[&] { Shown = ModalAs<TColorDialogForm>()->ColorEdit()->Text(); },
          [&] {
            std::unique_ptr<TBitmap> Image(Modal()->GetFormImage());
            SavePng(Image.get(), "colour_dialog.png");
          },
          [] { Backspaces(5); }, [] { Type("clBlue"); }, [] { Key(VK_RETURN); }});
  // Edit stays in the modal loop until the scripted steps close the dialog.
  Color->Edit();
  EXPECT_EQ(Shown, "clRed");  // the dialog opens on the first component's colour
  EXPECT_EQ(F1->Color(), clBlue);
  EXPECT_EQ(F2->Color(), clBlue);
  // One write per component: the dialog's result is written once to each selected fixture.
  EXPECT_EQ(F1->Writes, 1);
  EXPECT_EQ(F2->Writes, 1);
  EXPECT_EQ(Modal(), nullptr);
}

TEST_F(DialogEditors, EscapeCancelsAndAnInvalidColourKeepsTheDialogOpen) {
  TProp Color = EditorFor({F1, F2}, "Color");
  bool StillOpen = false;
  // "nocolour" names no colour, so Enter leaves the dialog open; the fourth step records that
  // before Escape closes it.
  Script({[] { Backspaces(5); }, [] { Type("nocolour"); }, [] { Key(VK_RETURN); },
          [&] { StillOpen = Modal() != nullptr; }, [] { Key(VK_ESCAPE); }});
  Color->Edit();
  EXPECT_TRUE(StillOpen);
  EXPECT_EQ(F1->Color(), clRed);
  EXPECT_EQ(F2->Color(), clRed);
  // Neither the refused Enter nor Escape wrote to any component.
  EXPECT_EQ(F1->Writes + F2->Writes, 0);
}

TEST_F(DialogEditors, ASwatchAndTheOkButtonPickAStandardColour) {
  TProp Color = EditorFor({F1}, "Color");
  // Each step looks the modal form up again, since it runs in a later idle call than the one
  // before.
  Script({[&] { ClickOn(ModalAs<TColorDialogForm>()->Swatch(clLime)); },
          [&] { ClickOn(ModalAs<TColorDialogForm>()->OkButton()); }});
  Color->Edit();
  EXPECT_EQ(F1->Color(), clLime);
}

TEST_F(DialogEditors, FontDialogChangesSizeAndStyleOfEveryFont) {
  F1->Font()->SetName("DejaVu Sans");
  F2->Font()->SetName("DejaVu Serif");
  TProp Font = EditorFor({F1, F2}, "Font");
  // The bold box is clicked, then the size edit gets focus, three backspaces clear its old text,
  // and "14" is typed before Enter.
  Script({[&] { ClickOn(ModalAs<TFontDialogForm>()->StyleBox(fsBold)); },
          [&] { ClickOn(ModalAs<TFontDialogForm>()->SizeEdit()); }, [] { Backspaces(3); }, [] { Type("14"); },
          [] { Key(VK_RETURN); }});
  Font->Edit();
  for (TFixture* F : {F1, F2}) {
    EXPECT_EQ(F->Font()->Size(), 14);
    EXPECT_EQ(F->Font()->Style(), TFontStyles{fsBold});
    // The dialog started from the first font, and its whole result is written.
    EXPECT_EQ(F->Font()->Name(), "DejaVu Sans");
    // Still one write each, although F2's font began with another name.
    EXPECT_EQ(F->Writes, 1);
  }
}

TEST_F(DialogEditors, StringListDialogEditsOneLinePerItem) {
  TProp Lines = EditorFor({F1, F2}, "Lines");
  std::vector<std::string> Shown;
  // Ctrl+A selects the text, Enter in the memo starts a line, Tab goes on to OK and Enter presses it.
  Script({[&] { Shown = ModalAs<TStringsDialogForm>()->Memo()->Lines()->ToVector(); },
          [] {
            // Control is held down across the whole 'A' press and released after it.
            InjectKey(VK_CONTROL, true);
            Key('A');
            InjectKey(VK_CONTROL, false);
          },
          [] { Type("one"); }, [] { Key(VK_RETURN); }, [] { Type("two"); }, [] { Key(VK_TAB); },
          [] { Key(VK_RETURN); }});
  Lines->Edit();
  // The memo opens on the first fixture's lines.
  EXPECT_EQ(Shown, (std::vector<std::string>{"a", "b"}));
  for (TFixture* F : {F1, F2}) {
    EXPECT_EQ(F->Lines()->ToVector(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(F->Writes, 1);
  }
}

TEST_F(DialogEditors, ADialogThatCannotBeAnsweredEndsAsCancelled) {
  // With no idle handler no input ever arrives, so each dialog can only end as cancelled.
  SetIdleHandler(nullptr);
  TColor C = clRed;
  // Execute returns false and leaves its argument as it was, for the colour here and for the
  // string list below.
  EXPECT_FALSE(ExecuteColorDialog(C));
  EXPECT_EQ(C, clRed);
  TStringList L;
  L.Add("keep");
  EXPECT_FALSE(ExecuteStringsDialog(&L, "Lines"));
  EXPECT_EQ(L.ToVector(), std::vector<std::string>{"keep"});
}

}  // namespace fixture

// The value list editor through real input: typing into the in-place editor,
// Enter and Escape, pick lists by mouse and keys, the ellipsis button,
// read-only rows, validation order, rows rebuilt from inside handlers, the
// column line, keyboard scrolling and painting.
#include "velstudio/platform/controls/valedit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/widget_fixture.h"
#include "velstudio/platform/rtl/stream.h"
#include "velstudio/platform/rtl/typinfo.h"

using namespace vel::platform;

namespace {

// Multiples of it give row tops in grid pixels: row 3 starts at 3 * 19 = 57, so y = 59 lies inside
// it and y = 78 lies in row 4.
constexpr int RowH = 19;  // DefaultRowHeight 18 and a 1-pixel line

/// A value list editor that records what reaches its overridable steps.
class TRecordingEditor : public TValueListEditor {
 public:
  explicit TRecordingEditor(TComponent* AOwner) : TValueListEditor(AOwner) {}
  // Entries read "validate <row> <string>" or "select <row>" in call order, so tests can check
  // that validation comes before the move to another row.
  std::vector<std::string> Log;
  // Every key code that reaches KeyDown, recorded before the inherited step can change or consume
  // it.
  std::vector<WORD> KeysSeen;
  std::function<void()> OnValidating;  // runs inside DoOnValidate, before the inherited step

  using TCustomGrid::CellArea;
  using TCustomGrid::EditModified;

 protected:
  void DoOnValidate() override {
    const int I = Row() - FixedRows();
    Log.push_back("validate " + std::to_string(Row()) + " " +
                  (I >= 0 && I < Strings()->Count() ? Strings()->Get(I) : std::string("-")));
    if (OnValidating) OnValidating();
    TValueListEditor::DoOnValidate();
  }
  void KeyDown(WORD& Key, TShiftState Shift) override {
    KeysSeen.push_back(Key);
    TValueListEditor::KeyDown(Key, Shift);
  }
  // The target row is logged before the inherited step decides, so moves it refuses are recorded
  // as well.
  bool SelectCell(int ACol, int ARow) override {
    Log.push_back("select " + std::to_string(ARow));
    return TValueListEditor::SelectCell(ACol, ARow);
  }
};

class ValueListEditor : public WidgetFixture {
 protected:
  TForm* Form = nullptr;
  TRecordingEditor* Grid = nullptr;

  /// A form with the grid at (10, 10) and the rows given.
  void Make(const std::vector<std::string>& Rows, bool Titles = false, int Height = 200) {
    Form = NewForm(320, Height + 60);
    Grid = new TRecordingEditor(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(10, 10, 260, Height);
    if (!Titles) Grid->SetDisplayOptions(Grid->DisplayOptions() - TDisplayOptions{doColumnTitles});
    for (const std::string& R : Rows) Grid->Strings()->Add(R);
    ProcessMessages();
  }
  /// The middle of a cell in form coordinates.
  TPoint CellPoint(int Col, int Row) { return Center(Grid, Grid->CellRect(Col, Row)); }
  // CellPoint already gives form coordinates, so the click goes to the form and lands in the grid
  // at that cell.
  void ClickCell(int Col, int Row) {
    const TPoint P = CellPoint(Col, Row);
    Click(Form, P.X, P.Y);
    Later();
  }
  // Tests assert it is not null before use, because it can be null until an editor has been
  // opened.
  TInplaceEdit* Editor() { return Grid->InplaceEditor(); }
};

// ------------------------------------------------------------ typing and keys

TEST_F(ValueListEditor, TypedValueIsInStringsAtOnceAndEnterValidatesWithoutTheDefaultButton) {
  // With no title row, rows 0 to 2 are the three strings in order.
  Make({"Caption=Hello", "Left=10", "Name=Edit1"});
  auto* Ok = new TButton(Form);
  Ok->SetParent(Form);
  Ok->SetBounds(10, 220, 75, 25);
  // A default button would normally take Enter; the checks below expect the grid to keep it.
  Ok->SetDefault(true);
  int OkClicks = 0;
  Ok->OnClick = [&](TObject*) { ++OkClicks; };
  std::vector<std::string> Validated;
  // Each entry is "col:row:key=value", so both the cell and the split of the string are checked.
  Grid->OnValidate = [&](TObject* Sender, int ACol, int ARow, const std::string& K, const std::string& V) {
    EXPECT_EQ(Sender, Grid);
    Validated.push_back(std::to_string(ACol) + ":" + std::to_string(ARow) + ":" + K + "=" + V);
  };
  // Options are left as they are, so a click in the value column of row 1 opens the editor at
  // once.
  ClickCell(1, 1);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_TRUE(Grid->EditorMode());
  EXPECT_TRUE(Editor()->Focused());
  EXPECT_EQ(Grid->Row(), 1);
  EXPECT_EQ(Editor()->Text(), "10");
  Key(VK_END);  // the caret goes to the end of the text, not to the last row
  EXPECT_EQ(Grid->Row(), 1);
  // Entering a row selects the whole value; after End the caret sits after "10", so "42" is
  // appended, giving "1042".
  Type(U"42");
  EXPECT_EQ(Grid->Strings()->Get(1), "Left=1042") << "typed text reaches Strings before validation";
  EXPECT_TRUE(Validated.empty());
  Key(VK_RETURN, {}, U'\r');
  EXPECT_EQ(Validated, (std::vector<std::string>{"1:1:Left=1042"}));
  EXPECT_EQ(OkClicks, 0) << "Enter belongs to the grid";
  ASSERT_FALSE(Grid->KeysSeen.empty());
  EXPECT_EQ(Grid->KeysSeen.back(), VK_RETURN) << "Enter (13) reaches the grid's KeyDown";
  // Editing and confirming attach no object to the row.
  EXPECT_EQ(Grid->Strings()->Objects(1), nullptr);
  EXPECT_EQ(Grid->Row(), 1);
}

TEST_F(ValueListEditor, EscapeRestoresTheValueThenGoesToTheCancelButton) {
  Make({"Caption=Hello", "Left=10"});
  auto* Cancel = new TButton(Form);
  Cancel->SetParent(Form);
  Cancel->SetBounds(10, 220, 75, 25);
  Cancel->SetCancel(true);
  int Cancels = 0;
  Cancel->OnClick = [&](TObject*) { ++Cancels; };
  // Row 0, value column: the editor opens on "Hello".
  ClickCell(1, 0);
  Type(U"World");
  EXPECT_EQ(Grid->Strings()->Get(0), "Caption=World");
  // The character is sent along with the key code, so both the key and the character paths see
  // Escape.
  Key(VK_ESCAPE, {}, U'\x1b');
  EXPECT_EQ(Grid->Strings()->Get(0), "Caption=Hello");
  EXPECT_EQ(Editor()->Text(), "Hello");
  EXPECT_FALSE(Grid->EditModified());
  EXPECT_EQ(Cancels, 0) << "the first Escape restored the value";
  Key(VK_ESCAPE, {}, U'\x1b');
  EXPECT_EQ(Cancels, 1) << "with nothing to restore, Escape reaches the form";
  // A restored row is not validated when it is left.
  Grid->Log.clear();
  // The row's value equals the stored one again, so leaving it asks only SelectCell.
  Key(VK_DOWN);
  EXPECT_EQ(Grid->Log, (std::vector<std::string>{"select 1"}));
  // After Enter, Escape restores to the confirmed value.
  Type(U"20");
  Key(VK_RETURN, {}, U'\r');
  Type(U"30");
  // Enter made "20" the value to restore, so Escape goes back to it and not to "10".
  Key(VK_ESCAPE, {}, U'\x1b');
  EXPECT_EQ(Grid->Strings()->Get(1), "Left=20");
}

TEST_F(ValueListEditor, TypingIntoTheGridOpensTheEditorWhenItIsNotAlwaysShown) {
  Make({"A=1", "B=2", "C=3"});
  // With this option off, a click selects the cell but opens no editor.
  Grid->SetOptions(Grid->Options() - TGridOptions{goAlwaysShowEditor});
  ClickCell(1, 1);
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_TRUE(Grid->Focused());
  // Without an editor, End moves to the last row (2), unlike the first test where it moved the
  // caret.
  Key(VK_END);
  EXPECT_EQ(Grid->Row(), 2);
  Key(VK_HOME);
  EXPECT_EQ(Grid->Row(), 0);
  // The first typed character opens the editor and replaces the whole value instead of being
  // appended.
  Type(U"x");
  ASSERT_TRUE(Grid->EditorMode());
  EXPECT_EQ(Grid->Strings()->Get(0), "A=x") << "the typed character replaces the value";
  // The editor is already open here; F2 must still leave the focus in it.
  Key(VK_F1 + 1);  // F2
  EXPECT_TRUE(Editor()->Focused());
}

// ------------------------------------------------------------------ pick lists

class PickList : public ValueListEditor {
 protected:
  // Row 1 (Align) gets a four-entry pick list, and the click opens its editor, so each test starts
  // with the list closed on "alNone".
  void SetUp() override {
    ValueListEditor::SetUp();
    Make({"Name=Panel1", "Align=alNone", "Tag=0"});
    // No title row, so ItemProps(1) belongs to string 1 "Align=alNone".
    TItemProp* P = Grid->ItemProps(1);
    P->SetEditStyle(esPickList);
    P->PickList()->SetCommaText("alNone,alTop,alBottom,alClient");
    Grid->OnValidate = [this](TObject*, int, int, const std::string& K, const std::string& V) {
      Validated.push_back(K + "=" + V);
    };
    ClickCell(1, 1);
    ASSERT_NE(Editor(), nullptr);
    ASSERT_EQ(Editor()->EditStyle(), esPickList);
  }
  std::vector<std::string> Validated;
};

TEST_F(PickList, ChoosingAnEntryWithTheMouseWritesAndConfirmsIt) {
  const TRect B = Editor()->EditButtonRect();
  // An empty rectangle would mean no button is drawn, and the click below would miss it.
  ASSERT_FALSE(B.Right <= B.Left);
  const TPoint Button = Center(Editor(), B);
  Click(Form, Button.X, Button.Y);
  ASSERT_TRUE(Editor()->DroppedDown());
  TCustomControl* List = Editor()->ListWindow();
  ASSERT_NE(List, nullptr);
  // The fourth entry of the list, in the form's coordinates (the list holds the capture).
  const int RowHeight = (List->Height() - 2) / 4;
  // The point is mapped from list client to screen to form coordinates, because Click takes form
  // coordinates.
  const TPoint Entry = Form->ScreenToClient(List->ClientToScreen(Point(20, 1 + 3 * RowHeight + RowHeight / 2)));
  // The pointer is moved over the entry first, so the list sees it there before the press.
  InjectMouseMove(Form->Handle(), Entry);
  Click(Form, Entry.X, Entry.Y);
  EXPECT_FALSE(Editor()->DroppedDown());
  EXPECT_EQ(Grid->Strings()->Get(1), "Align=alClient");
  EXPECT_EQ(Validated, (std::vector<std::string>{"Align=alClient"})) << "a choice is confirmed at once";
  EXPECT_TRUE(Editor()->Focused());
}

TEST_F(PickList, ChoosingAnEntryWithTheKeysWritesItAndEscapeOnlyClosesTheList) {
  // Alt+Down opens the list from the editor.
  Key(VK_DOWN, {ssAlt});
  ASSERT_TRUE(Editor()->DroppedDown());
  Key(VK_ESCAPE, {}, U'\x1b');
  EXPECT_FALSE(Editor()->DroppedDown());
  EXPECT_EQ(Grid->Strings()->Get(1), "Align=alNone");
  EXPECT_TRUE(Validated.empty());
  // F4 opens it too, which starts again from "alNone".
  Key(VK_F1 + 3);  // F4
  ASSERT_TRUE(Editor()->DroppedDown());
  // Two steps down from alNone go through alTop to alBottom.
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(Grid->Row(), 1) << "arrows move in the open list, not between rows";
  Key(VK_RETURN, {}, U'\r');
  EXPECT_FALSE(Editor()->DroppedDown());
  EXPECT_EQ(Grid->Strings()->Get(1), "Align=alBottom");
  EXPECT_EQ(Validated, (std::vector<std::string>{"Align=alBottom"}));
  // With the list closed the arrows move between rows again.
  Key(VK_DOWN);
  EXPECT_EQ(Grid->Row(), 2);
  EXPECT_EQ(Editor()->EditStyle(), esSimple);
  Key(VK_DOWN, {ssAlt});
  EXPECT_FALSE(Editor()->DroppedDown()) << "a plain row has no list to open";
}

// -------------------------------------------------------- ellipsis, read-only

TEST_F(ValueListEditor, EllipsisButtonRaisesOnEditButtonClick) {
  // Row 0 gets the ellipsis style and row 1 stays plain.
  Make({"Font=(TFont)", "Hint="});
  Grid->ItemProps(0)->SetEditStyle(esEllipsis);
  int Clicks = 0;
  Grid->OnEditButtonClick = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Grid);
    ++Clicks;
  };
  ClickCell(1, 0);
  ASSERT_EQ(Editor()->EditStyle(), esEllipsis);
  const TPoint B = Center(Editor(), Editor()->EditButtonRect());
  Click(Form, B.X, B.Y);
  EXPECT_EQ(Clicks, 1);
  // Pressed on the button, released elsewhere: no click.
  Later();
  // The press is on the button and the release 60 pixels to the left, off it.
  Press(Form, B.X, B.Y);
  Release(Form, B.X - 60, B.Y);
  EXPECT_EQ(Clicks, 1);
  // Ctrl+Enter is sent with a line-feed character.
  Key(VK_RETURN, {ssCtrl}, U'\n');
  EXPECT_EQ(Clicks, 2) << "Ctrl+Enter presses the button";
  // Pressing the button leaves the stored value as it was.
  EXPECT_EQ(Grid->Strings()->Get(0), "Font=(TFont)");
}

TEST_F(ValueListEditor, ReadOnlyRowRefusesEditsButKeepsItsEllipsisButton) {
  Make({"Name=Form1", "ClassName=TForm1", "Font=(TFont)"});
  // Row 1 is only read-only; row 2 is read-only with an ellipsis.
  Grid->ItemProps(1)->SetReadOnly(true);
  Grid->ItemProps(2)->SetReadOnly(true);
  Grid->ItemProps(2)->SetEditStyle(esEllipsis);
  int Clicks = 0;
  Grid->OnEditButtonClick = [&](TObject*) { ++Clicks; };
  ClickCell(1, 1);
  EXPECT_EQ(Grid->Row(), 1);
  EXPECT_FALSE(Grid->EditorMode()) << "a read-only row gets no editor";
  EXPECT_TRUE(Grid->Focused());
  // With no editor, these keys and characters reach the grid, and none of them may change the row.
  Type(U"abc");
  Key(VK_BACK, {}, U'\b');
  Key(VK_DELETE);
  EXPECT_EQ(Grid->Strings()->Get(1), "ClassName=TForm1");
  // Row 2 opens an editor because of its button, but the editor is read-only.
  Key(VK_DOWN);
  ASSERT_TRUE(Grid->EditorMode()) << "a read-only ellipsis row shows its button";
  EXPECT_TRUE(Editor()->ReadOnly());
  Type(U"xyz");
  Key(VK_BACK, {}, U'\b');
  EXPECT_EQ(Grid->Strings()->Get(2), "Font=(TFont)");
  const TPoint B = Center(Editor(), Editor()->EditButtonRect());
  Click(Form, B.X, B.Y);
  EXPECT_EQ(Clicks, 1);
  // Becoming read-only while being edited takes the editor away.
  Key(VK_UP);
  Key(VK_UP);
  ASSERT_TRUE(Grid->EditorMode());
  // The current row is made read-only while its editor is showing.
  Grid->ItemProps(0)->SetReadOnly(true);
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_TRUE(Grid->Focused());
}

// ------------------------------------------------------------------ validation

TEST_F(ValueListEditor, RowIsValidatedBeforeItIsLeftAndOnlyWhenChanged) {
  Make({"A=1", "B=2", "C=3", "D=4"});
  // The log is cleared after the click, so only the moves below are checked.
  ClickCell(1, 0);
  Grid->Log.clear();
  Key(VK_DOWN);  // unchanged: no validation
  EXPECT_EQ(Grid->Log, (std::vector<std::string>{"select 1"}));
  Grid->Log.clear();
  // Typing replaces "2" in row 1, so the row now differs from its stored value.
  Type(U"x");
  Key(VK_DOWN);
  EXPECT_EQ(Grid->Log, (std::vector<std::string>{"validate 1 B=x", "select 2"}))
      << "validated while Row is still the row being left";
  Grid->Log.clear();
  Type(U"y");
  // A mouse click leaves row 2 through the same validate-then-select order as a key.
  ClickCell(1, 0);
  EXPECT_EQ(Grid->Log, (std::vector<std::string>{"validate 2 C=y", "select 0"}));
  Grid->Log.clear();
  Type(U"z");
  Grid->SetRow(3);  // a row set in code is left the same way
  EXPECT_EQ(Grid->Log, (std::vector<std::string>{"validate 0 A=z", "select 3"}));
  // Leaving the grid validates a changed row.
  auto* Other = new TEdit(Form);
  Other->SetParent(Form);
  Other->SetBounds(10, 225, 100, 21);
  Grid->Log.clear();
  Type(U"w");
  // (20, 230) is inside the edit's bounds (10..110, 225..246), so the click moves the focus out of
  // the grid.
  Click(Form, 20, 230);
  EXPECT_TRUE(Other->Focused());
  // There is no "select" entry, because leaving the grid does not change the row.
  EXPECT_EQ(Grid->Log, (std::vector<std::string>{"validate 3 D=w"}));
  EXPECT_FALSE(Grid->EditorMode());
}

TEST_F(ValueListEditor, ValidationErrorKeepsTheRowAndTheTypedText) {
  Make({"Left=10", "Top=20"});
  // Any non-digit throws. An empty value passes, since find_first_not_of finds nothing in an empty
  // string.
  Grid->OnValidate = [](TObject*, int, int, const std::string&, const std::string& V) {
    if (V.find_first_not_of("0123456789") != std::string::npos) throw EConvertError("'" + V + "' is not a number");
  };
  std::vector<std::string> Errors;
  // Exceptions are collected here instead of going to the application's default handling.
  Application()->OnException = [&](TObject*, const Exception& E) { Errors.push_back(E.Message()); };
  ClickCell(1, 0);
  Type(U"abc");
  Key(VK_DOWN);
  EXPECT_EQ(Errors, (std::vector<std::string>{"'abc' is not a number"}));
  EXPECT_EQ(Grid->Row(), 0) << "a failed validation does not leave the row";
  EXPECT_EQ(Grid->Strings()->Get(0), "Left=abc");
  // Escape restores "10", so the row is unchanged and the next Down moves without validating
  // again.
  Key(VK_ESCAPE, {}, U'\x1b');
  Key(VK_DOWN);
  EXPECT_EQ(Grid->Row(), 1);
  EXPECT_EQ(Errors.size(), 1u);
  // The application object outlives this test, so its handler is removed before the captured
  // vector goes away.
  Application()->OnException = nullptr;
}

struct TRebuildCase {
  // It becomes the suffix of each case's test name through the name lambda of the instantiation.
  const char* Name;
  int Rows;         // rows after the rebuild
  int StartRow;     // where the editing happens
  bool InKeyEvent;  // rebuild in OnKeyDown instead of DoOnValidate
};

class RebuildInsideHandlers : public ValueListEditor, public ::testing::WithParamInterface<TRebuildCase> {};

TEST_P(RebuildInsideHandlers, GridSurvivesItsStringsBeingRebuilt) {
  const TRebuildCase& Case = GetParam();
  // At 80 pixels only about four rows of 19 fit, so the rebuilds also meet scrolling.
  Make({"R0=0", "R1=1", "R2=2", "R3=3", "R4=4", "R5=5"}, false, 80);
  // Rebuilt as the inspector does: everything cleared and written again, with new values.
  auto Rebuild = [this, Rows = Case.Rows] {
    TValueListStrings* S = Grid->Strings();
    S->BeginUpdate();
    S->Clear();
    for (int I = 0; I < Rows; ++I) {
      S->Add("N" + std::to_string(I) + "=v" + std::to_string(I));
      // Odd rows are read while the update is still open.
      if (I % 2) S->Objects(I);  // reading rows inside the update is fine
      // Row 1 becomes a pick-list row, so the editor style can change across the rebuild.
      if (I == 1) Grid->ItemProps(I)->SetEditStyle(esPickList);
    }
    S->EndUpdate();
  };
  // In the key-event cases, any Down rebuilds; otherwise the rebuild runs inside validation, which
  // happens only for a changed row.
  if (Case.InKeyEvent)
    Grid->OnKeyDown = [&](TObject*, WORD& K, TShiftState) {
      if (K == VK_DOWN) Rebuild();
    };
  else
    Grid->OnValidating = Rebuild;
  ClickCell(1, 0);
  // In the key-event cases the handler is already set, so each of these Downs rebuilds as well.
  for (int I = 0; I < Case.StartRow; ++I) Key(VK_DOWN);
  // This changes the current row, so the next Down validates it in the cases that rebuild there.
  Type(U"typed");
  Key(VK_DOWN);
  const int Count = Grid->Strings()->Count();
  EXPECT_EQ(Count, Case.Rows);
  // An empty list still shows one row, so the "None" cases expect 1 row, not 0.
  EXPECT_EQ(Grid->RowCount(), std::max(1, Case.Rows));
  EXPECT_GE(Grid->Row(), 0);
  EXPECT_LT(Grid->Row(), Grid->RowCount());
  if (Count > 0) {
    ASSERT_TRUE(Grid->EditorMode());
    // Rebuilt values are v0, v1 and so on, and without titles the row is the string index, so row
    // 1 must show "v1".
    EXPECT_EQ(Editor()->Text(), "v" + std::to_string(Grid->Row())) << "the editor shows the rebuilt row";
  } else {
    EXPECT_FALSE(Grid->EditorMode()) << "no row, no editor";
  }
  // The grid keeps working: more keys, typing and a repaint.
  Key(VK_UP);
  Key(VK_NEXT);
  Type(U"q");
  Key(VK_RETURN, {}, U'\r');
  // GetFormImage paints the form; unique_ptr owns the bitmap it returns.
  std::unique_ptr<TBitmap> Image(Form->GetFormImage());
  EXPECT_NE(Image, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, RebuildInsideHandlers,
                         ::testing::Values(TRebuildCase{"Fewer", 2, 4, false}, TRebuildCase{"None", 0, 3, false},
                                           TRebuildCase{"More", 12, 2, false}, TRebuildCase{"Same", 6, 4, false},
                                           TRebuildCase{"FewerInKeyEvent", 2, 4, true},
                                           TRebuildCase{"NoneInKeyEvent", 0, 3, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ValueListEditor, StringsChangedByTheirOwnOnChangeWhileTypingAreFollowed) {
  Make({"A=1", "B=2", "C=3"});
  // An application that keeps a summary row up to date as values change.
  Grid->Strings()->OnChange = [this](TObject*) {
    TValueListStrings* S = Grid->Strings();
    const std::string Sum = "Sum=" + S->ValueFromIndex(0) + S->ValueFromIndex(1) + S->ValueFromIndex(2);
    // Add and Put call OnChange again. On that call the row exists and already equals Sum, so
    // nothing more is written and the recursion ends.
    if (S->Count() == 3)
      S->Add(Sum);
    else if (S->Get(3) != Sum)
      S->Put(3, Sum);
  };
  ClickCell(1, 1);
  // "7" replaces "2", so Sum becomes "1" + "7" + "3" = "173".
  Type(U"7");
  EXPECT_EQ(Grid->Strings()->Get(1), "B=7");
  EXPECT_EQ(Grid->Strings()->Count(), 4);
  EXPECT_EQ(Grid->RowCount(), 4) << "the grid follows rows added by the handler";
  EXPECT_EQ(Grid->Strings()->Get(3), "Sum=173");
  // The editor keeps its caret after the handler adds rows, so "8" is appended: "78", and Sum is
  // "1783".
  Type(U"8");
  EXPECT_EQ(Grid->Strings()->Get(3), "Sum=1783");
  EXPECT_EQ(Editor()->Text(), "78") << "what is being typed stays";
  // Ctrl+End reaches row 3, which exists only because the handler added it.
  Key(VK_END, {ssCtrl});
  EXPECT_EQ(Grid->Row(), 3);
  // The handler captures this, so it is removed before the fixture ends.
  Grid->Strings()->OnChange = nullptr;
}

// ------------------------------------------------------- rows and item props

TEST_F(ValueListEditor, RowsKeepTheirObjectsAndItemPropertiesThroughEdits) {
  Make({});
  TValueListStrings* S = Grid->Strings();
  // Only its address is compared; the row never owns it.
  TComponent Marker(nullptr);
  S->AddObject("A=1", &Marker);
  S->Add("B=2");
  S->Add("C=3");
  EXPECT_EQ(Grid->RowCount(), 3);
  Grid->ItemProps(0)->SetEditStyle(esPickList);
  Grid->ItemProps(0)->PickList()->Add("x");
  Grid->ItemProps(2)->SetReadOnly(true);
  S->Put(0, "A=changed");  // Put keeps the row's object and properties
  EXPECT_EQ(S->Objects(0), &Marker);
  EXPECT_EQ(Grid->ItemProps(0)->EditStyle(), esPickList);
  EXPECT_EQ(Grid->ItemProps(0)->PickList()->Count(), 1);
  // The old rows 1 and 2 become 2 and 3, so C's read-only flag is now at 3.
  S->Insert(1, "New=0");  // a new row starts with the defaults; the others move along
  EXPECT_EQ(Grid->ItemProps(1)->EditStyle(), esSimple);
  EXPECT_FALSE(Grid->ItemProps(1)->ReadOnly());
  EXPECT_TRUE(Grid->ItemProps(3)->ReadOnly());
  // C moves to the top with its flag, and the order becomes C, A, New, B.
  S->Move(3, 0);
  EXPECT_TRUE(Grid->ItemProps(0)->ReadOnly());
  EXPECT_EQ(S->Get(0), "C=3");
  // A and C swap places: ItemProps(1) is now C, plain but read-only.
  S->Exchange(0, 1);
  EXPECT_EQ(Grid->ItemProps(1)->EditStyle(), esSimple);
  EXPECT_TRUE(Grid->ItemProps(1)->ReadOnly());
  // Removing C shifts B to index 2, and B was never read-only.
  S->Delete(1);
  EXPECT_FALSE(Grid->ItemProps(2)->ReadOnly());
  S->Clear();
  S->Add("Z=9");
  EXPECT_EQ(Grid->ItemProps(0)->EditStyle(), esSimple) << "cleared rows take their properties with them";
  // The lookup finds "Z" from "z", so keys are matched without regard to case.
  EXPECT_EQ(Grid->Strings()->ItemPropsByKey("z"), Grid->ItemProps(0));
  EXPECT_EQ(Grid->Strings()->ItemPropsByKey("nothing"), nullptr);
  EXPECT_EQ(S->Names(0), "Z");
  EXPECT_EQ(Grid->Keys(0), "Z");
  EXPECT_EQ(Grid->Values("Z"), "9");
}

TEST_F(ValueListEditor, OutOfRangeIndexesRaiseListErrors) {
  Make({"A=1", "B=2"});
  // Each call below raises EListError and changes nothing, as the two counts at the end check.
  // Insert(3) fails because index 2 would still be an append to two items.
  EXPECT_THROW(Grid->Strings()->Get(2), EListError);
  EXPECT_THROW(Grid->Strings()->Put(-1, "X=1"), EListError);
  EXPECT_THROW(Grid->Strings()->Insert(3, "X=1"), EListError);
  EXPECT_THROW(Grid->Strings()->Delete(5), EListError);
  EXPECT_THROW(Grid->ItemProps(2), EListError);
  EXPECT_THROW(Grid->ColWidths(2), EListError);
  EXPECT_THROW(Grid->SetColWidths(-1, 10), EListError);
  EXPECT_THROW(Grid->SetRow(2), EListError);
  EXPECT_THROW(Grid->SetFixedRows(2), EListError);
  EXPECT_EQ(Grid->Strings()->Count(), 2);
  EXPECT_EQ(Grid->Row(), 0);
}

TEST_F(ValueListEditor, TitleRowShiftsTheRowsAndEmptyListShowsOneRow) {
  // The title row becomes fixed row 0, and each string moves down one row.
  Make({"A=1", "B=2"}, true);
  EXPECT_EQ(Grid->FixedRows(), 1);
  EXPECT_EQ(Grid->RowCount(), 3);
  // Row 0 is the title row, so its "key" is the column caption.
  EXPECT_EQ(Grid->Keys(0), "Key");
  EXPECT_EQ(Grid->Keys(2), "B");
  // Row 2 is string 1, "B=2".
  ClickCell(1, 2);
  EXPECT_EQ(Editor()->Text(), "2");
  // Dropping the title row shifts every row up one, so the current row follows its string from 2
  // to 1.
  Grid->SetDisplayOptions(Grid->DisplayOptions() - TDisplayOptions{doColumnTitles});
  EXPECT_EQ(Grid->FixedRows(), 0);
  EXPECT_EQ(Grid->Row(), 1) << "the same string stays current";
  EXPECT_EQ(Editor()->Text(), "2");
  // With no strings, one empty row remains, and it gets no editor.
  Grid->Strings()->Clear();
  EXPECT_EQ(Grid->RowCount(), 1);
  EXPECT_EQ(Grid->Row(), 0);
  EXPECT_FALSE(Grid->EditorMode());
  Grid->SetDefaultColWidth(100);  // as the inspector sets it
  EXPECT_EQ(Grid->ColWidths(0), 100);
  // The 2 is one grid line after each column; for example, a 256-pixel cell area gives 256 - 100 -
  // 2 = 154.
  EXPECT_EQ(Grid->ColWidths(1), Grid->CellArea().Width() - 100 - 2) << "the value column fills the rest";
}

// ---------------------------------------------------------------- mouse geometry

TEST_F(ValueListEditor, MouseCoordGivesTheCellOrMinusOne) {
  // With titles there are 4 rows (0 to 3), ending at y = 4 * 19 = 76.
  Make({"A=1", "B=2", "C=3"}, true);
  const int W0 = Grid->ColWidths(0);
  // Coordinates here are grid client pixels, not form pixels.
  EXPECT_EQ(Grid->MouseCoord(5, 5), (TGridCoord{0, 0}));
  EXPECT_EQ(Grid->MouseCoord(W0 + 5, RowH + 5), (TGridCoord{1, 1}));
  EXPECT_EQ(Grid->MouseCoord(5, 3 * RowH + 2), (TGridCoord{0, 3}));
  EXPECT_EQ(Grid->MouseCoord(5, 4 * RowH + 2), (TGridCoord{-1, -1})) << "below the last row";
  EXPECT_EQ(Grid->MouseCoord(-1, 5), (TGridCoord{-1, -1}));
  EXPECT_EQ(Grid->MouseCoord(5, 500), (TGridCoord{-1, -1}));
  // A click on a key selects its row and keeps the value column current.
  ClickCell(0, 3);
  EXPECT_EQ(Grid->Row(), 3);
  EXPECT_EQ(Grid->Col(), 1);
}

TEST_F(ValueListEditor, ColumnsPlacedBeforeTheWindowExistsFillItsWidth) {
  // The grid is sized while its form has no window yet: no WM_SIZE reaches it then.
  auto* F = new TForm(Application());
  F->SetBounds(0, 0, 500, 300);
  auto* G = new TValueListEditor(F);
  G->SetParent(F);
  G->SetBounds(10, 10, 420, 200);
  G->Strings()->Add("A=1");
  EXPECT_FALSE(G->HandleAllocated());
  F->Show();
  ProcessMessages();
  ASSERT_TRUE(G->HandleAllocated());
  // 420 is the grid width: both columns plus one grid line after each.
  EXPECT_EQ(G->ColWidths(0) + G->ColWidths(1) + 2 * G->GridLineWidth(), 420);
}

TEST_F(ValueListEditor, ColumnLineInTheTitleRowCanBeDragged) {
  Make({"A=1", "B=2"}, true);
  const int W0 = Grid->ColWidths(0), W1 = Grid->ColWidths(1);
  // Point (W0, RowH / 2) lies on the column line in the middle of the title row.
  const TPoint Line = At(Grid, W0, RowH / 2);
  InjectMouseMove(Form->Handle(), Line);
  ProcessMessages();
  // Hovering over the line alone switches the cursor to the split cursor.
  EXPECT_EQ(Screen()->ShownCursor(), crHSplit);
  // The drag also moves 40 pixels down; only the horizontal 30 pixels may change the widths.
  Drag(Form, Line, Point(Line.X + 30, Line.Y + 40));
  EXPECT_EQ(Grid->ColWidths(0), W0 + 30);
  EXPECT_EQ(Grid->ColWidths(1), W1 - 30) << "the value column fills the rest";
  // The drag ends with the capture released.
  EXPECT_EQ(GetCapture(), nullptr);
  // The same press in a body row selects a cell; sizing there is for descendants to add.
  const TPoint Body = At(Grid, Grid->ColWidths(0), RowH + RowH / 2);
  Drag(Form, Body, Point(Body.X - 40, Body.Y));
  EXPECT_EQ(Grid->ColWidths(0), W0 + 30);
}

/// The inspector's way of dragging the line anywhere: through the overridable handlers.
class TLineDraggingEditor : public TValueListEditor {
 public:
  explicit TLineDraggingEditor(TComponent* AOwner) : TValueListEditor(AOwner) {}
  int DoubleClicks = 0;
  int HitTests = 0;

 protected:
  // Accepts up to 3 pixels on either side of the line: with ColWidths(0) = 100, x from 97 to 103.
  bool Near(int X) const { return std::abs(X - ColWidths(0)) <= 3; }
  // Counts hit tests after the inherited step has set its result.
  void WMNCHitTest(TMessage& Message) override {
    TValueListEditor::WMNCHitTest(Message);
    ++HitTests;
  }
  // Sizing is armed before the inherited press runs; the press still goes on to select a cell.
  void WMLButtonDown(TMessage& Message) override {
    const TPoint P = LParamToPoint(Message.LParam);
    if (Near(P.X)) {
      FResizing = true;
      FLast = P;
    }
    TValueListEditor::WMLButtonDown(Message);
  }
  // Moves without the left button held never size. Each move adds only the change since FLast and
  // then updates it, so no distance is counted twice.
  void WMMouseMove(TMessage& Message) override {
    const TPoint P = LParamToPoint(Message.LParam);
    if (FResizing && (Message.WParam & MK_LBUTTON)) {
      SetColWidths(0, ColWidths(0) + P.X - FLast.X);
      FLast = P;
    }
    TValueListEditor::WMMouseMove(Message);
  }
  // Any release ends sizing, even one that happens away from the line.
  void WMLButtonUp(TMessage& Message) override {
    FResizing = false;
    TValueListEditor::WMLButtonUp(Message);
  }
  void WMLButtonDblClk(TMessage& Message) override {
    ++DoubleClicks;
    TValueListEditor::WMLButtonDblClk(Message);
  }

 private:
  // True only between a press near the line and the next release.
  bool FResizing = false;
  TPoint FLast;
};

TEST_F(ValueListEditor, DescendantsExtendTheMouseAndHitTestHandlers) {
  TForm* F = NewForm(320, 200);
  auto* G = new TLineDraggingEditor(F);
  G->SetParent(F);
  G->SetBounds(10, 10, 260, 150);
  // doColumnTitles is absent, so row 0 is "Caption=Hi" and there is no title row.
  G->SetDisplayOptions({doAutoColResize, doKeyColFixed});
  G->Strings()->Add("Caption=Hi");
  G->Strings()->Add("Left=1");
  ProcessMessages();
  const int W0 = G->ColWidths(0);
  // This point is in a body row, where the inherited handlers do not size, so only the overrides
  // above can move the line.
  const TPoint Line = At(G, W0, RowH + RowH / 2);
  Drag(F, Line, Point(Line.X - 25, Line.Y));
  EXPECT_EQ(G->ColWidths(0), W0 - 25);
  // A positive count shows that WM_NCHITTEST reached the override.
  EXPECT_GT(G->HitTests, 0);
  // A double click on the value cell reaches the grid's handler too (after the editor's).
  Later();
  const TPoint Value = Center(G, G->CellRect(1, 0));
  // The double click on the value "Hi" reaches the editor first and then the grid.
  DoubleClick(F, Value.X, Value.Y);
  EXPECT_EQ(G->DoubleClicks, 1);
  ASSERT_TRUE(G->EditorMode());
  EXPECT_EQ(G->InplaceEditor()->SelText(), "Hi") << "the editor selected the word first";
}

// ------------------------------------------------------------ keys and scrolling

TEST_F(ValueListEditor, KeysMoveTheRowAndKeepItVisible) {
  std::vector<std::string> Rows;
  for (int I = 0; I < 100; ++I) Rows.push_back("Prop" + std::to_string(I) + "=" + std::to_string(I));
  // 10 * 19 + 5 = 195 pixels fit ten whole rows.
  Make(Rows, false, 10 * RowH + 5);  // ten rows fit
  ClickCell(1, 0);
  auto Shown = [&] {
    const TRect R = Grid->CellRect(1, Grid->Row());
    return R.Top >= 0 && R.Bottom <= Grid->CellArea().Bottom;
  };
  // After twelve steps down, rows 3 to 12 are the ten visible ones, so TopRow is 3.
  for (int I = 0; I < 12; ++I) Key(VK_DOWN);
  EXPECT_EQ(Grid->Row(), 12);
  EXPECT_EQ(Grid->TopRow(), 3);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Editor()->Text(), "12");
  EXPECT_EQ(Editor()->Top(), Grid->CellRect(1, 12).Top) << "the editor follows its row";
  // Page Down moves ten rows, one page: from 12 to 22.
  Key(VK_NEXT);
  EXPECT_EQ(Grid->Row(), 22);
  EXPECT_TRUE(Shown());
  // Two pages up: 22 to 12 to 2.
  Key(VK_PRIOR);
  Key(VK_PRIOR);
  EXPECT_EQ(Grid->Row(), 2);
  EXPECT_TRUE(Shown());
  // The last of 100 rows is 99, and the last page starts at 100 - 10 = 90.
  Key(VK_END, {ssCtrl});
  EXPECT_EQ(Grid->Row(), 99);
  EXPECT_EQ(Grid->TopRow(), 90);
  EXPECT_TRUE(Shown());
  Key(VK_HOME, {ssCtrl});
  EXPECT_EQ(Grid->Row(), 0);
  EXPECT_EQ(Grid->TopRow(), 0);
  // The wheel scrolls without moving the current row; the editor leaves with its row.
  const TPoint Mid = At(Grid, 50, 50);
  // Two steps move TopRow from 0 to 6, three rows per step here.
  Wheel(Form, Mid.X, Mid.Y, -2);
  EXPECT_EQ(Grid->TopRow(), 6);
  EXPECT_EQ(Grid->Row(), 0);
  // Row 0 is scrolled out of view, so its editor is hidden while the grid keeps the focus.
  EXPECT_FALSE(Grid->InplaceEditor()->Visible());
  EXPECT_TRUE(Grid->Focused());
  // Moving to row 1 scrolls it back to the top and shows the editor again.
  Key(VK_DOWN);  // the row comes back into view
  EXPECT_EQ(Grid->Row(), 1);
  EXPECT_EQ(Grid->TopRow(), 1);
  EXPECT_TRUE(Editor()->Visible());
  EXPECT_TRUE(Editor()->Focused());
}

TEST_F(ValueListEditor, ScrollBarFollowsTheRowsAndScrollsThem) {
  std::vector<std::string> Rows;
  for (int I = 0; I < 40; ++I) Rows.push_back("K" + std::to_string(I) + "=" + std::to_string(I));
  // The grid starts with one row; the 40 prepared rows are added later in one update.
  Make({"A=1"}, false, 10 * RowH + 5);
  TScrollBar* Bar = Grid->VertScrollBar();
  EXPECT_FALSE(Bar->Visible()) << "one row fits";
  const int FullWidth = Grid->ColWidths(1);
  // BeginUpdate and EndUpdate batch the 40 additions into one change for the grid.
  Grid->Strings()->BeginUpdate();
  for (const std::string& R : Rows) Grid->Strings()->Add(R);
  Grid->Strings()->EndUpdate();
  ASSERT_TRUE(Bar->Visible());
  EXPECT_EQ(Grid->ColWidths(1), FullWidth - ScrollBarSize) << "the value column makes room for the bar";
  // With 41 rows and ten per page, the last top row is 41 - 10 = 31, which the thumb drag below
  // reaches.
  EXPECT_EQ(Bar->Max(), 40);
  EXPECT_EQ(Bar->PageSize(), 10);
  // The lower arrow scrolls a row; the thumb dragged to the end scrolls to the last page.
  const TPoint Down = Center(Bar, Bar->LineDownRect());
  Click(Form, Down.X, Down.Y);
  Later();
  EXPECT_EQ(Grid->TopRow(), 1);
  const TPoint Thumb = Center(Bar, Bar->ThumbRect());
  // The drag goes far past the track, so the thumb stops at its end.
  Drag(Form, Thumb, Point(Thumb.X, Thumb.Y + 400));
  EXPECT_EQ(Grid->TopRow(), 31);
  EXPECT_EQ(Bar->Position(), 31);
  // Clearing hides the bar and scrolls back to the top.
  Grid->Strings()->Clear();
  EXPECT_FALSE(Bar->Visible());
  EXPECT_EQ(Grid->TopRow(), 0);
}

// -------------------------------------------------------------------- painting

TEST_F(ValueListEditor, PaintsRowsWithTheCurrentRowSelected) {
  Make({"Caption=Hello", "Left=10", "Top=20"}, true);
  // With this background, unselected rows are expected in clBtnFace.
  Grid->SetColor(clBtnFace);
  // Row 2 is string 1 "Left=10", the current row.
  ClickCell(1, 2);
  std::unique_ptr<TBitmap> Image(Form->GetFormImage());
  // The image is saved to a file so it can be looked at.
  SavePng(Image.get(), "valedit_rows.png");
  // Each point is 3 pixels into the key column: title row, row 1, and the current row 2.
  const TPoint Title = At(Grid, 3, 3), Key1 = At(Grid, 3, RowH + 3), Key2 = At(Grid, 3, 2 * RowH + 3);
  EXPECT_EQ(PixelOf(Image.get(), Title.X, Title.Y), ColorToRGB(clBtnFace));
  EXPECT_EQ(PixelOf(Image.get(), Key1.X, Key1.Y), ColorToRGB(clBtnFace));
  EXPECT_EQ(PixelOf(Image.get(), Key2.X, Key2.Y), ColorToRGB(clHighlight)) << "the current row is selected";
  // y = RowH - 1 = 18 is the last pixel of the title row, where the line under the titles is
  // drawn.
  const TPoint Line = At(Grid, 3, RowH - 1);
  EXPECT_EQ(PixelOf(Image.get(), Line.X, Line.Y), ColorToRGB(clBtnShadow));
  // 6 pixels into the value column, near the top of row 2, is where the editor is.
  const TPoint Edit = At(Grid, Grid->ColWidths(0) + 6, 2 * RowH + 1);
  EXPECT_EQ(PixelOf(Image.get(), Edit.X, Edit.Y), ColorToRGB(clWindow)) << "the editor sits in the value cell";
  // Without strings the one empty row is not shown selected.
  Grid->Strings()->Clear();
  Image.reset(Form->GetFormImage());
  EXPECT_EQ(PixelOf(Image.get(), Key1.X, Key1.Y), ColorToRGB(clBtnFace));
}

// ---------------------------------------------------------- type information

TEST_F(ValueListEditor, PublishesItsPropertiesAndStreamsItsRows) {
  Make({"Caption=Hello", "Left=10"}, true);
  Grid->SetName("Values");
  // Titles are left out here, so the copy should have 2 rows, not 3.
  Grid->SetDisplayOptions({doAutoColResize});
  Grid->TitleCaptions()->SetCommaText("Property,Value");
  // Each name is looked up through the type information of the grid.
  for (const char* Name : {"Strings", "DisplayOptions", "TitleCaptions", "DefaultColWidth", "Options", "OnValidate",
                           "OnEditButtonClick", "OnSelectCell"})
    EXPECT_NE(GetPropInfo(Grid, Name), nullptr) << Name;
  TMemoryStream S;
  // The grid is written to the stream, and the position is reset so reading starts at the
  // beginning.
  S.WriteComponent(Grid);
  S.SetPosition(0);
  TForm* Other = NewForm(100, 100);
  auto* Copy = new TValueListEditor(Other);
  Copy->SetParent(Other);
  S.ReadComponent(Copy);
  EXPECT_EQ(Copy->Strings()->ToVector(), (std::vector<std::string>{"Caption=Hello", "Left=10"}));
  EXPECT_EQ(Copy->DisplayOptions(), (TDisplayOptions{doAutoColResize}));
  EXPECT_EQ(Copy->TitleCaptions()->CommaText(), "Property,Value");
  // The streamed display options have no titles, so the two strings make two rows.
  EXPECT_EQ(Copy->RowCount(), 2);
}

}  // namespace

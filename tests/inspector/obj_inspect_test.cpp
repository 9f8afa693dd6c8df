// The inspector control through real input on the headless window system:
// values typed and confirmed with Enter, pick lists, sets expanded and
// toggled, double clicks, the ellipsis button and its dialog, wrong values
// through the application's error handling, the column line, the current row,
// and the reports to a design center whose manager designs the stage.
#include "velstudio/inspector/obj_inspect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/inspector_fixture.h"
#include "velstudio/console/design_center.h"
#include "velstudio/designer/manager.h"
#include "velstudio/designer/sizer.h"
#include "velstudio/platform/controls/menus.h"
#include "velstudio/platform/designintf/dialogs.h"
#include "velstudio/platform/rtl/stream.h"

using namespace vel::platform;
using namespace vel;

namespace {

using Strings = std::vector<std::string>;

class ObjInspector : public InspectorFixture {
 protected:
  TInplaceEdit* Editor() const { return Inspector->InplaceEditor(); }
};

/// The inspector beside a designed stage, joined through a design center as an application joins them.
class InspectorInConsole : public ObjInspector {
 protected:
  // The joins run in this order: the manager gets its stage before the center takes the manager,
  // and designing is switched on only once the center holds both the manager and the inspector.
  // The two handlers then count what the tests compare, and the final message pump lets whatever
  // these calls posted run before a test begins.
  void SetUp() override {
    ObjInspector::SetUp();
    Manager = new TVelDesignManager(Form);
    Manager->SetDesignStage(Stage);
    DesignCenter = new TVelDesignCenter(Form);
    DesignCenter->SetDesignManager(Manager);
    DesignCenter->SetObjInspector(Inspector);
    Manager->SetIsDesigning(true);
    // PropChanges counts the center's notices of an inspector change, while Changed records each
    // property name the inspector reports, checking that the inspector itself is the sender.
    DesignCenter->OnInspectorPropChange = [this](TObject*) { ++PropChanges; };
    Inspector->OnPropNameChanged = [this](TObject* Sender, const std::string& Name) {
      EXPECT_EQ(Sender, Inspector);
      Changed.push_back(Name);
    };
    ProcessMessages();
  }
  /// Selects controls on the stage as a click and Shift-clicks would.
  void Select(std::initializer_list<TControl*> Controls) {
    // The first control replaces the selection with csmSelect and each later one joins it with
    // csmAdd, the way a click followed by Shift-clicks would; Point(1, 1) is the position passed
    // with each selection.
    bool First = true;
    for (TControl* C : Controls) {
      Manager->SelectControl(C, Point(1, 1), First ? csmSelect : csmAdd, true, false);
      First = false;
    }
    ProcessMessages();
  }
  TRect SizerBounds(TControl* C) const {
    // A control without a sizer gives index -1, and then an empty rectangle is returned, so a
    // missing sizer fails the comparison with Grown instead of reading through a bad index.
    const int I = Manager->Sizers()->GetControlIndex(C);
    return I < 0 ? TRect{} : Manager->Sizers()->GetSizers(I)->BoundsRect();
  }
  // The rectangle a sizer is expected to cover: its control's bounds widened by two pixels on
  // every side, so {10, 20, 30, 40} becomes {8, 18, 32, 42}.
  static TRect Grown(TRect R) { return TRect{R.Left - 2, R.Top - 2, R.Right + 2, R.Bottom + 2}; }

  TVelDesignManager* Manager = nullptr;
  TVelDesignCenter* DesignCenter = nullptr;
  // Incremented by the center's OnInspectorPropChange handler installed in SetUp.
  int PropChanges = 0;
  // Property names in the order the inspector reported them through OnPropNameChanged.
  Strings Changed;
};

// ------------------------------------------------------- typing and confirming

TEST_F(InspectorInConsole, ATypedValueChangesEverySelectedComponentAndIsReported) {
  Select({Button1, Button2});
  ASSERT_EQ(Inspector->GetActiveComponents()->Count(), 2);
  // With two objects the row shows a value only when both share it; the buttons start with their
  // own names as captions, so the row is empty.
  EXPECT_EQ(ValueOf("Caption"), "") << "the captions differ";
  TypeValue("Caption", U"Go");
  EXPECT_EQ(Button1->Caption(), "Go");
  EXPECT_EQ(Button2->Caption(), "Go");
  EXPECT_EQ(ValueOf("Caption"), "Go");
  EXPECT_EQ(Changed, Strings{"Caption"}) << "reported once, though Enter validates more than once";
  EXPECT_TRUE(Inspector->Dirty());
  EXPECT_TRUE(DesignCenter->Dirty());
  EXPECT_EQ(PropChanges, 1);
  EXPECT_TRUE(Errors.empty());
  // New bounds: the sizers follow.
  TypeValue("Left", U"40");
  EXPECT_EQ(Button1->Left(), 40);
  EXPECT_EQ(Button2->Left(), 40);
  EXPECT_EQ(SizerBounds(Button1), Grown(Button1->BoundsRect()));
  EXPECT_EQ(SizerBounds(Button2), Grown(Button2->BoundsRect()));
  EXPECT_EQ(Changed, (Strings{"Caption", "Left"}));
  // The same value again changes nothing and reports nothing.
  DesignCenter->SetDirty(false);
  TypeValue("Left", U"40");
  EXPECT_EQ(Changed, (Strings{"Caption", "Left"}));
  // One notice came for Caption and one for the first Left; the repeated Left adds none.
  EXPECT_EQ(PropChanges, 2);
  EXPECT_FALSE(DesignCenter->Dirty());
}

TEST_F(InspectorInConsole, MovedControlsShowTheirNewValues) {
  Select({Button1});
  Button1->SetBounds(70, 80, 90, 28);
  // The bounds were changed outside the inspector, and this call is what makes it read Left and
  // Top again.
  DesignCenter->DesignerSelCompMoved();
  EXPECT_EQ(ValueOf("Left"), "70");
  EXPECT_EQ(ValueOf("Top"), "80");
}

TEST_F(ObjInspector, AValueIsTakenWhenTheRowIsLeftAndEscapeTakesItBack) {
  Inspect({Button1});
  ClickCell(1, RowOf("Caption"));
  Editor()->SelectAll();
  // The in-place editor holds the text, but nothing reaches the button until the row is confirmed
  // or left.
  Type(U"Left behind");
  EXPECT_EQ(Button1->Caption(), "Button1") << "typing alone writes nothing";
  // Moving down leaves the row, which writes the typed text and makes the next row current.
  Key(VK_DOWN);
  EXPECT_EQ(Button1->Caption(), "Left behind");
  EXPECT_EQ(Inspector->Row(), RowOf("Caption") + 1);
  ClickCell(1, RowOf("Hint"));
  Type(U"tip");
  // Escape puts the stored value back into the editor, so the Enter that follows confirms an empty
  // Hint rather than "tip".
  Key(VK_ESCAPE, {}, U'\x1b');
  EXPECT_EQ(ValueOf("Hint"), "");
  Key(VK_RETURN, {}, U'\r');
  EXPECT_EQ(Button1->Hint(), "");
}

TEST_F(ObjInspector, APartOfASubObjectIsTypedInItsOwnRow) {
  Inspect({Button1});
  // Double-clicking Font expands it, which brings rows for the font's own properties, Size among
  // them, below it.
  DoubleClickLabel("Font");
  ASSERT_NE(RowOf("Size"), -1);
  TypeValue("Size", U"14");
  EXPECT_EQ(Button1->Font()->Size(), 14);
  EXPECT_EQ(ValueOf("Size"), "14");
  EXPECT_TRUE(Inspector->Dirty());
}

// ------------------------------------------------------------- wrong values

TEST_F(ObjInspector, AWrongValueIsTheApplicationsErrorAndChangesNothing) {
  Inspect({Button1, Button2});
  // Label is the row, Typed the text entered, Kept the value both buttons share before and after,
  // and ErrorClass the prefix expected at the start of the reported message. Width's eleven digits
  // exceed the integer range, so the value fails conversion even though it is a number.
  const struct {
    const char* Label;
    std::u32string Typed;
    std::string Kept;
    std::string ErrorClass;
  } Cases[] = {
      {"Left", U"abc", "16", "EConvertError"},
      {"Width", U"99999999999", "90", "EConvertError"},
      {"Align", U"alNowhere", "alNone", "EConvertError"},
      {"Enabled", U"maybe", "True", "EConvertError"},
      {"Anchors", U"[akLeft,akNowhere]", "[akLeft,akTop]", "EConvertError"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Label);
    // The error list is emptied for each case so the counts below start at zero.
    Errors.clear();
    const int R = RowOf(C.Label);
    TypeValue(C.Label, C.Typed);
    ASSERT_EQ(Errors.size(), 1u);
    // Only the prefix is compared, because the message goes on after the class name.
    EXPECT_EQ(Errors[0].substr(0, C.ErrorClass.size()), C.ErrorClass) << Errors[0];
    for (TButton* B : {Button1, Button2})
      EXPECT_EQ(GetPropertyValueStr(B, GetPropInfo(B, C.Label)), C.Kept) << B->Name();
    EXPECT_EQ(Inspector->Row(), R) << "the row stays";
    // A row's text is "key=value", so everything after the first '=' is the shown value; the typed
    // UTF-32 text is narrowed code unit by code unit, which preserves these ASCII cases.
    EXPECT_EQ(Rows()->Get(R).substr(Rows()->Get(R).find('=') + 1), std::string(C.Typed.begin(), C.Typed.end()))
        << "the typed text stays to be corrected";
    // Leaving the row validates again and fails again: the row stays until the text is taken back.
    const UINT Leave = R == 0 ? VK_DOWN : VK_UP;
    const int Next = R == 0 ? 1 : R - 1;
    Key(Leave);
    EXPECT_EQ(Inspector->Row(), R);
    EXPECT_EQ(Errors.size(), 2u);
    Key(VK_ESCAPE, {}, U'\x1b');
    EXPECT_EQ(ValueOf(C.Label), C.Kept);
    Key(Leave);
    EXPECT_EQ(Inspector->Row(), Next);
  }
  // No case wrote anything, so the inspector never became dirty.
  EXPECT_FALSE(Inspector->Dirty());
}

TEST_F(ObjInspector, ARenameThatCannotBeIsTheApplicationsError) {
  Inspect({Button1});
  // Button2 already names another component on the stage, so this rename must fail.
  TypeValue("Name", U"Button2");
  ASSERT_EQ(Errors.size(), 1u);
  // rfind with position 0 only matches at the start, so this checks the message begins with the
  // class name.
  EXPECT_EQ(Errors[0].rfind("EComponentError", 0), 0u) << Errors[0];
  EXPECT_EQ(Button1->Name(), "Button1");
  // Escape discards the rejected text first; otherwise the row would keep it and fail again when
  // validated.
  Key(VK_ESCAPE, {}, U'\x1b');
  TypeValue("Name", U"OkButton");
  EXPECT_EQ(Button1->Name(), "OkButton");
  EXPECT_EQ(Errors.size(), 1u);
}

// ---------------------------------------------------------------- pick lists

TEST_F(ObjInspector, EnumerationsBooleansAndReferencesArePickedFromTheirLists) {
  // The menu is owned by the stage and named, which is what makes it a candidate in the PopupMenu
  // list.
  auto* Menu = new TPopupMenu(Stage);
  Menu->SetName("PopupMenu1");
  Inspect({Button1, Button2});
  PickValue("Cursor", "crHandPoint");
  EXPECT_EQ(Button1->Cursor(), crHandPoint);
  EXPECT_EQ(Button2->Cursor(), crHandPoint);
  PickValue("Enabled", "False");
  EXPECT_FALSE(Button1->Enabled());
  EXPECT_FALSE(Button2->Enabled());
  PickValue("PopupMenu", "PopupMenu1");
  EXPECT_EQ(Button1->PopupMenu(), Menu);
  EXPECT_EQ(Button2->PopupMenu(), Menu);
  EXPECT_EQ(ValueOf("PopupMenu"), "PopupMenu1");
  // A reference may also be typed.
  TypeValue("PopupMenu", U"");
  // With two objects selected an empty text is skipped instead of clearing the reference, which is
  // why typing it is no way to remove one.
  EXPECT_EQ(Button1->PopupMenu(), Menu) << "several objects are not written an empty text";
  EXPECT_TRUE(Errors.empty());
}

// ----------------------------------------------------------------------- sets

TEST_F(InspectorInConsole, ASetIsExpandedByADoubleClickAndItsElementsToggled) {
  Select({Button1, Button2});
  const int Anchors = RowOf("Anchors");
  DoubleClickLabel("Anchors");
  // A key's first character marks its state: '-' for expanded, '+' for collapsed, a space for a
  // row that does not expand.
  EXPECT_EQ(Rows()->Keys(Anchors), "- Anchors");
  EXPECT_EQ(Inspector->Row(), Anchors) << "the row stays selected";
  // The set's elements are listed straight below it, beginning with akLeft.
  EXPECT_EQ(Labels()[std::size_t(Anchors) + 1], "akLeft");
  EXPECT_EQ(ValueOf("akLeft"), "True");
  EXPECT_EQ(ValueOf("akRight"), "False");
  PickValue("akLeft", "False");
  // The buttons start with [akLeft, akTop], so switching akLeft off leaves [akTop] on each.
  EXPECT_EQ(Button1->Anchors(), (TAnchors{akTop}));
  EXPECT_EQ(Button2->Anchors(), (TAnchors{akTop}));
  EXPECT_EQ(ValueOf("Anchors"), "[akTop]");
  EXPECT_EQ(ValueOf("akLeft"), "False");
  // The element rows write the whole set property, so the reported name is the set's, not the
  // element's.
  EXPECT_EQ(Changed, Strings{"Anchors"}) << "an element reports its set";
  // True for an element that is there already changes nothing.
  PickValue("akTop", "True");
  EXPECT_EQ(Changed, Strings{"Anchors"});
  // Collapsed again by a double click.
  DoubleClickLabel("Anchors");
  EXPECT_EQ(RowOf("akLeft"), -1);
  EXPECT_EQ(Inspector->Row(), Anchors);
}

TEST_F(ObjInspector, ElementsOfSetsThatDifferWriteTheElementAlone) {
  Button1->SetAnchors({akLeft, akTop});
  Button2->SetAnchors({akRight});
  Inspect({Button1, Button2});
  DoubleClickLabel("Anchors");
  // The two sets differ, so the set row is empty and no element belongs to a common set; every
  // element therefore reads False.
  EXPECT_EQ(ValueOf("Anchors"), "");
  for (const char* E : {"akLeft", "akTop", "akRight", "akBottom"}) EXPECT_EQ(ValueOf(E), "False") << E;
  PickValue("akLeft", "False");  // nothing to remove
  EXPECT_EQ(Button1->Anchors(), (TAnchors{akLeft, akTop}));
  // Switching on an element of sets that differ writes that element's set alone to every object,
  // replacing both their sets.
  PickValue("akBottom", "True");
  EXPECT_EQ(Button1->Anchors(), (TAnchors{akBottom}));
  EXPECT_EQ(Button2->Anchors(), (TAnchors{akBottom}));
}

TEST_F(ObjInspector, ASetMayAlsoBeTyped) {
  Inspect({Button1});
  TypeValue("Anchors", U"[akRight,akBottom]");
  EXPECT_EQ(Button1->Anchors(), (TAnchors{akRight, akBottom}));
  EXPECT_EQ(ValueOf("Anchors"), "[akRight,akBottom]");
}

// ------------------------------------------------ double clicks and dialogs

TEST_F(ObjInspector, ADoubleClickExpandsAndCollapsesAndKeepsTheRow) {
  Inspect({Button1});
  // Font starts collapsed and its nested rows begin with Charset when expanded.
  const int Font = RowOf("Font");
  DoubleClickLabel("Font");
  EXPECT_EQ(Rows()->Keys(Font), "- Font");
  EXPECT_EQ(Inspector->Row(), Font);
  EXPECT_EQ(Labels()[std::size_t(Font) + 1], "Charset");
  // A double click on the value works as one on the label.
  const TPoint Value = CellPoint(1, Font);
  DoubleClick(Form, Value.X, Value.Y);
  // Later() runs before the check, and the collapse triggered from the value cell is only asserted
  // after it.
  Later();
  EXPECT_EQ(Rows()->Keys(Font), "+ Font");
  EXPECT_EQ(Inspector->Row(), Font);
  // A row that neither expands nor has a dialog: nothing happens.
  const int Count = Rows()->Count();
  DoubleClickLabel("Caption");
  EXPECT_EQ(Rows()->Count(), Count);
}

TEST_F(InspectorInConsole, TheEllipsisButtonOpensTheFontDialog) {
  Select({Button1});
  const int Font = RowOf("Font");
  ClickCell(1, Font);
  ASSERT_TRUE(Inspector->EditorMode());
  ASSERT_EQ(Editor()->EditStyle(), esEllipsis);
  // The font is edited only through its dialog, so the editor refuses typing.
  EXPECT_TRUE(Editor()->ReadOnly());
  bool Opened = false;
  int Step = 0;
  // The modal dialog runs its own loop inside the click, so this handler is installed beforehand
  // and does the dialog's work from within that loop. It finds the modal form, fills in the size
  // on its first call and presses Enter on its second; a false return tells the loop the handler
  // did nothing.
  SetIdleHandler([&] {
    TCustomForm* Modal = nullptr;
    for (int I = 0; I < Screen()->FormCount(); ++I)
      if (Screen()->Forms(I)->Modal()) Modal = Screen()->Forms(I);
    auto* Dialog = dynamic_cast<TFontDialogForm*>(Modal);
    if (!Dialog) return false;
    Opened = true;
    switch (Step++) {
      case 0:
        Dialog->SizeEdit()->SetText("20");
        return true;
      case 1:
        InjectKey(VK_RETURN, true, U'\r');
        InjectKey(VK_RETURN, false);
        return true;
      default:
        return false;
    }
  });
  const TPoint Button = Center(Editor(), Editor()->EditButtonRect());
  Click(Form, Button.X, Button.Y);
  // The click returns only after the dialog closes, so the handler can be removed and the results
  // checked.
  SetIdleHandler(nullptr);
  EXPECT_TRUE(Opened);
  EXPECT_EQ(Button1->Font()->Size(), 20);
  EXPECT_EQ(PropChanges, 1) << "the center's sizers follow";
  // Font is expanded directly so its Size row can be read.
  Inspector->PropList()->GetPropItemsByName("Font")->SetExpanded(true);
  EXPECT_EQ(ValueOf("Size"), "20");
}

// ------------------------------------------------------------ the column line

TEST_F(ObjInspector, TheColumnLineIsDraggedInAnyRow) {
  Inspect({Button1});
  const int W0 = Inspector->ColWidths(0), W1 = Inspector->ColWidths(1);
  // Y is five pixels into row 4; any row takes the drag, not only the header.
  const int Y = Inspector->CellRect(0, 4).Top + 5;
  // A cursor of its own lets the test see that the control's cursor is restored once the mouse
  // moves away from the line.
  Inspector->SetCursor(crHandPoint);
  // Near the line the cursor splits; away from it the control's own cursor comes back.
  for (int Dx : {-3, 0, 2}) {
    const TPoint P = At(Inspector, W0 + Dx, Y);
    InjectMouseMove(Form->Handle(), P);
    ProcessMessages();
    EXPECT_EQ(Inspector->Cursor(), crHSplit) << Dx;
  }
  InjectMouseMove(Form->Handle(), At(Inspector, W0 - 10, Y));
  ProcessMessages();
  EXPECT_EQ(Inspector->Cursor(), crHandPoint);
  // A drag moves the line by the mouse's steps; the value column takes the rest.
  const TPoint From = At(Inspector, W0 - 1, Y);
  // The drag goes 37 pixels right and 30 down; only the horizontal step moves the line, and the
  // value column shrinks by the same 37 so the total width stays.
  Drag(Form, From, Point(From.X + 37, From.Y + 30));
  EXPECT_EQ(Inspector->ColWidths(0), W0 + 37);
  EXPECT_EQ(Inspector->ColWidths(1), W1 - 37);
  EXPECT_FALSE(Inspector->Resizing());
  // The mouse moving on afterwards moves nothing.
  InjectMouseMove(Form->Handle(), Point(From.X + 80, From.Y));
  ProcessMessages();
  EXPECT_EQ(Inspector->ColWidths(0), W0 + 37);
  // Switched off, the line stays.
  Inspector->SetColResizing(false);
  const TPoint Line = At(Inspector, Inspector->ColWidths(0), Y);
  Drag(Form, Line, Point(Line.X - 50, Line.Y));
  EXPECT_EQ(Inspector->ColWidths(0), W0 + 37);
}

// --------------------------------------------------------- rows and selection

TEST_F(ObjInspector, TheCurrentItemIndexIsClampedToTheRows) {
  Inspect({Button1});
  const int Last = Rows()->Count() - 1;
  // Out-of-range indexes are clamped: 1000 becomes the last row, -5 becomes 0, and an index in
  // range such as 3 is kept as it is.
  const struct { int Set, Expected; } Cases[] = {{1000, Last}, {-5, 0}, {3, 3}};
  for (const auto& C : Cases) {
    Inspector->SetCurrItemIndex(C.Set);
    EXPECT_EQ(Inspector->Row(), C.Expected) << C.Set;
    EXPECT_EQ(Inspector->GetCurrItemIndex(), C.Expected);
  }
  // The same clamping applies when the value is set through the published CurrItemIndex property.
  SetOrdProp(Inspector, "CurrItemIndex", 1000);
  EXPECT_EQ(Inspector->Row(), Last);
  Inspector->SetCurrItemIndex(2);
  Inspector->SetCurrItemIndex(6);
  // After rows 2 and then 6 were made current, returning to the old position leaves row 6, the
  // last one set.
  Inspector->ReturnToOldPos();
  EXPECT_EQ(Inspector->Row(), 6);
  EXPECT_EQ(Inspector->GetCurrPropItem(), Rows()->Objects(6));
}

TEST_F(ObjInspector, SettingTheSameListDoesNothingAndANewOneRebuildsOnce) {
  int Changes = 0, Refreshes = 0;
  Inspector->OnChangeActiveComponent = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Inspector);
    ++Changes;
  };
  Inspector->OnRefresh = [&](TObject*) { ++Refreshes; };
  Inspect({Button1});
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Refreshes, 1);
  EXPECT_EQ(ValueOf("Name"), "Button1");
  // Handing back the list the inspector already holds neither notifies nor rebuilds.
  Inspector->SetActiveComponents(Inspector->GetActiveComponents());
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Refreshes, 1);
  Inspector->SetActiveComponent(Button1);  // already the first object
  EXPECT_EQ(Changes, 1);
  // A second object counts as a new list: one notice, and the rows are rebuilt for both buttons,
  // which no longer show Name.
  Inspector->AddActiveComponent(Button2);
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(RowOf("Name"), -1);
  Inspector->ClearActiveComponents();
  EXPECT_EQ(Rows()->Count(), 0);
  EXPECT_EQ(Inspector->GetActiveComponent(), nullptr);
}

TEST_F(ObjInspector, TheRowStaysInRangeWhenTheRowsShrinkOrGo) {
  Inspect({Button1});
  // With one button there are more rows than with two, so the current row is set beyond what the
  // next list will have.
  Inspector->SetCurrItemIndex(Rows()->Count() - 1);
  Inspect({Button1, Button2});  // fewer rows: the last one is current
  EXPECT_EQ(Inspector->Row(), Rows()->Count() - 1);
  // With no objects there are no rows, yet Row reads 0; the refresh calls that follow must cope
  // with an empty list, and the current item is then null.
  Inspect({});  // no rows at all
  EXPECT_EQ(Rows()->Count(), 0);
  EXPECT_EQ(Inspector->Row(), 0);
  Inspector->Refresh();
  Inspector->RefreshValues();
  EXPECT_EQ(Inspector->GetCurrPropItem(), nullptr);
}

TEST_F(ObjInspector, AnotherListsItemsAreTakenOverWithTheirObjects) {
  Inspect({Button1});
  // This second list inspects Button2 and builds its items from it.
  auto List = std::make_unique<TObjInspecPropListEx>(Button2, true);
  ASSERT_GT(List->Count(), 0);
  TObjInspecPropertyItem* Caption = List->GetPropItemsByName("Caption");
  // The inspector takes the items over from the other list, which is left empty, and points each
  // item at the inspector's list.
  Inspector->SetPropList(List.get());
  EXPECT_EQ(List->Count(), 0) << "the other list keeps none of them";
  EXPECT_EQ(Inspector->PropList()->GetPropItemsByName("Caption"), Caption);
  EXPECT_EQ(Caption->ObjInspecPropList(), Inspector->PropList());
  // Destroying the emptied list leaves the items alive, since the inspector's list now owns them.
  List.reset();  // the items live on with the inspector's list
  EXPECT_EQ(Inspector->GetActiveComponent(), Button2);
  EXPECT_EQ(ValueOf("Name"), "Button2");
  TypeValue("Caption", U"Taken");
  EXPECT_EQ(Button2->Caption(), "Taken");
  // The taken-over items still write to Button2, the object they were built for, and Button1 is
  // untouched.
  EXPECT_EQ(Button1->Caption(), "Button1");
}

TEST_F(ObjInspector, HandlersAttachedToTheEditorTakeEachKeystroke) {
  Inspect({Button1});
  ClickCell(1, RowOf("Caption"));
  // Bound to the editor's OnChange, the inspector writes every keystroke at once instead of
  // waiting for Enter.
  Editor()->OnChange = TNotifyEvent::Bind<&TWynObjInspector::InplaceEditorOnChange>(Inspector);
  Editor()->SelectAll();
  Type(U"ab");
  EXPECT_EQ(Button1->Caption(), "ab") << "written as it is typed";
  std::vector<std::string> Names;
  // The name handler is attached after "ab" was typed, so it sees only the reports that follow.
  Inspector->OnPropNameChanged = [&](TObject*, const std::string& Name) { Names.push_back(Name); };
  char Enter = '\r';
  // Enter after the value has already been written finds nothing changed and reports nothing.
  Inspector->InplaceEditorOnKeyPress(Editor(), Enter);  // the value is there already: nothing more
  EXPECT_TRUE(Names.empty());
  Type(U"c");
  EXPECT_EQ(Names, Strings{"Caption"});
  Editor()->OnChange = nullptr;
}

TEST_F(ObjInspector, InTheDesignStateItUsesNoEditorsAndKeepsItsOwnComponents) {
  auto* Designed = new TForm(Application());
  // An inspector owned by a form in the design state inherits csDesigning from it.
  Designed->SetDesigning(true);
  auto* Designing = new TWynObjInspector(Designed);
  EXPECT_TRUE(Designing->ComponentState().Contains(csDesigning));
  EXPECT_FALSE(Designing->PropList()->ListPropEditorsOn());
  // The Font item has no editor, since no editors are listed in this state.
  EXPECT_EQ(Designing->PropList()->GetPropItemsByName("Font")->PropEditor(), nullptr);
  // A center does not hand it a selection, and none clears its rows.
  auto* Center = new TVelDesignCenter(Designed);
  Center->SelCompList()->Add(Button1);
  Designing->SetConsoleCenter(Center);
  // The center's selection does not reach an inspector in the design state, so it keeps showing
  // its owner form.
  EXPECT_EQ(Designing->GetActiveComponent(), Designed);
  ASSERT_GT(Designing->Strings()->Count(), 0);
  Designing->SetActiveComponent(nullptr);
  EXPECT_EQ(Designing->Strings()->Count(), 0);
  // Deleting the form also frees the inspector and the center it owns.
  delete Designed;
}

TEST_F(ObjInspector, AFreshInspectorShowsItsFormsPropertiesUntilComponentsAreSet) {
  Form->SetCaption("Designer");
  // With no components set, a fresh inspector shows the form it is placed on.
  auto* Fresh = new TWynObjInspector(Form);
  EXPECT_EQ(Fresh->GetActiveComponent(), Form);
  EXPECT_EQ(Fresh->GetOwnerComponent(), Application()) << "the owner of its own owner";
  // Keys of rows that do not expand start with two spaces, as the '+' and '-' markers of other
  // rows do, so the lookup must include them.
  EXPECT_EQ(Fresh->Strings()->Values("  Caption"), "Designer");
  EXPECT_EQ(Fresh->Strings()->Values("  ClientWidth"), IntToStr(Form->ClientWidth()));
  EXPECT_EQ(Fresh->GetClassInformation()->GetClassNameStr(), "TForm");
}

TEST_F(ObjInspector, ItsSettingsAreStreamed) {
  // An inspector of its own, without references to components that a stream of it alone could not resolve.
  std::unique_ptr<TWynObjInspector> Solo(new TWynObjInspector(nullptr));
  TStringList Output;
  Output.Add("Caption");
  Output.Add("Left");
  Solo->SetOutputPropNames(&Output);
  Solo->SetPropertyFilterStyles({pfProperty, pfEvent});
  Solo->SetTranslate(false);
  Solo->SetAutoUpdateOutput(false);
  TMemoryStream Stream;
  Stream.WriteComponent(Solo.get());
  Stream.SetPosition(0);
  // The stream is read into an instance of another class, so only the settings the two share are
  // expected to survive.
  std::unique_ptr<TVelObjInspector> Copy(new TVelObjInspector(nullptr));
  Stream.ReadComponent(Copy.get());
  EXPECT_EQ(Copy->OutputPropNames()->CommaText(), "Caption,Left");
  EXPECT_EQ(Copy->PropertyFilterStyles(), (TPropertyFilterStyles{pfProperty, pfEvent}));
  EXPECT_FALSE(Copy->Translate());
  EXPECT_FALSE(Copy->AutoUpdateOutput());
  EXPECT_EQ(Copy->GetActiveComponent(), nullptr);
}

// ------------------------------------------------------------------- painting

TEST_F(ObjInspector, PaintsLabelsValuesAndTheCurrentRow) {
  // Three anchors give the set a value worth painting, and expanding Anchors and Font adds nested
  // rows to the image.
  Button1->SetAnchors({akLeft, akTop, akRight});
  Inspect({Button1});
  DoubleClickLabel("Anchors");
  DoubleClickLabel("Font");
  ClickCell(1, RowOf("Align"));
  const TPoint B = Center(Editor(), Editor()->EditButtonRect());
  Click(Form, B.X, B.Y);
  // The Align list is open, so the picture includes the drop-down.
  ASSERT_TRUE(Editor()->DroppedDown());
  std::unique_ptr<TBitmap> Image(Form->GetFormImage());
  SavePng(Image.get(), "inspector_rows.png");
  // The current row is selected; the others show the control's face.
  const int Align = RowOf("Align");
  // Three pixels in and two down stays inside the label cell, away from the text and the column
  // line.
  const TPoint Current = At(Inspector, 3, Inspector->CellRect(0, Align).Top + 2);
  EXPECT_EQ(PixelOf(Image.get(), Current.X, Current.Y), ColorToRGB(clHighlight));
  const TPoint Other = At(Inspector, 3, Inspector->CellRect(0, Align + 1).Top + 2);
  EXPECT_EQ(PixelOf(Image.get(), Other.X, Other.Y), ColorToRGB(clBtnFace));
  // The line between the columns.
  const TPoint Line = At(Inspector, Inspector->ColWidths(0), Inspector->CellRect(0, Align + 1).Top + 5);
  EXPECT_EQ(PixelOf(Image.get(), Line.X, Line.Y), ColorToRGB(clBtnShadow));
  // Escape closes the drop-down so the test ends with no list open.
  Key(VK_ESCAPE, {}, U'\x1b');
}

}  // namespace

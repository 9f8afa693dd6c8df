// Property lists through the inspector's rows: which properties are shown and
// in which order, name filters, events, several objects, expansion of
// sub-objects and sets, editing styles from items and property editors (the
// application's and the platform's standard ones), translation, and objects
// destroyed while they are shown.
#include "velstudio/inspector/prop_lists.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "inspector/inspected_classes.h"
#include "support/inspector_fixture.h"
#include "velstudio/platform/controls/menus.h"
#include "velstudio/platform/designintf/propedit.h"

using namespace vel::platform;
using namespace vel;
using namespace inspected;

namespace edited {

/// A class whose properties are served by the test's own property editors.
class TEdited : public TComponent {
  // A component whose five published properties are each served by one of the editors below;
  // EditorsRegistered binds them by type, this class and property name.
  VEL_CLASS(TEdited, TComponent)
  explicit TEdited(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  // Clearing the buddy through SetBuddy removes this object from the buddy's free-notification
  // list, so the buddy keeps no link to it once it is gone.
  ~TEdited() override { SetBuddy(nullptr); }

  std::string Caption;
  int Number = 5;
  std::string Hint;
  int Single = 0;
  TComponent* Buddy() const { return FBuddy; }
  // The old buddy is unregistered before the field changes and the new one registered after, so
  // Notification always hears about exactly the component Buddy() returns.
  void SetBuddy(TComponent* Value) {
    if (FBuddy) FBuddy->RemoveFreeNotification(this);
    FBuddy = Value;
    if (FBuddy) FBuddy->FreeNotification(this);
  }

  // Buddy is published through its getter and setter rather than a field, so a write from the
  // inspector also moves the free-notification link.
  VEL_PUBLISH(P) {
    P.Property("Caption", &TEdited::Caption, &TEdited::Caption);
    P.Property("Number", &TEdited::Number, &TEdited::Number);
    P.Property("Hint", &TEdited::Hint, &TEdited::Hint);
    P.Property("Single", &TEdited::Single, &TEdited::Single);
    P.Property("Buddy", &TEdited::Buddy, &TEdited::SetBuddy);
  }

 protected:
  // The base handler runs first; then a removal of the current buddy clears the field, so Buddy()
  // never returns a destroyed component.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FBuddy) FBuddy = nullptr;
  }

 private:
  TComponent* FBuddy = nullptr;
};
VEL_IMPLEMENT_CLASS(TEdited, "EditedUnit");

// Counts calls to TDialogEditor::Edit; the dialog test resets it to 0 and expects 1 after the
// ellipsis click and 2 after the double click.
int DialogEdits = 0;

/// A dialog: Edit counts and writes "from dialog".
class TDialogEditor : public TStringProperty {
  VEL_CLASS(TDialogEditor, TStringProperty)
  using TStringProperty::TStringProperty;
  // paDialog is what gives the Caption row its ellipsis style, and paMultiSelect keeps the row
  // when several TEdited objects are inspected together.
  TPropertyAttributes GetAttributes() override { return {paMultiSelect, paDialog}; }
  // The angle brackets let the tests tell the editor's text apart from the raw value: a Caption of
  // "text" shows as "<text>".
  std::string GetValue() override { return "<" + GetStrValue() + ">"; }
  // Instead of showing a window, Edit records the call and writes a fixed string through the
  // editor, so the tests see both that the button reached Edit and that the write landed in the
  // object.
  void Edit() override {
    ++DialogEdits;
    SetStrValue("from dialog");
  }
};
VEL_IMPLEMENT_CLASS(TDialogEditor, "EditedUnit");

/// Values by word: one, two, three.
class TWordsEditor : public TIntegerProperty {
  VEL_CLASS(TWordsEditor, TIntegerProperty)
  using TIntegerProperty::TIntegerProperty;
  TPropertyAttributes GetAttributes() override { return {paMultiSelect, paValueList}; }
  // The ordinal is taken modulo 4 so it indexes Words without leaving the table: the default
  // Number of 5 shows as "one", and 2 shows as "two".
  std::string GetValue() override { return Words()[std::size_t(GetOrdValue()) % 4]; }
  // Only indexes 1 to 3 are offered, so the pick list is one, two, three; "zero" is still accepted
  // by SetValue.
  void GetValues(const TGetStrProc& Proc) override {
    for (int I = 1; I <= 3; ++I) Proc(Words()[std::size_t(I)]);
  }
  // The typed or picked word is matched against all four words and its index written as the
  // ordinal, so "three" sets 3; a word not in the table goes to InvalidValue.
  void SetValue(const std::string& Value) override {
    for (int I = 0; I < 4; ++I)
      if (Words()[std::size_t(I)] == Value) return SetOrdValue(I);
    InvalidValue(Value);
  }
  static const std::vector<std::string>& Words() {
    static const std::vector<std::string> W{"zero", "one", "two", "three"};
    return W;
  }
};
VEL_IMPLEMENT_CLASS(TWordsEditor, "EditedUnit");

class TReadOnlyEditor : public TStringProperty {
  VEL_CLASS(TReadOnlyEditor, TStringProperty)
  using TStringProperty::TStringProperty;
  // paReadOnly is what makes the Hint row read-only; there is no paValueList or paDialog, so it
  // keeps the plain string style.
  TPropertyAttributes GetAttributes() override { return {paMultiSelect, paReadOnly}; }
};
VEL_IMPLEMENT_CLASS(TReadOnlyEditor, "EditedUnit");

/// Edits one object at a time.
class TSingleEditor : public TIntegerProperty {
  VEL_CLASS(TSingleEditor, TIntegerProperty)
  using TIntegerProperty::TIntegerProperty;
  // An empty set lacks paMultiSelect, so the inspector withholds the Single row whenever more than
  // one object is inspected.
  TPropertyAttributes GetAttributes() override { return {}; }
};
VEL_IMPLEMENT_CLASS(TSingleEditor, "EditedUnit");

/// A component reference offering values of its own.
class TBuddyEditor : public TComponentProperty {
  VEL_CLASS(TBuddyEditor, TComponentProperty)
  using TComponentProperty::TComponentProperty;
  // The editor asks for a value list and offers only "Bogus", yet the test expects the row's list
  // to hold the stage's components and not "Bogus": the reference's own candidates win.
  TPropertyAttributes GetAttributes() override { return {paMultiSelect, paValueList}; }
  void GetValues(const TGetStrProc& Proc) override { Proc("Bogus"); }
};
VEL_IMPLEMENT_CLASS(TBuddyEditor, "EditedUnit");

// The lambda runs once during static initialisation of this unit, so all five editors are
// registered before any test inspects a TEdited; the bool only exists to hold its result.
const bool EditorsRegistered = [] {
  const TClass C = TEdited::StaticClass();
  RegisterPropertyEditor(TypeInfo<std::string>(), C, "Caption", PropertyEditorClass<TDialogEditor>());
  RegisterPropertyEditor(TypeInfo<int>(), C, "Number", PropertyEditorClass<TWordsEditor>());
  RegisterPropertyEditor(TypeInfo<std::string>(), C, "Hint", PropertyEditorClass<TReadOnlyEditor>());
  RegisterPropertyEditor(TypeInfo<int>(), C, "Single", PropertyEditorClass<TSingleEditor>());
  RegisterPropertyEditor(TypeInfo<TComponent*>(), C, "Buddy", PropertyEditorClass<TBuddyEditor>());
  return true;
}();

}  // namespace edited

namespace {

using Strings = std::vector<std::string>;
using edited::TEdited;

// Copies the strings by index in order, without their objects; S must not be null.
Strings ToVector(const TStrings* S) {
  Strings R;
  for (int I = 0; I < S->Count(); ++I) R.push_back(S->Get(I));
  return R;
}

class PropLists : public InspectorFixture {
 protected:
  // The base setup runs first because it creates the Stage that owns both inspected objects.
  void SetUp() override {
    InspectorFixture::SetUp();
    A = new TInspected(Stage);
    A->SetName("Insp1");
    B = new TInspected(Stage);
    B->SetName("Insp2");
  }
  TInspected* A = nullptr;
  TInspected* B = nullptr;
};

// ------------------------------------------------------------ which rows

TEST_F(PropLists, OneObjectShowsEveryPropertyInNameOrder) {
  // With one component, Name is among the rows, and every published property appears sorted by
  // name.
  Inspect({A});
  EXPECT_EQ(Labels(), (Strings{"Big",   "Buddy", "Caption", "Color",    "Cursor",  "Extra",    "Font",  "Letter",
                               "Marks", "Name",  "Number",  "Polygon",  "Ratio",   "ReadOnly", "Scale", "Shape",
                               "Small", "Tag",   "Tiny",    "Unsigned", "Visible", "Wide"}));
  // Each row's object is its item.
  for (int I = 0; I < Rows()->Count(); ++I) {
    // Labels() is indexed in step with the rows, so each row's object must be the item of the same
    // property.
    auto* Item = dynamic_cast<TObjInspecPropertyItem*>(Rows()->Objects(I));
    ASSERT_NE(Item, nullptr) << I;
    EXPECT_EQ(Item->GetPropName(), Labels()[std::size_t(I)]);
  }
  // GetPropRow maps a property info to its row; the Caption info of Button1, which is not
  // inspected, gives -1.
  EXPECT_EQ(Inspector->GetPropRow(GetPropInfo(A, "Caption")), RowOf("Caption"));
  EXPECT_EQ(Inspector->GetPropRow(GetPropInfo(Button1, "Caption")), -1);
}

TEST_F(PropLists, SeveralObjectsShowWhatTheyShareUnderTheSameNameAndKind) {
  // TInspectedTwin shares names with TInspected, but only Tag and Visible also agree in kind.
  auto* Twin = new TInspectedTwin(Stage);
  Twin->SetName("Twin1");
  Inspect({A, Twin});
  // Caption and Number differ in kind; Name edits one component at a time.
  EXPECT_EQ(Labels(), (Strings{"Tag", "Visible"}));
  // A's Visible is true and the twin's false, so the shared row has no single value to show.
  A->SetVisible(true);
  Twin->Visible = false;
  Inspector->RefreshValues();
  EXPECT_EQ(ValueOf("Visible"), "") << "values that differ show empty";
  Inspect({A, B});
  // With two components the Name row disappears while shared rows such as Caption remain.
  EXPECT_EQ(RowOf("Name"), -1);
  EXPECT_NE(RowOf("Caption"), -1);
  Inspect({A});
  EXPECT_NE(RowOf("Name"), -1) << "one component shows its Name";
}

TEST_F(PropLists, NameFiltersAndFilterStyles) {
  const auto Fill = [](TStringList& L, const Strings& Names) {
    for (const std::string& N : Names) L.Add(N);
  };
  Inspect({A});
  // Each case sets all four name lists and the styles. Case one shows Tag although it is also
  // concealed, and "caption" matches Caption. Case two conceals eleven names from an empty output
  // list. With pfEvent alone, Caption is ignored and OnClick shows. An output event list naming
  // only "OnNothing" hides OnClick, as does concealing "onclick" in lower case. No styles shows
  // nothing.
  const struct {
    Strings OutputProps, ConcealedProps, OutputEvents, ConcealedEvents;
    TPropertyFilterStyles Styles;
    Strings Expected;
  } Cases[] = {
      {{"caption", "Tag"}, {"Tag"}, {}, {}, {pfProperty}, {"Caption", "Tag"}},  // output wins, case ignored
      {{},
       {"Name", "Big", "Buddy", "Caption", "Color", "Cursor", "Extra", "Font", "Letter", "Marks", "Number"},
       {},
       {},
       {pfProperty},
       {"Polygon", "Ratio", "ReadOnly", "Scale", "Shape", "Small", "Tag", "Tiny", "Unsigned", "Visible", "Wide"}},
      {{"Caption"}, {}, {}, {}, {pfEvent}, {"OnClick"}},
      {{"Caption", "Polygon"}, {}, {}, {}, {pfProperty, pfEvent}, {"Caption", "OnClick", "Polygon"}},
      {{"Caption"}, {}, {"OnNothing"}, {}, {pfProperty, pfEvent}, {"Caption"}},
      {{"Caption"}, {}, {}, {"onclick"}, {pfProperty, pfEvent}, {"Caption"}},
      {{"Caption"}, {}, {}, {}, {}, {}},
  };
  for (const auto& C : Cases) {
    // The lists are local to each iteration and die at its end, which the check below shows is
    // harmless because the inspector keeps copies.
    TStringList OutputProps, ConcealedProps, OutputEvents, ConcealedEvents;
    Fill(OutputProps, C.OutputProps);
    Fill(ConcealedProps, C.ConcealedProps);
    Fill(OutputEvents, C.OutputEvents);
    Fill(ConcealedEvents, C.ConcealedEvents);
    Inspector->SetOutputPropNames(&OutputProps);
    Inspector->SetConcealedPropNames(&ConcealedProps);
    Inspector->SetOutputEventNames(&OutputEvents);
    Inspector->SetConcealedEventNames(&ConcealedEvents);
    Inspector->SetPropertyFilterStyles(C.Styles);
    EXPECT_EQ(Labels(), C.Expected);
    EXPECT_NE(Inspector->OutputPropNames(), &OutputProps) << "the lists are copied";
  }
}

TEST_F(PropLists, EventRowsAreReadOnlyAndNameTheirHandlers) {
  // The handler is a bare lambda with no published method name behind it.
  A->OnClick = [](TObject*) {};
  Inspect({A});
  Inspector->SetPropertyFilterStyles({pfEvent});
  ASSERT_EQ(Labels(), Strings{"OnClick"});
  EXPECT_EQ(ValueOf("OnClick"), "") << "a handler without a published name";
  EXPECT_TRUE(PropOf("OnClick")->ReadOnly());
  EXPECT_EQ(PropOf("OnClick")->EditStyle(), esSimple);
  // A read-only row gets no editor.
  ClickCell(1, 0);
  EXPECT_FALSE(Inspector->EditorMode());
}

TEST_F(PropLists, AnEditorThatEditsOneObjectAtATimeWithholdsItsRowFromSeveral) {
  // Single's editor lacks paMultiSelect while Caption's has it, so the two rows part ways between
  // one and two objects.
  auto* E1 = new TEdited(Stage);
  auto* E2 = new TEdited(Stage);
  Inspect({E1});
  EXPECT_NE(RowOf("Single"), -1);
  Inspect({E1, E2});
  EXPECT_EQ(RowOf("Single"), -1);
  EXPECT_NE(RowOf("Caption"), -1);
}

// ------------------------------------------------------------------ expansion

TEST_F(PropLists, AnExpandedFontIsFollowedByItsPropertiesOneLevelDeeper) {
  Inspect({Button1});
  Inspector->PropList()->GetPropItemsByName("Font")->SetExpanded(true);
  // Keys carry a marker: "- " for an expanded row, "+ " for an expandable collapsed one, two
  // spaces otherwise; each level of nesting adds two more spaces.
  const int F = RowOf("Font");
  ASSERT_GE(F, 0);
  EXPECT_EQ(Rows()->Keys(F), "- Font");
  const Strings Expected{"    Charset", "    Color", "    Height", "    Name", "    Pitch", "    Size", "  + Style"};
  for (std::size_t I = 0; I < Expected.size(); ++I) EXPECT_EQ(Rows()->Keys(F + 1 + int(I)), Expected[I]) << I;
  EXPECT_EQ(Rows()->Keys(F + 1 + int(Expected.size())), "  Height") << "then the next property of the button";
  // Row F + 6 is the sixth nested row, Size (Charset at F + 1 through Size at F + 6), and it shows
  // the font's size as an integer.
  EXPECT_EQ(Rows()->ValueFromIndex(F + 6), IntToStr(Button1->Font()->Size()));
  // Collapsing takes the nested rows away.
  Inspector->PropList()->GetPropItemsByName("Font")->SetExpanded(false);
  EXPECT_EQ(Rows()->Keys(RowOf("Font")), "+ Font");
  EXPECT_EQ(Rows()->Keys(RowOf("Font") + 1), "  Height");
}

TEST_F(PropLists, AnExpandedSetIsFollowedByOneTrueOrFalseRowPerElement) {
  // Of the five elements, mkAB and mkRed are set, so their rows read True and the other three
  // False.
  A->SetMarks(TMarks{mkAB, mkRed});
  Inspect({A});
  Inspector->PropList()->GetPropItemsByName("Marks")->SetExpanded(true);
  const int M = RowOf("Marks");
  ASSERT_GE(M, 0);
  // Get returns key and value joined by "=", and the set's value lists its elements in brackets.
  EXPECT_EQ(Rows()->Get(M), "- Marks=[mkAB,mkRed]");
  const Strings Expected{"    mkA=False", "    mkAB=True", "    mkB=False", "    mkRed=True", "    mkRedder=False"};
  for (std::size_t I = 0; I < Expected.size(); ++I) {
    const int R = M + 1 + int(I);
    EXPECT_EQ(Rows()->Get(R), Expected[I]);
    EXPECT_NE(dynamic_cast<TSetItemConst*>(Rows()->Objects(R)), nullptr);
    EXPECT_EQ(Rows()->ItemProps(R)->EditStyle(), esPickList);
    EXPECT_EQ(ToVector(Rows()->ItemProps(R)->PickList()), (Strings{"True", "False"}));
  }
  // Marks has five element rows, M + 1 to M + 5, so M + 6 is the next property, Name.
  EXPECT_EQ(Rows()->Keys(M + 6), "  Name");
  // A nested set (the font's style) expands two levels deep.
  Inspect({Button1});
  Inspector->PropList()->GetPropItemsByName("Font")->SetExpanded(true);
  // The font's nested rows live in its own sub-list, which is cast to reach the Style item.
  auto* Font = dynamic_cast<TObjInspecPropListEx*>(Inspector->PropList()->GetPropItemsByName("Font")->SubList());
  ASSERT_NE(Font, nullptr);
  Font->GetPropItemsByName("Style")->SetExpanded(true);
  const int S = RowOf("Style");
  // Style is one level deep, so its key has two spaces before the marker and its elements six.
  EXPECT_EQ(Rows()->Keys(S), "  - Style");
  EXPECT_EQ(Rows()->Keys(S + 1), "      fsBold");
}

// ------------------------------------------------------------- editing styles

TEST_F(PropLists, RowsOfTheItemsTakeTheirStylesFromTheirTypes) {
  // Other is owned by Form rather than Stage and exists only to show that it is left out of the
  // PopupMenu candidates.
  auto* Menu = new TPopupMenu(Stage);
  Menu->SetName("PopupMenu1");
  auto* Other = new TPopupMenu(Form);
  Other->SetName("FormMenu");
  (void)Other;
  Inspect({Button1});
  // Each case gives a label, the expected edit style, whether the row is read-only and the text it
  // displays.
  const struct {
    const char* Label;
    TEditStyle Style;
    bool ReadOnly;
    const char* Value;
  } Cases[] = {
      {"Align", esPickList, false, "alNone"},
      {"Anchors", esSimple, false, "[akLeft,akTop]"},  // typed, or toggled by element
      {"Caption", esSimple, false, "Button1"},
      {"Cursor", esPickList, false, "crDefault"},
      {"Enabled", esPickList, false, "True"},
      {"Font", esEllipsis, true, "[TFont]"},  // the font dialog; expanded for its parts
      {"Left", esSimple, false, "16"},
      {"Name", esSimple, false, "Button1"},
      {"PopupMenu", esPickList, false, ""},
  };
  for (const auto& C : Cases) {
    TItemProp* P = PropOf(C.Label);
    ASSERT_NE(P, nullptr) << C.Label;
    EXPECT_EQ(P->EditStyle(), C.Style) << C.Label;
    EXPECT_EQ(P->ReadOnly(), C.ReadOnly) << C.Label;
    EXPECT_EQ(ValueOf(C.Label), C.Value) << C.Label;
  }
  // Enumerated values keep their declared order rather than being sorted, as the Align list shows.
  EXPECT_EQ(ToVector(PropOf("Align")->PickList()),
            (Strings{"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"}));
  EXPECT_EQ(ToVector(PropOf("Enabled")->PickList()), (Strings{"False", "True"}));
  EXPECT_EQ(ToVector(PropOf("PopupMenu")->PickList()), (Strings{"PopupMenu1"})) << "the stage's menus only";
  Inspect({A});
  EXPECT_EQ(PropOf("Color")->EditStyle(), esPickList) << "colours are picked by name";
  EXPECT_GE(PropOf("Color")->PickList()->IndexOf("clRed"), 0);
  EXPECT_TRUE(PropOf("Extra")->ReadOnly()) << "an object that is no component";
}

TEST_F(PropLists, AnApplicationsEditorsDecideTheirRows) {
  // Number 2 should show through TWordsEditor as "two", and Caption "text" through TDialogEditor
  // as "<text>".
  auto* E = new TEdited(Stage);
  E->SetName("Edited1");
  E->Caption = "text";
  E->Number = 2;
  auto* Target = new TInspected(Stage);
  Target->SetName("Target1");
  // Target1 exists to be offered in the Buddy list.
  Inspect({E});
  EXPECT_EQ(PropOf("Caption")->EditStyle(), esEllipsis);
  EXPECT_EQ(ValueOf("Caption"), "<text>") << "the editor's value";
  EXPECT_EQ(PropOf("Number")->EditStyle(), esPickList);
  EXPECT_EQ(ToVector(PropOf("Number")->PickList()), (Strings{"one", "two", "three"}));
  EXPECT_EQ(ValueOf("Number"), "two");
  EXPECT_TRUE(PropOf("Hint")->ReadOnly());
  // A component reference keeps its candidates even with an editor of its own.
  EXPECT_EQ(PropOf("Buddy")->EditStyle(), esPickList);
  EXPECT_GE(PropOf("Buddy")->PickList()->IndexOf("Target1"), 0);
  EXPECT_EQ(PropOf("Buddy")->PickList()->IndexOf("Bogus"), -1);
  // Values chosen go through the editor.
  PickValue("Number", "three");
  EXPECT_EQ(E->Number, 3);
  EXPECT_EQ(ValueOf("Number"), "three");
  // The ellipsis button opens the editor's dialog.
  edited::DialogEdits = 0;
  // Clicking the value cell opens the in-place editor; the click then goes to Form at the centre
  // of that editor's button rectangle.
  ClickCell(1, RowOf("Caption"));
  const TPoint Button = Center(Inspector->InplaceEditor(), Inspector->InplaceEditor()->EditButtonRect());
  Click(Form, Button.X, Button.Y);
  EXPECT_EQ(edited::DialogEdits, 1);
  EXPECT_EQ(E->Caption, "from dialog");
  EXPECT_EQ(ValueOf("Caption"), "<from dialog>");
  // A double click on a row whose editor has a dialog opens it too.
  Later();
  DoubleClickLabel("Caption");
  EXPECT_EQ(edited::DialogEdits, 2);
}

// ----------------------------------------------------------------- translation

TEST_F(PropLists, TranslationEventsLabelRowsAndTakeLabelsBack) {
  // Labels: property names upper case; Booleans as yes and no; shapes without their prefix.
  const std::map<std::tuple<std::string, std::string, TTransRole>, std::string> Table{
      {{"string", "Caption", trPropName}, "CAPTION"},  {{"TShape", "Shape", trPropName}, "SHAPE"},
      {{"Boolean", "True", trPropValue}, "yes"},       {{"Boolean", "False", trPropValue}, "no"},
      {{"TShape", "shCircle", trPropValue}, "Circle"}, {{"TShape", "shStar", trPropValue}, "Star"},
      {{"TMark", "mkB", trPropValue}, "Bee"},
  };
  std::vector<std::string> Seen;
  Inspector->SetOnTranslateIdent(
      [&](TObject* Sender, PTypeInfo PTI, const std::string& Src, TTransRole Role, std::string& Dest) {
        // Dest arrives equal to Src, so leaving it untouched keeps the identifier, as for the
        // shapes without an entry.
        EXPECT_EQ(Dest, Src);
        EXPECT_NE(dynamic_cast<TObjInspecList*>(Sender), nullptr);
        // A missing type info is looked up under an empty type name.
        const auto It = Table.find({PTI ? PTI->Name : "", Src, Role});
        if (It != Table.end()) Dest = It->second;
      });
  // Reverse lookup: every stored label equal to Src under the same type name and role is written
  // back as its identifier; Seen records every string passed in.
  Inspector->SetOnTranslateToIdent(
      [&](TObject*, PTypeInfo PTI, const std::string& Src, TTransRole Role, std::string& Dest) {
        Seen.push_back(Src);
        for (const auto& [Key, Label] : Table)
          if (Label == Src && std::get<0>(Key) == (PTI ? PTI->Name : "") && std::get<2>(Key) == Role)
            Dest = std::get<1>(Key);
      });
  A->SetShape(shCircle);
  A->SetMarks(TMarks{mkB});
  Inspect({A});
  EXPECT_NE(RowOf("CAPTION"), -1);
  EXPECT_EQ(RowOf("Caption"), -1);
  EXPECT_EQ(ValueOf("SHAPE"), "Circle");
  EXPECT_EQ(ValueOf("Visible"), "yes");
  EXPECT_EQ(ToVector(PropOf("Visible")->PickList()), (Strings{"no", "yes"}));
  // Only shCircle and shStar have entries, so the other shapes stay as identifiers.
  EXPECT_EQ(ToVector(PropOf("SHAPE")->PickList()), (Strings{"shNone", "Circle", "shSquare", "shTriangle", "Star"}));
  Inspector->PropList()->GetPropItemsByName("Marks")->SetExpanded(true);
  const int M = RowOf("Marks");
  // Elements run mkA, mkAB, mkB, so M + 3 is mkB, shown as "Bee"; its Boolean value is translated
  // too.
  EXPECT_EQ(Rows()->Get(M + 3), "    Bee=yes");
  EXPECT_EQ(ToVector(Rows()->ItemProps(M + 3)->PickList()), (Strings{"yes", "no"}));
  // What the user picks or types in labels is written as identifiers.
  PickValue("SHAPE", "Star");
  EXPECT_EQ(A->Shape(), shStar);
  PickValue("Visible", "no");
  EXPECT_FALSE(A->Visible());
  // mkB was the only element, so turning it off leaves the empty set.
  PickValue("Bee", "no");
  EXPECT_EQ(A->Marks(), TMarks{});
  EXPECT_NE(std::find(Seen.begin(), Seen.end(), "Star"), Seen.end());
  // Translate off: identifiers as they are.
  Inspector->SetTranslate(false);
  EXPECT_NE(RowOf("Caption"), -1);
  EXPECT_EQ(ValueOf("Shape"), "shStar");
}

TEST_F(PropLists, SettingTranslateRewritesTheRowsOnlyWhenItChanges) {
  Inspect({A});
  int Refreshes = 0;
  // Refreshes counts every rewrite of the rows after the inspection above.
  Inspector->OnRefresh = [&](TObject*) { ++Refreshes; };
  Inspector->SetAutoUpdateOutput(false);
  // Translate is already on here, so setting it to true again rewrites nothing.
  Inspector->PropList()->SetTranslate(true);
  EXPECT_EQ(Refreshes, 0);
  Inspector->PropList()->SetTranslate(false);
  EXPECT_EQ(Refreshes, 1) << "a new value rewrites the rows even without AutoUpdateOutput";
}

TEST_F(PropLists, ComponentReferencesShowAsDottedNamesOfTheOwner) {
  auto* Menu = new TPopupMenu(Stage);
  Menu->SetName("PopupMenu1");
  auto* Form2 = new TForm(Application());
  Form2->SetName("Form2");
  auto* Far = new TPopupMenu(Form2);
  Far->SetName("FarMenu");
  Button1->SetPopupMenu(Far);
  // Both Stage and Form2 are owner components: references into Stage show bare names, those into
  // Form2 are prefixed with "Form2.".
  TComponentList Owners(false);
  Owners.Add(Stage);
  Owners.Add(Form2);
  Inspector->SetOwnerComponents(&Owners);
  Inspect({Button1});
  EXPECT_EQ(ValueOf("PopupMenu"), "Form2.FarMenu");
  EXPECT_EQ(ToVector(PropOf("PopupMenu")->PickList()), (Strings{"PopupMenu1", "Form2.FarMenu"}));
  PickValue("PopupMenu", "PopupMenu1");
  EXPECT_EQ(Button1->PopupMenu(), Menu);
  EXPECT_EQ(ValueOf("PopupMenu"), "PopupMenu1");
  // Form2 is owned by Application, so it is deleted here rather than left to outlive the test.
  delete Form2;
}

// ------------------------------------------------------ labels, lists alone

TEST_F(PropLists, ItemsAreFoundByTheirDisplayLabels) {
  Inspect({Button1});
  TObjInspecPropListEx* L = Inspector->PropList();
  // The name lookup ignores case: "font" finds the Font item.
  const int FontIndex = L->IndexOfPropName("font");
  ASSERT_GE(FontIndex, 0);
  EXPECT_EQ(L->GetPropNameDisplayLabels(FontIndex), "+ Font");
  // A label lookup ignores the leading spaces, the expand marker and a trailing tab, so each of
  // these four finds the Font item.
  for (const char* Label : {"+ Font", "  + Font", "Font", "- Font\t"})
    EXPECT_EQ(L->GetPropertyItemsByLabel(Label), L->GetPropertyItems(FontIndex)) << Label;
  EXPECT_EQ(L->GetPropertyItemsByLabel("  Caption"), L->GetPropItemsByName("Caption"));
  EXPECT_EQ(L->GetPropertyItemsByLabel("Nothing"), nullptr);
  EXPECT_EQ(L->GetPropItemsByInfo(GetPropInfo(Button1, "Left")), L->GetPropItemsByName("Left"));
  // A null property info matches no item.
  EXPECT_EQ(L->IndexOfPropInfo(nullptr), -1);
}

TEST_F(PropLists, AListWithoutAnInspectorWritesItsOwnStrings) {
  A->SetCaption("Hi");
  TStringList Out;  // outlives the list that writes it
  TObjInspecPropListEx List(A, false);
  List.SetValueListStrings(&Out);
  // Assigning the strings writes nothing until AutoUpdateOutput is turned on.
  EXPECT_EQ(Out.Count(), 0);
  List.SetAutoUpdateOutput(true);
  ASSERT_GT(Out.Count(), 0);
  // Index 2 is Caption after Big and Buddy, written with the two spaces of a plain row and its
  // item as the object.
  EXPECT_EQ(Out.Get(2), "  Caption=Hi");
  EXPECT_EQ(Out.Objects(2), List.GetPropItemsByName("Caption"));
  // A write through an item rewrites them.
  List.GetPropItemsByName("Caption")->SetPropValueStr("Ho");
  EXPECT_EQ(Out.Get(2), "  Caption=Ho");
  // The owner object is A's owner, the Stage.
  EXPECT_EQ(List.GetOwnerObject(), Stage);
}

// --------------------------------------------------- objects that go away

TEST_F(PropLists, AnInspectedComponentThatIsDestroyedLeavesItsRows) {
  Inspect({Button1, Button2});
  // Two buttons inspected together hide their Name rows.
  ASSERT_EQ(RowOf("Name"), -1);
  delete Button2;
  EXPECT_EQ(Inspector->GetActiveComponents()->Count(), 1);
  // Button2 has already left the active components, while the rows built for it are only rebuilt
  // later.
  Inspector->RefreshValues();  // the rows stay safe to read until they are rebuilt
  ProcessMessages();           // the inspector rebuilds them from its message loop
  EXPECT_NE(RowOf("Name"), -1) << "one component left: its Name shows";
  EXPECT_EQ(ValueOf("Name"), "Button1");

  // An expanded part of a destroyed component goes with it.
  Inspector->PropList()->GetPropItemsByName("Font")->SetExpanded(true);
  // Charset is a nested row of Button1's font, about to be freed with the button.
  ASSERT_NE(RowOf("Charset"), -1);
  delete Button1;
  Inspector->RefreshValues();
  // Every row is read after the deletion to check that none reaches the freed font before the
  // rebuild.
  for (int I = 0; I < Rows()->Count(); ++I) (void)Rows()->Get(I);
  ProcessMessages();
  EXPECT_EQ(Rows()->Count(), 0);
  EXPECT_EQ(Inspector->GetActiveComponent(), nullptr);
}

TEST_F(PropLists, AnExpandedReferenceToAComponentThatIsDestroyedIsDropped) {
  auto* Menu = new TPopupMenu(Stage);
  Menu->SetName("PopupMenu1");
  Button1->SetPopupMenu(Menu);
  Inspect({Button1});
  // Expanding the reference shows the menu's own properties, such as AutoPopup, under the
  // PopupMenu row.
  Inspector->PropList()->GetPropItemsByName("PopupMenu")->SetExpanded(true);
  ASSERT_NE(RowOf("AutoPopup"), -1);
  delete Menu;
  Inspector->RefreshValues();
  ProcessMessages();
  // After the rebuild the menu's nested rows are gone and the reference shows empty.
  EXPECT_EQ(RowOf("AutoPopup"), -1);
  EXPECT_EQ(ValueOf("PopupMenu"), "");
}

TEST_F(PropLists, AnOwnerComponentThatIsDestroyedIsForgotten) {
  auto* Owner = new TComponent(nullptr);
  // The owner has no owner of its own, so only the delete below frees it.
  Inspector->SetOwnerComponent(Owner);
  EXPECT_EQ(Inspector->GetOwnerComponent(), Owner);
  Inspect({Button1});
  delete Owner;
  EXPECT_EQ(Inspector->GetOwnerComponent(), nullptr);
  // A full refresh after the owner is gone must still build the rows, with PopupMenu showing
  // empty.
  Inspector->Refresh();
  EXPECT_EQ(ValueOf("PopupMenu"), "");
}

}  // namespace

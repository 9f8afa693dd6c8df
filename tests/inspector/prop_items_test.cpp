// Property details and items: reading and writing one or several objects,
// expandability, pick-list values, component references by dotted name, set
// elements and their toggling.
#include "velstudio/inspector/prop_items.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "inspector/inspected_classes.h"
#include "support/window_fixture.h"
#include "velstudio/console/design_center.h"
#include "velstudio/inspector/prop_lists.h"
#include "velstudio/platform/controls/menus.h"
#include "velstudio/platform/controls/stdctrls.h"

using namespace vel::platform;
using namespace vel;
using namespace inspected;

namespace {

// Copies the strings in order so gtest can compare and print them as a vector; an empty list gives
// an empty vector.
std::vector<std::string> ToVector(const TStrings* S) {
  std::vector<std::string> R;
  for (int I = 0; I < S->Count(); ++I) R.push_back(S->Get(I));
  return R;
}

/// A form that publishes event handlers.
class THandlerForm : public TForm {
  // Its two published methods give event handlers bound to them a name that the event items can
  // report.
  VEL_CLASS(THandlerForm, TForm)
  using TForm::TForm;
  void ButtonClick(TObject*) {}
  void OtherClick(TObject*) {}
  VEL_PUBLISH(P) {
    P.Method<&THandlerForm::ButtonClick>("ButtonClick");
    P.Method<&THandlerForm::OtherClick>("OtherClick");
  }
};
VEL_IMPLEMENT_CLASS(THandlerForm, "ItemTests");

/// An item that counts its refreshes.
class TCountingItem : public TObjInspecPropertyItem {
 public:
  using TObjInspecPropertyItem::TObjInspecPropertyItem;
  // The count goes up before the base refresh runs, so a test can tell whether a write was
  // followed by a refresh.
  void Refresh() override {
    ++Refreshes;
    TObjInspecPropertyItem::Refresh();
  }
  int Refreshes = 0;
};

class PropItems : public WindowFixture {
 protected:
  void SetUp() override {
    // The form is owned by the application and the two inspected components by the form; their
    // names Insp1 and Insp2 appear in candidate lists below.
    Form = new TForm(Application());
    Form->SetName("Form1");
    A = new TInspected(Form);
    A->SetName("Insp1");
    B = new TInspected(Form);
    B->SetName("Insp2");
  }
  TForm* Form = nullptr;
  TInspected* A = nullptr;
  TInspected* B = nullptr;
};

// ------------------------------------------------------------------ details

TEST_F(PropItems, ADetailOfOneObjectReadsAndWritesItsText) {
  TPropertyDetail D(A, "caption");  // the name is found whatever its case
  ASSERT_NE(D.GetPropInfoRef(), nullptr);
  // The name is given back in the case the class publishes it.
  EXPECT_EQ(D.GetPropName(), "Caption");
  EXPECT_EQ(D.GetPropTypeInfoRef(), TypeInfo<std::string>());
  EXPECT_EQ(D.GetBasedObject(), A);
  A->SetCaption("Hello");
  EXPECT_EQ(D.GetPropValueStr(), "Hello");
  D.SetPropValueStr("");
  EXPECT_EQ(A->Caption(), "") << "one object takes an empty text";
  EXPECT_EQ(D.GetClassInformation()->GetClassNameStr(), "TInspected");

  // A property the object does not publish reads as nothing and writes nothing.
  TPropertyDetail None(A, "Nope");
  EXPECT_EQ(None.GetPropInfoRef(), nullptr);
  EXPECT_EQ(None.GetPropName(), "");
  EXPECT_EQ(None.GetPropTypeInfoRef(), nullptr);
  EXPECT_EQ(None.GetPropValueObject(), nullptr);
  // SetCalls counts the object's writes, so an unchanged count shows nothing was written.
  const int Calls = A->SetCalls;
  None.SetPropValueStr("x");
  EXPECT_EQ(A->SetCalls, Calls);
}

TEST_F(PropItems, ADetailOfSeveralObjectsSharesTheirListAndTheirCommonText) {
  // The list does not own the objects, since the form does; the detail keeps this very list, as
  // GetBasedObjects shows, so later changes to it are seen.
  TObjectList Objects(false);
  Objects.Add(A);
  Objects.Add(B);
  TPropertyDetail D(&Objects, GetPropInfo(A, "Caption"));
  EXPECT_EQ(D.GetBasedObjects(), &Objects);
  EXPECT_EQ(D.GetBasedObject(), A);
  A->SetCaption("x");
  B->SetCaption("X");
  // The texts are compared with case, so "x" and "X" count as different and the shared value is
  // empty.
  EXPECT_EQ(D.GetPropValueStr(), "") << "texts that differ in case differ";
  D.SetPropValueStr("");
  EXPECT_EQ(A->Caption(), "x") << "several objects are not written an empty text";
  EXPECT_EQ(B->Caption(), "X");
  D.SetPropValueStr("Same");
  EXPECT_EQ(A->Caption(), "Same");
  EXPECT_EQ(B->Caption(), "Same");
  EXPECT_EQ(D.GetPropValueStr(), "Same");
  // Objects of different classes: the nearest common class.
  auto* Twin = new TInspectedTwin(Form);
  Objects.Add(Twin);
  // Adding an object of another class makes the detail's class information fall back to the class
  // both derive from.
  EXPECT_EQ(D.GetClassInformation()->GetClassNameStr(), "TComponent");
  // The shared list changes under the detail: its first entry is the based object.
  Objects.Delete(0);
  EXPECT_EQ(D.GetBasedObject(), B);
  // SetBasedObject makes the shared list hold that object alone.
  D.SetBasedObject(A);
  ASSERT_EQ(Objects.Count(), 1);
  EXPECT_EQ(Objects.Items(0), A);
  // An emptied list reads as an empty text and a null object.
  Objects.Clear();
  EXPECT_EQ(D.GetPropValueStr(), "");
  EXPECT_EQ(D.GetBasedObject(), nullptr);
  D.SetPropValueStr("nobody");  // an empty list is written nothing
  EXPECT_EQ(A->Caption(), "Same");
}

TEST_F(PropItems, AConversionErrorPassesOnAndLeavesTheValue) {
  TCountingItem Item(A, "Number");
  A->SetNumber(5);
  const int Refreshes = Item.Refreshes;
  // The error is passed on to the caller, the number keeps 5, and no refresh follows.
  EXPECT_THROW(Item.SetPropValueStr("five"), EConvertError);
  EXPECT_EQ(A->Number(), 5);
  EXPECT_EQ(Item.Refreshes, Refreshes) << "nothing is refreshed after an error";
}

TEST_F(PropItems, TheSameTextAgainNeitherWritesNorRefreshes) {
  TCountingItem Item(A, "Caption");
  Item.SetPropValueStr("New");
  // The first write is followed by exactly one refresh.
  EXPECT_EQ(Item.Refreshes, 1);
  const int Calls = A->SetCalls;
  Item.SetPropValueStr("New");
  EXPECT_EQ(A->SetCalls, Calls);
  EXPECT_EQ(Item.Refreshes, 1);
}

// -------------------------------------------------------- items: expansion

TEST_F(PropItems, WhichItemsExpand) {
  // A plain component used later as the value of Buddy.
  auto* Menu = new TComponent(Form);
  const struct {
    const char* Prop;
    bool Expandable;
  } Cases[] = {
      {"Font", true},      // holds a font
      {"Buddy", false},    // a component reference holding none
      {"Marks", true},     // a set, even an empty one
      {"Caption", false},  // a string
      {"Extra", false},    // an object reference holding none
      {"OnClick", false},  // an event
  };
  for (const auto& C : Cases) {
    TObjInspecPropertyItem Item(A, C.Prop);
    EXPECT_EQ(Item.GetExpandable(), C.Expandable) << C.Prop;
    EXPECT_FALSE(Item.GetExpanded()) << C.Prop;
  }
  // Buddy expands once it holds a component, so the same property can change its answer with its
  // value.
  A->SetBuddy(Menu);
  TObjInspecPropertyItem Buddy(A, "Buddy");
  EXPECT_TRUE(Buddy.GetExpandable()) << "a component reference holding one";
  // Expanded only while expandable.
  TObjInspecPropertyItem Caption(A, "Caption");
  // The flag is stored, as Expanded shows, but GetExpanded reports it only for an item that can
  // expand.
  Caption.SetExpanded(true);
  EXPECT_TRUE(Caption.Expanded());
  EXPECT_FALSE(Caption.GetExpanded());
}

TEST_F(PropItems, ExpandingBuildsTheNestedListOfTheValueOrOfTheSetElements) {
  TObjInspecPropertyItem Font(A, "Font");
  // No nested list exists until the item is first expanded.
  EXPECT_EQ(Font.SubList(), nullptr);
  Font.SetExpanded(true);
  auto* Sub = dynamic_cast<TObjInspecPropListEx*>(Font.SubList());
  ASSERT_NE(Sub, nullptr);
  EXPECT_EQ(Sub->GetBasedObject(), A->Font());
  EXPECT_NE(Sub->IndexOfPropName("Size"), -1);
  // Collapsed, the item keeps its last nested list.
  Font.SetExpanded(false);
  EXPECT_EQ(Font.SubList(), Sub);

  TObjInspecPropertyItem Marks(A, "Marks");
  Marks.SetExpanded(true);
  auto* Elements = dynamic_cast<TObjInspecSetExpandList*>(Marks.SubList());
  ASSERT_NE(Elements, nullptr);
  // The nested list holds one entry per element of the set type, in declaration order, from mkA to
  // mkRedder.
  ASSERT_EQ(Elements->Count(), 5);
  EXPECT_EQ(Elements->GetSetItemConsts(0)->GetValueString(), "mkA");
  EXPECT_EQ(Elements->GetSetItemConsts(4)->GetValueString(), "mkRedder");
}

// ------------------------------------------------------- items: value lists

TEST_F(PropItems, EnumerationLikeTypesOfferTheirIdentifiers) {
  const struct {
    const char* Prop;
    std::vector<std::string> Values;
  } Cases[] = {
      {"Shape", {"shNone", "shCircle", "shSquare", "shTriangle", "shStar"}},
      {"Polygon", {"shSquare", "shTriangle"}},  // a subrange: its own range only
      {"Visible", {"False", "True"}},
  };
  for (const auto& C : Cases) {
    TObjInspecPropertyItem Item(A, C.Prop);
    EXPECT_TRUE(Item.GetHasValueList()) << C.Prop;
    EXPECT_EQ(ToVector(Item.ValueList()), C.Values) << C.Prop;
  }
  TObjInspecPropertyItem Color(A, "Color");
  EXPECT_TRUE(Color.GetHasValueList());
  EXPECT_GE(Color.ValueList()->IndexOf("clBtnFace"), 0);
  EXPECT_GE(Color.ValueList()->IndexOf("clRed"), 0);
  TObjInspecPropertyItem Cursor(A, "Cursor");
  EXPECT_GE(Cursor.ValueList()->IndexOf("crHSplit"), 0);
  // Items without a list still return one, which is empty rather than null.
  for (const char* Plain : {"Number", "Caption", "Marks", "Font", "OnClick"}) {
    TObjInspecPropertyItem Item(A, Plain);
    EXPECT_FALSE(Item.GetHasValueList()) << Plain;
    EXPECT_EQ(Item.ValueList()->Count(), 0) << Plain;
  }
}

TEST_F(PropItems, AComponentReferenceOffersTheCandidatesOfItsOwners) {
  // A component without a name cannot be referred to, so it is skipped.
  auto* Nameless = new TInspected(Form);  // no name: not offered
  (void)Nameless;
  auto* Center = new TVelDesignCenter(Form);  // the library's own: not offered
  Center->SetName("Center1");
  auto* Form2 = new TForm(Application());
  Form2->SetName("Form2");
  auto* Other = new TInspected(Form2);
  Other->SetName("Other1");
  auto* Data = new TComponent(nullptr);  // an owner that is no form
  Data->SetName("Data");
  auto* Loose = new TInspected(Data);
  Loose->SetName("Loose1");

  TObjInspecPropertyItem Buddy(A, "Buddy");
  // Without an owner there is no place to look for candidates.
  EXPECT_FALSE(Buddy.GetHasValueList()) << "no owner: no candidates";
  TComponentList Owners(false);
  Owners.Add(Form);
  Owners.Add(Form2);
  Owners.Add(Data);
  Buddy.SetOwnerObjects(&Owners);
  EXPECT_EQ(Buddy.GetOwnerObject(), Form);
  EXPECT_TRUE(Buddy.GetHasValueList());
  // The first owner's components by name, in order; the others' by dotted
  // name (an owner that is no form gives an empty text).
  EXPECT_EQ(ToVector(Buddy.ValueList()), (std::vector<std::string>{"Insp1", "Insp2", "Form2.Other1", ""}));
  // An owner that is destroyed is forgotten.
  delete Form2;
  // The destroyed form drops out of the owners at once, but the value list changes only after
  // Refresh.
  EXPECT_EQ(Buddy.GetOwnerObjects()->Count(), 2);
  Buddy.Refresh();
  EXPECT_EQ(ToVector(Buddy.ValueList()), (std::vector<std::string>{"Insp1", "Insp2", ""}));
  delete Data;
  delete Form;
  EXPECT_EQ(Buddy.GetOwnerObject(), nullptr);
  EXPECT_FALSE(Buddy.GetHasValueList());
}

TEST_F(PropItems, AComponentReferenceReadsAndIsWrittenByDottedName) {
  auto* Button = new TButton(Form);
  Button->SetName("Button1");
  auto* Menu1 = new TPopupMenu(Form);
  Menu1->SetName("PopupMenu1");
  auto* Form2 = new TForm(Application());
  Form2->SetName("Form2");
  auto* Menu2 = new TPopupMenu(Form2);
  Menu2->SetName("PopupMenu2");

  // The owner is where names without a dot are looked up.
  TObjInspecPropertyItem Item(Button, "PopupMenu");
  Item.SetOwnerObject(Form);
  EXPECT_EQ(Item.GetPropValueStr(), "");
  Item.SetPropValueStr("PopupMenu1");
  EXPECT_EQ(Button->PopupMenu(), Menu1);
  EXPECT_EQ(Item.GetPropValueStr(), "PopupMenu1");
  Item.SetPropValueStr("Form2.PopupMenu2");
  EXPECT_EQ(Button->PopupMenu(), Menu2);
  EXPECT_EQ(Item.GetPropValueStr(), "Form2.PopupMenu2") << "a component of another form reads qualified";
  // A component of the wrong class leaves the reference as it was.
  Item.SetPropValueStr("Button1");
  EXPECT_EQ(Button->PopupMenu(), Menu2);
  // A name that finds nothing clears it, and so does an empty text.
  Item.SetPropValueStr("Nowhere");
  EXPECT_EQ(Button->PopupMenu(), nullptr);
  Item.SetPropValueStr("PopupMenu1");
  Item.SetPropValueStr("");
  EXPECT_EQ(Button->PopupMenu(), nullptr);
}

TEST_F(PropItems, SeveralObjectsKeepTheirReferencesWhenANameFindsNothing) {
  auto* Menu = new TPopupMenu(Form);
  Menu->SetName("PopupMenu1");
  auto* B1 = new TButton(Form);
  auto* B2 = new TButton(Form);
  B1->SetPopupMenu(Menu);
  B2->SetPopupMenu(Menu);
  TObjectList Objects(false);
  Objects.Add(B1);
  Objects.Add(B2);
  TObjInspecPropertyItem Item(B1, "PopupMenu");
  Item.SetBasedObjects(&Objects);
  Item.SetOwnerObject(Form);
  EXPECT_EQ(Item.GetPropValueStr(), "PopupMenu1");
  // With several objects, a name that finds nothing keeps their references.
  Item.SetPropValueStr("Nowhere");
  EXPECT_EQ(B1->PopupMenu(), Menu);
  EXPECT_EQ(B2->PopupMenu(), Menu);
}

TEST_F(PropItems, AnEventReadsAsTheNameOfItsHandler) {
  auto* Designed = new THandlerForm(Application());
  auto* C1 = new TInspected(Designed);
  auto* C2 = new TInspected(Designed);
  TObjInspecPropertyItem One(C1, "OnClick");
  EXPECT_EQ(One.GetPropValueStr(), "") << "no handler";
  C1->OnClick = [](TObject*) {};
  // A lambda has no published name to show, so the row reads empty.
  EXPECT_EQ(One.GetPropValueStr(), "") << "a handler that is no published method has no name";
  C1->OnClick = TNotifyEvent::Bind<&THandlerForm::ButtonClick>(Designed);
  EXPECT_EQ(One.GetPropValueStr(), "ButtonClick") << "a method of the owner form";
  // The text is ignored and the handler stays bound to ButtonClick.
  One.SetPropValueStr("Other");  // events are not written as text
  EXPECT_EQ(C1->OnClick, TNotifyEvent::Bind<&THandlerForm::ButtonClick>(Designed));
  // Several objects: the name they share.
  TObjectList Objects(false);
  Objects.Add(C1);
  Objects.Add(C2);
  TObjInspecPropertyItem Both(C1, "OnClick");
  Both.SetBasedObjects(&Objects);
  EXPECT_EQ(Both.GetPropValueStr(), "");
  C2->OnClick = TNotifyEvent::Bind<&THandlerForm::ButtonClick>(Designed);
  EXPECT_EQ(Both.GetPropValueStr(), "ButtonClick");
  // The handlers now differ, so there is no shared name and the row is empty.
  C2->OnClick = TNotifyEvent::Bind<&THandlerForm::OtherClick>(Designed);
  EXPECT_EQ(Both.GetPropValueStr(), "");
}

TEST_F(PropItems, OwnerObjectsAreTheListsWhileTheItemBelongsToOne) {
  TObjInspecPropListEx List(A, false);
  TObjInspecPropertyItem* Item = List.GetPropItemsByName("Buddy");
  ASSERT_NE(Item, nullptr);
  EXPECT_EQ(Item->ObjInspecPropList(), &List);
  // Inside a list the item asks the list for its owner, which is the owner of the list's object,
  // here the form.
  EXPECT_EQ(Item->GetOwnerObject(), Form) << "the list's owner: its object's owner";
  EXPECT_EQ(Item->GetOwnerObjects(), List.OwnerObjects());
  TComponentList Other(false);
  Other.Add(B);
  Item->SetOwnerObjects(&Other);  // ignored in a list
  EXPECT_EQ(Item->GetOwnerObject(), Form);
  // Alone again, the item has owners of its own.
  Item->SetObjInspecPropList(nullptr);
  Item->SetOwnerObject(B);
  EXPECT_EQ(Item->GetOwnerObject(), B);
  ASSERT_EQ(Item->GetOwnerObjects()->Count(), 1);
  EXPECT_EQ(Item->GetOwnerObjects()->Items(0), B);
}

// ------------------------------------------------------------ set elements

TEST_F(PropItems, ChangeSetValueStrSwitchesOneElement) {
  TObjInspecPropertyItem Marks(A, "Marks");
  Marks.SetExpanded(true);
  auto* Elements = dynamic_cast<TObjInspecSetExpandList*>(Marks.SubList());
  ASSERT_NE(Elements, nullptr);
  TSetItemConst* MarkA = Elements->GetSetItemConsts(0);
  TSetItemConst* MarkB = Elements->GetSetItemConsts(2);
  // Each element shares its item's enumeration information.
  EXPECT_EQ(MarkA->GetEnumInformation(), Marks.GetEnumInformation());

  A->SetMarks(TMarks{mkA});
  int Calls = A->SetCalls;
  // The call returns true only when it writes, so switching on an element already there and
  // switching off one that is absent both return false.
  EXPECT_FALSE(ChangeSetValueStr(MarkA, true)) << "contained already";
  EXPECT_FALSE(ChangeSetValueStr(MarkB, false)) << "not contained";
  EXPECT_EQ(A->SetCalls, Calls) << "nothing written";
  // The item's nested list is rebuilt by each write: take the elements afresh.
  EXPECT_TRUE(ChangeSetValueStr(Elements->GetSetItemConsts(2), true));
  EXPECT_EQ(A->Marks(), (TMarks{mkA, mkB}));
  Elements = dynamic_cast<TObjInspecSetExpandList*>(Marks.SubList());
  EXPECT_TRUE(ChangeSetValueStr(Elements->GetSetItemConsts(0), false));
  EXPECT_EQ(A->Marks(), (TMarks{mkB}));
}

TEST_F(PropItems, ElementsAreWholeIdentifiers) {
  // mkA is part of mkAB and mkRed of mkRedder: neither counts as contained in the other's set.
  A->SetMarks(TMarks{mkAB, mkRedder});
  TObjInspecPropertyItem Marks(A, "Marks");
  Marks.SetExpanded(true);
  auto Element = [&](int I) { return dynamic_cast<TObjInspecSetExpandList*>(Marks.SubList())->GetSetItemConsts(I); };
  // Switching on mkA adds it although mkAB is present, because the check matches the whole
  // identifier.
  EXPECT_TRUE(ChangeSetValueStr(Element(0), true));
  EXPECT_EQ(A->Marks(), (TMarks{mkA, mkAB, mkRedder}));
  EXPECT_TRUE(ChangeSetValueStr(Element(4), false));
  EXPECT_EQ(A->Marks(), (TMarks{mkA, mkAB}));
  // Index 3 is mkRed, which only matched as part of mkRedder and was never in the set, so
  // switching it off writes nothing.
  EXPECT_FALSE(ChangeSetValueStr(Element(3), false)) << "mkRed was never in the set";
}

TEST_F(PropItems, SetElementsOfSeveralObjectsWhoseSetsDiffer) {
  A->SetMarks(TMarks{mkA});
  B->SetMarks(TMarks{mkB});
  TObjectList Objects(false);
  Objects.Add(A);
  Objects.Add(B);
  TObjInspecPropertyItem Marks(A, "Marks");
  Marks.SetBasedObjects(&Objects);
  // The sets differ, so the shared value is empty and no element is in a common set.
  EXPECT_EQ(Marks.GetPropValueStr(), "");
  // Index 3 names mkRed, built directly on the item instead of taken from an expanded list.
  TSetItemConst Red(&Marks, 3);
  EXPECT_FALSE(ChangeSetValueStr(&Red, false)) << "no common set holds it";
  EXPECT_TRUE(ChangeSetValueStr(&Red, true));
  EXPECT_EQ(A->Marks(), (TMarks{mkRed})) << "the set of that element alone, written to all";
  EXPECT_EQ(B->Marks(), (TMarks{mkRed}));
}

TEST_F(PropItems, ASetElementWithoutItsPropertyIsNothing) {
  // An element without its property has no enumeration to name, so it reads empty and cannot be
  // switched.
  TSetItemConst Orphan(nullptr, 0);
  EXPECT_EQ(Orphan.GetEnumInformation(), nullptr);
  EXPECT_EQ(Orphan.GetValueString(), "");
  EXPECT_FALSE(ChangeSetValueStr(&Orphan, true));
  TObjInspecPropertyItem Marks(A, "Marks");
  // An index past the last element reads empty and writes nothing.
  TSetItemConst Beyond(&Marks, 99);
  EXPECT_EQ(Beyond.GetValueString(), "");
  EXPECT_FALSE(ChangeSetValueStr(&Beyond, true));
}

}  // namespace

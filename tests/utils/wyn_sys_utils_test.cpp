// Component naming, lookup and selection-list utilities on real components
// owned by real forms of the application.
#include "velstudio/utils/wyn_sys_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/window_fixture.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/rtl/stringlist.h"
#include "velstudio/utils/WynSysUtils.h"

using namespace vel::platform;
using namespace vel;

namespace {

// Classes whose names exercise the stem rule of unique names.
class TT : public TComponent {
  VEL_CLASS(TT, TComponent)
  using TComponent::TComponent;
};
VEL_IMPLEMENT_CLASS(TT, "Tests");

// Without a leading T the whole class name is the stem, so with MyButton1 taken the next is
// MyButton2.
class MyButton : public TComponent {
  VEL_CLASS(MyButton, TComponent)
  using TComponent::TComponent;
};
VEL_IMPLEMENT_CLASS(MyButton, "Tests");

// A lower-case t is not dropped, giving tLower1.
class tLower : public TComponent {
  VEL_CLASS(tLower, TComponent)
  using TComponent::TComponent;
};
VEL_IMPLEMENT_CLASS(tLower, "Tests");

/// A component whose name is set as it is, past the identifier check, as a
/// stream reader or a subclass can do.
class TRawNamed : public TComponent {
 public:
  // Lets the tests below place names with blanks, control characters or a minus sign among an
  // owner's components.
  TRawNamed(TComponent* AOwner, const std::string& RawName) : TComponent(AOwner) { ChangeName(RawName); }
};

class SysUtils : public WindowFixture {
 protected:
  // Forms come from the fixture's NewForm at 200 by 100. Naming them gives the head that dotted
  // names and owner-name checks rely on.
  TForm* NamedForm(const std::string& Name) {
    TForm* F = NewForm(200, 100);
    F->SetName(Name);
    return F;
  }
  template <class T = TComponent>
  static T* Named(TComponent* Owner, const std::string& Name) {
    auto* C = new T(Owner);
    C->SetName(Name);
    return C;
  }
};

// ------------------------------------------------------------------ text helpers

TEST(SysUtilsText, MainStrIsTheTextBeforeTheFirstSeparator) {
  // Space, parentheses, commas, brackets and braces end the main text, so "[a,b]" gives empty
  // text. A dot, an equals sign and a tab are not separators, so those inputs come back whole.
  const std::pair<const char*, const char*> Cases[] = {
      {"Font (TFont)", "Font"}, {"[a,b]", ""},        {"Caption", "Caption"}, {"", ""},
      {"Items,More", "Items"},  {"Set{x}", "Set"},    {"a)b", "a"},           {"x]", "x"},
      {"a.b=c", "a.b=c"},       {"Tab\tx", "Tab\tx"},
  };
  for (const auto& [In, Out] : Cases) EXPECT_EQ(ExtractMainStrFromDetail(In), Out) << "for \"" << In << "\"";
}

TEST(SysUtilsText, PairValueIsTheTextAfterTheFirstEqualsSign) {
  const std::pair<const char*, const char*> Cases[] = {
      {"Caption=OK", "OK"}, {"a=b=c", "b=c"}, {"abc", "abc"}, {"=x", "x"}, {"x=", ""}, {"", ""},
  };
  // The value is the text after the first equals sign, so "a=b=c" gives "b=c". With no equals sign
  // the whole input comes back, and the flag changes none of these results.
  for (const auto& [In, Out] : Cases)
    for (bool Flag : {false, true}) EXPECT_EQ(GetStrPairValue(In, Flag), Out) << "for \"" << In << "\"";
}

TEST(SysUtilsText, CharacterSets) {
  for (char C : std::string(" (),[]{}")) EXPECT_TRUE(SeperatorCharset.Contains(C)) << C;
  for (char C : std::string("aZ_0.=\t<")) EXPECT_FALSE(SeperatorCharset.Contains(C)) << C;
  for (char C : std::string("azAZ09_")) EXPECT_TRUE(IdentCharset.Contains(C)) << C;
  // Identifier characters are ASCII letters, digits and underscore. The two high bytes are
  // streamed as int so that a failure message shows their numeric value.
  for (char C : std::string(" .-@[`{\x80\xff")) EXPECT_FALSE(IdentCharset.Contains(C)) << int(C);
}

// ----------------------------------------------------------------------- classes

TEST(SysUtilsClasses, CommonParentClassIsTheNearestSharedAncestor) {
  struct TCase {
    TClass A, B, Common;
  };
  // TButton and TEdit meet at TCustomControl. A class paired with its own ancestor gives the
  // ancestor in either order. TList and TButton share only TObject, and a missing class on either
  // side gives nullptr.
  const TCase Cases[] = {
      {TButton::StaticClass(), TEdit::StaticClass(), TCustomControl::StaticClass()},
      {TButton::StaticClass(), TButton::StaticClass(), TButton::StaticClass()},
      {TEdit::StaticClass(), TCustomEdit::StaticClass(), TCustomEdit::StaticClass()},
      {TCustomEdit::StaticClass(), TEdit::StaticClass(), TCustomEdit::StaticClass()},
      {TComboBox::StaticClass(), TMemo::StaticClass(), TTextControl::StaticClass()},
      {TLabel::StaticClass(), TButton::StaticClass(), TControl::StaticClass()},
      {TButton::StaticClass(), TComponent::StaticClass(), TComponent::StaticClass()},
      {TStringList::StaticClass(), TButton::StaticClass(), TPersistent::StaticClass()},
      {TList::StaticClass(), TButton::StaticClass(), TObject::StaticClass()},
      {nullptr, TButton::StaticClass(), nullptr},
      {TButton::StaticClass(), nullptr, nullptr},
  };
  for (const TCase& C : Cases) {
    // Names the pair in any failure message, printing none for a missing class.
    SCOPED_TRACE(testing::Message() << (C.A ? C.A->ClassName() : "none") << " / " << (C.B ? C.B->ClassName() : "none"));
    EXPECT_EQ(GetCommonParentClass(C.A, C.B), C.Common);
  }
}

// The result is the nearest class shared by all entries. A nullptr after the first entry is
// skipped, but a nullptr first entry makes the result nullptr, and an empty list or no list also
// gives nullptr.
TEST_F(SysUtils, ObjectsParentClassFoldsTheListAndSkipsEmptyEntries) {
  TForm* Form = NewForm(200, 100);
  auto* Button1 = new TButton(Form);
  auto* Button2 = new TButton(Form);
  auto* Edit = new TEdit(Form);
  auto* Label = new TLabel(Form);
  struct TCase {
    const char* Name;
    std::vector<TObject*> Items;
    TClass Expected;
  };
  const TCase Cases[] = {
      {"empty", {}, nullptr},
      {"button and edit", {Button1, Edit}, TCustomControl::StaticClass()},
      {"two buttons", {Button1, Button2}, TButton::StaticClass()},
      {"one edit", {Edit}, TEdit::StaticClass()},
      {"empty entry skipped", {Button1, nullptr, Button2}, TButton::StaticClass()},
      {"empty first entry", {nullptr, Button1}, nullptr},
      {"label widens to controls", {Button1, Edit, Label}, TControl::StaticClass()},
      {"the form itself", {Button1, Form}, TWinControl::StaticClass()},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A fresh list for each case, filled in the case's order so that the position of a nullptr
    // entry is kept.
    TObjectList List(false);
    for (TObject* Obj : C.Items) List.Add(Obj);
    EXPECT_EQ(GetObjectsParentClass(&List), C.Expected);
  }
  EXPECT_EQ(GetObjectsParentClass(nullptr), nullptr);
}

// ------------------------------------------------------------------------- names

TEST_F(SysUtils, NameExistsLooksAtTheOwnerAndItsDirectComponentsOnly) {
  TForm* Form = NamedForm("Form1");
  auto* Panel = Named<TPanel>(Form, "Panel1");
  Named(Form, "Button1");
  Named(Panel, "Deep1");  // owned by the panel, one level down
  struct TCase {
    const char* Name;
    bool Exists;
  };
  // Matching ignores case but is otherwise exact, so a prefix or a trailing blank does not match.
  // The owner's own name counts, and Deep1 counts only when its own owner, Panel, is the one
  // asked.
  const TCase Cases[] = {
      {"Button1", true}, {"BUTTON1", true}, {"button1", true},  {"Panel1", true},  {"Form1", true},
      {"form1", true},   {"Deep1", false},  {"Button2", false}, {"Button", false}, {"Button1 ", false},
  };
  for (const TCase& C : Cases) EXPECT_EQ(CompNameExists(C.Name, Form), C.Exists) << C.Name;
  EXPECT_FALSE(CompNameExists("Button1", nullptr));
  EXPECT_TRUE(CompNameExists("Deep1", Panel));
}

TEST_F(SysUtils, NameExistsForAComponentFindsAnotherBearerOrTheOwner) {
  TForm* Form = NamedForm("Form1");
  auto* First = Named(Form, "Dup");
  auto* Second = Named(Form, "Other");
  auto* Elsewhere = Named(NamedForm("Form2"), "dup");
  // A duplicate name enters the list through InsertComponent, which accepts it.
  Form->InsertComponent(Elsewhere);
  // Lookup ignores case, so First, named Dup, finds Elsewhere, named dup. With the last argument
  // true the answer is First itself.
  EXPECT_EQ(CompNameExists(First, Form, false), Elsewhere);
  EXPECT_EQ(CompNameExists(First, Form, true), First);
  EXPECT_EQ(CompNameExists(Elsewhere, Form, false), First);
  // Second has no other bearer, so the result is nullptr unless Second may match itself.
  EXPECT_EQ(CompNameExists(Second, Form, false), nullptr);
  EXPECT_EQ(CompNameExists(Second, Form, true), Second);

  // The owner's own name counts whether or not the component itself may match.
  auto* Twin = new TComponent(nullptr);
  Twin->SetName("form1");
  EXPECT_EQ(CompNameExists(Twin, Form, false), Form);
  EXPECT_EQ(CompNameExists(Twin, Form, true), Form);
  delete Twin;

  // A missing component or a missing owner gives nullptr even when self-matches are allowed.
  EXPECT_EQ(CompNameExists(nullptr, Form, true), nullptr);
  EXPECT_EQ(CompNameExists(First, nullptr, true), nullptr);
}

TEST_F(SysUtils, UniqueNameTakesTheSmallestFreeNumber) {
  TForm* Form = NamedForm("Form1");
  // The number is the smallest N from 1 whose base plus N is not taken, in any case, by the owner
  // or its direct components. Edit1 and edit3 leave 2 free; once Edit2 is added, 4 is next.
  EXPECT_EQ(GetUniqueName("Edit", Form), "Edit1");
  Named(Form, "Edit1");
  Named(Form, "edit3");
  EXPECT_EQ(GetUniqueName("Edit", Form), "Edit2");
  Named(Form, "Edit2");
  EXPECT_EQ(GetUniqueName("Edit", Form), "Edit4");
  EXPECT_EQ(GetUniqueName("Edit", nullptr), "Edit1");
  // The owner's name Form1 takes 1 for the base Form.
  EXPECT_EQ(GetUniqueName("Form", Form), "Form2");
  // Names that only look like a number after the base do not take one.
  Named(Form, "Edit04");
  Named(Form, "Edit5x");
  new TRawNamed(Form, "Edit-6");
  Named(Form, "Edit4444444444444444444444");
  // The answer stays Edit4, so none of these four names marks 4 as taken. That includes Edit04,
  // whose digits read as 4, and the 22-digit suffix, which is too large for a 64-bit integer.
  EXPECT_EQ(GetUniqueName("Edit", Form), "Edit4");
  Named(Form, "EDIT4");
  Named(Form, "Edit5");
  // EDIT4 and Edit5 now take 4 and 5, so 6 is next.
  EXPECT_EQ(GetUniqueName("Edit", Form), "Edit6");
  // Every number up to the count of names taken: the next one.
  TComponent* Many = Named(nullptr, "Many");
  for (int I = 1; I <= 50; ++I) Named(Many, "Item" + std::to_string(I));
  EXPECT_EQ(GetUniqueName("Item", Many), "Item51");
  delete Many;
}

TEST_F(SysUtils, CompUniqueIdBuildsOnTheClassNameWithoutOneLeadingT) {
  struct TCase {
    const char* Name;
    TClass Class;
    std::vector<std::string> Taken;  // names of components owned by the owner
    std::string OwnerName;
    std::string Expected;
  };
  // The stem is the class name with one leading upper-case T removed, numbered the way
  // GetUniqueName numbers. An owner named Edit1 pushes TEdit to Edit2, and with Label2 taken
  // Label1 is still free.
  const TCase Cases[] = {
      {"first of its class", TButton::StaticClass(), {}, "Form1", "Button1"},
      {"names compare without case", TButton::StaticClass(), {"button1"}, "Form1", "Button2"},
      {"gaps are filled", TButton::StaticClass(), {"Button1", "Button3"}, "Form1", "Button2"},
      {"the owner's own name is taken", TEdit::StaticClass(), {}, "Edit1", "Edit2"},
      {"only one T goes", TT::StaticClass(), {}, "Form1", "T1"},
      {"no leading T", MyButton::StaticClass(), {"MyButton1"}, "Form1", "MyButton2"},
      {"lower-case t stays", tLower::StaticClass(), {}, "Form1", "tLower1"},
      {"other stems do not count", TLabel::StaticClass(), {"Button1", "Label2"}, "Form1", "Label1"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case gets its own owner, deleted after the check, so taken names never carry over
    // between cases.
    auto* Owner = new TComponent(nullptr);
    Owner->SetName(C.OwnerName);
    for (const std::string& N : C.Taken) Named(Owner, N);
    EXPECT_EQ(GetCompUniqueID(C.Class, Owner), C.Expected);
    delete Owner;
  }
  // Without an owner nothing is taken, and without a class the name is empty.
  EXPECT_EQ(GetCompUniqueID(TButton::StaticClass(), nullptr), "Button1");
  EXPECT_EQ(GetCompUniqueID(nullptr, nullptr), "");
}

TEST_F(SysUtils, CompUniqueIdIgnoresComponentsOwnedDeeper) {
  TForm* Form = NamedForm("Form1");
  auto* Panel = Named<TPanel>(Form, "Panel1");
  Named(Panel, "Button1");
  // Button1 belongs to Panel, so Form sees no Button1, while Panel, asked directly, has it taken.
  EXPECT_EQ(GetCompUniqueID(TButton::StaticClass(), Form), "Button1");
  EXPECT_EQ(GetCompUniqueID(TButton::StaticClass(), Panel), "Button2");
}

// --------------------------------------------------------------- selection lists

TEST_F(SysUtils, SelectionListsCountAndKeepOnlyControlsInOrder) {
  TForm* Form = NewForm(200, 100);
  auto* Button = new TButton(Form);
  auto* Plain = new TComponent(Form);
  auto* Edit = new TEdit(Form);
  auto* Label = new TLabel(Form);
  auto* Menu = new TComponent(Form);

  TComponentList List;
  // Plain is added twice and Menu is also a plain component. Only the TButton, TEdit and TLabel
  // are controls, so the count is 3 both before and after the non-controls are removed, and the
  // kept three stay in their order.
  for (TComponent* C : std::vector<TComponent*>{Plain, Button, Menu, Edit, Plain, Label}) List.Add(C);
  EXPECT_EQ(ControlCountInCompList(&List), 3);
  RemoveComponentFromCompList(&List);
  ASSERT_EQ(List.Count(), 3);
  EXPECT_EQ(List[0], Button);
  EXPECT_EQ(List[1], Edit);
  EXPECT_EQ(List[2], Label);
  EXPECT_EQ(ControlCountInCompList(&List), 3);
  // The dropped components still exist and still belong to the form.
  EXPECT_EQ(Plain->Owner(), Form);
  EXPECT_EQ(Menu->Owner(), Form);

  TComponentList NoControls;
  NoControls.Add(Plain);
  EXPECT_EQ(ControlCountInCompList(&NoControls), 0);
  RemoveComponentFromCompList(&NoControls);
  EXPECT_EQ(NoControls.Count(), 0);
  // A list holding no controls ends empty, and both calls accept a nullptr list, which counts as
  // 0.
  EXPECT_EQ(ControlCountInCompList(nullptr), 0);
  RemoveComponentFromCompList(nullptr);
}

// ------------------------------------------------------------------ dotted names

TEST_F(SysUtils, DottedNameOfAComponent) {
  TForm* Form1 = NamedForm("Form1");
  TForm* Form2 = NamedForm("Form2");
  TForm* Unnamed = NewForm(100, 100);
  auto* Button = Named<TButton>(Form1, "Button1");
  auto* Blank = new TRawNamed(Form1, "  ");
  auto* Control = new TRawNamed(Form1, "\t\x01");
  auto* OnUnnamed = Named(Unnamed, "Edit1");
  // Holder has no owner, so the test deletes it at the end. Held's owner is a plain component, not
  // a form.
  auto* Holder = new TComponent(nullptr);
  auto* Held = Named(Holder, "Held1");
  auto* AppOwned = Named(Application(), "Service1");
  struct TCase {
    const char* Name;
    TComponent* Comp;
    TComponent* Root;
    std::string Expected;
  };
  // A component owned by the root shows its bare name. If it is owned by another form, or there is
  // no root, the form's name comes first. A blank or control-only name shows as [NoName], and a
  // form with an empty name adds no prefix. An owner that is a non-form container or the
  // application, or a form under a root other than the application, gives empty text.
  const TCase Cases[] = {
      {"owned by the root", Button, Form1, "Button1"},
      {"owned by another form", Button, Form2, "Form1.Button1"},
      {"owned by a form, no root", Button, nullptr, "Form1.Button1"},
      {"blank name, owned by the root", Blank, Form1, "[NoName]"},
      {"blank name, owned by another form", Blank, Form2, "Form1.[NoName]"},
      {"control characters only", Control, Form2, "Form1.[NoName]"},
      {"form with an empty name", OnUnnamed, Form1, "Edit1"},
      {"a form owned by the application, another form as root", Form2, Form1, ""},
      {"a form, the application as root", Form2, Application(), "Form2"},
      {"owned by a non-form container", Held, Form1, ""},
      {"owned by the application", AppOwned, Form1, ""},
      {"none", nullptr, Form1, ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The owner passed is always the component's real owner, so only the component and the root
    // vary between cases.
    TComponent* Owner = C.Comp ? C.Comp->Owner() : nullptr;
    EXPECT_EQ(CompToNSName(C.Comp, Owner, C.Root), C.Expected);
    // With no translation loaded, the two flavours must agree in every case.
    EXPECT_EQ(CompToNsCnName(C.Comp, Owner, C.Root), C.Expected);
  }
  // Owner and root both none: the name alone.
  auto* Orphan = Named(nullptr, "Orphan1");
  EXPECT_EQ(CompToNSName(Orphan, nullptr, nullptr), "Orphan1");
  EXPECT_EQ(CompToNsCnName(Orphan, nullptr, nullptr), "Orphan1");
  delete Orphan;
  delete Holder;
}

TEST_F(SysUtils, ComponentFromADottedName) {
  TForm* Form1 = NamedForm("Form1");
  TForm* Form2 = NamedForm("Form2");
  auto* Button = Named<TButton>(Form1, "Button1");
  auto* Other = Named<TButton>(Form2, "Button1");
  auto* AppOwned = Named(Application(), "Service1");
  struct TCase {
    const char* Path;
    TComponent* Root;
    TComponent* Expected;
  };
  // A dotted path picks the form from the segment before the last and looks the last segment up
  // inside it, ignoring the root. An undotted name is looked up in the root, or, without a root,
  // among the application's components, so Form1 and Service1 resolve but Button1 does not. An
  // empty path, a lone dot and a trailing dot resolve to nothing.
  const TCase Cases[] = {
      {"Form1.Button1", nullptr, Button},
      {"form2.BUTTON1", nullptr, Other},
      {"Button1", Form1, Button},
      {"Button1", Form2, Other},
      {"Button1", nullptr, nullptr},  // not owned by the application
      {"Form1", nullptr, Form1},
      {"Service1", nullptr, AppOwned},
      {"Nowhere.Service1", nullptr, AppOwned},  // an unknown head falls back to the application
      {"Nowhere.Button1", nullptr, nullptr},
      {"Form1.Service1", nullptr, nullptr},
      {"Form1.Nowhere", nullptr, nullptr},
      {"Form2.Form1.Button1", nullptr, Button},  // only the last segment is looked up inside
      {"Form1.Button1", Form2, Button},          // a dotted path ignores the root
      {"", nullptr, nullptr},
      {"", Form1, nullptr},
      {".", nullptr, nullptr},
      {"Form1.", nullptr, nullptr},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "\"" << C.Path << "\" in " << (C.Root ? C.Root->Name() : "none"));
    // A head that names an existing form gets no fallback to the application, so Form1.Service1
    // and Form1.Nowhere give nullptr.
    EXPECT_EQ(NSNameToComp(C.Path, C.Root), C.Expected);
    EXPECT_EQ(NsCnNameToComp(C.Path, C.Root), C.Expected);
  }
}

TEST_F(SysUtils, DottedNamesConvertBetweenFlavours) {
  TForm* Form1 = NamedForm("Form1");
  TForm* Form2 = NamedForm("Form2");
  Named<TButton>(Form1, "Button1");
  Named(Application(), "Service1");
  struct TCase {
    const char* Path;
    TComponent* Root;
    std::string Expected;
  };
  // Each path is resolved to a component and written back relative to the root in the component's
  // own spelling, so a path into the root shortens to the bare name. Empty text comes back when
  // nothing resolves, or when the component has no dotted name there, as with Service1, or with
  // Form2 under Form1.
  const TCase Cases[] = {
      {"Form1.Button1", Form2, "Form1.Button1"},
      {"form1.button1", Form2, "Form1.Button1"},  // the component's own spelling comes back
      {"Form1.Button1", Form1, "Button1"},
      {"Button1", Form1, "Button1"},
      {"Button1", Form2, ""},
      {"Service1", nullptr, ""},  // owned by the application, which is no form
      {"Form2", Form1, ""},
      {"Nowhere", nullptr, ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Path);
    EXPECT_EQ(NsNameToNsCnName(C.Path, C.Root), C.Expected);
    EXPECT_EQ(NsCnNameToNsName(C.Path, C.Root), C.Expected);
  }
}

TEST_F(SysUtils, FormByName) {
  TForm* Form1 = NamedForm("Form1");
  TForm* Form2 = NamedForm("Form2");
  auto* Panel = Named<TPanel>(Form1, "Panel1");
  Named(Application(), "Service1");
  // Only forms owned by the application match, by name and ignoring case; empty text matches
  // nothing.
  EXPECT_EQ(CnNameToForm("Form1"), Form1);
  EXPECT_EQ(CnNameToForm("FORM2"), Form2);
  EXPECT_EQ(CnNameToForm("Service1"), nullptr);  // not a form
  EXPECT_EQ(CnNameToForm("Panel1"), nullptr);    // not owned by the application
  EXPECT_EQ(CnNameToForm("Form3"), nullptr);
  EXPECT_EQ(CnNameToForm(""), nullptr);
  (void)Panel;
}

// ---------------------------------------------------------------------- cloning

TEST_F(SysUtils, CloneCopiesPublishedStateBetweenInstancesOfOneClass) {
  TForm* Form = NamedForm("Form1");
  auto* Source = Named<TPanel>(Form, "Source");
  Source->SetParent(Form);
  Source->SetBounds(5, 6, 150, 40);
  Source->SetCaption("Hello");
  Source->SetBevelOuter(bvLowered);
  Source->SetColor(clRed);
  Source->SetTag(7);
  // A child the panel owns travels with it.
  auto* Child = Named<TButton>(Source, "Inner");
  Child->SetParent(Source);
  Child->SetCaption("Go");
  auto* Dest = Named<TPanel>(Form, "Dest");
  Dest->SetParent(Form);

  // Caption, bevel, colour, tag, size and owned children are copied from Source into Dest, while
  // Dest keeps its own name.
  CloneComponent(Source, Dest);

  EXPECT_EQ(Dest->Name(), "Dest");  // the name stays unique within the owner
  EXPECT_EQ(Dest->Caption(), "Hello");
  EXPECT_EQ(Dest->BevelOuter(), bvLowered);
  EXPECT_EQ(Dest->Color(), clRed);
  EXPECT_EQ(Dest->Tag(), 7);
  EXPECT_EQ(Dest->Width(), 150);
  EXPECT_EQ(Dest->Height(), 40);
  // FindComponent searches Dest's own components, so the copy of Inner is owned by Dest. It is a
  // new TButton distinct from Child, with Dest as its parent.
  auto* Copy = dynamic_cast<TButton*>(Dest->FindComponent("Inner"));
  ASSERT_NE(Copy, nullptr);
  EXPECT_NE(Copy, Child);
  EXPECT_EQ(Copy->Caption(), "Go");
  EXPECT_EQ(Copy->Parent(), Dest);
  // The source is untouched.
  EXPECT_EQ(Source->Caption(), "Hello");
  // Source still owns exactly one component, so copying its child added nothing to Source.
  EXPECT_EQ(Source->ComponentCount(), 1);
}

TEST_F(SysUtils, CloneBetweenDifferentClassesOrWithoutAnInstanceChangesNothing) {
  TForm* Form = NamedForm("Form1");
  auto* Source = Named<TPanel>(Form, "Source");
  Source->SetCaption("Hello");
  Source->SetTag(7);
  auto* Button = Named<TButton>(Form, "Button1");
  Button->SetCaption("Keep");
  // TPanel derives from TCustomPanel: related classes are still different classes.
  auto* Custom = Named<TCustomPanel>(Form, "Custom1");
  TComponent* const Targets[] = {Button, Custom};
  for (TComponent* Dest : Targets) {
    SCOPED_TRACE(Dest->Name());
    // Copying in both directions between different classes leaves the target's Tag at 0 and
    // Source's Caption and Tag as they were.
    CloneComponent(Source, Dest);
    EXPECT_EQ(Dest->Tag(), 0);
    CloneComponent(Dest, Source);
    EXPECT_EQ(Source->Caption(), "Hello");
    EXPECT_EQ(Source->Tag(), 7);
  }
  EXPECT_EQ(Button->Caption(), "Keep");
  // A missing source or a missing destination leaves Source as it was.
  CloneComponent(nullptr, Source);
  CloneComponent(Source, nullptr);
  EXPECT_EQ(Source->Caption(), "Hello");
}

}  // namespace

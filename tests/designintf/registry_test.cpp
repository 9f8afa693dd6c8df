// The registries: component editors, property editors, palette pages and
// action categories; and the component-editor base classes.
#include <gtest/gtest.h>

#include "support/designintf_fixtures.h"
#include "support/test_designer.h"
#include "velstudio/platform/designintf/designintf.h"
#include "velstudio/platform/designintf/propedit.h"

namespace fixture {

// ------------------------------------------------------------------ fixtures

// Two small hierarchies, so that each registration order has classes of its own.
class TBaseA : public TComponent {
  // Each fixture class below gets its own StaticClass(), the key the registries in this file look
  // classes up by; the inherited constructor takes the owner, which the tests pass as nullptr or
  // as a parent component.
  VEL_CLASS(TBaseA, TComponent)
  using TComponent::TComponent;
};
// TDerivedA sits under TBaseA, and the first test registers TBaseA's editor before this one's; the
// B pair below is registered the other way round, so each order is checked on classes no other
// registration touches.
class TDerivedA : public TBaseA {
  VEL_CLASS(TDerivedA, TBaseA)
  using TBaseA::TBaseA;
};
class TBaseB : public TComponent {
  VEL_CLASS(TBaseB, TComponent)
  using TComponent::TComponent;
};
class TDerivedB : public TBaseB {
  VEL_CLASS(TDerivedB, TBaseB)
  using TBaseB::TBaseB;
};
// TSameClass is registered twice in a row, to show that a second registration for one class
// replaces the first.
class TSameClass : public TComponent {
  VEL_CLASS(TSameClass, TComponent)
  using TComponent::TComponent;
};
// Every registration attempted for TUnregistered throws, so GetComponentEditor must keep returning
// nothing for it; a real registration of it would break two checks.
class TUnregistered : public TComponent {
  VEL_CLASS(TUnregistered, TComponent)
  using TComponent::TComponent;
};
// TVerbHost is registered with TVerbEditor in two tests; registering the same pair again leaves
// the lookup result the same.
class TVerbHost : public TComponent {
  VEL_CLASS(TVerbHost, TComponent)
  using TComponent::TComponent;
};
// TActionOne and TActionTwo are only ever passed to RegisterActions as action classes.
class TActionOne : public TComponent {
  VEL_CLASS(TActionOne, TComponent)
  using TComponent::TComponent;
};
class TActionTwo : public TComponent {
  VEL_CLASS(TActionTwo, TComponent)
  using TComponent::TComponent;
};

// A component editor that names itself in its only verb.
#define FIXTURE_NAMED_EDITOR(Name)                            \
  class Name : public TComponentEditor {                      \
    VEL_CLASS(Name, TComponentEditor)                         \
    using TComponentEditor::TComponentEditor;                 \
    int GetVerbCount() override { return 1; }                 \
    std::string GetVerb(int) override { return ClassName(); } \
  };                                                          \
  VEL_IMPLEMENT_CLASS(Name, "Fixtures")

// Each expansion's verb 0 returns its own class name, which EditorName reads back, so a test can
// tell which editor the registry chose from a plain string.
FIXTURE_NAMED_EDITOR(TBaseEditor);
FIXTURE_NAMED_EDITOR(TDerivedEditor);
FIXTURE_NAMED_EDITOR(TFirstEditor);
FIXTURE_NAMED_EDITOR(TSecondEditor);

// Three verbs; executing verb i sets the component's Tag to 100 + i.
class TVerbEditor : public TComponentEditor {
  VEL_CLASS(TVerbEditor, TComponentEditor)
  using TComponentEditor::TComponentEditor;
  // Shared by all tests: AfterConstruction adds one and the destructor takes one away, so it reads
  // 1 while exactly one such editor is alive and 0 once it has been released.
  static inline int Alive = 0;
  void AfterConstruction() override { ++Alive; }
  ~TVerbEditor() override { --Alive; }
  int GetVerbCount() override { return 3; }
  std::string GetVerb(int Index) override { return "Verb" + std::to_string(Index); }
  // Verb 2 sets Tag to 100 + 2 = 102, while Edit runs verb 0 and gives 100, so the two values tell
  // the calls apart.
  void ExecuteVerb(int Index) override { Component()->SetTag(100 + Index); }
};

VEL_IMPLEMENT_CLASS(TBaseA, "Fixtures");
VEL_IMPLEMENT_CLASS(TDerivedA, "Fixtures");
VEL_IMPLEMENT_CLASS(TBaseB, "Fixtures");
VEL_IMPLEMENT_CLASS(TDerivedB, "Fixtures");
VEL_IMPLEMENT_CLASS(TSameClass, "Fixtures");
VEL_IMPLEMENT_CLASS(TUnregistered, "Fixtures");
VEL_IMPLEMENT_CLASS(TVerbHost, "Fixtures");
VEL_IMPLEMENT_CLASS(TActionOne, "Fixtures");
VEL_IMPLEMENT_CLASS(TActionTwo, "Fixtures");
VEL_IMPLEMENT_CLASS(TVerbEditor, "Fixtures");

// Looks up C's editor without a designer and returns its verb 0; a null result becomes "(none)",
// so a missing editor fails a comparison with a readable value instead of a null dereference.
std::string EditorName(TComponent* C) {
  // E releases the editor when this function returns.
  auto E = GetComponentEditor(C, nullptr);
  return E ? E->GetVerb(0) : "(none)";
}

// ---------------------------------------------------------- component editors

TEST(ComponentEditorRegistry, MostDerivedRegisteredClassWinsInEitherOrder) {
  // Base first, then derived.
  RegisterComponentEditor(TBaseA::StaticClass(), ComponentEditorClass<TBaseEditor>());
  // Base before derived: the derived class must still get its own editor and the base keep its.
  RegisterComponentEditor(TDerivedA::StaticClass(), ComponentEditorClass<TDerivedEditor>());
  // Derived first, then base.
  RegisterComponentEditor(TDerivedB::StaticClass(), ComponentEditorClass<TDerivedEditor>());
  // Derived before base: this later, less derived registration must not take over TDerivedB, so
  // the lookup picks the most derived registered class rather than the latest registration.
  RegisterComponentEditor(TBaseB::StaticClass(), ComponentEditorClass<TBaseEditor>());

  TBaseA BaseA(nullptr);
  TDerivedA DerivedA(nullptr);
  TBaseB BaseB(nullptr);
  TDerivedB DerivedB(nullptr);
  EXPECT_EQ(EditorName(&DerivedA), "TDerivedEditor");
  EXPECT_EQ(EditorName(&BaseA), "TBaseEditor");
  EXPECT_EQ(EditorName(&DerivedB), "TDerivedEditor");
  EXPECT_EQ(EditorName(&BaseB), "TBaseEditor");
}

TEST(ComponentEditorRegistry, LaterRegistrationForTheSameClassWins) {
  RegisterComponentEditor(TSameClass::StaticClass(), ComponentEditorClass<TFirstEditor>());
  // C already exists when the second registration is made, so the check below shows that each
  // lookup is made afresh on the call.
  TSameClass C(nullptr);
  EXPECT_EQ(EditorName(&C), "TFirstEditor");
  RegisterComponentEditor(TSameClass::StaticClass(), ComponentEditorClass<TSecondEditor>());
  EXPECT_EQ(EditorName(&C), "TSecondEditor");
}

TEST(ComponentEditorRegistry, NoEditorWithoutRegistration) {
  TUnregistered C(nullptr);
  EXPECT_FALSE(GetComponentEditor(&C, nullptr));
  // A null component gives no editor instead of throwing.
  EXPECT_FALSE(GetComponentEditor(nullptr, nullptr));
}

TEST(ComponentEditorRegistry, RejectsWhatIsNoComponentOrEditorClass) {
  // A null component class, the class TFixtureSub and a null editor class each throw
  // EArgumentException.
  EXPECT_THROW(RegisterComponentEditor(nullptr, ComponentEditorClass<TFirstEditor>()), EArgumentException);
  EXPECT_THROW(RegisterComponentEditor(TFixtureSub::StaticClass(), ComponentEditorClass<TFirstEditor>()),
               EArgumentException);
  EXPECT_THROW(RegisterComponentEditor(TUnregistered::StaticClass(), nullptr), EArgumentException);
  TUnregistered C(nullptr);
  // After the three failed calls TUnregistered still has no editor, so a throwing registration
  // adds nothing.
  EXPECT_FALSE(GetComponentEditor(&C, nullptr));
}

TEST(ComponentEditorRegistry, EditorCarriesComponentAndDesignerAndLivesForOneOperation) {
  RegisterComponentEditor(TVerbHost::StaticClass(), ComponentEditorClass<TVerbEditor>());
  TVerbHost Host(nullptr);
  // The designer is held only by this reference and by any editor made for it; the RefCount check
  // at the end relies on that.
  TInterfaceRef<IDesigner> Designer(new TTestDesigner());
  {
    // The editor is held by Editor alone, so leaving the block releases it.
    auto Editor = GetComponentEditor(&Host, Designer.Get());
    ASSERT_TRUE(Editor);
    EXPECT_EQ(TVerbEditor::Alive, 1);
    EXPECT_EQ(Editor->GetComponent(), &Host);
    EXPECT_EQ(Editor->GetDesigner(), Designer);
    ASSERT_EQ(Editor->GetVerbCount(), 3);
    EXPECT_EQ(Editor->GetVerb(2), "Verb2");
    Editor->ExecuteVerb(2);
    EXPECT_EQ(Host.Tag(), 102);
    // A double click runs the first verb.
    Editor->Edit();
    EXPECT_EQ(Host.Tag(), 100);
    // No csInline flag is set on anything here.
    EXPECT_FALSE(Editor->IsInInlined());
  }
  // Back to 0: the editor was destroyed when its last reference went out of scope.
  EXPECT_EQ(TVerbEditor::Alive, 0);
  // The editor's reference to the designer went with it.
  EXPECT_EQ(static_cast<TTestDesigner*>(Designer.Get())->RefCount(), 1);
}

TEST(ComponentEditorRegistry, AComponentOfAnInlinedRootIsInInlined) {
  TVerbHost Root(nullptr);
  auto* Child = new TVerbHost(&Root);
  // Created straight from the editor class, bypassing the registry, with the child as component
  // and no designer.
  TInterfaceRef<IComponentEditor> Editor(ComponentEditorClass<TVerbEditor>()->Create(Child, nullptr));
  EXPECT_FALSE(Editor->IsInInlined());
  // The flag is set on Root after the editor was made, and IsInInlined sees it, so the state is
  // read on each call, not kept from creation.
  Root.SetStreamingState(csInline, true);
  EXPECT_TRUE(Editor->IsInInlined());
}

TEST(ComponentEditorRegistry, TheDesignerEditsThroughTheRegisteredEditor) {
  RegisterComponentEditor(TVerbHost::StaticClass(), ComponentEditorClass<TVerbEditor>());
  TVerbHost Host(nullptr);
  TInterfaceRef<IDesigner> Designer(new TTestDesigner());
  // Designer->Edit goes through the registry to TVerbEditor and runs its verb 0, so Tag becomes
  // 100.
  Designer->Edit(&Host);
  EXPECT_EQ(Host.Tag(), 100);
}

TEST(ComponentEditorRegistry, BaseEditorOffersNothing) {
  TVerbHost Host(nullptr);
  TInterfaceRef<IComponentEditor> Editor(ComponentEditorClass<TComponentEditor>()->Create(&Host, nullptr));
  EXPECT_EQ(Editor->GetVerbCount(), 0);
  Editor->Edit();  // no verb: nothing happens
  EXPECT_EQ(Host.Tag(), 0);
  // The designer given at creation was nullptr, and GetDesigner hands it back as such.
  EXPECT_FALSE(Editor->GetDesigner());
}

// -------------------------------------------------------------- TDefaultEditor

TEST(DefaultEditor, DoubleClickCreatesAndShowsThePreferredEventHandler) {
  TFixtureRoot Root(nullptr);
  Root.SetName("Form1");
  auto* F = new TFixture(&Root);
  F->SetName("Fixture1");
  auto* Designer = new TTestDesigner(&Root);
  TInterfaceRef<IDesigner> Ref(Designer);
  TInterfaceRef<IComponentEditor> Editor(ComponentEditorClass<TDefaultEditor>()->Create(F, Designer));

  // Neither OnChange nor OnClick of F has a handler before this call.
  Editor->Edit();
  // OnChange is preferred over OnClick.
  ASSERT_TRUE(F->OnChange);
  EXPECT_FALSE(F->OnClick);
  ASSERT_EQ(Designer->Log.size(), 1u);
  // The handler is named from the component's name and the event without its "On": Fixture1 and
  // Change give Fixture1Change.
  EXPECT_EQ(Designer->Log[0], "ShowMethod Fixture1Change");
  // Calling the assigned event reaches the designer's method, which records its name in Fired.
  F->OnChange(F);
  EXPECT_EQ(Designer->Fired, std::vector<std::string>{"Fixture1Change"});

  // A second double click shows the existing handler without making another.
  Editor->Edit();
  // The designer still has one method, so Edit found the existing handler instead of making a
  // second.
  EXPECT_EQ(Designer->Methods.size(), 1u);
  EXPECT_EQ(Designer->Log.back(), "ShowMethod Fixture1Change");
}

TEST(DefaultEditor, WithoutDesignerNothingHappens) {
  TFixture F(nullptr);
  TInterfaceRef<IComponentEditor> Editor(ComponentEditorClass<TDefaultEditor>()->Create(&F, nullptr));
  // With no designer Edit neither creates nor assigns a handler.
  Editor->Edit();
  EXPECT_FALSE(F.OnChange);
  EXPECT_FALSE(F.OnClick);
}

// ------------------------------------------------- palette pages and actions

TEST(Registration, PagesListTheirComponentsInOrder) {
  RegisterComponents("Fixture Page", {TFixture::StaticClass(), TOther::StaticClass()});
  // Page names match without regard to case: this call adds to "Fixture Page" instead of making a
  // new page, and TFixture, already there, is not added again.
  RegisterComponents("fixture page", {TFixtureRoot::StaticClass(), TFixture::StaticClass()});
  RegisterComponents("Second Page", {TOther::StaticClass()});

  auto Pages = GetComponentPages();
  EXPECT_EQ(std::count(Pages.begin(), Pages.end(), "Fixture Page"), 1);
  EXPECT_EQ(std::count(Pages.begin(), Pages.end(), "fixture page"), 0);
  auto First = std::find(Pages.begin(), Pages.end(), "Fixture Page");
  auto Second = std::find(Pages.begin(), Pages.end(), "Second Page");
  // Pages come in the order of their first registration.
  EXPECT_LT(First, Second);
  EXPECT_EQ(GetPageComponents("FIXTURE PAGE"),
            (std::vector<TClass>{TFixture::StaticClass(), TOther::StaticClass(), TFixtureRoot::StaticClass()}));
  EXPECT_EQ(GetPageComponents("Second Page"), std::vector<TClass>{TOther::StaticClass()});
  // An unknown page gives an empty list, not an exception.
  EXPECT_TRUE(GetPageComponents("No Such Page").empty());
  // Registered components can be streamed by class name.
  EXPECT_EQ(GetClass("TFixtureRoot"), TFixtureRoot::StaticClass());
}

TEST(Registration, CategoriesListTheirActionsAndResource) {
  RegisterActions("Fixture Actions", {TActionOne::StaticClass(), TActionTwo::StaticClass()}, nullptr);
  EXPECT_EQ(GetCategoryActions("Fixture Actions"),
            (std::vector<TClass>{TActionOne::StaticClass(), TActionTwo::StaticClass()}));
  EXPECT_EQ(GetCategoryResource("Fixture Actions"), nullptr);
  // Adding TActionTwo again still leaves two actions, and the new resource class replaces the null
  // one.
  RegisterActions("Fixture Actions", {TActionTwo::StaticClass()}, TFixtureRoot::StaticClass());
  EXPECT_EQ(GetCategoryActions("Fixture Actions").size(), 2u);
  EXPECT_EQ(GetCategoryResource("Fixture Actions"), TFixtureRoot::StaticClass());
  auto Categories = GetActionCategories();
  // The category is listed once however often it is registered.
  EXPECT_EQ(std::count(Categories.begin(), Categories.end(), "Fixture Actions"), 1);
  EXPECT_TRUE(GetCategoryActions("None").empty());
}

TEST(Registration, BadInputRegistersNothing) {
  EXPECT_THROW(RegisterComponents("", {TFixture::StaticClass()}), EArgumentException);
  // The list begins with a valid class, yet the null entry makes the whole call fail, as the page
  // check below confirms.
  EXPECT_THROW(RegisterComponents("Bad Page", {TFixture::StaticClass(), nullptr}), EArgumentException);
  // TFixtureSub is rejected as a palette class here and as an action resource on the next call.
  EXPECT_THROW(RegisterComponents("Bad Page", {TFixtureSub::StaticClass()}), EArgumentException);
  EXPECT_THROW(RegisterActions("Bad Category", {TActionOne::StaticClass()}, TFixtureSub::StaticClass()),
               EArgumentException);
  EXPECT_THROW(RegisterActions("", {TActionOne::StaticClass()}, nullptr), EArgumentException);
  auto Pages = GetComponentPages();
  EXPECT_EQ(std::find(Pages.begin(), Pages.end(), "Bad Page"), Pages.end());
  auto Categories = GetActionCategories();
  EXPECT_EQ(std::find(Categories.begin(), Categories.end(), "Bad Category"), Categories.end());
}

// ---------------------------------------------------- property-editor registry

class TRegA : public TComponent {
  VEL_CLASS(TRegA, TComponent)
  using TComponent::TComponent;
  TColor FColor = clBlack;
  // Count and Limit share the type int and differ only by name, which is how the name-specific
  // registration is told apart from the general one.
  int FCount = 0, FLimit = 0;
  TShade FTone = shLight;
  // Secret and Open are both strings; only Secret gets a null editor, so Open shows the standard
  // string editor beside it.
  std::string FSecret, FOpen;
  TFont FFont;
  TFixtureSub FSub;
  // The const getter hands out a non-const pointer to the member for the published property; the
  // setter copies into the member with Assign instead of replacing it.
  TFont* Font() const { return const_cast<TFont*>(&FFont); }
  void SetFont(TFont* V) { FFont.Assign(V); }
  TFixtureSub* Sub() const { return const_cast<TFixtureSub*>(&FSub); }
  void SetSub(TFixtureSub* V) { FSub.Assign(V); }
  VEL_PUBLISH(P) {
    P.Property("Color", &TRegA::FColor, &TRegA::FColor);
    P.Property("Count", &TRegA::FCount, &TRegA::FCount);
    P.Property("Limit", &TRegA::FLimit, &TRegA::FLimit);
    P.Property("Tone", &TRegA::FTone, &TRegA::FTone);
    P.Property("Secret", &TRegA::FSecret, &TRegA::FSecret);
    P.Property("Open", &TRegA::FOpen, &TRegA::FOpen);
    P.Property("Font", &TRegA::Font, &TRegA::SetFont);
    P.Property("Sub", &TRegA::Sub, &TRegA::SetSub);
  }
};
// TRegB adds no properties, so its Color is TRegA's property looked up with a more derived
// component class.
class TRegB : public TRegA {
  VEL_CLASS(TRegB, TRegA)
  using TRegA::TRegA;
};
VEL_IMPLEMENT_CLASS(TRegA, "Fixtures");
VEL_IMPLEMENT_CLASS(TRegB, "Fixtures");

// Each fixture editor only renames a standard editor, so its ClassName shows which registration a
// lookup matched.
#define FIXTURE_PROPERTY_EDITOR(Name, Base) \
  class Name : public Base {                \
    VEL_CLASS(Name, Base)                   \
    using Base::Base;                       \
  };                                        \
  VEL_IMPLEMENT_CLASS(Name, "Fixtures")

FIXTURE_PROPERTY_EDITOR(TColorForA, TColorProperty);
FIXTURE_PROPERTY_EDITOR(TColorForB, TColorProperty);
FIXTURE_PROPERTY_EDITOR(TNamedCount, TIntegerProperty);
FIXTURE_PROPERTY_EDITOR(TAnyInteger, TIntegerProperty);
FIXTURE_PROPERTY_EDITOR(TAnyPersistent, TClassProperty);
FIXTURE_PROPERTY_EDITOR(TFontOnly, TClassProperty);
FIXTURE_PROPERTY_EDITOR(TFirstTone, TEnumProperty);
FIXTURE_PROPERTY_EDITOR(TSecondTone, TEnumProperty);

std::string EditorOf(TClass ObjectClass, const char* Prop) {
  // ObjectClass supplies both the property info and the component class the registry matches
  // against.
  TPropertyEditorClass E = GetEditorClass(GetPropInfo(ObjectClass, Prop), ObjectClass);
  return E ? E->ClassName() : "(none)";
}

TEST(PropertyEditorRegistry, FitsByTypeComponentClassAndName) {
  // TRegB's Color editor is registered before TRegA's, so the expected result cannot come from the
  // latest registration.
  RegisterPropertyEditor(TypeInfo<TColor>(), TRegB::StaticClass(), "", PropertyEditorClass<TColorForB>());
  RegisterPropertyEditor(TypeInfo<TColor>(), TRegA::StaticClass(), "", PropertyEditorClass<TColorForA>());
  RegisterPropertyEditor(TypeInfo<int>(), TRegA::StaticClass(), "Count", PropertyEditorClass<TNamedCount>());
  RegisterPropertyEditor(TypeInfo<int>(), TRegA::StaticClass(), "", PropertyEditorClass<TAnyInteger>());
  // Font matches both this TFont* registration and the TPersistent* one below, and the cases
  // expect TFontOnly; Sub is served only by the TPersistent* one.
  RegisterPropertyEditor(TypeInfo<TFont*>(), TRegA::StaticClass(), "", PropertyEditorClass<TFontOnly>());
  RegisterPropertyEditor(TypeInfo<TPersistent*>(), TRegA::StaticClass(), "", PropertyEditorClass<TAnyPersistent>());

  struct TCase {
    TClass Class;
    const char* Prop;
    const char* Editor;
  } Cases[] = {
      // The most derived component class wins, whatever the order of registration.
      {TRegB::StaticClass(), "Color", "TColorForB"},
      {TRegA::StaticClass(), "Color", "TColorForA"},
      // A registration with the property's name beats one without.
      {TRegA::StaticClass(), "Count", "TNamedCount"},
      {TRegA::StaticClass(), "Limit", "TAnyInteger"},
      // A class type serves descendant classes; the most derived property class wins.
      {TRegA::StaticClass(), "Font", "TFontOnly"},
      {TRegA::StaticClass(), "Sub", "TAnyPersistent"},
      // Objects of other classes keep the standard editors.
      {TFixture::StaticClass(), "Color", "TColorProperty"},
      {TFixture::StaticClass(), "Count", "TIntegerProperty"},
      {TFixture::StaticClass(), "Font", "TFontProperty"},
      {TFixture::StaticClass(), "Sub", "TClassProperty"},
  };
  // The streamed class and property name show which case failed.
  for (const TCase& C : Cases) EXPECT_EQ(EditorOf(C.Class, C.Prop), C.Editor) << C.Class->ClassName() << "." << C.Prop;
}

TEST(PropertyEditorRegistry, LaterRegistrationWinsAndNoEditorHidesTheProperty) {
  RegisterPropertyEditor(TypeInfo<TShade>(), TRegA::StaticClass(), "", PropertyEditorClass<TFirstTone>());
  EXPECT_EQ(EditorOf(TRegA::StaticClass(), "Tone"), "TFirstTone");
  // Same type, class and empty name as the previous registration, so this one replaces it.
  RegisterPropertyEditor(TypeInfo<TShade>(), TRegA::StaticClass(), "", PropertyEditorClass<TSecondTone>());
  EXPECT_EQ(EditorOf(TRegA::StaticClass(), "Tone"), "TSecondTone");

  // A null editor class hides Secret: no editor class is found for it, and the property list below
  // leaves it out.
  RegisterPropertyEditor(TypeInfo<std::string>(), TRegA::StaticClass(), "Secret", nullptr);
  EXPECT_EQ(EditorOf(TRegA::StaticClass(), "Secret"), "(none)");
  EXPECT_EQ(EditorOf(TRegA::StaticClass(), "Open"), "TStringProperty");
  TRegA A(nullptr);
  TDesignerSelections Selection;
  Selection.Add(&A);
  std::vector<std::string> Names;
  GetComponentProperties(&Selection, tkProperties, nullptr,
                         [&](const TInterfaceRef<IProperty>& P) { Names.push_back(P->GetName()); });
  EXPECT_EQ(std::count(Names.begin(), Names.end(), "Secret"), 0);
  EXPECT_EQ(std::count(Names.begin(), Names.end(), "Open"), 1);

  // A null type is rejected even with a valid editor class.
  EXPECT_THROW(RegisterPropertyEditor(nullptr, nullptr, "", PropertyEditorClass<TSecondTone>()), EArgumentException);
}

}  // namespace fixture

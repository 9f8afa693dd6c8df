// The run-time designer without a design manager: names and lookups through
// its own stage, the constant answers, and the operations that need a
// manager doing nothing.
#include "velstudio/console/designintf_impls.h"

#include <gtest/gtest.h>

#include "support/window_fixture.h"
#include "velstudio/console/VelDesignIntfImpls.h"
#include "velstudio/platform/controls/stdctrls.h"

using namespace vel::platform;
using namespace vel;

namespace {

// Each test gets Form1 with a parented Button1 and a non-visual Data1, and a second form Form2
// that owns Edit1. It also gets a designer built with a null argument, so no design manager is
// behind it. Ref holds the designer through IDesigner and is its first reference.
class FormDesigner : public WindowFixture {
 protected:
  void SetUp() override {
    Stage = NewForm(300, 200);
    Stage->SetName("Form1");
    Button = new TButton(Stage);
    Button->SetName("Button1");
    Button->SetParent(Stage);
    Other = NewForm(100, 100);
    Other->SetName("Form2");
    Edit = new TEdit(Other);
    Edit->SetName("Edit1");
    NonVisual = new TComponent(Stage);
    NonVisual->SetName("Data1");
    // The null argument is what Designer() later reads back as nullptr. Every manager-dependent
    // operation tested below runs in this state.
    Designer = new TVelFormDesigner(nullptr);
    // From here on the count is 1, which the reference-count test checks before and after taking a
    // second reference.
    Ref = TInterfaceRef<IDesigner>(Designer);
  }

  TForm* Stage = nullptr;
  TButton* Button = nullptr;
  TForm* Other = nullptr;
  TEdit* Edit = nullptr;
  TComponent* NonVisual = nullptr;
  TVelFormDesigner* Designer = nullptr;
  TInterfaceRef<IDesigner> Ref;
};

// The IVelFormDesigner view shares the IDesigner count. A second reference raises it to 2, and
// letting that reference go at the end of the block drops it back to 1.
TEST_F(FormDesigner, IsReferenceCountedAndOffersItsOwnInterface) {
  EXPECT_EQ(Designer->RefCount(), 1);
  // The dynamic_cast proves that the object behind IDesigner also implements IVelFormDesigner, so
  // one object serves both interfaces.
  auto* Vel = dynamic_cast<IVelFormDesigner*>(Ref.Get());
  ASSERT_NE(Vel, nullptr);
  {
    // Second lives only inside this block. Its destructor runs before the next check and gives the
    // count back.
    TInterfaceRef<IVelFormDesigner> Second(Vel);
    EXPECT_EQ(Designer->RefCount(), 2);
  }
  EXPECT_EQ(Designer->RefCount(), 1);
  EXPECT_EQ(Designer->Designer(), nullptr);
}

// With Form1 as the stage, a bare name is looked up among the stage's components without regard to
// case, so "BUTTON1" still finds Button1. A dotted name reaches a component of another form. A
// bare name that belongs only to another form, an empty name or an unknown name each give null.
TEST_F(FormDesigner, LooksUpAndNamesComponentsThroughItsStage) {
  Designer->SetDesignStage(Stage);
  EXPECT_EQ(Designer->GetDesignStage(), Stage);
  const std::pair<const char*, TComponent*> Lookups[] = {
      {"Button1", Button}, {"BUTTON1", Button}, {"Form2.Edit1", Edit},
      {"Edit1", nullptr},  {"", nullptr},       {"Nowhere", nullptr},
  };
  // GetObject must give the same answer as GetComponent for every name in the table.
  for (const auto& [Name, Expected] : Lookups) {
    EXPECT_EQ(Ref->GetComponent(Name), Expected) << Name;
    EXPECT_EQ(Ref->GetObject(Name), Expected) << Name;
  }
  // A component on the stage is named bare. One owned by another form carries its owner's name as
  // a prefix, as in "Form2.Edit1", and null gives an empty name.
  EXPECT_EQ(Ref->GetComponentName(Button), "Button1");
  EXPECT_EQ(Ref->GetComponentName(Edit), "Form2.Edit1");
  EXPECT_EQ(Ref->GetComponentName(nullptr), "");
  // GetObjectName stays empty even for a component that GetComponentName can name.
  EXPECT_EQ(Ref->GetObjectName(Button), "");
  // UniqueName appends the first unused number. Button1 is already on the stage, so "Button" gives
  // "Button2". Nothing is called Label yet, so "Label" gives "Label1".
  EXPECT_EQ(Ref->UniqueName("Button"), "Button2");
  EXPECT_EQ(Ref->UniqueName("Label"), "Label1");
}

// With no stage set, a bare name matches the application's components, such as the form Form2. A
// dotted name reaches inside them. A control's bare name finds nothing, and UniqueName("Button")
// starts at 1 because no stage Button1 is in scope.
TEST_F(FormDesigner, WithoutAStageNamesAreLookedUpAmongTheApplicationsComponents) {
  EXPECT_EQ(Designer->GetDesignStage(), nullptr);
  EXPECT_EQ(Ref->GetComponent("Form2"), Other);
  EXPECT_EQ(Ref->GetComponent("Form1.Button1"), Button);
  EXPECT_EQ(Ref->GetComponent("Button1"), nullptr);
  EXPECT_EQ(Ref->UniqueName("Button"), "Button1");
}

// After the stage is destroyed, the designer must report no stage. Lookups must then fail instead
// of going through the freed form.
TEST_F(FormDesigner, ForgetsADestroyedStage) {
  Designer->SetDesignStage(Stage);
  // Stage points to freed memory after this line, and this test does not use it again.
  delete Stage;
  EXPECT_EQ(Designer->GetDesignStage(), nullptr);
  EXPECT_EQ(Ref->GetComponent("Button1"), nullptr);
}

// These answers come back the same with no stage and no manager. None of them depends on the
// arguments given.
TEST_F(FormDesigner, ConstantAnswers) {
  EXPECT_TRUE(Ref->GetIsDormant());
  EXPECT_TRUE(Ref->CanPaste());
  EXPECT_FALSE(Ref->IsSourceReadOnly());
  EXPECT_FALSE(Ref->MethodExists("Button1Click"));
  EXPECT_FALSE(Ref->MethodFromAncestor(TMethod{}));
  EXPECT_FALSE(Ref->GetAncestorDesigner());
  EXPECT_EQ(Ref->GetIDEOptions(), nullptr);
  EXPECT_EQ(Ref->GetPrivateDirectory(), "");
  EXPECT_EQ(Ref->GetBaseRegKey(), "");
  EXPECT_EQ(Ref->GetMethodName(TMethod{}), "");
  EXPECT_FALSE(Ref->CreateMethod("Button1Click", nullptr));
  // The base executable path is the application's own ExeName, not an empty string like the other
  // path answers.
  EXPECT_EQ(Ref->GetPathAndBaseExeName(), Application()->ExeName());
  // Any point gives a zero range: {5, 7} comes back as {0, 0}.
  EXPECT_EQ(Ref->GetScrollRanges(TPoint{5, 7}), (TPoint{0, 0}));
  EXPECT_TRUE(Ref->GetShiftState().Empty());
  EXPECT_EQ(Ref->ModalEdit('a', nullptr), mrNone);
  EXPECT_EQ(Ref->GetActiveClassGroup(), nullptr);
  EXPECT_EQ(Ref->FindRootAncestor("TForm1"), nullptr);
  EXPECT_EQ(Ref->CreateCurrentComponent(Stage, TRect{0, 0, 10, 10}), nullptr);
  EXPECT_TRUE(Ref->IsComponentLinkable(Button));
}

// IsComponentHidden is true for controls, and the form itself counts as one. It is false for a
// plain TComponent and for null.
TEST_F(FormDesigner, OnlyControlsAreHidden) {
  EXPECT_TRUE(Ref->IsComponentHidden(Button));
  EXPECT_TRUE(Ref->IsComponentHidden(Stage));
  EXPECT_FALSE(Ref->IsComponentHidden(NonVisual));
  EXPECT_FALSE(Ref->IsComponentHidden(nullptr));
}

TEST_F(FormDesigner, CallbacksAreNeverCalledAndOutParametersStay) {
  int Calls = 0;
  // One counter is shared by every enumeration call below, so a single check at the end proves
  // none of them fired.
  const TGetStrProc Count = [&](const std::string&) { ++Calls; };
  Ref->GetMethods(nullptr, Count);
  Ref->GetComponentNames(nullptr, Count);
  Ref->GetObjectNames(nullptr, Count);
  // GetProjectModules gets its own lambda but still bumps the same counter.
  Ref->GetProjectModules([&](const std::string&) { ++Calls; });
  EXPECT_EQ(Calls, 0);
  // Each out string starts with a distinct letter. If the concatenation is still "abc", none of
  // the three was written.
  std::string Impl = "a", Intf = "b", FormFile = "c";
  Ref->ModuleFileNames(Impl, Intf, FormFile);
  EXPECT_EQ(Impl + Intf + FormFile, "abc");
}

// Even with a stage set, having no manager means no selection, no root and no new components.
// Every selection or edit call returns without touching the stage's components.
TEST_F(FormDesigner, WithoutAManagerSelectionAndCreationDoNothing) {
  Designer->SetDesignStage(Stage);
  auto* Selections = new TDesignerSelections();
  // List holds the only reference to Selections, so the object goes away with List at the end of
  // the test.
  TInterfaceRef<IDesignerSelections> List(Selections);
  Ref->GetSelections(List.Get());
  EXPECT_EQ(List->Count(), 0);
  EXPECT_EQ(Ref->GetRoot(), nullptr);
  EXPECT_EQ(Ref->GetRootClassName(), "");
  EXPECT_EQ(Designer->GetSelectedComponent(), nullptr);
  EXPECT_EQ(Ref->CreateComponent(TButton::StaticClass(), Stage, 1, 2, 3, 4), nullptr);
  // The count is taken after the failed CreateComponent. The calls that follow are then measured
  // against the stage as it stands.
  const int Count = Stage->ComponentCount();
  Ref->SelectComponent(Button);
  Ref->DeleteSelection(true);
  Ref->CutSelection();
  Ref->ClearSelection();
  Ref->NoSelection();
  Ref->PasteSelection();
  Ref->Edit(Button);
  Designer->StartControlEmbedEdit();
  Designer->EndControlEmbedEdit();
  EXPECT_EQ(Stage->ComponentCount(), Count);
  // Button1 is still owned by the stage under its name, so neither DeleteSelection nor
  // CutSelection removed it.
  EXPECT_EQ(Stage->FindComponent("Button1"), Button);
}

}  // namespace

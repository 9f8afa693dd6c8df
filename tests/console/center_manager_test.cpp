// The design center with a real design manager: enabled state and dirty state
// across both, the popup menu, deletion with a design stage, the test for the
// library's own design components, and the run-time designer on a manager.
#include <gtest/gtest.h>

#include "support/console_fixture.h"
#include "velstudio/console/design_actions.h"
#include "velstudio/console/design_center.h"
#include "velstudio/console/designintf_impls.h"
#include "velstudio/console/popup_menu.h"
#include "velstudio/console/wyn_designintf_impls.h"
#include "velstudio/designer/manager.h"
#include "velstudio/designer/sizer.h"
#include "velstudio/designer/stage.h"
#include "velstudio/platform/controls/clipbrd.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/stdctrls.h"

using namespace vel::platform;
using namespace vel;

namespace {

using Components = std::vector<TComponent*>;

// A bare component class with no code of its own, registered so that the editor below can be bound
// to it alone.
class TEditTarget : public TComponent {
  VEL_CLASS(TEditTarget, TComponent)
  using TComponent::TComponent;
};
VEL_IMPLEMENT_CLASS(TEditTarget, "Tests");

// The components the editor below was run on, and whether it had a designer.
std::vector<std::pair<TComponent*, bool>>& Edited() {
  // A function-local static, so it outlives every test; the test using it clears it first.
  static std::vector<std::pair<TComponent*, bool>> Log;
  return Log;
}

class TEditRecorder : public TComponentEditor {
  VEL_CLASS(TEditRecorder, TComponentEditor)
  using TComponentEditor::TComponentEditor;
  // Records the component being edited and whether the editor was given a designer.
  void Edit() override { Edited().emplace_back(Component(), Designer() != nullptr); }
};
VEL_IMPLEMENT_CLASS(TEditRecorder, "Tests");

// Fixture with a real manager: ConsoleFixture supplies the Form, Center, Tree, Inspector and
// Pallete; SetUp adds a panel Stage1 at (10, 10), 300 by 200, as the manager's design stage and
// switches designing on. The center is left unattached, so each test chooses when to attach it.
class CenterWithManager : public ConsoleFixture {
 protected:
  void SetUp() override {
    ConsoleFixture::SetUp();
    Stage = Named<TPanel>(Form, "Stage1", Form);
    Stage->SetBounds(10, 10, 300, 200);
    Manager = new TVelDesignManager(Form);
    Manager->SetDesignStage(Stage);
    Manager->SetIsDesigning(true);
  }
  TPanel* Stage = nullptr;
  TVelDesignManager* Manager = nullptr;
};

TEST_F(CenterWithManager, AttachingHandsTheManagerTheCenter) {
  // Attaching links the two both ways and gives the center the manager's stage; detaching undoes
  // all three.
  Center->SetDesignManager(Manager);
  EXPECT_EQ(Center->DesignManager(), Manager);
  EXPECT_EQ(Manager->ConsoleCenter(), Center);
  EXPECT_EQ(Center->GetDesignStage(), Stage);
  Center->SetDesignManager(nullptr);
  EXPECT_EQ(Manager->ConsoleCenter(), nullptr);
  EXPECT_EQ(Center->GetDesignStage(), nullptr);
}

TEST_F(CenterWithManager, PersistEnabledDecidesWhichSideWinsOnAttaching) {
  // With PersistEnabled the center's own value wins and is written to the manager; without it the
  // center takes the manager's value. Each row gives Persist, the center's value, the manager's
  // value and the value both end with.
  const struct {
    bool Persist, CenterEnabled, ManagerEnabled, Expected;
  } Cases[] = {
      {true, false, true, false},
      {true, true, false, true},
      {false, false, true, true},
      {false, true, false, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Persist << C.CenterEnabled << C.ManagerEnabled);
    // Detach first, so that each case's values are set apart and the attach alone decides.
    Center->SetDesignManager(nullptr);
    Center->SetPersistEnabled(C.Persist);
    Center->SetEnabled(C.CenterEnabled);
    Manager->SetEnabled(C.ManagerEnabled);
    Center->SetDesignManager(Manager);
    EXPECT_EQ(Center->Enabled(), C.Expected);
    EXPECT_EQ(Manager->Enabled(), C.Expected);
  }
  // Once attached, writing the center's Enabled reaches the manager.
  Center->SetEnabled(false);
  EXPECT_FALSE(Manager->Enabled());
  Center->SetEnabled(true);
  EXPECT_TRUE(Manager->Enabled());
}

TEST_F(CenterWithManager, ADestroyedManagerIsForgotten) {
  Center->SetDesignManager(Manager);
  // The center learns of the deletion and drops both the manager and its stage; Refresh and
  // SetDirty then run with no manager attached, and the test only requires that they return.
  delete Manager;
  EXPECT_EQ(Center->DesignManager(), nullptr);
  EXPECT_EQ(Center->GetDesignStage(), nullptr);
  Center->Refresh();
  Center->SetDirty(true);
}

TEST_F(CenterWithManager, ADestroyedCenterIsForgottenByTheManager) {
  Center->SetDesignManager(Manager);
  // The manager learns of the center's deletion likewise.
  delete Center;
  EXPECT_EQ(Manager->ConsoleCenter(), nullptr);
}

TEST_F(CenterWithManager, TheManagersDirtyFlagCountsAndIsSet) {
  Center->SetDesignManager(Manager);
  Center->SetObjInspector(Inspector);
  // Both sides start clean. The center reads as dirty as soon as the manager is; setting the
  // center's flag writes it to the manager and to the inspector.
  Manager->SetDirty(false);
  Inspector->SetDirty(false);
  EXPECT_FALSE(Center->Dirty());
  Manager->SetDirty(true);
  EXPECT_TRUE(Center->Dirty());
  Center->SetDirty(false);
  EXPECT_FALSE(Manager->Dirty());
  EXPECT_FALSE(Center->Dirty());
  Center->SetDirty(true);
  EXPECT_TRUE(Manager->Dirty());
  EXPECT_TRUE(Inspector->Dirty());
}

TEST_F(CenterWithManager, StageMouseMoveIsTheManagersHandler) {
  Center->SetDesignManager(Manager);
  int Calls = 0;
  // The handler given to the center is installed on the manager, so one call from the manager
  // reaches it once; reading it back from the center yields a set handler.
  Center->SetOnStageMouseMove([&](TObject*, TShiftState, int, int) { ++Calls; });
  ASSERT_TRUE(Manager->OnStageMouseMove);
  Manager->OnStageMouseMove(Stage, TShiftState{}, 1, 2);
  EXPECT_EQ(Calls, 1);
  EXPECT_TRUE(Center->OnStageMouseMove());
}

TEST_F(CenterWithManager, ThePopupMenuIsInstalledOnTheManagerAndTheTreeView) {
  auto* Menu = new TVelDesignCompPopupMenu(Form);
  Center->SetCompTreeView(Tree);
  Center->SetDesignManager(Manager);
  // The menu goes to both the manager and the tree view; setting nullptr removes it from both.
  Center->SetDesignPopupMenu(Menu);
  EXPECT_EQ(Manager->DesignPopupMenu(), Menu);
  EXPECT_EQ(Tree->PopupMenu(), Menu);
  Center->SetDesignPopupMenu(nullptr);
  EXPECT_EQ(Manager->DesignPopupMenu(), nullptr);
  EXPECT_EQ(Tree->PopupMenu(), nullptr);
}

TEST_F(CenterWithManager, AttachingTheManagerShowsTheStageInTheInspector) {
  Center->SetObjInspector(Inspector);
  Center->SetDesignManager(Manager);
  // With nothing selected in the center, attaching puts the stage into the inspector.
  EXPECT_EQ(Items(Inspector->GetActiveComponents()), Components{Stage});
}

TEST_F(CenterWithManager, DeletingNeverDestroysTheStageAndLeavesItSelected) {
  Center->SetDesignManager(Manager);
  Center->SetObjInspector(Inspector);
  // Runs with and without the stage in the selection; the same names are reused because the
  // previous round deleted them. Child sits inside Panel and is listed before its parent.
  for (bool WithStage : {true, false}) {
    SCOPED_TRACE(WithStage);
    auto* Button = Named<TButton>(Stage, "Button1", Stage);
    auto* Panel = Named<TPanel>(Stage, "Panel1", Stage);
    auto* Child = Named<TButton>(Stage, "Child1", Panel);
    if (WithStage)
      Fill(Center->SelCompList(), {Child, Stage, Button, Panel});
    else
      Fill(Center->SelCompList(), {Child, Button, Panel});
    Center->DelSelCtrls();
    EXPECT_EQ(Stage->FindComponent("Button1"), nullptr);
    EXPECT_EQ(Stage->FindComponent("Panel1"), nullptr);
    EXPECT_EQ(Stage->FindComponent("Child1"), nullptr);
    // Either way the stage survives and ends as the only selection, in the center and in the
    // inspector.
    EXPECT_EQ(Items(Center->SelCompList()), Components{Stage});
    EXPECT_EQ(Items(Inspector->GetActiveComponents()), Components{Stage});
  }
}

TEST_F(CenterWithManager, TheCommonSelectionReachesTheManager) {
  Center->SetDesignManager(Manager);
  auto* Button = Named<TButton>(Stage, "Button1", Stage);
  Fill(Center->SelCompList(), {Button});
  // ConsoleCompListChanged carries the center's list to the manager; DesignerSelCompChanged below
  // carries the manager's back, refilling the cleared center list.
  Center->ConsoleCompListChanged();
  EXPECT_EQ(Items(Manager->SelectedComps()), Components{Button});
  // And the manager's selection comes back through the relay.
  Center->SelCompList()->Clear();
  Center->DesignerSelCompChanged();
  EXPECT_EQ(Items(Center->SelCompList()), Components{Button});
}

TEST_F(CenterWithManager, IsVelDesignCtrlKnowsTheLibrarysOwnDesignComponents) {
  auto* Sizer = new TVelSizer(Form);
  auto* StageSizer = new TVelStageSizer(Form);
  auto* Band = new TVelRubberBand(Form);
  auto* Menu = new TVelDesignCompPopupMenu(Form);
  auto* MenuEx = new TVelDesignCompPopupMenuEx(Form);
  auto* DefMenu = new TVelDefDesignCompPopupMenu(Form);
  auto* PlainMenu = new TPopupMenu(Form);
  auto* Copy = new TVelDesignEditCopy(Form);
  auto* Scale = new TVelDesignSelCtrlPositionScale(Form);
  auto* PlainAction = new TAction(Form);
  auto* Button = Named<TButton>(Stage, "Button1", Stage);
  // True for the library's design-time parts: sizers, rubber band, manager, center, its popup
  // menus, its design actions and the tree view; false for the inspector, the palette, a plain
  // menu or action, and the designed button, the stage and the form.
  const std::pair<TComponent*, bool> Cases[] = {
      {Sizer, true},    {StageSizer, true}, {Band, true},         {Manager, true}, {Center, true}, {Menu, true},
      {MenuEx, true},   {DefMenu, true},    {Copy, true},         {Scale, true},   {Tree, true},   {Inspector, false},
      {Pallete, false}, {PlainMenu, false}, {PlainAction, false}, {Button, false}, {Stage, false}, {Form, false},
  };
  for (const auto& [Component, Expected] : Cases)
    EXPECT_EQ(IsVelDesignCtrl(Component), Expected) << Component->ClassName();
}

// Fixture with the center attached and a TVelFormDesigner working on the manager, held through an
// interface reference.
class DesignerOnManager : public CenterWithManager {
 protected:
  void SetUp() override {
    CenterWithManager::SetUp();
    Center->SetDesignManager(Manager);
    Designer = TInterfaceRef<IVelFormDesigner>(new TVelFormDesigner(Manager));
  }
  TInterfaceRef<IVelFormDesigner> Designer;
};

TEST_F(DesignerOnManager, CreatesAComponentOnTheStageUnderTheNextFreeName) {
  Named<TButton>(Stage, "Button1", Stage);
  // The arguments are class, parent, left, top, width and height. Button1 is taken, so the name is
  // Button2; the bounds run from (10, 20) to (10 + 75, 20 + 25) = (85, 45).
  TComponent* C = Designer->CreateComponent(TButton::StaticClass(), nullptr, 10, 20, 75, 25);
  auto* Button = dynamic_cast<TButton*>(C);
  ASSERT_NE(Button, nullptr);
  EXPECT_EQ(Button->Name(), "Button2");
  EXPECT_EQ(Button->Owner(), Stage);
  EXPECT_EQ(Button->Parent(), Stage);
  EXPECT_EQ(Button->BoundsRect(), (TRect{10, 20, 85, 45}));
  EXPECT_TRUE(Button->Visible());
  EXPECT_EQ(Designer->GetComponent("Button2"), Button);
}

TEST_F(DesignerOnManager, AnotherParentOnlyBecomesTheOwner) {
  auto* Holder = Named<TPanel>(Stage, "Panel1", Stage);
  // A parent other than the stage becomes only the owner; the control is still parented on the
  // stage.
  TComponent* C = Designer->CreateComponent(TLabel::StaticClass(), Holder, 1, 2, 30, 12);
  auto* Label = dynamic_cast<TLabel*>(C);
  ASSERT_NE(Label, nullptr);
  EXPECT_EQ(Label->Owner(), Holder);
  EXPECT_EQ(Label->Parent(), Stage);
  EXPECT_EQ(Label->Name(), "Label1");
}

TEST_F(DesignerOnManager, RootAndSelectedComponentComeFromTheManagersSelection) {
  auto* A = Named<TButton>(Stage, "Button1", Stage);
  auto* B = Named<TButton>(Stage, "Button2", Stage);
  TComponentList List(false);
  Fill(&List, {A, B});
  Manager->SetSelectedComps(&List);
  ASSERT_EQ(Items(Manager->SelectedComps()), (Components{A, B}));
  // The root is the first selected component, not the stage; with two selected there is no single
  // selected component.
  EXPECT_EQ(Designer->GetRoot(), A);
  EXPECT_EQ(Designer->GetRootClassName(), "TButton");
  EXPECT_EQ(Designer->GetSelectedComponent(), nullptr);
  // The raw object is handed straight to a TInterfaceRef, which holds it from then on.
  auto* Selections = new TDesignerSelections();
  TInterfaceRef<IDesignerSelections> Sel(Selections);
  // GetSelections fills the list in the manager's order.
  Designer->GetSelections(Sel.Get());
  ASSERT_EQ(Sel->Count(), 2);
  EXPECT_EQ(Sel->Get(0), A);
  EXPECT_EQ(Sel->Get(1), B);
  // With two selected controls embedded editing does not start.
  Designer->StartControlEmbedEdit();
  EXPECT_FALSE(Manager->EmbedEditing());
  // Refilling the same list with B alone gives a single selected component.
  Fill(&List, {B});
  Manager->SetSelectedComps(&List);
  EXPECT_EQ(Designer->GetSelectedComponent(), B);
  // Clearing the selection leaves the stage selected and every component in place.
  Designer->NoSelection();
  EXPECT_EQ(Items(Manager->SelectedComps()), Components{Stage});
  EXPECT_EQ(Stage->FindComponent("Button2"), B);
}

TEST_F(DesignerOnManager, EditRunsTheComponentEditorOfTheFirstSelectedComponent) {
  // The static initializer registers the editor only once, however often the test runs in one
  // process.
  static const bool Registered =
      (RegisterComponentEditor(TEditTarget::StaticClass(), ComponentEditorClass<TEditRecorder>()), true);
  (void)Registered;
  // The log is static, so entries from earlier runs are removed.
  Edited().clear();
  // Target1 has only the stage as owner and no parent control.
  auto* Target = Named<TEditTarget>(Stage, "Target1");
  TComponentList List(false);
  Fill(&List, {Target});
  Manager->SetSelectedComps(&List);
  Designer->Edit(nullptr);  // the argument is not used
  ASSERT_EQ(Edited().size(), 1u);
  EXPECT_EQ(Edited()[0].first, Target);
  // The editor ran with a designer.
  EXPECT_TRUE(Edited()[0].second);
}

TEST_F(DesignerOnManager, DeleteSelectionDeletesTheCentersSelectionExceptTheStage) {
  auto* A = Named<TButton>(Stage, "Button1", Stage);
  // DeleteSelection works on the center's list; the stage in it is kept and ends as the selection.
  Fill(Center->SelCompList(), {A, Stage});
  Designer->DeleteSelection(false);
  EXPECT_EQ(Stage->FindComponent("Button1"), nullptr);
  EXPECT_EQ(Items(Center->SelCompList()), Components{Stage});
}

TEST_F(DesignerOnManager, SelectComponentReplacesTheCentersSelectionQuietly) {
  auto* A = Named<TButton>(Stage, "Button1", Stage);
  auto* B = Named<TButton>(Stage, "Button2", Stage);
  Fill(Center->SelCompList(), {A});
  // The test checks only the center's list; nullptr empties it outright instead of falling back to
  // the stage.
  Designer->SelectComponent(B);
  EXPECT_EQ(Items(Center->SelCompList()), Components{B});
  Designer->SelectComponent(nullptr);
  EXPECT_EQ(Items(Center->SelCompList()), Components{});
}

TEST_F(DesignerOnManager, CopyAndCutSelectionGoThroughTheComponentClipboard) {
  auto* A = Named<TButton>(Stage, "Button1", Stage);
  auto* B = Named<TButton>(Stage, "Button2", Stage);
  Fill(Center->SelCompList(), {A});
  // The center's selection is handed to the manager, so both agree before copying.
  Center->ConsoleCompListChanged();
  ASSERT_EQ(Items(Manager->SelectedComps()), Components{A});
  Designer->CopySelection();
  EXPECT_NE(Clipboard()->AsText().find("object Button1: TButton"), std::string::npos);
  EXPECT_EQ(Stage->FindComponent("Button1"), A);
  EXPECT_TRUE(Designer->CanPaste());
  Designer->PasteSelection();  // does nothing at run time
  // A pasted copy of Button1 would take Button3, the next free name with Button1 and Button2
  // taken; its absence shows nothing was pasted.
  EXPECT_EQ(Stage->FindComponent("Button3"), nullptr);

  Fill(Center->SelCompList(), {B});
  Center->ConsoleCompListChanged();
  Designer->CutSelection();
  EXPECT_NE(Clipboard()->AsText().find("object Button2: TButton"), std::string::npos);
  // The cut replaces the clipboard: Button1's earlier copy is gone from it.
  EXPECT_EQ(Clipboard()->AsText().find("object Button1"), std::string::npos);
  EXPECT_EQ(Stage->FindComponent("Button2"), nullptr);
  EXPECT_EQ(Stage->FindComponent("Button1"), A);
  EXPECT_EQ(Items(Center->SelCompList()), Components{Stage});
}

TEST_F(DesignerOnManager, CutSelectionCopiesWhatItDeletes) {
  // An editor selects through the designer: the center's selection changes
  // quietly, the manager's stays until the next refresh. The cut must not
  // delete a component it did not copy.
  auto* A = Named<TButton>(Stage, "Button1", Stage);
  auto* B = Named<TButton>(Stage, "Button2", Stage);
  Fill(Center->SelCompList(), {A});
  Center->ConsoleCompListChanged();
  Designer->SelectComponent(B);
  // The manager still holds A while the center holds B; the checks below show the cut follows the
  // center.
  ASSERT_EQ(Items(Manager->SelectedComps()), Components{A});
  Designer->CutSelection();
  EXPECT_EQ(Stage->FindComponent("Button2"), nullptr);
  EXPECT_EQ(Stage->FindComponent("Button1"), A);
  EXPECT_NE(Clipboard()->AsText().find("object Button2: TButton"), std::string::npos);
  EXPECT_EQ(Clipboard()->AsText().find("object Button1"), std::string::npos);
}

TEST_F(DesignerOnManager, WithoutACenterTheManagersSelectionIsCutAndDeleted) {
  Center->SetDesignManager(nullptr);
  auto* A = Named<TButton>(Stage, "Button1", Stage);
  // After SelectControl and FillSelectedComps the manager's SelectedComps holds A, as asserted;
  // with no center, the cut takes that list.
  Manager->SelectControl(A, Point(0, 0), csmSelect, false, false);
  Manager->FillSelectedComps();
  ASSERT_EQ(Items(Manager->SelectedComps()), Components{A});
  Designer->CutSelection();
  EXPECT_NE(Clipboard()->AsText().find("object Button1: TButton"), std::string::npos);
  EXPECT_EQ(Stage->FindComponent("Button1"), nullptr);
}

TEST_F(DesignerOnManager, EmbeddedEditingOfTheSingleSelectedControlStartsAndEnds) {
  auto* Edit = Named<TEdit>(Stage, "Edit1", Stage);
  Edit->SetBounds(10, 10, 100, 24);
  Fill(Center->SelCompList(), {Edit});
  Center->ConsoleCompListChanged();
  ASSERT_EQ(Designer->GetSelectedComponent(), Edit);
  // With a single selected edit, embedded editing starts, and while it runs CanProxyInterceptMsgs
  // reads false.
  Designer->StartControlEmbedEdit();
  EXPECT_TRUE(Manager->EmbedEditing());
  EXPECT_FALSE(Manager->CanProxyInterceptMsgs());
  Designer->EndControlEmbedEdit();
  EXPECT_FALSE(Manager->EmbedEditing());
  // ClearSelection, like NoSelection, leaves the stage selected and every component in place.
  Designer->ClearSelection();
  EXPECT_EQ(Items(Manager->SelectedComps()), Components{Stage});
  EXPECT_EQ(Stage->FindComponent("Edit1"), Edit);
}

TEST_F(DesignerOnManager, TheLibrarysDesignerExtendsTheRunTimeDesigner) {
  // TVelFormDesigner derives from TWynDesigner; a plain TWynDesigner offers IDesigner but not
  // IVelFormDesigner.
  EXPECT_TRUE(TVelFormDesigner::StaticClass()->InheritsFrom(TWynDesigner::StaticClass()));
  TInterfaceRef<IDesigner> Plain(new TWynDesigner(Manager));
  EXPECT_EQ(dynamic_cast<IVelFormDesigner*>(Plain.Get()), nullptr);
  auto* A = Named<TButton>(Stage, "Button1", Stage);
  EXPECT_EQ(Plain->GetComponentName(A), "Button1");
  EXPECT_EQ(Plain->GetComponent("Button1"), A);
  // GetDesignStage is read through the class, so the interface pointer is cast to TObject and then
  // to TWynDesigner.
  EXPECT_EQ(static_cast<TWynDesigner*>(dynamic_cast<TObject*>(Plain.Get()))->GetDesignStage(), Stage);
  // One designer object serves both interfaces.
  EXPECT_EQ(dynamic_cast<IDesigner*>(Designer.Get()), static_cast<IDesigner*>(Designer.Get()));
}

}  // namespace

// The design center without a design manager: attaching and detaching the
// inspector, the tree view, the palette and the popup menu, the relays among
// them, the common selection and its commands, and the dirty state.
#include "velstudio/console/design_center.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/console_fixture.h"
#include "velstudio/console/VelDesignConsole.h"
#include "velstudio/console/popup_menu.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/rtl/stream.h"

using namespace vel::platform;
using namespace vel;

namespace {

using Strings = std::vector<std::string>;
using Components = std::vector<TComponent*>;

// The fixture adds nothing. Each test uses its Center, Inspector, Tree, Pallete and Form, the Log
// of element calls, and the Named, Fill and Items helpers.
class DesignCenter : public ConsoleFixture {};

// These are the defaults a fresh center must show: no element attached, a selection list that
// exists but is empty, enabled and persisting, a paste offset of 4 on each axis, not dirty, and
// neither a stage nor a palette class.
TEST_F(DesignCenter, StartsEmptyAndEnabled) {
  EXPECT_EQ(Center->DesignManager(), nullptr);
  EXPECT_EQ(Center->ObjInspector(), nullptr);
  EXPECT_EQ(Center->CompTreeView(), nullptr);
  EXPECT_EQ(Center->CompPalleteToolBar(), nullptr);
  EXPECT_EQ(Center->DesignPopupMenu(), nullptr);
  // This is an ASSERT rather than an EXPECT because the next line dereferences the list.
  ASSERT_NE(Center->SelCompList(), nullptr);
  EXPECT_EQ(Center->SelCompList()->Count(), 0);
  EXPECT_TRUE(Center->Enabled());
  EXPECT_TRUE(Center->PersistEnabled());
  EXPECT_EQ(Center->ClipPasteLeftOffset(), 4);
  EXPECT_EQ(Center->ClipPasteTopOffset(), 4);
  EXPECT_FALSE(Center->Dirty());
  EXPECT_EQ(Center->GetDesignStage(), nullptr);
  EXPECT_EQ(Center->GetPalleteSelectedClass(), nullptr);
}

// The order of attaching decides the log. The tree view goes first, so there is no other element
// yet to refresh. The inspector goes second, so the tree view is refreshed after it.
TEST_F(DesignCenter, AttachingAnElementHandsItTheCenterAndRefreshesTheOthers) {
  Center->SetCompTreeView(Tree);
  EXPECT_EQ(Tree->ConsoleCenter(), Center);
  EXPECT_EQ(Log, Strings{});  // the tree view alone: nothing else to refresh
  Center->SetObjInspector(Inspector);
  EXPECT_EQ(Inspector->ConsoleCenter(), Center);
  // The inspector takes the center's selection (and rebuilds its rows), then the tree view is refreshed.
  EXPECT_EQ(Log, (Strings{"inspector.active", "inspector.refresh", "tree.refresh"}));
  // The log is cleared so the checks below see only calls made by setting an element that is
  // already attached, and by re-attaching one.
  Log.clear();
  // The element already attached: nothing happens.
  Center->SetObjInspector(Inspector);
  Center->SetCompTreeView(Tree);
  EXPECT_EQ(Log, Strings{});
  // Re-attaching the tree view refreshes the inspector.
  Center->SetCompTreeView(nullptr);
  EXPECT_EQ(Tree->ConsoleCenter(), nullptr);
  Center->SetCompTreeView(Tree);
  EXPECT_EQ(Log, Strings{"inspector.refresh"});
}

// Both replacements are created with Form as owner, like the fixture's elements.
TEST_F(DesignCenter, ReplacingAnElementDetachesTheOldOne) {
  auto* Other = new TWynObjInspector(Form);
  auto* OtherTree = new TVelCompTreeView(Form);
  Center->SetObjInspector(Inspector);
  Center->SetCompTreeView(Tree);
  Center->SetObjInspector(Other);
  Center->SetCompTreeView(OtherTree);
  EXPECT_EQ(Inspector->ConsoleCenter(), nullptr);
  EXPECT_EQ(Tree->ConsoleCenter(), nullptr);
  EXPECT_EQ(Other->ConsoleCenter(), Center);
  EXPECT_EQ(OtherTree->ConsoleCenter(), Center);
  // A detached element no longer counts for the dirty state.
  Inspector->SetDirty(true);
  EXPECT_FALSE(Center->Dirty());
}

// Each element is deleted on its own, and the center's matching getter must read null right after.
// The calls below would touch freed elements if the center kept any pointer.
TEST_F(DesignCenter, TheCenterForgetsEveryDestroyedElement) {
  auto* Menu = new TVelDesignCompPopupMenu(Form);
  Center->SetObjInspector(Inspector);
  Center->SetCompTreeView(Tree);
  Center->SetCompPalleteToolBar(Pallete);
  Center->SetDesignPopupMenu(Menu);
  delete Inspector;
  EXPECT_EQ(Center->ObjInspector(), nullptr);
  delete Tree;
  EXPECT_EQ(Center->CompTreeView(), nullptr);
  delete Pallete;
  EXPECT_EQ(Center->CompPalleteToolBar(), nullptr);
  delete Menu;
  EXPECT_EQ(Center->DesignPopupMenu(), nullptr);
  // The center goes on working with nothing attached.
  Center->Refresh();
  Center->DesignerSelCompChanged();
  // DynCompCreated is given a null component with no palette attached, and must still return
  // normally.
  Center->DynCompCreated(nullptr);
  EXPECT_EQ(Center->GetPalleteSelectedClass(), nullptr);
  EXPECT_FALSE(Center->Dirty());
}

// Deleting the center must clear every back reference it had handed out, including the menu's
// selection pointer.
TEST_F(DesignCenter, ElementsForgetADestroyedCenter) {
  auto* Menu = new TVelDesignCompPopupMenu(Form);
  Center->SetObjInspector(Inspector);
  Center->SetCompTreeView(Tree);
  Center->SetDesignPopupMenu(Menu);
  delete Center;
  EXPECT_EQ(Inspector->ConsoleCenter(), nullptr);
  EXPECT_EQ(Tree->ConsoleCenter(), nullptr);
  EXPECT_EQ(Menu->ConsoleCenter(), nullptr);
  EXPECT_EQ(Menu->GetSelComps(), nullptr);
}

// Form owns the center, every element and the selected Comp1, so deleting it destroys them all in
// one pass. The test has no checks of its own and relies on the sanitizers, as the comment on its
// last line says.
TEST_F(DesignCenter, DestroyingTheCommonOwnerTearsEverythingDown) {
  auto* Menu = new TVelDesignCompPopupMenu(Form);
  Center->SetObjInspector(Inspector);
  Center->SetCompTreeView(Tree);
  Center->SetCompPalleteToolBar(Pallete);
  Center->SetDesignPopupMenu(Menu);
  Center->SelCompList()->Add(Named(Form, "Comp1"));
  delete Form;  // under the sanitizers: no use of a destroyed element, no leak
}

// A destroyed component leaves the selection list, and the survivors keep their order.
TEST_F(DesignCenter, TheSelectionDropsDestroyedComponents) {
  auto* A = Named(Form, "A1");
  auto* B = Named(Form, "B1");
  Fill(Center->SelCompList(), {A, B});
  delete A;
  EXPECT_EQ(Items(Center->SelCompList()), Components{B});
}

// The copy goes into the center's own list, so the pointers differ, and nothing is relayed, so the
// log stays empty. Passing null empties the selection instead of replacing the list.
TEST_F(DesignCenter, SetSelCompListCopiesWithoutTellingAnybody) {
  Center->SetObjInspector(Inspector);
  Center->SetCompTreeView(Tree);
  Log.clear();
  TComponentList List(false);
  auto* A = Named(Form, "A1");
  Fill(&List, {A});
  Center->SetSelCompList(&List);
  EXPECT_EQ(Items(Center->SelCompList()), Components{A});
  EXPECT_NE(Center->SelCompList(), &List);
  EXPECT_EQ(Log, Strings{});
  Center->SetSelCompList(nullptr);
  EXPECT_EQ(Items(Center->SelCompList()), Components{});
}

// The four rows of the table cover every pair of inspector and tree flags. The expected value is
// true whenever either flag is set.
TEST_F(DesignCenter, DirtyIsTheOrOfTheAttachedElementsAndSettingItSetsThemAll) {
  Center->SetDirty(true);  // nothing attached: nothing to be dirty
  EXPECT_FALSE(Center->Dirty());
  Center->SetObjInspector(Inspector);
  Center->SetCompTreeView(Tree);
  const struct {
    bool InspectorDirty, TreeDirty, Expected;
  } Cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
  for (const auto& C : Cases) {
    Inspector->SetDirty(C.InspectorDirty);
    Tree->SetDirty(C.TreeDirty);
    // On failure, the streamed flags show which row broke.
    EXPECT_EQ(Center->Dirty(), C.Expected) << C.InspectorDirty << C.TreeDirty;
  }
  // SetDirty is pushed down to both attached elements, in both directions.
  Center->SetDirty(false);
  EXPECT_FALSE(Inspector->Dirty());
  EXPECT_FALSE(Tree->Dirty());
  EXPECT_FALSE(Center->Dirty());
  Center->SetDirty(true);
  EXPECT_TRUE(Inspector->Dirty());
  EXPECT_TRUE(Tree->Dirty());
}

// Refresh handles the tree view first, then the inspector. The inspector's two refreshes come from
// the rebuild that follows handing it the selection, and then from the explicit refresh.
TEST_F(DesignCenter, RefreshHandsTheSelectionToEachElementThenRefreshesIt) {
  Center->SetObjInspector(Inspector);
  Center->SetCompTreeView(Tree);
  auto* A = Named(Form, "A1");
  Fill(Center->SelCompList(), {A});
  Log.clear();
  Center->Refresh();
  // The inspector rebuilds its rows for the new selection, then as told.
  EXPECT_EQ(Log,
            (Strings{"tree.select", "tree.refresh", "inspector.active", "inspector.refresh", "inspector.refresh"}));
  EXPECT_EQ(Items(Tree->SelectedComps()), Components{A});
  EXPECT_EQ(Items(Inspector->GetActiveComponents()), Components{A});
}

TEST_F(DesignCenter, RefreshAllExceptLeavesOutTheNamedElements) {
  Center->SetObjInspector(Inspector);
  Center->SetCompTreeView(Tree);
  // Each case pairs an exclusion set with the refreshes left over. deDesignManager in the last
  // case adds nothing because no manager is attached.
  const std::pair<TDesignElements, Strings> Cases[] = {
      {{}, {"tree.refresh", "inspector.refresh"}},
      {{deCompTreeView}, {"inspector.refresh"}},
      {{deObjInspector}, {"tree.refresh"}},
      {{deObjInspector, deCompTreeView, deDesignManager}, {}},
  };
  for (const auto& [Except, Expected] : Cases) {
    Log.clear();
    Center->RefreshAllExcept(Except);
    EXPECT_EQ(Log, Expected);
  }
}

// A change of selection on the stage reaches the inspector before the tree view. The tree view is
// only re-selected, not refreshed. OnCompsChange fires last, with the center as Sender.
TEST_F(DesignCenter, StageSelectionChangeReachesInspectorAndTreeBeforeTheEvent) {
  Center->SetObjInspector(Inspector);
  Center->SetCompTreeView(Tree);
  auto* A = Named(Form, "A1");
  Fill(Center->SelCompList(), {A});
  Log.clear();
  Center->OnCompsChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Center);
    Log.push_back("OnCompsChange");
  };
  Center->DesignerSelCompChanged();
  EXPECT_EQ(Log, (Strings{"inspector.active", "inspector.refresh", "tree.select", "OnCompsChange"}));
  EXPECT_EQ(Items(Inspector->GetActiveComponents()), Components{A});
  EXPECT_EQ(Items(Tree->SelectedComps()), Components{A});
}

// The tree's order (B then A) is kept in both the center and the inspector. The tree view is not
// told back, and OnCompsChange stays silent.
TEST_F(DesignCenter, TreeSelectionChangeBecomesTheCommonSelectionWithoutTheEvent) {
  Center->SetObjInspector(Inspector);
  Center->SetCompTreeView(Tree);
  auto* A = Named(Form, "A1");
  auto* B = Named(Form, "B1");
  TComponentList List(false);
  Fill(&List, {B, A});
  Tree->SetSelectedComps(&List);
  Log.clear();
  Center->OnCompsChange = [&](TObject*) { Log.push_back("OnCompsChange"); };
  Center->CompTreeSelCompChanged();
  EXPECT_EQ(Items(Center->SelCompList()), (Components{B, A}));
  EXPECT_EQ(Items(Inspector->GetActiveComponents()), (Components{B, A}));
  EXPECT_EQ(Log, (Strings{"inspector.active", "inspector.refresh"}));
}

// Without a tree view, an inserted component leaves the selection as it was.
TEST_F(DesignCenter, AnInsertedComponentBecomesTheSelectionOnlyWithATreeView) {
  auto* Old = Named(Form, "Old1");
  auto* New = Named(Form, "New1");
  Center->SetObjInspector(Inspector);
  Fill(Center->SelCompList(), {Old});
  Center->DesignStageCompsModified(New, opInsert);
  EXPECT_EQ(Items(Center->SelCompList()), Components{Old});

  Center->SetCompTreeView(Tree);
  Log.clear();
  // Removal never changes the selection, even with a tree view, and it calls no element.
  Center->DesignStageCompsModified(New, opRemove);
  EXPECT_EQ(Items(Center->SelCompList()), Components{Old});
  EXPECT_EQ(Log, Strings{});
  // With a tree view, insertion replaces the whole selection with the new component. The tree view
  // is refreshed before the selection is handed out.
  Center->DesignStageCompsModified(New, opInsert);
  EXPECT_EQ(Items(Center->SelCompList()), Components{New});
  EXPECT_EQ(Items(Tree->SelectedComps()), Components{New});
  EXPECT_EQ(Items(Inspector->GetActiveComponents()), Components{New});
  EXPECT_EQ(Log, (Strings{"tree.refresh", "tree.select", "inspector.active", "inspector.refresh"}));
}

// Three relays are checked. A move updates the inspector's values and then fires OnControlsMoved.
// A property change only fires its event. A rename in the tree only refreshes the inspector.
TEST_F(DesignCenter, MovesPropertyChangesAndRenamesAreRelayed) {
  Center->SetObjInspector(Inspector);
  Log.clear();
  Center->OnControlsMoved = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Center);
    Log.push_back("OnControlsMoved");
  };
  Center->OnInspectorPropChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Center);
    Log.push_back("OnInspectorPropChange");
  };
  Center->DesignerSelCompMoved();
  EXPECT_EQ(Log, (Strings{"inspector.values", "OnControlsMoved"}));
  Log.clear();
  Center->InspectorPropChanged();
  EXPECT_EQ(Log, Strings{"OnInspectorPropChange"});
  Log.clear();
  Center->CompTreeNodeNameChanged();
  EXPECT_EQ(Log, Strings{"inspector.refresh"});
}

// Classes is a local list holding one class, TButton. The palette owns no components before any
// click.
TEST_F(DesignCenter, ThePaletteArmsTheClassAndIsReleasedAfterAnInsertion) {
  TVelDesignClassList Classes;
  Classes.AddClass(TButton::StaticClass());
  Pallete->SetParent(Form);
  Pallete->SetClassList(&Classes);
  Center->SetCompPalleteToolBar(Pallete);
  EXPECT_EQ(Pallete->ComponentCount(), 0);
  EXPECT_EQ(Center->GetPalleteSelectedClass(), nullptr);
  ClickPaletteButton(Pallete, TButton::StaticClass());
  EXPECT_EQ(Center->GetPalleteSelectedClass(), TButton::StaticClass());
  auto* Inserted = Named(Form, "Button1");
  int Fired = 0;
  // The handler must run exactly once, with the inserted component, and the palette must already
  // be disarmed when it runs.
  Center->AfterDynInsComponent = [&](TObject* Sender, TComponent* Component) {
    ++Fired;
    EXPECT_EQ(Sender, Center);
    EXPECT_EQ(Component, Inserted);
    EXPECT_EQ(Pallete->GetCurrClass(), nullptr);  // released before the event
  };
  Center->DynCompCreated(Inserted);
  EXPECT_EQ(Fired, 1);
  EXPECT_EQ(Center->GetPalleteSelectedClass(), nullptr);
  // The palette is detached from Classes here because Classes is a local that ends with the test
  // while the palette lives on in Form.
  Pallete->SetClassList(nullptr);
}

// Panel and Outer are children of Form, Inner is a child of Panel, and Data1 is not a control. In
// the cases, true for DeselectUnsiblingControl drops non-controls. Outer keeps its sibling Panel
// but loses Inner, whose parent differs. Inner has no sibling in the selection, so only it and the
// non-control remain.
TEST_F(DesignCenter, SelectionTrimming) {
  auto* Panel = Named<TPanel>(Form, "Panel1", Form);
  auto* Inner = Named<TButton>(Form, "Inner1", Panel);
  auto* Outer = Named<TButton>(Form, "Outer1", Form);
  auto* NonVisual = Named(Form, "Data1");
  const struct {
    const char* Name;
    std::function<void()> Trim;
    Components Expected;
  } Cases[] = {
      {"DeselectComponent", [&] { Center->DeselectComponent(); }, {Panel, Inner, Outer}},
      {"DeselectControl", [&] { Center->DeselectControl(); }, {NonVisual}},
      {"DeselectUnsibling with non-controls", [&] { Center->DeselectUnsiblingControl(Outer, true); }, {Panel, Outer}},
      {"DeselectUnsibling keeping non-controls",
       [&] { Center->DeselectUnsiblingControl(Inner, false); },
       {Inner, NonVisual}},
  };
  Center->SetObjInspector(Inspector);
  Center->SetCompTreeView(Tree);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The list is refilled before each case because the previous trim changed it.
    Fill(Center->SelCompList(), {Panel, Inner, NonVisual, Outer});
    C.Trim();
    EXPECT_EQ(Items(Center->SelCompList()), C.Expected);
    // The trimmed list goes to the tree view and the inspector.
    EXPECT_EQ(Items(Tree->SelectedComps()), C.Expected);
    EXPECT_EQ(Items(Inspector->GetActiveComponents()), C.Expected);
  }
}

// Child is owned by Panel, so deleting one can destroy the other. Both orders must delete each
// once and leave Kept alone.
TEST_F(DesignCenter, DeletingDestroysTheSelectedComponentsInAnyOrder) {
  // A container and its child, in both orders.
  for (bool ChildFirst : {false, true}) {
    SCOPED_TRACE(ChildFirst);
    auto* Panel = Named<TPanel>(Form, "Panel1", Form);
    auto* Child = Named<TButton>(Panel, "Child1", Panel);
    auto* Other = Named(Form, "Data1");
    auto* Kept = Named<TButton>(Form, "Kept1", Form);
    if (ChildFirst)
      Fill(Center->SelCompList(), {Child, Other, Panel});
    else
      Fill(Center->SelCompList(), {Panel, Other, Child});
    // On the second pass this is an attach of the same inspector, which changes nothing.
    Center->SetObjInspector(Inspector);
    Center->DelSelCtrls();
    EXPECT_EQ(Form->FindComponent("Panel1"), nullptr);
    EXPECT_EQ(Form->FindComponent("Data1"), nullptr);
    EXPECT_EQ(Form->FindComponent("Kept1"), Kept);
    EXPECT_EQ(Items(Center->SelCompList()), Components{});  // no stage to fall back to
    EXPECT_EQ(Items(Inspector->GetActiveComponents()), Components{});
    // Kept is freed so the next pass can create Kept1 again without a name clash in Form.
    delete Kept;
  }
}

// Form holds the center, and the center is itself in the selection. Only A may be destroyed, and
// both stay selected.
TEST_F(DesignCenter, DeletingNeverDestroysTheCenterOrWhatHoldsIt) {
  auto* A = Named(Form, "A1");
  Fill(Center->SelCompList(), {Form, Center, A});
  Center->DelSelCtrls();
  EXPECT_EQ(Form->FindComponent("A1"), nullptr);
  EXPECT_EQ(Items(Center->SelCompList()), (Components{Form, Center}));
}

// A component whose destruction runs the application's code.
class TGoneHook : public TComponent {
 public:
  using TComponent::TComponent;
  // OnGone is called from the destructor when it is set.
  std::function<void()> OnGone;
  ~TGoneHook() override {
    if (OnGone) OnGone();
  }
};

// DelSelCtrls walks the selection from its last entry. C goes first, then B, whose hook destroys
// the center, and A is never reached.
TEST_F(DesignCenter, DeletingStopsWhenADeletedComponentEndsTheCenter) {
  auto* A = Named(Form, "A1");
  auto* B = new TGoneHook(Form);
  B->SetName("B1");
  auto* C = Named(Form, "C1");
  // The hook sets the fixture's Center to null after deleting it, so nothing later sees the freed
  // pointer.
  B->OnGone = [this] {
    delete Center;
    Center = nullptr;
  };
  Fill(Center->SelCompList(), {A, B, C});
  Center->DelSelCtrls();
  // Deleted from the last: the center ends with B, and A is left.
  EXPECT_EQ(Form->FindComponent("C1"), nullptr);
  EXPECT_EQ(Form->FindComponent("B1"), nullptr);
  EXPECT_EQ(Form->FindComponent("A1"), A);
}

// A plain TPopupMenu has no ConsoleCenter, so it is only installed on the tree view. The design
// menu also gets the back reference. Setting null clears both the menu and its back reference.
TEST_F(DesignCenter, APlainPopupMenuIsInstalledWithoutBackReference) {
  auto* Plain = new TPopupMenu(Form);
  auto* Design = new TVelDesignCompPopupMenu(Form);
  Center->SetCompTreeView(Tree);
  Center->SetDesignPopupMenu(Plain);
  EXPECT_EQ(Tree->PopupMenu(), Plain);
  Center->SetDesignPopupMenu(Design);
  EXPECT_EQ(Tree->PopupMenu(), Design);
  EXPECT_EQ(Design->ConsoleCenter(), Center);
  Center->SetDesignPopupMenu(nullptr);
  EXPECT_EQ(Tree->PopupMenu(), nullptr);
  EXPECT_EQ(Design->ConsoleCenter(), nullptr);
  EXPECT_EQ(Center->DesignPopupMenu(), nullptr);
}

TEST_F(DesignCenter, EnabledAndStageMouseMoveWithoutAManager) {
  Center->SetEnabled(false);
  EXPECT_FALSE(Center->Enabled());
  Center->SetEnabled(true);
  EXPECT_TRUE(Center->Enabled());
  // Without a manager the handler has nowhere to go and is lost.
  Center->SetOnStageMouseMove([](TObject*, TShiftState, int, int) {});
  EXPECT_FALSE(Center->OnStageMouseMove());
}

// This is a round trip through a stream. Names let the references be written, and the controls are
// parented to Form. Three settings are changed from their defaults, while the top offset stays at
// 4.
TEST_F(DesignCenter, AFormWithACenterReadsBackWithItsElementsAttached) {
  auto* Menu = new TVelDesignCompPopupMenu(Form);
  Menu->SetName("Menu1");
  Center->SetName("Center1");
  Inspector->SetName("Inspector1");
  Tree->SetName("Tree1");
  Pallete->SetName("Pallete1");
  // The casts give the initializer list a single element type, TControl*.
  for (TControl* C : {static_cast<TControl*>(Inspector), static_cast<TControl*>(Tree), static_cast<TControl*>(Pallete)})
    C->SetParent(Form);
  Center->SetObjInspector(Inspector);
  Center->SetCompTreeView(Tree);
  Center->SetCompPalleteToolBar(Pallete);
  Center->SetDesignPopupMenu(Menu);
  Center->SetPersistEnabled(false);
  Center->SetEnabled(false);
  Center->SetClipPasteLeftOffset(7);
  TMemoryStream Stream;
  Stream.WriteComponent(Form);
  delete Form;
  // Form is nulled after its deletion so the fixture does not hold the freed pointer.
  Form = nullptr;

  Stream.SetPosition(0);
  auto* Copy = new TForm(Application());
  Stream.ReadComponent(Copy);
  auto* C = dynamic_cast<TVelDesignCenter*>(Copy->FindComponent("Center1"));
  ASSERT_NE(C, nullptr);
  auto* I = dynamic_cast<TWynObjInspector*>(Copy->FindComponent("Inspector1"));
  auto* T = dynamic_cast<TVelCompTreeView*>(Copy->FindComponent("Tree1"));
  auto* P = dynamic_cast<TVelCompPalleteToolBar*>(Copy->FindComponent("Pallete1"));
  auto* M = dynamic_cast<TVelDesignCompPopupMenu*>(Copy->FindComponent("Menu1"));
  ASSERT_TRUE(I && T && P && M);
  // Both directions of every link must come back, as well as the tree view's popup menu.
  EXPECT_EQ(C->ObjInspector(), I);
  EXPECT_EQ(C->CompTreeView(), T);
  EXPECT_EQ(C->CompPalleteToolBar(), P);
  EXPECT_EQ(C->DesignPopupMenu(), M);
  EXPECT_EQ(I->ConsoleCenter(), C);
  EXPECT_EQ(T->ConsoleCenter(), C);
  EXPECT_EQ(M->ConsoleCenter(), C);
  EXPECT_EQ(T->PopupMenu(), M);
  EXPECT_FALSE(C->PersistEnabled());
  EXPECT_FALSE(C->Enabled());
  EXPECT_EQ(C->ClipPasteLeftOffset(), 7);
  EXPECT_EQ(C->ClipPasteTopOffset(), 4);
}

// Only the center, both design popup menus and the tree view count. The inspector, the palette, a
// plain menu, an ordinary control, the form and null do not.
TEST_F(DesignCenter, IsVelDesignCtrlKnowsTheConsolesOwnComponents) {
  auto* Menu = new TVelDesignCompPopupMenu(Form);
  auto* MenuEx = new TVelDesignCompPopupMenuEx(Form);
  auto* PlainMenu = new TPopupMenu(Form);
  auto* Button = Named<TButton>(Form, "Button1", Form);
  const std::pair<TComponent*, bool> Cases[] = {
      {Center, true},   {Menu, true},       {MenuEx, true},  {Tree, true},  {Inspector, false},
      {Pallete, false}, {PlainMenu, false}, {Button, false}, {Form, false},
  };
  for (const auto& [Component, Expected] : Cases)
    EXPECT_EQ(IsVelDesignCtrl(Component), Expected) << Component->ClassName();
  EXPECT_FALSE(IsVelDesignCtrl(nullptr));
}

}  // namespace

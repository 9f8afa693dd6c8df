/*
 * Connects the design manager, object inspector, component tree view, palette tool bar and popup
 * menu through one center that holds each by a free-notification link. The center keeps its own
 * copy of the selection, a list that does not free its items. Each element reports a change
 * through a relay method; the relay copies the selection from that element and pushes it to the
 * others, checking through a life watch that the center and the components it touches still exist
 * after each outside call. Commands such as delete, paste, undo and redo, and file I/O go to the
 * manager, its undo stack or the clipboard.
 */
#include "velstudio/console/design_center.h"

#include "velstudio/console/form_file.h"
#include "velstudio/console/popup_menu.h"
#include "velstudio/console/undo_steps_p.h"
#include "velstudio/console/wyn_clipbrd_utils.h"
#include "velstudio/designer/life_watch_p.h"
#include "velstudio/designer/sizer.h"
#include "velstudio/inspector/obj_inspect.h"
#include "velstudio/palette/comp_tree_view.h"
#include "velstudio/palette/palette_tool_bar.h"
#include "velstudio/utils/wyn_sys_utils.h"

namespace vel {

using namespace vel::platform;

VEL_IMPLEMENT_CLASS(TVelDesignCenter, "VelDesignConsole");

void TVelDesignCenter::VelPublish(TPublisher& P) {
  P.Property("Enabled", &TVelDesignCenter::Enabled, &TVelDesignCenter::SetEnabled).Default(true);
  P.Property("PersistEnabled", &TVelDesignCenter::PersistEnabled, &TVelDesignCenter::SetPersistEnabled).Default(true);
  P.Property("ObjInspector", &TVelDesignCenter::ObjInspector, &TVelDesignCenter::SetObjInspector);
  P.Property("DesignManager", &TVelDesignCenter::DesignManager, &TVelDesignCenter::SetDesignManager);
  P.Property("CompTreeView", &TVelDesignCenter::CompTreeView, &TVelDesignCenter::SetCompTreeView);
  P.Property("CompPalleteToolBar", &TVelDesignCenter::CompPalleteToolBar, &TVelDesignCenter::SetCompPalleteToolBar);
  P.Property("DesignPopupMenu", &TVelDesignCenter::DesignPopupMenu, &TVelDesignCenter::SetDesignPopupMenu);
  P.Property("AfterDynInsComponent", &TVelDesignCenter::AfterDynInsComponent, &TVelDesignCenter::AfterDynInsComponent);
  // The two paste offsets are later passed to the clipboard top first, then left.
  P.Property("ClipPasteLeftOffset", &TVelDesignCenter::ClipPasteLeftOffset, &TVelDesignCenter::SetClipPasteLeftOffset)
      .Default(4);
  P.Property("ClipPasteTopOffset", &TVelDesignCenter::ClipPasteTopOffset, &TVelDesignCenter::SetClipPasteTopOffset)
      .Default(4);
  P.Property("OnStageMouseMove", &TVelDesignCenter::OnStageMouseMove, &TVelDesignCenter::SetOnStageMouseMove);
  P.Property("OnCompsChange", &TVelDesignCenter::OnCompsChange, &TVelDesignCenter::OnCompsChange);
  P.Property("OnControlsMoved", &TVelDesignCenter::OnControlsMoved, &TVelDesignCenter::OnControlsMoved);
  P.Property("OnInspectorPropChange", &TVelDesignCenter::OnInspectorPropChange,
             &TVelDesignCenter::OnInspectorPropChange);
}

// Forms that hold a center can be read back.
const bool DesignCenterRegistered = (RegisterClass(TVelDesignCenter::StaticClass()), true);

namespace {

void CopyList(TComponentList& Dest, const TComponentList* Source) {
  // Without this check, Clear would empty the source before it was copied; a null source leaves
  // Dest empty.
  if (Source == &Dest) return;
  Dest.Clear();
  if (Source)
    for (int I = 0; I < Source->Count(); ++I) Dest.Add(Source->Items(I));
}

}  // namespace

TVelDesignCenter::TVelDesignCenter(TComponent* AOwner)
    : TComponent(AOwner), FSelCompList(std::make_unique<TComponentList>(false)) {}

TVelDesignCenter::~TVelDesignCenter() {
  // The free-notification links stay: through them the elements hear that the center is gone.
  ReleaseAllElements();
}

void TVelDesignCenter::Watch(TComponent* Element) {
  // Links are only ever added: an element shares its link with the center, and
  // dropping it here would also cut the element's own watch on the center.
  if (Element) Element->FreeNotification(this);
}

// ------------------------------------------------------------------ attachment

void TVelDesignCenter::SetDesignManager(TVelDesignManager* Value) {
  if (Value == FDesignManager) return;
  TVelDesignManager* Old = FDesignManager;
  // The old manager is detached before the new one is watched and linked.
  if (Old) Old->SetConsoleCenter(nullptr);
  Watch(Value);
  FDesignManager = Value;
  if (FDesignManager) {
    FDesignManager->SetConsoleCenter(this);
    // With PersistEnabled, the center's own flag is pushed onto the new manager; otherwise the
    // center takes over the manager's flag. For example, a center holding false with
    // PersistEnabled set makes the newly attached manager disabled.
    if (FPersistEnabled)
      FDesignManager->SetEnabled(FEnabled);
    else
      FEnabled = FDesignManager->Enabled();
  }
  NotifyDesignManagerChanged();
}

void TVelDesignCenter::SetObjInspector(TWynObjInspector* Value) {
  if (Value == FObjInspector) return;
  if (FObjInspector) FObjInspector->SetConsoleCenter(nullptr);
  Watch(Value);
  FObjInspector = Value;
  if (FObjInspector) FObjInspector->SetConsoleCenter(this);
  NotifyObjInspectorChanged();
}

void TVelDesignCenter::SetCompTreeView(TVelCompTreeView* Value) {
  if (Value == FCompTreeView) return;
  if (FCompTreeView) FCompTreeView->SetConsoleCenter(nullptr);
  Watch(Value);
  FCompTreeView = Value;
  if (FCompTreeView) FCompTreeView->SetConsoleCenter(this);
  NotifyCompTreeViewChanged();
}

void TVelDesignCenter::SetCompPalleteToolBar(TVelCompPalleteToolBar* Value) {
  if (Value == FCompPalleteToolBar) return;
  // The palette is only watched and stored; it gets no back-link and no refresh.
  Watch(Value);
  FCompPalleteToolBar = Value;
}

void TVelDesignCenter::SetDesignPopupMenu(TPopupMenu* Value) {
  if (Value == FDesignPopupMenu) return;
  // Only a popup menu of the design class is told about the center; any other menu is just stored
  // and installed.
  if (auto* Old = dynamic_cast<TVelDesignCompPopupMenu*>(FDesignPopupMenu)) Old->SetConsoleCenter(nullptr);
  Watch(Value);
  FDesignPopupMenu = Value;
  if (auto* New = dynamic_cast<TVelDesignCompPopupMenu*>(FDesignPopupMenu)) New->SetConsoleCenter(this);
  NotifyDesignPopupMenuChanged();
}

// The elements' events are application code, which may destroy the center
// (or any element) while it relays: each relay stops once the center is gone,
// and reads an element only after the calls before it returned.

void TVelDesignCenter::NotifyDesignManagerChanged() {
  if (!FDesignManager) return;
  TLifeWatch Watch{this};
  // The inspector is first shown the stage; the refresh that follows skips the manager, which has
  // just been attached.
  if (FObjInspector) FObjInspector->SetActiveComponent(FDesignManager->DesignStage());
  if (Watch.Alive(this)) RefreshAllExcept({deDesignManager});
}

void TVelDesignCenter::NotifyObjInspectorChanged() {
  if (FObjInspector) RefreshAllExcept({deObjInspector});
}

void TVelDesignCenter::NotifyCompTreeViewChanged() {
  if (FCompTreeView) RefreshAllExcept({deCompTreeView});
}

void TVelDesignCenter::NotifyDesignPopupMenuChanged() { InstallDesignPopupMenu(); }

void TVelDesignCenter::InstallDesignPopupMenu() {
  // The same menu is installed on the tree view and on the manager; one that is not attached yet
  // gets it only when this runs again.
  if (FCompTreeView) FCompTreeView->SetPopupMenu(FDesignPopupMenu);
  if (FDesignManager) FDesignManager->SetDesignPopupMenu(FDesignPopupMenu);
}

void TVelDesignCenter::ReleaseAllElements() {
  FDesignManager = nullptr;
  FObjInspector = nullptr;
  FCompTreeView = nullptr;
}

void TVelDesignCenter::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Cleared also while the center is being destroyed: the element is gone either way.
  if (Operation != opRemove) return;
  // Each role is compared separately, so a component that fills two roles is cleared from both.
  if (AComponent == FDesignManager) FDesignManager = nullptr;
  if (AComponent == FObjInspector) FObjInspector = nullptr;
  if (AComponent == FCompTreeView) FCompTreeView = nullptr;
  if (AComponent == FCompPalleteToolBar) FCompPalleteToolBar = nullptr;
  if (AComponent == FDesignPopupMenu) FDesignPopupMenu = nullptr;
}

// ------------------------------------------------------- selection and state

void TVelDesignCenter::SetSelCompList(const TComponentList* List) { CopyList(*FSelCompList, List); }

void TVelDesignCenter::SetEnabled(bool Value) {
  // The flag is kept without a manager too, so with PersistEnabled a manager attached later
  // receives it.
  FEnabled = Value;
  if (FDesignManager) FDesignManager->SetEnabled(Value);
}

bool TVelDesignCenter::Dirty() const {
  // The design counts as dirty when any one attached element is dirty.
  return (FDesignManager && FDesignManager->Dirty()) || (FObjInspector && FObjInspector->Dirty()) ||
         (FCompTreeView && FCompTreeView->Dirty());
}

void TVelDesignCenter::SetDirty(bool Value) {
  if (FDesignManager) FDesignManager->SetDirty(Value);
  if (FObjInspector) FObjInspector->SetDirty(Value);
  if (FCompTreeView) FCompTreeView->SetDirty(Value);
}

TMouseMoveEvent TVelDesignCenter::OnStageMouseMove() const {
  // The event is stored on the manager: without one, reading gives an empty event and setting it
  // is dropped.
  return FDesignManager ? FDesignManager->OnStageMouseMove : TMouseMoveEvent();
}

void TVelDesignCenter::SetOnStageMouseMove(const TMouseMoveEvent& Value) {
  if (FDesignManager) FDesignManager->OnStageMouseMove = Value;
}

TWinControl* TVelDesignCenter::GetDesignStage() const {
  return FDesignManager ? FDesignManager->DesignStage() : nullptr;
}

// -------------------------------------------------------------------- relays

void TVelDesignCenter::DesignerSelCompChanged() {
  TLifeWatch Watch{this};
  // The order is manager into the center's list, then inspector, then tree view; only a change
  // that starts in the manager fires OnCompsChange.
  if (FDesignManager) SetSelCompList(FDesignManager->SelectedComps());
  if (FObjInspector) FObjInspector->SetActiveComponents(FSelCompList.get());
  if (!Watch.Alive(this)) return;
  if (FCompTreeView) FCompTreeView->SetSelectedComps(FSelCompList.get());
  if (Watch.Alive(this) && OnCompsChange) OnCompsChange(this);
}

void TVelDesignCenter::CompTreeSelCompChanged() {
  TLifeWatch Watch{this};
  // The tree view's selection replaces the center's list, which then goes to the inspector and the
  // manager.
  if (FCompTreeView) SetSelCompList(FCompTreeView->SelectedComps());
  if (FObjInspector) FObjInspector->SetActiveComponents(FSelCompList.get());
  if (Watch.Alive(this) && FDesignManager) FDesignManager->SetSelectedComps(FSelCompList.get());
}

void TVelDesignCenter::ConsoleCompListChanged() {
  TLifeWatch Watch{this};
  // Pushes the center's own list to all three elements; it runs after the center itself edits the
  // list.
  if (FCompTreeView) FCompTreeView->SetSelectedComps(FSelCompList.get());
  if (!Watch.Alive(this)) return;
  if (FObjInspector) FObjInspector->SetActiveComponents(FSelCompList.get());
  if (Watch.Alive(this) && FDesignManager) FDesignManager->SetSelectedComps(FSelCompList.get());
}

void TVelDesignCenter::DesignStageCompsModified(TComponent* Component, TOperation Operation) {
  // Only an insertion is handled, and only while a tree view is attached.
  if (!FCompTreeView || Operation != opInsert) return;
  TLifeWatch Watch{this, Component};
  FCompTreeView->Refresh();
  if (!Watch.Alive(this)) return;
  FSelCompList->Clear();
  // If the new component died during the refresh, the selection is left empty.
  if (Watch.Alive(Component)) FSelCompList->Add(Component);
  if (FCompTreeView) FCompTreeView->SetSelectedComps(FSelCompList.get());
  // CompTreeSelCompChanged reads the list back from the tree view and hands it on to the inspector
  // and the manager.
  if (Watch.Alive(this)) CompTreeSelCompChanged();
}

void TVelDesignCenter::DesignerSelCompMoved() {
  TLifeWatch Watch{this};
  if (FObjInspector) FObjInspector->RefreshValues();
  if (Watch.Alive(this) && OnControlsMoved) OnControlsMoved(this);
}

void TVelDesignCenter::InspectorPropChanged() {
  TLifeWatch Watch{this};
  if (FDesignManager) FDesignManager->RefreshSizers();
  if (Watch.Alive(this) && OnInspectorPropChange) OnInspectorPropChange(this);
}

void TVelDesignCenter::CompTreeNodeNameChanged() {
  if (FObjInspector) FObjInspector->Refresh();
}

// ------------------------------------------------------------------ palette

TComponentClass TVelDesignCenter::GetPalleteSelectedClass() const {
  // Without a palette no class is selected, and the result is null.
  return FCompPalleteToolBar ? FCompPalleteToolBar->GetCurrClass() : nullptr;
}

void TVelDesignCenter::PalleteSelCompDynCreated() {
  if (FCompPalleteToolBar) FCompPalleteToolBar->DeselectComps();
}

void TVelDesignCenter::DynCompCreated(TComponent* Component) {
  // The palette's change event may destroy the center or the component.
  TLifeWatch Watch{this, Component};
  PalleteSelCompDynCreated();
  if (Watch.Alive(this) && AfterDynInsComponent)
    AfterDynInsComponent(this, Watch.Alive(Component) ? Component : nullptr);
}

// ----------------------------------------------------------------- commands

void TVelDesignCenter::DelSelCtrls() {
  TWinControl* Stage = GetDesignStage();
  std::vector<TComponent*> Doomed;
  for (int I = 0; I < FSelCompList->Count(); ++I)
    if (TComponent* C = FSelCompList->Items(I); C != Stage && !GuardsDesign(C)) Doomed.push_back(C);
  // The record is built while every doomed component still exists.
  const undo::TDeletionRecord Record(FDesignManager, Doomed);
  // The sizers of the doomed controls go first, in one pass: bound, each
  // would hear of every deletion and be freed with a walk of the list.
  // Freeing sizers and destroying controls may run the application's events,
  // which may end this center or the stage.
  TLifeWatch Watch{this, Stage};
  if (FDesignManager) FDesignManager->Sizers()->DelControls(Doomed);
  // Destroying a component can take others out of the list (a container's
  // children), so each step rereads the length.
  for (int I = FSelCompList->Count() - 1; I >= 0 && Watch.Alive(this); --I) {
    // An index past the end means earlier deletions shortened the list; that slot is skipped, and
    // lower indices are still visited.
    if (I >= FSelCompList->Count()) continue;
    TComponent* C = FSelCompList->Items(I);
    if (C == Stage || GuardsDesign(C)) continue;
    FSelCompList->Delete(I);
    delete C;
  }
  if (!Watch.Alive(this)) return;
  // When everything selected was deleted, the stage becomes the selection; for example, deleting
  // [Button1, Panel1] leaves [Stage].
  if (Watch.Alive(Stage) && FSelCompList->Count() == 0) FSelCompList->Add(Stage);
  ConsoleCompListChanged();
  // The inspector is skipped because ConsoleCompListChanged has already handed it the new list.
  if (Watch.Alive(this)) RefreshAllExcept({deObjInspector});
}

bool TVelDesignCenter::GuardsDesign(const TComponent* Component) const {
  // Deleting the center, anything that owns it, the stage, the stage's owners or the stage's
  // parents would take down the design, so all of them are protected.
  for (const TComponent* C = this; C; C = C->Owner())
    if (C == Component) return true;
  if (TWinControl* Stage = GetDesignStage()) {
    for (const TComponent* C = Stage; C; C = C->Owner())
      if (C == Component) return true;
    for (const TControl* C = Stage; C; C = C->Parent())
      if (C == Component) return true;
  }
  return false;
}

void TVelDesignCenter::CopySelComps() { WynClipboard()->SetComponents(FSelCompList.get(), false); }

void TVelDesignCenter::CutSelComps() {
  // A copy that fails raises before anything is deleted.
  CopySelComps();
  DelSelCtrls();
}

TComponent* TVelDesignCenter::PasteComps() {
  TWinControl* Stage = GetDesignStage();
  if (!Stage) return nullptr;
  TWinControl* Target = Stage;
  // A container is searched for only when exactly one control is selected; otherwise the paste
  // goes onto the stage.
  if (ControlCountInCompList(FSelCompList.get()) == 1) {
    TControl* Selected = nullptr;
    for (int I = 0; I < FSelCompList->Count() && !Selected; ++I)
      Selected = dynamic_cast<TControl*>(FSelCompList->Items(I));
    // A selected container receives the paste itself, another control its nearest container.
    auto* C = dynamic_cast<TWinControl*>(Selected);
    // The walk starts at a selected windowed control itself; for example, a Button inside Panel1,
    // which accepts controls, stops the walk at Panel1.
    TWinControl* Walk = C ? C : Selected->Parent();
    for (; Walk; Walk = Walk->Parent())
      if (Walk == Stage || Walk->ControlStyle().Contains(csAcceptsControls)) break;
    // Only a container on the stage: the stage owns what is pasted.
    for (TWinControl* Up = Walk; Up; Up = Up->Parent())
      if (Up == Stage) {
        Target = Walk;
        break;
      }
  }
  // The creation record is set up before the clipboard creates anything.
  const undo::TCreationRecord Record(FDesignManager);
  return WynClipboard()->GetComponents(Stage, Target, FClipPasteTopOffset, FClipPasteLeftOffset);
}

// Without a manager there is no undo stack, and all four undo queries and commands give false.
TVelUndoStack* TVelDesignCenter::UndoStack() const { return FDesignManager ? FDesignManager->UndoStack() : nullptr; }

bool TVelDesignCenter::CanUndo() const { return UndoStack() && UndoStack()->CanUndo(); }

bool TVelDesignCenter::CanRedo() const { return UndoStack() && UndoStack()->CanRedo(); }

bool TVelDesignCenter::Undo() { return UndoStack() && UndoStack()->Undo(); }

bool TVelDesignCenter::Redo() { return UndoStack() && UndoStack()->Redo(); }

void TVelDesignCenter::SaveToFile(const std::string& FileName) { SaveStageToFile(FDesignManager, FileName); }

void TVelDesignCenter::LoadFromFile(const std::string& FileName) { LoadStageFromFile(FDesignManager, FileName); }

void TVelDesignCenter::SelectAllControls() {
  if (FDesignManager) FDesignManager->SelectAllControls();
}

void TVelDesignCenter::DeselectComponent() {
  // The list is walked backward so that Delete does not shift items still to be visited.
  for (int I = FSelCompList->Count() - 1; I >= 0; --I)
    if (!dynamic_cast<TControl*>(FSelCompList->Items(I))) FSelCompList->Delete(I);
  ConsoleCompListChanged();
}

void TVelDesignCenter::DeselectControl() {
  for (int I = FSelCompList->Count() - 1; I >= 0; --I)
    if (dynamic_cast<TControl*>(FSelCompList->Items(I))) FSelCompList->Delete(I);
  ConsoleCompListChanged();
}

void TVelDesignCenter::DeselectUnsiblingControl(const TControl* Control, bool AlsoNonControls) {
  const TWinControl* Parent = Control ? Control->Parent() : nullptr;
  for (int I = FSelCompList->Count() - 1; I >= 0; --I) {
    auto* Item = dynamic_cast<TControl*>(FSelCompList->Items(I));
    // Controls whose parent differs from Control's parent are removed; non-controls are removed
    // only with AlsoNonControls. A null Control keeps only controls without a parent.
    if (Item ? Item->Parent() != Parent : AlsoNonControls) FSelCompList->Delete(I);
  }
  ConsoleCompListChanged();
}

void TVelDesignCenter::RefreshAllExcept(TDesignElements Except) {
  TLifeWatch Watch{this};
  // Elements are refreshed in a fixed order of manager, tree view, then inspector, and the chain
  // stops as soon as the center is gone.
  if (FDesignManager && !Except.Contains(deDesignManager)) FDesignManager->Refresh();
  if (!Watch.Alive(this)) return;
  if (FCompTreeView && !Except.Contains(deCompTreeView)) FCompTreeView->Refresh();
  if (!Watch.Alive(this)) return;
  if (FObjInspector && !Except.Contains(deObjInspector)) FObjInspector->Refresh();
}

void TVelDesignCenter::Refresh() {
  TLifeWatch Watch{this};
  // Each call may end the center or the element it calls.
  const auto Step = [&](auto Call) {
    if (Watch.Alive(this)) Call();
  };
  // The selection is pushed to each element before that element refreshes, in the order manager,
  // tree view, then inspector.
  Step([&] {
    if (FDesignManager) FDesignManager->SetSelectedComps(FSelCompList.get());
  });
  Step([&] {
    if (FDesignManager) FDesignManager->Refresh();
  });
  Step([&] {
    if (FCompTreeView) FCompTreeView->SetSelectedComps(FSelCompList.get());
  });
  Step([&] {
    if (FCompTreeView) FCompTreeView->Refresh();
  });
  Step([&] {
    if (FObjInspector) FObjInspector->SetActiveComponents(FSelCompList.get());
  });
  Step([&] {
    if (FObjInspector) FObjInspector->Refresh();
  });
}

}  // namespace vel

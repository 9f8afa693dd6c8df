/*
 * Builds the run-time designer's context menu from the editors of the one selected component and,
 * in the default variant, from fourteen design actions shared by every default menu. Before the
 * menu opens, DoPopup trims the center's selection to the clicked component and then calls
 * InitMenuItems. InitMenuItems frees the verb items and separators from the previous popup and
 * inserts new ones. A click reads the verb index back from the item's Tag, fetches the editor
 * again and runs that verb. The center pointer is kept valid through free notifications, so
 * SetConsoleCenter must be used to change it.
 */
#include "velstudio/console/popup_menu.h"

#include <algorithm>
#include <vector>

#include "velstudio/console/design_actions.h"
#include "velstudio/console/design_center.h"
#include "velstudio/console/designintf_impls.h"
#include "velstudio/console/library_instances_p.h"
#include "velstudio/console/qrt_ctrl.h"
#include "velstudio/designer/life_watch_p.h"
#include "velstudio/designer/manager.h"

namespace vel {

using namespace vel::platform;

VEL_IMPLEMENT_CLASS(TVelDesignCompPopupMenu, "VelDesignPopupMenu");
VEL_IMPLEMENT_CLASS(TVelDesignCompPopupMenuEx, "VelDesignPopupMenu");
VEL_IMPLEMENT_CLASS(TVelDefDesignCompPopupMenu, "VelDesignPopupMenu");

// Forms that hold one can be read back.
const bool Registered =
    (RegisterClasses({TVelDesignCompPopupMenu::StaticClass(), TVelDesignCompPopupMenuEx::StaticClass(),
                      TVelDefDesignCompPopupMenu::StaticClass()}),
     true);

namespace {

// The design actions that every default menu shares.
vel::detail::TLibraryInstances& SharedActions() {
  // A function-local static, so it is made on the first call and is shared by every default menu
  // in the library.
  static vel::detail::TLibraryInstances Actions;
  return Actions;
}

// One of each class, in this order.
std::vector<TVelDesignAction*> GetSharedActions() {
  vel::detail::TLibraryInstances& A = SharedActions();
  // Each Get<T> call yields the one instance of that action class held here, so calling this again
  // returns the same pointers.
  return {A.Get<TVelDesignEditCopy>(),
          A.Get<TVelDesignEditCut>(),
          A.Get<TVelDesignEditPaste>(),
          A.Get<TVelDesignEditSelAll>(),
          A.Get<TVelDesignEditDelSel>(),
          A.Get<TVelDesignSelCtrlBringToFront>(),
          A.Get<TVelDesignSelCtrlSendToBack>(),
          A.Get<TVelDesignSelCtrlFlipSelChildren>(),
          A.Get<TVelDesignSelCtrlFlipAllChildren>(),
          A.Get<TVelDesignSelCtrlPositionAlign>(),
          A.Get<TVelDesignSelCtrlPositionSize>(),
          A.Get<TVelDesignSelCtrlPositionScale>(),
          A.Get<TVelDesignEditUndo>(),
          A.Get<TVelDesignEditRedo>()};
}

template <class T>
T* SharedAction() {
  // Looks up a single shared action through the same store that GetSharedActions uses.
  return SharedActions().Get<T>();
}

// An item of the standard tree: with a caption of its own (the action's
// caption is the same text), or taking its action's.
TMenuItem* NewCommandItem(TMenuItem* Parent, const std::string& Caption, TBasicAction* Action) {
  // The item has no owner; Parent->Add hands it to the parent item. A caption of "-" with no
  // action gives a separator, as the calls below use it.
  auto* Item = new TMenuItem(nullptr);
  if (!Caption.empty()) Item->SetCaption(Caption);
  if (Action) Item->SetAction(Action);
  Parent->Add(Item);
  return Item;
}

}  // namespace

TVelDesignCompPopupMenu::TVelDesignCompPopupMenu(TComponent* AOwner)
    : TPopupMenu(AOwner), FAddedSeparators(std::make_unique<TComponentList>(false)) {}

// Detaching here means the center no longer sends notifications to a menu that has been freed.
TVelDesignCompPopupMenu::~TVelDesignCompPopupMenu() { SetConsoleCenter(nullptr); }

void TVelDesignCompPopupMenu::SetConsoleCenter(TVelDesignCenter* Center) {
  // Setting the same center again returns early, so the free notification is not registered twice.
  if (Center == FConsoleCenter) return;
  if (FConsoleCenter) FConsoleCenter->RemoveFreeNotification(this);
  FConsoleCenter = Center;
  if (FConsoleCenter) FConsoleCenter->FreeNotification(this);
}

TComponentList* TVelDesignCompPopupMenu::GetSelComps() const {
  return FConsoleCenter ? FConsoleCenter->SelCompList() : nullptr;
}

void TVelDesignCompPopupMenu::PopupBaseOnComp(TComponent* Component, int X, int Y) {
  SetPopupComponent(Component);
  Popup(X, Y);
}

void TVelDesignCompPopupMenu::DoPopup(TObject* Sender) {
  if (FConsoleCenter) {
    // The center's relays run application events, which may destroy this menu.
    TLifeWatch Watch{this};
    TComponent* Clicked = PopupComponent();
    if (Clicked && IsVelDesignCtrl(Clicked)) {
      // A sizer or the tree view: the selection is what was clicked.
    } else if (auto* Control = dynamic_cast<TControl*>(Clicked)) {
      // Selections that are not siblings of the clicked control are dropped; the second argument
      // is passed as true.
      FConsoleCenter->DeselectUnsiblingControl(Control, true);
    } else {
      // If nothing was clicked, or the clicked object is not a control, the selection is cleared.
      FConsoleCenter->DeselectControl();
    }
    // If a relayed event destroyed this menu, nothing after this point may touch its members.
    if (!Watch.Alive(this)) return;
  }
  InitMenuItems();
  TPopupMenu::DoPopup(Sender);
}

void TVelDesignCompPopupMenu::InitMenuItems() {
  // While the menu is being designed in the host IDE, no items are generated, so its stored items
  // stay as they were authored.
  if (ComponentState().Contains(csDesigning)) return;
  AddCompEditorItems();
}

TMenuItem* TVelDesignCompPopupMenu::NewSeparator() {
  auto* Item = new TMenuItem(nullptr);
  Item->SetCaption("-");
  FAddedSeparators->Add(Item);
  return Item;
}

TMenuItem* TVelDesignCompPopupMenu::NewVerbItem(const std::string& Caption, int Index, const TNotifyEvent& OnClick) {
  auto* Item = new TMenuItem(nullptr);
  Item->SetCaption(Caption);
  Item->SetTag(VerbTagBase + Index);
  Item->OnClick = OnClick;
  return Item;
}

void TVelDesignCompPopupMenu::AddCompEditorItems() {
  RemoveLastCEItems();
  TInterfaceRef<IComponentEditor> Editor = GetCompEditor();
  if (!Editor) return;
  // The cap keeps every Tag between 1000 and 1999, so Tag % 1000 gives back the verb index. For
  // example, three verbs give items at 0–2 with Tags 1000–1002, and the separator at index 3.
  const int Count = std::min(Editor->GetVerbCount(), VerbTagBase);
  for (int I = 0; I < Count; ++I)
    Items()->Insert(I, NewVerbItem(Editor->GetVerb(I), I,
                                   TNotifyEvent::Bind<&TVelDesignCompPopupMenu::CompEditorItemOnClick>(this)));
  Items()->Insert(Count, NewSeparator());
}

void TVelDesignCompPopupMenu::RemoveLastCEItems() {
  // The loop walks backwards so that deleting an item does not shift the indices still to be
  // visited.
  for (int I = Items()->Count() - 1; I >= 0; --I) {
    TMenuItem* Item = Items()->Items(I);
    if (Item->Tag() >= VerbTagBase || FAddedSeparators->IndexOf(Item) >= 0) delete Item;
  }
  // Emptying the list means the next popup only counts the separators it adds itself.
  FAddedSeparators->Clear();
}

TInterfaceRef<IDesigner> TVelDesignCompPopupMenu::NewDesigner() const {
  TVelDesignManager* Manager = FConsoleCenter ? FConsoleCenter->DesignManager() : nullptr;
  // With no center, the designer is made with a null manager.
  return TInterfaceRef<IDesigner>(new TVelFormDesigner(Manager));
}

TInterfaceRef<IComponentEditor> TVelDesignCompPopupMenu::GetCompEditor() {
  TComponentList* Selected = GetSelComps();
  // If there is no center, or zero or several components are selected, there is no editor and so
  // no verb items.
  if (!Selected || Selected->Count() != 1) return nullptr;
  TInterfaceRef<IDesigner> Designer = NewDesigner();
  return GetComponentEditor(Selected->Items(0), Designer.Get());
}

void TVelDesignCompPopupMenu::ExecCompEditorItem(int Index) {
  // The editor is fetched again at click time, so it matches the selection at the moment of the
  // click.
  if (TInterfaceRef<IComponentEditor> Editor = GetCompEditor()) Editor->ExecuteVerb(Index);
}

void TVelDesignCompPopupMenu::AfterVerbExecuted() {
  if (!FConsoleCenter) return;
  TVelDesignManager* Manager = FConsoleCenter->DesignManager();
  // The refresh is skipped only when a manager exists and embedded editing is on. The dirty mark
  // is always set while a center is attached.
  if (!Manager || !Manager->EmbedEditing()) FConsoleCenter->Refresh();
  FConsoleCenter->SetDirty(true);
}

void TVelDesignCompPopupMenu::CompEditorItemOnClick(TObject* Sender) {
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  if (!Item) return;
  // Example: an item with Tag 1002 runs verb 1002 % 1000 = 2.
  ExecCompEditorItem(Item->Tag() % VerbTagBase);
  AfterVerbExecuted();
}

void TVelDesignCompPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TPopupMenu::Notification(AComponent, Operation);
  // The center's FreeNotification from SetConsoleCenter leads here, so the pointer is cleared
  // before it can dangle.
  if (Operation == opRemove && AComponent == FConsoleCenter) FConsoleCenter = nullptr;
}

void TVelDesignCompPopupMenuEx::InitMenuItems() {
  // The base step runs first. Its RemoveLastCEItems also frees the attribute verbs (Tag ≥ 1000)
  // and the separator added here on the previous popup.
  TVelDesignCompPopupMenu::InitMenuItems();
  if (ComponentState().Contains(csDesigning)) return;
  AddCompAttribEditorItems();
}

TInterfaceRef<IVelAttribEditor> TVelDesignCompPopupMenuEx::GetAttribEditor() {
  TComponentList* Selected = GetSelComps();
  if (!Selected || Selected->Count() != 1) return nullptr;
  TInterfaceRef<IDesigner> Designer = NewDesigner();
  return GetVelComponentAttribEditor(Selected->Items(0), Designer.Get());
}

void TVelDesignCompPopupMenuEx::AddCompAttribEditorItems() {
  RemoveLastAttribItems();
  TInterfaceRef<IVelAttribEditor> Editor = GetAttribEditor();
  if (!Editor) return;
  Items()->Add(NewSeparator());
  // The loop appends in reverse. With three verbs the end of the menu reads: separator, verb 2,
  // verb 1, verb 0, with Tags 1002, 1001, 1000.
  for (int I = std::min(Editor->GetVerbCount(), VerbTagBase) - 1; I >= 0; --I)
    Items()->Add(NewVerbItem(Editor->GetVerb(I), I,
                             TNotifyEvent::Bind<&TVelDesignCompPopupMenuEx::AttribEditorItemOnClick>(this)));
}

void TVelDesignCompPopupMenuEx::ExecAttribEditorItem(int Index) {
  if (TInterfaceRef<IVelAttribEditor> Editor = GetAttribEditor()) Editor->ExecuteVerb(Index);
}

void TVelDesignCompPopupMenuEx::AttribEditorItemOnClick(TObject* Sender) {
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  if (!Item) return;
  ExecAttribEditorItem(Item->Tag() % VerbTagBase);
  AfterVerbExecuted();
}

// ============================================================ TVelDefDesignCompPopupMenu

TVelDefDesignCompPopupMenu::TVelDefDesignCompPopupMenu(TComponent* AOwner) : TVelDesignCompPopupMenuEx(AOwner) {
  // The call is made only to create the shared actions; its result is not used.
  if (!ComponentState().Contains(csDesigning)) GetSharedActions();
}

void TVelDefDesignCompPopupMenu::UpdateActions() {
  for (TVelDesignAction* Action : GetSharedActions()) {
    // The actions are shared, so each popup points them at the center of the menu that is opening.
    Action->SetConsoleCenter(ConsoleCenter());
    // A translation put in force since the actions were made shows.
    Action->LoadResCaption();
  }
}

void TVelDefDesignCompPopupMenu::InitMenuItems() {
  if (ComponentState().Contains(csDesigning)) return;
  UpdateActions();
  // Every item is removed, including an application's own items. The editor verbs then go first,
  // and the standard tree below is appended after them.
  Items()->Clear();
  TVelDesignCompPopupMenuEx::InitMenuItems();

  // An empty caption lets the item take its action's caption.
  TMenuItem* Edit = NewCommandItem(Items(), sMenuEdit(), nullptr);
  NewCommandItem(Edit, "", SharedAction<TVelDesignEditUndo>());
  NewCommandItem(Edit, "", SharedAction<TVelDesignEditRedo>());
  NewCommandItem(Edit, "-", nullptr);
  NewCommandItem(Edit, sMenuCopy(), SharedAction<TVelDesignEditCopy>());
  NewCommandItem(Edit, sMenuCut(), SharedAction<TVelDesignEditCut>());
  NewCommandItem(Edit, sMenuPaste(), SharedAction<TVelDesignEditPaste>());
  NewCommandItem(Edit, sMenuSelAll(), SharedAction<TVelDesignEditSelAll>());
  NewCommandItem(Edit, "-", nullptr);
  NewCommandItem(Edit, "", SharedAction<TVelDesignEditDelSel>());

  TMenuItem* Control = NewCommandItem(Items(), sMenuControl(), nullptr);
  NewCommandItem(Control, sMenuBringToFront(), SharedAction<TVelDesignSelCtrlBringToFront>());
  NewCommandItem(Control, sMenuSendToBack(), SharedAction<TVelDesignSelCtrlSendToBack>());

  NewCommandItem(Items(), "-", nullptr);

  TMenuItem* Position = NewCommandItem(Items(), sMenuPosition(), nullptr);
  NewCommandItem(Position, "", SharedAction<TVelDesignSelCtrlPositionAlign>());
  NewCommandItem(Position, "", SharedAction<TVelDesignSelCtrlPositionSize>());
  NewCommandItem(Position, "", SharedAction<TVelDesignSelCtrlPositionScale>());

  TMenuItem* Flip = NewCommandItem(Items(), sMenuFlipChildren(), nullptr);
  NewCommandItem(Flip, sMenuFlipChildrenAll(), SharedAction<TVelDesignSelCtrlFlipAllChildren>());
  NewCommandItem(Flip, sMenuFlipChildrenSelected(), SharedAction<TVelDesignSelCtrlFlipSelChildren>());
}

}  // namespace vel

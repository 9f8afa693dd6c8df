/*
 * Implements actions, which are commands reached by controls through link objects, and the action
 * lists that group them. A TBasicAction keeps a vector of registered links and passes each change
 * to them. TCustomAction setters push the new value to each TActionLink first, then store it and
 * call Change. A TContainedAction sits in at most one TCustomActionList, and AddAction and
 * RemoveAction keep both sides' pointers in step. Execute and Update try the list's handler, then
 * the application, then the action's own handler, stopping at the first that reports it handled
 * the action.
 */
#include "velstudio/platform/controls/actnlist.h"

#include <algorithm>

#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/gfx/imglist.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TBasicActionLink, "Classes");
VEL_IMPLEMENT_CLASS(TBasicAction, "Classes");
VEL_IMPLEMENT_CLASS(TContainedAction, "ActnList");
VEL_IMPLEMENT_CLASS(TCustomAction, "ActnList");
VEL_IMPLEMENT_CLASS(TAction, "ActnList");
VEL_IMPLEMENT_CLASS(TActionLink, "ActnList");
VEL_IMPLEMENT_CLASS(TCustomActionList, "ActnList");
VEL_IMPLEMENT_CLASS(TActionList, "ActnList");

namespace {
// The comma expression runs RegisterClasses during static initialization. The bool exists only to
// give that call a place to run.
const bool ActionClassesRegistered = (RegisterClasses({TAction::StaticClass(), TActionList::StaticClass()}), true);
}  // namespace

// Describes THelpContext to the property system as a signed 32-bit ordinal spanning the whole
// int32 range. The static means it is built on the first call only.
PTypeInfo VelTypeInfo(THelpContext*) {
  static const TTypeInfo* Info = MakeOrdinalTypeInfo("THelpContext", tkInteger, otSLong, INT32_MIN, INT32_MAX);
  return Info;
}

// ============================================================ TBasicActionLink

TBasicActionLink::~TBasicActionLink() {
  // Without this, the action's FClients would keep a pointer to a destroyed link, and its next
  // Change would call through it.
  if (FAction) FAction->UnRegisterChanges(this);
}

// Assigning the same action returns early, so the link is not unregistered and registered again.
// The old action always drops the link before the new one adds it.
void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (Value == FAction) return;
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = Value;
  if (FAction) FAction->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent) {
  // Nothing of this link is touched once the action runs: the handler may
  // free the client, and with it the link, or the action itself.
  TBasicAction* Action = FAction;
  if (!Action) return false;
  // The count of Alive decides whether Action may still be touched after the handler returns or
  // throws.
  TComponentList Alive;
  Alive.Add(Action);
  // Records which component triggered the run. It is cleared on both the normal and the exception
  // path.
  Action->SetActionComponent(AComponent);
  bool Ran;
  try {
    Ran = Action->Execute();
  } catch (...) {
    if (Alive.Count() > 0) Action->SetActionComponent(nullptr);
    throw;
  }
  if (Alive.Count() > 0) Action->SetActionComponent(nullptr);
  return Ran;
}

// Goes through SafeUpdate, so a throwing OnUpdate yields false instead of escaping.
bool TBasicActionLink::Update() { return FAction && FAction->SafeUpdate(); }

void TBasicActionLink::Change() {
  if (OnChange) OnChange(FAction);
}

// ================================================================ TBasicAction

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction() {
  while (!FClients.empty()) FClients.back()->SetAction(nullptr);
  SetActionComponent(nullptr);
}

// Returns true whenever a handler exists, whatever the handler did. False means nothing ran, so
// callers can treat the action as unhandled.
bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  const TNotifyEvent Handler = OnExecute;  // the handler may free the action
  Handler(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

// A basic action claims no target, and its target hooks do nothing.
bool TBasicAction::HandlesTarget(TObject*) { return false; }
void TBasicAction::UpdateTarget(TObject*) {}
void TBasicAction::ExecuteTarget(TObject*) {}

// An exception from Update is turned into UpdateFailed plus false. TCustomAction overrides
// UpdateFailed to disable itself.
bool TBasicAction::SafeUpdate() {
  try {
    return Update();
  } catch (...) {
    UpdateFailed();
    return false;
  }
}

void TBasicAction::SetActionComponent(TComponent* Value) {
  if (FActionComponent == Value) return;
  if (FActionComponent) FActionComponent->RemoveFreeNotification(this);
  FActionComponent = Value;
  // The free notification lets Notification clear FActionComponent if that component is destroyed
  // while it is recorded.
  if (Value) Value->FreeNotification(this);
}

void TBasicAction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActionComponent) FActionComponent = nullptr;
}

void TBasicAction::Change() {
  // Links hear of the change before the action's own OnChange fires.
  for (std::size_t I = 0; I < FClients.size(); ++I) FClients[I]->Change();
  if (OnChange) OnChange(this);
}

// There is no duplicate check here. SetAction's same-value test is what keeps a link from being
// added twice.
void TBasicAction::RegisterChanges(TBasicActionLink* Link) { FClients.push_back(Link); }

void TBasicAction::UnRegisterChanges(TBasicActionLink* Link) {
  auto It = std::find(FClients.begin(), FClients.end(), Link);
  if (It != FClients.end()) FClients.erase(It);
}

// ============================================================ TContainedAction

TContainedAction::TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}

TContainedAction::~TContainedAction() {
  // Removes the action from its list so the list never holds a destroyed action.
  if (FActionList) FActionList->RemoveAction(this);
}

// For example, if the list's OnExecute sets Handled, neither the application nor OnExecute of the
// action runs.
bool TContainedAction::Execute() {
  if (FActionList && FActionList->ExecuteAction(this)) return true;
  if (Application()->ExecuteAction(this)) return true;
  return TBasicAction::Execute();
}

bool TContainedAction::Update() {
  if (FActionList && FActionList->UpdateAction(this)) return true;
  if (Application()->UpdateAction(this)) return true;
  return TBasicAction::Update();
}

// FActionList is set by AddAction and RemoveAction, not here. Moving to another list removes the
// action first, then appends it at the end of the new list.
void TContainedAction::SetActionList(TCustomActionList* Value) {
  if (Value == FActionList) return;
  if (FActionList) FActionList->RemoveAction(this);
  if (Value) Value->AddAction(this);
}

int TContainedAction::Index() const { return FActionList ? FActionList->IndexOfAction(this) : -1; }

// Clamps into the list. With 3 actions, Value 7 becomes 2 and Value -1 becomes 0. Erasing and then
// inserting leaves the size unchanged, so the action ends at exactly that index.
void TContainedAction::SetIndex(int Value) {
  if (!FActionList) return;
  auto& L = FActionList->FActions;
  const int Cur = Index();
  Value = std::clamp(Value, 0, int(L.size()) - 1);
  if (Value == Cur) return;
  L.erase(L.begin() + Cur);
  L.insert(L.begin() + Value, this);
  FActionList->Change();
}

// Notifies the list too, since its Categories result may change.
void TContainedAction::SetCategory(const std::string& Value) {
  if (FCategory == Value) return;
  FCategory = Value;
  if (FActionList) FActionList->Change();
  Change();
}

TComponent* TContainedAction::GetParentComponent() const { return FActionList; }

// A parent that is not an action list is ignored, leaving membership unchanged.
void TContainedAction::SetParentComponent(TComponent* Value) {
  if (auto* L = dynamic_cast<TCustomActionList*>(Value)) SetActionList(L);
}

// =============================================================== TCustomAction

void TCustomAction::PublishActionProperties(TPublisher& P) {
  // Publishes the action's properties. Default gives the value treated as the default, and
  // SecondaryShortCuts uses a predicate to decide whether it is stored.
  P.Property("AutoCheck", &TCustomAction::AutoCheck, &TCustomAction::SetAutoCheck).Default(false);
  P.Property("Caption", &TCustomAction::Caption, &TCustomAction::SetCaption);
  P.Property("Checked", &TCustomAction::Checked, &TCustomAction::SetChecked).Default(false);
  P.Property("Enabled", &TCustomAction::Enabled, &TCustomAction::SetEnabled).Default(true);
  P.Property("GroupIndex", &TCustomAction::GroupIndex, &TCustomAction::SetGroupIndex).Default(0);
  P.Property("HelpContext", &TCustomAction::HelpContext, &TCustomAction::SetHelpContext).Default(THelpContext{});
  P.Property("HelpKeyword", &TCustomAction::HelpKeyword, &TCustomAction::SetHelpKeyword);
  P.Property("HelpType", &TCustomAction::HelpType, &TCustomAction::SetHelpType).Default(htKeyword);
  P.Property("Hint", &TCustomAction::Hint, &TCustomAction::SetHint);
  P.Property("ImageIndex", &TCustomAction::ImageIndex, &TCustomAction::SetImageIndex).Default(-1);
  P.Property("ShortCut", &TCustomAction::ShortCut, &TCustomAction::SetShortCut).Default(TShortCut{});
  P.Property("SecondaryShortCuts", &TCustomAction::SecondaryShortCuts, &TCustomAction::SetSecondaryShortCuts)
      .Stored(&TCustomAction::IsSecondaryShortCutsStored);
  P.Property("Visible", &TCustomAction::Visible, &TCustomAction::SetVisible).Default(true);
  P.Property("OnExecute", &TCustomAction::OnExecute, &TCustomAction::OnExecute);
  P.Property("OnHint", &TCustomAction::OnHint, &TCustomAction::OnHint);
  P.Property("OnUpdate", &TCustomAction::OnUpdate, &TCustomAction::OnUpdate);
}

TCustomAction::TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

// The secondary shortcut list is owned here. It is created lazily by SecondaryShortCuts().
TCustomAction::~TCustomAction() { delete FSecondaryShortCuts; }

template <class F>
void TCustomAction::ForEachLink(F&& Fn) {
  for (std::size_t I = 0; I < FClients.size(); ++I)
    if (auto* L = dynamic_cast<TActionLink*>(FClients[I])) Fn(L);
}

// Updating first makes Enabled current, and a disabled action runs nothing and returns false. With
// AutoCheck and GroupIndex 0, Checked toggles (true becomes false). With GroupIndex above 0 it is
// set to true, which unchecks the rest of the group.
bool TCustomAction::Execute() {
  SafeUpdate();
  if (!FEnabled) return false;
  if (FAutoCheck) SetChecked(FGroupIndex > 0 ? true : !FChecked);
  return TContainedAction::Execute();
}

// Returns Execute's result, so IsShortCut can move on when this action declines.
bool TCustomAction::HandleShortCut() { return Execute(); }

// OnHint may rewrite HintStr and can veto showing it. Without a handler the hint is shown.
bool TCustomAction::DoHint(std::string& HintStr) {
  bool CanShow = true;
  if (OnHint) OnHint(HintStr, CanShow);
  return CanShow;
}

// scNone never matches. The secondary list is only read here, never created.
bool TCustomAction::HasShortCut(TShortCut Value) const {
  if (Value == scNone) return false;
  return FShortCut == Value || (FSecondaryShortCuts && FSecondaryShortCuts->IndexOfShortCut(Value) >= 0);
}

void TCustomAction::UpdateFailed() { SetEnabled(false); }

void TCustomAction::SetAutoCheck(bool Value) {
  if (FAutoCheck == Value) return;
  FAutoCheck = Value;
  Change();
}

// Each setter follows the same order: links first, then the field, then Change, and nothing
// happens when the value is unchanged.
void TCustomAction::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  ForEachLink([&](TActionLink* L) { L->SetCaption(Value); });
  FCaption = Value;
  Change();
}

void TCustomAction::SetChecked(bool Value) {
  // FChecking stops re-entry while links and group members are being updated. A nested call made
  // during that window is ignored.
  if (FChecked == Value || FChecking) return;
  FChecking = true;
  ForEachLink([&](TActionLink* L) { L->SetChecked(Value); });
  FChecked = Value;
  if (Value) UncheckGroup();
  FChecking = false;
  Change();
}

// With actions A, B and C all in group 1, checking B calls SetChecked(false) on A and C. Group 0
// or below, or no list, means no grouping.
void TCustomAction::UncheckGroup() {
  if (FGroupIndex <= 0 || !ActionList()) return;
  for (int I = 0; I < ActionList()->ActionCount(); ++I) {
    auto* Other = dynamic_cast<TCustomAction*>(ActionList()->Actions(I));
    if (Other && Other != this && Other->FGroupIndex == FGroupIndex) Other->SetChecked(false);
  }
}

void TCustomAction::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  ForEachLink([&](TActionLink* L) { L->SetEnabled(Value); });
  FEnabled = Value;
  Change();
}

void TCustomAction::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  // A checked action joining a group unchecks that group's other members.
  if (FChecked) UncheckGroup();
  Change();
}

void TCustomAction::SetHelpContext(THelpContext Value) {
  if (FHelpContext == Value) return;
  FHelpContext = Value;
  Change();
}

void TCustomAction::SetHelpKeyword(const std::string& Value) {
  if (FHelpKeyword == Value) return;
  FHelpKeyword = Value;
  Change();
}

void TCustomAction::SetHelpType(THelpType Value) {
  if (FHelpType == Value) return;
  FHelpType = Value;
  Change();
}

void TCustomAction::SetHint(const std::string& Value) {
  if (FHint == Value) return;
  ForEachLink([&](TActionLink* L) { L->SetHint(Value); });
  FHint = Value;
  Change();
}

void TCustomAction::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  ForEachLink([&](TActionLink* L) { L->SetImageIndex(Value); });
  FImageIndex = Value;
  Change();
}

void TCustomAction::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  ForEachLink([&](TActionLink* L) { L->SetShortCut(Value); });
  FShortCut = Value;
  Change();
}

// Never returns nullptr: the first call creates an empty list.
TShortCutList* TCustomAction::SecondaryShortCuts() {
  if (!FSecondaryShortCuts) FSecondaryShortCuts = new TShortCutList();
  return FSecondaryShortCuts;
}

// A nullptr empties the existing list but keeps it. Any other list's contents are copied by
// Assign, and passing the owned list itself does nothing.
void TCustomAction::SetSecondaryShortCuts(TShortCutList* Value) {
  if (!Value) {
    if (FSecondaryShortCuts) FSecondaryShortCuts->Clear();
    return;
  }
  if (Value == FSecondaryShortCuts) return;
  SecondaryShortCuts()->Assign(Value);
}

void TCustomAction::SetVisible(bool Value) {
  if (FVisible == Value) return;
  ForEachLink([&](TActionLink* L) { L->SetVisible(Value); });
  FVisible = Value;
  Change();
}

// ================================================================= TActionLink

TCustomAction* TActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(FAction); }

// =========================================================== TCustomActionList

void TActionList::VelPublish(TPublisher& P) {
  // Publishes the list's image list and its three event properties.
  P.Property("Images", &TActionList::Images, &TActionList::SetImages);
  P.Property("OnChange", &TActionList::OnChange, &TActionList::OnChange);
  P.Property("OnExecute", &TActionList::OnExecute, &TActionList::OnExecute);
  P.Property("OnUpdate", &TActionList::OnUpdate, &TActionList::OnUpdate);
}

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomActionList::~TCustomActionList() {
  // Actions are detached but not freed. Clearing their FActionList keeps their destructors from
  // calling RemoveAction on this destroyed list.
  for (TContainedAction* A : FActions) A->FActionList = nullptr;
  FActions.clear();
  if (FImages) FImages->RemoveFreeNotification(this);
}

// Out-of-range indexes throw EListError carrying the bad index.
TContainedAction* TCustomActionList::Actions(int Index) const {
  if (Index < 0 || Index >= ActionCount())
    throw EListError(Format("List index out of bounds (%d)", {std::int64_t(Index)}));
  return FActions[std::size_t(Index)];
}

int TCustomActionList::IndexOfAction(const TContainedAction* Action) const {
  auto It = std::find(FActions.begin(), FActions.end(), Action);
  return It == FActions.end() ? -1 : int(It - FActions.begin());
}

// Names are compared case-insensitively, and the first spelling wins, in order of appearance. For
// example, "File", "file", "Edit" gives "File", "Edit".
std::vector<std::string> TCustomActionList::Categories() const {
  std::vector<std::string> Out;
  for (const TContainedAction* A : FActions)
    if (std::none_of(Out.begin(), Out.end(), [&](const std::string& C) { return SameText(C, A->Category()); }))
      Out.push_back(A->Category());
  return Out;
}

std::vector<TContainedAction*> TCustomActionList::ActionsInCategory(const std::string& Category) const {
  std::vector<TContainedAction*> Out;
  for (TContainedAction* A : FActions)
    if (SameText(A->Category(), Category)) Out.push_back(A);
  return Out;
}

// Handled starts false, so without a handler the caller moves on to the next stage.
bool TCustomActionList::ExecuteAction(TBasicAction* Action) {
  bool Handled = false;
  if (OnExecute) OnExecute(Action, Handled);
  return Handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action) {
  bool Handled = false;
  if (OnUpdate) OnUpdate(Action, Handled);
  return Handled;
}

// The first candidate whose HandleShortCut returns true ends the search. A disabled action returns
// false, so a later action with the same shortcut still gets a chance.
bool TCustomActionList::IsShortCut(TShortCut ShortCut) {
  if (ShortCut == scNone) return false;
  // A copy: running an action may change the list.
  TComponentList Candidates;
  for (TContainedAction* A : FActions)
    if (auto* C = dynamic_cast<TCustomAction*>(A); C && C->HasShortCut(ShortCut)) Candidates.Add(C);
  for (int I = 0; I < Candidates.Count(); ++I)
    if (static_cast<TCustomAction*>(Candidates[I])->HandleShortCut()) return true;
  return false;
}

void TCustomActionList::UpdateActions() {
  // A snapshot, as in IsShortCut, because an OnUpdate handler may add or remove actions.
  TComponentList All;
  for (TContainedAction* A : FActions) All.Add(A);
  for (int I = 0; I < All.Count(); ++I) static_cast<TBasicAction*>(All[I])->SafeUpdate();
}

void TCustomActionList::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  Change();
}

// Only actions owned by Root are reported, so actions owned elsewhere are left out.
void TCustomActionList::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TContainedAction* A : FActions)
    if (A->Owner() == Root) Proc(A);
}

void TCustomActionList::SetChildOrder(TComponent* Child, int Order) {
  // Reorders only actions that belong to this list.
  if (auto* A = dynamic_cast<TContainedAction*>(Child); A && A->FActionList == this) A->SetIndex(Order);
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Drops the image list pointer when that image list is destroyed.
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

// There is no duplicate check. SetActionList removes the action from any previous list before
// calling this.
void TCustomActionList::AddAction(TContainedAction* Action) {
  FActions.push_back(Action);
  Action->FActionList = this;
  Change();
}

void TCustomActionList::RemoveAction(TContainedAction* Action) {
  auto It = std::find(FActions.begin(), FActions.end(), Action);
  if (It == FActions.end()) return;
  FActions.erase(It);
  Action->FActionList = nullptr;
  // Skips Change while the list is being destroyed, so OnChange never sees a list that is half
  // torn down.
  if (!ComponentState().Contains(csDestroying)) Change();
}

// Fires the list's OnChange, if one is set.
void TCustomActionList::Change() {
  if (OnChange) OnChange(this);
}

}  // namespace vel::platform

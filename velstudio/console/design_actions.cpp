/*
 * Implements the design actions on top of the platform's action class; each one reaches the design
 * center through a pointer guarded by a free notification. Enabling goes through Update, which
 * asks the virtual JudgeEnabled, while UpdateTarget can only keep or clear Enabled. Execute in
 * most subclasses either wraps the base step in BaseStepThen (run the platform step, then the
 * command if the action still exists and is enabled) or runs the command first after CanRun and
 * then the base step. Captions come from resource-string functions that are stored so they can be
 * loaded again later.
 */
#include "velstudio/console/design_actions.h"

#include "velstudio/console/design_center.h"
#include "velstudio/console/pos_align_form.h"
#include "velstudio/console/pos_scale_form.h"
#include "velstudio/console/pos_size_form.h"
#include "velstudio/console/qrt_ctrl.h"
#include "velstudio/console/undo_stack.h"
#include "velstudio/designer/manager.h"

namespace vel {

using namespace vel::platform;

// The four base classes are implemented here but are not in the registration list below, so only
// the fourteen concrete actions are registered.
VEL_IMPLEMENT_CLASS(TVelDesignAction, "VelDesignActions");
VEL_IMPLEMENT_CLASS(TVelDesignEditAction, "VelDesignActions");
VEL_IMPLEMENT_CLASS(TVelDesignCompAction, "VelDesignActions");
VEL_IMPLEMENT_CLASS(TVelDesignSelCtrlAction, "VelDesignActions");
VEL_IMPLEMENT_CLASS(TVelDesignEditCopy, "VelDesignActions");
VEL_IMPLEMENT_CLASS(TVelDesignEditCut, "VelDesignActions");
VEL_IMPLEMENT_CLASS(TVelDesignEditPaste, "VelDesignActions");
VEL_IMPLEMENT_CLASS(TVelDesignEditSelAll, "VelDesignActions");
VEL_IMPLEMENT_CLASS(TVelDesignEditDelSel, "VelDesignActions");
VEL_IMPLEMENT_CLASS(TVelDesignEditUndo, "VelDesignActions");
VEL_IMPLEMENT_CLASS(TVelDesignEditRedo, "VelDesignActions");
VEL_IMPLEMENT_CLASS(TVelDesignSelCtrlBringToFront, "VelDesignActions");
VEL_IMPLEMENT_CLASS(TVelDesignSelCtrlSendToBack, "VelDesignActions");
VEL_IMPLEMENT_CLASS(TVelDesignSelCtrlFlipSelChildren, "VelDesignActions");
VEL_IMPLEMENT_CLASS(TVelDesignSelCtrlFlipAllChildren, "VelDesignActions");
VEL_IMPLEMENT_CLASS(TVelDesignSelCtrlPositionAlign, "VelDesignActions");
VEL_IMPLEMENT_CLASS(TVelDesignSelCtrlPositionSize, "VelDesignActions");
VEL_IMPLEMENT_CLASS(TVelDesignSelCtrlPositionScale, "VelDesignActions");

// ConsoleCenter is published through its setter, so reading a form back also sets up the free
// notification that clears the pointer.
void TVelDesignAction::VelPublish(TPublisher& P) {
  P.Property("ConsoleCenter", &TVelDesignAction::ConsoleCenter, &TVelDesignAction::SetConsoleCenter);
  PublishActionProperties(P);
}

// Forms whose action lists hold design actions can be read back.
const bool DesignActionsRegistered =
    (RegisterClasses({TVelDesignEditCopy::StaticClass(), TVelDesignEditCut::StaticClass(),
                      TVelDesignEditPaste::StaticClass(), TVelDesignEditSelAll::StaticClass(),
                      TVelDesignEditDelSel::StaticClass(), TVelDesignSelCtrlBringToFront::StaticClass(),
                      TVelDesignSelCtrlSendToBack::StaticClass(), TVelDesignSelCtrlFlipSelChildren::StaticClass(),
                      TVelDesignSelCtrlFlipAllChildren::StaticClass(), TVelDesignSelCtrlPositionAlign::StaticClass(),
                      TVelDesignSelCtrlPositionSize::StaticClass(), TVelDesignSelCtrlPositionScale::StaticClass(),
                      TVelDesignEditUndo::StaticClass(), TVelDesignEditRedo::StaticClass()}),
     true);

namespace {

// The manager the center reaches, or none.
TVelDesignManager* ManagerOf(const TVelDesignCenter* Center) { return Center ? Center->DesignManager() : nullptr; }

// True when the selection is not empty and does not start with the design
// stage: the stage is never copied first nor deleted.
bool CanEditSelection(const TVelDesignCenter* Center) {
  // Only the first item is tested: a selection of [Stage, Button] disables the command, while
  // [Button, Stage] enables it, and DelSelCtrls then skips the stage itself. Callers test the base
  // rule first, which guarantees Center is set here.
  const TComponentList* Selected = Center->SelCompList();
  return Selected->Count() > 0 && Selected->Items(0) != Center->GetDesignStage();
}

// Runs the base step of Action, then Command with the center when the
// action survived its handlers and is enabled. Returns the base step's result.
template <class TCommand>
bool BaseStepThen(TVelDesignAction* Action, TCommand Command) {
  TComponentList Alive;  // an OnExecute handler may destroy the action
  Alive.Add(Action);
  // The qualified call is not virtual, so a subclass's own Execute is not entered again from here.
  const bool Result = Action->TVelDesignAction::Execute();
  // A count of zero means the handler freed the action, and Action must not be touched again.
  if (Alive.Count() > 0 && Action->Enabled() && Action->ConsoleCenter()) Command(Action->ConsoleCenter());
  return Result;
}

}  // namespace

// ============================================================ TVelDesignAction

TVelDesignAction::TVelDesignAction(TComponent* AOwner) : TCustomAction(AOwner) {}

void TVelDesignAction::SetConsoleCenter(TVelDesignCenter* Value) {
  // An equal value returns early, so the same link is never added twice.
  if (Value == FConsoleCenter) return;
  // The link moves from the old center to the new one, so Notification can clear the pointer when
  // the current center is destroyed.
  if (FConsoleCenter) FConsoleCenter->RemoveFreeNotification(this);
  FConsoleCenter = Value;
  if (FConsoleCenter) FConsoleCenter->FreeNotification(this);
}

void TVelDesignAction::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomAction::Notification(AComponent, Operation);
  // The base class is notified first; only the removal of the current center clears the pointer.
  if (Operation == opRemove && AComponent == FConsoleCenter) FConsoleCenter = nullptr;
}

void TVelDesignAction::UpdateTarget(TObject*) {
  // Value starts from Enabled(), so this can keep or clear Enabled but never set it; turning the
  // action on again is left to Update.
  bool Value = Enabled() && FConsoleCenter;
  if (Value) {
    const TWinControl* Stage = FConsoleCenter->GetDesignStage();
    Value = Stage && Stage->Visible();
  }
  SetEnabled(Value);
}

bool TVelDesignAction::Update() {
  // Returning true reports the update as handled.
  SetEnabled(JudgeEnabled());
  return true;
}

bool TVelDesignAction::JudgeEnabled() {
  try {
    // The chain is checked from the outside in: a missing center, a disabled center, a missing or
    // disabled manager, or a hidden stage each give false.
    if (!FConsoleCenter || !FConsoleCenter->Enabled()) return false;
    const TVelDesignManager* Manager = FConsoleCenter->DesignManager();
    if (!Manager || !Manager->Enabled()) return false;
    const TWinControl* Stage = Manager->DesignStage();
    return Stage && Stage->Visible();
  } catch (...) {
    return false;
  }
}

bool TVelDesignAction::CanRun() {
  // The update is run before Enabled is read, so a state that changed since the last idle update
  // is seen.
  SafeUpdate();
  return Enabled();
}

bool TVelDesignAction::Execute() {
  TComponentList Alive;  // an OnExecute handler may destroy the action
  Alive.Add(this);
  const bool Result = TCustomAction::Execute();
  // When the handler freed the action, its result is returned without touching any member.
  if (Alive.Count() == 0) return Result;
  // The dirty mark depends only on the action surviving and having a center.
  if (FConsoleCenter) FConsoleCenter->SetDirty(true);
  // An enabled design action runs its command without an OnExecute handler:
  // it has handled the execution, and the key of a shortcut that started it
  // goes no further (the command may have freed the control that had it).
  return Result || Enabled();
}

void TVelDesignAction::SetResCaption(std::string (*Caption)(), bool HintToo) {
  // The function, not the text, is kept, so LoadResCaption can ask for the string again.
  FResCaption = Caption;
  FHintToo = HintToo;
  LoadResCaption();
}

void TVelDesignAction::LoadResCaption() {
  if (!FResCaption) return;
  const std::string Text = FResCaption();
  SetCaption(Text);
  // The hint is the same text on both sides of the bar.
  if (FHintToo) SetHint(Text + "|" + Text);
}

bool TVelDesignSelCtrlAction::JudgeEnabled() {
  // The base rule runs first and short-circuits, so ConsoleCenter() is non-null when the selection
  // is read.
  return TVelDesignAction::JudgeEnabled() && ConsoleCenter()->SelCompList()->Count() > 0;
}

// ============================================================ edit commands

TVelDesignEditCopy::TVelDesignEditCopy(TComponent* AOwner) : TVelDesignEditAction(AOwner) {
  SetResCaption(&sMenuCopy, false);
}

bool TVelDesignEditCopy::JudgeEnabled() {
  return TVelDesignAction::JudgeEnabled() && CanEditSelection(ConsoleCenter());
}

void TVelDesignEditCopy::UpdateTarget(TObject* Target) {
  TVelDesignAction::UpdateTarget(Target);
  // The base UpdateTarget leaves Enabled true only with a center set, so ConsoleCenter() is valid
  // here.
  if (Enabled()) SetEnabled(ConsoleCenter()->SelCompList()->Count() > 0);
}

bool TVelDesignEditCopy::Execute() {
  return BaseStepThen(this, [](TVelDesignCenter* Center) { Center->CopySelComps(); });
}

TVelDesignEditCut::TVelDesignEditCut(TComponent* AOwner) : TVelDesignEditCopy(AOwner) {
  SetResCaption(&sMenuCut, false);
}

bool TVelDesignEditCut::Execute() {
  // Alive guards the same case as in BaseStepThen, since the copy step fires OnExecute.
  TComponentList Alive;
  Alive.Add(this);
  const bool Result = TVelDesignEditCopy::Execute();
  // A copy that failed has raised: nothing is deleted then.
  if (Alive.Count() > 0 && Enabled() && ConsoleCenter()) ConsoleCenter()->DelSelCtrls();
  return Result;
}

TVelDesignEditPaste::TVelDesignEditPaste(TComponent* AOwner) : TVelDesignEditAction(AOwner) {
  SetResCaption(&sMenuPaste, false);
}

bool TVelDesignEditPaste::Execute() {
  return BaseStepThen(this, [](TVelDesignCenter* Center) { Center->PasteComps(); });
}

TVelDesignEditSelAll::TVelDesignEditSelAll(TComponent* AOwner) : TVelDesignEditAction(AOwner) {
  SetResCaption(&sMenuSelAll, false);
}

bool TVelDesignEditSelAll::Execute() {
  // Unlike the other actions, this skips the base step, so no OnExecute handler runs and the
  // design is not marked dirty.
  if (!CanRun() || !ConsoleCenter()) return false;
  ConsoleCenter()->SelectAllControls();
  return true;
}

TVelDesignEditUndo::TVelDesignEditUndo(TComponent* AOwner) : TVelDesignEditAction(AOwner) {
  SetResCaption(&sMenuUndo, false);
  SetShortCut(platform::ShortCut('Z', TShiftState{ssCtrl}));
}

bool TVelDesignEditUndo::JudgeEnabled() { return TVelDesignAction::JudgeEnabled() && ConsoleCenter()->CanUndo(); }

bool TVelDesignEditUndo::Execute() {
  // Handled whenever it ran, so that its shortcut goes no further: the
  // control that had the key may be gone with the step.
  bool Ran = false;
  // Ran becomes true only when the action survived the base step, is enabled and has a center; the
  // base step's own result is not returned.
  BaseStepThen(this, [&Ran](TVelDesignCenter* Center) {
    Ran = true;
    Center->Undo();
  });
  return Ran;
}

TVelDesignEditRedo::TVelDesignEditRedo(TComponent* AOwner) : TVelDesignEditAction(AOwner) {
  SetResCaption(&sMenuRedo, false);
  SetShortCut(platform::ShortCut('Z', TShiftState{ssCtrl, ssShift}));
  // Ctrl+Shift+Z is the primary shortcut and Ctrl+Y a secondary one.
  SecondaryShortCuts()->AddShortCut(platform::ShortCut('Y', TShiftState{ssCtrl}));
}

bool TVelDesignEditRedo::JudgeEnabled() { return TVelDesignAction::JudgeEnabled() && ConsoleCenter()->CanRedo(); }

bool TVelDesignEditRedo::Execute() {
  // Handled whenever it ran, so that its shortcut goes no further: the
  // control that had the key may be gone with the step.
  bool Ran = false;
  BaseStepThen(this, [&Ran](TVelDesignCenter* Center) {
    Ran = true;
    Center->Redo();
  });
  return Ran;
}

TVelDesignEditDelSel::TVelDesignEditDelSel(TComponent* AOwner) : TVelDesignEditAction(AOwner) {
  SetResCaption(&sMenuDelSel, false);
}

bool TVelDesignEditDelSel::JudgeEnabled() {
  return TVelDesignAction::JudgeEnabled() && CanEditSelection(ConsoleCenter());
}

bool TVelDesignEditDelSel::Execute() {
  return BaseStepThen(this, [](TVelDesignCenter* Center) { Center->DelSelCtrls(); });
}

// ============================================================ commands on selected controls

TVelDesignSelCtrlBringToFront::TVelDesignSelCtrlBringToFront(TComponent* AOwner) : TVelDesignSelCtrlAction(AOwner) {
  SetResCaption(&sMenuBringToFront, true);
}

bool TVelDesignSelCtrlBringToFront::Execute() {
  // The command runs only when enabled and with a manager, but the base step below runs either
  // way.
  if (CanRun())
    if (TVelDesignManager* Manager = ManagerOf(ConsoleCenter())) Manager->BringSelCtrlsToFront();
  return TVelDesignAction::Execute();
}

TVelDesignSelCtrlSendToBack::TVelDesignSelCtrlSendToBack(TComponent* AOwner) : TVelDesignSelCtrlAction(AOwner) {
  SetResCaption(&sMenuSendToBack, true);
}

bool TVelDesignSelCtrlSendToBack::Execute() {
  if (CanRun())
    if (TVelDesignManager* Manager = ManagerOf(ConsoleCenter())) Manager->SendSelCtrlsToBack();
  return TVelDesignAction::Execute();
}

TVelDesignSelCtrlFlipSelChildren::TVelDesignSelCtrlFlipSelChildren(TComponent* AOwner)
    : TVelDesignSelCtrlAction(AOwner) {
  SetResCaption(&sMenuFlipChildrenSelected, true);
}

bool TVelDesignSelCtrlFlipSelChildren::Execute() {
  if (CanRun())
    if (TVelDesignManager* Manager = ManagerOf(ConsoleCenter())) Manager->FlipChildren(fcSelected);
  return TVelDesignAction::Execute();
}

TVelDesignSelCtrlFlipAllChildren::TVelDesignSelCtrlFlipAllChildren(TComponent* AOwner)
    : TVelDesignSelCtrlAction(AOwner) {
  SetResCaption(&sMenuFlipChildrenAll, true);
}

bool TVelDesignSelCtrlFlipAllChildren::Execute() {
  if (CanRun())
    if (TVelDesignManager* Manager = ManagerOf(ConsoleCenter())) Manager->FlipChildren(fcAll);
  return TVelDesignAction::Execute();
}

TVelDesignSelCtrlPositionAlign::TVelDesignSelCtrlPositionAlign(TComponent* AOwner) : TVelDesignSelCtrlAction(AOwner) {
  SetResCaption(&sMenuPositionAlign, true);
}

bool TVelDesignSelCtrlPositionAlign::Execute() {
  if (CanRun()) {
    // The center and its manager are looked up only after the dialog closes with a confirmed
    // result.
    TDialogPosAlign* Dialog = DialogPosAlign();
    // The center may go while the dialog runs: the manager is reached afterwards.
    if (Dialog->Execute())
      if (TVelDesignManager* Manager = ManagerOf(ConsoleCenter())) {
        const TVelDesignAlignmentStyle Vertical = Dialog->GetVerticalAlignment();
        const TVelDesignAlignmentStyle Horizontal = Dialog->GetHorizontalAlignment();
        // The dialog is read vertical first, but the manager takes the horizontal style first.
        Manager->SetSelCtrlDesignAligment(Horizontal, Vertical);
      }
  }
  return TVelDesignAction::Execute();
}

TVelDesignSelCtrlPositionSize::TVelDesignSelCtrlPositionSize(TComponent* AOwner) : TVelDesignSelCtrlAction(AOwner) {
  SetResCaption(&sMenuPositionSize, true);
}

bool TVelDesignSelCtrlPositionSize::Execute() {
  if (CanRun()) {
    TDialogPosSize* Dialog = DialogPosSize();
    if (Dialog->Execute())
      if (TVelDesignManager* Manager = ManagerOf(ConsoleCenter())) {
        const int Width = Dialog->GetWidthSize();
        const int Height = Dialog->GetHeightSize();
        const TVelDesignSizeStyle HeightStyle = Dialog->GetHeightSizeStyle();
        const TVelDesignSizeStyle WidthStyle = Dialog->GetWidthSizeStyle();
        // Styles and sizes are passed in width-then-height order.
        Manager->SetSelCtrlDesignSize(WidthStyle, HeightStyle, Width, Height);
      }
  }
  return TVelDesignAction::Execute();
}

TVelDesignSelCtrlPositionScale::TVelDesignSelCtrlPositionScale(TComponent* AOwner) : TVelDesignSelCtrlAction(AOwner) {
  SetResCaption(&sMenuPositionScale, true);
}

bool TVelDesignSelCtrlPositionScale::Execute() {
  if (CanRun()) {
    TDialogPosScale* Dialog = DialogPosScale();
    if (Dialog->Execute())
      if (TVelDesignManager* Manager = ManagerOf(ConsoleCenter())) {
        // A factor of zero or less still runs the base step below, so the design is marked dirty
        // even though nothing is scaled.
        const TVelDesignScaleStyle Style = Dialog->GetScaleStyle();
        const int Factor = Dialog->GetScaleFactor();
        // Zero or less would shrink the controls to nothing (or below), beyond any repair by scaling.
        if (Factor > 0) Manager->ScaleControls(Factor, Style);
      }
  }
  return TVelDesignAction::Execute();
}

}  // namespace vel

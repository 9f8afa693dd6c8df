/*
 * Implements top-level forms, the hint window, the application object and the screen's list of
 * forms. Each form joins the screen's list when constructed and leaves it when destroyed. The
 * application's loop (ProcessMessage, HandleMessage, Run) dispatches messages, cancels hints on
 * input, reports exceptions, and during idle time updates the actions of showing forms. ShowModal
 * runs a nested loop through the same HandleMessage, with the other forms disabled, until a modal
 * result is set. For hints, the application tracks the control under the mouse and arms a show
 * timer on the hint window; that window's timer messages return to HintTimerExpired, which shows
 * the hint and arms a hide timer.
 */
#include "velstudio/platform/controls/forms.h"

#include "velstudio/platform/controls/printers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <cairo.h>

#include "velstudio/platform/controls/menus.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TCustomForm, "Forms");
VEL_IMPLEMENT_CLASS(TForm, "Forms");
VEL_IMPLEMENT_CLASS(TApplication, "Forms");
VEL_IMPLEMENT_CLASS(THintWindow, "Forms");

// ================================================================ TCustomForm

void TCustomForm::VelPublish(TPublisher& P) {
  P.Property("Caption", &TCustomForm::Caption, &TCustomForm::SetCaption);
  P.Property("Color", &TCustomForm::Color, &TCustomForm::SetColor).Default(clBtnFace);
  P.Property("Font", &TCustomForm::Font, &TCustomForm::SetFont);
  P.Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable);
  P.Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDesigned);
  P.Property("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth);
  P.Property("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight);
  P.Property("OnCreate", &TCustomForm::OnCreate, &TCustomForm::OnCreate);
  P.Property("OnShow", &TCustomForm::OnShow, &TCustomForm::OnShow);
  P.Property("OnClose", &TCustomForm::OnClose, &TCustomForm::OnClose);
}

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  // Forms start hidden; showing goes through SetVisible and then CMVisibleChanged.
  FVisible = false;
  FColor = clBtnFace;
  FParentFont = false;
  // The whole control style set is replaced, not added to the base class's set.
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 320;
  FHeight = 240;
  // Every form joins the screen's list, which ShowModal, Idle and ActiveForm walk.
  Screen()->AddForm(this);
}

namespace {
TApplication* TheApplication = nullptr;
}

TCustomForm::~TCustomForm() {
  Screen()->RemoveForm(this);
  // Clears the application's main-form pointer so it is not left pointing at this form.
  if (TheApplication && TheApplication->MainForm() == this) TheApplication->SetMainForm(nullptr);
}

void TCustomForm::AfterConstruction() {
  TWinControl::AfterConstruction();
  // OnCreate runs after the whole construction chain, so handlers see a fully built form.
  if (OnCreate) OnCreate(this);
}

void TCustomForm::BeforeDestruction() {
  TWinControl::BeforeDestruction();
  if (OnDestroy) OnDestroy(this);
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // A form is a top-level popup with no parent window; it becomes visible only through ShowWindow
  // in CMVisibleChanged.
  Params.Style &= ~(WS_CHILD | WS_VISIBLE);
  Params.Style |= WS_POPUP | WS_CLIPCHILDREN;
  Params.WndParent = nullptr;
}

// FVisible alone is not enough: the handle must exist and the system window must be visible.
bool TCustomForm::Showing() const { return FVisible && FHandle && IsWindowVisible(FHandle); }

void TCustomForm::PlaceOnScreen() {
  // All four centring positions centre on the screen; a 320x240 form on a 1920x1080 screen goes to
  // (800,420). Other positions keep their bounds.
  if (FPosition == poScreenCenter || FPosition == poDesktopCenter || FPosition == poMainFormCenter ||
      FPosition == poOwnerFormCenter)
    SetBounds((Screen()->Width() - FWidth) / 2, (Screen()->Height() - FHeight) / 2, FWidth, FHeight);
}

void TCustomForm::Show() {
  SetVisible(true);
  // An existing window is raised without being moved or resized.
  if (FHandle) SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::CMVisibleChanged(TMessage&) {
  if (FVisible) {
    // The form is placed before its handle is made and shown, so it appears at its final position.
    PlaceOnScreen();
    HandleNeeded();
    ShowWindow(FHandle, SW_SHOW);
    DoShow();
    if (FActiveControl) FActiveControl->SetFocus();
  } else {
    if (FHandle) ShowWindow(FHandle, SW_HIDE);
    DoHide();
  }
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::Close() {
  // By default a close hides the form; OnClose may change Action.
  TCloseAction Action = caHide;
  if (OnClose) OnClose(this, Action);
  // caNone cancels the close entirely.
  if (Action == caNone) return;
  if (FModal) {
    // A modal form only gets a result (Cancel unless one was already set); ShowModal's loop then
    // ends and hides it, and caFree is not applied.
    if (FModalResult == mrNone) FModalResult = mrCancel;
    return;
  }
  if (Action == caFree) {
    // Deletion is deferred through Release.
    Release();
    return;
  }
  Hide();
  // Hiding the main form ends the application.
  if (TheApplication && TheApplication->MainForm() == this) TheApplication->Terminate();
}

int TCustomForm::ShowModal() {
  if (FVisible || FModal) throw EInvalidOperation("Cannot make a visible window modal");
  if (!FEnabled) throw EInvalidOperation("Cannot make a disabled window modal");
  // The other windows of the application take no input while the dialog runs;
  // the control that had the focus gets it back afterwards.
  const HWND PrevFocus = GetFocus();
  // Any mouse capture is cancelled so that another window does not keep receiving mouse input.
  if (HWND Captured = GetCapture()) SendMessage(Captured, WM_CANCELMODE);
  std::vector<HWND> Disabled;
  for (int I = 0; I < Screen()->FormCount(); ++I) {
    TCustomForm* F = Screen()->Forms(I);
    if (F == this || !F->HandleAllocated()) continue;
    const HWND H = F->Handle();
    // Only windows that are visible and enabled are disabled and recorded, so Restore re-enables
    // just these and leaves already-disabled ones as they were.
    if (IsWindowVisible(H) && IsWindowEnabled(H)) {
      EnableWindow(H, false);
      Disabled.push_back(H);
    }
  }
  // Restore runs on both the normal and the exception path; windows destroyed in the meantime are
  // skipped through IsWindow.
  auto Restore = [&] {
    FModal = false;
    for (HWND H : Disabled)
      if (IsWindow(H)) EnableWindow(H, true);
    Hide();
    if (IsWindow(PrevFocus)) ::vel::platform::SetFocus(PrevFocus);
  };
  // The result is reset before the loop; Close or other code sets it to end the loop.
  FModalResult = mrNone;
  FModal = true;
  try {
    Show();
    FocusFirst();
    while (FModalResult == mrNone) {
      if (!Application()->HandleMessage()) {
        // Nothing can ever arrive: the dialog could never be answered.
        FModalResult = mrCancel;
        break;
      }
      // Terminating the application while the dialog runs cancels the dialog, so the outer loop
      // can end.
      if (Application()->Terminated()) {
        FModalResult = mrCancel;
        break;
      }
    }
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
  return FModalResult;
}

void TCustomForm::FocusFirst() {
  // The active control, else the first control in tab order, else the form itself.
  if (FActiveControl && FActiveControl->CanFocus()) {
    FActiveControl->SetFocus();
  } else {
    SelectNext(nullptr, true);
  }
  // If focus ended up neither on the form nor inside it, for example because no control can take
  // focus, the form window takes it.
  if (FHandle && GetFocus() != FHandle && !IsChild(FHandle, GetFocus())) ::vel::platform::SetFocus(FHandle);
}

// Without a handle no message could arrive, so the form is deleted at once and the caller must not
// use it after this call.
void TCustomForm::Release() {
  // Freed from the message loop, after the handler that asked has returned.
  if (FHandle)
    PostMessage(FHandle, CM_RELEASE, 0, 0);
  else
    delete this;
}

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CLOSE:
      // A window-manager close goes through Close, so OnClose and the modal rules apply to it too.
      WMClose(Message);
      break;
    case CM_RELEASE:
      CMRelease(Message);
      break;
    default:
      TWinControl::Dispatch(Message);
      break;
  }
}

void TCustomForm::CMRelease(TMessage&) { delete this; }

void TCustomForm::WMClose(TMessage& Message) {
  Close();
  Message.Result = 0;
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  // The free notification lets Notification clear FActiveControl if the control is destroyed; the
  // old control's registration is removed first.
  if (FActiveControl) FActiveControl->RemoveFreeNotification(this);
  FActiveControl = Control;
  if (Control) {
    Control->FreeNotification(this);
    // Focus moves only while the form is showing; otherwise CMVisibleChanged focuses the control
    // when the form is shown.
    if (Showing()) Control->SetFocus();
  }
}

void TCustomForm::FocusChanged(TWinControl* Control) {
  // The form itself is never recorded as its own active control.
  if (Control == this || FActiveControl == Control) return;
  if (FActiveControl) FActiveControl->RemoveFreeNotification(this);
  FActiveControl = Control;
  if (Control) Control->FreeNotification(this);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActiveControl) FActiveControl = nullptr;
}

void TCustomForm::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // A form streams every component it owns that has no parent control, and
  // its child controls (and theirs) that it owns.
  for (int I = 0; I < ComponentCount(); ++I) {
    TComponent* C = Components(I);
    // This loop streams owned components that have no parent control or whose parent component is
    // null; the rest come through the base class's walk of the child controls.
    if (!C->HasParent() || C->GetParentComponent() == nullptr) Proc(C);
  }
  TWinControl::GetChildren(Proc, Root);
}

bool TCustomForm::IsShortCut(WORD Key, TShiftState Shift) {
  const TShortCut SC = ShortCut(Key, Shift);
  if (SC == scNone) return false;
  // The candidates first: running an action may add or free components.
  TComponentList Lists, Loose;
  for (int I = 0; I < ComponentCount(); ++I) {
    TComponent* C = Components(I);
    // Action lists owned by the form are asked first, then stand-alone actions that belong to no
    // list and carry this shortcut; the first to claim the shortcut wins.
    if (dynamic_cast<TCustomActionList*>(C)) Lists.Add(C);
    if (auto* A = dynamic_cast<TCustomAction*>(C); A && !A->ActionList() && A->HasShortCut(SC)) Loose.Add(A);
  }
  for (int I = 0; I < Lists.Count(); ++I)
    if (static_cast<TCustomActionList*>(Lists[I])->IsShortCut(SC)) return true;
  for (int I = 0; I < Loose.Count(); ++I)
    if (static_cast<TCustomAction*>(Loose[I])->HandleShortCut()) return true;
  return false;
}

namespace {

// The actions of the visible controls inside Parent (itself included).
void InitiateActions(TControl* Control) {
  // Hidden controls and everything inside them are skipped.
  if (!Control->Visible()) return;
  Control->InitiateAction();
  if (auto* W = dynamic_cast<TWinControl*>(Control))
    for (int I = 0; I < W->ControlCount(); ++I) InitiateActions(W->Controls(I));
}

}  // namespace

void TCustomForm::UpdateActions() {
  InitiateActions(this);
  for (int I = 0; I < ComponentCount(); ++I)
    if (auto* M = dynamic_cast<TPopupMenu*>(Components(I)); M && M->IsShown()) M->Items()->InitiateActions();
}

void TCustomForm::SelectNext(TWinControl* Current, bool GoForward) {
  std::vector<TWinControl*> List;
  GetTabOrderList(List);
  // Candidates are the tab-order controls that are tab stops and can take focus.
  List.erase(std::remove_if(List.begin(), List.end(), [](TWinControl* W) { return !W->TabStop() || !W->CanFocus(); }),
             List.end());
  if (List.empty()) return;
  auto It = std::find(List.begin(), List.end(), Current);
  size_t I;
  if (It == List.end()) {
    // If Current is not in the list, for example null, forward starts at the first control and
    // backward at the last.
    I = GoForward ? 0 : List.size() - 1;
  } else {
    const size_t Cur = size_t(It - List.begin());
    // The index wraps around: with three controls, forward from index 2 gives 0, and backward from
    // 0 gives (0+3-1)%3 = 2.
    I = GoForward ? (Cur + 1) % List.size() : (Cur + List.size() - 1) % List.size();
  }
  List[I]->SetFocus();
}

bool TCustomForm::DialogKey(WORD& Key, TShiftState Shift) {
  // Tab moves forward and Shift+Tab backward unless Ctrl or Alt is held; Key is set to 0 to
  // consume it.
  if (Key == VK_TAB && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
    SelectNext(FActiveControl, !Shift.Contains(ssShift));
    Key = 0;
    return true;
  }
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && Shift.Empty()) {
    // The default or cancel button answers Enter or Escape.
    std::vector<TControl*> All;
    // Every control on the form is collected first, depth-first through an explicit stack; the
    // resulting order is not the tab order.
    std::vector<TWinControl*> Pending{this};
    while (!Pending.empty()) {
      TWinControl* W = Pending.back();
      Pending.pop_back();
      for (int I = 0; I < W->ControlCount(); ++I) {
        TControl* C = W->Controls(I);
        All.push_back(C);
        if (auto* CW = dynamic_cast<TWinControl*>(C)) Pending.push_back(CW);
      }
    }
    for (TControl* C : All) {
      // The first control that answers CM_DIALOGKEY with a nonzero result consumes the key.
      if (C->Perform(CM_DIALOGKEY, Key, 0) != 0) {
        Key = 0;
        return true;
      }
    }
  }
  return false;
}

TBitmap* TCustomForm::GetFormImage() {
  // The caller owns the returned bitmap; it is deleted here only if an exception is thrown.
  auto* B = new TBitmap();
  try {
    B->SetSize(ClientWidth(), ClientHeight());
    if (FHandle) {
      // Pending paints are processed first so the captured image is current.
      UpdateWindow(FHandle);
      if (cairo_surface_t* Image = GetWindowImage(FHandle)) {
        HDC DC = B->Canvas()->Handle();
        cairo_save(DC->Cr);
        cairo_set_source_surface(DC->Cr, Image, 0, 0);
        // The SOURCE operator copies the window pixels, alpha included, instead of blending them
        // over the bitmap.
        cairo_set_operator(DC->Cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(DC->Cr);
        cairo_restore(DC->Cr);
        // Flushing makes the bitmap's surface hold the painted pixels before other code reads
        // them.
        cairo_surface_flush(cairo_get_target(DC->Cr));
      }
    }
  } catch (...) {
    delete B;
    throw;
  }
  return B;
}

void TCustomForm::Print() {
  // The unique_ptr frees the bitmap even if printing throws.
  std::unique_ptr<TBitmap> Image(GetFormImage());
  PrintImage(Image.get());
}

// ================================================================ THintWindow

namespace {
// Timer ids set on the hint window's handle and passed back through WMTimer.
constexpr UINT_PTR HintShowTimer = 1;
constexpr UINT_PTR HintHideTimer = 2;
}  // namespace

std::string GetShortHint(const std::string& Hint) {
  // A hint has a short part before the first '|' and a long part after it; with no '|', both
  // functions return the whole string. "Open|Opens a file" gives "Open" and "Opens a file".
  const size_t P = Hint.find('|');
  return P == std::string::npos ? Hint : Hint.substr(0, P);
}

std::string GetLongHint(const std::string& Hint) {
  const size_t P = Hint.find('|');
  return P == std::string::npos ? Hint : Hint.substr(P + 1);
}

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  FVisible = false;
  FColor = clInfoBk;
  FParentFont = false;
  FFont->SetColor(clInfoText);
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // The style is replaced outright with WS_POPUP alone, so the window is not visible when created.
  Params.Style = WS_POPUP;  // a hidden top-level window until a hint shows
  Params.WndParent = nullptr;
}

void THintWindow::ActivateHint(TPoint ScreenPos, const std::string& Text) {
  SetCaption(Text);
  FCanvas->Font()->Assign(FFont);
  HandleNeeded();
  // Measure through a bitmap canvas: the window's canvas has no device context outside painting.
  TBitmap Measure(1, 1);
  Measure.Canvas()->Font()->Assign(FFont);
  const TSize Size = Measure.Canvas()->TextExtent(Text);
  // The extra 8 and 4 pixels give the 4-pixel horizontal and 2-pixel vertical padding that Paint
  // uses in TextOut(4,2).
  SetBounds(ScreenPos.X, ScreenPos.Y, Size.cx + 8, Size.cy + 4);
  FVisible = true;
  // SW_SHOWNA and SWP_NOACTIVATE show the hint without taking focus from the current window.
  ShowWindow(FHandle, SW_SHOWNA);
  SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Invalidate();
}

void THintWindow::ReleaseHandle() {
  // The handle is kept and the window only hidden, so the next hint reuses it.
  FVisible = false;
  if (FHandle) ShowWindow(FHandle, SW_HIDE);
}

void THintWindow::Paint() {
  TCanvas* C = Canvas();
  C->Brush()->SetColor(clInfoBk);
  C->Pen()->SetColor(clBtnShadow);
  C->Pen()->SetWidth(1);
  C->Rectangle(ClientRect());
  C->Brush()->SetStyle(bsClear);
  C->Font()->Assign(FFont);
  C->TextOut(4, 2, FText);
  C->Brush()->SetStyle(bsSolid);
}

// HTTRANSPARENT lets the mouse pass through the hint to the window beneath.
void THintWindow::WMNCHitTest(TMessage& Message) { Message.Result = HTTRANSPARENT; }

// The hint window only forwards its timer ids; the application decides what each one means.
void THintWindow::WMTimer(TMessage& Message) { Application()->HintTimerExpired(UINT_PTR(Message.WParam)); }

// =============================================================== TApplication

TApplication* Application() {
  // The application is created on first use and has no owner component.
  if (!TheApplication) TheApplication = new TApplication(nullptr);
  return TheApplication;
}

void DoneApplication() {
  TApplication* A = TheApplication;
  // The global is cleared before the delete, so the destructor's check finds nothing to clear.
  TheApplication = nullptr;
  delete A;
}

void ApplicationHandleException(TObject* Sender) { Application()->HandleException(Sender); }

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() {
  if (TheApplication == this) TheApplication = nullptr;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Free notifications clear the main-form, hint-control and hint-window pointers when those
  // components go away.
  if (AComponent == FMainForm) FMainForm = nullptr;
  if (AComponent == FHintControl) CancelHint();
  if (AComponent == FHintWindow) FHintWindow = nullptr;
}

void TApplication::SetShowHint(bool Value) {
  FShowHint = Value;
  if (!Value) CancelHint();
}

void TApplication::CancelHint() {
  if (FHintWindow && FHintWindow->HandleAllocated()) {
    KillTimer(FHintWindow->Handle(), HintShowTimer);
    KillTimer(FHintWindow->Handle(), HintHideTimer);
    FHintWindow->ReleaseHandle();
  }
  if (FHintControl) FHintControl->RemoveFreeNotification(this);
  FHintControl = nullptr;
  FHintShown = false;
}

void TApplication::HintMouseMessage(TControl* Control) {
  // Moving within the same control keeps a pending or shown hint as it is.
  if (Control == FHintControl) return;
  CancelHint();
  // A hint is armed only if application hints are on, the control shows hints, and its short hint
  // is not empty.
  if (!FShowHint || !Control || !Control->ShowHint() || GetShortHint(Control->Hint()).empty()) return;
  // The hint window is created once and owned by the application.
  if (!FHintWindow) FHintWindow = new THintWindow(this);
  FHintControl = Control;
  Control->FreeNotification(this);
  SetTimer(FHintWindow->Handle(), HintShowTimer, UINT(FHintPause));
}

void TApplication::HintTimerExpired(UINT_PTR Id) {
  if (!FHintWindow) return;
  // Each timer is killed when it fires, so it acts only once.
  KillTimer(FHintWindow->Handle(), Id);
  // The hide timer, or a hint control that is gone, ends the hint.
  if (Id == HintHideTimer || !FHintControl) {
    CancelHint();
    return;
  }
  // The control's action may change the hint, or forbid it.
  std::string Hint = FHintControl->Hint();
  // An action attached to the control may rewrite the hint text or refuse to show it.
  if (auto* A = dynamic_cast<TCustomAction*>(FHintControl->Action()); A && !A->DoHint(Hint)) {
    CancelHint();
    return;
  }
  TPoint P;
  GetCursorPos(P);
  // The hint appears 20 pixels below the cursor.
  FHintWindow->ActivateHint(Point(P.X, P.Y + 20), GetShortHint(Hint));
  FHintShown = true;
  SetTimer(FHintWindow->Handle(), HintHideTimer, UINT(FHintHidePause));
}

bool TApplication::ProcessMessage() {
  MSG Msg;
  // This call does not block; it returns false when the queue is empty.
  if (!PeekMessage(Msg, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    // WM_QUIT marks the application terminated and is not dispatched.
    FTerminated = true;
    return true;
  }
  switch (Msg.message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_KEYDOWN:
      CancelHint();  // any click or key ends the hint
      break;
    default:
      break;
  }
  try {
    DispatchMessage(Msg);
  } catch (...) {
    // Exceptions from handlers are reported and the loop goes on.
    HandleException(this);
  }
  return true;
}

void TApplication::ProcessMessages() {
  while (ProcessMessage()) {
  }
}

bool TApplication::HandleMessage() {
  // With no message waiting, idle work runs and then the call waits; a false result from
  // WaitMessage ends Run and modal loops.
  if (ProcessMessage()) return true;
  Idle();
  return WaitMessage();
}

void TApplication::Run() {
  while (!FTerminated) {
    if (!HandleMessage()) break;
  }
}

void TApplication::Terminate() {
  // A second call does nothing, so only one quit message is posted.
  if (FTerminated) return;
  FTerminated = true;
  PostQuitMessage(0);
}

void TApplication::Idle() {
  try {
    // An exception from OnIdle is reported and does not stop the action updates below.
    if (OnIdle) OnIdle(this);
  } catch (...) {
    HandleException(this);
  }
  // The count is read again at each step: an update may close a form.
  for (int I = 0; I < Screen()->FormCount(); ++I)
    if (TCustomForm* F = Screen()->Forms(I); F->Showing()) F->UpdateActions();
}

namespace {

// The targets an action is offered when no handler takes it: the active
// form's focused control, then the form.
template <class F>
bool OfferToTargets(TBasicAction* Action, F&& Run) {
  // Only the active form's targets are tried; with no active form the action is unhandled.
  TCustomForm* Form = Screen()->ActiveForm();
  if (!Form) return false;
  // The active control is tried first, then the form; a null active control is skipped.
  for (TObject* Target : {static_cast<TObject*>(Form->ActiveControl()), static_cast<TObject*>(Form)}) {
    if (Target && Action->HandlesTarget(Target)) {
      Run(Target);
      return true;
    }
  }
  return false;
}

}  // namespace

bool TApplication::ExecuteAction(TBasicAction* Action) {
  bool Handled = false;
  // An OnActionExecute handler claims the action by setting Handled.
  if (OnActionExecute) OnActionExecute(Action, Handled);
  if (Handled) return true;
  return OfferToTargets(Action, [&](TObject* Target) { Action->ExecuteTarget(Target); });
}

bool TApplication::UpdateAction(TBasicAction* Action) {
  bool Handled = false;
  if (OnActionUpdate) OnActionUpdate(Action, Handled);
  if (Handled) return true;
  return OfferToTargets(Action, [&](TObject* Target) { Action->UpdateTarget(Target); });
}

void TApplication::HandleException(TObject* Sender) {
  try {
    // This rethrows the exception being handled, so HandleException must be called from inside a
    // catch block.
    throw;
  } catch (const EAbort&) {
    // A silent abort.
  } catch (const Exception& E) {
    // OnException takes the report if set; otherwise the exception is printed to stderr.
    if (OnException)
      OnException(Sender, E);
    else
      ShowException(E);
  } catch (const std::exception& E) {
    // Standard exceptions are wrapped with their what() text.
    const Exception Wrapped(E.what());
    if (OnException)
      OnException(Sender, Wrapped);
    else
      ShowException(Wrapped);
  } catch (...) {
    const Exception Wrapped("Unknown error");
    if (OnException)
      OnException(Sender, Wrapped);
    else
      ShowException(Wrapped);
  }
}

void TApplication::ShowException(const Exception& E) {
  std::fprintf(stderr, "%s: %s\n", E.ClassName(), E.Message().c_str());
}

std::string TApplication::ExeName() const {
  std::error_code Ec;
  // On Linux /proc/self/exe names the running executable; any error gives an empty string.
  const auto P = std::filesystem::read_symlink("/proc/self/exe", Ec);
  return Ec ? std::string() : P.string();
}

// ==================================================================== TScreen

TScreen* Screen() {
  // A single screen is built on first call and lives until the program exits.
  static TScreen TheScreen;
  return &TheScreen;
}

// Duplicates are not checked; RemoveForm removes the first match only.
void TScreen::AddForm(TCustomForm* Form) { FForms.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
  auto It = std::find(FForms.begin(), FForms.end(), Form);
  if (It != FForms.end()) FForms.erase(It);
}

void TScreen::SetSize(int AWidth, int AHeight) {
  FWidth = AWidth;
  FHeight = AHeight;
}

TCustomForm* TScreen::ActiveForm() const {
  HWND Focus = GetFocus();
  if (!Focus) return nullptr;
  // The active form is the one whose window is the top-level ancestor of the focused window; focus
  // outside every form gives null.
  HWND Top = GetTopLevelWindow(Focus);
  for (TCustomForm* F : FForms)
    if (F->HandleAllocated() && F->Handle() == Top) return F;
  return nullptr;
}

}  // namespace vel::platform

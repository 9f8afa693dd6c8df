/*
 * The base of the control tree. TControl holds bounds, visibility, colour, font, text, actions and
 * mouse events. TWinControl adds a window, two ordered child lists (non-windowed FControls and
 * windowed FWinControls), alignment and anchors, focus, keys and painting. TGraphicControl and
 * TCustomControl bind a canvas around Paint. Messages pass through WindowProc (by default WndProc)
 * to Dispatch, which calls one virtual per message and falls back to DefaultHandler. A windowed
 * parent forwards mouse messages to its non-windowed children and paints them itself, while the
 * single TMouse tracks capture and hover for all controls.
 */
#include "velstudio/platform/controls/controls.h"

#include <algorithm>

#include <cairo.h>

#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/menus.h"
#include "velstudio/platform/gfx/colors.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TControl, "Controls");
VEL_IMPLEMENT_CLASS(TWinControl, "Controls");
VEL_IMPLEMENT_CLASS(TGraphicControl, "Controls");
VEL_IMPLEMENT_CLASS(TCustomControl, "Controls");
VEL_IMPLEMENT_CLASS(TControlActionLink, "Controls");

namespace {

// Binds a canvas to a device context for the length of one paint.
class TCanvasBinding {
 public:
  TCanvasBinding(TCanvas* ACanvas, HDC DC) : FCanvas(ACanvas) { FCanvas->SetHandle(DC); }
  // The unbinding also runs when Paint throws, so the canvas never keeps a device context past one
  // paint.
  ~TCanvasBinding() { FCanvas->SetHandle(nullptr); }
  TCanvasBinding(const TCanvasBinding&) = delete;
  TCanvasBinding& operator=(const TCanvasBinding&) = delete;

 private:
  TCanvas* FCanvas;
};

bool IsMouseMessage(UINT Msg) { return Msg >= WM_MOUSEFIRST && Msg <= WM_MOUSELAST; }

// Erases the one entry P; searched from the end, where controls usually
// leave (a deletion of many runs last first), so that each step is O(1).
template <class T>
void EraseValue(std::vector<T*>& V, const void* P) {
  auto It = std::find(V.rbegin(), V.rend(), P);
  // A reverse iterator's base() points one past its element, so std::next(It).base() is the
  // element It refers to.
  if (It != V.rend()) V.erase(std::next(It).base());
}

}  // namespace

// Buttons, Shift and Ctrl come from the message's key flags. Alt is not among those flags and is
// read from the current keyboard state.
TShiftState MouseKeysToShiftState(WPARAM Keys) {
  TShiftState S;
  if (Keys & MK_SHIFT) S.Include(ssShift);
  if (Keys & MK_CONTROL) S.Include(ssCtrl);
  if (Keys & MK_LBUTTON) S.Include(ssLeft);
  if (Keys & MK_RBUTTON) S.Include(ssRight);
  if (Keys & MK_MBUTTON) S.Include(ssMiddle);
  if (GetKeyState(VK_MENU) < 0) S.Include(ssAlt);
  return S;
}

TShiftState KeyboardStateToShiftState() {
  TShiftState S;
  if (GetKeyState(VK_SHIFT) < 0) S.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) S.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) S.Include(ssAlt);
  return S;
}

// The key data is not used; Shift and Ctrl come from the keyboard state, and Alt is left out
// (WMKeyDown adds it).
TShiftState KeyDataToShiftState(LPARAM) {
  TShiftState S;
  if (GetKeyState(VK_SHIFT) < 0) S.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) S.Include(ssCtrl);
  return S;
}

// ==================================================================== TControl

void TControl::VelPublish(TPublisher& P) {
  // Only geometry, cursor and hint are published here; subclasses such as TComboBox publish the
  // rest.
  P.Property("Left", &TControl::Left, &TControl::SetLeft);
  P.Property("Top", &TControl::Top, &TControl::SetTop);
  P.Property("Width", &TControl::Width, &TControl::SetWidth);
  P.Property("Height", &TControl::Height, &TControl::SetHeight);
  P.Property("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crDefault);
  P.Property("Hint", &TControl::Hint, &TControl::SetHint);
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(new TFont()) {
  // WindowProc is a replaceable event that starts at WndProc, so a hook can be placed in front of
  // every message this control gets.
  WindowProc = TEvent<TMessage&>::Bind<&TControl::WndProc>(this);
  // Any change to the font object makes the font the control's own (see FontChanged).
  FFont->OnChange = TNotifyEvent::Bind<&TControl::FontChanged>(this);
}

TControl::~TControl() {
  // The capture and hover records are cleared so that TMouse keeps no pointer to freed memory.
  // Leaving the parent then invalidates the control's area and updates the parent's lists.
  if (Mouse()->CaptureControl() == this) Mouse()->SetCaptureControl(nullptr);
  Mouse()->ControlDestroyed(this);
  SetParent(nullptr);
  // The link with the popup menu stays: it is shared with the menu's own
  // watch on this control (as its popup component), and the destruction
  // reaches the menu through it.
  delete FFont;
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // FreeNotification in SetPopupMenu makes this run when the menu is destroyed, so FPopupMenu
  // never keeps pointing at it.
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  auto* Self = dynamic_cast<TWinControl*>(this);
  // Refused before the control leaves its parent, so a refused move loses nothing.
  if (Self && AParent && Self->ContainsControl(AParent))
    throw EInvalidOperation("A control cannot be a child of one of its children");
  // A window is never re-created implicitly: between two parents that have
  // windows it moves as it is, with its procedure and every hook on it. It
  // goes only when no parent window is left to hold it.
  const bool MoveWindow = Self && Self->FHandle && FParent && AParent && AParent->FHandle;
  // FChangingParent tells RemoveControl to keep the window between the remove and the insert; it
  // is reset on both paths, even when either step throws.
  if (MoveWindow) Self->FChangingParent = true;
  try {
    if (FParent) FParent->RemoveControl(this);
    if (AParent) AParent->InsertControl(this);
  } catch (...) {
    if (MoveWindow) Self->FChangingParent = false;
    throw;
  }
  if (MoveWindow) Self->FChangingParent = false;
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  // Only a windowed control can be a parent, so any other component is ignored.
  if (auto* W = dynamic_cast<TWinControl*>(Value)) SetParent(W);
}

// Walks to the topmost parent and returns null when that root is not a form, so a control in a
// tree that is not attached to a form has none.
TCustomForm* TControl::GetParentForm() const {
  const TControl* C = this;
  while (C->FParent) C = C->FParent;
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(C));
}

// Negative sizes become 0, and an unchanged rectangle returns at once. The old area is invalidated
// before the fields change and the new one after, so both places repaint in the parent. An aligned
// control then makes its parent lay out again, and OnResize fires only on a real size change
// outside loading.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (AWidth < 0) AWidth = 0;
  if (AHeight < 0) AHeight = 0;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const bool Sized = AWidth != FWidth || AHeight != FHeight;
  Invalidate();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (FParent) FParent->LayoutChangedInside();
  Invalidate();
  UpdateAnchorRules();
  if (FParent && FAlign != alNone) FParent->Realign();
  if (Sized && !ComponentState().Contains(csLoading)) Resize();
}

TRect TControl::ClientRect() const { return Rect(0, 0, FWidth, FHeight); }

// The outer size is the client size plus what the frame takes (FWidth minus ClientWidth), so a
// subclass that shrinks its client area keeps this right.
void TControl::SetClientWidth(int Value) { SetWidth(Value + (FWidth - ClientWidth())); }
void TControl::SetClientHeight(int Value) { SetHeight(Value + (FHeight - ClientHeight())); }

// Adds the offsets up the chain of parents. A parent with a window answers with its window's real
// position (TWinControl's override), and a root without a parent uses its own Left and Top.
TPoint TControl::ClientOrigin() const {
  if (!FParent) return Point(FLeft, FTop);
  const TPoint O = FParent->ClientOrigin();
  return Point(O.X + FLeft, O.Y + FTop);
}

TPoint TControl::ClientToScreen(const TPoint& P) const {
  const TPoint O = ClientOrigin();
  return Point(P.X + O.X, P.Y + O.Y);
}

TPoint TControl::ScreenToClient(const TPoint& P) const {
  const TPoint O = ClientOrigin();
  return Point(P.X - O.X, P.Y - O.Y);
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  // Invalidate does nothing for a hidden control outside design time, so it runs while the control
  // is still visible: before hiding and after showing.
  if (!Value) Invalidate();
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, WPARAM(Value));
  if (Value) Invalidate();
  if (FParent && FAlign != alNone) FParent->Realign();
}

// Visible together with every ancestor; a control with no parent is never showing.
bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  FAlign = Value;
  if (FParent) FParent->Realign();
}

void TControl::SetAnchors(TAnchors Value) {
  if (FAnchors == Value) return;
  FAnchors = Value;
  UpdateAnchorRules();
}

// Stores the distances to the parent's client edges in a TRect: Left and Top as they are, Right
// and Bottom as the gaps to the right and bottom edges. Example: in a client area 400 wide, a
// control at Left 10 with Width 100 gets Right = 290.
void TControl::UpdateAnchorRules() {
  if (!FParent) return;
  const TRect C = FParent->ClientRect();
  FAnchorRules = Rect(FLeft, FTop, C.Right - (FLeft + FWidth), C.Bottom - (FTop + FHeight));
}

void TControl::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  // An explicit colour stops following the parent.
  FParentColor = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  // Turning it on takes the parent's colour at once; turning it off keeps the current colour.
  if (FParent && Value) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (FParent && Value) Perform(CM_PARENTFONTCHANGED);
}

void TControl::FontChanged(TObject*) {
  // Any change the application makes to the font makes it the control's own; inherited copies
  // bypass this (see CMParentFontChanged).
  FParentFont = false;
  Perform(CM_FONTCHANGED);
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED);
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  // The link is shared with the menu's watch on this control as its popup
  // component; it stays while that lasts.
  if (FPopupMenu && FPopupMenu->PopupComponent() != this) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

void TControl::SetName(const std::string& NewName) {
  auto* OwnerControl = dynamic_cast<TControl*>(Owner());
  // With csSetCaption, the text follows the name while it still equals the old name and neither
  // this control nor an owning control is loading. A new control therefore renames its caption
  // with it, while a caption set by the user or read from a stream stays.
  const bool FollowName = FControlStyle.Contains(csSetCaption) && !ComponentState().Contains(csLoading) &&
                          FText == Name() && !(OwnerControl && OwnerControl->ComponentState().Contains(csLoading));
  TComponent::SetName(NewName);
  if (FollowName) SetText(NewName);
}

void TControl::SetText(const std::string& Value) {
  if (FText == Value) return;
  FText = Value;
  Perform(CM_TEXTCHANGED);
}

// ------------------------------------------------------------------ messages

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Sends synchronously through WindowProc, so hooks see it too, and returns the Result the
  // handlers left (0 when none set one).
  TMessage M{Msg, WParam, LParam, 0};
  WindowProc(M);
  return M.Result;
}

// Bookkeeping before dispatch: the button state is recorded, a double click becomes a plain press
// unless csDoubleClicks is set, and every mouse move updates the hover tracking.
void TControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (Message.Msg == WM_LBUTTONDBLCLK && !FControlStyle.Contains(csDoubleClicks)) Message.Msg = WM_LBUTTONDOWN;
      FControlState.Include(csLButtonDown);
      break;
    case WM_LBUTTONUP:
      FControlState.Exclude(csLButtonDown);
      break;
    case WM_MOUSEMOVE:
      Mouse()->MouseOver(this);
      break;
    default:
      break;
  }
  Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message) {
  // Each known message goes to its own virtual handler, anything else straight to DefaultHandler;
  // overriding one handler changes only that message.
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
      WMLButtonDown(Message);
      break;
    case WM_LBUTTONUP:
      WMLButtonUp(Message);
      break;
    case WM_LBUTTONDBLCLK:
      WMLButtonDblClk(Message);
      break;
    case WM_RBUTTONDOWN:
      WMRButtonDown(Message);
      break;
    case WM_RBUTTONUP:
      WMRButtonUp(Message);
      break;
    case WM_RBUTTONDBLCLK:
      WMRButtonDblClk(Message);
      break;
    case WM_MBUTTONDOWN:
      WMMButtonDown(Message);
      break;
    case WM_MBUTTONUP:
      WMMButtonUp(Message);
      break;
    case WM_MOUSEMOVE:
      WMMouseMove(Message);
      break;
    case WM_CONTEXTMENU:
      WMContextMenu(Message);
      break;
    case WM_CANCELMODE:
      WMCancelMode(Message);
      break;
    case WM_PAINT:
      WMPaint(Message);
      break;
    case WM_MOVE:
      WMMove(Message);
      break;
    case WM_SIZE:
      WMSize(Message);
      break;
    case WM_MOVING:
      WMMoving(Message);
      break;
    case WM_SIZING:
      WMSizing(Message);
      break;
    case WM_NCHITTEST:
      WMNCHitTest(Message);
      break;
    case WM_SETCURSOR:
      WMSetCursor(Message);
      break;
    case WM_SYSCOMMAND:
      WMSysCommand(Message);
      break;
    case WM_ENTERSIZEMOVE:
      WMEnterSizeMove(Message);
      break;
    case WM_EXITSIZEMOVE:
      WMExitSizeMove(Message);
      break;
    case WM_ERASEBKGND:
      WMEraseBkgnd(Message);
      break;
    case WM_SETFOCUS:
      WMSetFocus(Message);
      break;
    case WM_KILLFOCUS:
      WMKillFocus(Message);
      break;
    case WM_KEYDOWN:
      WMKeyDown(Message);
      break;
    case WM_KEYUP:
      WMKeyUp(Message);
      break;
    case WM_CHAR:
      WMChar(Message);
      break;
    case WM_TIMER:
      WMTimer(Message);
      break;
    case WM_WINDOWPOSCHANGED:
      WMWindowPosChanged(Message);
      break;
    case CM_HITTEST:
      CMHitTest(Message);
      break;
    case CM_ENABLEDCHANGED:
      CMEnabledChanged(Message);
      break;
    case CM_VISIBLECHANGED:
      CMVisibleChanged(Message);
      break;
    case CM_COLORCHANGED:
      CMColorChanged(Message);
      break;
    case CM_FONTCHANGED:
      CMFontChanged(Message);
      break;
    case CM_TEXTCHANGED:
      CMTextChanged(Message);
      break;
    case CM_PARENTCOLORCHANGED:
      CMParentColorChanged(Message);
      break;
    case CM_PARENTFONTCHANGED:
      CMParentFontChanged(Message);
      break;
    case CM_MOUSEENTER:
      CMMouseEnter(Message);
      break;
    case CM_MOUSELEAVE:
      CMMouseLeave(Message);
      break;
    case CM_DIALOGKEY:
      CMDialogKey(Message);
      break;
    case CM_DIALOGCHAR:
      CMDialogChar(Message);
      break;
    case WM_MOUSEWHEEL:
      WMMouseWheel(Message);
      break;
    case CM_CONTROLCHANGE:
      CMControlChange(Message);
      break;
    default:
      DefaultHandler(Message);
      break;
  }
}

// These have no behaviour of their own beyond the default handler; subclasses override them.
void TControl::CMDialogKey(TMessage& Message) { DefaultHandler(Message); }
void TControl::CMDialogChar(TMessage& Message) { DefaultHandler(Message); }
void TControl::WMMouseWheel(TMessage& Message) { DefaultHandler(Message); }
void TControl::CMControlChange(TMessage& Message) { DefaultHandler(Message); }

void TControl::DefaultHandler(TMessage& Message) {
  // A control without a window answers its own right-button-up with its
  // context menu, as the window system does for windows.
  if (Message.Msg == WM_RBUTTONUP) {
    // WM_CONTEXTMENU carries screen coordinates, so the client point is converted first.
    const TPoint P = ClientToScreen(LParamToPoint(Message.LParam));
    Perform(WM_CONTEXTMENU, 0, PointToLParam(P));
  }
}

bool TControl::MouseCapture() const { return Mouse()->CaptureControl() == this; }

void TControl::SetMouseCapture(bool Value) {
  if (MouseCapture() == Value) return;
  Mouse()->SetCaptureControl(Value ? this : nullptr);
}

void TControl::DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift) {
  // csNoStdEvents turns off the OnMouse* events. Shift adds flags the key state cannot show, such
  // as ssDouble.
  if (FControlStyle.Contains(csNoStdEvents)) return;
  const TPoint P = LParamToPoint(Message.LParam);
  MouseDown(Button, MouseKeysToShiftState(Message.WParam) + Shift, P.X, P.Y);
}

void TControl::DoMouseUp(TMessage& Message, TMouseButton Button) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  const TPoint P = LParamToPoint(Message.LParam);
  MouseUp(Button, MouseKeysToShiftState(Message.WParam), P.X, P.Y);
}

void TControl::WMLButtonDown(TMessage& Message) {
  // csCaptureMouse keeps the mouse while the button is down, so the button-up arrives even outside
  // the control. csClickEvents arms a click that WMLButtonUp completes.
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
  DoMouseDown(Message, mbLeft, {});
}

void TControl::WMLButtonUp(TMessage& Message) {
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
  // A click fires only when the release lands inside the control, so dragging off before releasing
  // cancels it; Click runs before OnMouseUp.
  if (FControlState.Contains(csClicked)) {
    FControlState.Exclude(csClicked);
    if (PtInRect(ClientRect(), LParamToPoint(Message.LParam))) Click();
  }
  DoMouseUp(Message, mbLeft);
}

void TControl::WMLButtonDblClk(TMessage& Message) {
  // Reached only with csDoubleClicks, since WndProc turns double clicks into presses otherwise:
  // DblClick fires, then a down event flagged ssDouble.
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  if (FControlStyle.Contains(csClickEvents)) DblClick();
  DoMouseDown(Message, mbLeft, {ssDouble});
}

void TControl::WMRButtonDown(TMessage& Message) { DoMouseDown(Message, mbRight, {}); }

void TControl::WMRButtonUp(TMessage& Message) {
  DoMouseUp(Message, mbRight);
  DefaultHandler(Message);  // brings up the context menu
}

void TControl::WMRButtonDblClk(TMessage& Message) { DoMouseDown(Message, mbRight, {ssDouble}); }
void TControl::WMMButtonDown(TMessage& Message) { DoMouseDown(Message, mbMiddle, {}); }
void TControl::WMMButtonUp(TMessage& Message) { DoMouseUp(Message, mbMiddle); }

void TControl::WMMouseMove(TMessage& Message) {
  if (!FControlStyle.Contains(csNoStdEvents)) {
    const TPoint P = LParamToPoint(Message.LParam);
    MouseMove(MouseKeysToShiftState(Message.WParam), P.X, P.Y);
  }
}

bool TControl::DoContextPopup(TPoint ScreenPos) {
  if (!FPopupMenu || !FPopupMenu->AutoPopup()) return false;
  // (-1, -1) is the position sent when the menu is asked for from the keyboard; the menu then
  // opens at the control's top-left. False means no menu took it, so the caller can pass it on.
  if (ScreenPos.X == -1 && ScreenPos.Y == -1) ScreenPos = ClientToScreen(Point(0, 0));
  FPopupMenu->SetPopupComponent(this);
  FPopupMenu->Popup(ScreenPos.X, ScreenPos.Y);
  return true;
}

void TControl::WMContextMenu(TMessage& Message) {
  // A nonzero Result means a menu was already shown for this message, so it goes no further.
  if (Message.Result != 0) return;
  if (DoContextPopup(LParamToPoint(Message.LParam))) {
    Message.Result = 1;
    return;
  }
  DefaultHandler(Message);
}

void TControl::WMCancelMode(TMessage& Message) {
  // Drops the capture and any armed click, so an interrupted press never ends in Click.
  if (MouseCapture()) SetMouseCapture(false);
  FControlState.Exclude(csClicked);
  DefaultHandler(Message);
}

void TControl::WMPaint(TMessage& Message) { DefaultHandler(Message); }
void TControl::WMMove(TMessage& Message) { DefaultHandler(Message); }
void TControl::WMSize(TMessage& Message) { DefaultHandler(Message); }
void TControl::WMMoving(TMessage& Message) { DefaultHandler(Message); }
void TControl::WMSizing(TMessage& Message) { DefaultHandler(Message); }
void TControl::WMNCHitTest(TMessage& Message) { DefaultHandler(Message); }
void TControl::WMSetCursor(TMessage& Message) { DefaultHandler(Message); }
void TControl::WMSysCommand(TMessage& Message) { DefaultHandler(Message); }
void TControl::WMEnterSizeMove(TMessage& Message) { DefaultHandler(Message); }
void TControl::WMExitSizeMove(TMessage& Message) { DefaultHandler(Message); }
void TControl::WMEraseBkgnd(TMessage& Message) { DefaultHandler(Message); }
void TControl::WMSetFocus(TMessage& Message) { DefaultHandler(Message); }
void TControl::WMKillFocus(TMessage& Message) { DefaultHandler(Message); }
void TControl::WMKeyDown(TMessage& Message) { DefaultHandler(Message); }
void TControl::WMKeyUp(TMessage& Message) { DefaultHandler(Message); }
void TControl::WMChar(TMessage& Message) { DefaultHandler(Message); }
void TControl::WMTimer(TMessage& Message) { DefaultHandler(Message); }
void TControl::WMWindowPosChanged(TMessage& Message) { DefaultHandler(Message); }

// Every point counts as inside. ControlAtPos asks this, so a subclass can let clicks pass through
// parts of itself.
void TControl::CMHitTest(TMessage& Message) { Message.Result = HTCLIENT; }
void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }
void TControl::CMVisibleChanged(TMessage&) {}
void TControl::CMColorChanged(TMessage&) { Invalidate(); }
void TControl::CMFontChanged(TMessage&) { Invalidate(); }
void TControl::CMTextChanged(TMessage&) { Invalidate(); }

void TControl::CMParentColorChanged(TMessage&) {
  // Takes the parent's colour only while it follows the parent.
  if (FParentColor && FParent) {
    FColor = FParent->Color();
    Invalidate();
  }
}

void TControl::CMParentFontChanged(TMessage&) {
  if (FParentFont && FParent) {
    // The handler is detached during Assign, so copying the parent's font does not run FontChanged
    // and clear FParentFont.
    FFont->OnChange = nullptr;
    FFont->Assign(FParent->Font());
    FFont->OnChange = TNotifyEvent::Bind<&TControl::FontChanged>(this);
    Invalidate();
  }
}

void TControl::CMMouseEnter(TMessage&) {}
void TControl::CMMouseLeave(TMessage&) {}

// ------------------------------------------------------------ events, misc

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::Click() {
  // A linked action takes the click instead of OnClick, except at design time, where the action is
  // not run.
  if (FActionLink && FActionLink->Action() && !ComponentState().Contains(csDesigning)) {
    FActionLink->Execute(this);
    return;
  }
  if (OnClick) OnClick(this);
}

// --------------------------------------------------------------------- actions

TBasicAction* TControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TControl::SetAction(TBasicAction* Value) {
  // Null drops the link. Otherwise the link is made once and pointed at the action, and the
  // action's properties are copied over. While loading, CheckDefaults lets ActionChange copy only
  // into properties still at their defaults, so values read from the stream win.
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink = CreateActionLink();
  FActionLink->SetAction(Value);
  ActionChange(Value, ComponentState().Contains(csLoading));
}

std::unique_ptr<TControlActionLink> TControl::CreateActionLink() { return std::make_unique<TControlActionLink>(this); }

void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* A = dynamic_cast<TCustomAction*>(Sender);
  if (!A) return;
  // Each property is copied when defaults are not checked, or when the control still holds the
  // default: empty caption or hint, enabled, visible.
  if (!CheckDefaults || FText.empty()) SetCaption(A->Caption());
  if (!CheckDefaults || FEnabled) SetEnabled(A->Enabled());
  if (!CheckDefaults || FHint.empty()) SetHint(A->Hint());
  if (!CheckDefaults || FVisible) SetVisible(A->Visible());
}

void TControl::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

bool TControlActionLink::IsCaptionLinked() const {
  // A property stays linked only while the control still shows the action's current value, so a
  // control whose caption was changed by hand stops following the action.
  return TActionLink::IsCaptionLinked() && FControl->Caption() == CustomAction()->Caption();
}
bool TControlActionLink::IsEnabledLinked() const {
  return TActionLink::IsEnabledLinked() && FControl->Enabled() == CustomAction()->Enabled();
}
bool TControlActionLink::IsHintLinked() const {
  return TActionLink::IsHintLinked() && FControl->Hint() == CustomAction()->Hint();
}
bool TControlActionLink::IsVisibleLinked() const {
  return TActionLink::IsVisibleLinked() && FControl->Visible() == CustomAction()->Visible();
}

void TControlActionLink::SetCaption(const std::string& Value) {
  // Changes from the action reach the control only for properties that are still linked.
  if (IsCaptionLinked()) FControl->SetCaption(Value);
}
void TControlActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FControl->SetEnabled(Value);
}
void TControlActionLink::SetHint(const std::string& Value) {
  if (IsHintLinked()) FControl->SetHint(Value);
}
void TControlActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FControl->SetVisible(Value);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::Loaded() {
  TComponent::Loaded();
  UpdateAnchorRules();
}

void TControl::Invalidate() {
  // A control without a window marks its rectangle dirty in the parent's window, which repaints it
  // through PaintControls. Nothing happens without a parent window, or while hidden outside design
  // time.
  if (!FParent || !FParent->HandleAllocated()) return;
  if (!FVisible && !ComponentState().Contains(csDesigning)) return;
  const TRect R = BoundsRect();
  InvalidateRect(FParent->FHandle, &R, true);
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::Update() {
  // Forces the parent's pending paint, which covers this control's area.
  if (FParent) FParent->Update();
}

void TControl::BringToFront() {
  if (!FParent) return;
  // Z-order is list order: later in the list means painted later and found first by ControlAtPos,
  // which searches from the end. Windowed children also restack their window.
  if (auto* W = dynamic_cast<TWinControl*>(this)) {
    auto& L = FParent->FWinControls;
    EraseValue(L, W);
    L.push_back(W);
    if (W->FHandle) SetWindowPos(W->FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  } else {
    auto& L = FParent->FControls;
    EraseValue(L, this);
    L.push_back(this);
    Invalidate();
  }
}

void TControl::SendToBack() {
  if (!FParent) return;
  if (auto* W = dynamic_cast<TWinControl*>(this)) {
    auto& L = FParent->FWinControls;
    EraseValue(L, W);
    L.insert(L.begin(), W);
    if (W->FHandle) SetWindowPos(W->FHandle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  } else {
    auto& L = FParent->FControls;
    EraseValue(L, this);
    L.insert(L.begin(), this);
    Invalidate();
  }
}

// Scales position and size by M/D with MulDiv; a font taken from the parent is left to the
// parent's scaling. Example: M 120, D 96 turns Left 80 into 100.
void TControl::ChangeScale(int M, int D) {
  if (M == D) return;
  SetBounds(MulDiv(FLeft, M, D), MulDiv(FTop, M, D), MulDiv(FWidth, M, D), MulDiv(FHeight, M, D));
  if (!FParentFont) FFont->SetHeight(MulDiv(FFont->Height(), M, D));
}

// ================================================================= TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // Called first, so the component counts as being destroyed while its window and children go.
  Destroying();
  // The window goes first, then every child control, whoever owns it.
  DestroyHandle();
  while (!FControls.empty() || !FWinControls.empty()) {
    // Windowed children go first, each taken from the end of its list, where EraseValue finds it
    // in one step.
    TControl* Child = !FWinControls.empty() ? static_cast<TControl*>(FWinControls.back()) : FControls.back();
    delete Child;  // leaves this control's lists by itself
  }
}

HWND TWinControl::Handle() {
  // Creates the window, and any missing parent windows, on first use.
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  // Parents first, since a child window needs its parent's handle. csCreating stops recursion
  // while window creation sends messages that ask for the handle.
  if (FHandle || FControlState.Contains(csCreating)) return;
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
}

TControl* TWinControl::Controls(int Index) const {
  // One index over both lists, non-windowed children first. Example: with 2 non-windowed and 3
  // windowed children, index 3 is FWinControls[1].
  const int NC = int(FControls.size());
  if (Index < 0 || Index >= ControlCount())
    throw EListError(Format("List index out of bounds (%d)", {std::int64_t(Index)}));
  return Index < NC ? FControls[size_t(Index)] : FWinControls[size_t(Index - NC)];
}

bool TWinControl::ContainsControl(const TControl* Control) const {
  // True for this control itself and for any descendant, found by walking up from Control.
  for (const TControl* C = Control; C; C = C->FParent)
    if (C == this) return true;
  return false;
}

void TWinControl::InsertControl(TControl* AControl) {
  // A windowed child keeps its window when the new parent has one (the window is moved over),
  // loses it when the parent has none, and gets one when only the parent has a window. FTabHint
  // starts at the child's place, the end of the list.
  if (auto* Win = dynamic_cast<TWinControl*>(AControl); Win && Win->ContainsControl(this))
    throw EInvalidOperation("A control cannot be a child of one of its children");
  AControl->FParent = this;
  LayoutChangedInside();
  if (auto* W = dynamic_cast<TWinControl*>(AControl)) {
    FWinControls.push_back(W);
    W->FTabHint = int(FWinControls.size()) - 1;
    if (W->FHandle) {
      if (FHandle)
        ::vel::platform::SetParent(W->FHandle, FHandle);
      else
        W->DestroyHandle();
    } else if (FHandle) {
      W->CreateHandle();
    }
  } else {
    FControls.push_back(AControl);
  }
  AControl->UpdateAnchorRules();
  // The child takes over the parent's colour and font if it follows them.
  AControl->Perform(CM_PARENTCOLORCHANGED);
  AControl->Perform(CM_PARENTFONTCHANGED);
  AControl->Invalidate();
  if (AControl->FAlign != alNone) Realign();
  // CM_CONTROLCHANGE carries the child and 1 for an insert; RemoveControl sends 0.
  Perform(CM_CONTROLCHANGE, WPARAM(AControl), 1);
}

void TWinControl::RemoveControl(TControl* AControl) {
  AControl->Invalidate();
  LayoutChangedInside();
  // Look in both lists: a control on its way out of its destructor no longer
  // reads as windowed.
  auto It = std::find(FWinControls.rbegin(), FWinControls.rend(), AControl);
  if (It != FWinControls.rend()) {
    TWinControl* W = *It;
    FWinControls.erase(std::next(It).base());
    AControl->FParent = nullptr;
    // A window cannot live without its parent window, unless it is moving to another one.
    if (W->FHandle && !W->FChangingParent && !W->ComponentState().Contains(csDestroying)) W->DestroyHandle();
  } else {
    EraseValue(FControls, AControl);
    AControl->FParent = nullptr;
  }
  if (AControl->FAlign != alNone) Realign();
  Perform(CM_CONTROLCHANGE, WPARAM(AControl), 0);
}

// Pos is in this control's client coordinates. Windowed children are tried first, and only when
// asked, each list from the top of the z-order down. A child qualifies when the point is inside
// it, it is visible and answers CM_HITTEST with nonzero (at design time: visible or not marked
// csNoDesignVisible), and it is enabled unless AllowDisabled.
TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) const {
  auto Qualifies = [&](TControl* C) {
    const TPoint P = Point(Pos.X - C->FLeft, Pos.Y - C->FTop);
    if (!PtInRect(C->ClientRect(), P)) return false;
    const bool Designing = C->ComponentState().Contains(csDesigning);
    if (Designing ? !(C->FVisible || !C->FControlStyle.Contains(csNoDesignVisible))
                  : !(C->FVisible && C->Perform(CM_HITTEST, 0, PointToLParam(P)) != 0))
      return false;
    return C->FEnabled || AllowDisabled;
  };
  if (AllowWinControls)
    for (auto It = FWinControls.rbegin(); It != FWinControls.rend(); ++It)
      if (Qualifies(*It)) return *It;
  for (auto It = FControls.rbegin(); It != FControls.rend(); ++It)
    if (Qualifies(*It)) return *It;
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  // Sends to each child in Controls order and stops at the first that sets a nonzero Result.
  for (int I = 0; I < ControlCount(); ++I) {
    Controls(I)->WindowProc(Message);
    if (Message.Result != 0) return;
  }
}

void TWinControl::SetChildOrder(TComponent* Child, int Order) {
  // Order counts among all of Controls: the non-windowed children come first,
  // so a windowed child's place within its own group is Order minus their count.
  auto* C = dynamic_cast<TControl*>(Child);
  if (!C || C->FParent != this) return;
  // Example: with 2 non-windowed children, Order 3 puts a windowed child at index 1 of
  // FWinControls.
  if (auto* W = dynamic_cast<TWinControl*>(C))
    MoveWinControl(W, Order - int(FControls.size()));
  else
    MoveGraphicControl(C, Order);
}

void TWinControl::MoveWinControl(TWinControl* W, int Index) {
  EraseValue(FWinControls, W);
  // Clamped after the removal, so too large an index puts the child last and a negative one first.
  Index = std::clamp(Index, 0, int(FWinControls.size()));
  FWinControls.insert(FWinControls.begin() + Index, W);
  if (!W->FHandle) return;
  // Only W's window moves: just below the nearest windowed child above it that
  // has a window, or to the top. (Restacking every child would make reading N
  // tab orders quadratic in windows moved.)
  HWND Above = HWND_TOP;
  for (auto It = FWinControls.begin() + Index + 1; It != FWinControls.end(); ++It)
    if ((*It)->FHandle) {
      Above = (*It)->FHandle;
      break;
    }
  SetWindowPos(W->FHandle, Above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::MoveGraphicControl(TControl* C, int Index) {
  EraseValue(FControls, C);
  Index = std::clamp(Index, 0, int(FControls.size()));
  FControls.insert(FControls.begin() + Index, C);
  C->Invalidate();
}

// Mirrors the children within the client width: Left becomes W - Left - Width, and left and right
// alignment swap. Example: width 300 moves a child at 20 with width 50 to 230. Alignment is held
// off, so all moves finish before a single layout.
void TWinControl::FlipChildren(bool AllLevels) {
  if (ControlCount() == 0) return;
  const int W = ClientWidth();
  DisableAlign();
  std::vector<TControl*> All;
  for (int I = 0; I < ControlCount(); ++I) All.push_back(Controls(I));
  // A moved child's events (OnResize, and what the application does there)
  // may destroy other children: each is looked up before it is touched.
  for (TControl* C : All) {
    if (!HoldsChild(C)) continue;
    if (C->FAlign == alLeft)
      C->FAlign = alRight;
    else if (C->FAlign == alRight)
      C->FAlign = alLeft;
    C->SetLeft(W - C->FLeft - C->FWidth);
  }
  EnableAlign();
  if (AllLevels)
    for (TControl* C : All)
      if (HoldsChild(C))
        if (auto* Win = dynamic_cast<TWinControl*>(C)) Win->FlipChildren(true);
}

void TWinControl::ScaleChildren(int M, int D) {
  std::vector<TControl*> All;
  for (int I = 0; I < ControlCount(); ++I) All.push_back(Controls(I));
  // As in FlipChildren: a child's events may destroy the others.
  for (TControl* C : All)
    if (HoldsChild(C)) C->ChangeScale(M, D);
}

bool TWinControl::HoldsChild(const TControl* C) const {
  return std::find(FControls.begin(), FControls.end(), C) != FControls.end() ||
         std::find(FWinControls.begin(), FWinControls.end(), C) != FWinControls.end();
}

void TWinControl::ScaleBy(int M, int D) {
  // Scales the children and this control's size but not its position, unlike ChangeScale; a zero
  // divisor is ignored instead of dividing by it.
  if (M == D || D == 0) return;
  DisableAlign();
  ScaleChildren(M, D);
  SetBounds(FLeft, FTop, MulDiv(FWidth, M, D), MulDiv(FHeight, M, D));
  if (!FParentFont) FFont->SetHeight(MulDiv(FFont->Height(), M, D));
  EnableAlign();
}

void TWinControl::ChangeScale(int M, int D) {
  if (M == D || D == 0) return;
  DisableAlign();
  ScaleChildren(M, D);
  TControl::ChangeScale(M, D);
  EnableAlign();
}

void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // The children this control presents are the child controls it owns.
  for (int I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    if (C->Owner() == Root || C->Owner() == this) Proc(C);
  }
}

// -------------------------------------------------------------------- layout

void TWinControl::EnableAlign() {
  // Pairs with DisableAlign, and the last EnableAlign lays out once; a call at level 0 does
  // nothing.
  if (FAlignLevel > 0 && --FAlignLevel == 0) Realign();
}

void TWinControl::Realign() {
  // Skipped while alignment is disabled, while loading (Loaded and the following layout handle it)
  // and while destroying.
  if (FAlignLevel > 0 || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  TRect R = ClientRect();
  AlignControls(nullptr, R);
}

// Uses up the client rectangle in passes: all alTop children stack down from the top, then
// alBottom up from the bottom, then alLeft and alRight in the band left over, and alClient takes
// the rest. Within a pass, Controls order decides. Example: client 400x300 with a 30-high alTop
// and a 100-wide alLeft gives the left child (0,30,100,300) and an alClient child
// (100,30,400,300).
void TWinControl::AlignControls(TControl*, TRect& Rect) {
  ++FAlignLevel;  // the children's SetBounds must not realign again
  std::vector<TControl*> All;
  for (int I = 0; I < ControlCount(); ++I) All.push_back(Controls(I));
  for (TAlign A : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* C : All) {
      if (C->FAlign != A || !(C->FVisible || C->ComponentState().Contains(csDesigning))) continue;
      switch (A) {
        case alTop:
          C->SetBounds(Rect.Left, Rect.Top, Rect.Width(), C->FHeight);
          Rect.Top += C->FHeight;
          break;
        case alBottom:
          C->SetBounds(Rect.Left, Rect.Bottom - C->FHeight, Rect.Width(), C->FHeight);
          Rect.Bottom -= C->FHeight;
          break;
        case alLeft:
          C->SetBounds(Rect.Left, Rect.Top, C->FWidth, Rect.Height());
          Rect.Left += C->FWidth;
          break;
        case alRight:
          C->SetBounds(Rect.Right - C->FWidth, Rect.Top, C->FWidth, Rect.Height());
          Rect.Right -= C->FWidth;
          break;
        case alClient:
          C->SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
          break;
        default:
          break;
      }
    }
  }
  // Anchored controls keep their distances to the anchored edges.
  const TRect Client = ClientRect();
  for (TControl* C : All) {
    if (C->FAlign != alNone) continue;
    const TAnchors A = C->FAnchors;
    // The default anchors keep position and size as they are.
    if (A == TAnchors{akLeft, akTop}) continue;
    const TRect& Rules = C->FAnchorRules;
    int L = C->FLeft, T = C->FTop, W = C->FWidth, H = C->FHeight;
    // Example: akLeft with akRight, client grown from 400 to 500, Rules.Right 40 and Left 10 give
    // Width = 500 - 40 - 10 = 450.
    if (A.Contains(akRight)) {
      if (A.Contains(akLeft))
        W = Client.Right - Rules.Right - L;
      else
        L = Client.Right - Rules.Right - W;
    }
    if (A.Contains(akBottom)) {
      if (A.Contains(akTop))
        H = Client.Bottom - Rules.Bottom - T;
      else
        T = Client.Bottom - Rules.Bottom - H;
    }
    // SetBounds recomputes the rules from the new bounds; restoring them keeps the distances the
    // control was anchored with, so later resizes use the same ones.
    const TRect Keep = Rules;
    C->SetBounds(L, T, W, H);
    C->FAnchorRules = Keep;
  }
  --FAlignLevel;
}

// --------------------------------------------------------------------- focus

bool TWinControl::CanFocus() const {
  // A control with neither window nor parent cannot take focus unless it is a form. Otherwise it
  // and every ancestor must be visible and enabled, and its form must be showing.
  if (!FHandle && !FParent && !dynamic_cast<const TCustomForm*>(this)) return false;
  for (const TWinControl* C = this; C; C = C->FParent)
    if (!C->FVisible || !C->FEnabled) return false;
  const TCustomForm* Form = GetParentForm();
  return Form && Form->Showing();
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
  // Handle() creates the window if it is still missing.
  if (!CanFocus()) return;
  ::vel::platform::SetFocus(Handle());
}

int TWinControl::TabOrder() const {
  if (!FParent) return -1;
  auto& L = FParent->FWinControls;
  // The hint stays right while only later siblings come and go, as when a
  // selection of many is written or deleted last first.
  if (FTabHint >= 0 && std::size_t(FTabHint) < L.size() && L[std::size_t(FTabHint)] == this) return FTabHint;
  // Otherwise a linear search, which also refreshes the hint.
  FTabHint = int(std::find(L.begin(), L.end(), this) - L.begin());
  return FTabHint;
}

void TWinControl::SetTabOrder(int Value) {
  // The tab order is the order of the windowed children alone.
  if (FParent) FParent->MoveWinControl(this, Value);
}

// Depth first: each windowed child, then its own descendants, in tab order.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  for (TWinControl* W : FWinControls) {
    List.push_back(W);
    W->GetTabOrderList(List);
  }
}

bool TWinControl::Showing() const {
  if (!FVisible) return false;
  // A top-level control shows only when its window exists and the window system reports it
  // visible.
  return FParent ? FParent->Showing() : (FHandle && IsWindowVisible(FHandle));
}

// ---------------------------------------------------------- bounds, painting

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (AWidth < 0) AWidth = 0;
  if (AHeight < 0) AHeight = 0;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const bool Sized = AWidth != FWidth || AHeight != FHeight;
  // The fields hold the new bounds before the window moves, so handlers of
  // the window's WM_MOVE and WM_SIZE (hooks included) read them.
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (FParent) FParent->LayoutChangedInside();
  UpdateAnchorRules();
  if (FHandle) {
    // The flag keeps UpdateBounds, run from the messages the move causes, from reading the window
    // back mid-move, since the fields already hold the target. WMSize then realigns and fires
    // OnResize; without a window the else branch does that here.
    FUpdatingBounds = true;
    SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    FUpdatingBounds = false;
  } else if (Sized && !ComponentState().Contains(csLoading)) {
    Realign();
    Resize();
  }
  if (FParent && FAlign != alNone) FParent->Realign();
}

// Reads the window's screen rectangle and converts it to the parent window's client coordinates,
// so the fields follow moves the window system made on its own.
void TWinControl::UpdateBounds() {
  if (!FHandle || FUpdatingBounds) return;
  TRect R;
  GetWindowRect(FHandle, R);
  if (HWND P = GetParent(FHandle)) {
    TPoint TL = R.TopLeft();
    ::vel::platform::ScreenToClient(P, TL);
    R = Bounds(TL.X, TL.Y, R.Width(), R.Height());
  }
  FLeft = R.Left;
  FTop = R.Top;
  FWidth = R.Width();
  FHeight = R.Height();
  if (FParent) FParent->LayoutChangedInside();
  UpdateAnchorRules();
}

void TWinControl::LayoutChangedInside() {
  // Raises a stamp on this control and every ancestor, so it increases whenever a child's bounds
  // or membership change anywhere below.
  for (TWinControl* W = this; W; W = W->FParent) ++W->FLayoutStamp;
}

TPoint TWinControl::ClientOrigin() const {
  if (FHandle) {
    TPoint P{0, 0};
    ::vel::platform::ClientToScreen(FHandle, P);
    return P;
  }
  return TControl::ClientOrigin();
}

void TWinControl::Invalidate() {
  // The whole client area of this control's own window, with its background erased.
  if (FHandle) InvalidateRect(FHandle, nullptr, true);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::SetText(const std::string& Value) {
  if (FText == Value) return;
  FText = Value;
  if (FHandle) SetWindowText(FHandle, Value);
  Perform(CM_TEXTCHANGED);
}

void TWinControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  if (FHandle) EnableWindow(FHandle, Value);
  Perform(CM_ENABLEDCHANGED);
}

void TWinControl::PaintWindow(HDC) {}

// Paints the non-windowed children in list order, later ones over earlier ones, into the same
// cairo context. Each is translated to its origin and clipped to its bounds, and gets a device
// context of its own size in WParam. Children that are empty, or hidden outside design, are
// skipped.
void TWinControl::PaintControls(HDC DC) {
  if (!DC || !DC->Cr) return;
  for (size_t I = 0; I < FControls.size(); ++I) {
    TControl* C = FControls[I];
    const bool Designing = C->ComponentState().Contains(csDesigning);
    if (!(C->FVisible || (Designing && !C->FControlStyle.Contains(csNoDesignVisible)))) continue;
    if (C->FWidth <= 0 || C->FHeight <= 0) continue;
    cairo_save(DC->Cr);
    cairo_translate(DC->Cr, C->FLeft, C->FTop);
    cairo_rectangle(DC->Cr, 0, 0, C->FWidth, C->FHeight);
    cairo_clip(DC->Cr);
    TDeviceContext ChildDC{DC->Cr, C->FWidth, C->FHeight};
    C->Perform(WM_PAINT, WPARAM(&ChildDC), 0);
    cairo_restore(DC->Cr);
  }
}

// A device context in WParam means painting into a given surface; otherwise BeginPaint and
// EndPaint bracket a real paint of the window. The window's own content goes first, then the
// non-windowed children over it.
void TWinControl::PaintHandler(TMessage& Message) {
  HDC DC = reinterpret_cast<HDC>(Message.WParam);
  PAINTSTRUCT PS;
  if (!DC) DC = BeginPaint(FHandle, PS);
  if (DC) {
    PaintWindow(DC);
    PaintControls(DC);
  }
  if (!Message.WParam && FHandle) EndPaint(FHandle, PS);
}

void TWinControl::WMPaint(TMessage& Message) { PaintHandler(Message); }

void TWinControl::WMEraseBkgnd(TMessage& Message) {
  // A transparent window shows the windows below it where it does not paint.
  HDC DC = reinterpret_cast<HDC>(Message.WParam);
  if (DC && DC->Cr && !(FHandle && (GetWindowLong(FHandle, GWL_EXSTYLE) & WS_EX_TRANSPARENT))) {
    const std::int32_t C = ColorToRGB(FColor);
    cairo_save(DC->Cr);
    cairo_set_source_rgb(DC->Cr, GetRValue(C) / 255.0, GetGValue(C) / 255.0, GetBValue(C) / 255.0);
    cairo_rectangle(DC->Cr, 0, 0, FWidth, FHeight);
    cairo_fill(DC->Cr);
    cairo_restore(DC->Cr);
  }
  // Reports the background as erased even when nothing was drawn.
  Message.Result = 1;
}

void TWinControl::WMWindowPosChanged(TMessage& Message) {
  // The window moved (possibly by the window system's own move-and-size
  // loop): the fields follow before WM_MOVE and WM_SIZE arrive, which a hook
  // may swallow.
  UpdateBounds();
  DefaultHandler(Message);
}

void TWinControl::WMMove(TMessage& Message) {
  UpdateBounds();
  DefaultHandler(Message);
}

void TWinControl::WMSize(TMessage& Message) {
  // The fields follow the window, the children are laid out for the new size, then OnResize fires.
  UpdateBounds();
  Realign();
  if (!ComponentState().Contains(csLoading)) Resize();
  DefaultHandler(Message);
}

// ------------------------------------------------------------ window life

void TWinControl::CreateParams(TCreateParams& Params) {
  // Builds the window description from the fields; subclasses adjust it (TComboListWindow makes it
  // a top-level pop-up). Only controls that accept children clip them.
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FVisible) Params.Style |= WS_VISIBLE;
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FControlStyle.Contains(csAcceptsControls)) Params.Style |= WS_CLIPCHILDREN;
  Params.ClassStyle = FControlStyle.Contains(csDoubleClicks) ? CS_DBLCLKS : 0;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  Params.WndParent = FParent ? FParent->FHandle : nullptr;
}

void TWinControl::CreateWnd() {
  TCreateParams Params;
  CreateParams(Params);
  // A child style needs a parent window to live in.
  if (!Params.WndParent && (Params.Style & WS_CHILD))
    throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  // The instance routes the window's messages to MainWndProc; it is freed again when creation
  // fails.
  FObjectInstance = MakeObjectInstance([this](TMessage& M) { MainWndProc(M); });
  FControlState.Include(csCreating);
  HWND H = CreateWindowEx(Params.ExStyle, Params.ClassStyle, Params.Style, Params.X, Params.Y, Params.Width,
                          Params.Height, Params.WndParent, FObjectInstance);
  FControlState.Exclude(csCreating);
  if (!H) {
    FreeObjectInstance(FObjectInstance);
    FObjectInstance = nullptr;
    throw EOutOfResources("Error creating window for '" + Name() + "'");
  }
  FHandle = H;
  if (!Params.Caption.empty()) SetWindowText(FHandle, Params.Caption);
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  CreateChildHandles();
}

void TWinControl::CreateChildHandles() {
  // Bottom to top: each new window lies above the ones made before it.
  std::vector<TWinControl*> Children = FWinControls;
  for (TWinControl* W : Children)
    if (!W->FHandle) W->CreateHandle();
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Child windows go first, walking a copy of the list, then this control's own.
  for (TWinControl* W : std::vector<TWinControl*>(FWinControls)) W->DestroyHandle();
  DestroyWnd();
}

void TWinControl::DestroyWnd() {
  HWND H = FHandle;
  // A capture held by this control is released first, so TMouse keeps no record of a window that
  // is gone.
  if (Mouse()->CaptureControl() == this) Mouse()->SetCaptureControl(nullptr);
  DestroyWindow(H);
  FHandle = nullptr;
  FreeObjectInstance(FObjectInstance);
  FObjectInstance = nullptr;
}

void TWinControl::MainWndProc(TMessage& Message) {
  // Entry point for window-system messages: an exception from a handler goes to the application's
  // handler and does not unwind into the window system.
  try {
    WindowProc(Message);
  } catch (...) {
    ApplicationHandleException(this);
  }
  if (Message.Msg == WM_NCDESTROY) {
    // Destroyed, perhaps by the window system on its own (with its parent, or
    // when the window system is reset): the procedure object goes with it; a
    // call still under way keeps it until that call returns.
    FHandle = nullptr;
    FreeObjectInstance(FObjectInstance);
    FObjectInstance = nullptr;
  }
}

void TWinControl::DefaultHandler(TMessage& Message) {
  // With a window, the window system's default processing answers and sets Result. Without one,
  // TControl's handler runs, which raises the context menu on a right-button-up.
  if (FHandle) {
    Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  TControl::DefaultHandler(Message);
}

void TWinControl::WndProc(TMessage& Message) {
  // Mouse messages meant for a non-windowed child go to it before this control's own handling.
  if (IsMouseMessage(Message.Msg) && IsControlMouseMsg(Message)) return;
  TControl::WndProc(Message);
}

bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  TControl* Target = nullptr;
  if (FHandle && GetCapture() == FHandle) {
    // While this window holds the mouse, only a non-windowed child that took
    // it gets its messages; the window's own drag ends here, at its button-up.
    TControl* Captured = Mouse()->CaptureControl();
    if (Captured && Captured != this && Captured->FParent == this && !dynamic_cast<TWinControl*>(Captured))
      Target = Captured;
  } else {
    Target = ControlAtPos(LParamToPoint(Message.LParam), false, false);
  }
  if (!Target) return false;
  // The point is shifted into the child's client space. Example: a press at (50,40) over a child
  // at (30,20) reaches it as (20,20).
  const TPoint P = LParamToPoint(Message.LParam);
  Message.Result =
      Target->Perform(Message.Msg, Message.WParam, PointToLParam(Point(P.X - Target->FLeft, P.Y - Target->FTop)));
  return true;
}

void TWinControl::WMContextMenu(TMessage& Message) {
  if (Message.Result != 0) return;
  TPoint Screen = LParamToPoint(Message.LParam);
  // A menu asked for from the keyboard carries no point, so no child is looked up.
  if (!(Screen.X == -1 && Screen.Y == -1)) {
    // A non-windowed child under the point answers first.
    if (TControl* C = ControlAtPos(ScreenToClient(Screen), false, false)) {
      Message.Result = C->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
      if (Message.Result != 0) return;
    }
  }
  // Then this control's own menu; otherwise the default handling.
  if (DoContextPopup(Screen)) {
    Message.Result = 1;
    return;
  }
  DefaultHandler(Message);
}

void TWinControl::WMSetCursor(TMessage& Message) {
  // The control under the mouse shows its cursor; crDefault leaves it to the window system.
  TPoint P;
  GetCursorPos(P);
  TControl* Under = ControlAtPos(ScreenToClient(P), false, false);
  const TCursor C = Under && Under->FCursor != crDefault ? Under->FCursor : FCursor;
  if (C != crDefault) {
    Screen()->SetShownCursor(C);
    Message.Result = 1;
    return;
  }
  DefaultHandler(Message);
}

void TWinControl::CMVisibleChanged(TMessage&) {
  // SW_SHOWNA shows the window without activating it, so making a control visible does not take
  // activation.
  if (FHandle) ShowWindow(FHandle, FVisible ? SW_SHOWNA : SW_HIDE);
}

// ----------------------------------------------------------------- keyboard

void TWinControl::WMSetFocus(TMessage& Message) {
  // The form learns of the focus change before OnEnter runs.
  if (TCustomForm* F = GetParentForm()) F->FocusChanged(this);
  DoEnter();
  DefaultHandler(Message);
}

void TWinControl::WMKillFocus(TMessage& Message) {
  DoExit();
  DefaultHandler(Message);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(WORD& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

// Handed up the parent chain; with no parent the answer is false.
bool TWinControl::DialogKey(WORD& Key, TShiftState Shift) { return FParent && FParent->DialogKey(Key, Shift); }

void TWinControl::WMKeyDown(TMessage& Message) {
  // The control sees every key first; only what it leaves goes to dialog navigation.
  WORD Key = WORD(Message.WParam);
  const TShiftState Shift =
      KeyDataToShiftState(Message.LParam) + (GetKeyState(VK_MENU) < 0 ? TShiftState{ssAlt} : TShiftState{});
  KeyDown(Key, Shift);
  if (Key == 0) {
    Message.Result = 1;
    return;
  }
  // A handler may have changed the key, and later stages see the changed one.
  Message.WParam = Key;
  // A key the control left may be the shortcut of an action of the form,
  // which may destroy this control: then the key goes no further.
  if (TCustomForm* Form = GetParentForm()) {
    // A non-owning list holding this control; it becomes empty if IsShortCut destroys the control.
    TComponentList Alive(false);
    Alive.Add(this);
    const bool Handled = Form->IsShortCut(Key, Shift);
    if (Handled || Alive.Count() == 0) {
      Message.Result = 1;
      return;
    }
  }
  // Only Tab, Return and Escape are offered for dialog navigation.
  if ((Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE) && DialogKey(Key, Shift)) {
    Message.Result = 1;
    return;
  }
  DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TMessage& Message) {
  WORD Key = WORD(Message.WParam);
  KeyUp(Key, KeyDataToShiftState(Message.LParam));
  if (Key == 0) {
    Message.Result = 1;
    return;
  }
  DefaultHandler(Message);
}

void TWinControl::WMChar(TMessage& Message) {
  // Only ASCII characters go through KeyPress, whose char cannot hold more. A handler may replace
  // the character, or cancel it by setting it to 0; other characters go on unchanged.
  if (Message.WParam < 0x80) {
    char Key = char(Message.WParam);
    KeyPress(Key);
    if (Key == 0) {
      Message.Result = 1;
      return;
    }
    Message.WParam = WPARAM(static_cast<unsigned char>(Key));
  }
  DefaultHandler(Message);
}

// ====================================================================== TMouse

TMouse* Mouse() {
  // One TMouse for the whole process, made on the first call.
  static TMouse TheMouse;
  return &TheMouse;
}

void TMouse::SetCapture(HWND Wnd) {
  if (Wnd)
    ::vel::platform::SetCapture(Wnd);
  else
    ReleaseCapture();
}

TPoint TMouse::CursorPos() const {
  TPoint P;
  GetCursorPos(P);
  return P;
}

TControl* TMouse::CaptureControl() const {
  // The capture may have gone to another window since: then nobody holds it here.
  if (!FCaptureControl) return nullptr;
  auto* W = dynamic_cast<TWinControl*>(FCaptureControl);
  // A non-windowed control's capture lives in its parent's window.
  TWinControl* Holder = W ? W : FCaptureControl->Parent();
  if (!Holder || !Holder->HandleAllocated() || GetCapture() != Holder->Handle()) return nullptr;
  return FCaptureControl;
}

void TMouse::SetCaptureControl(TControl* Control) {
  // Cleared first, so a control whose holder has no window ends with no capture recorded rather
  // than an old one.
  FCaptureControl = nullptr;
  if (!Control) {
    ReleaseCapture();
    return;
  }
  // A control without a window captures through its parent's window, which passes the messages on.
  auto* W = dynamic_cast<TWinControl*>(Control);
  TWinControl* Holder = W ? W : Control->Parent();
  if (!Holder || !Holder->HandleAllocated()) return;
  ::vel::platform::SetCapture(Holder->Handle());
  FCaptureControl = Control;
}

void TMouse::MouseOver(TControl* Control) {
  // Runs on every mouse move; only a change of control informs the hint system, then sends leave
  // to the old control and enter to the new one.
  if (FMouseControl == Control) return;
  Application()->HintMouseMessage(Control);
  TControl* Old = FMouseControl;
  FMouseControl = Control;
  if (Old) Old->Perform(CM_MOUSELEAVE);
  if (Control) Control->Perform(CM_MOUSEENTER);
}

void TMouse::ControlDestroyed(TControl* Control) {
  // Called from ~TControl, so neither record keeps pointing at the freed control.
  if (FCaptureControl == Control) FCaptureControl = nullptr;
  if (FMouseControl == Control) FMouseControl = nullptr;
}

// ============================================================= TGraphicControl

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(new TCanvas()) {}

TGraphicControl::~TGraphicControl() { delete FCanvas; }

void TGraphicControl::WMPaint(TMessage& Message) {
  HDC DC = reinterpret_cast<HDC>(Message.WParam);
  // Paints only when a device context arrives in WParam, as PaintControls sends it; the canvas is
  // bound for the call and takes the control's font.
  if (!DC) return;
  TCanvasBinding Bind(FCanvas, DC);
  FCanvas->Font()->Assign(FFont);
  Paint();
}

// ============================================================== TCustomControl

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(new TCanvas()) {}

TCustomControl::~TCustomControl() {
  // The window goes before the canvas: no paint may reach a freed canvas.
  DestroyHandle();
  delete FCanvas;
}

void TCustomControl::Paint() {}

// PaintHandler calls this before painting the non-windowed children, so Paint draws underneath
// them.
void TCustomControl::PaintWindow(HDC DC) {
  TCanvasBinding Bind(FCanvas, DC);
  Paint();
}

}  // namespace vel::platform

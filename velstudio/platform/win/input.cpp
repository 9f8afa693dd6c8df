// Input: key and button state, capture and focus, routing of raw input to
// windows (hit testing, double clicks) and the move-and-size loop.
#include <algorithm>
#include <cstdlib>

#include "velstudio/platform/win/window_system_p.h"

namespace vel::platform {

using namespace detail;

namespace {

// Maps a button to the virtual key whose KeyState byte tracks it; the return after the switch only
// covers values outside the enum.
UINT ButtonKey(TInputButton B) {
  switch (B) {
    case TInputButton::Left:
      return VK_LBUTTON;
    case TInputButton::Right:
      return VK_RBUTTON;
    case TInputButton::Middle:
      return VK_MBUTTON;
  }
  return VK_LBUTTON;
}

// The matching up message is this value plus one, and the double click is this value plus two.
UINT ButtonDownMessage(TInputButton B) {
  switch (B) {
    case TInputButton::Left:
      return WM_LBUTTONDOWN;
    case TInputButton::Right:
      return WM_RBUTTONDOWN;
    case TInputButton::Middle:
      return WM_MBUTTONDOWN;
  }
  return WM_LBUTTONDOWN;
}

// Bit 0x80 of a KeyState byte means held; masking with 0xFF keeps the index inside the 256-entry
// table.
bool KeyDown(UINT Vk) { return WS().KeyState[Vk & 0xFF] & 0x80; }

// Reads key state as ApplyInputState has already updated it for the current event, so a
// button-down message carries its own button flag.
WPARAM MouseKeyFlags() {
  WPARAM F = 0;
  if (KeyDown(VK_LBUTTON)) F |= MK_LBUTTON;
  if (KeyDown(VK_RBUTTON)) F |= MK_RBUTTON;
  if (KeyDown(VK_MBUTTON)) F |= MK_MBUTTON;
  if (KeyDown(VK_SHIFT)) F |= MK_SHIFT;
  if (KeyDown(VK_CONTROL)) F |= MK_CONTROL;
  return F;
}

// Bit 0x01 flips only on the transition from up to down. Starting from 0x00: press gives 0x81, a
// repeat stays 0x81, release gives 0x01, and the next press gives 0x80.
void SetKey(UINT Vk, bool Down) {
  unsigned char& K = WS().KeyState[Vk & 0xFF];
  if (Down) {
    if (!(K & 0x80)) K ^= 0x01;  // toggles on each press, not on repeats
    K |= 0x80;
  } else {
    K &= ~0x80;
  }
}

/// Hit testing from the top of the z-order down: the deepest window under
/// the point is asked first; hidden, disabled and HTTRANSPARENT windows pass
/// the point on to the next lower sibling (and its children), then to the parent.
bool HitTestWindow(HWND Wnd, const TPoint& Screen, HWND& Target, LRESULT& Code) {
  TWindow* W = Find(Wnd);
  if (!W || W->Destroying || !(W->Style & WS_VISIBLE) || (W->Style & WS_DISABLED)) return false;
  TRect R;
  GetWindowRect(Wnd, R);
  if (!PtInRect(R, Screen)) return false;
  // The child list is copied because the recursive WM_NCHITTEST handlers may create or destroy
  // windows while it is iterated.
  std::vector<HWND> Children = W->Children;
  // The last child in the list is treated as topmost, so it is asked first.
  for (auto It = Children.rbegin(); It != Children.rend(); ++It)
    if (HitTestWindow(*It, Screen, Target, Code)) return true;
  LRESULT C = SendMessage(Wnd, WM_NCHITTEST, 0, PointToLParam(Screen));
  // The handler may have destroyed the window; a gone window and HTTRANSPARENT both pass the point
  // back to the caller's next candidate.
  if (!IsWindow(Wnd) || C == HTTRANSPARENT) return false;
  Target = Wnd;
  Code = C;
  return true;
}

// Ready holds messages already routed to a window; each carries its time and screen position.
void QueueReady(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam, DWORD Time, TPoint Screen) {
  WS().Ready.push_back(MSG{Wnd, Msg, WParam, LParam, Time, Screen});
}

/// Turns a button-down into a double click when it repeats the last one in
/// time and place on a window that asks for double clicks.
UINT DoubleClickFilter(HWND Target, UINT DownMsg, DWORD Time, const TPoint& Screen) {
  auto& Last = WS().LastClick;
  TWindow* W = Find(Target);
  // The DWORD subtraction survives wraparound of the tick count: a last click at 4294967290 and a
  // new one at 5 are 11 ms apart.
  bool Repeat = Last.Valid && Last.Wnd == Target && Last.DownMsg == DownMsg &&
                DWORD(Time - Last.Time) <= GetDoubleClickTime() && std::abs(Screen.X - Last.Pos.X) <= 2 &&
                std::abs(Screen.Y - Last.Pos.Y) <= 2;
  if (Repeat && W && (W->ClassStyle & CS_DBLCLKS)) {
    // Clearing the record makes a third click start a new pair instead of another double click.
    Last = {};
    return DownMsg + 2;  // WM_xBUTTONDBLCLK follows WM_xBUTTONUP
  }
  // A click that is not a repeat, or one on a window without CS_DBLCLKS, becomes the new reference
  // click.
  Last = TClickRecord{Target, DownMsg, Time, Screen, true};
  return DownMsg;
}

}  // namespace

namespace detail {

// Brings key, button and cursor state up to date before the event is routed; Screen starts as the
// last cursor position.
void ApplyInputState(const TInputEvent& E, TPoint& Screen) {
  auto& S = WS();
  Screen = S.CursorPos;
  // Modifiers reported with the event overwrite the held state, so their toggle bits flip only
  // where the state really differs.
  if (E.HasModifiers) {
    const std::pair<UINT, bool> Modifiers[] = {{VK_SHIFT, E.Shift}, {VK_CONTROL, E.Control}, {VK_MENU, E.Alt}};
    for (auto [Vk, Down] : Modifiers)
      if (KeyDown(Vk) != Down) SetKey(Vk, Down);
  }
  switch (E.Kind) {
    case TInputKind::KeyDown:
    case TInputKind::KeyUp:
      SetKey(E.Key, E.Kind == TInputKind::KeyDown);
      // Key events return here, so they never move the cursor.
      return;
    case TInputKind::ButtonDown:
    case TInputKind::ButtonUp:
      SetKey(ButtonKey(E.Button), E.Kind == TInputKind::ButtonDown);
      break;
    default:
      break;
  }
  if (TWindow* Top = Find(E.Window)) {
    // Adds the event position to the window's Bounds origin, so Bounds.Left 100 and Pos.X 5 give a
    // screen X of 105.
    Screen = TPoint{Top->Bounds.Left + E.Pos.X, Top->Bounds.Top + E.Pos.Y};
    S.CursorPos = Screen;
  }
}

// Keys go to the focus window; the wheel goes to the focus window, or else the window under the
// point; mouse events go to the capture window, or else the hit-test target.
void RouteRawInput(const TInputEvent& E) {
  auto& S = WS();
  TPoint Screen;
  ApplyInputState(E, Screen);
  switch (E.Kind) {
    case TInputKind::KeyDown:
    case TInputKind::KeyUp: {
      if (!IsWindow(S.Focus)) return;
      bool Down = E.Kind == TInputKind::KeyDown;
      // Key-down data is a repeat count of 1; key-up also sets bits 30 and 31 (previous state and
      // transition).
      LPARAM KeyData = Down ? 1 : LPARAM(0xC0000001u);
      QueueReady(S.Focus, Down ? WM_KEYDOWN : WM_KEYUP, E.Key, KeyData, E.Time, Screen);
      // WM_CHAR is queued directly after its WM_KEYDOWN and carries the same key data.
      if (Down && E.Char) QueueReady(S.Focus, WM_CHAR, WPARAM(E.Char), KeyData, E.Time, Screen);
      return;
    }
    case TInputKind::Wheel: {
      HWND Target = IsWindow(S.Focus) ? S.Focus : WindowFromPoint(Screen);
      if (Target)
        QueueReady(Target, WM_MOUSEWHEEL, MAKEWPARAM(int(MouseKeyFlags()), E.WheelDelta), PointToLParam(Screen), E.Time,
                   Screen);
      return;
    }
    default:
      break;
  }
  // A mouse event on an unknown window is still delivered when capture is set, since capture needs
  // no hit test.
  if (!Find(E.Window) && !IsWindow(S.Capture)) return;
  UINT Msg = WM_MOUSEMOVE;
  if (E.Kind == TInputKind::ButtonDown) Msg = ButtonDownMessage(E.Button);
  if (E.Kind == TInputKind::ButtonUp) Msg = ButtonDownMessage(E.Button) + 1;
  bool IsDown = E.Kind == TInputKind::ButtonDown;

  if (IsWindow(S.Capture)) {
    // Capture overrides hit testing; coordinates are relative to the capturing window.
    HWND Target = S.Capture;
    // Double clicks are detected under capture as well.
    if (IsDown) Msg = DoubleClickFilter(Target, Msg, E.Time, Screen);
    TPoint Client = Screen;
    ScreenToClient(Target, Client);
    QueueReady(Target, Msg, MouseKeyFlags(), PointToLParam(Client), E.Time, Screen);
    return;
  }
  HWND Target = nullptr;
  LRESULT Code = HTNOWHERE;
  if (!HitTestWindow(E.Window, Screen, Target, Code)) {
    // A button-down that hits nothing clears the double-click record, so a click elsewhere breaks
    // a pair.
    if (IsDown) S.LastClick = {};
    return;
  }
  if (IsDown) Msg = DoubleClickFilter(Target, Msg, E.Time, Screen);
  // WM_SETCURSOR runs synchronously before queuing, with the hit code in the low word and the
  // mouse message in the high word; its handler may destroy Target.
  SendMessage(Target, WM_SETCURSOR, WPARAM(Target), MAKELPARAM(int(Code), int(Msg)));
  if (!IsWindow(Target)) return;
  if (Code == HTCLIENT) {
    TPoint Client = Screen;
    ScreenToClient(Target, Client);
    QueueReady(Target, Msg, MouseKeyFlags(), PointToLParam(Client), E.Time, Screen);
  } else {
    // Maps onto the non-client block: WM_LBUTTONDOWN (0x201) becomes 0xA1, WM_NCLBUTTONDOWN;
    // wParam is the hit code and lParam stays in screen coordinates.
    QueueReady(Target, Msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE, WPARAM(Code), PointToLParam(Screen), E.Time, Screen);
  }
}

// Only the double-click record is cleared, and only when it names Wnd.
void ForgetWindowInput(HWND Wnd) {
  auto& S = WS();
  if (S.LastClick.Wnd == Wnd) S.LastClick = {};
}

// ------------------------------------------------------------ move-and-size loop

void RunMoveSizeLoop(HWND Wnd, WPARAM Command) {
  // Only child windows that are not being destroyed take part. The low four bits of Command give
  // the edge; any command other than SC_MOVE with an edge in range sizes the window.
  TWindow* W = Find(Wnd);
  if (!W || W->Destroying || !W->Parent) return;
  bool Move = (Command & 0xFFF0) == SC_MOVE;
  WPARAM Edge = Command & 0x0F;
  if (!Move && (Edge < WMSZ_LEFT || Edge > WMSZ_BOTTOMRIGHT)) return;
  auto& S = WS();
  // Every step is computed from Start and Orig rather than from the previous step, so adjustments
  // made by handlers do not accumulate.
  const TPoint Start = S.CursorPos;
  const TRect Orig = W->Bounds;

  // One mouse step: the new rectangle (in screen coordinates) goes to the
  // window for approval, then the window takes it.
  auto Step = [&](const TPoint& Screen) {
    TWindow* P = Find(GetParent(Wnd));
    if (!P || !IsWindow(Wnd)) return;
    TPoint PO = ClientOrigin(*P);
    TRect R = Orig;
    // Orig is in the parent's client coordinates; it is shifted to screen coordinates for
    // WM_MOVING and WM_SIZING, then shifted back.
    OffsetRect(R, PO.X, PO.Y);
    int DX = Screen.X - Start.X, DY = Screen.Y - Start.Y;
    if (Move) {
      OffsetRect(R, DX, DY);
      SendMessage(Wnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&R));
    } else {
      // The clamps stop an edge from crossing its opposite: with Left 10, Right 50 and DX 60, Left
      // becomes 50 and the width becomes 0.
      if (Edge == WMSZ_LEFT || Edge == WMSZ_TOPLEFT || Edge == WMSZ_BOTTOMLEFT) R.Left = std::min(R.Left + DX, R.Right);
      if (Edge == WMSZ_RIGHT || Edge == WMSZ_TOPRIGHT || Edge == WMSZ_BOTTOMRIGHT)
        R.Right = std::max(R.Right + DX, R.Left);
      if (Edge == WMSZ_TOP || Edge == WMSZ_TOPLEFT || Edge == WMSZ_TOPRIGHT) R.Top = std::min(R.Top + DY, R.Bottom);
      if (Edge == WMSZ_BOTTOM || Edge == WMSZ_BOTTOMLEFT || Edge == WMSZ_BOTTOMRIGHT)
        R.Bottom = std::max(R.Bottom + DY, R.Top);
      SendMessage(Wnd, WM_SIZING, Edge, reinterpret_cast<LPARAM>(&R));
    }
    // Handlers may destroy or reparent the window, so the window, its parent and the parent origin
    // are looked up again.
    TWindow* Now = Find(Wnd);
    P = Find(GetParent(Wnd));
    if (!Now || !P) return;
    PO = ClientOrigin(*P);
    OffsetRect(R, -PO.X, -PO.Y);
    // Normalising copes with a handler that returns a flipped rectangle; SetWindowPos is skipped
    // when nothing changed.
    R = NormalizeRect(R);
    if (R != Now->Bounds)
      SetWindowPos(Wnd, nullptr, R.Left, R.Top, R.Width(), R.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  };

  SetCapture(Wnd);
  SendMessage(Wnd, WM_ENTERSIZEMOVE);
  bool Cancel = false;
  for (bool Done = false; !Done;) {
    // The loop ends once the window is gone or another window has taken the capture.
    if (!IsWindow(Wnd) || S.Capture != Wnd) break;
    Backend().PollEvents();
    if (!S.Posted.empty() || !S.Ready.empty()) {
      // Posted messages go before routed ones, and every queued message is dispatched before raw
      // input is read.
      std::deque<MSG>& Q = !S.Posted.empty() ? S.Posted : S.Ready;
      MSG M = Q.front();
      Q.pop_front();
      DispatchMessage(M);
      continue;
    }
    if (!S.RawInput.empty()) {
      // Raw input belongs to the loop: it is not routed to windows.
      TInputEvent E = S.RawInput.front();
      S.RawInput.pop_front();
      TPoint Screen;
      ApplyInputState(E, Screen);
      if (E.Kind == TInputKind::MouseMove) Step(Screen);
      // Releasing the left button applies the final position and ends the loop; Escape ends it
      // with Cancel set.
      if (E.Kind == TInputKind::ButtonUp && E.Button == TInputButton::Left) {
        Step(Screen);
        Done = true;
      }
      if (E.Kind == TInputKind::KeyDown && E.Key == VK_ESCAPE) Cancel = Done = true;
      continue;
    }
    // Painting and timers run only when no message or raw input is waiting.
    if (AnyTopLevelNeedsPaint()) PaintAllTopLevels();
    MSG T;
    if (TakeDueTimer(T)) {
      DispatchMessage(T);
      continue;
    }
    // Nothing more can arrive (headless without a driver): the loop ends where it is.
    if (!S.Posted.empty() || !S.RawInput.empty()) continue;
    if (!WaitMessage()) Done = true;
  }
  // On Cancel the window returns to Orig, which is in the parent's client coordinates.
  if (Cancel && IsWindow(Wnd))
    SetWindowPos(Wnd, nullptr, Orig.Left, Orig.Top, Orig.Width(), Orig.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  // Capture is released only if the loop still holds it.
  if (S.Capture == Wnd) ReleaseCapture();
  if (IsWindow(Wnd)) SendMessage(Wnd, WM_EXITSIZEMOVE);
}

}  // namespace detail

// --------------------------------------------------------- capture, focus, keys

HWND SetCapture(HWND Wnd) {
  // An invalid Wnd acts as nullptr and releases the capture. The old window gets WM_CAPTURECHANGED
  // with the new handle, and nothing is sent when the capture does not change.
  auto& S = WS();
  HWND Old = S.Capture;
  HWND New = IsWindow(Wnd) ? Wnd : nullptr;
  if (Old == New) return Old;
  S.Capture = New;
  if (IsWindow(Old)) SendMessage(Old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(New));
  return Old;
}

bool ReleaseCapture() {
  auto& S = WS();
  HWND Old = S.Capture;
  S.Capture = nullptr;
  if (IsWindow(Old)) SendMessage(Old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

HWND GetCapture() { return IsWindow(WS().Capture) ? WS().Capture : nullptr; }

// S.Focus is set before WM_KILLFOCUS is sent, so that handler already sees the new focus.
// WM_SETFOCUS is skipped if the handler moved the focus elsewhere or destroyed Wnd; nullptr clears
// the focus.
HWND SetFocus(HWND Wnd) {
  auto& S = WS();
  HWND Old = IsWindow(S.Focus) ? S.Focus : nullptr;
  if (Wnd) {
    // A window that cannot take the focus leaves it where it is.
    if (!IsWindow(Wnd) || !IsWindowVisible(Wnd)) return nullptr;
    for (HWND H = Wnd; H; H = GetParent(H))
      if (!IsWindowEnabled(H)) return nullptr;
  }
  if (Old == Wnd) return Old;
  S.Focus = Wnd;
  if (Old) SendMessage(Old, WM_KILLFOCUS, WPARAM(Wnd));
  if (Wnd && S.Focus == Wnd && IsWindow(Wnd)) SendMessage(Wnd, WM_SETFOCUS, WPARAM(Old));
  return Old;
}

HWND GetFocus() { return IsWindow(WS().Focus) ? WS().Focus : nullptr; }

// A byte of 0x81 gives 0x8001, held and toggled; keys outside 0..255 report 0.
SHORT GetKeyState(int VirtKey) {
  if (VirtKey < 0 || VirtKey > 255) return 0;
  unsigned char K = WS().KeyState[VirtKey];
  return SHORT(((K & 0x80) ? 0x8000 : 0) | (K & 0x01));
}

bool GetCursorPos(TPoint& P) {
  P = WS().CursorPos;
  return true;
}

// The backend is told only when the shape actually changes.
TCursor SetCursor(TCursor Cursor) {
  auto& S = WS();
  TCursor Old = S.Cursor;
  if (Cursor != Old) {
    S.Cursor = Cursor;
    Backend().CursorChanged(Cursor);
  }
  return Old;
}

TCursor GetCursor() { return WS().Cursor; }

}  // namespace vel::platform

/*
 * Injects pointer motion, button presses and key presses into the X server through its own Xlib
 * connection, using the XTest extension. The constructor keeps the display only when XTest
 * answers, and every method does nothing while it is missing. MoveTo, Button, Key and Type flush
 * right away so the events leave the client, and Sync then waits until the server has processed
 * them. Keys go from TXKey to a keysym and then to the current keyboard's keycode, so a key the
 * map lacks is dropped without notice.
 */
#include "examples/demo/x_input.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace demo {

namespace {

Display* Dpy(void* D) { return static_cast<Display*>(D); }

KeySym SymOf(TXKey Key) {
  switch (Key) {
    case TXKey::Shift:
      return XK_Shift_L;
    case TXKey::Control:
      return XK_Control_L;
    case TXKey::Delete:
      return XK_Delete;
    case TXKey::Left:
      return XK_Left;
    case TXKey::Right:
      return XK_Right;
    case TXKey::Up:
      return XK_Up;
    case TXKey::Down:
      return XK_Down;
    case TXKey::F2:
      return XK_F2;
    case TXKey::Return:
      return XK_Return;
    case TXKey::Escape:
      return XK_Escape;
    case TXKey::A:
      return XK_a;
    case TXKey::C:
      return XK_c;
    case TXKey::V:
      return XK_v;
    case TXKey::X:
      return XK_x;
    case TXKey::Y:
      return XK_y;
    case TXKey::Z:
      return XK_z;
  }
  // A value outside the listed enumerators falls back to Delete's keysym.
  return XK_Delete;
}

void FakeKey(Display* D, KeyCode Code, bool Down) { XTestFakeKeyEvent(D, Code, Down ? True : False, CurrentTime); }

}  // namespace

TXInput::TXInput() {
  Display* D = XOpenDisplay(nullptr);
  if (!D) return;
  int Event = 0, Error = 0, Major = 0, Minor = 0;
  // Without XTest the connection is closed at once, so FDisplay stays null and Ok() reports false.
  if (!XTestQueryExtension(D, &Event, &Error, &Major, &Minor)) {
    XCloseDisplay(D);
    return;
  }
  FDisplay = D;
}

TXInput::~TXInput() {
  if (FDisplay) XCloseDisplay(Dpy(FDisplay));
}

void TXInput::MoveTo(vel::platform::TPoint Screen) {
  if (!FDisplay) return;
  // Screen number -1 makes XTest move the pointer on the screen it is already on.
  XTestFakeMotionEvent(Dpy(FDisplay), -1, Screen.X, Screen.Y, CurrentTime);
  XFlush(Dpy(FDisplay));
}

void TXInput::Button(TXButton Button, bool Down) {
  if (!FDisplay) return;
  // The enumerators are X button numbers, so Left presses button 1 and Right presses button 3.
  XTestFakeButtonEvent(Dpy(FDisplay), unsigned(Button), Down ? True : False, CurrentTime);
  XFlush(Dpy(FDisplay));
}

void TXInput::Key(TXKey Key, bool Down) {
  if (!FDisplay) return;
  const KeyCode Code = XKeysymToKeycode(Dpy(FDisplay), SymOf(Key));
  // Keycode 0 means the keysym is on no key of the current map.
  if (Code == 0) return;
  FakeKey(Dpy(FDisplay), Code, Down);
  XFlush(Dpy(FDisplay));
}

void TXInput::Type(const std::string& Text) {
  if (!FDisplay) return;
  Display* D = Dpy(FDisplay);
  const KeyCode ShiftCode = XKeysymToKeycode(D, XK_Shift_L);
  for (const char Ch : Text) {
    // Bytes above 0x7E are skipped here, and so are negative values where char is signed.
    if (Ch < 0x20 || Ch > 0x7E) continue;
    // Printable ASCII characters share their codes with their keysyms.
    const KeySym Sym = KeySym(static_cast<unsigned char>(Ch));
    const KeyCode Code = XKeysymToKeycode(D, Sym);
    if (Code == 0) continue;
    // The character sits on the second level of its key when the first level is another one.
    const bool Shifted = XkbKeycodeToKeysym(D, Code, 0, 0) != Sym;
    if (Shifted) FakeKey(D, ShiftCode, true);
    FakeKey(D, Code, true);
    FakeKey(D, Code, false);
    if (Shifted) FakeKey(D, ShiftCode, false);
  }
  // A single flush sends the whole text once every key has been faked.
  XFlush(D);
}

void TXInput::Sync() {
  if (FDisplay) XSync(Dpy(FDisplay), False);
}

}  // namespace demo

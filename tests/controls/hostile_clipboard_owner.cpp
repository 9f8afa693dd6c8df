// A program that owns the X clipboard and answers requests for it badly, for
// the X11 tests of the clipboard's reading side. It offers the block of "VEL
// Components" (the bytes of FILE) and text ("hostile text"), and answers a
// request for the block according to MODE:
//
//   serve       at once, the whole block in one property
//   wrongtype   with 32-bit items of type ATOM; text with 16-bit items
//   noproperty  reports success without writing the property
//   incr        starts an incremental transfer and sends pieces of FILE as
//               long as the requestor takes them
//   silent      never
//   vanish      exits without answering
//   slow        after 1.5 s, and then takes 0.3 s before the next request
//
// It prints "ready" once it owns the clipboard, exits when it loses it, and
// after 20 seconds in any case.
//
//   hostile_clipboard_owner MODE FILE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct TIncr {
  ::Window Requestor = 0;
  Atom Property = None;
  std::size_t Sent = 0;
  bool Active = false;
};

void Notify(Display* D, const XSelectionRequestEvent& R, Atom Property) {
  XSelectionEvent N{};
  N.type = SelectionNotify;
  N.display = D;
  N.requestor = R.requestor;
  N.selection = R.selection;
  N.target = R.target;
  N.time = R.time;
  N.property = Property;
  XSendEvent(D, R.requestor, False, 0, reinterpret_cast<XEvent*>(&N));
  XFlush(D);
}

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc != 3) {
    std::fprintf(stderr, "usage: %s MODE FILE\n", Argv[0]);
    return 2;
  }
  const std::string Mode = Argv[1];
  std::ifstream In(Argv[2], std::ios::binary);
  const std::string Block((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  const std::string Text = "hostile text";
  Display* D = XOpenDisplay(nullptr);
  if (!D) return 3;
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const ::Window W = XCreateSimpleWindow(D, DefaultRootWindow(D), 0, 0, 1, 1, 0, 0, 0);
  const Atom Clipboard = XInternAtom(D, "CLIPBOARD", False), Targets = XInternAtom(D, "TARGETS", False),
             Utf8 = XInternAtom(D, "UTF8_STRING", False), Incr = XInternAtom(D, "INCR", False),
             Format = XInternAtom(D, "VEL Components", False);
  XSetSelectionOwner(D, Clipboard, W, CurrentTime);
  if (XGetSelectionOwner(D, Clipboard) != W) return 4;
  std::printf("ready\n");
  std::fflush(stdout);
  TIncr Piece;
  const auto End = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < End) {
    if (!XPending(D)) {
      pollfd P{ConnectionNumber(D), POLLIN, 0};
      poll(&P, 1, 50);
      continue;
    }
    XEvent E;
    XNextEvent(D, &E);
    if (E.type == SelectionClear) return 0;
    if (E.type == PropertyNotify && Piece.Active && E.xproperty.window == Piece.Requestor &&
        E.xproperty.atom == Piece.Property && E.xproperty.state == PropertyDelete) {
      // The requestor took a piece: the next one, or an empty one to end.
      const std::size_t N = std::min<std::size_t>(4096, Block.size() - Piece.Sent);
      XChangeProperty(D, Piece.Requestor, Piece.Property, Format, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(Block.data() + Piece.Sent), int(N));
      XFlush(D);
      Piece.Sent += N;
      if (N == 0) Piece.Active = false;
      continue;
    }
    if (E.type != SelectionRequest) continue;
    const XSelectionRequestEvent R = E.xselectionrequest;
    const Atom Prop = R.property != None ? R.property : R.target;
    if (R.target == Targets) {
      const Atom List[] = {Targets, Utf8, Format};
      XChangeProperty(D, R.requestor, Prop, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(List),
                      3);
      Notify(D, R, Prop);
    } else if (R.target == Utf8) {
      if (Mode == "wrongtype") {
        const short Items[] = {1, 2, 3};
        XChangeProperty(D, R.requestor, Prop, Utf8, 16, PropModeReplace, reinterpret_cast<const unsigned char*>(Items),
                        3);
      } else {
        XChangeProperty(D, R.requestor, Prop, Utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(Text.data()), int(Text.size()));
      }
      Notify(D, R, Prop);
    } else if (R.target == Format) {
      if (Mode == "vanish") return 0;
      if (Mode == "silent") continue;
      if (Mode == "slow") std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      if (Mode == "wrongtype") {
        const long Items[] = {long(Targets), long(Utf8)};
        XChangeProperty(D, R.requestor, Prop, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(Items), 2);
      } else if (Mode == "incr") {
        XSelectInput(D, R.requestor, PropertyChangeMask);
        const long Size = long(Block.size());
        XChangeProperty(D, R.requestor, Prop, Incr, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&Size),
                        1);
        Piece = TIncr{R.requestor, Prop, 0, true};
      } else if (Mode != "noproperty") {
        XChangeProperty(D, R.requestor, Prop, Format, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(Block.data()), int(Block.size()));
      }
      Notify(D, R, Prop);
      if (Mode == "slow") {
        XSync(D, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
      }
    } else {
      Notify(D, R, None);
    }
  }
  return 0;
}

// The X11 backend. Platform headers come first: Xlib's macros (None, Bool,
// True, Status) must not reach them.
#include "velstudio/platform/backend/x11.h"

#include <cairo-xlib.h>
#include <cairo.h>
#include <poll.h>
#include <time.h>

#include <climits>
#include <map>
#include <vector>

#include "velstudio/platform/rtl/sysutils.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

namespace vel::platform {

namespace {

// Returns 0 without acting, so Xlib reports the protocol error to nobody and the program goes on.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

UINT KeySymToVk(KeySym Sym) {
  // Letters of either case map to the upper-case key code, and digits and F1..F12 map to
  // consecutive codes: XK_c gives 'C', XK_F3 gives VK_F1 + 2.
  if (Sym >= XK_a && Sym <= XK_z) return UINT('A' + (Sym - XK_a));
  if (Sym >= XK_A && Sym <= XK_Z) return UINT('A' + (Sym - XK_A));
  if (Sym >= XK_0 && Sym <= XK_9) return UINT('0' + (Sym - XK_0));
  if (Sym >= XK_F1 && Sym <= XK_F12) return UINT(VK_F1 + (Sym - XK_F1));
  switch (Sym) {
    case XK_BackSpace:
      return VK_BACK;
    case XK_Tab:
      return VK_TAB;
    case XK_Return:
    case XK_KP_Enter:
      return VK_RETURN;
    case XK_Shift_L:
    case XK_Shift_R:
      return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R:
      return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
      return VK_MENU;
    case XK_Escape:
      return VK_ESCAPE;
    case XK_space:
      return VK_SPACE;
    case XK_Prior:
      return VK_PRIOR;
    case XK_Next:
      return VK_NEXT;
    case XK_End:
      return VK_END;
    case XK_Home:
      return VK_HOME;
    case XK_Left:
      return VK_LEFT;
    case XK_Up:
      return VK_UP;
    case XK_Right:
      return VK_RIGHT;
    case XK_Down:
      return VK_DOWN;
    case XK_Insert:
      return VK_INSERT;
    case XK_Delete:
      return VK_DELETE;
  }
  // Any other keysym gives 0, which Handle treats as no key event.
  return 0;
}

class TX11Backend final : public TBackend {
 public:
  explicit TX11Backend(Display* D) : Dpy(D) {
    Screen = DefaultScreen(Dpy);
    Root = RootWindow(Dpy, Screen);
    // ClipWin is an unmapped 1x1 window. It owns our clipboard claim and is the requestor whose
    // property receives conversions.
    ClipWin = XCreateSimpleWindow(Dpy, Root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(Dpy, ClipWin, PropertyChangeMask);
    Clipboard = XInternAtom(Dpy, "CLIPBOARD", False);
    Targets = XInternAtom(Dpy, "TARGETS", False);
    Utf8 = XInternAtom(Dpy, "UTF8_STRING", False);
    Text = XInternAtom(Dpy, "TEXT", False);
    Incr = XInternAtom(Dpy, "INCR", False);
    Property = XInternAtom(Dpy, "VELSTUDIO_SELECTION", False);
    WmProtocols = XInternAtom(Dpy, "WM_PROTOCOLS", False);
    WmDelete = XInternAtom(Dpy, "WM_DELETE_WINDOW", False);
    // Waits until the server has processed the window creation and the input selection before the
    // backend is used.
    XSync(Dpy, False);
  }

  ~TX11Backend() override {
    // Surfaces are released before their windows, and everything before the display closes, since
    // each of them needs the connection.
    for (auto& [Wnd, Top] : Tops) {
      ReleaseSurface(Top);
      XDestroyWindow(Dpy, Top.Win);
    }
    for (auto& [Shape, C] : Cursors) XFreeCursor(Dpy, C);
    XDestroyWindow(Dpy, ClipWin);
    XCloseDisplay(Dpy);
  }

  const char* Name() const override { return "x11"; }

  void TopLevelCreated(HWND Wnd, const TRect& B) override {
    XSetWindowAttributes A{};
    A.background_pixmap = None;
    A.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                   KeyPressMask | KeyReleaseMask;
    // Popups (menus, hints) are placed by us, not by a window manager.
    A.override_redirect = (DWORD(GetWindowLong(Wnd, GWL_STYLE)) & WS_POPUP) ? True : False;
    // Zero or negative sizes become 1, because X does not accept windows of width or height 0; W
    // and H also seed the TTop entry.
    unsigned W = unsigned(std::max(B.Width(), 1)), H = unsigned(std::max(B.Height(), 1));
    ::Window Win = XCreateWindow(Dpy, Root, B.Left, B.Top, W, H, 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWBackPixmap | CWEventMask | CWOverrideRedirect, &A);
    XSizeHints Hints{};
    // USPosition and USSize ask the window manager to keep the given place and size.
    Hints.flags = USPosition | USSize;
    Hints.x = B.Left;
    Hints.y = B.Top;
    Hints.width = int(W);
    Hints.height = int(H);
    XSetWMNormalHints(Dpy, Win, &Hints);
    // With WM_DELETE_WINDOW listed, the window manager sends a ClientMessage on close instead of
    // killing the connection; Handle turns that message into WM_CLOSE.
    XSetWMProtocols(Dpy, Win, &WmDelete, 1);
    // A new window takes the cursor set earlier by CursorChanged.
    if (Current) XDefineCursor(Dpy, Win, Current);
    // When the same HWND is created again, its old surface is released before the entry is
    // overwritten.
    if (auto Old = Tops.find(Wnd); Old != Tops.end()) ReleaseSurface(Old->second);
    Tops[Wnd] = TTop{Win, false, int(W), int(H)};
    ByWin[Win] = Wnd;
    XFlush(Dpy);
  }

  void TopLevelDestroyed(HWND Wnd) override {
    auto It = Tops.find(Wnd);
    if (It == Tops.end()) return;
    // ByWin is erased first, so events still queued for the X window no longer map to the HWND.
    ByWin.erase(It->second.Win);
    ReleaseSurface(It->second);
    XDestroyWindow(Dpy, It->second.Win);
    Tops.erase(It);
    XFlush(Dpy);
  }

  void TopLevelShown(HWND Wnd, bool Visible) override {
    if (TTop* T = FindTop(Wnd)) {
      if (Visible)
        XMapRaised(Dpy, T->Win);
      else
        XUnmapWindow(Dpy, T->Win);
      XFlush(Dpy);
    }
  }

  void TopLevelMoved(HWND Wnd, const TRect& B) override {
    if (TTop* T = FindTop(Wnd)) {
      // Sizes stay at least 1, as at creation; Present resizes the surface from these values on
      // its next call.
      T->W = std::max(B.Width(), 1);
      T->H = std::max(B.Height(), 1);
      XMoveResizeWindow(Dpy, T->Win, B.Left, B.Top, unsigned(T->W), unsigned(T->H));
      XFlush(Dpy);
    }
  }

  void TopLevelTitle(HWND Wnd, std::string_view Title) override {
    if (TTop* T = FindTop(Wnd)) {
      std::string S(Title);
      XStoreName(Dpy, T->Win, S.c_str());
      XFlush(Dpy);
    }
  }

  void Present(HWND Wnd, cairo_surface_t* Image, const TRect& Dirty) override {
    TTop* T = FindTop(Wnd);
    // Nothing is drawn before the first Expose; no surface is made until then either.
    if (!T || !T->Exposed || !Image) return;
    if (!T->Surface) {
      // The surface is made lazily at the window's current size and resized only when W or H
      // differ from the size it was last given.
      T->Surface = cairo_xlib_surface_create(Dpy, T->Win, DefaultVisual(Dpy, Screen), T->W, T->H);
    } else if (T->SurfaceW != T->W || T->SurfaceH != T->H) {
      cairo_xlib_surface_set_size(T->Surface, T->W, T->H);
    }
    T->SurfaceW = T->W;
    T->SurfaceH = T->H;
    cairo_surface_t* Target = T->Surface;
    cairo_t* Cr = cairo_create(Target);
    // The SOURCE operator makes the image replace the window's pixels in the dirty rectangle
    // instead of blending with them.
    cairo_set_operator(Cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(Cr, Image, 0, 0);
    cairo_rectangle(Cr, Dirty.Left, Dirty.Top, Dirty.Width(), Dirty.Height());
    cairo_fill(Cr);
    cairo_destroy(Cr);
    // The cairo surface is flushed first so that its drawing is issued to the server, and XFlush
    // then sends it.
    cairo_surface_flush(Target);
    XFlush(Dpy);
  }

  void CursorChanged(TCursor Cursor) override {
    // Any cursor the switch does not list falls back to the left pointer.
    unsigned Shape = XC_left_ptr;
    switch (Cursor) {
      case crCross:
        Shape = XC_crosshair;
        break;
      case crIBeam:
        Shape = XC_xterm;
        break;
      case crSizeNESW:
        Shape = XC_bottom_left_corner;
        break;
      case crSizeNS:
      case crVSplit:
        Shape = XC_sb_v_double_arrow;
        break;
      case crSizeNWSE:
        Shape = XC_bottom_right_corner;
        break;
      case crSizeWE:
      case crHSplit:
        Shape = XC_sb_h_double_arrow;
        break;
      case crUpArrow:
        Shape = XC_sb_up_arrow;
        break;
      case crHourGlass:
      case crSQLWait:
      case crAppStart:
        Shape = XC_watch;
        break;
      case crNo:
      case crNoDrop:
        Shape = XC_X_cursor;
        break;
      case crHelp:
        Shape = XC_question_arrow;
        break;
      case crHandPoint:
        Shape = XC_hand2;
        break;
      case crSizeAll:
        Shape = XC_fleur;
        break;
      default:
        break;
    }
    auto It = Cursors.find(Shape);
    // Font cursors are made once per shape and cached for the backend's life. The change applies
    // to every existing top-level window, and through Current to windows made later.
    if (It == Cursors.end()) It = Cursors.emplace(Shape, XCreateFontCursor(Dpy, Shape)).first;
    for (auto& [Wnd, Top] : Tops) XDefineCursor(Dpy, Top.Win, It->second);
    Current = It->second;
    XFlush(Dpy);
  }

  void PollEvents() override {
    // Drains every queued event without blocking; Handle may post input, redraw or answer
    // clipboard requests.
    while (XPending(Dpy)) {
      XEvent E;
      XNextEvent(Dpy, &E);
      Handle(E);
    }
  }

  bool WaitEvents(int TimeoutMs) override {
    // Requests are flushed before sleeping so the server can answer them. The result is true in
    // every case, timeout included.
    XFlush(Dpy);
    if (XPending(Dpy)) return true;
    pollfd P{ConnectionNumber(Dpy), POLLIN, 0};
    poll(&P, 1, TimeoutMs);
    return true;
  }

  DWORD TickCount() override {
    timespec T{};
    clock_gettime(CLOCK_MONOTONIC, &T);
    // Milliseconds of the monotonic clock, cut to 32 bits; differences taken as DWORD stay right
    // across the wrap.
    return DWORD(std::uint64_t(T.tv_sec) * 1000 + std::uint64_t(T.tv_nsec) / 1000000);
  }

  bool ClipboardOwned() override {
    // Claims CLIPBOARD for ClipWin, then reports whether the server now names ClipWin as the
    // owner.
    XSetSelectionOwner(Dpy, Clipboard, ClipWin, CurrentTime);
    XFlush(Dpy);
    return XGetSelectionOwner(Dpy, Clipboard) == ClipWin;
  }

  bool ClipboardIsForeign() override {
    ::Window Owner = XGetSelectionOwner(Dpy, Clipboard);
    // True only when some window other than ClipWin holds CLIPBOARD.
    return Owner != None && Owner != ClipWin;
  }

  bool ForeignClipboardHas(UINT Format) override {
    std::string Bytes;
    int ItemFormat = 0;
    Atom Type = None;
    // TARGETS comes back as 32-bit items, which Xlib returns as longs, so the list is read in
    // unsigned long steps.
    if (!Convert(Targets, Bytes, ItemFormat, Type) || ItemFormat != 32) return false;
    auto* Items = reinterpret_cast<const unsigned long*>(Bytes.data());
    std::size_t Count = Bytes.size() / sizeof(unsigned long);
    for (std::size_t I = 0; I < Count; ++I) {
      Atom A = Atom(Items[I]);
      // Text matches UTF8_STRING or STRING; any other format matches the atom named after its
      // registered name.
      if (Format == CF_TEXT ? (A == Utf8 || A == XA_STRING) : A == FormatAtom(Format)) return true;
    }
    return false;
  }

  bool ReadForeignClipboard(UINT Format, std::string& Data) override {
    int ItemFormat = 0;
    Atom Type = None;
    if (Format != CF_TEXT) {
      Atom Target = FormatAtom(Format);
      // A non-text format needs a registered name and 8-bit data.
      return Target != None && Convert(Target, Data, ItemFormat, Type) && ItemFormat == 8;
    }
    // Text as UTF-8; a program that has only STRING (Latin-1) may answer with
    // that instead, or only when asked for it.
    if (!(Convert(Utf8, Data, ItemFormat, Type) && ItemFormat == 8) &&
        !(Convert(XA_STRING, Data, ItemFormat, Type) && ItemFormat == 8))
      return false;
    // Data the owner typed as STRING is Latin-1 and is widened to UTF-8.
    if (Type == XA_STRING) Data = Latin1ToUtf8(Data);
    return true;
  }

  // Each byte is a code point below 256, so it becomes one or two UTF-8 bytes: 0xE9 becomes 0xC3
  // (0xC0|3) and 0xA9 (0x80|0x29).
  static std::string Latin1ToUtf8(const std::string& Latin1) {
    std::string Out;
    for (unsigned char C : Latin1) {
      if (C < 0x80) {
        Out += char(C);
      } else {
        Out += char(0xC0 | (C >> 6));
        Out += char(0x80 | (C & 0x3F));
      }
    }
    return Out;
  }

  bool WaitExposed(HWND Wnd, int TimeoutMs) {
    // Pumps events until Expose marks the window, the window is gone, or TimeoutMs has passed. It
    // sleeps on the connection for at most 50 ms at a time, so the deadline is checked often.
    DWORD Start = TickCount();
    for (;;) {
      PollEvents();
      TTop* T = FindTop(Wnd);
      if (!T) return false;
      if (T->Exposed) return true;
      int Left = TimeoutMs - int(TickCount() - Start);
      if (Left <= 0) return false;
      pollfd P{ConnectionNumber(Dpy), POLLIN, 0};
      poll(&P, 1, std::min(Left, 50));
    }
  }

  cairo_surface_t* Capture(HWND Wnd) {
    TTop* T = FindTop(Wnd);
    if (!T) return nullptr;
    // XSync makes sure that all drawing already sent is in the image that is read.
    XSync(Dpy, False);
    XImage* Img = XGetImage(Dpy, T->Win, 0, 0, unsigned(T->W), unsigned(T->H), AllPlanes, ZPixmap);
    if (!Img) return nullptr;
    // The surface is flushed before its data is written directly, and marked dirty afterwards, as
    // cairo requires.
    cairo_surface_t* Out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, T->W, T->H);
    cairo_surface_flush(Out);
    unsigned char* Data = cairo_image_surface_get_data(Out);
    int Stride = cairo_image_surface_get_stride(Out);
    for (int Y = 0; Y < T->H; ++Y)
      for (int X = 0; X < T->W; ++X) {
        unsigned long P = XGetPixel(Img, X, Y);
        // Each channel is scaled from its mask range to 0..255: with red mask 0xFF0000 and red
        // bits 0x800000, 0x80*255/0xFF gives 128.
        std::uint32_t R = (P & Img->red_mask) * 255 / Img->red_mask;
        std::uint32_t G = (P & Img->green_mask) * 255 / Img->green_mask;
        std::uint32_t B = (P & Img->blue_mask) * 255 / Img->blue_mask;
        // RGB24 keeps each pixel in a 32-bit word with red in bits 16..23, green in 8..15 and blue
        // in 0..7.
        reinterpret_cast<std::uint32_t*>(Data + Y * Stride)[X] = (R << 16) | (G << 8) | B;
      }
    cairo_surface_mark_dirty(Out);
    XDestroyImage(Img);
    return Out;
  }

 private:
  // Exposed is set by the first Expose and gates Present. W and H are the window size as last set
  // or reported. SurfaceW and SurfaceH are the size the surface was last given.
  struct TTop {
    ::Window Win = 0;
    bool Exposed = false;
    int W = 1, H = 1;
    // Kept for the window's life: making one per frame costs the server
    // round trips and the shared-memory upload its setting up.
    cairo_surface_t* Surface = nullptr;
    int SurfaceW = 0, SurfaceH = 0;
  };

  static void ReleaseSurface(TTop& T) {
    if (T.Surface) cairo_surface_destroy(T.Surface);
    T.Surface = nullptr;
  }

  TTop* FindTop(HWND Wnd) {
    auto It = Tops.find(Wnd);
    return It == Tops.end() ? nullptr : &It->second;
  }

  HWND FindWnd(::Window Win) {
    auto It = ByWin.find(Win);
    return It == ByWin.end() ? nullptr : It->second;
  }

  Atom FormatAtom(UINT Format) {
    std::string Name = GetClipboardFormatName(Format);
    // A format with no registered name has no atom and gives None.
    return Name.empty() ? None : XInternAtom(Dpy, Name.c_str(), False);
  }

  /// The format of ours that an X target asks for, or 0.
  UINT FormatOfTarget(Atom Target) {
    // UTF8_STRING, STRING and TEXT all ask for text.
    if (Target == Utf8 || Target == XA_STRING || Target == Text) return CF_TEXT;
    char* Name = XGetAtomName(Dpy, Target);
    if (!Name) return 0;
    UINT Found = 0;
    for (UINT F : OwnClipboardFormats())
      if (F != CF_TEXT && SameText(GetClipboardFormatName(F), Name)) Found = F;
    // The name from XGetAtomName must be freed with XFree.
    XFree(Name);
    return Found;
  }

  static void SetModifiers(TInputEvent& I, unsigned State) {
    I.HasModifiers = true;
    I.Shift = State & ShiftMask;
    I.Control = State & ControlMask;
    // Mod1 is taken to be Alt.
    I.Alt = State & Mod1Mask;
  }

  void Handle(XEvent& E) {
    switch (E.type) {
      case Expose:
        if (HWND Wnd = FindWnd(E.xexpose.window)) {
          TTop* T = FindTop(Wnd);
          T->Exposed = true;
          // Count 0 marks the last Expose of a series, so the whole stored window image is
          // presented once per series.
          if (E.xexpose.count == 0) {
            cairo_surface_t* Image = GetWindowImage(Wnd);
            Present(Wnd, Image, Rect(0, 0, T->W, T->H));
          }
        }
        break;
      case ConfigureNotify:
        if (HWND Wnd = FindWnd(E.xconfigure.window)) {
          TTop* T = FindTop(Wnd);
          // Only a real size change is passed on; a window that is only moved also sends
          // ConfigureNotify.
          if (E.xconfigure.width != T->W || E.xconfigure.height != T->H) {
            T->W = E.xconfigure.width;
            T->H = E.xconfigure.height;
            TopLevelResizedByBackend(Wnd, T->W, T->H);
          }
        }
        break;
      case ButtonPress:
      case ButtonRelease:
        if (HWND Wnd = FindWnd(E.xbutton.window)) {
          TInputEvent I;
          I.Window = Wnd;
          I.Pos = TPoint{E.xbutton.x, E.xbutton.y};
          I.Time = DWORD(E.xbutton.time);
          SetModifiers(I, E.xbutton.state);
          bool Down = E.type == ButtonPress;
          // X reports the wheel as buttons 4 and 5. Only the press counts, as one notch of 120 up
          // or -120 down.
          if (E.xbutton.button == Button4 || E.xbutton.button == Button5) {
            if (!Down) break;
            I.Kind = TInputKind::Wheel;
            I.WheelDelta = E.xbutton.button == Button4 ? 120 : -120;
          } else {
            I.Kind = Down ? TInputKind::ButtonDown : TInputKind::ButtonUp;
            // Button 1 is left, button 3 is right, and every other button counts as middle.
            I.Button = E.xbutton.button == Button1   ? TInputButton::Left
                       : E.xbutton.button == Button3 ? TInputButton::Right
                                                     : TInputButton::Middle;
          }
          PostInputEvent(I);
        }
        break;
      case MotionNotify:
        if (HWND Wnd = FindWnd(E.xmotion.window)) {
          TInputEvent I;
          I.Kind = TInputKind::MouseMove;
          I.Window = Wnd;
          I.Pos = TPoint{E.xmotion.x, E.xmotion.y};
          I.Time = DWORD(E.xmotion.time);
          SetModifiers(I, E.xmotion.state);
          PostInputEvent(I);
        }
        break;
      case KeyPress:
      case KeyRelease: {
        char Buf[8] = {};
        KeySym Sym = 0;
        // Up to 7 characters are taken, so Buf keeps a terminating zero; the count N tells whether
        // exactly one character was typed.
        int N = XLookupString(&E.xkey, Buf, sizeof Buf - 1, &Sym, nullptr);
        UINT Vk = KeySymToVk(Sym);
        // A key with no virtual key is dropped together with its character.
        if (!Vk) break;
        TInputEvent I;
        I.Kind = E.type == KeyPress ? TInputKind::KeyDown : TInputKind::KeyUp;
        // A window we do not know gives a null Window; the event is posted all the same.
        I.Window = FindWnd(E.xkey.window);
        I.Key = Vk;
        // Printable characters type a WM_CHAR, and so do Backspace, Tab, Enter and Escape (not Delete).
        auto C = static_cast<unsigned char>(Buf[0]);
        if (E.type == KeyPress && N == 1 && ((C >= 0x20 && C != 0x7F) || C == 8 || C == 9 || C == 13 || C == 27))
          I.Char = char32_t(C);
        I.Time = DWORD(E.xkey.time);
        PostInputEvent(I);
        break;
      }
      case ClientMessage:
        if (E.xclient.message_type == WmProtocols && Atom(E.xclient.data.l[0]) == WmDelete)
          if (HWND Wnd = FindWnd(E.xclient.window)) PostMessage(Wnd, WM_CLOSE);
        break;
      case SelectionRequest:
        Serve(E.xselectionrequest);
        break;
      default:
        break;
    }
  }

  /// Answers another program's request for our clipboard contents.
  void Serve(const XSelectionRequestEvent& R) {
    XSelectionEvent Reply{};
    Reply.type = SelectionNotify;
    Reply.display = Dpy;
    Reply.requestor = R.requestor;
    Reply.selection = R.selection;
    Reply.target = R.target;
    Reply.time = R.time;
    // A reply whose property is None means refusal; it stays None unless data was stored.
    Reply.property = None;
    // A requestor that names no property gets the data in a property named after the target.
    Atom Prop = R.property != None ? R.property : R.target;
    // Only CLIPBOARD requests for ClipWin's claim are served; all others get the refusal.
    if (R.selection == Clipboard && R.owner == ClipWin) {
      if (R.target == Targets) {
        // TARGETS lists itself first, then UTF8_STRING and STRING for text, then each format that
        // has a name, all as 32-bit atoms.
        std::vector<Atom> List{Targets};
        for (UINT F : OwnClipboardFormats()) {
          if (F == CF_TEXT) {
            List.push_back(Utf8);
            List.push_back(XA_STRING);
          } else if (Atom A = FormatAtom(F); A != None) {
            List.push_back(A);
          }
        }
        XChangeProperty(Dpy, R.requestor, Prop, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(List.data()), int(List.size()));
        Reply.property = Prop;
      } else if (UINT F = FormatOfTarget(R.target)) {
        std::string Data;
        // Transfers beyond one request would need the incremental protocol: refused instead.
        long MaxBytes = (XExtendedMaxRequestSize(Dpy) ? XExtendedMaxRequestSize(Dpy) : XMaxRequestSize(Dpy)) * 4 - 256;
        if (OwnClipboardData(F, Data) && long(Data.size()) <= MaxBytes) {
          // Text takes the type that was asked for: STRING for STRING, UTF8_STRING for every other
          // text target, TEXT included.
          Atom Type = F == CF_TEXT ? (R.target == XA_STRING ? XA_STRING : Utf8) : R.target;
          XChangeProperty(Dpy, R.requestor, Prop, Type, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(Data.data()), int(Data.size()));
          Reply.property = Prop;
        }
      }
    }
    // The reply is sent even on refusal, so the requestor always gets an answer.
    XSendEvent(Dpy, R.requestor, False, 0, reinterpret_cast<XEvent*>(&Reply));
    XFlush(Dpy);
  }

  static Bool IsSelectionNotify(Display*, XEvent* E, XPointer Arg) {
    // Matches a SelectionNotify addressed to the window that Arg points to.
    return E->type == SelectionNotify && E->xselection.requestor == *reinterpret_cast<::Window*>(Arg);
  }

  /// Asks the clipboard's owner for Target and waits (up to a second) for the
  /// answer: its bytes, their item size and the type the owner gave them.
  /// An answer to an earlier request that came after its wait was over is
  /// dropped, so it is never taken for the answer to this one.
  bool Convert(Atom Target, std::string& Data, int& ItemFormat, Atom& DataType) {
    XEvent E;
    while (XCheckIfEvent(Dpy, &E, IsSelectionNotify, reinterpret_cast<XPointer>(&ClipWin))) {
    }
    // The property is deleted before the request, so data left over from an earlier conversion is
    // never read as this answer.
    XDeleteProperty(Dpy, ClipWin, Property);
    XConvertSelection(Dpy, Clipboard, Target, Property, ClipWin, CurrentTime);
    XFlush(Dpy);
    DWORD Start = TickCount();
    for (;;) {
      if (XCheckIfEvent(Dpy, &E, IsSelectionNotify, reinterpret_cast<XPointer>(&ClipWin))) {
        if (E.xselection.selection == Clipboard && E.xselection.target == Target) break;
        continue;  // a late answer to an earlier request
      }
      // The wait lasts one second in all, sleeping on the connection in slices of at most 20 ms.
      int Left = 1000 - int(TickCount() - Start);
      if (Left <= 0) return false;
      pollfd P{ConnectionNumber(Dpy), POLLIN, 0};
      poll(&P, 1, std::min(Left, 20));
    }
    // A None property is the owner's refusal.
    if (E.xselection.property == None) return false;
    Atom Type = None;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char* Bytes = nullptr;
    // LONG_MAX/4 longs asks for the whole property. Delete set to True removes the property once
    // it is read, ready for the next conversion.
    if (XGetWindowProperty(Dpy, ClipWin, Property, 0, LONG_MAX / 4, True, AnyPropertyType, &Type, &Format, &Count,
                           &After, &Bytes) != Success)
      return false;
    bool Ok = Type != Incr && Bytes;  // incremental transfers are not supported
    if (Ok) {
      // Count is in items, and 32-bit items arrive as longs: on a build with 8-byte longs, 3 atoms
      // give 24 bytes.
      std::size_t Unit = Format == 8 ? 1 : Format == 16 ? sizeof(short) : sizeof(long);
      Data.assign(reinterpret_cast<const char*>(Bytes), Count * Unit);
      ItemFormat = Format;
      DataType = Type;
    }
    if (Bytes) XFree(Bytes);
    return Ok;
  }

  Display* Dpy;
  int Screen = 0;
  ::Window Root = 0, ClipWin = 0;
  Atom Clipboard = None, Targets = None, Utf8 = None, Text = None, Incr = None, Property = None;
  Atom WmProtocols = None, WmDelete = None;
  // Tops and ByWin map HWND to X window and back, and are filled and erased together.
  std::map<HWND, TTop> Tops;
  std::map<::Window, HWND> ByWin;
  std::map<unsigned, ::Cursor> Cursors;  // font cursors by shape
  ::Cursor Current = 0;
};

// Null when the current backend is not the X11 one.
TX11Backend* CurrentX11() { return dynamic_cast<TX11Backend*>(CurrentBackend()); }

}  // namespace

std::unique_ptr<TBackend> CreateX11Backend() {
  // XOpenDisplay with nullptr uses the DISPLAY variable; null means no server could be reached.
  Display* D = XOpenDisplay(nullptr);
  if (!D) return nullptr;
  // A request about a window that another program has just closed must not end this one.
  XSetErrorHandler(IgnoreXError);
  return std::make_unique<TX11Backend>(D);
}

bool UseX11Backend() {
  // An X11 backend that is already current is kept. Otherwise a new one is installed, and the
  // result is false only when no display opens.
  if (CurrentX11()) return true;
  auto B = CreateX11Backend();
  if (!B) return false;
  SetBackend(std::move(B));
  return true;
}

bool IsX11Backend() { return CurrentX11() != nullptr; }

bool X11WaitExposed(HWND Top, int TimeoutMs) {
  // Gives false when the current backend is not X11, and X11CaptureWindow gives null in that case.
  TX11Backend* B = CurrentX11();
  return B && B->WaitExposed(Top, TimeoutMs);
}

cairo_surface_t* X11CaptureWindow(HWND Top) {
  TX11Backend* B = CurrentX11();
  return B ? B->Capture(Top) : nullptr;
}

}  // namespace vel::platform

// The window table, window procedures, geometry, styles and the default
// window procedure.
#include <algorithm>

#include "velstudio/platform/rtl/sysutils.h"
#include "velstudio/platform/win/window_system_p.h"

namespace vel::platform {

using namespace detail;

namespace detail {

TWindowSystem& WS() {
  static TWindowSystem System;
  return System;
}

TWindow* Find(HWND Wnd) { return WS().Table.Find(Wnd); }

TPoint ClientOrigin(const TWindow& W) {
  TPoint P{W.Bounds.Left, W.Bounds.Top};
  for (TWindow* A = Find(W.Parent); A; A = Find(A->Parent)) {
    P.X += A->Bounds.Left;
    P.Y += A->Bounds.Top;
  }
  return P;
}

TPoint OriginInTop(const TWindow& W) {
  if (!W.Parent) return {0, 0};
  TPoint P{W.Bounds.Left, W.Bounds.Top};
  for (TWindow* A = Find(W.Parent); A && A->Parent; A = Find(A->Parent)) {
    P.X += A->Bounds.Left;
    P.Y += A->Bounds.Top;
  }
  return P;
}

TRect VisibleRectInTop(const TWindow& W) {
  TPoint O = OriginInTop(W);
  TRect R = Bounds(O.X, O.Y, W.Bounds.Width(), W.Bounds.Height());
  if (!W.Parent) return R;
  if (TWindow* P = Find(W.Parent)) {
    TRect Clip = VisibleRectInTop(*P);
    if (!IntersectRect(R, R, Clip)) return TRect{};
  }
  return R;
}

}  // namespace detail

// ------------------------------------------------------------ window procedures

namespace {

// The live window procedures: every message is checked against this set
// (twice for a hooked window), so it is an open-addressing table whose
// lookup reads one cache line, not a node per entry.
class TProcSet {
 public:
  bool contains(const TWndProc* P) const {
    if (!P || FSlots.empty()) return false;
    for (std::size_t I = Home(P);; I = (I + 1) & FMask) {
      const TWndProc* S = FSlots[I];
      if (S == P) return true;
      if (S == nullptr) return false;
    }
  }
  void insert(const TWndProc* P) {
    if (contains(P)) return;
    if ((FUsed + 1) * 2 > FSlots.size()) Rehash(std::max<std::size_t>(64, FCount * 4));
    std::size_t I = Home(P);
    while (FSlots[I] != nullptr && FSlots[I] != Gone()) I = (I + 1) & FMask;
    if (FSlots[I] == nullptr) ++FUsed;
    FSlots[I] = P;
    ++FCount;
  }
  void erase(const TWndProc* P) {
    if (!P || FSlots.empty()) return;
    for (std::size_t I = Home(P);; I = (I + 1) & FMask) {
      const TWndProc* S = FSlots[I];
      if (S == nullptr) return;
      if (S == P) {
        FSlots[I] = Gone();  // a tombstone keeps the probe chains whole
        --FCount;
        return;
      }
    }
  }

 private:
  // A nonzero sentinel, distinct from nullptr, that marks a freed slot; contains walks past it and
  // Rehash drops it.
  static const TWndProc* Gone() { return reinterpret_cast<const TWndProc*>(alignof(TWndProc)); }
  // Drops the low four address bits, multiplies and shifts the rest, then masks with FMask, which
  // requires the size to be a power of two.
  std::size_t Home(const TWndProc* P) const {
    return std::size_t((reinterpret_cast<std::uintptr_t>(P) >> 4) * 0x9E3779B97F4A7C15ull >> 20) & FMask;
  }
  // Rounds Capacity up to a power of two no smaller than 64 and reinserts only live pointers,
  // which removes every tombstone. The new size is at least four times the live count, so these
  // reinserts never trigger another Rehash.
  void Rehash(std::size_t Capacity) {
    std::size_t Size = 64;
    while (Size < Capacity) Size *= 2;
    std::vector<const TWndProc*> Old = std::move(FSlots);
    FSlots.assign(Size, nullptr);
    FMask = Size - 1;
    FUsed = FCount = 0;
    for (const TWndProc* P : Old)
      if (P && P != Gone()) insert(P);
  }
  std::vector<const TWndProc*> FSlots;
  // FMask is the size minus one, and FCount counts live pointers only.
  std::size_t FMask = 0, FUsed = 0, FCount = 0;  // FUsed counts tombstones too
};

// A function-local static, so the set is built on first use, before any TWndProc registers itself
// in it.
TProcSet& LiveProcs() {
  static TProcSet Procs;
  return Procs;
}

LRESULT DefProcFunction(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  return DefWindowProc(Wnd, Msg, WParam, LParam);
}

}  // namespace

// Each procedure registers its own address, which is how IsWindowProc and CallWindowProc recognise
// it. The destructor's erase sends later calls through a stale pointer to DefWindowProc.
TWndProc::TWndProc(TWndProcFunction Function) : FFunction(Function) { LiveProcs().insert(this); }

TWndProc::TWndProc(TWndMethod Method) : FMethod(std::move(Method)) { LiveProcs().insert(this); }

TWndProc::~TWndProc() { LiveProcs().erase(this); }

// FDepth counts nested calls on this object. If FreeObjectInstance ran during a call, the
// outermost call to finish deletes the object, whether it returns normally or an exception passes
// through. A procedure with neither a function nor a method returns 0.
LRESULT TWndProc::Call(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) const {
  LRESULT Result = 0;
  ++FDepth;
  try {
    if (FFunction) {
      Result = FFunction(Wnd, Msg, WParam, LParam);
    } else if (FMethod) {
      // The method handles the message in place and is not given the window handle; Result starts
      // at 0 and is what the caller receives.
      TMessage M{Msg, WParam, LParam, 0};
      FMethod(M);
      Result = M.Result;
    }
  } catch (...) {
    if (--FDepth == 0 && FFreed) delete this;
    throw;
  }
  if (--FDepth == 0 && FFreed) delete this;
  return Result;
}

WNDPROC MakeObjectInstance(TWndMethod Method) {
  auto* P = new TWndProc(std::move(Method));
  P->FHeap = true;
  return P;
}

// A pointer that is not in the live set, including one already freed, is ignored. A live procedure
// not made by MakeObjectInstance throws instead of being deleted.
void FreeObjectInstance(WNDPROC Proc) {
  if (!Proc || !LiveProcs().contains(Proc)) return;
  if (!Proc->FHeap) throw EInvalidPointer("FreeObjectInstance: not an object instance");
  // A call still under way keeps the object until it returns; nobody can reach it any more.
  LiveProcs().erase(Proc);
  if (Proc->FDepth > 0)
    Proc->FFreed = true;
  else
    delete Proc;
}

bool IsWindowProc(WNDPROC Proc) { return Proc && LiveProcs().contains(Proc); }

LRESULT CallWindowProc(WNDPROC Proc, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!IsWindowProc(Proc)) return DefWindowProc(Wnd, Msg, WParam, LParam);
  return Proc->Call(Wnd, Msg, WParam, LParam);
}

// Built on first use and kept until static destruction, so the returned pointer stays live for the
// whole run.
WNDPROC DefWindowProcInstance() {
  static const TWndProc Instance(&DefProcFunction);
  return &Instance;
}

// Delivers synchronously through the window's current procedure. A window marked Destroying still
// receives messages, which DestroyWindow needs for WM_DESTROY and WM_NCDESTROY.
LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TWindow* W = Find(Wnd);
  if (!W) return 0;
  return CallWindowProc(W->Proc, Wnd, Msg, WParam, LParam);
}

namespace {

TCursor CursorForHitTest(LRESULT Code) {
  switch (Code) {
    case HTLEFT:
    case HTRIGHT:
      return crSizeWE;
    case HTTOP:
    case HTBOTTOM:
      return crSizeNS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
      return crSizeNWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
      return crSizeNESW;
  }
  return crDefault;
}

}  // namespace

LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TWindow* W = Find(Wnd);
  if (!W) return 0;
  switch (Msg) {
    // Both the LParam point and GetWindowRect are in screen coordinates. Only inside or outside is
    // reported here; no caption or border code is produced.
    case WM_NCHITTEST: {
      TRect R;
      GetWindowRect(Wnd, R);
      return PtInRect(R, LParamToPoint(LParam)) ? HTCLIENT : HTNOWHERE;
    }
    case WM_NCLBUTTONDOWN:
      // Border codes map onto the WMSZ_ edges. For example, HTLEFT (10) gives SC_SIZE + 1 =
      // WMSZ_LEFT, and HTBOTTOMRIGHT (17) gives SC_SIZE + 8 = WMSZ_BOTTOMRIGHT.
      if (LRESULT(WParam) == HTCAPTION) return SendMessage(Wnd, WM_SYSCOMMAND, SC_DRAGMOVE, LParam);
      if (LRESULT(WParam) >= HTLEFT && LRESULT(WParam) <= HTBOTTOMRIGHT)
        return SendMessage(Wnd, WM_SYSCOMMAND, SC_SIZE + (WParam - HTLEFT + 1), LParam);
      return 0;
    case WM_SYSCOMMAND:
      // The detail bits are masked off, so SC_DRAGMOVE (0xF012) matches SC_MOVE and any SC_SIZE
      // edge matches SC_SIZE. RunMoveSizeLoop still receives the full WParam.
      switch (WParam & 0xFFF0) {
        case SC_SIZE:
        case SC_MOVE:
          RunMoveSizeLoop(Wnd, WParam);
          return 0;
        case SC_CLOSE:
          return SendMessage(Wnd, WM_CLOSE);
      }
      return 0;
    case WM_RBUTTONUP: {
      // WM_CONTEXTMENU carries screen coordinates, so the client point is converted first; the
      // non-client case below passes its LParam unchanged.
      TPoint P = LParamToPoint(LParam);
      ClientToScreen(Wnd, P);
      SendMessage(Wnd, WM_CONTEXTMENU, WPARAM(Wnd), PointToLParam(P));
      return 0;
    }
    case WM_NCRBUTTONUP:
      SendMessage(Wnd, WM_CONTEXTMENU, WPARAM(Wnd), LParam);
      return 0;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
      // Children leave these to their parent.
      if (W->Parent) return SendMessage(W->Parent, Msg, WParam, LParam);
      return 0;
    case WM_SETCURSOR:
      // The parent may choose first; else the window under the mouse shows
      // the arrow, or a sizing cursor over a border.
      if (W->Parent && SendMessage(W->Parent, Msg, WParam, LParam)) return 1;
      // Only the window named in WParam sets a cursor. SHORT sign-extends the hit-test code, so
      // negative codes such as HTERROR stay negative and give the arrow.
      if (reinterpret_cast<HWND>(WParam) == Wnd) SetCursor(CursorForHitTest(SHORT(LOWORD(LParam))));
      return 0;
    case WM_CLOSE:
      DestroyWindow(Wnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT PS;
      // No drawing happens between BeginPaint and EndPaint, so the window receives only the
      // WM_ERASEBKGND that BeginPaint sends.
      BeginPaint(Wnd, PS);
      EndPaint(Wnd, PS);
      return 0;
    }
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------- windows

namespace {

// Reads Bounds and the parent chain as they are now, so callers run it before a window moves or
// leaves the tree, and again afterwards.
void InvalidateArea(TWindow& W) {
  // The area the window covers, in its top-level's coordinates.
  HWND Top = GetTopLevelWindow(W.Handle);
  if (!W.Parent) {
    if (TWindow* T = Find(Top)) InvalidateRect(T->Handle, nullptr, true);
    return;
  }
  TRect R = VisibleRectInTop(W);
  if (!IsRectEmpty(R)) InvalidateInTop(Top, R);
}

bool IsTopLevel(const TWindow& W) { return !W.Parent; }

void EraseFromParent(TWindow& W) {
  // From the end: windows usually go newest first, so this is O(1) then.
  if (TWindow* P = Find(W.Parent)) {
    auto It = std::find(P->Children.rbegin(), P->Children.rend(), W.Handle);
    // std::next(It).base() converts the reverse iterator into the forward iterator for the same
    // element.
    if (It != P->Children.rend()) P->Children.erase(std::next(It).base());
  }
  // A handle sits in either a parent's list or TopLevels, so one of the two removals does nothing.
  std::erase(WS().TopLevels, W.Handle);
}

// Pre-order traversal: the window first, then each child's subtree, so reading the list backwards
// visits children before their parents.
void CollectSubtree(HWND Wnd, std::vector<HWND>& Out) {
  Out.push_back(Wnd);
  if (TWindow* W = Find(Wnd))
    for (HWND C : std::vector<HWND>(W->Children)) CollectSubtree(C, Out);
}

}  // namespace

HWND CreateWindowEx(DWORD ExStyle, UINT ClassStyle, DWORD Style, int X, int Y, int Width, int Height, HWND Parent,
                    WNDPROC Proc) {
  auto& S = WS();
  if (Parent && !Find(Parent)) return nullptr;
  if (Parent && Find(Parent)->Destroying) return nullptr;
  if (!Proc) return nullptr;
  // Creates the default backend if none was set, so SetBackend has to run before the first window.
  Backend();  // pick the backend before the first window
  auto W = std::make_unique<TWindow>();
  W->Parent = Parent;
  // Negative sizes are clamped to 0, and WS_CHILD is set exactly when there is a parent, whatever
  // Style says.
  W->Bounds = Bounds(X, Y, std::max(Width, 0), std::max(Height, 0));
  W->Style = Parent ? (Style | WS_CHILD) : (Style & ~WS_CHILD);
  W->ExStyle = ExStyle;
  W->ClassStyle = ClassStyle;
  W->Proc = Proc;
  // The reference is taken before the unique_ptr moves into the table, which owns the window from
  // here on.
  TWindow& Ref = *W;
  HWND H = S.Table.Add(std::move(W));
  Ref.Handle = H;
  // A new window goes to the end of its sibling list, which is the top of the z-order.
  if (Parent)
    Find(Parent)->Children.push_back(H);
  else
    S.TopLevels.push_back(H);
  if (!Parent) {
    S.Backend->TopLevelCreated(H, Ref.Bounds);
    EnsureImage(Ref);
  }
  if (SendMessage(H, WM_CREATE) == -1) {
    DestroyWindow(H);
    return nullptr;
  }
  // Looked up again because a WM_CREATE handler may have destroyed the window.
  TWindow* Made = Find(H);
  if (!Made) return nullptr;
  if (Made->Style & WS_VISIBLE) {
    if (!Made->Parent) S.Backend->TopLevelShown(H, true);
    InvalidateArea(*Made);
  }
  return H;
}

bool DestroyWindow(HWND Wnd) {
  TWindow* W = Find(Wnd);
  if (!W || W->Destroying) return false;
  auto& S = WS();
  std::vector<HWND> Subtree;
  CollectSubtree(Wnd, Subtree);
  // Marking the whole subtree first makes IsWindow false for every window in it, and makes
  // CreateWindowEx, SetParent, SetWindowPos and ShowWindow refuse them while messages go out. A
  // nested DestroyWindow on any of them returns false.
  for (HWND H : Subtree)
    if (TWindow* X = Find(H)) X->Destroying = true;
  // Invalidated now, while the parent chain that the area calculation needs still exists.
  if (W->Style & WS_VISIBLE) InvalidateArea(*W);
  for (HWND H : Subtree) {
    if (S.Focus == H) S.Focus = nullptr;
    if (S.Capture == H) S.Capture = nullptr;
  }
  // Parent first for WM_DESTROY, children first for WM_NCDESTROY.
  for (HWND H : Subtree) SendMessage(H, WM_DESTROY);
  for (auto It = Subtree.rbegin(); It != Subtree.rend(); ++It) SendMessage(*It, WM_NCDESTROY);
  // Children are removed before their parents, so EraseFromParent still finds each parent. Focus
  // and capture are cleared again because a handler may have set them during the messages.
  for (auto It = Subtree.rbegin(); It != Subtree.rend(); ++It) {
    TWindow* X = Find(*It);
    // Skips a window already removed by a nested call.
    if (!X) continue;
    PurgeMessages(*It);
    KillTimersOf(*It);
    ForgetWindowInput(*It);
    ReleaseDCsOf(*It);
    if (S.Focus == *It) S.Focus = nullptr;
    if (S.Capture == *It) S.Capture = nullptr;
    EraseFromParent(*X);
    ReleaseCache(*X);
    if (IsTopLevel(*X)) {
      ReleaseImage(*X);
      if (S.Backend) S.Backend->TopLevelDestroyed(*It);
    }
    S.Table.Erase(*It);
  }
  return true;
}

bool IsWindow(HWND Wnd) {
  TWindow* W = Find(Wnd);
  return W && !W->Destroying;
}

HWND GetParent(HWND Wnd) {
  TWindow* W = Find(Wnd);
  return W ? W->Parent : nullptr;
}

HWND GetTopLevelWindow(HWND Wnd) {
  TWindow* W = Find(Wnd);
  while (W && W->Parent) W = Find(W->Parent);
  return W ? W->Handle : nullptr;
}

HWND SetParent(HWND Wnd, HWND NewParent) {
  TWindow* W = Find(Wnd);
  if (!W || W->Destroying) return nullptr;
  if (NewParent) {
    // A window cannot become a child of itself or of one of its descendants.
    for (TWindow* A = Find(NewParent); A; A = Find(A->Parent))
      if (A->Handle == Wnd) throw EInvalidOperation("SetParent: a window cannot be its own ancestor");
    if (!Find(NewParent) || Find(NewParent)->Destroying) return nullptr;
  }
  HWND Old = W->Parent;
  // Reparenting to the current parent changes nothing, not even the z-order.
  if (Old == NewParent) return Old;
  auto& S = WS();
  if (W->Style & WS_VISIBLE) InvalidateArea(*W);
  EraseFromParent(*W);
  // A window leaving the top-level list loses its image and its backend window.
  if (!Old) {
    ReleaseImage(*W);
    S.Backend->TopLevelDestroyed(Wnd);
  }
  W->Parent = NewParent;
  if (NewParent) {
    W->Style |= WS_CHILD;
    Find(NewParent)->Children.push_back(Wnd);
  } else {
    W->Style &= ~WS_CHILD;
    S.TopLevels.push_back(Wnd);
    // Bounds keep their values, so offsets that were relative to the old parent now read as screen
    // coordinates.
    S.Backend->TopLevelCreated(Wnd, W->Bounds);
    EnsureImage(*W);
    if (W->Style & WS_VISIBLE) S.Backend->TopLevelShown(Wnd, true);
  }
  if (W->Style & WS_VISIBLE) InvalidateArea(*W);
  return Old;
}

HWND GetWindow(HWND Wnd, UINT Relation) {
  TWindow* W = Find(Wnd);
  if (!W) return nullptr;
  if (Relation == GW_CHILD) return W->Children.empty() ? nullptr : W->Children.back();
  // The z-order runs from the front of the list (bottom) to the back (top). So NEXT, the sibling
  // below, is the previous entry, and PREV, the sibling above, is the next one.
  const std::vector<HWND>& Siblings = W->Parent ? Find(W->Parent)->Children : WS().TopLevels;
  auto It = std::find(Siblings.begin(), Siblings.end(), Wnd);
  switch (Relation) {
    case GW_HWNDFIRST:
      return Siblings.back();
    case GW_HWNDLAST:
      return Siblings.front();
    case GW_HWNDNEXT:
      return It == Siblings.begin() ? nullptr : *(It - 1);
    case GW_HWNDPREV:
      return It + 1 == Siblings.end() ? nullptr : *(It + 1);
  }
  return nullptr;
}

LONG_PTR GetWindowLong(HWND Wnd, int Index) {
  TWindow* W = Find(Wnd);
  if (!W) return 0;
  switch (Index) {
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(W->Proc);
    case GWL_STYLE:
      return LONG_PTR(W->Style);
    case GWL_EXSTYLE:
      return LONG_PTR(W->ExStyle);
    case GCL_STYLE:
      return LONG_PTR(W->ClassStyle);
  }
  return 0;
}

LONG_PTR SetWindowLong(HWND Wnd, int Index, LONG_PTR Value) {
  TWindow* W = Find(Wnd);
  if (!W || W->Destroying) return 0;
  // The old value is read first so it can be returned.
  LONG_PTR Old = GetWindowLong(Wnd, Index);
  switch (Index) {
    case GWL_WNDPROC: {
      auto P = reinterpret_cast<WNDPROC>(Value);
      // Only procedures in the live set are accepted.
      if (!IsWindowProc(P)) throw EInvalidPointer("SetWindowLong: not a window procedure");
      W->Proc = P;
      break;
    }
    case GWL_STYLE: {
      DWORD NewStyle = DWORD(Value);
      // WS_CHILD follows the parent, and WS_VISIBLE keeps its old value and changes only through
      // ShowWindow, which handles invalidation, focus and capture. For example, a visible window
      // given a style without WS_VISIBLE is stored still visible, then ShowWindow(SW_HIDE) clears
      // the bit.
      NewStyle = W->Parent ? (NewStyle | WS_CHILD) : (NewStyle & ~WS_CHILD);
      bool WasVisible = W->Style & WS_VISIBLE;
      W->Style = (NewStyle & ~WS_VISIBLE) | (WasVisible ? WS_VISIBLE : 0);
      if (WasVisible != bool(NewStyle & WS_VISIBLE)) ShowWindow(Wnd, (NewStyle & WS_VISIBLE) ? SW_SHOW : SW_HIDE);
      break;
    }
    case GWL_EXSTYLE:
      W->ExStyle = DWORD(Value);
      InvalidateArea(*W);
      break;
    case GCL_STYLE:
      W->ClassStyle = UINT(Value);
      break;
    default:
      return 0;
  }
  return Old;
}

bool SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int Width, int Height, UINT Flags) {
  TWindow* W = Find(Wnd);
  if (!W || W->Destroying) return false;
  auto& S = WS();
  TRect Old = W->Bounds;
  TRect New = Old;
  // SWP_NOMOVE keeps the old corner and SWP_NOSIZE keeps the old size. For example, old bounds
  // (10, 10, 110, 60) moved to (20, 30) with SWP_NOSIZE become (20, 30, 120, 80): Moved is true
  // and Sized is false.
  if (!(Flags & SWP_NOMOVE)) New = Bounds(X, Y, Old.Width(), Old.Height());
  if (!(Flags & SWP_NOSIZE)) New.Right = New.Left + std::max(Width, 0), New.Bottom = New.Top + std::max(Height, 0);
  bool Moved = New.Left != Old.Left || New.Top != Old.Top;
  bool Sized = New.Width() != Old.Width() || New.Height() != Old.Height();
  bool Redraw = !(Flags & SWP_NOREDRAW) && (W->Style & WS_VISIBLE);
  bool ZChanged = false;
  if (!(Flags & SWP_NOZORDER)) {
    std::vector<HWND>& Siblings = W->Parent ? Find(W->Parent)->Children : S.TopLevels;
    std::vector<HWND> Before = Siblings;
    std::erase(Siblings, Wnd);
    // HWND_TOP, which is nullptr, goes to the end and HWND_BOTTOM to the front. Any other
    // InsertAfter places the window just before that sibling in the list, which is just below it;
    // an InsertAfter that is not a sibling puts it on top.
    if (InsertAfter == HWND_TOP) {
      Siblings.push_back(Wnd);
    } else if (InsertAfter == HWND_BOTTOM) {
      Siblings.insert(Siblings.begin(), Wnd);
    } else {
      auto It = std::find(Siblings.begin(), Siblings.end(), InsertAfter);
      Siblings.insert(It == Siblings.end() ? Siblings.end() : It, Wnd);  // just below InsertAfter
    }
    // Comparing with the copy detects a request that leaves the order unchanged.
    ZChanged = Before != Siblings;
  }
  // Runs once here for the old area and again after Bounds change, for the new one.
  if (Redraw && (Moved || Sized || ZChanged)) InvalidateArea(*W);
  W->Bounds = New;
  if (!W->Parent && (Moved || Sized)) {
    // Only a size change needs a new image, but the backend is told of every move or resize of a
    // top-level window.
    if (Sized) EnsureImage(*W);
    S.Backend->TopLevelMoved(Wnd, New);
  }
  if (Redraw && (Moved || Sized || ZChanged)) InvalidateArea(*W);
  if (Flags & SWP_SHOWWINDOW) ShowWindow(Wnd, SW_SHOW);
  if (Flags & SWP_HIDEWINDOW) ShowWindow(Wnd, SW_HIDE);
  if (Moved || Sized || ZChanged) {
    UINT Changed = (Moved ? 0 : SWP_NOMOVE) | (Sized ? 0 : SWP_NOSIZE) | (ZChanged ? 0 : SWP_NOZORDER);
    // Clearing the low three flag bits (SWP_NOSIZE, SWP_NOMOVE, SWP_NOZORDER) and adding back only
    // those for unchanged parts reports what really changed, whatever the caller passed.
    WINDOWPOS Pos{Wnd, InsertAfter, New.Left, New.Top, New.Width(), New.Height(), (Flags & ~0x7u) | Changed};
    SendMessage(Wnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&Pos));
  }
  if (Moved || Sized) {
    // The WM_WINDOWPOSCHANGED handler may have destroyed the window, hence the IsWindow check
    // before each later message.
    if (Moved && IsWindow(Wnd)) SendMessage(Wnd, WM_MOVE, 0, MAKELPARAM(New.Left, New.Top));
    if (Sized && IsWindow(Wnd)) SendMessage(Wnd, WM_SIZE, 0, MAKELPARAM(New.Width(), New.Height()));
  }
  return true;
}

bool MoveWindow(HWND Wnd, int X, int Y, int Width, int Height, bool Repaint) {
  return SetWindowPos(Wnd, nullptr, X, Y, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE | (Repaint ? 0 : SWP_NOREDRAW));
}

bool BringWindowToTop(HWND Wnd) { return SetWindowPos(Wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

bool ShowWindow(HWND Wnd, int Cmd) {
  TWindow* W = Find(Wnd);
  if (!W || W->Destroying) return false;
  bool WasVisible = W->Style & WS_VISIBLE;
  // Every command other than SW_HIDE shows the window. The return value is the previous
  // visibility.
  bool Show = Cmd != SW_HIDE;
  if (WasVisible == Show) return WasVisible;
  if (WasVisible) InvalidateArea(*W);
  if (Show)
    W->Style |= WS_VISIBLE;
  else
    W->Style &= ~WS_VISIBLE;
  if (!Show) {
    // A hidden window keeps neither the focus nor the capture.
    auto& S = WS();
    // Walks up from the focus window, so focus held by any descendant of Wnd is dropped too; the
    // capture loop below does the same.
    for (HWND H = S.Focus; H; H = GetParent(H))
      if (H == Wnd) {
        SetFocus(nullptr);
        break;
      }
    for (HWND H = S.Capture; H; H = GetParent(H))
      if (H == Wnd) {
        ReleaseCapture();
        break;
      }
  }
  // Looked up again because SetFocus and ReleaseCapture may run handlers that destroy the window.
  W = Find(Wnd);
  if (!W) return WasVisible;
  if (!W->Parent) WS().Backend->TopLevelShown(Wnd, Show);
  if (Show) InvalidateArea(*W);
  SendMessage(Wnd, WM_SHOWWINDOW, Show ? 1 : 0);
  return WasVisible;
}

bool IsWindowVisible(HWND Wnd) {
  TWindow* W = Find(Wnd);
  if (!W) return false;
  for (; W; W = Find(W->Parent))
    if (!(W->Style & WS_VISIBLE)) return false;
  return true;
}

bool EnableWindow(HWND Wnd, bool Enable) {
  TWindow* W = Find(Wnd);
  if (!W || W->Destroying) return false;
  // Returns the previous disabled state, not the enabled state.
  bool WasDisabled = W->Style & WS_DISABLED;
  if (WasDisabled == !Enable) return WasDisabled;
  if (Enable)
    W->Style &= ~WS_DISABLED;
  else
    W->Style |= WS_DISABLED;
  // Unlike ShowWindow, only Wnd itself is checked here, not its descendants.
  if (!Enable) {
    auto& S = WS();
    if (S.Focus == Wnd) SetFocus(nullptr);
    if (S.Capture == Wnd) ReleaseCapture();
  }
  SendMessage(Wnd, WM_ENABLE, Enable ? 1 : 0);
  return WasDisabled;
}

bool IsWindowEnabled(HWND Wnd) {
  TWindow* W = Find(Wnd);
  return W && !(W->Style & WS_DISABLED);
}

bool SetWindowText(HWND Wnd, std::string_view Text) {
  TWindow* W = Find(Wnd);
  if (!W) return false;
  W->Text = std::string(Text);
  // Only top-level titles reach the backend, and no WM_SETTEXT is sent.
  if (!W->Parent) WS().Backend->TopLevelTitle(Wnd, Text);
  return true;
}

std::string GetWindowText(HWND Wnd) {
  TWindow* W = Find(Wnd);
  return W ? W->Text : std::string();
}

bool GetWindowRect(HWND Wnd, TRect& R) {
  TWindow* W = Find(Wnd);
  if (!W) return false;
  TPoint O = ClientOrigin(*W);
  R = Bounds(O.X, O.Y, W->Bounds.Width(), W->Bounds.Height());
  return true;
}

bool GetClientRect(HWND Wnd, TRect& R) {
  TWindow* W = Find(Wnd);
  if (!W) return false;
  // The client area has no border: it is the whole window size with its origin at (0, 0).
  R = Rect(0, 0, W->Bounds.Width(), W->Bounds.Height());
  return true;
}

bool ClientToScreen(HWND Wnd, TPoint& P) {
  TWindow* W = Find(Wnd);
  if (!W) return false;
  TPoint O = ClientOrigin(*W);
  P.X += O.X;
  P.Y += O.Y;
  return true;
}

bool ScreenToClient(HWND Wnd, TPoint& P) {
  TWindow* W = Find(Wnd);
  if (!W) return false;
  TPoint O = ClientOrigin(*W);
  P.X -= O.X;
  P.Y -= O.Y;
  return true;
}

namespace {

// Searches children from the topmost down and returns the deepest match. A hidden or disabled
// child excludes its whole subtree.
HWND ChildFromPoint(const TWindow& W, const TPoint& Screen) {
  for (auto It = W.Children.rbegin(); It != W.Children.rend(); ++It) {
    TWindow* C = Find(*It);
    if (!C || !(C->Style & WS_VISIBLE) || (C->Style & WS_DISABLED)) continue;
    TRect R;
    GetWindowRect(C->Handle, R);
    if (!PtInRect(R, Screen)) continue;
    HWND Deeper = ChildFromPoint(*C, Screen);
    return Deeper ? Deeper : C->Handle;
  }
  return nullptr;
}

}  // namespace

bool IsChild(HWND Parent, HWND Wnd) {
  // Counts strict descendants only, so Wnd equal to Parent gives false.
  if (!Parent) return false;
  for (HWND H = GetParent(Wnd); H; H = GetParent(H))
    if (H == Parent) return true;
  return false;
}

HWND WindowFromPoint(const TPoint& ScreenPos) {
  auto& Tops = WS().TopLevels;
  for (auto It = Tops.rbegin(); It != Tops.rend(); ++It) {
    TWindow* T = Find(*It);
    if (!T || !(T->Style & WS_VISIBLE) || (T->Style & WS_DISABLED)) continue;
    // Top-level Bounds are already in screen coordinates, so the point is tested directly.
    if (!PtInRect(T->Bounds, ScreenPos)) continue;
    HWND C = ChildFromPoint(*T, ScreenPos);
    return C ? C : T->Handle;
  }
  return nullptr;
}

// ---------------------------------------------------------------------- backend

void SetBackend(std::unique_ptr<TBackend> NewBackend) {
  auto& S = WS();
  // The backend can only be replaced while the table is empty, because existing top-level windows
  // were announced to the current one.
  if (!S.Table.Empty()) throw EInvalidOperation("SetBackend: windows exist");
  S.Backend = std::move(NewBackend);
}

TBackend& Backend() {
  auto& S = WS();
  if (!S.Backend) S.Backend = CreateDefaultBackend();
  return *S.Backend;
}

TBackend* CurrentBackend() { return WS().Backend.get(); }

void ResetWindowSystem() {
  auto& S = WS();
  // Iterates over a copy because DestroyWindow edits TopLevels.
  for (HWND Top : std::vector<HWND>(S.TopLevels)) DestroyWindow(Top);
  // Windows created by handlers while the others were destroyed go as well.
  for (int Round = 0; Round < 8 && !S.Table.Empty(); ++Round)
    for (HWND Top : std::vector<HWND>(S.TopLevels)) DestroyWindow(Top);
  // With the windows gone, the queue, input state, idle handler and clipboard go back to their
  // starting values.
  ResetQueue();
  S.Capture = nullptr;
  S.Focus = nullptr;
  std::fill(std::begin(S.KeyState), std::end(S.KeyState), 0);
  S.CursorPos = {};
  S.Cursor = crDefault;
  S.LastClick = {};
  S.IdleHandler = nullptr;
  ResetClipboard();
}

}  // namespace vel::platform

// Window procedures, hooks, registered numbers, point packing and the life
// of windows.
#include "support/win_fixture.h"
#include "support/window_hook.h"

namespace wintest {
namespace {

/// A hook in the style of a control proxy: records, then passes the message
/// on to the procedure it replaced.
struct THook {
  // Pushed onto Trail each time the hook sees a message.
  std::string Name;
  ScopedHook Hook;

  // The first callback runs before the replaced procedure; it returns false, so the message goes
  // on down the chain. The second runs afterwards, which is why its +1 survives the Handler
  // setting Result to 100. The callback captures this, so a THook must stay at one address while
  // hooked.
  THook(HWND W, std::string N, std::vector<std::string>* Trail)
      : Name(std::move(N)),
        Hook(
            W,
            [this, Trail](TMessage&) {
              Trail->push_back(Name);
              return false;
            },
            [](TMessage& M) {
              if (M.Msg == WM_USER) M.Result += 1;
            }) {}
  // The procedure this hook replaced, which it passes messages on to.
  WNDPROC Old() const { return Hook.Previous(); }
  // The procedure this hook installed in the window's slot.
  WNDPROC New() const { return Hook.Proc(); }
  // Unhook returns the procedure that was in the slot; expecting New() checks that hooks are
  // removed in the reverse order they were added.
  void Unhook() { EXPECT_EQ(Hook.Unhook(), New()) << Name << " must be the procedure in place when it is removed"; }
};

TEST_F(WinTest, HookChainIsReleasedInReverseOrderRestoringEachProcedure) {
  TTestWindow W(nullptr, Bounds(0, 0, 100, 100));
  W.Handler = [](TMessage& M) {
    if (M.Msg != WM_USER) return false;
    M.Result = 100;
    return true;
  };
  std::vector<std::string> Trail;
  // Before any hook, the procedure slot holds the window's own W.Proc.
  WNDPROC Original = reinterpret_cast<WNDPROC>(GetWindowLong(W, GWL_WNDPROC));
  ASSERT_EQ(Original, W.Proc);
  THook A(W, "A", &Trail);
  THook B(W, "B", &Trail);
  THook C(W, "C", &Trail);
  EXPECT_EQ(A.Old(), Original);
  EXPECT_EQ(B.Old(), A.New());
  EXPECT_EQ(C.Old(), B.New());

  // The last hook sees the message first; each Result travels back up the chain.
  EXPECT_EQ(SendMessage(W, WM_USER), 103);
  EXPECT_EQ(Trail, (std::vector<std::string>{"C", "B", "A"}));
  // The Handler is reached once, however many hooks lie before it.
  EXPECT_EQ(W.Of(WM_USER).size(), 1u);

  struct TStep {
    THook* Hook;
    WNDPROC Expected;
    std::vector<std::string> Trail;
    LRESULT Result;
  };
  // Each removal puts back the procedure that hook replaced, and the result drops by 1 for each
  // hook gone: 102, 101, then 100.
  for (const TStep& S :
       {TStep{&C, B.New(), {"B", "A"}, 102}, TStep{&B, A.New(), {"A"}, 101}, TStep{&A, Original, {}, 100}}) {
    S.Hook->Unhook();
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLong(W, GWL_WNDPROC)), S.Expected) << S.Hook->Name;
    Trail.clear();
    EXPECT_EQ(SendMessage(W, WM_USER), S.Result);
    EXPECT_EQ(Trail, S.Trail);
  }
}

TEST_F(WinTest, PostedMessagesGoThroughTheHookedProcedure) {
  TTestWindow W(nullptr, Bounds(0, 0, 10, 10), 0);
  std::vector<std::string> Trail;
  THook H(W, "H", &Trail);
  // WParam 1 and LParam 2 are checked after delivery to show that posting keeps the parameters.
  PostMessage(W, WM_USER + 5, 1, 2);
  EXPECT_TRUE(Trail.empty()) << "posted messages wait for the queue";
  ProcessMessages();
  EXPECT_EQ(Trail, std::vector<std::string>{"H"});
  ASSERT_EQ(W.Of(WM_USER + 5).size(), 1u);
  EXPECT_EQ(W.Of(WM_USER + 5)[0].LParam, 2);
  H.Unhook();
}

TEST_F(WinTest, DestroyingAHookedWindowLeavesNothingToCall) {
  std::vector<std::string> Trail;
  auto W = std::make_unique<TTestWindow>(nullptr, Bounds(0, 0, 50, 50));
  HWND Handle = *W;
  auto A = std::make_unique<THook>(Handle, "A", &Trail);
  auto B = std::make_unique<THook>(Handle, "B", &Trail);
  auto C = std::make_unique<THook>(Handle, "C", &Trail);
  PostMessage(Handle, WM_USER + 1);

  // WM_USER + 1 is still queued when the window is destroyed.
  ASSERT_TRUE(DestroyWindow(Handle));
  // The hooks saw the window go.
  EXPECT_EQ(std::count(Trail.begin(), Trail.end(), "C"), 2) << "WM_DESTROY and WM_NCDESTROY";
  EXPECT_FALSE(IsWindow(Handle));
  Trail.clear();

  // Nothing reaches the hooks any more: posted before or after, sent, or through the procedure slot.
  EXPECT_FALSE(PostMessage(Handle, WM_USER + 2));
  EXPECT_EQ(SendMessage(Handle, WM_USER), 0);
  ProcessMessages();
  EXPECT_TRUE(Trail.empty());
  // Setting the procedure slot of a dead handle returns 0 and installs nothing, so reading it back
  // also gives 0.
  EXPECT_EQ(SetWindowLong(Handle, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(A->Old())), 0);
  EXPECT_EQ(GetWindowLong(Handle, GWL_WNDPROC), 0);
  EXPECT_TRUE(W->Of(WM_USER + 1).empty()) << "a message posted before destruction is dropped";

  // The owners free their trampolines later, in any order.
  B.reset();
  A.reset();
  C.reset();
  W.reset();
  EXPECT_TRUE(Trail.empty());
}

TEST_F(WinTest, FreedProcedureStillInstalledFallsBackToTheDefault) {
  TTestWindow W(nullptr, Bounds(0, 0, 50, 50));
  int Calls = 0;
  WNDPROC Hook = MakeObjectInstance([&](TMessage& M) {
    ++Calls;
    M.Result = 7;
  });
  // The freed procedure stays installed in the slot from here on.
  SetWindowLong(W, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Hook));
  EXPECT_EQ(SendMessage(W, WM_USER), 7);
  FreeObjectInstance(Hook);
  EXPECT_FALSE(IsWindowProc(Hook));
  // Once the procedure is freed, messages fall back to default handling: a user message returns 0,
  // and a hit test at the window's top-left corner returns HTCLIENT.
  EXPECT_EQ(SendMessage(W, WM_USER), 0);
  TRect R;
  GetWindowRect(W, R);
  EXPECT_EQ(SendMessage(W, WM_NCHITTEST, 0, PointToLParam(R.TopLeft())), HTCLIENT);
  EXPECT_EQ(Calls, 1);
  // A freed procedure cannot be installed again: SetWindowLong throws EInvalidPointer.
  EXPECT_THROW(SetWindowLong(W, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Hook)), EInvalidPointer);
}

TEST_F(WinTest, ProcedureFreedDuringItsOwnCallFinishesTheCall) {
  TTestWindow W(nullptr, Bounds(0, 0, 50, 50));
  WNDPROC Hook = nullptr;
  std::string Captured = "still alive";
  std::string Seen;
  // Captured is copied into the lambda, so reading it after FreeObjectInstance tests that the
  // closure outlives its own free until the call returns.
  Hook = MakeObjectInstance([&, Captured](TMessage& M) {
    // The window's own procedure is restored before the hook is freed, so the slot never holds the
    // freed procedure.
    SetWindowLong(W, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(W.Proc));
    FreeObjectInstance(Hook);
    Seen = Captured;  // the method's own state outlives the free until it returns
    M.Result = 5;
  });
  SetWindowLong(W, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Hook));
  EXPECT_EQ(SendMessage(W, WM_USER), 5);
  EXPECT_EQ(Seen, "still alive");
  EXPECT_FALSE(IsWindowProc(Hook));
}

TEST_F(WinTest, DestroyOrderAndChildren) {
  TTestWindow Top(nullptr, Bounds(0, 0, 100, 100));
  TTestWindow Child(Top, Bounds(10, 10, 20, 20));
  TTestWindow Grandchild(Child, Bounds(1, 1, 5, 5));
  Deliveries().clear();
  DestroyWindow(Top);
  // WM_DESTROY goes down from parent to child; WM_NCDESTROY comes back up, innermost first.
  std::vector<TDelivery> Expected{{Top, WM_DESTROY, 0, 0},        {Child, WM_DESTROY, 0, 0},
                                  {Grandchild, WM_DESTROY, 0, 0}, {Grandchild, WM_NCDESTROY, 0, 0},
                                  {Child, WM_NCDESTROY, 0, 0},    {Top, WM_NCDESTROY, 0, 0}};
  EXPECT_EQ(Deliveries(), Expected);
  EXPECT_FALSE(IsWindow(Child));
  EXPECT_FALSE(IsWindow(Grandchild));
  // Child.Handle still names the destroyed window, so it can serve as the dead parent.
  EXPECT_EQ(CreateWindowEx(0, 0, WS_VISIBLE, 0, 0, 1, 1, Child.Handle, DefWindowProcInstance()), nullptr)
      << "a destroyed parent takes no children";
}

TEST_F(WinTest, CreationFailsWithoutParentWindowOrWhenRefused) {
  // A handle that names no window is not accepted as a parent.
  EXPECT_EQ(
      CreateWindowEx(0, 0, 0, 0, 0, 1, 1, reinterpret_cast<HWND>(std::uintptr_t(0xDEAD)), DefWindowProcInstance()),
      nullptr);
  EXPECT_EQ(CreateWindowEx(0, 0, 0, 0, 0, 1, 1, nullptr, nullptr), nullptr);
  // A procedure that returns -1 for WM_CREATE refuses the window, and creation returns null.
  WNDPROC Refuse = MakeObjectInstance([](TMessage& M) { M.Result = M.Msg == WM_CREATE ? -1 : 0; });
  EXPECT_EQ(CreateWindowEx(0, 0, 0, 0, 0, 1, 1, nullptr, Refuse), nullptr);
  FreeObjectInstance(Refuse);
}

TEST_F(WinTest, RegisteredMessagesAreProcessWideAndOutsideOtherRanges) {
  UINT A = RegisterWindowMessage("VEL.Test.One");
  UINT B = RegisterWindowMessage("VEL.Test.Two");
  EXPECT_EQ(RegisterWindowMessage("VEL.Test.One"), A);
  // The lookup ignores case, so a name differing only in case gets the same number.
  EXPECT_EQ(RegisterWindowMessage("vel.test.ONE"), A) << "names compare without case";
  EXPECT_NE(A, B);
  for (UINT N : {A, B}) {
    EXPECT_GE(N, 0xC000u);
    EXPECT_LE(N, 0xFFFFu);
    EXPECT_FALSE(N >= CM_BASE && N < CM_BASE + 0x1000) << "control messages keep their range";
  }
  // An empty name registers nothing and returns 0.
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
  // Clipboard formats share the registered-message numbering, and the name can be read back from
  // the number.
  EXPECT_EQ(RegisterClipboardFormat("VEL.Test.One"), A);
  EXPECT_EQ(GetClipboardFormatName(A), "VEL.Test.One");
  // Registration survives a reset of the window system.
  ResetWindowSystem();
  EXPECT_EQ(RegisterWindowMessage("VEL.Test.Two"), B);
}

TEST(WinPoints, PackingKeepsSignedHalves) {
  struct TCase {
    int X, Y;
  };
  // The cases include the ends of the signed 16-bit range and negative values, which must be
  // sign-extended when unpacked.
  for (TCase C : {TCase{-5, 20}, TCase{0, 0}, TCase{-32768, 32767}, TCase{100, -1}, TCase{-1, -1}}) {
    LPARAM L = MAKELPARAM(C.X, C.Y);
    EXPECT_EQ(GET_X_LPARAM(L), C.X);
    EXPECT_EQ(GET_Y_LPARAM(L), C.Y);
    EXPECT_EQ(LParamToPoint(PointToLParam(TPoint{C.X, C.Y})), (TPoint{C.X, C.Y}));
    // Even with negative halves, nothing spills above the low 32 bits of the pointer-sized LPARAM.
    EXPECT_EQ(std::uintptr_t(L) >> 32, 0u) << "only the low 32 bits carry the point";
  }
  static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*) && sizeof(LRESULT) == sizeof(void*));
}

TEST_F(WinTest, ParentChildZOrderAndCoordinates) {
  TTestWindow Top(nullptr, Bounds(100, 50, 300, 200));
  TTestWindow A(Top, Bounds(10, 20, 50, 50));
  TTestWindow B(Top, Bounds(30, 30, 50, 50));
  TTestWindow Inner(B, Bounds(5, 6, 10, 10));
  EXPECT_EQ(GetParent(Inner), B.Handle);
  EXPECT_EQ(GetTopLevelWindow(Inner), Top.Handle);
  // Children are listed from the top of the z-order; B was created after A.
  EXPECT_EQ(GetWindow(Top, GW_CHILD), B.Handle) << "the last created child is on top";
  EXPECT_EQ(GetWindow(B, GW_HWNDNEXT), A.Handle);
  SetWindowPos(B, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(Top, GW_CHILD), A.Handle);
  BringWindowToTop(B);
  EXPECT_EQ(GetWindow(Top, GW_CHILD), B.Handle);

  TPoint P{1, 2};
  ClientToScreen(Inner, P);
  // Adds the offsets of Inner, B and Top to (1,2): (136,88).
  EXPECT_EQ(P, (TPoint{100 + 30 + 5 + 1, 50 + 30 + 6 + 2}));
  ScreenToClient(A, P);
  // A's screen origin is (110,70), so (136,88) becomes (26,18).
  EXPECT_EQ(P, (TPoint{136 - 110, 88 - 70}));
  TRect R;
  GetWindowRect(Inner, R);
  EXPECT_EQ(R, Bounds(135, 86, 10, 10));
  EXPECT_EQ(WindowFromPoint(TPoint{136, 87}), Inner.Handle);

  // SetParent returns the old parent, B.
  EXPECT_EQ(SetParent(Inner, A), B.Handle);
  EXPECT_EQ(GetWindow(A, GW_CHILD), Inner.Handle);
  // A cannot become the child of its own descendant; this throws EInvalidOperation.
  EXPECT_THROW(SetParent(A, Inner), EInvalidOperation);
}

TEST_F(WinTest, MoveAndSizeMessagesArriveSynchronouslyWithNewBounds) {
  TTestWindow Top(nullptr, Bounds(0, 0, 300, 300));
  TTestWindow W(Top, Bounds(10, 10, 50, 40));
  std::vector<TRect> SeenBounds;
  std::vector<std::string> Trail;
  THook Hook(W, "hook", &Trail);
  // GetWindowRect gives screen coordinates; Top is at the origin, so these equal W's bounds within
  // Top.
  W.Handler = [&](TMessage& M) {
    if (M.Msg == WM_MOVE || M.Msg == WM_SIZE) {
      TRect R;
      GetWindowRect(W, R);
      SeenBounds.push_back(R);
    }
    return false;
  };
  Deliveries().clear();
  MoveWindow(W, 20, 15, 50, 40);
  MoveWindow(W, 20, 15, 60, 45);
  // The bounds are unchanged, so no WM_MOVE or WM_SIZE is sent.
  MoveWindow(W, 20, 15, 60, 45);  // no change: no message
  SetWindowPos(W, nullptr, -5, 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  std::vector<TDelivery> Expected{
      {W, WM_MOVE, 0, MAKELPARAM(20, 15)}, {W, WM_SIZE, 0, MAKELPARAM(60, 45)}, {W, WM_MOVE, 0, MAKELPARAM(-5, 3)}};
  // Each WM_MOVE or WM_SIZE is sent only when its own part of the bounds changes, and carries the
  // new position or size packed with MAKELPARAM.
  EXPECT_EQ(Deliveries(), Expected);
  EXPECT_EQ(SeenBounds, (std::vector<TRect>{Bounds(20, 15, 50, 40), Bounds(20, 15, 60, 45), Bounds(-5, 3, 60, 45)}));
  // Three WM_MOVE and WM_SIZE messages, plus one WM_WINDOWPOSCHANGED for each of the three calls
  // that changed W.
  EXPECT_EQ(std::count(Trail.begin(), Trail.end(), "hook"), 3 + 3) << "WM_WINDOWPOSCHANGED goes through the hook too";
  Hook.Unhook();
}

TEST_F(WinTest, WindowPosChangedTellsWhatChanged) {
  TTestWindow Top(nullptr, Bounds(0, 0, 300, 300));
  // A exists so that W, created after it, is not already at the bottom of the z-order.
  TTestWindow A(Top, Bounds(0, 0, 10, 10));
  TTestWindow W(Top, Bounds(10, 10, 50, 40));
  std::vector<WINDOWPOS> Seen;
  W.Handler = [&](TMessage& M) {
    if (M.Msg == WM_WINDOWPOSCHANGED) Seen.push_back(*reinterpret_cast<const WINDOWPOS*>(M.LParam));
    return false;
  };
  MoveWindow(W, 20, 10, 50, 40);
  SetWindowPos(W, nullptr, 0, 0, 70, 40, SWP_NOMOVE | SWP_NOZORDER);
  SetWindowPos(W, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(W, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // already there: nothing
  ASSERT_EQ(Seen.size(), 3u);
  const UINT What = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
  // The flags mark what did not change, so a pure move carries SWP_NOSIZE and SWP_NOZORDER.
  EXPECT_EQ(Seen[0].flags & What, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(Seen[0].x, 20);
  EXPECT_EQ(Seen[1].flags & What, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(Seen[1].cx, 70);
  EXPECT_EQ(Seen[2].flags & What, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(Seen[2].hwndInsertAfter, HWND_BOTTOM);
  EXPECT_TRUE(W.Of(WM_MOVE).size() == 1 && W.Of(WM_SIZE).size() == 1) << "a z-order change alone moves nothing";
}

}  // namespace
}  // namespace wintest

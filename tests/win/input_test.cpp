// Input routing: hit testing, transparency, capture, double clicks, focus
// and keys, cursor and context-menu messages, and the move-and-size loop.
#include "support/win_fixture.h"

namespace wintest {
namespace {

/// A top-level window at (100, 100) with two overlapping children; Upper lies above Lower.
struct TScene {
  // Top's client origin sits at screen (100, 100), so screen points are Top client points plus 100
  // on each axis.
  TTestWindow Top{nullptr, Bounds(100, 100, 300, 200)};
  // Covers Top client (20, 20) to (120, 120).
  TTestWindow Lower{Top, Bounds(20, 20, 100, 100)};
  // Covers Lower client (10, 10) to (40, 40), which is Top client (30, 30) to (60, 60).
  TTestWindow LowerChild{Lower, Bounds(10, 10, 30, 30)};
  // Covers Top client (25, 25) to (125, 125), overlapping all of LowerChild and most of Lower.
  TTestWindow Upper{Top, Bounds(25, 25, 100, 100)};
};

TEST_F(WinTest, ClickGoesToTheTopmostWindowInItsClientCoordinates) {
  TScene S;
  // Turned on before the click so the WM_NCHITTEST asserted below is among Upper's recorded
  // messages.
  S.Upper.RecordNoise = true;
  Click(S.Top, TPoint{60, 70});
  ProcessMessages();
  ASSERT_FALSE(S.Upper.Of(WM_NCHITTEST).empty());
  EXPECT_EQ(LParamToPoint(S.Upper.Of(WM_NCHITTEST)[0].LParam), (TPoint{160, 170})) << "screen coordinates";
  ASSERT_EQ(S.Upper.Of(WM_LBUTTONDOWN).size(), 1u);
  // Top client (60, 70) minus Upper's offset (25, 25) gives Upper client (35, 45), while the hit
  // test above got screen (160, 170).
  EXPECT_EQ(LParamToPoint(S.Upper.Of(WM_LBUTTONDOWN)[0].LParam), (TPoint{35, 45}));
  EXPECT_EQ(S.Upper.Of(WM_LBUTTONDOWN)[0].WParam, MK_LBUTTON);
  // The button-up carries no MK_LBUTTON because the button is already released.
  EXPECT_EQ(S.Upper.Of(WM_LBUTTONUP)[0].WParam, 0u);
  EXPECT_TRUE(S.Lower.Of(WM_LBUTTONDOWN).empty());
}

TEST_F(WinTest, WindowsThatLetTheMouseThroughPassItBelow) {
  enum class TPass { Transparent, Hidden, Disabled };
  for (TPass Pass : {TPass::Transparent, TPass::Hidden, TPass::Disabled}) {
    SCOPED_TRACE(int(Pass));
    TScene S;
    std::vector<TPoint> HitPoints;
    // Records each hit-test point; only the transparent variant reports the message as handled, so
    // only there does the HTTRANSPARENT answer count.
    S.Upper.Handler = [&](TMessage& M) {
      if (M.Msg != WM_NCHITTEST) return false;
      HitPoints.push_back(LParamToPoint(M.LParam));
      M.Result = HTTRANSPARENT;
      return Pass == TPass::Transparent;
    };
    if (Pass == TPass::Hidden) ShowWindow(S.Upper, SW_HIDE);
    if (Pass == TPass::Disabled) EnableWindow(S.Upper, false);

    // Over the lower window's child: the point descends into it.
    Click(S.Top, TPoint{35, 35});
    // Over the lower window only.
    Click(S.Top, TPoint{80, 80});
    // Over the upper window only: nothing below but the top-level window.
    Click(S.Top, TPoint{122, 122});
    // Trace of the three clicks: (35, 35) lies in LowerChild, giving its client (5, 5); (80, 80)
    // lies past LowerChild but inside Lower, giving (60, 60); (122, 122) lies past Lower's right
    // edge at 120, so only Top remains.
    ProcessMessages();
    ASSERT_EQ(S.LowerChild.Of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(LParamToPoint(S.LowerChild.Of(WM_LBUTTONDOWN)[0].LParam), (TPoint{5, 5}));
    ASSERT_EQ(S.Lower.Of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(LParamToPoint(S.Lower.Of(WM_LBUTTONDOWN)[0].LParam), (TPoint{60, 60}));
    ASSERT_EQ(S.Top.Of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(LParamToPoint(S.Top.Of(WM_LBUTTONDOWN)[0].LParam), (TPoint{122, 122}));
    EXPECT_TRUE(S.Upper.Of(WM_LBUTTONDOWN).empty());
    if (Pass == TPass::Transparent) {
      ASSERT_FALSE(HitPoints.empty());
      // The first click at Top client (35, 35) plus Top's screen origin (100, 100) gives (135,
      // 135).
      EXPECT_EQ(HitPoints[0], (TPoint{135, 135})) << "WM_NCHITTEST carries screen coordinates";
    } else {
      EXPECT_TRUE(HitPoints.empty()) << "hidden and disabled windows are not asked";
    }
  }
}

TEST_F(WinTest, WindowsDestroyedWhileRoutingOrPaintingAreSkipped) {
  TScene S;
  // Upper destroys itself while being hit-tested; routing must then move on to Lower instead of
  // using the dead window.
  S.Upper.Handler = [&](TMessage& M) {
    if (M.Msg == WM_NCHITTEST) DestroyWindow(S.Upper);
    return false;
  };
  S.LowerChild.Handler = [&](TMessage& M) {
    // Destroying Lower also destroys LowerChild, the window whose paint is running.
    if (M.Msg == WM_PAINT) DestroyWindow(S.Lower);  // takes itself and its parent away mid-paint
    return false;
  };
  Click(S.Top, TPoint{80, 80});
  ProcessMessages();
  EXPECT_FALSE(IsWindow(S.Upper));
  EXPECT_FALSE(IsWindow(S.Lower));
  EXPECT_EQ(S.Lower.Of(WM_LBUTTONDOWN).size(), 1u) << "the click fell through to the window below";
  EXPECT_EQ(S.Lower.Of(WM_LBUTTONUP).size(), 1u);
  // Repainting Top after both destructions must not leave messages queued for the destroyed
  // windows, which the empty PeekMessage confirms.
  InvalidateRect(S.Top, nullptr);
  ProcessMessages();
  MSG M;
  EXPECT_FALSE(PeekMessage(M));
}

TEST_F(WinTest, NonClientAnswersBecomeNonClientMessages) {
  TScene S;
  S.Upper.Handler = [](TMessage& M) {
    if (M.Msg != WM_NCHITTEST) return false;
    // Any non-client answer turns the mouse move into WM_NCMOUSEMOVE, with the hit code in WParam
    // and screen coordinates (60, 60) + (100, 100) in LParam.
    M.Result = HTCAPTION;
    return true;
  };
  InjectMouseMove(S.Top, TPoint{60, 60});
  ProcessMessages();
  ASSERT_EQ(S.Upper.Of(WM_NCMOUSEMOVE).size(), 1u);
  EXPECT_EQ(S.Upper.Of(WM_NCMOUSEMOVE)[0].WParam, WPARAM(HTCAPTION));
  EXPECT_EQ(LParamToPoint(S.Upper.Of(WM_NCMOUSEMOVE)[0].LParam), (TPoint{160, 160}));
}

TEST_F(WinTest, CaptureHoldsADragOutsideTheWindow) {
  TScene S;
  S.Upper.Handler = [&](TMessage& M) {
    // Capture starts on the button-down and ends on the button-up, which also sends Upper one
    // WM_CAPTURECHANGED.
    if (M.Msg == WM_LBUTTONDOWN) SetCapture(S.Upper);
    if (M.Msg == WM_LBUTTONUP) ReleaseCapture();
    return false;
  };
  // (30, 30) lies in LowerChild, but Upper is above it, so Upper gets the press at its client (5,
  // 5).
  InjectMouseButton(S.Top, TInputButton::Left, true, TPoint{30, 30});
  InjectMouseMove(S.Top, TPoint{5, 8});      // outside, over the top-level window
  InjectMouseMove(S.Top, TPoint{290, 190});  // far right, below
  InjectMouseButton(S.Top, TInputButton::Left, false, TPoint{2, 3});
  InjectMouseMove(S.Top, TPoint{5, 8});  // after release: routed normally again
  ProcessMessages();
  std::vector<TPoint> Moves;
  for (const TMessage& M : S.Upper.Of(WM_MOUSEMOVE)) {
    Moves.push_back(LParamToPoint(M.LParam));
    EXPECT_EQ(M.WParam & MK_LBUTTON, MK_LBUTTON);
  }
  // With capture every point stays in Upper's client space: (5, 8) - (25, 25) = (-20, -17), and
  // (290, 190) - (25, 25) = (265, 165), even though both lie outside Upper.
  EXPECT_EQ(Moves, (std::vector<TPoint>{{-20, -17}, {265, 165}}));
  ASSERT_EQ(S.Upper.Of(WM_LBUTTONUP).size(), 1u);
  // The release at Top client (2, 3) also goes to Upper, as (-23, -22).
  EXPECT_EQ(LParamToPoint(S.Upper.Of(WM_LBUTTONUP)[0].LParam), (TPoint{-23, -22}));
  EXPECT_EQ(S.Upper.Of(WM_CAPTURECHANGED).size(), 1u);
  EXPECT_EQ(GetCapture(), nullptr);
  // The last move, after ReleaseCapture, is routed by position and lands on Top.
  ASSERT_EQ(S.Top.Of(WM_MOUSEMOVE).size(), 1u);
  EXPECT_TRUE(S.Top.Of(WM_LBUTTONUP).empty());
}

TEST_F(WinTest, StylesWrittenThroughSetWindowLongTakeEffect) {
  TScene S;
  EXPECT_TRUE(GetWindowLong(S.Upper, GWL_STYLE) & WS_CHILD);
  // SetWindowLong returns the previous style, which still had WS_VISIBLE; clearing the bit hides
  // Upper.
  LONG_PTR Old = SetWindowLong(S.Upper, GWL_STYLE, GetWindowLong(S.Upper, GWL_STYLE) & ~LONG_PTR(WS_VISIBLE));
  EXPECT_TRUE(Old & WS_VISIBLE);
  EXPECT_FALSE(IsWindowVisible(S.Upper));
  // GCL_STYLE written through SetWindowLong sets Lower's class style, giving it double clicks.
  SetWindowLong(S.Lower, GCL_STYLE, CS_DBLCLKS);
  SetWindowLong(S.Lower, GWL_EXSTYLE, WS_EX_TRANSPARENT);
  EXPECT_EQ(GetWindowLong(S.Lower, GWL_EXSTYLE), LONG_PTR(WS_EX_TRANSPARENT));
  // Two clicks 100 ms apart at Top client (80, 80), which lies in Lower once Upper is hidden.
  Click(S.Top, TPoint{80, 80}, TInputButton::Left, 1000);
  Click(S.Top, TPoint{80, 80}, TInputButton::Left, 1100);
  ProcessMessages();
  EXPECT_EQ(S.Lower.Of(WM_LBUTTONDBLCLK).size(), 1u) << "the hidden upper window lets the clicks through";
  SetWindowLong(S.Upper, GWL_STYLE, GetWindowLong(S.Upper, GWL_STYLE) | WS_VISIBLE);
  EXPECT_TRUE(IsWindowVisible(S.Upper));
}

TEST_F(WinTest, HidingOrDisablingTakesCaptureAndFocusAway) {
  TScene S;
  SetCapture(S.LowerChild);
  SetFocus(S.LowerChild);
  // Hiding Lower also takes capture and focus from its child, and the child is told through
  // WM_KILLFOCUS.
  ShowWindow(S.Lower, SW_HIDE);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(S.LowerChild.Of(WM_KILLFOCUS).size(), 1u);
  SetCapture(S.Upper);
  SetFocus(S.Upper);
  // Disabling the window itself clears capture and focus as hiding an ancestor did.
  EnableWindow(S.Upper, false);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WinTest, InputForAWindowThatWentAwayIsDropped) {
  auto Top = std::make_unique<TTestWindow>(nullptr, Bounds(0, 0, 100, 100));
  // The handle is copied out first because the window object is gone after reset.
  HWND Handle = *Top;
  InjectMouseButton(Handle, TInputButton::Left, true, TPoint{5, 5});
  // The button-down is still queued when its window is destroyed.
  Top.reset();
  ProcessMessages();
  MSG M;
  EXPECT_FALSE(PeekMessage(M));
  EXPECT_LT(GetKeyState(VK_LBUTTON), 0) << "the button state still follows the input";
}

TEST_F(WinTest, CaptureMovesBetweenWindowsWithNotice) {
  TScene S;
  EXPECT_EQ(SetCapture(S.Lower), nullptr);
  // SetCapture returns the previous holder, and that holder gets WM_CAPTURECHANGED with the new
  // holder in LParam.
  EXPECT_EQ(SetCapture(S.Upper), S.Lower.Handle);
  ASSERT_EQ(S.Lower.Of(WM_CAPTURECHANGED).size(), 1u);
  EXPECT_EQ(reinterpret_cast<HWND>(S.Lower.Of(WM_CAPTURECHANGED)[0].LParam), S.Upper.Handle);
  // Destroying the window that holds capture leaves no capture.
  DestroyWindow(S.Upper);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WinTest, DoubleClicksOnlyForWindowsThatAskForThem) {
  struct TCase {
    const char* Name;
    UINT ClassStyle;
    DWORD Gap;
    int Dx;
    TInputButton Button;
    std::vector<UINT> Expected;
  };
  // Between 300 ms and 501 ms lies the gap limit; an offset of 1 pixel still pairs the clicks
  // while 5 pixels does not; the right button pairs like the left.
  const std::vector<TCase> Cases{
      {"dblclks, quick", CS_DBLCLKS, 300, 0, TInputButton::Left, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}},
      {"dblclks, right", CS_DBLCLKS, 300, 1, TInputButton::Right, {WM_RBUTTONDOWN, WM_RBUTTONDBLCLK}},
      {"no class style", 0, 300, 0, TInputButton::Left, {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
      {"too slow", CS_DBLCLKS, 501, 0, TInputButton::Left, {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
      {"too far", CS_DBLCLKS, 100, 5, TInputButton::Left, {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Fresh windows for every case, so each case starts from its own first click.
    TTestWindow Top(nullptr, Bounds(0, 0, 200, 200));
    TTestWindow W(Top, Bounds(10, 10, 100, 100), WS_VISIBLE, 0, C.ClassStyle);
    Click(Top, TPoint{50, 50}, C.Button, 1000);
    Click(Top, TPoint{50 + C.Dx, 50}, C.Button, 1000 + C.Gap);
    ProcessMessages();
    std::vector<UINT> Downs;
    // Only button-down and double-click messages are kept, so button-ups and mouse moves do not
    // disturb the comparison.
    for (const TMessage& M : W.Received)
      if (M.Msg == WM_LBUTTONDOWN || M.Msg == WM_LBUTTONDBLCLK || M.Msg == WM_RBUTTONDOWN || M.Msg == WM_RBUTTONDBLCLK)
        Downs.push_back(M.Msg);
    EXPECT_EQ(Downs, C.Expected);
  }
}

TEST_F(WinTest, ThirdClickAfterADoubleClickIsASingleClick) {
  TTestWindow Top(nullptr, Bounds(0, 0, 200, 200), WS_VISIBLE, 0, CS_DBLCLKS);
  // Clicks 100 ms apart at the same point; the double click on the second one starts pairing over,
  // so the third counts as a single click.
  for (DWORD T : {1000u, 1100u, 1200u}) Click(Top, TPoint{5, 5}, TInputButton::Left, T);
  ProcessMessages();
  EXPECT_EQ(Sequence({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

TEST_F(WinTest, FocusAndKeysReachTheFocusedWindow) {
  TScene S;
  EXPECT_EQ(SetFocus(S.Lower), nullptr);
  EXPECT_EQ(GetFocus(), S.Lower.Handle);
  Deliveries().clear();
  // SetFocus returns the old focus; the old window hears WM_KILLFOCUS naming the new one before
  // the new one hears WM_SETFOCUS naming the old.
  EXPECT_EQ(SetFocus(S.Upper), S.Lower.Handle);
  std::vector<TDelivery> Expected{{S.Lower, WM_KILLFOCUS, WPARAM(S.Upper.Handle), 0},
                                  {S.Upper, WM_SETFOCUS, WPARAM(S.Lower.Handle), 0}};
  EXPECT_EQ(Deliveries(), Expected);

  Deliveries().clear();
  InjectKey(VK_SHIFT, true);
  // Only this key-down is given a character, so only 'A' is followed by WM_CHAR; Delete gets none.
  InjectKey('A', true, U'A');
  InjectKey('A', false);
  InjectKey(VK_SHIFT, false);
  InjectKey(VK_DELETE, true);
  InjectKey(VK_DELETE, false);
  ProcessMessages();
  std::vector<std::pair<UINT, WPARAM>> Keys;
  // Received was not cleared with Deliveries, so Upper's WM_SETFOCUS from above leads the list.
  for (const TMessage& M : S.Upper.Received) Keys.emplace_back(M.Msg, M.WParam);
  std::vector<std::pair<UINT, WPARAM>> ExpectedKeys{{WM_SETFOCUS, WPARAM(S.Lower.Handle)},
                                                    {WM_KEYDOWN, VK_SHIFT},
                                                    {WM_KEYDOWN, 'A'},
                                                    {WM_CHAR, 'A'},
                                                    {WM_KEYUP, 'A'},
                                                    {WM_KEYUP, VK_SHIFT},
                                                    {WM_KEYDOWN, VK_DELETE},
                                                    {WM_KEYUP, VK_DELETE}};
  EXPECT_EQ(Keys, ExpectedKeys);
  EXPECT_TRUE(S.Lower.Of(WM_KEYDOWN).empty());
}

TEST_F(WinTest, KeyStateFollowsTheInputPath) {
  TScene S;
  std::vector<bool> ShiftSeen;
  S.Upper.Handler = [&](TMessage& M) {
    // GetKeyState read inside the handler must give the state as of the message, not as of
    // ProcessMessages, since Shift is released before processing starts.
    if (M.Msg == WM_LBUTTONDOWN) ShiftSeen.push_back(GetKeyState(VK_SHIFT) < 0);
    return false;
  };
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  InjectKey(VK_SHIFT, true);
  InjectKey(VK_CONTROL, true);
  InjectMouseButton(S.Top, TInputButton::Left, true, TPoint{60, 60});
  InjectKey(VK_SHIFT, false);
  InjectKey(VK_CONTROL, false);
  InjectMouseButton(S.Top, TInputButton::Left, false, TPoint{60, 60});
  InjectMouseButton(S.Top, TInputButton::Left, true, TPoint{60, 60}, GetTickCount() + 1000);
  ProcessMessages();
  ASSERT_EQ(S.Upper.Of(WM_LBUTTONDOWN).size(), 2u);
  // The first press came after Shift and Control went down; the second came after both went up.
  EXPECT_EQ(S.Upper.Of(WM_LBUTTONDOWN)[0].WParam, MK_LBUTTON | MK_SHIFT | MK_CONTROL);
  EXPECT_EQ(S.Upper.Of(WM_LBUTTONDOWN)[1].WParam, MK_LBUTTON);
  EXPECT_EQ(ShiftSeen, (std::vector<bool>{true, false})) << "the state as of each message";
  EXPECT_LT(GetKeyState(VK_LBUTTON), 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  // Shift is up, but the one press left the toggle bit set.
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 1, 1) << "the low bit toggles on each press";
}

TEST_F(WinTest, ModifiersReportedWithMouseInputUpdateTheKeyState) {
  TScene S;
  TInputEvent E;
  E.Kind = TInputKind::ButtonDown;
  E.Window = S.Top;
  E.Pos = TPoint{60, 60};
  E.HasModifiers = true;
  // The modifier flags in the event overrule the keyboard state kept so far.
  E.Control = true;  // pressed while another program had the keyboard
  PostInputEvent(E);
  E.Kind = TInputKind::MouseMove;
  // The move that follows reports Control released, which clears it again while the button stays
  // down.
  E.Control = false;
  PostInputEvent(E);
  ProcessMessages();
  ASSERT_EQ(S.Upper.Of(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(S.Upper.Of(WM_LBUTTONDOWN)[0].WParam, MK_LBUTTON | MK_CONTROL);
  EXPECT_EQ(S.Upper.Of(WM_MOUSEMOVE).back().WParam, MK_LBUTTON);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

TEST_F(WinTest, FocusIsRefusedByWindowsThatCannotTakeIt) {
  TScene S;
  SetFocus(S.Lower);
  ShowWindow(S.Upper, SW_HIDE);
  // A hidden window refuses focus, SetFocus returns null, and Lower keeps the focus.
  EXPECT_EQ(SetFocus(S.Upper), nullptr);
  EnableWindow(S.Top, false);
  EXPECT_EQ(SetFocus(S.LowerChild), nullptr) << "a disabled ancestor refuses too";
  EXPECT_EQ(GetFocus(), S.Lower.Handle);
  EnableWindow(S.Top, true);
  DestroyWindow(S.Lower);
  // Destroying the focused window leaves no focus.
  EXPECT_EQ(GetFocus(), nullptr);
  InjectKey('X', true);
  ProcessMessages();
  EXPECT_TRUE(S.Top.Of(WM_KEYDOWN).empty()) << "no focus, no key message";
}

TEST_F(WinTest, SetCursorGoesToTheWindowUnderTheMouseThenItsParent) {
  TScene S;
  // This first move is not recorded; only the second move's messages are checked.
  InjectMouseMove(S.Top, TPoint{60, 60});
  ProcessMessages();
  S.Upper.RecordNoise = S.Top.RecordNoise = true;
  InjectMouseMove(S.Top, TPoint{61, 60});
  ProcessMessages();
  ASSERT_EQ(S.Upper.Of(WM_SETCURSOR).size(), 1u);
  const TMessage M = S.Upper.Of(WM_SETCURSOR)[0];
  EXPECT_EQ(reinterpret_cast<HWND>(M.WParam), S.Upper.Handle);
  // LParam packs the hit-test code in its low word and the mouse message that caused it in its
  // high word.
  EXPECT_EQ(LOWORD(M.LParam), HTCLIENT);
  EXPECT_EQ(HIWORD(M.LParam), WM_MOUSEMOVE);
  EXPECT_EQ(S.Top.Of(WM_SETCURSOR).size(), 1u) << "the default handling asks the parent";
}

TEST_F(WinTest, DefaultCursorFollowsTheHitTestUnlessAParentChooses) {
  TScene S;
  LRESULT Code = HTCLIENT;
  bool ParentChooses = false;
  // Upper answers the hit test with whatever code the current case sets.
  S.Upper.Handler = [&](TMessage& M) {
    if (M.Msg != WM_NCHITTEST) return false;
    M.Result = Code;
    return true;
  };
  // When the case lets it, Top takes WM_SETCURSOR, picks the hand cursor and returns 1, overruling
  // Upper's border cursor.
  S.Top.Handler = [&](TMessage& M) {
    if (M.Msg != WM_SETCURSOR || !ParentChooses) return false;
    SetCursor(crHandPoint);
    M.Result = 1;
    return true;
  };
  struct TCase {
    LRESULT Code;
    bool ParentChooses;
    TCursor Expected;
  };
  for (TCase C :
       {TCase{HTLEFT, false, crSizeWE}, TCase{HTBOTTOM, false, crSizeNS}, TCase{HTTOPLEFT, false, crSizeNWSE},
        TCase{HTBOTTOMLEFT, false, crSizeNESW}, TCase{HTCLIENT, false, crDefault}, TCase{HTRIGHT, true, crHandPoint}}) {
    Code = C.Code;
    ParentChooses = C.ParentChooses;
    // Reset to the I-beam before each move so a case that never sets the cursor would show as a
    // failure.
    SetCursor(crIBeam);
    InjectMouseMove(S.Top, TPoint{60, 60});
    ProcessMessages();
    // Each border code maps to its sizing cursor, HTCLIENT to crDefault, and with ParentChooses
    // HTRIGHT gives the parent's hand cursor instead of a sizing one.
    EXPECT_EQ(GetCursor(), C.Expected) << C.Code;
  }
}

TEST_F(WinTest, WheelGoesToTheFocusedWindowOrTheOneUnderTheMouse) {
  TScene S;
  // Queued over LowerChild, but routing happens when processed, by which time Upper has the focus.
  InjectMouseWheel(S.Top, TPoint{35, 35}, -120);
  SetFocus(S.Upper);
  ProcessMessages();  // the focus was taken before the wheel was routed
  SetFocus(nullptr);
  // No focus now, so the wheel goes by position: (22, 22) lies in Lower but before Upper's left
  // edge at 25 and LowerChild's at 30.
  InjectMouseWheel(S.Top, TPoint{22, 22}, 240);
  ProcessMessages();
  ASSERT_EQ(S.Upper.Of(WM_MOUSEWHEEL).size(), 1u);
  // The delta sits in the high word of WParam and must be read as a signed short to keep -120.
  EXPECT_EQ(SHORT(HIWORD(S.Upper.Of(WM_MOUSEWHEEL)[0].WParam)), -120);
  ASSERT_EQ(S.Lower.Of(WM_MOUSEWHEEL).size(), 1u);
  EXPECT_EQ(SHORT(HIWORD(S.Lower.Of(WM_MOUSEWHEEL)[0].WParam)), 240);
  EXPECT_EQ(LParamToPoint(S.Lower.Of(WM_MOUSEWHEEL)[0].LParam), (TPoint{122, 122})) << "screen coordinates";
  EXPECT_EQ(S.Top.Of(WM_MOUSEWHEEL).size(), 2u) << "unhandled, both go on to the parent";
  EXPECT_TRUE(IsChild(S.Top, S.LowerChild));
  // IsChild holds for any descendant, so the grandchild counts under Top but not under Upper.
  EXPECT_FALSE(IsChild(S.Upper, S.LowerChild));
}

TEST_F(WinTest, RightButtonUpBringsAContextMenuMessage) {
  TScene S;
  Click(S.Top, TPoint{60, 70}, TInputButton::Right);
  ProcessMessages();
  ASSERT_EQ(S.Upper.Of(WM_CONTEXTMENU).size(), 1u);
  EXPECT_EQ(reinterpret_cast<HWND>(S.Upper.Of(WM_CONTEXTMENU)[0].WParam), S.Upper.Handle);
  // The context menu message carries screen coordinates: (60, 70) + (100, 100) = (160, 170).
  EXPECT_EQ(LParamToPoint(S.Upper.Of(WM_CONTEXTMENU)[0].LParam), (TPoint{160, 170}));
  EXPECT_EQ(S.Top.Of(WM_CONTEXTMENU).size(), 1u) << "unhandled, it goes on to the parent";
  std::vector<TDelivery> Order;
  for (const TDelivery& D : Deliveries())
    if (D.Msg == WM_RBUTTONUP || D.Msg == WM_CONTEXTMENU) Order.push_back(D);
  // One WM_RBUTTONUP, to Upper, then WM_CONTEXTMENU to Upper and then to Top.
  ASSERT_EQ(Order.size(), 3u);
  EXPECT_EQ(Order[0].Msg, WM_RBUTTONUP);
  EXPECT_EQ(Order[1].Wnd, S.Upper.Handle);
  EXPECT_EQ(Order[2].Wnd, S.Top.Handle);
}

// ------------------------------------------------------------ move-and-size loop

/// A child window whose procedure answers a fixed hit-test code.
struct TSizeScene {
  // Top sits at screen (0, 0), so its client points are also screen points.
  TTestWindow Top{nullptr, Bounds(0, 0, 400, 300)};
  // Window rectangle (100, 100) to (180, 160).
  TTestWindow W{Top, Bounds(100, 100, 80, 60)};
  // The hit-test answer W gives; each test sets it before injecting input.
  LRESULT Code = HTCLIENT;
  // W's window rectangle as read at each WM_SIZE and WM_MOVE, to check the bounds were already set
  // when those arrived.
  std::vector<TRect> BoundsAtSize;
  TSizeScene() {
    // The handler captures this, so a TSizeScene must stay where it was constructed.
    W.Handler = [this](TMessage& M) {
      if (M.Msg == WM_NCHITTEST) {
        M.Result = Code;
        return true;
      }
      if (M.Msg == WM_SIZE || M.Msg == WM_MOVE) {
        TRect R;
        GetWindowRect(W, R);
        BoundsAtSize.push_back(R);
      }
      return false;
    };
  }
  TRect Now() const {
    TRect R;
    GetWindowRect(W, R);
    return R;
  }
};

TEST_F(WinTest, MoveSizeLoopResizesFromEachBorderCode) {
  struct TCase {
    LRESULT Code;
    TRect Expected;  // after dragging by (+10, +7)
  };
  const std::vector<TCase> Cases{
      {HTLEFT, Rect(110, 100, 180, 160)},       {HTRIGHT, Rect(100, 100, 190, 160)},
      {HTTOP, Rect(100, 107, 180, 160)},        {HTBOTTOM, Rect(100, 100, 180, 167)},
      {HTTOPLEFT, Rect(110, 107, 180, 160)},    {HTTOPRIGHT, Rect(100, 107, 190, 160)},
      {HTBOTTOMLEFT, Rect(110, 100, 180, 167)}, {HTBOTTOMRIGHT, Rect(100, 100, 190, 167)},
      {HTCAPTION, Rect(110, 107, 190, 167)},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Code);
    // Cleared for each case so one case's deliveries do not mix with the next.
    Deliveries().clear();
    TSizeScene S;
    S.Code = C.Code;
    // Inside W's rectangle, so the button-down reaches W and its hit-test code starts the loop.
    TPoint Start{140, 130};
    InjectMouseButton(S.Top, TInputButton::Left, true, Start);
    InjectMouseMove(S.Top, TPoint{Start.X + 4, Start.Y + 3});
    InjectMouseMove(S.Top, TPoint{Start.X + 10, Start.Y + 7});
    InjectMouseButton(S.Top, TInputButton::Left, false, TPoint{Start.X + 10, Start.Y + 7});
    InjectMouseMove(S.Top, TPoint{5, 5});  // after the loop: ordinary input again
    ProcessMessages();
    // Only the edges the code names move by (+10, +7): HTLEFT moves the left edge 100 to 110 and
    // HTBOTTOMRIGHT the right and bottom edges to 190 and 167, while HTCAPTION moves all four.
    EXPECT_EQ(S.Now(), C.Expected);

    // A caption drag reports WM_MOVING; every border code reports WM_SIZING.
    UINT Step = C.Code == HTCAPTION ? WM_MOVING : WM_SIZING;
    std::vector<UINT> Seq;
    for (const TMessage& M : S.W.Received)
      if (M.Msg == WM_ENTERSIZEMOVE || M.Msg == WM_EXITSIZEMOVE || M.Msg == WM_MOVING || M.Msg == WM_SIZING ||
          M.Msg == WM_NCLBUTTONDOWN || M.Msg == WM_SYSCOMMAND)
        Seq.push_back(M.Msg);
    EXPECT_EQ(
        Seq, (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_SYSCOMMAND, WM_ENTERSIZEMOVE, Step, Step, Step, WM_EXITSIZEMOVE}));
    ASSERT_FALSE(S.W.Of(WM_SYSCOMMAND).empty());
    if (C.Code == HTCAPTION) {
      EXPECT_EQ(S.W.Of(WM_SYSCOMMAND)[0].WParam, SC_DRAGMOVE);
    }
    // Every WM_MOVE and WM_SIZE arrived between the brackets, with the bounds already set.
    std::vector<UINT> All;
    for (const TMessage& M : S.W.Received) All.push_back(M.Msg);
    auto Enter = std::find(All.begin(), All.end(), WM_ENTERSIZEMOVE);
    auto Exit = std::find(All.begin(), All.end(), WM_EXITSIZEMOVE);
    for (auto It = All.begin(); It != All.end(); ++It)
      if (*It == WM_MOVE || *It == WM_SIZE) {
        // A WM_MOVE or WM_SIZE outside the enter and exit messages fails here.
        EXPECT_TRUE(It > Enter && It < Exit);
      }
    ASSERT_FALSE(S.BoundsAtSize.empty());
    EXPECT_EQ(S.BoundsAtSize.back(), C.Expected);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(S.W.Of(WM_LBUTTONUP).empty()) << "the loop takes the button-up";
    // The move to (5, 5) after the loop arrives at Top as ordinary input.
    EXPECT_EQ(S.Top.Of(WM_MOUSEMOVE).size(), 1u);
  }
}

TEST_F(WinTest, SizingMessageMayChangeTheRectangle) {
  TSizeScene S;
  S.Code = HTRIGHT;
  // The scene's handler is kept and called afterwards, so hit testing and bounds recording still
  // work.
  auto Inner = S.W.Handler;
  S.W.Handler = [&](TMessage& M) {
    if (M.Msg == WM_SIZING) {
      auto* R = reinterpret_cast<TRect*>(M.LParam);
      EXPECT_EQ(M.WParam, WMSZ_RIGHT);
      // Dragging from 179 to 196 proposes right edge 197, width 97; snapping to 90 gives right
      // edge 190, which is where the window ends.
      R->Right = R->Left + (R->Width() / 10) * 10;  // snap the width to tens
    }
    return Inner(M);
  };
  InjectMouseButton(S.Top, TInputButton::Left, true, TPoint{179, 130});
  InjectMouseMove(S.Top, TPoint{196, 130});
  InjectMouseButton(S.Top, TInputButton::Left, false, TPoint{196, 130});
  ProcessMessages();
  EXPECT_EQ(S.Now(), Rect(100, 100, 190, 160));
}

TEST_F(WinTest, DragMoveCommandRunsTheLoopUnlessSwallowed) {
  TSizeScene S;
  // Puts the pointer at (120, 120), inside W, before the command is sent.
  InjectMouseMove(S.Top, TPoint{120, 120});
  ProcessMessages();
  bool Swallow = true;
  auto Inner = S.W.Handler;
  S.W.Handler = [&](TMessage& M) {
    // Reporting WM_SYSCOMMAND as handled stops the default handling, so no loop starts.
    if (M.Msg == WM_SYSCOMMAND && Swallow) return true;
    return Inner(M);
  };
  SendMessage(S.W, WM_SYSCOMMAND, SC_DRAGMOVE);
  EXPECT_TRUE(S.W.Of(WM_ENTERSIZEMOVE).empty());
  Swallow = false;
  // The loop takes its input from the queue; the driver below plays the user.
  int Step = 0;
  // Called when the loop finds the queue empty: first a move, then the release; Step ends at 2, so
  // it is not needed a third time.
  SetIdleHandler([&] {
    ++Step;
    if (Step == 1) InjectMouseMove(S.Top, TPoint{130, 125});
    if (Step == 2) InjectMouseButton(S.Top, TInputButton::Left, false, TPoint{135, 125});
    return Step <= 2;
  });
  // The button is held before the loop runs, and W answers HTCLIENT, so no loop starts from this
  // press.
  InjectMouseButton(S.Top, TInputButton::Left, true, TPoint{120, 120});
  ProcessMessages();  // the button-down reaches the window as an ordinary click
  // Returns only after the loop ends; the drag from (120, 120) to (135, 125) moves W by (15, 5).
  SendMessage(S.W, WM_SYSCOMMAND, SC_DRAGMOVE);
  EXPECT_EQ(S.Now(), Rect(115, 105, 195, 165));
  EXPECT_EQ(S.W.Of(WM_ENTERSIZEMOVE).size(), 1u);
  EXPECT_EQ(S.W.Of(WM_EXITSIZEMOVE).size(), 1u);
  EXPECT_EQ(Step, 2);
}

TEST_F(WinTest, EscapeCancelsTheLoopAndRestoresTheBounds) {
  TSizeScene S;
  S.Code = HTBOTTOMRIGHT;
  InjectMouseButton(S.Top, TInputButton::Left, true, TPoint{179, 159});
  InjectMouseMove(S.Top, TPoint{200, 200});
  // Escape arrives while the button is still down and puts back the bounds from before the loop.
  InjectKey(VK_ESCAPE, true);
  ProcessMessages();
  EXPECT_EQ(S.Now(), Rect(100, 100, 180, 160));
  EXPECT_EQ(S.W.Of(WM_EXITSIZEMOVE).size(), 1u);
  // One WM_SIZE for the drag to (200, 200) and one for the return to the old size.
  EXPECT_EQ(S.W.Of(WM_SIZE).size(), 2u) << "out and back";
}

TEST_F(WinTest, LoopWithoutInputEndsInsteadOfWaitingForever) {
  TSizeScene S;
  S.Code = HTLEFT;
  InjectMouseButton(S.Top, TInputButton::Left, true, TPoint{100, 130});
  // No release follows; the move by -10 still takes the left edge from 100 to 90 before the loop
  // ends.
  InjectMouseMove(S.Top, TPoint{90, 130});
  ProcessMessages();
  EXPECT_EQ(S.Now(), Rect(90, 100, 180, 160));
  EXPECT_EQ(S.W.Of(WM_EXITSIZEMOVE).size(), 1u);
}

}  // namespace
}  // namespace wintest

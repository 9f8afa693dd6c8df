// The control framework through real input: messages go through the window
// system's routing and the controls' window procedures.
#include "velstudio/platform/controls/controls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/window_fixture.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/win/backend.h"

using namespace vel::platform;

namespace {

// A painted, clickable windowed control that records what reaches it.
class TProbe : public TCustomControl {
  // TProbe accepts child controls and starts 40x30 with a white background. Its Log records moves,
  // sizes and key downs, then calls the base handler so the default handling still runs.
  VEL_CLASS(TProbe, TCustomControl)
  explicit TProbe(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle.Include(csAcceptsControls);
    SetBounds(0, 0, 40, 30);
    FColor = clWhite;
  }
  std::vector<std::string> Log;
  TColor Fill = clRed;

 protected:
  // Fills the whole client area with Fill, red by default; the form image test samples this
  // colour.
  void Paint() override {
    Canvas()->Brush()->SetColor(Fill);
    Canvas()->FillRect(ClientRect());
  }
  void WMMove(TMessage& M) override {
    // Left and Top are read when WM_MOVE arrives, so the entry shows the bounds the fields hold at
    // that moment.
    Log.push_back("WM_MOVE " + std::to_string(Left()) + "," + std::to_string(Top()));
    TCustomControl::WMMove(M);
  }
  void WMSize(TMessage& M) override {
    Log.push_back("WM_SIZE " + std::to_string(Width()) + "x" + std::to_string(Height()));
    TCustomControl::WMSize(M);
  }
  void KeyDown(WORD& Key, TShiftState Shift) override {
    // Logged before the base handler, so every key that reaches the control appears, even ones the
    // base class then acts on.
    Log.push_back("KeyDown " + std::to_string(Key) + (Shift.Contains(ssCtrl) ? " ctrl" : ""));
    TCustomControl::KeyDown(Key, Shift);
  }
};

// A non-windowed control painting a coloured block.
class TBlock : public TGraphicControl {
  // TBlock is a non-windowed 20x20 control painted in Fill, blue by default. Its mouse messages
  // arrive through its parent's window.
  VEL_CLASS(TBlock, TGraphicControl)
  explicit TBlock(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 20, 20); }
  TColor Fill = clBlue;

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(Fill);
    Canvas()->FillRect(ClientRect());
  }
};

}  // namespace

VEL_IMPLEMENT_CLASS(TProbe, "Tests");
VEL_IMPLEMENT_CLASS(TBlock, "Tests");

class Controls : public WindowFixture {};

// A click at (20,20) falls inside the probe's bounds, which span x 10..60 and y 10..50.
TEST_F(Controls, ClickFiresOnClickOnceAndOnlyInside) {
  TForm* Form = NewForm(200, 150);
  auto* P = new TProbe(Form);
  P->SetParent(Form);
  P->SetBounds(10, 10, 50, 40);
  int Clicks = 0;
  P->OnClick = [&](TObject* Sender) {
    EXPECT_EQ(Sender, P);
    ++Clicks;
  };
  Click(Form, 20, 20);
  EXPECT_EQ(Clicks, 1);
  // Pressed inside, released outside: no click.
  Press(Form, 20, 20);
  Release(Form, 150, 120);
  EXPECT_EQ(Clicks, 1);
}

TEST_F(Controls, GraphicChildGetsItsMouseMessagesFromTheParent) {
  TForm* Form = NewForm(200, 150);
  auto* B = new TBlock(Form);
  B->SetParent(Form);
  B->SetBounds(30, 40, 20, 20);
  std::vector<std::string> Events;
  // X and Y are relative to the block: the form point (35,47) minus the block's origin (30,40)
  // gives (5,7).
  B->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int X, int Y) {
    Events.push_back("down " + std::to_string(X) + "," + std::to_string(Y));
  };
  B->OnClick = [&](TObject*) { Events.push_back("click"); };
  Click(Form, 35, 47);
  EXPECT_EQ(Events, (std::vector<std::string>{"down 5,7", "click"}));
}

// Controls lists the non-windowed controls first, then the windowed ones, each group in the order
// they were parented. BringToFront moves W1 to the last index, 3, and SendToBack moves G2 to index
// 0. Index 4, equal to the count, throws EListError.
TEST_F(Controls, ControlsListNonWindowedFirstThenWindowedInZOrder) {
  TForm* Form = NewForm(200, 150);
  auto* W1 = new TProbe(Form);
  auto* G1 = new TBlock(Form);
  auto* W2 = new TProbe(Form);
  auto* G2 = new TBlock(Form);
  for (TControl* C : std::vector<TControl*>{W1, G1, W2, G2}) C->SetParent(Form);
  ASSERT_EQ(Form->ControlCount(), 4);
  EXPECT_EQ(Form->Controls(0), G1);
  EXPECT_EQ(Form->Controls(1), G2);
  EXPECT_EQ(Form->Controls(2), W1);
  EXPECT_EQ(Form->Controls(3), W2);
  W1->BringToFront();
  G2->SendToBack();
  EXPECT_EQ(Form->Controls(0), G2);
  EXPECT_EQ(Form->Controls(3), W1);
  // The window system agrees on the stacking: W1's window is the topmost child.
  EXPECT_EQ(GetWindow(Form->Handle(), GW_CHILD), W1->Handle());
  EXPECT_THROW(Form->Controls(4), EListError);
}

TEST_F(Controls, SetChildOrderCountsAmongAllControls) {
  // Two non-windowed children (G0, G1) come first, then three windowed ones (W0..W2).
  struct TCase {
    const char* Child;
    int Order;
    std::vector<std::string> Expected;
  };
  // Order is an index over all five controls, but a control never leaves its group. A windowed
  // control asked for a place below 2 becomes the first windowed one; a place past the end makes
  // it last. A non-windowed control asked for 2 or more becomes the last of its group. For
  // example, W0 to 4 removes W0 and puts it at index 4: G0 G1 W1 W2 W0.
  const std::vector<TCase> Cases{
      {"W2", 2, {"G0", "G1", "W2", "W0", "W1"}},   // the first windowed place
      {"W0", 4, {"G0", "G1", "W1", "W2", "W0"}},   // the last place of all
      {"W1", 3, {"G0", "G1", "W0", "W1", "W2"}},   // where it already is
      {"W0", 0, {"G0", "G1", "W0", "W1", "W2"}},   // before the non-windowed: first of its group
      {"W0", 99, {"G0", "G1", "W1", "W2", "W0"}},  // beyond the end: last
      {"G1", 0, {"G1", "G0", "W0", "W1", "W2"}},
      {"G0", 3, {"G1", "G0", "W0", "W1", "W2"}},  // among the windowed: last of its group
      {"G0", -5, {"G0", "G1", "W0", "W1", "W2"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Child) + " to " + std::to_string(C.Order));
    TForm* Form = NewForm(200, 150);
    std::vector<TControl*> All;
    // The comma operator adds the new control and then names the one just added.
    for (const char* Name : {"G0", "G1"}) All.push_back(new TBlock(Form)), All.back()->SetName(Name);
    for (const char* Name : {"W0", "W1", "W2"}) All.push_back(new TProbe(Form)), All.back()->SetName(Name);
    for (TControl* Ctl : All) Ctl->SetParent(Form);
    Form->SetChildOrder(Form->FindComponent(C.Child), C.Order);
    std::vector<std::string> Order;
    for (int I = 0; I < Form->ControlCount(); ++I) Order.push_back(Form->Controls(I)->Name());
    EXPECT_EQ(Order, C.Expected);
    // The window system stacks the child windows in the same order, bottom to top.
    std::vector<HWND> Stack;
    // GW_CHILD starts at the topmost window and GW_HWNDNEXT walks downward. Inserting each window
    // at the front therefore builds the stack from bottom to top, matching the order of Controls.
    for (HWND W = GetWindow(Form->Handle(), GW_CHILD); W; W = GetWindow(W, GW_HWNDNEXT)) Stack.insert(Stack.begin(), W);
    std::vector<HWND> Expected;
    // Indices 2 to 4 are the windowed controls behind the two non-windowed ones, which is what
    // makes the static_cast valid.
    for (int I = 2; I < 5; ++I) Expected.push_back(static_cast<TWinControl*>(Form->Controls(I))->Handle());
    EXPECT_EQ(Stack, Expected);
    // The form owns all five controls, so deleting it clears them before the next case builds a
    // fresh form.
    delete Form;
  }
}

// W1 set to tab order 0 pushes W0 to 1, while G is not counted. The controls list follows: W1
// comes first among the windowed, right after G.
TEST_F(Controls, TabOrderCountsAmongTheWindowedChildrenOnly) {
  TForm* Form = NewForm(200, 150);
  auto* G = new TBlock(Form);
  auto* W0 = new TProbe(Form);
  auto* W1 = new TProbe(Form);
  for (TControl* C : std::vector<TControl*>{G, W0, W1}) C->SetParent(Form);
  W1->SetTabOrder(0);
  EXPECT_EQ(W1->TabOrder(), 0);
  EXPECT_EQ(W0->TabOrder(), 1);
  EXPECT_EQ(Form->Controls(0), G);
  EXPECT_EQ(Form->Controls(1), W1);
}

// The hook sees WM_MOVE with Left already 7 and WM_SIZE with Width already 60, so the fields are
// set before the messages go out. The swallowed WM_SIZE never reaches TProbe::WMSize, so the Log
// holds only the move and OnResize does not fire. Once the hook is gone, SetWidth(70) fires it.
TEST_F(Controls, SetBoundsSendsMoveAndSizeThroughTheHookedProcedure) {
  TForm* Form = NewForm(200, 150);
  auto* P = new TProbe(Form);
  P->SetParent(Form);
  P->SetBounds(5, 5, 40, 30);
  // Swallow WM_SIZE in a hook: the fields still hold the new bounds, and the
  // control neither realigns nor fires OnResize.
  std::vector<std::string> Hooked;
  int Resized = 0;
  P->OnResize = [&](TObject*) { ++Resized; };
  {
    ScopedHook Hook(P->Handle(), [&](TMessage& M) {
      if (M.Msg == WM_MOVE) Hooked.push_back("move " + std::to_string(P->Left()));
      if (M.Msg != WM_SIZE) return false;
      Hooked.push_back("size " + std::to_string(P->Width()));
      // Returning true with Result 1 marks the message as handled by the hook; returning false
      // lets it through to the control.
      M.Result = 1;
      return true;
    });
    P->Log.clear();
    P->SetBounds(7, 8, 60, 30);
    EXPECT_EQ(Hooked, (std::vector<std::string>{"move 7", "size 60"}));
    EXPECT_EQ(P->Log, (std::vector<std::string>{"WM_MOVE 7,8"}));
    EXPECT_EQ(Resized, 0);
    // BoundsRect is left, top, right, bottom: 7 + 60 = 67 and 8 + 30 = 38.
    EXPECT_EQ(P->BoundsRect(), Rect(7, 8, 67, 38));
  }
  P->SetWidth(70);
  EXPECT_EQ(Resized, 1);
}

TEST_F(Controls, BoundsFollowTheMoveAndSizeLoopEvenWhenAHookSwallowsMoveAndSize) {
  TForm* Form = NewForm(200, 150);
  auto* P = new TProbe(Form);
  P->SetParent(Form);
  P->SetBounds(20, 20, 40, 30);
  // The right edge answers HTRIGHT, so a drag there runs the window system's size loop.
  ScopedHook Hook(P->Handle(), [&](TMessage& M) {
    if (M.Msg == WM_NCHITTEST) {
      const TPoint Pt = P->ScreenToClient(LParamToPoint(M.LParam));
      // With the probe at x 20 in the form, the pressed form point 58 is client x 38. That is at
      // least 40 - 3 = 37, so the hit test answers HTRIGHT.
      M.Result = Pt.X >= P->Width() - 3 ? HTRIGHT : HTCLIENT;
      return true;
    }
    if (M.Msg != WM_MOVE && M.Msg != WM_SIZE) return false;
    M.Result = 1;
    return true;
  });
  InjectMouseMove(Form->Handle(), Point(58, 30));
  InjectMouseButton(Form->Handle(), TInputButton::Left, true, Point(58, 30));
  InjectMouseMove(Form->Handle(), Point(68, 30));
  InjectMouseButton(Form->Handle(), TInputButton::Left, false, Point(68, 30));
  // Lets the injected input and the size loop it starts run before the check. Dragging by 10
  // pixels widens the probe from 40 to 50, so its right edge is 20 + 50 = 70.
  ProcessMessages();
  EXPECT_EQ(P->BoundsRect(), Rect(20, 20, 70, 50));
}

// A control's LayoutStamp changes when something inside it changes, not when the control itself
// moves. That is why moving Inner changes the Form and Outer stamps but not Inner's own.
TEST_F(Controls, LayoutStampMovesWithEveryChangeInsideAndOnlyThen) {
  TForm* Form = NewForm(300, 200);
  auto* Outer = new TProbe(Form);
  Outer->SetParent(Form);
  Outer->SetBounds(10, 10, 200, 150);
  auto* Inner = new TProbe(Form);
  Inner->SetParent(Outer);
  auto* Block = new TBlock(Form);
  Block->SetParent(Inner);
  ProcessMessages();
  std::uint64_t Form0 = Form->LayoutStamp(), Outer0 = Outer->LayoutStamp(), Inner0 = Inner->LayoutStamp();
  // Changed compares each stamp with the last snapshot and then takes a new snapshot, so every
  // step is judged on its own.
  auto Changed = [&](const char* Step, bool FormChanges, bool OuterChanges, bool InnerChanges) {
    SCOPED_TRACE(Step);
    EXPECT_EQ(Form->LayoutStamp() != Form0, FormChanges);
    EXPECT_EQ(Outer->LayoutStamp() != Outer0, OuterChanges);
    EXPECT_EQ(Inner->LayoutStamp() != Inner0, InnerChanges);
    Form0 = Form->LayoutStamp();
    Outer0 = Outer->LayoutStamp();
    Inner0 = Inner->LayoutStamp();
  };
  // A non-windowed grandchild moves: every ancestor hears of it.
  Block->SetBounds(5, 5, 20, 10);
  Changed("graphic grandchild moved", true, true, true);
  // Bounds identical to the current ones change nothing, so no stamp moves.
  Block->SetBounds(5, 5, 20, 10);
  Changed("same bounds again", false, false, false);
  Inner->SetBounds(30, 30, 60, 40);
  Changed("windowed child moved", true, true, false);
  // The window system moves a window (the move loop, a hook): the fields follow, so does the stamp.
  SetWindowPos(Inner->Handle(), nullptr, 31, 30, 60, 40, SWP_NOZORDER | SWP_NOACTIVATE);
  ProcessMessages();
  EXPECT_EQ(Inner->Left(), 31);
  Changed("window moved underneath", true, true, false);
  Outer->SetBounds(12, 10, 200, 150);
  Changed("outer control moved", true, false, false);
  // Block leaves Inner and joins Outer, so Inner, Outer and Form all see a change.
  Block->SetParent(Outer);
  Changed("reparented", true, true, true);
  // Block now sits under Outer, so deleting it changes Outer and Form but not Inner.
  delete Block;
  Changed("child destroyed", true, true, false);
}

// Broadcast and Perform call each control's WindowProc directly, not through its window, so the
// hook on A's window never runs. The final Result is B's 1.
TEST_F(Controls, PerformAndBroadcastBypassWindowProcedureHooks) {
  TForm* Form = NewForm(200, 150);
  auto* A = new TProbe(Form);
  auto* B = new TProbe(Form);
  A->SetParent(Form);
  B->SetParent(Form);
  int HookCalls = 0;
  ScopedHook Hook(A->Handle(), [&](TMessage&) {
    ++HookCalls;
    return false;
  });
  std::vector<TControl*> Seen;
  const UINT Msg = RegisterWindowMessage("Tests.Broadcast");
  for (TProbe* P : {A, B})
    P->WindowProc = [P, B, &Seen, Msg, Inner = P->WindowProc](TMessage& M) {
      if (M.Msg == Msg) {
        Seen.push_back(P);
        M.Result = P == B ? 1 : 0;
        return;
      }
      Inner(M);
    };
  TMessage M{Msg, 0, 0, 0};
  Form->Broadcast(M);
  EXPECT_EQ(Seen, (std::vector<TControl*>{A, B}));
  EXPECT_EQ(M.Result, 1);
  // The point (1,1) is in client coordinates and lies inside the probe, so CM_HITTEST returns
  // HTCLIENT.
  EXPECT_EQ(A->Perform(CM_HITTEST, 0, PointToLParam(Point(1, 1))), HTCLIENT);
  EXPECT_EQ(HookCalls, 0);
}

// The caption tracks the name while csSetCaption is in the style and no caption has been set.
// SetCaption breaks the link. Without csSetCaption, naming leaves the caption empty.
TEST_F(Controls, CaptionFollowsTheNameUntilItIsSetApart) {
  TForm* Form = NewForm(100, 100);
  auto* P = new TProbe(Form);
  P->SetName("Probe1");
  EXPECT_EQ(P->Caption(), "Probe1");
  P->SetName("Probe2");
  EXPECT_EQ(P->Caption(), "Probe2");
  P->SetCaption("OK");
  P->SetName("Probe3");
  EXPECT_EQ(P->Caption(), "OK");
  auto* Quiet = new TProbe(Form);
  Quiet->SetControlStyle(Quiet->ControlStyle() - csSetCaption);
  Quiet->SetName("Quiet1");
  EXPECT_EQ(Quiet->Caption(), "");
}

TEST_F(Controls, HandleIsCreatedOnFirstUseAndNeedsAParentWindow) {
  auto* Orphan = new TProbe(nullptr);
  EXPECT_FALSE(Orphan->HandleAllocated());
  try {
    // Handle on a control with no parent throws EInvalidOperation instead of creating a window.
    Orphan->Handle();
    FAIL();
  } catch (const EInvalidOperation& E) {
    EXPECT_NE(E.Message().find("has no parent window"), std::string::npos);
  }
  Orphan->SetFocus();  // cannot take the focus: nothing happens
  TForm* Form = NewForm(100, 100);
  Orphan->SetParent(Form);
  // SetParent to a form that has a window creates the child's window at once, with the form's
  // window as its parent.
  EXPECT_TRUE(Orphan->HandleAllocated());
  EXPECT_EQ(GetParent(Orphan->Handle()), Form->Handle());
  // Orphan was created with a null owner, so the test frees it itself.
  delete Orphan;
}

// A window the window system destroys on its own (here with its parent's)
// lets its control go back to having no window: the control makes a new one
// on its next use and still takes its messages; the old window procedure
// object is freed (the sanitizer build reports it otherwise).
TEST_F(Controls, AWindowDestroyedByTheWindowSystemIsMadeAgainOnNextUse) {
  // Dialog has a null owner rather than coming from NewForm, so the test deletes it at the end.
  // Destroying its window also destroys P's window, and both controls then report no handle.
  auto* Dialog = new TForm(nullptr);
  Dialog->SetBounds(0, 0, 120, 80);
  auto* P = new TProbe(Dialog);
  P->SetParent(Dialog);
  const HWND Old = P->Handle();
  ASSERT_TRUE(IsWindow(Old));
  DestroyWindow(Dialog->Handle());
  EXPECT_FALSE(IsWindow(Old));
  EXPECT_FALSE(P->HandleAllocated());
  EXPECT_FALSE(Dialog->HandleAllocated());

  // The Log is cleared so that only messages from the newly created window count.
  P->Log.clear();
  P->SetBounds(5, 6, 50, 40);
  // Handle makes a new window, parented to a new dialog window that was also created again.
  ASSERT_TRUE(IsWindow(P->Handle()));
  EXPECT_EQ(GetParent(P->Handle()), Dialog->Handle());
  SendMessage(P->Handle(), WM_SIZE, 0, 0);
  EXPECT_FALSE(P->Log.empty()) << "the new window reaches the control";
  delete Dialog;
}

TEST_F(Controls, ScaleAndFlipMoveWhatTheyShouldThroughTheHooks) {
  TForm* Form = NewForm(300, 200);
  auto* Panel = new TProbe(Form);
  Panel->SetParent(Form);
  Panel->SetBounds(10, 20, 100, 60);
  auto* Inner = new TProbe(Form);
  Inner->SetParent(Panel);
  Inner->SetBounds(10, 10, 21, 11);
  auto* Label = new TBlock(Form);
  Label->SetParent(Panel);
  Label->SetBounds(50, 5, 20, 20);
  // A hook on the windowed child's window sees every move and size.
  std::vector<std::string> Seen;
  ScopedHook Hook(Inner->Handle(), [&](TMessage& M) {
    // For WM_MOVE the LParam carries the position and for WM_SIZE the size, so one decoding serves
    // both messages.
    const TPoint V = LParamToPoint(M.LParam);
    if (M.Msg == WM_MOVE) Seen.push_back("move " + std::to_string(V.X) + "," + std::to_string(V.Y));
    if (M.Msg == WM_SIZE) Seen.push_back("size " + std::to_string(V.X) + "x" + std::to_string(V.Y));
    return false;
  });

  // ScaleBy(150, 100) scales by 1.5. The panel keeps its position but grows from 100x60 to 150x90.
  // Inner becomes (15,15) with 21 → 32 and 11 → 17 (16.5 rounded away from zero). Label becomes
  // (75,8) from 7.5, sized 30x30.
  Panel->ScaleBy(150, 100);
  EXPECT_EQ(Panel->BoundsRect(), Rect(10, 20, 160, 110));  // own position stays
  EXPECT_EQ(Inner->BoundsRect(), Bounds(15, 15, 32, 17));  // 21 * 1.5 = 31.5 rounds away from zero
  EXPECT_EQ(Label->BoundsRect(), Bounds(75, 8, 30, 30));
  EXPECT_EQ(Seen, (std::vector<std::string>{"move 15,15", "size 32x17"}));

  Seen.clear();
  // Each child's new left is the panel's client width, 150, minus its old left and width: 150 - 15
  // - 32 = 103 for Inner. Sizes do not change, so the hook sees only a move.
  Panel->FlipChildren(false);
  EXPECT_EQ(Inner->Left(), 150 - 15 - 32);
  EXPECT_EQ(Label->Left(), 150 - 75 - 30);
  EXPECT_EQ(Seen, (std::vector<std::string>{"move 103,15"}));
}

// Top takes the full width at height 20, and Client fills the rest. Corner keeps its 10-pixel gap
// to the right and bottom edges (200 - 170 - 20 = 10). After the resize it sits at 300 - 10 - 20 =
// 270 and 150 - 10 - 20 = 120.
TEST_F(Controls, AlignAndAnchorsFollowTheParentsSize) {
  TForm* Form = NewForm(200, 100);
  auto* Top = new TProbe(Form);
  Top->SetParent(Form);
  Top->SetHeight(20);
  Top->SetAlign(alTop);
  auto* Client = new TProbe(Form);
  Client->SetParent(Form);
  Client->SetAlign(alClient);
  auto* Corner = new TBlock(Form);
  Corner->SetParent(Form);
  Corner->SetBounds(170, 70, 20, 20);
  Corner->SetAnchors({akRight, akBottom});
  EXPECT_EQ(Top->BoundsRect(), Rect(0, 0, 200, 20));
  EXPECT_EQ(Client->BoundsRect(), Rect(0, 20, 200, 100));
  Form->SetBounds(Form->Left(), Form->Top(), 300, 150);
  EXPECT_EQ(Top->BoundsRect(), Rect(0, 0, 300, 20));
  EXPECT_EQ(Client->BoundsRect(), Rect(0, 20, 300, 150));
  EXPECT_EQ(Corner->BoundsRect(), Bounds(270, 120, 20, 20));
}

// Every key down, including Ctrl itself and Tab, reaches A's KeyDown first, and the Ctrl-held
// arrow carries ssCtrl. A does not consume Tab, so dialog navigation then moves the focus to B;
// both controls are tab stops.
TEST_F(Controls, KeysReachTheFocusedControlBeforeDialogNavigation) {
  TForm* Form = NewForm(200, 100);
  auto* A = new TProbe(Form);
  auto* B = new TProbe(Form);
  A->SetParent(Form);
  B->SetParent(Form);
  A->SetTabStop(true);
  B->SetTabStop(true);
  A->SetFocus();
  ASSERT_TRUE(A->Focused());
  for (UINT Key : {VK_LEFT, VK_DELETE}) {
    // Only key downs are logged, so each press and release pair adds one entry.
    InjectKey(Key, true);
    InjectKey(Key, false);
  }
  InjectKey(VK_CONTROL, true);
  InjectKey(VK_RIGHT, true);
  InjectKey(VK_RIGHT, false);
  InjectKey(VK_CONTROL, false);
  InjectKey(VK_TAB, true);
  InjectKey(VK_TAB, false);
  ProcessMessages();
  EXPECT_EQ(A->Log, (std::vector<std::string>{
                        "KeyDown " + std::to_string(VK_LEFT), "KeyDown " + std::to_string(VK_DELETE),
                        "KeyDown " + std::to_string(VK_CONTROL) + " ctrl",
                        "KeyDown " + std::to_string(VK_RIGHT) + " ctrl", "KeyDown " + std::to_string(VK_TAB)}));
  EXPECT_TRUE(B->Focused());  // Tab, left alone by A, moved the focus on
}

// An exception thrown from OnClick is passed to Application()->OnException, with the probe as
// Sender. It does not escape the loop, so the second click still runs the handler.
TEST_F(Controls, ExceptionInOnClickReachesTheApplicationAndTheLoopGoesOn) {
  TForm* Form = NewForm(200, 100);
  auto* P = new TProbe(Form);
  P->SetParent(Form);
  std::vector<std::string> Reported;
  Application()->OnException = [&](TObject* Sender, const Exception& E) {
    Reported.push_back(std::string(E.ClassName()) + ": " + E.Message());
    EXPECT_EQ(Sender, P);
  };
  int Clicks = 0;
  P->OnClick = [&](TObject*) {
    if (++Clicks == 1) throw EConvertError("bad value");
  };
  Click(Form, 5, 5);
  Click(Form, 25, 20);  // far enough away not to make a double click
  EXPECT_EQ(Clicks, 2);
  EXPECT_EQ(Reported, (std::vector<std::string>{"EConvertError: bad value"}));
  // Application() outlives this test, and the handler captures locals by reference, so it is
  // cleared here.
  Application()->OnException = nullptr;
}

TEST_F(Controls, PaintsChildrenOntoTheFormImage) {
  TForm* Form = NewForm(120, 80);
  auto* P = new TProbe(Form);
  P->SetParent(Form);
  P->SetBounds(10, 10, 30, 20);
  auto* B = new TBlock(Form);
  B->SetParent(Form);
  B->SetBounds(60, 30, 20, 20);
  // GetFormImage draws the form with its children into a bitmap that the caller owns. SavePng
  // writes it out for inspection.
  std::unique_ptr<TBitmap> Image(Form->GetFormImage());
  SavePng(Image.get(), "controls_paint.png");
  // The sampled points are (20,15) inside the probe (10..40 by 10..30), (65,35) inside the block
  // (60..80 by 30..50), and (100,70) outside both.
  EXPECT_EQ(PixelOf(Image.get(), 20, 15), clRed);                   // the windowed child's paint
  EXPECT_EQ(PixelOf(Image.get(), 65, 35), clBlue);                  // the graphic child's paint
  EXPECT_EQ(PixelOf(Image.get(), 100, 70), ColorToRGB(clBtnFace));  // the form's background
}

TEST_F(Controls, TabOrderStaysRightThroughEveryChangeOfTheWindowedChildren) {
  TForm* Form = NewForm(200, 150);
  std::vector<TProbe*> W;
  for (int I = 0; I < 6; ++I) {
    W.push_back(new TProbe(Form));
    W.back()->SetParent(Form);
  }
  // GetTabOrderList gives the windowed children in tab order. Check requires each one's TabOrder
  // to equal its index, so the numbers run 0 to n-1 with no gaps after every change.
  auto Check = [Form](const char* Step) {
    std::vector<TWinControl*> Order;
    Form->GetTabOrderList(Order);
    for (std::size_t I = 0; I < Order.size(); ++I) EXPECT_EQ(Order[I]->TabOrder(), int(I)) << Step;
  };
  Check("appended");
  W[4]->SetTabOrder(0);
  Check("moved to the front");
  W[1]->BringToFront();
  Check("brought to the front");
  W[5]->SendToBack();
  Check("sent to the back");
  delete W[2];
  Check("one in the middle deleted");
  W[3]->SetParent(nullptr);
  // A control with no parent reports a tab order of -1.
  EXPECT_EQ(W[3]->TabOrder(), -1);
  Check("one taken out");
  W[3]->SetParent(Form);
  Check("put back");
  delete W[3];
}

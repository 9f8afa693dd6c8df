// Sizers through real input: dragging a selection, resizing from the handles
// through the window system's move-and-size loop, keys, double and right
// clicks, in-place editing, and the handles as painted.
#include <memory>

#include "support/surface_fixture.h"
#include "velstudio/platform/controls/menus.h"
#include "velstudio/platform/designintf/designintf.h"

using namespace vel::platform;
using namespace vel;

namespace {

class Sizers : public SurfaceFixture {
 protected:
  // Selects Button1 with a plain click, then adds Button2 with a Shift click. The assertion pins
  // the selection order to Button1 then Button2, which later tests rely on when they tell the
  // dragged control from its follower.
  void SelectBothButtons() {
    ClickAt(At(Button1, 5, 5));
    KeyDown(VK_SHIFT);
    ClickAt(At(Button2, 5, 5));
    KeyUp(VK_SHIFT);
    // Runs any messages still queued, so the selection is settled before it is checked.
    ProcessMessages();
    ASSERT_EQ(Selected(), (std::vector<TControl*>{Button1, Button2}));
  }
};

TEST_F(Sizers, DragMovesTheWholeSelectionAtButtonUpOnly) {
  SelectBothButtons();
  int Moves = 0;
  Manager->OnControlsMoved = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Manager);
    ++Moves;
  };
  Manager->SetDirty(false);
  const TPoint From = At(Button1, 20, 10);
  // The drag is +7, +3 in three steps. The callback runs while the button is still held, so it
  // sees the sizers moved and the controls not yet moved.
  Drag(From, Point(From.X + 7, From.Y + 3), 3, [&] {
    // The sizers moved, the controls not yet.
    EXPECT_EQ(Button1->BoundsRect(), (TRect{10, 10, 90, 34}));
    EXPECT_EQ(Button2->BoundsRect(), (TRect{120, 10, 200, 34}));
    // The sizer lies 2 pixels outside its control: it starts at {8, 8, 92, 36} and moves by (7, 3)
    // to {15, 11, 99, 39}.
    EXPECT_EQ(SizerOf(Button1)->BoundsRect(), (TRect{15, 11, 99, 39}));
    EXPECT_EQ(SizerOf(Button2)->BoundsRect(), (TRect{125, 11, 209, 39}));
    EXPECT_TRUE(SizerOf(Button1)->Moving());
  });
  // On button up each control moves by the same (7, 3): Button1 goes from {10, 10, 90, 34} to {17,
  // 13, 97, 37}.
  EXPECT_EQ(Button1->BoundsRect(), (TRect{17, 13, 97, 37}));
  EXPECT_EQ(Button2->BoundsRect(), (TRect{127, 13, 207, 37}));
  // Button2's sizer already sits around its moved control: {127-2, 13-2, 207+2, 37+2}.
  EXPECT_EQ(SizerOf(Button2)->BoundsRect(), (TRect{125, 11, 209, 39}));
  EXPECT_FALSE(SizerOf(Button1)->Moving());
  EXPECT_TRUE(Manager->Dirty());
  EXPECT_GE(Moves, 1);
  // After the release the mouse is no longer captured.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Sizers, ClickAndDragOfAnUnselectedControlMovesItAtOnce) {
  const TPoint From = At(Button2, 10, 10);
  // Pressing on a control that was not selected selects it and moves it in the same gesture. From
  // (120, 10) a step of (-20, +30) gives (100, 40).
  Drag(From, Point(From.X - 20, From.Y + 30), 5);
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Button2}));
  EXPECT_EQ(Button2->BoundsRect(), (TRect{100, 40, 180, 64}));
}

TEST_F(Sizers, DraggingAMixedSelectionDropsTheNonSiblings) {
  ClickAt(At(Button1, 5, 5));
  KeyDown(VK_SHIFT);
  ClickAt(At(Label1, 5, 5));
  KeyUp(VK_SHIFT);
  // Label1 joins the selection, but it is not a sibling of Button1.
  ASSERT_EQ(Selected().size(), 2u);
  const TPoint From = At(Button1, 20, 10);
  Drag(From, Point(From.X + 5, From.Y + 5), 2);
  // Once the drag starts, only Button1 stays selected. It moves by (5, 5), and Label1 keeps its
  // bounds.
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Button1}));
  EXPECT_EQ(Button1->BoundsRect(), (TRect{15, 15, 95, 39}));
  EXPECT_EQ(Label1->BoundsRect(), (TRect{100, 20, 160, 36}));
}

// One handle and the edges that dragging it should move.
struct THandleCase {
  // Handles are numbered clockwise from the top-left corner: 1 top-left, 2 top, 3 top-right, 4
  // right, 5 bottom-right, 6 bottom, 7 bottom-left, 8 left.
  int Index;
  int DL, DT, DR, DB;  // change of each edge for a drag of (+6, +4)
};

class HandleResize : public Sizers, public ::testing::WithParamInterface<THandleCase> {};

TEST_P(HandleResize, DragsTheEdgeOfItsHandleAtButtonUp) {
  const THandleCase C = GetParam();
  // The click lands in the middle of the button, away from every handle, so it selects without
  // resizing.
  ClickAt(At(Button1, 40, 12));
  TVelSizer* S = SizerOf(Button1);
  ASSERT_NE(S, nullptr);
  ASSERT_EQ(S->SizerMode(), smSingle);
  const TRect H = S->PaintRect(C.Index);
  // Takes the centre of the handle's paint rectangle, in the sizer's coordinates, and converts it
  // to a point to press.
  const TPoint From = At(S, (H.Left + H.Right) / 2, (H.Top + H.Bottom) / 2);
  bool Unchanged = false;
  // Records whether the control still has its old bounds while the button is held. The resize is
  // applied only at button up.
  Drag(From, Point(From.X + 6, From.Y + 4), 2, [&] { Unchanged = Button1->BoundsRect() == TRect{10, 10, 90, 34}; });
  EXPECT_TRUE(Unchanged);
  // For example, handle 5 with (+6, +4) moves the right and bottom edges, giving {10, 10, 96, 38}.
  EXPECT_EQ(Button1->BoundsRect(), (TRect{10 + C.DL, 10 + C.DT, 90 + C.DR, 34 + C.DB}));
  ProcessMessages();
  // The sizer refits around the new bounds.
  const TRect B = Button1->BoundsRect();
  // After the queued messages run, the sizer is re-inflated by 2 around the resized control.
  EXPECT_EQ(S->BoundsRect(), (TRect{B.Left - 2, B.Top - 2, B.Right + 2, B.Bottom + 2}));
}

INSTANTIATE_TEST_SUITE_P(EveryHandle, HandleResize,
                         ::testing::Values(THandleCase{1, 6, 4, 0, 0}, THandleCase{2, 0, 4, 0, 0},
                                           THandleCase{3, 0, 4, 6, 0}, THandleCase{4, 0, 0, 6, 0},
                                           THandleCase{5, 0, 0, 6, 4}, THandleCase{6, 0, 0, 0, 4},
                                           THandleCase{7, 6, 0, 0, 4}, THandleCase{8, 6, 0, 0, 0}));

TEST_F(Sizers, AQuickClickWhoseReleaseCameWithThePressLeavesNoDragBehind) {
  // Press and release are queued together, as a quick click reaches a busy program.
  const TPoint P = At(Button1, 40, 12);
  // Press and release are injected back to back, and the queue is processed only once, after both.
  InjectMouseMove(Form->Handle(), P);
  InjectMouseButton(Form->Handle(), TInputButton::Left, true, P);
  InjectMouseButton(Form->Handle(), TInputButton::Left, false, P);
  ProcessMessages();
  ASSERT_EQ(Selected(), (std::vector<TControl*>{Button1}));
  EXPECT_EQ(GetCapture(), nullptr);
  // So the next press on a handle resizes the control rather than moving it.
  TVelSizer* S = SizerOf(Button1);
  // Handle 5 is the bottom-right one. Dragging it by (6, 4) widens Button1 from 80 to 86 and
  // heightens it from 24 to 28.
  const TRect H = S->PaintRect(5);
  const TPoint From = At(S, (H.Left + H.Right) / 2, (H.Top + H.Bottom) / 2);
  Drag(From, Point(From.X + 6, From.Y + 4), 2);
  EXPECT_EQ(Button1->BoundsRect(), (TRect{10, 10, 96, 38}));
}

TEST_F(Sizers, HandleRectanglesAndHitTestCodes) {
  ClickAt(At(Button1, 5, 5));
  TVelSizer* S = SizerOf(Button1);
  // 84 by 28: W div 2 = 42, H div 2 = 14.
  EXPECT_EQ(S->PaintRect(1), (TRect{0, 0, 5, 5}));
  EXPECT_EQ(S->PaintRect(2), (TRect{39, 0, 44, 5}));
  EXPECT_EQ(S->PaintRect(4), (TRect{79, 11, 84, 16}));
  EXPECT_EQ(S->PaintRect(5), (TRect{79, 23, 84, 28}));
  EXPECT_EQ(S->PaintRect(7), (TRect{0, 23, 5, 28}));
  auto HitAt = [&](TVelSizer* Z, int X, int Y) {
    // WM_NCHITTEST expects screen coordinates in lParam, so the sizer-local point is converted
    // first.
    return SendMessage(Z->Handle(), WM_NCHITTEST, 0, PointToLParam(Z->ClientToScreen(Point(X, Y))));
  };
  EXPECT_EQ(HitAt(S, 1, 1), HTTOPLEFT);
  // (82, 13) lies inside handle 4 at {79, 11, 84, 16}, so it answers HTRIGHT.
  EXPECT_EQ(HitAt(S, 82, 13), HTRIGHT);
  EXPECT_EQ(HitAt(S, 40, 26), HTBOTTOM);
  // The middle of the sizer, between the handles, answers HTCLIENT.
  EXPECT_EQ(HitAt(S, 40, 14), HTCLIENT);
  // Two selected: no handle answers a border code.
  KeyDown(VK_SHIFT);
  ClickAt(At(Button2, 5, 5));
  KeyUp(VK_SHIFT);
  // With two sizers in the selection, the same corner point no longer answers a resize code.
  EXPECT_EQ(HitAt(S, 1, 1), HTCLIENT);
  EXPECT_EQ(HitAt(S, 82, 13), HTCLIENT);
}

TEST_F(Sizers, CtrlArrowNudgesTheSiblingsByOnePixel) {
  SelectBothButtons();
  Manager->SetDirty(false);
  // Ctrl+Right moves both selected controls one pixel, from 10 to 11 and from 120 to 121, and
  // marks the manager dirty.
  Stroke(VK_RIGHT, VK_CONTROL);
  EXPECT_EQ(Button1->Left(), 11);
  EXPECT_EQ(Button2->Left(), 121);
  EXPECT_TRUE(Manager->Dirty());
  // Down, Up, Up: the net move is one pixel up, so Top goes from 10 to 9.
  Stroke(VK_DOWN, VK_CONTROL);
  Stroke(VK_UP, VK_CONTROL);
  Stroke(VK_UP, VK_CONTROL);
  EXPECT_EQ(Button1->Top(), 9);
  EXPECT_EQ(Button2->Top(), 9);
  // A plain arrow key without Ctrl changes neither Button1's position nor its width.
  Stroke(VK_LEFT);
  EXPECT_EQ(Button1->Left(), 11);
  EXPECT_EQ(Button1->Width(), 80);
}

TEST_F(Sizers, DeleteReleasedWithoutModifiersDeletesTheSelection) {
  ClickAt(At(Button2, 5, 5));
  ResultRecorder OnStage(Stage->Handle());
  // The list does not own Button2. Its count falls to zero once Button2 is freed, which is how the
  // deletion is observed.
  TComponentList Watch(false);
  Watch.Add(Button2);
  // Shift+Delete neither frees the control nor sends the delete notification to the stage.
  Stroke(VK_DELETE, VK_SHIFT);
  EXPECT_EQ(Watch.Count(), 1);
  EXPECT_TRUE(OnStage.Of(VELN_DelSelCtrls).empty());
  // A bare Delete sends VELN_DelSelCtrls to the stage once. The control is freed and the selection
  // empties.
  Stroke(VK_DELETE);
  EXPECT_EQ(OnStage.Of(VELN_DelSelCtrls).size(), 1u);
  EXPECT_EQ(Watch.Count(), 0);
  EXPECT_TRUE(Selected().empty());
}

TEST_F(Sizers, DeleteDoesNothingWhileTheManagerIsDisabled) {
  ClickAt(At(Button2, 5, 5));
  TComponentList Watch(false);
  Watch.Add(Button2);
  Manager->SetEnabled(false);
  // A disabled sizer gets no keys; a Delete posted anyway is not handled.
  PostMessage(Stage->Handle(), VELN_DelSelCtrls, 0, 0);
  Stroke(VK_DELETE);
  EXPECT_EQ(Watch.Count(), 1);
}

class TProbeEditor : public TComponentEditor {
  VEL_CLASS(TProbeEditor, TComponentEditor)
  using TComponentEditor::TComponentEditor;
  void Edit() override {
    // Widens the edited control by 10 pixels, so a test can see that the editor ran.
    static_cast<TControl*>(Component())->SetWidth(static_cast<TControl*>(Component())->Width() + 10);
  }
};

class TProbeButton : public TButton {
  VEL_CLASS(TProbeButton, TButton)
  using TButton::TButton;
};

VEL_IMPLEMENT_CLASS(TProbeEditor, "Tests");
VEL_IMPLEMENT_CLASS(TProbeButton, "Tests");

TEST_F(Sizers, DoubleClickRunsTheComponentEditorAndReportsAModification) {
  // Binds the probe editor to TProbeButton, so a double click on a TProbeButton runs it.
  RegisterComponentEditor(TProbeButton::StaticClass(), ComponentEditorClass<TProbeEditor>());
  auto* Probe = Make<TProbeButton>("Probe", Stage, 300, 100, 80, 24);
  ProcessMessages();
  int Changes = 0;
  Manager->OnCompsChange = [&](TObject*) { ++Changes; };
  // The first click selects through the control's proxy; the next two reach
  // the sizer, the second of them as a double click.
  ClickAt(At(Probe, 10, 10));
  ClickAt(At(Probe, 10, 10));
  // The second click only reaches the sizer; the width is still 80.
  EXPECT_EQ(Probe->Width(), 80);
  ClickAt(At(Probe, 10, 10));
  // The third click arrives as a double click. It runs Edit, which gives 80 + 10 = 90, and raises
  // OnCompsChange exactly once.
  EXPECT_EQ(Probe->Width(), 90);
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(Manager->Dirty());
  // The sizer refits to the edited control.
  EXPECT_EQ(SizerOf(Probe)->Width(), 94);
}

TEST_F(Sizers, RightClickPopsUpTheDesignMenuOnce) {
  int Popups = 0;
  // Creates the design menu and counts in Popups each time it pops up.
  TPopupMenu* Menu = NewDesignMenu(Popups);
  ClickAt(At(Button1, 5, 5));
  // The sizer uses the manager's design menu as its popup menu.
  ASSERT_EQ(SizerOf(Button1)->PopupMenu(), Menu);
  RightClickAt(At(Button1, 20, 10));
  EXPECT_EQ(Popups, 1);
}

TEST_F(Sizers, InPlaceEditingLetsTheEditTakeInput) {
  Edit1->SetText("");
  ClickAt(At(Edit1, 5, 5));
  ASSERT_EQ(Selected(), (std::vector<TControl*>{Edit1}));
  // In-place editing needs exactly one selected control. Here that is Edit1, which also takes the
  // focus.
  Manager->StartEmbedEdit();
  EXPECT_TRUE(Manager->EmbedEditing());
  EXPECT_TRUE(SizerOf(Edit1)->EmbedEditing());
  EXPECT_TRUE(Edit1->Focused());
  // The sizer lets the mouse through; the edit gets its clicks and keys.
  ClickAt(At(Edit1, 5, 5));
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Edit1}));
  // Key down carrying the character 'a', then key up. Edit1 was emptied first, so its text becomes
  // exactly "a".
  InjectKey('A', true, U'a');
  InjectKey('A', false);
  ProcessMessages();
  EXPECT_EQ(Edit1->Text(), "a");
  // Clicks on other controls select nothing meanwhile.
  ClickAt(At(Button1, 5, 5));
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Edit1}));

  // After editing ends, clicks select again: Button1 replaces Edit1.
  Manager->EndEmbedEdit();
  EXPECT_FALSE(Manager->EmbedEditing());
  EXPECT_FALSE(SizerOf(Edit1)->EmbedEditing());
  ClickAt(At(Button1, 5, 5));
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Button1}));
}

TEST_F(Sizers, InPlaceEditingNeedsExactlyOneSelectedControl) {
  SelectBothButtons();
  // Two controls are selected, so starting in-place editing is refused.
  Manager->StartEmbedEdit();
  EXPECT_FALSE(Manager->EmbedEditing());
  // A control whose window has no proxy refuses; the manager counts it anyway.
  auto* Outside = new TButton(Form);
  Outside->SetParent(Form);
  Outside->SetBounds(530, 300, 60, 24);
  // Adds Outside to the selection directly through the manager. The point (-1, -1) is passed as
  // the press position.
  Manager->SelectControl(Outside, Point(-1, -1), csmSelect, false, true);
  Manager->StartEmbedEdit();
  EXPECT_TRUE(Manager->EmbedEditing());
  // The manager reports editing, yet Outside's sizer does not enter it.
  EXPECT_FALSE(SizerOf(Outside)->EmbedEditing());
}

TEST_F(Sizers, DestroyingTheProxyOfAnEditedControlEndsEditing) {
  ClickAt(At(Edit1, 5, 5));
  Manager->StartEmbedEdit();
  ASSERT_TRUE(Manager->EmbedEditing());
  // Removing Edit1's proxy ends editing both in the manager and in the sizer.
  Manager->DesignProxies()->DelControl(Edit1);
  EXPECT_FALSE(Manager->EmbedEditing());
  EXPECT_FALSE(SizerOf(Edit1)->EmbedEditing());
}

TEST_F(Sizers, ASizerIsNeverBoundToASizer) {
  ClickAt(At(Button1, 5, 5));
  // A sizer with no owner, on the stack, so it is freed at the end of the test.
  TVelSizer Other(nullptr);
  // Binding a sizer to another sizer is ignored: no control, empty bounds and no window handle.
  Other.SetControl(SizerOf(Button1));
  EXPECT_EQ(Other.Control(), nullptr);
  EXPECT_EQ(Other.BoundsRect(), (TRect{0, 0, 0, 0}));
  EXPECT_FALSE(Other.HandleAllocated());
}

TEST_F(Sizers, HandlesArePaintedInTheSelectionColours) {
  ClickAt(At(Button1, 40, 12));
  TVelSizer* S = SizerOf(Button1);
  ProcessMessages();
  std::unique_ptr<TBitmap> Image(Form->GetFormImage());
  SavePng(Image.get(), "sizer_single.png");
  // Handles of a single selection are painted in the button-text colour.
  const TColor Single = ColorToRGB(clBtnText);
  for (int I = 1; I <= 8; ++I) {
    const TRect H = S->PaintRect(I);
    // The sample point sits 2 pixels inside each handle, well within its 5 by 5 square.
    const TPoint P = At(S, H.Left + 2, H.Top + 2);
    EXPECT_EQ(PixelOf(Image.get(), P.X, P.Y), Single) << "handle " << I;
  }
  // Between the handles the button shows through.
  const TPoint Between = At(S, 20, 14);
  EXPECT_NE(PixelOf(Image.get(), Between.X, Between.Y), Single);

  KeyDown(VK_SHIFT);
  ClickAt(At(Button2, 5, 5));
  KeyUp(VK_SHIFT);
  // A colour the buttons' own edges do not use.
  for (TControl* C : Selected()) SizerOf(C)->SetMultiSelColor(clRed);
  ProcessMessages();
  Image.reset(Form->GetFormImage());
  SavePng(Image.get(), "sizer_multi.png");
  const TColor Multi = ColorToRGB(clRed);
  for (int I = 1; I <= 8; ++I) {
    const TRect H = S->PaintRect(I);
    const TPoint P = At(S, H.Left + 2, H.Top + 2);
    // With several controls selected, only the corners (odd indexes) show the multi-selection
    // colour; the edge handles (even indexes) do not.
    if (I % 2 == 1)
      EXPECT_EQ(PixelOf(Image.get(), P.X, P.Y), Multi) << "corner " << I;
    else
      EXPECT_NE(PixelOf(Image.get(), P.X, P.Y), Multi) << "edge " << I;
  }
}

TEST_F(Sizers, ChangingTheHandleColourRepaints) {
  ClickAt(At(Button1, 40, 12));
  TVelSizer* S = SizerOf(Button1);
  S->SetSingleSelColor(clRed);
  ProcessMessages();
  std::unique_ptr<TBitmap> Image(Form->GetFormImage());
  // (2, 2) lies inside handle 1, the top-left corner.
  const TPoint P = At(S, 2, 2);
  EXPECT_EQ(PixelOf(Image.get(), P.X, P.Y), ColorToRGB(clRed));
}

TEST_F(Sizers, DesigningFormDiesCleanlyWithEverythingAlive) {
  SelectBothButtons();
  // An area drag under way: the band exists and the stage holds the mouse.
  PressAt(At(Stage, 300, 300));
  MoveTo(At(Stage, 320, 330));
  ASSERT_NE(Manager->StageProxy()->RubberBand(), nullptr);
  // The form is deleted while the band, the sizers and the mouse capture are all alive. The
  // pointer is cleared afterwards so the fixture does not use the freed form.
  delete Form;
  ProcessMessages();
  Form = nullptr;
}

}  // namespace

namespace {

class SizerProtocol : public SurfaceFixture {};

TEST_F(SizerProtocol, FollowersHandleEveryStepBeforeTheEndOfTheMove) {
  ClickAt(At(Button1, 5, 5));
  KeyDown(VK_SHIFT);
  ClickAt(At(Button2, 5, 5));
  KeyUp(VK_SHIFT);
  ResultRecorder Follower(SizerOf(Button2)->Handle());
  const TPoint From = At(Button1, 20, 10);
  // A drag of +9 in three steps of 3 pixels each.
  Drag(From, Point(From.X + 9, From.Y), 3);
  std::vector<UINT> Order;
  for (const auto& E : Follower.Entries)
    if (E.Msg == VELM_SizerMoved || E.Msg == VELM_SizerMoveEnd || E.Msg == VELM_SizerMoveStart) Order.push_back(E.Msg);
  // The follower sees one VELM_SizerMoved per step and then VELM_SizerMoveEnd, with no
  // VELM_SizerMoveStart.
  EXPECT_EQ(Order, (std::vector<UINT>{VELM_SizerMoved, VELM_SizerMoved, VELM_SizerMoved, VELM_SizerMoveEnd}));
  // Each step carries the dragged sizer's handle and the step as a point.
  for (const auto& E : Follower.Of(VELM_SizerMoved)) {
    EXPECT_EQ(E.WParam, reinterpret_cast<WPARAM>(SizerOf(Button1)->Handle()));
    EXPECT_EQ(LParamToPoint(E.LParam), Point(3, 0));
  }
  // The follower's control ends at 120 + 9 = 129.
  EXPECT_EQ(Button2->Left(), 129);
}

TEST_F(SizerProtocol, QueuedMessagesRunBeforeADragBegins) {
  const UINT Probe = RegisterWindowMessage("Tests.QueuedBeforeDrag");
  bool Handled = false;
  ScopedHook Hook(Stage->Handle(), [&](TMessage& M) {
    if (M.Msg != Probe) return false;
    // The drag has not begun yet when the queued message runs.
    EXPECT_EQ(SizerOf(Button1) ? SizerOf(Button1)->IsMoveSender() : false, false);
    Handled = true;
    return true;
  });
  // Queued before SelectControl. Handled being true right after SelectControl returns shows the
  // queue was processed before the drag began.
  PostMessage(Stage->Handle(), Probe, 0, 0);
  // Passing a real point (3, 3), rather than (-1, -1), makes the selection start a drag from that
  // point.
  Manager->SelectControl(Button1, Point(3, 3), csmSelect, false, true);
  EXPECT_TRUE(Handled);
  EXPECT_TRUE(SizerOf(Button1)->IsMoveSender());
  // Releases the mouse capture that the started drag left in place.
  ReleaseCapture();
}

TEST_F(SizerProtocol, MovesOfNestedControlsClimbToTheStage) {
  ResultRecorder OnStage(Stage->Handle());
  ResultRecorder OnPanel(Panel1->Handle());
  // Moving the nested control notifies its parent panel, which answers 1. The notification also
  // reaches the stage, carrying Inner in WParam.
  Inner->SetLeft(25);
  ProcessMessages();
  ASSERT_FALSE(OnPanel.Of(VELN_CtrlMoved).empty());
  EXPECT_EQ(OnPanel.Of(VELN_CtrlMoved)[0].Result, 1);
  bool SawInner = false;
  for (const auto& E : OnStage.Of(VELN_CtrlMoved))
    SawInner = SawInner || E.WParam == reinterpret_cast<WPARAM>(static_cast<TControl*>(Inner));
  EXPECT_TRUE(SawInner);
}

TEST_F(SizerProtocol, AProxyListHooksAControlOnceAndPutsItsProcedureBack) {
  // Design mode is switched off so that the only hook on Button1 is the one from this test's list.
  Manager->SetIsDesigning(false);
  const LONG_PTR Own = GetWindowLong(Button1->Handle(), GWL_WNDPROC);
  {
    TVelDesignWndProcProxyList List;
    // The first add returns 0 and hooks the control. A second add of the same control returns -1
    // and leaves the count at 1.
    EXPECT_EQ(List.AddControl(Button1, true), 0);
    EXPECT_EQ(List.AddControl(Button1, true), -1);
    EXPECT_EQ(List.Count(), 1);
    List.ClearProxies();
    EXPECT_EQ(List.Count(), 0);
  }
  // Once the list is cleared and destroyed, Button1's original window procedure is back in place.
  EXPECT_EQ(GetWindowLong(Button1->Handle(), GWL_WNDPROC), Own);
  int Clicks = 0;
  Button1->OnClick = [&](TObject*) { ++Clicks; };
  ClickAt(At(Button1, 5, 5));
  // Without a hook the click reaches the button itself and fires OnClick once.
  EXPECT_EQ(Clicks, 1);
}

}  // namespace

namespace {

// Which control's sizer has the keyboard after a drag of both buttons that
// starts on Dragged.
class DragFocus : public Sizers, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(DragFocus, TheLastFollowerInTheListEndsWithTheFocus) {
  SelectBothButtons();
  // Parameter 0 drags Button1; parameter 1 drags Button2.
  TControl* Dragged = GetParam() == 0 ? Button1 : Button2;
  TControl* Follower = Dragged == Button1 ? Button2 : Button1;
  const TPoint From = At(Dragged, 20, 10);
  Drag(From, Point(From.X + 6, From.Y + 2), 2);
  // The dragged control moves by 6: from 10 to 16, or from 120 to 126.
  EXPECT_EQ(Dragged->Left(), (Dragged == Button1 ? 16 : 126));
  // The followers end after the dragged one: the last of them has the focus.
  EXPECT_EQ(GetFocus(), SizerOf(Follower)->Handle());
}

// Runs the focus test once for each of the two buttons as the dragged one.
INSTANTIATE_TEST_SUITE_P(Sizers, DragFocus, ::testing::Values(0, 1));

// Selecting on a designed stage through real input: clicks through the
// control proxies and the stage proxy, Shift and Ctrl, the rubber band, and
// the manager's selection operations.
#include "support/surface_fixture.h"

using namespace vel::platform;
using namespace vel;

namespace {

// Selection adds nothing to SurfaceFixture; every test uses the stage, the manager and the
// controls as the fixture sets them up.
class Selection : public SurfaceFixture {};

TEST_F(Selection, DesigningHooksTheStageAndEveryWindowedControlItOwns) {
  EXPECT_TRUE(Stage->DoubleBuffered());
  // The proxy list holds the hooks on the designed windowed controls; the stage has a hook of its
  // own, StageProxy.
  TVelDesignWndProcProxyList* Proxies = Manager->DesignProxies();
  // Inner lies in Panel1 but the stage owns it; labels have no window.
  for (TWinControl* W : std::vector<TWinControl*>{Button1, Button2, Panel1, Inner, Edit1})
    EXPECT_GE(Proxies->GetControlIndex(W), 0) << W->Name();
  // Exactly five, so no other window the stage shows (the stage itself included) is in the list.
  EXPECT_EQ(Proxies->Count(), 5);
  // The stage's hook is bound to the stage as soon as designing runs.
  EXPECT_EQ(Manager->StageProxy()->Control(), Stage);
  // The stage is the first selection.
  EXPECT_TRUE(StageSelected());
  EXPECT_TRUE(Selected().empty());
}

// Constructing a manager only records its stage. Nothing is bound, hooked or marked dirty until
// designing is turned on. The manager is deleted at the end, so it leaves no hooks behind on
// Panel1.
TEST_F(Selection, NewManagerTakesAWindowedOwnerAsStageAndInstallsNothing) {
  auto* M = new TVelDesignManager(Panel1);
  EXPECT_EQ(M->DesignStage(), Panel1);
  EXPECT_TRUE(M->Enabled());
  EXPECT_FALSE(M->IsDesigning());
  EXPECT_FALSE(M->Dirty());
  EXPECT_EQ(M->StageProxy()->Control(), nullptr);
  EXPECT_EQ(M->DesignProxies()->Count(), 0);
  delete M;
}

// The counter stays at 0 because the design proxy consumes the press and release before the
// button's own handling sees them.
TEST_F(Selection, ClickSelectsTheControlWhichNeverSeesIt) {
  int Clicks = 0;
  Button1->OnClick = [&](TObject*) { ++Clicks; };
  ClickAt(At(Button1, 15, 12));
  EXPECT_EQ(Clicks, 0);
  ASSERT_EQ(Selected(), (std::vector<TControl*>{Button1}));
  EXPECT_FALSE(StageSelected());
  // The sizer lies two pixels outside the control, on the stage.
  TVelSizer* S = SizerOf(Button1);
  EXPECT_EQ(S->Parent(), Stage);
  // Button1's bounds {10, 10, 90, 34}, widened by 2 on every side, give {8, 8, 92, 36}.
  EXPECT_EQ(S->BoundsRect(), (TRect{8, 8, 92, 36}));
  EXPECT_EQ(S->SizerMode(), smSingle);
  // The sizer's hint carries the name of the control it frames.
  EXPECT_EQ(S->Hint(), "Button1");
  // A click without a move leaves the control where it was.
  EXPECT_EQ(Button1->BoundsRect(), (TRect{10, 10, 90, 34}));
}

// A ResultRecorder logs every message a window receives, together with the result it returned, so
// the test can check both the answers and the order of messages.
TEST_F(Selection, ClickCodesAndTheOrderOfTheSelectionMessages) {
  ResultRecorder OnButton(Button1->Handle());
  ResultRecorder OnPanel(Panel1->Handle());
  ResultRecorder OnStage(Stage->Handle());
  ClickAt(At(Button1, 5, 5));
  ASSERT_EQ(OnButton.Of(WM_LBUTTONDOWN).size(), 1u);
  // The button's proxy answers the press with 101. A label reached through the panel's proxy gets
  // 102, and a Ctrl-press that climbs to the stage gets 201.
  EXPECT_EQ(OnButton.Of(WM_LBUTTONDOWN)[0].Result, 101);
  // The stage hears the position first, then the control; the position is
  // consumed, the selection answered 1.
  std::vector<UINT> Order;
  // Only the two selection messages are kept from everything the stage heard, so the rest of the
  // traffic cannot disturb the comparison of their order.
  for (const auto& E : OnStage.Entries)
    if (E.Msg == VELM_ControlSelectedAtPos || E.Msg == VELM_ControlSelected) Order.push_back(E.Msg);
  EXPECT_EQ(Order, (std::vector<UINT>{VELM_ControlSelectedAtPos, VELM_ControlSelected}));
  EXPECT_EQ(OnStage.Of(VELM_ControlSelected)[0].Result, 1);
  // LParam holds the same (5, 5) that was given to At for the button.
  EXPECT_EQ(LParamToPoint(OnStage.Of(VELM_ControlSelectedAtPos)[0].LParam), Point(5, 5));

  // A label on a designed panel: the panel's proxy selects the label.
  ClickAt(At(Label1, 3, 3));
  // Label1 has no window, so the press lands on its designed parent, Panel1.
  ASSERT_EQ(OnPanel.Of(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(OnPanel.Of(WM_LBUTTONDOWN)[0].Result, 102);
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Label1}));
}

TEST_F(Selection, ShiftClickTogglesWithoutDragging) {
  ClickAt(At(Button1, 5, 5));
  KeyDown(VK_SHIFT);
  ClickAt(At(Button2, 5, 5));
  // The Shift-click adds Button2 to the selection instead of replacing it, and with two controls
  // selected every sizer shows the multi mode.
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Button1, Button2}));
  for (TControl* C : Selected()) EXPECT_EQ(SizerOf(C)->SizerMode(), smMulti);
  // On the sizer of a selected control: passed to the control, toggled out.
  ClickAt(At(Button1, 5, 5));
  // With Shift still down, a click on an already selected control takes it out of the selection.
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Button2}));
  // No drag started: Button2's sizer is not sending moves, and no window holds the mouse.
  EXPECT_FALSE(SizerOf(Button2)->IsMoveSender());
  EXPECT_EQ(GetCapture(), nullptr);
  KeyUp(VK_SHIFT);
  // Releasing Shift alone, without another click, returns the single remaining sizer to the single
  // mode.
  EXPECT_EQ(SizerOf(Button2)->SizerMode(), smSingle);
}

// With Ctrl down, the press is not taken by Inner's proxy. Inner answers 201 and the press reaches
// its parent, Panel1, which answers 201 too. It climbs up to the stage, which starts an area
// selection.
TEST_F(Selection, CtrlClickClimbsToTheStageAndStartsAnAreaSelection) {
  ResultRecorder OnInner(Inner->Handle());
  ResultRecorder OnPanel(Panel1->Handle());
  KeyDown(VK_CONTROL);
  PressAt(At(Inner, 5, 5));
  EXPECT_EQ(OnInner.Of(WM_LBUTTONDOWN)[0].Result, 201);
  ASSERT_EQ(OnPanel.Of(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(OnPanel.Of(WM_LBUTTONDOWN)[0].Result, 201);
  // PressAt only presses the button, so the band is inspected while the drag is still under way.
  TVelRubberBand* Band = Manager->StageProxy()->RubberBand();
  ASSERT_NE(Band, nullptr);
  EXPECT_TRUE(Manager->GetIsRubbering());
  // The band starts where the click reached the stage.
  EXPECT_EQ(Band->PointStart(), Stage->ScreenToClient(Inner->ClientToScreen(Point(5, 5))));
  // The stage holds the mouse so that it gets every move until the release, even outside its own
  // bounds.
  EXPECT_EQ(GetCapture(), Stage->Handle());
  KeyUp(VK_CONTROL);
  // The release comes at the press point, so the band has no area.
  ReleaseAt(At(Inner, 5, 5));
  // Nothing was selected by it, and the band is gone.
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(Manager->StageProxy()->RubberBand(), nullptr);
}

// The first click selects Button1, so the result below also shows that a band selection replaces
// what was selected before.
TEST_F(Selection, RubberBandSelectsEveryControlItTouches) {
  ClickAt(At(Button1, 5, 5));
  bool SawBand = false;
  // From an empty spot of the stage across both buttons.
  Drag(At(Stage, 5, 5), At(Stage, 130, 40), 4, [&] {
    // The callback runs between the drag's moves, while the band still exists.
    TVelRubberBand* Band = Manager->StageProxy()->RubberBand();
    // The band's bounds run exactly from the press point (5, 5) to the current point (130, 40), in
    // stage coordinates.
    SawBand = Band && Band->Visible() && Band->BoundsRect() == (TRect{5, 5, 130, 40});
    // Controls let the mouse through while the band is dragged.
    EXPECT_EQ(SendMessage(Button1->Handle(), WM_NCHITTEST, 0, PointToLParam(Button1->ClientToScreen(Point(1, 1)))),
              HTTRANSPARENT);
  });
  EXPECT_TRUE(SawBand);
  // The band reached both buttons, so the earlier selection of Button1 alone gave way to both, in
  // this order.
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Button1, Button2}));
  EXPECT_EQ(Manager->StageProxy()->RubberBand(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Selection, AreaSelectionTakesNestedControlsAndStopsAtTheStageEdge) {
  // The drag runs from the lower right to the upper left. The band takes the two corners in either
  // order.
  Drag(At(Stage, 300, 250), At(Stage, 150, 90), 3);
  // The area touches Panel1 and, inside it, Label1 (the stage owns both).
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Panel1, Label1}));

  // The press is on the stage and the move goes to (2, 2), which lies outside the stage, up and to
  // the left.
  PressAt(At(Stage, 50, 300));
  MoveTo(Point(2, 2));  // left of and above the stage
  TVelRubberBand* Band = Manager->StageProxy()->RubberBand();
  ASSERT_NE(Band, nullptr);
  // The band's left and top stop at 1 instead of following the cursor past the stage's edge.
  EXPECT_EQ(Band->BoundsRect().Left, 1);
  EXPECT_EQ(Band->BoundsRect().Top, 1);
  ReleaseAt(Point(2, 2));
}

// The second click hits no control, so the controls are dropped and the stage becomes the
// selection. A band with no area does not outlast the click.
TEST_F(Selection, ClickOnAnEmptySpotSelectsTheStageAndLeavesAnEmptyBand) {
  ClickAt(At(Button1, 5, 5));
  ClickAt(At(Stage, 300, 300));
  EXPECT_TRUE(Selected().empty());
  EXPECT_TRUE(StageSelected());
  EXPECT_EQ(Manager->StageProxy()->RubberBand(), nullptr);
}

TEST_F(Selection, SelectControlModes) {
  // The arguments are the control, a point in its coordinates, the mode and two flags.
  Manager->SelectControl(Button1, Point(0, 5), csmSelect, false, true);
  ASSERT_EQ(Selected(), (std::vector<TControl*>{Button1}));
  EXPECT_FALSE(SizerOf(Button1)->IsMoveSender());  // no drag from (0, 5)
  // Selecting again at (1, 1), inside the control, starts a drag. The sizer becomes the move
  // sender and takes the mouse. ReleaseCapture ends that, so the calls below start with nothing
  // held.
  Manager->SelectControl(Button1, Point(1, 1), csmSelect, false, true);
  EXPECT_TRUE(SizerOf(Button1)->IsMoveSender());
  EXPECT_EQ(GetCapture(), SizerOf(Button1)->Handle());
  ReleaseCapture();

  Manager->SelectControl(Button2, Point(-1, -1), csmAdd, false, true);
  // Adding a control that is already selected leaves a single entry for it.
  Manager->SelectControl(Button2, Point(-1, -1), csmAdd, false, true);
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Button1, Button2}));
  Manager->SelectControl(Button1, Point(-1, -1), csmDel, false, true);
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Button2}));
  // Removing the stage, which is not in the list of selected controls, changes nothing there.
  Manager->SelectControl(Stage, Point(-1, -1), csmDel, false, true);
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Button2}));
  // Toggling the stage always selects it, next to the controls.
  Manager->SelectControl(Stage, Point(-1, -1), csmToggle, false, true);
  EXPECT_TRUE(StageSelected());
  Manager->SelectControl(Stage, Point(-1, -1), csmToggle, false, true);
  EXPECT_TRUE(StageSelected());
  // csmClear drops every control, even though Button1 is the one passed, and the stage falls back
  // to being the selection.
  Manager->SelectControl(Button1, Point(-1, -1), csmClear, false, true);
  EXPECT_TRUE(Selected().empty());
  EXPECT_TRUE(StageSelected());
}

TEST_F(Selection, SelectedCompsAndReselection) {
  TComponentList List(false);
  List.Add(Stage);
  List.Add(Button1);
  // The list passed holds both the stage and Button1. Only the control gets a sizer, and the stage
  // is not marked as selected.
  Manager->SetSelectedComps(&List);
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Button1}));
  EXPECT_FALSE(StageSelected());

  // FillSelectedComps rebuilds SelectedComps from what the manager holds: here that is Button1
  // alone, without the stage.
  Manager->FillSelectedComps();
  EXPECT_EQ(Manager->SelectedComps()->Count(), 1);
  EXPECT_EQ(Manager->SelectedComps()->Items(0), Button1);

  // Only the stage: no sizer, and the stage sizer stays as it was.
  TComponentList OnlyStage(false);
  OnlyStage.Add(Stage);
  Manager->SetSelectedComps(&OnlyStage);
  EXPECT_TRUE(Selected().empty());
  EXPECT_FALSE(StageSelected());

  // Button1 lies on the stage and Inner lies in Panel1, so the two do not share a parent.
  Manager->SelectControl(Button1, Point(-1, -1), csmSelect, false, true);
  Manager->SelectControl(Inner, Point(-1, -1), csmAdd, false, true);
  Manager->FillSelectedComps();
  // Keeping only Button1's siblings drops Inner.
  Manager->DeselectUnsiblingControl(Button1, false);
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Button1}));

  Manager->DeselectAll();
  EXPECT_TRUE(Selected().empty());
  // After DeselectAll, SelectedComps holds the stage alone, even though no controls remain
  // selected.
  EXPECT_EQ(Manager->SelectedComps()->Count(), 1);
  EXPECT_EQ(Manager->SelectedComps()->Items(0), Stage);
}

TEST_F(Selection, AreaOperationsIgnoreEmptyAreasAndEdgeContact) {
  // A rectangle of zero width selects nothing, even though it lies across the buttons' column.
  Manager->SelectControlInRect(TRect{10, 10, 10, 200}, csmAdd);
  EXPECT_TRUE(Selected().empty());
  // Touches Button1's left edge only (x = 10).
  Manager->SelectControlInRect(TRect{0, 0, 10, 30}, csmAdd);
  EXPECT_TRUE(Selected().empty());
  // Its right edge at x = 11 overlaps Button1 by one pixel, and that is enough.
  Manager->SelectControlInRect(TRect{0, 0, 11, 30}, csmAdd);
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Button1}));
  // Inner lies at (10, 10) in Panel1, which lies at (10, 60) on the stage, so Inner starts at (20,
  // 70) in stage coordinates. The one-pixel rectangle at (25, 75) therefore falls inside Inner:
  // the rectangle is given in stage coordinates even for a nested control.
  EXPECT_TRUE(Manager->ControlInRect(Inner, TRect{25, 75, 26, 76}));
}

// A disabled manager leaves clicks to the controls and ignores calls to SelectControl. It still
// answers WM_SIZE with 1. Turning it back on restores selection by click.
TEST_F(Selection, DisabledManagerLetsClicksThroughButStillHearsMoves) {
  int Clicks = 0;
  Button1->OnClick = [&](TObject*) { ++Clicks; };
  Manager->SetEnabled(false);
  ClickAt(At(Button1, 5, 5));
  EXPECT_EQ(Clicks, 1);
  EXPECT_TRUE(Selected().empty());
  Manager->SelectControl(Button1, Point(-1, -1), csmSelect, false, true);
  EXPECT_TRUE(Selected().empty());
  // WM_SIZE is still reported and consumed.
  ResultRecorder OnButton(Button1->Handle());
  Button1->SetWidth(90);
  ASSERT_FALSE(OnButton.Of(WM_SIZE).empty());
  EXPECT_EQ(OnButton.Of(WM_SIZE).back().Result, 1);

  Manager->SetEnabled(true);
  ClickAt(At(Button1, 5, 5));
  // The count stays at 1, so once re-enabled the click is consumed again.
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Button1}));
}

TEST_F(Selection, EndingDesignRestoresEveryWindowProcedure) {
  // Messages are processed before the click, so nothing left over from ending the design reaches
  // it.
  Manager->SetIsDesigning(false);
  ProcessMessages();
  int Clicks = 0;
  Button1->OnClick = [&](TObject*) { ++Clicks; };
  ClickAt(At(Button1, 5, 5));
  EXPECT_EQ(Clicks, 1);
  EXPECT_TRUE(Selected().empty());
  // Ending the design empties the proxy list and unbinds the stage's hook and the stage's sizer.
  EXPECT_EQ(Manager->DesignProxies()->Count(), 0);
  EXPECT_EQ(Manager->StageProxy()->Control(), nullptr);
  EXPECT_EQ(Manager->StageSizer()->Control(), nullptr);
}

TEST_F(Selection, ProxiesPutBackExactlyTheProcedureTheyFound) {
  Manager->SetIsDesigning(false);
  // The window procedure is read while no proxy is installed. Designing replaces it, and ending
  // the design must restore this exact value, not just any procedure.
  const LONG_PTR Before = GetWindowLong(Button1->Handle(), GWL_WNDPROC);
  Manager->SetIsDesigning(true);
  EXPECT_NE(GetWindowLong(Button1->Handle(), GWL_WNDPROC), Before);
  Manager->SetIsDesigning(false);
  EXPECT_EQ(GetWindowLong(Button1->Handle(), GWL_WNDPROC), Before);
}

// Stage2 lies on the form, owned by the form, and Other is owned by Stage2.
TEST_F(Selection, SwitchingTheStageMovesEveryHook) {
  auto* Stage2 = new TPanel(Form);
  Stage2->SetParent(Form);
  Stage2->SetBounds(530, 20, 100, 100);
  auto* Other = new TButton(Stage2);
  Other->SetParent(Stage2);
  Other->SetBounds(10, 10, 60, 24);
  ClickAt(At(Button1, 5, 5));
  // Switching the stage drops the selection on the old stage and hooks the new stage's one owned
  // windowed control.
  Manager->SetDesignStage(Stage2);
  EXPECT_EQ(Manager->DesignStage(), Stage2);
  EXPECT_EQ(Manager->DesignProxies()->Count(), 1);
  EXPECT_EQ(Manager->StageProxy()->Control(), Stage2);
  EXPECT_TRUE(Selected().empty());
  int Clicks = 0;
  Button1->OnClick = [&](TObject*) { ++Clicks; };
  // Button1's click now reaches its handler: the old stage's controls are no longer hooked.
  ClickAt(At(Button1, 5, 5));
  EXPECT_EQ(Clicks, 1);
  ClickAt(At(Other, 5, 5));
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Other}));
  // Sizers are placed on the current stage.
  EXPECT_EQ(SizerOf(Other)->Parent(), Stage2);
}

TEST_F(Selection, InsertedComponentsAreNamedHookedAndMarkTheDesignDirty) {
  EXPECT_FALSE(Manager->Dirty());
  auto* B = new TButton(Stage);
  B->SetParent(Stage);
  B->SetBounds(300, 300, 60, 24);
  // The checks run only after the queued messages are handled, so they hold whether the naming and
  // hooking happen during the insertion or later.
  ProcessMessages();
  // Button1 and Button2 exist.
  EXPECT_EQ(B->Name(), "Button3");
  EXPECT_GE(Manager->DesignProxies()->GetControlIndex(B), 0);
  EXPECT_TRUE(Manager->Dirty());

  // A complete component inserted later keeps a unique name and is taken in at once.
  auto* Named = new TButton(nullptr);
  // Named has no owner until InsertComponent, and it keeps the name it was given.
  Named->SetName("Custom");
  Named->SetParent(Stage);
  Stage->InsertComponent(Named);
  EXPECT_EQ(Named->Name(), "Custom");
  EXPECT_GE(Manager->DesignProxies()->GetControlIndex(Named), 0);

  // Not designing: names stay, nothing is dirty.
  Manager->SetIsDesigning(false);
  // Dirty is cleared by hand here, so the check below shows the new button did not set it again.
  Manager->SetDirty(false);
  auto* Quiet = new TButton(Stage);
  ProcessMessages();
  // The button is owned by the stage, but with designing off it gets no name.
  EXPECT_EQ(Quiet->Name(), "");
  EXPECT_FALSE(Manager->Dirty());
}

TEST_F(Selection, DestroyingASelectedControlDropsItsSizerAndProxy) {
  ClickAt(At(Button1, 5, 5));
  KeyDown(VK_SHIFT);
  ClickAt(At(Button2, 5, 5));
  KeyUp(VK_SHIFT);
  Manager->FillSelectedComps();
  Manager->SetDirty(false);
  // Deleting a selected control leaves Button2 as the only selected control, so its sizer returns
  // to the single mode. The proxy list drops from 5 to 4, the design becomes dirty, and
  // SelectedComps loses the deleted control.
  delete Button1;
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Button2}));
  EXPECT_EQ(SizerOf(Button2)->SizerMode(), smSingle);
  EXPECT_EQ(Manager->DesignProxies()->Count(), 4);
  EXPECT_TRUE(Manager->Dirty());
  EXPECT_EQ(Manager->SelectedComps()->Count(), 1);
  EXPECT_EQ(Manager->SelectedComps()->Items(0), Button2);
}

TEST_F(Selection, DeletingWithoutACenterDestroysTheSelection) {
  Manager->SelectControl(Button1, Point(-1, -1), csmSelect, false, true);
  Manager->SelectControl(Label1, Point(-1, -1), csmAdd, false, true);
  // Watch does not own its items, and the count check below shows the list drops each component as
  // it is destroyed.
  TComponentList Watch(false);
  Watch.Add(Button1);
  Watch.Add(Label1);
  Manager->DelSelectedControls();
  // A count of 0 shows both controls were freed, and not merely deselected.
  EXPECT_EQ(Watch.Count(), 0);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(Manager->Sizers()->Count(), 0);
}

TEST_F(Selection, MouseMovesAreReportedInStageCoordinates) {
  std::vector<std::string> Seen;
  // The handler records the sender's name and the X, Y it receives.
  Manager->OnStageMouseMove = [&](TObject* Sender, TShiftState, int X, int Y) {
    Seen.push_back(static_cast<TComponent*>(Sender)->Name() + " " + std::to_string(X) + "," + std::to_string(Y));
  };
  MoveTo(At(Inner, 4, 6));
  MoveTo(At(Stage, 300, 320));
  ASSERT_GE(Seen.size(), 2u);
  // Inner lies at (10, 10) in Panel1, which lies at (10, 60) on the stage.
  EXPECT_EQ(Seen[Seen.size() - 2], "Inner 24,76");
  // The second-to-last entry is the move over Inner: 4 + 10 + 10 = 24 and 6 + 10 + 60 = 76,
  // reported in stage coordinates under Inner's name. At least two entries were asserted, so that
  // index exists.
  EXPECT_EQ(Seen.back(), "Stage 300,320");
}

TEST_F(Selection, ChildControlAtPosSkipsTheSizerAboveAControl) {
  ClickAt(At(Button1, 5, 5));
  ASSERT_NE(SizerOf(Button1), nullptr);
  // Button1's sizer spans {8, 8, 92, 36} on the stage, so (12, 12) lies under both the sizer and
  // the button, and the search passes over the sizer.
  EXPECT_EQ(ChildControlAtPos(Stage, Point(12, 12)), Button1);
  EXPECT_TRUE(IsVelSizer(SizerOf(Button1)));
  EXPECT_FALSE(IsVelSizer(Button1));
}

}  // namespace

// Faults the randomized design session found, one case each: an area drag cut
// short, a drag ending over a label, in-place editing of a label, a menu and
// a control that watch each other, a menu closed while it opens, a selection
// changed by a focus event, a stage without a window, application events that
// stop designing or destroy the center in the middle of a command, and an
// owner whose components change while it tells them of an insertion.
#include <algorithm>

#include "support/console_probes.h"
#include "support/surface_fixture.h"
#include "velstudio/console/design_center.h"
#include "velstudio/console/popup_menu.h"
#include "velstudio/inspector/obj_inspect.h"
#include "velstudio/palette/comp_tree_view.h"

using namespace vel::platform;
using namespace vel;

namespace {

class SurfaceHunt : public SurfaceFixture {
 protected:
  /// The sizers lying on the stage (listed or not).
  std::vector<TVelSizer*> SizersOnStage() const {
    std::vector<TVelSizer*> R;
    for (int I = 0; I < Stage->ControlCount(); ++I)
      if (auto* S = dynamic_cast<TVelSizer*>(Stage->Controls(I))) R.push_back(S);
    return R;
  }
};

// ------------------------------------------------------------ the mouse

struct TDragCut {
  const char* Name;
  bool Disable;  // else designing stops
};

class AreaDragCutShort : public SurfaceHunt, public ::testing::WithParamInterface<TDragCut> {};

TEST_P(AreaDragCutShort, GivesTheMouseBack) {
  Drag(At(Stage, 300, 250), At(Stage, 420, 330), 4, [&] {
    ASSERT_NE(Manager->StageProxy()->RubberBand(), nullptr);
    if (GetParam().Disable)
      Manager->SetEnabled(false);
    else
      Manager->SetIsDesigning(false);
  });
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Manager->StageProxy()->RubberBand(), nullptr);
  for (int I = 0; I < Stage->ControlCount(); ++I)
    EXPECT_EQ(dynamic_cast<TVelRubberBand*>(Stage->Controls(I)), nullptr) << "a band is left on the stage";
}

INSTANTIATE_TEST_SUITE_P(DesignSurface, AreaDragCutShort,
                         ::testing::Values(TDragCut{"ManagerDisabled", true}, TDragCut{"DesigningStopped", false}),
                         [](const ::testing::TestParamInfo<TDragCut>& Info) { return std::string(Info.param.Name); });

TEST_F(SurfaceHunt, AreaDragWhileTheStageTakesOverInPlaceEditingGivesTheMouseBack) {
  // A label of the stage is edited in place through the stage's own proxy,
  // which then stops intercepting: the band it was stretching ends.
  Drag(At(Stage, 300, 250), At(Stage, 420, 330), 4, [&] {
    ASSERT_NE(Manager->StageProxy()->RubberBand(), nullptr);
    ASSERT_EQ(SendMessage(Stage->Handle(), VELN_StartInlineEdit, 0, 0), 1);
  });
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Manager->StageProxy()->RubberBand(), nullptr);
  SendMessage(Stage->Handle(), VELN_EndInlineEdit, 0, 0);
  EXPECT_TRUE(Manager->StageProxy()->IsInterceptMsgs());
}

TEST_F(SurfaceHunt, DragOfAWindowEndingOverALabelReleasesTheMouse) {
  // Not designed: the stage panel's own drag, released over a label of its own.
  Manager->SetIsDesigning(false);
  auto* Label = Make<TLabel>("Label2", Stage, 300, 300, 60, 16);
  int Clicks = 0;
  Label->OnClick = [&](TObject*) { ++Clicks; };
  Drag(At(Stage, 250, 250), At(Label, 5, 5), 3);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Clicks, 0);
}

// ------------------------------------------------------------ in-place editing of a label

TEST_F(SurfaceHunt, InPlaceEditingOfALabelPassesOnlyMouseInputToItsParent) {
  ClickAt(At(Label1, 3, 3));
  Manager->StartEmbedEdit();
  TVelSizer* S = SizerOf(Label1);
  ASSERT_TRUE(S->EmbedEditing());
  ResultRecorder OnPanel(Panel1->Handle());
  // The sizer's own size change, painting and erasing stay its own: a
  // posted erase would carry a device context released before it arrives.
  S->SetBounds(S->Left(), S->Top(), S->Width() + 10, S->Height() + 4);
  S->Invalidate();
  ProcessMessages();
  // The panel itself neither changed size nor needs painting.
  EXPECT_TRUE(OnPanel.Of(WM_SIZE).empty());
  EXPECT_TRUE(OnPanel.Of(WM_ERASEBKGND).empty());
  // Mouse input still goes to the label's parent.
  PostMessage(S->Handle(), WM_MOUSEMOVE, 0, PointToLParam(Point(3, 3)));
  ProcessMessages();
  EXPECT_FALSE(OnPanel.Of(WM_MOUSEMOVE).empty());
  Manager->EndEmbedEdit();
}

// ------------------------------------------------------------ menus

TEST_F(SurfaceHunt, AMenuAndAControlThatWatchEachOtherHearOfEachOthersEnd) {
  auto* Menu = new TPopupMenu(Form);
  Button2->SetPopupMenu(Menu);
  Menu->SetPopupComponent(Button2);
  delete Button2;
  EXPECT_EQ(Menu->PopupComponent(), nullptr);

  auto* Other = new TPopupMenu(Form);
  Button1->SetPopupMenu(Other);
  Other->SetPopupComponent(Button1);
  Other->SetPopupComponent(nullptr);
  delete Other;
  EXPECT_EQ(Button1->PopupMenu(), nullptr);
}

TEST_F(SurfaceHunt, ADesignMenuDestroyedByAnEventOfItsOwnPopup) {
  auto* Center = new TVelDesignCenter(Form);
  auto* Tree = new TProbeTree(Form);
  Center->SetCompTreeView(Tree);
  auto* Menu = new TVelDesignCompPopupMenu(Form);
  auto* Item = new TMenuItem(Menu);
  Item->SetCaption("Item");
  Menu->Items()->Add(Item);
  Center->SetDesignPopupMenu(Menu);
  Manager->SetIsDesigning(false);
  Center->SetDesignManager(Manager);
  Manager->SetIsDesigning(true);
  ProcessMessages();
  ClickAt(At(Button1, 5, 5));
  TComponentList Watch(false);
  Watch.Add(Menu);
  // The menu trims the selection through the center, whose tree view's event
  // destroys the menu; the next time the menu's own event does.
  Tree->OnSelectionChange = [&] { delete Menu; };
  RightClickAt(At(Button1, 20, 10));
  EXPECT_EQ(Watch.Count(), 0);
  Tree->OnSelectionChange = nullptr;
  Menu = new TVelDesignCompPopupMenu(Form);
  Menu->Items()->Add(new TMenuItem(Menu));
  Menu->Items()->Items(0)->SetCaption("Item");
  Center->SetDesignPopupMenu(Menu);
  Watch.Add(Menu);
  Menu->OnPopup = [&](TObject*) { delete Menu; };
  ClickAt(At(Stage, 400, 300));  // a new selection takes the new menu
  ClickAt(At(Button1, 5, 5));
  RightClickAt(At(Button1, 20, 10));
  EXPECT_EQ(Watch.Count(), 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SurfaceHunt, AMenuClosedByAFocusEventWhileItOpens) {
  Manager->SetIsDesigning(false);
  auto* Menu = new TPopupMenu(Form);
  auto* Item = new TMenuItem(Menu);
  Item->SetCaption("Item");
  Menu->Items()->Add(Item);
  Edit1->SetFocus();
  ASSERT_TRUE(Edit1->Focused());
  Edit1->OnExit = [&](TObject*) { Menu->CloseMenu(); };
  Menu->Popup(100, 100);
  EXPECT_FALSE(Menu->IsShown());
  EXPECT_EQ(GetCapture(), nullptr);
  ProcessMessages();
}

// ------------------------------------------------------------ focus events during a selection

struct TFocusDeed {
  const char* Name;
  int Deed;  // 0: designing stops, 1: the stage changes, 2: everything is selected
};

class SelectionWhileFocusEvent : public SurfaceHunt, public ::testing::WithParamInterface<TFocusDeed> {};

TEST_P(SelectionWhileFocusEvent, LeavesNoStrayOrDoubleSizer) {
  Manager->SetEnabled(false);  // the edit takes the focus as in the running application
  ClickAt(At(Edit1, 5, 5));
  Manager->SetEnabled(true);
  ASSERT_TRUE(Edit1->Focused());
  bool Done = false;
  Edit1->OnExit = [&](TObject*) {
    if (Done) return;
    Done = true;
    switch (GetParam().Deed) {
      case 0:
        Manager->SetIsDesigning(false);
        break;
      case 1:
        Manager->SetDesignStage(Panel1);
        break;
      default:
        Manager->SelectAllControls();
        break;
    }
  };
  // The new sizer takes the focus from the edit.
  Manager->SelectControl(Button1, Point(-1, -1), csmToggle, false, true);
  ASSERT_TRUE(Done);
  std::vector<TControl*> Seen;
  for (TControl* C : Selected()) {
    EXPECT_EQ(std::count(Seen.begin(), Seen.end(), C), 0) << C->Name() << " has two sizers";
    Seen.push_back(C);
  }
  // Every sizer on the stage is one of the manager's (the new stage's frame
  // lies there too when the stage became Panel1).
  std::vector<TVelSizer*> Stray;
  for (TVelSizer* S : SizersOnStage())
    if (S != Manager->StageSizer() && Manager->Sizers()->IndexOf(S) < 0) Stray.push_back(S);
  EXPECT_TRUE(Stray.empty()) << Stray.size() << " stray sizers";
  if (GetParam().Deed != 2) {
    EXPECT_EQ(Manager->Sizers()->Count(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(DesignSurface, SelectionWhileFocusEvent,
                         ::testing::Values(TFocusDeed{"DesigningStops", 0}, TFocusDeed{"StageChanges", 1},
                                           TFocusDeed{"EverythingSelected", 2}),
                         [](const ::testing::TestParamInfo<TFocusDeed>& Info) { return std::string(Info.param.Name); });

// ------------------------------------------------------------ stages

TEST_F(SurfaceHunt, AStageWithoutAWindowIsRefusedAndLeavesTheManagerIdle) {
  auto* Loose = new TPanel(Form);
  auto* OnIt = new TButton(Loose);
  OnIt->SetParent(Loose);
  auto* M = new TVelDesignManager(Loose);
  EXPECT_THROW(M->SetIsDesigning(true), EInvalidOperation);
  EXPECT_FALSE(M->IsDesigning());
  EXPECT_EQ(M->StageSizer()->Control(), nullptr);
  EXPECT_EQ(M->StageProxy()->Control(), nullptr);
  EXPECT_EQ(M->DesignProxies()->Count(), 0);
  // With a window it designs.
  Loose->SetParent(Form);
  Loose->SetBounds(530, 20, 100, 100);
  M->SetIsDesigning(true);
  EXPECT_TRUE(M->IsDesigning());
  EXPECT_GE(M->DesignProxies()->GetControlIndex(OnIt), 0);
}

TEST_F(SurfaceHunt, WithoutAStageNothingIsSelected) {
  Manager->SetDesignStage(nullptr);
  Manager->SelectControl(Button1, Point(-1, -1), csmSelect, false, true);
  Manager->SelectControl(Button2, Point(-1, -1), csmAdd, false, true);
  EXPECT_EQ(Manager->Sizers()->Count(), 0);
  EXPECT_TRUE(SizersOnStage().empty());
}

// ------------------------------------------------------------ events in the middle of a command

TEST_F(SurfaceHunt, KeyMoveWhoseReportStopsDesigning) {
  ClickAt(At(Button1, 5, 5));
  Manager->OnControlsMoved = [&](TObject*) { Manager->SetIsDesigning(false); };
  Stroke(VK_RIGHT, VK_CONTROL);
  EXPECT_FALSE(Manager->IsDesigning());
  // The button is the application's again.
  int Clicks = 0;
  Button1->OnClick = [&](TObject*) { ++Clicks; };
  ClickAt(At(Button1, 5, 5));
  EXPECT_EQ(Clicks, 1);
}

TEST_F(SurfaceHunt, ResizeAtTheEndOfAHandleDragThatStopsDesigning) {
  // A label has no window: its new size reaches OnResize at once.
  ClickAt(At(Label1, 3, 3));
  Label1->OnResize = [&](TObject*) { Manager->SetIsDesigning(false); };
  TVelSizer* S = SizerOf(Label1);
  const TRect H = S->PaintRect(5);  // bottom-right
  const TPoint From = At(S, (H.Left + H.Right) / 2, (H.Top + H.Bottom) / 2);
  Drag(From, Point(From.X + 10, From.Y + 6), 2);
  EXPECT_FALSE(Manager->IsDesigning());
  EXPECT_EQ(Label1->BoundsRect(), (TRect{100, 20, 170, 42}));
}

TEST_F(SurfaceHunt, ScalingWhoseResizeEventChangesTheStage) {
  ClickAt(At(Button1, 5, 5));
  KeyDown(VK_SHIFT);
  ClickAt(At(Button2, 5, 5));
  KeyUp(VK_SHIFT);
  // A label on the stage is scaled first, and its OnResize runs at once.
  auto* Label = Make<TLabel>("Label2", Stage, 300, 300, 60, 16);
  bool Done = false;
  Label->OnResize = [&](TObject*) {
    if (!Done) Manager->SetDesignStage(Panel1);  // frees the sizers the stage is scaling
    Done = true;
  };
  Manager->ScaleControls(150, ssAll);
  EXPECT_TRUE(Done);
  EXPECT_EQ(Manager->DesignStage(), Panel1);
  EXPECT_EQ(Button2->Width(), 120);
}

TEST_F(SurfaceHunt, ArrangementWhoseMoveReportDestroysTheManager) {
  // The stage reports its own move at once, and the center's events run then.
  Manager->SetIsDesigning(false);
  auto* Center = new TVelDesignCenter(Form);
  auto* Inspector = new TProbeInspector(Form);
  Center->SetObjInspector(Inspector);
  Center->SetDesignManager(Manager);
  Manager->SetIsDesigning(true);
  ProcessMessages();
  TComponentList Selection(false);
  Selection.Add(Stage);
  Selection.Add(Button1);
  Selection.Add(Button2);
  TComponentList Watch(false);
  Watch.Add(Manager);
  for (int Command = 0; Command < 2; ++Command) {
    Manager->SetSelectedComps(&Selection);
    Inspector->OnRefreshValues = [&] {
      if (Watch.Count() > 0) delete Manager;
    };
    if (Command == 0) Manager->SetSelCtrlDesignAligment(asLeftOrTop, asSpaceEqual);
    if (Command == 1) Manager->SetSelCtrlDesignSize(ssToSmallest, ssCustom, -1, 30);
    EXPECT_EQ(Watch.Count(), 0) << Command;
    Inspector->OnRefreshValues = nullptr;
    Manager = new TVelDesignManager(Stage);
    Center->SetDesignManager(Manager);
    Manager->SetIsDesigning(true);
    ProcessMessages();
    Watch.Add(Manager);
  }
}

TEST_F(SurfaceHunt, CenterDestroyedByAnEventOfTheInspectorItRelaysTo) {
  Manager->SetIsDesigning(false);
  auto* Center = new TVelDesignCenter(Form);
  auto* Inspector = new TWynObjInspector(Form);
  auto* Tree = new TProbeTree(Form);
  Center->SetObjInspector(Inspector);
  Center->SetCompTreeView(Tree);
  Center->SetDesignManager(Manager);
  Manager->SetIsDesigning(true);
  ProcessMessages();
  TComponentList Watch(false);
  Watch.Add(Center);
  Inspector->OnChangeActiveComponent = [&](TObject*) { delete Center; };
  ClickAt(At(Button1, 5, 5));
  EXPECT_EQ(Watch.Count(), 0);
  EXPECT_EQ(Manager->ConsoleCenter(), nullptr);
  EXPECT_EQ(Tree->ConsoleCenter(), nullptr);
  // The surface goes on without a center.
  ClickAt(At(Button2, 5, 5));
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Button2}));
}

TEST_F(SurfaceHunt, ManagerDestroyedWhileALabelOfTheStageIsEditedInPlace) {
  // The stage's own proxy accepts the label's editing.
  auto* Label = Make<TLabel>("Label2", Stage, 300, 300, 60, 16);
  ClickAt(At(Label, 3, 3));
  Manager->StartEmbedEdit();
  ASSERT_TRUE(SizerOf(Label)->EmbedEditing());
  // Its sizers go with it, after its lists: none may reach a list then.
  delete Manager;
  Manager = nullptr;
  int Clicks = 0;
  Button1->OnClick = [&](TObject*) { ++Clicks; };
  ClickAt(At(Button1, 5, 5));
  EXPECT_EQ(Clicks, 1);
  EXPECT_TRUE(SizersOnStage().empty());
}

// ------------------------------------------------------------ an owner's notifications

/// Counts the insertions it hears of; the first one makes it destroy Victim.
class TNoisyComponent : public TComponent {
 public:
  using TComponent::TComponent;
  TComponent* Victim = nullptr;
  int Inserts = 0;
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opInsert || AComponent == this) return;
    ++Inserts;
    if (Victim) {
      TComponent* V = Victim;
      Victim = nullptr;
      delete V;
    }
  }
};

TEST_F(SurfaceHunt, AComponentFreedWhileItsOwnerTellsOfAnInsertionIsSkippedAndNoneIsToldTwice) {
  // The owner tells its components from the last to the first; one of them
  // destroys an earlier one while it is told.
  TComponent Owner(nullptr);
  auto* Victim = new TNoisyComponent(&Owner);
  auto* Teller = new TNoisyComponent(&Owner);
  auto* Last = new TNoisyComponent(&Owner);
  Teller->Victim = Victim;
  Teller->Inserts = Last->Inserts = 0;  // they heard of each other's arrival
  auto* Newcomer = new TComponent(nullptr);
  Owner.InsertComponent(Newcomer);
  EXPECT_EQ(Teller->Inserts, 1);
  EXPECT_EQ(Last->Inserts, 1);
  EXPECT_EQ(Owner.ComponentCount(), 3);
}

}  // namespace

// ------------------------------------------------------------ pasting

// A paste of two components whose first insertion (through the center's relay
// to the tree) destroys the container pasted into: the second is not read
// into what is gone. (The stage, which owns the paste, is not destroyed
// there: its own insertion is under way, and no object is freed under its
// own method.)
TEST_F(SurfaceHunt, PasteWhoseInsertionDestroysTheContainerPastedIntoStops) {
  RegisterClass(TButton::StaticClass());
  auto* Center = new TVelDesignCenter(Form);
  auto* Tree = new TProbeTree(Form);
  Center->SetCompTreeView(Tree);
  Center->SetDesignManager(Manager);
  ProcessMessages();
  // Two buttons on the clipboard, then the container selected alone.
  ClickAt(At(Button1, 5, 5));
  KeyDown(VK_SHIFT);
  ClickAt(At(Button2, 5, 5));
  KeyUp(VK_SHIFT);
  ASSERT_EQ(Center->SelCompList()->Count(), 2);
  Center->CopySelComps();
  ClickAt(At(Panel1, 150, 120));
  ASSERT_EQ(Selected(), (std::vector<TControl*>{Panel1}));
  TComponentList Watch(false);
  Watch.Add(Panel1);
  int Insertions = 0;
  Tree->OnRefresh = [&] {
    if (++Insertions == 1) delete Panel1;
  };
  Center->PasteComps();
  EXPECT_EQ(Insertions, 1) << "nothing is pasted once the container pasted into is gone";
  EXPECT_EQ(Watch.Count(), 0);
  ProcessMessages();
  // The surface goes on: the stage selects.
  ClickAt(At(Button2, 5, 5));
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Button2}));
}

// ------------------------------------------------------------ sizers

TEST_F(SurfaceHunt, ASizerFreedByAStageThatFreesItsChildControlsLeavesNoEmptyEntry) {
  // A container that frees its child controls itself (a tool bar rebuilding
  // its buttons) frees the sizers lying on it too; the list closes up.
  ClickAt(At(Button1, 5, 5));
  KeyDown(VK_SHIFT);
  ClickAt(At(Button2, 5, 5));
  KeyUp(VK_SHIFT);
  TVelSizerList* L = Manager->Sizers();
  ASSERT_EQ(L->Count(), 2);
  delete L->GetSizers(0);
  ASSERT_EQ(L->Count(), 1);
  ASSERT_NE(L->GetSizers(0), nullptr);
  EXPECT_EQ(L->GetSizers(0)->Control(), Button2);
  EXPECT_EQ(L->GetSizers(0)->SizerMode(), smSingle);
  ClickAt(At(Edit1, 5, 5));
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Edit1}));
}

// ------------------------------------------------------------ the inspector

// The center relays a new selection to the inspector, whose own event
// destroys it: the inspector's refresh stops there, and the surface goes on.
struct TInspectorEnd {
  const char* Name;
  bool OnRefresh;  // else OnChangeActiveComponent
};

class InspectorDestroyedByItsOwnEvent : public SurfaceHunt, public ::testing::WithParamInterface<TInspectorEnd> {};

TEST_P(InspectorDestroyedByItsOwnEvent, WhileTheCenterRelaysASelection) {
  Manager->SetIsDesigning(false);
  auto* Center = new TVelDesignCenter(Form);
  auto* Inspector = new TWynObjInspector(Form);
  Center->SetObjInspector(Inspector);
  Center->SetDesignManager(Manager);
  Manager->SetIsDesigning(true);
  ProcessMessages();
  TComponentList Watch(false);
  Watch.Add(Inspector);
  const auto End = [&](TObject*) { delete Inspector; };
  if (GetParam().OnRefresh)
    Inspector->OnRefresh = End;
  else
    Inspector->OnChangeActiveComponent = End;
  ClickAt(At(Button1, 5, 5));
  EXPECT_EQ(Watch.Count(), 0);
  EXPECT_EQ(Center->ObjInspector(), nullptr);
  ClickAt(At(Button2, 5, 5));
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Button2}));
}

INSTANTIATE_TEST_SUITE_P(DesignSurface, InspectorDestroyedByItsOwnEvent,
                         ::testing::Values(TInspectorEnd{"OnRefresh", true},
                                           TInspectorEnd{"OnChangeActiveComponent", false}),
                         [](const ::testing::TestParamInfo<TInspectorEnd>& Info) {
                           return std::string(Info.param.Name);
                         });

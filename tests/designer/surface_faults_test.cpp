// The design surface stays usable whatever ends an operation: in-place
// editing ended by any route, application events that stop designing or
// destroy things, a Ctrl+arrow move followed by a stray drag, reparenting a
// designed control, replacing the manager's lists, and components inserted
// while designing is switched off and on.
#include <memory>

#include "support/console_probes.h"
#include "support/surface_fixture.h"
#include "velstudio/console/design_center.h"
#include "velstudio/palette/comp_tree_view.h"
#include "velstudio/palette/palette_tool_bar.h"

using namespace vel::platform;
using namespace vel;

namespace {

class SurfaceFaults : public SurfaceFixture {
 protected:
  /// True when a click on C selects C alone, and C's own OnClick (for a
  /// button) does not run.
  bool ClickSelects(TControl* C) {
    ClickAt(At(C, 5, 5));
    return Selected() == std::vector<TControl*>{C};
  }
  /// The sizers lying on the stage (listed or not).
  std::vector<TVelSizer*> SizersOnStage() const {
    std::vector<TVelSizer*> R;
    for (int I = 0; I < Stage->ControlCount(); ++I)
      if (auto* S = dynamic_cast<TVelSizer*>(Stage->Controls(I))) R.push_back(S);
    return R;
  }
  /// A center with a palette and a tree view, attached to the manager, which
  /// designs again afterwards.
  void AttachCenter() {
    Manager->SetIsDesigning(false);
    Center = new TVelDesignCenter(Form);
    Palette = new TVelCompPalleteToolBar(Form);
    Palette->SetParent(Form);
    Palette->SetBounds(0, 560, 300, 30);
    Palette->SetClassList(&Classes);
    Center->SetCompPalleteToolBar(Palette);
    Center->SetCompTreeView(new TVelCompTreeView(Form));
    Center->SetDesignManager(Manager);
    Manager->SetIsDesigning(true);
    ProcessMessages();
  }
  TVelDesignClassList Classes;
  TVelDesignCenter* Center = nullptr;
  TVelCompPalleteToolBar* Palette = nullptr;
};

// ------------------------------------------------------------ in-place editing

struct TEditEnd {
  const char* Name;
  void (*End)(SurfaceFaults& F, TVelDesignManager* M, TPanel* Stage, TEdit* Edit, TPanel* Panel);
};

class EditingEnds : public SurfaceFaults, public ::testing::WithParamInterface<TEditEnd> {};

TEST_P(EditingEnds, AndTheStageSelectsAgain) {
  ClickAt(At(Edit1, 5, 5));
  Manager->StartEmbedEdit();
  ASSERT_TRUE(Manager->EmbedEditing());
  ASSERT_TRUE(SizerOf(Edit1)->EmbedEditing());
  GetParam().End(*this, Manager, Stage, Edit1, Panel1);
  ProcessMessages();
  EXPECT_FALSE(Manager->EmbedEditing());
  ClickAt(At(Stage, 400, 300));
  EXPECT_TRUE(StageSelected());
  EXPECT_TRUE(Selected().empty());
  int Clicks = 0;
  Button1->OnClick = [&](TObject*) { ++Clicks; };
  EXPECT_TRUE(ClickSelects(Button1));
  EXPECT_EQ(Clicks, 0);
}

INSTANTIATE_TEST_SUITE_P(
    AnyRoute, EditingEnds,
    ::testing::Values(TEditEnd{"DesigningOffAndOn",
                               [](SurfaceFaults&, TVelDesignManager* M, TPanel*, TEdit*, TPanel*) {
                                 M->SetIsDesigning(false);
                                 M->SetIsDesigning(true);
                               }},
                      TEditEnd{"StageChangedAndBack",
                               [](SurfaceFaults&, TVelDesignManager* M, TPanel* Stage, TEdit*, TPanel* Panel) {
                                 M->SetDesignStage(Panel);
                                 M->SetDesignStage(Stage);
                               }},
                      TEditEnd{"ReselectedFromOutside",
                               [](SurfaceFaults&, TVelDesignManager* M, TPanel*, TEdit*, TPanel* Panel) {
                                 TComponentList List(false);
                                 List.Add(Panel);
                                 M->SetSelectedComps(&List);
                               }},
                      TEditEnd{"EditedControlDestroyed",
                               [](SurfaceFaults&, TVelDesignManager*, TPanel*, TEdit* Edit, TPanel*) { delete Edit; }},
                      TEditEnd{"EndedAfterSelectAll",
                               [](SurfaceFaults&, TVelDesignManager* M, TPanel*, TEdit*, TPanel*) {
                                 M->SelectAllControls();
                                 M->EndEmbedEdit();
                               }}),
    [](const ::testing::TestParamInfo<TEditEnd>& Info) { return std::string(Info.param.Name); });

TEST_F(SurfaceFaults, RefusedEditingEndsWithItsSizer) {
  // A control without a proxy refuses; the manager counts the editing anyway,
  // until that selection goes.
  auto* Outside = new TButton(Form);
  Outside->SetParent(Form);
  Outside->SetBounds(530, 300, 60, 24);
  Manager->SelectControl(Outside, Point(-1, -1), csmSelect, false, true);
  Manager->StartEmbedEdit();
  ASSERT_TRUE(Manager->EmbedEditing());
  delete Outside;
  EXPECT_FALSE(Manager->EmbedEditing());
  EXPECT_TRUE(ClickSelects(Button2));
}

// ------------------------------------------------------------ application events

TEST_F(SurfaceFaults, InsertionEventThatStopsDesigningOnAPanel) {
  AttachCenter();
  ASSERT_TRUE(ArmPalette(Palette, TButton::StaticClass()));
  TComponentList Made(false);
  Manager->OnDynInsComponent = [&](TObject*, TComponent* C) {
    Made.Add(C);
    Manager->SetIsDesigning(false);  // frees Panel1's proxy, which is handling the click
  };
  int PanelMouseDowns = 0;
  Panel1->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++PanelMouseDowns; };
  ClickAt(At(Panel1, 120, 90));
  ASSERT_EQ(Made.Count(), 1);
  EXPECT_EQ(static_cast<TControl*>(Made.Items(0))->Parent(), Panel1);
  // The palette was still disarmed, nothing is selected or hooked, and the
  // consumed click never reached the panel.
  EXPECT_EQ(Palette->GetCurrClass(), nullptr);
  EXPECT_EQ(Manager->Sizers()->Count(), 0);
  EXPECT_EQ(Manager->DesignProxies()->Count(), 0);
  EXPECT_EQ(PanelMouseDowns, 0);
}

struct TInsertionEvent {
  const char* Name;
  bool AfterEvent;  // the center's AfterDynInsComponent, else the manager's OnDynInsComponent
  int Deed;         // 0: destroy the new component, 1: destroy the manager, 2: destroy the center
};

class InsertionEvents : public SurfaceFaults, public ::testing::WithParamInterface<TInsertionEvent> {};

TEST_P(InsertionEvents, MayDestroyWhatTheInsertionUses) {
  AttachCenter();
  ASSERT_TRUE(ArmPalette(Palette, TButton::StaticClass()));
  TComponentList Watch(false);
  Watch.Add(Manager);
  Watch.Add(Center);
  const TInsertionEvent P = GetParam();
  TComponentList Made(false);
  auto Deed = [&](TComponent* C) {
    Made.Add(C);
    if (P.Deed == 0) delete C;
    if (P.Deed == 1) delete Manager;
    if (P.Deed == 2) delete Center;
  };
  if (P.AfterEvent)
    Center->AfterDynInsComponent = [&](TObject*, TComponent* C) { Deed(C); };
  else
    Manager->OnDynInsComponent = [&](TObject*, TComponent* C) { Deed(C); };
  ClickAt(At(Panel1, 120, 90));
  ProcessMessages();
  EXPECT_EQ(Watch.IndexOf(Manager) >= 0, P.Deed != 1);
  EXPECT_EQ(Watch.IndexOf(Center) >= 0, P.Deed != 2);
  if (P.Deed == 0) {
    EXPECT_EQ(Made.Count(), 0);
    // Nothing holds on to the destroyed component.
    EXPECT_EQ(Manager->Sizers()->Count(), 0);
    EXPECT_EQ(Center->SelCompList()->Count(), 0);
  }
  if (P.Deed != 1) {
    // The stage still designs.
    ArmPalette(Palette, nullptr);
    EXPECT_TRUE(ClickSelects(Button2));
  }
}

INSTANTIATE_TEST_SUITE_P(DuringPaletteInsertion, InsertionEvents,
                         ::testing::Values(TInsertionEvent{"ManagerEventDestroysTheComponent", false, 0},
                                           TInsertionEvent{"ManagerEventDestroysTheManager", false, 1},
                                           TInsertionEvent{"ManagerEventDestroysTheCenter", false, 2},
                                           TInsertionEvent{"CenterEventDestroysTheComponent", true, 0},
                                           TInsertionEvent{"CenterEventDestroysTheManager", true, 1}),
                         [](const ::testing::TestParamInfo<TInsertionEvent>& Info) {
                           return std::string(Info.param.Name);
                         });

TEST_F(SurfaceFaults, StageMouseMoveEventThatStopsDesigning) {
  int PanelMoves = 0;
  Panel1->OnMouseMove = [&](TObject*, TShiftState, int, int) { ++PanelMoves; };
  Manager->OnStageMouseMove = [&](TObject*, TShiftState, int, int) { Manager->SetIsDesigning(false); };
  MoveTo(At(Panel1, 150, 100));
  EXPECT_FALSE(Manager->IsDesigning());
  EXPECT_EQ(Manager->DesignProxies()->Count(), 0);
  // The move was not consumed: the panel saw it once its proxy was gone.
  EXPECT_EQ(PanelMoves, 1);
}

TEST_F(SurfaceFaults, StageMouseMoveEventThatDestroysTheManager) {
  TComponentList Watch(false);
  Watch.Add(Manager);
  // Over the stage itself (its proxy belongs to the manager), then over a
  // panel, a control and a sizer.
  for (TPoint P : {At(Stage, 300, 300), At(Panel1, 150, 100), At(Button2, 5, 5)}) {
    ClickAt(At(Button1, 5, 5));
    Manager->OnStageMouseMove = [&](TObject*, TShiftState, int, int) { delete Manager; };
    MoveTo(P);
    EXPECT_EQ(Watch.Count(), 0);
    int Clicks = 0;
    Button2->OnClick = [&](TObject*) { ++Clicks; };
    ClickAt(At(Button2, 5, 5));
    EXPECT_EQ(Clicks, 1);
    Manager = new TVelDesignManager(Stage);
    Manager->SetIsDesigning(true);
    Watch.Add(Manager);
  }
}

TEST_F(SurfaceFaults, QueuedReleaseOfTheFormWhileSelecting) {
  AttachCenter();
  TComponentList Watch(false);
  Watch.Add(Form);
  Watch.Add(Manager);
  // The center hears of the selection before the manager lets queued
  // messages run; the release is queued behind the click's messages.
  Center->OnCompsChange = [&](TObject*) {
    if (Watch.Count() == 2) Form->Release();
  };
  PressAt(At(Button1, 5, 5));
  EXPECT_EQ(Watch.Count(), 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

// ------------------------------------------------------------ Ctrl+arrow

TEST_F(SurfaceFaults, CtrlArrowLeavesNoMoveSenderBehind) {
  ClickAt(At(Button1, 5, 5));
  KeyDown(VK_SHIFT);
  ClickAt(At(Button2, 5, 5));
  KeyUp(VK_SHIFT);
  Stroke(VK_RIGHT, VK_CONTROL);
  ASSERT_EQ(Button1->Left(), 11);
  ASSERT_EQ(Button2->Left(), 121);
  for (TControl* C : Selected()) EXPECT_FALSE(SizerOf(C)->IsMoveSender()) << C->Name();
  // A press outside the stage whose handler gives up the mouse, dragged over
  // a sizer and released there, moves nothing.
  Form->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { ReleaseCapture(); };
  PressAt(Point(5, 440));
  ASSERT_EQ(GetCapture(), nullptr);
  MoveTo(At(Button1, 40, 12));
  MoveTo(At(Button1, 44, 14));
  ReleaseAt(At(Button1, 44, 14));
  EXPECT_EQ(Button1->BoundsRect(), (TRect{11, 10, 91, 34}));
  EXPECT_EQ(Button2->BoundsRect(), (TRect{121, 10, 201, 34}));
}

// ------------------------------------------------------------ reparenting

struct TReparent {
  const char* Name;
  bool IntoPanel;  // Button1 into Panel1, else Inner out of Panel1 onto the stage
};

class Reparenting : public SurfaceFaults, public ::testing::WithParamInterface<TReparent> {};

TEST_P(Reparenting, KeepsTheWindowAndItsHook) {
  TWinControl* Moved = GetParam().IntoPanel ? static_cast<TWinControl*>(Button1) : Inner;
  TWinControl* NewParent = GetParam().IntoPanel ? static_cast<TWinControl*>(Panel1) : Stage;
  const HWND Before = Moved->Handle();
  const LONG_PTR Proc = GetWindowLong(Before, GWL_WNDPROC);
  Moved->SetParent(NewParent);
  Moved->SetBounds(120, 100, 60, 24);
  ProcessMessages();
  EXPECT_EQ(Moved->Handle(), Before);
  EXPECT_EQ(GetWindowLong(Before, GWL_WNDPROC), Proc);
  EXPECT_EQ(GetParent(Before), NewParent->Handle());
  int Clicks = 0;
  if (auto* B = dynamic_cast<TButton*>(Moved)) B->OnClick = [&](TObject*) { ++Clicks; };
  EXPECT_TRUE(ClickSelects(Moved));
  EXPECT_EQ(Clicks, 0);
  ProcessMessages();
  std::unique_ptr<TBitmap> Image(Form->GetFormImage());
  SavePng(Image.get(), std::string("reparented_") + GetParam().Name + ".png");
  // Dragged in its new parent, it lands where the sizer was dropped.
  const TPoint From = At(Moved, 20, 10);
  Drag(From, Point(From.X + 6, From.Y + 4), 2);
  EXPECT_EQ(Moved->BoundsRect(), (TRect{126, 104, 186, 128}));
  EXPECT_EQ(Moved->Parent(), NewParent);
}

INSTANTIATE_TEST_SUITE_P(DesignedControl, Reparenting,
                         ::testing::Values(TReparent{"IntoAPanel", true}, TReparent{"OutOfAPanel", false}),
                         [](const ::testing::TestParamInfo<TReparent>& Info) { return std::string(Info.param.Name); });

TEST_F(SurfaceFaults, ReparentingIntoAChildFailsWithoutLosingTheControl) {
  const HWND Before = Panel1->Handle();
  EXPECT_THROW(Panel1->SetParent(Inner), EInvalidOperation);
  EXPECT_EQ(Panel1->Parent(), Stage);
  EXPECT_EQ(Panel1->Handle(), Before);
  EXPECT_TRUE(ClickSelects(Panel1));
}

// ------------------------------------------------------------ flipping

TEST_F(SurfaceFaults, FlippingAllLevelsMirrorsASelectedContainerOnce) {
  // The selected panel's sizer is a child window of the stage too: the
  // stage's flip reaches it, and it must not flip the panel a second time.
  const int PW = Panel1->ClientWidth();
  ClickAt(At(Panel1, 150, 100));
  ASSERT_EQ(Selected(), (std::vector<TControl*>{Panel1}));
  Manager->FlipChildren(fcAll);
  EXPECT_EQ(Inner->Left(), PW - 10 - 60);
  EXPECT_EQ(Label1->Left(), PW - 100 - Label1->Width());

  // A selected control that holds the stage: its sizer lies in the stage,
  // which it holds itself.
  Manager->SetDesignStage(Panel1);
  Manager->SelectControl(Stage, Point(-1, -1), csmSelect, false, true);
  ASSERT_EQ(Selected(), (std::vector<TControl*>{Stage}));
  const int InnerLeft = Inner->Left();
  Manager->FlipChildren(fcAll);
  EXPECT_EQ(Inner->Left(), PW - InnerLeft - 60);
}

// ------------------------------------------------------------ replacing the lists

TEST_F(SurfaceFaults, ReplacingTheProxiesUnhooksAndFreesTheOldOnes) {
  TVelDesignWndProcProxyList None;
  Manager->SetDesignProxies(&None);
  EXPECT_EQ(Manager->DesignProxies()->Count(), 0);
  int Clicks = 0;
  Button1->OnClick = [&](TObject*) { ++Clicks; };
  ClickAt(At(Button1, 5, 5));
  EXPECT_EQ(Clicks, 1) << "Button1 is no longer hooked";
  EXPECT_TRUE(Selected().empty());

  // The manager makes proxies of its own for the controls of the given ones.
  TList Given;
  TVelDesignWndProcProxy Foreign(nullptr);
  Given.Add(&Foreign);
  Manager->SetDesignProxies(&Given);
  EXPECT_EQ(Manager->DesignProxies()->Count(), 0) << "an unbound proxy names no control";
  {
    TVelDesignWndProcProxyList Source;
    Source.AddControl(Button1, true);
    Source.AddControl(Button2, true);
    Source.GetProxies(0)->SetEnbaled(false);  // lets everything through to the manager's
    Source.GetProxies(1)->SetEnbaled(false);
    Manager->SetDesignProxies(&Source);
    ASSERT_EQ(Manager->DesignProxies()->Count(), 2);
    EXPECT_NE(Manager->DesignProxies()->GetProxies(0), Source.GetProxies(0));
    EXPECT_TRUE(ClickSelects(Button2));
    // Hooks go in the reverse order of their installation.
    Manager->SetDesignProxies(&None);
    Source.ClearProxies();
  }
  ClickAt(At(Button1, 5, 5));
  EXPECT_EQ(Clicks, 2);
}

TEST_F(SurfaceFaults, ReplacingTheSizersFreesTheOldOnesAndCopiesTheSelection) {
  ClickAt(At(Button1, 5, 5));
  ASSERT_EQ(SizersOnStage().size(), 1u);
  {
    TVelSizerList Source;
    Source.AddControl(Button2, nullptr, true);
    Source.AddControl(Edit1, nullptr, true);
    Manager->SetSizers(&Source);
    EXPECT_EQ(Selected(), (std::vector<TControl*>{Button2, Edit1}));
    for (TControl* C : Selected()) {
      EXPECT_EQ(SizerOf(C)->SizerList(), Manager->Sizers());
      EXPECT_EQ(SizerOf(C)->Owner(), Manager);
    }
    // Button1's sizer is gone; the source keeps its own two.
    EXPECT_EQ(SizersOnStage().size(), 4u);
  }
  EXPECT_EQ(SizersOnStage().size(), 2u);
  EXPECT_EQ(Selected(), (std::vector<TControl*>{Button2, Edit1}));
  Manager->RefreshSizers();
  const TPoint From = At(Button2, 20, 10);
  Drag(From, Point(From.X + 4, From.Y + 2), 2);
  EXPECT_EQ(Button2->BoundsRect(), (TRect{124, 12, 204, 36}));
  EXPECT_EQ(Edit1->BoundsRect(), (TRect{254, 12, 354, 36}));
}

// ------------------------------------------------------------ delayed naming

TEST_F(SurfaceFaults, InsertionsQueuedBeforeDesigningStopsAreDropped) {
  AttachCenter();
  ClickAt(At(Button1, 5, 5));
  auto* Late = new TButton(Stage);  // announced from its constructor: taken in by a posted message
  Late->SetParent(Stage);
  Late->SetBounds(300, 300, 60, 24);
  Manager->SetIsDesigning(false);
  Manager->SetIsDesigning(true);
  Manager->SetDirty(false);
  ProcessMessages();
  // The restart hooked it with the rest; the old insertion is not reported again.
  EXPECT_GE(Manager->DesignProxies()->GetControlIndex(Late), 0);
  EXPECT_EQ(Center->SelCompList()->Count(), 1);
  EXPECT_EQ(Center->SelCompList()->Items(0), Stage);
  EXPECT_FALSE(Manager->Dirty());
  EXPECT_EQ(Late->Name(), "");

  // Stopped and not restarted: the next insertion reports only itself.
  auto* Dropped = new TButton(Stage);
  Dropped->SetParent(Stage);
  Manager->SetIsDesigning(false);
  ProcessMessages();
  Manager->SetIsDesigning(true);
  auto* Next = new TButton(Stage);
  Next->SetParent(Stage);
  ProcessMessages();
  EXPECT_EQ(Dropped->Name(), "");
  EXPECT_EQ(Next->Name(), "Button3");
  EXPECT_EQ(Center->SelCompList()->Count(), 1);
  EXPECT_EQ(Center->SelCompList()->Items(0), Next);
}

TEST_F(SurfaceFaults, WindowedComponentWithoutAParentIsTakenInWithoutAnError) {
  std::vector<std::string> Errors;
  Application()->OnException = [&](TObject*, const Exception& E) { Errors.push_back(E.Message()); };
  auto* Loose = new TButton(Stage);
  ProcessMessages();
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_EQ(Loose->Name(), "Button3");
  EXPECT_FALSE(Loose->HandleAllocated());
  EXPECT_TRUE(Manager->Dirty());
  // Designing restarts without an error too.
  Manager->SetIsDesigning(false);
  Manager->SetIsDesigning(true);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  // Once it has a window, the mouse reaching the stage hooks it.
  Loose->SetParent(Stage);
  Loose->SetBounds(300, 300, 60, 24);
  MoveTo(At(Stage, 290, 290));
  int Clicks = 0;
  Loose->OnClick = [&](TObject*) { ++Clicks; };
  EXPECT_TRUE(ClickSelects(Loose));
  EXPECT_EQ(Clicks, 0);
  Application()->OnException = nullptr;
}

}  // namespace

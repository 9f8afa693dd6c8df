// Snapping to the grid and to alignment guides through real input: mouse
// drags, handle drags through the window system's move-and-size loop, Ctrl
// and the arrow keys, Alt held to suspend it; the guide lines as painted; the
// manager's settings in the object inspector.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/inspector_fixture.h"
#include "support/surface_fixture.h"
#include "velstudio/platform/backend/headless.h"
#include "velstudio/platform/rtl/typinfo.h"

using namespace vel::platform;
using namespace vel;

namespace {

// Well apart from the last press, so that the next press makes no double click.
void Later() { UseHeadlessBackend().AdvanceTime(5000); }

// ------------------------------------------------------------ the grid

class GridSnapping : public SurfaceFixture {
 protected:
  void SetUp() override {
    SurfaceFixture::SetUp();
    // Different sizes on the two axes, so that a mix-up shows.
    Manager->SetGridSizeX(10);
    Manager->SetGridSizeY(6);
  }
  /// Drags C by (DX, DY) from a point inside it that is no handle.
  void DragBy(TControl* C, int DX, int DY, int Steps = 4) {
    Later();
    const TPoint From = At(C, 20, 8);
    Drag(From, Point(From.X + DX, From.Y + DY), Steps);
  }
  /// Selects Button1 alone and drags its handle Index by (DX, DY).
  void DragHandle(int Index, int DX, int DY) {
    Later();
    ClickAt(At(Button1, 40, 12));
    TVelSizer* S = SizerOf(Button1);
    ASSERT_NE(S, nullptr);
    const TRect H = S->PaintRect(Index);
    const TPoint From = At(S, (H.Left + H.Right) / 2, (H.Top + H.Bottom) / 2);
    Drag(From, Point(From.X + DX, From.Y + DY), 3);
  }
};

TEST_F(GridSnapping, IsOffByDefault) {
  EXPECT_FALSE(Manager->SnapToGrid());
  EXPECT_FALSE(Manager->AlignmentGuides());
  DragBy(Button1, 13, 7);
  EXPECT_EQ(Button1->BoundsRect(), (TRect{23, 17, 103, 41}));
}

TEST_F(GridSnapping, MouseDragsLandOnTheGrid) {
  const struct {
    const char* Name;
    bool Snap, Alt;
    int DX, DY, Steps;
    TPoint Expected;
  } Cases[] = {
      {"snapping off follows the mouse", false, false, 13, 7, 4, {23, 17}},
      {"to the nearest grid point", true, false, 13, 7, 4, {20, 18}},
      {"nearest point back and down", true, false, -3, 1, 2, {10, 12}},
      {"a drag of many small steps", true, false, 27, 14, 9, {40, 24}},
      {"Alt held suspends it", true, true, 13, 7, 4, {23, 17}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Button1->SetBounds(10, 10, 80, 24);
    Manager->SetSnapToGrid(C.Snap);
    if (C.Alt) KeyDown(VK_MENU);
    DragBy(Button1, C.DX, C.DY, C.Steps);
    if (C.Alt) KeyUp(VK_MENU);
    ProcessMessages();
    EXPECT_EQ(Button1->BoundsRect().TopLeft(), C.Expected);
    EXPECT_EQ(Button1->Width(), 80);
    EXPECT_EQ(Button1->Height(), 24);
    // The sizer lies around the control again.
    EXPECT_EQ(SizerOf(Button1)->BoundsRect().TopLeft(), Point(C.Expected.X - 2, C.Expected.Y - 2));
  }
}

TEST_F(GridSnapping, AltPressedHalfwayLetsTheControlCatchUpWithTheMouse) {
  Manager->SetSnapToGrid(true);
  const TPoint From = At(Button1, 20, 8);
  Drag(From, Point(From.X + 13, From.Y + 7), 2, [&] {
    EXPECT_EQ(SizerOf(Button1)->BoundsRect().TopLeft(), Point(18, 16));
    KeyDown(VK_MENU);
    InjectMouseMove(Form->Handle(), Point(From.X + 14, From.Y + 7));
    ProcessMessages();
    // Off the grid, exactly where the mouse has taken it.
    EXPECT_EQ(SizerOf(Button1)->BoundsRect().TopLeft(), Point(22, 15));
    KeyUp(VK_MENU);
    InjectMouseMove(Form->Handle(), Point(From.X + 13, From.Y + 7));
    ProcessMessages();
  });
  // The last step came without Alt: snapped again.
  EXPECT_EQ(Button1->BoundsRect().TopLeft(), Point(20, 18));
}

TEST_F(GridSnapping, TheWholeSelectionKeepsItsShape) {
  Manager->SetSnapToGrid(true);
  Button2->SetLeft(123);
  ClickAt(At(Button1, 5, 5));
  KeyDown(VK_SHIFT);
  ClickAt(At(Button2, 5, 5));
  KeyUp(VK_SHIFT);
  ProcessMessages();
  ASSERT_EQ(Selected(), (std::vector<TControl*>{Button1, Button2}));
  // The dragged control lands on the grid; the other keeps its distance.
  const TPoint From = At(Button2, 20, 8);
  Drag(From, Point(From.X + 13, From.Y + 7), 3);
  EXPECT_EQ(Button2->BoundsRect().TopLeft(), Point(140, 18));
  EXPECT_EQ(Button1->BoundsRect().TopLeft(), Point(27, 18));
}

TEST_F(GridSnapping, NestedControlsSnapInTheirParentsCoordinates) {
  Manager->SetSnapToGrid(true);
  DragBy(Inner, 13, 7);
  EXPECT_EQ(Inner->Parent(), Panel1);
  EXPECT_EQ(Inner->BoundsRect().TopLeft(), Point(20, 18));
}

TEST_F(GridSnapping, HandleDragsPutTheMovedEdgesOnTheGrid) {
  const struct {
    const char* Name;
    bool Snap, Alt;
    int Handle, DX, DY;
    TRect Expected;
  } Cases[] = {
      {"snapping off follows the mouse", false, false, 5, 13, 5, {10, 10, 103, 39}},
      {"bottom-right", true, false, 5, 13, 5, {10, 10, 100, 42}},
      {"top-left", true, false, 1, -5, 3, {10, 12, 90, 34}},
      {"right only", true, false, 4, 13, 5, {10, 10, 100, 34}},
      {"Alt held suspends it", true, true, 5, 13, 5, {10, 10, 103, 39}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Button1->SetBounds(10, 10, 80, 24);
    Manager->SetSnapToGrid(C.Snap);
    if (C.Alt) KeyDown(VK_MENU);
    DragHandle(C.Handle, C.DX, C.DY);
    if (C.Alt) KeyUp(VK_MENU);
    ProcessMessages();
    EXPECT_EQ(Button1->BoundsRect(), C.Expected);
  }
}

TEST_F(GridSnapping, AnEdgeNeverSnapsPastTheOppositeOne) {
  Manager->SetSnapToGrid(true);
  Manager->SetGridSizeX(100);
  Button1->SetBounds(10, 10, 30, 24);
  ClickAt(At(Button1, 15, 12));
  // The right edge dragged to 38: the nearest grid line (0) lies left of the left edge.
  TVelSizer* S = SizerOf(Button1);
  const TRect H = S->PaintRect(4);
  const TPoint From = At(S, (H.Left + H.Right) / 2, (H.Top + H.Bottom) / 2);
  Drag(From, Point(From.X - 2, From.Y), 2);
  EXPECT_EQ(Button1->BoundsRect(), (TRect{10, 10, 38, 34}));
}

TEST_F(GridSnapping, CtrlArrowMovesToTheNextGridLine) {
  ClickAt(At(Button1, 40, 12));
  const struct {
    UINT Vk;
    bool Alt;
    TPoint Expected;
  } Steps[] = {
      {VK_RIGHT, false, {20, 10}}, {VK_RIGHT, false, {30, 10}}, {VK_LEFT, false, {20, 10}},
      {VK_DOWN, false, {20, 12}},  {VK_UP, false, {20, 6}},     {VK_RIGHT, true, {21, 6}},
      {VK_RIGHT, false, {30, 6}},  {VK_UP, true, {30, 5}},      {VK_UP, false, {30, 0}},
  };
  Manager->SetSnapToGrid(true);
  for (const auto& S : Steps) {
    if (S.Alt) KeyDown(VK_MENU);
    Stroke(S.Vk, VK_CONTROL);
    if (S.Alt) KeyUp(VK_MENU);
    ProcessMessages();
    EXPECT_EQ(Button1->BoundsRect().TopLeft(), S.Expected) << "after key " << S.Vk << (S.Alt ? " with Alt" : "");
  }
  // Snapping off: one pixel again.
  Manager->SetSnapToGrid(false);
  Stroke(VK_RIGHT, VK_CONTROL);
  EXPECT_EQ(Button1->Left(), 31);
}

// ------------------------------------------------------------ alignment guides

/// Beside the fixture's controls (whose lines lie left of x = 360 and above
/// y = 215), three controls of the stage in free space:
///   RefA (380, 240, 30, 20), RefB (386, 360, 50, 20) and Probe (440, 300, 40, 20).
class Guides : public SurfaceFixture {
 protected:
  TButton* RefA = nullptr;
  TButton* RefB = nullptr;
  TButton* Probe = nullptr;

  void SetUp() override {
    SurfaceFixture::SetUp();
    RefA = Make<TButton>("RefA", Stage, 380, 240, 30, 20);
    RefB = Make<TButton>("RefB", Stage, 386, 360, 50, 20);
    Probe = Make<TButton>("Probe", Stage, 440, 300, 40, 20);
    ProcessMessages();
  }
  std::vector<TVelGuide> Shown() const { return Manager->Snapper()->Guides(); }
  /// The guide line windows on the stage.
  int GuideWindows() const {
    int N = 0;
    for (int I = 0; I < Stage->ControlCount(); ++I)
      if (dynamic_cast<TVelGuideLine*>(Stage->Controls(I))) ++N;
    return N;
  }
  /// The pixels of the guide colour in the form's image.
  int GuidePixels(TBitmap* Image) const {
    int N = 0;
    for (int Y = 0; Y < Image->Height(); ++Y)
      for (int X = 0; X < Image->Width(); ++X)
        if (PixelOf(Image, X, Y) == TVelSnapper::GuideColor) ++N;
    return N;
  }
  /// Drags Probe by (DX, DY); WhileHeld runs before the release.
  void DragProbe(int DX, int DY, const std::function<void()>& WhileHeld = nullptr) {
    Later();
    const TPoint From = At(Probe, 8, 6);
    Drag(From, Point(From.X + DX, From.Y + DY), 4, WhileHeld);
  }
};

TEST_F(Guides, EdgesAndCentresSnapToTheNearestCandidateAndShowGuides) {
  Manager->SetAlignmentGuides(true);
  const struct {
    const char* Name;
    int DX, DY;
    TPoint Expected;
    std::vector<TVelGuide> Guides;
  } Cases[] = {
      // Left at 384: RefA's left (380) is 4 away, RefB's left (386) 2.
      {"the nearer of two left edges", -56, 0, {386, 300}, {{true, 386, 300, 379}}},
      // Left at 382: now RefA's is the nearer.
      {"the other one when it is nearer", -58, 0, {380, 300}, {{true, 380, 240, 319}}},
      // Left at 377 is 3 from RefA's left, the centre (397) 2 from RefA's centre.
      {"a centre line nearer than an edge", -63, 0, {375, 300}, {{true, 395, 240, 319}}},
      // Left at 408: 2 from RefA's right edge, 3 from RefB's centre (411).
      {"a left edge to a right edge", -32, 0, {410, 300}, {{true, 410, 240, 319}}},
      // Top at 263: 3 below RefA's bottom.
      {"both axes at once", -58, -37, {380, 260}, {{true, 380, 240, 279}, {false, 260, 380, 419}}},
      {"nothing within reach", 20, 9, {460, 309}, {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Probe->SetBounds(440, 300, 40, 20);
    std::vector<TVelGuide> Held;
    int Windows = -1;
    DragProbe(C.DX, C.DY, [&] {
      Held = Shown();
      Windows = GuideWindows();
    });
    EXPECT_EQ(Probe->BoundsRect().TopLeft(), C.Expected);
    EXPECT_EQ(Held, C.Guides);
    EXPECT_EQ(Windows, int(C.Guides.size()));
    // Released: the guides are gone.
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(GuideWindows(), 0);
  }
}

TEST_F(Guides, AreDrawnOverTheControlsWhileTheButtonIsHeld) {
  Manager->SetAlignmentGuides(true);
  Manager->SetDisplayGrid(true);
  Manager->SetGridSizeX(10);
  Manager->SetGridSizeY(10);
  ProcessMessages();
  int During = 0;
  TColor OnRefA = clNone, OnRefB = clNone;
  DragProbe(-58, -37, [&] {
    std::unique_ptr<TBitmap> Image(Form->GetFormImage());
    SavePng(Image.get(), "guides_drag.png");
    // The part around the guides, four times as large, to look at.
    const TPoint Corner = At(Stage, 360, 230);
    TBitmap Zoom;
    Zoom.SetWidth(4 * 110);
    Zoom.SetHeight(4 * 170);
    Zoom.Canvas()->CopyRect(TRect{0, 0, 4 * 110, 4 * 170}, Image->Canvas(),
                            TRect{Corner.X, Corner.Y, Corner.X + 110, Corner.Y + 170});
    SavePng(&Zoom, "guides_drag_zoom.png");
    During = GuidePixels(Image.get());
    // The vertical guide at x = 380 runs over RefA (240..259) down to the probe.
    const TPoint A = At(Stage, 380, 250);
    OnRefA = PixelOf(Image.get(), A.X, A.Y);
    // Nothing lies on RefB's left edge.
    const TPoint B = At(Stage, 386, 370);
    OnRefB = PixelOf(Image.get(), B.X, B.Y);
  });
  EXPECT_EQ(OnRefA, TVelSnapper::GuideColor);
  EXPECT_NE(OnRefB, TVelSnapper::GuideColor);
  // Two lines of 40 pixels, crossing at (380, 260).
  EXPECT_EQ(During, 40 + 40 - 1);
  std::unique_ptr<TBitmap> After(Form->GetFormImage());
  SavePng(After.get(), "guides_released.png");
  EXPECT_EQ(GuidePixels(After.get()), 0);
}

TEST_F(Guides, NothingIsShownOrSnappedWhenOff) {
  int Pixels = -1, Windows = -1;
  std::vector<TVelGuide> Held{{true, 0, 0, 0}};
  DragProbe(-58, -37, [&] {
    std::unique_ptr<TBitmap> Image(Form->GetFormImage());
    Pixels = GuidePixels(Image.get());
    Windows = GuideWindows();
    Held = Shown();
  });
  EXPECT_EQ(Probe->BoundsRect().TopLeft(), Point(382, 263));
  EXPECT_EQ(Pixels, 0);
  EXPECT_EQ(Windows, 0);
  EXPECT_TRUE(Held.empty());
}

TEST_F(Guides, AltHeldSuspendsThem) {
  Manager->SetAlignmentGuides(true);
  KeyDown(VK_MENU);
  int Windows = -1;
  DragProbe(-58, -37, [&] { Windows = GuideWindows(); });
  KeyUp(VK_MENU);
  EXPECT_EQ(Probe->BoundsRect().TopLeft(), Point(382, 263));
  EXPECT_EQ(Windows, 0);
}

TEST_F(Guides, SwitchedOffMidwayGoAndTheControlCatchesUp) {
  Manager->SetAlignmentGuides(true);
  const TPoint From = At(Probe, 8, 6);
  int Before = -1, After = -1;
  // Left at 384 snaps to 386; once switched off, the next step lands where the mouse says.
  Drag(From, Point(From.X - 56, From.Y), 2, [&] {
    Before = GuideWindows();
    Manager->SetAlignmentGuides(false);
    InjectMouseMove(Form->Handle(), Point(From.X - 57, From.Y));
    ProcessMessages();
    After = GuideWindows();
  });
  EXPECT_EQ(Before, 1);
  EXPECT_EQ(After, 0);
  EXPECT_EQ(Probe->BoundsRect().TopLeft(), Point(383, 300));
}

TEST_F(Guides, WinOverTheGridOnTheirAxisOnly) {
  Manager->SetAlignmentGuides(true);
  Manager->SetSnapToGrid(true);
  Manager->SetGridSizeX(10);
  Manager->SetGridSizeY(6);
  // Left at 384: to RefB's left edge (386), not to the grid (380); top at 305: to the grid (306).
  DragProbe(-56, 5);
  EXPECT_EQ(Probe->BoundsRect().TopLeft(), Point(386, 306));
}

TEST_F(Guides, TheSelectionsOuterEdgesCount) {
  Manager->SetAlignmentGuides(true);
  auto* Probe2 = Make<TButton>("Probe2", Stage, 440, 330, 60, 10);
  ProcessMessages();
  ClickAt(At(Probe, 5, 5));
  KeyDown(VK_SHIFT);
  ClickAt(At(Probe2, 5, 5));
  KeyUp(VK_SHIFT);
  ProcessMessages();
  ASSERT_EQ(Selected(), (std::vector<TControl*>{Probe, Probe2}));
  // The selection spans 440..500 and 300..340. After a step of -66 its right
  // edge (Probe2's) lies 2 from RefB's right (436); the dragged Probe's own
  // centre (394) and right edge (414) would have met other lines.
  std::vector<TVelGuide> Held;
  DragProbe(-66, 0, [&] { Held = Shown(); });
  EXPECT_EQ(Probe->Left(), 376);
  EXPECT_EQ(Probe2->Left(), 376);
  EXPECT_EQ(Held, (std::vector<TVelGuide>{{true, 436, 300, 379}}));
}

TEST_F(Guides, HandleDragsSnapTheMovedEdge) {
  Manager->SetAlignmentGuides(true);
  ClickAt(At(Probe, 20, 10));
  TVelSizer* S = SizerOf(Probe);
  ASSERT_NE(S, nullptr);
  // The left handle to 408: 2 from RefA's right edge (410), 3 from RefB's centre.
  const TRect H = S->PaintRect(8);
  const TPoint From = At(S, (H.Left + H.Right) / 2, (H.Top + H.Bottom) / 2);
  std::vector<TVelGuide> Held;
  Drag(From, Point(From.X - 32, From.Y), 3, [&] { Held = Shown(); });
  EXPECT_EQ(Probe->BoundsRect(), (TRect{410, 300, 480, 320}));
  EXPECT_EQ(Held, (std::vector<TVelGuide>{{true, 410, 240, 319}}));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(Guides, NestedControlsMeetTheirSiblingsWithGuidesOnTheStage) {
  Manager->SetAlignmentGuides(true);
  // Inner (10, 10, 40, 24) in Panel1, beside Label1 (100, 20, 60, 16): its
  // left edge dragged to 98 meets Label1's left.
  Inner->SetWidth(40);
  const TPoint From = At(Inner, 20, 8);
  std::vector<TVelGuide> Held;
  Drag(From, Point(From.X + 88, From.Y + 50), 4, [&] { Held = Shown(); });
  EXPECT_EQ(Inner->BoundsRect().TopLeft(), Point(100, 60));
  // The guide is shown in the stage's coordinates.
  const TPoint Origin = Stage->ScreenToClient(Panel1->ClientToScreen(Point(0, 0)));
  EXPECT_EQ(Held, (std::vector<TVelGuide>{{true, 100 + Origin.X, 20 + Origin.Y, 83 + Origin.Y}}));
}

TEST_F(Guides, EndWhenTheDraggedSizerGoesMidway) {
  Manager->SetAlignmentGuides(true);
  int Windows = -1;
  DragProbe(-56, 0, [&] {
    Windows = GuideWindows();
    Manager->SetIsDesigning(false);
    ProcessMessages();
  });
  EXPECT_EQ(Windows, 1);
  EXPECT_EQ(GuideWindows(), 0);
  EXPECT_TRUE(Shown().empty());
}

// ------------------------------------------------------------ published settings

class SnappingSettings : public InspectorFixture {};

TEST_F(SnappingSettings, ArePublishedAndShownByTheInspector) {
  auto* M = new TVelDesignManager(Stage);
  M->SetName("Manager");
  std::vector<std::string> Published;
  for (PPropInfo P : GetPropList(M->ClassInfo())) Published.push_back(P->Name);
  for (const char* Name : {"DisplayGrid", "GridSizeX", "GridSizeY", "SnapToGrid", "AlignmentGuides"})
    EXPECT_NE(std::find(Published.begin(), Published.end(), Name), Published.end()) << Name;
  Inspect({M});
  EXPECT_EQ(ValueOf("SnapToGrid"), "False");
  EXPECT_EQ(ValueOf("AlignmentGuides"), "False");
  EXPECT_EQ(ValueOf("GridSizeX"), "4");
  PickValue("SnapToGrid", "True");
  PickValue("AlignmentGuides", "True");
  TypeValue("GridSizeX", U"12");
  EXPECT_TRUE(M->SnapToGrid());
  EXPECT_TRUE(M->AlignmentGuides());
  EXPECT_EQ(M->GetGridSizeX(), 12);
  EXPECT_TRUE(Errors.empty());
}

}  // namespace

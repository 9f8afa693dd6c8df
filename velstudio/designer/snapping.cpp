// TVelGuideLine and TVelSnapper.
#include "velstudio/designer/snapping.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "velstudio/designer/manager.h"
#include "velstudio/designer/sizer.h"

namespace vel {

using namespace vel::platform;

VEL_IMPLEMENT_CLASS(TVelGuideLine, "VelDesigner");
VEL_IMPLEMENT_CLASS(TVelSnapper, "VelDesigner");

namespace {

// Floor division: C++ truncates toward zero, so one is taken off when a remainder is left and the
// signs differ, e.g. FloorDiv(-3, 2) is -1 - 1 = -2 and FloorDiv(3, 2) stays 1.
int FloorDiv(int A, int B) { return A / B - ((A % B != 0) && ((A < 0) != (B < 0)) ? 1 : 0); }

// The distance from V to the nearest multiple of Size.
int GridDelta(int V, int Size) {
  // A grid size below one never snaps, which also keeps the division from a zero size.
  if (Size < 1) return 0;
  // Rounds V to the nearest multiple, halves upward: with Size 8, V 13 gives FloorDiv(17, 8) * 8 -
  // 13 = +3 and V 11 gives 8 - 11 = -3.
  return FloorDiv(V + Size / 2, Size) * Size - V;
}

// The midpoint rounded down, also for negatives: Centre(-3, 0) is -2.
int Centre(int A, int B) { return FloorDiv(A + B, 2); }

// A negative By shrinks the rectangle.
TRect Grown(TRect R, int By) {
  R.Left -= By;
  R.Top -= By;
  R.Right += By;
  R.Bottom += By;
  return R;
}

TRect Offset(TRect R, int DX, int DY) {
  R.Left += DX;
  R.Right += DX;
  R.Top += DY;
  R.Bottom += DY;
  return R;
}

}  // namespace

// ============================================================ TVelGuideLine

TVelGuideLine::TVelGuideLine(TComponent* AOwner) : TCustomControl(AOwner) {
  IncludeComponentStyle(csTransient);
  TControlStyle Style = ControlStyle();
  // Opaque, as Paint fills the whole client rectangle itself.
  Style.Include(csOpaque);
  SetControlStyle(Style);
}

void TVelGuideLine::Paint() {
  TCanvas* C = Canvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(TVelSnapper::GuideColor);
  C->FillRect(ClientRect());
}

// Lets mouse messages pass to the window beneath, so a guide never catches a click meant for a
// sizer or control under it.
void TVelGuideLine::WMNCHitTest(TMessage& Message) { Message.Result = HTTRANSPARENT; }

// ============================================================ TVelSnapper

TVelSnapper::TVelSnapper(TVelDesignManager* Manager)
    : TComponent(nullptr), FManager(Manager), FLines(std::make_unique<TComponentList>(false)) {}

// Unregisters from the sender so it does not notify this snapper after it is gone.
TVelSnapper::~TVelSnapper() {
  if (FSender) FSender->RemoveFreeNotification(this);
  ClearGuides();
}

bool TVelSnapper::Active() const { return FManager && (FManager->SnapToGrid() || FManager->AlignmentGuides()); }

void TVelSnapper::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // When the dragged sizer is freed, the session and its guides end with it.
  if (Operation == opRemove && AComponent && AComponent == FSender) {
    FSender = nullptr;
    ClearGuides();
  }
}

// Takes off the sizer's two-pixel margin and moves from the sizer's parent into the control's
// parent coordinates: sizer (48,28,102,82) with origin (10,10) gives (40,20,90,70).
TRect TVelSnapper::ControlRectOf(const TRect& SizerBounds) const {
  return Offset(Grown(SizerBounds, -2), -FOrigin.X, -FOrigin.Y);
}

void TVelSnapper::Begin(TVelSizer* Sender) {
  // Repeated calls for the same sender keep the session, so its selection offsets and candidates
  // are worked out once per drag.
  if (FSender == Sender) return;
  if (FSender) FSender->RemoveFreeNotification(this);
  FSender = nullptr;
  ClearGuides();
  FResidue = TPoint{0, 0};
  FCandidates.clear();
  FXLines.clear();
  FYLines.clear();
  FSelectionOffsets = TRect{0, 0, 0, 0};
  FOrigin = TPoint{0, 0};
  FSender = Sender;
  Sender->FreeNotification(this);
  TControl* C = Sender->Control();
  TWinControl* Parent = C ? C->Parent() : nullptr;
  TWinControl* Surface = Sender->Parent();
  // Without a parent or surface the origin stays zero and no candidates are gathered.
  if (!Parent || !Surface) return;
  // The control parent's client origin in the coordinates of the surface the sizers sit on.
  FOrigin = Surface->ScreenToClient(Parent->ClientToScreen(TPoint{0, 0}));

  // The selection moves as one: its bounds keep their place around the sender.
  const TRect Own = ControlRectOf(Sender->BoundsRect());
  TRect All = Own;
  TVelSizerList* List = FManager->Sizers();
  for (int I = 0; I < List->Count(); ++I) {
    TVelSizer* S = List->GetSizers(I);
    if (!S || !S->Control() || S->Parent() != Surface) continue;
    const TRect R = ControlRectOf(S->BoundsRect());
    All.Left = std::min(All.Left, R.Left);
    All.Top = std::min(All.Top, R.Top);
    All.Right = std::max(All.Right, R.Right);
    All.Bottom = std::max(All.Bottom, R.Bottom);
  }
  // The selection's distances from the sender's edges: sender (40,20,90,70) and another
  // (10,20,60,100) give (-30,0,0,30).
  FSelectionOffsets = TRect{All.Left - Own.Left, All.Top - Own.Top, All.Right - Own.Right, All.Bottom - Own.Bottom};

  // The candidates: the shown controls of the same parent that are not dragged
  // along, and none of the design surface's own windows.
  if (!FManager->AlignmentGuides()) return;
  for (int I = 0; I < Parent->ControlCount(); ++I) {
    TControl* Child = Parent->Controls(I);
    // Skips hidden controls, the designer's own windows and every control with a sizer, since
    // those move along.
    if (!Child->Visible() || dynamic_cast<IVelDesign*>(Child) || List->GetControlIndex(Child) >= 0) continue;
    const TRect R = Child->BoundsRect();
    const int Index = int(FCandidates.size());
    FCandidates.push_back(R);
    // Each candidate gives three lines per axis, left, centre and right, each tagged with its
    // candidate index.
    FXLines.insert(FXLines.end(), {{R.Left, Index}, {Centre(R.Left, R.Right), Index}, {R.Right, Index}});
    FYLines.insert(FYLines.end(), {{R.Top, Index}, {Centre(R.Top, R.Bottom), Index}, {R.Bottom, Index}});
  }
  // Sorted so that NearestLine and AddGuides can search them by position.
  std::sort(FXLines.begin(), FXLines.end());
  std::sort(FYLines.begin(), FYLines.end());
}

// Finds the signed shift that brings the closest of Lines onto a candidate line; a later line
// replaces an earlier one only when strictly closer. Delta is left untouched on false, which also
// holds with no candidates.
bool TVelSnapper::NearestLine(const std::vector<TLine>& Candidates, std::initializer_list<int> Lines,
                              int& Delta) const {
  int Best = INT_MAX;
  for (const int L : Lines) {
    const auto It = std::lower_bound(Candidates.begin(), Candidates.end(), TLine{L, 0});
    // The nearest lies at or just before the first line not below L.
    if (It != Candidates.end() && std::abs(It->Pos - L) < std::abs(Best)) Best = It->Pos - L;
    if (It != Candidates.begin() && std::abs(std::prev(It)->Pos - L) < std::abs(Best)) Best = std::prev(It)->Pos - L;
  }
  if (std::abs(Best) > GuideDistance) return false;
  Delta = Best;
  return true;
}

// Adds a guide for each of Lines that a candidate line meets exactly, stretched over the
// selection's span and that of every candidate on the line.
void TVelSnapper::AddGuides(bool Vertical, std::initializer_list<int> Lines, int SpanFrom, int SpanTo) {
  const std::vector<TLine>& Candidates = Vertical ? FXLines : FYLines;
  for (const int L : Lines) {
    const auto [First, Last] = std::equal_range(Candidates.begin(), Candidates.end(), TLine{L, 0});
    if (First == Last) continue;
    int From = SpanFrom, To = SpanTo;
    for (auto It = First; It != Last; ++It) {
      const TRect& R = FCandidates[std::size_t(It->Index)];
      From = std::min(From, Vertical ? R.Top : R.Left);
      To = std::max(To, Vertical ? R.Bottom : R.Right);
    }
    // Moves the guide from control-parent into surface coordinates.
    const int Pos = L + (Vertical ? FOrigin.X : FOrigin.Y);
    const int Shift = Vertical ? FOrigin.Y : FOrigin.X;
    const TVelGuide G{Vertical, Pos, From + Shift, To - 1 + Shift};
    // A centre line may coincide with an edge (a zero-size control): one guide each.
    if (std::find(FGuides.begin(), FGuides.end(), G) == FGuides.end()) FGuides.push_back(G);
  }
}

TPoint TVelSnapper::SnapMoveStep(TVelSizer* Sender, TPoint Raw, bool Suspended) {
  if (!Sender) return Raw;
  Begin(Sender);
  if (Suspended || !Active()) {
    // The controls catch up with the mouse at once.
    const TPoint Step{Raw.X + FResidue.X, Raw.Y + FResidue.Y};
    FResidue = TPoint{0, 0};
    ClearGuides();
    return Step;
  }
  const TRect Current = ControlRectOf(Sender->BoundsRect());
  const TPoint Want{Current.Left + Raw.X + FResidue.X, Current.Top + Raw.Y + FResidue.Y};
  const TRect Sel{Want.X + FSelectionOffsets.Left, Want.Y + FSelectionOffsets.Top,
                  Want.X + Current.Width() + FSelectionOffsets.Right,
                  Want.Y + Current.Height() + FSelectionOffsets.Bottom};
  const bool UseGuides = FManager->AlignmentGuides(), UseGrid = FManager->SnapToGrid();
  int DX = 0, DY = 0;
  // Per axis a line within GuideDistance wins; only without one does the grid snap, and it snaps
  // the sender's left or top, not the selection's edge.
  if (!(UseGuides && NearestLine(FXLines, {Sel.Left, Centre(Sel.Left, Sel.Right), Sel.Right}, DX)) && UseGrid)
    DX = GridDelta(Want.X, FManager->GetGridSizeX());
  if (!(UseGuides && NearestLine(FYLines, {Sel.Top, Centre(Sel.Top, Sel.Bottom), Sel.Bottom}, DY)) && UseGrid)
    DY = GridDelta(Want.Y, FManager->GetGridSizeY());
  FResidue = TPoint{-DX, -DY};
  FGuides.clear();
  if (UseGuides) {
    // Guides are laid at the snapped place, so grid snapping shows one only where an edge lands on
    // a candidate line.
    const TRect S = Offset(Sel, DX, DY);
    AddGuides(true, {S.Left, Centre(S.Left, S.Right), S.Right}, S.Top, S.Bottom);
    AddGuides(false, {S.Top, Centre(S.Top, S.Bottom), S.Bottom}, S.Left, S.Right);
  }
  ShowGuides();
  return TPoint{Want.X + DX - Current.Left, Want.Y + DY - Current.Top};
}

// Proposed is the sizer's rectangle in screen coordinates; only the edges Edge moves are snapped,
// and the result is again a sizer rectangle on screen.
TRect TVelSnapper::SnapSize(TVelSizer* Sender, const TRect& Proposed, WPARAM Edge, bool Suspended) {
  if (!Sender || !Sender->Control() || !Sender->Control()->Parent()) return Proposed;
  Begin(Sender);
  if (Suspended || !Active()) {
    ClearGuides();
    return Proposed;
  }
  TWinControl* Parent = Sender->Control()->Parent();
  const TPoint Origin = Parent->ClientToScreen(TPoint{0, 0});
  TRect R = Offset(Grown(Proposed, -2), -Origin.X, -Origin.Y);
  const bool Left = Edge == WMSZ_LEFT || Edge == WMSZ_TOPLEFT || Edge == WMSZ_BOTTOMLEFT;
  const bool Right = Edge == WMSZ_RIGHT || Edge == WMSZ_TOPRIGHT || Edge == WMSZ_BOTTOMRIGHT;
  const bool Top = Edge == WMSZ_TOP || Edge == WMSZ_TOPLEFT || Edge == WMSZ_TOPRIGHT;
  const bool Bottom = Edge == WMSZ_BOTTOM || Edge == WMSZ_BOTTOMLEFT || Edge == WMSZ_BOTTOMRIGHT;
  const bool UseGuides = FManager->AlignmentGuides(), UseGrid = FManager->SnapToGrid();
  // A moved edge snaps to the nearest line, else to the grid; never past the opposite edge.
  auto Snap = [&](int& V, const std::vector<TLine>& Lines, int GridSize, int Min, int Max) {
    int D = 0;
    if (!(UseGuides && NearestLine(Lines, {V}, D)) && UseGrid) D = GridDelta(V, GridSize);
    // Left 43 and Right 44 on grid 8: Left snaps to 40, which is still not past Right. A shift
    // that would cross the opposite edge is dropped, though zero width is allowed.
    if (V + D >= Min && V + D <= Max) V += D;
  };
  if (Left) Snap(R.Left, FXLines, FManager->GetGridSizeX(), INT_MIN, R.Right);
  if (Right) Snap(R.Right, FXLines, FManager->GetGridSizeX(), R.Left, INT_MAX);
  if (Top) Snap(R.Top, FYLines, FManager->GetGridSizeY(), INT_MIN, R.Bottom);
  if (Bottom) Snap(R.Bottom, FYLines, FManager->GetGridSizeY(), R.Top, INT_MAX);
  FGuides.clear();
  if (UseGuides) {
    if (Left) AddGuides(true, {R.Left}, R.Top, R.Bottom);
    if (Right) AddGuides(true, {R.Right}, R.Top, R.Bottom);
    if (Top) AddGuides(false, {R.Top}, R.Left, R.Right);
    if (Bottom) AddGuides(false, {R.Bottom}, R.Left, R.Right);
  }
  ShowGuides();
  return Offset(Grown(R, 2), Origin.X, Origin.Y);
}

// Only Dir's signs count: a snapped step lands the control's left or top on the next grid line
// that way. With grid 8, 40 moves +8 or -8, 43 moves +5 or -3. Without grid snapping Dir is
// returned as is.
TPoint TVelSnapper::KeyStep(TVelSizer* Sender, TPoint Dir, bool Suspended) const {
  if (Suspended || !FManager || !FManager->SnapToGrid() || !Sender || !Sender->Control()) return Dir;
  const TControl* C = Sender->Control();
  const int GX = FManager->GetGridSizeX(), GY = FManager->GetGridSizeY();
  // To the next grid line in that direction: from a point between two lines
  // that is the nearer one of them on that side.
  auto Next = [](int V, int D, int Size) {
    if (D == 0 || Size < 1) return 0;
    if (D > 0) return (FloorDiv(V, Size) + 1) * Size - V;
    return -(V - (FloorDiv(V - 1, Size)) * Size);
  };
  return TPoint{Next(C->Left(), Dir.X, GX), Next(C->Top(), Dir.Y, GY)};
}

void TVelSnapper::EndDrag(const TVelSizer* Sender) {
  // Only the sizer whose session runs can end it.
  if (!Sender || FSender != Sender) return;
  FSender->RemoveFreeNotification(this);
  FSender = nullptr;
  ClearGuides();
}

// Reuses the guide windows it already has, deleting spare ones from the end and making new ones
// only when more guides are needed.
void TVelSnapper::ShowGuides() {
  TWinControl* Surface = FSender ? FSender->Parent() : nullptr;
  if (!Surface) {
    ClearGuides();
    return;
  }
  // Lines beyond the guides go; the others are laid anew.
  while (FLines->Count() > int(FGuides.size())) {
    TComponent* Line = FLines->Items(FLines->Count() - 1);
    FLines->Delete(FLines->Count() - 1);
    // A line already being destroyed elsewhere is only dropped from the list.
    if (!Line->ComponentState().Contains(csDestroying)) delete Line;
  }
  for (std::size_t I = 0; I < FGuides.size(); ++I) {
    const TVelGuide& G = FGuides[I];
    TVelGuideLine* Line = nullptr;
    if (int(I) < FLines->Count()) {
      Line = GuideLines(int(I));
    } else {
      // Without an owner, the line is freed only through this list.
      Line = new TVelGuideLine(nullptr);
      FLines->Add(Line);
    }
    if (G.Vertical)
      Line->SetBounds(G.Pos, G.From, 1, G.To - G.From + 1);
    else
      Line->SetBounds(G.From, G.Pos, G.To - G.From + 1, 1);
    // Only a line placed on another surface is moved there and raised over its siblings.
    if (Line->Parent() != Surface) {
      Line->SetParent(Surface);
      Line->BringToFront();
    }
  }
}

// Deletes the lines from the end, with the same care for lines already being destroyed.
void TVelSnapper::ClearGuides() {
  FGuides.clear();
  while (FLines->Count() > 0) {
    TComponent* Line = FLines->Items(FLines->Count() - 1);
    FLines->Delete(FLines->Count() - 1);
    if (!Line->ComponentState().Contains(csDestroying)) delete Line;
  }
}

}  // namespace vel

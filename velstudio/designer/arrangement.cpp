// The arrangement operations of TVelDesignManager: z-order, flipping,
// alignment, equal spacing, common size, scaling and select all.
#include <algorithm>
#include <climits>
#include <utility>

#include "velstudio/console/design_center.h"
#include "velstudio/console/undo_steps_p.h"
#include "velstudio/designer/class_cast_p.h"
#include "velstudio/designer/life_watch_p.h"
#include "velstudio/designer/manager.h"
#include "velstudio/designer/sizer.h"
#include "velstudio/palette/comp_tree_view.h"
#include "velstudio/platform/rtl/sysutils.h"
#include "velstudio/utils/wyn_sys_utils.h"

namespace vel {

using namespace vel::platform;

namespace {

// The controls of a selection list, in list order.
std::vector<TControl*> ControlsOf(const TComponentList* List) {
  std::vector<TControl*> Controls;
  for (int I = 0; I < List->Count(); ++I)
    if (auto* C = ClassCast<TControl>(List->Items(I))) Controls.push_back(C);
  return Controls;
}

// The controls of the sizers, as the z-order commands take them.
std::vector<TComponent*> SelectedOrder(const TVelSizerList* Sizers) {
  std::vector<TComponent*> Controls;
  for (int I = 0; I < Sizers->Count(); ++I)
    if (TVelSizer* S = Sizers->GetSizers(I); S && S->Control()) Controls.push_back(S->Control());
  return Controls;
}

// The controls of a command, watched while it moves them: a moved control
// reports its move (the stage's at once, with the center's events), and an
// event may destroy the manager or any control.
class TCommandControls {
 public:
  TCommandControls(TComponent* Manager, const TComponentList* List) : FControls(ControlsOf(List)) {
    FWatch.Add(Manager);
    FWatch.Reserve(FControls.size() + 1);
    for (TControl* C : FControls) FWatch.Add(C);
  }
  const std::vector<TControl*>& All() const { return FControls; }
  bool Alive(const TComponent* C) const { return FWatch.Alive(C); }

 private:
  std::vector<TControl*> FControls;
  TLifeWatch FWatch;
};

// Places the controls at equal distances of their leading edges across the
// range [From, To]: the k-th from the start goes to From + Round(k * step).
// Equal edges keep their list order. Get/Set read and write the edge (Left or
// Top); Go tells whether to go on with a control (it and the command live).
template <class TGet, class TSet, class TGo>
void SpaceEqual(std::vector<TControl*> Work, int From, int To, TGet Get, TSet Set, TGo Go) {
  const int N = int(Work.size());
  // One control has no distance to share: it stays where it is.
  if (N < 2) return;
  const double Step = double(To - From + 1) / double(N - 1);
  std::vector<std::pair<int, TControl*>> Order;
  Order.reserve(Work.size());
  for (TControl* C : Work) Order.emplace_back(Get(C), C);
  std::stable_sort(Order.begin(), Order.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  for (int K = 0; K < N; ++K)
    if (Go(Order[std::size_t(K)].second)) Set(Order[std::size_t(K)].second, int(Round(K * Step)) + From);
}

}  // namespace

// Each command records one undo step of what it changed.

void TVelDesignManager::BringSelCtrlsToFront() {
  const undo::TOrderRecord Record(this, SelectedOrder(FSizerList.get()));
  // Each tree refresh runs application events, which may end the manager.
  TLifeWatch Watch{this};
  for (int I = 0; Watch.Alive(this) && I < FSizerList->Count(); ++I) {
    TVelSizer* S = FSizerList->GetSizers(I);
    if (!S) continue;
    S->BringCtrlToFront();
    if (FConsoleCenter && FConsoleCenter->CompTreeView()) FConsoleCenter->CompTreeView()->Refresh();
  }
}

void TVelDesignManager::SendSelCtrlsToBack() {
  const undo::TOrderRecord Record(this, SelectedOrder(FSizerList.get()));
  TLifeWatch Watch{this};
  for (int I = 0; Watch.Alive(this) && I < FSizerList->Count(); ++I) {
    TVelSizer* S = FSizerList->GetSizers(I);
    if (!S) continue;
    S->SendCtrlToBack();
    if (FConsoleCenter && FConsoleCenter->CompTreeView()) FConsoleCenter->CompTreeView()->Refresh();
  }
}

void TVelDesignManager::FlipChildren(TFlipChildrenMode Mode) {
  const undo::TGeometryRecord Record(
      this, Mode == fcAll ? std::vector<TControl*>{FDesignStage} : ControlsOf(FSelectedComps.get()), true);
  if (Mode == fcAll) {
    if (FDesignStage) FDesignStage->FlipChildren(true);
    return;
  }
  const TCommandControls Controls(this, FSelectedComps.get());
  for (TControl* C : Controls.All()) {
    if (!Controls.Alive(this)) return;
    if (auto* W = dynamic_cast<TWinControl*>(C); W && Controls.Alive(W)) W->FlipChildren(true);
  }
}

void TVelDesignManager::SetSelCtrlDesignAligment(TVelDesignAlignmentStyle HorizontalAlignment,
                                                 TVelDesignAlignmentStyle VerticalAlignment) {
  const undo::TGeometryRecord Record(this, ControlsOf(FSelectedComps.get()), false);
  const TCommandControls Watched(this, FSelectedComps.get());
  const std::vector<TControl*>& Controls = Watched.All();
  TRect U{-1, -1, -1, -1};
  TRect R{};
  for (std::size_t I = 0; I < Controls.size(); ++I) {
    const TControl* C = Controls[I];
    if (I == 0) {
      U = C->BoundsRect();
      R = TRect{C->Left(), C->Top(), C->Left(), C->Top()};
    } else {
      TRect Union;
      UnionRect(Union, U, C->BoundsRect());
      U = Union;
      R.Left = std::min(R.Left, C->Left());
      R.Right = std::max(R.Right, C->Left());
      R.Top = std::min(R.Top, C->Top());
      R.Bottom = std::max(R.Bottom, C->Top());
    }
  }
  if (U.Left < 0) return;
  auto Place = [](TVelDesignAlignmentStyle Style, int From, int To, int Size, int ParentSize, int Current) {
    switch (Style) {
      case asLeftOrTop:
        return From;
      case asCenters:
        return From + int(Round((To - From + 1 - Size) / 2.0));
      case asRightOrBottom:
        return To - Size;
      case asCenterInWindow:
        return ParentSize < 0 ? Current : int(Round((ParentSize - Size) / 2.0));
      default:
        return Current;
    }
  };
  for (TControl* C : Controls) {
    if (!Watched.Alive(this)) return;
    if (!Watched.Alive(C)) continue;
    const TWinControl* P = C->Parent();
    // A control without a parent has no window to be centred in.
    C->SetLeft(Place(HorizontalAlignment, U.Left, U.Right, C->Width(), P ? P->Width() : -1, C->Left()));
    if (Watched.Alive(C))
      C->SetTop(Place(VerticalAlignment, U.Top, U.Bottom, C->Height(), P ? P->Height() : -1, C->Top()));
  }
  if (!Watched.Alive(this)) return;
  if (HorizontalAlignment == asSpaceEqual) HorzSpaceEqual(R);
  if (!Watched.Alive(this)) return;
  if (VerticalAlignment == asSpaceEqual) VertSpaceEqual(R);
  if (!Watched.Alive(this)) return;
  RefreshSizers();
  if (FConsoleCenter) FConsoleCenter->DesignerSelCompMoved();
}

void TVelDesignManager::HorzSpaceEqual(const TRect& Range) {
  TComponentList Work(false);
  for (int I = 0; I < FSelectedComps->Count(); ++I) Work.Add(FSelectedComps->Items(I));
  RemoveComponentFromCompList(&Work);
  const TCommandControls Watched(this, &Work);
  SpaceEqual(
      Watched.All(), Range.Left, Range.Right, [](TControl* C) { return C->Left(); },
      [](TControl* C, int V) { C->SetLeft(V); }, [&](TControl* C) { return Watched.Alive(this) && Watched.Alive(C); });
}

void TVelDesignManager::VertSpaceEqual(const TRect& Range) {
  TComponentList Work(false);
  for (int I = 0; I < FSelectedComps->Count(); ++I) Work.Add(FSelectedComps->Items(I));
  RemoveComponentFromCompList(&Work);
  const TCommandControls Watched(this, &Work);
  SpaceEqual(
      Watched.All(), Range.Top, Range.Bottom, [](TControl* C) { return C->Top(); },
      [](TControl* C, int V) { C->SetTop(V); }, [&](TControl* C) { return Watched.Alive(this) && Watched.Alive(C); });
}

void TVelDesignManager::SetSelCtrlDesignSize(TVelDesignSizeStyle WidthStyle, TVelDesignSizeStyle HeightStyle,
                                             int WidthSize, int HeightSize) {
  const undo::TGeometryRecord Record(this, ControlsOf(FSelectedComps.get()), true);
  const TCommandControls Watched(this, FSelectedComps.get());
  const std::vector<TControl*>& Controls = Watched.All();
  auto Measure = [&Controls](TVelDesignSizeStyle Style, int Custom, int (TControl::*Get)() const) {
    int Value = -1;
    if (Style == ssToSmallest) {
      Value = INT_MAX;
      for (const TControl* C : Controls) Value = std::min(Value, (C->*Get)());
    } else if (Style == ssToLargest) {
      for (const TControl* C : Controls) Value = std::max(Value, (C->*Get)());
    } else if (Style == ssCustom) {
      Value = Custom;
    }
    return Value;
  };
  const int W = Measure(WidthStyle, WidthSize, &TControl::Width);
  const int H = Measure(HeightStyle, HeightSize, &TControl::Height);
  for (TControl* C : Controls) {
    if (!Watched.Alive(this)) return;
    if (WidthStyle != ssNoChange && W >= 0 && Watched.Alive(C)) C->SetWidth(W);
    if (HeightStyle != ssNoChange && H >= 0 && Watched.Alive(C)) C->SetHeight(H);
  }
}

void TVelDesignManager::ScaleControls(int ScaleFactor, TVelDesignScaleStyle ScaleStyle) {
  const undo::TGeometryRecord Record(
      this, ScaleStyle == ssAll ? std::vector<TControl*>{FDesignStage} : ControlsOf(FSelectedComps.get()), true);
  if (ScaleStyle == ssAll) {
    if (FDesignStage) FDesignStage->ScaleBy(ScaleFactor, 100);
    return;
  }
  const TCommandControls Controls(this, FSelectedComps.get());
  for (TControl* C : Controls.All()) {
    if (!Controls.Alive(this)) return;
    if (auto* W = dynamic_cast<TWinControl*>(C); W && Controls.Alive(W)) W->ScaleBy(ScaleFactor, 100);
  }
}

void TVelDesignManager::SelectAllControls() {
  if (!FIsDesigning) return;
  // A new sizer takes the focus, and the focus events may end the manager or
  // any control.
  const std::vector<TComponent*> Comps = StageComponents();
  TLifeWatch Watch{this};
  Watch.Reserve(Comps.size() + 1);
  for (TComponent* C : Comps) Watch.Add(C);
  TSizerBatch Batch(this, Watch);
  for (TComponent* C : Comps) {
    if (!Watch.Alive(this)) return;
    if (!Watch.Alive(C)) continue;
    auto* Control = ClassCast<TControl>(C);
    if (Control && !IsVelDesignCtrl(Control)) SelectControl(Control, TPoint{0, 0}, csmAdd, false, true);
  }
  if (!Watch.Alive(this)) return;
  Batch.End();
  if (!Watch.Alive(this)) return;
  if (FConsoleCenter) {
    FillSelectedComps();
    FConsoleCenter->DesignerSelCompChanged();
  }
}

}  // namespace vel

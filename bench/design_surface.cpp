// The design surface under load: N controls of mixed classes on one designed
// stage, driven by real input on the headless window system. Every figure
// includes the posted messages the operation causes and the stage's repaint,
// so it is what a user waits for.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "design_surface.h"

using namespace bench;

namespace {

void SetCounters(benchmark::State& State, int N) {
  State.counters["N"] = N;
  State.SetComplexityN(N);
}

// Select all on a stage where only the stage was selected.
void BM_SelectAll(benchmark::State& State) {
  const int N = int(State.range(0));
  TSurface S(N);
  for (auto _ : State) {
    S.SelectAll();
    State.PauseTiming();
    if (S.SizerCount() != N) {
      State.SkipWithError("select all missed controls");
      break;
    }
    S.SelectNothing();
    State.ResumeTiming();
  }
  SetCounters(State, N);
}

// One mouse step while the whole selection is dragged: the dragged sizer
// moves and posts the step to every other sizer, which follow; the figure
// ends when every step is handled and the stage has repainted.
void BM_DragStep(benchmark::State& State) {
  const int N = int(State.range(0));
  TSurface S(N);
  S.SelectAll();
  const TPoint Grip = S.Grip();
  S.Press(Grip);
  int Dx = 1;
  for (auto _ : State) {
    S.MoveTo(Point(Grip.X + Dx, Grip.Y));
    Dx = Dx == 1 ? 2 : 1;
  }
  S.Release(Point(Grip.X + (Dx == 1 ? 2 : 1), Grip.Y));
  // Every control must have followed the drag.
  const int Moved = int(std::count_if(S.Controls.begin(), S.Controls.end(),
                                      [](TControl* C) { return (C->Left() - Margin) % CellW != 0; }));
  if (Moved != N) State.SkipWithError("not every control followed the drag");
  SetCounters(State, N);
}

// The same step with the alignment guides on: the selection's outer edges and
// centre lines are matched against the other controls (here none) on every step.
void BM_DragStepGuides(benchmark::State& State) {
  const int N = int(State.range(0));
  TSurface S(N);
  S.Manager->SetAlignmentGuides(true);
  S.SelectAll();
  const TPoint Grip = S.Grip();
  S.Press(Grip);
  int Dx = 1;
  for (auto _ : State) {
    S.MoveTo(Point(Grip.X + Dx, Grip.Y));
    Dx = Dx == 1 ? 2 : 1;
  }
  S.Release(Point(Grip.X + (Dx == 1 ? 2 : 1), Grip.Y));
  const int Moved = int(std::count_if(S.Controls.begin(), S.Controls.end(),
                                      [](TControl* C) { return (C->Left() - Margin) % CellW != 0; }));
  if (Moved != N) State.SkipWithError("not every control followed the drag");
  SetCounters(State, N);
}

// One mouse step while one control is dragged among N with the alignment
// guides and grid snapping on: every other control is a candidate, and the
// control meets the lines of whole rows and columns, so guide lines across the
// stage come and go with the steps.
void BM_DragOneGuides(benchmark::State& State) {
  const int N = int(State.range(0));
  TSurface S(N);
  S.Manager->SetSnapToGrid(true);
  S.Manager->SetAlignmentGuides(true);
  const TPoint Grip = S.Grip();
  S.Press(Grip);
  if (S.SizerCount() != 1) State.SkipWithError("the press did not select one control");
  int K = 0;
  std::size_t MostGuides = 0;
  for (auto _ : State) {
    S.MoveTo(Point(Grip.X + 3 + K % 12 * 3, Grip.Y + 3 + K % 5 * 2));
    ++K;
    MostGuides = std::max(MostGuides, S.Manager->Snapper()->Guides().size());
  }
  S.Release(Point(Grip.X + 3 + K % 12 * 3, Grip.Y + 3 + K % 5 * 2));
  if (MostGuides == 0) State.SkipWithError("no guide was shown");
  State.counters["guides"] = double(MostGuides);
  SetCounters(State, N);
}

// The end of a drag: the button goes up and every sizer writes its bounds
// back to its control; the figure ends when the posted reports are handled
// and the stage has repainted.
void BM_DragEnd(benchmark::State& State) {
  const int N = int(State.range(0));
  TSurface S(N);
  S.SelectAll();
  const TPoint Grip = S.Grip();
  int Dx = 1;
  for (auto _ : State) {
    State.PauseTiming();
    const TPoint From = Point(Grip.X + (Dx == 1 ? 0 : 1), Grip.Y);
    const TPoint To = Point(From.X + Dx, Grip.Y);
    S.Press(From);
    S.MoveTo(To);
    State.ResumeTiming();
    S.Release(To);
    Dx = -Dx;
  }
  if (S.SizerCount() != N) State.SkipWithError(("the drag kept " + std::to_string(S.SizerCount()) + " sizers").c_str());
  SetCounters(State, N);
}

// A rubber band from the stage's top-left corner over the whole stage: press,
// one move, release, and the selection of every control inside.
void BM_RubberBand(benchmark::State& State) {
  const int N = int(State.range(0));
  TSurface S(N);
  const TPoint From = S.OnStage(4, 4);
  const TPoint To = S.OnStage(S.Stage->ClientWidth() - 4, S.Stage->ClientHeight() - 4);
  for (auto _ : State) {
    S.Press(From);
    S.MoveTo(To);
    S.Release(To);
    State.PauseTiming();
    if (S.SizerCount() != N) {
      State.SkipWithError(("the rubber band selected " + std::to_string(S.SizerCount())).c_str());
      break;
    }
    S.SelectNothing();
    State.ResumeTiming();
  }
  SetCounters(State, N);
}

// Aligning the whole selection to its left edge, after a paused reset of the
// grid, so every control outside the first column moves.
void BM_Align(benchmark::State& State) {
  const int N = int(State.range(0));
  TSurface S(N);
  S.SelectAll();
  S.Manager->FillSelectedComps();
  for (auto _ : State) {
    State.PauseTiming();
    S.Regrid();
    State.ResumeTiming();
    S.Arrange(asLeftOrTop, asNoChange);
  }
  SetCounters(State, N);
}

// Equal horizontal spacing of the whole selection, after a paused alignment
// that stacks the controls again.
void BM_SpaceEqual(benchmark::State& State) {
  const int N = int(State.range(0));
  TSurface S(N);
  S.SelectAll();
  S.Manager->FillSelectedComps();
  for (auto _ : State) {
    State.PauseTiming();
    S.Manager->SetSelCtrlDesignAligment(asLeftOrTop, asNoChange);
    Pump();
    State.ResumeTiming();
    S.Arrange(asSpaceEqual, asNoChange);
  }
  SetCounters(State, N);
}

// Designing switched off for a stage of N controls (every hook and sizer
// released), after a paused switch on.
void BM_DesigningOff(benchmark::State& State) {
  const int N = int(State.range(0));
  TSurface S(N);
  for (auto _ : State) {
    S.Manager->SetIsDesigning(false);
    Pump();
    State.PauseTiming();
    if (S.Manager->DesignProxies()->Count() != 0) {
      State.SkipWithError("hooks left after designing stopped");
      break;
    }
    S.Manager->SetIsDesigning(true);
    Pump();
    State.ResumeTiming();
  }
  SetCounters(State, N);
}

// Designing switched on for a stage of N controls: a proxy hooks each
// windowed control, and the stage is selected.
void BM_DesigningOn(benchmark::State& State) {
  const int N = int(State.range(0));
  TSurface S(N);
  // Every fifth control is a label, which has no window to hook.
  const int Windowed = N - (N + 2) / 5;
  for (auto _ : State) {
    State.PauseTiming();
    S.Manager->SetIsDesigning(false);
    Pump();
    State.ResumeTiming();
    S.Manager->SetIsDesigning(true);
    Pump();
    State.PauseTiming();
    if (S.Manager->DesignProxies()->Count() != Windowed) {
      State.SkipWithError(("designing hooked " + std::to_string(S.Manager->DesignProxies()->Count())).c_str());
      break;
    }
    State.ResumeTiming();
  }
  SetCounters(State, N);
}

// Deleting N selected controls; the stage is filled and everything selected
// again while the timing is paused.
void BM_DeleteSelected(benchmark::State& State) {
  const int N = int(State.range(0));
  TSurface S(N);
  for (auto _ : State) {
    State.PauseTiming();
    if (S.Stage->ComponentCount() < N + 1) {
      S.Controls.clear();
      S.AddControls(N);
    }
    S.SelectAll();
    if (S.SizerCount() != N) {
      State.SkipWithError("select all missed controls");
      break;
    }
    State.ResumeTiming();
    S.Manager->DelSelectedControls();
    Pump();
    State.PauseTiming();
    // Only the manager is left on the stage.
    if (S.Stage->ComponentCount() != 1 || S.SizerCount() != 0) {
      State.SkipWithError("controls or sizers left after the deletion");
      break;
    }
    State.ResumeTiming();
  }
  SetCounters(State, N);
}

// The resident memory a designed stage costs per control (the control, its
// window and window cache, its proxy and, with everything selected, its
// sizer with its window and cache): the growth of the resident set from
// before the stage was made to after select all, divided by N.
long ResidentBytes() {
  std::ifstream Statm("/proc/self/statm");
  long Size = 0, Resident = 0;
  Statm >> Size >> Resident;
  return Resident * sysconf(_SC_PAGESIZE);
}

void BM_MemoryPerControl(benchmark::State& State) {
  const int N = int(State.range(0));
  double PerControl = 0;
  for (auto _ : State) {
    const long Before = ResidentBytes();
    TSurface S(N);
    S.SelectAll();
    PerControl = double(ResidentBytes() - Before) / N;
    if (S.SizerCount() != N) State.SkipWithError("select all missed controls");
  }
  State.counters["KB_per_control"] = PerControl / 1024;
  SetCounters(State, N);
}

#define VEL_SURFACE_BENCH(Fn) BENCHMARK(Fn)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity()

// First, so that no earlier benchmark's freed memory is reused and hides the
// growth (scripts/bench runs it in a process of its own as well).
BENCHMARK(BM_MemoryPerControl)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);
VEL_SURFACE_BENCH(BM_SelectAll);
VEL_SURFACE_BENCH(BM_DragStep);
VEL_SURFACE_BENCH(BM_DragStepGuides);
VEL_SURFACE_BENCH(BM_DragOneGuides);
VEL_SURFACE_BENCH(BM_DragEnd);
VEL_SURFACE_BENCH(BM_RubberBand);
VEL_SURFACE_BENCH(BM_Align);
VEL_SURFACE_BENCH(BM_SpaceEqual);
VEL_SURFACE_BENCH(BM_DesigningOff);
VEL_SURFACE_BENCH(BM_DesigningOn);
VEL_SURFACE_BENCH(BM_DeleteSelected);

}  // namespace

// Undo and redo on a loaded stage: N controls of mixed classes on one
// designed panel, a drag of all of them (real input) or the deletion of all
// of them, each one step; taking the step back and repeating it. Every figure
// includes reselecting what the step concerns (N sizers) and the posted
// messages that follow. The memory a step holds is reported as StepBytes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "velstudio/console/undo_stack.h"
#include "velstudio/designer/VelDesigner.h"
#include "velstudio/platform/backend/headless.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/win/backend.h"

using namespace vel::platform;
using namespace vel;

namespace {

constexpr int CellW = 18, CellH = 12, Margin = 20;

void Pump() { Application()->ProcessMessages(); }

/// A shown form with a designed panel stage holding N controls on a grid.
class TUndoSurface {
 public:
  explicit TUndoSurface(int N) {
    UseHeadlessBackend();
    const int Cols = int(std::ceil(std::sqrt(N * 1.5)));
    const int Rows = (N + Cols - 1) / Cols;
    const int W = Cols * CellW + 2 * Margin, H = Rows * CellH + 2 * Margin;
    Form = new TForm(Application());
    Form->SetBounds(0, 0, W + 20, H + 20);
    Form->SetClientWidth(W + 10);
    Form->SetClientHeight(H + 10);
    Form->Show();
    Stage = new TPanel(Form);
    Stage->SetName("Stage");
    Stage->SetParent(Form);
    Stage->SetBounds(5, 5, W, H);
    for (int I = 0; I < N; ++I) {
      TControl* C = nullptr;
      switch (I % 5) {
        case 0:
          C = new TButton(Stage);
          break;
        case 1:
          C = new TEdit(Stage);
          break;
        case 2: {
          auto* L = new TLabel(Stage);
          L->SetAutoSize(false);
          C = L;
          break;
        }
        case 3:
          C = new TPanel(Stage);
          break;
        default:
          C = new TCheckBox(Stage);
          break;
      }
      C->SetName("C" + std::to_string(I));
      C->SetParent(Stage);
      C->SetBounds(Margin + I % Cols * CellW, Margin + I / Cols * CellH, CellW - 4, CellH - 4);
    }
    Manager = new TVelDesignManager(Stage);
    Manager->SetIsDesigning(true);
    Pump();
    Manager->SelectAllControls();
    Pump();
  }
  ~TUndoSurface() {
    delete Form;
    Pump();
  }
  TUndoSurface(const TUndoSurface&) = delete;
  TUndoSurface& operator=(const TUndoSurface&) = delete;

  TPoint Grip() const {
    return Form->ScreenToClient(Stage->ClientToScreen(Point(Margin + (CellW - 4) / 2, Margin + (CellH - 4) / 2)));
  }
  /// Drags the whole selection by DX with real input: one step.
  void Drag(int DX) {
    const TPoint From = Grip();
    UseHeadlessBackend().AdvanceTime(5000);
    InjectMouseMove(Form->Handle(), From);
    InjectMouseButton(Form->Handle(), TInputButton::Left, true, From);
    Pump();
    InjectMouseMove(Form->Handle(), Point(From.X + DX, From.Y));
    Pump();
    InjectMouseButton(Form->Handle(), TInputButton::Left, false, Point(From.X + DX, From.Y));
    Pump();
  }
  TVelUndoStack* Stack() const { return Manager->UndoStack(); }

  TForm* Form = nullptr;
  TPanel* Stage = nullptr;
  TVelDesignManager* Manager = nullptr;
};

void Report(benchmark::State& State, int N, std::size_t StepBytes) {
  State.counters["N"] = N;
  State.counters["StepBytes"] = double(StepBytes);
  State.SetComplexityN(N);
}

// Undo (or redo, with Redo) of a drag of all N controls.
void DragStep(benchmark::State& State, bool Redo) {
  const int N = int(State.range(0));
  TUndoSurface S(N);
  S.Drag(3);
  if (S.Stack()->UndoCount() != 1) {
    State.SkipWithError("the drag is not one step");
    return;
  }
  const std::size_t Bytes = S.Stack()->MemoryUsed();
  for (auto _ : State) {
    if (Redo) {
      State.PauseTiming();
      S.Stack()->Undo();
      Pump();
      State.ResumeTiming();
      if (!S.Stack()->Redo()) State.SkipWithError("redo refused");
    } else {
      if (!S.Stack()->Undo()) State.SkipWithError("undo refused");
      Pump();
      State.PauseTiming();
      S.Stack()->Redo();
      State.ResumeTiming();
    }
    Pump();
  }
  Report(State, N, Bytes);
}

void BM_UndoDrag(benchmark::State& State) { DragStep(State, false); }
void BM_RedoDrag(benchmark::State& State) { DragStep(State, true); }

// Undo (the N controls made again) or redo (destroyed again) of the deletion
// of all N controls.
void DeleteStep(benchmark::State& State, bool Redo) {
  const int N = int(State.range(0));
  TUndoSurface S(N);
  S.Manager->DelSelectedControls();
  Pump();
  if (S.Stack()->UndoCount() != 1 || S.Stage->ComponentCount() > 2) {
    State.SkipWithError("the deletion is not one step");
    return;
  }
  const std::size_t Bytes = S.Stack()->MemoryUsed();
  for (auto _ : State) {
    if (Redo) {
      State.PauseTiming();
      S.Stack()->Undo();
      Pump();
      State.ResumeTiming();
      if (!S.Stack()->Redo()) State.SkipWithError("redo refused");
    } else {
      if (!S.Stack()->Undo()) State.SkipWithError("undo refused");
      Pump();
      State.PauseTiming();
      S.Stack()->Redo();
      State.ResumeTiming();
    }
    Pump();
  }
  Report(State, N, Bytes);
}

void BM_UndoDelete(benchmark::State& State) { DeleteStep(State, false); }
void BM_RedoDelete(benchmark::State& State) { DeleteStep(State, true); }

#define VEL_UNDO_BENCH(Fn) BENCHMARK(Fn)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity()

VEL_UNDO_BENCH(BM_UndoDrag);
VEL_UNDO_BENCH(BM_RedoDrag);
VEL_UNDO_BENCH(BM_UndoDelete);
VEL_UNDO_BENCH(BM_RedoDelete);

}  // namespace

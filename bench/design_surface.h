// The designed stage of the design-surface benchmarks: N controls of mixed
// classes on one designed panel, driven by real input through the window
// system (the headless backend, or the X11 one for the benchmark on a real
// X server).
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "velstudio/designer/VelDesigner.h"
#include "velstudio/platform/backend/headless.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/win/backend.h"

namespace bench {

using namespace vel::platform;
using namespace vel;

// Each step its own function, so that a profile tells the steps apart; a
// step ends with EndStep, so that its last call is no tail call and the
// step's frame stays on the stack.
#define VEL_BENCH_STEP [[gnu::noinline]]
inline void EndStep() { asm volatile("" ::: "memory"); }

constexpr int CellW = 18, CellH = 12, Margin = 20;

inline void Pump() { Application()->ProcessMessages(); }

/// A shown form with a designed panel stage holding N controls on a grid.
class TSurface {
 public:
  /// Headless unless the caller has made another backend current.
  explicit TSurface(int N, bool Headless = true) : FHeadless(Headless) {
    if (Headless) UseHeadlessBackend();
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
    FCols = Cols;
    AddControls(N);
    Manager = new TVelDesignManager(Stage);
    Manager->SetIsDesigning(true);
    Pump();
  }
  ~TSurface() {
    delete Form;
    Pump();
  }
  TSurface(const TSurface&) = delete;
  TSurface& operator=(const TSurface&) = delete;

  /// Adds N controls on the stage (buttons, edits, labels, panels and check
  /// boxes in turn), all owned by the stage and all its direct children, on
  /// the places of the grid after the controls there are.
  void AddControls(int N) {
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
      C->SetName("C" + std::to_string(FNamed++));
      C->SetParent(Stage);
      Controls.push_back(C);
    }
    Regrid();
  }

  /// A point of the stage's client area, in the form's client coordinates.
  TPoint OnStage(int X, int Y) const { return Form->ScreenToClient(Stage->ClientToScreen(Point(X, Y))); }
  /// The middle of the first control, in the form's client coordinates.
  TPoint Grip() const { return OnStage(Margin + (CellW - 4) / 2, Margin + (CellH - 4) / 2); }

  VEL_BENCH_STEP void MoveTo(TPoint P) {
    InjectMouseMove(Form->Handle(), P);
    Pump();
    EndStep();
  }
  VEL_BENCH_STEP void Press(TPoint P) {
    // Well apart from the last press, so that no press makes a double click.
    if (FHeadless) UseHeadlessBackend().AdvanceTime(5000);
    InjectMouseMove(Form->Handle(), P);
    InjectMouseButton(Form->Handle(), TInputButton::Left, true, P);
    Pump();
    EndStep();
  }
  VEL_BENCH_STEP void Release(TPoint P) {
    InjectMouseButton(Form->Handle(), TInputButton::Left, false, P);
    Pump();
    EndStep();
  }
  VEL_BENCH_STEP void SelectAll() {
    Manager->SelectAllControls();
    Pump();
    EndStep();
  }
  /// One arrangement command on the selection, with what it posts and paints.
  VEL_BENCH_STEP void Arrange(TVelDesignAlignmentStyle Horizontal, TVelDesignAlignmentStyle Vertical) {
    Manager->SetSelCtrlDesignAligment(Horizontal, Vertical);
    Pump();
    EndStep();
  }
  VEL_BENCH_STEP void SelectNothing() {
    Manager->DeselectAll();
    Pump();
    EndStep();
  }
  /// Puts every control back on its place of the grid.
  void Regrid() {
    for (std::size_t I = 0; I < Controls.size(); ++I)
      Controls[I]->SetBounds(Margin + int(I) % FCols * CellW, Margin + int(I) / FCols * CellH, CellW - 4, CellH - 4);
    Pump();
  }
  int SizerCount() const { return Manager->Sizers()->Count(); }

  TForm* Form = nullptr;
  TPanel* Stage = nullptr;
  TVelDesignManager* Manager = nullptr;
  std::vector<TControl*> Controls;

 private:
  bool FHeadless = true;
  int FCols = 1;
  int FNamed = 0;  // names given so far: every control's name stays unique
};

}  // namespace bench

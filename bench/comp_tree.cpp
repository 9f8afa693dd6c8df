// The component tree over a stage of 1,000 and 5,000 components (panels of
// buttons and labels, and non-visual components) on the headless window
// system: GenerateTree (the nodes rebuilt from the stage) and ReSelectComps
// (the nodes of a selection selected again), each ending with the tree
// painted, as the user waits for both. Goal: each within 16 ms at 5,000.
#include <benchmark/benchmark.h>

#include <string>

#include "velstudio/palette/comp_tree_view.h"
#include "velstudio/platform/backend/headless.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/win/backend.h"

using namespace vel::platform;
using namespace vel;

namespace {

constexpr int PerPanel = 100;  // a panel and 99 controls on it, one in ten non-visual

struct TStageScene {
  TForm* Form;
  TPanel* Stage;
  TVelCompTreeView* Tree;
  TComponentList All{false};
  TComponentList AllButFirst{false};

  explicit TStageScene(int Count) {
    UseHeadlessBackend();
    Form = new TForm(Application());
    Form->SetBounds(0, 0, 320, 640);
    Form->Show();
    // The stage is not shown: its controls need no windows for the tree.
    Stage = new TPanel(Form);
    Stage->SetName("Stage");
    TPanel* Panel = nullptr;
    for (int I = 0; I < Count; ++I) {
      const std::string N = std::to_string(I);
      TComponent* C;
      if (I % PerPanel == 0) {
        Panel = new TPanel(Stage);
        Panel->SetParent(Stage);
        C = Panel;
        C->SetName("Panel" + N);
      } else if (I % 10 == 5) {
        C = new TComponent(Stage);
        C->SetName("Data" + N);
      } else {
        auto* Ctl = I % 2 ? static_cast<TControl*>(new TButton(Stage)) : static_cast<TControl*>(new TLabel(Stage));
        Ctl->SetParent(Panel);
        C = Ctl;
        C->SetName("Control" + N);
      }
      All.Add(C);
      if (I > 0) AllButFirst.Add(C);
    }
    Tree = new TVelCompTreeView(Form);
    Tree->SetParent(Form);
    Tree->SetBounds(0, 0, 300, 600);
    Tree->SetRootControl(Stage);
    Paint();
  }
  ~TStageScene() {
    DoneApplication();
    ResetWindowSystem();
  }
  void Paint() { UpdateWindow(Tree->Handle()); }
};

void BM_GenerateTree(benchmark::State& State) {
  TStageScene Scene(int(State.range(0)));
  for (auto _ : State) {
    Scene.Tree->GenerateTree();
    Scene.Paint();
  }
  State.counters["nodes"] = Scene.Tree->Items()->Count();
}
BENCHMARK(BM_GenerateTree)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Every component selected, then all but the first, in turn: each call
// changes the selection of the whole tree.
void BM_ReSelectComps(benchmark::State& State) {
  TStageScene Scene(int(State.range(0)));
  bool Whole = false;
  for (auto _ : State) {
    Whole = !Whole;
    Scene.Tree->SetSelectedComps(Whole ? &Scene.All : &Scene.AllButFirst);
    Scene.Paint();
  }
  State.counters["selected"] = Scene.Tree->SelectionCount();
}
BENCHMARK(BM_ReSelectComps)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Ten components, as a click or a small rubber band selects.
void BM_ReSelectTen(benchmark::State& State) {
  TStageScene Scene(int(State.range(0)));
  TComponentList A(false), B(false);
  for (int I = 0; I < 10; ++I) {
    A.Add(Scene.All.Items(I * 37 + 1));
    B.Add(Scene.All.Items(I * 41 + 2));
  }
  bool First = false;
  for (auto _ : State) {
    First = !First;
    Scene.Tree->SetSelectedComps(First ? &A : &B);
    Scene.Paint();
  }
}
BENCHMARK(BM_ReSelectTen)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

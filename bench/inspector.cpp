// The object inspector on the headless window system beside a stage of
// buttons: SetActiveComponents for 1, 10 and 100 selected buttons (the items
// made, the property editors obtained, the rows written and painted), and
// RefreshValues after the selection was dragged (the values rewritten and
// painted). Goals: SetActiveComponents within 2 ms for one button and 20 ms
// for 100; RefreshValues within 5 ms for 100.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "velstudio/inspector/obj_inspect.h"
#include "velstudio/platform/backend/headless.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/win/backend.h"

using namespace vel::platform;

namespace {

constexpr int Buttons = 100;

struct TScene {
  TForm* Form;
  TPanel* Stage;
  vel::TWynObjInspector* Inspector;
  std::vector<TButton*> Controls;

  TScene() {
    UseHeadlessBackend();
    Form = new TForm(Application());
    Form->SetBounds(0, 0, 1000, 700);
    Stage = new TPanel(Form);
    Stage->SetName("Stage");
    Stage->SetParent(Form);
    Stage->SetBounds(0, 0, 680, 700);
    for (int I = 0; I < Buttons; ++I) {
      auto* B = new TButton(Stage);
      B->SetName("Button" + std::to_string(I + 1));
      B->SetParent(Stage);
      B->SetBounds(4 + (I % 10) * 66, 4 + (I / 10) * 30, 60, 26);
      Controls.push_back(B);
    }
    Inspector = new vel::TWynObjInspector(Form);
    Inspector->SetParent(Form);
    Inspector->SetBounds(690, 0, 300, 700);
    Inspector->SetOwnerComponent(Stage);
    Form->Show();
    Application()->ProcessMessages();
  }
  ~TScene() {
    DoneApplication();
    ResetWindowSystem();
  }
  /// A new list of the first N buttons, starting at the button First.
  std::unique_ptr<TComponentList> Selection(int N, int First = 0) const {
    auto L = std::make_unique<TComponentList>(false);
    for (int I = 0; I < N; ++I) L->Add(Controls[size_t((First + I) % Buttons)]);
    return L;
  }
  void Paint() { UpdateWindow(Inspector->Handle()); }
};

void BM_SetActiveComponents(benchmark::State& State) {
  TScene Scene;
  const int N = int(State.range(0));
  // Two selections in turn, so that every call is a change.
  const auto A = Scene.Selection(N, 0), B = Scene.Selection(N, 1);
  bool Flip = false;
  for (auto _ : State) {
    Scene.Inspector->SetActiveComponents((Flip = !Flip) ? A.get() : B.get());
    Scene.Paint();
  }
  State.counters["rows"] = Scene.Inspector->Strings()->Count();
}
BENCHMARK(BM_SetActiveComponents)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_RefreshValuesAfterDrag(benchmark::State& State) {
  TScene Scene;
  const int N = int(State.range(0));
  const auto Selection = Scene.Selection(N);
  Scene.Inspector->SetActiveComponents(Selection.get());
  Scene.Paint();
  int Step = 0;
  for (auto _ : State) {
    // The selection moved as a drag moves it: every control by the same step.
    State.PauseTiming();
    Step = (Step + 1) % 8;
    for (int I = 0; I < N; ++I) {
      TButton* B = Scene.Controls[size_t(I)];
      B->SetBounds(4 + (I % 10) * 66 + Step, 4 + (I / 10) * 30 + Step, 60, 26);
    }
    Application()->ProcessMessages();
    State.ResumeTiming();
    Scene.Inspector->RefreshValues();
    Scene.Paint();
  }
  State.counters["rows"] = Scene.Inspector->Strings()->Count();
}
BENCHMARK(BM_RefreshValuesAfterDrag)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
